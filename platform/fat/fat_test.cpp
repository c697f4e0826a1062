/*
 * Tests the FAT volume code by building a floppy image and a partitioned hard-disk image once per
 * suite with mtools, then comparing what the library lists, reads and frees against mtools, and
 * judging each write with fsck.fat. The suite fixture keeps both images and a map of every file's
 * expected bytes. Tests that write always work on a copy made with copy_of, so the two shared
 * images stay as built for the tests that only read. Mounted ties one image file to a Volume for
 * one scope, and its destructor unmounts so that changes reach the image before fsck or mtools
 * look at it. The last part feeds damaged, truncated, looping and remounted volumes to the same
 * calls and expects them to end with an error code rather than hang or change the image.
 */
#include "platform/fat/fat.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>

#include "platform/fat/bytes.h"
#include "platform/fat/device.h"
#include "platform/testing/images.h"

namespace platform::fat {

// A failed check names the result in words.
static void PrintTo(Result result, std::ostream* out) { *out << result_text(result); }

namespace {

using namespace testing;

// Files put on the images by mcopy, by path.
using Contents = std::map<std::string, std::string>;

// Packs a fixed date into the high 16 bits and a fixed time into the low 16, in FAT's packed date
// and time layout, so every entry written in the tests gets the same stamp whatever the host clock
// says.
uint32_t fixed_stamp() { return (uint32_t{(2024 - 1980) << 9 | 12 << 5 | 10} << 16) | (12u << 11 | 30u << 5); }

// Opening the device must come before mount, and the members are declared device first, so the
// volume is unmounted in the destructor body while its device still exists.
struct Mounted {
  ImageDevice device;
  Volume volume;
  Mounted(const ImageSpec& image, bool read_only = false) {
    // The offset is found from the image itself and checked against the one the image was built
    // with, which catches a wrong partition lookup before any file test runs.
    const VolumePlacement placement = place_volume(image.path);
    EXPECT_EQ(placement.offset, image.offset);
    EXPECT_TRUE(device.open(image.path, placement.offset, placement.sector_size, read_only));
    volume.timestamp = fixed_stamp;
    EXPECT_EQ(mount(volume, device), Result::kOk);
  }
  ~Mounted() { unmount(volume); }
};

// The listing ends when find_next hands back an empty name; the dot entries are dropped and the
// names sorted so the result can be compared with mdir_names as a whole vector.
std::vector<std::string> list_names(Volume& volume, const std::string& path) {
  Dir dir;
  FileInfo info;
  std::vector<std::string> names;
  EXPECT_EQ(find_first(volume, dir, info, path, "*.*", 0x37), Result::kOk);
  while (!info.name.empty()) {
    if (info.name != "." && info.name != "..") names.push_back(info.name);
    EXPECT_EQ(find_next(dir, info), Result::kOk);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The buffer is sized from the file's recorded size, and one read call is expected to fill it
// completely.
std::string read_all(Volume& volume, const std::string& path) {
  File file;
  EXPECT_EQ(open(volume, file, path, kRead), Result::kOk) << path;
  std::string bytes(file.size, '\0');
  uint32_t done = 0;
  EXPECT_EQ(read(file, {reinterpret_cast<uint8_t*>(bytes.data()), bytes.size()}, done), Result::kOk);
  EXPECT_EQ(done, bytes.size());
  close(file);
  return bytes;
}

// An open failure is returned before anything is written; the result of close is not checked, so
// only the open or write result reaches the caller.
Result write_all(Volume& volume, const std::string& path, const std::string& bytes, uint8_t mode) {
  File file;
  if (const Result r = open(volume, file, path, mode); r != Result::kOk) return r;
  uint32_t done = 0;
  const Result r = write(file, {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, done);
  close(file);
  return r;
}

uint64_t free_bytes(Volume& volume) {
  uint32_t count = 0;
  EXPECT_EQ(free_clusters(volume, count), Result::kOk);
  // The cluster count is widened to 64 bits before multiplying; on the hard disk, 4 sectors of 512
  // bytes make a 2048-byte cluster, so 10 free clusters give 20480 bytes.
  return uint64_t{count} * volume.sectors_per_cluster * volume.bytes_per_sector;
}

// The two images of the suite: a floppy with a few files and a directory, and a
// partitioned hard disk with nested directories and a file split in two pieces.
class FatImages : public ::testing::Test {
 protected:
  // Runs once for the whole suite; every put also records the bytes in contents, so the listing
  // test can check every file it finds without a second list.
  static void SetUpTestSuite() {
    folder = std::make_unique<TempFolder>();
    floppy = make_floppy(folder->file("floppy.img"));
    put(floppy, "README.TXT", "Tarnwel floppy\r\n");
    put(floppy, "DATA.BIN", pattern_bytes(3000, 1));
    mmd(floppy, "SUB");
    put(floppy, "SUB/NOTE.TXT", "note");
    put(floppy, "EMPTY.DAT", "");

    disk = make_hard_disk(folder->file("disk.img"), 20, true);
    put(disk, "ONE.BIN", pattern_bytes(10000, 2));
    put(disk, "TWO.BIN", pattern_bytes(10000, 3));
    put(disk, "THREE.BIN", pattern_bytes(10000, 4));
    // TWO.BIN is deleted to leave a hole of 5 clusters (10000 bytes at 2048 per cluster) and
    // erased from contents so no test expects to read it back.
    mdel(disk, "TWO.BIN");
    contents[disk.path].erase("TWO.BIN");
    // FRAG.BIN needs 15 clusters, 30000 rounded up to 2048, so it takes the 5 free clusters of the
    // hole and places the other 10 after THREE.BIN.
    put(disk, "FRAG.BIN", pattern_bytes(30000, 5));  // fills TWO's hole, then goes on after THREE
    mmd(disk, "DOS");
    mmd(disk, "DOS/DEEP");
    mmd(disk, "DOS/DEEP/DEEPER");
    put(disk, "DOS/DEEP/DEEPER/END.TXT", "the end");
    put(disk, "DOS/CMD.COM", pattern_bytes(4500, 6));
  }
  static void TearDownTestSuite() { folder.reset(); }

  // Every copy goes through the same host file, which is overwritten each time; contents is keyed
  // by image path, so a copy made later starts with no entries unless put is called on it.
  static void put(const ImageSpec& image, const std::string& path, const std::string& bytes) {
    const std::string host = folder->file("host.tmp");
    write_file(host, bytes);
    mcopy_in(image, host, path);
    contents[image.path][path] = bytes;
  }

  // A copy of an image for a test that writes.
  static ImageSpec copy_of(const ImageSpec& image, const std::string& name) {
    // overwrite_existing lets a loop reuse one name, so each pass starts again from the pristine
    // image; the partition offset is carried over unchanged.
    const std::string path = folder->file(name);
    std::filesystem::copy_file(image.path, path, std::filesystem::copy_options::overwrite_existing);
    return {path, image.offset};
  }

  // Static and shared by every test of the fixture; the folder, and so every image in it, is
  // removed in TearDownTestSuite.
  static inline std::unique_ptr<TempFolder> folder;
  static inline ImageSpec floppy, disk;
  static inline std::map<std::string, Contents> contents;
};

TEST_F(FatImages, FloppyGeometryAndLabel) {
  Mounted m(floppy);
  EXPECT_EQ(m.volume.type, FatType::kFat12);
  EXPECT_EQ(m.volume.bytes_per_sector, 512u);
  EXPECT_EQ(m.volume.sectors_per_cluster, 1u);
  EXPECT_EQ(m.volume.total_sectors, 2880u);
  // The 14 sectors between root_start and data_start are the floppy's 224 root entries at 32 bytes
  // each, 224 × 32 / 512 = 14.
  EXPECT_EQ(m.volume.root_start, 19u);
  EXPECT_EQ(m.volume.data_start, 33u);
  std::string label;
  EXPECT_EQ(volume_label(m.volume, label), Result::kOk);
  EXPECT_EQ(label, "TARNWEL");
}

TEST_F(FatImages, ListingsReadsAndFreeSpaceAgreeWithMtools) {
  for (const ImageSpec& image : {floppy, disk}) {
    SCOPED_TRACE(image.path);
    Mounted m(image);
    for (const std::string dir : {"", "SUB", "DOS", "DOS/DEEP", "DOS/DEEP/DEEPER"}) {
      // SUB exists only on the floppy and the DOS tree only on the disk, so each image is listed
      // only at paths it holds.
      if (dir == "SUB" && image.path != floppy.path) continue;
      if (dir.rfind("DOS", 0) == 0 && image.path != disk.path) continue;
      EXPECT_EQ(list_names(m.volume, dir), mdir_names(image, dir)) << dir;
    }
    for (const auto& [path, bytes] : contents[image.path]) {
      EXPECT_EQ(read_all(m.volume, path), bytes) << path;
      // Each file is checked twice, against the bytes that were put on the image and against what
      // mtype prints, so an error in either the library or the recorded contents shows.
      EXPECT_EQ(read_all(m.volume, path), mtype(image, path)) << path;
    }
    EXPECT_EQ(free_bytes(m.volume), mdir_free_bytes(image));
  }
}

TEST_F(FatImages, HardDiskIsFat16InItsPartitionAndTheFragmentedFileIsReadWhole) {
  Mounted m(disk);
  EXPECT_EQ(m.volume.type, FatType::kFat16);
  FileInfo info;
  // The lowercase name and the leading backslash must resolve to the same entry as FRAG.BIN.
  ASSERT_EQ(stat(m.volume, "\\frag.bin", info), Result::kOk);
  std::vector<uint32_t> chain;
  ASSERT_EQ(cluster_chain(m.volume, info.cluster, chain), Result::kOk);
  // 30000 bytes in 2048-byte clusters: (30000 + 2047) / 2048 = 15 clusters.
  EXPECT_EQ(chain.size(), (30000u + 2047) / 2048);
  bool split = false;
  // Any step from one cluster to a number other than the next one marks a break between the two
  // pieces.
  for (size_t i = 1; i < chain.size(); ++i) split |= chain[i] != chain[i - 1] + 1;
  EXPECT_TRUE(split) << "the test image should hold FRAG.BIN in two pieces";
  // Reading it across the seam in small steps, from an odd position.
  File file;
  ASSERT_EQ(open(m.volume, file, "FRAG.BIN", kRead), Result::kOk);
  // Starting at 777 and reading 333 bytes at a time makes most reads straddle sector and cluster
  // edges, including the jump from the hole to the clusters after THREE.BIN; a read that returns 0
  // bytes ends the loop.
  ASSERT_EQ(seek(file, 777), Result::kOk);
  std::string got;
  uint8_t chunk[333];
  uint32_t done = 0;
  do {
    ASSERT_EQ(read(file, chunk, done), Result::kOk);
    got.append(reinterpret_cast<char*>(chunk), done);
  } while (done > 0);
  EXPECT_EQ(got, contents[disk.path]["FRAG.BIN"].substr(777));
  // Adding 3 lands on the last of the cluster's 4 sectors, which must still map back to the same
  // cluster.
  EXPECT_EQ(sector_to_cluster(m.volume, cluster_to_sector(m.volume, chain[1]) + 3), chain[1]);
}

// Every kind of change, each on a fresh copy, then judged by fsck.fat and mtools.
struct Change {
  // apply runs while the copy is mounted and returns the first failure; check runs after unmount
  // and judges the image through mtools alone.
  const char* name;
  Result (*apply)(Volume&);
  void (*check)(const ImageSpec&);
};

// 70000 bytes take 35 clusters of 2048, enough to need many new clusters wherever it is written.
const std::string kNew = pattern_bytes(70000, 9);

const Change kChanges[] = {
    {"write in place",
     [](Volume& v) {
       File f;
       if (const Result r = open(v, f, "DOS\\CMD.COM", kRead | kWrite); r != Result::kOk) return r;
       // The 8 bytes at 2040 end exactly at 2048, so the patch fills the tail of the file's first
       // cluster without crossing into the second; the seek result is not checked.
       seek(f, 2040);
       uint32_t done = 0;
       const Result r = write(f, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>("PATCHED!"), 8), done);
       close(f);
       return r;
     },
     [](const ImageSpec& i) {
       std::string expected = pattern_bytes(4500, 6);
       expected.replace(2040, 8, "PATCHED!");
       EXPECT_EQ(mtype(i, "DOS/CMD.COM"), expected);
     }},
    {"create", [](Volume& v) { return write_all(v, "DOS\\DEEP\\NEW.DAT", kNew, kWrite | kCreateNew); },
     [](const ImageSpec& i) { EXPECT_EQ(mtype(i, "DOS/DEEP/NEW.DAT"), kNew); }},
    {"grow the fragmented file", [](Volume& v) { return write_all(v, "FRAG.BIN", kNew, kWrite | kOpenAppend); },
     [](const ImageSpec& i) { EXPECT_EQ(mtype(i, "FRAG.BIN"), pattern_bytes(30000, 5) + kNew); }},
    {"truncate",
     [](Volume& v) {
       File f;
       if (const Result r = open(v, f, "FRAG.BIN", kRead | kWrite); r != Result::kOk) return r;
       // truncate cuts the file at the current position, so FRAG.BIN keeps its first 12345 bytes
       // and the clusters after them are given back.
       seek(f, 12345);
       const Result r = truncate(f);
       close(f);
       return r;
     },
     [](const ImageSpec& i) { EXPECT_EQ(mtype(i, "FRAG.BIN"), pattern_bytes(30000, 5).substr(0, 12345)); }},
    {"write past the end",
     [](Volume& v) {
       File f;
       if (const Result r = open(v, f, "ONE.BIN", kRead | kWrite); r != Result::kOk) return r;
       // Seeking 5000 bytes past the 10000-byte end and writing one byte must leave a 15001-byte
       // file whose gap reads as zeros, as the check expects.
       seek(f, 15000);
       uint32_t done = 0;
       const Result r = write(f, std::span<const uint8_t>(reinterpret_cast<const uint8_t*>("X"), 1), done);
       close(f);
       return r;
     },
     [](const ImageSpec& i) { EXPECT_EQ(mtype(i, "ONE.BIN"), pattern_bytes(10000, 2) + std::string(5000, '\0') + "X"); }},
    {"delete", [](Volume& v) { return remove_file(v, "FRAG.BIN"); },
     [](const ImageSpec& i) {
       EXPECT_EQ(mdir_names(i, ""), (std::vector<std::string>{"DOS", "ONE.BIN", "THREE.BIN"}));
     }},
    {"rename in place", [](Volume& v) { return rename(v, "ONE.BIN", "UNO.DAT"); },
     [](const ImageSpec& i) { EXPECT_EQ(mtype(i, "UNO.DAT"), pattern_bytes(10000, 2)); }},
    {"move a file", [](Volume& v) { return rename(v, "THREE.BIN", "DOS\\DEEP\\3.BIN"); },
     [](const ImageSpec& i) {
       EXPECT_EQ(mtype(i, "DOS/DEEP/3.BIN"), pattern_bytes(10000, 4));
       EXPECT_EQ(mdir_names(i, ""), (std::vector<std::string>{"DOS", "FRAG.BIN", "ONE.BIN"}));
     }},
    {"move a directory", [](Volume& v) { return rename(v, "DOS\\DEEP\\DEEPER", "LIFTED"); },
     [](const ImageSpec& i) {
       EXPECT_EQ(mtype(i, "LIFTED/END.TXT"), "the end");
       EXPECT_EQ(mdir_names(i, "DOS/DEEP"), std::vector<std::string>{});
     }},
    {"make directories",
     [](Volume& v) {
       if (const Result r = make_directory(v, "NEWDIR"); r != Result::kOk) return r;
       return make_directory(v, "NEWDIR\\INNER");
     },
     [](const ImageSpec& i) { EXPECT_EQ(mdir_names(i, "NEWDIR"), std::vector<std::string>{"INNER"}); }},
    {"remove a directory",
     [](Volume& v) {
       // Any result other than kNotEmpty is turned into a failure so the assertion on apply stops,
       // because DEEP still holds DEEPER at that point.
       if (remove_directory(v, "DOS\\DEEP") != Result::kNotEmpty) return Result::kInvalidParameter;
       if (const Result r = remove_file(v, "DOS\\DEEP\\DEEPER\\END.TXT"); r != Result::kOk) return r;
       return remove_directory(v, "DOS\\DEEP\\DEEPER");
     },
     [](const ImageSpec& i) { EXPECT_EQ(mdir_names(i, "DOS/DEEP"), std::vector<std::string>{}); }},
    {"grow a directory",
     [](Volume& v) {
       // 2 KB clusters hold 64 entries: 100 files need a second and third cluster.
       for (int n = 0; n < 100; ++n)
         if (const Result r = write_all(v, "DOS\\F" + std::to_string(n) + ".TXT", std::to_string(n), kWrite | kCreateNew);
             r != Result::kOk)
           return r;
       return Result::kOk;
     },
     [](const ImageSpec& i) {
       // 102 names are the 100 new files plus DEEP and CMD.COM already in DOS; the dot entries are
       // not counted.
       EXPECT_EQ(mdir_names(i, "DOS").size(), 102u);
       EXPECT_EQ(mtype(i, "DOS/F99.TXT"), "99");
     }},
};

TEST_F(FatImages, EveryKindOfWriteLeavesACleanVolumeThatMtoolsSees) {
  for (const Change& change : kChanges) {
    SCOPED_TRACE(change.name);
    // Each change gets a fresh copy under the same name, so no change sees the effects of the one
    // before it.
    const ImageSpec image = copy_of(disk, "change.img");
    {
      Mounted m(image);
      // The inner scope ends the mount, so the volume is unmounted and written out before fsck and
      // mtools read the image.
      ASSERT_EQ(change.apply(m.volume), Result::kOk);
    }
    EXPECT_EQ(fsck_problems(image), "");
    change.check(image);
  }
}

TEST_F(FatImages, AFullFloppyRefusesMoreAndStaysClean) {
  const ImageSpec image = copy_of(floppy, "full.img");
  {
    Mounted m(image);
    const uint64_t room = free_bytes(m.volume);
    File f;
    ASSERT_EQ(open(m.volume, f, "BIG.DAT", kWrite | kCreateNew), Result::kOk);
    const std::string big = pattern_bytes(room + 1000, 11);
    uint32_t done = 0;
    EXPECT_EQ(write(f, {reinterpret_cast<const uint8_t*>(big.data()), big.size()}, done), Result::kFull);
    // done must equal the free space exactly, so the write fills every free cluster before it
    // reports kFull.
    EXPECT_EQ(done, room);
    close(f);
    EXPECT_EQ(free_bytes(m.volume), 0u);
    // A new directory needs a cluster of its own, and none are left.
    EXPECT_EQ(make_directory(m.volume, "NOROOM"), Result::kFull);
    // The root directory of a floppy has 224 entries.
    Result r = Result::kOk;
    // Empty files need only a directory entry, so they fill the root's fixed entries; the loop
    // stops at the first failure and 300 is just a bound above 224.
    for (int n = 0; r == Result::kOk && n < 300; ++n)
      r = write_all(m.volume, "E" + std::to_string(n), "", kWrite | kCreateNew);
    EXPECT_EQ(r, Result::kFull);
  }
  EXPECT_EQ(fsck_problems(image), "");
}

TEST_F(FatImages, ARenameWithinAFullDirectoryRenamesTheEntryWhereItStands) {
  const ImageSpec image = copy_of(floppy, "renamefull.img");
  // mtools stores this name as long-name entries plus the short entry LONGNA~1.TXT, which the
  // second rename below uses.
  put(image, "Long Name.txt", "long");  // a long name and its short entry
  {
    Mounted m(image);
    Result r = Result::kOk;
    for (int n = 0; r == Result::kOk && n < 300; ++n)
      r = write_all(m.volume, "E" + std::to_string(n), "", kWrite | kCreateNew);
    ASSERT_EQ(r, Result::kFull);
    // The root is full at this point, so each rename can only succeed by reusing the entry it
    // already occupies rather than taking a new one.
    EXPECT_EQ(rename(m.volume, "README.TXT", "README.BAK"), Result::kOk);
    EXPECT_EQ(rename(m.volume, "LONGNA~1.TXT", "LONG.BAK"), Result::kOk);
    EXPECT_EQ(rename(m.volume, "SUB", "SUB2"), Result::kOk);
  }
  EXPECT_EQ(fsck_problems(image), "");
  EXPECT_EQ(mtype(image, "README.BAK"), "Tarnwel floppy\r\n");
  EXPECT_EQ(mtype(image, "LONG.BAK"), "long");
  EXPECT_EQ(mtype(image, "SUB2/NOTE.TXT"), "note");
  EXPECT_EQ(mtype(image, "DATA.BIN"), pattern_bytes(3000, 1));
  const std::vector<std::string> names = mdir_names(image, "");
  // The old long name must also be gone, so renaming by the short name has to remove the long-name
  // entries that belong to it.
  for (const char* gone : {"README.TXT", "LONG NAME.TXT", "LONGNA~1.TXT", "SUB"})
    EXPECT_EQ(std::count(names.begin(), names.end(), gone), 0) << gone;
}

TEST_F(FatImages, RefusalsLeaveTheVolumeAsItWas) {
  const ImageSpec image = copy_of(disk, "refuse.img");
  {
    Mounted m(image);
    File f;
    FileInfo info;
    EXPECT_EQ(open(m.volume, f, "NOPE.TXT", kRead), Result::kNoFile);
    EXPECT_EQ(open(m.volume, f, "NOPE\\X.TXT", kRead), Result::kNoPath);
    // A file used as a directory in the middle of a path counts as a missing path, not a missing
    // file.
    EXPECT_EQ(open(m.volume, f, "ONE.BIN\\X.TXT", kRead), Result::kNoPath);
    EXPECT_EQ(open(m.volume, f, "DOS", kRead), Result::kDenied);
    EXPECT_EQ(open(m.volume, f, "TOOLONGNAME.TXT", kRead), Result::kInvalidName);
    EXPECT_EQ(open(m.volume, f, "A*.TXT", kRead), Result::kInvalidName);
    EXPECT_EQ(open(m.volume, f, "ONE.BIN", kWrite | kCreateNew), Result::kExists);
    EXPECT_EQ(make_directory(m.volume, "DOS"), Result::kExists);
    EXPECT_EQ(remove_directory(m.volume, "ONE.BIN"), Result::kDenied);
    EXPECT_EQ(remove_file(m.volume, "DOS"), Result::kDenied);
    EXPECT_EQ(remove_directory(m.volume, "\\"), Result::kDenied);
    // Moving a directory into its own subtree is refused.
    EXPECT_EQ(rename(m.volume, "DOS", "DOS\\DEEP\\DOS2"), Result::kDenied);
    EXPECT_EQ(rename(m.volume, "ONE.BIN", "THREE.BIN"), Result::kExists);
    EXPECT_EQ(rename(m.volume, "NOPE", "X"), Result::kNoFile);
    // Case is ignored, and . and .. are resolved while walking the path, so this reaches
    // DEEPER/END.TXT, which holds the 7 bytes of "the end".
    EXPECT_EQ(stat(m.volume, "dos\\deep\\..\\deep\\.\\DEEPER\\end.txt", info), Result::kOk);
    EXPECT_EQ(info.size, 7u);
  }
  EXPECT_EQ(fsck_problems(image), "");
  // Mounted only after the inner scope has unmounted the writable mount; in read-only mode writes
  // are refused and reads still work.
  Mounted read_only(image, true);
  EXPECT_EQ(write_all(read_only.volume, "NEW.TXT", "x", kWrite | kCreateNew), Result::kWriteProtected);
  EXPECT_EQ(remove_file(read_only.volume, "ONE.BIN"), Result::kWriteProtected);
  EXPECT_EQ(read_all(read_only.volume, "ONE.BIN"), pattern_bytes(10000, 2));
}

TEST_F(FatImages, DirectSectorWritesAreSeenByTheNextFileRead) {
  const ImageSpec image = copy_of(floppy, "direct.img");
  Mounted m(image);
  FileInfo info;
  ASSERT_EQ(stat(m.volume, "README.TXT", info), Result::kOk);
  File f;
  ASSERT_EQ(open(m.volume, f, "README.TXT", kRead), Result::kOk);
  uint8_t first[4];
  uint32_t done = 0;
  // Reading the first 4 bytes leaves the file part way into its first sector, so the library may
  // already hold that sector when the next read comes.
  ASSERT_EQ(read(f, first, done), Result::kOk);
  std::vector<uint8_t> sector(512);
  const uint64_t where = cluster_to_sector(m.volume, info.cluster);
  ASSERT_EQ(read_sectors(m.volume, where, 1, sector.data()), Result::kOk);
  sector[4] = 'X';
  ASSERT_EQ(write_sectors(m.volume, where, 1, sector.data()), Result::kOk);
  char rest[8] = {};
  ASSERT_EQ(read(f, std::span<uint8_t>(reinterpret_cast<uint8_t*>(rest), 4), done), Result::kOk);
  // The sector begins "Tarnwel floppy", so bytes 4 to 7 were "wel "; with byte 4 set to X the read
  // must return "Xel ", which shows the direct write is seen instead of an older copy.
  EXPECT_EQ(std::string(rest, 4), "Xel ");
  close(f);
}

// --- Malformed volumes ---------------------------------------------------------------------

// Mounts a volume from bytes and walks all of it; the walk must end.
Result walk_everything(std::vector<uint8_t> bytes) {
  // The bytes are taken by value and moved into the device, so each caller's vector stays as it
  // was.
  MemoryDevice device(std::move(bytes));
  Volume volume;
  if (const Result r = mount(volume, device); r != Result::kOk) return r;
  Result worst = Result::kOk;
  std::vector<std::string> pending{""};
  // Directories are walked depth first from a stack of paths; at most 64 directories, and at most
  // 100000 entries in each, are visited, so a looping tree still ends.
  for (int visited = 0; !pending.empty() && visited < 64; ++visited) {
    const std::string path = pending.back();
    pending.pop_back();
    Dir dir;
    FileInfo info;
    Result r = find_first(volume, dir, info, path, "*.*", 0x3F);
    for (int n = 0; r == Result::kOk && !info.name.empty() && n < 100000; ++n) {
      if (info.name != "." && info.name != ".." && !(info.attribute & kAttrVolumeLabel)) {
        if (info.attribute & kAttrDirectory) pending.push_back(path + "\\" + info.name);
        std::vector<uint32_t> chain;
        // Every file and directory chain is followed; any chain that fails turns the result into
        // kCorrupt, and a later listing error can overwrite it.
        if (info.cluster != 0 && cluster_chain(volume, info.cluster, chain) != Result::kOk) worst = Result::kCorrupt;
      }
      r = find_next(dir, info);
    }
    if (r != Result::kOk) worst = r;
  }
  uint32_t count = 0;
  // Counting free clusters also walks the whole FAT; its result is ignored, and the call only has
  // to return.
  free_clusters(volume, count);
  return worst;
}

std::vector<uint8_t> bytes_of(const std::string& path) {
  const std::string s = read_file(path);
  return {s.begin(), s.end()};
}

TEST_F(FatImages, MalformedBootSectorsAreNoFileSystem) {
  const std::vector<uint8_t> good = bytes_of(floppy.path);
  struct Case {
    const char* name;
    int offset;
    int width;
  };
  // Each case zeroes one boot sector field at its offset and width, and each must make mount
  // report kNoFileSystem.
  for (const Case c : {Case{"bytes per sector", 0x0B, 2}, Case{"sectors per cluster", 0x0D, 1},
                       Case{"reserved sectors", 0x0E, 2}, Case{"number of FATs", 0x10, 1},
                       Case{"root entries", 0x11, 2}, Case{"sectors per FAT", 0x16, 2}}) {
    SCOPED_TRACE(c.name);
    std::vector<uint8_t> bytes = good;
    std::fill_n(bytes.begin() + c.offset, c.width, 0);
    EXPECT_EQ(walk_everything(bytes), Result::kNoFileSystem);
  }
  std::vector<uint8_t> no_total = good;
  store_u16(no_total.data() + 0x13, 0);
  EXPECT_EQ(walk_everything(no_total), Result::kNoFileSystem);
  // A disk-sized buffer of zeros has no boot sector, and 100 bytes are shorter than one sector.
  EXPECT_EQ(walk_everything(std::vector<uint8_t>(1474560, 0)), Result::kNoFileSystem);
  EXPECT_EQ(walk_everything(std::vector<uint8_t>(100, 0xF6)), Result::kNoFileSystem);
  const std::string fat32 = folder->file("fat32.img");
  // The library handles FAT12 and FAT16 only, so a FAT32 volume built by mkfs.fat must also be
  // refused.
  must_run("mkfs.fat -C -F 32 --invariant " + quote(fat32) + " 40000");
  EXPECT_EQ(walk_everything(bytes_of(fat32)), Result::kNoFileSystem);
}

TEST_F(FatImages, TruncatedImagesGiveDiskErrors) {
  std::vector<uint8_t> bytes = bytes_of(disk.path);
  // Dropping the bytes before the partition makes the volume start at sector 0 of a MemoryDevice.
  bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(disk.offset));
  {
    MemoryDevice whole(bytes);
    Volume measured;
    ASSERT_EQ(mount(measured, whole), Result::kOk);
    // Cutting at data_start keeps the boot sector, the FATs and the root directory, so mount and
    // root lookups still succeed while every cluster read fails.
    bytes.resize(measured.data_start * 512);  // the FATs and the root directory, but no data area
  }
  MemoryDevice device(bytes);
  Volume volume;
  ASSERT_EQ(mount(volume, device), Result::kOk);
  Dir dir;
  FileInfo info;
  // DOS is found in the root, but reading its cluster to look for DEEP runs past the end of the
  // data.
  EXPECT_EQ(find_first(volume, dir, info, "DOS\\DEEP", "*.*", 0x3F), Result::kDiskError);
  File f;
  ASSERT_EQ(open(volume, f, "ONE.BIN", kRead), Result::kOk);
  uint8_t some[100];
  uint32_t done = 0;
  EXPECT_EQ(read(f, some, done), Result::kDiskError);
  // 300 bytes hold less than a sector, so even the boot sector cannot be read.
  EXPECT_EQ(walk_everything(std::vector<uint8_t>(bytes.begin(), bytes.begin() + 300)), Result::kNoFileSystem);
}

TEST(ImageDeviceSize, AnImageThatGrowsOrShrinksWhileOpenIsMeasuredAgain) {
  TempFolder folder;
  const std::string path = folder.file("sectors.img");
  write_file(path, std::string(4 * 512, 'a'));
  ImageDevice device;
  ASSERT_TRUE(device.open(path, 0, 512, false));
  uint8_t sector[512];
  // Sector 3 is the last of the 4 sectors written.
  EXPECT_EQ(device.read(3, 1, sector), DeviceStatus::kOk);
  std::filesystem::resize_file(path, 8 * 512);
  // Sector 7 exists only after the file has grown to 8 sectors, so the device must measure the
  // file again rather than keep the size it had at open.
  EXPECT_EQ(device.read(7, 1, sector), DeviceStatus::kOk);
  std::filesystem::resize_file(path, 2 * 512);
  EXPECT_EQ(device.read(3, 1, sector), DeviceStatus::kOutOfRange);
  // A write past the shrunken end is refused and does not extend the file, as the size check below
  // confirms.
  EXPECT_EQ(device.write(3, 1, sector), DeviceStatus::kOutOfRange);
  EXPECT_EQ(std::filesystem::file_size(path), 2u * 512);
  EXPECT_EQ(device.sector_count(), 2u);
}

// Sectors in memory whose writes can be made to fail.
class FailingWrites : public MemoryDevice {
 public:
  using MemoryDevice::MemoryDevice;
  // Starts false, so mounting works; setting it makes every later write report kIoError without
  // touching the sectors.
  bool failing = false;
  DeviceStatus write(uint64_t first, uint32_t count, const uint8_t* data) override {
    return failing ? DeviceStatus::kIoError : MemoryDevice::write(first, count, data);
  }
};

TEST_F(FatImages, MountingElsewhereKeepsAWindowThatCannotBeWrittenBack) {
  FailingWrites first(bytes_of(floppy.path));
  MemoryDevice second(bytes_of(floppy.path));
  Volume volume;
  ASSERT_EQ(mount(volume, first), Result::kOk);
  // The changed FAT entry stays in the volume's sector window until sync_window writes it out.
  ASSERT_EQ(set_fat_entry(volume, 40, 0xFFF), Result::kOk);
  first.failing = true;
  EXPECT_EQ(sync_window(volume), Result::kDiskError);
  // The change in the window is not dropped for the other device: the volume stays.
  EXPECT_EQ(mount(volume, second), Result::kDiskError);
  EXPECT_EQ(volume.device, &first);
  first.failing = false;
  // Once writes work again, the remount must first write the window back to the first device,
  // which the check mount below proves.
  EXPECT_EQ(mount(volume, second), Result::kOk);
  MemoryDevice written(first.bytes());
  Volume check;
  ASSERT_EQ(mount(check, written), Result::kOk);
  uint32_t entry = 0;
  EXPECT_EQ(fat_entry(check, 40, entry), Result::kOk);
  EXPECT_EQ(entry, 0xFFFu);
}

// A volume mounted again, on another image, on its own image or not at all, leaves the
// files and directories opened before behind: every call on them is refused and neither
// image changes.
TEST_F(FatImages, ObjectsOpenedBeforeAMountAreRefused) {
  const ImageSpec a = copy_of(disk, "a.img"), b = copy_of(floppy, "b.img");
  // Both images are kept byte for byte, so the end of the test can show that no step wrote to
  // them.
  const std::string a_before = read_file(a.path), b_before = read_file(b.path);
  ImageDevice device_a, device_b;
  ASSERT_TRUE(device_a.open(a.path, a.offset, 512, false));
  ASSERT_TRUE(device_b.open(b.path, b.offset, 512, false));
  Volume volume;
  ASSERT_EQ(mount(volume, device_a), Result::kOk);
  File file;
  ASSERT_EQ(open(volume, file, "FRAG.BIN", kRead | kWrite), Result::kOk);
  std::vector<uint8_t> bytes(600);
  uint32_t done = 0;
  ASSERT_EQ(read(file, bytes, done), Result::kOk);  // the file now knows a cluster of a.img
  Dir dir;
  ASSERT_EQ(open_dir(volume, dir, "DOS"), Result::kOk);
  struct Step {
    const char* name;
    std::function<Result()> mount_again;
    const char* readable;  // a file the new mount reads, "" for none
    std::string content;
  };
  const Step steps[] = {
      {"the other image", [&] { return mount(volume, device_b); }, "README.TXT", "Tarnwel floppy\r\n"},
      {"the same image again", [&] { return mount(volume, device_a); }, "ONE.BIN", pattern_bytes(10000, 2)},
      {"unmounted", [&] { return unmount(volume); }, "", ""},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    ASSERT_EQ(step.mount_again(), Result::kOk);
    // Filling with 0xAA shows that a refused read leaves the caller's buffer untouched.
    std::fill(bytes.begin(), bytes.end(), 0xAA);
    EXPECT_EQ(read(file, bytes, done), Result::kInvalidObject);
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), 0xAA), 600);
    EXPECT_EQ(write(file, bytes, done), Result::kInvalidObject);
    EXPECT_EQ(done, 0u);
    EXPECT_EQ(seek(file, 0), Result::kInvalidObject);
    EXPECT_EQ(truncate(file), Result::kInvalidObject);
    EXPECT_EQ(sync(file), Result::kInvalidObject);
    FileInfo info;
    EXPECT_EQ(read_dir(dir, info), Result::kInvalidObject);
    EXPECT_EQ(info.name, "");
    // An empty readable string marks the unmounted step, which has no volume to read from.
    if (*step.readable) {
      EXPECT_EQ(read_all(volume, step.readable), step.content);
    }
  }
  // Even close is refused, and it still detaches the file from the volume.
  EXPECT_EQ(close(file), Result::kInvalidObject);
  EXPECT_EQ(file.volume, nullptr);
  EXPECT_TRUE(read_file(a.path) == a_before);
  EXPECT_TRUE(read_file(b.path) == b_before);
  EXPECT_EQ(fsck_problems(a), "");
  EXPECT_EQ(fsck_problems(b), "");
}

TEST_F(FatImages, AWriteThatCannotReachItsSectorLeavesACleanVolume) {
  // The image ends before the end its boot sector names: a file that grows into the
  // missing sectors fails there, keeps what was written and no cluster more.
  struct Case {
    const char* name;
    // One sector per cluster on the floppy: with 45 sectors three sectors exist past the used
    // data, giving 3 × 512 bytes; with 42 there are none.
    uint64_t image_sectors;  // the data area of the floppy's files ends at sector 41
    const char* path;
    uint8_t mode;
    std::string old_bytes;
    size_t kept;  // bytes of the new data that the file keeps
  };
  const std::string data = pattern_bytes(4000, 9);
  const Case cases[] = {
      {"a new file", 45, "NEW.BIN", kWrite | kCreateAlways, "", 3 * 512},
      {"a new file whose first sector is missing", 42, "NEW.BIN", kWrite | kCreateAlways, "", 0},
      {"an empty file", 42, "EMPTY.DAT", kWrite | kOpenAppend, "", 0},
      {"a file that grows", 44, "README.TXT", kWrite | kOpenAppend, "Tarnwel floppy\r\n", 512 - 16 + 2 * 512},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ImageSpec image = copy_of(floppy, "short.img");
    std::filesystem::resize_file(image.path, c.image_sectors * 512);
    {
      Mounted m(image);
      File file;
      ASSERT_EQ(open(m.volume, file, c.path, c.mode), Result::kOk);
      uint32_t done = 0;
      EXPECT_EQ(write(file, {reinterpret_cast<const uint8_t*>(data.data()), data.size()}, done), Result::kDiskError);
      // close succeeds after the failed write, so the size and chain are recorded for exactly the
      // bytes that were kept.
      EXPECT_EQ(close(file), Result::kOk);
      EXPECT_EQ(read_all(m.volume, c.path), c.old_bytes + data.substr(0, c.kept));
    }
    // The volume as a whole disk would hold it: the missing sectors as zero bytes.
    std::filesystem::resize_file(image.path, 2880 * 512);
    EXPECT_EQ(fsck_problems(image), "");
    EXPECT_EQ(mtype(image, c.path), c.old_bytes + data.substr(0, c.kept));
  }
}

TEST_F(FatImages, LoopingChainsEndWithCorrupt) {
  // A file whose chain loops back to its start, and a full directory whose chain loops.
  const ImageSpec image = copy_of(disk, "loops.img");
  {
    Mounted m(image);
    // DOS already holds ., .., DEEP and CMD.COM; 124 more entries make 128, exactly two clusters
    // of 64 entries, so the directory has no free entry and no end marker in its chain.
    for (int n = 0; n < 124; ++n)
      ASSERT_EQ(write_all(m.volume, "DOS\\F" + std::to_string(n), "x", kWrite | kCreateNew), Result::kOk);
    FileInfo info;
    ASSERT_EQ(stat(m.volume, "FRAG.BIN", info), Result::kOk);
    std::vector<uint32_t> chain;
    ASSERT_EQ(cluster_chain(m.volume, info.cluster, chain), Result::kOk);
    // The last cluster is pointed back at the first, so the chain never reaches an end.
    ASSERT_EQ(set_fat_entry(m.volume, chain.back(), chain.front()), Result::kOk);
    ASSERT_EQ(stat(m.volume, "DOS", info), Result::kOk);
    ASSERT_EQ(cluster_chain(m.volume, info.cluster, chain), Result::kOk);
    ASSERT_EQ(chain.size(), 2u);
    ASSERT_EQ(set_fat_entry(m.volume, chain.back(), chain.front()), Result::kOk);
    // The FAT changes are written to the image before the scope unmounts it, so the second mount
    // reads the loops from disk.
    ASSERT_EQ(sync_window(m.volume), Result::kOk);
  }
  Mounted m(image);
  FileInfo info;
  std::vector<uint32_t> chain;
  ASSERT_EQ(stat(m.volume, "FRAG.BIN", info), Result::kOk);
  EXPECT_EQ(cluster_chain(m.volume, info.cluster, chain), Result::kCorrupt);
  // Reading stops at the file's size; growing it walks the loop until the volume's bound.
  EXPECT_EQ(read_all(m.volume, "FRAG.BIN").size(), 30000u);
  // Appending walks the looping chain from the start to find where to write, until the bound set
  // by the volume ends the walk, and still succeeds.
  EXPECT_EQ(write_all(m.volume, "FRAG.BIN", "more", kWrite | kOpenAppend), Result::kOk);
  // Searching a full directory whose chain loops never finds the end of the directory, so a
  // missing name gives kCorrupt, not kNoFile.
  EXPECT_EQ(stat(m.volume, "DOS\\NOTTHERE", info), Result::kCorrupt);
  EXPECT_EQ(make_directory(m.volume, "DOS\\NEW"), Result::kCorrupt);
  std::vector<uint8_t> bytes = bytes_of(image.path);
  // The partition offset is removed so walk_everything mounts the volume from byte 0.
  bytes.erase(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(image.offset));
  EXPECT_EQ(walk_everything(bytes), Result::kCorrupt);
}

}  // namespace
}  // namespace platform::fat
