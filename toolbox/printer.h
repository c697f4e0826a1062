// The printer's framing bytes and the refusal when it is not ready, shared by every
// program that prints to "LPT1:".
#pragma once

#include <string>

namespace toolbox {

// ESC "@", ESC "M", ESC "l" 6, ESC "~" 1, ESC "N" 8 (ESC is escape_char): sent to the
// printer before the first line, without line ends.
std::string printer_setup_sequence();
// Form feed, bell, ESC "@": sent after the last line.
std::string printer_closing_sequence();

// The bell, then the stop alert program_title + "||Printer not ready!" with "_Abort";
// alert_text and dialog_choice keep the text and the answer.
void report_printer_not_ready();

}  // namespace toolbox
