// A FAT12/FAT16 file system driver over a sector device (device.h).
//
// The caller owns every object: a Volume mounted on a device, and the File and Dir
// objects opened on it. Every call returns a Result. Paths are inside the volume, from
// its root: components separated by "\" (or "/"), 8.3 names matched without regard to
// case (names.h); "." and ".." name the directory itself and its parent.
//
// Every mount gives the volume a new identity, which the File and Dir objects opened on
// it keep: a call on an object opened before the volume was mounted again (on the same
// device or another) or unmounted gets kInvalidObject and changes nothing.
//
// Sectors pass through one window per volume (one sector with a dirty flag). Every call
// leaves the window written back, so the device always holds what the calls did and a
// caller may read and write sectors directly (read_sectors/write_sectors) between calls.
// Writing to the first FAT is mirrored to every other FAT copy when the window is
// written back, and nowhere else.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fat/device.h"
#include "platform/fat/names.h"

namespace platform::fat {

enum class Result : uint8_t {
  kOk = 0,            // done
  kDiskError,         // the device could not read or write a sector
  kCorrupt,           // the volume's structures contradict themselves (a cluster chain that loops,
                      // leaves the volume or ends early; a directory chain likewise)
  kNotReady,          // no file system is mounted on the volume
  kNoFile,            // the file or directory named last in the path does not exist
  kNoPath,            // a directory on the way to it does not exist
  kInvalidName,       // a path component is not an 8.3 name (or holds a wildcard where none may stand)
  kDenied,            // refused: writing a read-only file, opening a directory as a file, removing a
                      // file as a directory or the other way round, the root as a target, a
                      // directory moved into itself, an object opened without the right mode
  kExists,            // an entry of the new name is already there
  kNotEmpty,          // the directory holds entries besides "." and ".."
  kFull,              // no free cluster is left, or the root directory has no free entry
  kWriteProtected,    // the device is read-only
  kInvalidObject,     // the file or directory object is not open, or was opened on an earlier mount
  kNoFileSystem,      // the device holds no FAT12 or FAT16 volume (another file system, FAT32, or a
                      // boot sector with impossible values)
  kInvalidParameter,  // an argument outside what the call takes
};

// A short English text for a result, for messages and test output.
const char* result_text(Result result);

enum class FatType : uint8_t { kNone = 0, kFat12 = 12, kFat16 = 16 };

inline constexpr uint64_t kNoSector = ~uint64_t{0};

// The clock that stamps created and written entries: DOS date in the high word, DOS
// time in the low word. Without one, entries get 1 January 1980, 00:00:00.
using Timestamp = uint32_t (*)();

struct Volume {
  SectorDevice* device = nullptr;
  FatType type = FatType::kNone;
  Timestamp timestamp = nullptr;

  // From the boot sector.
  uint32_t bytes_per_sector = 0;
  uint32_t sectors_per_cluster = 0;
  uint32_t reserved_sectors = 0;
  uint32_t fat_count = 0;
  uint32_t root_entries = 0;
  uint32_t sectors_per_fat = 0;
  uint32_t total_sectors = 0;
  uint32_t serial = 0;
  // Derived: the areas of the volume, in sectors from its boot sector.
  uint32_t fat_start = 0;
  uint32_t root_start = 0;
  uint32_t root_sectors = 0;
  uint32_t data_start = 0;
  uint32_t cluster_count = 0;  // clusters 2 .. cluster_count + 1 exist

  // The sector window.
  std::vector<uint8_t> window;
  uint64_t window_sector = kNoSector;
  bool window_dirty = false;
  uint32_t allocation_hint = 2;  // where the search for a free cluster begins
  uint32_t generation = 0;       // counts direct sector writes, so open files look again; kept by a new mount
  uint64_t mount_id = 0;         // this mount's identity, unique in the process; 0 when not mounted
};

// Mounts the device's volume: reads and checks the boot sector. kNoFileSystem leaves the
// volume unmounted (type kNone) but still attached to the device for sector access. A
// volume mounted before has its window written back first; when that fails, the call
// returns the failure and leaves the volume as it was (its open objects too). Otherwise
// the objects opened before are invalid from now on, whatever the result.
Result mount(Volume& volume, SectorDevice& device);
// Writes the window back and detaches the device; the objects opened on it are invalid.
Result unmount(Volume& volume);

// --- Sectors and clusters -------------------------------------------------------------
// Direct sector transfers, kept in step with the window. Work on an unmounted volume too.
Result read_sectors(Volume& volume, uint64_t first, uint32_t count, uint8_t* out);
Result write_sectors(Volume& volume, uint64_t first, uint32_t count, const uint8_t* data);
// Writes the window back when it is dirty (mirroring a FAT sector to every FAT copy).
Result sync_window(Volume& volume);
// Forgets the sector the volume holds (the window, dirty or not, is dropped unwritten),
// so that the next call reads the disk as it is: for a disk that someone else may have
// changed. With `entries`, open files also read their directory entries again.
void forget_sectors(Volume& volume, bool entries);

bool valid_cluster(const Volume& volume, uint32_t cluster);
// First sector of a cluster: (cluster - 2) x sectors per cluster + data start.
uint64_t cluster_to_sector(const Volume& volume, uint32_t cluster);
// The cluster that holds a data sector; 0 for a sector before the data area.
uint32_t sector_to_cluster(const Volume& volume, uint64_t sector);
// TRUE for a FAT entry that ends a chain (FF8h-FFFh, FFF8h-FFFFh).
bool is_end_of_chain(const Volume& volume, uint32_t entry);
// The FAT entry of a cluster, and setting it (in the first FAT; the others follow when
// the window is written back).
Result fat_entry(Volume& volume, uint32_t cluster, uint32_t& entry);
Result set_fat_entry(Volume& volume, uint32_t cluster, uint32_t entry);
// The clusters of the chain that starts at `start`, in order. kCorrupt when a link
// leaves the volume, points to a free or bad cluster, or the chain is longer than the
// volume has clusters (it loops).
Result cluster_chain(Volume& volume, uint32_t start, std::vector<uint32_t>& clusters);
// Free clusters, counted in the FAT.
Result free_clusters(Volume& volume, uint32_t& count);
// The volume label from the root directory ("" when there is none).
Result volume_label(Volume& volume, std::string& label);

// --- Directory entries ------------------------------------------------------------------
struct FileInfo {
  std::string name;  // NAME.EXT ("" at the end of a directory); the label as NAME.EXT too
  ShortName short_name{};
  uint8_t attribute = 0;
  uint16_t time = 0;  // DOS time and date of the last write
  uint16_t date = 0;
  uint32_t size = 0;
  uint32_t cluster = 0;  // first cluster, 0 for an empty file (and for ".." of a root child)
};

struct Dir {
  Volume* volume = nullptr;
  uint64_t mount_id = 0;       // the volume's identity at the open
  uint32_t start_cluster = 0;  // 0: the root directory
  uint32_t index = 0;          // next entry to read
  uint32_t cluster = 0;        // the cluster that holds entry `index` (subdirectories)
  uint32_t steps = 0;          // clusters followed so far, bounds a looping chain
  ShortName pattern{};         // of find_first
  uint8_t attributes = 0;      // of find_first
};

// Opens a directory for reading its entries ("" or "\" is the root).
Result open_dir(Volume& volume, Dir& dir, std::string_view path);
// The next entry in the directory's own order, deleted and long-name entries passed
// over; info.name is "" at the end. A Dir holds nothing to release.
Result read_dir(Dir& dir, FileInfo& info);
// The first entry of the directory `path` that fits the pattern ("*.*", "A?C.*") and
// the attribute mask (names.h attribute_matches); info.name is "" when none does.
Result find_first(Volume& volume, Dir& dir, FileInfo& info, std::string_view path, std::string_view pattern,
                  uint8_t attributes);
Result find_next(Dir& dir, FileInfo& info);
// The entry of a file or directory (not the root).
Result stat(Volume& volume, std::string_view path, FileInfo& info);

Result make_directory(Volume& volume, std::string_view path);
// Removes an empty directory (kNotEmpty otherwise, kDenied for a file).
Result remove_directory(Volume& volume, std::string_view path);
// Deletes a file (kDenied for a directory or a read-only file).
Result remove_file(Volume& volume, std::string_view path);
// Gives a file or directory a new name, also in another directory of the volume; the
// new name must not exist. A moved directory's ".." follows it.
Result rename(Volume& volume, std::string_view from, std::string_view to);

// --- Files ------------------------------------------------------------------------------
// Open modes, combined with |.
inline constexpr uint8_t kRead = 0x01;          // reading allowed
inline constexpr uint8_t kWrite = 0x02;         // writing allowed
inline constexpr uint8_t kOpenExisting = 0x00;  // the file must exist
inline constexpr uint8_t kCreateNew = 0x04;     // the file must not exist; it is created
inline constexpr uint8_t kCreateAlways = 0x08;  // created, or emptied when it exists
inline constexpr uint8_t kOpenAlways = 0x10;    // opened, or created when missing
inline constexpr uint8_t kOpenAppend = 0x30;    // as kOpenAlways, positioned at the end

struct File {
  Volume* volume = nullptr;
  uint64_t mount_id = 0;       // the volume's identity at the open
  uint8_t mode = 0;
  bool modified = false;
  uint32_t size = 0;
  uint32_t position = 0;
  uint32_t start_cluster = 0;
  uint32_t cluster = 0;        // a known cluster of the chain (0: none yet)
  uint32_t cluster_index = 0;  // its index in the chain
  uint64_t entry_sector = 0;   // where the file's directory entry lies
  uint32_t entry_offset = 0;
  uint32_t generation = 0;
};

Result open(Volume& volume, File& file, std::string_view path, uint8_t mode);
// Reads up to out.size() bytes from the position; `done` says how many (fewer at the end).
Result read(File& file, std::span<uint8_t> out, uint32_t& done);
// Writes at the position, growing the file; a position beyond the end is reached with
// zero bytes first. On kFull, `done` bytes were written.
Result write(File& file, std::span<const uint8_t> data, uint32_t& done);
// Moves the position (any value; reading beyond the end gives nothing).
Result seek(File& file, uint32_t position);
// Cuts the file at its position.
Result truncate(File& file);
// Writes the file's size, first cluster and time stamp to its directory entry.
Result sync(File& file);
// Writes the entry as sync does and releases the object (also when it is refused).
Result close(File& file);

}  // namespace platform::fat
