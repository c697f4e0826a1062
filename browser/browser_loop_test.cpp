// The browser loop worked by scripted keys and clicks on the test disks: scrolling,
// the hit zones of the window, closing, the drive chooser and the accepting form.
#include "browser/browser_loop.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "browser/browser_window.h"
#include "browser/state.h"
#include "browser/test_support.h"
#include "platform/backend/png.h"
#include "platform/bios/clock.h"
#include "platform/machine/record.h"
#include "platform/vga/screen.h"
#include "toolbox/state.h"

namespace browser {
namespace {

using testing::browse_on;
using testing::BrowserMachine;
using testing::keys;
using testing::last_picture;
using testing::picture_shows_row;

// An open-entry action that notes the row and ends the browser.
std::vector<int32_t> rows_opened;
// Redrawing the cursor row puts back the highlight a click removed. Setting browser_done ends
// browse in the same pass, so no Esc is scripted after a chosen row.
void note_row(int32_t x, int32_t y) {
  rows_opened.push_back(vars().selected_row);
  draw_cursor_line(x, y);
  vars().browser_done = true;
}
// A non-accepting form with the default drive refresh: Esc, Alt+F4, the right button and the star
// box all set browser_cancelled.
constexpr BrowserForm kNoting{.open_entry = &note_row};

// The view as listing_top and listing_cursor, compared as a pair and printed by operator<< in
// failure messages.
struct View {
  int32_t top, cursor;
  bool operator==(const View&) const = default;
};
std::ostream& operator<<(std::ostream& out, const View& v) { return out << "top " << v.top << ", cursor " << v.cursor; }
View view() { return {vars().listing_top, vars().listing_cursor}; }

// Each case runs a fresh machine, ends with Esc and checks both the view and which of the 24 rows
// is highlighted.
TEST(BrowserLoop, ScrollKeys) {
  struct Case {
    const char* path;
    std::string script;
    View view;
  };
  // T30 holds 30 entries. 23 Downs reach cursor 23, Downs 24..29 scroll to top 6, and the 30th
  // does nothing since 6 + 24 > 29. PgDn from (0, 0) gives top min(23, 6) = 6 and keeps cursor 0.
  // From End, 23 Ups walk the cursor to 0 at top 6, and a 24th scrolls to top 5. T10 and T23 hold
  // at most 23 entries, so their cursor stops on entry 9 or 22. substr(4) drops the first four
  // characters of the keys() script, so its keys continue the "key End " line.
  const Case cases[] = {
      {"A:\\T30\\", keys("Down", 23), {0, 23}},
      {"A:\\T30\\", keys("Down", 29), {6, 23}},
      {"A:\\T30\\", keys("Down", 30), {6, 23}},
      {"A:\\T30\\", "key End", {6, 23}},
      {"A:\\T30\\", "key PgDn", {6, 0}},
      {"A:\\T30\\", "key Down Down Down PgDn", {6, 3}},
      {"A:\\T30\\", "key PgDn PgUp", {0, 0}},
      {"A:\\T30\\", "key End PgUp", {0, 0}},
      {"A:\\T30\\", "key End " + keys("Up", 23).substr(4), {6, 0}},
      {"A:\\T30\\", "key End " + keys("Up", 24).substr(4), {5, 0}},
      {"A:\\T30\\", "key End Home", {0, 0}},
      {"A:\\T30\\", "key Down Down KP8", {0, 1}},
      {"A:\\T10\\", keys("Down", 15), {0, 9}},
      {"A:\\T10\\", "key PgDn", {0, 9}},
      {"A:\\T10\\", "key End", {0, 9}},
      {"A:\\T10\\", "key End PgUp", {0, 0}},
      {"A:\\T10\\", "key End Home", {0, 0}},
      {"A:\\T23\\", keys("Down", 30), {0, 22}},
      {"A:\\T23\\", "key PgDn", {0, 22}},
      {"A:\\T23\\", "key End", {0, 22}},
      {"E:\\", "key Down End PgDn Up PgUp Down", {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.path) + " " + c.script);
    // Esc closes the browser once the scripted keys are done.
    BrowserMachine machine(c.script + "\nkey Esc");
    browse_on(c.path, kNoting);
    EXPECT_EQ(view(), c.view);
    // The window shows the listing from listing_top with the cursor row highlighted.
    for (int row = 0; row < 24; ++row) EXPECT_TRUE(picture_shows_row(last_picture(), row, row == c.view.cursor)) << row;
  }
}

TEST(BrowserLoop, ScrollingFlashesButHomeAndEndDoNot) {
  struct Case {
    const char* script;
    uint32_t ticks;  // three for each flash, the closing "*" box included
  };
  // Home and End flash nothing, so only the closing Esc's star box flash counts: 3 ticks. Down,
  // Up, PgDn and PgUp flash four buttons, plus the close, 5 x 3 = 15.
  for (const Case c : {Case{"key Home End", 3}, Case{"key Down Up PgDn PgUp", 15}}) {
    SCOPED_TRACE(c.script);
    BrowserMachine machine(std::string(c.script) + "\nkey Esc");
    const uint32_t start = platform::bios_ticks();
    browse_on("A:\\T30\\", kNoting);
    EXPECT_EQ(platform::bios_ticks() - start, c.ticks);
  }
}

TEST(BrowserLoop, ClickZones) {
  struct Case {
    std::string script;
    View view;
    int32_t row;  // the row handed to the open-entry action, -1 for none
  };
  const std::string down = "key Down\n", scrolled = "key PgDn Down\n";  // views (0, 1) and (6, 1)
  // Rows are (y - 52) / 16: y 67 is row 0, 68 row 1, 435 row 23. x 2, x 186 and y 436 lie just
  // outside the list. In the scroll column each button ignores its top edge: 245 pages up, 246
  // pages down, and 74, 75 and 417 do nothing. From (6, 1), y 245 pages up to (0, 0). A click at y
  // 300 hands row 15 to the action, the visible row and not entry 21.
  const Case cases[] = {
      {"click 50 52", {0, 0}, 0},
      {"click 50 67", {0, 0}, 0},
      {"click 50 68", {0, 0}, 1},
      {"click 185 100", {0, 0}, 3},
      {"click 3 435", {0, 0}, 23},
      {down + "click 2 100", {0, 1}, -1},
      {down + "click 186 300", {0, 1}, -1},
      {down + "click 100 436", {0, 1}, -1},
      {down + "click 198 300", {6, 1}, -1},
      {down + "click 187 246", {6, 1}, -1},
      {down + "click 208 430", {0, 2}, -1},
      {down + "click 198 418", {0, 2}, -1},
      {down + "click 198 439", {0, 2}, -1},
      {down + "click 198 416", {0, 1}, -1},
      {down + "click 198 417", {0, 1}, -1},
      {down + "click 198 440", {0, 1}, -1},
      {down + "click 209 300", {0, 1}, -1},
      {down + "click 100 20", {0, 1}, -1},
      {scrolled + "click 198 245", {0, 0}, -1},
      {scrolled + "click 198 76", {0, 0}, -1},
      {scrolled + "click 198 73", {6, 0}, -1},
      {scrolled + "click 198 52", {6, 0}, -1},
      {scrolled + "click 198 74", {6, 1}, -1},
      {scrolled + "click 198 75", {6, 1}, -1},
      {scrolled + "click 198 51", {6, 1}, -1},
      {scrolled + "click 100 300", {6, 1}, 15},
      // Press and release in one batch, between two reads of the mouse.
      {"tap 50 68", {0, 0}, 1},
      {down + "tap 198 418", {0, 2}, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // Cases that open no row end with Esc, which on this form sets browser_cancelled. A row opened
    // by note_row ends the loop with browser_cancelled still false.
    BrowserMachine machine(c.script + (c.row < 0 ? "\nkey Esc" : ""));
    // rows_opened is shared by all cases, so it is emptied before each run.
    rows_opened.clear();
    browse_on("A:\\T30\\", kNoting);
    EXPECT_EQ(view(), c.view);
    EXPECT_EQ(rows_opened, c.row < 0 ? std::vector<int32_t>{} : std::vector<int32_t>{c.row});
    EXPECT_EQ(vars().browser_cancelled, c.row < 0);
  }
}

TEST(BrowserLoop, ClickWithoutEffectLeavesTheCursorRowPlainUntilTheNextRedraw) {
  struct Case {
    const char* script;
    int row;
    bool highlighted;
  };
  // A click at (100, 20) lies above the window and hits no zone, so the highlight it removed stays
  // off row 1. End then Home redraw, and row 0 is highlighted again.
  for (const Case c : {Case{"key Down\nclick 100 20", 1, false}, Case{"key Down\nclick 100 20\nkey End Home", 0, true}}) {
    SCOPED_TRACE(c.script);
    BrowserMachine machine(std::string(c.script) + "\nkey Esc");
    browse_on("A:\\T30\\", kNoting);
    EXPECT_TRUE(picture_shows_row(last_picture(), c.row, c.highlighted));
  }
}

TEST(BrowserLoop, ClosingWithoutAChoice) {
  // The star box includes its corners, so (2, 32) closes like (13, 40). The right button closes
  // even after a key moved the cursor. Taps, pressed and released between two polls, act like
  // clicks.
  for (const char* script : {"key Esc", "key Alt+F4", "click 13 40", "click 2 32", "click 100 300 right",
                             "key Down\nclick 50 100 right", "tap 13 40", "tap 100 300 right"}) {
    SCOPED_TRACE(script);
    BrowserMachine machine(script);
    // Set beforehand so the test shows that browse clears browser_accepted at its start.
    vars().browser_accepted = true;
    browse_on("A:\\", forms::kFileEditor);
    const auto& b = vars();
    EXPECT_TRUE(b.browser_done);
    EXPECT_TRUE(b.browser_cancelled);
    EXPECT_FALSE(b.label_chosen);
    EXPECT_FALSE(b.browser_accepted);
    EXPECT_EQ(b.entry_name, "");
    // Closing leaves the listed directory unchanged.
    EXPECT_EQ(toolbox::vars().current_path, "A:\\");
    // The screen is cleared on return.
    EXPECT_EQ(std::count(platform::framebuffer().begin(), platform::framebuffer().end(), 0),
              static_cast<long>(platform::framebuffer().size()));
  }
}

TEST(BrowserLoop, DriveChooserFromTabAndPathPanel) {
  // x 24 lies on the "*" box and on the path panel: both act.
  for (const char* script : {"key Tab\nkey d\nkey Esc", "key Shift+Tab\nkey d\nkey Esc",
                             "click 100 40\nkey d\nkey Esc", "click 208 50\nkey d\nkey Esc", "click 24 40\nkey d"}) {
    SCOPED_TRACE(script);
    BrowserMachine machine(script);
    browse_on("A:\\", kNoting);
    EXPECT_EQ(toolbox::vars().current_path, "D:\\");
    EXPECT_EQ(vars().listing_count, 3);
    EXPECT_TRUE(vars().browser_cancelled);
  }
}

// Counters for the accepting form's hooks, reset before each case.
int after_drive = 0, refreshes = 0;
void count_after_drive() { ++after_drive; }
void count_refresh(int32_t, int32_t) { ++refreshes; }

TEST(BrowserLoop, AcceptingForm) {
  struct Case {
    const char* script;
    bool accepted;
  };
  const BrowserForm accepting{.open_entry = &note_row, .drive_refresh = &count_refresh,
                              .after_drive_choice = &count_after_drive, .accepting = true};
  for (const Case c : {Case{"click 13 40", true}, Case{"key Esc", false}, Case{"key Alt+F4", false},
                       Case{"click 100 300 right", false}, Case{"key Tab\nkey d\nkey Tab\nkey Esc\nclick 13 40", true}}) {
    SCOPED_TRACE(c.script);
    BrowserMachine machine(c.script);
    after_drive = refreshes = 0;
    browse_on("A:\\", accepting);
    EXPECT_EQ(vars().browser_accepted, c.accepted);
    // The accepting form never sets browser_cancelled, whichever way it closes.
    EXPECT_FALSE(vars().browser_cancelled);
    EXPECT_EQ(vars().entry_name, "");
    EXPECT_EQ(toolbox::vars().current_path, "A:\\");  // the refresh step is the form's
  }
  // These counts come from the last case alone, since the counters are reset per case. Both Tabs
  // run after_drive_choice, but only the first, where d picks a drive, calls the refresh; the
  // second chooser is left with Esc.
  EXPECT_EQ(after_drive, 2);
  EXPECT_EQ(refreshes, 1);
}

// The browser at work, with screenshots for a person to look at (TARNWEL_TEST_SHOTS):
// each shot shows the path line and the cursor row where the keys and clicks put them.
TEST(BrowserLoop, ShownAtWork) {
  // End Up Up leaves top 6 and cursor 21, on entry 27, and the click at (100, 20) hits nothing.
  // Home and a click at (50, 52) then open row 0, the ".." entry. Four Downs put the cursor on row
  // 4 of the root.
  BrowserMachine machine(
      "key End Up Up\nshot scrolled\nkey Tab\nshot chooser\nkey Esc\nclick 100 20\nshot clicked\nkey Home\n"
      "click 50 52\nkey Down Down Down Down\nshot subdirectory\nkey Esc");
  browse_on("A:\\T30\\", forms::kFileEditor);
  EXPECT_EQ(toolbox::vars().current_path, "A:\\");
  std::map<std::string, platform::Picture> shots;
  // Each shot record names a PNG file; the map keys it by the file's stem, the name given in the
  // script.
  for (const auto& r : platform::records()) {
    if (r.kind != "shot") continue;
    const std::filesystem::path file(r.detail);
    ASSERT_TRUE(platform::read_png(file.string(), shots[file.stem().string()])) << r.detail;
  }
  ASSERT_EQ(shots.size(), 4u);
  constexpr int kYellow = 14, kGrey = 7, kBlack = 0;
  // The path padded to 22 columns, as draw_path_line draws it.
  const std::string t30 = "A:\\T30\\" + std::string(15, ' ');
  const std::string cursor_t30 = "f0027    txt        0 ";
  // The path line at (30, 50), yellow on grey; the cursor row in grey on black.
  for (const char* name : {"scrolled", "chooser", "clicked"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(testing::picture_shows_text(shots[name], 30, 50, t30, kYellow, kGrey));
  }
  for (const char* name : {"scrolled", "chooser"}) {
    SCOPED_TRACE(name);
    // Row 21's baseline: 69 + 16 * 21 = 405.
    EXPECT_TRUE(testing::picture_shows_text(shots[name], 10, 69 + 16 * 21, cursor_t30, kGrey, kBlack));
  }
  // The click on the path line and Home, then ".." clicked: the root, T23 under the cursor.
  EXPECT_TRUE(testing::picture_shows_text(shots["subdirectory"], 30, 50, "A:\\" + std::string(19, ' '), kYellow, kGrey));
  // Row 4 of the root listing, at baseline 69 + 64 = 133.
  EXPECT_TRUE(testing::picture_shows_text(shots["subdirectory"], 10, 69 + 16 * 4, "T23" + std::string(13, ' ') + "<DIR> ",
                                 kGrey, kBlack));
  testing::copy_shots_for_review("browser");
}

}  // namespace
}  // namespace browser
