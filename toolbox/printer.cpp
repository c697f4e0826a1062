/*
 * Builds the byte strings that frame a print job from the shared escape_char. Reports a printer
 * that is not ready by ringing the bell and showing a stop alert, whose answer is left in
 * dialog_choice.
 */
#include "toolbox/printer.h"

#include "platform/dialogs/dialogs.h"
#include "platform/bios/sound.h"
#include "toolbox/state.h"

namespace toolbox {

std::string printer_setup_sequence() {
  const std::string& esc = vars().escape_char;
  return esc + "@" + esc + "M" + esc + "l\x06" + esc + "~\x01" + esc + "N\x08";
}

std::string printer_closing_sequence() { return "\x0C\x07" + vars().escape_char + "@"; }

void report_printer_not_ready() {
  auto& v = vars();
  platform::bell();
  v.alert_text = v.program_title + "||Printer not ready!";
  v.dialog_choice = platform::alert_box(platform::kIconStop, v.alert_text, 1, "_Abort");
}

}  // namespace toolbox
