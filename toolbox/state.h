// The program-wide variables of the screen and input toolbox: the contract variables
// that a program's frame sets at start and the shared procedures read, and the
// variables through which the toolbox's procedures take their inputs and leave their
// results (the line input's fields, dialog_choice, accepted_number, output_file, ...).
//
// A program has exactly one instance, reached through vars(); nothing in it is freed
// before the program ends. Every variable starts as 0, FALSE or the empty text, as the
// program-wide variables of a program that never set them. Tests start from a fresh
// state with reset_vars().
#pragma once

#include <cstdint>
#include <string>

#include "platform/dos/dos.h"
#include "platform/machine/interrupts.h"

namespace toolbox {

struct ProgramVars {
  // --- Contract variables, set by the program frame -------------------------------------
  std::string program_title;             // first line of every alert and dialog title
  int32_t screen_width = 0;              // 640 in graphics mode
  int32_t screen_height = 0;             // 480 in graphics mode
  int16_t char_width = 0;                // 8
  int16_t char_height = 0;               // 16
  int16_t text_line_height = 0;          // 14
  int16_t box_size = 0;                  // 22
  int16_t screen_center_x = 0;           // 320 where a program sets it
  int16_t color_background = 0;          // 0 black
  int16_t color_dark = 0;                // 8 dark grey
  int16_t color_light = 0;               // 15 white
  int16_t color_status_line = 0;         // 4 red
  int16_t color_accent = 0;              // 1 blue
  int16_t color_button = 0;              // 7 light grey
  int16_t color_text = 0;                // 14 yellow
  bool insert_mode = false;              // TRUE insert, FALSE overwrite in the line input
  std::string cursor_char;               // "_" in insert mode, character 219 in overwrite mode
  std::string escape_char;               // the one character 27
  std::string extended_keys;             // scan codes the line input handles: "KMRGHPOS" or ""
  std::string current_path;              // drive, colon, directory, ending in "\"
  int32_t current_drive_letter = 0;      // character code of a drive letter ("A" = 65), 0 = none
  int32_t start_drive_letter = 0;        // the drive current at start
  std::string drive_letters;             // letters of the drives that exist, alphabetical
  std::string date_text;                 // today as "Tue, Dec 10/24"
  uint8_t output_hex = 0;                // 1 numbers in hexadecimal, 0 in decimal
  int32_t output_device = 0;             // 1 screen, 2 printer, 3 disk; below 1 no choice

  // --- Line input (set by the caller before input_line) ----------------------------------
  int32_t input_x = 0;                   // left edge of the prompt
  int32_t input_y = 0;                   // baseline of the 8 x 16 characters
  std::string input_prompt;
  std::string input_text;                // initial text; the edited text on return
  int32_t input_mode = 0;                // 1 printable, 2 decimal, 3 hex and "$", 4 any
  int32_t input_max_length = 0;
  int32_t input_cursor = 0;              // 1-based, 1 to input_max_length + 1
  std::string input_key;                 // last key: "", one character, or 0 and a scan code

  // --- Dialog results --------------------------------------------------------------------
  int32_t dialog_choice = 0;             // result of the last pop-up or alert (alert_buttons.h)
  std::string alert_text;                // the last alert text built
  int32_t accepted_number = 0;           // value of the last text that passed the number test
  std::string output_file;               // the file chosen for output, "" after a cancel

  // --- Drives and buttons ------------------------------------------------------------------
  int32_t drive_number = 0;              // 1 = A:, read by get_drive_kind
  int32_t drive_panel_x = 0;             // panel position of choose_drive without arguments
  int32_t drive_panel_y = 0;
  std::string button_letter;             // drive letter of the last drive-checked button

  // The registers of every software interrupt the toolbox calls.
  platform::RegisterBlock register_block;
  // The buffer that INT 21h AH=47h fills with the current directory.
  std::string directory_buffer;
};

// The values of output_device: where a program's output goes.
struct OutputDevice {
  static constexpr int32_t kScreen = 1, kPrinter = 2, kDisk = 3;
};

// The values of input_mode: what the line input accepts.
struct InputMode {
  static constexpr int32_t kPrintable = 1, kDecimalDigits = 2, kHexDigits = 3, kAny = 4;
};

// The drive_number (1 = A:, the machine's numbering) of a drive letter's character code
// (current_drive_letter), and back.
constexpr int32_t drive_number_of(int32_t letter) { return platform::drive_number(static_cast<char>(letter)); }
constexpr int32_t drive_letter_of(int32_t number) { return platform::drive_letter(number); }

// A drive letter's character code as a text of that one letter ("A").
inline std::string drive_letter_text(int32_t letter) { return std::string(1, static_cast<char>(letter)); }

// The program's one instance.
ProgramVars& vars();

// A fresh state: every variable 0, FALSE or empty.
void reset_vars();

}  // namespace toolbox
