// The run-zip program end to end: the configuration question, the action menu at the
// mouse, the rules of the file selection, and the tool's run with its key wait, its
// failure (error 70) and what it leaves on the text screen.
#include "launchers/run_zip.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "launchers/test_machine.h"

namespace launchers {
namespace {

using testing::LauncherMachine;

const std::string kToIn = "type ..\nkey Enter\ntype in\nkey Enter\n";
const std::string kTestData = "type t\n" + kToIn + "type data.zip\nkey Enter\n";
// Extract of C:\IN\DATA.ZIP, retaining it, to C:\OUT\A.TXT, up to the question about a file
// that exists.
const std::string kExtractToATxt = "type e\n" + kToIn +
                                   "type data.zip\nkey Enter\ntype r\ntype ..\nkey Enter\ntype out\nkey Enter\n"
                                   "type a.txt\nkey Enter\nshot exists\n";

struct Fixture : ::testing::Test {
  void SetUp() override {
    machine.write_c_file("IN/DATA.ZIP", "archive");
    machine.write_c_file("OUT/A.TXT", "extracted before");
    machine.write_c_file("OUT/A.BAK", "older backup");
  }
  LauncherMachine machine;
};

using RunZip = Fixture;

TEST_F(RunZip, WithoutTheConfigurationFileDefaultTakesTheToolsFromCDos) {
  machine.remove_config();
  machine.install_tool("DOS", "pkunzip.exe");
  const auto run = machine.run("run-zip", "shot question\nkey Enter\n" + kTestData + "key Space\n",
                               "run-zip/no-config-default");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.details("alert"),
            std::vector<std::string>{"Run ZIP v2.0||Use Default (all in DOS dir)|or exit program?\t_Default|_Abort\t1"});
  EXPECT_EQ(run.details("exec"), std::vector<std::string>{"c:\\dos\\pkunzip.exe -t C:\\IN\\DATA.ZIP"});
}

TEST_F(RunZip, EndsWithoutAToolStart) {
  struct Case {
    const char* name;
    bool config;
    std::string script;
    int exit_code;
    int bells;
    int popups;
  };
  const Case cases[] = {
      {"no-config-abort", false, "type a\n", 0, 0, 0},
      {"no-config-esc", false, "key Esc\n", 0, 0, 0},
      {"menu-dismissed", true, "key Esc\n", 0, 1, 1},
      {"menu-right-button", true, "click 10 10 right\n", 0, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    machine.use_config(c.config ? testing::standard_config() : "");
    const auto run = machine.run("run-zip", c.script, std::string("run-zip/") + c.name);
    EXPECT_EQ(run.exit_code, c.exit_code) << run.output;
    EXPECT_EQ(run.count("bell"), c.bells);
    EXPECT_EQ(run.count("popup"), c.popups);
    EXPECT_EQ(run.count("exec"), 0);
  }
}

TEST_F(RunZip, AShortConfigurationFileIsError62) {
  std::string config = testing::standard_config();
  config.erase(config.size() - 2);  // the tenth entry without its line end
  machine.write_config(config);
  const auto run = machine.run("run-zip", "", "run-zip/error-62");
  EXPECT_EQ(run.exit_code, 62);
  EXPECT_NE(run.output.find("Error  062"), std::string::npos) << run.output;
  EXPECT_EQ(run.count("popup"), 0);
}

// The action menu (and every other menu) is centred on the pointer, at most at (550, 250).
TEST_F(RunZip, MenusCentredOnThePointer) {
  struct Case {
    const char* pointer;
    int x, y;
  };
  const Case cases[] = {{"639 479", 550, 250}, {"100 100", 100, 100}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pointer);
    // The pointer moves while the action menu waits; the Paths menu then opens there.
    const auto run = machine.run("run-zip", std::string("move ") + c.pointer + "\ntype l\nshot paths\nkey Esc\nkey Esc\n",
                                 "run-zip/menu-at-" + std::to_string(c.x));
    EXPECT_EQ(run.details("popup").at(1), "Paths|_Include|_Omit\t1\t0");
    const auto box = testing::Shot("run-zip/menu-at-" + std::to_string(c.x), "paths").drawn_box(0);
    EXPECT_NEAR((box.x1 + box.x2) / 2.0, c.x, 1.0);
    EXPECT_NEAR((box.y1 + box.y2) / 2.0, c.y, 1.0);
  }
}

TEST_F(RunZip, AFileThatMustExist) {
  struct Case {
    const char* name;
    std::string script;
    std::vector<std::string> alerts;
    int execs;
    int bells;
  };
  const Case cases[] = {
      {"missing-retry", "type t\n" + kToIn + "type nothere.zip\nkey Enter\nshot retry\nkey Enter\ntype data.zip\nkey Enter\nkey Space\n",
       {"Run ZIP v2.0||File does NOT exist\tRetry|Abort\t1"}, 1, 1},
      {"missing-abort", "type t\n" + kToIn + "type nothere.zip\nkey Enter\nkey Right\nkey Enter\n",
       {"Run ZIP v2.0||File does NOT exist\tRetry|Abort\t2"}, 0, 2},
      {"missing-esc", "type t\n" + kToIn + "type nothere.zip\nkey Enter\nkey Esc\n",
       {"Run ZIP v2.0||File does NOT exist\tRetry|Abort\t0"}, 0, 2},
      {"a-folder-is-taken", "type t\n" + kToIn + "key Enter\nkey Space\n", {}, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = machine.run("run-zip", c.script, std::string("run-zip/") + c.name);
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.details("alert"), c.alerts);
    EXPECT_EQ(run.count("exec"), c.execs);
    EXPECT_EQ(run.count("bell"), c.bells);
  }
  EXPECT_EQ(machine.tool_calls(), (std::vector<std::string>{"pkunzip.exe|-t|C:\\IN\\DATA.ZIP",
                                                            "pkunzip.exe|-t|C:\\IN\\*.*"}));
}

// Extract's destination must not exist: Retry, Backup (the file moves aside, an older
// backup goes) or Abort.
TEST_F(RunZip, AFileThatMustNotExistYet) {
  struct Case {
    const char* name;
    std::string answer;
    const char* alert_result;
    const char* exec;  // "" for none
    const char* a_txt;
    const char* a_bak;
  };
  const Case cases[] = {
      {"exists-backup", "key Right\nkey Enter\nkey Space\n", "2",
       "c:\\tools\\pkunzip.exe -d C:\\IN\\DATA.ZIP C:\\OUT\\A.TXT", "-", "extracted before"},
      {"exists-retry", "key Enter\nkey Enter\nkey Space\n", "1", "c:\\tools\\pkunzip.exe -d C:\\IN\\DATA.ZIP C:\\OUT\\",
       "extracted before", "older backup"},
      {"exists-abort", "type a\nkey Left\nkey Enter\n", "3", "", "extracted before", "older backup"},
      {"exists-esc", "key Esc\n", "0", "", "extracted before", "older backup"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const auto run = machine.run("run-zip", kExtractToATxt + c.answer, std::string("run-zip/") + c.name);
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.details("alert"),
              std::vector<std::string>{std::string("Run ZIP v2.0||File already exist!\tRetry|Backup|Abort\t") +
                                       c.alert_result});
    EXPECT_EQ(run.details("exec"), testing::one_or_none(c.exec));
    EXPECT_EQ(machine.c_file("OUT/A.TXT"), c.a_txt);
    EXPECT_EQ(machine.c_file("OUT/A.BAK"), c.a_bak);
  }
}

// The window's close at each kind of dialog: the answer to that one is honoured (Backup
// moves the file aside), and after it no dialog comes and no tool runs.
TEST_F(RunZip, ACloseAtAnyDialogEndsTheProgramWithoutTheTool) {
  const std::string exists = "type e\n" + kToIn +
                             "type data.zip\nkey Enter\ntype r\ntype ..\nkey Enter\ntype out\nkey Enter\ntype a.txt\nkey Enter\n";
  struct Case {
    const char* name;
    bool config;
    std::string script;
    std::vector<std::string> alerts;  // the one that held the close last
    const char* a_txt;                // C:\OUT\A.TXT afterwards ("-" for none)
  };
  const Case cases[] = {
      {"the configuration question", false, "close\nkey Enter\n" + kTestData + "key Space\n",
       {"Run ZIP v2.0||Use Default (all in DOS dir)|or exit program?\t_Default|_Abort\t1"}, "extracted before"},
      {"the action menu", true, "close\n" + kTestData + "key Space\n", {}, "extracted before"},
      {"the file selector", true, "type t\nclose\n" + kToIn + "type data.zip\nkey Enter\nkey Space\n", {},
       "extracted before"},
      {"a missing file, Retry", true, "type t\n" + kToIn + "type nothere.zip\nkey Enter\nclose\nkey Enter\n" + kTestData,
       {"Run ZIP v2.0||File does NOT exist\tRetry|Abort\t1"}, "extracted before"},
      {"an existing file, Backup", true, exists + "close\nkey Right\nkey Enter\nkey Space\n",
       {"Run ZIP v2.0||File already exist!\tRetry|Backup|Abort\t2"}, "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    machine.use_config(c.config ? testing::standard_config() : "");
    machine.install_tool("DOS", "pkunzip.exe");
    const auto run = machine.run("run-zip", c.script, std::string("run-zip/closed-at-") + c.name);
    EXPECT_TRUE(platform::testing::ended_right_after_the_close(run));
    EXPECT_EQ(run.details("alert"), c.alerts);
    EXPECT_EQ(run.count("exec"), 0);
    EXPECT_EQ(machine.c_file("OUT/A.TXT"), c.a_txt);
    EXPECT_EQ(machine.c_file("IN/DATA.ZIP"), "archive");
  }
}

// A.BAK's backup name is A.BAK itself: Backup is refused and nothing is extracted.
TEST_F(RunZip, BackupOfAFileThatHasTheBackupNameIsRefused) {
  const auto run = machine.run("run-zip",
                               "type e\n" + kToIn + "type data.zip\nkey Enter\ntype r\ntype ..\nkey Enter\ntype out\n"
                               "key Enter\ntype a.bak\nkey Enter\nkey Right\nkey Enter\nkey Enter\n",
                               "run-zip/own-backup");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(run.details("alert"),
            (std::vector<std::string>{"Run ZIP v2.0||File already exist!\tRetry|Backup|Abort\t2",
                                      "Run ZIP v2.0||Cannot back up a file|onto itself!\t_Abort\t1"}));
  EXPECT_EQ(run.count("exec"), 0);
  EXPECT_EQ(machine.c_file("OUT/A.BAK"), "older backup");
  EXPECT_EQ(machine.c_file("OUT/A.TXT"), "extracted before");
}

// Backup of a destination that the drive will not rename, while C:\OUT\A.BAK holds an
// older backup: the older backup is only moved aside until the rename and put back when it
// is refused; the program ends with the error (-5) before any tool, both files as they were.
class BackupRefused : public Fixture, public ::testing::WithParamInterface<platform::testing::RefusingFile::Way> {};

TEST_P(BackupRefused, LeavesTheOlderBackupAndTheDestination) {
  std::filesystem::remove(machine.c_host_path("OUT/A.TXT"));
  const platform::testing::RefusingFile a_txt(machine.c_host_path("OUT/A.TXT"), GetParam());
  if (!a_txt.unsupported().empty()) GTEST_SKIP() << "this file system keeps no immutable file: " << a_txt.unsupported();
  std::vector<std::string> extra;
  if (!a_txt.image_drive().empty()) extra = {"--drive", a_txt.image_drive()};
  const auto run = machine.run("run-zip", kExtractToATxt + "key Right\nkey Enter\n",
                               std::string("run-zip/backup-refused-") + platform::testing::RefusingFile::name(GetParam()),
                               extra);
  EXPECT_EQ(run.exit_code, 251) << run.output;
  EXPECT_NE(run.output.find("Error -005"), std::string::npos) << run.output;
  EXPECT_EQ(run.count("exec"), 0);
  EXPECT_EQ(machine.c_file("OUT/A.BAK"), "older backup");
  EXPECT_TRUE(machine.c_file("OUT/A.TXT") == a_txt.bytes());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(machine.c_host_path("OUT")), {}), 2);
}

// An older backup that is the machine's own printer file is neither deleted nor moved.
TEST_F(RunZip, BackupOverTheMachinesOwnFileIsRefused) {
  const auto run = machine.run("run-zip", kExtractToATxt + "key Right\nkey Enter\nkey Enter\n", "run-zip/backup-over-printer",
                               {"--printer", machine.c_host_path("OUT/A.BAK")});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(run.details("alert").back(), "Run ZIP v2.0||Cannot back up over|a file in use!\t_Abort\t1");
  EXPECT_EQ(run.count("exec"), 0);
  EXPECT_EQ(machine.c_file("OUT/A.BAK"), "older backup");
  EXPECT_EQ(machine.c_file("OUT/A.TXT"), "extracted before");
}

INSTANTIATE_TEST_SUITE_P(Ways, BackupRefused, ::testing::ValuesIn(platform::testing::RefusingFile::kWays),
                         [](const auto& info) { return platform::testing::RefusingFile::name(info.param); });

TEST_F(RunZip, AFailingToolIsError70WithoutKeyWaitOrDeletion) {
  machine.set_exit_code("pkunzip.exe", 1);
  // No step for a key wait: a program that waited would run out of script (exit 120).
  const auto run = machine.run(
      "run-zip", "type e\n" + kToIn + "type data.zip\nkey Enter\ntype d\ntype ..\nkey Enter\ntype out\nkey Enter\nkey Enter\n",
      "run-zip/tool-fails");
  EXPECT_EQ(run.exit_code, 70);
  EXPECT_NE(run.output.find("Error  070"), std::string::npos) << run.output;
  EXPECT_EQ(run.details("exit"), std::vector<std::string>{"1"});
  EXPECT_EQ(machine.c_file("IN/DATA.ZIP"), "archive");
}

// A DOS command tail holds at most 126 characters: a longer one starts nothing.
TEST_F(RunZip, ATailTooLongForDosStartsNothingAndIsError70) {
  std::string folders = "IN", script = "type d\n" + kToIn;
  for (int i = 1; i <= 6; ++i) {
    folders += "/DEEPDIR" + std::to_string(i);
    script += "type deepdir" + std::to_string(i) + "\nkey Enter\n";
  }
  machine.write_c_file(folders + "/DATA.ZIP", "deep archive");
  const auto run = machine.run("run-zip", script + "type data.zip\nkey Enter\ntype " + std::string(60, 'N') +
                                              "\nkey Enter\n",
                               "run-zip/tail-too-long");
  EXPECT_EQ(run.exit_code, 70) << run.output;
  ASSERT_EQ(run.count("exec"), 1);
  EXPECT_GT(run.details("exec")[0].size(), std::string("c:\\tools\\pkzip.exe ").size() + 126);
  EXPECT_TRUE(machine.tool_calls().empty());
}

// The text screen after a tool: the echoed command line in yellow, the tool's output, the
// prompt in red; a key or a mouse button ends the wait.
TEST_F(RunZip, TheTextScreenAfterTheTool) {
  const auto run = machine.run("run-zip", kTestData + "shot waiting\nclick 5 5\n", "run-zip/text-screen");
  EXPECT_EQ(run.exit_code, 0);
  // 8 x 16 cells, 640 x 400: the echo on row 22, the tool's line on row 23, the prompt on
  // row 24 and the cursor on row 25, after the two line ends that scrolled.
  const testing::Shot shot("run-zip/text-screen", "waiting");
  const auto row_has = [&](int row, int color) { return shot.any_pixel(0, (row - 1) * 16, 639, row * 16 - 1, color); };
  EXPECT_TRUE(row_has(22, 14));
  EXPECT_TRUE(row_has(23, 14));
  EXPECT_TRUE(row_has(24, 4));
  EXPECT_FALSE(row_has(24, 14));
  EXPECT_FALSE(row_has(21, 14));
}

}  // namespace
}  // namespace launchers
