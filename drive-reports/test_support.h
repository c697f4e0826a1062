// Helpers of the drive reports' tests: the programs run end to end on a machine with a
// real floppy image as A:, a host folder as C: (the current drive) and a printer file.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/fat/test_images.h"
#include "platform/program_runs.h"

namespace drive_reports::testing {

using platform::fat::testing::ImageSpec;
using platform::fat::testing::TempFolder;
using platform::testing::ProgramRun;
using RunOptions = platform::testing::ProgramOptions;

class DriveReportsTest : public ::testing::Test {
 protected:
  DriveReportsTest();

  // Runs build/bin/<program> with A:, C:, the printer and the extra options.
  ProgramRun run(const std::string& program, const std::string& script, const RunOptions& extra = {}) const;

  // The text of a host file ("" when there is none).
  static std::string file_text(const std::string& path);

  TempFolder folder_;
  ImageSpec floppy_;    // 1.44 MB, serial 1A2B-3C4D, label TARNWEL, empty
  std::string host_c_;  // C:
  std::string printer_;
};

}  // namespace drive_reports::testing
