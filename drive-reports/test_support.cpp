#include "drive-reports/test_support.h"

#include <filesystem>

#include "disk/test_support.h"

namespace drive_reports::testing {

DriveReportsTest::DriveReportsTest()
    : floppy_(disk::testing::make_labelled_floppy(folder_.file("a.img"), "1A2B3C4D", "TARNWEL")),
      host_c_(folder_.file("c")),
      printer_(folder_.file("lpt1.out")) {
  std::filesystem::create_directories(host_c_);
}

ProgramRun DriveReportsTest::run(const std::string& program, const std::string& script, const RunOptions& extra) const {
  RunOptions options = {{"drive", "A=" + floppy_.path}, {"drive", "C=" + host_c_}, {"printer", printer_}};
  options.insert(options.end(), extra.begin(), extra.end());
  return platform::testing::run_suite_program_in_test(program, script, options, folder_.file("run"));
}

std::string DriveReportsTest::file_text(const std::string& path) {
  return std::filesystem::exists(path) ? platform::fat::testing::read_file(path) : std::string();
}

}  // namespace drive_reports::testing
