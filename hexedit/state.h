// The program-wide variables of the hex editor core: the layout that draw_editor_screen
// sets, the edit buffer and its offset, the polled keyboard and mouse of the editor loop,
// the clicked byte, and the variables of the dumps. The contract variables (colours,
// character cell, output_hex, program_title, the line input's fields, dialog_choice,
// accepted_number, output_file ...) stay in toolbox::vars().
//
// Some variables belong to one editor program but are read or set by the core, so they
// live here and the program uses them from here: current_sector and total_sectors (the
// sector editor), file_length (the file editor), sector_region (the sector editor's dump
// header).
//
// A program has one instance, reached through vars(); everything starts as 0, FALSE or
// empty. Tests start from a fresh state with reset_vars().
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/strings.h"

namespace hexedit {

struct EditorVars {
  // --- Layout, set by draw_editor_screen --------------------------------------------------
  int32_t window_origin_x = 0;     // 0
  int32_t window_origin_y = 0;     // box_size, 22
  int32_t scrollbar_x = 0;         // 616
  int32_t window_bottom_y = 0;     // 420
  int32_t scroll_zone_height = 0;  // 169, the height of each scroll track

  // --- The buffer on the screen -----------------------------------------------------------
  platform::ByteString edit_buffer;  // byte k shown in row k \ 16, column k mod 16
  int64_t view_offset = 0;           // the offset shown for the buffer's first byte

  // --- The editor loop ----------------------------------------------------------------------
  int32_t key_code = 0;        // scan code x 256 + character, 0 when no key waited
  int32_t mouse_x = 0;         // the mouse as read once a pass
  int32_t mouse_y = 0;
  uint8_t mouse_buttons = 0;   // 1 left, 2 right
  bool quit_requested = false; // ends the editor loop
  bool data_modified = false;  // a byte of edit_buffer was changed and not written

  // --- Byte editing and the prompts -----------------------------------------------------------
  int32_t edit_column = 0;     // column 0..15 of the last clicked byte
  int32_t edit_row = 0;        // row 0..31 of the last clicked byte
  std::string input_answer;    // the caller's copy of the last line input
  bool stop_at_file_end = false;  // the file editor's form: no byte at or past file_length

  // --- Variables of one editor program that the core reads or sets ---------------------------
  int32_t current_sector = 0;  // sector editor: the sector shown; set by goto_sector
  int64_t total_sectors = 0;   // sector editor: the drive's sector count, at most 2^31
  int64_t file_length = 0;     // file editor: the edited file's length, 0 to 4 GB - 1
  std::string sector_region;   // sector editor: the region name of the dump header

  // --- Dumps ----------------------------------------------------------------------------------
  int32_t dump_row = 0;        // the row the row writers take
  bool append_dump = false;    // TRUE: save_buffer_dump appends to output_file
};

// The program's one instance.
EditorVars& vars();

// A fresh state: every variable 0, FALSE or empty.
void reset_vars();

}  // namespace hexedit
