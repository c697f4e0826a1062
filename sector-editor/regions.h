// Where a sector lies on the disk, and the confirmed write of the sector on the screen.
#pragma once

#include <string>

namespace sector_editor {

// sector_region = the area of the disk that current_sector lies in, by the boot sector's
// layout (reserved_sectors, fat_count, sectors_per_fat, root_start_sector) and
// data_start_sector; the first rule that holds gives the name:
//   below reserved_sectors                                    "(Boot)"
//   below root_start_sector, 2 FATs, in the first FAT's span  "(1st FAT)"
//   below root_start_sector, 2 FATs                           "(2nd FAT)"
//   below root_start_sector, any other number of FATs         "(FAT)"
//   below data_start_sector                                   "(Root)"
//   otherwise                                                 "(Data)"
void name_sector_region();

// "Drive C/Sector #19": the drive letter of current_drive_letter and current_sector, the
// title of the sector's printed and saved dumps.
std::string sector_title();

// Asks "Write Sector N ... |Be Careful! This is permanent." with "_Cont|_Abort" after the
// alarm; Cont writes edit_buffer to current_sector and clears data_modified. Abort or Esc
// ring the bell and write nothing; a failed write shows the disk error alert. Either way
// data_modified stays TRUE, so "&Write" offers the write again. dialog_choice holds the
// last alert's answer.
void write_sector();

}  // namespace sector_editor
