// The code page 437 glyphs of the screen: 8 x 16 and 8 x 8, one byte per row, bit 7 left.
#pragma once

#include <cstdint>

namespace platform {

// The rows of character c in a font of `height` 16 or 8 (any other height gives 16).
const uint8_t* glyph_rows(uint8_t c, int height);
// The Unicode character that code c shows in both fonts (code page 437; U+0000 for the
// blank cell of code 0).
char16_t glyph_character(uint8_t c);

}  // namespace platform
