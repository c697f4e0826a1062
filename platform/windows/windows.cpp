// Opening, closing, moving and sizing windows; their pictures and the desktop.
//
// The screen is always the desktop with the windows' pictures laid over it, bottom window
// first. Before a window changes, every window's picture takes what the screen shows of
// it (the program may have drawn into the current window); after the change the screen is
// put together again from the desktop and the pictures.
#include <algorithm>
#include <optional>
#include <span>

#include "platform/runtime/errors.h"
#include "platform/bios/mouse.h"
#include "platform/vga/screen.h"
#include "platform/windows/windows.h"
#include "window_state.h"

namespace platform {
namespace windows_detail {

WindowsState& state() {
  static WindowsState s;
  return s;
}

}  // namespace windows_detail

namespace {

using windows_detail::Box;
using windows_detail::layout_of;
using windows_detail::state;
using windows_detail::Window;

bool graphics() { return video_mode() == kModeGraphics; }

uint8_t& screen_pixel(int x, int y) { return video_pixels()[static_cast<size_t>(y) * kGraphicsWidth + x]; }

Window* current() {
  auto& s = state();
  return s.stack.empty() ? nullptr : &s.windows[s.stack.back()];
}

// Window n, which must be 1 to 4 (else the unhandled error 48).
Window& numbered(int n) {
  if (n < 1 || n > kMaxWindows) raise_error(error::kBadWindowNumber);
  return state().windows[n];
}

// Keeps the caller's drawing state while the layer draws; afterwards the view lies on
// the current window's work area (the whole screen when no window is open).
class DrawingScope {
 public:
  DrawingScope() { reset_view(); }
  ~DrawingScope() {
    saved_.reset();
    const Window* w = current();
    if (!w) {
      reset_view();
      return;
    }
    const Box work = layout_of(*w).work;
    set_view(work.x1, work.y1, work.x1, work.y1, work.x2, work.y2);
  }
  DrawingScope(const DrawingScope&) = delete;
  DrawingScope& operator=(const DrawingScope&) = delete;

 private:
  std::optional<SavedDrawingState> saved_{std::in_place};
};

// Every open window's picture takes the pixels of the screen that no window above covers.
void take_pictures() {
  if (!graphics()) return;
  std::vector<uint8_t> covered(static_cast<size_t>(kGraphicsWidth) * kGraphicsHeight, 0);
  const auto& stack = state().stack;
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    Window& w = state().windows[*it];
    for (int row = 0; row < w.height; ++row)
      for (int col = 0; col < w.width; ++col) {
        const size_t at = static_cast<size_t>(w.y + row) * kGraphicsWidth + (w.x + col);
        if (covered[at]) continue;
        covered[at] = 1;
        w.picture[static_cast<size_t>(row) * w.width + col] = video_pixels()[at];
      }
  }
}

// The screen again: the desktop, then every window's picture from the bottom up.
void put_together() {
  if (!graphics()) return;
  const std::span<uint8_t> pixels = video_pixels();
  std::fill(pixels.begin(), pixels.end(), static_cast<uint8_t>(kDesktopColor));
  for (int n : state().stack) {
    const Window& w = state().windows[n];
    for (int row = 0; row < w.height; ++row)
      std::copy_n(w.picture.begin() + static_cast<ptrdiff_t>(row) * w.width, w.width, &screen_pixel(w.x, w.y + row));
  }
  mark_screen_changed();
}

// Draws the window's elements at its frame and its work area from `old` (what an earlier
// frame of it showed, kept at the work area's top left; black where it has nothing), then
// takes the whole frame as its picture. Other windows are left overdrawn: put_together
// follows.
void render(Window& w, const Window* old) {
  w.picture.assign(static_cast<size_t>(w.width) * w.height, windows_detail::kWorkColor);
  if (!graphics()) return;
  windows_detail::draw_chrome(w);
  const Box work = layout_of(w).work;
  const Box old_work = old ? layout_of(*old).work : Box{};
  for (int row = 0; row < work.height(); ++row)
    for (int col = 0; col < work.width(); ++col) {
      uint8_t color = windows_detail::kWorkColor;
      if (row < old_work.height() && col < old_work.width())
        color = old->picture[static_cast<size_t>(old_work.y1 - old->y + row) * old->width + (old_work.x1 - old->x + col)];
      screen_pixel(work.x1 + col, work.y1 + row) = color;
    }
  for (int row = 0; row < w.height; ++row)
    std::copy_n(&screen_pixel(w.x, w.y + row), w.width, w.picture.begin() + static_cast<ptrdiff_t>(row) * w.width);
  mark_screen_changed();
}

// A frame made to fit the screen and the window's smallest size.
void fit_frame(Window& w, int x, int y, int width, int height) {
  w.width = std::clamp(width, windows_detail::min_width(w.elements), kGraphicsWidth);
  w.height = std::clamp(height, windows_detail::min_height(w.elements), kGraphicsHeight);
  w.x = std::clamp(x, 0, kGraphicsWidth - w.width);
  w.y = std::clamp(y, 0, kGraphicsHeight - w.height);
}

// Gives an open window a new frame, keeping its work area's picture, and redraws it.
void reframe(Window& w, int x, int y, int width, int height) {
  DrawingScope scope;
  take_pictures();
  const Window old = w;
  fit_frame(w, x, y, width, height);
  render(w, &old);
  put_together();
}

// Redraws an open window's elements after a change of its texts or sliders.
void redraw_elements(Window& w) { reframe(w, w.x, w.y, w.width, w.height); }

}  // namespace

void open_window(int n, int x, int y, int width, int height, bool elements) {
  Window& w = numbered(n);
  if (w.open) close_window(n);
  DrawingScope scope;
  take_pictures();
  w.open = true;
  w.elements = elements;
  fit_frame(w, x, y, width, height);
  state().stack.push_back(n);
  render(w, nullptr);
  put_together();
  flush_button_presses();
}

void close_window(int n) {
  Window& w = numbered(n);
  if (!w.open) return;
  DrawingScope scope;
  take_pictures();
  w.open = false;
  w.picture.clear();
  auto& stack = state().stack;
  stack.erase(std::find(stack.begin(), stack.end(), n));
  put_together();
}

int current_window() { return state().stack.empty() ? 0 : state().stack.back(); }

bool window_open(int n) { return numbered(n).open; }

WindowFrame window_frame() {
  const Window* w = current();
  return w ? WindowFrame{w->x, w->y, w->width, w->height} : WindowFrame{};
}

WindowFrame work_area() {
  const Window* w = current();
  if (!w) return {};
  const Box work = layout_of(*w).work;
  return {work.x1, work.y1, work.width(), work.height()};
}

int work_area_width() { return work_area().width; }
int work_area_height() { return work_area().height; }

void move_window(int n, int x, int y) {
  Window& w = numbered(n);
  if (!w.open) return;
  DrawingScope scope;
  take_pictures();
  fit_frame(w, x, y, w.width, w.height);
  put_together();
}

void resize_window(int n, int width, int height) {
  Window& w = numbered(n);
  if (w.open) reframe(w, w.x, w.y, width, height);
}

void enlarge_window(int n) {
  Window& w = numbered(n);
  if (w.open) reframe(w, 0, 0, kGraphicsWidth, kGraphicsHeight);
}

void clear_window(int n) {
  if (n < 0 || n > kMaxWindows) raise_error(error::kBadWindowNumber);
  if (n > 0 && !state().windows[n].open) return;
  DrawingScope scope;
  take_pictures();
  if (n > 0) {
    Window& w = state().windows[n];
    const Box work = layout_of(w).work;
    for (int row = work.y1; row <= work.y2; ++row)
      std::fill_n(w.picture.begin() + static_cast<ptrdiff_t>(row - w.y) * w.width + (work.x1 - w.x), work.width(),
                  static_cast<uint8_t>(windows_detail::kWorkColor));
  }
  put_together();
}

void set_window_title(int n, std::string_view title) {
  Window& w = numbered(n);
  w.title = title;
  if (w.open) redraw_elements(w);
}

void set_window_info(int n, std::string_view info) {
  Window& w = numbered(n);
  w.info = info;
  if (w.open) redraw_elements(w);
}

int slider_position(ScrollBar bar) {
  const Window* w = current();
  return w ? w->slider_position[bar] : 0;
}

int slider_size(ScrollBar bar) {
  const Window* w = current();
  return w ? w->slider_size[bar] : 0;
}

void set_slider_position(ScrollBar bar, int thousandths) {
  Window* w = current();
  if (!w) return;
  w->slider_position[bar] = std::clamp(thousandths, 0, 1000);
  redraw_elements(*w);
}

void set_slider_size(ScrollBar bar, int thousandths) {
  Window* w = current();
  if (!w) return;
  w->slider_size[bar] = std::clamp(thousandths, 0, 1000);
  redraw_elements(*w);
}

void reset_windows() { state() = windows_detail::WindowsState{}; }

}  // namespace platform
