// The disk-format program end to end: the dialog's choices by key and mouse, its
// highlights, the command line the format tool receives, and the ways out.
#include "launchers/disk_format.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launchers/test_machine.h"
#include "platform/exec/exec.h"

namespace launchers {
namespace {

using testing::LauncherMachine;

// Click points: the middle of each button.
constexpr const char* kQuick = "click 360 185\n";
// These are the middles of the type buttons: x 460 halves 400 to 520, and y 185 halves 170 to 200.
constexpr const char* kUnconditional = "click 460 185\n";
constexpr const char* kAuto = "click 290 185\n";

// Each case drives a fresh machine by a script and checks the tool's exec line and the arguments
// the tool received.
TEST(DiskFormat, CommandLinesFromTheChoices) {
  struct Case {
    const char* name;
    std::string script;
    const char* tail;
  };
  // Quick is chosen first, since only Quick or Unconditional writes the /f size; then comes a
  // click on the size row at x, then F.
  const auto size_click = [](int x) { return std::string(kQuick) + "click " + std::to_string(x) + " 225\nkey f\n"; };
  // The size cases follow (x - 259) / 60: 205 and 315 give 0 (2880), 319 gives 1, 520 gives 4,
  // while 150 and 600 fall outside and keep the starting 1.44M. Between the rows, y 165 and y 205
  // lie in the gaps after the drive and type rows.
  const Case cases[] = {
      {"start-values", "shot dialog\nkey f\n", "a: /c"},
      {"b-quick-720k-on-disk", "key b\n" + std::string(kQuick) + "click 405 225\nclick 360 265\nshot chosen\nkey f\n",
       "b: /q /f:720 /s /c"},
      {"a-unconditional-288-leave-space",
       "key b\nkey a\n" + std::string(kUnconditional) + "click 285 225\nclick 460 265\nclick 280 325\n",
       "a: /u /f:2880 /b /c"},
      {"auto-writes-no-size", std::string(kQuick) + "click 405 225\n" + kAuto + "key f\n", "a: /c"},
      {"drive-by-click", "click 360 145\nkey F\n", "b: /c"},
      {"keys-by-scan-code", "key B\nkey Ctrl+A\nkey Alt+B\nkey Alt+A\nkey Ctrl+F\n", "a: /c"},
      {"lower-case-b", "key b\nkey f\n", "b: /c"},
      {"size-left-of-the-buttons", size_click(205), "a: /q /f:2880 /c"},
      {"size-gap-takes-the-left-button", size_click(315), "a: /q /f:2880 /c"},
      {"size-last-pixel-of-the-gap", size_click(319), "a: /q /f:1440 /c"},
      {"size-360k", size_click(520), "a: /q /f:360 /c"},
      {"size-far-left-changes-nothing", size_click(150), "a: /q /f:1440 /c"},
      {"size-far-right-changes-nothing", size_click(600), "a: /q /f:1440 /c"},
      {"between-the-rows-nothing", "click 360 165\nclick 470 205\nkey f\n", "a: /c"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LauncherMachine machine;
    const auto run = machine.run("disk-format", c.script, std::string("disk-format/") + c.name);
    EXPECT_EQ(run.exit_code, 0) << run.output;
    // The exec detail is the tool path and the tail joined by one space.
    EXPECT_EQ(run.details("exec"), std::vector<std::string>{std::string("c:\\tools\\format.com ") + c.tail});
    std::string call = "format.com";
    // The tail is split into arguments and joined with |, as the tool's call log records them.
    for (const std::string& argument : platform::split_command_tail(c.tail)) call += "|" + argument;
    EXPECT_EQ(machine.tool_calls(), std::vector<std::string>{call});
  }
}

TEST(DiskFormat, WaysOut) {
  // Esc, Alt+F4, a right click anywhere, a click on Exit at 360 325, and a right click after a
  // drive change: none of these starts the tool.
  const char* scripts[] = {"key Esc\n", "key Alt+F4\n", "click 600 450 right\n", "click 360 325\n",
                           "key b\nclick 20 20 right\n"};
  for (const char* script : scripts) {
    SCOPED_TRACE(script);
    LauncherMachine machine;
    const auto run = machine.run("disk-format", script, "disk-format/way-out");
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.count("exec"), 0);
  }
}

// A highlighted button shows its face XOR white: 7 for the dark grey faces.
TEST(DiskFormat, Highlights) {
  LauncherMachine machine;
  const auto run = machine.run(
      "disk-format", "shot start\n" + std::string(kAuto) + "shot same\n" + kQuick + "key b\nshot moved\nkey Esc\n",
      "disk-format/highlights");
  ASSERT_EQ(run.exit_code, 0);
  // The pixel sampled is four pixels in from the top left, inside the button face.
  const auto face = [](const testing::Shot& shot, int x1, int y1) { return shot.pixel(x1 + 4, y1 + 4); };
  const testing::Shot start("disk-format/highlights", "start");
  // At the start A, Auto, 1.44M and None are highlighted, and Format has its own face colour 4.
  EXPECT_EQ(face(start, 260, 130), 7);  // A
  EXPECT_EQ(face(start, 330, 130), 8);  // B
  EXPECT_EQ(face(start, 260, 170), 7);  // Auto
  EXPECT_EQ(face(start, 330, 170), 8);  // Quick
  EXPECT_EQ(face(start, 260, 210), 8);  // 2.88M
  EXPECT_EQ(face(start, 320, 210), 7);  // 1.44M
  EXPECT_EQ(face(start, 260, 250), 7);  // None
  EXPECT_EQ(face(start, 250, 310), 4);  // Format
  EXPECT_EQ(face(start, 330, 310), 8);  // Exit
  // Colour 12 comes from set_format_start_values.
  EXPECT_EQ(start.pixel(100, 100), 12);  // the panel
  const testing::Shot same("disk-format/highlights", "same");
  EXPECT_EQ(face(same, 260, 170), 7);  // clicking the highlighted button keeps it
  const testing::Shot moved("disk-format/highlights", "moved");
  // After Quick and key b, the highlights have moved from Auto to Quick and from A to B.
  EXPECT_EQ(face(moved, 260, 170), 8);
  EXPECT_EQ(face(moved, 330, 170), 7);
  EXPECT_EQ(face(moved, 260, 130), 8);
  EXPECT_EQ(face(moved, 330, 130), 7);
}

// The cases run with and without a configuration file, and with or without format.com on C:\DOS;
// with no file the tool is looked for as c:\dos\format.com.
TEST(DiskFormat, WhereTheToolComesFrom) {
  struct Case {
    const char* name;
    std::string config;  // "" for no file
    bool dos_tool;
    const char* exec;   // "" for none
    const char* alert;  // "" for none
  };
  const std::string elsewhere = testing::config_with("c:\\tools\\format.com", "c:\\nope\\format.com");
  const std::string twice = testing::config_with("c:\\tools\\kq4.com", "c:\\dos\\format.com");
  const Case cases[] = {
      {"no-config", "", true, "c:\\dos\\format.com a: /c", ""},
      {"no-config-no-tool", "", false, "", "Disk Format v2.0||' could  NOT find c:\\dos\\format.com'!\t_Abort\t1"},
      {"tool-missing", elsewhere, false, "", "Disk Format v2.0||' could  NOT find c:\\nope\\format.com'!\t_Abort\t1"},
      {"last-entry-wins", twice, true, "c:\\dos\\format.com a: /c", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LauncherMachine machine;
    machine.use_config(c.config);
    if (c.dos_tool) machine.install_tool("DOS", "format.com");
    const std::string exec = c.exec, alert = c.alert;
    const std::string shots = std::string("disk-format/") + c.name;
    // With no tool, the alert is captured and Enter answers it; otherwise F formats at once.
    const auto run = machine.run("disk-format", exec.empty() ? "shot missing\nkey Enter\n" : "key f\n", shots);
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.details("exec"), testing::one_or_none(exec));
    EXPECT_EQ(run.details("alert"), testing::one_or_none(alert));
    if (!alert.empty()) {
      EXPECT_EQ(run.count("bell"), 1);
      // This point lies inside the panel rectangle that draw_format_dialog fills.
      EXPECT_EQ(testing::Shot(shots, "missing").pixel(85, 345), 0);  // nothing of the dialog drawn
    }
  }
}

// A tool that exits with code 4 still leaves the program's exit code at 0, and a configuration of
// a single line ends the program with error 62.
TEST(DiskFormat, TheToolsResultIsNotLookedAtButAShortConfigurationIsError62) {
  LauncherMachine machine;
  machine.set_exit_code("format.com", 4);
  auto run = machine.run("disk-format", "key f\n", "disk-format/tool-fails");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.details("exit"), std::vector<std::string>{"4"});
  machine.write_config("c:\\tools\\format.com\n");
  run = machine.run("disk-format", "", "disk-format/error-62");
  EXPECT_EQ(run.exit_code, 62);
  EXPECT_NE(run.output.find("Error  062"), std::string::npos);
}

}  // namespace
}  // namespace launchers
