/*
 * Looks up glyphs in the extern font tables, which hold 8 or 16 bytes per code and are indexed by
 * the code.
 */
#include "platform/vga/font.h"

namespace platform {
namespace fonts {
extern const char16_t kCharacters[256];
extern const unsigned char kFont8x16[256 * 16];
extern const unsigned char kFont8x8[256 * 8];
}  // namespace fonts

const uint8_t* glyph_rows(uint8_t c, int height) {
  // Code 65 in 8x8 starts at byte 520.
  if (height == 8) return fonts::kFont8x8 + c * 8;
  return fonts::kFont8x16 + c * 16;
}

char16_t glyph_character(uint8_t c) { return fonts::kCharacters[c]; }

}  // namespace platform
