// sector-dump: a range of logical sectors of a drive as text in a scrollable window, on
// the printer or in a text file.
#include "disk/progress.h"
#include "disk/state.h"
#include "platform/machine/program.h"
#include "sector-tools/frames.h"
#include "sector-tools/sector_dump.h"
#include "toolbox/frame.h"

namespace {

void start_values() {
  auto& d = disk::vars();
  d.text_line_width = 82;
  d.text_page_columns = 39;
  d.text_page_rows = 29;
  disk::set_progress_start_values();
}

void sector_dump_main() {
  toolbox::run_frame(sector_tools::frames::kSectorDump, {.start_values = &start_values, .job = &sector_tools::dump_sectors});
}

}  // namespace

int main(int argc, char** argv) { return platform::run_program(argc, argv, &sector_dump_main); }
