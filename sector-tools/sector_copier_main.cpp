// sector-copier: a range of logical sectors copied to another place of the same drive or
// to another drive, through one large memory block.
#include "disk/progress.h"
#include "platform/machine/program.h"
#include "sector-tools/frames.h"
#include "sector-tools/sector_copier.h"
#include "toolbox/frame.h"

namespace {

void copier_job() {
  sector_tools::take_copy_buffer();
  sector_tools::copy_sectors();
}

void sector_copier_main() {
  toolbox::run_frame(sector_tools::frames::kSectorCopier, {.start_values = &disk::set_progress_start_values,
                                                      .job = &copier_job,
                                                      .cleanup = &sector_tools::release_copy_buffer});
}

}  // namespace

int main(int argc, char** argv) { return platform::run_program(argc, argv, &sector_copier_main); }
