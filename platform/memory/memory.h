// The machine's memory: real-mode memory, DOS memory blocks, expanded memory and the
// block store that keeps strings out of program memory.
//
// Options of the memory layer (see machine.h for how options are given):
//   dos-free-memory SIZE   the largest free DOS memory block at start, in bytes, or in KB
//                          with a "K" suffix (default 400K; 0 to 540K; taken down to
//                          whole 16-byte paragraphs)
//   ems-pages N            free 16 KB pages of expanded memory at start (default 256,
//                          at most 2048); 0: no expanded-memory driver
//   ems-fail-after N       the expanded-memory driver serves N block-store operations
//                          (store, fetch, release) and fails every one after them, for
//                          tests of error 19 (default: it never fails)
//
// Real-mode memory is a fresh PC image at every machine start: interrupt vectors, the
// BIOS data area (live tick counter at 046Ch, video mode fields from 0449h), DOS and the
// program in conventional memory with their memory control blocks, video memory
// (A0000h: plane 0 of the graphics screen, 640 x 480 at 80 bytes a row; B8000h: the
// 80 x 25 text screen, character and attribute per cell), the video BIOS at C0000h and
// the system BIOS at F0000h (ROM: writes are ignored), the expanded-memory page frame at
// D0000h when a driver is present, and the high memory area from 100000h. Areas that no
// device decodes read FFh and ignore writes.
//
// Far addresses that are not program strings (interrupts.h) reach this memory; bytes
// written through such an address reach the screen at the next access to them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/strings.h"

namespace platform {

// --- Real-mode memory ----------------------------------------------------------------
// Linear addresses 0 to 10FFFFh: segment x 16 + offset with the A20 line enabled.
inline constexpr uint32_t kRealMemorySize = 0x110000;

// The `count` bytes from a linear address; addresses above 10FFFFh read as FFh.
ByteString read_memory(uint32_t linear, std::size_t count);
// Writes the bytes from a linear address; what ROM and undecoded areas hold stays, and
// bytes beyond 10FFFFh are dropped.
void write_memory(uint32_t linear, std::string_view bytes);

// --- DOS memory blocks (also INT 21h 48h and 49h) -------------------------------------
// A block of conventional memory owned by the program; its bytes lie at linear addresses
// segment x 16 to segment x 16 + size - 1.
struct MemoryBlock {
  uint16_t segment = 0;  // 0: no block
  uint32_t size = 0;     // bytes, a multiple of 16
  uint32_t linear() const { return uint32_t{segment} << 4; }
};

// The size of the largest free memory block in bytes (free paragraphs x 16).
long long largest_free_block();
// Allocates a block of at least `bytes` (rounded up to whole paragraphs); a block with
// segment 0 when no free block is that large.
MemoryBlock allocate_memory_block(long long bytes);
// Gives a block back; FALSE when it is not an allocated block. The block is emptied.
bool release_memory_block(MemoryBlock& block);
// The bytes of a block from a byte offset; reading or writing past its end is error 5.
ByteString read_block(const MemoryBlock& block, uint32_t offset, std::size_t count);
void write_block(const MemoryBlock& block, uint32_t offset, std::string_view bytes);

// --- Expanded memory (also INT 67h 40h, 41h, 42h, 46h) -----------------------------------
inline constexpr uint32_t kEmsPageSize = 16384;

// Free 16 KB pages of expanded memory; 0 without a driver.
int free_ems_pages();

// --- Block store ------------------------------------------------------------------------
// Blocks are kept in the order they were stored and named by their distance from the
// latest: 0 the latest, -1 the one before, and so on. Without a store directory they lie
// in expanded memory (one or more pages each); once a directory is named, the blocks
// stored after it lie in one file there, written through the machine's drives.

// Names the store directory ("c:\temp\", the final "\" optional) and creates the store
// file TWBLOCKS.$$$ there at once, kept open on the highest free channel number (99
// down) until the machine stops; the file stays behind for the program to remove. A
// file or directory of that name already there, or any entry the drive does not serve (a
// FIFO in a host folder), is left alone: the store file is then the first of TWBLOCKS.$01
// to TWBLOCKS.$99 that no entry has taken (store_file names it). Error
// 36 when the directory is missing or cannot be written, or all those names are taken;
// naming the same directory again changes nothing, naming another while blocks lie in
// the file is error 5.
void name_store_directory(std::string_view directory);
// Stores the text as the next block; the text is empty afterwards. Error 19 when the
// expanded-memory driver fails (or there is none, or no page is free).
void store_block(ByteString& text);
// A copy of the block at a distance from the latest (0 or negative); error 5 for a
// distance that names no block, error 19 when the driver fails.
ByteString fetch_block(int distance);
// Releases the n latest blocks (their pages return to expanded memory); error 5 for more
// blocks than are stored, error 19 when the driver fails.
void release_blocks(int n);
// The number of blocks stored.
int stored_block_count();
// The DOS name of the store file ("c:\temp\TWBLOCKS.$$$"); "" while no directory is named.
std::string store_file();

// Registers the memory layer's start and stop hooks with the machine (idempotent).
void install_memory_layer();

}  // namespace platform
