// The screen's state, shared by the painter and the text console of the platform.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/screen.h"

namespace platform {

struct DrawState {
  uint8_t first = 15;
  uint8_t second = 0;
  int write_mode = 1;
  uint16_t line_pattern = 0xFFFF;
  int line_width = 1;
  int font_height = 16;
  bool bold = false;
  int origin_x = 0;
  int origin_y = 0;
  int clip_x1 = 0;
  int clip_y1 = 0;
  int clip_x2 = kGraphicsWidth - 1;
  int clip_y2 = kGraphicsHeight - 1;
};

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
