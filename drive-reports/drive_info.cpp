/*
 * Builds a report of a drive from its boot sector. show_drive_info reads sector 0 of the chosen
 * drive, decodes it, and has derive_report_values fill the shared report state with free space,
 * size texts and cylinders. It then sends the seventeen items to the screen, the printer or a
 * file, as output_device says. report_items reads disk::vars and vars each time it is called, so
 * the derived values must be set before any output. The printer and the file share channel 3
 * through write_drive_info, and each caller opens and closes that channel around it.
 */
#include "drive-reports/drive_info.h"

#include <array>
#include <string>

#include "disk/boot_sector.h"
#include "disk/sector_access.h"
#include "disk/state.h"
#include "drive-reports/report_parts.h"
#include "drive-reports/state.h"
#include "platform/dos/dos.h"
#include "platform/bios/mouse.h"
#include "platform/runtime/numbers.h"
#include "platform/vga/screen.h"
#include "toolbox/drawing.h"
#include "toolbox/drive_panel.h"
#include "toolbox/printer.h"
#include "toolbox/small_dialogs.h"
#include "toolbox/state.h"
#include "toolbox/system_queries.h"

namespace drive_reports {
namespace {

// print_report and file_report open this channel and write_drive_info writes to it, so all three
// must use the same number.
constexpr int kChannel = 3;
using platform::WriteMode;
constexpr int32_t kFirstRow = 4;      // the items on the rows 4 to 20 of 16 pixels
constexpr int32_t kValueColumn = 28;  // the values from column 28 (x 224)

// One item of the report: the label on the screen, the 25-character label on the
// printer and in the file, and the value (the screen's where the two differ).
struct Item {
  const char* screen_label;
  const char* file_label;
  std::string value;
  // Empty means the file and printer use value. Only the root entries item sets it, so the file
  // shows the plain count without the screen's sector part.
  std::string file_value;
};

std::string letter_text() { return toolbox::drive_letter_text(toolbox::vars().current_drive_letter); }

std::array<Item, 17> report_items() {
  const auto& d = disk::vars();
  const auto& r = vars();
  const std::string root = std::to_string(d.root_entries);
  return {{
      {"Volume Name:", "Volume Name:             ", d.volume_label, {}},
      {"Disk Serial #", "Disk Serial             #", d.volume_serial, {}},
      {"Bytes per Sector:", "Bytes per Sector:        ", std::to_string(d.bytes_per_sector), {}},
      {"Total Sectors:", "Total Sectors:           ", std::to_string(d.total_sectors), {}},
      {"Boot Sectors (reserved):", "Boot Sectors (reserved): ", std::to_string(d.reserved_sectors), {}},
      {"Hidden Sectors:", "Hidden Sectors:          ", std::to_string(d.hidden_sectors), {}},
      {"Cylinders/Tracks:", "Cylinders/Tracks:        ", std::to_string(r.cylinder_count), {}},
      {"Sectors per Cluster:", "Sectors per Cluster:     ", std::to_string(d.sectors_per_cluster), {}},
      {"Sectors per Track:", "Sectors per Track:       ", std::to_string(d.sectors_per_track), {}},
      {"FAT type:", "FAT type:                ", d.fat_type_text, {}},
      {"FATs:", "FATs:                    ", std::to_string(d.fat_count), {}},
      {"Sectors per FAT:", "Sectors per FAT:         ", std::to_string(d.sectors_per_fat), {}},
      {"Heads:", "Heads:                   ", std::to_string(d.head_count), {}},
      {"Max Root Files/Dirs:", "Max Root Directories:    ",
       root + " (" + platform::real_text(d.root_entries / 16.0) + " sectors)", root},
      {"Media Type:", "Media Type:              ", r.drive_kind, {}},
      {"Space Available:", "Space Available:         ",
       r.disk_size_text + " (" + std::to_string(d.disk_bytes) + " bytes)", {}},
      {"Space Free:", "Space Free:              ",
       r.free_size_text + " (" + platform::real_text(r.free_bytes) + " bytes)", {}},
  }};
}

// The first item goes on row 4 and each later one a row lower, at y = row × char_height. Values
// are drawn in replace mode with the text colours at column 28.
void show_report_on_screen() {
  const auto& t = toolbox::vars();
  toolbox::draw_shadow_text(2 * t.char_width, 2 * t.char_height, "Drive " + letter_text() + " INFO (from BOOT Sector)");
  int32_t row = kFirstRow;
  for (const Item& item : report_items()) {
    const int32_t y = row++ * t.char_height;
    toolbox::draw_shadow_text(t.char_width, y, item.screen_label);
    platform::set_write_mode(WriteMode::kReplace);
    platform::set_colors(t.color_text, t.color_background);
    platform::draw_text(kValueColumn * t.char_width, y, item.value);
  }
  wait_with_clock();
}

// When the printer is not ready, only the alert is shown and the channel is never opened.
// Otherwise the setup sequence goes before the report and the closing sequence after it.
void print_report() {
  if (!toolbox::is_printer_ready()) return toolbox::report_printer_not_ready();
  toolbox::show_status_line("To Printer");
  platform::open_channel(kChannel, 'o', "LPT1:");
  platform::write_channel(kChannel, toolbox::printer_setup_sequence());
  write_drive_info();
  platform::write_channel(kChannel, toolbox::printer_closing_sequence());
  platform::close_channel(kChannel);
}

// drive_info_file gives a name without a drive or folder, so the file lands in the current
// directory.
void file_report() {
  toolbox::show_status_line("To Disk");
  platform::open_channel(kChannel, 'o', drive_info_file());
  write_drive_info();
  platform::close_channel(kChannel);
}

// Free space, sizes and cylinders from the decoded boot sector. A boot sector without
// heads or sectors per track (a foreign or blank disk) gives 0 cylinders.
void derive_report_values() {
  auto& r = vars();
  const auto& d = disk::vars();
  // free_bytes is kept as a double for real_text, and it is cast back to int64 for size_to_text.
  r.free_bytes = static_cast<double>(platform::free_space(toolbox::vars().drive_number));
  r.disk_size_text = size_to_text(d.disk_bytes);
  r.free_size_text = size_to_text(static_cast<int64_t>(r.free_bytes));
  // For example, 2 heads × 18 sectors per track = 36, and 2880 / 36 = 80 cylinders. A zero product
  // gives 0 instead of a division by zero.
  const uint32_t per_cylinder = uint32_t{d.head_count} * d.sectors_per_track;
  r.cylinder_count = per_cylinder == 0 ? 0 : d.total_sectors / per_cylinder;
}

void clear_screen() { platform::clear_screen(toolbox::vars().color_background); }

}  // namespace

// choose_drive leaves current_drive_letter at 0 when it is cancelled.
void run_drive_info() {
  platform::set_date_format_us(true);
  toolbox::sound_alarm();
  toolbox::choose_drive();
  if (toolbox::vars().current_drive_letter != 0) show_drive_info();
}

void show_drive_info() {
  auto& t = toolbox::vars();
  auto& d = disk::vars();
  clear_screen();
  t.drive_number = toolbox::drive_number_of(t.current_drive_letter);
  vars().drive_kind = toolbox::get_drive_kind();
  // If Abort is chosen here, the function returns before the closing clear_screen.
  if (vars().drive_kind == "removeable" && !ask_insert_disk(t.current_drive_letter)) return;
  d.current_sector = 0;
  disk::read_sector();
  // When the read fails, nothing is reported and only the screen is cleared.
  if (d.read_ok) {
    disk::read_boot_parameters();
    derive_report_values();
    switch (t.output_device) {
      case toolbox::OutputDevice::kScreen: show_report_on_screen(); break;
      case toolbox::OutputDevice::kPrinter: print_report(); break;
      case toolbox::OutputDevice::kDisk: file_report(); break;
    }
  }
  clear_screen();
}

void write_drive_info() {
  platform::write_line(kChannel, "");
  platform::write_line(kChannel, "");
  platform::write_line(kChannel, "INFO for Drive " + letter_text());
  platform::write_line(kChannel, "");
  for (const Item& item : report_items())
    platform::write_line(kChannel, std::string(item.file_label) + (item.file_value.empty() ? item.value : item.file_value));
  platform::write_line(kChannel, "");
}

void wait_with_clock() {
  const auto& t = toolbox::vars();
  platform::show_mouse_pointer(false);
  toolbox::draw_shadow_text(t.char_width, t.screen_height - 20, "\x11Press any key or button\x10");
  toolbox::sound_alarm();
  platform::set_colors(t.color_status_line, t.color_background);
  // wait_key_or_button calls this lambda repeatedly, which keeps the clock current until a key or
  // button arrives.
  wait_key_or_button([] {
    platform::draw_text(460, 2 * toolbox::vars().char_height, platform::date_text());
    platform::draw_text(560, 2 * toolbox::vars().char_height, platform::time_text());
  });
  platform::show_mouse_pointer(true);
}

std::string drive_info_file() {
  // Adding 32 turns an upper-case ASCII letter into lower case: 'A' (65) becomes 'a' (97), which
  // gives "drive_a.dta".
  return "drive_" + std::string(1, static_cast<char>(toolbox::vars().current_drive_letter + 32)) + ".dta";
}

}  // namespace drive_reports
