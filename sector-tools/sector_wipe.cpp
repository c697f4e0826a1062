/*
 * Overwrites a chosen range of logical sectors with one fill byte. wipe_sectors runs its steps in
 * order: the drive chooser, the read and vetting of sector 0, the title line, the START/END
 * dialogue, and then choose_fill_byte's question, which sets disk::vars().fill_byte and
 * wipe_action_text. Only after all of these does it write the range sector by sector with
 * write_fill_sector, updating the progress box as it goes. A cancel or a failure at any step
 * before the loop returns with the disk untouched.
 */
#include "sector-tools/sector_wipe.h"

#include <string>

#include "disk/boot_sector.h"
#include "disk/progress.h"
#include "disk/sector_access.h"
#include "disk/state.h"
#include "platform/dialogs/dialogs.h"
#include "platform/vga/screen.h"
#include "sector-tools/sector_range.h"
#include "sector-tools/state.h"
#include "toolbox/alert_buttons.h"
#include "toolbox/drive_panel.h"
#include "toolbox/number_check.h"
#include "toolbox/small_dialogs.h"
#include "toolbox/state.h"

namespace sector_tools {
namespace {

// Clear writes F6h and Zero writes 00h.
constexpr uint8_t kClearByte = 0xF6, kZeroByte = 0x00;

// The Clear/Zero/Abort question; FALSE for Abort or Esc, else fill_byte and
// wipe_action_text set.
bool choose_fill_byte() {
  auto& s = vars();
  auto& t = toolbox::vars();
  platform::clear_screen(t.color_background);
  toolbox::sound_alarm();
  t.alert_text = t.program_title + "||from sector " + std::to_string(s.start_sector) + " to " +
                 std::to_string(s.end_sector) + "?  ";
  // The buttons are numbered from 1 in list order, so Clear is 1, Zero is 2 and Abort is 3.
  t.dialog_choice = platform::alert_box(platform::kIconQuestion, t.alert_text, 1, toolbox::ClearZeroAbort::kButtons);
  if (t.dialog_choice == toolbox::ClearZeroAbort::kClear) {
    disk::vars().fill_byte = kClearByte;
    s.wipe_action_text = "Clearing";
  } else if (t.dialog_choice == toolbox::ClearZeroAbort::kZero) {
    disk::vars().fill_byte = kZeroByte;
    s.wipe_action_text = "Zeroing";
  } else {
    return false;
  }
  return true;
}

}  // namespace

void wipe_sectors() {
  const auto& s = vars();
  auto& d = disk::vars();
  const auto& t = toolbox::vars();
  toolbox::sound_alarm();
  toolbox::choose_drive();
  // A letter of 0 means the chooser was cancelled.
  if (t.current_drive_letter == 0) return;
  d.current_sector = 0;
  // Sector 0 is read only so that its boot parameters can be decoded. read_ok false ends the job.
  disk::read_sector_by_letter();
  if (!d.read_ok) return;
  disk::read_boot_parameters_by_letter();
  if (!disk::sector_size_usable() || !disk::sector_count_usable()) return;
  show_title_line(t.program_title);
  // The question comes only after both numbers are accepted. Plain check_number is used, not the
  // hot-key variant.
  if (!ask_sector_range(&toolbox::check_number) || !choose_fill_byte()) return;
  d.progress_text = t.program_title + "|" + s.wipe_action_text + " Sectors " + std::to_string(s.start_sector) + "-" +
                    std::to_string(s.end_sector);
  d.progress_percent = 0;
  disk::show_progress();
  // 64 bits, for the same reason as sector_count in range_within_limit.
  const int64_t count = int64_t{s.end_sector} - s.start_sector + 1;
  // Counted wide: the range may end at the last sector number there is.
  for (int64_t sector = s.start_sector; sector <= s.end_sector; ++sector) {
    d.current_sector = static_cast<int32_t>(sector);
    disk::write_fill_sector();
    // read_ok reports the write as well. On a write-protected disk the first failure stops the
    // loop, and no later sector is written.
    if (!d.read_ok) return;
    // The percent counts the sectors done before this one. For 10..20 (count 11), sector 10 gives
    // 0 and sector 20 gives 10 × 100 / 11 = 90.
    d.progress_percent = static_cast<int16_t>((sector - s.start_sector) * 100 / count);
    disk::show_progress();
  }
  // Set to 100 explicitly, because the loop's last step stops short of 100.
  d.progress_percent = 100;
  disk::show_progress();
}

}  // namespace sector_tools
