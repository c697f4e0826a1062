#include "disk/boot_sector.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "disk/disk_error.h"
#include "disk/sector_access.h"
#include "disk/state.h"
#include "platform/fat/cluster_limits.h"
#include "platform/runtime/numbers.h"
#include "platform/vga/screen.h"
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
// Only for boot sectors whose fields do not allow the count of data clusters.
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
constexpr FatWidth kFat12{12, platform::fat::kEndMarkFrom12, platform::fat::kReservedFrom12,
                          platform::fat::kBadCluster12, 0};
constexpr FatWidth kFat16{16, platform::fat::kEndMarkFrom16, platform::fat::kReservedFrom16,
                          platform::fat::kBadCluster16, 0xC000};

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
  d.bytes_per_sector = word_at(s, 0x0B);
  d.sectors_per_cluster = byte_at(s, 0x0D);
  d.reserved_sectors = word_at(s, 0x0E);
  d.fat_count = byte_at(s, 0x10);
  d.root_entries = word_at(s, 0x11);
  d.total_sectors = word_at(s, 0x13);
  if (d.total_sectors == 0) d.total_sectors = dword_at(s, 0x20);
  d.sectors_per_fat = word_at(s, 0x16);
  d.sectors_per_track = word_at(s, 0x18);
  d.head_count = word_at(s, 0x1A);
  d.hidden_sectors = dword_at(s, 0x1C);
  // At most 65535 + 255 x 65535, well within 32 bits.
  d.root_start_sector = static_cast<int32_t>(d.reserved_sectors + uint32_t{d.fat_count} * d.sectors_per_fat);
  d.disk_bytes = int64_t{d.bytes_per_sector} * d.total_sectors;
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

// --- The FAT type from the count of data clusters ------------------------------------------

// The count of data clusters: the sectors behind the root directory, whose size is rounded
// up to whole sectors, in whole clusters. Nothing when bytes per sector or sectors per
// cluster is 0.
std::optional<uint32_t> data_cluster_count() {
  const auto& d = vars();
  const uint32_t sector_size = d.bytes_per_sector;
  if (sector_size == 0 || d.sectors_per_cluster == 0) return std::nullopt;
  const uint64_t root_sectors = (uint64_t{d.root_entries} * 32 + sector_size - 1) / sector_size;
  const uint64_t data_start = d.reserved_sectors + uint64_t{d.fat_count} * d.sectors_per_fat + root_sectors;
  const uint64_t total = d.total_sectors;
  return total > data_start ? static_cast<uint32_t>((total - data_start) / d.sectors_per_cluster) : 0;
}

// The first FAT sector: behind the reserved sectors (sector 1 when the boot sector counts none).
int32_t first_fat_sector() {
  const int32_t reserved = vars().reserved_sectors;
  return reserved != 0 ? reserved : 1;
}

// The bytes of the FAT that hold the entries of the data clusters 2 to clusters + 1, as
// [first, end) byte offsets from the start of the FAT.
std::pair<uint64_t, uint64_t> data_entry_bytes(bool fat16, uint32_t clusters) {
  const uint64_t last = uint64_t{clusters} + 1;
  return fat16 ? std::pair<uint64_t, uint64_t>{4, 2 * last + 2} : std::pair<uint64_t, uint64_t>{3, 3 * last / 2 + 2};
}

// Reads the FAT from its first sector on with `read_sector` until an entry of a data
// cluster is not 0 (an allocated cluster) or the entries end. TRUE when one was found.
// The examination stops at a failed read, judging the bytes that read left; sector_buffer
// and current_sector then hold the last sector read.
bool fat_holds_allocated_cluster(bool fat16, uint32_t clusters, const std::function<void()>& read_sector) {
  auto& d = vars();
  const auto [first, end] = data_entry_bytes(fat16, clusters);
  const uint64_t fat_end = uint64_t{d.sectors_per_fat} * d.bytes_per_sector;
  const uint64_t last = std::min(end, fat_end);
  uint64_t offset = 0;  // of sector_buffer in the FAT
  for (d.current_sector = first_fat_sector();; ++d.current_sector) {
    read_sector();
    const std::string& sector = d.sector_buffer;
    for (uint64_t at = std::max(first, offset); at < std::min(last, offset + sector.size()); ++at)
      if (sector[static_cast<size_t>(at - offset)] != '\0') return true;
    offset += sector.size();
    if (!d.read_ok || sector.empty() || offset >= last) return false;
  }
}

void show_empty_disk_alert() {
  auto& d = vars();
  platform::clear_screen(toolbox::vars().color_background);
  d.fat_type_text = std::string(kEmptyDiskText) + "!";
  show_disk_stop_alert(toolbox::vars().program_title + " - Cluster/Sector||" + d.fat_type_text);
  d.read_ok = false;
}

// "FAT12" or "FAT16" at the start of the file-system type; "FAT" and blanks names no width.
bool has_fat_signature(std::string_view type) { return type.starts_with("FAT12") || type.starts_with("FAT16"); }

void set_empty_disk_text(Form form) {
  if (form == Form::kStrict) show_empty_disk_alert();
  else vars().fat_type_text = kEmptyDiskText;
}

// A boot sector too damaged to count its clusters: the FAT type judged from the first FAT
// sector's bytes alone.
void judge_first_fat_sector(Form form, const std::function<void()>& read_first_fat_sector) {
  auto& d = vars();
  d.current_sector = first_fat_sector();
  read_first_fat_sector();
  if (form == Form::kStrict && !d.read_ok) return;
  if (first_byte_after_ones(d.sector_buffer) != "00") {
    d.fat_type_text = fat_type_of_first_fat_sector(d.sector_buffer.substr(0, kExaminedBytes));
  } else {
    set_empty_disk_text(form);
  }
}

void decode_boot_sector(Form form, const std::function<void()>& read_fat_sector) {
  auto& d = vars();
  const std::string boot = d.sector_buffer;
  copy_parameters(boot);
  if (form != Form::kNoLabel) copy_serial_and_label(boot);
  d.fat_type_text = bytes_at(boot, 0x36, 8);
  if (has_fat_signature(d.fat_type_text)) {
    d.fat_type_text = d.fat_type_text.substr(3, 2) + "-bit";
    return;
  }
  const std::optional<uint32_t> clusters = data_cluster_count();
  if (!clusters) return judge_first_fat_sector(form, read_fat_sector);
  const bool fat16 = *clusters >= platform::fat::kFat16MinClusters;
  const bool allocated = fat_holds_allocated_cluster(fat16, *clusters, read_fat_sector);
  if (form == Form::kStrict && !d.read_ok) return;
  if (allocated) d.fat_type_text = fat16 ? "16-bit" : "12-bit";
  else set_empty_disk_text(form);
}

int32_t drive_of_current_letter() { return toolbox::drive_number_of(toolbox::vars().current_drive_letter); }

constexpr uint32_t kSmallestSector = 128, kLargestSector = 4096;
// The sectors of the largest disk: sector numbers are signed 32-bit numbers, so the last
// one is 2^31 - 1.
constexpr uint32_t kLargestDiskSectors = 0x80000000u;

// The stop alert naming a field's stored value; always FALSE.
bool refuse_boot_field(uint32_t value, const std::string& name) {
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
  const uint32_t size = vars().bytes_per_sector;
  return (size >= kSmallestSector && size <= kLargestSector) || refuse_boot_field(size, "bytes per sector");
}

bool cluster_size_usable() {
  return vars().sectors_per_cluster != 0 || refuse_boot_field(0, "sectors per cluster");
}

bool sector_count_usable() {
  const uint32_t total = vars().total_sectors;
  return (total != 0 && total <= kLargestDiskSectors) || refuse_boot_field(total, "total sectors");
}

bool data_area_usable(int64_t data_start_sector) {
  const auto& v = vars();
  const bool whole_cluster = int64_t{v.total_sectors} - data_start_sector >= int64_t{v.sectors_per_cluster};
  return whole_cluster || refuse_boot_field(v.total_sectors, "total sectors");
}

int64_t last_sector() { return int64_t{vars().total_sectors} - 1; }

}  // namespace disk
