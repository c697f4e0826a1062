#include "disk/boot_sector.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "disk/disk_error.h"
#include "disk/sector_access.h"
#include "disk/state.h"
#include "platform/numbers.h"
#include "platform/screen.h"
#include "toolbox/state.h"

namespace disk {
namespace {

constexpr char kEmptyDiskText[] = "*unknown* - disk probably empty";
constexpr size_t kExaminedBytes = 512;

// Byte `offset` of a buffer; 00h beyond its end.
uint8_t byte_at(std::string_view bytes, size_t offset) {
  return offset < bytes.size() ? static_cast<uint8_t>(bytes[offset]) : 0;
}
uint16_t word_at(std::string_view bytes, size_t offset) {
  return static_cast<uint16_t>(byte_at(bytes, offset) | byte_at(bytes, offset + 1) << 8);
}
uint32_t dword_at(std::string_view bytes, size_t offset) {
  return word_at(bytes, offset) | uint32_t{word_at(bytes, offset + 2)} << 16;
}
std::string bytes_at(std::string_view bytes, size_t offset, size_t count) {
  std::string text;
  for (size_t i = 0; i < count; ++i) text += static_cast<char>(byte_at(bytes, offset + i));
  return text;
}

std::string hex_byte(uint8_t value) { return std::string(platform::byte_hex(value)); }

// --- Telling a 12-bit FAT from a 16-bit one by its first sector ------------------------------
//
// Both forms begin with two reserved entries: the media byte followed by 1-bits. In a
// 12-bit FAT they fill bytes 1-3 (F0h FFh FFh), in a 16-bit FAT bytes 1-4 (F8h FFh FFh FFh;
// the top two bits of byte 4 are the volume's shutdown and error flags and may be clear).
// Cluster 2's entry therefore starts at byte 4 in a 12-bit FAT and at byte 5 in a 16-bit
// one, and from there the entries are 12 bits (two in three bytes) or 16 bits wide.
//
// The sector is read both ways, and each reading is charged with what a real FAT never
// holds: a reserved entry 1 that is not an end mark; an entry of value 1 or of the reserved
// values FF0h-FF6h (FFF0h-FFF6h); a link of a cluster to itself, to a cluster whose entry in
// this sector is free, or to a cluster that another entry already links to. Reading a FAT
// with the wrong width shears its entries, and the sheared links point at free or shared
// clusters. The width with fewer charges wins; an even count means 12 bits.

struct FatWidth {
  int bits;                  // 12 or 16
  uint32_t end_mark;         // the first end-of-chain value (FF8h, FFF8h)
  uint32_t reserved_first;   // FF0h, FFF0h: reserved values up to the bad-cluster mark
  uint32_t bad_cluster;      // FF7h, FFF7h
  uint32_t entry1_flag_bits; // bits of entry 1 that may be clear (the 16-bit volume flags)
};
constexpr FatWidth kFat12{12, 0xFF8, 0xFF0, 0xFF7, 0};
constexpr FatWidth kFat16{16, 0xFFF8, 0xFFF0, 0xFFF7, 0xC000};

// Every entry that lies wholly in the sector, read with the given width.
std::vector<uint32_t> fat_entries(std::string_view sector, const FatWidth& width) {
  std::vector<uint32_t> entries;
  for (size_t k = 0;; ++k) {
    const size_t offset = width.bits == 16 ? 2 * k : 3 * k / 2;
    if (offset + 1 >= sector.size()) break;
    const uint16_t word = word_at(sector, offset);
    entries.push_back(width.bits == 16 ? word : (k % 2 == 0 ? word & 0x0FFFu : word >> 4u));
  }
  return entries;
}

int charges_against(std::string_view sector, const FatWidth& width) {
  const std::vector<uint32_t> entries = fat_entries(sector, width);
  if (entries.size() < 2) return 0;
  int charges = (entries[1] | width.entry1_flag_bits) < width.end_mark ? 1 : 0;
  std::vector<bool> linked(entries.size(), false);
  for (size_t k = 2; k < entries.size(); ++k) {
    const uint32_t e = entries[k];
    if (e == 0 || e == width.bad_cluster || e >= width.end_mark) continue;
    if (e == 1 || e >= width.reserved_first || e == k) {
      ++charges;
    } else if (e < entries.size()) {
      if (entries[e] == 0 || linked[e]) ++charges;
      linked[e] = true;
    }
  }
  return charges;
}

std::string fat_type_of_first_fat_sector(std::string_view sector) {
  return charges_against(sector, kFat16) < charges_against(sector, kFat12) ? "16-bit" : "12-bit";
}

// --- The decoder ---------------------------------------------------------------------------

enum class Form { kFull, kNoLabel, kStrict };

void copy_parameters(std::string_view s) {
  auto& d = vars();
  d.bytes_per_sector = static_cast<int16_t>(word_at(s, 0x0B));
  d.sectors_per_cluster = byte_at(s, 0x0D);
  d.reserved_sectors = static_cast<int16_t>(word_at(s, 0x0E));
  d.fat_count = byte_at(s, 0x10);
  d.root_entries = static_cast<int16_t>(word_at(s, 0x11));
  d.total_sectors = word_at(s, 0x13);
  if (d.total_sectors == 0) d.total_sectors = static_cast<int32_t>(dword_at(s, 0x20));
  d.sectors_per_fat = static_cast<int16_t>(word_at(s, 0x16));
  d.sectors_per_track = static_cast<int16_t>(word_at(s, 0x18));
  d.head_count = static_cast<int16_t>(word_at(s, 0x1A));
  d.hidden_sectors = static_cast<int32_t>(dword_at(s, 0x1C));
  d.root_start_sector = d.reserved_sectors + int32_t{d.fat_count} * d.sectors_per_fat;
  // The low 32 bits of the product, as a signed number.
  d.disk_bytes = static_cast<int32_t>(static_cast<uint32_t>(int64_t{d.bytes_per_sector} * d.total_sectors));
}

void copy_serial_and_label(std::string_view s) {
  auto& d = vars();
  d.volume_serial = hex_byte(byte_at(s, 0x2A)) + hex_byte(byte_at(s, 0x29)) + "-" + hex_byte(byte_at(s, 0x28)) +
                    hex_byte(byte_at(s, 0x27));
  d.volume_label = bytes_at(s, 0x2B, 11);
}

// The hex text of the first byte from position 3 on (counting from 1) that is not FFh;
// "FF" when all of them up to position 512 are.
std::string first_byte_after_ones(std::string_view sector) {
  for (size_t offset = 2; offset < kExaminedBytes; ++offset) {
    const std::string text = hex_byte(byte_at(sector, offset));
    if (text != "FF") return text;
  }
  return "FF";
}

void show_empty_disk_alert() {
  auto& d = vars();
  platform::clear_screen(toolbox::vars().color_background);
  d.fat_type_text = std::string(kEmptyDiskText) + "!";
  show_disk_stop_alert(toolbox::vars().program_title + " - Cluster/Sector||" + d.fat_type_text);
  d.read_ok = false;
}

void decode_boot_sector(Form form, const std::function<void()>& read_first_fat_sector) {
  auto& d = vars();
  const std::string boot = d.sector_buffer;
  copy_parameters(boot);
  if (form != Form::kNoLabel) copy_serial_and_label(boot);
  d.fat_type_text = bytes_at(boot, 0x36, 8);
  if (d.fat_type_text.starts_with("FAT")) {
    d.fat_type_text = d.fat_type_text.substr(3, 2) + "-bit";
    return;
  }
  d.current_sector = 1;
  read_first_fat_sector();
  if (form == Form::kStrict && !d.read_ok) return;
  if (first_byte_after_ones(d.sector_buffer) != "00") {
    d.fat_type_text = fat_type_of_first_fat_sector(d.sector_buffer.substr(0, kExaminedBytes));
  } else if (form == Form::kStrict) {
    show_empty_disk_alert();
  } else {
    d.fat_type_text = kEmptyDiskText;
  }
}

int32_t drive_of_current_letter() { return toolbox::vars().current_drive_letter - 64; }

constexpr int32_t kSmallestSector = 128, kLargestSector = 4096;

bool refuse_boot_field(int32_t value, const std::string& name) {
  show_disk_stop_alert(toolbox::vars().program_title + "||Unusable boot sector:|" + std::to_string(value) + " " + name +
                       "!");
  return false;
}

}  // namespace

void read_boot_parameters(int32_t drive) {
  decode_boot_sector(Form::kFull, [drive] { read_sectors(drive, 1); });
}

void read_boot_parameters() { decode_boot_sector(Form::kFull, read_sector); }

void read_boot_parameters_by_letter() { decode_boot_sector(Form::kFull, read_sector_by_letter); }

void read_boot_parameters_no_label() {
  decode_boot_sector(Form::kNoLabel, [] { read_sectors_by_letter(1); });
}

void read_boot_parameters_strict() {
  decode_boot_sector(Form::kStrict, [] { read_sectors_512(drive_of_current_letter(), 1); });
}

bool sector_size_usable() {
  const int32_t size = vars().bytes_per_sector;
  return (size >= kSmallestSector && size <= kLargestSector) || refuse_boot_field(size, "bytes per sector");
}

bool cluster_size_usable() {
  return vars().sectors_per_cluster != 0 || refuse_boot_field(0, "sectors per cluster");
}

}  // namespace disk
