/*
 * Runs the set-up chain: choose a drive, read sector 0 and decode its boot parameters, then ask
 * for the START sector. The && in run_sector_editor stops at the first step that returns FALSE. On
 * success, output_device picks the editor screen, a printer run or a file run. The steps pass
 * their results through the shared toolbox, hexedit and disk state.
 */
#include "sector-editor/sector_editor.h"

#include <algorithm>
#include <string>

#include "disk/boot_sector.h"
#include "disk/state.h"
#include "hexedit/dumps.h"
#include "hexedit/state.h"
#include "platform/dialogs/dialogs.h"
#include "platform/vga/screen.h"
#include "sector-editor/batch_dump.h"
#include "sector-editor/editor.h"
#include "sector-editor/sector_buffer.h"
#include "sector-editor/state.h"
#include "toolbox/alert_buttons.h"
#include "toolbox/drive_panel.h"
#include "toolbox/line_input.h"
#include "toolbox/number_check.h"
#include "toolbox/state.h"
#include "toolbox/system_queries.h"

namespace sector_editor {
namespace {

constexpr int32_t kPanelX = 20, kPanelY = 20;

std::string drive_letter() { return toolbox::drive_letter_text(toolbox::vars().current_drive_letter); }

// The last sector's number, kept within 32 bits for a nonsensical sector count.
int32_t last_sector() {
  // For 2880 sectors this gives 2879; for 0 it gives -1. Subtracting in 64 bits cannot wrap below
  // the lowest int32.
  return static_cast<int32_t>(std::max<int64_t>(int64_t{hexedit::vars().total_sectors} - 1, -1));
}

void clear_whole_screen() { platform::clear_screen(toolbox::vars().color_background); }

void dispatch_on_output_device() {
  switch (toolbox::vars().output_device) {
    case toolbox::OutputDevice::kScreen: return edit_sectors();
    case toolbox::OutputDevice::kPrinter: return print_sector_run();
    case toolbox::OutputDevice::kDisk: return save_sector_run();
    default: return;
  }
}

}  // namespace

bool choose_sector_drive() {
  auto& t = toolbox::vars();
  toolbox::choose_drive(kPanelX, kPanelY);
  // A current_drive_letter of 0 after the chooser means no drive was taken.
  if (t.current_drive_letter == 0) return false;
  t.drive_number = toolbox::drive_number_of(t.current_drive_letter);
  vars().drive_kind = toolbox::get_drive_kind();
  // Only a drive kind of exactly "removeable" gets the insert-disk question.
  if (vars().drive_kind != "removeable") return true;
  t.alert_text = t.program_title + "||Insert a disk in Drive " + drive_letter() + "!";
  t.dialog_choice = platform::alert_box(platform::kIconQuestion, t.alert_text, 1, toolbox::ContAbort::kButtons);
  // Only Abort returns FALSE, so both Cont and Esc go on.
  return t.dialog_choice != toolbox::ContAbort::kAbort;
}

bool read_drive_layout() {
  auto& e = hexedit::vars();
  const auto& d = disk::vars();
  e.view_offset = 0;
  // Sector 0, the boot sector, is read before the layout and total_sectors are known.
  e.current_sector = 0;
  if (!read_current_sector()) return false;
  disk::read_boot_parameters();
  // Stopping here means the START prompt is never shown with a range of "0 & -1" for a disk of 0
  // sectors.
  if (!disk::sector_count_usable()) return false;
  e.total_sectors = d.total_sectors;
  // Each 512-byte root sector holds 16 directory entries, so 224 entries starting at sector 19 put
  // the data start at 33.
  vars().data_start_sector = d.root_start_sector + d.root_entries / 16;
  return true;
}

bool ask_start_sector() {
  auto& t = toolbox::vars();
  auto& e = hexedit::vars();
  hexedit::prepare_foot_prompt();
  t.input_text = "0";
  t.input_mode = toolbox::InputMode::kDecimalDigits;
  // The maximum length is the digit count of total_sectors. For 2880 that is 4, so a fifth digit
  // is refused.
  t.input_max_length = static_cast<int32_t>(std::to_string(e.total_sectors).size());
  t.input_prompt = t.program_title + " - Drive " + drive_letter() + "  START sector (between 0 & " +
                   std::to_string(last_sector()) + "): ";
  e.input_answer = toolbox::input_line();
  // Out-of-range input is refused here; for example, 2880 on a 2880-sector floppy is above 2879.
  if (!toolbox::check_number(e.input_answer, 0, last_sector())) return false;
  e.current_sector = t.accepted_number;
  e.view_offset = 0;
  return true;
}

void run_sector_editor() {
  hexedit::vars().quit_requested = false;
  if (choose_sector_drive() && read_drive_layout() && ask_start_sector()) {
    clear_whole_screen();
    dispatch_on_output_device();
  }
  // This clear runs both when set-up fails and when the chosen output has finished.
  clear_whole_screen();
}

}  // namespace sector_editor
