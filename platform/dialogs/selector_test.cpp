#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <utility>

#include "platform/dialogs/dialogs.h"
#include "platform/dialogs/test_kit.h"
#include "platform/dos/dos.h"
#include "platform/runtime/errors.h"
#include "platform/testing/images.h"

namespace platform {
namespace {

using dialogs_test::DialogMachine;
namespace images = testing;

// Drive C: a FAT16 disk with
//   DATA.BIN NOTES.TXT README.TXT  DUMPS\OLD.TXT  SRC\A.TXT SRC\B.TXT  MANY\F01.TXT..F20.TXT
// and drive A: a FAT12 floppy with DISK.TXT.
class FileSelector : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = std::make_unique<images::TempFolder>();
    const auto c = images::make_hard_disk(folder->file("c.img"), 16, false);
    const auto a = images::make_floppy(folder->file("a.img"));
    const std::string file = folder->file("file");
    images::write_file(file, "text");
    for (const char* name : {"DATA.BIN", "NOTES.TXT", "README.TXT"}) images::mcopy_in(c, file, name);
    for (const char* directory : {"DUMPS", "SRC", "MANY"}) images::mmd(c, directory);
    for (const char* name : {"DUMPS/OLD.TXT", "SRC/A.TXT", "SRC/B.TXT"}) images::mcopy_in(c, file, name);
    for (int i = 1; i <= 20; ++i) images::mcopy_in(c, file, "MANY/F" + std::string(i < 10 ? "0" : "") + std::to_string(i) + ".TXT");
    images::mcopy_in(a, file, "DISK.TXT");
  }
  static void TearDownTestSuite() { folder.reset(); }

  static DialogMachine::Options drives(const std::string& current = "C:\\") {
    return {{"drive", "C=" + folder->file("c.img")}, {"drive", "A=" + folder->file("a.img")}, {"current", current}};
  }

  static std::unique_ptr<images::TempFolder> folder;
};
std::unique_ptr<images::TempFolder> FileSelector::folder;

// The box lies at 104-535 x 104-375: list rows at y 168 + 16 x row from x 120 to 283,
// the down arrow at 290-309 x 344-363, the drive field at 328-395 x 240-261, Return at
// 344-507 x 300-323, Cancel at 344-507 x 336-359.
struct SelectorCase {
  const char* path_mask;
  const char* proposed;
  const char* script;
  const char* expected;
};

TEST_F(FileSelector, KeysAndClicks) {
  const SelectorCase cases[] = {
      {"C:\\*.*", "", "key Enter", "C:\\"},
      {"c:\\dumps\\*.*", "", "type out.txt\nkey Enter", "C:\\DUMPS\\OUT.TXT"},
      {"C:\\DUMPS\\*.*", "new.dat", "key Enter", "C:\\DUMPS\\NEW.DAT"},
      {"C:\\DUMPS\\", "new.dat", "key Backspace Backspace Backspace Backspace Enter", "C:\\DUMPS\\NEW"},
      {"C:\\*.*", "x.txt", "key Esc", ""},
      {"C:\\*.*", "x.txt", "click 420 347", ""},
      {"C:\\*.*", "x.txt", "click 420 311", "C:\\X.TXT"},
      // The list: directories first, then the files that the mask matches.
      {"C:\\*.*", "", "key Down Down Down Down Enter", "C:\\DATA.BIN"},
      {"C:\\*.TXT", "", "key Down Down Down Down Enter", "C:\\NOTES.TXT"},
      {"C:\\*.*", "", "key End Enter", "C:\\README.TXT"},
      // Enter on a directory opens it; Enter with nothing chosen gives the directory.
      {"C:\\*.*", "", "key Down Down Down Enter\nkey Enter", "C:\\SRC\\"},
      {"C:\\*.*", "", "key Down Enter\nkey Down Down Enter", "C:\\DUMPS\\OLD.TXT"},
      {"C:\\SRC\\*.*", "", "key Down Enter\nkey Enter", "C:\\"},
      {"C:\\*.*", "", "type src\nkey Enter\nkey Enter", "C:\\SRC\\"},
      {"C:\\MANY\\*.*", "", "key PgDn Enter", "C:\\MANY\\F11.TXT"},
      {"C:\\MANY\\*.*", "", "key PgDn PgDn Up Enter", "C:\\MANY\\F19.TXT"},
      // A mask or a drive typed into the name field.
      {"C:\\*.*", "", "type *.bin\nkey Enter\nkey Down Down Down Down Enter", "C:\\DATA.BIN"},
      {"C:\\SRC\\*.*", "", "type a:\nkey Enter\nkey Down Enter", "A:\\DISK.TXT"},
      // By mouse: a click chooses, a second click opens or takes.
      {"C:\\*.*", "", "click 200 176\nclick 200 176\nkey Enter", "C:\\DUMPS\\"},
      {"C:\\*.*", "", "click 200 224\nclick 420 311", "C:\\DATA.BIN"},
      {"C:\\*.*", "", "click 200 224\nclick 200 224", "C:\\DATA.BIN"},
      {"C:\\*.*", "", "click 200 224\nclick 200 208\nkey Enter\nkey Enter", "C:\\SRC\\"},
      {"C:\\MANY\\*.*", "", "click 300 354\nclick 300 354\nclick 300 354\nclick 200 176\nclick 200 176",
       "C:\\MANY\\F03.TXT"},
      {"C:\\*.*", "", "click 360 250\nkey a\nkey Enter", "A:\\"},
      {"C:\\*.*", "", "drag 420 311 420 200\nkey Esc", ""},  // Return pressed, let go elsewhere
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    DialogMachine m(c.script, {}, drives());
    std::string result;
    try {
      result = file_selector("Sector Editor v2.0 - Dump", c.path_mask, c.proposed);
    } catch (const ScriptExhausted&) {
      ADD_FAILURE() << "the selector was still open when the script ran out";
    }
    EXPECT_EQ(result, c.expected);
    EXPECT_EQ(DialogMachine::last_detail("selector"),
              std::string("Sector Editor v2.0 - Dump\t") + c.path_mask + "\t" + c.expected);
  }
}

TEST_F(FileSelector, BadNamesAreRefusedWithTheBell) {
  DialogMachine m("type toolongname\nkey Enter\ntype /\nkey Esc", {}, drives());
  EXPECT_EQ(file_selector("T", "C:\\*.*", ""), "");
  EXPECT_EQ(count_records("bell"), 2);
}

TEST_F(FileSelector, StartsInItsOwnDirectoryForAMaskAlone) {
  DialogMachine m("key Enter\nkey Down Down Down Enter\nkey Enter\nkey Enter\nkey Esc\nkey Enter", {},
                  drives("C:\\DUMPS"));
  EXPECT_EQ(file_selector("T", "*.TXT", ""), "C:\\DUMPS\\");    // the DOS current directory at first
  EXPECT_EQ(file_selector("T", "C:\\*.*", ""), "C:\\SRC\\");
  EXPECT_EQ(file_selector("T", "*.*", ""), "C:\\SRC\\");        // where the last choice was made
  EXPECT_EQ(file_selector("T", "C:\\NOPE\\*.*", ""), "");        // a cancel leaves it
  EXPECT_EQ(file_selector("T", "*.*", ""), "C:\\SRC\\");
}

TEST_F(FileSelector, MissingDirectoryOrDriveFallsBack) {
  DialogMachine m("key Enter\nkey Enter\nkey Enter", {}, drives("C:\\SRC"));
  EXPECT_EQ(file_selector("T", "C:\\NOPE\\*.*", ""), "C:\\SRC\\");  // the drive's current directory
  EXPECT_EQ(file_selector("T", "Q:\\*.*", ""), "C:\\SRC\\");
  EXPECT_EQ(file_selector("T", "A:*.*", ""), "A:\\");
}

TEST_F(FileSelector, LeavesTheScreenAndTheDosCurrentPlaceAsTheyWere) {
  DialogMachine m("type a:\nkey Enter\ntype c:\nkey Enter\nkey Down Enter\nkey Esc", {}, drives("C:\\DUMPS"));
  for (int x = 0; x < 640; x += 5) {
    set_first_color(x % 16);
    draw_line(x, 0, 639 - x, 479);
  }
  set_colors(12, 9);
  const auto before = framebuffer();
  EXPECT_EQ(file_selector("T", "C:\\*.*", ""), "");
  EXPECT_TRUE(framebuffer() == before);
  EXPECT_EQ(first_color(), 12);
  EXPECT_EQ(current_drive(), drive_number('C'));
  std::string directory;
  ASSERT_EQ(get_current_directory(drive_number('C'), directory), 0);
  EXPECT_EQ(directory, "\\DUMPS");
}

TEST_F(FileSelector, CannotBeShownInTextMode) {
  DialogMachine m("", {}, drives());
  set_video_mode(kModeText);
  EXPECT_EQ(file_selector("T", "C:\\*.*", "A.TXT"), "");
}

// The selector's look: the box in its place, the cursor row of the list where the keys
// put it (the only row in the highlight colour), and the drive list opened under the drive
// field. The shots stay in shots/dialogs for a person to look at.
TEST_F(FileSelector, Look) {
  DialogMachine m(
      "key Down Down Down Down\nshot selector\nkey Enter\n"
      "key Down Down Down\nshot selector-many\nclick 360 250\nshot selector-drives\nkey Esc\nkey Esc",
      dialogs_test::look_shots_dir(), drives());
  file_selector("Sector Editor v2.0 - Dump to file", "C:\\*.*", "");
  file_selector("Run ZIP v2.0 - ADD from", "C:\\MANY\\*.TXT", "");
  // The colour at the left edge of list row r (rows 16 pixels high from y 168).
  auto row_colour = [&m](const std::string& shot, int row) { return m.shot_pixel(shot, 122, 168 + 16 * row + 2); };
  for (const auto& [shot, cursor] : {std::pair<std::string, int>{"selector", 3}, {"selector-many", 2}}) {
    SCOPED_TRACE(shot);
    const auto box = m.drawn_box(shot);
    EXPECT_EQ(std::tie(box.x1, box.y1, box.x2, box.y2), std::make_tuple(104, 104, 535, 375));
    for (int row = 0; row < 12; ++row)
      if (row != cursor) {
        EXPECT_NE(row_colour(shot, row), row_colour(shot, cursor)) << row;
      }
  }
  // The drive list's first entry, A:, in the highlight colour where the Return button was.
  EXPECT_EQ(m.shot_pixel("selector-drives", 335, 300), row_colour("selector-many", 2));
  EXPECT_NE(m.shot_pixel("selector-many", 335, 300), row_colour("selector-many", 2));
}

}  // namespace
}  // namespace platform
