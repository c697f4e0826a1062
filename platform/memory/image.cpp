// The fresh PC image of every machine start: what a 386 with VGA, DOS and an optional
// expanded-memory driver holds in its first megabyte and the high memory area while a
// program of the suite runs.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/vga/font.h"
#include "memory_state.h"
#include "platform/bios/mouse.h"

namespace platform::memory {
namespace {

constexpr uint16_t kBiosSegment = 0xF000;
constexpr uint16_t kVideoBiosSegment = 0xC000;
constexpr uint16_t kBiosIret = 0xFF53;             // an IRET in the system BIOS
constexpr uint16_t kVideoFont16 = 0x1000;          // offsets in the video BIOS
constexpr uint16_t kVideoFont8 = 0x2000;
constexpr uint32_t kBiosFont8 = 0xFFA6E;           // the 8 x 8 font of characters 0 to 127
constexpr uint32_t kDisketteParameters = 0x0522;
constexpr uint16_t kDosVectorSegment = 0x0116;
constexpr uint16_t kMouseDriverSegment = 0x05A0;
constexpr uint16_t kCommandPsp = 0x0701;
constexpr uint16_t kCommandEnvironment = 0x07C1;
constexpr uint16_t kProgramEnvironment = 0x07E1;
constexpr uint16_t kProgramMcb = kProgramPsp - 1;

uint32_t linear(uint16_t segment, uint16_t offset = 0) { return (uint32_t{segment} << 4) + offset; }

void put_bytes(ImageBytes& m, uint32_t at, std::string_view data) {
  std::copy(data.begin(), data.end(), m.begin() + at);
}

// The whole of a string literal, NUL bytes inside it included.
template <std::size_t N>
constexpr std::string_view bytes(const char (&text)[N]) {
  return std::string_view(text, N - 1);
}

void set_vector(ImageBytes& m, int number, uint16_t segment, uint16_t offset) {
  store_u16(m, static_cast<uint32_t>(number) * 4, offset);
  store_u16(m, static_cast<uint32_t>(number) * 4 + 2, segment);
}

void build_vectors(MemoryState& s) {
  auto& m = s.image;
  for (int n = 0; n < 256; ++n) set_vector(m, n, kBiosSegment, kBiosIret);
  struct Vector {
    int number;
    uint16_t segment, offset;
  };
  static constexpr Vector kBios[] = {
      {0x08, kBiosSegment, 0xFEA5}, {0x09, kBiosSegment, 0xE987}, {0x0E, kBiosSegment, 0xEF57},
      {0x10, kVideoBiosSegment, 0x0130}, {0x11, kBiosSegment, 0xF84D}, {0x12, kBiosSegment, 0xF841},
      {0x13, kBiosSegment, 0xEC59}, {0x14, kBiosSegment, 0xE739}, {0x15, kBiosSegment, 0xF859},
      {0x16, kBiosSegment, 0xE82E}, {0x17, kBiosSegment, 0xEFD2}, {0x19, kBiosSegment, 0xE6F2},
      {0x1A, kBiosSegment, 0xFE6E}, {0x1D, kBiosSegment, 0xF0A4}, {0x1E, 0x0000, kDisketteParameters},
      {0x1F, kVideoBiosSegment, kVideoFont8 + 128 * 8}, {0x43, kVideoBiosSegment, kVideoFont16},
  };
  for (const Vector& v : kBios) set_vector(m, v.number, v.segment, v.offset);
  // DOS: program end, services, the handlers it keeps, absolute disk access, idle.
  static constexpr uint16_t kDosOffsets[] = {0x10A0, 0x109E, 0x0D6E, 0x0D8C, 0x0DA8, 0x1490,
                                             0x14D6, 0x10AE, 0x1412, 0x1460, 0x1416};
  for (int n = 0x20; n <= 0x2A; ++n) set_vector(m, n, kDosVectorSegment, kDosOffsets[n - 0x20]);
  set_vector(m, 0x2E, kDosVectorSegment, 0x1420);
  set_vector(m, 0x2F, kDosVectorSegment, 0x1428);
  set_vector(m, 0x33, mouse_present() ? kMouseDriverSegment : 0, mouse_present() ? 0x0050 : 0);
  set_vector(m, 0x67, s.page_frame ? kEmsDriverSegment : 0, s.page_frame ? 0x0050 : 0);
}

void build_bios_data_area(MemoryState& s) {
  auto& m = s.image;
  const uint32_t b = kBiosDataArea;
  store_u16(m, b + 0x00, 0x03F8);  // COM1, COM2
  store_u16(m, b + 0x02, 0x02F8);
  store_u16(m, b + 0x08, 0x0378);  // LPT1
  store_u16(m, b + 0x10, 0x4463);  // one printer, two serial ports, two diskette drives,
                                   // 80 x 25 colour, coprocessor, diskettes present
  store_u16(m, b + 0x13, 640);     // KB of conventional memory
  m[b + 0x17] = 0x20;              // Num Lock on
  store_u16(m, b + 0x1A, 0x001E);  // keyboard buffer head and tail: empty
  store_u16(m, b + 0x1C, 0x001E);
  store_u16(m, b + 0x60, 0x0607);  // cursor shape
  store_u16(m, b + 0x63, 0x03D4);  // CRT controller port
  m[b + 0x75] = 1;                 // hard disks
  store_u16(m, b + 0x80, 0x001E);  // keyboard buffer start and end
  store_u16(m, b + 0x82, 0x003E);
  m[b + 0x87] = 0x60;
  m[b + 0x88] = 0x09;
  m[b + 0x89] = 0x11;
  put_bytes(m, kDisketteParameters, bytes("\xDF\x02\x25\x02\x12\x1B\xFF\x6C\xF6\x0F\x08"));
}

// A memory control block: type 'M' (more follow) or 'Z' (the last), owner PSP (0 free,
// 8 DOS), size in paragraphs after it, and the owner's name from byte 8.
void write_mcb(ImageBytes& m, uint16_t segment, char type, uint16_t owner, uint16_t paragraphs,
               std::string_view name = {}) {
  const uint32_t at = linear(segment);
  std::fill(m.begin() + at, m.begin() + at + 16, 0);
  m[at] = static_cast<uint8_t>(type);
  store_u16(m, at + 1, owner);
  store_u16(m, at + 3, paragraphs);
  put_bytes(m, at + 8, name.substr(0, 8));
}

void write_psp(ImageBytes& m, uint16_t psp, uint16_t parent, uint16_t environment, uint16_t top) {
  const uint32_t at = linear(psp);
  put_bytes(m, at, "\xCD\x20");             // INT 20h
  store_u16(m, at + 0x02, top);              // first segment beyond the program
  store_u16(m, at + 0x16, parent);
  store_u16(m, at + 0x2C, environment);
  put_bytes(m, at + 0x50, "\xCD\x21\xCB");  // INT 21h, RETF
  m[at + 0x81] = 0x0D;                       // empty command tail
}

void build_conventional_memory(MemoryState& s, uint32_t free_paragraphs) {
  auto& m = s.image;
  static constexpr std::string_view kEnvironment =
      bytes("COMSPEC=C:\\COMMAND.COM\0PATH=C:\\DOS\0PROMPT=$P$G\0TEMP=C:\\TEMP\0\0");
  write_mcb(m, kFirstMcb, 'M', 0x0008, 0x00FF, "SD");
  write_mcb(m, kCommandPsp - 1, 'M', kCommandPsp, 0x00BF, "COMMAND");
  write_psp(m, kCommandPsp, kCommandPsp, kCommandEnvironment, kConventionalTop);
  write_mcb(m, kCommandEnvironment - 1, 'M', kCommandPsp, 0x001F);
  put_bytes(m, linear(kCommandEnvironment), kEnvironment);
  write_mcb(m, kProgramEnvironment - 1, 'M', kProgramPsp, 0x0027);
  put_bytes(m, linear(kProgramEnvironment), kEnvironment);
  put_bytes(m, linear(kProgramEnvironment) + static_cast<uint32_t>(kEnvironment.size()),
            bytes("\x01\x00" "C:\\TARNWEL.EXE\0"));
  // The program's block reaches up to the free block, which ends conventional memory.
  const uint16_t free_mcb = static_cast<uint16_t>(kConventionalTop - free_paragraphs - (free_paragraphs ? 1 : 0));
  write_mcb(m, kProgramMcb, free_paragraphs ? 'M' : 'Z', kProgramPsp, static_cast<uint16_t>(free_mcb - kProgramPsp),
            "TARNWEL");
  write_psp(m, kProgramPsp, kCommandPsp, kProgramEnvironment, free_mcb);
  if (free_paragraphs) write_mcb(m, free_mcb, 'Z', 0, static_cast<uint16_t>(free_paragraphs));
  // An expanded-memory driver is found by the device name in its header.
  if (s.page_frame) {
    const uint32_t at = linear(kEmsDriverSegment);
    store_u32(m, at, 0xFFFFFFFF);
    store_u16(m, at + 4, 0xC000);
    put_bytes(m, at + 0x0A, "EMMXXXX0");
  }
  if (mouse_present()) put_bytes(m, linear(kMouseDriverSegment, 0x10), "MOUSE DRIVER 8.20");
}

void put_font(ImageBytes& rom, uint32_t at, int height, int first, int count) {
  for (int c = 0; c < count; ++c) {
    const uint8_t* rows = glyph_rows(static_cast<uint8_t>(first + c), height);
    std::copy(rows, rows + height, rom.begin() + at + static_cast<uint32_t>(c * height));
  }
}

void build_video_bios(MemoryState& s) {
  auto& rom = s.video_bios;
  rom.assign(kVideoBiosSize, 0);
  put_bytes(rom, 0, "\x55\xAA\x40\xEB\x4B");  // option ROM of 32 KB, entry jump
  put_bytes(rom, 0x1E, "VGA COMPATIBLE BIOS V1.02");
  put_font(rom, kVideoFont16, 16, 0, 256);
  put_font(rom, kVideoFont8, 8, 0, 256);
  rom[0x130] = 0xCF;  // INT 10h entry
  uint8_t sum = 0;
  for (size_t i = 0; i + 1 < rom.size(); ++i) sum = static_cast<uint8_t>(sum + rom[i]);
  rom.back() = static_cast<uint8_t>(-sum);  // an option ROM sums to 0
}

void build_system_bios(MemoryState& s) {
  auto& rom = s.system_bios;
  rom.assign(kSystemBiosSize, 0xFF);
  put_bytes(rom, 0xE000, "386 BIOS (C)1992 TARNWEL SYSTEMS");
  put_font(rom, kBiosFont8 - kSystemBios, 8, 0, 128);
  rom[kBiosIret] = 0xCF;
  put_bytes(rom, 0xFFF0, bytes("\xEA\x5B\xE0\x00\xF0" "06/12/92"));  // reset jump, BIOS date
  rom[0xFFFE] = 0xFC;                                           // model: AT class
}

}  // namespace

void build_image(MemoryState& s, uint32_t free_paragraphs) {
  s.image = ImageBytes(kRealMemorySize);
  build_video_bios(s);
  build_system_bios(s);
  build_vectors(s);
  build_bios_data_area(s);
  build_conventional_memory(s, free_paragraphs);
  s.plane_shadow.assign(kGraphicsPlaneBytes, 0);
  s.text_shadow.assign(kTextPageBytes, 0);
  s.ticks_shown = 0;
  s.tick_offset = 0;
  s.mode_shown = -1;
  std::copy(s.video_bios.begin(), s.video_bios.end(), s.image.begin() + kVideoBios);
  std::copy(s.system_bios.begin(), s.system_bios.end(), s.image.begin() + kSystemBios);
}

}  // namespace platform::memory
