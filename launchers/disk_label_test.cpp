// The disk-label program end to end: the drive panel, the insert-disk question of a
// removable drive, the label field, and the command tail the label tool receives.
#include "launchers/disk_label.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "launchers/test_machine.h"
#include "platform/backend/png.h"
#include "platform/exec/exec.h"
#include "toolbox/test_support.h"

namespace launchers {
namespace {

using testing::LauncherMachine;
using toolbox::testing::picture_shows_text;

constexpr const char* kInsertA = "Disk Label v2.0||Insert a disk in Drive A!\t_Cont|_Abort\t";

TEST(DiskLabel, TheDriveTheQuestionAndTheLabel) {
  struct Case {
    const char* name;
    const char* script;
    const char* alert_result;  // the insert-disk alert's answer, "" for none
    const char* call;          // the label tool's arguments, "" when it did not run
    int bells;
  };
  const Case cases[] = {
      {"fixed-drive", "shot panel\nkey c\nshot field\ntype MY DISK\nshot typed\nkey Enter\n", "", "label.exe|C:MY|DISK",
       0},
      {"click-on-c", "click 45 110\ntype WORK\nkey Enter\n", "", "label.exe|C:WORK", 0},
      {"removable-cont", "key a\nshot insert\nkey Enter\ntype BACKUP\nkey Enter\n", "1", "label.exe|A:BACKUP", 0},
      {"removable-esc-goes-on", "key a\nkey Esc\nkey Enter\n", "0", "label.exe|A:", 0},
      {"removable-abort", "key a\ntype a\n", "2", "", 0},
      {"panel-esc", "key Esc\n", "", "", 0},
      {"panel-alt-f4", "key Alt+F4\n", "", "", 0},
      {"panel-right-button", "click 300 300 right\n", "", "", 1},
      {"drive-that-is-not-there", "key b\nkey c\nkey Enter\n", "", "label.exe|C:", 1},
      {"twelfth-character-refused", "key c\ntype ABCDEFGHIJKL\nkey Enter\n", "", "label.exe|C:ABCDEFGHIJK", 1},
      {"esc-clears-the-field", "key c\ntype OLD\nkey Esc\ntype NEW\nkey Enter\n", "", "label.exe|C:NEW", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LauncherMachine machine;
    const auto run = machine.run("disk-label", c.script, std::string("disk-label/") + c.name);
    EXPECT_EQ(run.exit_code, 0) << run.output;
    const std::string alert = c.alert_result;
    EXPECT_EQ(run.details("alert"), testing::one_or_none(alert.empty() ? "" : kInsertA + alert));
    EXPECT_EQ(machine.tool_calls(), testing::one_or_none(c.call));
    EXPECT_EQ(run.count("bell"), c.bells);
  }
}

// Twenty keys typed at once after the drive was chosen, while the program is busy: the
// keyboard keeps the first fifteen in order and refuses the other five with its alarm;
// the field takes eleven of them and rings the bell for the four that do not fit.
TEST(DiskLabel, KeysTypedAheadAreKeptInTheOrderTyped) {
  LauncherMachine machine;
  const auto run = machine.run("disk-label", "key c\ntypeahead ABCDEFGHIJKLMNOPQRST\nkey Enter\n", "disk-label/typed-ahead");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(machine.tool_calls(), std::vector<std::string>{"label.exe|C:ABCDEFGHIJK"});
  EXPECT_EQ(run.details("key-refused"), (std::vector<std::string>{"1950", "1051", "1352", "1F53", "1454"}));
  EXPECT_EQ(run.count("bell"), 4);
}

// Without extended keys in the field, Left, Right, Home, End, Ins and Del only sound the
// alarm: the text and its cursor stay.
TEST(DiskLabel, CursorKeysOnlySoundTheAlarm) {
  LauncherMachine machine;
  const auto run = machine.run("disk-label", "key c\ntype AB\nkey Left\nkey Home\nkey Del\nkey Ins\ntype C\nkey Enter\n",
                               "disk-label/cursor-keys");
  EXPECT_EQ(machine.tool_calls(), std::vector<std::string>{"label.exe|C:ABC"});
  EXPECT_EQ(run.count("speaker"), 3 * 5);  // the field's own alarm and one for each key
}

TEST(DiskLabel, WhereTheToolComesFrom) {
  struct Case {
    const char* name;
    std::string config;  // "" for no file
    bool dos_tool;       // a label.exe on C:\DOS
    const char* exec;    // "" for none
    const char* alert;   // "" for none
  };
  const std::string capitals = testing::config_with("c:\\tools\\label.exe", "C:\\TOOLS\\LABEL.EXE");
  const Case cases[] = {
      {"no-config", "", true, "c:\\dos\\label.exe C:", ""},
      {"no-config-no-tool", "", false, "", "Disk Label v2.0||' could  NOT find c:\\dos\\label.exe'!\t_Abort\t1"},
      {"capitals-are-not-found", capitals, true, "", "Disk Label v2.0||' could  NOT find '!\t_Abort\t1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LauncherMachine machine;
    machine.use_config(c.config);
    if (c.dos_tool) machine.install_tool("DOS", "label.exe");
    const std::string exec = c.exec, alert = c.alert;
    const auto run = machine.run("disk-label", exec.empty() ? "shot missing\nkey Enter\n" : "key c\nkey Enter\n",
                                 std::string("disk-label/") + c.name);
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.details("exec"), testing::one_or_none(exec));
    EXPECT_EQ(run.details("alert"), testing::one_or_none(alert));
  }
}

// A relative tool path is looked up on the drive that the drive listing left current:
// the last drive that exists (D:), not the start drive (C:).
TEST(DiskLabel, ARelativeToolPathIsTakenFromTheLastDriveListed) {
  LauncherMachine machine;
  machine.write_config(testing::config_with("c:\\tools\\label.exe", "label.exe"));
  machine.install_tool("DDRIVE", "label.exe");
  const auto run = machine.run("disk-label", "key c\ntype REL\nkey Enter\n", "disk-label/relative-path",
                               {"--drive", "D=" + machine.c_host_path("DDRIVE"), "--current", "C:\\WORK"});
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(run.details("exec"), std::vector<std::string>{"label.exe C:REL"});
  EXPECT_EQ(machine.c_file("DDRIVE/CALLS.LOG"), "label.exe|C:REL\n");
  EXPECT_TRUE(machine.tool_calls().empty());
}

TEST(DiskLabel, TheToolsResultIsNotLookedAtButAShortConfigurationIsError62) {
  LauncherMachine machine;
  machine.set_exit_code("label.exe", 3);
  auto run = machine.run("disk-label", "key c\nkey Enter\n", "disk-label/tool-fails");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.details("exit"), std::vector<std::string>{"3"});
  std::string config = testing::standard_config();
  machine.write_config(config.substr(0, config.find("kq4")));
  run = machine.run("disk-label", "", "disk-label/error-62");
  EXPECT_EQ(run.exit_code, 62);
  EXPECT_NE(run.output.find("Error  062"), std::string::npos);
}

// A label tool that asks twice and notes both answers in ANSWERS.TXT beside it; `before`
// comes first (a trap, say).
void install_asking_tool(const LauncherMachine& machine, const std::string& before = "") {
  machine.write_c_file("TOOLS/label.exe",
                       "#!/bin/sh\n" + before +
                       "printf 'Volume label (11 characters, ENTER for none)? '\n"
                       "read label\n"
                       "echo \"Drive $1 is to be called [$label].\"\n"
                       "printf 'Proceed (Y/N)? '\n"
                       "read answer\n"
                       "echo \"$label|$answer\" > \"$(dirname \"$0\")/ANSWERS.TXT\"\n");
  chmod(machine.c_host_path("TOOLS/label.exe").c_str(), 0755);
}

// A label tool that asks: each question shows on the text screen while the tool waits,
// the keys typed then reach it as a line, echoed after the question, and its answer
// follows as it comes.
TEST(DiskLabel, TheToolAsksAndIsAnswered) {
  LauncherMachine machine;
  install_asking_tool(machine);
  const auto run = machine.run("disk-label",
                               "key c\nkey Enter\nshot label\ntype NEW NAMX\nkey Backspace\ntype E\nkey Enter\n"
                               "shot proceed\ntype y\nkey Enter\n",
                               "disk-label/tool-asks");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_EQ(run.details("exec"), std::vector<std::string>{"c:\\tools\\label.exe C:"});
  EXPECT_EQ(machine.c_file("TOOLS/ANSWERS.TXT"), "NEW NAME|y\n");
  const std::string question = "Volume label (11 characters, ENTER for none)? ";
  platform::Picture label, proceed;
  ASSERT_TRUE(platform::read_png(LauncherMachine::shot_path("disk-label/tool-asks", "label"), label));
  ASSERT_TRUE(platform::read_png(LauncherMachine::shot_path("disk-label/tool-asks", "proceed"), proceed));
  // Text mode: light grey on black, the baseline of row r at 16 r - 1.
  EXPECT_TRUE(picture_shows_text(label, 0, 15, question, 7, 0));
  EXPECT_TRUE(picture_shows_text(label, 0, 31, std::string(40, ' '), 7, 0));
  EXPECT_TRUE(picture_shows_text(proceed, 0, 15, question + "NEW NAME ", 7, 0));
  EXPECT_TRUE(picture_shows_text(proceed, 0, 31, "Drive C: is to be called [NEW NAME].", 7, 0));
  EXPECT_TRUE(picture_shows_text(proceed, 0, 47, "Proceed (Y/N)? ", 7, 0));
}

// The window's close button (or Alt+F4) while the tool waits for its answer: the tool is
// asked to end (SIGTERM) and can clean up; one that does not end is killed a second
// later. The program ends as after the tool.
TEST(DiskLabel, ClosingTheWindowWhileTheToolAsksEndsTheTool) {
  const std::string note_cleanup = "trap 'echo cleaned > \"$(dirname \"$0\")/CLEANUP.TXT\"; exit 3' TERM\n";
  struct Case {
    const char* name;
    std::string trap;   // what the tool does when asked to end
    const char* close;  // the script's close
    std::string exit;   // the tool's result
    const char* cleanup;
  };
  const Case cases[] = {
      {"cleans-up", note_cleanup, "close", "3", "cleaned\n"},
      {"ends-at-once", "", "key Alt+F4", std::to_string(platform::exec_result::kSignalBase + SIGTERM), "-"},
      {"ignores-the-request", "trap '' TERM\n", "close", std::to_string(platform::exec_result::kSignalBase + SIGKILL),
       "-"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LauncherMachine machine;
    install_asking_tool(machine, c.trap);
    const auto run = machine.run("disk-label", std::string("key c\nkey Enter\ntype NEW\n") + c.close + "\n",
                                 std::string("disk-label/tool-closed-") + c.name);
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.details("exit"), std::vector<std::string>{c.exit});
    EXPECT_EQ(machine.c_file("TOOLS/CLEANUP.TXT"), c.cleanup);
    EXPECT_FALSE(std::filesystem::exists(machine.c_host_path("TOOLS/ANSWERS.TXT")));
  }
}

// The window's close at disk-label's field and each alert of both tool programs: the label
// is taken, but no tool runs after it, nor after the insert question's Cont (whose next
// step is the field); disk-format's one alert ends it before its dialog.
TEST(DiskLabelAndFormat, ACloseAtTheFieldOrAnAlertEndsTheProgramWithoutTheTool) {
  struct Case {
    const char* program;
    const char* name;
    const char* script;
    std::string config;  // "" for no file
    const char* alert;   // the one that held the close, "" for the field
  };
  const std::string standard = testing::standard_config();
  const Case cases[] = {
      {"disk-label", "the label", "key c\nclose\ntype NEWLBL\nkey Enter\n", standard, ""},
      {"disk-label", "the insert question", "key a\nclose\nkey Enter\ntype NEWLBL\nkey Enter\n", standard,
       "Disk Label v2.0||Insert a disk in Drive A!\t_Cont|_Abort\t1"},
      {"disk-label", "the missing tool", "close\nkey Enter\nkey c\ntype NEWLBL\nkey Enter\n", "",
       "Disk Label v2.0||' could  NOT find c:\\dos\\label.exe'!\t_Abort\t1"},
      {"disk-format", "the missing tool", "close\nkey Enter\nkey f\n",
       testing::config_with("c:\\tools\\format.com", "c:\\nope\\format.com"),
       "Disk Format v2.0||' could  NOT find c:\\nope\\format.com'!\t_Abort\t1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program) + ", " + c.name);
    LauncherMachine machine;
    machine.use_config(c.config);
    const auto run = machine.run(c.program, c.script, std::string(c.program) + "/closed-at-" + c.name);
    EXPECT_TRUE(platform::testing::ended_right_after_the_close(run));
    EXPECT_EQ(run.details("alert"), testing::one_or_none(c.alert));
    EXPECT_EQ(machine.tool_calls(), std::vector<std::string>{});
    EXPECT_EQ(run.shot("final").height, 400);  // the closing steps ran: text mode
  }
}

}  // namespace
}  // namespace launchers
