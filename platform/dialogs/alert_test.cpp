#include "platform/dialogs/dialogs.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "platform/dialogs/test_kit.h"

namespace platform {
namespace {

using dialogs_test::DialogMachine;

// Three buttons, centred: Replace 184-263, Backup 280-359, Abort 376-455, rows 260-283.
const char* const kText = "Sector Editor v2.0||File already exists! ";
const char* const kButtons = "_Replace|_Backup|_Abort";

struct AlertCase {
  const char* script;
  int default_button;
  int expected;
};

TEST(AlertBox, KeysAndClicks) {
  const AlertCase cases[] = {
      {"key Enter", 1, 1},
      {"key Enter", 3, 3},
      {"key Right Enter", 1, 2},
      {"key Right Enter", 3, 1},   // wraps to the first
      {"key Left Enter", 1, 3},    // wraps to the last
      {"key Left Left Right Enter", 3, 2},
      {"key b", 1, 2},             // hot keys in either case, at once
      {"key B", 1, 2},
      {"key a", 1, 3},
      {"key x Up Down Enter", 2, 2},  // other keys do nothing
      {"key Esc", 2, 0},
      {"key Enter", 0, 0},         // no default: nothing highlighted
      {"key Right Enter", 0, 1},
      {"key Left Enter", 9, 3},
      {"click 320 271", 1, 2},
      {"click 415 271", 1, 3},
      {"click 100 100\nkey Enter", 2, 2},             // a click beside the buttons
      {"click 320 271 right\nkey Enter", 1, 1},       // the right button chooses nothing
      {"drag 320 271 320 200\nkey Enter", 1, 1},      // pressed, but let go elsewhere
      {"drag 320 200 320 271\nkey Enter", 3, 3},      // let go on a button not pressed
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    DialogMachine m(c.script);
    EXPECT_EQ(alert_box(kIconQuestion, kText, c.default_button, kButtons), c.expected);
    EXPECT_EQ(DialogMachine::last_detail("alert"),
              std::string(kText) + "\t" + kButtons + "\t" + std::to_string(c.expected));
  }
}

TEST(AlertBox, LabelWithoutMarkHasNoHotKey) {
  DialogMachine m("key r\nkey Enter");
  EXPECT_EQ(alert_box(kIconQuestion, "Run ZIP v2.0||File does NOT exist", 2, "Retry|Abort"), 2);
}

TEST(AlertBox, ButtonHeldAtOpeningIsNotAClick) {
  DialogMachine m("move 320 271\npress\nwait 1\nrelease\nkey Enter");
  while (mouse_buttons() == 0) read_key_word();  // the button is down on Backup before the alert opens
  EXPECT_EQ(alert_box(kIconStop, kText, 1, kButtons), 1);
}

// Draws the same strokes in the drawing state that a caller left.
void draw_strokes() {
  draw_line(0, 0, 200, 0);
  draw_text(0, 40, "AB");
  fill_rectangle(10, 50, 30, 60);
}

void set_caller_state() {
  set_colors(12, 9);
  set_write_mode(WriteMode::kXor);
  set_line_style(0xF0F0);
  set_line_width(3);
  set_font_height(8);
  set_bold(true);
  set_view(150, 150, 100, 100, 400, 400);
}

TEST(AlertBox, GivesBackTheScreenAndTheDrawingState) {
  std::vector<uint8_t> expected;
  {
    DialogMachine m("");
    for (int x = 0; x < 640; x += 7) {
      set_first_color(x % 16);
      draw_line(x, 0, 639 - x, 479);
    }
    set_caller_state();
    draw_strokes();
    expected = framebuffer();
  }
  DialogMachine m("key Right\nkey Esc");
  for (int x = 0; x < 640; x += 7) {
    set_first_color(x % 16);
    draw_line(x, 0, 639 - x, 479);
  }
  set_caller_state();
  const auto before = framebuffer();
  EXPECT_EQ(alert_box(kIconStop, kText, 1, kButtons), 0);
  EXPECT_TRUE(framebuffer() == before);
  EXPECT_EQ(first_color(), 12);
  EXPECT_EQ(second_color(), 9);
  draw_strokes();
  EXPECT_TRUE(framebuffer() == expected);
}

TEST(AlertBox, ShowsSixteenLinesAtMost) {
  std::string text = "Line 1";
  for (int i = 2; i <= 20; ++i) text += "|Line " + std::to_string(i);
  DialogMachine with16("shot a\nkey Esc");
  alert_box(kIconNone, text.substr(0, text.find("|Line 17")), 1, "_OK!");
  const auto box16 = with16.drawn_box("a");
  DialogMachine with20("shot a\nkey Esc");
  alert_box(kIconNone, text, 1, "_OK!");
  const auto box20 = with20.drawn_box("a");
  EXPECT_EQ(box20.y2 - box20.y1, box16.y2 - box16.y1);
  EXPECT_EQ(DialogMachine::last_detail("alert"), text + "\t_OK!\t0");
}

TEST(AlertBox, CannotBeShownInTextMode) {
  DialogMachine m("");
  set_video_mode(kModeText);
  EXPECT_EQ(alert_box(kIconStop, kText, 1, kButtons), 0);
  EXPECT_EQ(DialogMachine::last_detail("alert"), std::string(kText) + "\t" + kButtons + "\t0");
}

// Each icon in its 40 x 40 place, 16 pixels in from the box's top left corner: the three
// icons differ from each other and from the place without an icon, where the text starts.
// The shots stay in shots/dialogs for a person to look at.
TEST(AlertLook, EachIcon) {
  std::vector<std::vector<int>> places;
  for (int icon = 0; icon <= 3; ++icon) {
    const std::string name = "alert-icon-" + std::to_string(icon);
    DialogMachine m("shot " + name + "\nkey Esc\n", dialogs_test::look_shots_dir());
    alert_box(icon, kText, 1, kButtons);
    const auto box = m.drawn_box(name);
    std::vector<int> place;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) place.push_back(m.shot_pixel(name, box.x1 + 16 + x, box.y1 + 16 + y));
    // Without an icon the place holds the start of the text: the face and the text colour.
    const size_t colours = std::set<int>(place.begin(), place.end()).size();
    if (icon == 0) {
      EXPECT_EQ(colours, 2u);
    } else {
      EXPECT_GE(colours, 3u) << icon;
    }
    places.push_back(place);
  }
  for (size_t i = 0; i < places.size(); ++i)
    for (size_t j = i + 1; j < places.size(); ++j) EXPECT_NE(places[i], places[j]) << i << " " << j;
}

}  // namespace
}  // namespace platform
