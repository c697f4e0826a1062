// The drive panel and the drive chooser on the headless screen, worked by scripted keys
// and clicks.
#include "toolbox/drive_panel.h"

#include <gtest/gtest.h>

#include "platform/bios/clock.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/mouse.h"
#include "platform/machine/record.h"
#include "platform/vga/screen.h"
#include "toolbox/drawing.h"
#include "toolbox/state.h"
#include "toolbox/test_support.h"

namespace toolbox {
namespace {

using testing::area_is;
using testing::shows_text;
using testing::ToolboxMachine;

// The panel origin. Its frame runs from (10, 10) to (140, 430), and a title starts at x 150.
constexpr int kX = 20, kY = 20;

// The letter's label centred on its button: x = middle - 4, baseline = middle + 8.
::testing::AssertionResult shows_label(char letter, int color, bool underlined = false) {
  const ButtonRect r = drive_button_rect(kX, kY, letter - 'A');
  // For example, A sits at (20, 40)-(70, 60), so its label starts at x 45 - 4 = 41 with baseline
  // 50 + 8 = 58.
  const int x = (r.x1 + r.x2) / 2 - 4, y = (r.y1 + r.y2) / 2 + 8;
  return underlined ? testing::shows_underlined(x, y, letter, color, 7)
                    : shows_text(x, y, std::string(1, letter), color, 7);
}

TEST(DrivePanel, Layout) {
  ToolboxMachine machine;
  // Only A, C and D exist, so B and the whole right column are greyed.
  vars().drive_letters = "ACD";
  vars().program_title = "Sector Editor v2.0";
  draw_drive_panel(kX, kY);
  const ButtonRect a = drive_button_rect(kX, kY, 0), m = drive_button_rect(kX, kY, 12),
                   n = drive_button_rect(kX, kY, 13), z = drive_button_rect(kX, kY, 25);
  // Each row sits 30 pixels below the one before it: M, in row 12, is at y 40 + 360 = 400. N
  // starts the right column 60 pixels over.
  EXPECT_EQ((ButtonRect{20, 40, 70, 60}), a);
  EXPECT_EQ((ButtonRect{20, 400, 70, 420}), m);
  EXPECT_EQ((ButtonRect{80, 40, 130, 60}), n);
  EXPECT_EQ((ButtonRect{80, 400, 130, 420}), z);
  // Existing drives black, missing ones dark grey, in both columns.
  EXPECT_TRUE(shows_label('A', 0));
  EXPECT_TRUE(shows_label('B', 8));
  EXPECT_TRUE(shows_label('C', 0));
  EXPECT_TRUE(shows_label('D', 0));
  EXPECT_TRUE(shows_label('M', 8));
  EXPECT_TRUE(shows_label('Z', 8));
  EXPECT_TRUE(area_is(a.x1 + 2, a.y1 + 2, a.x1 + 10, a.y2 - 1, 7));
  // The caption and the etched frame (10, 10)-(140, 430).
  EXPECT_TRUE(shows_text(52, 36, "Drives", 14, 0));
  EXPECT_TRUE(area_is(12, 10, 138, 10, 15));
  EXPECT_TRUE(area_is(12, 11, 138, 11, 8));
  EXPECT_TRUE(area_is(140, 12, 140, 428, 15));
  EXPECT_TRUE(area_is(141, 12, 141, 428, 8));
  EXPECT_TRUE(area_is(12, 430, 138, 430, 15));
  // The title in shadowed text at (150, 20): white where only the text is.
  bool white = false;
  // The 18-character title spans 144 pixels from x 150. Over black, the text alone XORs to 15, and
  // shadowed parts to 15 ^ 8 = 7.
  for (int x = 150; x < 150 + 8 * 18 && !white; ++x)
    for (int y = 5; y <= 20; ++y) white |= platform::pixel(x, y) == 15;
  EXPECT_TRUE(white);
}

TEST(DrivePanel, Variants) {
  struct Case {
    const char* name;
    void (*draw)(int32_t, int32_t);
    bool titled;
    bool hot_keys;
  };
  const Case cases[] = {
      {"plain", &draw_drive_panel_plain, false, false},
      {"hotkeys", &draw_drive_panel_hotkeys, false, true},
      {"cluster/sector", &draw_drive_panel_cluster_sector, true, true},
      {"with mode", [](int32_t x, int32_t y) { draw_drive_panel_with_mode(x, y, "Write"); }, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ToolboxMachine machine;
    // With A and C existing, A is black and B greyed in every variant, underlined or not.
    vars().drive_letters = "AC";
    vars().program_title = "T";
    c.draw(kX, kY);
    EXPECT_TRUE(shows_label('A', 0, c.hot_keys));
    EXPECT_TRUE(shows_label('B', 8, c.hot_keys));
    // TRUE when anything is drawn in the band right of the panel, that is, when the variant has a
    // title.
    EXPECT_EQ(!area_is(150, 0, 639, 40, 0), c.titled);
  }
}

TEST(DrivePanel, TitlesOfTheVariants) {
  ToolboxMachine machine;
  vars().program_title = "Tarnwel Converter";
  draw_drive_panel_cluster_sector(kX, kY);
  const std::vector<uint8_t> with_title = platform::framebuffer();
  // The title drawn once more XOR-s itself away: what is left is the plain panel.
  draw_shadow_text(kX + 130, kY, "Tarnwel Converter - Cluster/Sector");
  EXPECT_TRUE(area_is(150, 0, 639, 40, 0));
  // Removing the title changed the screen, which shows a title was there.
  EXPECT_NE(platform::framebuffer(), with_title);
}

struct ChooserCase {
  const char* name;
  const char* script;
  int chosen;  // current_drive_letter afterwards
  int bells;
};

// Rows are 40..60, 70..90 and so on, and columns are 20..70 and 80..130. So (105, 75) hits O, a
// missing drive; (75, 45) hits the gap between the columns; (45, 65) hits the gap between rows;
// and (45, 25) is inside the frame but above the first row. A tap presses and releases between two
// reads of the mouse.
TEST(ChooseDrive, KeysAndClicks) {
  // Panel at (20, 20), drives A, C and D.
  const ChooserCase cases[] = {
      {"a missing letter rings, an existing one is taken", "type b\ntype c", 'C', 1},
      {"lower and upper case alike", "type D", 'D', 0},
      {"Esc cancels", "key Esc", 0, 0},
      {"Alt+F4 cancels", "key Alt+F4", 0, 0},
      {"digits and other keys are ignored", "type 1\nkey F1\ntype a", 'A', 0},
      {"a click on a button", "click 45 45", 'A', 0},
      {"a missing drive's button in the right column", "click 105 75\nkey Esc", 0, 1},
      {"the gap between the columns", "click 75 45\nkey Esc", 0, 1},
      {"between the rows", "click 45 65\nkey Esc", 0, 1},
      {"left of the frame", "click 5 45\nkey Esc", 0, 1},
      {"below the frame", "click 45 435\nkey Esc", 0, 1},
      {"inside the frame above the buttons", "click 45 25\nkey Esc", 0, 1},
      {"a missing drive's button, then an existing one", "click 45 75\nclick 45 105", 'C', 1},
      {"the right button cancels with a bell", "click 45 45 right", 0, 1},
      // Press and release in one batch, between two reads of the mouse.
      {"a quick click on a button", "tap 45 75\ntap 45 140", 'D', 1},
      {"a quick right click", "tap 45 45 right", 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string script = std::string(c.script) + "\n";
    ToolboxMachine machine(script);
    vars().drive_letters = "ACD";
    // Starting from a value other than 0 shows that a cancel resets the choice.
    vars().current_drive_letter = 'Z';
    choose_drive(kX, kY);
    EXPECT_EQ(vars().current_drive_letter, c.chosen);
    // Each refused key or click, and the right-button cancel, rings the bell once.
    EXPECT_EQ(platform::count_records("bell"), c.bells);
  }
}

TEST(ChooseDrive, FlashesTheChoiceAndErasesThePanelButNotTheTitle) {
  for (const char* script : {"type c\n", "key Esc\n"}) {
    SCOPED_TRACE(script);
    ToolboxMachine machine(script);
    vars().drive_letters = "ACD";
    vars().program_title = "Sector Editor v2.0";
    platform::set_first_color(5);
    // Colour 5 everywhere makes the erased area stand out from the untouched rest.
    platform::fill_rectangle(0, 0, 639, 479);
    const uint32_t start = platform::bios_ticks();
    choose_drive(kX, kY);
    const bool chosen = script[0] == 't';
    // Only a taken drive flashes, which pauses 3 ticks; Esc returns without a flash.
    EXPECT_EQ(platform::bios_ticks() - start >= 3, chosen);  // the flash pauses 3 ticks
    // The erased area is (kX - 12, kY - 12)-(kX + 122, kY + 412), filled with color_background 0.
    EXPECT_TRUE(area_is(8, 8, 142, 432, 0));
    EXPECT_TRUE(area_is(0, 0, 7, 479, 5));
    EXPECT_TRUE(area_is(143, 40, 639, 479, 5));
    EXPECT_FALSE(area_is(150, 0, 639, 30, 5));  // the title beside it stays
  }
}

TEST(ChooseDrive, TypedAheadKeysAreDropped) {
  ToolboxMachine machine("type c\ntype d\n");
  vars().drive_letters = "ACD";
  // Waiting until "c" has arrived makes it a typed-ahead key, which the chooser's flush drops; "d"
  // comes later and is taken.
  testing::poll_until([] { return platform::key_waiting(); });  // "c" waits before the chooser opens
  choose_drive(kX, kY);
  EXPECT_EQ(vars().current_drive_letter, 'D');
}

TEST(ChooseDrive, WaitsForTheMouseButtonToComeUp) {
  // The button held when the chooser opens, over drive A: not taken as a click.
  ToolboxMachine machine("move 45 45\npress left\nwait 1\nrelease left\ntype d\n");
  vars().drive_letters = "ACD";
  // The chooser opens with the button held over A. wait_mouse_release lets the release pass, so A
  // is not chosen and no bell rings.
  testing::poll_until([] { return platform::mouse_buttons() != 0; });
  choose_drive(kX, kY);
  EXPECT_EQ(vars().current_drive_letter, 'D');
  EXPECT_EQ(platform::count_records("bell"), 0);
}

TEST(ChooseDrive, SecondFormUsesThePanelVariables) {
  // With the panel at (300, 100), x 325 is in column 0 (300..350) and y 190 in row 2 (180..200),
  // which is letter C.
  ToolboxMachine machine("click 325 190\n");
  vars().drive_letters = "ACD";
  vars().drive_panel_x = 300;
  vars().drive_panel_y = 100;
  choose_drive(&draw_drive_panel_plain);
  EXPECT_EQ(vars().current_drive_letter, 'C');
}

}  // namespace
}  // namespace toolbox
