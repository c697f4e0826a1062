// Reading and writing real-mode memory. The image holds every byte; before each access
// the live areas of the accessed range are brought up to date, so ROM keeps its contents,
// the tick counter runs, and video memory shows (and changes) the screen.
#include <algorithm>

#include "platform/bios/clock.h"
#include "platform/machine/machine.h"
#include "platform/vga/screen.h"
#include "memory_state.h"

namespace platform::memory {
namespace {

struct Range {
  uint32_t begin = 0;
  uint32_t end = 0;  // exclusive
  bool empty() const { return begin >= end; }
};

Range overlap(Range a, Range b) { return {std::max(a.begin, b.begin), std::min(a.end, b.end)}; }

// The ROMs keep their contents; where no device answers, reads give FFh and writes vanish.
void restore_fixed_areas(MemoryState& s, Range r) {
  const auto restore_rom = [&](Range rom, const ImageBytes& contents) {
    const Range o = overlap(r, rom);
    if (!o.empty())
      std::copy(contents.begin() + (o.begin - rom.begin), contents.begin() + (o.end - rom.begin), s.image.begin() + o.begin);
  };
  const auto undecoded = [&](Range area) {
    const Range o = overlap(r, area);
    if (!o.empty()) std::fill(s.image.begin() + o.begin, s.image.begin() + o.end, 0xFF);
  };
  restore_rom({kVideoBios, kVideoBios + kVideoBiosSize}, s.video_bios);
  restore_rom({kSystemBios, kSystemBios + kSystemBiosSize}, s.system_bios);
  undecoded({kMonochromeMemory, kTextMemory});
  undecoded({kVideoBios + kVideoBiosSize, kPageFrame});
  if (!s.page_frame) undecoded({kPageFrame, kPageFrame + 0x10000});
  undecoded({kPageFrame + 0x10000, kSystemBios});
}

// The BIOS rewrites its video fields when the mode changes; between changes they are
// ordinary memory.
void refresh_video_fields(MemoryState& s) {
  const int mode = video_mode();
  if (mode == s.mode_shown) return;
  s.mode_shown = mode;
  auto& m = s.image;
  const bool graphics = mode == kModeGraphics;
  m[kBiosDataArea + 0x49] = static_cast<uint8_t>(mode);
  store_u16(m, kBiosDataArea + 0x4A, 80);
  store_u16(m, kBiosDataArea + 0x4C, graphics ? 0xA000 : 0x1000);
  store_u16(m, kBiosDataArea + 0x4E, 0);
  m[kBiosDataArea + 0x65] = graphics ? 0x1E : 0x29;
  m[kBiosDataArea + 0x84] = graphics ? 29 : 24;
  m[kBiosDataArea + 0x85] = 16;
}

// The counter at 046Ch counts on from whatever was last written into it.
void refresh_tick_counter(MemoryState& s) {
  const int64_t ticks = bios_ticks();
  const uint32_t stored = load_u32(s.image, kTickCounter);
  if (stored != s.ticks_shown) s.tick_offset = int64_t{stored} - ticks;
  const int64_t day = kTicksPerDay;
  const auto value = static_cast<uint32_t>((((ticks + s.tick_offset) % day) + day) % day);
  store_u32(s.image, kTickCounter, value);
  s.ticks_shown = value;
}

// Plane 0 of the graphics screen as the processor reads it (read map 0), and writes as in
// VGA write mode 0 with all planes enabled: a set bit makes its pixel colour 15, a clear
// bit colour 0.
void sync_graphics_plane(MemoryState& s, Range r) {
  const std::span<uint8_t> pixels = video_pixels();
  for (uint32_t a = r.begin; a < r.end; ++a) {
    const uint32_t i = a - kGraphicsMemory;
    uint8_t* row = pixels.data() + static_cast<size_t>(i / 80) * kGraphicsWidth + (i % 80) * 8;
    if (s.image[a] != s.plane_shadow[i]) {
      for (int bit = 0; bit < 8; ++bit) row[bit] = (s.image[a] >> (7 - bit)) & 1 ? 15 : 0;
      mark_screen_changed();
    }
    uint8_t byte = 0;
    for (int bit = 0; bit < 8; ++bit) byte = static_cast<uint8_t>((byte << 1) | (row[bit] & 1));
    s.image[a] = s.plane_shadow[i] = byte;
  }
}

// The text screen: character and attribute of each cell, row by row.
void sync_text_page(MemoryState& s, Range r) {
  const std::span<TextCell> cells = video_cells();
  for (uint32_t a = r.begin; a < r.end; ++a) {
    const uint32_t i = a - kTextMemory;
    TextCell& cell = cells[i / 2];
    uint8_t& field = i % 2 ? cell.attribute : cell.character;
    if (s.image[a] != s.text_shadow[i]) {
      field = s.image[a];
      mark_screen_changed();
    }
    s.image[a] = s.text_shadow[i] = field;
  }
}

}  // namespace

void sync_range(uint32_t linear, uint32_t count) {
  auto& s = state();
  const Range r{linear, static_cast<uint32_t>(std::min<uint64_t>(uint64_t{linear} + count, kRealMemorySize))};
  if (r.empty() || s.image.empty()) return;
  restore_fixed_areas(s, r);
  refresh_video_fields(s);
  if (!overlap(r, {kTickCounter, kTickCounter + 4}).empty() && machine_running()) refresh_tick_counter(s);
  const Range plane = overlap(r, {kGraphicsMemory, kGraphicsMemory + kGraphicsPlaneBytes});
  if (!plane.empty()) sync_graphics_plane(s, plane);
  const Range text = overlap(r, {kTextMemory, kTextMemory + kTextPageBytes});
  if (!text.empty()) sync_text_page(s, text);
}

}  // namespace platform::memory

namespace platform {

ByteString read_memory(uint32_t linear, std::size_t count) {
  check_string_length(count);
  ByteString out(count, '\xFF');
  auto& s = memory::state();
  if (linear >= kRealMemorySize || s.image.empty()) return out;
  const auto n = static_cast<uint32_t>(std::min<std::size_t>(count, kRealMemorySize - linear));
  memory::sync_range(linear, n);
  std::copy_n(s.image.begin() + linear, n, out.begin());
  return out;
}

void write_memory(uint32_t linear, std::string_view bytes) {
  auto& s = memory::state();
  if (linear >= kRealMemorySize || s.image.empty()) return;
  const auto n = static_cast<uint32_t>(std::min<std::size_t>(bytes.size(), kRealMemorySize - linear));
  std::copy_n(bytes.begin(), n, s.image.begin() + linear);
  memory::sync_range(linear, n);
}

}  // namespace platform
