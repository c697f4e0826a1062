// The program-wide variables of the disk access toolbox: the sector transfer (buffer,
// first sector, outcome, large-disk packet, fill byte), the boot sector's parameters and
// what is derived from them, the progress box and the scrollable text window.
//
// The contract variables that every subsystem shares (program_title, alert_text,
// dialog_choice, register_block, drive_number, current_drive_letter, screen size,
// character cell, text_line_height, colours) stay in toolbox::vars().
//
// A program has exactly one instance, reached through vars(); nothing in it is freed
// before the program ends. Every variable starts as 0, FALSE or the empty text. Tests
// start from a fresh state with reset_vars().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/windows/windows.h"

namespace disk {

struct DiskVars {
  // --- Sector transfer ------------------------------------------------------------------
  std::string sector_buffer;     // the bytes read, or the bytes to write
  int32_t current_sector = 0;    // first logical sector of the request (0 = boot sector)
  bool read_ok = false;          // outcome of the last request
  std::string disk_packet;       // the 10-byte DiskIoPacket of the last large-disk request
  uint8_t fill_byte = 0;         // the byte that write_fill_sector repeats

  // --- BootParameters, as the boot sector holds them: unsigned, as stored -------------------
  uint16_t bytes_per_sector = 0;    // 0Bh
  uint8_t sectors_per_cluster = 0;  // 0Dh
  uint16_t reserved_sectors = 0;    // 0Eh
  uint8_t fat_count = 0;            // 10h
  uint16_t root_entries = 0;        // 11h
  uint32_t total_sectors = 0;       // 13h; the dword at 20h when that is 0
  uint16_t sectors_per_fat = 0;     // 16h
  uint16_t sectors_per_track = 0;   // 18h
  uint16_t head_count = 0;          // 1Ah
  uint32_t hidden_sectors = 0;      // 1Ch
  // Derived from them, wide enough for any values of the fields.
  int32_t root_start_sector = 0;    // reserved_sectors + fat_count x sectors_per_fat (below 2^24)
  int64_t disk_bytes = 0;           // bytes_per_sector x total_sectors
  std::string volume_serial;        // "1234-5678", the high word first
  std::string volume_label;         // the 11 bytes at 2Bh, trailing blanks kept
  std::string fat_type_text;        // "12-bit", "16-bit" or the empty-disk text

  // --- Progress box ------------------------------------------------------------------------
  int16_t progress_percent = 0;     // 0 draws a fresh box
  std::string progress_text;        // one line, or two joined by "|"
  int16_t progress_box_width = 0;   // 400
  int16_t progress_bar_height = 0;  // 20
  int16_t color_progress_bar = 0;   // 9 light blue
  // Kept from the call with 0 for the later calls.
  int32_t progress_x1 = 0, progress_y1 = 0, progress_x2 = 0, progress_y2 = 0;
  int32_t progress_box_height = 0;
  std::string progress_line1, progress_line2;
  // What the last call below 100 drew (its inputs and the screen generation after it): a
  // call that would draw the same onto an untouched screen draws nothing.
  struct ShownProgress {
    int16_t percent = 0;
    int32_t x1 = 0, y2 = 0;
    int16_t box_width = 0, bar_height = 0, bar_color = 0;
    int16_t accent = 0, dark = 0, background = 0, char_height = 0;
    int font_height = 0;
    uint64_t generation = 0;
    bool operator==(const ShownProgress&) const = default;
  };
  ShownProgress progress_shown;

  // --- Scrollable text window --------------------------------------------------------------
  std::vector<std::string> text_lines;  // the lines from index 0
  int32_t text_line_count = 0;          // lines in use, at least 1 while the window is shown
  int32_t text_first_line = 0;          // index of the first line shown
  int32_t text_column_offset = 0;       // first character shown, from 1 (0 shows the same as 1)
  int32_t text_line_width = 0;          // line width for horizontal scrolling
  int32_t text_page_rows = 0;           // lines per page step
  int32_t text_page_columns = 0;        // columns per page step
  int32_t scroll_action = 0;            // the action scroll_text_window applies (window event types 7-16, 98, 99)
  int32_t vertical_slider = 0;          // slider positions in thousandths
  int32_t horizontal_slider = 0;
  // The window's frame as last read; where restore_window and toggle_window_size return.
  int32_t text_window_x = 0, text_window_y = 0, text_window_width = 0, text_window_height = 0;
  bool text_window_full = false;        // the window is at full size
  bool text_window_shrunk = false;      // the window is the small box at the bottom left
  // The event the viewer polled last; a slider event's message[0] is the slider's new
  // position, which scroll actions 15 and 16 take.
  platform::WindowEvent window_event;
};

// The program's one instance.
DiskVars& vars();

// A fresh state: every variable 0, FALSE or empty.
void reset_vars();

}  // namespace disk
