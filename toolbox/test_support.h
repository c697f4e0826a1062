// Helpers of the toolbox's tests: a headless machine with a fresh toolbox state and the
// frame's screen and colours, and checks of text cells on the headless screen.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/keyboard.h"
#include "platform/testing.h"

namespace toolbox::testing {

// A headless machine running `script`, a fresh toolbox state, graphics mode and the
// layout and colour variables that every program's frame sets.
class ToolboxMachine {
 public:
  explicit ToolboxMachine(const std::string& script = "",
                          const std::vector<std::pair<std::string, std::string>>& options = {});

 private:
  platform::testing::Session session_;
};

// Whether the 8 x 16 cells from (x, baseline y) show `text` with its glyph pixels in
// `fg` and the rest in `bg`.
::testing::AssertionResult shows_text(int x, int y, std::string_view text, int fg, int bg);

// Whether the cell at (x, baseline y) shows letter c with "_" under it, both in fg on bg.
::testing::AssertionResult shows_underlined(int x, int y, char c, int fg, int bg);

// Whether every pixel of the rectangle (inclusive) has `color`.
::testing::AssertionResult area_is(int x1, int y1, int x2, int y2, int color);

// Polls the keyboard, which lets the script take its steps, until `ready` holds.
template <typename Ready>
void poll_until(Ready ready) {
  while (!ready()) platform::key_waiting();
}

// Number of alarms sounded (three speaker tones each).
int alarm_count();

// Whether glyph `c` of the 8 x 16 font has its pixel (column, row) set.
bool glyph_bit(unsigned char c, int row, int column);

}  // namespace toolbox::testing
