// The file programs' entry actions in the browser on the floppy A:: going into
// directories and back, choosing a file or the volume label, and blank filler rows.
#include "browser/entry_actions.h"

#include <gtest/gtest.h>

#include "browser/browser_loop.h"
#include "browser/browser_window.h"
#include "browser/state.h"
#include "browser/test_support.h"
#include "platform/bios/clock.h"
#include "platform/dos/dos.h"
#include "platform/machine/record.h"
#include "toolbox/state.h"

namespace browser {
namespace {

using testing::browse_on;
using testing::BrowserMachine;
using testing::keys;
using testing::last_picture;
using testing::picture_shows_row;

TEST(EntryActions, ListingToFilename) {
  struct Case {
    const char* t;
    const char* name;
  };
  for (const Case c : {Case{"readme   txt", "readme.txt"}, Case{"DOS         ", "DOS"}, Case{"a        c  ", "a.c"},
                       Case{"makefile    ", "makefile"}, Case{"..          ", ".."}, Case{"tarnwel     ", "tarnwel"},
                       Case{"", ""}}) {
    SCOPED_TRACE(c.t);
    EXPECT_EQ(listing_to_filename(c.t), c.name);
  }
}

TEST(EntryActions, EnteredPath) {
  BrowserMachine machine;
  struct Case {
    const char* path;
    int row;
    const char* entered;
  };
  // A:\DOS\ lists "..", SUB, edit.com; A:\ lists DOS first and the label last.
  for (const Case c : {Case{"A:\\DOS\\", 0, "A:\\"}, Case{"A:\\DOS\\", 1, "A:\\DOS\\SUB\\"}, Case{"A:\\DOS\\", 2, ""},
                       Case{"A:\\DOS\\", 3, ""}, Case{"A:\\DOS\\SUB\\", 0, "A:\\DOS\\"}, Case{"A:\\", 0, "A:\\DOS\\"},
                       Case{"A:\\", 12, ""}}) {
    SCOPED_TRACE(std::string(c.path) + " row " + std::to_string(c.row));
    toolbox::vars().current_path = c.path;
    open_browser_window();
    EXPECT_EQ(entered_path(c.row), c.entered);
  }
}

struct Outcome {
  std::string current_path;
  std::string entry_name;
  bool label_chosen;
  bool cancelled;
};

TEST(EntryActions, FileEditorChoices) {
  struct Case {
    const char* start;
    std::string script;
    Outcome outcome;
  };
  // A:\ rows: DOS EMPTY SORTED T10 T23 T30 a.c hidden.sys makefile newyear.txt readme.txt
  // system.bin tarnwel (the label).
  const Case cases[] = {
      {"A:\\", "key Enter\nkey Enter\n" + keys("Down", 10) + "\nkey Enter", {"A:\\", "readme.txt", false, false}},
      {"A:\\", "key Enter\nkey Down Down\nkey Enter", {"A:\\DOS\\", "edit.com", false, false}},
      {"A:\\", "key Enter\nkey Down\nkey Enter\nkey Enter\nkey Enter", {"A:\\", "", false, true}},
      {"A:\\", "key End\nkey Enter", {"A:\\", "tarnwel", true, false}},
      {"A:\\", "key Down Down Down Down Down Down\nkey Enter", {"A:\\", "a.c", false, false}},
      {"A:\\", "click 50 180", {"A:\\", "makefile", false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // A walk that ends in a directory closes the browser there.
    BrowserMachine machine(c.script + (c.outcome.cancelled ? "\nkey Esc" : ""));
    browse_on(c.start, forms::kFileEditor);
    const auto& b = vars();
    EXPECT_EQ(toolbox::vars().current_path, c.outcome.current_path);
    EXPECT_EQ(b.entry_name, c.outcome.entry_name);
    EXPECT_EQ(b.label_chosen, c.outcome.label_chosen);
    EXPECT_EQ(b.browser_cancelled, c.outcome.cancelled);
  }
}

TEST(EntryActions, ChosenRowIsHighlightedForHalfASecond) {
  BrowserMachine machine("key Enter\nkey Down Down\nkey Enter");
  const uint32_t start = platform::bios_ticks();
  browse_on("A:\\", forms::kFileEditor);
  EXPECT_EQ(vars().entry_name, "edit.com");
  EXPECT_EQ(vars().listing_cursor, 2);
  EXPECT_EQ(platform::bios_ticks() - start, 2 * 3 + 9u);  // two arrow flashes, then the pause
  // Then the screen is cleared.
  EXPECT_EQ(last_picture().rgb, std::vector<uint32_t>(640 * 480, platform::palette_rgb(0)));
}

TEST(EntryActions, BlankFillerRowInTheFileEditorRingsAndGoesOn) {
  // The cursor on row 2 of A:\DOS\ (three entries); a click on row 20.
  BrowserMachine machine("key Enter\nkey Down Down\nclick 50 377\nkey Esc");
  browse_on("A:\\", forms::kFileEditor);
  EXPECT_EQ(platform::count_records("bell"), 1);
  EXPECT_EQ(vars().listing_cursor, 2);
  EXPECT_TRUE(vars().browser_cancelled);
  EXPECT_TRUE(picture_shows_row(last_picture(), 2, true));
  EXPECT_TRUE(picture_shows_row(last_picture(), 20, false));
}

TEST(EntryActions, FileTraceChoices) {
  struct Case {
    std::string script;
    std::string entry_name;
    int32_t attribute;
    bool label_chosen;
  };
  const Case cases[] = {
      {keys("Down", 7) + "\nkey Enter", "hidden.sys", platform::kHidden | platform::kArchive, false},
      {"key End\nkey Enter", "tarnwel", platform::kVolumeLabel, false},
      // A blank row ends the browser without a name, also after the last directory read
      // has left a name behind.
      {"click 50 420", "", -1, false},
      {"key Enter\nclick 50 420", "", -1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    BrowserMachine machine(c.script);
    vars().entry_attribute = -1;
    browse_on("A:\\", forms::kFileTrace);
    const auto& b = vars();
    EXPECT_EQ(b.entry_name, c.entry_name);
    EXPECT_EQ(b.entry_attribute, c.attribute);
    EXPECT_EQ(b.label_chosen, c.label_chosen);
    EXPECT_FALSE(b.browser_cancelled);
    EXPECT_TRUE(b.browser_done);
    EXPECT_EQ(platform::count_records("bell"), c.entry_name.empty() ? 1 : 0);
  }
}

}  // namespace
}  // namespace browser
