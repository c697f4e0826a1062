// The program-wide variables of the directory tools: the outcome of the guarded directory
// read and the texts of the input box. The contract variables (current_path,
// input_prompt, dialog_choice, alert_text ...) stay in toolbox::vars(), the listing and the
// browser's outcome (browser_accepted, browser_done, selected_row) in browser::vars().
//
// A program has exactly one instance, reached through vars(); nothing in it is freed
// before the program ends. Tests start from a fresh state with reset_vars().
#pragma once

#include <string>

namespace directory_tools {

struct DirToolVars {
  bool dir_read_ok = false;   // outcome of the last read_directory_guarded; TRUE at start
  std::string box_title;      // the input box's first line, in color_status_line
  std::string box_line1;      // its second to fourth lines, in color_background; may be empty
  std::string box_line2;
  std::string box_line3;
  std::string input_answer;   // the text entered in the input box
};

// The program's one instance.
DirToolVars& vars();

// A fresh state: every variable 0, FALSE or empty.
void reset_vars();

}  // namespace directory_tools
