/*
 * Keeps the text window's first line and column in the disk state and mirrors them in the window's
 * sliders, measured in thousandths. Most procedures first read the current window's frame into the
 * text_window_ variables. The last frame read is therefore the one that shrink, restore and toggle
 * return to. scroll_text_window reads the sliders, moves the position as scroll_action says,
 * redraws and writes the sliders back. Shrinking swaps the window for a small box without
 * elements; restoring and toggling reopen it at the kept frame.
 */
#include "disk/text_window.h"

#include <algorithm>
#include <string>

#include "disk/state.h"
#include "platform/vga/screen.h"
#include "platform/windows/windows.h"
#include "toolbox/state.h"

namespace disk {
namespace {

using platform::WriteMode;
constexpr int32_t kTextLeft = 4;  // the lines' left edge in the work area

// The divisors of the slider arithmetic, never below 1.
int32_t line_count() { return std::max<int32_t>(vars().text_line_count, 1); }
int32_t line_width() { return std::max<int32_t>(vars().text_line_width, 1); }
// Also the redraw loop's y step, which must be positive for that loop to end.
int32_t line_height() { return std::max<int32_t>(toolbox::vars().text_line_height, 1); }

// value / 1000 x total, or 1000 x value / total: non-negative operands, cut to an integer.
int32_t thousandths_of(int32_t value, int32_t total) {
  // 1000 × value is taken in 64 bits. For example, thousandths_of(33, 34) = 33000 / 34 = 970.
  return static_cast<int32_t>(int64_t{1000} * value / total);
}
int32_t part_of(int32_t thousandths, int32_t total) {
  // For example, part_of(500, 34) = 17000 / 1000 = 17.
  return static_cast<int32_t>(int64_t{thousandths} * total / 1000);
}

// The current window's frame into the text_window_ variables, and with_sliders its two
// slider positions.
void read_window_state(bool with_sliders) {
  auto& d = vars();
  // Reads the platform's current window, which is why the viewer's window must be the current one.
  const platform::WindowFrame frame = platform::window_frame();
  d.text_window_x = frame.x;
  d.text_window_y = frame.y;
  d.text_window_width = frame.width;
  d.text_window_height = frame.height;
  if (!with_sliders) return;
  d.vertical_slider = platform::slider_position(platform::kVerticalBar);
  d.horizontal_slider = platform::slider_position(platform::kHorizontalBar);
}

void set_window_sliders() {
  platform::set_slider_position(platform::kVerticalBar, vars().vertical_slider);
  platform::set_slider_position(platform::kHorizontalBar, vars().horizontal_slider);
}

void follow_first_line() { vars().vertical_slider = thousandths_of(vars().text_first_line, line_count()); }
void follow_column() { vars().horizontal_slider = thousandths_of(vars().text_column_offset, line_width()); }

void move_first_line(int32_t step) {
  auto& d = vars();
  d.text_first_line += step;
  d.text_first_line = step < 0 ? std::max(d.text_first_line, 0) : std::min(d.text_first_line, line_count() - 1);
  follow_first_line();
}

void move_column(int32_t step) {
  auto& d = vars();
  d.text_column_offset += step;
  // Column 81 of 82, for example, gives slider 81000 / 82 = 987.
  d.text_column_offset = step < 0 ? std::max(d.text_column_offset, 0) : std::min(d.text_column_offset, line_width() - 1);
  follow_column();
}

void apply_scroll_action() {
  auto& d = vars();
  const int32_t event_position = d.window_event.message[0];
  switch (d.scroll_action) {
    case platform::kEventArrowUp: return move_first_line(-1);
    case platform::kEventArrowDown: return move_first_line(1);
    case platform::kEventArrowLeft: return move_column(-1);
    case platform::kEventArrowRight: return move_column(1);
    case platform::kEventTrackAbove: return move_first_line(-d.text_page_rows);
    case platform::kEventTrackBelow: return move_first_line(d.text_page_rows);
    case platform::kEventTrackLeft: return move_column(-d.text_page_columns);
    case platform::kEventTrackRight: return move_column(d.text_page_columns);
    case platform::kEventVerticalSlider:
      d.vertical_slider = event_position;
      d.text_first_line = std::min(part_of(d.vertical_slider, line_count()), line_count() - 1);
      return;
    case platform::kEventHorizontalSlider:
      d.horizontal_slider = event_position;
      d.text_column_offset = std::min(part_of(d.horizontal_slider, line_width()), line_width() - 1);
      return;
    case kScrollHome:
      d.text_first_line = 0;
      return follow_first_line();
    case kScrollEnd:
      d.text_first_line = line_count() - 1;
      // A code with no case changes nothing, so scroll_text_window writes back the slider
      // positions it just read from the window.
      return follow_first_line();
  }
}

// Closes window n and opens it again at the kept frame with every element.
void reopen_at_kept_frame(int32_t n) {
  const auto& d = vars();
  // Closes and opens again instead of moving and resizing, and restores every element the small
  // box lacked.
  platform::close_window(n);
  platform::open_window(n, d.text_window_x, d.text_window_y, d.text_window_width, d.text_window_height,
                        platform::kAllElements);
}

// Steps shared by both shrink forms: keep the frame, then the small box without elements.
void open_small_box(int32_t n) {
  const auto& v = toolbox::vars();
  // Read before closing, so restore and toggle can return to this frame and these slider
  // positions.
  read_window_state(true);
  platform::close_window(n);
  // A tenth of the screen each way, 10 pixels from the left and bottom edges: on 640 × 480 this is
  // 64 × 48 at (10, 422).
  platform::open_window(n, 10, v.screen_height - 10 - v.screen_height / 10, v.screen_width / 10,
                        v.screen_height / 10, platform::kNoElements);
}

// Up to n characters of a line from the 1-based position `from` (0 counts as 1).
std::string visible_part(const std::string& line, int32_t from, int32_t n) {
  // From 7 on "A LONGER LINE" gives start 6 and "ER LINE".
  const size_t start = static_cast<size_t>(std::max(from, 1) - 1);
  if (start >= line.size() || n <= 0) return {};
  return line.substr(start, static_cast<size_t>(n));
}

}  // namespace

void scroll_text_window() {
  // Sliders are read first so that codes with no case leave the window's own positions in place.
  read_window_state(true);
  apply_scroll_action();
  redraw_text_window();
  set_window_sliders();
}

void update_window_sliders() {
  const auto& d = vars();
  const auto& v = toolbox::vars();
  read_window_state(false);
  // 480 / 14 − 1 = 33 rows; 33 of 34 lines gives size 970.
  const int32_t rows = d.text_window_height / line_height() - 1;
  // 640 / 8 − 1 = 79 columns; 79 of 82 gives 963.
  const int32_t columns = d.text_window_width / std::max<int32_t>(v.char_width, 1) - 1;
  platform::set_slider_size(platform::kVerticalBar, thousandths_of(rows, line_count()));
  platform::set_slider_size(platform::kHorizontalBar, thousandths_of(columns, line_width()));
}

void redraw_text_window() {
  const auto& d = vars();
  const auto& v = toolbox::vars();
  const int32_t w = platform::work_area_width(), h = platform::work_area_height();
  platform::clear_window(0);
  platform::set_write_mode(WriteMode::kReplace);
  platform::set_first_color(v.color_background);
  platform::fill_rectangle(0, 0, w, h);
  platform::set_colors(v.color_text, v.color_background);
  // Characters that fit a line, one fewer than the width allows.
  const int32_t n = w / std::max<int32_t>(v.char_width, 1) - 1;
  int32_t y = v.char_height;
  int32_t i = d.text_first_line;
  // A do-while draws at least one line. Because the count test uses !=, a first line at or past
  // text_line_count stops only at the work area's bottom, with empty lines past text_lines.
  do {
    const bool held = i >= 0 && static_cast<size_t>(i) < d.text_lines.size();
    platform::draw_text(kTextLeft, y, held ? visible_part(d.text_lines[static_cast<size_t>(i)], d.text_column_offset, n)
                                           : std::string());
    y += line_height();
    ++i;
  } while (y <= h && i != d.text_line_count);
}

void shrink_window(int32_t n) {
  open_small_box(n);
  // Draws into the small box, so it shows the start of the visible lines.
  redraw_text_window();
  // restore_window acts only when this flag is set.
  vars().text_window_shrunk = true;
}

void shrink_window_titled(int32_t n) {
  const auto& v = toolbox::vars();
  open_small_box(n);
  platform::set_write_mode(WriteMode::kReplace);
  platform::set_colors(v.color_text, v.color_background);
  platform::draw_text(0, 2 * v.char_height, v.program_title);
  vars().text_window_shrunk = true;
}

void restore_window(int32_t n) {
  auto& d = vars();
  if (!d.text_window_shrunk) return;
  // The kept frame and sliders are those read when the box was made, or by any scroll step taken
  // since.
  reopen_at_kept_frame(n);
  redraw_text_window();
  set_window_sliders();
  d.text_window_shrunk = false;
}

void toggle_window_size(int32_t n) {
  auto& d = vars();
  // From full size it reopens at the kept frame. Otherwise it keeps the frame and sliders before
  // enlarging.
  if (d.text_window_full) {
    reopen_at_kept_frame(n);
    set_window_sliders();
    d.text_window_full = false;
  } else {
    read_window_state(true);
    platform::enlarge_window(n);
    d.text_window_full = true;
  }
  // update_window_sliders reads the frame again, so after enlarging the kept frame becomes the
  // full one.
  update_window_sliders();
  redraw_text_window();
}

}  // namespace disk
