// The window event queue: keys, and presses of the left button on the windows' elements.
#include <algorithm>
#include <functional>
#include <optional>

#include "platform/bios/clock.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/mouse.h"
#include "platform/vga/screen.h"
#include "platform/windows/windows.h"
#include "window_state.h"

namespace platform {
namespace {

using windows_detail::BarLayout;
using windows_detail::Box;
using windows_detail::layout_of;
using windows_detail::state;
using windows_detail::Window;
using windows_detail::WindowLayout;

struct Point {
  int x = 0;
  int y = 0;
};

WindowEvent event_of(int type, int window, int m0 = 0, int m1 = 0) {
  WindowEvent e;
  e.type = type;
  e.window = window;
  e.message = {m0, m1, 0, 0};
  return e;
}

// The topmost open window whose frame holds the point, 0 when none does.
int window_at(Point p) {
  const auto& stack = state().stack;
  for (auto it = stack.rbegin(); it != stack.rend(); ++it)
    if (state().windows[*it].frame().contains(p.x, p.y)) return *it;
  return 0;
}

// Follows the pointer while the left button is held, showing the outline that `outline`
// gives for the pointer's distance from `from` (XOR-drawn, so it leaves no trace), and
// gives the point where the button came up.
Point follow_drag(Point from, Point now, const std::function<Box(int dx, int dy)>& outline) {
  const SavedDrawingState saved;
  reset_view();
  set_write_mode(WriteMode::kXor);
  set_first_color(15);
  set_line_style(0xFFFF);
  set_line_width(1);
  auto draw = [&](Point p) {
    const Box b = outline(p.x - from.x, p.y - from.y);
    draw_rectangle(b.x1, b.y1, b.x2, b.y2);
  };
  draw(now);
  for (;;) {
    const MouseState m = mouse_state();
    const Point next{m.x, m.y};
    if (next.x != now.x || next.y != now.y) {
      draw(now);
      draw(next);
      now = next;
    }
    if (!(m.buttons & kLeftButton)) break;
    key_waiting();  // an idle poll: keeps the machine responsive and a script going
  }
  draw(now);
  return now;
}

// Where the press ended: where the button came up, following the pointer while it is
// still held.
Point drag_end(const ButtonPress& press, const std::function<Box(int dx, int dy)>& outline) {
  if (press.released) return {press.release_x, press.release_y};
  const MouseState m = mouse_state();
  if (!(m.buttons & kLeftButton)) return {m.x, m.y};
  return follow_drag({press.x, press.y}, {m.x, m.y}, outline);
}

Box shifted(const Box& b, int dx, int dy) { return {b.x1 + dx, b.y1 + dy, b.x2 + dx, b.y2 + dy}; }

std::optional<WindowEvent> move_drag(int n, const Window& w, const ButtonPress& press) {
  auto place = [&](int dx, int dy) {
    return Point{std::clamp(w.x + dx, 0, kGraphicsWidth - w.width), std::clamp(w.y + dy, 0, kGraphicsHeight - w.height)};
  };
  const Point end = drag_end(press, [&](int dx, int dy) {
    const Point p = place(dx, dy);
    return Box{p.x, p.y, p.x + w.width - 1, p.y + w.height - 1};
  });
  const Point p = place(end.x - press.x, end.y - press.y);
  if (p.x == w.x && p.y == w.y) return std::nullopt;
  return event_of(kEventMoved, n, p.x, p.y);
}

std::optional<WindowEvent> size_drag(int n, const Window& w, const ButtonPress& press) {
  auto size = [&](int dx, int dy) {
    return Point{std::clamp(w.width + dx, windows_detail::min_width(w.elements), kGraphicsWidth - w.x),
                 std::clamp(w.height + dy, windows_detail::min_height(w.elements), kGraphicsHeight - w.y)};
  };
  const Point end = drag_end(press, [&](int dx, int dy) {
    const Point s = size(dx, dy);
    return Box{w.x, w.y, w.x + s.x - 1, w.y + s.y - 1};
  });
  const Point s = size(end.x - press.x, end.y - press.y);
  if (s.x == w.width && s.y == w.height) return std::nullopt;
  return event_of(kEventResized, n, s.x, s.y);
}

std::optional<WindowEvent> slider_drag(int n, const BarLayout& bar, ScrollBar which, const ButtonPress& press) {
  const int track = windows_detail::track_length(bar);
  const int length = bar.vertical ? bar.slider.height() : bar.slider.width();
  const int start = bar.vertical ? bar.slider.y1 - bar.track.y1 : bar.slider.x1 - bar.track.x1;
  auto offset = [&](int dx, int dy) { return std::clamp(start + (bar.vertical ? dy : dx), 0, track - length); };
  const Point end = drag_end(press, [&](int dx, int dy) {
    const int moved = offset(dx, dy) - start;
    return bar.vertical ? shifted(bar.slider, 0, moved) : shifted(bar.slider, moved, 0);
  });
  const int to = offset(end.x - press.x, end.y - press.y);
  if (to == start) return std::nullopt;
  const int type = which == kVerticalBar ? kEventVerticalSlider : kEventHorizontalSlider;
  return event_of(type, n, windows_detail::position_for_offset(track, length, to));
}

// A press on a scroll bar: an arrow, the track on either side of the slider, or the slider.
std::optional<WindowEvent> bar_press(int n, const BarLayout& bar, ScrollBar which, const ButtonPress& press) {
  const bool vertical = which == kVerticalBar;
  const int back_arrow = vertical ? kEventArrowUp : kEventArrowLeft;
  const int back_track = vertical ? kEventTrackAbove : kEventTrackLeft;
  if (bar.back_arrow.contains(press.x, press.y)) return event_of(back_arrow, n);
  if (bar.forward_arrow.contains(press.x, press.y)) return event_of(back_arrow + 1, n);
  if (bar.slider.contains(press.x, press.y)) return slider_drag(n, bar, which, press);
  if (!bar.track.contains(press.x, press.y)) return std::nullopt;
  const bool before = vertical ? press.y < bar.slider.y1 : press.x < bar.slider.x1;
  return event_of(before ? back_track : back_track + 1, n);
}

// The event that a press of the left button gives, if any.
std::optional<WindowEvent> press_event(const ButtonPress& press) {
  const int n = window_at({press.x, press.y});
  if (n == 0) return std::nullopt;
  const Window& w = state().windows[n];
  const WindowLayout l = layout_of(w);
  if (l.work.contains(press.x, press.y)) return event_of(kEventClick, n, press.x - l.work.x1, press.y - l.work.y1);
  if (!w.elements) return std::nullopt;
  if (l.close_box.contains(press.x, press.y)) return event_of(kEventClose, n);
  if (l.shrink_box.contains(press.x, press.y)) return event_of(kEventShrink, n);
  if (l.full_box.contains(press.x, press.y)) return event_of(kEventFull, n);
  if (l.title.contains(press.x, press.y)) return move_drag(n, w, press);
  if (l.size_box.contains(press.x, press.y)) return size_drag(n, w, press);
  for (ScrollBar which : {kVerticalBar, kHorizontalBar})
    if (auto e = bar_press(n, l.bars[which], which, press)) return e;
  return std::nullopt;
}

}  // namespace

WindowEvent poll_window_event() {
  mouse_state();  // brings the presses up to date
  while (const auto press = take_button_press()) {
    if (press->button != kLeftButton) continue;
    if (auto e = press_event(*press)) return *e;
  }
  if (const int key = read_key_word()) {
    WindowEvent e = event_of(kEventKey, current_window());
    e.key_word = key;
    return e;
  }
  return {};
}

WindowEvent wait_window_event(int max_ticks) {
  const uint32_t start = bios_ticks();
  for (;;) {
    const WindowEvent e = poll_window_event();
    if (e.type != kEventNone) return e;
    const uint32_t waited = (bios_ticks() + kTicksPerDay - start) % kTicksPerDay;
    if (static_cast<int>(waited) >= max_ticks) return e;
    wait_next_tick();
  }
}

}  // namespace platform
