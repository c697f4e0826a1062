/*
 * Maps screenshot pixels back to palette indexes and bounds what differs from a background colour.
 */
#include "platform/testing/pictures.h"

#include <algorithm>

namespace platform::testing {

// Linear search: when two entries share a colour, the lower index wins.
int palette_index(uint32_t rgb) {
  for (int i = 0; i < 16; ++i)
    if (palette_rgb(i) == rgb) return i;
  return -1;
}

int picture_pixel(const Picture& picture, int x, int y) {
  if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return -1;
  return palette_index(picture.rgb[static_cast<size_t>(y) * picture.width + x]);
}

Box drawn_box(const Picture& picture, int background) {
  const uint32_t back = palette_rgb(background);
  // Starts inverted so the first differing pixel sets every edge; one pixel at (3, 5) gives {3, 5,
  // 3, 5}.
  Box box{picture.width, picture.height, -1, -1};
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x)
      if (picture.rgb[static_cast<size_t>(y) * picture.width + x] != back) {
        box.x1 = std::min(box.x1, x);
        box.y1 = std::min(box.y1, y);
        box.x2 = std::max(box.x2, x);
        box.y2 = std::max(box.y2, y);
      }
  return box;
}

}  // namespace platform::testing
