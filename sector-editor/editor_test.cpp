// The sector editor's screen, run as the real program on real images: byte changes in
// both panes written back and judged by mtools and fsck.fat, the questions before a write
// and before changes are given up, a write-protected disk, and the moves with their
// wrap-around at either end.
#include <gtest/gtest.h>

#include <filesystem>

#include "disk/test_support.h"
#include "hexedit/test_support.h"
#include "sector-editor/test_support.h"

namespace sector_editor {
namespace {

using platform::testing::fsck_problems;
using platform::testing::ImageSpec;
using platform::testing::make_floppy;
using platform::testing::make_hard_disk;
using platform::testing::mcopy_in;
using platform::testing::mtype;
using platform::testing::pattern_bytes;
using platform::testing::read_file;
using platform::testing::write_file;
using testing::click_char;
using testing::click_value;
using testing::Machine;
using testing::open_at;
using platform::testing::ProgramRun;

constexpr char kDiscardQuestion[] = "Sector Editor v2.0||DATA has been modified!|Continue anyways?";

std::string write_question(int32_t sector) {
  return "Sector Editor v2.0||Write Sector " + std::to_string(sector) + " ... |Be Careful! This is permanent.";
}

// A FAT16 hard disk as C: (behind a partition table) holding DATA.BIN, 5000 known bytes.
class SectorEditorOnHardDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    hd = make_hard_disk(m.file("hd.img"), 16, true);
    write_file(m.file("data.bin"), data);
    mcopy_in(hd, m.file("data.bin"), "DATA.BIN");
    m.option("drive", "C=" + hd.path);
    sector = testing::first_sector_of(hd, "DATA    BIN") + 1;  // the file's bytes 512..1023
  }
  // The script that opens the file's second sector and changes byte (2, 3) to A5h in the
  // value pane and byte (5, 9) to "Z" in the character pane.
  std::string open_and_edit() const {
    return open_at('h', 's', 'c', sector, false) + click_value(2, 3) + "type A5\nkey Enter\n" + click_char(5, 9) +
           "type Z\nkey Enter\n";
  }
  std::string edited_data() const {
    std::string edited = data;
    edited[512 + 16 * 2 + 3] = static_cast<char>(0xA5);
    edited[512 + 16 * 5 + 9] = 'Z';
    return edited;
  }

  Machine m;
  ImageSpec hd;
  std::string data = pattern_bytes(5000, 7);
  int32_t sector = 0;
};

TEST_F(SectorEditorOnHardDisk, WriteChangesExactlyTheTwoEditedBytes) {
  const ProgramRun run = m.run(open_and_edit() + "key w\nkey c\nkey Esc\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(testing::alert_texts(run), std::vector<std::string>{write_question(sector)});
  EXPECT_EQ(mtype(hd, "DATA.BIN"), edited_data());
  EXPECT_EQ(fsck_problems(hd), "");
}

TEST_F(SectorEditorOnHardDisk, AbortAtTheWriteQuestionWritesNothing) {
  const std::string before = read_file(hd.path);
  const ProgramRun run = m.run(open_and_edit() + "key w\nkey a\nkey Esc\nkey y\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(testing::alert_texts(run), (std::vector<std::string>{write_question(sector), kDiscardQuestion}));
  EXPECT_EQ(run.count("bell"), 1);
  EXPECT_TRUE(read_file(hd.path) == before);
}

// No keeps the sector and its changed bytes for every move, by key and by mouse; the
// write that follows then writes them to the sector they were made in.
TEST_F(SectorEditorOnHardDisk, NoAtTheDiscardQuestionKeepsTheChanges) {
  const std::vector<std::string> moves = {
      "key Down\n", "key Up\n", "key PgDn\n", "key PgUp\n", "key Home\n", "key End\n", "key g\n",
      "click 628 50\n",   // up arrow
      "click 628 415\n",  // down arrow
      "click 628 150\n",  // "Up" track
      "click 628 320\n",  // "Dn" track
      "click 28 444\n",   // "PgUp"
      "click 148 444\n",  // "Home"
      "click 10 30\n",    // the close box
      "click 300 300 right\n",
  };
  std::string script = open_and_edit();
  for (const std::string& move : moves) script += move + "key n\n";
  const ProgramRun run = m.run(script + "shot kept\nkey w\nkey c\nkey Esc\n");
  EXPECT_EQ(run.exit_code, 0);
  std::vector<std::string> expected(moves.size(), kDiscardQuestion);
  expected.push_back(write_question(sector));
  EXPECT_EQ(testing::alert_texts(run), expected);
  EXPECT_TRUE(hexedit::testing::picture_shows_small_text(run.shot("kept"), 66 + 26 * 3, 54 + 12 * 2, "A5", 0, 7));
  EXPECT_TRUE(hexedit::testing::picture_shows_small_text(run.shot("kept"), 488 + 8 * 9, 54 + 12 * 5, "Z", 0, 7));
  EXPECT_EQ(mtype(hd, "DATA.BIN"), edited_data());
}

TEST_F(SectorEditorOnHardDisk, AWriteProtectedDiskKeepsTheChangesUnwritten) {
  m.option("readonly", "C");
  const std::string before = read_file(hd.path);
  const ProgramRun run = m.run(open_and_edit() + "key w\nkey c\nkey Enter\nkey w\nkey a\nkey Esc\nkey y\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(testing::alert_texts(run),
            (std::vector<std::string>{write_question(sector),
                                      "Sector Editor v2.0||Write-protect fault!|Write-protect error!",
                                      write_question(sector), kDiscardQuestion}));
  EXPECT_TRUE(read_file(hd.path) == before);
}

TEST_F(SectorEditorOnHardDisk, WithoutChangesNothingIsAskedAndWriteSaysSo) {
  const ProgramRun run = m.run(open_at('d', 's', 'c', sector, false) + "key Down\nkey w\nkey Enter\nkey Alt+W\nkey Enter\n" +
                        "key c\ntype 12\nkey Enter\nkey Enter\nkey Esc\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(testing::alert_texts(run),
            (std::vector<std::string>{"Sector Editor v2.0||No modification made!",
                                      "Sector Editor v2.0||No modification made!",
                                      "Sector Editor v2.0||DECimal to HEX||12 = $C (\x0C) "}));
}

// The window's close at each field and alert: the answer is taken, and then nothing more
// is asked, printed, saved or written, whatever the keys after it would have done; the
// write question's Cont writes the sector it asked about.
TEST_F(SectorEditorOnHardDisk, ACloseAtAFieldOrAlertEndsTheProgramRightAfterIt) {
  make_floppy(m.file("floppy.img"));
  m.option("drive", "A=" + m.file("floppy.img"));
  struct Case {
    const char* name;
    std::string script;
    std::vector<std::string> alerts;  // the one that held the close last
    bool written;                     // the edited bytes are on the disk afterwards
  };
  const std::string open = open_at('h', 's', 'c', sector, false);
  const std::string start = "key Esc\ntype " + std::to_string(sector) + "\nkey Enter\n";
  const std::string then_write = click_value(2, 3) + "type A5\nkey Enter\nkey w\nkey c\nkey Esc\n";
  const Case cases[] = {
      {"the insert-disk question", "key h\nkey s\nkey a\nclose\nkey c\n" + start + then_write,
       {"Sector Editor v2.0||Insert a disk in Drive A!"}, false},
      {"START", "key h\nkey s\nkey c\nclose\n" + start + then_write, {}, false},
      {"a byte's new value", open + click_value(2, 3) + "close\ntype A5\nkey Enter\nkey w\nkey c\n", {}, false},
      {"Goto", open + "key g\nclose\ntype 5\nkey Enter\n" + then_write, {}, false},
      {"Convert", open + "key c\nclose\ntype 12\nkey Enter\nkey Enter\n" + then_write, {}, false},
      {"the write question, Cont", open_and_edit() + "key w\nclose\nkey c\n" + then_write, {write_question(sector)}, true},
      {"the write question, Abort", open_and_edit() + "key w\nclose\nkey a\nkey y\n" + then_write,
       {write_question(sector)}, false},
      {"the discard question, No", open_and_edit() + "key Esc\nclose\nkey n\nkey w\nkey c\n", {kDiscardQuestion}, false},
      {"how many to print", "key h\nkey p\nkey c\n" + start + "close\ntype 3\nkey Enter\n", {}, false},
      {"the dump file exists, Replace",
       "key h\nkey d\nkey c\n" + start + "type old.txt\nkey Enter\nclose\nkey r\ntype 3\nkey Enter\n",
       {"Sector Editor v2.0||File already exists! "}, false},
  };
  write_file(m.file("old.txt"), "old");
  mcopy_in(hd, m.file("old.txt"), "OLD.TXT");
  const std::string before = read_file(hd.path), floppy_before = read_file(m.file("floppy.img"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(hd.path, before);
    const ProgramRun run = m.run(c.script);
    EXPECT_EQ(testing::alert_texts(run), c.alerts);
    EXPECT_TRUE(platform::testing::ended_right_after_the_close(run));
    EXPECT_EQ(run.shot("final").height, 400);
    if (c.written) EXPECT_EQ(mtype(hd, "DATA.BIN"), edited_data());
    else EXPECT_TRUE(read_file(hd.path) == before);
    EXPECT_EQ(mtype(hd, "OLD.TXT"), "old");
    EXPECT_TRUE(read_file(m.file("floppy.img")) == floppy_before);
    EXPECT_EQ(std::filesystem::exists(m.printer_file()) ? read_file(m.printer_file()) : "", "");
  }
}

// The moves on a 2880-sector floppy; "&Print" after each shows where the editor is.
TEST(SectorEditorMoves, StepsPastEitherEndLandOnTheOtherEnd) {
  Machine m;
  make_floppy(m.file("floppy.img"));
  m.option("drive", "A=" + m.file("floppy.img"));
  const std::pair<std::string, std::string> steps[] = {
      {"click 628 150\n", "2879"},  // "Up" track from 5
      {"key Down\n", "0"},
      {"key Up\n", "2879"},
      {"key g\ntype 2830\nkey Enter\nkey PgDn\n", "0"},
      {"key g\ntype 30\nkey Enter\nkey PgUp\n", "2879"},
      {"click 628 320\n", "0"},  // "Dn" track from 2879
      {"key Up\nclick 88 444\n", "0"},  // "PgDn" from 2878
      {"key End\n", "2879"},
      {"key KP8\n", "2878"},
      {"key Home\n", "0"},
      {"key Home\n", "0"},
      {"key g\ntype 2880\nkey Enter\n", "2879"},
      {"key g\ntype 2881\nkey Enter\nkey Enter\n", "2879"},
      {"key g\ntype $10\nkey Enter\n", "16"},
      {"click 628 415\n", "17"},
      {"click 628 50\n", "16"},
  };
  std::string script = open_at('h', 's', 'a', 5, true);
  std::string expected;
  for (const auto& [keys, sector] : steps) {
    script += keys + "key p\n";
    expected += sector + " ";
  }
  const ProgramRun run = m.run(script + "key Esc\n");
  EXPECT_EQ(run.exit_code, 0);
  std::string seen;
  for (const std::string& title : testing::dump_titles(read_file(m.printer_file())))
    seen += title.substr(title.find('#') + 1, title.find(' ', title.find('#')) - title.find('#') - 1) + " ";
  EXPECT_EQ(seen, expected);
}

}  // namespace
}  // namespace sector_editor
