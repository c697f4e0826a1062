/*
 * Draws a centred progress box and keeps it current while a sector job runs. The frame is drawn
 * only when progress_percent is 0, and its corners are stored in the disk vars. Later calls place
 * the bar against those stored corners, so every job must start with a 0 call. Each call redraws
 * the bar and the percentage unless nothing they depend on changed since the last drawing, which
 * is checked against the progress_shown snapshot. At 100 the call draws the full bar, writes
 * "Completed" and pauses. set_progress_start_values supplies the box width, bar height and bar
 * colour.
 */
#include "disk/progress.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "disk/state.h"
#include "platform/bios/clock.h"
#include "platform/vga/screen.h"
#include "toolbox/drawing.h"
#include "toolbox/state.h"

namespace disk {
namespace {

using platform::WriteMode;
constexpr uint16_t kSolid = 0xFFFF;
constexpr int32_t kTextCenterX = 320;
constexpr int kLongPause = 18, kShortPause = 6;

// The box, its sunken frame, the bar's trough and the text lines, for a call with 0.
void draw_progress_box(int32_t screen_width, int32_t screen_height) {
  auto& d = vars();
  const auto& v = toolbox::vars();
  // With a bar height of 20 and a char_height of 16, the height is 20 + 8 + 6 = 34 plus 32, which
  // makes 66. A second text line adds 16 more, for 82.
  d.progress_box_height =
      static_cast<int32_t>(d.progress_bar_height + v.char_height * 0.5 + 6) + 2 * v.char_height;
  const size_t bar = d.progress_text.find('|');
  d.progress_line1 = d.progress_text.substr(0, bar);
  d.progress_line2 = bar == std::string::npos ? "" : d.progress_text.substr(bar + 1);
  if (bar != std::string::npos) d.progress_box_height += v.char_height;
  // Integer division centres the box. On a 640-wide screen a 400-wide box runs from x 120 to x
  // 520.
  d.progress_x1 = (screen_width - d.progress_box_width) / 2;
  d.progress_y1 = (screen_height - d.progress_box_height) / 2;
  d.progress_x2 = d.progress_x1 + d.progress_box_width;
  d.progress_y2 = d.progress_y1 + d.progress_box_height;
  const int32_t x1 = d.progress_x1, y1 = d.progress_y1, x2 = d.progress_x2, y2 = d.progress_y2;

  platform::set_write_mode(WriteMode::kReplace);
  platform::set_line_style(kSolid);
  platform::set_line_width(1);
  platform::set_first_color(v.color_button);
  platform::fill_rectangle(x1, y1, x2, y2);
  platform::set_first_color(v.color_dark);
  // Dark top and left edges with light bottom and right edges, 3 pixels inside the border, give
  // the frame its sunken look.
  platform::draw_line(x1 + 3, y1 + 3, x2 - 3, y1 + 3);
  platform::draw_line(x1 + 3, y1 + 3, x1 + 3, y2 - 3);
  platform::set_first_color(v.color_light);
  platform::draw_line(x2 - 3, y1 + 3, x2 - 3, y2 - 3);
  platform::draw_line(x1 + 3, y2 - 3, x2 - 3, y2 - 3);
  // The trough ends 11 pixels above the bottom edge and is progress_bar_height tall. It runs from
  // x1+11 to x2-14.
  const int32_t trough_top = y2 - 11 - d.progress_bar_height;
  platform::set_first_color(v.color_dark);
  platform::fill_rectangle(x1 + 11, trough_top, x2 - 14, y2 - 11);
  platform::set_first_color(v.color_background);
  platform::draw_rectangle(x1 + 11, trough_top, x2 - 14, y2 - 11);
  if (!d.progress_line1.empty()) {
    platform::set_colors(v.color_status_line, v.color_button);
    toolbox::draw_text_centered(d.progress_line1, kTextCenterX, y1 + v.char_height + v.char_height / 2 + 3);
  }
  if (!d.progress_line2.empty()) {
    platform::set_colors(v.color_accent, v.color_button);
    toolbox::draw_text_centered(d.progress_line2, kTextCenterX, y1 + 2 * v.char_height + v.char_height / 2 + 3);
  }
}

// The bar for progress_percent: one pixel inside the trough's outline.
void draw_bar() {
  const auto& d = vars();
  // The trough outline spans box width - 25, so its inside is width - 27: 373 pixels for a
  // 400-wide box. At 50 percent the bar is floor(186.5) = 186 pixels wide.
  const int32_t full = d.progress_box_width - 27;
  // The clamp keeps out-of-range percentages inside the trough. max(full, 0) keeps the clamp's
  // upper bound from falling below its lower bound when the box is narrower than 27.
  const int32_t width = std::clamp(static_cast<int32_t>(std::floor(full * d.progress_percent / 100.0)), 0,
                                   std::max(full, 0));
  platform::set_first_color(d.color_progress_bar);
  // The bar runs from y2-10-bar_height to y2-12, one pixel inside the trough outline at
  // y2-11-bar_height and y2-11.
  platform::fill_rectangle(d.progress_x1 + 12, d.progress_y2 - 10 - d.progress_bar_height, d.progress_x1 + 12 + width,
                           d.progress_y2 - 12);
}

// The inputs of the bar and the percentage as they are now.
DiskVars::ShownProgress progress_inputs() {
  const auto& d = vars();
  const auto& v = toolbox::vars();
  // The platform's font height and screen generation are part of the snapshot, so a change in
  // either also forces a redraw.
  return {d.progress_percent, d.progress_x1, d.progress_y2, d.progress_box_width, d.progress_bar_height,
          d.color_progress_bar, v.color_accent, v.color_dark, v.color_background, v.char_height,
          platform::font_height(), platform::screen_generation()};
}

void show_progress_box(int32_t screen_width, int32_t screen_height, int pause) {
  auto& d = vars();
  const auto& v = toolbox::vars();
  // Only a 0 call draws the box and recomputes the corners that every later call uses.
  if (d.progress_percent == 0) draw_progress_box(screen_width, screen_height);
  // The same bar and percentage over what this drew last, untouched since: nothing changes.
  const bool unchanged = d.progress_percent != 100 && progress_inputs() == d.progress_shown;
  platform::set_write_mode(WriteMode::kTransparent);
  if (!unchanged) draw_bar();
  platform::set_write_mode(WriteMode::kReplace);
  const int32_t text_y = d.progress_y2 - 10 - d.progress_bar_height + v.char_height;
  // Below 55 percent the percentage is written in the accent colour on the trough's dark colour.
  // From 55 on it is written in the background colour on the bar colour.
  if (d.progress_percent < 55)
    platform::set_colors(v.color_accent, v.color_dark);
  else
    platform::set_colors(v.color_background, d.color_progress_bar);
  if (!unchanged) toolbox::draw_text_centered(std::to_string(d.progress_percent) + "%", kTextCenterX, text_y);
  // The snapshot is taken after drawing, so the next call compares against what is now on screen.
  d.progress_shown = progress_inputs();
  if (d.progress_percent != 100) return;
  // The full bar is drawn again and "Completed" is written where the percentage stands.
  draw_bar();
  platform::set_colors(v.color_background, d.color_progress_bar);
  toolbox::draw_text_centered("Completed", kTextCenterX, text_y);
  platform::pause_ticks(pause);
}

}  // namespace

void show_progress() {
  const auto& v = toolbox::vars();
  show_progress_box(v.screen_width, v.screen_height, kLongPause);
}

void show_progress_short_pause() {
  const auto& d = vars();
  // The screen size is asked only where a fresh box is drawn.
  const bool fresh = d.progress_percent == 0;
  // When progress_percent is not 0, no box is drawn and the sizes go unused, so 0 is passed
  // instead.
  show_progress_box(fresh ? platform::screen_width() : 0, fresh ? platform::screen_height() : 0, kShortPause);
}

void set_progress_start_values() {
  auto& d = vars();
  // progress.h lists these as the program's start values.
  d.progress_box_width = 400;
  d.progress_bar_height = 20;
  d.color_progress_bar = 9;
}

}  // namespace disk
