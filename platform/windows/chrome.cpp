// Where a window's elements lie, and how they are drawn in the machine's 3D look.
#include <algorithm>
#include <string>

#include "platform/dialogs/look.h"
#include "platform/vga/screen.h"
#include "window_state.h"

namespace platform::windows_detail {
namespace {

// Each of these sizes is subtracted or added on every side where it applies. For a frame 640 wide
// at x 0, the title bar runs from column 2 to 637, and the vertical bar starts at column 640 - 2 -
// 18 = 620.
constexpr int kEdge = 2;         // the raised frame's edge
constexpr int kTitleHeight = 20;
constexpr int kInfoHeight = 20;
constexpr int kBar = 18;         // scroll bar thickness; arrows and boxes are squares of it

const LookColors kColors{};

// Gives an inclusive box kBar pixels on a side, whose top left corner is (x, y).
Box square_at(int x, int y) { return {x, y, x + kBar - 1, y + kBar - 1}; }

BarLayout vertical_bar(const Box& f, const Box& work) {
  BarLayout bar;
  bar.vertical = true;
  const int x = work.x2 + 1;
  bar.back_arrow = square_at(x, work.y1);
  bar.forward_arrow = square_at(x, work.y2 - kBar + 1);
  // The track runs from the arrow's column to the frame's inner edge, so it is kBar wide. Its
  // length is the work area's height less two arrows: 58 - 36 = 22 for a 120-high frame.
  bar.track = {x, bar.back_arrow.y2 + 1, f.x2 - kEdge, bar.forward_arrow.y1 - 1};
  return bar;
}

BarLayout horizontal_bar(const Box& f, const Box& work) {
  BarLayout bar;
  bar.vertical = false;
  const int y = work.y2 + 1;
  bar.back_arrow = square_at(work.x1, y);
  bar.forward_arrow = square_at(work.x2 - kBar + 1, y);
  bar.track = {bar.back_arrow.x2 + 1, y, bar.forward_arrow.x1 - 1, f.y2 - kEdge};
  return bar;
}

// For example, a track of 200 with size 250 gives a slider 50 long. Position 500 then puts its
// start 150 * 500 / 1000 = 75 pixels into the track.
void place_slider(BarLayout& bar, int position, int size) {
  const int track = track_length(bar);
  const int length = slider_length(track, size);
  const int start = slider_offset(track, length, position);
  // Copying the track keeps the slider's cross-axis edges on the track's edges; only the two ends
  // along the track are replaced.
  bar.slider = bar.track;
  if (bar.vertical) {
    bar.slider.y1 = bar.track.y1 + start;
    bar.slider.y2 = bar.slider.y1 + length - 1;
  } else {
    bar.slider.x1 = bar.track.x1 + start;
    bar.slider.x2 = bar.slider.x1 + length - 1;
  }
}

// --- Drawing -----------------------------------------------------------------------------

void fill(const Box& b, int color) {
  // Replace mode is set here because earlier steps may have left transparent mode on. The info
  // line's fill follows the title's text, for example.
  set_write_mode(WriteMode::kReplace);
  set_first_color(color);
  fill_rectangle(b.x1, b.y1, b.x2, b.y2);
}

void line(int x1, int y1, int x2, int y2) { draw_line(x1, y1, x2, y2); }

// A filled triangle pointing up (0, -1), down (0, 1), left (-1, 0) or right (1, 0),
// centred in a box: its tip 2 pixels from the centre, its base 5 wide on each side.
void arrow(const Box& b, int dx, int dy) {
  set_first_color(kColors.text);
  // The tip row (r 0) is one pixel at 2 pixels from the centre. The last row (r 4) lies 2 pixels
  // behind the centre and spans cx-4 to cx+4.
  const int cx = (b.x1 + b.x2) / 2, cy = (b.y1 + b.y2) / 2;
  for (int r = 0; r < 5; ++r) {
    const int along = 2 - r;  // row r of the triangle, counted back from its tip
    if (dy != 0) line(cx - r, cy + dy * along, cx + r, cy + dy * along);
    else line(cx + dx * along, cy - r, cx + dx * along, cy + r);
  }
}

void button(const Box& b) { draw_raised_panel(b.x1, b.y1, b.x2, b.y2, kColors.face, kColors); }

void close_glyph(const Box& b) {
  set_first_color(kColors.text);
  for (int k = 0; k < 2; ++k) {
    // Each diagonal is drawn twice, one pixel apart, so the cross is two pixels thick.
    line(b.x1 + 5 + k, b.y1 + 5, b.x2 - 6 + k, b.y2 - 5);
    line(b.x2 - 5 - k, b.y1 + 5, b.x1 + 6 - k, b.y2 - 5);
  }
}

void shrink_glyph(const Box& b) {
  set_first_color(kColors.text);
  fill_rectangle(b.x1 + 5, b.y2 - 7, b.x2 - 5, b.y2 - 6);
}

void full_glyph(const Box& b) {
  set_first_color(kColors.text);
  draw_rectangle(b.x1 + 4, b.y1 + 4, b.x2 - 4, b.y2 - 4);
  // The extra line doubles the rectangle's top edge.
  line(b.x1 + 4, b.y1 + 5, b.x2 - 4, b.y1 + 5);
}

void size_glyph(const Box& b) {
  set_first_color(kColors.text);
  draw_rectangle(b.x1 + 4, b.y1 + 4, b.x2 - 4, b.y2 - 4);
  // The outer rectangle has a 6 x 6 square in its top left corner.
  draw_rectangle(b.x1 + 4, b.y1 + 4, b.x1 + 9, b.y1 + 9);
}

// Text cut to what fits in `width` pixels of the 8 x 16 font.
std::string fitted(std::string_view text, int width) {
  // A negative width gives no characters instead of a huge count. A width of 100 gives 12
  // characters.
  const auto chars = static_cast<size_t>(std::max(width / 8, 0));
  return std::string(text.substr(0, std::min(chars, text.size())));
}

void title_bar(const Window& w, const WindowLayout& l) {
  fill(l.title, kColors.accent);
  button(l.close_box);
  close_glyph(l.close_box);
  button(l.shrink_box);
  shrink_glyph(l.shrink_box);
  button(l.full_box);
  full_glyph(l.full_box);
  // Centred on the frame where it fits, else from the left of the free room.
  const int room_x1 = l.close_box.x2 + 4, room_x2 = l.shrink_box.x1 - 4;
  const std::string text = fitted(w.title, room_x2 - room_x1 + 1);
  const int width = static_cast<int>(text.size()) * 8;
  // fitted keeps the text no wider than the room, so the clamp's lower bound never exceeds its
  // upper bound. On a 640-wide frame the room is columns 24 to 595. A 10-character title (80
  // pixels) is centred at (0 + 639 + 1 - 80) / 2 = 280.
  const int x = std::clamp((l.frame.x1 + l.frame.x2 + 1 - width) / 2, room_x1, room_x2 + 1 - width);
  set_write_mode(WriteMode::kTransparent);
  set_first_color(kColors.accent_text);
  draw_text(x, l.title.y2 - 2, text);
}

void info_line(const Window& w, const WindowLayout& l) {
  fill(l.info, kColors.face);
  set_first_color(kColors.dark);
  line(l.info.x1, l.info.y2, l.info.x2, l.info.y2);
  set_write_mode(WriteMode::kTransparent);
  set_first_color(kColors.text);
  draw_text(l.info.x1 + 4, l.info.y2 - 3, fitted(w.info, l.info.width() - 8));
}

// The track: a sunken groove in a fine light checker, with the raised slider on it.
void scroll_bar(const BarLayout& bar, bool vertical) {
  const Box& t = bar.track;
  fill(t, kColors.face);
  set_write_mode(WriteMode::kTransparent);
  set_first_color(kColors.light);
  set_line_style(0xAAAA);
  // In the 0xAAAA pattern every other pixel is set. Starting odd rows one pixel later offsets the
  // dots by a column, which makes a checker.
  for (int y = t.y1; y <= t.y2; ++y) line(t.x1 + ((y - t.y1) & 1), y, t.x2, y);
  // The style goes back to solid because the groove edge, buttons and arrows that follow are drawn
  // with lines.
  set_line_style(0xFFFF);
  set_write_mode(WriteMode::kReplace);
  set_first_color(kColors.dark);
  if (vertical) {
    line(t.x1, t.y1, t.x1, t.y2);
  } else {
    line(t.x1, t.y1, t.x2, t.y1);
  }
  // The slider is drawn after the checker so that it covers it.
  button(bar.slider);
  button(bar.back_arrow);
  button(bar.forward_arrow);
  if (vertical) {
    arrow(bar.back_arrow, 0, -1);
    arrow(bar.forward_arrow, 0, 1);
  } else {
    arrow(bar.back_arrow, -1, 0);
    arrow(bar.forward_arrow, 1, 0);
  }
}

}  // namespace

// Without elements, the smallest frame is the edge on both sides plus 4 pixels of work area.
int min_width(bool elements) { return elements ? kMinFramedWidth : 2 * kEdge + 4; }
int min_height(bool elements) { return elements ? kMinFramedHeight : 2 * kEdge + 4; }

int track_length(const BarLayout& bar) { return bar.vertical ? bar.track.height() : bar.track.width(); }

int slider_length(int track, int size) {
  const int length = track * std::clamp(size, 0, 1000) / 1000;
  // A size of 0 still gives kMinSliderLength pixels. The outer min lets a track shorter than that
  // be filled by its slider.
  return std::min(track, std::max(length, kMinSliderLength));
}

int slider_offset(int track, int length, int position) {
  // At position 1000 the slider's end meets the track's end.
  return (track - length) * std::clamp(position, 0, 1000) / 1000;
}

int position_for_offset(int track, int length, int offset) {
  const int room = track - length;
  if (room <= 0) return 0;
  // This undoes slider_offset, rounding to the nearest thousandth: track 200, length 50, offset 75
  // gives (75000 + 75) / 150 = 500. When the slider fills the track, any position shows the same,
  // so the result is 0 and there is no division by zero.
  return std::clamp((offset * 1000 + room / 2) / room, 0, 1000);
}

WindowLayout layout_of(const Window& w) {
  WindowLayout l;
  const Box f = w.frame();
  l.frame = f;
  if (!w.elements) {
    l.work = {f.x1 + kEdge, f.y1 + kEdge, f.x2 - kEdge, f.y2 - kEdge};
    return l;
  }
  l.title = {f.x1 + kEdge, f.y1 + kEdge, f.x2 - kEdge, f.y1 + kEdge + kTitleHeight - 1};
  l.close_box = square_at(l.title.x1 + 1, l.title.y1 + 1);
  l.full_box = square_at(l.title.x2 - kBar, l.title.y1 + 1);
  // A 2-pixel gap separates the shrink box from the full box.
  l.shrink_box = square_at(l.full_box.x1 - kBar - 2, l.title.y1 + 1);
  l.info = {l.title.x1, l.title.y2 + 1, l.title.x2, l.title.y2 + kInfoHeight};
  // kBar is left free at the right and bottom for the scroll bars and the size box.
  l.work = {f.x1 + kEdge, l.info.y2 + 1, f.x2 - kEdge - kBar, f.y2 - kEdge - kBar};
  l.size_box = square_at(l.work.x2 + 1, l.work.y2 + 1);
  l.bars[kVerticalBar] = vertical_bar(f, l.work);
  l.bars[kHorizontalBar] = horizontal_bar(f, l.work);
  for (int b : {kVerticalBar, kHorizontalBar}) place_slider(l.bars[b], w.slider_position[b], w.slider_size[b]);
  return l;
}

void draw_chrome(const Window& w) {
  const WindowLayout l = layout_of(w);
  // The pen is set here because the helpers draw solid 1-pixel lines, and fitted counts on the 8 x
  // 16 font.
  set_line_style(0xFFFF);
  set_line_width(1);
  set_font_height(16);
  set_bold(false);
  draw_raised_panel(l.frame.x1, l.frame.y1, l.frame.x2, l.frame.y2, -1, kColors);
  if (!w.elements) return;
  title_bar(w, l);
  info_line(w, l);
  scroll_bar(l.bars[kVerticalBar], true);
  scroll_bar(l.bars[kHorizontalBar], false);
  button(l.size_box);
  size_glyph(l.size_box);
}

}  // namespace platform::windows_detail
