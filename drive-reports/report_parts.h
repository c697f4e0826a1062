// What the drive reports and converters share: the size text of a byte count, the
// insert-disk question for a removable drive, the foot-of-screen prompt of the two
// converters and the wait for a key or a mouse button.
#pragma once

#include <cstdint>
#include <string>

namespace drive_reports {

// A byte count as kilobytes ("1440K"), or above 3000 K as megabytes ("32M"), both
// truncated toward zero; any size a disk can have.
std::string size_to_text(int64_t bytes);

// The alarm, then the question program_title + "||Insert a disk in Drive <letter>!" with
// "_Cont|_Abort" (answer in dialog_choice). FALSE for Abort; Cont and Esc go on.
bool ask_insert_disk(int32_t letter);

// The title line program_title + suffix in shadowed text at (char_width, screen_height -
// 4 x char_height), the red line and the input field's place at the foot of the screen,
// and color_text as the first drawing colour.
void prepare_converter_prompt(const std::string& suffix);

// Waits until a key has been read (and taken from the keyboard) or a mouse button is
// down; `each_pass` runs once before every look. The window's close button ends the
// wait too and stays for the program.
void wait_key_or_button(void (*each_pass)() = nullptr);

}  // namespace drive_reports
