// The file editor's dump: the first byte and the number of bytes asked at the foot of
// the otherwise empty screen, then the range as dump rows of 16 bytes (the last row may
// hold fewer) after a header naming the file with its full path and length, to the
// printer "LPT1:" or to output_file.
#pragma once

namespace file_editor {

// Asks "Enter START byte (0-N): " (the field starts with "0") and then "Enter number of
// bytes to PRINT (max.M): " below the line "FILE DUMP: name  (file length: N bytes)";
// TRUE with dump_start and dump_count set when both are accepted, FALSE when the number
// check refused one (it has shown why).
bool ask_file_dump_range();

// Writes the dump of dump_count bytes from dump_start to the printer (output_to_printer)
// or to output_file, which is created or emptied. Runs to its end without reading keys.
void dump_file();

// Writes the row held in edit_buffer with the offset dump_start.
void dump_file_row();

}  // namespace file_editor
