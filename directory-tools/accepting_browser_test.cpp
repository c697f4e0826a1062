// The accepting browser worked by scripted keys and clicks on the browser's test disks:
// what accepts, what cancels, moving between directories and drives, and the release wait.
#include "directory-tools/accepting_browser.h"

#include <gtest/gtest.h>

#include "browser/state.h"
#include "browser/test_support.h"
#include "directory-tools/state.h"
#include "platform/bios/keyboard.h"
#include "platform/machine/record.h"
#include "toolbox/state.h"
#include "toolbox/test_support.h"

namespace directory_tools {
namespace {

using browser::testing::browse_on;
using browser::testing::BrowserMachine;
using toolbox::testing::alarm_count;

// The click on a blank row of the list (row 5) and on the "*" box.
constexpr char kBlankRow[] = "click 60 144";
constexpr char kStarBox[] = "click 10 40";

TEST(AcceptingBrowser, AcceptsTheListedDirectoryOrCancels) {
  struct Case {
    const char* start;
    std::string script;
    bool accepted;
    const char* path;
    int alarms;  // the attention signal of an acceptance by a row
  };
  const Case cases[] = {
      {"A:\\", "key End Enter", true, "A:\\", 1},                   // the volume label's row
      {"A:\\", "key Enter Down Down Enter", true, "A:\\DOS\\", 1},  // into DOS, then edit.com
      {"A:\\EMPTY\\", kBlankRow, true, "A:\\EMPTY\\", 1},           // a blank row below ".."
      {"A:\\EMPTY\\", kStarBox, true, "A:\\EMPTY\\", 0},            // the "*" box
      {"A:\\DOS\\", "key Enter\n" + std::string(kStarBox), true, "A:\\", 0},  // ".." lists the parent
      {"A:\\", "key Enter Down Enter Esc", false, "A:\\DOS\\SUB\\", 0},
      {"A:\\", "key Alt+F4", false, "A:\\", 0},
      {"A:\\", "click 60 100 right", false, "A:\\", 0},
      {"A:\\", "key Tab e\n" + std::string(kStarBox), true, "E:\\", 0},  // E: through the drive chooser
      {"A:\\", "key Tab Esc\n" + std::string(kStarBox), true, "A:\\", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + ": " + c.script);
    BrowserMachine machine(c.script);
    reset_vars();
    browse_on(c.start, kAcceptingForm);
    EXPECT_EQ(browser::vars().browser_accepted, c.accepted);
    EXPECT_EQ(toolbox::vars().current_path, c.path);
    EXPECT_EQ(alarm_count(), c.alarms);
    EXPECT_FALSE(browser::vars().browser_cancelled);
  }
}

TEST(AcceptingBrowser, TheReleaseFormDropsOneWaitingKey) {
  // After the "*" box the release wait takes "a" and drops it; "b" is left for the next step.
  BrowserMachine machine(std::string(kStarBox) + "\nkey a b");
  reset_vars();
  browse_on("A:\\", kAcceptingReleaseForm);
  EXPECT_TRUE(browser::vars().browser_accepted);
  int key = 0;
  while (!(key = platform::read_key_word())) {
  }
  EXPECT_EQ(key & 0xFF, 'b');
}

TEST(AcceptingBrowser, ReleaseWaitDropsKeysWhileAButtonIsHeld) {
  BrowserMachine machine("press left\nkey a b c\nrelease left\nkey z");
  while (!platform::key_waiting()) {
  }
  release_wait();
  int key = 0;
  while (!(key = platform::read_key_word())) {
  }
  EXPECT_EQ(key & 0xFF, 'z');
}

}  // namespace
}  // namespace directory_tools
