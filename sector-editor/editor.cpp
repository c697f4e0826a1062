/*
 * Hands the sector editor's four actions to the shared hex editor loop through kSectorActions.
 * move_sector only changes hexedit's current_sector. load_sector clamps that sector, names its
 * region, draws the info text and reads the sector into the edit buffer. print_sector dumps what
 * is on screen. The loop starts from whatever current_sector the set-up left.
 */
#include "sector-editor/editor.h"

#include <string>

#include "hexedit/byte_editing.h"
#include "hexedit/dumps.h"
#include "hexedit/editor_loop.h"
#include "hexedit/editor_screen.h"
#include "hexedit/state.h"
#include "sector-editor/regions.h"
#include "sector-editor/sector_buffer.h"
#include "sector-editor/state.h"
#include "toolbox/state.h"

namespace sector_editor {
namespace {

constexpr int32_t kLastRow = 31;

// current_sector moved by delta; a step past either end lands on the other end.
void step(int64_t delta) {
  auto& e = hexedit::vars();
  // The sum is formed in 64 bits, so it cannot overflow before the range checks run. For example,
  // sector 2875 with a delta of +10 on a 2880-sector disk gives 2885, which lands on 0, not on 5.
  const int64_t target = int64_t{e.current_sector} + delta;
  if (target < 0)
    e.current_sector = static_cast<int32_t>(e.total_sectors - 1);
  else if (target >= e.total_sectors)
    e.current_sector = 0;
  else
    e.current_sector = static_cast<int32_t>(target);
}

const hexedit::EditorActions kSectorActions{&move_sector, &load_sector, &print_sector, &write_sector};

}  // namespace

void edit_sectors() { hexedit::run_editor(toolbox::vars().program_title, kSectorActions); }

void move_sector(hexedit::Control control) {
  using hexedit::Control;
  auto& e = hexedit::vars();
  switch (control) {
    case Control::kUpArrow: return step(-1);
    case Control::kDownArrow: return step(1);
    case Control::kUpTrack: return step(-10);
    case Control::kDnTrack: return step(10);
    case Control::kPgUp: return step(-100);
    case Control::kPgDn: return step(100);
    case Control::kHome: e.current_sector = 0; return;
    case Control::kEnd: e.current_sector = static_cast<int32_t>(e.total_sectors - 1); return;
    case Control::kGoto: hexedit::goto_sector(); return;
    default: return;
  }
}

bool load_sector() {
  auto& e = hexedit::vars();
  auto& s = vars();
  // The clamp runs before the region is named and the sector is read, so an out-of-range
  // current_sector is shown and read at the nearest end.
  if (e.current_sector > e.total_sectors - 1) e.current_sector = static_cast<int32_t>(e.total_sectors - 1);
  if (e.current_sector < 0) e.current_sector = 0;
  name_sector_region();
  s.info_text = sector_title() + " " + e.sector_region + std::string(8, ' ');
  hexedit::draw_info_text(s.info_text);
  // A FALSE here is what ends the editor when a sector cannot be read.
  return read_current_sector();
}

void print_sector() { hexedit::print_buffer_dump(sector_title(), hexedit::kKindRegion, true, kLastRow); }

}  // namespace sector_editor
