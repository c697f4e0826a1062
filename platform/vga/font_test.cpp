// The two screen fonts: code page 437 in every code.
#include "platform/vga/font.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "platform/backend/png.h"
#include "platform/vga/screen.h"
#include "platform/testing/session.h"

namespace platform {
namespace {

// Code page 437 as IBM's PCs show it, 32 codes a line; code 0 is a blank cell.
constexpr char16_t kCodePage437[] =
    u"\0☺☻♥♦♣♠•◘○◙♂♀♪♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼"
    u" !\"#$%&'()*+,-./0123456789:;<=>?"
    u"@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_"
    u"`abcdefghijklmnopqrstuvwxyz{|}~⌂"
    u"ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒ"
    u"áíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    u"└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀"
    u"αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";
static_assert(sizeof kCodePage437 / sizeof kCodePage437[0] == 257);

TEST(Fonts, EveryCodeIsItsCodePage437Character) {
  for (int c = 0; c < 256; ++c)
    EXPECT_EQ(static_cast<int>(glyph_character(static_cast<uint8_t>(c))), static_cast<int>(kCodePage437[c]))
        << "code " << c;
}

// A glyph shown by two codes is the wrong glyph at one of them; code page 437 repeats
// only the blank cell (NUL, space, no-break space).
TEST(Fonts, NoTwoCodesShareAGlyph) {
  for (const int height : {16, 8}) {
    std::map<std::vector<uint8_t>, int> seen;
    for (int c = 0; c < 256; ++c) {
      if (c == 0x00 || c == 0x20 || c == 0xFF) continue;
      const uint8_t* rows = glyph_rows(static_cast<uint8_t>(c), height);
      const auto [first, fresh] = seen.emplace(std::vector<uint8_t>(rows, rows + height), c);
      EXPECT_TRUE(fresh) << "8x" << height << ": codes " << first->second << " and " << c << " look alike";
    }
    for (const int blank : {0x00, 0x20, 0xFF}) {
      const uint8_t* rows = glyph_rows(static_cast<uint8_t>(blank), height);
      EXPECT_EQ(std::vector<uint8_t>(rows, rows + height), std::vector<uint8_t>(height, 0)) << "code " << blank;
    }
  }
}

// Every glyph of both fonts on one screen, for a person to look at (TARNWEL_TEST_SHOTS).
TEST(Fonts, AllGlyphsForReview) {
  const char* folder = std::getenv("TARNWEL_TEST_SHOTS");
  if (!folder) GTEST_SKIP() << "TARNWEL_TEST_SHOTS is not set";
  testing::Session session;
  set_video_mode(kModeGraphics);
  clear_screen(0);
  set_colors(15, 0);
  int y = 20;
  for (const int height : {16, 8}) {
    set_font_height(height);
    for (int line = 0; line < 8; ++line, y += height + 4) {
      std::string codes;
      for (int c = line * 32; c < line * 32 + 32; ++c) codes += {static_cast<char>(c), ' '};
      draw_text(40, y, codes);
    }
    y += 16;
  }
  EXPECT_TRUE(save_screenshot(std::string(folder) + "/Fonts.AllGlyphs.png"));
}

}  // namespace
}  // namespace platform
