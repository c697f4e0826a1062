// The painter, checked pixel by pixel on the headless screen.
#include "platform/vga/screen.h"

#include <gtest/gtest.h>

#include "platform/vga/font.h"
#include "platform/testing/session.h"

namespace platform {
namespace {

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    set_video_mode(kModeGraphics);
    reset_drawing_state();
  }
  testing::Session session_;
};

// Pixels set in a glyph row of the font, for comparison with the screen.
bool glyph_bit(uint8_t c, int height, int row, int column) { return (glyph_rows(c, height)[row] >> (7 - column)) & 1; }

TEST_F(ScreenTest, TextStandsOnItsBaselineInBothFonts) {
  for (int height : {16, 8}) {
    SCOPED_TRACE(height);
    clear_screen(0);
    set_font_height(height);
    set_colors(14, 1);
    draw_text(100, 200, "A_");
    // The cell of "A" covers x 100..107 and y 200-height+1..200, drawn first colour on second.
    for (int row = 0; row < height; ++row)
      for (int col = 0; col < 8; ++col)
        EXPECT_EQ(pixel(100 + col, 200 - height + 1 + row), glyph_bit('A', height, row, col) ? 14 : 1);
    EXPECT_EQ(pixel(100, 200 - height), 0);  // nothing above the cell
    EXPECT_EQ(pixel(100, 201), 0);           // nothing below the baseline
    // The underscore of the second cell lies on the bottom rows.
    bool underline = false;
    for (int col = 0; col < 8; ++col)
      for (int row = 196; row <= 200; ++row) underline |= pixel(108 + col, row) == 14;
    EXPECT_TRUE(underline);
  }
}

TEST_F(ScreenTest, WriteModesForText) {
  struct Case {
    WriteMode mode;
    int background_after;  // a pixel of the cell that the glyph leaves clear
  };
  const Case cases[] = {
      {WriteMode::kReplace, 1}, {WriteMode::kTransparent, 4}, {WriteMode::kXor, 4}, {WriteMode::kReverseTransparent, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    set_write_mode(WriteMode::kReplace);
    set_first_color(4);
    fill_rectangle(0, 0, 50, 50);
    set_write_mode(c.mode);
    set_colors(10, 1);
    draw_text(8, 30, " ");  // a blank glyph: only its background can change anything
    EXPECT_EQ(pixel(10, 25), c.background_after);
    // Every pixel of a letter's cell over a background of two colours.
    set_write_mode(WriteMode::kReplace);
    set_first_color(6);
    fill_rectangle(20, 0, 50, 50);
    set_write_mode(c.mode);
    set_colors(10, 1);
    draw_text(16, 30, "A");
    for (int row = 0; row < 16; ++row)
      for (int column = 0; column < 8; ++column) {
        const int background = 16 + column < 20 ? 4 : 6;
        const int expected = !glyph_bit('A', 16, row, column) ? (c.mode == WriteMode::kReplace ? 1 : background)
                             : c.mode == WriteMode::kXor      ? background ^ 10
                                                              : 10;
        EXPECT_EQ(pixel(16 + column, 15 + row), expected) << row << "," << column;
      }
  }
}

TEST_F(ScreenTest, UnderscoreInReverseTransparentKeepsTheLetter) {
  set_colors(0, 7);
  set_write_mode(WriteMode::kReplace);
  draw_text(40, 40, "G");
  const ScreenImage before = save_rectangle(40, 25, 47, 40);
  set_write_mode(WriteMode::kReverseTransparent);
  draw_text(40, 40, "_");
  // Every pixel of the letter is still there; only pixels of the underscore changed.
  for (int row = 0; row < 16; ++row)
    for (int col = 0; col < 8; ++col) {
      const int was = before.pixels[static_cast<size_t>(row) * 8 + col];
      const int now = pixel(40 + col, 25 + row);
      if (glyph_bit('_', 16, row, col)) EXPECT_EQ(now, 0);
      else EXPECT_EQ(now, was);
    }
}

TEST_F(ScreenTest, XorTwiceRestoresTheScreen) {
  set_colors(14, 0);
  draw_text(10, 20, "Tarnwel");
  set_first_color(9);
  fill_rectangle(5, 5, 60, 40);
  const std::vector<uint8_t> before = framebuffer();
  set_write_mode(WriteMode::kXor);
  set_first_color(15);
  fill_rectangle(0, 0, 100, 30);
  draw_line(0, 0, 639, 479);
  draw_text(20, 25, "XOR");
  EXPECT_NE(framebuffer(), before);
  fill_rectangle(0, 0, 100, 30);
  draw_line(0, 0, 639, 479);
  draw_text(20, 25, "XOR");
  EXPECT_EQ(framebuffer(), before);
}

TEST_F(ScreenTest, PatternedAndWideLines) {
  set_first_color(15);
  set_line_style(0xF0F0);
  draw_line(0, 10, 31, 10);
  for (int x = 0; x < 32; ++x) EXPECT_EQ(pixel(x, 10), (x / 4) % 2 == 0 ? 15 : 0) << x;
  // The pattern runs from the first point, also through the part that the screen cuts off.
  set_line_style(0xFF00);
  draw_line(35, 12, 0, 12);
  draw_line(-4, 14, 31, 14);
  for (int x = 0; x < 32; ++x) {
    EXPECT_EQ(pixel(x, 12), (35 - x) % 16 < 8 ? 15 : 0) << x;
    EXPECT_EQ(pixel(x, 14), (x + 4) % 16 < 8 ? 15 : 0) << x;
  }
  set_line_style(0xFFFF);
  set_line_width(3);
  draw_line(100, 50, 200, 50);
  EXPECT_EQ(pixel(150, 49), 15);
  EXPECT_EQ(pixel(150, 50), 15);
  EXPECT_EQ(pixel(150, 51), 15);
  EXPECT_EQ(pixel(150, 52), 0);
}

TEST_F(ScreenTest, RectanglesIncludeTheirCornersAndClipToTheScreen) {
  set_first_color(2);
  fill_rectangle(630, 470, 700, 500);  // partly off screen
  EXPECT_EQ(pixel(630, 470), 2);
  EXPECT_EQ(pixel(639, 479), 2);
  EXPECT_EQ(pixel(629, 470), 0);
  set_first_color(12);
  draw_rectangle(10, 10, 20, 15);
  EXPECT_EQ(pixel(10, 10), 12);
  EXPECT_EQ(pixel(20, 15), 12);
  EXPECT_EQ(pixel(15, 12), 0);
  draw_line(-100, -100, -5, -5);  // wholly off screen: nothing happens
  draw_text(-50, -50, "off");
}

TEST_F(ScreenTest, SavedRectangleComesBack) {
  set_colors(11, 5);
  draw_text(300, 300, "under");
  const ScreenImage saved = save_rectangle(290, 280, 360, 310);
  const std::vector<uint8_t> before = framebuffer();
  set_first_color(4);
  fill_rectangle(280, 270, 370, 320);
  put_image(290, 280, saved);
  set_first_color(0);
  fill_rectangle(280, 270, 370, 279);
  fill_rectangle(280, 311, 370, 320);
  fill_rectangle(280, 280, 289, 310);
  fill_rectangle(361, 280, 370, 310);
  EXPECT_EQ(framebuffer(), before);
}

TEST_F(ScreenTest, AttributeByteSetsBothColoursInGraphicsMode) {
  set_color_attribute(135);  // dark grey on light grey
  EXPECT_EQ(first_color(), 8);
  EXPECT_EQ(second_color(), 7);
  set_color_attribute(183);
  EXPECT_EQ(first_color(), 11);
  EXPECT_EQ(second_color(), 7);
}

TEST_F(ScreenTest, BoldWidensEveryGlyphRowByOnePixel) {
  set_colors(15, 0);
  set_bold(true);
  draw_text(200, 100, "I");
  for (int row = 0; row < 16; ++row) {
    const unsigned bits = glyph_rows('I', 16)[row];
    const unsigned bold = bits | (bits >> 1);
    for (int col = 0; col < 8; ++col) EXPECT_EQ(pixel(200 + col, 85 + row), (bold >> (7 - col)) & 1 ? 15 : 0);
  }
}

TEST_F(ScreenTest, ViewMovesTheOriginAndClips) {
  set_view(100, 100, 100, 100, 149, 149);
  set_first_color(6);
  fill_rectangle(-10, -10, 200, 200);
  EXPECT_EQ(pixel(100, 100), 6);
  EXPECT_EQ(pixel(149, 149), 6);
  EXPECT_EQ(pixel(99, 100), 0);
  EXPECT_EQ(pixel(150, 149), 0);
  reset_view();
}

// Glyphs and images that straddle an edge of the clip rectangle: every pixel inside it is
// drawn, none outside it.
TEST_F(ScreenTest, TextAndImagesStopAtTheClipEdges) {
  struct Case {
    const char* edge;
    int x, y;  // where "AB" is drawn (baseline) and the image put (top left corner)
  };
  const Case cases[] = {{"left", 96, 130}, {"right", 140, 130}, {"top", 120, 110}, {"bottom", 120, 155}};
  ScreenImage image{12, 20, std::vector<uint8_t>(12 * 20, 9)};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.edge);
    clear_screen(3);
    set_view(0, 0, 100, 100, 149, 149);
    set_colors(14, 1);
    draw_text(c.x, c.y, "AB");
    for (int y = c.y - 15; y <= c.y; ++y)
      for (int x = c.x; x < c.x + 16; ++x) {
        const bool inside = x >= 100 && x <= 149 && y >= 100 && y <= 149;
        const int expected = glyph_bit("AB"[(x - c.x) / 8], 16, y - (c.y - 15), (x - c.x) % 8) ? 14 : 1;
        ASSERT_EQ(pixel(x, y), inside ? expected : 3) << x << "," << y;
      }
    clear_screen(3);
    put_image(c.x, c.y - 15, image);
    reset_view();
    for (int y = c.y - 20; y < c.y + 10; ++y)
      for (int x = c.x - 5; x < c.x + 20; ++x) {
        const bool in_image = x >= c.x && x < c.x + 12 && y >= c.y - 15 && y < c.y + 5;
        const bool inside = x >= 100 && x <= 149 && y >= 100 && y <= 149;
        ASSERT_EQ(pixel(x, y), in_image && inside ? 9 : 3) << x << "," << y;
      }
  }
  // Beyond the screen a saved rectangle holds 0.
  clear_screen(5);
  const ScreenImage corner = save_rectangle(630, -2, 641, 3);
  EXPECT_EQ(corner.pixels, std::vector<uint8_t>({0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                                 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 0, 0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 0, 0,
                                                 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 0, 0, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 0, 0}));
}

TEST_F(ScreenTest, ModeSwitchClearsAndSizesTheScreen) {
  EXPECT_EQ(screen_width(), 640);
  EXPECT_EQ(screen_height(), 480);
  set_first_color(3);
  fill_rectangle(0, 0, 10, 10);
  set_video_mode(kModeText);
  EXPECT_EQ(video_mode(), kModeText);
  set_video_mode(kModeGraphics);
  EXPECT_EQ(pixel(5, 5), 0);
}

}  // namespace
}  // namespace platform
