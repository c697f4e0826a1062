// The alarm, the pop-up choice at the mouse and the status line.
#include "toolbox/small_dialogs.h"

#include <gtest/gtest.h>

#include "platform/bios/clock.h"
#include "platform/bios/mouse.h"
#include "platform/machine/record.h"
#include "platform/vga/screen.h"
#include "toolbox/state.h"
#include "toolbox/test_support.h"

namespace toolbox {
namespace {

using testing::area_is;
using testing::shows_text;
using testing::ToolboxMachine;

TEST(SoundAlarm, ThreeToneTicksWithPauses) {
  ToolboxMachine machine;
  const uint32_t start = platform::bios_ticks();
  sound_alarm();
  const uint32_t ticks = platform::bios_ticks() - start;
  EXPECT_GE(ticks, 4u);  // three tones of at most one tick and three pauses of one
  EXPECT_LE(ticks, 6u);
  ASSERT_EQ(platform::count_records("speaker"), 3);
  for (const auto& r : platform::records()) {
    if (r.kind == "speaker") {
      EXPECT_EQ(r.detail, "3000");
    }
  }
  EXPECT_EQ(testing::alarm_count(), 1);
}

TEST(StatusLine, RedLineAtY430AndTheMessageBelow) {
  ToolboxMachine machine;
  show_status_line("Reading sector");
  EXPECT_TRUE(area_is(0, 430, 639, 430, 4));
  EXPECT_TRUE(area_is(0, 429, 639, 429, 0));
  EXPECT_TRUE(area_is(0, 431, 639, 431, 0));
  EXPECT_TRUE(shows_text(8, 448, "Reading sector ...", 14, 0));
  // A shorter message leaves the end of the longer one visible.
  show_status_line("Done");
  EXPECT_TRUE(shows_text(8, 448, "Done ...sector ...", 14, 0));
}

TEST(StatusLine, PaddedFormCoversTenMoreCells) {
  ToolboxMachine machine;
  show_status_line_padded("Reading sector 12345");
  show_status_line_padded("Done");
  EXPECT_TRUE(shows_text(8, 448, "Done ..." + std::string(10, ' '), 14, 0));
  EXPECT_TRUE(shows_text(8 + 8 * 18, 448, "45 ...", 14, 0));  // beyond the ten blanks
}

// The menu opens at the mouse, kept 100 pixels from the right and 60 from the bottom;
// its box is measured on a screenshot taken while it is open.
TEST(ChoosePopupItem, PlacedAtTheMouse) {
  struct Case {
    int mouse_x, mouse_y;
    bool corner;
    int at_x, at_y;  // the box's centre (centred form) or top-left corner (corner form)
  };
  const Case cases[] = {
      {630, 470, false, 540, 440},
      {300, 200, false, 300, 220},
      {500, 300, true, 500, 320},
      {100, 50, true, 100, 70},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.mouse_x) + ", " + std::to_string(c.mouse_y) + (c.corner ? " corner" : ""));
    ToolboxMachine machine("move " + std::to_string(c.mouse_x) + " " + std::to_string(c.mouse_y) +
                           "\nshot open\nkey Esc\n");
    platform::clear_screen(3);
    testing::poll_until([&] { return platform::mouse_x() == c.mouse_x; });
    const std::string items = "Output IN|_Hex|_Dec";
    EXPECT_EQ(c.corner ? choose_popup_item_corner(items) : choose_popup_item(items), 0);
    const auto box = machine.drawn_box("open", 3);
    if (c.corner) {
      EXPECT_EQ(box.x1, c.at_x);
      EXPECT_EQ(box.y1, c.at_y);
    } else {
      EXPECT_NEAR((box.x1 + box.x2) / 2.0, c.at_x, 2);
      EXPECT_NEAR((box.y1 + box.y2) / 2.0, c.at_y, 2);
    }
    EXPECT_EQ(testing::record_details("popup"),
              std::vector<std::string>{items + "\t" + (c.corner ? "0" : "1") + "\t0"});
  }
}

TEST(ChoosePopupItem, ResultsAndBells) {
  struct Case {
    const char* script;
    int result;
    int bells;
  };
  const Case cases[] = {
      {"key Esc", 0, 1},
      {"key Del", 0, 1},
      {"click 5 5", -2, 1},
      {"type d", 2, 0},
      {"key Down Enter", 2, 0},
      {"key Enter", 1, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    ToolboxMachine machine(std::string(c.script) + "\n");
    vars().dialog_choice = 99;
    EXPECT_EQ(choose_popup_item("Output IN|_Hex|_Dec"), c.result);
    EXPECT_EQ(vars().dialog_choice, c.result);
    EXPECT_EQ(platform::count_records("bell"), c.bells);
  }
}

}  // namespace
}  // namespace toolbox
