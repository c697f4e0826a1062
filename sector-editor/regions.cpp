/*
 * Names the disk area of hexedit's current_sector, using the boot-sector layout in disk::vars and
 * data_start_sector. Builds the dump title from the drive letter and the sector number. Confirms a
 * write and then sends the edited sector through write_current_sector, clearing data_modified only
 * when that write reports success.
 */
#include "sector-editor/regions.h"

#include "disk/state.h"
#include "hexedit/state.h"
#include "platform/dialogs/dialogs.h"
#include "platform/bios/sound.h"
#include "sector-editor/sector_buffer.h"
#include "sector-editor/state.h"
#include "toolbox/alert_buttons.h"
#include "toolbox/small_dialogs.h"
#include "toolbox/state.h"

namespace sector_editor {
namespace {

const char* region_of(int32_t sector) {
  const auto& d = disk::vars();
  if (sector < d.reserved_sectors) return "(Boot)";
  if (sector < d.root_start_sector) {
    if (d.fat_count != 2) return "(FAT)";
    // Widened to 32 bits before adding, so 32000 reserved sectors plus 32000 FAT sectors gives
    // 64000 instead of wrapping a 16-bit sum.
    const int32_t first_fat_end = int32_t{d.reserved_sectors} + int32_t{d.sectors_per_fat};
    return sector < first_fat_end ? "(1st FAT)" : "(2nd FAT)";
  }
  if (sector < vars().data_start_sector) return "(Root)";
  return "(Data)";
}

}  // namespace

void name_sector_region() {
  auto& e = hexedit::vars();
  e.sector_region = region_of(e.current_sector);
}

std::string sector_title() {
  return "Drive " + std::string(1, static_cast<char>(toolbox::vars().current_drive_letter)) + "/Sector #" +
         std::to_string(hexedit::vars().current_sector);
}

void write_sector() {
  auto& t = toolbox::vars();
  auto& e = hexedit::vars();
  toolbox::sound_alarm();
  t.alert_text = t.program_title + "||Write Sector " + std::to_string(e.current_sector) +
                 " ... |Be Careful! This is permanent.";
  t.dialog_choice = platform::alert_box(platform::kIconQuestion, t.alert_text, 1, toolbox::ContAbort::kButtons);
  // Any answer other than Cont, Esc included, rings the bell and writes nothing.
  if (t.dialog_choice != toolbox::ContAbort::kCont) {
    platform::bell();
    return;
  }
  if (write_current_sector()) e.data_modified = false;
}

}  // namespace sector_editor
