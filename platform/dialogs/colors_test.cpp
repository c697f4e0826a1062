#include <gtest/gtest.h>

#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/test_kit.h"
#include "platform/runtime/errors.h"

namespace platform {
namespace {

using dialogs_test::DialogMachine;

TEST(DialogColors, EveryMachineStartsWithTheLayersOwnPairs) {
  // A few pairs by the colours every dialog is seen drawn with.
  struct Known {
    int pair, first, second;
    const char* drawn;
  };
  const Known known[] = {{0, 0, 7, "alert text black on a light grey face"},
                         {4, 15, 8, "edges lit white and shadowed dark grey"},
                         {6, 1, 0, "a blue focus frame and a black outline"}};
  {
    DialogMachine m("");
    set_dialog_colors(3, 9, 10);
    set_dialog_colors(8, 0x1F, 2);  // colours are palette indices: 1F is 15
    EXPECT_EQ(dialog_first_color(3), 9);
    EXPECT_EQ(dialog_second_color(3), 10);
    EXPECT_EQ(dialog_first_color(8), 15);
    reset_dialog_colors();
    EXPECT_EQ(dialog_first_color(3), 0);
    set_dialog_colors(0, 5, 6);
  }
  DialogMachine m("");
  for (const Known& k : known) {
    SCOPED_TRACE(k.drawn);
    EXPECT_EQ(dialog_first_color(k.pair), k.first);
    EXPECT_EQ(dialog_second_color(k.pair), k.second);
  }
}

TEST(DialogColors, PairOutsideTheTableIsError5) {
  DialogMachine m("");
  for (int pair : {-1, 9}) {
    try {
      set_dialog_colors(pair, 1, 2);
      ADD_FAILURE() << pair;
    } catch (const UnhandledError& e) {
      EXPECT_EQ(e.number(), 5);
    }
    EXPECT_THROW(dialog_first_color(pair), UnhandledError);
  }
}

// Every pair set to colours of its own, none of them the background.
void set_unusual_pairs() {
  set_dialog_colors(0, 9, 2);    // alert text, face
  set_dialog_colors(1, 13, 6);   // pop-up items, face
  set_dialog_colors(2, 11, 12);  // titles, rule
  set_dialog_colors(4, 14, 0);   // edges
  set_dialog_colors(5, 10, 4);   // highlight
  set_dialog_colors(6, 5, 1);    // focus frame, outline
  set_dialog_colors(8, 15, 7);   // icon sign, stop body
}

TEST(DialogColors, PaintTheAlert) {
  // The alert of the stop icon: box 168-471 x 178-301, icon at 184-223 x 194-233,
  // default button Replace at 184-263 x 260-283.
  DialogMachine m("shot alert\nkey Esc");
  set_unusual_pairs();
  alert_box(kIconStop, "Sector Editor v2.0||File already exists! ", 1, "_Replace|_Backup|_Abort");
  EXPECT_EQ(m.shot_pixel("alert", 168, 240), 1);   // outline
  EXPECT_EQ(m.shot_pixel("alert", 169, 240), 14);  // lit edge
  EXPECT_EQ(m.shot_pixel("alert", 470, 240), 0);   // shadowed edge
  EXPECT_EQ(m.shot_pixel("alert", 300, 185), 2);   // face
  EXPECT_EQ(m.shot_pixel("alert", 203, 198), 7);   // stop body
  EXPECT_EQ(m.shot_pixel("alert", 182, 270), 5);   // focus frame of the default button
  int text_pixels = 0;
  for (int x = 240; x < 400; ++x)
    for (int y = 190; y < 240; ++y) text_pixels += m.shot_pixel("alert", x, y) == 9;
  EXPECT_GT(text_pixels, 100);
}

TEST(DialogColors, PaintThePopup) {
  // Centred: box 272-367 x 195-284, the rule at y 221, item 1 at 225-242.
  DialogMachine m("shot popup\nkey Esc");
  set_unusual_pairs();
  popup_menu("Output TO|_Screen|_Printer|_Disk", 0, 0, kPopupScreenCentre);
  EXPECT_EQ(m.shot_pixel("popup", 272, 240), 1);  // outline
  EXPECT_EQ(m.shot_pixel("popup", 300, 280), 6);  // face
  EXPECT_EQ(m.shot_pixel("popup", 320, 221), 12);  // rule under the title
  EXPECT_EQ(m.shot_pixel("popup", 362, 226), 10);  // highlight bar
  int title = 0, items = 0, highlighted = 0;
  for (int x = 276; x < 364; ++x) {
    for (int y = 199; y < 220; ++y) title += m.shot_pixel("popup", x, y) == 11;
    for (int y = 225; y < 243; ++y) highlighted += m.shot_pixel("popup", x, y) == 4;
    for (int y = 243; y < 279; ++y) items += m.shot_pixel("popup", x, y) == 13;
  }
  EXPECT_GT(title, 50);
  EXPECT_GT(highlighted, 30);
  EXPECT_GT(items, 50);
}

}  // namespace
}  // namespace platform
