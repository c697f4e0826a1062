// The disk error text: the words for the BIOS disk status (AH) and the DOS critical-error
// code (AL) that a failed absolute sector read or write leaves in register_block, and the
// stop alert that shows them.
#pragma once

#include <string>

namespace disk {

// alert_text = the BIOS status text of AH (or nothing) followed by the DOS error text of AL
// ("|" and the text, or nothing). Codes outside the two tables add no text. Reads
// register_block as the failed INT 25h/26h left it.
void build_disk_error_text();

// alert_text for a DOS file service that failed with the error the platform raised
// (error_number: the negated DOS error code, or 61 for a full disk): for the DOS codes 19
// to 31 the text of the critical error that they stand for (code - 19, as in AL), else a
// short text of its own ("Access denied!", "Disk full!", ...).
void build_file_error_text(int error_number);

// The disk error alert for the message in alert_text: the bell, then alert_text =
// program_title + "||" + alert_text shown in a stop alert with the single button "_Abort"
// (default 1); its result (1, or 0 after Esc) goes to dialog_choice.
void show_disk_error_alert();

// The suite's stop alert for a disk: the bell, alert_text = text, the alert with icon 3
// and "_Abort"; its result goes to dialog_choice.
void show_disk_stop_alert(const std::string& text);

}  // namespace disk
