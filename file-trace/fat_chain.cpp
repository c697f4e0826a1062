#include "file-trace/fat_chain.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "disk/progress.h"
#include "disk/sector_access.h"
#include "disk/state.h"
#include "file-trace/state.h"
#include "platform/memory/memory.h"
#include "platform/runtime/numbers.h"
#include "toolbox/state.h"

namespace file_trace {
namespace {

constexpr int32_t kSectorBytes = 512;

std::string drive_letter_text() { return toolbox::drive_letter_text(toolbox::vars().current_drive_letter); }

// `count` bytes of the FAT from byte `offset`, or nothing when they lie outside the
// loaded FAT. A stored FAT is fetched block by block; the block of `offset` is left in
// fat_buffer.
std::optional<std::string> fat_bytes_at(int64_t offset, int64_t count) {
  auto& t = vars();
  if (offset < 0 || offset + count > t.fat_loaded_bytes) return std::nullopt;
  if (t.fat_block_count == 0) return t.fat_buffer.substr(static_cast<size_t>(offset), static_cast<size_t>(count));
  std::string bytes;
  for (int64_t k = offset / kFatBlockSize; static_cast<int64_t>(bytes.size()) < count; ++k) {
    std::string block = platform::fetch_block(static_cast<int>(k - (t.fat_block_count - 1)));
    const int64_t from = k == offset / kFatBlockSize ? offset - k * kFatBlockSize : 0;
    bytes += block.substr(static_cast<size_t>(from), static_cast<size_t>(count - static_cast<int64_t>(bytes.size())));
    if (k == offset / kFatBlockSize) t.fat_buffer = std::move(block);
  }
  return bytes;
}

uint8_t byte_at(const std::string& bytes, size_t i) { return static_cast<uint8_t>(bytes[i]); }

// Where cluster c's entry lies: the FAT offset of its first byte and the bytes read for
// it (a 12-bit entry is taken from the pair of entries at 3 x (c / 2)).
int64_t fat16_offset(int64_t c) { return c * 2; }
int64_t fat12_offset(int64_t c) { return 3 * (c / 2); }
int64_t fat12_length(int64_t c) { return c % 2 == 0 ? 2 : 3; }

// Whether the entry of cluster c lies in the loaded FAT.
bool entry_in_fat(int64_t c) {
  const int64_t end = uses_fat16() ? fat16_offset(c) + 2 : fat12_offset(c) + fat12_length(c);
  return c >= 0 && end <= vars().fat_loaded_bytes;
}

std::string hex6(int64_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(6, '0');
  for (int i = 5; i >= 0; --i, value >>= 4) text[static_cast<size_t>(i)] = kDigits[value & 15];
  return text;
}

// e left-aligned in 7 characters, blank-padded and cut to 7.
std::string left_aligned7(int64_t value) {
  std::string text = std::to_string(value);
  text.resize(7, ' ');
  return text;
}

std::string cluster_entry(int64_t first) {
  const int64_t spc = disk::vars().sectors_per_cluster;
  const bool hex = toolbox::vars().output_hex == 1;
  std::string text = hex ? "   " + hex6(first) : platform::right_aligned(first, 9);
  if (spc > 1) text += "-" + (hex ? hex6(first + spc - 1) : left_aligned7(first + spc - 1));
  return text;
}

std::string mark_entry(const std::string& mark, const std::string& tail) {
  return "     " + mark + (disk::vars().sectors_per_cluster > 1 ? tail : "");
}

}  // namespace

bool uses_fat16() { return disk::vars().fat_type_text == "16-bit"; }

int64_t chain_marker() { return uses_fat16() ? kMarkerFat16 : kMarkerFat12; }

void store_fat_block() {
  auto& t = vars();
  if (t.fat_block_count == 0 && t.fat_bytes > t.free_ems_bytes) {
    platform::name_store_directory(kBlockStoreDirectory);
    t.fat_in_files = true;
  }
  ++t.fat_block_count;
  platform::store_block(t.fat_buffer);
}

void load_fat() {
  auto& t = vars();
  auto& d = disk::vars();
  t.fat_bytes = static_cast<double>(static_cast<uint16_t>(d.sectors_per_fat)) * kSectorBytes;
  t.fat_block_count = 0;
  t.fat_loaded_bytes = 0;
  t.fat_buffer.clear();
  d.progress_text = "Reading ... FAT|for Drive " + drive_letter_text();
  d.progress_percent = 0;
  disk::show_progress();
  const int32_t first = d.reserved_sectors, count = static_cast<uint16_t>(d.sectors_per_fat);
  for (d.current_sector = first; d.current_sector <= first + count - 1; ++d.current_sector) {
    disk::read_sectors_by_letter(1);
    d.progress_percent = static_cast<int16_t>((d.current_sector - first) * 100 / count);
    if (d.progress_percent > 0) disk::show_progress();
    if (!d.read_ok) return;
    t.fat_buffer += d.sector_buffer;
    t.fat_loaded_bytes += static_cast<int64_t>(d.sector_buffer.size());
    if (t.fat_buffer.size() == kFatBlockSize) store_fat_block();
  }
  d.progress_percent = 100;
  disk::show_progress();
  if (!t.fat_buffer.empty() && t.fat_block_count > 0) store_fat_block();
}

namespace {

// The entry of cluster c in the 16-bit or the 12-bit FAT; kOutsideFat when it lies outside
// the loaded FAT.
int64_t fat16_entry(int64_t c) {
  const auto bytes = entry_in_fat(c) ? fat_bytes_at(fat16_offset(c), 2) : std::nullopt;
  return bytes ? byte_at(*bytes, 0) + byte_at(*bytes, 1) * 256 : kOutsideFat;
}

int64_t fat12_entry(int64_t c) {
  const auto bytes = entry_in_fat(c) ? fat_bytes_at(fat12_offset(c), fat12_length(c)) : std::nullopt;
  if (!bytes) return kOutsideFat;
  if (c % 2 == 0) return byte_at(*bytes, 0) + (byte_at(*bytes, 1) & 0x0F) * 256;
  return (byte_at(*bytes, 1) & 0xF0) / 16 + byte_at(*bytes, 2) * 16;
}

// The last cluster of the disk: the sectors from data_start_sector to the end of the
// volume in whole clusters, after cluster 2. Unbounded without sectors per cluster.
int64_t last_disk_cluster() {
  const auto& d = disk::vars();
  if (d.sectors_per_cluster == 0) return std::numeric_limits<int64_t>::max();
  const int64_t data_sectors = int64_t{static_cast<uint32_t>(d.total_sectors)} - vars().data_start_sector;
  return data_sectors / d.sectors_per_cluster + 1;
}

}  // namespace

void next_cluster_fat16() { vars().current_cluster = fat16_entry(vars().current_cluster); }

void next_cluster_fat12() { vars().current_cluster = fat12_entry(vars().current_cluster); }

void next_cluster() { uses_fat16() ? next_cluster_fat16() : next_cluster_fat12(); }

int64_t fat_entry(int64_t c) { return uses_fat16() ? fat16_entry(c) : fat12_entry(c); }

bool is_data_cluster(int64_t c) {
  return c >= 2 && c < chain_marker() && c <= last_disk_cluster() && entry_in_fat(c);
}

int64_t cluster_first_sector(int64_t c) {
  return (c - 2) * disk::vars().sectors_per_cluster + vars().data_start_sector;
}

std::string format_chain_entry(int64_t marker) {
  const int64_t c = vars().current_cluster;
  if (c < marker) return cluster_entry(cluster_first_sector(c));
  if (c == marker) return mark_entry("*Bad", "-Bad*   ");
  return mark_entry("*EOF", "-EOF*   ");
}

namespace {

// The clusters a walk has listed, to tell a loop.
class ListedClusters {
 public:
  bool contains(int64_t c) const { return c >= 0 && static_cast<size_t>(c) < listed_.size() && listed_[static_cast<size_t>(c)]; }
  void add(int64_t c) {
    if (listed_.size() <= static_cast<size_t>(c)) listed_.resize(static_cast<size_t>(c) + 1);
    listed_[static_cast<size_t>(c)] = true;
  }

 private:
  std::vector<bool> listed_;
};

// Follows the link to cluster c: TRUE when c is a data cluster of the disk not listed yet
// whose own entry is not free; c is then listed and `next` receives its entry.
bool follow_link(int64_t c, ListedClusters& listed, int64_t& next) {
  if (!is_data_cluster(c) || listed.contains(c)) return false;
  next = fat_entry(c);
  if (next == 0) return false;
  listed.add(c);
  return true;
}

}  // namespace

bool build_trace_lines() {
  auto& t = vars();
  auto& d = disk::vars();
  const int64_t marker = chain_marker();
  const int32_t entries_per_line = d.sectors_per_cluster == 1 ? 8 : 4;
  d.text_lines.assign(std::max(d.text_lines.size(), static_cast<size_t>(kTraceLineLimit)), std::string());
  int32_t trace_line = 0, line_entries = 0;
  const auto append = [&](const std::string& entry) {
    if (++line_entries == entries_per_line) {
      line_entries = 0;
      ++trace_line;
    }
    d.text_lines[static_cast<size_t>(trace_line)] += entry;
  };
  d.text_line_count = 1;
  t.current_cluster = t.start_cluster;
  if (t.start_cluster < 2) {  // no cluster: the end mark alone
    t.current_cluster = marker + 1;
    d.text_lines[0] = format_chain_entry(marker);
    return false;
  }
  ListedClusters listed;
  int64_t link = kOutsideFat;
  // The start cluster is checked as every link is: one that is no data cluster of the
  // disk, or a free one, lists no sector, only the damage mark.
  if (!follow_link(t.start_cluster, listed, link)) {
    t.current_cluster = kOutsideFat;
    d.text_lines[0] = mark_entry("*Bad", "-Bad*   ");
    return false;
  }
  d.text_lines[0] = cluster_entry(t.first_sector);
  bool cut = false;
  for (;;) {
    if (trace_line == kTraceLineLimit - 1) {
      cut = true;
      break;
    }
    t.current_cluster = link;
    if (link >= marker) {  // the bad-cluster or the end-of-chain mark
      append(format_chain_entry(marker));
      break;
    }
    if (!follow_link(link, listed, link)) {
      append(mark_entry("*Bad", "-Bad*   "));
      break;
    }
    append(format_chain_entry(marker));
  }
  d.text_line_count = trace_line + 1;
  return cut;
}

}  // namespace file_trace
