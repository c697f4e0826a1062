// The browser's drive change on the test disks: keys, clicks, cancels, a drive without a
// disk, and the refresh step as a hook.
#include "browser/drive_change.h"

#include <gtest/gtest.h>

#include "browser/browser_window.h"
#include "browser/state.h"
#include "browser/test_support.h"
#include "platform/dos/dos.h"
#include "platform/bios/keyboard.h"
#include "platform/machine/record.h"
#include "toolbox/state.h"
#include "toolbox/test_support.h"

namespace browser {
namespace {

using testing::BrowserMachine;
using toolbox::testing::area_is;
using toolbox::testing::shows_text;

// The browser open on A:\ with the cursor moved off row 0.
void open_on_a() {
  toolbox::vars().current_path = "A:\\";
  open_browser_window();
  // The cursor is moved off row 0 so each test can see whether a drive change resets it.
  vars().listing_cursor = 3;
}

// Panel at (260, 32), browser window at (2, 32), with the default refresh step.
void choose() { choose_drive_and_refresh(260, 32, 2, 32, true); }

TEST(DriveChange, KeyChoosesAnExistingDriveAndListsItsCurrentDirectory) {
  BrowserMachine machine("key f\nkey c");
  open_on_a();
  choose();
  const auto& t = toolbox::vars();
  // The unknown drive key rings once and the dialogue waits for the next key.
  EXPECT_EQ(platform::count_records("bell"), 1);  // f: no such drive
  EXPECT_EQ(t.current_drive_letter, 'C');
  EXPECT_EQ(vars().selected_row, 2);
  EXPECT_EQ(platform::current_drive(), platform::drive_number('C'));
  EXPECT_EQ(t.current_path, "C:\\DOS\\");  // C:'s current directory, not its root
  EXPECT_EQ(vars().listing_cursor, 0);
  EXPECT_EQ(vars().listing_count, 2);
  EXPECT_EQ(testing::shown_row(1).substr(0, 12), "util     exe");
  EXPECT_TRUE(shows_text(30, 50, "C:\\DOS\\               ", 14, 7));
  EXPECT_TRUE(shows_text(10, 69, testing::shown_row(0), 7, 0));
  EXPECT_TRUE(shows_text(10, 85, testing::shown_row(1), 0, 7));
  // The panel area from the header: (260 - 12, 32 - 12) to (260 + 122, 32 + 412).
  EXPECT_TRUE(area_is(248, 20, 382, 444, 0));
}

TEST(DriveChange, ClickOnAButtonChoosesItsDrive) {
  BrowserMachine machine("click 285 150");
  open_on_a();
  choose();
  EXPECT_EQ(toolbox::vars().current_path, "D:\\");
  EXPECT_EQ(platform::current_drive(), platform::drive_number('D'));
  // Clicking (285, 150) picks D:, whose first sorted row is ALMOST.
  EXPECT_EQ(testing::shown_row(0).substr(0, 6), "ALMOST");
  EXPECT_EQ(platform::count_records("bell"), 0);
}

TEST(DriveChange, CancelsLeaveDirectoryListingAndCursor) {
  struct Case {
    const char* script;
    int bells;
  };
  // The last script makes four inputs before Esc, each ringing without ending the dialogue.
  for (const Case c : {Case{"key Esc", 0}, Case{"key Alt+F4", 0}, Case{"click 300 300 right", 1},
                       Case{"click 315 100\nclick 200 100\nclick 285 35\nkey z\nkey Esc", 4}}) {
    SCOPED_TRACE(c.script);
    BrowserMachine machine(c.script);
    open_on_a();
    const std::vector<std::string> lines = vars().listing_lines;
    choose();
    EXPECT_EQ(toolbox::vars().current_drive_letter, 0);
    EXPECT_EQ(toolbox::vars().current_path, "A:\\");
    // The DOS current drive stays the machine's C: although current_path names A:.
    EXPECT_EQ(platform::current_drive(), platform::drive_number('C'));
    EXPECT_EQ(vars().listing_lines, lines);
    EXPECT_EQ(vars().listing_cursor, 3);
    EXPECT_EQ(platform::count_records("bell"), c.bells);
    EXPECT_TRUE(area_is(248, 20, 382, 444, 0));
  }
}

TEST(DriveChange, KeysTypedBeforeThePanelOpenedAreDropped) {
  BrowserMachine machine("key c\nkey Esc");
  open_on_a();
  // Waits until the typed c sits in the keyboard buffer before the panel opens; the result is a
  // cancel by Esc, so c was discarded.
  toolbox::testing::poll_until([] { return platform::key_waiting(); });
  choose();
  EXPECT_EQ(toolbox::vars().current_drive_letter, 0);
  EXPECT_EQ(toolbox::vars().current_path, "A:\\");
}

TEST(DriveChange, DriveWithoutADiskListsNothing) {
  BrowserMachine machine("key b");
  open_on_a();
  choose();
  EXPECT_EQ(toolbox::vars().current_path, "B:\\");
  EXPECT_EQ(vars().listing_count, 0);
  for (int i = 0; i <= 25; ++i) EXPECT_EQ(vars().listing_lines[i], std::string(44, ' '));
  EXPECT_EQ(platform::count_records("alert"), 0);
  // Row 0 carries the cursor colours, the other shown rows the plain ones.
  for (int row = 0; row < 24; ++row) EXPECT_TRUE(shows_text(10, 69 + 16 * row, std::string(22, ' '), row ? 0 : 7, row ? 7 : 0));
}

// Arguments of the last note_refresh call, read back by RefreshStepAndRefreshFlag.
int refreshed_x = 0, refreshed_y = 0;
void note_refresh(int32_t x, int32_t y) {
  refreshed_x = x;
  refreshed_y = y;
}

TEST(DriveChange, RefreshStepAndRefreshFlag) {
  BrowserMachine machine("key d\nkey d");
  open_on_a();
  // Without refresh, the choice is only recorded in current_drive_letter and selected_row.
  choose_drive_and_refresh(260, 32, 2, 32, false);
  EXPECT_EQ(toolbox::vars().current_drive_letter, 'D');
  EXPECT_EQ(vars().selected_row, 3);
  EXPECT_EQ(toolbox::vars().current_path, "A:\\");  // not taken over
  // The hook gets (bx, by) and does nothing else, so the drive is never taken over.
  choose_drive_and_refresh(260, 32, 7, 9, true, &note_refresh);
  EXPECT_EQ(refreshed_x, 7);
  EXPECT_EQ(refreshed_y, 9);
  EXPECT_EQ(toolbox::vars().current_path, "A:\\");
}

}  // namespace
}  // namespace browser
