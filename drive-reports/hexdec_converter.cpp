/*
 * Reads up to seven characters at a prompt, checks them as a number within 32 bits and shows the
 * conversion in an alert. An answer starting with "$" is shown upper-cased with its decimal value;
 * any other is shown in decimal with "$" and its hexadecimal. An empty answer rings the bell, and
 * a refused number returns with no result alert.
 */
#include "drive-reports/hexdec_converter.h"

#include <cctype>
#include <cstdio>
#include <optional>
#include <string>

#include "drive-reports/report_parts.h"
#include "drive-reports/state.h"
#include "platform/dialogs/dialogs.h"
#include "platform/vga/screen.h"
#include "platform/bios/sound.h"
#include "toolbox/line_input.h"
#include "toolbox/number_check.h"
#include "toolbox/small_dialogs.h"
#include "toolbox/state.h"

namespace drive_reports {
namespace {

constexpr int32_t kLongestAnswer = 7;

std::string upper_case(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

std::string hex_text(int64_t value) {
  char text[12];
  // Only the low 32 bits are printed: 4000000000 gives EE6B2800.
  std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(static_cast<uint32_t>(value)));
  return text;
}

}  // namespace

void convert_hex_dec() {
  auto& t = toolbox::vars();
  auto& r = vars();
  prepare_converter_prompt(" - HEX\\DEC");
  t.input_prompt = "Enter value to convert: ";
  t.input_max_length = kLongestAnswer;
  t.input_mode = toolbox::InputMode::kHexDigits;
  t.input_text.clear();
  r.answer = toolbox::input_line();
  platform::clear_screen(t.color_background);
  // An empty answer, such as one left by Esc, rings the bell and shows no alert.
  if (r.answer.empty()) return platform::bell();
  const std::optional<int64_t> value = toolbox::number_within_32_bits(r.answer, false);
  if (!value) return;
  r.value = *value;
  toolbox::sound_alarm();
  r.message = t.program_title + "||";
  if (r.answer[0] == '$')
    r.message += "HEX to DECimal||" + upper_case(r.answer) + " = " + std::to_string(r.value);
  else
    r.message += "DECimal to HEX||" + std::to_string(r.value) + " = $" + hex_text(r.value);
  // Values below 256 also show the character of that code, for example 65 gives " (A)".
  if (r.value < 256) r.message += std::string(" (") + static_cast<char>(r.value & 0xFF) + ")";
  t.dialog_choice = platform::alert_box(platform::kIconExclamation, r.message, 1, "_OK!");
}

}  // namespace drive_reports
