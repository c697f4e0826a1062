/*
 * Draws into and renders one shared ScreenState, reached through the function-local static in
 * screen_state(): a byte-per-pixel graphics buffer with 16 colours and a grid of text cells.
 * Drawing calls add the view origin to their coordinates and pass each pixel through plot, which
 * applies clipping and the write mode. They then bump a generation counter so a reader can tell
 * that the screen changed. reset_screen_state gives both buffers their full sizes, which plot and
 * render_picture index without bounds checks. render_picture turns either buffer into RGB through
 * the palette.
 */
#include "platform/screen.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/font.h"
#include "platform/private/screen_state.h"

namespace platform {
namespace {

constexpr std::array<uint32_t, 16> kPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

ScreenState& st() { return screen_state(); }

// Each drawing entry point calls this after changing pixels; colour and style setters do not.
void touch() { ++st().generation; }

// The clip rectangle is in absolute coordinates and is intersected here with the buffer bounds, so
// a view set beyond the screen still never indexes outside the pixels.
bool inside_clip(int x, int y) {
  const auto& d = st().draw;
  return x >= d.clip_x1 && x <= d.clip_x2 && y >= d.clip_y1 && y <= d.clip_y2 && x >= 0 && y >= 0 &&
         x < kGraphicsWidth && y < kGraphicsHeight;
}

// Sets one pixel (absolute coordinates) in the current write mode; `bit` tells whether
// the source (pattern or glyph) has a set bit there, `text` whether it is a glyph cell.
void plot(int x, int y, bool bit, bool text) {
  // In text mode every drawing call leaves the pixels untouched.
  if (st().mode != kModeGraphics || !inside_clip(x, y)) return;
  auto& d = st().draw;
  uint8_t& p = st().pixels[static_cast<size_t>(y) * kGraphicsWidth + x];
  // In mode 1, set bits get the first colour and clear glyph bits get the second. Mode 3 XORs the
  // first colour in where a bit is set. Mode 4 draws the first colour where the glyph bit is
  // clear, or, for lines and fills, where the pattern bit is clear. set_write_mode clamps to 1..4,
  // so the default case serves mode 2.
  switch (d.write_mode) {
    case 1:
      if (bit) p = d.first;
      else if (text) p = d.second;
      break;
    case 3:
      if (bit) p ^= d.first;
      break;
    case 4:
      if (text ? bit : !bit) p = d.first;
      break;
    default:
      if (bit) p = d.first;
      break;
  }
}

// A line of width 1 with the line pattern, Bresenham, in absolute coordinates.
void thin_line(int x1, int y1, int x2, int y2, int& pattern_step) {
  // In the Bresenham error form, dy is kept negative and err starts at dx + dy; each step the two
  // tests on e2 move x, y or both.
  const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  int err = dx + dy;
  const uint16_t pattern = st().draw.line_pattern;
  for (;;) {
    // Step 0 reads bit 15 and step 15 reads bit 0, then the pattern repeats. For example, 0xF0F0
    // gives four pixels on and four off.
    const bool bit = (pattern >> (15 - (pattern_step & 15))) & 1;
    ++pattern_step;
    plot(x1, y1, bit, false);
    // The end point is plotted before the loop exits, so both ends are drawn and a zero-length
    // line sets one pixel.
    if (x1 == x2 && y1 == y2) break;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x1 += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y1 += sy;
    }
  }
}

}  // namespace

ScreenState& screen_state() {
  // Constructed on first use and shared by every function here.
  static ScreenState state;
  return state;
}

void reset_screen_state() {
  auto& s = st();
  // Every field goes back to its default before both buffers are sized and zeroed.
  s = ScreenState{};
  s.pixels.assign(static_cast<size_t>(kGraphicsWidth) * kGraphicsHeight, 0);
  s.cells.assign(static_cast<size_t>(kTextColumns) * kTextRows, TextCell{});
}

void set_video_mode(int mode) {
  auto& s = st();
  // Any mode other than kModeGraphics becomes text mode.
  s.mode = mode == kModeGraphics ? kModeGraphics : kModeText;
  std::fill(s.pixels.begin(), s.pixels.end(), 0);
  std::fill(s.cells.begin(), s.cells.end(), TextCell{});
  // The cursor is 1-based, which render_picture matches with row + 1 and col + 1.
  s.cursor_column = 1;
  s.cursor_row = 1;
  s.text_attribute = 7;
  touch();
}

int video_mode() { return st().mode; }
// Text mode is measured in pixels of 8 by 16 glyph cells, the same size render_picture uses.
int screen_width() { return st().mode == kModeGraphics ? kGraphicsWidth : kTextColumns * 8; }
int screen_height() { return st().mode == kModeGraphics ? kGraphicsHeight : kTextRows * 16; }
// Masking with 15 means any int picks one of the 16 entries; 17 picks entry 1.
uint32_t palette_rgb(int index) { return kPalette[static_cast<size_t>(index) & 15]; }

void set_colors(int first, int second) {
  set_first_color(first);
  set_second_color(second);
}
void set_first_color(int color) { st().draw.first = static_cast<uint8_t>(color & 15); }
void set_second_color(int color) { st().draw.second = static_cast<uint8_t>(color & 15); }
int first_color() { return st().draw.first; }
int second_color() { return st().draw.second; }

void set_color_attribute(int attribute) {
  if (st().mode == kModeGraphics) {
    // In graphics mode the high nibble is the first colour and the low nibble the second, so 0x1E
    // gives first 1 and second 14. In text mode the whole byte becomes the text attribute.
    set_colors((attribute >> 4) & 15, attribute & 15);
  } else {
    st().text_attribute = static_cast<uint8_t>(attribute);
  }
}

// Out-of-range modes are pulled to the nearest end: 0 becomes 1 and 9 becomes 4.
void set_write_mode(int mode) { st().draw.write_mode = std::clamp(mode, 1, 4); }
int write_mode() { return st().draw.write_mode; }
void set_line_style(uint16_t pattern) { st().draw.line_pattern = pattern; }
void set_line_width(int width) { st().draw.line_width = std::max(width, 1); }
// Any height other than 8 becomes 16.
void set_font_height(int height) { st().draw.font_height = height == 8 ? 8 : 16; }
int font_height() { return st().draw.font_height; }
void set_bold(bool bold) { st().draw.bold = bold; }

void set_view(int origin_x, int origin_y, int clip_x1, int clip_y1, int clip_x2, int clip_y2) {
  auto& d = st().draw;
  d.origin_x = origin_x;
  d.origin_y = origin_y;
  // The clip corners are sorted, so either order works: (10,5)-(2,1) becomes (2,1)-(10,5). The
  // origin shifts later coordinates; the clip does not.
  d.clip_x1 = std::min(clip_x1, clip_x2);
  d.clip_x2 = std::max(clip_x1, clip_x2);
  d.clip_y1 = std::min(clip_y1, clip_y2);
  d.clip_y2 = std::max(clip_y1, clip_y2);
}

void reset_view() { set_view(0, 0, 0, 0, kGraphicsWidth - 1, kGraphicsHeight - 1); }

void reset_drawing_state() { st().draw = DrawState{}; }

void draw_pixel(int x, int y) {
  const auto& d = st().draw;
  plot(x + d.origin_x, y + d.origin_y, true, false);
  touch();
}

void draw_line(int x1, int y1, int x2, int y2) {
  const auto& d = st().draw;
  x1 += d.origin_x;
  x2 += d.origin_x;
  y1 += d.origin_y;
  y2 += d.origin_y;
  const int w = d.line_width;
  // A wide line is drawn as parallel thin lines, spread across the line's direction.
  const bool mostly_horizontal = std::abs(x2 - x1) >= std::abs(y2 - y1);
  for (int k = 0; k < w; ++k) {
    // The offsets centre the parallel lines: width 3 gives -1, 0, 1; width 4 gives -1, 0, 1, 2.
    const int off = k - (w - 1) / 2;
    // The pattern restarts for each parallel line so that their dashes line up.
    int step = 0;
    if (mostly_horizontal) thin_line(x1, y1 + off, x2, y2 + off, step);
    else thin_line(x1 + off, y1, x2 + off, y2, step);
  }
  touch();
}

void draw_rectangle(int x1, int y1, int x2, int y2) {
  // Each side goes through draw_line, so it takes the line width and starts its pattern anew.
  draw_line(x1, y1, x2, y1);
  draw_line(x2, y1, x2, y2);
  draw_line(x2, y2, x1, y2);
  draw_line(x1, y2, x1, y1);
}

void fill_rectangle(int x1, int y1, int x2, int y2) {
  const auto& d = st().draw;
  const int ax1 = std::min(x1, x2) + d.origin_x, ax2 = std::max(x1, x2) + d.origin_x;
  const int ay1 = std::min(y1, y2) + d.origin_y, ay2 = std::max(y1, y2) + d.origin_y;
  // The rectangle is narrowed to the clip and the screen first, so the loop visits only pixels
  // plot can accept. In mode 3 each of them is XORed.
  const int cx1 = std::max({ax1, d.clip_x1, 0}), cx2 = std::min({ax2, d.clip_x2, kGraphicsWidth - 1});
  const int cy1 = std::max({ay1, d.clip_y1, 0}), cy2 = std::min({ay2, d.clip_y2, kGraphicsHeight - 1});
  for (int y = cy1; y <= cy2; ++y)
    for (int x = cx1; x <= cx2; ++x) plot(x, y, true, false);
  touch();
}

void clear_screen(int color) {
  // This ignores origin, clip, write mode and video mode, and leaves the text cells unchanged.
  std::fill(st().pixels.begin(), st().pixels.end(), static_cast<uint8_t>(color & 15));
  touch();
}

ScreenImage save_rectangle(int x1, int y1, int x2, int y2) {
  const auto& d = st().draw;
  const int ax1 = std::min(x1, x2) + d.origin_x, ay1 = std::min(y1, y2) + d.origin_y;
  ScreenImage image;
  // The image size counts both corners inclusively, so x from 10 to 12 gives width 3. Pixels
  // outside the screen are saved as 0 by pixel().
  image.width = std::abs(x2 - x1) + 1;
  image.height = std::abs(y2 - y1) + 1;
  image.pixels.resize(static_cast<size_t>(image.width) * image.height);
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) image.pixels[static_cast<size_t>(y) * image.width + x] =
        static_cast<uint8_t>(pixel(ax1 + x, ay1 + y));
  return image;
}

void put_image(int x, int y, const ScreenImage& image) {
  const auto& d = st().draw;
  for (int row = 0; row < image.height; ++row)
    for (int col = 0; col < image.width; ++col) {
      const int ax = x + col + d.origin_x, ay = y + row + d.origin_y;
      if (st().mode == kModeGraphics && inside_clip(ax, ay))
        st().pixels[static_cast<size_t>(ay) * kGraphicsWidth + ax] = image.pixels[static_cast<size_t>(row) * image.width + col];
    }
  touch();
}

void draw_text(int x, int y, std::string_view text) {
  const auto& d = st().draw;
  const int h = d.font_height;
  // y is the bottom row of the glyph: with height 16, y = 20 puts the top row at 5.
  const int top = y + d.origin_y - h + 1;
  int left = x + d.origin_x;
  for (unsigned char c : text) {
    const uint8_t* rows = glyph_rows(c, h);
    for (int r = 0; r < h; ++r) {
      unsigned bits = rows[r];
      // Bold ORs each row with itself shifted right by one, which widens strokes one pixel to the
      // right; bit 7 is the leftmost pixel.
      if (d.bold) bits |= bits >> 1;
      for (int b = 0; b < 8; ++b) plot(left + b, top + r, (bits >> (7 - b)) & 1, true);
    }
    // Each character moves 8 pixels right, with no wrapping.
    left += 8;
  }
  touch();
}

int pixel(int x, int y) {
  // Coordinates here are absolute (no origin or clip), and out-of-range reads give 0.
  if (x < 0 || y < 0 || x >= kGraphicsWidth || y >= kGraphicsHeight) return 0;
  return st().pixels[static_cast<size_t>(y) * kGraphicsWidth + x];
}

const std::vector<uint8_t>& framebuffer() { return st().pixels; }
const std::vector<TextCell>& text_cells() { return st().cells; }

Picture render_picture() {
  const auto& s = st();
  Picture picture;
  if (s.mode == kModeGraphics) {
    picture.width = kGraphicsWidth;
    picture.height = kGraphicsHeight;
    picture.rgb.resize(s.pixels.size());
    // Each byte is masked to four bits before the palette lookup.
    std::transform(s.pixels.begin(), s.pixels.end(), picture.rgb.begin(), [](uint8_t p) { return kPalette[p & 15]; });
    return picture;
  }
  picture.width = kTextColumns * 8;
  picture.height = kTextRows * 16;
  picture.rgb.assign(static_cast<size_t>(picture.width) * picture.height, 0);
  for (int row = 0; row < kTextRows; ++row)
    for (int col = 0; col < kTextColumns; ++col) {
      const TextCell cell = s.cells[static_cast<size_t>(row) * kTextColumns + col];
      // The low four attribute bits choose the foreground and bits 4 to 6 the background: 0x1E
      // gives foreground 14 on background 1.
      const uint32_t fg = kPalette[cell.attribute & 15], bg = kPalette[(cell.attribute >> 4) & 7];
      const uint8_t* rows = glyph_rows(cell.character, 16);
      const bool cursor = s.cursor_visible && row + 1 == s.cursor_row && col + 1 == s.cursor_column;
      for (int r = 0; r < 16; ++r) {
        unsigned bits = rows[r];
        // A visible cursor fills glyph rows 14 and 15 with the foreground.
        if (cursor && r >= 14) bits = 0xFF;
        for (int b = 0; b < 8; ++b)
          picture.rgb[static_cast<size_t>(row * 16 + r) * picture.width + col * 8 + b] = ((bits >> (7 - b)) & 1) ? fg : bg;
      }
    }
  return picture;
}

uint64_t screen_generation() { return st().generation; }

}  // namespace platform
