// Directories: reading entries, looking paths up, and the changes that add, remove and
// move entries.
#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/fat/bytes.h"
#include "platform/fat/fat.h"
#include "internal.h"
#include "layout.h"

namespace platform::fat {

using namespace internal;

namespace {

// Bytes in one directory entry; an entry's index times this is its byte offset within the
// directory.
constexpr uint32_t kEntry = layout::kEntrySize;

// An 11-byte name field of the layout as a short name.
ShortName name_field(const char (&field)[12]) {
  ShortName name;
  // Copies only name.size() characters, so the terminating null that makes the layout's literal 12
  // characters long is left out.
  std::copy_n(field, name.size(), name.begin());
  return name;
}

// The components of a path, with "." and ".." resolved by the text alone (".." of the
// root is the root).
std::vector<std::string_view> split_path(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  // The test is <= so the text after the last separator is taken too: "A/../B\C" gives A, then
  // ".." drops it, then B and C; an empty path or "/" yields no parts, which callers take as the
  // root.
  while (start <= path.size()) {
    size_t end = path.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = path.size();
    // The parts are views into `path`, so the caller's text must outlive the returned vector.
    const std::string_view part = path.substr(start, end - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    // When no separator remains, end is path.size() and start passes it, which ends the loop.
    start = end + 1;
  }
  return parts;
}

// A fresh cursor on a directory (0: the root).
Dir cursor_on(Volume& volume, uint32_t start_cluster) {
  Dir dir;
  dir.volume = &volume;
  dir.mount_id = volume.mount_id;
  dir.start_cluster = start_cluster;
  // The cached cluster starts at the chain's head, with index and steps 0, so locate begins its
  // walk from there.
  dir.cluster = start_cluster;
  return dir;
}

// Where entry dir.index lies; `end` when the directory has no such entry. Follows a
// subdirectory's chain cluster by cluster (at most as many as the volume has).
Result locate(Dir& dir, EntryPlace& place, bool& end) {
  Volume& volume = *dir.volume;
  end = false;
  const uint32_t bytes = volume.bytes_per_sector;
  // The root directory is one fixed run of root_entries entries from root_start, so its place is
  // pure arithmetic: with 512-byte sectors, index 20 lies 640 bytes in, at sector root_start + 1,
  // offset 128.
  if (dir.start_cluster == 0) {
    if (dir.index >= volume.root_entries) {
      end = true;
      return Result::kOk;
    }
    place.sector = volume.root_start + uint64_t{dir.index} * kEntry / bytes;
    place.offset = dir.index * kEntry % bytes;
    return Result::kOk;
  }
  if (!valid_cluster(volume, dir.start_cluster)) return Result::kCorrupt;
  // per_cluster is the number of entries one cluster holds; wanted is the chain position of the
  // cluster that holds entry dir.index.
  const uint32_t per_cluster = cluster_bytes(volume) / kEntry;
  const uint32_t wanted = dir.index / per_cluster;
  // dir.cluster and dir.steps remember the cluster last reached, so reading forward only steps on
  // from there; a cursor that must go back, or has no cluster yet, restarts at the chain's head.
  if (dir.cluster == 0 || wanted < dir.steps) {
    dir.cluster = dir.start_cluster;
    dir.steps = 0;
  }
  while (dir.steps < wanted) {
    // More steps than the volume has clusters means the chain loops.
    if (dir.steps >= volume.cluster_count) return Result::kCorrupt;
    uint32_t next = 0;
    if (const Result r = next_cluster(volume, dir.cluster, next); r != Result::kOk) return r;
    // A next of 0 is taken as the end of the chain; dir.cluster stays on the chain's last cluster,
    // which store_entry uses to append a cluster after it.
    if (next == 0) {
      end = true;
      return Result::kOk;
    }
    dir.cluster = next;
    ++dir.steps;
  }
  // Example: 2048-byte clusters hold 64 entries, so index 130 lies in the third cluster (wanted 2)
  // at byte 2 x 32 = 64, in that cluster's first sector when sectors are 512 bytes.
  const uint32_t offset = dir.index % per_cluster * kEntry;
  place.sector = cluster_to_sector(volume, dir.cluster) + offset / bytes;
  place.offset = offset % bytes;
  return Result::kOk;
}

// The 32 bytes of the entry at `place`, in the window.
Result entry_bytes(Volume& volume, const EntryPlace& place, uint8_t*& entry) {
  if (const Result r = move_window(volume, place.sector); r != Result::kOk) return r;
  // The pointer aims into the window's current sector, so it shows this entry only until the
  // window is moved to another sector.
  entry = volume.window.data() + place.offset;
  return Result::kOk;
}

bool is_long_name(const uint8_t* entry) {
  // The high two attribute bits are masked off before comparing with the long-name attribute
  // value.
  return (entry[layout::kEntryAttribute] & 0x3F) == layout::kLongNameAttribute;
}

// Steps the cursor to its next live entry (deleted and long-name entries passed over);
// `end` at the end of the directory.
Result next_live_entry(Dir& dir, EntryPlace& place, const uint8_t*& entry, bool& end) {
  for (;;) {
    if (const Result r = locate(dir, place, end); r != Result::kOk || end) return r;
    uint8_t* bytes = nullptr;
    if (const Result r = entry_bytes(*dir.volume, place, bytes); r != Result::kOk) return r;
    // An entry that starts with the free mark ends the directory: the entries after it are never
    // read.
    if (bytes[0] == layout::kFreeMark) {
      end = true;
      return Result::kOk;
    }
    // The index is advanced past every entry examined, so on return it points one beyond the entry
    // given back.
    ++dir.index;
    if (bytes[0] != layout::kDeletedMark && !is_long_name(bytes)) {
      entry = bytes;
      return Result::kOk;
    }
  }
}

// Looks a name up in one directory (volume labels are not names of files).
Result search_directory(Volume& volume, uint32_t dir_cluster, const ShortName& name, Found& found, bool& present) {
  Dir dir = cursor_on(volume, dir_cluster);
  present = false;
  for (;;) {
    EntryPlace place;
    const uint8_t* entry = nullptr;
    bool end = false;
    if (const Result r = next_live_entry(dir, place, entry, end); r != Result::kOk || end) return r;
    if (entry[layout::kEntryAttribute] & kAttrVolumeLabel) continue;
    FileInfo info;
    decode_entry(entry, info);
    if (info.short_name == name) {
      found.parent_cluster = dir_cluster;
      // dir.index has already moved past the match, hence the minus one.
      found.index = dir.index - 1;
      found.place = place;
      found.info = info;
      present = true;
      return Result::kOk;
    }
  }
}

void encode_name(const ShortName& name, uint8_t* entry) {
  std::memcpy(entry + layout::kEntryName, name.data(), name.size());
  if (entry[0] == layout::kDeletedMark) entry[0] = layout::kE5StandIn;
}

// A new entry's 32 bytes, created and written now.
void build_entry(const Volume& volume, const ShortName& name, uint8_t attribute, uint32_t cluster, uint8_t* entry) {
  // Zeroing first leaves the size and every field not set below at 0; add_entry sets the size
  // afterwards.
  std::memset(entry, 0, kEntry);
  encode_name(name, entry);
  entry[layout::kEntryAttribute] = attribute;
  // The stamp holds the DOS date in its high word and the time in its low word; the access date
  // takes only the date.
  const uint32_t stamp = now_stamp(volume);
  store_u16(entry + layout::kEntryCreateTime, static_cast<uint16_t>(stamp));
  store_u16(entry + layout::kEntryCreateDate, static_cast<uint16_t>(stamp >> 16));
  store_u16(entry + layout::kEntryAccessDate, static_cast<uint16_t>(stamp >> 16));
  store_u16(entry + layout::kEntryTime, static_cast<uint16_t>(stamp));
  store_u16(entry + layout::kEntryDate, static_cast<uint16_t>(stamp >> 16));
  // Only the low 16 bits of the cluster are stored, the field FAT12 and FAT16 use.
  store_u16(entry + layout::kEntryCluster, static_cast<uint16_t>(cluster));
}

// Fills every sector of a cluster with zero bytes.
Result zero_cluster(Volume& volume, uint32_t cluster) {
  const uint64_t first = cluster_to_sector(volume, cluster);
  for (uint32_t i = 0; i < volume.sectors_per_cluster; ++i) {
    if (const Result r = move_window(volume, first + i); r != Result::kOk) return r;
    std::memset(window_for_writing(volume), 0, volume.bytes_per_sector);
  }
  return Result::kOk;
}

// The entry at `index` of the directory the cursor is on, which must be there.
Result entry_at(Dir& dir, uint32_t index, EntryPlace& place, uint8_t*& entry) {
  // Setting the index before locate lets one cursor reach any entry; locate's cached cluster saves
  // walking the chain again when entries are visited in rising order.
  dir.index = index;
  bool end = false;
  if (const Result r = locate(dir, place, end); r != Result::kOk) return r;
  // The caller holds that the entry exists, so reaching the end means the directory is shorter
  // than the volume's own references say.
  if (end) return Result::kCorrupt;
  return entry_bytes(*dir.volume, place, entry);
}

// Marks deleted the long-name parts that stand right before the entry at `index`, the first
// part first, so that their sectors reach the disk before the entry's own sector is written
// again: a stop never leaves parts without the entry they belong to, which would name
// whatever entry later takes its place.
Result drop_long_name(Volume& volume, uint32_t parent_cluster, uint32_t index) {
  Dir dir = cursor_on(volume, parent_cluster);
  EntryPlace place;
  uint8_t* entry = nullptr;
  uint32_t first = index;
  // Walks back while the entry before is a live long-name part, stopping at index 0, at any other
  // entry or at a deleted part. Example: parts at 5 and 6 before entry 7 give first = 5, and
  // entries 5 and 6 are marked.
  for (; first > 0; --first) {
    if (const Result r = entry_at(dir, first - 1, place, entry); r != Result::kOk) return r;
    if (!is_long_name(entry) || entry[0] == layout::kDeletedMark) break;
  }
  // Going forward from `first` marks the first part first, the order the comment above requires.
  for (uint32_t i = first; i < index; ++i) {
    if (const Result r = entry_at(dir, i, place, entry); r != Result::kOk) return r;
    window_for_writing(volume)[place.offset] = layout::kDeletedMark;
  }
  return Result::kOk;
}

// Adds a cluster after `last`, the last of a directory's chain; `place` is its first entry.
// The cluster is zeroed on the disk before the chain takes it in, so that a stop never shows
// its old bytes as entries.
Result grow_directory(Volume& volume, uint32_t last, EntryPlace& place) {
  uint32_t added = 0;
  if (const Result r = find_free_cluster(volume, last, added); r != Result::kOk) return r;
  if (const Result r = zero_cluster(volume, added); r != Result::kOk) return r;
  if (const Result r = link_cluster(volume, last, added); r != Result::kOk) return r;
  place.sector = cluster_to_sector(volume, added);
  place.offset = 0;
  return Result::kOk;
}

// Writes the 32 bytes into the first free entry of a directory, growing a subdirectory by a
// zeroed cluster when it has none. Long-name parts left before that entry by a deletion that
// never ended go first, so that they never name it.
Result store_entry(Volume& volume, uint32_t parent_cluster, const uint8_t* bytes, EntryPlace& place) {
  Dir dir = cursor_on(volume, parent_cluster);
  bool end = false;
  // Stops at the first entry whose first byte is the free or the deleted mark, or at the end of
  // the directory.
  for (;; ++dir.index) {
    if (const Result r = locate(dir, place, end); r != Result::kOk) return r;
    if (end) break;
    uint8_t* entry = nullptr;
    if (const Result r = entry_bytes(volume, place, entry); r != Result::kOk) return r;
    if (entry[0] == layout::kFreeMark || entry[0] == layout::kDeletedMark) break;
  }
  // The root has a fixed number of entries and cannot grow, so a root without a free entry is
  // full.
  if (end && parent_cluster == 0) return Result::kFull;
  // dir.index is the slot found, or one past the last entry when the directory is full, so
  // long-name parts left at its very end are dropped too.
  if (const Result r = drop_long_name(volume, parent_cluster, dir.index); r != Result::kOk) return r;
  if (end)
    if (const Result r = grow_directory(volume, dir.cluster, place); r != Result::kOk) return r;
  // drop_long_name and grow_directory may have moved the window elsewhere, so the slot's sector is
  // brought back before the bytes are copied in.
  if (const Result r = move_window(volume, place.sector); r != Result::kOk) return r;
  std::memcpy(window_for_writing(volume) + place.offset, bytes, kEntry);
  return Result::kOk;
}

Result finish(Volume& volume, Result result) {
  // The window is synced even after a failure, so a call that fails part-way still leaves it
  // written back; an earlier failure is the one reported over a sync failure.
  const Result synced = sync_window(volume);
  return result != Result::kOk ? result : synced;
}

// The cluster of the directory that holds directory `cluster` (its ".." entry).
Result parent_of(Volume& volume, uint32_t cluster, uint32_t& parent) {
  Dir dir = cursor_on(volume, cluster);
  // Entry 1 of a subdirectory is its ".." entry, whose cluster names the parent (0 for the root).
  dir.index = 1;
  EntryPlace place;
  bool end = false;
  if (const Result r = locate(dir, place, end); r != Result::kOk) return r;
  uint8_t* entry = nullptr;
  if (end) return Result::kCorrupt;
  if (const Result r = entry_bytes(volume, place, entry); r != Result::kOk) return r;
  // Anything other than ".." in that place means the directory is not laid out as one.
  if (std::memcmp(entry, layout::kDotDotName, 11) != 0) return Result::kCorrupt;
  parent = load_u16(entry + layout::kEntryCluster);
  return Result::kOk;
}

// kDenied when directory `target` is `moved` or lies inside it.
Result check_not_inside(Volume& volume, uint32_t target, uint32_t moved) {
  // Climbs from target through the ".." entries to the root (cluster 0). Example: moving directory
  // 5 into directory 9, whose ".." names 5, meets 5 on the second step and is refused.
  for (uint32_t steps = 0; target != 0; ++steps) {
    if (target == moved) return Result::kDenied;
    // The step bound stops a loop of ".." entries from running forever.
    if (steps > volume.cluster_count || !valid_cluster(volume, target)) return Result::kCorrupt;
    if (const Result r = parent_of(volume, target, target); r != Result::kOk) return r;
  }
  return Result::kOk;
}

// Opens the directory that a path names.
Result directory_cluster(Volume& volume, std::string_view path, uint32_t& cluster) {
  Found found;
  ShortName name;
  const Result r = find_path(volume, path, found, name);
  // The path names the directory itself, so a missing last component is a missing path here.
  if (r == Result::kNoFile) return Result::kNoPath;
  if (r != Result::kOk) return r;
  if (found.is_root) {
    cluster = 0;
    return Result::kOk;
  }
  if (!(found.info.attribute & kAttrDirectory)) return Result::kNoPath;
  if (!valid_cluster(volume, found.info.cluster)) return Result::kCorrupt;
  cluster = found.info.cluster;
  return Result::kOk;
}

}  // namespace

namespace internal {

void decode_entry(const uint8_t* entry, FileInfo& info) {
  std::memcpy(info.short_name.data(), entry + layout::kEntryName, info.short_name.size());
  if (static_cast<uint8_t>(info.short_name[0]) == layout::kE5StandIn) info.short_name[0] = static_cast<char>(0xE5);
  info.name = from_short_name(info.short_name);
  info.attribute = entry[layout::kEntryAttribute];
  info.time = load_u16(entry + layout::kEntryTime);
  info.date = load_u16(entry + layout::kEntryDate);
  info.size = load_u32(entry + layout::kEntrySize32);
  // Only the 16-bit cluster field is read.
  info.cluster = load_u16(entry + layout::kEntryCluster);
}

Result find_path(Volume& volume, std::string_view path, Found& found, ShortName& name) {
  if (const Result r = check_mounted(volume); r != Result::kOk) return r;
  found = Found{};
  // Starting as the root makes a path with no components, such as "" or "\", find the root itself.
  found.is_root = true;
  const auto parts = split_path(path);
  uint32_t dir_cluster = 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    // split_path has already resolved "." and "..", so a short name that still begins with a dot
    // is refused rather than matched against a directory's own dot entries.
    if (!to_short_name(parts[i], name) || name[0] == '.') return Result::kInvalidName;
    bool present = false;
    if (const Result r = search_directory(volume, dir_cluster, name, found, present); r != Result::kOk) return r;
    const bool last = i + 1 == parts.size();
    if (!present) {
      // On a miss, parent_cluster is the directory searched and name holds the missing component's
      // short name; for the last component this is where prepare_new_entry creates it.
      found.is_root = false;
      found.parent_cluster = dir_cluster;
      return last ? Result::kNoFile : Result::kNoPath;
    }
    found.is_root = false;
    if (!last) {
      // Every component but the last must be a directory whose cluster lies inside the volume.
      if (!(found.info.attribute & kAttrDirectory)) return Result::kNoPath;
      if (!valid_cluster(volume, found.info.cluster)) return Result::kCorrupt;
      dir_cluster = found.info.cluster;
    }
  }
  return Result::kOk;
}

Result prepare_new_entry(Volume& volume, std::string_view path, uint32_t& parent_cluster, ShortName& name) {
  Found found;
  const Result r = find_path(volume, path, found, name);
  // Only a missing last component in an existing directory may be created; the root can never be a
  // target.
  if (r == Result::kOk) return found.is_root ? Result::kDenied : Result::kExists;
  if (r != Result::kNoFile) return r;
  parent_cluster = found.parent_cluster;
  return Result::kOk;
}

Result add_entry(Volume& volume, uint32_t parent_cluster, const ShortName& name, uint8_t attribute, uint32_t cluster,
                 uint32_t size, EntryPlace& place) {
  uint8_t bytes[kEntry];
  build_entry(volume, name, attribute, cluster, bytes);
  // The size is set after build_entry, which zeroes it.
  store_u32(bytes + layout::kEntrySize32, size);
  return store_entry(volume, parent_cluster, bytes, place);
}

Result delete_entry(Volume& volume, uint32_t parent_cluster, uint32_t index) {
  // The long-name parts go first, as drop_long_name requires; the entry's clusters are left for
  // the caller to free.
  if (const Result r = drop_long_name(volume, parent_cluster, index); r != Result::kOk) return r;
  Dir dir = cursor_on(volume, parent_cluster);
  EntryPlace place;
  uint8_t* entry = nullptr;
  if (const Result r = entry_at(dir, index, place, entry); r != Result::kOk) return r;
  window_for_writing(volume)[place.offset] = layout::kDeletedMark;
  return Result::kOk;
}

}  // namespace internal

Result open_dir(Volume& volume, Dir& dir, std::string_view path) {
  // Resetting first leaves a Dir that failed to open with no volume.
  dir = Dir{};
  if (const Result r = check_mounted(volume); r != Result::kOk) return r;
  uint32_t cluster = 0;
  if (const Result r = directory_cluster(volume, path, cluster); r != Result::kOk) return finish(volume, r);
  dir = cursor_on(volume, cluster);
  return finish(volume, Result::kOk);
}

Result read_dir(Dir& dir, FileInfo& info) {
  info = FileInfo{};
  // The Dir's mount_id is checked against the volume before any sector is read.
  if (const Result r = check_object(dir.volume, dir.mount_id); r != Result::kOk) return r;
  EntryPlace place;
  const uint8_t* entry = nullptr;
  bool end = false;
  Result r = next_live_entry(dir, place, entry, end);
  // At the end or on a failure, info stays as reset above, so its empty name marks the end.
  if (r == Result::kOk && !end) decode_entry(entry, info);
  return finish(*dir.volume, r);
}

Result find_first(Volume& volume, Dir& dir, FileInfo& info, std::string_view path, std::string_view pattern,
                  uint8_t attributes) {
  info = FileInfo{};
  if (const Result r = open_dir(volume, dir, path); r != Result::kOk) return r;
  if (!to_short_pattern(pattern, dir.pattern)) {
    // Clearing the volume leaves the Dir as one that was never opened.
    dir.volume = nullptr;
    return Result::kInvalidName;
  }
  dir.attributes = attributes;
  return find_next(dir, info);
}

Result find_next(Dir& dir, FileInfo& info) {
  for (;;) {
    // Ends on a failure or at the end of the directory (empty name); entries that fail the
    // attribute mask or the pattern are read past.
    if (const Result r = read_dir(dir, info); r != Result::kOk || info.name.empty()) return r;
    if (attribute_matches(info.attribute, dir.attributes) && matches(dir.pattern, info.short_name)) return Result::kOk;
  }
}

Result stat(Volume& volume, std::string_view path, FileInfo& info) {
  Found found;
  ShortName name;
  Result r = find_path(volume, path, found, name);
  // The root has no entry of its own, so it cannot be looked up here.
  if (r == Result::kOk && found.is_root) r = Result::kInvalidName;
  if (r == Result::kOk) info = found.info;
  // With no device attached there is no window to write back.
  return volume.device ? finish(volume, r) : r;
}

Result volume_label(Volume& volume, std::string& label) {
  label.clear();
  Dir dir;
  FileInfo info;
  // Searches the root for entries with the label attribute; read_dir, unlike search_directory,
  // does not pass labels over.
  Result r = find_first(volume, dir, info, "", "*.*", kAttrVolumeLabel);
  if (r == Result::kOk && !info.name.empty()) {
    // The label is the raw 11 bytes, name and extension run together, with trailing spaces cut:
    // "DATA" padded to 11 gives "DATA"; an all-space field gives "", since find_last_not_of
    // returns npos and npos + 1 is 0.
    label.assign(info.short_name.data(), info.short_name.size());
    label.erase(label.find_last_not_of(' ') + 1);
  }
  return r;
}

Result make_directory(Volume& volume, std::string_view path) {
  if (const Result r = check_writable(volume); r != Result::kOk) return r;
  uint32_t parent = 0;
  ShortName name;
  if (const Result r = prepare_new_entry(volume, path, parent, name); r != Result::kOk) return finish(volume, r);
  uint32_t cluster = 0;
  Result r = allocate_cluster(volume, 0, cluster);
  if (r != Result::kOk) return finish(volume, r);
  // The new cluster is zeroed so that it holds no entries beyond the two dot entries.
  r = zero_cluster(volume, cluster);
  if (r == Result::kOk) r = move_window(volume, cluster_to_sector(volume, cluster));
  if (r == Result::kOk) {
    uint8_t* window = window_for_writing(volume);
    // "." names the new cluster itself and ".." the parent, 0 when the parent is the root; both go
    // into the cluster's first sector, brought into the window just above.
    build_entry(volume, name_field(layout::kDotName), kAttrDirectory, cluster, window);
    build_entry(volume, name_field(layout::kDotDotName), kAttrDirectory, parent, window + kEntry);
    EntryPlace place;
    // The parent's entry is added last, so the directory is filled before any entry names it.
    r = add_entry(volume, parent, name, kAttrDirectory, cluster, 0, place);
  }
  // On any failure after allocation the cluster is given back.
  if (r != Result::kOk) free_chain(volume, cluster);
  return finish(volume, r);
}

Result remove_directory(Volume& volume, std::string_view path) {
  if (const Result r = check_writable(volume); r != Result::kOk) return r;
  Found found;
  ShortName name;
  Result r = find_path(volume, path, found, name);
  // A read-only directory is refused just as the root and a file are.
  if (r == Result::kOk && (found.is_root || !(found.info.attribute & kAttrDirectory) ||
                           (found.info.attribute & kAttrReadOnly)))
    r = Result::kDenied;
  if (r == Result::kOk && !valid_cluster(volume, found.info.cluster)) r = Result::kCorrupt;
  if (r == Result::kOk) {
    Dir dir = cursor_on(volume, found.info.cluster);
    for (;;) {
      EntryPlace place;
      const uint8_t* entry = nullptr;
      bool end = false;
      r = next_live_entry(dir, place, entry, end);
      if (r != Result::kOk || end) break;
      // Only entries whose name begins with '.', the "." and ".." entries, may remain; anything
      // else makes the directory not empty.
      if (entry[0] != '.') {
        r = Result::kNotEmpty;
        break;
      }
    }
  }
  if (r == Result::kOk) r = delete_entry(volume, found.parent_cluster, found.index);
  if (r == Result::kOk) r = free_chain(volume, found.info.cluster);
  return finish(volume, r);
}

Result remove_file(Volume& volume, std::string_view path) {
  if (const Result r = check_writable(volume); r != Result::kOk) return r;
  Found found;
  ShortName name;
  Result r = find_path(volume, path, found, name);
  if (r == Result::kOk && (found.is_root || (found.info.attribute & (kAttrDirectory | kAttrReadOnly))))
    r = Result::kDenied;
  if (r == Result::kOk) r = delete_entry(volume, found.parent_cluster, found.index);
  // A cluster of 0 is an empty file with no chain to free.
  if (r == Result::kOk && found.info.cluster != 0) r = free_chain(volume, found.info.cluster);
  return finish(volume, r);
}

Result rename(Volume& volume, std::string_view from, std::string_view to) {
  if (const Result r = check_writable(volume); r != Result::kOk) return r;
  Found source;
  ShortName name;
  Result r = find_path(volume, from, source, name);
  if (r == Result::kOk && source.is_root) r = Result::kDenied;
  uint32_t parent = 0;
  // Also fills name with the new short name; a target that exists, even the source itself under a
  // name differing only in case, gives kExists.
  if (r == Result::kOk) r = prepare_new_entry(volume, to, parent, name);
  const bool directory = source.info.attribute & kAttrDirectory;
  // A directory cannot move into itself or below itself; parent is where its new entry would go.
  if (r == Result::kOk && directory) r = check_not_inside(volume, parent, source.info.cluster);
  uint8_t bytes[kEntry];
  uint8_t* old = nullptr;
  if (r == Result::kOk) r = entry_bytes(volume, source.place, old);
  if (r == Result::kOk) {
    // The entry is copied at once because the window moves on in the calls that follow; the copy
    // keeps attribute, times, size and cluster and takes only the new name.
    std::memcpy(bytes, old, kEntry);
    encode_name(name, bytes);
  }
  if (r == Result::kOk && parent == source.parent_cluster) {
    // Within one directory the entry is renamed where it stands (its long name dropped
    // first), so a full directory can still rename and a stop leaves the file under one of
    // its names.
    r = drop_long_name(volume, source.parent_cluster, source.index);
    if (r == Result::kOk) r = move_window(volume, source.place.sector);
    if (r == Result::kOk) std::memcpy(window_for_writing(volume) + source.place.offset, bytes, kEntry);
  } else if (r == Result::kOk) {
    EntryPlace place;
    // The new entry is stored before the old one is deleted, so some entry always names the file;
    // if storing fails the source entry is untouched.
    r = store_entry(volume, parent, bytes, place);
    if (r == Result::kOk) r = delete_entry(volume, source.parent_cluster, source.index);
  }
  // Only a directory that changed parents needs its ".." updated; one renamed in place keeps its
  // parent.
  if (r == Result::kOk && directory && parent != source.parent_cluster && valid_cluster(volume, source.info.cluster)) {
    Dir dir = cursor_on(volume, source.info.cluster);
    dir.index = 1;
    EntryPlace place;
    bool end = false;
    uint8_t* dots = nullptr;
    r = locate(dir, place, end);
    if (r == Result::kOk && !end) r = entry_bytes(volume, place, dots);
    // The cluster is written only when entry 1 really is "..", and as 16 bits, 0 when the new
    // parent is the root.
    if (r == Result::kOk && dots && std::memcmp(dots, layout::kDotDotName, 11) == 0)
      store_u16(window_for_writing(volume) + place.offset + layout::kEntryCluster, static_cast<uint16_t>(parent));
  }
  return finish(volume, r);
}

}  // namespace platform::fat
