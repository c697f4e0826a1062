/*
 * Draws the 3D look from primitives. A panel is a fill followed by two-pixel edges: light top and
 * left with dark bottom and right when raised, reversed when sunken. A button is a panel plus an
 * optional accent frame and a centred label whose first "_" mark becomes an underline. Each
 * function sets write mode, colour and line state itself, so callers need not prepare them.
 */
#include "platform/dialogs/look.h"

#include <cctype>
#include <string>

#include "platform/vga/screen.h"

namespace platform {
namespace {

// Each edge is two lines, and each inner line stops one pixel short. The dark lines are drawn
// last, so they win where the corners overlap.
void edges(int x1, int y1, int x2, int y2, int top_left, int bottom_right) {
  set_line_style(0xFFFF);
  set_line_width(1);
  set_write_mode(WriteMode::kReplace);
  set_first_color(top_left);
  draw_line(x1, y1, x2, y1);
  draw_line(x1, y1 + 1, x2 - 1, y1 + 1);
  draw_line(x1, y1, x1, y2);
  draw_line(x1 + 1, y1, x1 + 1, y2 - 1);
  set_first_color(bottom_right);
  draw_line(x1, y2, x2, y2);
  draw_line(x1 + 1, y2 - 1, x2, y2 - 1);
  draw_line(x2, y1, x2, y2);
  draw_line(x2 - 1, y1 + 1, x2 - 1, y2);
}

void fill(int x1, int y1, int x2, int y2, int color) {
  // A negative colour skips the fill, so only the edges are drawn over what is there.
  if (color < 0) return;
  set_write_mode(WriteMode::kReplace);
  set_first_color(color);
  fill_rectangle(x1, y1, x2, y2);
}

}  // namespace

void draw_raised_panel(int x1, int y1, int x2, int y2, int fill_color, const LookColors& colors) {
  fill(x1, y1, x2, y2, fill_color);
  edges(x1, y1, x2, y2, colors.light, colors.dark);
}

void draw_sunken_panel(int x1, int y1, int x2, int y2, int fill_color, const LookColors& colors) {
  fill(x1, y1, x2, y2, fill_color);
  edges(x1, y1, x2, y2, colors.dark, colors.light);
}

std::string_view::size_type label_width(std::string_view label) {
  std::string_view::size_type n = 0;
  // Counts the characters other than "_", which at 8 pixels each gives the drawn width used for
  // centring.
  for (char c : label)
    if (c != '_') ++n;
  return n;
}

char label_hot_key(std::string_view label) {
  const auto mark = label.find('_');
  // A trailing "_" marks nothing and gives no hot key.
  if (mark == std::string_view::npos || mark + 1 >= label.size()) return 0;
  return label[mark + 1];
}

void draw_marked_text(int x, int y, std::string_view label, int color) {
  std::string plain;
  int underline_at = -1;
  for (size_t i = 0; i < label.size(); ++i) {
    // Only the first "_" that has a character after it is a mark; any later "_" is drawn as text.
    if (label[i] == '_' && underline_at < 0 && i + 1 < label.size()) {
      underline_at = static_cast<int>(plain.size());
      continue;
    }
    plain += label[i];
  }
  set_write_mode(WriteMode::kTransparent);
  set_first_color(color);
  set_font_height(16);
  draw_text(x, y, plain);
  // The underline is a "_" glyph one pixel lower, at the marked letter's column, 8 pixels per
  // column.
  if (underline_at >= 0) draw_text(x + 8 * underline_at, y + 1, "_");
  set_write_mode(WriteMode::kReplace);
}

void draw_look_button(int x1, int y1, int x2, int y2, std::string_view label, bool highlighted, bool pressed,
                      const LookColors& colors) {
  if (pressed) draw_sunken_panel(x1, y1, x2, y2, colors.face, colors);
  else draw_raised_panel(x1, y1, x2, y2, colors.face, colors);
  if (highlighted) {
    set_first_color(colors.accent);
    draw_rectangle(x1 - 2, y1 - 2, x2 + 2, y2 + 2);
  }
  const int width = static_cast<int>(label_width(label)) * 8;
  // Centres on the button's midpoint; a pressed label moves one pixel right and down. Example:
  // button 184-263 with "_Replace" (width 56) gives x = 224 - 28 = 196.
  const int x = (x1 + x2 + 1) / 2 - width / 2 + (pressed ? 1 : 0);
  // y is a baseline 6 below the middle row. Example: rows 260-283 give 271 + 6 = 277.
  const int y = (y1 + y2) / 2 + 6 + (pressed ? 1 : 0);
  draw_marked_text(x, y, label, highlighted ? colors.accent : colors.text);
}

}  // namespace platform
