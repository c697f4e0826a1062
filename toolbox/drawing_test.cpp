// The 3D look, checked pixel by pixel on the headless screen.
#include "toolbox/drawing.h"

#include <gtest/gtest.h>

#include "platform/bios/clock.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/mouse.h"
#include "platform/vga/screen.h"
#include "toolbox/state.h"
#include "toolbox/test_support.h"

namespace toolbox {
namespace {

using testing::area_is;
using testing::glyph_bit;
using testing::shows_text;
using testing::shows_underlined;
using testing::ToolboxMachine;

TEST(DrawButton, EditorButtonWithHotKey) {
  ToolboxMachine machine;
  // Without its "&" the label is 4 letters, 32 pixels wide. The middle of 240..296 is 268, so the
  // text starts at 268 - 16 = 252; the middle of 430..458 is 444, so the baseline is 444 + 8 =
  // 452.
  draw_button("&Goto", 240, 430, 296, 458, false, 7);
  // Raised: light top and left edges, dark bottom and right edges, 2 pixels each.
  EXPECT_TRUE(area_is(242, 430, 295, 431, 15));
  // The left edge covers x1 and x1 + 1 and starts below the two top rows.
  EXPECT_TRUE(area_is(240, 432, 241, 457, 15));
  // The bottom edge lies on y2 and y2 + 1 and the right edge on x2 and x2 + 1, so the button
  // reaches one pixel past its rectangle.
  EXPECT_TRUE(area_is(240, 458, 296, 459, 8));
  EXPECT_TRUE(area_is(296, 430, 297, 458, 8));
  // A patch of the face left of the label, which begins at x 252.
  EXPECT_TRUE(area_is(242, 432, 250, 436, 7));  // the face
  // "Goto" centred on (268, 452): from x 252, its G underlined.
  EXPECT_TRUE(shows_underlined(252, 452, 'G', 0, 7));
  EXPECT_TRUE(shows_text(260, 452, "oto", 0, 7));
  // draw_button leaves write mode replace and attribute 7: first colour 0 and second colour 7.
  EXPECT_EQ(platform::write_mode(), platform::WriteMode::kReplace);
  EXPECT_EQ(platform::first_color(), 0);
  EXPECT_EQ(platform::second_color(), 7);
}

// With drive_letters "ACD", B is a missing drive. Its label comes out in colour 8 only when
// drive_check is TRUE, and only then does button_letter change.
TEST(DrawButton, DriveCheckGreysMissingDrives) {
  struct Case {
    const char* label;
    bool check;
    int label_color;
    const char* button_letter;  // after the call; "-" when not set
  };
  const Case cases[] = {
      {"C", true, 0, "C"},  {"B", true, 8, "B"},  {"B", false, 0, "-"},
      {"&B", true, 8, "B"}, {"&D", true, 0, "D"}, {"&B", false, 0, "-"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label + std::string(c.check ? " checked" : " unchecked"));
    ToolboxMachine machine;
    vars().drive_letters = "ACD";
    vars().button_letter = "-";
    draw_button(c.label, 100, 100, 150, 120, c.check, 7);
    // Centre (125, 110): one letter at x 121, baseline 118.
    const char letter = c.label[0] == '&' ? c.label[1] : c.label[0];
    const bool underlined = c.label[0] == '&';
    EXPECT_TRUE(underlined ? shows_underlined(121, 118, letter, c.label_color, 7)
                           : shows_text(121, 118, std::string(1, letter), c.label_color, 7));
    // The "-" preset shows that an unchecked button leaves button_letter alone.
    EXPECT_EQ(vars().button_letter, c.button_letter);
  }
}

// The panel 10..60 x 20..50 reaches 61 and 51. The dark right edge covers y 20..21, so dark
// overwrites light where the top meets the right.
TEST(Draw3d, PanelCoversOnePixelMoreAndDarkEdgesWin) {
  ToolboxMachine machine;
  draw_3d_panel(10, 20, 60, 50, 3);
  // The fill lies inside the 2-pixel edges: x1 + 2 .. x2 - 1 by y1 + 2 .. y2 - 1.
  EXPECT_TRUE(area_is(12, 22, 59, 49, 3));
  EXPECT_TRUE(area_is(10, 20, 59, 21, 15));   // top
  EXPECT_TRUE(area_is(10, 22, 11, 49, 15));   // left
  EXPECT_TRUE(area_is(10, 50, 60, 51, 8));    // bottom
  EXPECT_TRUE(area_is(60, 20, 61, 50, 8));    // right, to x2 + 1
  EXPECT_EQ(platform::pixel(61, 51), 0);      // the outer corner stays open
  EXPECT_TRUE(area_is(62, 20, 62, 52, 0));    // nothing beyond
  EXPECT_TRUE(area_is(10, 52, 62, 52, 0));
  // draw_3d_panel draws its dark edges last, so the first colour is left at 8.
  EXPECT_EQ(platform::first_color(), 8);
}

TEST(Draw3d, EtchedLinesAndFrame) {
  ToolboxMachine machine;
  // Each 3D line is the given line in colour 15, with a second line in colour 8 one pixel below it
  // (hline) or to its right (vline).
  draw_3d_hline(10, 10, 100, 10);
  EXPECT_TRUE(area_is(10, 10, 100, 10, 15));
  EXPECT_TRUE(area_is(10, 11, 100, 11, 8));
  draw_3d_vline(10, 30, 10, 80);
  EXPECT_TRUE(area_is(10, 30, 10, 80, 15));
  EXPECT_TRUE(area_is(11, 30, 11, 80, 8));

  // Cleared so that the lines above don't show inside the frame.
  platform::clear_screen(0);
  draw_3d_frame(200, 100, 320, 300);
  EXPECT_TRUE(area_is(202, 100, 318, 100, 15));  // top: light, dark below
  EXPECT_TRUE(area_is(202, 101, 318, 101, 8));
  EXPECT_TRUE(area_is(320, 102, 320, 298, 15));  // right: light, dark to its right
  EXPECT_TRUE(area_is(321, 102, 321, 298, 8));
  EXPECT_TRUE(area_is(202, 300, 318, 300, 15));  // bottom
  EXPECT_TRUE(area_is(202, 301, 318, 301, 8));
  EXPECT_TRUE(area_is(200, 102, 200, 298, 15));  // left
  EXPECT_TRUE(area_is(201, 102, 201, 298, 8));
  // The frame draws only lines, so everything from (203, 103) inward keeps the cleared colour 0.
  EXPECT_TRUE(area_is(203, 103, 318, 298, 0));   // the inside stays
}

TEST(Draw3d, ShadowTextXorsTextAndShadowAndUndoesItself) {
  ToolboxMachine machine;
  // A ground of colour 2 makes the XOR visible: text pixels become 2 ^ 15 = 13.
  platform::set_first_color(2);
  platform::fill_rectangle(0, 0, 200, 60);
  const std::vector<uint8_t> before = platform::framebuffer();
  draw_shadow_text(20, 30, "Ty");
  for (int y = 10; y <= 40; ++y)
    for (int x = 16; x <= 44; ++x) {
      // TRUE when "Ty" drawn with left edge ox and baseline oy sets pixel (px, py). The cell's top
      // row is oy - 15, and col / 8 picks the letter.
      auto bit = [](int px, int py, int ox, int oy) {
        const int col = px - ox, row = py - (oy - 15);
        if (col < 0 || col >= 16 || row < 0 || row >= 16) return false;
        return glyph_bit(static_cast<unsigned char>("Ty"[col / 8]), row, col % 8);
      };
      // The text at (20, 30) XORs 15 and its shadow at (24, 34) XORs 8; where both hit, the pixel
      // is 2 ^ 15 ^ 8 = 5.
      const int want = 2 ^ (bit(x, y, 20, 30) ? 15 : 0) ^ (bit(x, y, 24, 34) ? 8 : 0);
      ASSERT_EQ(platform::pixel(x, y), want) << x << ", " << y;
    }
  EXPECT_EQ(platform::write_mode(), platform::WriteMode::kReplace);
  // Drawing the same text again XORs both layers back out, so the screen equals the snapshot.
  draw_shadow_text(20, 30, "Ty");
  EXPECT_EQ(platform::framebuffer(), before);
}

TEST(Draw3d, CentredTextAndButtonPanel) {
  ToolboxMachine machine;
  platform::set_colors(14, 0);
  // "Drives" is 6 letters, 48 pixels wide, so it starts at 100 - 4 x 6 = 76.
  draw_text_centered("Drives", 100, 50);
  EXPECT_TRUE(shows_text(76, 50, "Drives", 14, 0));
  draw_button_panel(300, 300, 350, 330);
  // draw_button_panel fills with color_button, which is 7 on this machine.
  EXPECT_TRUE(area_is(302, 302, 349, 329, 7));
}

// The area during a flash, seen by a screenshot that the script takes while the button
// is still held.
TEST(FlashButton, HoldsTheInversionUntilTheButtonIsReleased) {
  // The script presses the left button, takes the "held" screenshot while it is down, then
  // releases it.
  ToolboxMachine machine("press left\nshot held\nrelease left\n");
  draw_button("OK", 100, 100, 150, 120, false, 7);
  const std::vector<uint8_t> before = platform::framebuffer();
  // Waits until the press has arrived, so that flash_button starts with the button held and its
  // release wait really waits.
  testing::poll_until([] { return platform::mouse_buttons() != 0; });
  const uint32_t start = platform::bios_ticks();
  flash_button(100, 100, 150, 120);
  // Besides the release wait, the flash pauses at least 3 timer ticks.
  EXPECT_GE(platform::bios_ticks() - start, 3u);
  EXPECT_EQ(platform::framebuffer(), before);
  EXPECT_EQ(platform::mouse_buttons(), 0);
  // While the button is held, face 7 XOR color_light 15 gives 8.
  EXPECT_EQ(machine.shot_pixel("held", 110, 110), 7 ^ 15);  // the face inverted
  EXPECT_EQ(machine.shot_pixel("held", 160, 110), 0);       // outside untouched
}

// With no button held the release wait ends at once, so only the 3-tick pause counts; the upper
// bound of 4 allows one extra tick.
TEST(FlashButton, ByKeyboardInvertsForThreeTicks) {
  ToolboxMachine machine;
  draw_button("OK", 100, 100, 150, 120, false, 7);
  const std::vector<uint8_t> before = platform::framebuffer();
  const uint32_t start = platform::bios_ticks();
  flash_button(100, 100, 150, 120);
  EXPECT_GE(platform::bios_ticks() - start, 3u);
  EXPECT_LE(platform::bios_ticks() - start, 4u);
  EXPECT_EQ(platform::framebuffer(), before);
  EXPECT_EQ(platform::write_mode(), platform::WriteMode::kReplace);
}

TEST(InvertButton, StaysInvertedUntilTheSecondCall) {
  ToolboxMachine machine;
  draw_button("Go", 100, 100, 150, 120, false, 7);
  const std::vector<uint8_t> before = platform::framebuffer();
  invert_button(100, 100, 150, 120);
  // Between the calls the face stays inverted: 7 ^ 15 = 8.
  EXPECT_TRUE(area_is(103, 103, 110, 105, 7 ^ 15));
  EXPECT_EQ(platform::write_mode(), platform::WriteMode::kReplace);
  invert_button(100, 100, 150, 120);
  // The second call XORs the same area again, which restores every pixel.
  EXPECT_EQ(platform::framebuffer(), before);
}

}  // namespace
}  // namespace toolbox
