// The only places where the memory editor touches memory: a copy of a range of real-mode
// memory (linear addresses 0 to 10FFFFh) is read into edit_buffer, and the editor's
// 512-byte window is written back after a warning. Everything else works on the copy.
#pragma once

#include <cstdint>

#include "hexedit/dumps.h"

namespace memory_editor {

// The first address past real-mode memory, 110000h.
inline constexpr int32_t kMemoryEnd = 0x110000;

// Brings view_offset into range for `count` bytes: not past kMemoryEnd - count (10FE00h
// for the 512-byte window), not below 0, then down to the start of its 16-byte row.
void place_memory_window(int32_t count);

// place_memory_window(count), then edit_buffer = the count bytes from view_offset
// (fewer than one string's limit).
void read_memory_window(int32_t count);

// Asks "Write Memory ...Be Careful!" with "_Cont|_Abort" after the alarm; on Cont the
// alarm again, the 512 bytes of edit_buffer go back to memory from view_offset and
// data_modified is cleared. Abort or Esc rings the bell and writes nothing.
void write_memory_window();

// A batch dump of memory_dump_count bytes from view_offset: places the range at once
// (so the dump header shows its aligned start), then gives its whole rows in pieces
// that one string holds, each read from memory when its turn comes. The last
// memory_dump_count mod 16 bytes are not dumped.
hexedit::DumpPieces memory_dump_pieces();

}  // namespace memory_editor
