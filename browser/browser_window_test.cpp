// The browser window's layout, path line, rows and cursor row at their coordinates.
#include "browser/browser_window.h"

#include <gtest/gtest.h>

#include "browser/directory_reader.h"
#include "browser/state.h"
#include "browser/test_support.h"
#include "platform/vga/screen.h"
#include "toolbox/state.h"
#include "toolbox/test_support.h"

namespace browser {
namespace {

using testing::BrowserMachine;
using toolbox::testing::area_is;
using toolbox::testing::shows_text;

// The label centred on a button as draw_button puts it.
::testing::AssertionResult shows_label(const Rect& r, const std::string& label) {
  return shows_text((r.x1 + r.x2) / 2 - 4 * static_cast<int>(label.size()), (r.y1 + r.y2) / 2 + 8, label, 0, 7);
}

TEST(BrowserWindow, Layout) {
  BrowserMachine machine;
  draw_browser_window(2, 32, "File Editor v2.0");
  const auto& b = vars();
  EXPECT_EQ(b.scrollbar_x, 186);
  EXPECT_EQ(b.window_bottom_y, 432);
  EXPECT_EQ(b.scroll_zone_height, 170);

  EXPECT_EQ(star_box_rect(2, 32), (Rect{2, 32, 24, 50}));
  EXPECT_EQ(path_panel_rect(2, 32), (Rect{24, 32, 208, 50}));
  EXPECT_EQ(up_arrow_rect(2, 32), (Rect{187, 51, 209, 73}));
  EXPECT_EQ(up_track_rect(2, 32), (Rect{187, 75, 209, 245}));
  EXPECT_EQ(down_track_rect(2, 32), (Rect{187, 245, 209, 415}));
  EXPECT_EQ(down_arrow_rect(2, 32), (Rect{187, 417, 209, 439}));

  // The title in red on black, centred on x 105 with its baseline at 30.
  EXPECT_TRUE(shows_text(105 - 8 * 8, 30, "File Editor v2.0", 4, 0));
  // The etched title frame (2, 31)-(208, 12): light lines with dark ones beside them.
  EXPECT_TRUE(area_is(4, 12, 206, 12, 15));
  EXPECT_TRUE(area_is(4, 13, 206, 13, 8));
  EXPECT_TRUE(area_is(208, 14, 208, 29, 15));
  EXPECT_TRUE(area_is(2, 14, 2, 29, 15));
  EXPECT_TRUE(area_is(3, 14, 3, 29, 8));
  // The list panel (2, 51)-(186, 439): light top and left edges, dark bottom, grey
  // inside; its top row lies under the dark bottom edges of the "*" box and path panel.
  EXPECT_TRUE(area_is(2, 51, 186, 51, 8));
  EXPECT_TRUE(area_is(4, 52, 185, 52, 15));
  EXPECT_TRUE(area_is(2, 53, 3, 438, 15));
  EXPECT_TRUE(area_is(4, 439, 185, 440, 8));
  EXPECT_TRUE(area_is(4, 53, 184, 438, 7));
  // The path panel's face beside the "*" box.
  EXPECT_TRUE(area_is(27, 35, 206, 48, 7));
  // The buttons and their labels.
  EXPECT_TRUE(shows_label(star_box_rect(2, 32), "*"));
  EXPECT_TRUE(shows_label(up_track_rect(2, 32), "Up"));
  EXPECT_TRUE(shows_label(down_track_rect(2, 32), "Dn"));
  EXPECT_TRUE(shows_label(up_arrow_rect(2, 32), "\x1E"));
  EXPECT_TRUE(shows_label(down_arrow_rect(2, 32), "\x1F"));
  // Nothing right of the scroll column or below the window.
  EXPECT_TRUE(area_is(212, 0, 639, 479, 0));
  EXPECT_TRUE(area_is(0, 442, 639, 479, 0));
}

TEST(BrowserWindow, StartValues) {
  BrowserMachine machine;
  auto& b = vars();
  b.listing_top = 5;
  b.listing_cursor = 3;
  b.listing_lines.assign(3, "x");
  set_browser_start_values();
  EXPECT_EQ(b.window_origin_x, 2);
  EXPECT_EQ(b.window_origin_y, 32);
  EXPECT_EQ(b.scrollbar_x, 186);
  EXPECT_EQ(b.window_bottom_y, 432);
  EXPECT_EQ(b.scroll_zone_height, 170);
  EXPECT_EQ(b.listing_top, 0);
  EXPECT_EQ(b.listing_cursor, 0);
  EXPECT_EQ(b.listing_lines, std::vector<std::string>(kListingLimit + 1));
  EXPECT_EQ(b.listing_attributes.size(), static_cast<size_t>(kListingLimit + 1));
}

TEST(BrowserWindow, PathLine) {
  BrowserMachine machine;
  draw_browser_window(2, 32, "t");
  struct Case {
    const char* path;
    const char* shown;
  };
  // The second path is drawn over the longer first one.
  for (const Case c : {Case{"C:\\LONGNAME\\SUBDIR01\\TOOLS\\X\\", "C:\\...UBDIR01\\TOOLS\\X\\"},
                       Case{"C:\\DOS\\", "C:\\DOS\\               "},
                       Case{"C:\\ABCDEFGH\\IJKLMNO\\Q\\", "C:\\ABCDEFGH\\IJKLMNO\\Q\\"},
                       Case{"C:\\ABCDEFGH\\IJKLMNOP\\Q\\", "C:\\...EFGH\\IJKLMNOP\\Q\\"}}) {
    SCOPED_TRACE(c.path);
    toolbox::vars().current_path = c.path;
    draw_path_line(2, 32);
    EXPECT_TRUE(shows_text(30, 50, c.shown, 14, 7));
  }
}

TEST(BrowserWindow, RowsAndCursorRow) {
  BrowserMachine machine;
  toolbox::vars().program_title = "File Editor v2.0";
  toolbox::vars().current_path = "A:\\T30\\";
  open_browser_window();
  auto& b = vars();
  EXPECT_EQ(b.listing_count, 30);
  EXPECT_TRUE(shows_text(30, 50, "A:\\T30\\               ", 14, 7));
  for (int row = 0; row < 24; ++row) {
    SCOPED_TRACE(row);
    EXPECT_TRUE(shows_text(10, 69 + 16 * row, testing::shown_row(row), row == 0 ? 7 : 0, row == 0 ? 0 : 7));
  }
  // Scrolled: rows 0..23 show entries 6..29, the cursor on row 23 (entry 29).
  b.listing_top = 6;
  b.listing_cursor = 23;
  draw_listing(2, 32);
  draw_cursor_line(2, 32);
  for (int row = 0; row < 23; ++row) EXPECT_TRUE(shows_text(10, 69 + 16 * row, testing::shown_row(6 + row), 0, 7));
  EXPECT_TRUE(shows_text(10, 437, testing::shown_row(29), 7, 0));
  EXPECT_EQ(testing::shown_row(29), "f0029    txt        0 ");
  draw_cursor_line_plain(2, 32);
  EXPECT_TRUE(shows_text(10, 437, testing::shown_row(29), 0, 7));
}

TEST(BrowserWindow, ShownOnARealDisk) {
  BrowserMachine machine;
  toolbox::vars().program_title = "File Editor v2.0";
  toolbox::vars().current_path = "A:\\";
  open_browser_window();
  EXPECT_TRUE(shows_text(10, 69, "..", 0, 0) == false);  // the root has no ".."
  EXPECT_TRUE(shows_text(10, 69, testing::shown_row(0), 7, 0));
  EXPECT_EQ(testing::shown_row(0), "DOS             <DIR> ");
  testing::save_for_review("browser-window-a");
}

}  // namespace
}  // namespace browser
