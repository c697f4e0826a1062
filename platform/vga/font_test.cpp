// The two screen fonts: code page 437 in every code.
#include "platform/vga/font.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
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

// A glyph's pixels, and the few measures of its shape that tell look-alike codes apart.
class Shape {
 public:
  Shape(uint8_t code, int height) : rows_(glyph_rows(code, height)), height_(height) {}
  bool ink(int row, int column) const { return rows_[row] & (0x80 >> column); }
  bool ink_in(int top, int bottom, int left, int right) const {
    for (int r = top; r <= bottom; ++r)
      for (int c = left; c <= right; ++c)
        if (ink(r, c)) return true;
    return false;
  }
  int first_row() const {
    int r = 0;
    while (r < height_ - 1 && rows_[r] == 0) ++r;
    return r;
  }
  int last_row() const {
    int r = height_ - 1;
    while (r > 0 && rows_[r] == 0) --r;
    return r;
  }
  int height() const { return height_; }
  // The runs of ink in a row, as [first, last] columns.
  std::vector<std::pair<int, int>> runs(int row) const {
    std::vector<std::pair<int, int>> found;
    for (int c = 0; c < 8; ++c) {
      if (!ink(row, c)) continue;
      if (found.empty() || found.back().second != c - 1) found.push_back({c, c});
      else found.back().second = c;
    }
    return found;
  }
  // A row of one run of at least five pixels.
  bool is_bar(int row) const {
    const auto r = runs(row);
    return r.size() == 1 && r[0].second - r[0].first >= 4;
  }
  int bar_count() const {
    int bars = 0;
    for (int r = 0; r < height_; ++r) bars += is_bar(r) ? 1 : 0;
    return bars;
  }
  // Which way the shape bulges from its first row: +1 when the row whose ink lies
  // furthest from the first row's (by its mean column) lies to the right, -1 to the left
  // (a ">" bulges right, a "<" left, a "C" left), 0 for a shape of one row.
  int bulge() const {
    const double start = mean_column(first_row());
    double furthest = 0;
    for (int r = first_row() + 1; r <= last_row(); ++r)
      if (rows_[r] != 0 && std::abs(mean_column(r) - start) > std::abs(furthest)) furthest = mean_column(r) - start;
    return furthest > 0 ? 1 : furthest < 0 ? -1 : 0;
  }

 private:
  double mean_column(int row) const {
    int sum = 0, count = 0;
    for (int c = 0; c < 8; ++c) {
      if (!ink(row, c)) continue;
      sum += c;
      ++count;
    }
    return count ? static_cast<double>(sum) / count : 0;
  }
  const uint8_t* rows_;
  int height_;
};

// The shapes of the codes whose glyphs were once wrong or are easily swapped with their
// neighbours: each check holds for the right glyph and fails for the other one of its pair,
// and for what the 8x8 font once showed there (a macron at EEh, a soft hyphen at F0h, a
// double low line at F2h, a pilcrow and a section sign at F4h and F5h, the letters o and
// O with a stroke at 9Bh and 9Dh, a currency sign at AFh).
TEST(Fonts, LookAlikeCodesHaveTheirOwnShapes) {
  struct Case {
    uint8_t code;
    const char* shape;
    bool (*holds)(const Shape&);
  };
  const Case cases[] = {
      {0x10, "triangle pointing right", [](const Shape& s) { return s.bulge() == 1; }},
      {0x11, "triangle pointing left", [](const Shape& s) { return s.bulge() == -1; }},
      {0xAE, "two chevrons pointing left",
       [](const Shape& s) { return s.bulge() == -1 && s.runs(s.first_row()).size() == 2; }},
      {0xAF, "two chevrons pointing right",
       [](const Shape& s) { return s.bulge() == 1 && s.runs(s.first_row()).size() == 2; }},
      {0xF2, "a chevron pointing right over a bar",
       [](const Shape& s) { return s.bulge() == 1 && s.is_bar(s.last_row()) && s.bar_count() == 1; }},
      {0xF3, "a chevron pointing left over a bar",
       [](const Shape& s) { return s.bulge() == -1 && s.is_bar(s.last_row()) && s.bar_count() == 1; }},
      {0xF0, "three bars",
       [](const Shape& s) { return s.bar_count() == 3 && s.is_bar(s.first_row()) && s.is_bar(s.last_row()); }},
      {0xEE, "an epsilon, open to the right",
       [](const Shape& s) { return s.bulge() == -1 && s.last_row() - s.first_row() >= 4; }},
      // The halves of a tall integral meet at the stem in columns 3 and 4.
      {0xF4, "an integral's top: hook up and right, stem to the bottom",
       [](const Shape& s) {
         const int middle = s.height() / 2;
         return s.ink_in(0, middle - 1, 5, 7) && !s.ink_in(middle, s.height() - 1, 5, 7) &&
                !s.ink_in(0, s.height() - 1, 0, 2) && s.ink_in(s.height() - 1, s.height() - 1, 3, 4);
       }},
      {0xF5, "an integral's bottom: stem from the top, hook down and left",
       [](const Shape& s) {
         const int middle = s.height() / 2;
         return s.ink_in(middle, s.height() - 1, 0, 2) && !s.ink_in(0, middle - 1, 0, 2) &&
                !s.ink_in(0, s.height() - 1, 5, 7) && s.ink_in(0, 0, 3, 4);
       }},
      {0x9B, "a cent sign: a C open to the right, the stroke through its top and bottom",
       [](const Shape& s) {
         const auto top = s.runs(s.first_row()), bottom = s.runs(s.last_row());
         return s.bulge() == -1 && top.size() == 1 && top[0].second - top[0].first <= 1 && bottom == top;
       }},
      {0x9D, "a yen sign: two arms, two bars, one stem",
       [](const Shape& s) {
         const auto bottom = s.runs(s.last_row());
         return s.runs(s.first_row()).size() == 2 && s.bar_count() == 2 && bottom.size() == 1 &&
                bottom[0].second - bottom[0].first <= 1;
       }},
  };
  for (const int height : {16, 8}) {
    for (const Case& c : cases) {
      EXPECT_TRUE(c.holds(Shape(c.code, height))) << "8x" << height << " code " << std::hex << int{c.code} << ": "
                                                   << c.shape;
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
