// The editor screen drawn at its pixel positions, and the buffer in hex and in decimal.
#include "hexedit/editor_screen.h"

#include <gtest/gtest.h>

#include "hexedit/state.h"
#include "hexedit/test_support.h"
#include "platform/vga/screen.h"
#include "toolbox/state.h"

namespace hexedit {
namespace {

using testing::EditorMachine;
using testing::shows_small_text;
using toolbox::testing::area_is;
using toolbox::testing::shows_text;
using toolbox::testing::shows_underlined;

constexpr int kBlack = 0, kBlue = 1, kRed = 4, kGrey = 7, kDark = 8, kWhite = 15;

TEST(DrawEditorScreen, SetsTheLayoutVariables) {
  EditorMachine machine;
  draw_editor_screen("Sector Editor v2.0");
  const auto& e = vars();
  EXPECT_EQ(e.window_origin_x, 0);
  EXPECT_EQ(e.window_origin_y, 22);
  EXPECT_EQ(e.scrollbar_x, 616);
  EXPECT_EQ(e.window_bottom_y, 420);
  EXPECT_EQ(e.scroll_zone_height, 169);
}

TEST(DrawEditorScreen, TitleBarTitleAndPanels) {
  EditorMachine machine;
  platform::clear_screen(kBlue);  // shows whatever the screen leaves undrawn
  draw_editor_screen("0123456789");
  // A title of 10 characters starts at x 279, bottom row 20, red on black.
  EXPECT_TRUE(shows_text(279, 20, "0123456789", kRed, kBlack));
  // Title bar frame from (0, 21) to (638, 2): light lines at the top, bottom and sides,
  // each with its dark twin below or right of it (the later lines cover the corners).
  EXPECT_TRUE(area_is(2, 2, 638, 2, kWhite));
  EXPECT_TRUE(area_is(2, 3, 637, 3, kDark));
  EXPECT_TRUE(area_is(0, 2, 0, 21, kWhite));
  EXPECT_TRUE(area_is(1, 3, 1, 21, kDark));
  EXPECT_TRUE(area_is(638, 4, 638, 21, kWhite));
  EXPECT_TRUE(area_is(2, 21, 638, 21, kWhite));
  // Data panel (0, 41)-(616, 427), raised: its light top row 41 lies under the dark
  // bottom edges of the close box and the info strip, which end at y 41.
  EXPECT_TRUE(area_is(0, 41, 616, 41, kDark));
  EXPECT_TRUE(area_is(2, 42, 615, 42, kWhite));
  EXPECT_TRUE(area_is(0, 43, 1, 426, kWhite));
  EXPECT_TRUE(area_is(2, 427, 616, 428, kDark));
  EXPECT_TRUE(area_is(2, 43, 615, 426, kGrey));
  // Info strip (22, 22)-(638, 40) right of the close box.
  EXPECT_TRUE(area_is(24, 22, 637, 23, kWhite));
  EXPECT_TRUE(area_is(24, 24, 637, 39, kGrey));
  EXPECT_TRUE(area_is(638, 22, 639, 39, kDark));
  EXPECT_TRUE(area_is(24, 40, 639, 40, kDark));
  // The title bar is not filled; nothing is drawn below the buttons.
  EXPECT_TRUE(area_is(2, 4, 278, 19, kBlue));
  EXPECT_TRUE(area_is(359, 4, 636, 19, kBlue));
  EXPECT_TRUE(area_is(0, 460, 639, 479, kBlue));
}

// Every button: its raised edges at its rectangle and its label centred, baseline
// (y1 + y2) \ 2 + 8, black on grey; "&" underlines the letter after it.
TEST(DrawEditorScreen, ButtonsAndScrollColumnAtTheirRectangles) {
  struct Case {
    const char* label;
    int x1, y1, x2, y2;
  };
  const Case cases[] = {
      {"*", 0, 22, 22, 40},         {"\x1e", 617, 41, 639, 63},   {"Up", 617, 65, 639, 234},
      {"Dn", 617, 234, 639, 403},   {"\x1f", 617, 405, 639, 427}, {"PgUp", 1, 430, 56, 458},
      {"PgDn", 60, 430, 116, 458},  {"Home", 120, 430, 176, 458}, {"End", 180, 430, 236, 458},
      {"&Goto", 240, 430, 296, 458}, {"&Print", 300, 430, 356, 458}, {"&Write", 360, 430, 416, 458},
      {"&Convert", 420, 430, 476, 458},
  };
  EditorMachine machine;
  platform::clear_screen(kBlue);
  draw_editor_screen("T");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string label = c.label;
    const bool hot = label[0] == '&';
    const std::string text = hot ? label.substr(1) : label;
    const int x = (c.x1 + c.x2) / 2 - 4 * static_cast<int>(text.size()), baseline = (c.y1 + c.y2) / 2 + 8;
    if (hot) {
      EXPECT_TRUE(shows_underlined(x, baseline, text[0], kBlack, kGrey));
      EXPECT_TRUE(shows_text(x + 8, baseline, text.substr(1), kBlack, kGrey));
    } else {
      EXPECT_TRUE(shows_text(x, baseline, text, kBlack, kGrey));
    }
    // The edges, on rows that no label cell and no later part of the column covers.
    EXPECT_TRUE(area_is(c.x1, c.y1 + 2, c.x1 + 1, c.y1 + 4, kWhite)) << "left edge";
    EXPECT_TRUE(area_is(c.x1 + 2, c.y1, c.x2 - 1, c.y1 + 1, kWhite)) << "top edge";
    EXPECT_TRUE(area_is(c.x2, c.y1 + 2, c.x2, c.y2 - 2, kDark)) << "right edge";
    if (label != "Up") {  // the "Dn" track's top covers the "Up" track's bottom row
      EXPECT_TRUE(area_is(c.x1 + 2, c.y2, c.x2, c.y2, kDark)) << "bottom edge";
    }
  }
  // The gaps between the buttons stay as they were; the prompt box is an etched frame.
  for (int gap : {58, 118, 178, 238, 298, 358, 418, 478}) EXPECT_TRUE(area_is(gap, 430, gap + 1, 458, kBlue));
  EXPECT_TRUE(area_is(482, 430, 638, 430, kWhite));
  EXPECT_TRUE(area_is(482, 431, 637, 431, kDark));
  EXPECT_TRUE(area_is(482, 458, 638, 458, kWhite));
  EXPECT_TRUE(area_is(480, 432, 480, 457, kWhite));
  EXPECT_TRUE(area_is(638, 432, 638, 457, kWhite));
  EXPECT_TRUE(area_is(482, 432, 636, 456, kBlue));
}

TEST(ShowBuffer, RowsInHexAndInDecimal) {
  struct Case {
    int output_hex;
    int row, column;
    uint8_t byte;
    const char* offset;  // of the row, view_offset 512
    const char* value;
  };
  const Case cases[] = {
      {1, 0, 0, 7, "000200", "07"},     {0, 0, 0, 7, "    512", "007"},
      {1, 31, 15, 0xFF, "0003F0", "FF"}, {0, 31, 15, 255, "   1008", "255"},
      {1, 5, 9, 0xA0, "000250", "A0"},  {0, 5, 9, 10, "    592", "010"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.offset) + " " + c.value);
    EditorMachine machine;
    toolbox::vars().output_hex = static_cast<uint8_t>(c.output_hex);
    draw_editor_screen("T");
    vars().view_offset = 512;
    vars().edit_buffer = std::string(512, '\x41');
    vars().edit_buffer[16 * c.row + c.column] = static_cast<char>(c.byte);
    show_buffer();
    const int y = 54 + 12 * c.row;
    EXPECT_TRUE(shows_small_text(4, y, c.offset, kRed, kGrey));
    EXPECT_TRUE(shows_small_text(66 + 26 * c.column, y, c.value, kBlack, kGrey));
    EXPECT_TRUE(shows_small_text(488 + 8 * c.column, y, std::string(1, static_cast<char>(c.byte)), kBlack, kGrey));
    EXPECT_TRUE(shows_small_text(488 + 8 * ((c.column + 1) % 16), y, "A", kBlack, kGrey));
    EXPECT_EQ(platform::font_height(), 16);
  }
}

TEST(ShowBuffer, EveryByteIsItsOwnGlyphAndAShortBufferShowsZeros) {
  EditorMachine machine;
  toolbox::vars().output_hex = 1;
  draw_editor_screen("T");
  vars().edit_buffer = testing::counting_buffer().substr(0, 300);
  show_buffer();
  for (int k : {0, 7, 10, 13, 26, 127, 255, 299}) {
    SCOPED_TRACE(k);
    EXPECT_TRUE(shows_small_text(488 + 8 * (k % 16), 54 + 12 * (k / 16), std::string(1, static_cast<char>(k)),
                                 kBlack, kGrey));
  }
  // Positions 300 to 511 lie past the buffer's end: byte 0.
  EXPECT_TRUE(shows_small_text(66 + 26 * 12, 54 + 12 * 18, "00", kBlack, kGrey));
  EXPECT_TRUE(shows_small_text(66 + 26 * 15, 54 + 12 * 31, "00", kBlack, kGrey));
  EXPECT_EQ(vars().edit_buffer.size(), 300u);
}

TEST(ShowBuffer, RedrawReplacesTheDigitsWithoutClearing) {
  EditorMachine machine;
  toolbox::vars().output_hex = 1;
  draw_editor_screen("T");
  vars().edit_buffer = std::string(512, '\x88');
  show_buffer();
  vars().edit_buffer = std::string(512, '\x11');
  show_buffer();
  EXPECT_TRUE(shows_small_text(66 + 26 * 3, 54 + 12 * 4, "11", kBlack, kGrey));
}

TEST(OffsetText, KeepsTheLastDigits) {
  struct Case {
    int output_hex;
    int32_t offset;
    const char* text;
  };
  const Case cases[] = {
      {1, 0, "000000"},         {1, 0x10FFF0, "10FFF0"}, {1, 0x1234567, "234567"},
      {0, 0, "      0"},        {0, 1048576, "1048576"}, {0, 12345678, "2345678"},
  };
  EditorMachine machine;
  for (const auto& c : cases) {
    toolbox::vars().output_hex = static_cast<uint8_t>(c.output_hex);
    EXPECT_EQ(offset_text(c.offset), c.text);
  }
}

TEST(DrawInfoText, YellowOnGreyAt30And38) {
  EditorMachine machine;
  draw_editor_screen("T");
  draw_info_text("Drive A/Sector #5 (1st FAT)");
  EXPECT_TRUE(shows_text(30, 38, "Drive A/Sector #5 (1st FAT)", 14, kGrey));
}

}  // namespace
}  // namespace hexedit
