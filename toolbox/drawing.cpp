/*
 * Drawing helpers for the toolbox's graphic screens: bevelled lines, frames and panels drawn light
 * on the top and left edges and dark on the bottom and right, shadowed text, buttons with an
 * optionally underlined hot-key letter, and XOR highlighting of pressed buttons. Colours come from
 * toolbox::vars(). Most routines leave the write mode at kReplace. xor_area is the exception and
 * leaves XOR set, which its callers reset.
 */
#include "toolbox/drawing.h"

#include "platform/bios/clock.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/mouse.h"
#include "platform/vga/screen.h"
#include "toolbox/state.h"

namespace toolbox {
namespace {

using platform::WriteMode;
// Every bit of the line pattern is set, so the line is drawn solid.
constexpr uint16_t kSolid = 0xFFFF;

void solid_thin_lines() {
  platform::set_line_style(kSolid);
  platform::set_line_width(1);
}

// The area XOR-ed with color_light, left in XOR mode.
void xor_area(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  platform::set_write_mode(WriteMode::kXor);
  platform::set_first_color(vars().color_light);
  platform::fill_rectangle(x1, y1, x2, y2);
}

}  // namespace

void draw_text_centered(std::string text, int32_t cx, int32_t y) {
  // Centring assumes characters 8 pixels wide, so half the text width is 4 per character. "abc"
  // centred at 100 starts at 88.
  platform::draw_text(cx - 4 * static_cast<int32_t>(text.size()), y, text);
}

void draw_3d_hline(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  solid_thin_lines();
  platform::set_first_color(vars().color_light);
  platform::draw_line(x1, y1, x2, y2);
  platform::set_first_color(vars().color_dark);
  // A dark line one pixel below the light one gives the bevel.
  platform::draw_line(x1, y1 + 1, x2, y2 + 1);
}

void draw_3d_vline(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  solid_thin_lines();
  platform::set_first_color(vars().color_light);
  platform::draw_line(x1, y1, x2, y2);
  platform::set_first_color(vars().color_dark);
  platform::draw_line(x1 + 1, y1, x2 + 1, y2);
}

void draw_3d_frame(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // Each edge is a light/dark pair, drawn in order: top, right, bottom, left.
  draw_3d_hline(x1, y1, x2, y1);
  draw_3d_vline(x2, y1, x2, y2);
  draw_3d_hline(x2, y2, x1, y2);
  draw_3d_vline(x1, y2, x1, y1);
}

void draw_3d_panel(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int16_t fill) {
  solid_thin_lines();
  platform::set_first_color(fill);
  // The fill comes first so the edges are drawn over it. The edges are two pixels thick, and the
  // dark ones reach one pixel past x2 and y2.
  platform::fill_rectangle(x1, y1, x2, y2);
  platform::set_first_color(vars().color_light);
  platform::draw_line(x1, y1, x2, y1);
  platform::draw_line(x1, y1 + 1, x2, y1 + 1);
  platform::draw_line(x1, y1, x1, y2);
  platform::draw_line(x1 + 1, y1, x1 + 1, y2);
  platform::set_first_color(vars().color_dark);
  platform::draw_line(x1, y2, x2, y2);
  platform::draw_line(x1, y2 + 1, x2, y2 + 1);
  platform::draw_line(x2, y1, x2, y2);
  platform::draw_line(x2 + 1, y1, x2 + 1, y2);
}

void draw_button_panel(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  draw_3d_panel(x1, y1, x2, y2, vars().color_button);
}

void draw_shadow_text(int32_t x, int32_t y, std::string text) {
  const auto& v = vars();
  platform::set_write_mode(WriteMode::kXor);
  platform::set_colors(v.color_dark, v.color_background);
  // The dark copy sits 4 pixels right and down, and the light text is drawn over it at (x, y).
  platform::draw_text(x + 4, y + 4, text);
  platform::set_colors(v.color_light, v.color_background);
  platform::draw_text(x, y, text);
  // Restores kReplace for later drawing, since both text draws used XOR.
  platform::set_write_mode(WriteMode::kReplace);
}

void draw_button(std::string label, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool drive_check,
                 int16_t face) {
  auto& v = vars();
  platform::set_write_mode(WriteMode::kReplace);
  platform::set_colors(v.color_background, face);
  draw_3d_panel(x1, y1, x2, y2, face);
  // A leading '&' marks the label's first visible character as its hot key. The '&' itself is
  // never drawn.
  const bool hot_key = !label.empty() && label[0] == '&';
  if (drive_check) {
    // The drive letter checked is the first visible character of the label.
    v.button_letter = label.substr(hot_key ? 1 : 0, 1);
    // An empty label, or a letter not in drive_letters, shifts the attribute by 128.
    if (v.button_letter.empty() || v.drive_letters.find(v.button_letter) == std::string::npos) face += 128;
  }
  platform::set_color_attribute(face);
  draw_button_label(label, x1, y1, x2, y2);
  platform::set_color_attribute(7);
}

void draw_button_label(const std::string& label, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // The text baseline is 8 pixels below the button's vertical middle. For y1 100 and y2 120 it is
  // 118.
  const int32_t mx = (x1 + x2) / 2, baseline = (y1 + y2) / 2 + 8;
  platform::set_write_mode(WriteMode::kReplace);
  if (!label.empty() && label[0] == '&') {
    const std::string text = label.substr(1);
    draw_text_centered(text, mx, baseline);
    platform::set_write_mode(WriteMode::kReverseTransparent);
    // The underscore is drawn at the first character's position in reverse-transparent mode, so it
    // lies over that letter without erasing it.
    platform::draw_text(mx - 4 * static_cast<int32_t>(text.size()), baseline, "_");
    platform::set_write_mode(WriteMode::kReplace);
  } else {
    draw_text_centered(label, mx, baseline);
  }
}

void flash_button(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // XOR-ing the same area twice restores its pixels. Between the two, the button stays inverted
  // until the mouse is released and 3 more ticks pass.
  xor_area(x1, y1, x2, y2);
  wait_mouse_release();
  platform::pause_ticks(3);
  xor_area(x1, y1, x2, y2);
  platform::set_write_mode(WriteMode::kReplace);
}

void invert_button(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  // The area is left inverted, and a caller must XOR it again to restore it.
  xor_area(x1, y1, x2, y2);
  wait_mouse_release();
  platform::set_write_mode(WriteMode::kReplace);
}

void wait_mouse_release() {
  while (platform::mouse_buttons() != 0) platform::key_waiting();
}

}  // namespace toolbox
