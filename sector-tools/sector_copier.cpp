#include "sector-tools/sector_copier.h"

#include <algorithm>
#include <limits>
#include <string>

#include "disk/boot_sector.h"
#include "disk/progress.h"
#include "disk/sector_access.h"
#include "disk/state.h"
#include "platform/dialogs/dialogs.h"
#include "platform/memory/memory.h"
#include "platform/vga/screen.h"
#include "platform/runtime/strings.h"
#include "sector-tools/sector_range.h"
#include "sector-tools/state.h"
#include "toolbox/alert_buttons.h"
#include "toolbox/drive_panel.h"
#include "toolbox/line_input.h"
#include "toolbox/number_check.h"
#include "toolbox/small_dialogs.h"
#include "toolbox/state.h"

namespace sector_tools {
namespace {

void draw_copier_panel(int32_t x, int32_t y) { toolbox::draw_drive_panel_with_mode(x, y, vars().direction_text); }

// The drive panel for the source ("Read") or the destination ("Write"); the chosen
// letter, 0 when cancelled.
int32_t choose_copier_drive(const std::string& direction) {
  vars().direction_text = direction;
  toolbox::choose_drive(&draw_copier_panel);
  return toolbox::vars().current_drive_letter;
}

// Sectors of the destination that the range fills: the same count when the sector sizes
// agree, else as many as the range's bytes need.
int32_t destination_count() {
  const auto& s = vars();
  const int64_t bytes = int64_t{s.sector_count} * s.source_bytes_per_sector;
  return static_cast<int32_t>((bytes + s.destination_bytes_per_sector - 1) / s.destination_bytes_per_sector);
}

// Sectors of one read: a cluster, in pieces that a string can hold.
int32_t read_unit() {
  const auto& s = vars();
  const int32_t fitting = static_cast<int32_t>(platform::kStringLimit - 1) / s.source_bytes_per_sector;
  return std::min<int32_t>(s.source_sectors_per_cluster, fitting);
}

std::string letter(int32_t code) { return drive_letter_text(code); }

// A question with "_Cont|_Abort" after the alarm; TRUE for Cont.
bool confirm(const std::string& message) {
  auto& t = toolbox::vars();
  toolbox::sound_alarm();
  t.alert_text = t.program_title + "||" + message;
  t.dialog_choice = platform::alert_box(platform::kIconQuestion, t.alert_text, 1, toolbox::ContAbort::kButtons);
  return t.dialog_choice == toolbox::ContAbort::kCont;
}

bool choose_source_range() {
  auto& s = vars();
  auto& d = disk::vars();
  const auto& t = toolbox::vars();
  toolbox::sound_alarm();
  s.source_drive_letter = choose_copier_drive("Read");
  if (s.source_drive_letter == 0) return false;
  if (!read_boot_sector(toolbox::drive_number_of(s.source_drive_letter)) || !disk::cluster_size_usable()) return false;
  s.source_bytes_per_sector = d.bytes_per_sector;
  s.source_sectors_per_cluster = d.sectors_per_cluster;
  s.max_sectors = ((s.free_block_size / s.source_bytes_per_sector) / 16) * 16;
  show_title_line(t.program_title + " - " + s.direction_text);
  return ask_sector_range(&toolbox::check_number_hotkey) && range_within_limit("copy");
}

bool choose_destination() {
  auto& s = vars();
  auto& t = toolbox::vars();
  platform::clear_screen(t.color_background);
  toolbox::sound_alarm();
  s.destination_drive_letter = choose_copier_drive("Write");
  if (s.destination_drive_letter == 0) return false;
  if (!read_boot_sector(toolbox::drive_number_of(s.destination_drive_letter))) return false;
  s.destination_bytes_per_sector = disk::vars().bytes_per_sector;
  show_title_line(t.program_title + " - " + s.direction_text);
  prepare_sector_input();
  // Below 0 when the range does not fit on the destination: then every start is refused.
  const int32_t last_start = static_cast<int32_t>(std::max<int64_t>(disk::last_sector() + 1 - destination_count(), -1));
  s.drive_text = "for Drive " + letter(s.destination_drive_letter);
  t.input_prompt = s.drive_text + "  DESTINATION Sector (between 0 & " + std::to_string(last_start) + "): ";
  const std::string answer = toolbox::input_line();
  if (!toolbox::check_number_hotkey(answer, 0, last_start)) return false;
  s.destination_start = t.accepted_number;
  return true;
}

// Reads the whole range into copy_buffer. FALSE at the first read that fails (its disk
// error alert shown): a range that cannot be read whole is not copied at all.
bool read_phase() {
  auto& s = vars();
  auto& d = disk::vars();
  const int32_t source = toolbox::drive_number_of(s.source_drive_letter);
  const int32_t unit = read_unit();
  s.copied_bytes = 0;
  d.bytes_per_sector = s.source_bytes_per_sector;
  d.progress_text = toolbox::vars().program_title + "|Reading Sectors #" + std::to_string(s.start_sector) + "-" +
                    std::to_string(s.end_sector);
  // Counted wide: the range may end at the last sector number there is.
  for (int64_t sector = s.start_sector; sector <= s.end_sector;) {
    const int32_t n = static_cast<int32_t>(std::min<int64_t>(unit, s.end_sector - sector + 1));
    d.current_sector = static_cast<int32_t>(sector);
    disk::read_sectors(source, n);
    if (!d.read_ok) return false;
    std::string piece = d.sector_buffer;
    piece.resize(static_cast<size_t>(n) * static_cast<size_t>(s.source_bytes_per_sector), ' ');
    platform::write_block(s.copy_buffer, static_cast<uint32_t>(s.copied_bytes), piece);
    s.copied_bytes += static_cast<int32_t>(piece.size());
    d.progress_percent = static_cast<int16_t>((sector - s.start_sector) * 100 / s.sector_count);
    disk::show_progress_short_pause();
    sector += n;
  }
  return true;
}

// The next destination sector's bytes from copy_buffer. A last sector that the stored
// bytes only partly fill (sector sizes that differ) keeps the rest of what the
// destination holds there.
std::string next_destination_sector() {
  auto& s = vars();
  auto& d = disk::vars();
  const int32_t size = s.destination_bytes_per_sector;
  const int32_t left = s.copied_bytes - s.written_bytes;
  if (left >= size)
    return platform::read_block(s.copy_buffer, static_cast<uint32_t>(s.written_bytes), static_cast<size_t>(size));
  disk::read_sectors(toolbox::drive_number_of(s.destination_drive_letter), 1);
  std::string sector = d.sector_buffer;
  sector.resize(static_cast<size_t>(size), ' ');
  sector.replace(0, static_cast<size_t>(left),
                 platform::read_block(s.copy_buffer, static_cast<uint32_t>(s.written_bytes), static_cast<size_t>(left)));
  return sector;
}

void write_phase() {
  auto& s = vars();
  auto& d = disk::vars();
  const int32_t destination = toolbox::drive_number_of(s.destination_drive_letter);
  const int32_t count = destination_count();
  s.written_bytes = 0;
  d.bytes_per_sector = s.destination_bytes_per_sector;
  d.progress_text = toolbox::vars().program_title + "|Writing Sectors #" + std::to_string(s.destination_start) + "-" +
                    std::to_string(int64_t{s.destination_start} + count - 1);
  // Counted wide: the range may end at the last sector number there is.
  int64_t sector = s.destination_start;
  do {
    d.current_sector = static_cast<int32_t>(sector);
    d.sector_buffer = next_destination_sector();
    disk::write_sectors(destination, 1);
    s.written_bytes += s.destination_bytes_per_sector;
    d.progress_percent = static_cast<int16_t>((sector - s.destination_start) * 100 / count);
    disk::show_progress_short_pause();
    ++sector;
  } while (s.written_bytes < s.copied_bytes);
}

}  // namespace

void take_copy_buffer() {
  auto& s = vars();
  const long long free = platform::largest_free_block();
  s.free_block_size = static_cast<int32_t>(std::min<long long>(free, std::numeric_limits<int32_t>::max()));
  s.copy_buffer = platform::allocate_memory_block(s.free_block_size);
}

void release_copy_buffer() {
  if (vars().copy_buffer.segment != 0) platform::release_memory_block(vars().copy_buffer);
}

void copy_sectors() {
  const auto& s = vars();
  if (!choose_source_range() || !choose_destination()) return;
  platform::clear_screen(toolbox::vars().color_background);
  std::string insert = "Insert SOURCE disk in Drive " + letter(s.source_drive_letter);
  if (s.source_drive_letter != s.destination_drive_letter)
    insert += "|  DESTINATION disk in Drive " + letter(s.destination_drive_letter);
  if (!confirm(insert + "!")) return;
  if (!read_phase()) return;
  if (s.source_drive_letter == s.destination_drive_letter &&
      !confirm("Insert DESTINATION disk in Drive " + letter(s.destination_drive_letter)))
    return;
  write_phase();
}

}  // namespace sector_tools
