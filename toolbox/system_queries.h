// Queries of DOS and the BIOS through register_block: the current directory, whether a
// drive's medium is removable, whether the printer is ready, and today's date as text.
#pragma once

#include <string>

namespace toolbox {

// The current drive and directory as "C:\" or "C:\DOS\" (always ending in "\"); sets
// current_drive_letter to the current drive. A directory that cannot be read is the
// unhandled error 59.
std::string get_current_directory();

// "removeable" or "nonremoveable" for drive_number (1 = A:); any error counts as
// "nonremoveable".
std::string get_drive_kind();
// The same for the drive of current_drive_letter.
std::string get_drive_kind_by_letter();

// TRUE when the first parallel port that reports itself selected (or port 3 when none
// does) is not busy. The programs print to "LPT1:" whatever port answered.
bool is_printer_ready();

// Today as "Tue, Dec 10/24": weekday, month, day without a leading zero, two-digit year.
std::string get_date_text();

}  // namespace toolbox
