// Helpers of the drive reports' tests: the programs run end to end on a machine with a
// real floppy image as A:, a host folder as C: (the current drive) and a printer file.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/testing/images.h"
#include "platform/testing/program_runs.h"

namespace drive_reports::testing {

using platform::testing::ImageSpec;
using platform::testing::TempFolder;
using platform::testing::ProgramRun;
using RunOptions = platform::testing::ProgramOptions;

// A script with a window close in it, and the alerts its run shows: the one that held the
// close last ("" when a field held it).
struct CloseCase {
  const char* name;
  std::string script;
  std::vector<std::string> alerts;
};

// A: a 1.44 MB floppy (serial 1A2B-3C4D, label TARNWEL, empty).
class DriveReportsTest : public platform::testing::ProgramOnDrivesTest {
 protected:
  DriveReportsTest();
  // The text of a host file ("" when there is none).
  static std::string file_text(const std::string& path);
  // Runs the program on each case: it shows those alerts and ends right after the dialog
  // that held the close, through its closing steps (text mode).
  void expect_each_close_ends_the_program(const std::string& program, const std::vector<CloseCase>& cases) const;
};

}  // namespace drive_reports::testing
