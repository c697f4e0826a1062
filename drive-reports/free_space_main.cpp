// free-space: the free space of a drive chosen on a compact panel of drive buttons.
#include "drive-reports/frames.h"
#include "drive-reports/free_space.h"
#include "platform/machine/program.h"
#include "toolbox/frame.h"

namespace {

void free_space_main() {
  toolbox::run_frame(drive_reports::frames::kFreeSpace,
                     {.start_values = &drive_reports::free_space_start_values, .job = &drive_reports::show_free_space});
}

}  // namespace

int main(int argc, char** argv) { return platform::run_program(argc, argv, &free_space_main); }
