// The input box, the status message and the guarded reader on the headless screen: the
// box's layout and width, the screen under it restored, the answer, the status strip and
// a read whose error is trapped.
#include "directory-tools/frames.h"
#include "directory-tools/input_box.h"

#include <gtest/gtest.h>

#include "browser/directory_reader.h"
#include "browser/state.h"
#include "browser/test_support.h"
#include "directory-tools/guarded_reader.h"
#include "directory-tools/state.h"
#include "directory-tools/status_message.h"
#include "platform/bios/clock.h"
#include "platform/runtime/errors.h"
#include "platform/machine/record.h"
#include "platform/vga/screen.h"
#include "toolbox/frame.h"
#include "toolbox/state.h"
#include "toolbox/test_support.h"

namespace directory_tools {
namespace {

using toolbox::testing::picture_shows_text;
using toolbox::testing::area_is;
using toolbox::testing::shows_text;
using toolbox::testing::ToolboxMachine;

// A machine started by make-directory's frame, running `script`.
struct ToolMachine : ToolboxMachine {
  explicit ToolMachine(const std::string& script, const browser::testing::Options& options = {})
      : ToolboxMachine(script, options) {
    reset_vars();
    browser::reset_vars();
    toolbox::start_frame(directory_tools::frames::kMakeDirectory);
  }
};

void set_make_directory_box(const std::string& path) {
  auto& d = vars();
  d.box_title = "Make Directory";
  d.box_line1.clear();
  d.box_line2 = "[Path :" + path + "]";
  d.box_line3 = "Enter new Directory name:";
  toolbox::vars().input_prompt = "\x1A ";
}

// Stripes under the box, so that what it covers and restores shows.
int stripe_color(int y) { return 1 + (y / 4) % 14; }
void draw_stripes() {
  for (int y = 0; y < 480; ++y) {
    platform::set_colors(stripe_color(y), 0);
    platform::draw_line(0, y, 639, y);
  }
}

TEST(InputBox, LayoutAndRestoredScreen) {
  struct Case {
    std::string path;
    int w;  // the half width: 4 x (the longest of prompt + 12 and the four lines, + 2)
  };
  const Case cases[] = {{"C:\\", 108}, {"C:\\A\\VERY\\LONG\\PATH\\NAME\\", 4 * (33 + 2)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    ToolMachine machine("shot box\ntype new\nkey Enter");
    set_make_directory_box(c.path);
    draw_stripes();
    const platform::ScreenImage before = platform::save_rectangle(0, 0, 639, 479);
    input_box(12, 1, "");
    EXPECT_EQ(vars().input_answer, "new");
    EXPECT_EQ(platform::save_rectangle(0, 0, 639, 479).pixels, before.pixels);

    const platform::Picture p = machine.shot("box");
    auto at = [&](int x, int y) { return machine.shot_pixel("box", x, y); };
    const int left = 320 - c.w, right = 320 + c.w;
    EXPECT_EQ(at(left, 100), 15);        // the panel's lit left edge
    EXPECT_EQ(at(left + 20, 50), 15);    // and top edge
    EXPECT_EQ(at(right + 1, 100), 8);    // the dark right edge
    EXPECT_EQ(at(left + 20, 181), 8);    // and bottom edge
    EXPECT_EQ(at(left - 1, 100), stripe_color(100));  // nothing drawn beside it
    EXPECT_EQ(at(right + 2, 100), stripe_color(100));
    EXPECT_EQ(at(300, 45), stripe_color(45));
    EXPECT_TRUE(picture_shows_text(p, 320 - 4 * 14, 70, "Make Directory", 4, 7));
    const std::string line2 = "[Path :" + c.path + "]";
    EXPECT_TRUE(picture_shows_text(p, 320 - 4 * static_cast<int>(line2.size()), 110, line2, 0, 7));
    EXPECT_TRUE(picture_shows_text(p, 320 - 4 * 25, 130, "Enter new Directory name:", 0, 7));
    for (int y = 75; y <= 95; ++y) EXPECT_EQ(at(320, y), 7) << y;  // the empty first line keeps its row
    EXPECT_TRUE(picture_shows_text(p, left + 4, 170, "\x1A ", 14, 0));  // the field from 4 pixels inside
  }
}

TEST(InputBox, TheAnswer) {
  struct Case {
    const char* script;
    const char* default_text;
    const char* answer;
  };
  const Case cases[] = {
      {"type NEWDIR\nkey Enter", "", "NEWDIR"},
      {"key Enter", "", ""},
      {"type abc\nkey Esc\nkey Enter", "", ""},                  // Esc only clears the field
      {"type ABCDEFGHIJKLMNOP\nkey Enter", "", "ABCDEFGHIJKL"},  // at most 12 characters
      {"key Enter", "OLD", "OLD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    ToolMachine machine(c.script);
    set_make_directory_box("C:\\");
    input_box(12, 1, c.default_text);
    EXPECT_EQ(vars().input_answer, c.answer);
  }
}

TEST(StatusMessage, RuleTextAndClearing) {
  ToolMachine machine("");
  show_status_message("A much longer message than the next one");
  show_status_message("Problem getting directory!!!");
  EXPECT_TRUE(area_is(0, 430, 639, 430, 4));
  EXPECT_TRUE(shows_text(8, 448, "Problem getting directory!!!", 14, 0));
  EXPECT_TRUE(shows_text(8 + 8 * 28, 448, "he next one", 14, 0));  // exactly the text: the longer one shows behind it
  platform::set_colors(7, 7);
  platform::fill_rectangle(0, 0, 639, 479);
  clear_status_message();
  EXPECT_TRUE(area_is(0, 430, 639, 479, 0));
  EXPECT_TRUE(area_is(0, 0, 639, 429, 7));
}

// A reader that lists part of a directory and then fails.
void failing_reader() {
  auto& b = browser::vars();
  b.listing_lines[0] = "first";
  b.listing_count = 1;
  platform::raise_error(platform::error::kBadFunctionCall);
}

TEST(GuardedReader, ATrappedErrorIsShownAndReported) {
  ToolMachine machine("", browser::testing::TestDisks::get().drive_options());
  platform::set_colors(7, 7);
  platform::fill_rectangle(0, 0, 639, 479);
  const uint32_t ticks = platform::bios_ticks();
  read_directory_guarded_with(&failing_reader);
  EXPECT_FALSE(vars().dir_read_ok);
  EXPECT_EQ(platform::count_records("bell"), 1);
  EXPECT_GE(platform::bios_ticks() - ticks, 35u);
  EXPECT_TRUE(area_is(0, 430, 639, 479, 0));  // the strip, message and all, is cleared
  EXPECT_TRUE(area_is(0, 0, 639, 429, 7));
  EXPECT_EQ(browser::vars().listing_count, 1);

  // A read that succeeds shows nothing and leaves dir_read_ok TRUE again.
  toolbox::vars().current_path = "A:\\DOS\\";
  read_directory_guarded();
  EXPECT_TRUE(vars().dir_read_ok);
  EXPECT_EQ(platform::count_records("bell"), 1);
  EXPECT_EQ(browser::vars().listing_count, 3);  // "..", SUB and edit.com
}

}  // namespace
}  // namespace directory_tools
