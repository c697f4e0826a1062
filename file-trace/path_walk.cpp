#include "file-trace/path_walk.h"

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "disk/sector_access.h"
#include "disk/state.h"
#include "file-trace/fat_chain.h"
#include "file-trace/state.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/texts.h"

namespace file_trace {
namespace {

constexpr int32_t kLargestRead = 63;  // sectors of 512 bytes that one string holds
constexpr size_t kEntrySize = 32;
constexpr size_t kNameSize = 11;
constexpr size_t kAttributeOffset = 11;
constexpr size_t kClusterOffset = 26;
constexpr uint8_t kVolumeLabel = 0x08;
constexpr char kDeletedMark = '\xE5', kDeletedMarkStandIn = '\x05';
constexpr int kDirectoryMissing = -3;
constexpr int kFileMissing = -2;

enum class Lookup { kFound, kMissing, kReadFailed };

uint8_t byte_at(const std::string& bytes, size_t i) { return static_cast<uint8_t>(bytes[i]); }

// The components of trace_file_path behind its drive: the directories, then the file.
std::vector<std::string> path_components() {
  const std::string& path = vars().trace_file_path;
  std::vector<std::string> parts;
  size_t from = path.find('\\');
  while (from != std::string::npos) {
    const size_t to = path.find('\\', from + 1);
    parts.push_back(path.substr(from + 1, to == std::string::npos ? std::string::npos : to - from - 1));
    from = to;
  }
  return parts;
}

// Looks directory_name up in the entries of sector_buffer; its first cluster goes to
// current_cluster.
bool find_in_buffer() {
  auto& t = vars();
  const std::string& data = disk::vars().sector_buffer;
  for (size_t at = 0; at + kEntrySize <= data.size(); at += kEntrySize) {
    if (data.compare(at, kNameSize, t.directory_name) != 0) continue;
    if (byte_at(data, at + kAttributeOffset) & kVolumeLabel) continue;
    t.current_cluster = byte_at(data, at + kClusterOffset) + byte_at(data, at + kClusterOffset + 1) * 256;
    return true;
  }
  return false;
}

// Looks directory_name up in `count` sectors from `first`, read in pieces of at most 63
// sectors of equal size.
Lookup find_in_sectors(int32_t first, int32_t count) {
  auto& d = disk::vars();
  if (count <= 0) return Lookup::kMissing;
  const int32_t pieces = (count + kLargestRead - 1) / kLargestRead;
  const int32_t piece = (count + pieces - 1) / pieces;
  for (int32_t done = 0; done < count; done += piece) {
    d.current_sector = first + done;
    disk::read_sectors_by_letter(std::min(piece, count - done));
    if (!d.read_ok) return Lookup::kReadFailed;
    if (find_in_buffer()) return Lookup::kFound;
  }
  return Lookup::kMissing;
}

Lookup find_in_root() { return find_in_sectors(disk::vars().root_start_sector, vars().root_sectors); }

// Looks directory_name up in the directory whose chain starts at `cluster`, one cluster
// at a time in chain order.
Lookup find_in_directory(int64_t cluster) {
  auto& t = vars();
  const int32_t sectors = disk::vars().sectors_per_cluster;
  std::set<int64_t> visited;
  while (is_data_cluster(cluster) && visited.insert(cluster).second) {
    const Lookup found = find_in_sectors(static_cast<int32_t>(cluster_first_sector(cluster)), sectors);
    if (found != Lookup::kMissing) return found;
    t.current_cluster = cluster;
    next_cluster();
    cluster = t.current_cluster;
  }
  return Lookup::kMissing;
}

}  // namespace

void to_directory_name() {
  std::string& name = vars().directory_name;
  const size_t dot = name.find('.');
  std::string base = name.substr(0, dot);
  std::string extension = dot == std::string::npos ? "" : name.substr(dot + 1);
  base.resize(8, ' ');
  extension.resize(3, ' ');
  name = base + extension;
  // A first byte E5h would mark a deleted entry; the directory holds it as 05h.
  if (name[0] == kDeletedMark) name[0] = kDeletedMarkStandIn;
}

void find_start_cluster() {
  auto& t = vars();
  auto& d = disk::vars();
  t.root_sectors = static_cast<uint16_t>(d.root_entries) / 16;
  t.data_start_sector = d.root_start_sector + t.root_sectors;
  const std::vector<std::string> components = path_components();
  int64_t directory_cluster = 0;
  for (size_t i = 0; i < components.size(); ++i) {
    const bool is_file = i + 1 == components.size();
    t.directory_name = platform::to_upper_437(components[i]);
    to_directory_name();
    const Lookup found = i == 0 ? find_in_root() : find_in_directory(directory_cluster);
    if (found == Lookup::kReadFailed) return;
    if (found == Lookup::kMissing) platform::raise_error(is_file ? kFileMissing : kDirectoryMissing);
    directory_cluster = t.current_cluster;
    if (is_file) t.first_sector = static_cast<int32_t>(cluster_first_sector(t.current_cluster));
  }
  t.start_cluster = static_cast<int32_t>(t.current_cluster);
}

}  // namespace file_trace
