/*
 * Keeps one process-wide screen state and draws into it: the mode, a framebuffer of palette
 * indices, text cells, the drawing state and a change counter. Public drawing calls add the view
 * origin to their coordinates and clip against drawable(). They then either write whole spans or
 * glyph rows directly, or fall back to plot(), which checks mode and clip per pixel and combines
 * through apply() in the current write mode. Lines pass through thin_line and horizontal_line,
 * which share a pattern step counter so the line style stays aligned from each line's first point.
 * Drawing calls bump the generation counter through touch(), and render_picture turns the state
 * into RGB.
 */
#include "platform/vga/screen.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdlib>
#include <cstring>

#include "platform/vga/font.h"
#include "screen_state.h"

namespace platform {
namespace {

// RGB values in 0xRRGGBB form, indexed by palette index; every lookup masks its index with 15
// first.
constexpr std::array<uint32_t, 16> kPalette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

ScreenState& st() { return screen_state(); }

// Called after any drawing call, even one that changed no pixel, so the generation counter rises
// once per call.
void touch() { ++st().generation; }

// The part of the screen that drawing may change: the clip rectangle within the screen.
struct Clip {
  int x1, y1, x2, y2;
};

// Intersects the window's clip rectangle with the screen. If the clip lies wholly off screen, the
// result has x1 > x2 or y1 > y2, so inside() is false everywhere and span loops do nothing.
Clip drawable() {
  const auto& d = st().draw;
  return Clip{std::max(d.clip_x1, 0), std::max(d.clip_y1, 0), std::min(d.clip_x2, kGraphicsWidth - 1),
              std::min(d.clip_y2, kGraphicsHeight - 1)};
}

bool inside(const Clip& c, int x, int y) { return x >= c.x1 && x <= c.x2 && y >= c.y1 && y <= c.y2; }

// No bounds check: callers pass a y already inside the clip, which drawable() keeps within the
// screen.
uint8_t* pixel_row(ScreenState& s, int y) { return s.pixels.data() + static_cast<size_t>(y) * kGraphicsWidth; }

// One pixel in the current write mode; `bit` tells whether the source (pattern or glyph)
// has a set bit there, `text` whether it is a glyph cell.
void apply(uint8_t& p, const DrawState& d, bool bit, bool text) {
  // Shapes pass text = false, so in replace mode their clear pattern bits leave the pixel alone.
  // Only glyph cells paint clear bits in the second colour. kTransparent takes the default branch.
  switch (d.write_mode) {
    case WriteMode::kReplace:
      if (bit) p = d.first;
      else if (text) p = d.second;
      break;
    case WriteMode::kXor:
      if (bit) p ^= d.first;
      break;
    case WriteMode::kReverseTransparent:
      // Text draws its set glyph bits, while shapes draw where the line pattern is clear, so a
      // dashed line in this mode fills its gaps.
      if (text ? bit : !bit) p = d.first;
      break;
    default:
      if (bit) p = d.first;
      break;
  }
}

// Sets one pixel (absolute coordinates) in the current write mode, if the clip allows.
void plot(int x, int y, bool bit, bool text) {
  auto& s = st();
  if (s.mode != kModeGraphics || !inside(drawable(), x, y)) return;
  apply(pixel_row(s, y)[x], s.draw, bit, text);
}

// Pixels x1 to x2 of one row (already clipped) as a shape with every pattern bit set.
void fill_span(uint8_t* row, const DrawState& d, int x1, int x2) {
  // A filled span has every pattern bit set, so this matches apply() with bit = true and text =
  // false.
  switch (d.write_mode) {
    case WriteMode::kXor:
      for (int x = x1; x <= x2; ++x) row[x] ^= d.first;
      break;
    case WriteMode::kReverseTransparent: break;  // draws where the pattern is clear: nowhere
    default: std::fill(row + x1, row + x2 + 1, d.first); break;
  }
}

// The eight pixels of a glyph row as bytes: FFh where the row's bit is set, the leftmost
// pixel (bit 7) first.
constexpr std::array<std::array<uint8_t, 8>, 256> make_bit_masks() {
  // For example, bits 0x81 give {FF, 00, 00, 00, 00, 00, 00, FF}.
  std::array<std::array<uint8_t, 8>, 256> masks{};
  for (int bits = 0; bits < 256; ++bits)
    for (int b = 0; b < 8; ++b) masks[bits][b] = (bits >> (7 - b)) & 1 ? 0xFF : 0x00;
  return masks;
}
constexpr auto kBitMasks = make_bit_masks();

// Each row of a glyph with its top left corner at (left, top) through `row_op`, which
// changes the row's eight pixels (as one word) by the mask of the row's bits.
template <typename RowOp>
void each_glyph_row(ScreenState& s, const uint8_t* rows, int h, int left, int top, RowOp row_op) {
  const bool bold = s.draw.bold;
  for (int r = 0; r < h; ++r) {
    // Bold ORs in the row shifted right by one: 0x18 becomes 0x1C. The result still fits in eight
    // bits, so the rightmost pixel never spills into the next cell.
    unsigned bits = rows[r];
    if (bold) bits |= bits >> 1;
    uint8_t* row = pixel_row(s, top + r) + left;
    uint64_t pixels = 0, mask = 0;
    // Pixels and mask are both copied as raw bytes into a 64-bit word, so byte k of each lines up
    // with pixel k whatever the machine's byte order.
    std::memcpy(&pixels, row, 8);
    std::memcpy(&mask, kBitMasks[bits & 0xFF].data(), 8);
    pixels = row_op(pixels, mask);
    std::memcpy(row, &pixels, 8);
  }
}

// One glyph with its top left corner at (left, top), all of it inside the clip, as apply()
// draws a glyph cell: in both colours (replace), XORed where its bits are set (XOR), else
// in the first colour where its bits are set.
void glyph_inside(ScreenState& s, const uint8_t* rows, int h, int left, int top) {
  // Multiplying a colour (0 to 15) by this repeats it in every byte without carries: 14 gives
  // 0x0E0E0E0E0E0E0E0E.
  constexpr uint64_t kEveryByte = 0x0101010101010101;
  const uint64_t first = kEveryByte * s.draw.first, second = kEveryByte * s.draw.second;
  switch (s.draw.write_mode) {
    case WriteMode::kReplace:
      return each_glyph_row(s, rows, h, left, top, [=](uint64_t, uint64_t mask) { return (first & mask) | (second & ~mask); });
    case WriteMode::kXor:
      return each_glyph_row(s, rows, h, left, top, [=](uint64_t p, uint64_t mask) { return p ^ (first & mask); });
    // Covers kTransparent and kReverseTransparent, which apply() treats alike for glyph cells: set
    // bits take the first colour, clear bits keep the pixel.
    default:
      return each_glyph_row(s, rows, h, left, top, [=](uint64_t p, uint64_t mask) { return (first & mask) | (p & ~mask); });
  }
}

// One glyph that the clip may cut, pixel by pixel.
void glyph_clipped(const uint8_t* rows, int h, int left, int top) {
  // plot() checks mode and clip for each pixel, so this path is correct for any position,
  // including wholly off screen.
  const bool bold = st().draw.bold;
  for (int r = 0; r < h; ++r) {
    unsigned bits = rows[r];
    if (bold) bits |= bits >> 1;
    for (int b = 0; b < 8; ++b) plot(left + b, top + r, (bits >> (7 - b)) & 1, true);
  }
}

// A row of pixels from x1 to x2 (either way) with the line pattern, the clip looked at once.
void horizontal_line(int x1, int x2, int y, int& pattern_step) {
  auto& s = st();
  const Clip clip = drawable();
  if (s.mode != kModeGraphics || y < clip.y1 || y > clip.y2) {
    // Still advances the step by the pixel count, as if every pixel had been walked.
    pattern_step += std::abs(x2 - x1) + 1;
    return;
  }
  uint8_t* row = pixel_row(s, y);
  const uint16_t pattern = s.draw.line_pattern;
  // A solid pattern can skip the per-pixel walk: the row is clamped to the clip once and filled as
  // one span.
  if (pattern == 0xFFFF) {
    const int from = std::max(std::min(x1, x2), clip.x1), to = std::min(std::max(x1, x2), clip.x2);
    if (from <= to) fill_span(row, s.draw, from, to);
    pattern_step += std::abs(x2 - x1) + 1;
    return;
  }
  const int sx = x1 < x2 ? 1 : -1;
  for (int x = x1;; x += sx) {
    // Step 0 uses bit 15. With 0xF0F0, steps 0 to 3 draw and steps 4 to 7 do not, repeating every
    // 16 pixels. The step counts from x1 even where the clip cuts pixels off, so the dash phase is
    // the same with or without the clip.
    const bool bit = (pattern >> (15 - (pattern_step & 15))) & 1;
    ++pattern_step;
    if (x >= clip.x1 && x <= clip.x2) apply(row[x], s.draw, bit, false);
    if (x == x2) break;
  }
}

// A line of width 1 with the line pattern, Bresenham, in absolute coordinates.
void thin_line(int x1, int y1, int x2, int y2, int& pattern_step) {
  // Horizontal rows go through the span path; all other lines step pixel by pixel.
  if (y1 == y2) return horizontal_line(x1, x2, y1, pattern_step);
  const int dx = std::abs(x2 - x1), sx = x1 < x2 ? 1 : -1;
  const int dy = -std::abs(y2 - y1), sy = y1 < y2 ? 1 : -1;
  // Integer Bresenham with dy negative: err tracks the distance from the ideal line, and e2
  // decides whether to step in x, y or both.
  int err = dx + dy;
  const uint16_t pattern = st().draw.line_pattern;
  for (;;) {
    const bool bit = (pattern >> (15 - (pattern_step & 15))) & 1;
    ++pattern_step;
    plot(x1, y1, bit, false);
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
  // Created on first use and shared by every function here.
  static ScreenState state;
  return state;
}

void reset_screen_state() {
  auto& s = st();
  s = ScreenState{};
  // set_video_mode only fills these buffers and never resizes them, so their full-screen sizes
  // come from here.
  s.pixels.assign(static_cast<size_t>(kGraphicsWidth) * kGraphicsHeight, 0);
  s.cells.assign(static_cast<size_t>(kTextColumns) * kTextRows, TextCell{});
}

void set_video_mode(int mode) {
  auto& s = st();
  // Any mode number other than kModeGraphics selects text mode.
  s.mode = mode == kModeGraphics ? kModeGraphics : kModeText;
  std::fill(s.pixels.begin(), s.pixels.end(), 0);
  std::fill(s.cells.begin(), s.cells.end(), TextCell{});
  // Cursor positions are 1-based; render_picture compares them against row + 1 and column + 1.
  s.cursor_column = 1;
  s.cursor_row = 1;
  s.text_attribute = 7;
  touch();
}

int video_mode() { return st().mode; }
// In text mode this is 80 × 8 = 640 by 25 × 16 = 400, the size render_picture produces.
int screen_width() { return st().mode == kModeGraphics ? kGraphicsWidth : kTextColumns * 8; }
int screen_height() { return st().mode == kModeGraphics ? kGraphicsHeight : kTextRows * 16; }
// The cast and mask map any int into range, so -1 gives index 15.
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
    // Attribute 135 (0x87) gives first colour 8 and second colour 7.
    set_colors((attribute >> 4) & 15, attribute & 15);
  } else {
    st().text_attribute = static_cast<uint8_t>(attribute);
  }
}

void set_write_mode(WriteMode mode) { st().draw.write_mode = mode; }
WriteMode write_mode() { return st().draw.write_mode; }
void set_line_style(uint16_t pattern) { st().draw.line_pattern = pattern; }
void set_line_width(int width) { st().draw.line_width = std::max(width, 1); }
void set_font_height(int height) { st().draw.font_height = height == 8 ? 8 : 16; }
int font_height() { return st().draw.font_height; }
void set_bold(bool bold) { st().draw.bold = bold; }

void set_view(int origin_x, int origin_y, int clip_x1, int clip_y1, int clip_x2, int clip_y2) {
  auto& d = st().draw;
  d.origin_x = origin_x;
  d.origin_y = origin_y;
  // Corners are sorted so clip_x1 ≤ clip_x2 and clip_y1 ≤ clip_y2. The origin is stored as given
  // and not clipped.
  d.clip_x1 = std::min(clip_x1, clip_x2);
  d.clip_x2 = std::max(clip_x1, clip_x2);
  d.clip_y1 = std::min(clip_y1, clip_y2);
  d.clip_y2 = std::max(clip_y1, clip_y2);
}

void reset_view() { set_view(0, 0, 0, 0, kGraphicsWidth - 1, kGraphicsHeight - 1); }

void reset_drawing_state() { st().draw = DrawState{}; }

// Copies the whole DrawState, view included, and writes it back on destruction, undoing any setter
// calls made in between.
SavedDrawingState::SavedDrawingState() : saved_(st().draw) {}
SavedDrawingState::~SavedDrawingState() { st().draw = saved_; }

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
  // set_line_width keeps w at least 1, so the loop draws at least one thin line.
  const int w = d.line_width;
  // A wide line is drawn as parallel thin lines, spread across the line's direction.
  const bool mostly_horizontal = std::abs(x2 - x1) >= std::abs(y2 - y1);
  for (int k = 0; k < w; ++k) {
    // Offsets are centred: width 3 gives -1, 0, 1 and width 4 gives -1, 0, 1, 2.
    const int off = k - (w - 1) / 2;
    // Each parallel line restarts the pattern, so the dashes of a wide line line up.
    int step = 0;
    if (mostly_horizontal) thin_line(x1, y1 + off, x2, y2 + off, step);
    else thin_line(x1 + off, y1, x2 + off, y2, step);
  }
  touch();
}

void draw_rectangle(int x1, int y1, int x2, int y2) {
  draw_line(x1, y1, x2, y1);
  draw_line(x2, y1, x2, y2);
  draw_line(x2, y2, x1, y2);
  draw_line(x1, y2, x1, y1);
}

void fill_rectangle(int x1, int y1, int x2, int y2) {
  auto& s = st();
  const auto& d = s.draw;
  const Clip c = drawable();
  // Corners are ordered, shifted by the origin and clamped to the clip. An empty result (cx1 > cx2
  // or cy1 > cy2) draws nothing but still counts as a change.
  const int cx1 = std::max(std::min(x1, x2) + d.origin_x, c.x1), cx2 = std::min(std::max(x1, x2) + d.origin_x, c.x2);
  const int cy1 = std::max(std::min(y1, y2) + d.origin_y, c.y1), cy2 = std::min(std::max(y1, y2) + d.origin_y, c.y2);
  if (s.mode == kModeGraphics && cx1 <= cx2)
    for (int y = cy1; y <= cy2; ++y) fill_span(pixel_row(s, y), d, cx1, cx2);
  touch();
}

void clear_screen(int color) {
  // Writes the framebuffer directly, so it ignores the clip, the write mode and the current video
  // mode.
  std::fill(st().pixels.begin(), st().pixels.end(), static_cast<uint8_t>(color & 15));
  touch();
}

ScreenImage save_rectangle(int x1, int y1, int x2, int y2) {
  auto& s = st();
  const auto& d = s.draw;
  // Reads the framebuffer without looking at the clip or the mode. Only the screen edge limits
  // what is copied.
  const int ax1 = std::min(x1, x2) + d.origin_x, ay1 = std::min(y1, y2) + d.origin_y;
  ScreenImage image;
  image.width = std::abs(x2 - x1) + 1;
  image.height = std::abs(y2 - y1) + 1;
  image.pixels.assign(static_cast<size_t>(image.width) * image.height, 0);  // 0 beyond the screen
  // Columns to copy, limited to the screen. For ax1 = 630 and width 12: col1 = 0, col2 = min(12,
  // 10) = 10, so columns 10 and 11 keep 0.
  const int col1 = std::max(0, -ax1), col2 = std::min(image.width, kGraphicsWidth - ax1);
  for (int row = 0; row < image.height && col1 < col2; ++row) {
    const int y = ay1 + row;
    if (y < 0 || y >= kGraphicsHeight) continue;
    const uint8_t* from = pixel_row(s, y) + (ax1 + col1);
    std::copy(from, from + (col2 - col1), image.pixels.begin() + static_cast<std::ptrdiff_t>(row) * image.width + col1);
  }
  return image;
}

void put_image(int x, int y, const ScreenImage& image) {
  auto& s = st();
  const auto& d = s.draw;
  const Clip c = drawable();
  const int ax = x + d.origin_x, ay = y + d.origin_y;
  // Image columns and rows that land inside the clip. For ax = 96 with clip x1 = 100, col1 = 4 and
  // the first four columns are skipped.
  const int col1 = std::max(0, c.x1 - ax), col2 = std::min(image.width, c.x2 - ax + 1);
  const int row1 = std::max(0, c.y1 - ay), row2 = std::min(image.height, c.y2 - ay + 1);
  if (s.mode == kModeGraphics && col1 < col2)
    for (int row = row1; row < row2; ++row) {
      const uint8_t* from = image.pixels.data() + static_cast<size_t>(row) * image.width;
      std::copy(from + col1, from + col2, pixel_row(s, ay + row) + ax + col1);
    }
  touch();
}

void draw_text(int x, int y, std::string_view text) {
  auto& s = st();
  const auto& d = s.draw;
  const int h = d.font_height;
  // y is the baseline, so the cell starts h - 1 rows above it: y = 200 with h = 16 gives top =
  // 185.
  const int top = y + d.origin_y - h + 1;
  int left = x + d.origin_x;
  const Clip c = drawable();
  const bool rows_inside = top >= c.y1 && top + h - 1 <= c.y2;
  for (unsigned char ch : text) {
    const uint8_t* rows = glyph_rows(ch, h);
    // The word-wide path needs graphics mode and all eight columns and h rows inside the clip; any
    // other glyph goes pixel by pixel.
    if (s.mode == kModeGraphics && rows_inside && left >= c.x1 && left + 7 <= c.x2) glyph_inside(s, rows, h, left, top);
    else glyph_clipped(rows, h, left, top);
    // Each character takes an 8-pixel cell, whether it was drawn or clipped away.
    left += 8;
  }
  touch();
}

int pixel(int x, int y) {
  // Reads the framebuffer whatever the current mode.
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
    std::transform(s.pixels.begin(), s.pixels.end(), picture.rgb.begin(), [](uint8_t p) { return kPalette[p & 15]; });
    return picture;
  }
  picture.width = kTextColumns * 8;
  picture.height = kTextRows * 16;
  picture.rgb.assign(static_cast<size_t>(picture.width) * picture.height, 0);
  for (int row = 0; row < kTextRows; ++row)
    for (int col = 0; col < kTextColumns; ++col) {
      const TextCell cell = s.cells[static_cast<size_t>(row) * kTextColumns + col];
      // Only three bits give the background, so attribute bit 7 never reaches the colour. For
      // 0x1E, fg is palette 14 and bg is palette 1.
      const uint32_t fg = kPalette[cell.attribute & 15], bg = kPalette[(cell.attribute >> 4) & 7];
      const uint8_t* rows = glyph_rows(cell.character, 16);
      const bool cursor = row + 1 == s.cursor_row && col + 1 == s.cursor_column;
      for (int r = 0; r < 16; ++r) {
        unsigned bits = rows[r];
        // The cursor appears as the bottom two pixel rows of its cell, all in the foreground
        // colour.
        if (cursor && r >= 14) bits = 0xFF;
        for (int b = 0; b < 8; ++b)
          picture.rgb[static_cast<size_t>(row * 16 + r) * picture.width + col * 8 + b] = ((bits >> (7 - b)) & 1) ? fg : bg;
      }
    }
  return picture;
}

uint64_t screen_generation() { return st().generation; }

std::span<uint8_t> video_pixels() { return st().pixels; }
std::span<TextCell> video_cells() { return st().cells; }
void mark_screen_changed() { touch_screen(); }

}  // namespace platform
