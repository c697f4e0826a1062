// The sector editor's set-up, run as the real program: the output questions, the drive
// choice and insert-disk question, the boot sector and the START sector, and every way a
// refused or failing set-up step ends the program.
#include <gtest/gtest.h>

#include <filesystem>

#include "disk/test_support.h"
#include "sector-editor/test_support.h"

namespace sector_editor {
namespace {

using platform::testing::ImageSpec;
using platform::testing::make_floppy;
using platform::testing::make_hard_disk;
using platform::testing::read_file;
using platform::testing::write_file;
using testing::Machine;
using testing::open_at;
using platform::testing::ProgramRun;

constexpr char kInsertDiskA[] = "Sector Editor v2.0||Insert a disk in Drive A!";

// The headers of the pages printed in a run.
std::vector<std::string> printed_titles(const Machine& m) { return testing::dump_titles(read_file(m.printer_file())); }

class SectorEditorStart : public ::testing::Test {
 protected:
  void SetUp() override {
    make_floppy(m.file("floppy.img"));
    make_hard_disk(m.file("hd.img"), 16, true);
    m.option("drive", "A=" + m.file("floppy.img"));
    m.option("drive", "C=" + m.file("hd.img"));
  }
  Machine m;
};

TEST_F(SectorEditorStart, CancelledQuestionsEndBeforeTheDriveChooser) {
  for (const char* script : {"key Esc\n", "key h\nkey Esc\n"}) {
    SCOPED_TRACE(script);
    const ProgramRun run = m.run(script);
    EXPECT_EQ(run.exit_code, 0);  // a chooser waiting for input would have run the script out
    EXPECT_TRUE(testing::alert_texts(run).empty());
  }
}

TEST_F(SectorEditorStart, OnlyARemovableDriveAsksForADiskAndEscThereGoesOn) {
  // Enter on the preset "0" starts at the boot sector; print it to see where the editor is.
  const ProgramRun floppy = m.run("key h\nkey s\nkey a\nkey Esc\nkey Enter\nkey p\nkey Esc\n");
  EXPECT_EQ(floppy.exit_code, 0);
  EXPECT_EQ(testing::alert_texts(floppy), std::vector<std::string>{kInsertDiskA});
  EXPECT_EQ(floppy.details("alert").at(0), disk::testing::alert_detail(kInsertDiskA, "_Cont|_Abort", 0));
  EXPECT_EQ(printed_titles(m), std::vector<std::string>{"Drive A/Sector #0 (Boot)"});

  const ProgramRun hard_disk = m.run("key h\nkey s\nkey c\nkey Enter\nkey Esc\n");
  EXPECT_EQ(hard_disk.exit_code, 0);
  EXPECT_TRUE(testing::alert_texts(hard_disk).empty());

  const ProgramRun aborted = m.run("key h\nkey s\nkey a\nkey a\n");
  EXPECT_EQ(aborted.exit_code, 0);
  EXPECT_EQ(testing::alert_texts(aborted), std::vector<std::string>{kInsertDiskA});
}

TEST_F(SectorEditorStart, TheStartPromptNamesTheLastSectorAndTakesItsDigits) {
  const ProgramRun prompt = m.run("key h\nkey s\nkey a\nkey c\nshot prompt\nkey Esc\ntype 28790\nkey Enter\nkey p\nkey Esc\n");
  EXPECT_EQ(prompt.exit_code, 0);
  EXPECT_TRUE(toolbox::testing::picture_shows_text(
      prompt.shot("prompt"), 8, 448, "Sector Editor v2.0 - Drive A  START sector (between 0 & 2879): 0", 14, 0));
  EXPECT_EQ(prompt.count("bell"), 1);  // the fifth digit
  EXPECT_EQ(printed_titles(m), std::vector<std::string>{"Drive A/Sector #2879 (Data)"});

  const ProgramRun refused = m.run(open_at('h', 's', 'a', 2880, true) + "key Enter\n");
  EXPECT_EQ(refused.exit_code, 0);
  ASSERT_EQ(testing::alert_texts(refused).size(), 2u);
  EXPECT_TRUE(testing::alert_texts(refused)[1].starts_with("Sector Editor v2.0||Out of Range")) << testing::alert_texts(refused)[1];

  const ProgramRun empty = m.run("key h\nkey s\nkey c\nkey Esc\nkey Enter\n");
  EXPECT_EQ(empty.exit_code, 0);
  EXPECT_TRUE(testing::alert_texts(empty).empty());
  EXPECT_EQ(empty.count("bell"), 1);
}

// Every failing set-up step and every unreadable sector ends the program normally after
// the disk error alert.
TEST_F(SectorEditorStart, UnreadableDisksEndTheProgramWithTheAlert) {
  make_floppy(m.file("short.img"));
  std::filesystem::resize_file(m.file("short.img"), 100 * 512);
  write_file(m.file("zeros.img"), std::string(2880 * 512, '\0'));
  std::filesystem::create_directories(m.file("host"));
  struct Case {
    std::string name;
    std::vector<std::pair<std::string, std::string>> options;
    std::string script;
    std::string alert;
  };
  const std::string not_found = "Sector Editor v2.0||Requested sector not found!|Sector not found!";
  const Case cases[] = {
      {"no disk in A:", {{"drive", "B"}}, "key h\nkey s\nkey b\nkey c\n",
       "Sector Editor v2.0||Attachment failed to respond!|Drive not ready!"},
      {"boot sector unreadable", {{"disk-fault", "C=10,04,read"}}, "key h\nkey s\nkey c\n",
       "Sector Editor v2.0||Data error (bad CRC)!|Data error (bad CRC)!"},
      {"host folder", {{"drive", "D=" + m.file("host")}}, "key h\nkey s\nkey d\n",
       "Sector Editor v2.0||Bad command!|Unknown command!"},
      {"zeroed boot sector", {{"drive", "B=" + m.file("zeros.img")}}, "key h\nkey s\nkey b\nkey c\nkey Enter\n",
       "Sector Editor v2.0||Unusable boot sector:|0 total sectors!"},  // no START prompt "(between 0 & -1)"
      {"START past the end of a short image", {{"drive", "B=" + m.file("short.img")}},
       open_at('h', 's', 'b', 2000, true), not_found},
      {"a move past the end of a short image", {{"drive", "B=" + m.file("short.img")}},
       open_at('h', 's', 'b', 50, true) + "key End\nkey Enter\n", not_found},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Machine machine;
    machine.option("drive", "C=" + m.file("hd.img"));
    for (const auto& [name, value] : c.options) machine.option(name, value);
    const ProgramRun run = machine.run(c.script + "key Enter\n");
    EXPECT_EQ(run.exit_code, 0);
    ASSERT_FALSE(testing::alert_texts(run).empty());
    EXPECT_TRUE(testing::alert_texts(run).back().starts_with(c.alert)) << testing::alert_texts(run).back();
  }
}

// A: of 100352 sectors, whose requests carry a 16-bit sector number: sector 70000 fails
// with the disk error alert, and sector 4464 (70000 less 65536), which carries a mark, is
// neither shown, dumped nor written.
TEST_F(SectorEditorStart, SectorsPastTheSixteenBitFieldOfAFailAndReachNoOtherSector) {
  const ImageSpec big = make_hard_disk(m.file("big.img"), 49, false);
  disk::testing::patch_volume(big, 4464 * 512, std::string(512, 'X'));
  std::filesystem::create_directories(m.file("host"));
  Machine machine;
  machine.option("drive", "A=" + big.path);
  machine.option("drive", "D=" + m.file("host"));
  machine.option("current", "D:\\");
  struct Case {
    const char* name;
    std::string script;
  };
  const Case cases[] = {
      {"editor: read, change and write", open_at('h', 's', 'a', 70000, true) + "key Enter\n" +
                                             testing::click_value(0, 0) + "type 41\nkey Enter\nkey w\nkey Enter\n"},
      {"editor: a move past 65535", open_at('h', 's', 'a', 65535, true) + "key Down\nkey Enter\n"},
      {"file dump", open_at('h', 'd', 'a', 70000, true) + "type BIG.TXT\nkey Enter\ntype 2\nkey Enter\nkey Enter\n"},
  };
  const std::string before = read_file(big.path);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun run = machine.run(c.script + "key Esc\nkey Enter\n");
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(testing::alert_texts(run),
              (std::vector<std::string>{kInsertDiskA, "Sector Editor v2.0||Bad address mark!|Unknown media type!"}));
    EXPECT_TRUE(read_file(big.path) == before);
  }
  EXPECT_EQ(read_file(m.file("host/BIG.TXT")).find("XXXXXXXX"), std::string::npos);
}

// The tour that scripts/demo.sh runs where there is no display goes through to its end
// on the demo machine and leaves the disk as it was.
TEST(SectorEditorDemo, TheHeadlessTourRunsToItsEnd) {
  Machine m;
  platform::testing::must_run("bash " + std::string(TARNWEL_SOURCE_DIR) + "/scripts/make-demo-machine.sh " +
                                   m.folder());
  const std::string before = read_file(m.file("hd.img"));
  m.option("machine", m.file("demo.machine"));
  const ProgramRun run =
      m.run(read_file(std::string(TARNWEL_SOURCE_DIR) + "/scripts/demo-sector-editor.script"));
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(run.count("shot"), 10);
  EXPECT_EQ(testing::alert_texts(run),
            std::vector<std::string>{"Sector Editor v2.0||DATA has been modified!|Continue anyways?"});
  EXPECT_TRUE(read_file(m.file("hd.img")) == before);
}

// The demo machine prepared again keeps what the user changed and makes only what is
// missing: here the floppy, removed for a fresh one.
TEST(SectorEditorDemo, APreparationAgainKeepsTheUsersFiles) {
  namespace ft = platform::testing;
  Machine m;
  const std::string prepare =
      "bash " + ft::quote(std::string(TARNWEL_SOURCE_DIR) + "/scripts/make-demo-machine.sh") + " " + ft::quote(m.folder());
  ft::must_run(prepare);
  const ImageSpec hd{m.file("hd.img")};
  write_file(m.file("mine.txt"), "the user's own file");
  ft::mcopy_in(hd, m.file("mine.txt"), "MINE.TXT");
  write_file(m.file("host/HOST.TXT"), "changed on D:");
  write_file(m.file("demo.machine"), read_file(m.file("demo.machine")) + "readonly A\n");
  std::filesystem::remove(m.file("floppy.img"));
  const std::string hd_before = read_file(hd.path), machine_before = read_file(m.file("demo.machine"));

  ft::must_run(prepare);
  EXPECT_TRUE(read_file(hd.path) == hd_before);
  EXPECT_EQ(read_file(m.file("host/HOST.TXT")), "changed on D:");
  EXPECT_EQ(read_file(m.file("demo.machine")), machine_before);
  const ImageSpec floppy{m.file("floppy.img")};
  EXPECT_EQ(ft::mdir_names(floppy, ""), (std::vector<std::string>{"DOCS", "NUMBERS.TXT", "README.TXT"}));
  EXPECT_EQ(ft::fsck_problems(floppy), "");
}

}  // namespace
}  // namespace sector_editor
