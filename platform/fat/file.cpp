// Files: open, read, write, seek, truncate, sync, close.
#include <algorithm>
#include <cstring>

#include "platform/fat/bytes.h"
#include "platform/fat/cluster_limits.h"
#include "platform/fat/fat.h"
#include "internal.h"
#include "layout.h"

namespace platform::fat {

using namespace internal;

namespace {

Result finish(Volume& volume, Result result) {
  const Result synced = sync_window(volume);
  return result != Result::kOk ? result : synced;
}

// Looks at the directory entry again after direct sector writes, which may have changed it.
Result refresh(File& file) {
  Volume& volume = *file.volume;
  if (file.generation == volume.generation) return Result::kOk;
  if (const Result r = check_mounted(volume); r != Result::kOk) return r;
  if (const Result r = move_window(volume, file.entry_sector); r != Result::kOk) return r;
  FileInfo info;
  decode_entry(volume.window.data() + file.entry_offset, info);
  file.start_cluster = info.cluster;
  file.size = info.size;
  file.cluster = 0;
  file.generation = volume.generation;
  return Result::kOk;
}

// The cluster with index `index` in the file's chain; with `grow`, clusters are added
// at the end of the chain until it has one. kCorrupt when the chain ends too early to read.
Result cluster_at(File& file, uint32_t index, bool grow, uint32_t& cluster) {
  Volume& volume = *file.volume;
  // No chain is longer than the volume has clusters.
  if (index >= volume.cluster_count) return grow ? Result::kFull : Result::kCorrupt;
  if (file.start_cluster == 0) {
    if (!grow) return Result::kCorrupt;
    if (const Result r = allocate_cluster(volume, 0, file.start_cluster); r != Result::kOk) return r;
    file.modified = true;
    file.cluster = 0;
  }
  if (file.cluster == 0 || file.cluster_index > index) {
    if (!valid_cluster(volume, file.start_cluster)) return Result::kCorrupt;
    file.cluster = file.start_cluster;
    file.cluster_index = 0;
  }
  while (file.cluster_index < index) {
    uint32_t next = 0;
    if (const Result r = next_cluster(volume, file.cluster, next); r != Result::kOk) return r;
    if (next == 0) {
      if (!grow) return Result::kCorrupt;
      if (const Result r = allocate_cluster(volume, file.cluster, next); r != Result::kOk) return r;
    }
    file.cluster = next;
    ++file.cluster_index;
  }
  cluster = file.cluster;
  return Result::kOk;
}

// The window on the sector that holds byte `position` of the file, and where in it.
Result window_at(File& file, uint32_t position, bool grow, uint32_t& offset) {
  Volume& volume = *file.volume;
  const uint32_t per_cluster = cluster_bytes(volume);
  uint32_t cluster = 0;
  if (const Result r = cluster_at(file, position / per_cluster, grow, cluster); r != Result::kOk) return r;
  const uint32_t in_cluster = position % per_cluster;
  offset = in_cluster % volume.bytes_per_sector;
  return move_window(volume, cluster_to_sector(volume, cluster) + in_cluster / volume.bytes_per_sector);
}

// Writes count bytes (zero bytes when data is null) at the position.
Result put_bytes(File& file, const uint8_t* data, uint32_t count, uint32_t& done) {
  Volume& volume = *file.volume;
  done = 0;
  while (done < count) {
    uint32_t offset = 0;
    if (const Result r = window_at(file, file.position, true, offset); r != Result::kOk) return r;
    const uint32_t chunk = std::min(volume.bytes_per_sector - offset, count - done);
    uint8_t* target = window_for_writing(volume) + offset;
    if (data) std::memcpy(target, data + done, chunk);
    else std::memset(target, 0, chunk);
    done += chunk;
    file.position += chunk;
    file.size = std::max(file.size, file.position);
    file.modified = true;
  }
  return Result::kOk;
}

// Frees the clusters after those that `length` bytes need, ending the chain there.
Result cut_chain(File& file, uint32_t length) {
  Volume& volume = *file.volume;
  uint32_t last = 0, next = 0;
  Result r = cluster_at(file, (length - 1) / cluster_bytes(volume), false, last);
  if (r == Result::kOk) r = next_cluster(volume, last, next);
  if (r != Result::kOk || next == 0) return r;
  r = set_fat_entry(volume, last, volume.type == FatType::kFat12 ? kEndOfChain12 : kEndOfChain16);
  return r == Result::kOk ? free_chain(volume, next) : r;
}

// Cuts the file to `length` bytes: its entry first, then its chain, so that a stop in
// between leaves clusters that the entry no longer needs (which fsck gives back), never an
// entry on free clusters.
Result cut_file(File& file, uint32_t length) {
  const uint32_t start = file.start_cluster;
  file.size = length;
  if (length == 0) {
    file.start_cluster = 0;
    file.cluster = 0;
  }
  file.modified = true;
  if (const Result r = sync(file); r != Result::kOk || start == 0) return r;
  return length == 0 ? free_chain(*file.volume, start) : cut_chain(file, length);
}

// kInvalidObject for a file not open or opened on an earlier mount; kDenied when the
// open mode lacks what the call needs.
Result check_open(const File& file, uint8_t needed) {
  if (const Result r = check_object(file.volume, file.mount_id); r != Result::kOk) return r;
  return (file.mode & needed) == needed ? Result::kOk : Result::kDenied;
}

}  // namespace

Result open(Volume& volume, File& file, std::string_view path, uint8_t mode) {
  file = File{};
  if (!(mode & (kRead | kWrite))) return Result::kInvalidParameter;
  const bool creates = mode & (kCreateNew | kCreateAlways | kOpenAlways);
  if (creates && !(mode & kWrite)) return Result::kInvalidParameter;
  if (const Result r = (mode & kWrite) ? check_writable(volume) : check_mounted(volume); r != Result::kOk) return r;
  Found found;
  ShortName name;
  Result r = find_path(volume, path, found, name);
  if (r == Result::kOk) {
    if (found.is_root || (found.info.attribute & (kAttrDirectory | kAttrVolumeLabel))) r = Result::kDenied;
    else if ((mode & kCreateNew) == kCreateNew) r = Result::kExists;
    else if ((mode & kWrite) && (found.info.attribute & kAttrReadOnly)) r = Result::kDenied;
  } else if (r == Result::kNoFile && creates) {
    r = add_entry(volume, found.parent_cluster, name, kAttrArchive, 0, 0, found.place);
    found.info = FileInfo{};
  }
  if (r != Result::kOk) return finish(volume, r);
  file.volume = &volume;
  file.mount_id = volume.mount_id;
  file.mode = mode;
  file.size = found.info.size;
  file.start_cluster = found.info.cluster;
  file.entry_sector = found.place.sector;
  file.entry_offset = found.place.offset;
  file.generation = volume.generation;
  if ((mode & kCreateAlways) == kCreateAlways && (file.size != 0 || file.start_cluster != 0)) r = cut_file(file, 0);
  if ((mode & kOpenAppend) == kOpenAppend) file.position = file.size;
  if (r != Result::kOk) file.volume = nullptr;
  return finish(volume, r);
}

Result read(File& file, std::span<uint8_t> out, uint32_t& done) {
  done = 0;
  if (const Result r = check_open(file, kRead); r != Result::kOk) return r;
  Volume& volume = *file.volume;
  Result r = refresh(file);
  const uint32_t available = file.position < file.size ? file.size - file.position : 0;
  const uint32_t wanted = static_cast<uint32_t>(std::min<uint64_t>(out.size(), available));
  while (r == Result::kOk && done < wanted) {
    uint32_t offset = 0;
    r = window_at(file, file.position, false, offset);
    if (r != Result::kOk) break;
    const uint32_t chunk = std::min(volume.bytes_per_sector - offset, wanted - done);
    std::memcpy(out.data() + done, volume.window.data() + offset, chunk);
    done += chunk;
    file.position += chunk;
  }
  return finish(volume, r);
}

Result write(File& file, std::span<const uint8_t> data, uint32_t& done) {
  done = 0;
  if (const Result r = check_open(file, kWrite); r != Result::kOk) return r;
  Volume& volume = *file.volume;
  if (const Result r = check_writable(volume); r != Result::kOk) return r;
  if (uint64_t{file.position} + data.size() > 0xFFFFFFFFu) return Result::kInvalidParameter;
  Result r = refresh(file);
  if (r == Result::kOk && file.position > file.size) {
    // The gap between the end and the position is filled with zero bytes.
    const uint32_t target = file.position;
    uint32_t filled = 0;
    file.position = file.size;
    r = put_bytes(file, nullptr, target - file.size, filled);
    if (r != Result::kOk) file.position = target;
  }
  if (r == Result::kOk) r = put_bytes(file, data.data(), static_cast<uint32_t>(data.size()), done);
  // A write that failed may have linked a cluster that never received its bytes: the
  // chain keeps only what the size needs, so the volume stays consistent.
  if (r != Result::kOk && file.start_cluster != 0) {
    file.cluster = 0;
    cut_file(file, file.size);
  }
  const Result synced = sync(file);
  return r != Result::kOk ? r : synced;
}

Result seek(File& file, uint32_t position) {
  if (const Result r = check_open(file, 0); r != Result::kOk) return r;
  file.position = position;
  return Result::kOk;
}

Result truncate(File& file) {
  if (const Result r = check_open(file, kWrite); r != Result::kOk) return r;
  Volume& volume = *file.volume;
  if (const Result r = check_writable(volume); r != Result::kOk) return r;
  Result r = refresh(file);
  if (r != Result::kOk || file.position >= file.size) return finish(volume, r);
  r = cut_file(file, file.position);
  const Result synced = sync(file);
  return r != Result::kOk ? r : synced;
}

Result sync(File& file) {
  if (const Result r = check_open(file, 0); r != Result::kOk) return r;
  Volume& volume = *file.volume;
  if (file.modified) {
    if (const Result r = move_window(volume, file.entry_sector); r != Result::kOk) return r;
    uint8_t* entry = window_for_writing(volume) + file.entry_offset;
    const uint32_t stamp = now_stamp(volume);
    entry[layout::kEntryAttribute] |= kAttrArchive;
    store_u16(entry + layout::kEntryTime, static_cast<uint16_t>(stamp));
    store_u16(entry + layout::kEntryDate, static_cast<uint16_t>(stamp >> 16));
    store_u16(entry + layout::kEntryAccessDate, static_cast<uint16_t>(stamp >> 16));
    store_u16(entry + layout::kEntryCluster, static_cast<uint16_t>(file.start_cluster));
    store_u32(entry + layout::kEntrySize32, file.size);
    file.modified = false;
  }
  return sync_window(volume);
}

Result close(File& file) {
  const Result r = sync(file);
  file.volume = nullptr;
  return r;
}

}  // namespace platform::fat
