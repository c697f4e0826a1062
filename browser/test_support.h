// Helpers of the browser's tests: the test disks (FAT images made by mkfs.fat and filled
// by mcopy/mmd, a host directory, a drive without a disk), a headless machine started by
// the file editor's frame on those drives, and checks of text on captured pictures.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "browser/browser_loop.h"
#include "platform/testing/images.h"
#include "platform/vga/screen.h"
#include "toolbox/test_support.h"

namespace browser::testing {

using Options = std::vector<std::pair<std::string, std::string>>;

// The disks, made once per test program and removed at its end.
//   A: a.img, 1.44 MB FAT12, label TARNWEL. Root: README.TXT (1234 bytes, 1995-01-02
//      13:05:08), MAKEFILE, A.C, NEWYEAR.TXT (2000-01-01), HIDDEN.SYS (hidden),
//      SYSTEM.BIN (system), the directories DOS (holding SUB and EDIT.COM), T30, T10
//      and T23 (29, 9 and 22 files besides ".."), EMPTY and SORTED (DOS, AUTOEXEC.BAT,
//      COMMAND.COM, !BANG.TXT, 1DIGIT.TXT, _UNDER.TXT).
//   B: a drive without a disk.
//   C: a host directory: HUGE.BIN (1234567890 bytes, sparse), NOTE.TXT, and DOS (the
//      current directory of C:, holding UTIL.EXE).
//   D: d.img, FAT16 without a label: BIG (1100 files), EXACT (1023 files) and ALMOST
//      (1022 files), the files F0001.TXT on.
//   E: e.img, an empty 1.44 MB floppy without a label.
class TestDisks {
 public:
  static const TestDisks& get();
  // The drive options of the machine; the current drive is C:.
  Options drive_options() const;
  std::string path(const std::string& name) const { return folder_.file(name); }

 private:
  TestDisks();
  platform::testing::TempFolder folder_;
};

// A headless machine on the test disks running `script`, with fresh toolbox and browser
// states started by the file editor's frame (current_path "C:\DOS\", drive_letters
// "ABCDE") and the window origin (2, 32).
class BrowserMachine : public toolbox::testing::ToolboxMachine {
 public:
  explicit BrowserMachine(const std::string& script = "", const Options& extra = {});
};

// Whether the 8 x 16 cells from (x, baseline y) of the picture show `text` in fg on bg.
using toolbox::testing::picture_shows_text;

// The first 22 columns of listing row i as the window shows it.
std::string shown_row(int i);

// Whether row `row` of the window at (2, 32) shows listing entry listing_top + row, as
// the cursor row (light grey on black) or as a normal row (black on light grey).
::testing::AssertionResult picture_shows_row(const platform::Picture& picture, int row, bool highlighted);

// The picture of the screen at the end of the last browse (its after_loop hook).
platform::Picture& last_picture();
void capture_picture();

// Opens the window on `path` (program_title "File Editor v2.0") and runs browse with
// `form`, whose after_loop, when it has none, captures last_picture().
void browse_on(const std::string& path, BrowserForm form);

// "key NAME NAME ..." with `name` count times.
std::string keys(const std::string& name, int count);

// Writes the screen as NAME.png into the folder named by TARNWEL_TEST_SHOTS, when set,
// for a person to look at; copy_shots_for_review does the same with every screenshot the
// script took (as PREFIX-SHOT.png).
void save_for_review(const std::string& name);
void copy_shots_for_review(const std::string& prefix);

}  // namespace browser::testing
