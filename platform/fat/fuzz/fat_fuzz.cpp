// Fuzz target: any bytes as a volume. Mounting, walking every directory, following every
// chain, reading files and making a few changes must end without a crash, a sanitizer
// report or a hang, whatever the boot sector and the directories hold.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/fat/fat.h"

namespace {

using namespace platform::fat;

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

void change(Volume& volume) {
  File file;
  if (open(volume, file, "\\FUZZ.TXT", kWrite | kCreateAlways) == Result::kOk) {
    static const uint8_t kBytes[1500] = {1, 2, 3};
    uint32_t done = 0;
    write(file, kBytes, done);
    seek(file, 700);
    truncate(file);
    close(file);
  }
  make_directory(volume, "\\FUZZDIR");
  rename(volume, "\\FUZZ.TXT", "\\FUZZDIR\\MOVED.TXT");
  remove_file(volume, "\\FUZZDIR\\MOVED.TXT");
  remove_directory(volume, "\\FUZZDIR");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryDevice device(std::vector<uint8_t>(data, data + size));
  Volume volume;
  if (mount(volume, device) != Result::kOk) return 0;
  std::string label;
  volume_label(volume, label);
  uint32_t free = 0;
  free_clusters(volume, free);
  walk(volume);
  change(volume);
  walk(volume);
  unmount(volume);
  return 0;
}
