// Helpers shared by the driver's own files.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/fat/fat.h"

namespace platform::fat::internal {

// Brings a sector into the window (writing back a dirty one first).
Result move_window(Volume& volume, uint64_t sector);
// The window's bytes, to change after move_window; marks it dirty.
uint8_t* window_for_writing(Volume& volume);
Result device_result(DeviceStatus status);
// Checks that the volume holds a mounted file system and, for changes, that it can be written.
Result check_mounted(const Volume& volume);
Result check_writable(const Volume& volume);
// kInvalidObject unless an object that carries this volume and mount identity was opened
// on the volume's present mount.
Result check_object(const Volume* volume, uint64_t mount_id);
uint32_t now_stamp(const Volume& volume);
uint32_t cluster_bytes(const Volume& volume);

// A free cluster to add after `previous` (0: to begin a chain), changing nothing: one whose
// link from `previous` does no harm if a stop leaves it half written, when there is one.
// kFull when none is left.
Result find_free_cluster(Volume& volume, uint32_t previous, uint32_t& cluster);
// Marks the cluster as the end of a chain, then links `previous` to it (when previous is
// not 0).
Result link_cluster(Volume& volume, uint32_t previous, uint32_t cluster);
// Both: takes a free cluster and links it after `previous`.
Result allocate_cluster(Volume& volume, uint32_t previous, uint32_t& cluster);
// Frees the chain from `start` on (stopping at a link that leaves the volume).
Result free_chain(Volume& volume, uint32_t start);
// The cluster after `cluster` in its chain: a valid cluster, or 0 at the end; kCorrupt
// for a link that leaves the volume.
Result next_cluster(Volume& volume, uint32_t cluster, uint32_t& next);

// Where an entry lies on the device.
struct EntryPlace {
  uint64_t sector = 0;
  uint32_t offset = 0;
};

// A directory entry that a path names, with where it lies and the directory it is in.
struct Found {
  uint32_t parent_cluster = 0;  // 0: the root
  uint32_t index = 0;           // its index in the parent
  EntryPlace place;
  FileInfo info;
  bool is_root = false;  // the path named the root itself
};

// Looks the path up. kNoFile when the last component is missing (then `found` holds the
// parent directory and `name` the missing name), kNoPath when a directory on the way is.
Result find_path(Volume& volume, std::string_view path, Found& found, ShortName& name);
// The parent directory's first cluster for an entry to be created at path (which must
// not exist): kExists when it does.
Result prepare_new_entry(Volume& volume, std::string_view path, uint32_t& parent_cluster, ShortName& name);
// Writes a new entry into a directory, growing a subdirectory when it is full.
Result add_entry(Volume& volume, uint32_t parent_cluster, const ShortName& name, uint8_t attribute, uint32_t cluster,
                 uint32_t size, EntryPlace& place);
// Marks the entry at `index` of a directory deleted, the long-name entries before it first.
Result delete_entry(Volume& volume, uint32_t parent_cluster, uint32_t index);
// Fills a FileInfo from 32 entry bytes.
void decode_entry(const uint8_t* entry, FileInfo& info);

}  // namespace platform::fat::internal
