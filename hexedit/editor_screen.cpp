/*
 * Draws the hex editors' screen and renders edit_buffer into its data panel. draw_editor_screen
 * sets the layout variables in vars() that every other routine here reads, so it must run first.
 * show_buffer redraws all 512 cells opaquely over the old ones, so nothing needs clearing between
 * windows. The text helpers choose hex or decimal from toolbox output_hex. buffer_byte returns 0
 * past the end of the buffer, so a short window still fills the whole grid.
 */
#include "hexedit/editor_screen.h"

#include "hexedit/controls.h"
#include "hexedit/state.h"
#include "platform/runtime/numbers.h"
#include "platform/vga/screen.h"
#include "toolbox/drawing.h"
#include "toolbox/state.h"

namespace hexedit {
namespace {

using platform::WriteMode;
// 32 rows of 16 columns give the 512 cells of one window.
constexpr int kRows = 32, kColumns = 16;

void draw_control(Control control) {
  const EditorControl c = editor_control(control);
  toolbox::draw_button(std::string(c.label), c.drawn.x1, c.drawn.y1, c.drawn.x2, c.drawn.y2, false,
                       toolbox::vars().color_button);
}

}  // namespace

void draw_editor_screen(const std::string& title) {
  auto& e = vars();
  const auto& t = toolbox::vars();
  e.window_origin_x = 0;
  e.window_origin_y = t.box_size;
  e.scrollbar_x = 616;
  e.window_bottom_y = 420;
  // With box_size 22 and char_height 16 this is (403 - 65) / 2 = 169. That is half the span
  // between the up arrow and the down arrow, one half for each track (Up 65-234, Dn 234-403).
  e.scroll_zone_height = ((e.window_bottom_y - t.box_size + 5) - (e.window_origin_y + t.char_height + t.box_size + 5)) / 2;
  draw_editor_window(title);
  for (Control c : {Control::kPgUp, Control::kPgDn, Control::kHome, Control::kEnd, Control::kPrint, Control::kGoto,
                    Control::kWrite, Control::kConvert})
    draw_control(c);
  draw_prompt_box();
}

void draw_editor_window(const std::string& title) {
  const auto& e = vars();
  const auto& t = toolbox::vars();
  const int32_t ox = e.window_origin_x, oy = e.window_origin_y, right = e.scrollbar_x + t.box_size;
  platform::set_write_mode(WriteMode::kReplace);
  // The frame runs from y 21 up to y 2, with right at 616 + 22 = 638.
  toolbox::draw_3d_frame(ox, oy - 1, right, oy - t.char_height - 4);
  platform::set_colors(t.color_status_line, t.color_background);
  platform::set_write_mode(WriteMode::kReplace);
  // Centred on x (616 + 0 + 22) / 2 = 319.
  toolbox::draw_text_centered(title, (e.scrollbar_x + ox + t.box_size) / 2, oy - (t.char_height - t.text_line_height));
  toolbox::draw_3d_panel(ox, oy + t.char_height + 3, e.scrollbar_x, e.window_bottom_y + 7, t.color_button);
  toolbox::draw_3d_panel(ox + t.box_size, oy, right, oy + t.char_height + 2, t.color_button);
  for (Control c : {Control::kClose, Control::kUpTrack, Control::kDnTrack, Control::kUpArrow, Control::kDownArrow})
    draw_control(c);
}

void draw_prompt_box() {
  const auto& e = vars();
  toolbox::draw_3d_frame(e.window_origin_x + 480, e.window_bottom_y + 10, e.scrollbar_x + toolbox::vars().box_size,
                         e.window_bottom_y + 38);
}

void draw_info_text(const std::string& text) {
  const auto& e = vars();
  const auto& t = toolbox::vars();
  platform::set_write_mode(WriteMode::kReplace);
  platform::set_colors(t.color_text, t.color_button);
  platform::draw_text(e.window_origin_x + t.box_size + t.char_width, e.window_origin_y + t.char_height, text);
}

std::string offset_text(int64_t offset) {
  // Decimal keeps the last seven digits: 12345678 gives "2345678". Hex keeps six after the cast:
  // 0x1234567 gives "234567".
  if (toolbox::vars().output_hex != 1) return platform::right_aligned(offset, 7);
  return platform::hex_digits(static_cast<uint32_t>(offset), 6);
}

std::string dump_offset_text(int64_t offset) {
  if (toolbox::vars().output_hex == 1) return offset_text(offset);
  // The decimal number is padded to at least seven characters but never cut, so 12345678 stays at
  // eight characters here.
  const std::string digits = std::to_string(offset);
  return std::string(digits.size() < 7 ? 7 - digits.size() : 0, ' ') + digits;
}

std::string value_text(uint8_t byte) { return std::string(value_digits(byte)); }

std::string_view value_digits(uint8_t byte) {
  return toolbox::vars().output_hex == 1 ? platform::byte_hex(byte) : platform::byte_decimal(byte);
}

uint8_t buffer_byte(int32_t k) {
  const auto& buffer = vars().edit_buffer;
  // A negative k, or a k at or beyond the buffer's size, yields 0 instead of reading outside the
  // buffer.
  return k >= 0 && static_cast<size_t>(k) < buffer.size() ? static_cast<uint8_t>(buffer[k]) : 0;
}

void show_buffer() {
  const auto& e = vars();
  const auto& t = toolbox::vars();
  // The grid uses the 8-pixel font. The 16-pixel font is restored at the end, because the other
  // drawing expects it.
  platform::set_font_height(8);
  platform::set_write_mode(WriteMode::kReplace);
  for (int32_t r = 0; r < kRows; ++r) {
    // The first row's y is 22 + 2 * 16 = 54, and each following row is 12 pixels lower.
    const int32_t y = e.window_origin_y + 2 * t.char_height + 12 * r;
    platform::set_colors(t.color_status_line, t.color_button);
    platform::draw_text(e.window_origin_x + 4, y, offset_text(e.view_offset + 16 * r));
    platform::set_colors(t.color_background, t.color_button);
    for (int32_t c = 0; c < kColumns; ++c) {
      const uint8_t b = buffer_byte(16 * r + c);
      platform::draw_text(e.window_origin_x + 66 + 26 * c, y, value_digits(b));
      // Each byte, control bytes included, is drawn as a one-character string at x 488 + 8c, so
      // every value shows as its own glyph.
      platform::draw_text(e.window_origin_x + 488 + 8 * c, y, std::string(1, static_cast<char>(b)));
    }
  }
  platform::set_font_height(16);
}

}  // namespace hexedit
