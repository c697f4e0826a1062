/*
 * Ties the hex editor core's view_offset and edit_buffer to real-mode memory: placing clamps and
 * row-aligns the shared offset, reading refills the buffer from it, and writing sends the buffer
 * back there. A dump closure moves view_offset on before each of its reads, so after a dump the
 * offset is left at the last piece.
 */
#include "memory-editor/memory_window.h"

#include <algorithm>

#include "hexedit/state.h"
#include "memory-editor/state.h"
#include "platform/dialogs/dialogs.h"
#include "platform/memory/memory.h"
#include "platform/bios/sound.h"
#include "toolbox/alert_buttons.h"
#include "toolbox/small_dialogs.h"
#include "toolbox/state.h"

namespace memory_editor {
namespace {

constexpr int32_t kWindowBytes = 512;
constexpr int32_t kRowBytes = 16;
constexpr int32_t kPieceRows = 1024;  // 16 KB a piece, well within one string

}  // namespace

void place_memory_window(int32_t count) {
  auto& e = hexedit::vars();
  // Clamping to the top first and to 0 second makes a count above kMemoryEnd end at 0; rounding
  // down afterwards only lowers the start, so 37 becomes 32 and the range still fits.
  e.view_offset = std::min<int64_t>(e.view_offset, kMemoryEnd - count);
  e.view_offset = std::max<int64_t>(e.view_offset, 0);
  e.view_offset = e.view_offset / kRowBytes * kRowBytes;
}

void read_memory_window(int32_t count) {
  place_memory_window(count);
  auto& e = hexedit::vars();
  e.edit_buffer = platform::read_memory(static_cast<uint32_t>(e.view_offset), static_cast<size_t>(count));
}

void write_memory_window() {
  auto& t = toolbox::vars();
  auto& e = hexedit::vars();
  toolbox::sound_alarm();
  t.alert_text = t.program_title + "||Write Memory ...Be Careful!|This can be disasterous.";
  t.dialog_choice = platform::alert_box(platform::kIconStop, t.alert_text, 1, toolbox::ContAbort::kButtons);
  if (t.dialog_choice != toolbox::ContAbort::kCont) {
    platform::bell();
    return;
  }
  toolbox::sound_alarm();
  platform::write_memory(static_cast<uint32_t>(e.view_offset), std::string_view(e.edit_buffer).substr(0, kWindowBytes));
  e.data_modified = false;
}

hexedit::DumpPieces memory_dump_pieces() {
  const int32_t count = vars().memory_dump_count;
  place_memory_window(count);
  // With 40009 bytes the closure keeps 2500 whole rows and hands out 1024, 1024, 452, then 0.
  return [address = hexedit::vars().view_offset, rows_left = count / kRowBytes]() mutable -> int32_t {
    const int32_t rows = std::min(rows_left, kPieceRows);
    if (rows <= 0) return 0;
    hexedit::vars().view_offset = address;
    read_memory_window(rows * kRowBytes);
    address += rows * kRowBytes;
    rows_left -= rows;
    return rows;
  };
}

}  // namespace memory_editor
