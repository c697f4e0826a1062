// The small procedures the editor loops call on the editor screen: changing one byte of
// edit_buffer after a click into a pane, moving to a typed offset or sector, converting
// a number between hexadecimal and decimal, and the discard and no-change alerts. Each
// asks on the prompt line in the prompt box or shows an alert, and leaves its result in
// program-wide variables; none reads or writes a disk, a file or memory.
#pragma once

namespace hexedit {

// edit_column from the value pane at mouse_x, (mouse_x - 66 + 13) \ 26; then
// edit_byte(TRUE).
void edit_byte_in_hex_pane();
// edit_column from the character pane at mouse_x, (mouse_x - 488) \ 8; then
// edit_byte(FALSE).
void edit_byte_in_char_pane();

// edit_row from mouse_y; highlights byte 16 x edit_row + edit_column white on black and
// asks at (488, 452) for its new value: "New Value: $" (two hex digits) or "New Value: "
// (three decimal digits) in the value pane, "New CHR$: " (one printable character) in
// the character pane. An accepted value replaces the byte in place and sets
// data_modified; a refused or empty one changes nothing. Nothing is redrawn: the
// highlight stays until the caller's show_buffer.
//
// In the file editor's form (stop_at_file_end TRUE) a byte at or past file_length lies
// in the zero bytes after the end of the file: it is refused with the bell and not
// edited.
void edit_byte(bool value_pane);

// Asks "Goto Byte:" at (492, 452); an offset accepted in 0..1114111 (decimal, or hex
// after "$") becomes view_offset. The prompt box frame is drawn again.
void goto_byte();

// Sector editor: asks "Goto Sector:" at (488, 452); a sector accepted in
// 0..total_sectors becomes current_sector. The prompt box frame is drawn again.
void goto_sector();

// Asks "Convert: " at (492, 452) and shows the number in the other base in an alert
// ("Hex to DECimal" after a leading "$", else "DECimal to HEX"), with the character of a
// value below 256. An empty answer rings the bell; a value that 32 bits cannot hold
// (1E10) gets the number check's "Out of Range ..." alert, never another number.
void convert_number();

// dialog_choice 0 when data_modified is FALSE; otherwise the answer to "DATA has been
// modified!|Continue anyways?" (1 Yes, 2 No, 0 Esc). Only 2 keeps the changes.
void confirm_discard_changes();

// The bell and the alert "No modification made!" with "_Abort".
void report_no_modification();

}  // namespace hexedit
