/*
 * Asks a byte range of the chosen file at the foot of the screen, then writes it as dump rows.
 * ask_file_dump_range must run first: it sets file_length in hexedit::vars() and dump_start and
 * dump_count here. dump_file then reads the file on channel 1 into edit_buffer row by row and
 * writes to channel 3. It advances dump_start after each row, so dump_file_row labels every row
 * with its own offset.
 */
#include "file-editor/file_dump.h"

#include <cstdint>
#include <optional>
#include <string>

#include "browser/state.h"
#include "file-editor/file_window.h"
#include "file-editor/state.h"
#include "hexedit/dumps.h"
#include "hexedit/editor_screen.h"
#include "hexedit/state.h"
#include "platform/dos/dos.h"
#include "platform/vga/screen.h"
#include "toolbox/line_input.h"
#include "toolbox/number_check.h"
#include "toolbox/printer.h"
#include "toolbox/state.h"
#include "toolbox/system_queries.h"

namespace file_editor {
namespace {

constexpr int kFileChannel = 1;
constexpr int kOutputChannel = 3;
using platform::WriteMode;
constexpr int32_t kRowBytes = 16;

int32_t digit_count(int64_t n) { return static_cast<int32_t>(std::to_string(n).size()); }

// One answer at (input_x, 448) into input_answer.
void ask(const std::string& prompt, const std::string& text) {
  auto& t = toolbox::vars();
  t.input_y = t.screen_height - 2 * t.char_height;
  t.input_text = text;
  t.input_prompt = prompt;
  hexedit::vars().input_answer = toolbox::input_line();
}

// The line above the prompts and the file's name and length.
void draw_dump_heading() {
  auto& t = toolbox::vars();
  const int64_t file_length = hexedit::vars().file_length;
  const int32_t y = t.screen_height - 4 * t.char_height - 2;
  platform::set_write_mode(WriteMode::kReplace);
  platform::set_colors(t.color_status_line, t.color_background);
  platform::draw_line(0, y, t.screen_width, y);
  platform::set_colors(t.color_light, t.color_background);
  t.input_x = t.char_width;
  // The field is as wide as the file length's digits, which is enough for any START or count up to
  // that length.
  t.input_max_length = digit_count(file_length);
  t.input_mode = toolbox::InputMode::kDecimalDigits;
  platform::draw_text(t.input_x, t.screen_height - 3 * t.char_height,
                      "FILE DUMP: " + browser::vars().entry_name + "  (file length: " + std::to_string(file_length) +
                          " bytes)");
}

// Opens the output on channel 3 with its notice at (8, 448); the printer gets its set-up.
void open_dump_output() {
  auto& t = toolbox::vars();
  const bool printer = vars().output_to_printer;
  platform::set_write_mode(WriteMode::kReplace);
  platform::set_first_color(t.color_text);
  platform::draw_text(t.char_width, t.screen_height - 2 * t.char_height, printer ? "To Printer ..." : "To Disk ...");
  // Mode 'o' writes from the start; the printer's set-up goes out before the header that dump_file
  // writes next.
  platform::open_channel(kOutputChannel, 'o', printer ? std::string("LPT1:") : t.output_file);
  if (printer) hexedit::write_printer_setup();
}

}  // namespace

bool ask_file_dump_range() {
  auto& e = hexedit::vars();
  auto& f = vars();
  e.file_length = chosen_file_length();
  draw_dump_heading();
  // The ranges follow the file's length, up to 4 GB - 1 (a longer file is refused when
  // it is chosen), so that every byte of a file of 2 GB or more can be dumped.
  const int64_t last_start = e.file_length - 1;
  // An empty file gives last_start -1, so the prompt reads "(0--1)" and no START lies in the
  // range.
  ask("Enter START byte (0-" + std::to_string(last_start) + "): ", "0");
  const std::optional<int64_t> start = toolbox::check_wide_number_hotkey(e.input_answer, 0, last_start);
  if (!start) return false;
  f.dump_start = *start;
  // most counts the bytes from START to the end: a 40-byte file with START 5 allows 35.
  const int64_t most = e.file_length - f.dump_start;
  ask("Enter number of bytes to PRINT (max." + std::to_string(most) + "): ", "");
  // The count field starts empty and its lowest value is 1, so a zero count is refused.
  const std::optional<int64_t> count = toolbox::check_wide_number_hotkey(e.input_answer, 1, most);
  if (!count) return false;
  f.dump_count = *count;
  return true;
}

void dump_file() {
  auto& e = hexedit::vars();
  auto& f = vars();
  // As every print: a printer that is not ready gets nothing.
  if (f.output_to_printer && !toolbox::is_printer_ready()) return toolbox::report_printer_not_ready();
  platform::open_channel(kFileChannel, 'i', chosen_file());
  open_dump_output();
  hexedit::write_dump_header(chosen_file(), hexedit::kKindLength, toolbox::vars().date_text);
  e.dump_row = 0;
  // dump_end is the last byte included: START 5 with count 3 gives 7.
  f.dump_end = f.dump_start + f.dump_count - 1;
  platform::seek_channel(kFileChannel, f.dump_start);
  // Full rows first: with START 0 and count 40, the rows at 0 and 16 are full; then dump_start is
  // 32 and 32 + 15 > 39 ends the loop.
  while (f.dump_start + kRowBytes - 1 <= f.dump_end) {
    e.edit_buffer = platform::read_channel(kFileChannel, kRowBytes);
    dump_file_row();
    f.dump_start += kRowBytes;
  }
  // The rest, 1 to 15 bytes, goes as one short row: bytes 32 to 39 in that case, 8 bytes.
  if (f.dump_start <= f.dump_end) {
    e.edit_buffer = platform::read_channel(kFileChannel, f.dump_end - f.dump_start + 1);
    dump_file_row();
  }
  if (f.output_to_printer) hexedit::write_printer_closing();
  platform::close_channel(kOutputChannel);
  platform::close_channel(kFileChannel);
}

void dump_file_row() {
  // dump_start is this row's first offset because dump_file advances it only after each row is
  // written.
  const std::string offset = hexedit::dump_offset_text(vars().dump_start);
  if (vars().output_to_printer)
    hexedit::print_buffer_row(offset);
  else
    hexedit::save_buffer_row(offset);
}

}  // namespace file_editor
