/*
 * Runs the file-trace job inside a toolbox frame, which calls set_trace_start_values,
 * trace_file_sectors and clean_up_fat_blocks. The job lets the user pick a file in the browser,
 * reads the boot sector, loads the FAT and walks the path to the start cluster. It then builds the
 * trace lines and hands them to the window, the printer or a file, chosen by output_device.
 * Toolbox, browser, disk and file_trace vars carry the shared state, and a failed read at any
 * stage ends the trace before any output. The FAT ends up either in expanded-memory blocks or in a
 * store file, and the clean-up frees it the matching way.
 */
#include "file-trace/file_trace.h"

#include <cstdio>
#include <string>

#include "browser/browser_loop.h"
#include "browser/browser_window.h"
#include "browser/state.h"
#include "disk/boot_sector.h"
#include "disk/progress.h"
#include "disk/sector_access.h"
#include "disk/state.h"
#include "file-trace/fat_chain.h"
#include "file-trace/frames.h"
#include "file-trace/path_walk.h"
#include "file-trace/state.h"
#include "file-trace/trace_output.h"
#include "platform/bios/clock.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dos/dos.h"
#include "platform/exec/exec.h"
#include "platform/memory/memory.h"
#include "platform/vga/screen.h"
#include "platform/bios/sound.h"
#include "toolbox/drawing.h"
#include "toolbox/frame.h"
#include "toolbox/small_dialogs.h"
#include "toolbox/state.h"

namespace file_trace {
namespace {

// This is an attribute bit tested as a mask, so an entry with this bit set is refused whatever
// other bits it has.
constexpr uint8_t kVolumeLabel = 0x08;
constexpr int32_t kTextLineSlots = 4097;  // text_lines holds the lines 0 to 4096
constexpr int kWaitNoteTicks = 9;
constexpr char kDeltree[] = "c:\\dos\\deltree.exe";

enum class Sound { kBell, kAlarm };

// An alert under program_title after the bell or the alarm; its answer goes to dialog_choice.
void alert(Sound sound, int icon, const std::string& message, const char* button) {
  auto& v = toolbox::vars();
  if (sound == Sound::kBell) platform::bell();
  else toolbox::sound_alarm();
  // The "||" separates the title from the message, and message text may hold further "|" line
  // breaks.
  v.alert_text = v.program_title + "||" + message;
  v.dialog_choice = platform::alert_box(icon, v.alert_text, 1, button);
}

// The file choice in the browser; FALSE (after its alert) when no file was chosen.
bool choose_file() {
  const auto& b = browser::vars();
  browser::open_browser_window();
  browser::browse(browser::forms::kFileTrace);
  // An empty entry_name covers both Esc in the browser and a click on a blank row.
  if (b.entry_name.empty()) {
    alert(Sound::kBell, platform::kIconStop, "No file chosen!", "_Abort");
    return false;
  }
  if (b.entry_attribute & kVolumeLabel) {
    alert(Sound::kAlarm, platform::kIconStop, "This is a Volume Label!", "_Abort");
    return false;
  }
  return true;
}

void show_wait_note() {
  const auto& v = toolbox::vars();
  const auto& b = browser::vars();
  // The frame starts 360 pixels right of the window origin, sits below the window's bottom edge
  // and stops 10 pixels short of the screen's right edge.
  toolbox::draw_3d_frame(b.window_origin_x + 360, b.window_bottom_y + 10, v.screen_width - 10, b.window_bottom_y + 38);
  platform::set_colors(v.color_light, v.color_background);
  platform::draw_text(b.window_origin_x + 380, b.window_bottom_y + 32,
                      "Patience ... Converting " + disk::vars().fat_type_text);
  // The pause holds the note on screen for kWaitNoteTicks clock ticks before the conversion
  // starts.
  platform::pause_ticks(kWaitNoteTicks);
}

std::string start_cluster_text() {
  const int32_t c = vars().start_cluster;
  // Only an output_hex of exactly 1 gives hex: cluster 3000 becomes "$BB8", and any other value
  // prints "3000".
  if (toolbox::vars().output_hex != 1) return std::to_string(c);
  char text[16];
  std::snprintf(text, sizeof text, "$%X", static_cast<unsigned>(c));
  return text;
}

void build_trace_header() {
  auto& t = vars();
  t.trace_header = "Sectors for '" + browser::vars().entry_name + "' on Drive " +
                   static_cast<char>(toolbox::vars().current_drive_letter) + "   [start cluster: " +
                   start_cluster_text() + "]";
}

void output_trace() {
  switch (toolbox::vars().output_device) {
    case 1: show_trace_window(1); break;
    case 2: print_trace(); break;
    case 3: save_trace(); break;
    default: break;
  }
}

// The trace of the chosen file, from the boot sector to its output.
void trace_chosen_file() {
  auto& t = vars();
  auto& v = toolbox::vars();
  // Every slot is reset before each trace, so lines from an earlier trace never remain past the
  // new chain's end.
  disk::vars().text_lines.assign(kTextLineSlots, std::string());
  t.trace_file_path = v.current_path + browser::vars().entry_name;
  // The drive letter is the path's first character, so current_path must begin with its drive,
  // e.g. "D:\" gives 'D'.
  v.current_drive_letter = static_cast<unsigned char>(t.trace_file_path[0]);
  if (!load_fat_and_walk()) return;
  show_wait_note();
  // build_trace_lines returns true when it cut a long chain; the notice comes before the screen is
  // cleared and the output starts.
  if (build_trace_lines()) alert(Sound::kBell, platform::kIconExclamation, "First 4096/8192 entries only!", "_OK!");
  platform::clear_screen(v.color_background);
  build_trace_header();
  output_trace();
}

}  // namespace

bool load_fat_and_walk() {
  auto& d = disk::vars();
  d.current_sector = 0;
  // Each stage runs only if read_ok is still set, because the boot parameters feed load_fat and
  // the FAT feeds the start-cluster search.
  disk::read_sectors_by_letter(1);
  if (!d.read_ok) return false;
  disk::read_boot_parameters_no_label();
  load_fat();
  if (!d.read_ok) return false;
  find_start_cluster();
  return d.read_ok;
}

void set_trace_start_values() {
  browser::set_browser_start_values();
  disk::set_progress_start_values();
  vars().free_ems_bytes = static_cast<double>(platform::free_ems_pages()) * kFatBlockSize;
}

void trace_file_sectors() {
  if (choose_file()) trace_chosen_file();
  // The screen is cleared whether or not a file was chosen or traced.
  platform::clear_screen(toolbox::vars().color_background);
}

void clean_up_fat_blocks() {
  const auto& t = vars();
  if (t.fat_block_count == 0) return;
  // With fat_in_files false the FAT sits in expanded-memory blocks, which are released directly
  // and need no tool.
  if (!t.fat_in_files) return platform::release_blocks(t.fat_block_count);
  if (!platform::file_exists(kDeltree)) {
    alert(Sound::kBell, platform::kIconStop, "can not find deltree.exe|to delete temporary files!", "_Abort");
    return;
  }
  const std::string store = platform::store_file();
  platform::close_all_channels();  // the store file is closed before it is removed
  platform::start_program(kDeltree, "/y " + store);
  // A deltree.exe that could not start (one on a disk image) or failed leaves the file.
  if (platform::file_exists(store)) platform::delete_file(store);
}

void file_trace_main() {
  toolbox::run_frame(file_trace::frames::kFileTrace,
                     {.start_values = &set_trace_start_values, .job = &trace_file_sectors, .cleanup = &clean_up_fat_blocks});
}

}  // namespace file_trace
