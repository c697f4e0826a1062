/*
 * Tests the memory layer only through its public calls and the interrupt services. Each
 * testing::Session starts the machine with the option pairs given as its second argument, so every
 * test sees a fresh image. The tests cover the fixed contents of the image, which areas keep
 * writes, and the live fields: the tick counter, the video mode bytes, the text page and graphics
 * plane 0. They also test DOS block allocation and release, directly and through INT 21h, and
 * expanded memory with and without a driver.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/bios/clock.h"
#include "platform/vga/console.h"
#include "platform/runtime/errors.h"
#include "platform/machine/interrupts.h"
#include "platform/memory/memory.h"
#include "platform/vga/screen.h"
#include "platform/testing/session.h"

namespace platform {
namespace {

using Options = std::vector<std::pair<std::string, std::string>>;

// Little-endian: the low byte comes first, as the PC stores words.
uint32_t word_at(uint32_t linear) {
  const ByteString b = read_memory(linear, 2);
  return static_cast<uint8_t>(b[0]) | (static_cast<uint8_t>(b[1]) << 8);
}

uint32_t dword_at(uint32_t linear) { return word_at(linear) | (word_at(linear + 2) << 16); }

// Byte i is (i x 7 + seed) mod 256, so patterns with different seeds differ at every offset.
ByteString pattern(std::size_t count, int seed) {
  ByteString s(count, '\0');
  for (std::size_t i = 0; i < count; ++i) s[i] = static_cast<char>((i * 7 + seed) & 0xFF);
  return s;
}

TEST(RealMemory, FixedAreasOfTheImage) {
  testing::Session session;
  struct Case {
    const char* what;
    uint32_t address;
    std::string bytes;
  };
  // 0x413 holds 80 02, which is 640 KB. 0x560A is the driver segment 0560h x 16 plus offset 0Ah,
  // where the device name lies in the header.
  const Case cases[] = {
      {"conventional memory size in KB", 0x413, std::string("\x80\x02", 2)},
      {"LPT1 port", 0x408, std::string("\x78\x03", 2)},
      {"video mode byte: text mode at start", 0x449, std::string("\x03", 1)},
      {"columns", 0x44A, std::string("\x50\x00", 2)},
      {"first memory control block", 0x6000, "M"},
      {"video BIOS signature", 0xC0000, std::string("\x55\xAA\x40", 3)},
      {"reset jump and BIOS date", 0xFFFF0, std::string("\xEA\x5B\xE0\x00\xF0" "06/12/92", 13)},
      {"machine model byte", 0xFFFFE, std::string("\xFC", 1)},
      {"no monochrome adapter", 0xB0000, std::string(4, '\xFF')},
      {"no option ROM", 0xC8000, std::string(4, '\xFF')},
      {"expanded-memory driver name", 0x560A, "EMMXXXX0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(read_memory(c.address, c.bytes.size()), c.bytes);
  }
  // INT 67h leads to the driver header's segment; INT 10h into the video BIOS.
  EXPECT_EQ(word_at(0x67 * 4 + 2), 0x0560u);
  EXPECT_EQ(word_at(0x10 * 4 + 2), 0xC000u);
  // The 8 x 16 font that INT 43h names holds the glyph rows of "A".
  const uint32_t font = (word_at(0x43 * 4 + 2) << 4) + word_at(0x43 * 4);
  EXPECT_NE(read_memory(font + 'A' * 16, 16), std::string(16, '\0'));
  // The video BIOS sums to 0, as an option ROM must.
  unsigned sum = 0;
  // The 32 KB of the video BIOS is read in four 8 KB pieces; only the sum mod 256 is checked.
  for (uint32_t piece = 0xC0000; piece < 0xC8000; piece += 0x2000)
    for (unsigned char b : read_memory(piece, 0x2000)) sum += b;
  EXPECT_EQ(sum % 256, 0u);
}

TEST(RealMemory, WritesAreReadBackWhereMemoryIsRam) {
  testing::Session session;
  struct Case {
    const char* what;
    uint32_t address;
    bool ram;
  };
  const Case cases[] = {
      {"interrupt vectors", 0x0, true},
      {"conventional memory", 0x20000, true},
      {"top of conventional memory", 0x9FE00, true},
      {"video memory beyond the screen", 0xAA000, true},
      {"text pages 1 to 7", 0xB9000, true},
      {"page frame", 0xD0000, true},
      {"high memory area, last window", 0x10FE00, true},
      {"video BIOS", 0xC0000, false},
      {"system BIOS", 0xFFE00, false},
      {"undecoded upper memory", 0xE0000, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Taken first so that ROM and undecoded cases can show the old bytes surviving the write.
    const ByteString before = read_memory(c.address, 512);
    // The seed is address / 4096, so each case writes a different pattern.
    const ByteString data = pattern(512, static_cast<int>(c.address >> 12));
    write_memory(c.address, data);
    EXPECT_EQ(read_memory(c.address, 512), c.ram ? data : before);
  }
}

TEST(RealMemory, OneChangedByteChangesOnlyThatByte) {
  testing::Session session;
  ByteString window = read_memory(0x30000, 512);
  const ByteString before_neighbours = read_memory(0x2FFF0, 16) + read_memory(0x30200, 16);
  // The first and the last byte of the window are flipped in turn, and the whole window is written
  // back each time.
  for (std::size_t i : {std::size_t{0}, std::size_t{511}}) {
    window[i] = static_cast<char>(~window[i]);
    write_memory(0x30000, window);
    EXPECT_EQ(read_memory(0x30000, 512), window);
  }
  // The 16 bytes on each side of the window must be untouched.
  EXPECT_EQ(read_memory(0x2FFF0, 16) + read_memory(0x30200, 16), before_neighbours);
}

TEST(RealMemory, FirstMegabyteAndHighMemoryAreaInAddressOrder) {
  testing::Session session;
  write_memory(0x100000, "HMA!");
  // The window spans FFE00h to 1001FFh. Offset 1F0h is FFFF0h, the reset jump, and offset 200h is
  // 100000h, the start of the high memory area.
  const ByteString window = read_memory(0xFFE00, 1024);
  EXPECT_EQ(window.substr(0x1F0, 5), std::string("\xEA\x5B\xE0\x00\xF0", 5));
  EXPECT_EQ(window.substr(0x200, 4), "HMA!");
  // Beyond 10FFFFh nothing answers.
  EXPECT_EQ(read_memory(0x10FFFE, 4), std::string("\0\0\xFF\xFF", 4));
}

TEST(RealMemory, TickCounterRunsAndRunsOnFromAWrittenValue) {
  testing::Session session({}, {{"time", "01:00:00"}});
  const uint32_t start = dword_at(0x46C);
  EXPECT_EQ(start, bios_ticks());
  pause_ticks(5);
  EXPECT_EQ(dword_at(0x46C), start + 5);
  // After this write, the counter counts on from the written value.
  write_memory(0x46C, std::string("\x10\x00\x00\x00", 4));
  EXPECT_EQ(dword_at(0x46C), 0x10u);
  pause_ticks(3);
  EXPECT_EQ(dword_at(0x46C), 0x13u);
}

TEST(RealMemory, VideoModeFieldsFollowModeChanges) {
  testing::Session session;
  set_video_mode(kModeGraphics);
  EXPECT_EQ(read_memory(0x449, 1), "\x12");
  // 0x484 holds the rows minus one: 29 for the 30 rows of 480 / 16, and 24 for 25 text rows.
  EXPECT_EQ(read_memory(0x484, 1), std::string(1, 29));
  write_memory(0x449, "\x07");
  EXPECT_EQ(read_memory(0x449, 1), "\x07");  // ordinary memory until the next mode change
  set_video_mode(kModeText);
  EXPECT_EQ(read_memory(0x449, 1), "\x03");
  EXPECT_EQ(read_memory(0x484, 1), std::string(1, 24));
}

TEST(RealMemory, TextPageIsTheTextScreen) {
  testing::Session session;
  set_color_attribute(0x1E);
  print_text("Hi");
  EXPECT_EQ(read_memory(0xB8000, 4), "H\x1Ei\x1E");
  // Two bytes per cell, so byte offset 162 is cell 81: row 1, column 1 counted from 0.
  write_memory(0xB8000 + 2 * 81, "Z\x4F");  // row 2, column 2
  EXPECT_EQ(text_cells()[81].character, 'Z');
  EXPECT_EQ(text_cells()[81].attribute, 0x4F);
}

TEST(RealMemory, GraphicsMemoryIsPlaneZeroOfTheScreen) {
  testing::Session session;
  set_video_mode(kModeGraphics);
  // Pixel 0 lands in bit 7 of the first plane byte, so only colour 5 shows there and the byte
  // reads 80h.
  set_colors(5, 0);  // colour 5 has plane bit 0 set, colour 6 has not
  draw_pixel(0, 0);
  set_colors(6, 0);
  draw_pixel(1, 0);
  EXPECT_EQ(read_memory(0xA0000, 1), "\x80");
  write_memory(0xA0000 + 80 * 2 + 1, "\xF0");  // row 2, pixels 8 to 15
  // 0xF0 sets the bits of pixels 8 to 11. Set bits come back as colour 15 and cleared bits as 0.
  for (int x = 8; x < 16; ++x) EXPECT_EQ(pixel(x, 2), x < 12 ? 15 : 0) << x;
  // Writing back what was read leaves the colours alone.
  const ByteString row0 = read_memory(0xA0000, 80);
  write_memory(0xA0000, row0);
  EXPECT_EQ(pixel(0, 0), 5);
  EXPECT_EQ(pixel(1, 0), 6);
}

TEST(RealMemory, FarAddressesOutsideProgramStringsReachMemory) {
  testing::Session session;
  // 0040:006C is linear 46Ch, the tick counter.
  const auto ticks = resolve_address({0x0040, 0x006C}, 4);
  ASSERT_EQ(ticks.size(), 4u);
  EXPECT_EQ(ticks[0] | (ticks[1] << 8) | (ticks[2] << 16) | (ticks[3] << 24), bios_ticks());
  auto bytes = resolve_address({0x2000, 0x0010}, 3);
  ASSERT_EQ(bytes.size(), 3u);
  bytes[0] = 'a';
  bytes[1] = 'b';
  bytes[2] = 'c';
  EXPECT_EQ(read_memory(0x20010, 3), "abc");
  // FFFF:FFFF is linear 10FFEFh; with 20h bytes the range passes 10FFFFh, so no span is returned.
  EXPECT_TRUE(resolve_address({0xFFFF, 0xFFFF}, 0x20).empty());
  // A program string keeps its own far address.
  std::string buffer = "text";
  // A program string's bytes are reached in place, not through a copy in the image.
  EXPECT_EQ(resolve_address(address_of(buffer), 4).data(), reinterpret_cast<uint8_t*>(buffer.data()));
}

TEST(DosMemoryBlocks, LargestFreeBlockFollowsTheOption) {
  struct Case {
    const char* value;
    long long bytes;
  };
  // "1000" rounds down to 62 paragraphs, which is 992 bytes; a null value means the default of
  // 400K.
  const Case cases[] = {{nullptr, 400 * 1024}, {"100000", 100000}, {"64K", 65536}, {"0", 0}, {"540K", 540 * 1024},
                        {"1000", 992}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value ? c.value : "default");
    Options options;
    if (c.value) options.emplace_back("dos-free-memory", c.value);
    testing::Session session({}, options);
    EXPECT_EQ(largest_free_block(), c.bytes);
  }
}

TEST(DosMemoryBlocks, BadSizesAreRefusedAtStart) {
  // "541K" is above the limit, "-1" is below 0, and "lots" and "12KB" do not parse, since only a
  // plain K suffix is taken.
  for (const char* value : {"541K", "-1", "lots", "12KB"}) {
    SCOPED_TRACE(value);
    EXPECT_THROW(testing::Session({}, {{"dos-free-memory", value}}), std::invalid_argument);
  }
}

TEST(DosMemoryBlocks, BlockLargerThan64KAddressedByByteOffset) {
  testing::Session session;
  const long long free_before = largest_free_block();
  // Taking the largest free block whole leaves it unsplit, so the size matches and nothing stays
  // free.
  MemoryBlock block = allocate_memory_block(free_before);
  ASSERT_NE(block.segment, 0);
  EXPECT_EQ(block.size, free_before);
  EXPECT_EQ(largest_free_block(), 0);
  // Pieces across the 64 KB boundary land at their own offsets.
  const ByteString first = pattern(30000, 1), second = pattern(30000, 2), third = pattern(30000, 3);
  write_block(block, 40000, first);
  write_block(block, 70000, second);
  write_block(block, static_cast<uint32_t>(block.size - 30000), third);
  EXPECT_EQ(read_block(block, 40000, 30000), first);
  EXPECT_EQ(read_block(block, 70000, 30000), second);
  EXPECT_EQ(read_block(block, static_cast<uint32_t>(block.size - 30000), 30000), third);
  EXPECT_EQ(read_memory(block.linear() + 70000, 16), second.substr(0, 16));
  // Offset size - 10 with 11 bytes runs one byte past the end; the raised error reaches the test
  // as UnhandledError.
  EXPECT_THROW(read_block(block, static_cast<uint32_t>(block.size - 10), 11), UnhandledError);
  EXPECT_TRUE(release_memory_block(block));
  EXPECT_EQ(block.segment, 0);
  EXPECT_EQ(largest_free_block(), free_before);
}

TEST(DosMemoryBlocks, AllocationSplitsAndReleaseMerges) {
  testing::Session session({}, {{"dos-free-memory", "200K"}});
  // (100 + 15) / 16 gives 7 paragraphs, so the block holds 112 bytes.
  MemoryBlock a = allocate_memory_block(100);  // 7 paragraphs
  MemoryBlock b = allocate_memory_block(16 * 1024);
  ASSERT_NE(a.segment, 0);
  ASSERT_NE(b.segment, 0);
  EXPECT_EQ(a.size, 112u);
  // b starts after a's 7 paragraphs and b's own control block paragraph.
  EXPECT_EQ(b.segment, a.segment + 7 + 1);
  // 204800 - 112 - 16 - 16384 - 16 = 188272: each split also takes one 16-byte control block from
  // the free space.
  EXPECT_EQ(largest_free_block(), 200 * 1024 - 112 - 16 - 16 * 1024 - 16);
  EXPECT_EQ(allocate_memory_block(200 * 1024).segment, 0);
  MemoryBlock a_again = a;
  EXPECT_TRUE(release_memory_block(a));
  EXPECT_FALSE(release_memory_block(a_again));  // already free
  EXPECT_TRUE(release_memory_block(b));
  // Walking the chain merges the three free neighbours, so the control blocks' paragraphs count
  // again.
  EXPECT_EQ(largest_free_block(), 200 * 1024);
}

TEST(DosMemoryBlocks, InterruptServices) {
  testing::Session session({}, {{"dos-free-memory", "300K"}});
  RegisterBlock regs;
  regs.ax = 0x4800;
  // FFFFh paragraphs is more than 300K holds, so the call fails with error 8 and BX reports 300K /
  // 16 = 19200 paragraphs.
  regs.bx = 0xFFFF;
  call_interrupt(0x21, regs);
  EXPECT_TRUE(regs.carry());
  EXPECT_EQ(regs.ax & 0xFFFF, 8u);
  EXPECT_EQ(regs.bx & 0xFFFF, 300u * 1024 / 16);
  const uint32_t paragraphs = regs.bx & 0xFFFF;
  regs = {};
  regs.ax = 0x4800;
  regs.bx = paragraphs;
  call_interrupt(0x21, regs);
  ASSERT_FALSE(regs.carry());
  const uint16_t segment = static_cast<uint16_t>(regs.ax);
  EXPECT_EQ(largest_free_block(), 0);
  regs = {};
  regs.ax = 0x4900;
  regs.es = segment;
  call_interrupt(0x21, regs);
  EXPECT_FALSE(regs.carry());
  EXPECT_EQ(largest_free_block(), 300 * 1024);
  regs = {};
  regs.ax = 0x4900;
  regs.es = 0x1234;  // no block starts there
  call_interrupt(0x21, regs);
  EXPECT_TRUE(regs.carry());
  EXPECT_EQ(regs.ax & 0xFFFF, 9u);
  // Functions of INT 21h that no layer serves are refused.
  regs = {};
  // AH 60h has no handler in this layer.
  regs.ax = 0x6000;
  call_interrupt(0x21, regs);
  EXPECT_TRUE(regs.carry());
}

TEST(ExpandedMemory, FreePagesWithAndWithoutDriver) {
  struct Case {
    const char* pages;
    int free;
  };
  // With 0 pages no driver answers, so AX keeps 4200h and AH reads 42h.
  for (const Case& c : {Case{nullptr, 256}, Case{"4", 4}, Case{"0", 0}}) {
    SCOPED_TRACE(c.pages ? c.pages : "default");
    Options options;
    if (c.pages) options.emplace_back("ems-pages", c.pages);
    testing::Session session({}, options);
    EXPECT_EQ(free_ems_pages(), c.free);
    RegisterBlock regs;
    regs.ax = 0x4200;
    regs.bx = 0x7777;
    call_interrupt(0x67, regs);
    if (c.free > 0) {
      EXPECT_EQ(regs.ah(), 0);
      EXPECT_EQ(regs.bx, static_cast<uint32_t>(c.free));
      // DX is the total page count, which equals the free count here because no page is in use
      // yet.
      EXPECT_EQ(regs.dx, static_cast<uint32_t>(c.free));
      EXPECT_EQ(read_memory(0x560A, 8), "EMMXXXX0");
    } else {
      EXPECT_EQ(regs.ah(), 0x42);  // nothing answered
      EXPECT_EQ(regs.bx, 0x7777u);
      EXPECT_EQ(dword_at(0x67 * 4), 0u);
      EXPECT_EQ(read_memory(0xD0000, 2), "\xFF\xFF");  // no page frame
    }
  }
}

TEST(ExpandedMemory, BadPageCountsAreRefusedAtStart) {
  for (const char* value : {"2049", "-1", "many"}) {
    SCOPED_TRACE(value);
    EXPECT_THROW(testing::Session({}, {{"ems-pages", value}}), std::invalid_argument);
  }
}

TEST(RealMemory, EveryStartIsFresh) {
  {
    testing::Session session;
    // The first session closes at the end of this scope, so the next one must start from a rebuilt
    // image.
    write_memory(0x20000, "left over");
  }
  testing::Session session;
  EXPECT_EQ(read_memory(0x20000, 9), std::string(9, '\0'));
}

}  // namespace
}  // namespace platform
