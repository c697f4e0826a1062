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

}  // namespace drive_reports::testing
