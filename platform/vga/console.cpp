/*
 * Keeps a 1-based cursor in the shared screen state and writes characters there, as text cells or
 * as 16-pixel-high glyphs in graphics mode. put_char wraps after the last column, and new_line
 * scrolls rather than moving past the last row.
 */
#include "platform/vga/console.h"

#include <algorithm>

#include "platform/bios/keyboard.h"
#include "screen_state.h"
#include "platform/vga/screen.h"
#include "platform/bios/sound.h"

namespace platform {
namespace {

ScreenState& st() { return screen_state(); }

int rows() { return st().mode == kModeGraphics ? kGraphicsHeight / 16 : kTextRows; }

void scroll_up() {
  auto& s = st();
  if (s.mode == kModeGraphics) {
    // One text row is 16 pixel rows; the freed bottom band takes the draw state's second colour.
    const size_t row_bytes = static_cast<size_t>(kGraphicsWidth) * 16;
    std::move(s.pixels.begin() + row_bytes, s.pixels.end(), s.pixels.begin());
    std::fill(s.pixels.end() - row_bytes, s.pixels.end(), s.draw.second);
  } else {
    std::move(s.cells.begin() + kTextColumns, s.cells.end(), s.cells.begin());
    std::fill(s.cells.end() - kTextColumns, s.cells.end(), TextCell{' ', s.text_attribute});
  }
  touch_screen();
}

void new_line() {
  auto& s = st();
  s.cursor_column = 1;
  if (s.cursor_row >= rows()) scroll_up();
  else ++s.cursor_row;
}

void put_char(unsigned char c) {
  auto& s = st();
  if (s.mode == kModeGraphics) {
    // Replace mode, the 16-row font and a zero origin are forced so the caller's drawing settings
    // cannot alter the glyph; the saved state is restored after.
    const DrawState saved = s.draw;
    s.draw.write_mode = WriteMode::kReplace;
    s.draw.font_height = 16;
    s.draw.origin_x = s.draw.origin_y = 0;
    reset_view();
    const char text[1] = {static_cast<char>(c)};
    draw_text((s.cursor_column - 1) * 8, s.cursor_row * 16 - 1, std::string_view(text, 1));
    s.draw = saved;
  } else {
    s.cells[static_cast<size_t>(s.cursor_row - 1) * kTextColumns + (s.cursor_column - 1)] = {c, s.text_attribute};
    touch_screen();
  }
  if (++s.cursor_column > kTextColumns) new_line();
}

}  // namespace

void locate(int column, int row) {
  // Values are clamped: in text mode locate(0, 99) puts the cursor at column 1, row 25.
  st().cursor_column = std::clamp(column, 1, kTextColumns);
  st().cursor_row = std::clamp(row, 1, rows());
  touch_screen();
}

int cursor_column() { return st().cursor_column; }
int cursor_row() { return st().cursor_row; }

void print_text(std::string_view text) {
  for (unsigned char c : text) {
    switch (c) {
      case 7: bell(); break;
      case 13: st().cursor_column = 1; break;
      // A line feed also returns to column 1, since new_line resets the column.
      case 10: new_line(); break;
      default: put_char(c); break;
    }
  }
}

void print_line(std::string_view text) {
  print_text(text);
  new_line();
}

std::optional<std::string> read_line(int max_length) {
  std::string line;
  for (;;) {
    const int word = peek_key_word();
    if (word == 0) continue;
    if (word == keys::kAltF4) {
      new_line();
      return std::nullopt;
    }
    read_key_word();
    const int c = word & 0xFF;
    if (c == 13) break;
    // Backspace steps back, writes a space (which advances the cursor) and steps back again; on an
    // empty line it does nothing.
    if (c == 8) {
      if (line.empty()) continue;
      line.pop_back();
      if (st().cursor_column > 1) --st().cursor_column;
      put_char(' ');
      --st().cursor_column;
      continue;
    }
    // Control codes and keys beyond max_length are dropped without echo.
    if (c == 0 || c < 32 || static_cast<int>(line.size()) >= max_length) continue;
    line.push_back(static_cast<char>(c));
    put_char(static_cast<unsigned char>(c));
  }
  new_line();
  return line;
}

}  // namespace platform
