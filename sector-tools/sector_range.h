// What the three sector tools share: the title line over an empty screen, the reading of
// a drive's boot sector, the START/END dialogue at the foot of the screen and the refusal
// of a range larger than the memory allows.
#pragma once

#include <cstdint>
#include <string>

#include "toolbox/state.h"

namespace sector_tools {

// The screen cleared, then `title` in shadowed text at (char_width, screen_height - 4 x
// char_height): the line above the dialogue.
void show_title_line(const std::string& title);

// Reads the boot sector of drive (1 = A:) as a 512-byte sector with read_sectors and
// decodes it with read_boot_parameters(drive). FALSE after the disk error alert of a
// failed read, or after the unusable-boot-sector alert when bytes_per_sector is not 128
// to 4096 (the sizes of the range and of the memory limit are divided by it) or
// total_sectors is 0 or past 2^31 (a sector number is a signed 32-bit number).
bool read_boot_sector(int32_t drive);

// The foot of the screen for a sector number: a red line at screen_height - 3 x
// char_height - 2 and the input field at (char_width, screen_height - 2 x char_height)
// with the text "0", decimal digits only, as many as total_sectors has.
void prepare_sector_input();

// How a program checks a typed number: check_number or check_number_hotkey.
using NumberCheck = bool (*)(std::string text, int32_t low, int32_t high);

// The START and END prompts for the drive of current_drive_letter, each checked against
// the sectors of the disk (START 0 .. total_sectors - 1, END start_sector ..
// total_sectors - 1), END proposing START. TRUE with start_sector and end_sector set;
// FALSE after the check refused a number.
bool ask_sector_range(NumberCheck check);

// sector_count = end_sector - start_sector + 1. When it exceeds max_sectors: the bell,
// the stop alert "can not <verb> more than|<max_sectors> sectors at a time!" under
// program_title, and FALSE.
bool range_within_limit(const std::string& verb);

// The decimal digits of a number ("2880" has 4).
int32_t decimal_digits(int64_t n);

using toolbox::drive_letter_text;

}  // namespace sector_tools
