/*
 * Runs the suite's one-line text field, with all its state kept in vars(). input_line puts the
 * cursor behind the initial text, draws the field, then reads keys until a lone Enter. handle_key
 * sends each key on by its shape: extended keys go through the extended_keys lookup table,
 * Backspace and Esc go to their handlers, and other keys pass the input_mode filter and then
 * type_character, with a redraw after each. input_cursor is 1-based and runs from 1 to the text
 * length plus 1. An Alt+F4 seen during the loop is only remembered and handed on after the field
 * is erased.
 */
#include "toolbox/line_input.h"

#include <array>
#include <cctype>
#include <cstdint>

#include "platform/bios/keyboard.h"
#include "platform/machine/closing.h"
#include "platform/vga/screen.h"
#include "platform/bios/sound.h"
#include "toolbox/small_dialogs.h"
#include "toolbox/state.h"

namespace toolbox {
namespace {

using platform::WriteMode;
constexpr char kEnter = 13, kBackspace = 8, kEsc = 27;
constexpr char kFillChar = static_cast<char>(249);   // small centred dot
constexpr char kBlockChar = static_cast<char>(219);  // full block: the overwrite cursor
// Alt+F4 as read_key_text gives it: the window's close button.
const std::string kAltF4Text{'\0', static_cast<char>(platform::keys::kAltF4 >> 8)};

int32_t text_length() { return static_cast<int32_t>(vars().input_text.size()); }

// Entry p + 1 for the extended key at position p of extended_keys (0 when absent).
using KeyAction = void (*)();
// Entries 1 to 8 follow the positions in extended_keys. With "KMRGHPOS", K gives left and S gives
// delete, while H and P repeat Home and End.
constexpr std::array<KeyAction, 9> kExtendedKeyTable = {
    &sound_alarm,       &input_key_left, &input_key_right, &toggle_insert_mode, &input_key_home,
    &input_key_home,    &input_key_end,  &input_key_end,   &input_key_delete,
};

void run_extended_key(char scan_code) {
  const auto found = vars().extended_keys.find(scan_code);
  // found + 1 leaves entry 0, the alarm, for any scan code that extended_keys does not contain, so
  // an empty extended_keys alarms on every extended key.
  const size_t p = found == std::string::npos ? 0 : found + 1;
  if (p < kExtendedKeyTable.size()) kExtendedKeyTable[p]();
  else sound_alarm();  // a longer extended_keys than the table: treat as unhandled
}

void run_mode_filter() {
  switch (vars().input_mode) {
    case 1: filter_printable_key(); break;
    case 2: filter_decimal_key(); break;
    case 3: filter_hex_key(); break;
    case 4: filter_any_key(); break;
    default: break;  // no filter: every key is taken
  }
}

// The typed character of input_key (0 when it is empty).
unsigned char key_character() {
  const std::string& key = vars().input_key;
  return key.empty() ? 0 : static_cast<unsigned char>(key[0]);
}

// Keeps input_key when `accepted`, else rings the bell and empties it.
void keep_key_if(bool accepted) {
  if (accepted) return;
  platform::bell();
  vars().input_key.clear();
}

void type_character() {
  auto& v = vars();
  run_mode_filter();
  // A filter that refused the key has already rung the bell and emptied input_key, so this rings a
  // second time. The cursor-past-maximum case catches a full field: with max 7 and seven
  // characters the cursor is 8.
  if (v.input_key.empty() || v.input_cursor > v.input_max_length) {
    platform::bell();
    return;
  }
  const size_t at = static_cast<size_t>(v.input_cursor - 1);
  // A cursor at the end appends in either mode, which is why overwrite mode still lengthens the
  // text there.
  if (v.input_cursor == text_length() + 1) {
    v.input_text += v.input_key;
  } else if (v.insert_mode) {
    v.input_text.insert(at, v.input_key);
    // Inserting into a full field pushes the last character out: "abcdefg" with X at Home becomes
    // "Xabcdefg", cut back to "Xabcdef".
    if (text_length() > v.input_max_length) v.input_text.resize(static_cast<size_t>(v.input_max_length));
  } else {
    v.input_text[at] = v.input_key[0];
  }
  ++v.input_cursor;
}

void handle_key() {
  const std::string& key = vars().input_key;
  // An empty key is the swallowed Alt+F4. It and Enter return without a redraw.
  if (key.empty() || key[0] == kEnter) return;
  // Two characters mean an extended key, a NUL followed by its scan code.
  if (key.size() == 2) run_extended_key(key[1]);
  else if (key[0] == kBackspace) input_key_backspace();
  else if (key[0] == kEsc) input_key_escape();
  else type_character();
  draw_input_field();
}

void erase_field() {
  const auto& v = vars();
  platform::set_first_color(v.color_background);
  platform::set_write_mode(WriteMode::kReplace);
  // The extra cell is the blank that a full field draws for its cursor. For "Sector: " with max 4
  // that makes 8 + 4 + 1 = 13 cells.
  const size_t cells = v.input_prompt.size() + static_cast<size_t>(v.input_max_length) + 1;
  platform::draw_text(v.input_x, v.input_y, std::string(cells, ' '));
}

}  // namespace

void prepare_foot_input() {
  auto& v = vars();
  platform::set_write_mode(WriteMode::kReplace);
  draw_status_rule(v.screen_width, v.screen_height);
  v.input_x = v.char_width;
  v.input_y = v.screen_height - 2 * v.char_height;
}

std::string input_line() {
  auto& v = vars();
  // While the program closes, nothing is drawn or read. Setting input_key to Enter makes the
  // result look like Esc followed by Enter.
  if (platform::refused_after_close(platform::Started::kDialog)) {
    // As Esc and Enter would: nothing shown, nothing taken.
    v.input_text.clear();
    v.input_key = std::string(1, kEnter);
    return v.input_text;
  }
  platform::set_write_mode(WriteMode::kReplace);
  platform::set_colors(v.color_text, v.color_background);
  v.input_cursor = text_length() + 1;
  sound_alarm();
  draw_input_field();
  v.input_key.clear();
  // The field has no way out but Enter: the window's close button is kept until then, and
  // then handed on with the text taken as typed.
  bool closed = false;
  // Only a single-character Enter ends the loop. Esc merely clears the text through handle_key.
  while (v.input_key.size() != 1 || v.input_key[0] != kEnter) {
    v.input_key = platform::read_key_text();
    // Clearing the key keeps Alt+F4 out of the text, and the close waits for Enter.
    if (v.input_key == kAltF4Text) {
      closed = true;
      v.input_key.clear();
    }
    handle_key();
  }
  erase_field();
  if (closed) platform::hand_on_close(platform::CloseAnswer::kNoAction);
  return v.input_text;
}

void draw_input_field() {
  const auto& v = vars();
  std::string field = v.input_prompt + v.input_text;
  // Fill dots pad the field to max length. A full field gets one blank so that a cursor at max + 1
  // still has a cell.
  if (text_length() < v.input_max_length) field.append(static_cast<size_t>(v.input_max_length - text_length()), kFillChar);
  else field += ' ';
  platform::draw_text(v.input_x, v.input_y, field);
  platform::set_write_mode(WriteMode::kXor);
  const int32_t cell = static_cast<int32_t>(v.input_prompt.size()) + v.input_cursor;
  // The cursor cell is prompt length plus input_cursor, at 8 pixels a cell. With an 8-character
  // prompt and cursor 3 that is cell 11, x = 40 + 80 = 120, XOR-ed over the character already
  // there.
  platform::draw_text(v.input_x + 8 * cell - 8, v.input_y, v.cursor_char);
  platform::set_write_mode(WriteMode::kReplace);
}

void toggle_insert_mode() {
  auto& v = vars();
  v.insert_mode = !v.insert_mode;
  v.cursor_char = v.insert_mode ? std::string("_") : std::string(1, kBlockChar);
}

void input_key_home() {
  auto& v = vars();
  if (v.input_cursor == 1) platform::bell();
  else v.input_cursor = 1;
}

void input_key_end() {
  auto& v = vars();
  if (v.input_cursor == text_length() + 1) platform::bell();
  else v.input_cursor = text_length() + 1;
}

void input_key_left() {
  auto& v = vars();
  if (v.input_cursor == 1) platform::bell();
  else --v.input_cursor;
}

void input_key_right() {
  auto& v = vars();
  // Right stops both at the text end and at the maximum length.
  if (v.input_cursor > v.input_max_length || v.input_cursor > text_length()) platform::bell();
  else ++v.input_cursor;
}

void input_key_escape() {
  auto& v = vars();
  v.input_text.clear();
  v.input_cursor = 1;
}

void input_key_backspace() {
  auto& v = vars();
  if (v.input_cursor <= 1) {
    platform::bell();
    return;
  }
  --v.input_cursor;
  v.input_text.erase(static_cast<size_t>(v.input_cursor - 1), 1);
}

void input_key_delete() {
  auto& v = vars();
  // Delete only works with the cursor on a character, never behind the text.
  if (v.input_cursor >= 1 && v.input_cursor <= text_length()) v.input_text.erase(static_cast<size_t>(v.input_cursor - 1), 1);
  else platform::bell();
}

void filter_printable_key() {
  const unsigned char c = key_character();
  keep_key_if(c >= 32 && c <= 126);
}

void filter_decimal_key() {
  const unsigned char c = key_character();
  keep_key_if(c >= '0' && c <= '9');
}

void filter_hex_key() {
  // Only the upper-cased copy is tested, so "f" passes and stays lower case in the text.
  const char c = static_cast<char>(std::toupper(key_character()));
  keep_key_if(c != 0 && std::string_view("0123456789ABCDEF$").find(c) != std::string_view::npos);
}

void filter_any_key() {}

}  // namespace toolbox
