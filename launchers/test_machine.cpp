/*
 * Builds a drive C in a host folder, with TOOLS, WORK, IN and OUT, plus a floppy image for drive
 * A, and runs a launcher program on them with a scripted input. Each tool is a shell script that
 * appends its name and arguments to TOOLS/CALLS.LOG and exits with the code set by set_exit_code,
 * so tests read the calls back through tool_calls. Tests read and write files by their path on C
 * through c_file and write_c_file. Each run's screenshots go under the build directory, and Shot
 * loads one of them for pixel queries.
 */
#include "launchers/test_machine.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/backend/png.h"
#include "platform/vga/screen.h"

namespace launchers::testing {
namespace {

namespace fs = std::filesystem;
namespace fat_testing = platform::testing;

// Records its name and arguments in CALLS.LOG beside it, prints a line and ends with the
// code in <name>.exit, 0 when there is none.
constexpr const char* kStubScript =
    "#!/bin/sh\n"
    "dir=$(dirname \"$0\"); name=$(basename \"$0\")\n"
    "printf '%s' \"$name\" >> \"$dir/CALLS.LOG\"\n"
    "printf '|%s' \"$@\" >> \"$dir/CALLS.LOG\"\n"
    "echo >> \"$dir/CALLS.LOG\"\n"
    "echo \"$name: working on $*\"\n"
    "code=0; [ -f \"$dir/$name.exit\" ] && code=$(cat \"$dir/$name.exit\")\n"
    "exit $code\n";

fs::path shots_root() { return fs::path(TARNWEL_BINARY_DIR) / "shots" / "launchers"; }

// getline splits on line ends, so a trailing line end adds no empty line: "a|x\nb\n" gives two
// lines and an empty text gives none.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace

// Ten entries, each "c:\tools\<name>" ended by CR LF; erasing the last two characters leaves the
// tenth entry without its line end.
std::string standard_config() {
  const char* names[] = {"xcopy.exe", "deltree.exe", "diskcopy.com", "format.com", "sys.com",
                         "label.exe", "kq4.com",     "pkzip.exe",    "pkunzip.exe", "zip2exe.exe"};
  std::string text;
  for (const char* name : names) text += std::string("c:\\tools\\") + name + "\r\n";
  return text;
}

// Only the first match is replaced; an entry that is not found fails the test and leaves the
// standard text unchanged.
std::string config_with(const std::string& entry, const std::string& replacement) {
  std::string config = standard_config();
  const size_t at = config.find(entry);
  EXPECT_NE(at, std::string::npos) << entry;
  if (at != std::string::npos) config.replace(at, entry.size(), replacement);
  return config;
}

// An empty text means no element, which matches details() of a run that started no tool.
std::vector<std::string> one_or_none(const std::string& text) {
  return text.empty() ? std::vector<std::string>{} : std::vector<std::string>{text};
}

LauncherMachine::LauncherMachine() {
  for (const char* dir : {"c/TOOLS", "c/WORK", "c/IN", "c/OUT"}) fs::create_directories(folder_.file(dir));
  for (const char* tool : kStubTools) install_tool("TOOLS", tool);
  write_config(standard_config());
  floppy_ = fat_testing::make_floppy(folder_.file("a.img"), "FLOPPY");
}

void LauncherMachine::write_config(const std::string& text) const {
  fat_testing::write_file(folder_.file("c/WORK/TARNWEL.CFG"), text);
}

void LauncherMachine::remove_config() const { fs::remove(folder_.file("c/WORK/TARNWEL.CFG")); }

// An empty text removes the file rather than writing an empty one.
void LauncherMachine::use_config(const std::string& text) const {
  if (text.empty()) remove_config();
  else write_config(text);
}

// The script reads <tool>.exit beside itself: set_exit_code("pkunzip.exe", 1) writes "1" to
// TOOLS/pkunzip.exe.exit.
void LauncherMachine::set_exit_code(const std::string& tool, int code) const {
  fat_testing::write_file(folder_.file("c/TOOLS/" + tool + ".exit"), std::to_string(code));
}

LauncherMachine::Run LauncherMachine::run(const std::string& program, const std::string& script,
                                          const std::string& shots_name,
                                          const std::vector<std::string>& extra_options) const {
  const fs::path shots = shots_root() / shots_name;
  // Clearing the folder first keeps shots from an earlier run with the same name out of this run's
  // results.
  fs::remove_all(shots);
  fs::create_directories(shots);
  platform::testing::ProgramOptions options = {
      {"drive", "C=" + folder_.file("c")}, {"drive", "A=" + floppy_.path}, {"current", "C:\\WORK"}};
  // "--name value" or "--name" alone.
  for (size_t i = 0; i < extra_options.size(); ++i) {
    // An option takes the next item as its value unless that item starts with "--": {"--printer",
    // "p", "--x"} gives printer=p and x with an empty value.
    const bool has_value = i + 1 < extra_options.size() && !extra_options[i + 1].starts_with("--");
    options.emplace_back(extra_options[i].substr(2), has_value ? extra_options[i + 1] : "");
    if (has_value) ++i;
  }
  return platform::testing::run_suite_program(program, script, options, shots.string());
}

std::string LauncherMachine::shot_path(const std::string& shots_name, const std::string& shot) {
  return (shots_root() / shots_name / (shot + ".png")).string();
}

std::vector<std::string> LauncherMachine::tool_calls() const {
  const std::string calls = c_file("TOOLS/CALLS.LOG");
  // With no log, c_file gives "-", and that becomes an empty list of calls.
  return calls == "-" ? std::vector<std::string>{} : lines_of(calls);
}

void LauncherMachine::clear_calls() const { fs::remove(folder_.file("c/TOOLS/CALLS.LOG")); }

std::string LauncherMachine::c_file(const std::string& path) const {
  // The error code keeps a missing or unreadable path from throwing; anything that is not a
  // regular file, including a folder, reads as "-".
  std::error_code ignored;
  const std::string host = folder_.file("c/" + path);
  return fs::is_regular_file(host, ignored) ? fat_testing::read_file(host) : "-";
}

void LauncherMachine::write_c_file(const std::string& path, const std::string& bytes) const {
  // Creating the parent folders lets tests write nested paths such as IN/DEEPDIR1/.../DATA.ZIP in
  // one call.
  fs::create_directories(fs::path(folder_.file("c/" + path)).parent_path());
  fat_testing::write_file(folder_.file("c/" + path), bytes);
}

void LauncherMachine::install_tool(const std::string& folder, const std::string& tool) const {
  fs::create_directories(folder_.file("c/" + folder));
  const std::string path = folder_.file("c/" + folder + "/" + tool);
  fat_testing::write_file(path, kStubScript);
  // Mode 0755 makes the script executable, so the host can start it as the tool.
  chmod(path.c_str(), 0755);
}

Shot::Shot(const std::string& shots_name, const std::string& shot) {
  EXPECT_TRUE(platform::read_png(LauncherMachine::shot_path(shots_name, shot), picture_))
      << shots_name << "/" << shot;
}

int Shot::pixel(int x, int y) const { return platform::testing::picture_pixel(picture_, x, y); }

// Both corners are inclusive, and the scan returns at the first pixel of the colour.
bool Shot::any_pixel(int x1, int y1, int x2, int y2, int color) const {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (pixel(x, y) == color) return true;
  return false;
}

Shot::Box Shot::drawn_box(int background) const { return platform::testing::drawn_box(picture_, background); }

}  // namespace launchers::testing
