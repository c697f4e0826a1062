// The drive information report: the parameters of a drive's boot sector with its size
// and free space, on the screen (with a running clock until a key or button), on the
// printer or in the file drive_<letter>.dta of the current directory.
#pragma once

#include <string>

namespace drive_reports {

// The job: the date format mm/dd/yyyy, the drive panel, then show_drive_info.
void run_drive_info();

// The report of the drive in current_drive_letter on the output of output_device; the
// screen is cleared before and after.
void show_drive_info();

// The printed and filed report on channel 3: two empty lines, "INFO for Drive X", an
// empty line, the seventeen items (a 25-character label and the value) and an empty
// line, each ended by CR LF.
void write_drive_info();

// Date and time in the top right corner, renewed until a key or mouse button, under the
// prompt "Press any key or button".
void wait_with_clock();

// "drive_" + the drive letter in lower case + ".dta".
std::string drive_info_file();

}  // namespace drive_reports
