/*
 * Runs the memory editor job: it asks for a START address, then, by output device, opens the hex
 * editor over 512-byte windows of memory, prints a dump or saves one. The hex editor's shared loop
 * drives the window through the four callbacks in kMemoryEditorActions (move, load, print, write).
 * All of them work from hexedit::vars().view_offset as the window start. Dump jobs take a byte
 * count bounded so that the range ends at kMemoryEnd at most.
 */
#include "memory-editor/memory_editor.h"

#include "hexedit/byte_editing.h"
#include "hexedit/dumps.h"
#include "hexedit/editor_loop.h"
#include "hexedit/editor_screen.h"
#include "hexedit/state.h"
#include "memory-editor/frames.h"
#include "memory-editor/memory_window.h"
#include "memory-editor/state.h"
#include "platform/runtime/numbers.h"
#include "platform/vga/screen.h"
#include "platform/bios/sound.h"
#include "toolbox/frame.h"
#include "toolbox/line_input.h"
#include "toolbox/number_check.h"
#include "toolbox/output_file.h"
#include "toolbox/small_dialogs.h"
#include "toolbox/state.h"

namespace memory_editor {
namespace {

using hexedit::Control;

constexpr int32_t kLastAddress = kMemoryEnd - 1;   // 10FFFFh, the End key's target
constexpr int32_t kForwardWarning = 0xFFE00;       // windows past it reach beyond 1 MB
// A window is 512 bytes, which is 32 rows of 16 numbered 0..31.
constexpr int32_t kWindowBytes = 512;
constexpr int32_t kLastWindowRow = 31;
const char* const kDumpTitle = "Memory Dump";

// A step back below 0 rings the bell, a step forward past FFE00h sounds the alarm; either
// way the move is made and the load clamps it.
void move_memory_window(Control control) {
  auto& e = hexedit::vars();
  const int32_t step = hexedit::offset_step(control);
  // The move comes first so both warnings test the new offset. The alarm needs an offset strictly
  // above FFE00h, so landing exactly on it stays silent.
  e.view_offset += step;
  if (step < 0 && e.view_offset < 0) platform::bell();
  if (step > 0 && e.view_offset > kForwardWarning) toolbox::sound_alarm();
  // Home and End override the stepped offset, and Goto asks for it instead.
  if (control == Control::kHome) e.view_offset = 0;
  if (control == Control::kEnd) e.view_offset = kLastAddress;
  if (control == Control::kGoto) hexedit::goto_byte();
}

bool load_memory_window() {
  read_memory_window(kWindowBytes);
  // The info text is built after the read, so it shows the offset the read settled on.
  vars().info_text = memory_info_text();
  hexedit::draw_info_text(vars().info_text);
  return true;
}

void print_memory_window() {
  // true with kLastWindowRow prints the current window's 32 rows. The batch dump passes false and
  // a piece count instead.
  hexedit::print_buffer_dump_numeric_date(kDumpTitle, hexedit::kKindOffset, true, kLastWindowRow);
}

const hexedit::EditorActions kMemoryEditorActions{&move_memory_window, &load_memory_window, &print_memory_window,
                                                  &write_memory_window};

void run_editor() { hexedit::run_editor(toolbox::vars().program_title + " [Conventional]", kMemoryEditorActions); }

// The count prompt of a batch dump; FALSE when the count is refused.
bool take_dump_count() {
  hexedit::ask_dump_count();
  // The upper bound makes the dump stop at the top of memory: start 1048576 allows at most 65536
  // bytes.
  if (!toolbox::check_number_hotkey(hexedit::vars().input_answer, 1, kMemoryEnd - hexedit::vars().view_offset))
    return false;
  vars().memory_dump_count = toolbox::vars().accepted_number;
  return true;
}

void print_memory_dump() {
  if (!take_dump_count()) return;
  hexedit::print_buffer_dump_numeric_date(kDumpTitle, hexedit::kKindOffset, false, memory_dump_pieces());
}

void save_memory_dump() {
  // The output file is chosen before the count is asked for, and refusing either ends the dump.
  if (!toolbox::ask_output_file(kDumpTitle)) return;
  if (!take_dump_count()) return;
  // A new dump file is written rather than appended to.
  hexedit::vars().append_dump = false;
  hexedit::save_buffer_dump(kDumpTitle, hexedit::kKindOffset, memory_dump_pieces());
}

// The START prompt; TRUE with view_offset set when the answer is accepted.
bool ask_start_byte() {
  auto& t = toolbox::vars();
  hexedit::prepare_foot_prompt();
  t.input_text = "0";
  t.input_prompt = t.program_title + "    Enter a START byte: ";
  // Seven digits fit the largest address, 1114111.
  t.input_max_length = 7;
  t.input_mode = toolbox::InputMode::kDecimalDigits;
  hexedit::vars().input_answer = toolbox::input_line();
  // An answer that is refused or out of range returns false, and the job ends with only the screen
  // cleared.
  if (!toolbox::check_number_hotkey(hexedit::vars().input_answer, 0, kLastAddress)) return false;
  hexedit::vars().view_offset = t.accepted_number;
  return true;
}

}  // namespace

std::string memory_info_text() {
  const int32_t offset = hexedit::vars().view_offset;
  // The offset is shown in the base opposite to the rows. For example, offset 32 with decimal rows
  // gives "offset: $20    ", padded to 6 characters.
  if (toolbox::vars().output_hex == 1) {
    const std::string number = std::to_string(offset);
    return "offset: " + number + std::string(number.size() < 7 ? 7 - number.size() : 0, ' ');
  }
  const std::string number = platform::hex_text(offset);
  return "offset: $" + number + std::string(number.size() < 6 ? 6 - number.size() : 0, ' ');
}

void run_memory_editor() {
  hexedit::vars().quit_requested = false;
  const auto& t = toolbox::vars();
  if (ask_start_byte()) {
    platform::clear_screen(t.color_background);
    switch (t.output_device) {
      case toolbox::OutputDevice::kScreen: run_editor(); break;
      case toolbox::OutputDevice::kPrinter: print_memory_dump(); break;
      case toolbox::OutputDevice::kDisk: save_memory_dump(); break;
      default: break;
    }
  }
  // The screen is cleared here too, so a refused START answer also ends on a cleared screen.
  platform::clear_screen(t.color_background);
}

void memory_editor_main() {
  toolbox::run_frame(memory_editor::frames::kMemoryEditor, {.job = &run_memory_editor});
}

}  // namespace memory_editor
