/*
 * Implements the editor screen's one-line prompts and small alerts. Each prompt fills the toolbox
 * line input through ask and reads the reply from input_answer. The toolbox number check then vets
 * it, and an accepted value goes into hexedit's shared variables: edit_buffer, view_offset or
 * current_sector. The alerts build alert_text and leave the pressed button in dialog_choice.
 * edit_byte needs edit_column set beforehand, which the two pane wrappers take from mouse_x;
 * edit_row it derives itself from mouse_y.
 */
#include "hexedit/byte_editing.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>

#include "hexedit/controls.h"
#include "hexedit/editor_screen.h"
#include "hexedit/state.h"
#include "platform/dialogs/dialogs.h"
#include "platform/runtime/numbers.h"
#include "platform/vga/screen.h"
#include "platform/bios/sound.h"
#include "platform/runtime/texts.h"
#include "toolbox/alert_buttons.h"
#include "toolbox/line_input.h"
#include "toolbox/number_check.h"
#include "toolbox/small_dialogs.h"
#include "toolbox/state.h"

namespace hexedit {
namespace {

using platform::WriteMode;
constexpr int32_t kLastAddress = 1114111;  // 10FFFFh, the top of the real-mode address space

// The line input on the prompt line of the prompt box at x (488 or 492); the answer goes
// to input_answer.
void ask(int32_t x, const std::string& prompt, int32_t max_length, int32_t mode) {
  auto& t = toolbox::vars();
  // The prompt sits at a fixed offset from the window. The tests expect (488, 452), so there the
  // origin x is 0 and window_bottom_y is 420.
  t.input_x = vars().window_origin_x + x;
  t.input_y = vars().window_bottom_y + 32;
  t.input_text.clear();
  t.input_prompt = prompt;
  t.input_max_length = max_length;
  t.input_mode = mode;
  vars().input_answer = toolbox::input_line();
}

// The byte at (edit_row, edit_column) white on black in the 8 x 8 font; the value with
// blanks in front in decimal.
void highlight_byte(uint8_t b) {
  const auto& e = vars();
  const auto& t = toolbox::vars();
  // Byte rows are 12 pixels apart, so the highlight lands on the same row show_buffer drew.
  const int32_t y = e.window_origin_y + 2 * t.char_height + 12 * e.edit_row;
  platform::set_font_height(8);
  platform::set_write_mode(WriteMode::kReplace);
  platform::set_colors(t.color_light, t.color_background);
  // Decimal is right-aligned in three places with blanks ("  7"), unlike the zero-padded "065" of
  // the normal display. The tests check this difference.
  const std::string value = t.output_hex == 1 ? value_text(b) : platform::right_aligned(b, 3);
  // Columns are 26 pixels apart from 66 in the value pane and 8 apart from 488 in the character
  // pane, the same grid that value_column and char_column invert.
  platform::draw_text(e.window_origin_x + 66 + 26 * e.edit_column, y, value);
  platform::draw_text(e.window_origin_x + 488 + 8 * e.edit_column, y, std::string(1, static_cast<char>(b)));
  // Restores the normal 16-pixel font so later text is not drawn in the small one.
  platform::set_font_height(16);
}

void store_byte(int32_t k, int32_t value) {
  // The only place the buffer changes here; data_modified is what confirm_discard_changes later
  // asks about.
  vars().edit_buffer[k] = static_cast<char>(value);
  vars().data_modified = true;
}

}  // namespace

void edit_byte_in_hex_pane() {
  vars().edit_column = value_column(vars().mouse_x);
  edit_byte(true);
}

void edit_byte_in_char_pane() {
  vars().edit_column = char_column(vars().mouse_x);
  edit_byte(false);
}

void edit_byte(bool value_pane) {
  auto& e = vars();
  const auto& t = toolbox::vars();
  e.edit_row = click_row(e.mouse_y);
  // A click arithmetic can land above the first row or below the last, giving a k outside the
  // buffer. Those are refused with the bell before anything is asked.
  const int32_t k = 16 * e.edit_row + e.edit_column;
  if (k < 0 || static_cast<size_t>(k) >= e.edit_buffer.size() ||
      (e.stop_at_file_end && static_cast<int64_t>(e.view_offset) + k >= e.file_length)) {
    platform::bell();
    return;
  }
  // Highlighted before the prompt, so the byte being edited stays visible while its value is
  // typed.
  highlight_byte(static_cast<uint8_t>(e.edit_buffer[k]));
  if (value_pane) {
    const bool hex = t.output_hex == 1;
    ask(488, hex ? "New Value: $" : "New Value: ", hex ? 2 : 3, hex ? toolbox::InputMode::kHexDigits : toolbox::InputMode::kDecimalDigits);
    // The "$" makes the number check read the digits as hex. A typed "$F" therefore becomes "$$F"
    // and is refused as not numeric.
    if (hex) e.input_answer = "$" + e.input_answer;
    // Accepts 0..255, so decimal "256" is refused with "Out of Range ..." and the byte keeps its
    // value.
    if (toolbox::check_number_hotkey(e.input_answer, 0, 255)) store_byte(k, t.accepted_number);
  } else {
    ask(488, "New CHR$: ", 1, toolbox::InputMode::kPrintable);
    // Enter alone gives an empty answer and leaves the byte and data_modified as they were.
    if (!e.input_answer.empty()) store_byte(k, static_cast<uint8_t>(e.input_answer[0]));
  }
}

void goto_byte() {
  // Seven characters fit both "1114111" and "$10FFFF".
  ask(492, "Goto Byte:", 7, toolbox::InputMode::kHexDigits);
  if (toolbox::check_number_hotkey(vars().input_answer, 0, kLastAddress))
    vars().view_offset = toolbox::vars().accepted_number;
  draw_prompt_box();
}

void goto_sector() {
  auto& e = vars();
  // The allowed length is the decimal digit count of total_sectors: 2880 gives 4.
  ask(488, "Goto Sector:", static_cast<int32_t>(std::to_string(e.total_sectors).size()), toolbox::InputMode::kHexDigits);
  // The upper bound is total_sectors itself, inclusive. It is capped at kLargestCheckedNumber
  // before narrowing to 32 bits.
  const auto high = static_cast<int32_t>(std::min<int64_t>(e.total_sectors, toolbox::kLargestCheckedNumber));
  // Uses check_number rather than check_number_hotkey; in the tests its refusal button reads
  // "Abort" rather than "_Abort".
  if (toolbox::check_number(e.input_answer, 0, high)) e.current_sector = toolbox::vars().accepted_number;
  draw_prompt_box();
}

void convert_number() {
  auto& t = toolbox::vars();
  ask(492, "Convert: ", 7, toolbox::InputMode::kHexDigits);
  const std::string& answer = vars().input_answer;
  if (answer.empty()) {
    platform::bell();
    return;
  }
  const std::optional<int64_t> value = toolbox::number_within_32_bits(answer, true);
  // No value means the check already showed its refusal, such as "Out of Range ..." for "1E10", so
  // nothing more is shown.
  if (!value) return;
  const int64_t n = *value;
  // A second alarm after the one the line input gives; the tests count 2.
  toolbox::sound_alarm();
  t.alert_text = t.program_title + "||";
  // A leading "$" picks hex to decimal, and the typed text is shown upper-cased: "$1f" becomes
  // "$1F = 31".
  if (answer[0] == '$')
    t.alert_text += "Hex to DECimal||" + platform::to_upper_437(answer) + " = " + std::to_string(n) + " ";
  else
    t.alert_text += "DECimal to HEX||" + std::to_string(n) + " = $" +
                    platform::hex_text(static_cast<int32_t>(static_cast<uint32_t>(n))) + " ";
  // Small values also show their character, e.g. 65 shows "(A)"; 300 shows none.
  if (n < 256) t.alert_text += "(" + std::string(1, static_cast<char>(n)) + ") ";
  t.dialog_choice = platform::alert_box(platform::kIconExclamation, t.alert_text, 1, "_OK!");
}

void confirm_discard_changes() {
  auto& t = toolbox::vars();
  // Reset first so an unmodified buffer reports 0, the same as Esc.
  t.dialog_choice = 0;
  if (!vars().data_modified) return;
  toolbox::sound_alarm();
  t.alert_text = t.program_title + "||DATA has been modified!|Continue anyways?";
  t.dialog_choice = platform::alert_box(platform::kIconQuestion, t.alert_text, 1, toolbox::YesNo::kButtons);
}

void report_no_modification() {
  auto& t = toolbox::vars();
  platform::bell();
  t.alert_text = t.program_title + "||No modification made!";
  // The single button's number, 1, lands in dialog_choice.
  t.dialog_choice = platform::alert_box(platform::kIconStop, t.alert_text, 1, "_Abort");
}

}  // namespace hexedit
