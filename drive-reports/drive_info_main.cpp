// drive-info: the boot-sector parameters, size and free space of a drive, on the screen,
// the printer or in a file.
#include "drive-reports/drive_info.h"
#include "drive-reports/frames.h"
#include "platform/machine/program.h"
#include "toolbox/frame.h"

namespace {

void drive_info_main() { toolbox::run_frame(drive_reports::frames::kDriveInfo, {.job = &drive_reports::run_drive_info}); }

}  // namespace

int main(int argc, char** argv) { return platform::run_program(argc, argv, &drive_info_main); }
