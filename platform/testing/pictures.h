// Reading screenshots in tests: the palette index of a pixel and the box of what was
// drawn over a background.
#pragma once

#include <cstdint>

#include "platform/vga/screen.h"

namespace platform::testing {

// The palette index (0 to 15) whose colour is `rgb`, -1 when no entry has it.
int palette_index(uint32_t rgb);

// The palette index of the pixel (x, y) of a picture, -1 outside it.
int picture_pixel(const Picture& picture, int x, int y);

// The smallest rectangle (inclusive) holding every pixel of a picture that is not of the
// `background` colour; x2 and y2 are -1 when there is none.
struct Box {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
};
Box drawn_box(const Picture& picture, int background);

}  // namespace platform::testing
