// The screen's state, shared by the painter and the text console of the platform.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/vga/screen.h"

namespace platform {

struct ScreenState {
  int mode = kModeText;
  std::vector<uint8_t> pixels;
  std::vector<TextCell> cells;
  DrawState draw;
  uint8_t text_attribute = 7;
  int cursor_column = 1;  // text cursor, from 1
  int cursor_row = 1;
  uint64_t generation = 0;
};

ScreenState& screen_state();
// A fresh screen in text mode with the start drawing state (machine start-up and tests).
void reset_screen_state();
// Marks the screen as changed.
inline void touch_screen() { ++screen_state().generation; }

}  // namespace platform
