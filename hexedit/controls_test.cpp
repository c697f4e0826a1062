// The controls table: keys by scan code, click zones and their boundaries, flash
// rectangles, and the row and column of a click in the data panel.
#include "hexedit/controls.h"

#include <gtest/gtest.h>

#include "hexedit/editor_screen.h"
#include "hexedit/test_support.h"

namespace hexedit {
namespace {

using testing::EditorMachine;

class Controls : public ::testing::Test {
 protected:
  Controls() { draw_editor_screen("T"); }
  EditorMachine machine_;
};

TEST_F(Controls, KeysAreTakenByScanCodeAlone) {
  struct Case {
    int32_t key_word;
    Control control;
  };
  const Case cases[] = {
      {0x011B, Control::kClose},     {0x6B00, Control::kClose},    // Esc, Alt+F4
      {0x4800, Control::kUpArrow},   {0x4838, Control::kUpArrow},  // Up, keypad 8 with Num Lock
      {0x5000, Control::kDownArrow}, {0x5032, Control::kDownArrow},
      {0x4900, Control::kPgUp},      {0x5100, Control::kPgDn},
      {0x4700, Control::kHome},      {0x4F00, Control::kEnd},
      {0x2267, Control::kGoto},      {0x2247, Control::kGoto},     {0x2200, Control::kGoto},  // g G Alt+G
      {0x1970, Control::kPrint},     {0x1177, Control::kWrite},    {0x1157, Control::kWrite},
      {0x1100, Control::kWrite},     {0x2E63, Control::kConvert},  {0x2E03, Control::kConvert},  // Ctrl+C
      {0, Control::kNone},           {0x1C0D, Control::kNone},     {0x1E61, Control::kNone},
      {0x3E00, Control::kNone},  // F4 without Alt
  };
  for (const auto& c : cases) EXPECT_EQ(control_for_key(c.key_word), c.control) << std::hex << c.key_word;
}

TEST_F(Controls, ClickZonesAndTheirBoundaries) {
  struct Case {
    int32_t x, y;
    Control control;
  };
  const Case cases[] = {
      // Close box 0..22 x 22..40.
      {0, 22, Control::kClose}, {22, 40, Control::kClose}, {23, 30, Control::kNone}, {10, 21, Control::kNone},
      // Scroll column 617..639: arrows 41..63 and 405..427, tracks 65..233 and 235..403.
      {617, 41, Control::kUpArrow}, {639, 63, Control::kUpArrow}, {620, 65, Control::kUpTrack},
      {620, 233, Control::kUpTrack}, {620, 235, Control::kDnTrack}, {620, 403, Control::kDnTrack},
      {620, 405, Control::kDownArrow}, {639, 427, Control::kDownArrow},
      // y 64, 234 and 404 select no scroll control: the data panel's zone takes them.
      {620, 64, Control::kDataPanel}, {620, 234, Control::kDataPanel}, {620, 404, Control::kDataPanel},
      {620, 428, Control::kNone}, {620, 40, Control::kNone},
      // Button row 430..458; the gaps and the prompt box hold nothing.
      {1, 430, Control::kPgUp}, {56, 458, Control::kPgUp}, {0, 440, Control::kNone}, {58, 440, Control::kNone},
      {60, 440, Control::kPgDn}, {116, 440, Control::kPgDn}, {120, 440, Control::kHome}, {236, 440, Control::kEnd},
      {240, 440, Control::kGoto}, {297, 440, Control::kNone}, {300, 440, Control::kPrint},
      {360, 440, Control::kWrite}, {416, 440, Control::kWrite}, {420, 440, Control::kConvert},
      {476, 458, Control::kConvert}, {477, 440, Control::kNone}, {560, 440, Control::kNone},
      {300, 429, Control::kNone}, {300, 459, Control::kNone},
      // Data panel 41 < y < 425: value pane 60..468, character pane 488..615.
      {100, 41, Control::kNone}, {100, 42, Control::kValuePane}, {100, 424, Control::kValuePane},
      {100, 425, Control::kNone}, {59, 100, Control::kDataPanel}, {60, 100, Control::kValuePane},
      {468, 100, Control::kValuePane}, {470, 100, Control::kDataPanel}, {480, 100, Control::kDataPanel},
      {488, 100, Control::kCharPane}, {615, 100, Control::kCharPane}, {616, 100, Control::kDataPanel},
      {4, 100, Control::kDataPanel},
  };
  for (const auto& c : cases) EXPECT_EQ(control_at(c.x, c.y), c.control) << c.x << ", " << c.y;
}

TEST_F(Controls, FlashRectangles) {
  struct Case {
    Control control;
    Rect flash;
  };
  const Case cases[] = {
      {Control::kClose, {1, 22, 22, 40}},       {Control::kUpArrow, {617, 41, 639, 63}},
      {Control::kDownArrow, {617, 405, 639, 427}}, {Control::kUpTrack, {617, 65, 639, 234}},
      {Control::kDnTrack, {617, 234, 639, 403}}, {Control::kPgUp, {1, 430, 56, 458}},
      {Control::kPgDn, {60, 430, 116, 458}},    {Control::kHome, {120, 430, 176, 458}},
      {Control::kEnd, {180, 430, 236, 458}},    {Control::kGoto, {240, 430, 296, 458}},
      {Control::kPrint, {300, 430, 356, 458}},  {Control::kWrite, {360, 430, 416, 458}},
      {Control::kConvert, {420, 430, 476, 458}},
  };
  for (const auto& c : cases) EXPECT_EQ(editor_control(c.control).flash, c.flash) << int(c.control);
  EXPECT_EQ(right_button_close_flash(), (Rect{0, 22, 22, 40}));
}

TEST_F(Controls, RowAndColumnOfAClick) {
  EXPECT_EQ(click_row(42), 0);
  EXPECT_EQ(click_row(424), 31);
  // The click rows lie two pixels above the text rows: the lowest two pixel rows of row
  // r's characters select row r + 1.
  for (int r = 0; r < 31; ++r) {
    EXPECT_EQ(click_row(52 + 12 * r), r) << r;
    EXPECT_EQ(click_row(53 + 12 * r), r + 1) << r;
    EXPECT_EQ(click_row(54 + 12 * r), r + 1) << r;
  }
  // Value column c takes x from 53 + 26 c to 78 + 26 c.
  for (int c = 0; c < 16; ++c) {
    EXPECT_EQ(value_column(53 + 26 * c), c) << c;
    EXPECT_EQ(value_column(78 + 26 * c), c) << c;
    EXPECT_EQ(char_column(488 + 8 * c), c) << c;
    EXPECT_EQ(char_column(495 + 8 * c), c) << c;
  }
  EXPECT_EQ(value_column(60), 0);
  EXPECT_EQ(value_column(468), 15);
  EXPECT_EQ(char_column(615), 15);
}

}  // namespace
}  // namespace hexedit
