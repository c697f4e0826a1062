#include "sector-editor/batch_dump.h"

#include <algorithm>

#include "hexedit/dumps.h"
#include "hexedit/state.h"
#include "sector-editor/regions.h"
#include "sector-editor/sector_buffer.h"
#include "toolbox/number_check.h"
#include "toolbox/output_file.h"
#include "toolbox/state.h"

namespace sector_editor {
namespace {

constexpr int32_t kLastRow = 31;

// Asks for the count of sectors from current_sector on; 0 when it was refused.
int32_t ask_run_length() {
  auto& e = hexedit::vars();
  hexedit::ask_sector_dump_count();
  const int64_t left = e.total_sectors - e.current_sector;
  if (!toolbox::check_number(e.input_answer, 1, static_cast<int32_t>(std::min<int64_t>(left, toolbox::kLargestCheckedNumber)))) return 0;
  return toolbox::vars().accepted_number;
}

// Reads `count` sectors from current_sector on and dumps each with `dump_one`, which is
// told the sector's place in the run (1 for the first); stops at a sector that cannot be
// read. current_sector is left at the last sector dumped, which may be the last sector
// number there is.
template <typename DumpOne>
void dump_run(int32_t count, DumpOne dump_one) {
  auto& e = hexedit::vars();
  for (int32_t i = 1; i <= count; ++i) {
    if (i >= 2) ++e.current_sector;
    if (!read_current_sector()) return;
    name_sector_region();
    dump_one(i);
  }
}

}  // namespace

void print_sector_run() {
  const int32_t count = ask_run_length();
  dump_run(count, [](int32_t) {
    hexedit::print_buffer_dump(sector_title(), hexedit::kKindRegion, false, kLastRow);
  });
}

void save_sector_run() {
  auto& e = hexedit::vars();
  e.append_dump = false;
  if (!toolbox::ask_output_file("Sector Dump")) return;
  const int32_t count = ask_run_length();
  dump_run(count, [&e](int32_t i) {
    if (i >= 2) e.append_dump = true;
    hexedit::save_buffer_dump(sector_title() + " ", hexedit::kKindRegion, kLastRow);
  });
  e.append_dump = false;
}

}  // namespace sector_editor
