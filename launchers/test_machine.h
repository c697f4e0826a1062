// For the launchers' tests: a machine whose C: is a host folder holding stub tools under
// their DOS names (C:\TOOLS\PKZIP.EXE, ...), a work folder C:\WORK (current, with the
// configuration file) and folders C:\IN and C:\OUT, and whose A: is a FAT12 floppy
// image. The programs run as real binaries, headless, and leave their log, output and
// screenshots for the test to read.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/testing/images.h"
#include "platform/testing/pictures.h"
#include "platform/testing/program_runs.h"
#include "platform/vga/screen.h"

namespace launchers::testing {

// The names of the stub tools on C:\TOOLS.
inline constexpr const char* kStubTools[] = {"pkzip.exe", "pkunzip.exe", "zip2exe.exe", "label.exe", "format.com"};

// The ten entries of a configuration file that names every tool on c:\tools\, each
// line ended by a carriage return and a line feed.
std::string standard_config();

// The standard configuration with one entry changed ("c:\\tools\\label.exe" to "label.exe").
std::string config_with(const std::string& entry, const std::string& replacement);

// What a run's records of one kind should be: none for "", else the one text.
std::vector<std::string> one_or_none(const std::string& text);

class LauncherMachine {
 public:
  LauncherMachine();

  // The configuration file C:\WORK\TARNWEL.CFG; remove_config takes it away, and so
  // does use_config with "".
  void write_config(const std::string& text) const;
  void remove_config() const;
  void use_config(const std::string& text) const;
  // A stub tool ends with this exit code from now on.
  void set_exit_code(const std::string& tool, int code) const;

  using Run = platform::testing::ProgramRun;
  // Runs build/bin/<program> headless with the script and the extra options ("--name",
  // "value" or "--name" alone); screenshots (and final.png, the script and the log) go to
  // build/shots/launchers/<shots_name>, kept to be looked at, which is also the working
  // folder of the run.
  Run run(const std::string& program, const std::string& script, const std::string& shots_name,
          const std::vector<std::string>& extra_options = {}) const;
  // The file of a screenshot of a run (shots_name as given to run; "final" for final.png).
  static std::string shot_path(const std::string& shots_name, const std::string& shot);

  // The calls of the stub tools since the last clear_calls: each the tool's name and its
  // arguments, separated by "|".
  std::vector<std::string> tool_calls() const;
  void clear_calls() const;

  // The host path of a file or folder of C: ("TOOLS"), for further drives on it.
  std::string c_host_path(const std::string& path) const { return folder_.file("c/" + path); }
  // A host file of C: by its path below the folder ("IN/DATA.ZIP"); "-" when missing.
  std::string c_file(const std::string& path) const;
  void write_c_file(const std::string& path, const std::string& bytes) const;

  // A stub tool also at another folder of C: ("DOS").
  void install_tool(const std::string& folder, const std::string& tool) const;

  const platform::testing::ImageSpec& floppy() const { return floppy_; }

 private:
  platform::testing::TempFolder folder_;
  platform::testing::ImageSpec floppy_;
};

// A screenshot of a run (shots_name as given to run), read once.
class Shot {
 public:
  Shot(const std::string& shots_name, const std::string& shot);
  bool loaded() const { return picture_.width > 0; }
  // The palette index at (x, y); -1 outside the picture.
  int pixel(int x, int y) const;
  // Whether any pixel of the rectangle (inclusive) has the colour.
  bool any_pixel(int x1, int y1, int x2, int y2, int color) const;
  // The smallest rectangle that holds every pixel not of `background`.
  using Box = platform::testing::Box;
  Box drawn_box(int background) const;

 private:
  platform::Picture picture_;
};

}  // namespace launchers::testing
