// sector-wipe: a range of logical sectors overwritten with a fill byte.
#include "disk/progress.h"
#include "platform/machine/program.h"
#include "sector-tools/frames.h"
#include "sector-tools/sector_wipe.h"
#include "toolbox/frame.h"

namespace {

void sector_wipe_main() {
  toolbox::run_frame(sector_tools::frames::kSectorWipe,
                     {.start_values = &disk::set_progress_start_values, .job = &sector_tools::wipe_sectors});
}

}  // namespace

int main(int argc, char** argv) { return platform::run_program(argc, argv, &sector_wipe_main); }
