// The program-wide variables of the tool launchers (run-zip, disk-label, disk-format)
// besides the toolbox's contract variables (toolbox/state.h), which they share:
// program_title, the colours, dialog_choice, alert_text, start_drive_letter,
// current_drive_letter and drive_number live there.
//
// A program has exactly one instance, reached through vars(); each program uses the
// variables of its own job. Every variable starts as 0, FALSE or the empty text; tests
// start from a fresh state with reset_vars().
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace launchers {

inline constexpr int kToolCount = 10;

// The dialog state of disk-format. Each choice has its shown value beside it: the
// button of the row that is highlighted now.
struct FormatChoices {
  bool drive_a = false;           // TRUE drive A:, FALSE drive B:
  bool shown_drive_a = false;
  uint8_t format_type = 0;        // 0 Auto, 1 Quick, 2 Unconditional
  uint8_t shown_type = 0;
  uint8_t size_index = 0;         // position in format_sizes (0 2.88M ... 4 360K)
  uint8_t shown_size = 0;
  uint8_t system_files = 0;       // 0 None, 1 On Disk, 2 Leave Space
  uint8_t shown_system_files = 0;
  bool format_done = false;       // ends the event loop
};

// The choices when the dialog opens: A:, Auto, 1.44M, no system files.
inline constexpr FormatChoices kFormatStartChoices{
    .drive_a = true, .shown_drive_a = true, .size_index = 1, .shown_size = 1};

struct LauncherVars {
  // --- The tools --------------------------------------------------------------------
  std::array<std::string, kToolCount> tool_paths;  // run-zip: the tool paths by ToolIndex
  std::string tool_path;          // the tool the program (or the chosen action) starts

  // --- run-zip ----------------------------------------------------------------------
  std::string archive_type;       // "ZIP": alert word, archive mask and forced extension
  std::string zip_options;        // the chosen action's options, first in the command line
  std::string action_name;        // the chosen action's name in capitals, for titles
  std::string current_file;       // the path the file selector gave last

  // --- disk-label -------------------------------------------------------------------
  std::string drive_kind;         // "removeable" or "nonremoveable"
  std::string input_answer;       // the typed label

  // --- disk-format ------------------------------------------------------------------
  FormatChoices format;
  std::string format_command;     // the command line being built
  int16_t color_format_panel = 0; // 12 light red: the panel's fill
  int32_t mouse_x = 0;            // the pointer and buttons as the event loop read them
  int32_t mouse_y = 0;
  int32_t mouse_buttons = 0;
};

// The program's one instance.
LauncherVars& vars();

// A fresh state: every variable 0, FALSE or empty.
void reset_vars();

}  // namespace launchers
