/*
 * Shared steps of the three sector tools: a cleared screen with a title line, the reading and
 * vetting of a drive's boot sector, the START then END dialogue at the foot of the screen, and the
 * refusal of a range that is too large. The dialogue puts its answers into sector_tools::vars()
 * (start_sector, end_sector, drive_text), reading each accepted number back from toolbox::vars()
 * after the check passes. range_within_limit uses the range that ask_sector_range left and a
 * max_sectors that nothing in this file sets. Disk sizes come from disk::vars() once
 * read_boot_parameters has filled them.
 */
#include "sector-tools/sector_range.h"

#include "disk/boot_sector.h"
#include "disk/sector_access.h"
#include "disk/state.h"
#include "platform/dialogs/dialogs.h"
#include "platform/vga/screen.h"
#include "platform/bios/sound.h"
#include "sector-tools/state.h"
#include "toolbox/drawing.h"
#include "toolbox/line_input.h"
#include "toolbox/state.h"

namespace sector_tools {
namespace {

// The sector size used for the first read, before the boot sector's own bytes_per_sector is known.
constexpr int16_t kBootSectorSize = 512;

// One prompt of the dialogue: the text proposed, the prompt, the check from low to the
// last sector. FALSE when the check refused the answer.
bool ask_sector(const std::string& proposed, const std::string& prompt, int32_t low, NumberCheck check) {
  // The proposed text and the prompt must be in place before input_line, which shows them in the
  // field.
  auto& t = toolbox::vars();
  t.input_text = proposed;
  t.input_prompt = prompt;
  const std::string answer = toolbox::input_line();
  // The highest sector accepted is always the disk's last one. On TRUE the caller reads the value
  // from toolbox::vars().accepted_number.
  return check(answer, low, static_cast<int32_t>(disk::last_sector()));
}

}  // namespace

void show_title_line(const std::string& title) {
  const auto& t = toolbox::vars();
  platform::clear_screen(t.color_background);
  // The title sits four character rows above the bottom, over the dialogue lines; for example, 480
  // - 4 × 16 = 416.
  toolbox::draw_shadow_text(t.char_width, t.screen_height - 4 * t.char_height, title);
}

bool read_boot_sector(int32_t drive) {
  auto& d = disk::vars();
  // Sector 0 at 512 bytes must be set before the read, because the real sector size is only known
  // once the boot sector is decoded.
  d.current_sector = 0;
  d.bytes_per_sector = kBootSectorSize;
  disk::read_sectors(drive, 1);
  // After a failed read nothing is decoded, so the old boot parameters stay as they were.
  if (!d.read_ok) return false;
  disk::read_boot_parameters(drive);
  // Both checks must pass. A size or count they refuse ends the tool before any range is asked.
  return disk::sector_size_usable() && disk::sector_count_usable();
}

void prepare_sector_input() {
  auto& t = toolbox::vars();
  toolbox::prepare_foot_input();
  t.input_text = "0";
  t.input_mode = toolbox::InputMode::kDecimalDigits;
  // The field length is the digit count of total_sectors. With 2880 sectors that is 4, so 2879
  // fits, and the check refuses larger 4-digit numbers.
  t.input_max_length = decimal_digits(disk::vars().total_sectors);
}

bool ask_sector_range(NumberCheck check) {
  auto& s = vars();
  // The last sector is computed once and shown in both prompts.
  const std::string last = std::to_string(disk::last_sector());
  prepare_sector_input();
  // drive_text is kept in vars(), where the START and END prompts and later texts can use it.
  s.drive_text = "for Drive " + drive_letter_text(toolbox::vars().current_drive_letter);
  if (!ask_sector("0", s.drive_text + "  START Sector (between 0 & " + last + "): ", 0, check)) return false;
  s.start_sector = toolbox::vars().accepted_number;
  const std::string start = std::to_string(s.start_sector);
  // END proposes START and takes START as its low bound, so end_sector ≥ start_sector. With START
  // 10 on 2880 sectors, the prompt reads "between 10 & 2879".
  if (!ask_sector(start, s.drive_text + "  END Sector (between " + start + " & " + last + "): ", s.start_sector, check))
    return false;
  s.end_sector = toolbox::vars().accepted_number;
  return true;
}

bool range_within_limit(const std::string& verb) {
  auto& s = vars();
  auto& t = toolbox::vars();
  // The subtraction is done in 64 bits: a range 0 .. 2^31 - 1 counts 2^31 sectors, which an int32
  // cannot hold.
  s.sector_count = int64_t{s.end_sector} - s.start_sector + 1;
  // A count equal to max_sectors is still accepted.
  if (s.sector_count <= s.max_sectors) return true;
  platform::bell();
  t.alert_text = t.program_title + "||can not " + verb + " more than|" + std::to_string(s.max_sectors) +
                 " sectors at a time!";
  t.dialog_choice = platform::alert_box(platform::kIconStop, t.alert_text, 1, "_Abort");
  return false;
}

// The count is taken from the decimal text, so a minus sign counts as a digit: -5 gives 2.
int32_t decimal_digits(int64_t n) { return static_cast<int32_t>(std::to_string(n).size()); }

}  // namespace sector_tools
