// make-directory and delete-directory as a user runs them: the real programs headless on
// FAT images, worked by scripted keys and clicks, judged by mdir and fsck.fat -n, with
// their refusals and cancels.
#include "directory-tools/directory_tools.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/testing/images.h"
#include "platform/testing/program_runs.h"
#include "toolbox/test_support.h"

namespace directory_tools {
namespace {

using namespace platform::testing;
using Names = std::vector<std::string>;
using platform::testing::ProgramOptions;
using platform::testing::PausedRun;
using platform::testing::ProgramRun;

// A: a floppy, label TESTDISK. Root rows: 0 DIR (holding F.TXT), 1 EMPTY, 2 HIDDEN (only a
// hidden file), 3 KEEP (empty), 4 one.txt, 5 the label. D: a floppy whose current
// directory is WORK. E: an empty floppy without a label. Every run works on copies.
class DirectoryTools : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = std::make_unique<TempFolder>();
    const ImageSpec a = make_floppy(folder->file("a.img"), "TESTDISK");
    for (const char* dir : {"DIR", "EMPTY", "HIDDEN", "KEEP"}) mmd(a, dir);
    write_file(folder->file("f.txt"), "f");
    mcopy_in(a, folder->file("f.txt"), "DIR/F.TXT");
    mcopy_in(a, folder->file("f.txt"), "HIDDEN/HID.SYS");
    must_run("mattrib -i " + a.mtools() + " +h ::/HIDDEN/HID.SYS");
    mcopy_in(a, folder->file("f.txt"), "ONE.TXT");
    const ImageSpec d = make_floppy(folder->file("d.img"), "SECOND");
    mmd(d, "WORK");
    must_run("mkfs.fat -C --invariant " + quote(folder->file("e.img")) + " 1440");
  }
  static void TearDownTestSuite() { folder.reset(); }

  void SetUp() override {
    run_folder = std::make_unique<TempFolder>();
    for (const char* name : {"a", "d", "e"})
      std::filesystem::copy_file(folder->file(std::string(name) + ".img"), folder->file(std::string(name) + "-run.img"),
                                 std::filesystem::copy_options::overwrite_existing);
  }
  static ImageSpec image(char drive) { return {folder->file(std::string(1, char(drive + 32)) + "-run.img"), 0}; }

  // Runs a program with the current directory `current` ("A:\\").
  ProgramRun run(const std::string& program, const std::string& current, const std::string& script,
                        const std::string& review, const ProgramOptions& extra = {}) {
    const ProgramOptions options = platform::testing::with_options({{"drive", "A=" + image('A').path},
                                                                    {"drive", "D=" + image('D').path},
                                                                    {"drive", "E=" + image('E').path},
                                                                    {"current", "D:\\WORK"},
                                                                    {"current", current}},
                                                                   extra);
    ProgramRun r = platform::testing::run_suite_program(program, script, options, run_folder->path());
    platform::testing::keep_shots_for_review(r, review);
    return r;
  }

  static void expect_clean(char drive) { EXPECT_EQ(fsck_problems(image(drive)), "") << drive; }

  static inline std::unique_ptr<TempFolder> folder;
  std::unique_ptr<TempFolder> run_folder;  // the folder of the program runs of one case
};

const Names kRoot = {"DIR", "EMPTY", "HIDDEN", "KEEP", "ONE.TXT"};
Names with(Names names, const std::string& name) {
  names.push_back(name);
  std::sort(names.begin(), names.end());
  return names;
}
Names without(Names names, const std::string& name) {
  std::erase(names, name);
  return names;
}

std::string row_click(int row) { return "click 60 " + std::to_string(60 + 16 * row); }
constexpr char kStarBox[] = "click 10 40";
// make-directory drops a key that waits when its browser ends (the release wait): the
// user's pause before typing the name.
constexpr char kPause[] = "\nwait 1\n";

TEST_F(DirectoryTools, MakeDirectory) {
  struct Case {
    const char* name;
    std::string script;
    const char* directory;  // where the new one should be, on A: unless it starts with "D:"
    Names names;            // what that directory then holds
    std::string alert;      // the alert's text, "" when none
  };
  const std::string refused = "Make Directory||Can not create A:\\";
  const Case cases[] = {
      {"root by the star box", kStarBox + std::string(kPause) + "shot box\ntype NEW\nkey Enter", "", with(kRoot, "NEW"),
       ""},
      {"a file row accepts the listed directory", "key End Up Enter" + std::string(kPause) + "type new2\nkey Enter", "",
       with(kRoot, "NEW2"), ""},
      {"inside EMPTY by a blank row", "key Down Enter\nshot empty\n" + row_click(5) + kPause + "type SUB\nkey Enter",
       "EMPTY", {"SUB"}, ""},
      {"inside DIR by its file", "key Enter Down Enter" + std::string(kPause) + "type A.B\nkey Enter", "DIR",
       {"A.B", "F.TXT"}, ""},
      {"twelve characters at most", kStarBox + std::string(kPause) + "type ABCDEFGH.IJKLMN\nkey Enter", "",
       with(kRoot, "ABCDEFGH.IJK"), ""},
      {"on another drive", "key Tab d" + std::string(kPause) + kStarBox + kPause + "type NEW\nkey Enter", "D:WORK",
       {"NEW"}, ""},
      {"an empty answer", kStarBox + std::string(kPause) + "key Enter", "", kRoot, ""},
      {"Esc only clears the field", kStarBox + std::string(kPause) + "type XYZ\nkey Esc Enter", "", kRoot, ""},
      // Refused names create nothing and say why.
      {"an existing name", kStarBox + std::string(kPause) + "type DIR\nkey Enter\nshot refused\nkey Enter", "", kRoot,
       refused + "DIR!|Access denied"},
      {"a wildcard", kStarBox + std::string(kPause) + "type A*B\nkey Enter\nkey Enter", "", kRoot,
       refused + "A*B!|Path not found"},
      {"a path", "key Enter\n" + std::string(kStarBox) + kPause + "type ..\\UP\nkey Enter\nkey Enter", "", kRoot,
       "Make Directory||Can not create A:\\DIR\\..\\UP!|Path not found"},
      {"a name too long", kStarBox + std::string(kPause) + "type LONGERTHAN8\nkey Enter\nkey Enter", "", kRoot,
       refused + "LONGERTHAN8!|Path not found"},
      {"cancelled by Esc", "key Esc\nshot aborted\nkey Enter", "", kRoot, "Make Directory aborted!!!"},
      {"cancelled by the right button", "click 60 100 right" + std::string(kPause) + "key Enter", "", kRoot, "Make Directory aborted!!!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    auto r = run("make-directory", "A:\\", c.script, std::string("make-") + c.name);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    const bool on_d = std::string(c.directory).starts_with("D:");
    const ImageSpec disk = image(on_d ? 'D' : 'A');
    EXPECT_EQ(mdir_names(disk, on_d ? c.directory + 2 : c.directory), c.names);
    const auto alerts = r.details("alert");
    if (c.alert.empty()) {
      EXPECT_TRUE(alerts.empty()) << alerts.front();
    } else {
      ASSERT_EQ(alerts.size(), 1u);
      EXPECT_EQ(alerts[0].substr(0, alerts[0].find('\t')), c.alert);
      EXPECT_EQ(alerts[0].substr(alerts[0].find('\t')), "\t_OK!\t1");
    }
    expect_clean(on_d ? 'D' : 'A');
    EXPECT_EQ(r.shot("final").height, 400);  // ended in text mode
  }
}

// What DOS refuses after the programs' own checks: a write-protected disk, a host folder
// whose only entry is a dot file, which the listing does not show, and host folders that
// their owner cannot write (mode 555), which are read-only even to root: no entry is made
// in one, and one is not removed.
TEST_F(DirectoryTools, RefusalsByDos) {
  const std::string host = folder->file("dothost");
  std::filesystem::create_directories(host + "/DOTDIR");
  write_file(host + "/DOTDIR/.hidden", "");
  const std::string kept = folder->file("kepthost");
  std::filesystem::create_directories(kept + "/RO");
  std::filesystem::permissions(kept + "/RO", std::filesystem::perms(0555));
  const struct {
    const char* program;
    const char* current;
    std::string script;
    ProgramOptions options;
    std::string alert;
  } cases[] = {
      {"make-directory", "A:\\", kStarBox + std::string(kPause) + "type NEW\nkey Enter\nkey Enter",
       {{"readonly", "A"}}, "Make Directory||Can not create A:\\NEW!|Disk is write-protected\t_OK!\t1"},
      {"delete-directory", "A:\\", "key Down Enter\n" + std::string(kStarBox) + "\nkey y\nkey Enter",
       {{"readonly", "A"}}, "Delete Directory||Can not delete A:\\EMPTY!|Disk is write-protected\t_OK!\t1"},
      {"delete-directory", "C:\\", "key Enter\n" + std::string(kStarBox) + "\nkey y\nkey Enter",
       {{"drive", "C=" + host}}, "Delete Directory||Can not delete C:\\DOTDIR!|Access denied\t_OK!\t1"},
      {"make-directory", "C:\\", "key Enter\n" + std::string(kStarBox) + kPause + "type NEW\nkey Enter\nkey Enter",
       {{"drive", "C=" + kept}}, "Make Directory||Can not create C:\\RO\\NEW!|Access denied\t_OK!\t1"},
      {"delete-directory", "C:\\", "key Enter\n" + std::string(kStarBox) + "\nkey y\nkey Enter",
       {{"drive", "C=" + kept}}, "Delete Directory||Can not delete C:\\RO!|Access denied\t_OK!\t1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alert);
    SetUp();
    auto r = run(c.program, c.current, c.script, std::string(c.program) + "-refused", c.options);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(mdir_names(image('A'), ""), kRoot);
    EXPECT_TRUE(std::filesystem::exists(host + "/DOTDIR/.hidden"));
    EXPECT_TRUE(std::filesystem::is_empty(kept + "/RO"));
    const auto alerts = r.details("alert");
    ASSERT_FALSE(alerts.empty());
    EXPECT_EQ(alerts.back(), c.alert);
  }
}

// The floppy taken out of A: (its image moved away) while make-directory waits for the
// name: the drive is not ready, which the program reports as DOS's refusal, and nothing is
// made in the file taken out; put back, the disk is as it was.
TEST_F(DirectoryTools, AnImageGoneWhileTheProgramWaitsIsNotReady) {
  const std::string away = folder->file("away.img");
  PausedRun paused("make-directory",
                   kStarBox + std::string(kPause) + PausedRun::kPauseSteps + "type NEW\nkey Enter\nkey Enter\n",
                   {{"drive", "A=" + image('A').path}, {"current", "A:\\"}}, run_folder->file("paused"));
  ASSERT_TRUE(paused.pause());
  std::filesystem::rename(image('A').path, away);
  const ProgramRun r = paused.finish();
  std::filesystem::rename(away, image('A').path);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(r.details("alert"), Names{"Make Directory||Can not create A:\\NEW!|DOS error 21\t_OK!\t1"});
  EXPECT_EQ(mdir_names(image('A'), ""), kRoot);
  expect_clean('A');
}

// make-directory waits for the new name while C:'s folder, or the folder it lists, is
// renamed away and a link to a folder elsewhere takes its place: nothing is made
// elsewhere. The drive keeps the folder it was given; a folder below it is looked up anew,
// and a link that leads outside is no folder of the drive.
TEST_F(DirectoryTools, AFolderSwappedForALinkNeverLeadsOutside) {
  const struct {
    const char* name;
    std::string open;       // the keys that list the folder to make NEW in
    const char* renamed;    // what is renamed away, under C:'s folder ("" for the folder itself)
    const char* made;       // where NEW is then, under the moved folder; "" for nowhere
    std::string alert;
  } cases[] = {
      {"the drive's folder", "", "", "NEW", ""},
      {"a folder below it", "key Enter\n", "SUB", "",
       "Make Directory||Can not create C:\\SUB\\NEW!|Path not found\t_OK!\t1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const std::string host = run_folder->file("host"), outside = run_folder->file("outside");
    std::filesystem::create_directories(host + "/SUB");
    std::filesystem::create_directories(outside);
    PausedRun paused("make-directory",
                     c.open + kStarBox + kPause + PausedRun::kPauseSteps + "type NEW\nkey Enter\nkey Enter\n",
                     {{"drive", "C=" + host}, {"current", "C:\\"}}, run_folder->file("run"));
    ASSERT_TRUE(paused.pause());
    const std::string away = host + (*c.renamed ? "/" : "") + c.renamed;
    const std::string moved = run_folder->file("moved");
    std::filesystem::rename(away, moved);
    std::filesystem::create_directory_symlink(outside, away);
    const ProgramRun r = paused.finish();
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_TRUE(std::filesystem::is_empty(outside));
    EXPECT_EQ(std::filesystem::is_directory(moved + "/NEW"), *c.made != 0);
    EXPECT_EQ(r.details("alert"), c.alert.empty() ? Names{} : Names{c.alert});
  }
}

// The input box of a deep directory: its path line is shortened as the browser's is, so
// the box stays inside the screen; the new directory still lands where it was listed.
TEST_F(DirectoryTools, ADeepPathKeepsTheInputBoxOnTheScreen) {
  std::string dos = "A:\\", mtools;
  for (int level = 1; level <= 8; ++level) {
    const std::string name = "LEVEL00" + std::to_string(level);
    mtools += (mtools.empty() ? "" : "/") + name;
    dos += name + "\\";
    mmd(image('A'), mtools);
  }
  ASSERT_EQ(dos.size(), 75u);
  // DOS keeps a current directory of 64 characters at most: the browser goes the last two
  // levels down.
  const std::string sixth = dos.substr(0, 3 + 6 * 9 - 1);
  auto r = run("make-directory", sixth,
               "key Down Enter\nkey Down Enter\n" + std::string(kStarBox) + kPause + "shot box\ntype NEW\nkey Enter",
               "make-deep");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  // 76 characters: "A:\", "..." and the path's last 62, in black on the grey panel.
  const std::string line = "[Path :A:\\..." + dos.substr(dos.size() - 62) + "]";
  ASSERT_EQ(line.size(), 76u);
  constexpr int kBlack = 0, kGrey = 7;
  const platform::Picture box = r.shot("box");
  EXPECT_TRUE(toolbox::testing::picture_shows_text(box, 320 - 4 * 76, 110, line, kBlack, kGrey));
  EXPECT_TRUE(toolbox::testing::picture_area_is(box, 0, 46, 7, 184, kBlack));  // left of the panel
  EXPECT_TRUE(toolbox::testing::picture_area_is(box, 637, 46, 639, 184, kBlack));  // right of it
  EXPECT_EQ(mdir_names(image('A'), mtools), (Names{"NEW"}));
  expect_clean('A');
}

TEST_F(DirectoryTools, DeleteDirectory) {
  struct Case {
    const char* name;
    const char* current;
    std::string script;
    char drive;
    const char* directory;  // the directory listed afterwards
    Names names;            // what it then holds
    std::string alert;      // the last alert's text and its result
  };
  const std::string must_be_empty = "Delete Directory||Directory must be|empty to delete!\t_Abort\t1";
  const std::string sure = "Delete Directory||Delete A:\\EMPTY!|Are you sure?\t_Yes|_No\t";
  const Case cases[] = {
      {"an empty directory, Enter for Yes", "A:\\", "key Down Enter\n" + row_click(3) + "\nshot sure\nkey Enter", 'A', "",
       without(kRoot, "EMPTY"), sure + "1"},
      {"by the star box, y for Yes", "A:\\", "key Down Enter\n" + std::string(kStarBox) + "\nkey y", 'A', "",
       without(kRoot, "EMPTY"), sure + "1"},
      {"No", "A:\\", "key Down Enter\n" + std::string(kStarBox) + "\nkey n", 'A', "", kRoot, sure + "2"},
      {"Esc at the question", "A:\\", "key Down Enter\n" + std::string(kStarBox) + "\nkey Esc", 'A', "", kRoot,
       sure + "0"},
      {"a directory with a file", "A:\\", "key Enter\n" + std::string(kStarBox) + "\nshot full\nkey Enter", 'A', "",
       kRoot, must_be_empty},
      {"a directory with a hidden file", "A:\\", "key Down Down Enter\n" + std::string(kStarBox) + "\nkey Enter", 'A',
       "", kRoot, must_be_empty},
      {"the root", "A:\\", std::string(kStarBox) + "\nkey Enter", 'A', "", kRoot,
       "Delete Directory||Can not delete ROOT dir!\t_Abort\t1"},
      {"an empty root", "E:\\", row_click(0) + "\nkey Enter", 'E', "", {},
       "Delete Directory||Can not delete ROOT dir!\t_Abort\t1"},
      {"the current directory", "A:\\KEEP", std::string(kStarBox) + "\nkey Enter\nshot current\nkey Enter", 'A', "",
       kRoot, "Delete Directory||Can not delete A:\\KEEP!|Attempt to remove the current directory\t_OK!\t1"},
      {"cancelled", "A:\\", "key Down Enter Esc\nkey Enter", 'A', "", kRoot, "Delete Directory aborted!!!\t_OK!\t1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    auto r = run("delete-directory", c.current, c.script, std::string("delete-") + c.name);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(mdir_names(image(c.drive), c.directory), c.names);
    const auto alerts = r.details("alert");
    ASSERT_FALSE(alerts.empty());
    EXPECT_EQ(alerts.back(), c.alert);
    expect_clean(c.drive);
  }
}

// The window's close at each field and alert of both programs: the name is taken but no
// directory made; Yes at the question deletes the directory it named; nothing follows.
TEST_F(DirectoryTools, ACloseAtAFieldOrAlertEndsTheProgramRightAfterIt) {
  struct Case {
    const char* program;
    const char* name;
    std::string script;
    Names names;        // A:'s root afterwards
    std::string alert;  // the alert that held the close, with its result; "" for the field
  };
  const std::string sure = "Delete Directory||Delete A:\\EMPTY!|Are you sure?\t_Yes|_No\t";
  const std::string delete_empty = "key Down Enter\n" + std::string(kStarBox) + "\n";
  const Case cases[] = {
      {"make-directory", "the name", kStarBox + std::string(kPause) + "close\ntype NEW\nkey Enter\nkey Enter\n", kRoot, ""},
      {"make-directory", "a refused name", kStarBox + std::string(kPause) + "type DIR\nkey Enter\nclose\nkey Enter\n", kRoot,
       "Make Directory||Can not create A:\\DIR!|Access denied\t_OK!\t1"},
      {"make-directory", "aborted", "key Esc\nclose\nkey Enter\n" + std::string(kStarBox), kRoot,
       "Make Directory aborted!!!\t_OK!\t1"},
      {"delete-directory", "Yes", delete_empty + "close\nkey y\n", without(kRoot, "EMPTY"), sure + "1"},
      {"delete-directory", "No", delete_empty + "close\nkey n\n" + delete_empty + "key y\n", kRoot, sure + "2"},
      {"delete-directory", "not empty", "key Enter\n" + std::string(kStarBox) + "\nclose\nkey Enter\n" + delete_empty, kRoot,
       "Delete Directory||Directory must be|empty to delete!\t_Abort\t1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + ", " + c.name);
    SetUp();
    auto r = run(c.program, "A:\\", c.script, std::string("close-") + c.program + "-" + c.name);
    EXPECT_EQ(r.details("alert"), c.alert.empty() ? Names{} : Names{c.alert});
    EXPECT_TRUE(platform::testing::ended_right_after_the_close(r));
    EXPECT_EQ(r.shot("final").height, 400);
    EXPECT_EQ(mdir_names(image('A'), ""), c.names);
    expect_clean('A');
  }
}

}  // namespace
}  // namespace directory_tools
