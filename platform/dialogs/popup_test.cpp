#include "platform/dialogs/dialogs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "platform/dialogs/test_kit.h"

namespace platform {
namespace {

using dialogs_test::DialogMachine;

// Centred on the screen: the box 272-367 x 195-284, the title above a rule, then the
// items at rows 225-242, 243-260 and 261-278.
const char* const kItems = "Output TO|_Screen|_Printer|_Disk";

struct PopupCase {
  const char* script;
  int mode;
  int expected;
};

TEST(PopupMenu, KeysAndClicks) {
  const PopupCase cases[] = {
      {"key Enter", 2, 1},
      {"key Down Enter", 2, 2},
      {"key Down Down Down Enter", 2, 1},  // wraps to the first
      {"key Up Enter", 2, 3},              // wraps to the last
      {"key p", 2, 2},                     // hot keys in either case, at once
      {"key P", 2, 2},
      {"key d", 2, 3},
      {"key x Left Right Enter", 2, 1},    // other keys, and Left and Right outside mode 3
      {"key Esc", 2, 0},
      {"key Del", 2, 0},
      {"click 320 251 right", 2, 0},
      {"click 10 10", 2, -2},              // outside the box
      {"click 639 479", 2, -2},
      {"click 320 251", 2, 2},
      {"move 320 269\nkey Enter", 2, 3},   // the pointer highlights
      {"move 320 269\nmove 10 10\nkey Enter", 2, 3},  // and leaving the box keeps it
      {"click 320 205\nkey Enter", 2, 1},  // the title is no item
      {"drag 320 233 320 269", 2, 3},      // chosen where the button comes up
      {"drag 320 233 10 10\nkey Esc", 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    DialogMachine m(c.script);
    EXPECT_EQ(popup_menu(kItems, 0, 0, c.mode), c.expected);
    EXPECT_EQ(DialogMachine::last_detail("popup"),
              std::string(kItems) + "\t" + std::to_string(c.mode) + "\t" + std::to_string(c.expected));
  }
}

TEST(PopupMenu, LeftAndRightEndModeThree) {
  const PopupCase cases[] = {
      {"key Left", 3, -1},
      {"key Right", 3, -1},
      {"key Down Enter", 3, 2},
      {"key Left Enter", 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    DialogMachine m(c.script);
    EXPECT_EQ(popup_menu(kItems, 100, 100, c.mode), c.expected);
  }
}

TEST(PopupMenu, ButtonHeldAtOpeningIsNotAClick) {
  DialogMachine m("press\nwait 1\nrelease\nclick 320 251");
  while (mouse_buttons() == 0) read_key_word();  // the button is down before the menu opens
  EXPECT_EQ(popup_menu(kItems, 0, 0, kPopupScreenCentre), 2);
}

TEST(PopupMenu, ListWithoutItemsGivesNothingAtOnce) {
  DialogMachine m("");  // a menu that waited for input would run out of script
  EXPECT_EQ(popup_menu("Output TO", 100, 100, 0), 0);
  EXPECT_EQ(popup_menu("", 100, 100, 0), 0);
  std::string many = "Too many";
  for (int i = 0; i < 40; ++i) many += "|Item";
  EXPECT_EQ(popup_menu(many, 100, 100, 0), 0);
  EXPECT_EQ(DialogMachine::last_detail("popup"), many + "\t0\t0");
}

struct PlacementCase {
  int x, y, mode;
  int left, top;  // where the box's top-left corner lands; -1: centred on the screen
};

TEST(PopupMenu, PlacedByModeAndKeptOnTheScreen) {
  int width = 0, height = 0;
  {
    DialogMachine m("shot p\nkey Esc");
    popup_menu(kItems, 0, 0, kPopupScreenCentre);
    const auto box = m.drawn_box("p");
    width = box.x2 - box.x1 + 1;
    height = box.y2 - box.y1 + 1;
    EXPECT_EQ(box.x1, (640 - width) / 2);
    EXPECT_EQ(box.y1, (480 - height) / 2);
  }
  const PlacementCase cases[] = {
      {100, 50, 0, 100, 50},
      {600, 450, 0, 640 - width, 480 - height},
      {-20, -30, 0, 0, 0},
      {600, 10, 3, 640 - width, 10},
      {320, 240, 1, 320 - width / 2, 240 - height / 2},
      {0, 0, 1, 0, 0},
      {630, 470, 1, 640 - width, 480 - height},
      {540, 440, 1, 540 - width / 2, 480 - height},
      {5, 470, 2, (640 - width) / 2, (480 - height) / 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y) + " mode " + std::to_string(c.mode));
    DialogMachine m("shot p\nkey Esc");
    popup_menu(kItems, c.x, c.y, c.mode);
    const auto box = m.drawn_box("p");
    EXPECT_EQ(box.x1, c.left);
    EXPECT_EQ(box.y1, c.top);
    EXPECT_EQ(box.x2 - box.x1 + 1, width);
    EXPECT_EQ(box.y2 - box.y1 + 1, height);
  }
}

// Each placing mode near the screen's edges: the menu lies wholly on the screen, and Down
// moves the highlight, which changes the menu's pixels and nothing around it. The shots
// stay in shots/dialogs for a person to look at.
TEST(PopupLook, EachModeNearTheEdges) {
  const struct {
    int x, y, mode;
  } looks[] = {{600, 450, 0}, {630, 5, 1}, {5, 470, 2}, {-10, 300, 3}};
  for (const auto& l : looks) {
    SCOPED_TRACE(l.mode);
    const std::string name = "popup-mode-" + std::to_string(l.mode);
    DialogMachine m("shot " + name + "\nkey Down\nshot " + name + "-down\nkey Esc\n", dialogs_test::look_shots_dir());
    popup_menu(kItems, l.x, l.y, l.mode);
    const auto box = m.drawn_box(name);
    EXPECT_GE(box.x1, 0);
    EXPECT_GE(box.y1, 0);
    EXPECT_LE(box.x2, 639);
    EXPECT_LE(box.y2, 479);
    const auto moved = m.drawn_box(name + "-down");
    EXPECT_EQ(std::tie(moved.x1, moved.y1, moved.x2, moved.y2), std::tie(box.x1, box.y1, box.x2, box.y2));
    int changed = 0;
    for (int y = box.y1; y <= box.y2; ++y)
      for (int x = box.x1; x <= box.x2; ++x) changed += m.shot_pixel(name, x, y) != m.shot_pixel(name + "-down", x, y);
    EXPECT_GT(changed, 0);
  }
}

}  // namespace
}  // namespace platform
