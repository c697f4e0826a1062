/*
 * Dumps a range of logical sectors as text, for viewing, printing or saving. dump_sectors chooses
 * the drive, reads its boot sector and derives a sector limit from free memory. It then asks for
 * the range and checks it against that limit. read_range sizes disk::vars().text_lines for the
 * whole range, reads one sector at a time and has format_dump_lines append each sector's lines at
 * text_line_count. The finished lines and dump_header go to the viewer, the printer or a file, as
 * output_device picks.
 */
#include "sector-tools/sector_dump.h"

#include <limits>
#include <string>

#include "disk/progress.h"
#include "disk/sector_access.h"
#include "disk/state.h"
#include "disk/text_output.h"
#include "platform/memory/memory.h"
#include "platform/runtime/numbers.h"
#include "platform/vga/screen.h"
#include "sector-tools/sector_range.h"
#include "sector-tools/state.h"
#include "toolbox/drive_panel.h"
#include "toolbox/number_check.h"
#include "toolbox/small_dialogs.h"
#include "toolbox/state.h"

namespace sector_tools {
namespace {

constexpr char kFileMark = static_cast<char>(249);
constexpr int32_t kViewerWindow = 1;

// A byte's value and the blanks after it take four characters in either base.
constexpr size_t kValueWidth = 4;

// Any device other than the printer or disk, the screen included, shows every byte as itself.
char character_of(uint8_t b, int32_t device) {
  switch (device) {
    case toolbox::OutputDevice::kPrinter: return b < 32 ? '.' : static_cast<char>(b);
    case toolbox::OutputDevice::kDisk: return b == 9 || b == 10 || b == 11 || b == 13 ? kFileMark : static_cast<char>(b);
    default: return static_cast<char>(b);
  }
}

// Each row holds 16 bytes, plus the "Sector #" line and the closing empty line: 512 bytes give 32
// + 2 = 34 lines.
int32_t lines_per_sector() { return disk::vars().bytes_per_sector / 16 + 2; }

// The memory limit: as many sectors as the largest free block holds in text lines.
void measure_memory_limit() {
  auto& s = vars();
  const long long free = platform::largest_free_block();
  s.free_block_size = static_cast<int32_t>(std::min<long long>(free, std::numeric_limits<int32_t>::max()));
  // Integer division, e.g. 409600 free with 512-byte sectors gives 409600 / (32 * 80) - 44 = 116;
  // a block of 102400 gives -4, so every range is then refused.
  s.max_sectors = s.free_block_size / ((disk::vars().bytes_per_sector / 16) * 80) - 44;
}

void show_reading_progress() {
  auto& d = disk::vars();
  const auto& s = vars();
  // The 64-bit product keeps sector * 100 from overflowing, e.g. sector 133 of a range from 100
  // counting 200 gives 16 percent.
  d.progress_percent = static_cast<int16_t>((int64_t{d.current_sector} - s.start_sector) * 100 / s.sector_count);
  disk::show_progress();
}

// Reads the range one sector at a time into text lines, stopping at the first failed read.
void read_range(int32_t drive) {
  auto& d = disk::vars();
  const auto& s = vars();
  const auto& t = toolbox::vars();
  platform::clear_screen(t.color_background);
  d.text_line_count = 0;
  // Sized for the whole range up front, because format_dump_lines writes by index at
  // text_line_count without growing the vector.
  d.text_lines.assign(static_cast<size_t>(lines_per_sector()) * static_cast<size_t>(s.sector_count), std::string());
  d.progress_text = t.program_title + "|Reading ... Sectors " + std::to_string(s.start_sector) + "-" +
                    std::to_string(s.end_sector);
  d.progress_percent = 0;
  disk::show_progress();
  // Counted wide: the range may end at the last sector number there is.
  for (int64_t sector = s.start_sector; sector <= s.end_sector; ++sector) {
    d.current_sector = static_cast<int32_t>(sector);
    d.text_lines[static_cast<size_t>(d.text_line_count)] = "Sector #" + std::to_string(d.current_sector);
    show_reading_progress();
    // The header line counts before the read, so a failed read leaves "Sector #n" as the last
    // line.
    ++d.text_line_count;
    disk::read_sectors(drive, 1);
    if (!d.read_ok) break;
    format_dump_lines();
  }
  // After a failed read the progress stays short of 100, but dump_sectors still outputs the lines
  // read so far.
  if (!d.read_ok) return;
  d.progress_percent = 100;
  disk::show_progress();
}

}  // namespace

void format_dump_lines() {
  auto& d = disk::vars();
  const int32_t rows = d.bytes_per_sector / 16;
  const bool hex = toolbox::vars().output_hex == 1;
  const int32_t device = toolbox::vars().output_device;
  const std::string& buffer = d.sector_buffer;
  for (int32_t r = 0; r < rows; ++r) {
    uint8_t bytes[16];
    for (size_t c = 0, at = static_cast<size_t>(r) * 16; c < 16; ++c, ++at)
      bytes[c] = at < buffer.size() ? static_cast<uint8_t>(buffer[at]) : 0;
    std::string& line = d.text_lines[static_cast<size_t>(d.text_line_count++)];
    // Sixteen values of four characters fill the first 64 columns; the 16 characters follow in the
    // last 16 of the 80.
    line.assign(16 * (kValueWidth + 1), ' ');
    platform::put_byte_texts(line.data(), bytes, 16, hex, kValueWidth);
    char* characters = line.data() + 16 * kValueWidth;
    for (size_t c = 0; c < 16; ++c) characters[c] = character_of(bytes[c], device);
  }
  // This empty line separates this sector's lines from the next sector's.
  d.text_lines[static_cast<size_t>(d.text_line_count++)].clear();
}

void dump_sectors() {
  auto& s = vars();
  const auto& t = toolbox::vars();
  toolbox::sound_alarm();
  toolbox::choose_drive();
  // A zero letter means no drive was chosen.
  if (t.current_drive_letter == 0) return;
  const int32_t drive = toolbox::drive_number_of(t.current_drive_letter);
  if (!read_boot_sector(drive)) return;
  measure_memory_limit();
  show_title_line(t.program_title + "    [max sec: " + std::to_string(s.max_sectors) + "]");
  if (!ask_sector_range(&toolbox::check_number)) return;
  if (!range_within_limit("dump")) return;
  read_range(drive);
  s.dump_header = "Sectors " + std::to_string(s.start_sector) + "-" + std::to_string(s.end_sector) + " from Drive " +
                  drive_letter_text(t.current_drive_letter);
  // Any other device value leaves the lines unused.
  switch (t.output_device) {
    case toolbox::OutputDevice::kScreen: return view_sector_dump(kViewerWindow);
    case toolbox::OutputDevice::kPrinter: return print_sector_dump();
    case toolbox::OutputDevice::kDisk: return save_sector_dump();
  }
}

// All three outputs read dump_header, so it must be set first, as dump_sectors does after reading.
void view_sector_dump(int32_t window) { disk::view_text_lines(window, vars().dump_header, disk::kPollingViewer); }

void print_sector_dump() { disk::print_text_lines(vars().dump_header, &toolbox::show_status_line_padded); }

void save_sector_dump() { disk::save_text_lines(vars().dump_header, &toolbox::show_status_line_padded); }

}  // namespace sector_tools
