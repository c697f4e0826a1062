// The memory layer's state: the real-mode image and what lives beside it. One per
// process, rebuilt at every machine start.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/memory/memory.h"
#include "platform/runtime/strings.h"

namespace platform::memory {

// The layout of the PC image.
inline constexpr uint32_t kBiosDataArea = 0x400;
inline constexpr uint32_t kTickCounter = 0x46C;
inline constexpr uint32_t kGraphicsMemory = 0xA0000;
inline constexpr uint32_t kGraphicsPlaneBytes = 640 / 8 * 480;  // plane 0 of mode 12h
inline constexpr uint32_t kMonochromeMemory = 0xB0000;
inline constexpr uint32_t kTextMemory = 0xB8000;
inline constexpr uint32_t kTextPageBytes = 80 * 25 * 2;
inline constexpr uint32_t kVideoBios = 0xC0000;
inline constexpr uint32_t kVideoBiosSize = 0x8000;
inline constexpr uint32_t kPageFrame = 0xD0000;
inline constexpr uint16_t kPageFrameSegment = 0xD000;
inline constexpr uint32_t kSystemBios = 0xF0000;
inline constexpr uint32_t kSystemBiosSize = 0x10000;
inline constexpr uint32_t kHighMemory = 0x100000;

// Segments of the conventional-memory layout: DOS, the command interpreter, then the
// program's environment and its own block (PSP first), then the free memory up to A000h.
inline constexpr uint16_t kDosSegment = 0x0070;
inline constexpr uint16_t kEmsDriverSegment = 0x0560;
inline constexpr uint16_t kFirstMcb = 0x0600;
inline constexpr uint16_t kProgramPsp = 0x0809;
inline constexpr uint16_t kConventionalTop = 0xA000;
inline constexpr uint32_t kMaxFreeParagraphs = 540 * 1024 / 16;

// Byte arrays that start zeroed without being written: calloc takes fresh pages from the
// system already zero, and a sized construction leaves them so. Most of the megabyte of
// the image is never touched by a program, so it costs no page faults at start-up.
template <class T>
struct FreshZeroAllocator {
  using value_type = T;
  FreshZeroAllocator() = default;
  template <class U>
  FreshZeroAllocator(const FreshZeroAllocator<U>&) {}
  T* allocate(std::size_t n) {
    if (void* p = std::calloc(n, sizeof(T))) return static_cast<T*>(p);
    throw std::bad_alloc();
  }
  void deallocate(T* p, std::size_t) { std::free(p); }
  template <class U>
  void construct(U* p) {
    std::uninitialized_default_construct_n(p, 1);  // the calloc zero stays
  }
  template <class U, class... Args>
  void construct(U* p, Args&&... args) {
    std::construct_at(p, std::forward<Args>(args)...);
  }
  bool operator==(const FreshZeroAllocator&) const = default;
};
using ImageBytes = std::vector<uint8_t, FreshZeroAllocator<uint8_t>>;

struct MemoryState {
  ImageBytes image;                   // linear 0 to 10FFFFh
  ImageBytes video_bios;              // the ROM contents, put back over any write
  ImageBytes system_bios;
  std::vector<uint8_t> plane_shadow;  // plane 0 bytes as last taken from the screen
  std::vector<uint8_t> text_shadow;   // text page bytes as last taken from the screen
  uint32_t ticks_shown = 0;           // the tick counter value last put at 046Ch
  int64_t tick_offset = 0;            // a written counter runs on from what was written
  int mode_shown = -1;                // the video mode last put into the BIOS data area
  bool page_frame = false;            // an expanded-memory driver maps its frame at D000h

  // Expanded memory.
  int ems_total_pages = 0;            // 0: no driver
  int ems_used_pages = 0;
  std::optional<long long> ems_operations_left;  // driver failure after these

  // The block store.
  struct Block {
    bool in_file = false;
    ByteString bytes;           // in expanded memory
    long long file_offset = 0;  // in the store file
    long long length = 0;
    int pages = 0;
  };
  std::vector<Block> blocks;
  int store_channel = 0;        // the channel of the store file, 0 when none
  std::string store_file_name;  // its DOS name
  std::string store_directory;  // the directory named for it, ending in "\"
  long long store_file_end = 0; // where the next block goes in the store file
  // The block last fetched from the store file, kept while the file is written no more;
  // fetched_offset -1 when none is kept.
  long long fetched_offset = -1;
  ByteString fetched;
};

MemoryState& state();

// Builds the fresh PC image (image.cpp).
void build_image(MemoryState& s, uint32_t free_paragraphs);

// Brings the live parts of [linear, linear + count) up to date: ROM and undecoded areas
// restored, bytes written into video memory or the tick counter taken over, the rest
// refreshed from the screen, the clock and the video mode (real_memory.cpp).
void sync_range(uint32_t linear, uint32_t count);

// Little-endian words in the image.
inline uint16_t load_u16(const ImageBytes& m, uint32_t at) {
  return static_cast<uint16_t>(m[at] | (m[at + 1] << 8));
}
inline uint32_t load_u32(const ImageBytes& m, uint32_t at) {
  return load_u16(m, at) | (uint32_t{load_u16(m, at + 2)} << 16);
}
inline void store_u16(ImageBytes& m, uint32_t at, uint16_t v) {
  m[at] = static_cast<uint8_t>(v);
  m[at + 1] = static_cast<uint8_t>(v >> 8);
}
inline void store_u32(ImageBytes& m, uint32_t at, uint32_t v) {
  store_u16(m, at, static_cast<uint16_t>(v));
  store_u16(m, at + 2, static_cast<uint16_t>(v >> 16));
}

// DOS memory blocks (dos_blocks.cpp): the interrupt services.
void install_dos_block_services();
// Expanded memory (expanded.cpp): the INT 67h service and the driver's page accounting.
void install_ems_service();
// Counts one block-store operation of the driver; raises error 19 when it fails.
void ems_operation();
// Takes `pages` pages; raises error 19 when there is no driver or too few are free.
void take_ems_pages(int pages);
void return_ems_pages(int pages);
// Closes the block store's file, when one is open (block_store.cpp).
void close_store_file();

}  // namespace platform::memory
