// Helpers of the file trace's tests: the test disks (FAT12 and FAT16 images made by
// mkfs.fat and filled by mcopy/mmd, some with patched directories and FATs), the FAT read
// back from an image's bytes, and the trace lines taken apart into their entries.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/boot_sector.h"
#include "platform/testing/images.h"
#include "toolbox/test_support.h"

namespace file_trace::testing {

using platform::testing::ImageSpec;
using Options = std::vector<std::pair<std::string, std::string>>;

// The disks, made once per test program and removed at its end.
//   A: floppy.img, 1.44 MB FAT12 (1 sector a cluster), label TARNWEL. Root: ONE.TXT (one
//      cluster), A.C, AB.CD, MAKEFILE, the directory DIR holding 40 files F0001.TXT to
//      F0040.TXT (so that its chain has three clusters) and LAST.TXT in its third cluster,
//      and FRAG.BIN (fragmented around a deleted file).
//   C: a host folder with the directory TEMP (the block store's place).
//   D: hard.img, 40 MB FAT16 behind a partition table (4 sectors a cluster, FAT of 80
//      sectors), label HARDDISK. Root: XAB (an archive whose entry holds "AB" and nine
//      blanks from its second byte), AB, HARDDISK (a file named like the label), EMPTY.TXT
//      (0 bytes), FRAG.BIN (fragmented), DIR\SUB\DEEP.TXT, LOOP\ (80 files L0001.TXT ...,
//      two clusters) with LOOP\HIDDEN.TXT in its second cluster.
//   E: big.img, 24 MB FAT16 with 1 sector a cluster (FAT of 191 sectors): FILL.BIN (16400
//      clusters), EXACT.BIN (8184 clusters: the end mark is the first entry of line 1024),
//      LONG.BIN (8185 clusters: cut there), HIGH.TXT (first cluster above 32767).
//   F: huge.img, 200 MB FAT16 with 64 sectors (32 KB) a cluster and 2048 root entries:
//      1100 empty files before LATE.TXT in the root, and BIGDIR\INNER.TXT.
class TraceDisks {
 public:
  static const TraceDisks& get();
  ImageSpec floppy, hard, big, huge;
  std::string host;  // the folder of C:
  // The drive options: A: floppy, C: host folder (current), D: hard, E: big, F: huge; then
  // `extra`, whose drives take the place of the test disks of their letters.
  Options drive_options(const Options& extra = {}) const;
  std::string path(const std::string& name) const { return folder_.file(name); }

 private:
  TraceDisks();
  platform::testing::TempFolder folder_;
};

// The BIOS parameter block of an image, read from its bytes.
using Geometry = platform::testing::BootGeometry;
inline Geometry geometry_of(const ImageSpec& image) { return platform::testing::boot_geometry_of(image); }

// The FAT entry of a cluster as the first FAT of the image holds it; set_fat_entry writes
// every FAT copy.
uint32_t fat_entry(const ImageSpec& image, uint32_t cluster);
void set_fat_entry(const ImageSpec& image, uint32_t cluster, uint32_t value);

// The clusters of a chain read from the image's FAT, from `start` up to (not including) the
// first value that is not a data cluster; that value goes to `end`.
std::vector<uint32_t> fat_chain_of(const ImageSpec& image, uint32_t start, uint32_t* end = nullptr);

// The clusters of a file as mshowfat lists them ("::/DIR/FILE").
std::vector<uint32_t> mshowfat_clusters(const ImageSpec& image, const std::string& file);

// The entries of trace lines, split at blanks ("000123-000126", "*EOF", "1234-1237").
std::vector<std::string> entry_tokens(const std::vector<std::string>& lines, int count);

// The entries a trace of these clusters shows, with the mark that ends it ("*EOF" or
// "*Bad"), in hex or decimal.
std::vector<std::string> expected_tokens(const Geometry& g, const std::vector<uint32_t>& clusters, bool hex,
                                         const std::string& mark = "*EOF");

// The trace lines of these clusters as the program writes them: the entries (hex or
// decimal) and the mark ("*EOF" or "*Bad"), 8 to a line with one sector a cluster, else 4.
std::vector<std::string> expected_lines(const Geometry& g, const std::vector<uint32_t>& clusters, bool hex,
                                        const std::string& mark = "*EOF");

// Overwrites bytes of the volume from byte `offset` of it.
void patch_image(const ImageSpec& image, uint64_t offset, const std::string& bytes);

// Sets the first-cluster field of the root directory entry whose name field is
// `entry_name` (11 bytes, "FRAG    BIN").
void set_start_cluster(const ImageSpec& image, const std::string& entry_name, uint32_t cluster);

// A copy of an image in the test folder, to patch.
ImageSpec copy_image(const ImageSpec& image, const std::string& name);

// A headless machine on the test disks (and `extra` options after them) running
// `script`, with fresh toolbox, disk and trace states, started by the file trace's frame
// steps without its questions (current_path "C:\").
class TraceMachine : public toolbox::testing::ToolboxMachine {
 public:
  explicit TraceMachine(const std::string& script = "", const Options& extra = {});
};

// What the trace does before it builds its lines, for the file at `path` ("D:\DIR\F.TXT"):
// the boot sector, the FAT and the path walk. FALSE when a read failed.
bool load_and_walk(const std::string& path);

}  // namespace file_trace::testing
