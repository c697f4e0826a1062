// Helpers of the toolbox's tests: a headless machine with a fresh toolbox state and the
// frame's screen and colours, and checks of text cells on the headless screen.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/bios/keyboard.h"
#include "platform/vga/screen.h"
#include "platform/testing/pictures.h"
#include "platform/testing/session.h"

namespace toolbox::testing {

// A headless machine running `script` and a fresh toolbox state, started by the frame of
// a program that needs no drive (graphics mode, the layout and colour variables, insert
// mode, "_" and "KMRGHPOS", the dialog colours). The script's screenshots go to a
// temporary folder, removed at the end.
class ToolboxMachine {
 public:
  explicit ToolboxMachine(const std::string& script = "",
                          const std::vector<std::pair<std::string, std::string>>& options = {});
  ~ToolboxMachine();
  ToolboxMachine(const ToolboxMachine&) = delete;
  ToolboxMachine& operator=(const ToolboxMachine&) = delete;

  // The palette index at (x, y) of a screenshot the script took.
  int shot_pixel(const std::string& name, int x, int y) const;
  // A screenshot the script took.
  platform::Picture shot(const std::string& name) const;

  // The smallest rectangle of a screenshot holding every pixel not of `background`.
  using Box = platform::testing::Box;
  Box drawn_box(const std::string& name, int background) const;

 private:
  std::filesystem::path shots_;
  platform::testing::Session session_;
};

// Whether the 8 x 16 cells from (x, baseline y) show `text` with its glyph pixels in
// `fg` and the rest in `bg`: on the screen now, or in a picture (a program's screenshot).
// The picture form can look at the pixel rows first_row to last_row of the cells alone
// (lines drawn closer than 16 pixels share rows with their neighbours).
::testing::AssertionResult shows_text(int x, int y, std::string_view text, int fg, int bg);
::testing::AssertionResult picture_shows_text(const platform::Picture& picture, int x, int y, std::string_view text,
                                              int fg, int bg, int first_row = 0, int last_row = 15);

// Whether the cell at (x, baseline y) shows letter c with "_" under it, both in fg on bg.
::testing::AssertionResult shows_underlined(int x, int y, char c, int fg, int bg);

// Whether every pixel of the rectangle (inclusive) has `color`: on the screen now, or in
// a picture.
::testing::AssertionResult area_is(int x1, int y1, int x2, int y2, int color);
::testing::AssertionResult picture_area_is(const platform::Picture& picture, int x1, int y1, int x2, int y2,
                                           int color);

// Polls the keyboard, which lets the script take its steps, until `ready` holds.
template <typename Ready>
void poll_until(Ready ready) {
  while (!ready()) platform::key_waiting();
}

// Number of alarms sounded (three speaker tones each).
int alarm_count();

// The details of every record of a kind, in order.
std::vector<std::string> record_details(std::string_view kind);

// Whether glyph `c` of the 8 x 16 font has its pixel (column, row) set.
bool glyph_bit(unsigned char c, int row, int column);

}  // namespace toolbox::testing
