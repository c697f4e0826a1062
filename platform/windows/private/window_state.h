// The window layer's own state and the geometry of a window's elements.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/windows/windows.h"

namespace platform::windows_detail {

// A screen rectangle, corners inclusive; empty when x2 < x1 or y2 < y1.
struct Box {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  bool contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
  int width() const { return x2 - x1 + 1; }
  int height() const { return y2 - y1 + 1; }
};

struct Window {
  bool open = false;
  bool elements = false;
  int x = 0, y = 0, width = 0, height = 0;
  std::string title;
  std::string info;
  std::array<int, 2> slider_position{0, 0};
  std::array<int, 2> slider_size{1000, 1000};
  // What the frame shows, width x height palette indices row by row: the parts that other
  // windows cover are kept here while they are covered.
  std::vector<uint8_t> picture;

  Box frame() const { return {x, y, x + width - 1, y + height - 1}; }
};

struct WindowsState {
  std::array<Window, kMaxWindows + 1> windows;  // numbers 1 to 4; 0 unused
  std::vector<int> stack;                        // the open windows, bottom first; the last is current
};

WindowsState& state();

// The parts of one scroll bar.
struct BarLayout {
  Box back_arrow;     // up or left
  Box forward_arrow;  // down or right
  Box track;
  Box slider;
  bool vertical = true;
};

// Where each element of a window lies on the screen; the elements' boxes are empty for a
// window without elements.
struct WindowLayout {
  Box frame;
  Box work;
  Box title;
  Box close_box;
  Box shrink_box;
  Box full_box;
  Box info;
  Box size_box;
  std::array<BarLayout, 2> bars;  // by ScrollBar
};

WindowLayout layout_of(const Window& window);

// The length of a bar's track and of its slider along the track, and the slider's offset
// from the track's start for a position in thousandths, and back.
int track_length(const BarLayout& bar);
int slider_length(int track, int size);
int slider_offset(int track, int length, int position);
int position_for_offset(int track, int length, int offset);

// The smallest frame a window can have.
int min_width(bool elements);
int min_height(bool elements);

// Draws the window's frame and elements onto the screen (not its work area).
void draw_chrome(const Window& window);

// A work area's start colour.
inline constexpr int kWorkColor = 0;

}  // namespace platform::windows_detail
