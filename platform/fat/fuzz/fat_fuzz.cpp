// Fuzz target: any bytes as a disk image file: a volume, a hard disk whose partition table
// places one, or an image shorter than its boot sector says. Placing, mounting, walking
// every directory, following every chain, reading files and making changes must end
// without a crash, a sanitizer report or a hang, whatever the bytes hold.
//
// An image cut short runs a second time with its missing end as zero bytes. When that
// volume (or an image that was whole) starts consistent (every chain as long as its
// file, no cluster in two chains, no used cluster outside a chain), every change must
// leave it so; the first change that does not ends the run with the problem named.
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/fat/fat.h"

namespace {

using namespace platform::fat;

constexpr uint64_t kMostPaddedBytes = 32ull << 20;

// The fuzz input as a file that the image device opens by name: one memory file, refilled
// for every input.
class ImageFile {
 public:
  ImageFile() : fd_(memfd_create("fat_fuzz", 0)), path_("/proc/self/fd/" + std::to_string(fd_)) {}
  ~ImageFile() { ::close(fd_); }
  ImageFile(const ImageFile&) = delete;
  ImageFile& operator=(const ImageFile&) = delete;
  void fill(const uint8_t* data, size_t size) {
    if (ftruncate(fd_, 0) != 0 || pwrite(fd_, data, size, 0) != static_cast<ssize_t>(size)) std::abort();
  }
  void extend(uint64_t size) {
    if (ftruncate(fd_, static_cast<off_t>(size)) != 0) std::abort();
  }
  const std::string& path() const { return path_; }

 private:
  int fd_;
  std::string path_;
};

// --- Consistency --------------------------------------------------------------------------
// Judged from the first FAT as the device holds it, decoded here and not by the driver.
// The checks give the fuzzer no coverage to steer by (and cost less without it).
#define NOT_STEERING __attribute__((no_sanitize("coverage")))

struct FatCopy {
  std::vector<uint32_t> entries;  // by cluster
  uint32_t end_mark = 0;          // entries from here on end a chain
  uint32_t bad_mark = 0;
};

NOT_STEERING bool load_fat(Volume& volume, FatCopy& fat) {
  std::vector<uint8_t> bytes(size_t{volume.sectors_per_fat} * volume.bytes_per_sector);
  if (read_sectors(volume, volume.fat_start, volume.sectors_per_fat, bytes.data()) != Result::kOk) return false;
  const bool fat12 = volume.type == FatType::kFat12;
  fat.end_mark = fat12 ? 0xFF8 : 0xFFF8;
  fat.bad_mark = fat12 ? 0xFF7 : 0xFFF7;
  fat.entries.assign(volume.cluster_count + 2, 0);
  for (uint32_t cluster = 2; cluster < volume.cluster_count + 2; ++cluster) {
    const size_t at = fat12 ? cluster * 3 / 2 : cluster * 2;
    const uint32_t pair = bytes[at] | uint32_t{bytes[at + 1]} << 8;
    fat.entries[cluster] = !fat12 ? pair : (cluster & 1) ? pair >> 4 : pair & 0xFFF;
  }
  return true;
}

// The clusters of the chain from `start`; FALSE when it leaves the volume, meets a free or
// bad cluster, or loops.
NOT_STEERING bool follow(const FatCopy& fat, uint32_t start, std::vector<uint32_t>& chain) {
  chain.clear();
  for (uint32_t cluster = start; cluster != 0;) {
    if (cluster < 2 || cluster >= fat.entries.size() || chain.size() >= fat.entries.size()) return false;
    chain.push_back(cluster);
    const uint32_t next = fat.entries[cluster];
    if (next == 0 || next == fat.bad_mark) return false;
    cluster = next >= fat.end_mark ? 0 : next;
  }
  return true;
}

// One directory entry as the device holds it.
struct RawEntry {
  std::string name;  // the 11 bytes of the name
  uint8_t attribute = 0;
  uint32_t cluster = 0;
  uint32_t size = 0;
};

// The live entries of a directory, read from its sectors (the root's area, or the clusters
// of its chain); FALSE when a sector cannot be read or bytes other than zero follow the
// entry that ends the directory (those would come alive when a new entry takes its place).
NOT_STEERING bool read_entries(Volume& volume, const std::vector<uint32_t>& chain, std::vector<RawEntry>& entries) {
  // The runs of sectors: the root's area, or each cluster of the chain.
  std::vector<std::pair<uint64_t, uint32_t>> runs;
  if (chain.empty()) runs.emplace_back(volume.root_start, volume.root_sectors);
  for (const uint32_t cluster : chain) runs.emplace_back(cluster_to_sector(volume, cluster), volume.sectors_per_cluster);
  entries.clear();
  bool ended = false;
  std::vector<uint8_t> bytes;
  for (const auto& [first, count] : runs) {
    bytes.resize(size_t{count} * volume.bytes_per_sector);
    if (read_sectors(volume, first, count, bytes.data()) != Result::kOk) return false;
    for (size_t offset = 0; offset < bytes.size(); offset += 32) {
      const uint8_t* entry = bytes.data() + offset;
      if (ended || entry[0] == 0) {
        ended = true;
        if (std::any_of(entry, entry + 32, [](uint8_t b) { return b != 0; })) return false;
        continue;
      }
      if (entry[0] == 0xE5 || entry[11] == 0x0F) continue;  // deleted, or a piece of a long name
      entries.push_back({std::string(reinterpret_cast<const char*>(entry), 11), entry[11],
                         uint32_t{entry[26]} | uint32_t{entry[27]} << 8,
                         uint32_t{entry[28]} | uint32_t{entry[29]} << 8 | uint32_t{entry[30]} << 16 |
                             uint32_t{entry[31]} << 24});
    }
  }
  return true;
}

// The problem of one entry's chain: its length against its size (files), or none (directories).
NOT_STEERING std::string chain_problem(const Volume& volume, const FatCopy& fat, const RawEntry& entry, const std::string& name,
                          std::vector<uint32_t>& chain) {
  if (!follow(fat, entry.cluster, chain)) return name + ": the chain is broken";
  const uint64_t per_cluster = uint64_t{volume.sectors_per_cluster} * volume.bytes_per_sector;
  const bool directory = entry.attribute & kAttrDirectory;
  const uint64_t wanted = directory ? std::max<uint64_t>(chain.size(), 1) : (entry.size + per_cluster - 1) / per_cluster;
  if (chain.size() != wanted)
    return name + ": " + std::to_string(chain.size()) + " clusters for " + std::to_string(entry.size) + " bytes";
  return "";
}

// Marks the clusters of one chain as owned; a problem when one is owned already.
NOT_STEERING std::string claim(std::vector<bool>& owned, const std::vector<uint32_t>& chain, const std::string& name) {
  for (const uint32_t cluster : chain) {
    if (owned[cluster]) return name + ": cluster " + std::to_string(cluster) + " is in two chains";
    owned[cluster] = true;
  }
  return "";
}

// The first inconsistency of the volume, "" when there is none.
NOT_STEERING std::string inconsistency(Volume& volume) {
  FatCopy fat;
  if (!load_fat(volume, fat)) return "the FAT cannot be read";
  std::vector<bool> owned(fat.entries.size());
  struct Pending {
    std::string path;
    std::vector<uint32_t> chain;  // empty for the root
  };
  std::vector<Pending> pending{{"", {}}};
  std::vector<RawEntry> entries;
  while (!pending.empty()) {
    const Pending directory = std::move(pending.back());
    pending.pop_back();
    if (!read_entries(volume, directory.chain, entries)) return directory.path + "\\: the directory is damaged";
    for (const RawEntry& entry : entries) {
      if (entry.name[0] == '.' || (entry.attribute & kAttrVolumeLabel)) continue;
      const std::string name = directory.path + "\\" + entry.name;
      std::vector<uint32_t> chain;
      if (std::string p = chain_problem(volume, fat, entry, name, chain); !p.empty()) return p;
      if (std::string p = claim(owned, chain, name); !p.empty()) return p;
      if (entry.attribute & kAttrDirectory) pending.push_back({name, std::move(chain)});
    }
  }
  for (uint32_t cluster = 2; cluster < fat.entries.size(); ++cluster) {
    const uint32_t entry = fat.entries[cluster];
    if (entry != 0 && entry != fat.bad_mark && !owned[cluster])
      return "cluster " + std::to_string(cluster) + " is used but in no chain";
  }
  return "";
}

// --- Reading ------------------------------------------------------------------------------

void walk(Volume& volume) {
  std::vector<std::string> pending{""};
  for (int visited = 0; !pending.empty() && visited < 32; ++visited) {
    const std::string path = pending.back();
    pending.pop_back();
    Dir dir;
    FileInfo info;
    Result r = find_first(volume, dir, info, path, "*.*", 0x3F);
    for (int n = 0; r == Result::kOk && !info.name.empty() && n < 512; ++n) {
      const std::string child = path + "\\" + info.name;
      if (info.name != "." && info.name != ".." && !(info.attribute & kAttrVolumeLabel)) {
        if (info.attribute & kAttrDirectory) {
          pending.push_back(child);
        } else {
          File file;
          if (open(volume, file, child, kRead) == Result::kOk) {
            uint8_t buffer[4096];
            uint32_t done = 0;
            read(file, buffer, done);
            seek(file, info.size / 2);
            read(file, buffer, done);
            close(file);
          }
        }
        std::vector<uint32_t> chain;
        if (info.cluster != 0) cluster_chain(volume, info.cluster, chain);
      }
      r = find_next(dir, info);
    }
  }
}

// --- Changing -----------------------------------------------------------------------------

// Changes to a volume, each call of the driver that writes checked afterwards when the
// volume started consistent.
class Changes {
 public:
  Changes(Volume& volume, bool check) : volume_(volume), check_(check) {}

  void run() {
    write_at("\\FUZZ.TXT", kCreateAlways, 0, 1500);
    write_at("\\FUZZ.TXT", kOpenExisting, 700, 0, true);  // cut
    write_at("\\FUZZ.TXT", kOpenExisting, 5000, 10);      // beyond the end
    write_at("\\FUZZ.TXT", kOpenAppend, 0, 600);
    write_at("\\FUZZ.TXT", kOpenExisting, 0, 0, true);    // cut to nothing
    after("making a directory", make_directory(volume_, "\\FUZZDIR"));
    for (int i = 0; i < 16; ++i) write_at(numbered(i).c_str(), kCreateNew, 0, 1 + i * 37);  // the directory grows
    after("moving a file", rename(volume_, "\\FUZZ.TXT", "\\FUZZDIR\\MOVED.TXT"));
    after("making a directory", make_directory(volume_, "\\FUZZDIR\\SUB"));
    after("moving a directory", rename(volume_, "\\FUZZDIR\\SUB", "\\SUB2"));
    write_at("\\SUB2\\BIG.BIN", kCreateAlways, 0, 65536);  // until the volume is full
    for (int i = 0; i < 16; ++i) after("removing a file", remove_file(volume_, numbered(i)));
    after("removing a file", remove_file(volume_, "\\FUZZDIR\\MOVED.TXT"));
    after("removing a file", remove_file(volume_, "\\SUB2\\BIG.BIN"));
    after("removing a directory", remove_directory(volume_, "\\FUZZDIR"));
    after("removing a directory", remove_directory(volume_, "\\SUB2"));
  }

 private:
  static std::string numbered(int i) {
    char name[32];
    std::snprintf(name, sizeof name, "\\FUZZDIR\\F%02d.TXT", i);
    return name;
  }

  // Opens a file, writes `count` bytes at `position` (the end for kOpenAppend), cuts it
  // there when asked, and closes it.
  void write_at(const char* path, uint8_t mode, uint32_t position, uint32_t count, bool cut = false) {
    static const std::vector<uint8_t> kBytes(64 * 1024, 0x5A);
    File file;
    if (after("opening a file", open(volume_, file, path, kRead | kWrite | mode)) != Result::kOk) return;
    if (mode != kOpenAppend) seek(file, position);
    uint32_t done = 0;
    after("writing", write(file, std::span(kBytes.data(), std::min<size_t>(count, kBytes.size())), done));
    if (cut) after("cutting a file", truncate(file));
    after("closing a file", close(file));
  }

  Result after(const char* what, Result result) {
    if (!check_) return result;
    if (const std::string problem = inconsistency(volume_); !problem.empty()) {
      std::fprintf(stderr, "fat_fuzz: after %s (%s): %s\n", what, result_text(result), problem.c_str());
      std::abort();
    }
    return result;
  }

  Volume& volume_;
  bool check_;
};

// One run over the image file: placed as the programs place it, mounted, read, changed,
// read again. Returns the size a whole image of the volume would have (0 when it does
// not mount), so a short image can be run once more in full.
uint64_t run(const ImageFile& image, bool whole_only) {
  const VolumePlacement placement = place_volume(image.path());
  ImageDevice device;
  if (!device.open(image.path(), placement.offset, placement.sector_size, false)) return 0;
  Volume volume;
  if (mount(volume, device) != Result::kOk) return 0;
  const uint64_t full_size = placement.offset + uint64_t{volume.total_sectors} * volume.bytes_per_sector;
  const bool whole = device.sector_count() >= volume.total_sectors;
  if (whole || !whole_only) {
    std::string label;
    volume_label(volume, label);
    uint32_t free = 0;
    free_clusters(volume, free);
    walk(volume);
    Changes(volume, whole && inconsistency(volume).empty()).run();
    walk(volume);
  }
  unmount(volume);
  return whole ? 0 : full_size;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ImageFile image;
  image.fill(data, size);
  const uint64_t full_size = run(image, false);
  if (full_size == 0 || full_size > kMostPaddedBytes) return 0;
  image.fill(data, size);
  image.extend(full_size);
  run(image, true);
  return 0;
}
