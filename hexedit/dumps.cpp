/*
 * Writes dumps of edit_buffer on channel 3, to the printer "LPT1:" or to output_file, and asks the
 * counts for batch dumps. Each dump takes the same path: a header from dump_header_line and an
 * empty line, then the rows of a DumpPieces source. Each piece refills edit_buffer and view_offset
 * before write_rows steps the shared dump_row that put_dump_row reads. Printing checks the printer
 * first and frames the rows with the set-up and closing bytes; saving appends or overwrites by
 * append_dump. The entry points that take a last row wrap the buffer as a single piece through
 * whole_buffer.
 */
#include "hexedit/dumps.h"

#include <algorithm>

#include "hexedit/editor_screen.h"
#include "hexedit/state.h"
#include "platform/dos/dos.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/errors.h"
#include "platform/vga/screen.h"
#include "toolbox/line_input.h"
#include "toolbox/printer.h"
#include "toolbox/small_dialogs.h"
#include "toolbox/state.h"
#include "toolbox/system_queries.h"

namespace hexedit {
namespace {

// Every dump opens this channel at its start and closes it at its end.
constexpr int kChannel = 3;
using platform::WriteMode;
// ask_dump_count subtracts view_offset from this, e.g. 1114112 - 1048576 = 65536.
constexpr int32_t kAddressSpace = 1114112;  // 110000h bytes of real-mode memory
constexpr char kSavedMark = static_cast<char>(249);

// For example 0x1A and 0x9F print as '.', while 0xA0 and 0xFF print as themselves.
char printed_char(uint8_t b) { return b <= 31 || (b >= 127 && b <= 159) ? '.' : static_cast<char>(b); }

// Only tab, LF, VT and CR are replaced, so a saved row holds no CR or LF and its only line end is
// the CR LF that write_line adds.
char saved_char(uint8_t b) { return b == 9 || b == 10 || b == 11 || b == 13 ? kSavedMark : static_cast<char>(b); }

// The notice of a printed dump, and its removal at (492, 452).
void show_printing_notice(bool interactive) {
  const auto& t = toolbox::vars();
  // A batch dump has no prompt box, so its notice goes to the status line instead.
  if (!interactive) {
    toolbox::show_status_line("To Printer");
    return;
  }
  platform::set_write_mode(WriteMode::kReplace);
  platform::set_colors(t.color_text, t.color_background);
  platform::draw_text(vars().window_origin_x + 492, vars().window_bottom_y + 32, "Printing ...");
}

void remove_printing_notice() {
  const auto& t = toolbox::vars();
  platform::set_write_mode(WriteMode::kReplace);
  // Twelve blanks drawn background on background cover exactly the twelve characters of "Printing
  // ...".
  platform::set_colors(t.color_background, t.color_background);
  platform::draw_text(vars().window_origin_x + 492, vars().window_bottom_y + 32, std::string(12, ' '));
}

// Rows 0..last_row with their offsets through the row writer.
void write_rows(int32_t last_row, void (*row_writer)(const std::string&)) {
  auto& e = vars();
  // dump_row is shared state: put_dump_row reads it to pick bytes 16 * dump_row onward, and it is
  // left at last_row + 1. Row 2 at view_offset 512 gets offset 544. A last_row below 0 writes no
  // rows.
  for (e.dump_row = 0; e.dump_row <= last_row; ++e.dump_row) row_writer(dump_offset_text(e.view_offset + 16 * e.dump_row));
}

// The rows of every piece, in order.
void write_pieces(const DumpPieces& pieces, void (*row_writer)(const std::string&)) {
  // Each positive count n writes rows 0..n-1 of the buffer the source has just filled; a count of
  // 0 or less ends the rows.
  for (int32_t rows = pieces(); rows > 0; rows = pieces()) write_rows(rows - 1, row_writer);
}

// The rows 0..last_row of edit_buffer as it stands: one piece.
DumpPieces whole_buffer(int32_t last_row) {
  // The mutable flag makes the first call return last_row + 1 and every later call 0. For last_row
  // -1 the first call already returns 0, so no rows are written.
  return [last_row, done = false]() mutable -> int32_t {
    if (done) return 0;
    done = true;
    return last_row + 1;
  };
}

void print_dump(const std::string& title, int32_t kind, bool interactive, const DumpPieces& pieces,
                const std::string& date) {
  // The check comes before the channel is opened, so a printer that is not ready gets nothing
  // written.
  if (!toolbox::is_printer_ready()) {
    toolbox::report_printer_not_ready();
    return;
  }
  show_printing_notice(interactive);
  try {
    platform::open_channel(kChannel, 'o', "LPT1:");
    write_printer_setup();
    write_dump_header(title, kind, date);
    write_pieces(pieces, &print_buffer_row);
    write_printer_closing();
    platform::close_channel(kChannel);
  } catch (const platform::UnhandledError& e) {
    // A printer that fails while an editor prints must not end the editor and lose its
    // unwritten changes; a batch dump ends with the error as before.
    if (!interactive || e.number() != platform::error::kPrinter) throw;
    // The channel is closed and the notice erased before the alert, so neither is left behind when
    // the editor goes on.
    platform::close_channel(kChannel);
    remove_printing_notice();
    toolbox::report_printer_not_ready();
    return;
  }
  remove_printing_notice();
}

// A row on channel 3, built in one string kept from row to row.
void write_dump_row(const std::string& offset_text, RowForm form) {
  // One static string is reassigned for every row instead of a new one being built each time.
  static std::string row;
  put_dump_row(row, offset_text, form);
  platform::write_line(kChannel, row);
}

// Sets the shared input settings and reads the answer into input_answer; input_max_length caps the
// digits taken, so 123456 with a cap of 5 gives 12345.
void ask_count(const std::string& prompt, int32_t max_length) {
  auto& t = toolbox::vars();
  t.input_prompt = prompt;
  t.input_max_length = max_length;
  t.input_mode = toolbox::InputMode::kDecimalDigits;
  vars().input_answer = toolbox::input_line();
}

// Counts decimal digits, e.g. 65536 gives 5 and 2880 gives 4.
int32_t digit_count(int64_t n) { return static_cast<int32_t>(std::to_string(n).size()); }

}  // namespace

std::string dump_header_line(const std::string& title, int32_t kind, const std::string& date) {
  const auto& e = vars();
  std::string kind_text;
  // Any kind other than the three gives an empty kind text.
  if (kind == kKindOffset) kind_text = "    (offset: " + std::to_string(e.view_offset) + ")";
  if (kind == kKindRegion) kind_text = " " + e.sector_region;
  if (kind == kKindLength) kind_text = " (" + std::to_string(e.file_length) + " bytes)";
  return title + kind_text + std::string(12, ' ') + date + std::string(4, ' ') + platform::time_text();
}

void put_dump_row(std::string& row, const std::string& offset_text, RowForm form) {
  const std::string& buffer = vars().edit_buffer;
  // Index of the row's first byte in edit_buffer.
  const size_t first = 16 * static_cast<size_t>(vars().dump_row);
  // Only output_hex 1 selects hexadecimal; any other value gives three-digit decimal values.
  const bool hex = toolbox::vars().output_hex == 1;
  uint8_t bytes[16];
  // Bytes past the buffer's end are taken as 0, so a short buffer still yields 16 values.
  for (size_t c = 0; c < 16; ++c) bytes[c] = first + c < buffer.size() ? static_cast<uint8_t>(buffer[first + c]) : 0;
  const size_t width = hex ? 2 : 3;
  // offset, blank, 16 values each with a blank, blank, 16 characters
  row.assign(offset_text.size() + 1 + 16 * (width + 1) + 1 + 16, ' ');
  // The values start after the offset and the blank that follows it.
  char* values = std::copy(offset_text.begin(), offset_text.end(), row.data()) + 1;
  platform::put_byte_texts(values, bytes, 16, hex, width + 1);
  // The characters fill the last 16 places, after the blank left by assign.
  char* characters = row.data() + row.size() - 16;
  for (size_t c = 0; c < 16; ++c) characters[c] = form == RowForm::kPrinted ? printed_char(bytes[c]) : saved_char(bytes[c]);
}

std::string dump_row_text(const std::string& offset_text, RowForm form) {
  std::string row;
  put_dump_row(row, offset_text, form);
  return row;
}

void print_buffer_row(const std::string& offset_text) { write_dump_row(offset_text, RowForm::kPrinted); }

void save_buffer_row(const std::string& offset_text) { write_dump_row(offset_text, RowForm::kSaved); }

void write_dump_header(const std::string& title, int32_t kind, const std::string& date) {
  platform::write_line(kChannel, dump_header_line(title, kind, date));
  platform::write_line(kChannel, "");
}

void write_printer_setup() { platform::write_channel(kChannel, toolbox::printer_setup_sequence()); }

void write_printer_closing() { platform::write_channel(kChannel, toolbox::printer_closing_sequence()); }

void print_buffer_dump(const std::string& title, int32_t kind, bool interactive, int32_t last_row) {
  // Uses the program's date_text, unlike the numeric-date forms below.
  print_dump(title, kind, interactive, whole_buffer(last_row), toolbox::vars().date_text);
}

void print_buffer_dump_numeric_date(const std::string& title, int32_t kind, bool interactive, int32_t last_row) {
  print_dump(title, kind, interactive, whole_buffer(last_row), platform::date_text());
}

void print_buffer_dump_numeric_date(const std::string& title, int32_t kind, bool interactive,
                                    const DumpPieces& pieces) {
  print_dump(title, kind, interactive, pieces, platform::date_text());
}

void save_buffer_dump(const std::string& title, int32_t kind, int32_t last_row) {
  save_buffer_dump(title, kind, whole_buffer(last_row));
}

void save_buffer_dump(const std::string& title, int32_t kind, const DumpPieces& pieces) {
  toolbox::show_status_line("To Disk");
  // 'a' adds after the file's contents; 'o' creates or empties it.
  platform::open_channel(kChannel, vars().append_dump ? 'a' : 'o', toolbox::vars().output_file);
  write_dump_header(title, kind, platform::date_text());
  write_pieces(pieces, &save_buffer_row);
  // A saved dump ends with one more empty line where a printed one ends with the closing bytes.
  platform::write_line(kChannel, "");
  platform::close_channel(kChannel);
}

void prepare_foot_prompt() {
  toolbox::prepare_foot_input();
  // Emptied so the prompt starts with no text.
  toolbox::vars().input_text.clear();
}

void ask_dump_count() {
  prepare_foot_prompt();
  // The largest count is the number of bytes from view_offset to the end of the address space.
  const int32_t max = kAddressSpace - vars().view_offset;
  ask_count("MEMORY DUMP  How Many (max: " + std::to_string(max) + ")? ", digit_count(max));
}

void ask_sector_dump_count() {
  prepare_foot_prompt();
  // The answer may have as many digits as total_sectors: 4 for 2880, so typing 28801 gives 2880.
  ask_count("SECTOR DUMP  How Many?: ", digit_count(vars().total_sectors));
}

}  // namespace hexedit
