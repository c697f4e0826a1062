// Mounting, the sector window, the FAT and its chains.
#include <algorithm>
#include <atomic>
#include <cstring>

#include "platform/fat/bytes.h"
#include "platform/fat/cluster_limits.h"
#include "platform/fat/fat.h"
#include "internal.h"
#include "layout.h"

namespace platform::fat {

using namespace internal;

// Gives a short message for each Result; a value outside the listed ones falls through to "?".
const char* result_text(Result result) {
  switch (result) {
    case Result::kOk: return "done";
    case Result::kDiskError: return "disk error";
    case Result::kCorrupt: return "file system damaged";
    case Result::kNotReady: return "no file system mounted";
    case Result::kNoFile: return "no such file";
    case Result::kNoPath: return "no such path";
    case Result::kInvalidName: return "invalid name";
    case Result::kDenied: return "access denied";
    case Result::kExists: return "already exists";
    case Result::kNotEmpty: return "directory not empty";
    case Result::kFull: return "volume full";
    case Result::kWriteProtected: return "write-protected";
    case Result::kInvalidObject: return "object not open";
    case Result::kNoFileSystem: return "no FAT12/FAT16 file system";
    case Result::kInvalidParameter: return "invalid parameter";
  }
  return "?";
}

namespace internal {

// Only a write-protected device is told apart; every other status that is not kOk becomes
// kDiskError.
Result device_result(DeviceStatus status) {
  switch (status) {
    case DeviceStatus::kOk: return Result::kOk;
    case DeviceStatus::kWriteProtected: return Result::kWriteProtected;
    default: return Result::kDiskError;
  }
}

Result check_mounted(const Volume& volume) {
  return volume.device && volume.type != FatType::kNone ? Result::kOk : Result::kNotReady;
}

Result check_writable(const Volume& volume) {
  if (const Result r = check_mounted(volume); r != Result::kOk) return r;
  return volume.device->read_only() ? Result::kWriteProtected : Result::kOk;
}

// unmount sets mount_id to 0 and new_mount_id never hands out 0, so an object holding 0 or an
// identity from an earlier mount is rejected.
Result check_object(const Volume* volume, uint64_t mount_id) {
  return volume && mount_id != 0 && volume->mount_id == mount_id ? Result::kOk : Result::kInvalidObject;
}

// Without a timestamp callback every entry gets 1 January 1980, 00:00:00.
uint32_t now_stamp(const Volume& volume) { return volume.timestamp ? volume.timestamp() : layout::kFirstDayStamp; }

// For example 4 sectors of 512 bytes make 2048 bytes a cluster.
uint32_t cluster_bytes(const Volume& volume) { return volume.sectors_per_cluster * volume.bytes_per_sector; }

// A dirty window is written back before the buffer is reused, so a change is never dropped by a
// move. If the read fails, window_sector becomes kNoSector, so the half-filled buffer is never
// taken for any sector.
Result move_window(Volume& volume, uint64_t sector) {
  if (sector == volume.window_sector) return Result::kOk;
  if (const Result r = sync_window(volume); r != Result::kOk) return r;
  volume.window.resize(volume.device->sector_size());
  const DeviceStatus status = volume.device->read(sector, 1, volume.window.data());
  if (status != DeviceStatus::kOk) {
    volume.window_sector = kNoSector;
    return device_result(status);
  }
  volume.window_sector = sector;
  return Result::kOk;
}

// Call only after move_window has loaded the sector to change; the dirty mark makes the next move
// or sync write it.
uint8_t* window_for_writing(Volume& volume) {
  volume.window_dirty = true;
  return volume.window.data();
}

// An end mark gives 0. Any other value that is not a cluster of this volume, such as a free entry
// 0, is kCorrupt.
Result next_cluster(Volume& volume, uint32_t cluster, uint32_t& next) {
  uint32_t entry = 0;
  if (const Result r = fat_entry(volume, cluster, entry); r != Result::kOk) return r;
  if (is_end_of_chain(volume, entry)) {
    next = 0;
    return Result::kOk;
  }
  if (!valid_cluster(volume, entry)) return Result::kCorrupt;
  next = entry;
  return Result::kOk;
}

namespace {

// The byte offset of a cluster's entry within the FAT.
uint32_t fat_offset(const Volume& volume, uint32_t cluster) {
  // A FAT12 entry takes a byte and a half, so cluster 5 starts at byte 7. A FAT16 entry takes two,
  // so cluster 5 starts at byte 10.
  return volume.type == FatType::kFat12 ? cluster + cluster / 2 : cluster * 2;
}

// Whether a link from `previous` (the end of its chain) to `cluster` may be seen half
// written. A FAT12 entry that straddles two FAT sectors reaches the disk in two writes, the
// sector with its low bits first; in between, the entry holds the new low bits under the
// end mark's high bits. Taken only when that value is an end mark too, a stop in between
// leaves the chain as it was, never linked into another file's clusters or marked bad.
bool safe_half_link(const Volume& volume, uint32_t previous, uint32_t cluster) {
  // A new chain (previous 0) has no link to tear. FAT16 entries are two-byte aligned and never
  // straddle a sector.
  if (volume.type != FatType::kFat12 || previous == 0) return true;
  // The entry straddles only when its second byte opens the next sector, e.g. cluster 341 at
  // offset 341 + 170 = 511.
  if ((fat_offset(volume, previous) + 1) % volume.bytes_per_sector != 0) return true;  // within one sector
  // For odd previous, the low sector holds the new low nibble and the high byte still holds the
  // end mark's FFh. For even previous, the low byte is new and the end mark's F stays above it.
  // Linking 341 to 343 (157h) would read FF7h half written.
  return is_end_of_chain(volume, (previous & 1) ? 0xFF0 | (cluster & 0x00F) : 0xF00 | (cluster & 0x0FF));
}

}  // namespace

// Only reads the FAT. The scan starts at allocation_hint, wraps once over every cluster, and
// prefers the first free cluster whose half-written link is harmless. A read error aborts the
// scan.
Result find_free_cluster(Volume& volume, uint32_t previous, uint32_t& cluster) {
  const uint32_t first = volume.cluster_count + 2;
  // allocation_hint may lie past the last cluster (link_cluster sets cluster + 1), so it is
  // clamped into 2 to cluster_count + 1.
  uint32_t candidate = std::clamp<uint32_t>(volume.allocation_hint, 2, first - 1);
  uint32_t free_found = 0;  // the first free cluster, taken when none is safe to link
  for (uint32_t tried = 0; tried < volume.cluster_count; ++tried) {
    uint32_t entry = 0;
    if (const Result r = fat_entry(volume, candidate, entry); r != Result::kOk) return r;
    if (entry == 0) {
      if (safe_half_link(volume, previous, candidate)) {
        cluster = candidate;
        return Result::kOk;
      }
      if (free_found == 0) free_found = candidate;
    }
    if (++candidate == first) candidate = 2;
  }
  cluster = free_found;
  return free_found != 0 ? Result::kOk : Result::kFull;
}

// The new cluster is marked as an end before anything points to it. A stop between the two writes
// leaves only a used cluster that no chain reaches, never a chain running into stale links.
Result link_cluster(Volume& volume, uint32_t previous, uint32_t cluster) {
  const uint32_t end = volume.type == FatType::kFat12 ? kEndOfChain12 : kEndOfChain16;
  if (const Result r = set_fat_entry(volume, cluster, end); r != Result::kOk) return r;
  if (previous != 0)
    if (const Result r = set_fat_entry(volume, previous, cluster); r != Result::kOk) return r;
  // The next search begins just after this cluster, so a growing file tends to get consecutive
  // clusters.
  volume.allocation_hint = cluster + 1;
  return Result::kOk;
}

// If no cluster is found, nothing has been written.
Result allocate_cluster(Volume& volume, uint32_t previous, uint32_t& cluster) {
  if (const Result r = find_free_cluster(volume, previous, cluster); r != Result::kOk) return r;
  return link_cluster(volume, previous, cluster);
}

// Zeroes each cluster in turn. An end mark or any out-of-volume value ends the loop at the next
// valid_cluster test. The step cap of cluster_count + 1 stops a cycle that never reaches a free
// entry. A start of 0 frees nothing.
Result free_chain(Volume& volume, uint32_t start) {
  uint32_t cluster = start;
  for (uint32_t steps = 0; valid_cluster(volume, cluster) && steps <= volume.cluster_count; ++steps) {
    uint32_t entry = 0;
    if (const Result r = fat_entry(volume, cluster, entry); r != Result::kOk) return r;
    if (entry == 0) break;  // already free: a chain that looped back on itself
    if (const Result r = set_fat_entry(volume, cluster, 0); r != Result::kOk) return r;
    // The hint moves back to the lowest freed cluster, so the space is found again first.
    volume.allocation_hint = std::min(volume.allocation_hint, cluster);
    cluster = entry;
  }
  return Result::kOk;
}

}  // namespace internal

namespace {

// A fresh mount identity, never given before in this process.
uint64_t new_mount_id() {
  // Atomic, so mounts on different threads still get distinct identities; counting from 1 keeps 0
  // free to mean no mount.
  static std::atomic<uint64_t> last{0};
  return ++last;
}

}  // namespace

Result mount(Volume& volume, SectorDevice& device) {
  // What the volume mounted before still holds in its window goes to its own device first;
  // when it cannot, that volume stays as it was.
  if (volume.device)
    if (const Result r = sync_window(volume); r != Result::kOk) return r;
  // The clock callback and the generation counter survive the reset; the generation keeps counting
  // instead of restarting.
  const Timestamp timestamp = volume.timestamp;
  const uint32_t generation = volume.generation;
  volume = Volume{};
  volume.timestamp = timestamp;
  volume.generation = generation;
  volume.mount_id = new_mount_id();
  volume.device = &device;
  // A device that cannot read sector 0 is reported as holding no file system.
  if (const Result r = move_window(volume, 0); r != Result::kOk) return r == Result::kDiskError ? Result::kNoFileSystem : r;
  const uint8_t* boot = volume.window.data();
  // The window is one device sector, so the volume's sector size must equal it; a media byte below
  // F0h is refused.
  if (!layout::plausible_parameter_block(boot) || load_u16(boot + layout::kBytesPerSector) != device.sector_size() ||
      boot[layout::kMedia] < 0xF0)
    return Result::kNoFileSystem;
  volume.bytes_per_sector = load_u16(boot + layout::kBytesPerSector);
  volume.sectors_per_cluster = boot[layout::kSectorsPerCluster];
  volume.reserved_sectors = load_u16(boot + layout::kReservedSectors);
  volume.fat_count = boot[layout::kFatCount];
  volume.root_entries = load_u16(boot + layout::kRootEntries);
  volume.sectors_per_fat = load_u16(boot + layout::kSectorsPerFat);
  const uint32_t total16 = load_u16(boot + layout::kTotalSectors16);
  // A 16-bit count of 0 means the size is in the 32-bit field.
  volume.total_sectors = total16 != 0 ? total16 : load_u32(boot + layout::kTotalSectors32);
  if (boot[layout::kBootSignature] == layout::kExtendedBootMark) volume.serial = load_u32(boot + layout::kVolumeSerial);
  // A root directory of 0 entries or a FAT size of 0 words is the mark of FAT32.
  if (volume.root_entries == 0 || volume.sectors_per_fat == 0 || volume.total_sectors == 0)
    return Result::kNoFileSystem;
  const uint32_t entries_per_sector = volume.bytes_per_sector / layout::kEntrySize;
  volume.fat_start = volume.reserved_sectors;
  // For example, a floppy with 1 reserved sector, two FATs of 9 sectors and 224 root entries in
  // 512-byte sectors gives root_start 19, 14 root sectors (rounded up), data_start 33 and (2880 −
  // 33) / 1 = 2847 clusters.
  volume.root_start = volume.fat_start + volume.fat_count * volume.sectors_per_fat;
  volume.root_sectors = (volume.root_entries + entries_per_sector - 1) / entries_per_sector;
  volume.data_start = volume.root_start + volume.root_sectors;
  if (volume.data_start >= volume.total_sectors) return Result::kNoFileSystem;
  volume.cluster_count = (volume.total_sectors - volume.data_start) / volume.sectors_per_cluster;
  FatType type = FatType::kNone;
  // The FAT type follows from the cluster count alone, not from any label in the boot sector.
  if (volume.cluster_count >= 1 && volume.cluster_count < kFat16MinClusters) type = FatType::kFat12;
  else if (volume.cluster_count >= kFat16MinClusters && volume.cluster_count < kFat32MinClusters)
    type = FatType::kFat16;
  if (type == FatType::kNone) return Result::kNoFileSystem;
  // The FAT must have room for an entry of every cluster.
  const uint64_t fat_bits = uint64_t{volume.sectors_per_fat} * volume.bytes_per_sector * 8;
  // Entries 0 and 1 are reserved, so cluster_count + 2 entries must fit, each as wide in bits as
  // the type's value.
  if (fat_bits < uint64_t{volume.cluster_count + 2} * static_cast<uint32_t>(type)) return Result::kNoFileSystem;
  // type is set last, so every early return leaves check_mounted failing on this volume.
  volume.type = type;
  return Result::kOk;
}

// The device is detached even when the final sync fails; that failure is returned, and the
// unwritten window is lost.
Result unmount(Volume& volume) {
  if (!volume.device) return Result::kOk;
  const Result r = sync_window(volume);
  volume.device = nullptr;
  volume.type = FatType::kNone;
  volume.window_sector = kNoSector;
  volume.mount_id = 0;
  return r;
}

// On a failed write the window stays dirty, so a later sync writes the sector to the first FAT
// again and to every copy.
Result sync_window(Volume& volume) {
  if (!volume.window_dirty) return Result::kOk;
  const uint64_t sector = volume.window_sector;
  if (const DeviceStatus s = volume.device->write(sector, 1, volume.window.data()); s != DeviceStatus::kOk)
    return device_result(s);
  // The one place where the FAT copies are kept in step. The window stays dirty until every
  // copy has the sector, so that a copy that could not be written is written again.
  if (volume.type != FatType::kNone && sector >= volume.fat_start && sector < volume.fat_start + volume.sectors_per_fat)
    for (uint32_t copy = 1; copy < volume.fat_count; ++copy)
      if (const DeviceStatus s = volume.device->write(sector + uint64_t{copy} * volume.sectors_per_fat, 1, volume.window.data());
          s != DeviceStatus::kOk)
        return device_result(s);
  volume.window_dirty = false;
  return Result::kOk;
}

// Drops the window without writing it, so any unsaved change is discarded. With entries set,
// generation is also advanced.
void forget_sectors(Volume& volume, bool entries) {
  volume.window_sector = kNoSector;
  volume.window_dirty = false;
  if (entries) ++volume.generation;
}

// Syncing first means a change still in the window is on the device before it is read back.
Result read_sectors(Volume& volume, uint64_t first, uint32_t count, uint8_t* out) {
  if (!volume.device) return Result::kNotReady;
  if (const Result r = sync_window(volume); r != Result::kOk) return r;
  return device_result(volume.device->read(first, count, out));
}

// The window is clean after the sync, so dropping it when the write covered its sector loses
// nothing. The unsigned difference tests the range without overflowing first + count.
Result write_sectors(Volume& volume, uint64_t first, uint32_t count, const uint8_t* data) {
  if (!volume.device) return Result::kNotReady;
  if (const Result r = sync_window(volume); r != Result::kOk) return r;
  const Result r = device_result(volume.device->write(first, count, data));
  if (r == Result::kOk) {
    if (volume.window_sector >= first && volume.window_sector - first < count) volume.window_sector = kNoSector;
    ++volume.generation;
  }
  return r;
}

// Data clusters are numbered 2 to cluster_count + 1.
bool valid_cluster(const Volume& volume, uint32_t cluster) { return cluster >= 2 && cluster < volume.cluster_count + 2; }

// Cluster 2 is the first data sector. With data_start 33 and one sector a cluster, cluster 343
// lies at 341 + 33 = 374. A cluster below 2 wraps.
uint64_t cluster_to_sector(const Volume& volume, uint32_t cluster) {
  return uint64_t{cluster - 2} * volume.sectors_per_cluster + volume.data_start;
}

// Returns 0 before the data area, and on an unmounted volume whose sectors_per_cluster is 0.
uint32_t sector_to_cluster(const Volume& volume, uint64_t sector) {
  if (sector < volume.data_start || volume.sectors_per_cluster == 0) return 0;
  return static_cast<uint32_t>((sector - volume.data_start) / volume.sectors_per_cluster + 2);
}

bool is_end_of_chain(const Volume& volume, uint32_t entry) {
  return volume.type == FatType::kFat12 ? entry >= kEndMarkFrom12 : entry >= kEndMarkFrom16;
}

namespace {

// One byte of the first FAT, through the window (a FAT12 entry may straddle two sectors).
Result fat_byte(Volume& volume, uint32_t offset, uint8_t*& byte) {
  // The pointer is good only until the window moves again.
  if (const Result r = move_window(volume, volume.fat_start + offset / volume.bytes_per_sector); r != Result::kOk)
    return r;
  byte = volume.window.data() + offset % volume.bytes_per_sector;
  return Result::kOk;
}

}  // namespace

Result fat_entry(Volume& volume, uint32_t cluster, uint32_t& entry) {
  if (const Result r = check_mounted(volume); r != Result::kOk) return r;
  if (!valid_cluster(volume, cluster)) return Result::kInvalidParameter;
  const uint32_t offset = fat_offset(volume, cluster);
  uint8_t* low = nullptr;
  uint8_t* high = nullptr;
  if (const Result r = fat_byte(volume, offset, low); r != Result::kOk) return r;
  // The first byte is copied before the second fetch, which may move the window to the next FAT
  // sector.
  const uint8_t first = *low;
  if (const Result r = fat_byte(volume, offset + 1, high); r != Result::kOk) return r;
  const uint32_t word = first | (uint32_t{*high} << 8);
  if (volume.type == FatType::kFat16) entry = word;
  else entry = (cluster & 1) ? word >> 4 : word & 0xFFF;
  return Result::kOk;
}

// The first byte is changed and marked dirty before the second is fetched. If that fetch changes
// sector, the first sector is written then, low bits first, which is the order safe_half_link
// assumes.
Result set_fat_entry(Volume& volume, uint32_t cluster, uint32_t entry) {
  if (const Result r = check_writable(volume); r != Result::kOk) return r;
  if (!valid_cluster(volume, cluster)) return Result::kInvalidParameter;
  const uint32_t offset = fat_offset(volume, cluster);
  uint8_t* byte = nullptr;
  if (const Result r = fat_byte(volume, offset, byte); r != Result::kOk) return r;
  if (volume.type == FatType::kFat16) {
    *byte = static_cast<uint8_t>(entry);
  } else if (cluster & 1) {
    *byte = static_cast<uint8_t>((*byte & 0x0F) | ((entry & 0x0F) << 4));
  } else {
    *byte = static_cast<uint8_t>(entry);
  }
  window_for_writing(volume);
  if (const Result r = fat_byte(volume, offset + 1, byte); r != Result::kOk) return r;
  if (volume.type == FatType::kFat16) *byte = static_cast<uint8_t>(entry >> 8);
  else if (cluster & 1) *byte = static_cast<uint8_t>(entry >> 4);
  else *byte = static_cast<uint8_t>((*byte & 0xF0) | ((entry >> 8) & 0x0F));
  window_for_writing(volume);
  return Result::kOk;
}

// On failure the vector keeps the clusters collected so far. A list reaching cluster_count entries
// means the chain loops.
Result cluster_chain(Volume& volume, uint32_t start, std::vector<uint32_t>& clusters) {
  clusters.clear();
  if (const Result r = check_mounted(volume); r != Result::kOk) return r;
  if (!valid_cluster(volume, start)) return Result::kCorrupt;
  for (uint32_t cluster = start; cluster != 0;) {
    if (clusters.size() >= volume.cluster_count) return Result::kCorrupt;
    clusters.push_back(cluster);
    if (const Result r = next_cluster(volume, cluster, cluster); r != Result::kOk) return r;
  }
  return Result::kOk;
}

// Reads every FAT entry through the window, one sector at a time.
Result free_clusters(Volume& volume, uint32_t& count) {
  count = 0;
  if (const Result r = check_mounted(volume); r != Result::kOk) return r;
  for (uint32_t cluster = 2; cluster < volume.cluster_count + 2; ++cluster) {
    uint32_t entry = 0;
    if (const Result r = fat_entry(volume, cluster, entry); r != Result::kOk) return r;
    if (entry == 0) ++count;
  }
  return Result::kOk;
}

}  // namespace platform::fat
