// The sector editor's own program-wide variables. The other variables it works on live
// with the subsystem that reads or sets them, and the program uses them from there:
//   toolbox::vars()  program_title, start_drive_letter, current_drive_letter,
//                    drive_number (1 = A:), date_text, output_hex, output_device,
//                    dialog_choice, alert_text, accepted_number, output_file
//   disk::vars()     sector_buffer and read_ok of every transfer; the boot sector's
//                    reserved_sectors, fat_count, sectors_per_fat, root_entries,
//                    root_start_sector and total_sectors as decoded
//   hexedit::vars()  current_sector, total_sectors (the bound of every move, prompt and
//                    dump), edit_buffer (the sector on the screen), view_offset (always 0),
//                    sector_region, input_answer, quit_requested, data_modified,
//                    append_dump
//
// The program has one instance, reached through vars(); tests start afresh with
// reset_vars().
#pragma once

#include <cstdint>
#include <string>

namespace sector_editor {

struct SectorEditorVars {
  std::string drive_kind;          // "removeable" or "nonremoveable", from get_drive_kind
  int32_t data_start_sector = 0;   // root_start_sector + root_entries \ 16
  std::string info_text;           // the text of the editor's info strip
};

// The program's one instance.
SectorEditorVars& vars();

// A fresh state: every variable 0 or empty.
void reset_vars();

}  // namespace sector_editor
