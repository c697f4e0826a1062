/*
 * Fixture of the drive reports' tests. The constructor makes the labelled floppy image in the temp
 * folder, and file_text gives empty text for a missing host file.
 * expect_each_close_ends_the_program runs the program once per case and checks its alerts, the end
 * right after the close and a final shot 400 high.
 */
#include "drive-reports/test_support.h"

#include <filesystem>

#include "disk/test_support.h"

namespace drive_reports::testing {

DriveReportsTest::DriveReportsTest() {
  floppy_ = disk::testing::make_labelled_floppy(folder_.file("a.img"), "1A2B3C4D", "TARNWEL");
}

std::string DriveReportsTest::file_text(const std::string& path) {
  return std::filesystem::exists(path) ? platform::testing::read_file(path) : std::string();
}

void DriveReportsTest::expect_each_close_ends_the_program(const std::string& program,
                                                          const std::vector<CloseCase>& cases) const {
  for (const CloseCase& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun r = run(program, c.script);
    EXPECT_EQ(r.details("alert"), c.alerts);
    EXPECT_TRUE(platform::testing::ended_right_after_the_close(r));
    EXPECT_EQ(r.shot("final").height, 400);
  }
}

}  // namespace drive_reports::testing
