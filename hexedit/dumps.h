// The printed and saved dumps of edit_buffer: a header line (title, kind text, date,
// time), an empty line, then one row per 16 bytes (offset, values, characters), on
// channel 3, to the printer "LPT1:" or to output_file. The printed form is framed by the
// printer's set-up sequence and a form feed; the two forms replace different bytes of
// the character part. Also the two count prompts of the batch dumps.
//
// Rows are 72 characters in hexadecimal (output_hex 1) and 89 in decimal (more for an
// offset of more than seven digits), ended by CR LF:
//   dump_offset_text(view_offset + 16 r) + " " + 16 x (value_text + " ") + " " + 16 characters
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace hexedit {

// The kinds of dump header.
inline constexpr int32_t kKindOffset = 1;  // memory editor: "    (offset: " view_offset ")"
inline constexpr int32_t kKindRegion = 2;  // sector editor: " " sector_region
inline constexpr int32_t kKindLength = 3;  // file editor: " (" file_length " bytes)"

// title + the kind's text + 12 blanks + date + 4 blanks + the time of day (hh:mm:ss).
std::string dump_header_line(const std::string& title, int32_t kind, const std::string& date);

// The row `dump_row` of edit_buffer with its offset text, without the line end (bytes past
// the buffer's end are 0). The printed form shows the bytes 0..31 and 127..159 as ".";
// the saved form shows 9, 10, 11 and 13 as character 249, every other byte as itself.
enum class RowForm { kPrinted, kSaved };
std::string dump_row_text(const std::string& offset_text, RowForm form);
// The same text put into `row`.
void put_dump_row(std::string& row, const std::string& offset_text, RowForm form);

// The printed and the saved row of dump_row on channel 3, with CR LF.
void print_buffer_row(const std::string& offset_text);
void save_buffer_row(const std::string& offset_text);

// On channel 3: the header line and an empty line; the printer's set-up and closing bytes.
void write_dump_header(const std::string& title, int32_t kind, const std::string& date);
void write_printer_setup();
void write_printer_closing();

// Prints the header (date from date_text) and rows 0..last_row of edit_buffer on
// "LPT1:". A printer that is not ready (INT 17h) gets the bell and the alert "Printer not
// ready!" instead, and nothing is printed. The notice "Printing ..." stands in the prompt
// box meanwhile (interactive) or "To Printer ..." on the status line (a batch dump).
// A printer that fails while printing ends a batch dump with error 57; an editor's print
// (interactive) shows "Printer not ready!" instead and returns, so the editor goes on.
void print_buffer_dump(const std::string& title, int32_t kind, bool interactive, int32_t last_row);
// The same with the platform's date (dd.mm.yyyy) in the header: the memory editor's form.
void print_buffer_dump_numeric_date(const std::string& title, int32_t kind, bool interactive, int32_t last_row);

// Writes the header (the platform's date), an empty line, rows 0..last_row and an empty
// line to output_file: appended when append_dump is TRUE, else the file is created or
// emptied. "To Disk ..." stays on the status line.
void save_buffer_dump(const std::string& title, int32_t kind, int32_t last_row);

// The rows of a batch dump longer than one string can hold come in pieces. Before each
// piece the source fills edit_buffer with the piece's bytes, sets view_offset to the
// offset of its first byte and gives the number of rows to write from it; 0 ends the
// rows. The header shows view_offset as it stands before the first piece.
using DumpPieces = std::function<int32_t()>;
void print_buffer_dump_numeric_date(const std::string& title, int32_t kind, bool interactive,
                                    const DumpPieces& pieces);
void save_buffer_dump(const std::string& title, int32_t kind, const DumpPieces& pieces);

// The foot of the screen for a prompt: a red line (color_status_line on
// color_background) across the screen at y 430, the line input placed below it at
// (8, 448) and its text emptied. The count prompts and the memory editor's START prompt
// ask there.
void prepare_foot_prompt();

// The count prompts at the foot of the screen below a red line at y 430; the answer goes
// to input_answer. The memory editor's names the largest count, 1114112 - view_offset,
// and allows as many decimal digits; the sector editor's allows the digits of
// total_sectors.
void ask_dump_count();
void ask_sector_dump_count();

}  // namespace hexedit
