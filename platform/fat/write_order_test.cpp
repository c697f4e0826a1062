// What a program leaves on a disk when it stops between two sector writes. Every write
// path of the driver runs again and again on a device that stops at (or fails once at) its
// Nth sector write, for every N that the path makes. On what is left, fsck.fat -n may find
// only what it mends without touching a file (clusters no entry owns, FAT copies out of
// step, a file whose chain runs past its size); after fsck.fat -a every file and directory
// that was there is there byte for byte as mtools reads it, but the one the path replaces,
// deletes or moves, which has one of the forms the path allows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <unordered_set>

#include "platform/fat/device.h"
#include "platform/fat/fat.h"
#include "platform/testing/images.h"

namespace platform::fat {
namespace {

using namespace testing;
namespace fs = std::filesystem;

// Sectors in memory whose Nth write (from 1) is refused: in kStop that one and every later
// one (the program was killed there), in kFailOnce that one only (a write fault that the
// program goes on from). stop_at 0 refuses nothing and only counts.
class StoppingDevice : public MemoryDevice {
 public:
  enum class Mode { kStop, kFailOnce };
  StoppingDevice(std::vector<uint8_t> bytes, uint64_t stop_at, Mode mode)
      : MemoryDevice(std::move(bytes)), stop_at_(stop_at), mode_(mode) {}
  DeviceStatus write(uint64_t first, uint32_t count, const uint8_t* data) override {
    EXPECT_EQ(count, 1u) << "the driver writes one sector at a time";
    ++writes_;
    const bool refused = stop_at_ != 0 && (writes_ == stop_at_ || (mode_ == Mode::kStop && writes_ > stop_at_));
    return refused ? DeviceStatus::kIoError : MemoryDevice::write(first, count, data);
  }
  uint64_t writes() const { return writes_; }

 private:
  uint64_t writes_ = 0;
  uint64_t stop_at_;
  Mode mode_;
};

// The fixture, a 1.44 MB floppy (one sector a cluster) made by mtools. Names as mtools
// gives them back, upper case; directories end in "/".
const std::string kLongName = "A LONG FILE NAME FOR THE SECTOR EDGE.TXT";  // its four parts end root sector 0
const std::string kTreeLongName = "TREE/SECOND LONG NAME IN THE TREE.TXT";
constexpr uint32_t kFullCluster = 341;  // FULL's one cluster: its FAT12 entry straddles FAT sectors 0 and 1
constexpr uint32_t kFirstFree = 343;    // 157h: linked to from 341, half written it reads FF7h, a bad cluster

using Files = std::map<std::string, std::string>;

// A file the path may change: afterwards it is under one of `names` with bytes that
// `fits` (judged against the fixture's files), or (when `may_go`) nowhere.
using Fits = std::function<bool(const Files& fixture, const std::string& got)>;
struct Changed {
  std::set<std::string> names;
  Fits fits;
  bool may_go = false;
};

Fits as_in_fixture(std::string name) {
  return [name = std::move(name)](const Files& fixture, const std::string& got) { return got == fixture.at(name); };
}
Fits exactly(std::string bytes) {
  return [bytes = std::move(bytes)](const Files&, const std::string& got) { return got == bytes; };
}
Fits any_bytes() {
  return [](const Files&, const std::string&) { return true; };
}
// The fixture's file followed by the first part (any, or none) of the added bytes.
Fits grown(std::string name, std::string added) {
  return [name = std::move(name), added = std::move(added)](const Files& fixture, const std::string& got) {
    const std::string& old = name.empty() ? std::string() : fixture.at(name);
    return got.size() <= old.size() + added.size() && got.compare(0, old.size(), old) == 0 &&
           added.compare(0, got.size() - old.size(), got, old.size()) == 0;
  };
}
// The fixture's file whole, or its first `length` bytes.
Fits whole_or_cut(std::string name, size_t length) {
  return [name = std::move(name), length](const Files& fixture, const std::string& got) {
    return got == fixture.at(name) || got == fixture.at(name).substr(0, length);
  };
}

using Step = std::function<Result(Volume&)>;

Result write_file(Volume& volume, const std::string& path, uint8_t mode, const std::string& bytes) {
  File file;
  if (const Result r = open(volume, file, path, mode); r != Result::kOk) return r;
  uint32_t done = 0;
  const Result r = write(file, {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}, done);
  const Result closed = close(file);
  return r != Result::kOk ? r : closed;
}

Step writing(std::string path, uint8_t mode, std::string bytes) {
  return [=](Volume& v) { return write_file(v, path, kWrite | mode, bytes); };
}
Step cutting(std::string path, uint32_t length) {
  return [=](Volume& v) {
    File file;
    if (const Result r = open(v, file, path, kRead | kWrite); r != Result::kOk) return r;
    seek(file, length);
    const Result r = truncate(file);
    const Result closed = close(file);
    return r != Result::kOk ? r : closed;
  };
}
Step renaming(std::string from, std::string to) {
  return [=](Volume& v) { return rename(v, from, to); };
}
Step deleting(std::string path) {
  return [=](Volume& v) { return remove_file(v, path); };
}
Step making_directory(std::string path) {
  return [=](Volume& v) { return make_directory(v, path); };
}
Step removing_directory(std::string path) {
  return [=](Volume& v) { return remove_directory(v, path); };
}

struct WritePath {
  const char* id;    // the test's name
  const char* name;
  std::vector<Step> steps;  // a program's calls, up to the first that fails
  std::vector<Changed> changed;
  bool shares_clusters = false;  // a file moved to another directory has two entries for a moment
};

const std::string kNewBytes = pattern_bytes(1100, 20);  // three clusters
const Changed kOutTxt{{"OUT.TXT", "OUT.BAK"}, as_in_fixture("OUT.TXT")};
const Changed kOldBackup{{"OUT.BAK", "OUT.$01"}, any_bytes(), true};

const WritePath kPaths[] = {
    {"NewFileInAFullDirectory", "a new file in a full directory",
     {writing("FULL\\NEW.TXT", kCreateNew, kNewBytes)},
     {{{"FULL/NEW.TXT"}, grown("", kNewBytes), true}}},
    {"NewDirectoryInAFullDirectory", "a new directory in a full directory",
     {making_directory("FULL\\NEWDIR")},
     {{{"FULL/NEWDIR/"}, exactly(""), true}}},
    {"Replace", "Replace: a file created over an existing one",
     {writing("BIG.BIN", kCreateAlways, kNewBytes)},
     {{{"BIG.BIN"}, any_bytes(), true}}},
    {"FilesGrow", "files that grow, one from nothing",
     {writing("GROW.BIN", kOpenAppend, kNewBytes), writing("EMPTY.DAT", kOpenAppend, kNewBytes)},
     {{{"GROW.BIN"}, grown("GROW.BIN", kNewBytes)}, {{"EMPTY.DAT"}, grown("", kNewBytes)}}},
    {"FileCutShort", "a file cut short", {cutting("BIG.BIN", 1000)}, {{{"BIG.BIN"}, whole_or_cut("BIG.BIN", 1000)}}},
    {"BackupMovingTheOldBackupAside", "Backup: the old backup moved aside, the file renamed, the old backup deleted",
     {renaming("OUT.BAK", "OUT.$01"), renaming("OUT.TXT", "OUT.BAK"), deleting("OUT.$01")},
     {kOutTxt, kOldBackup}},
    {"BackupDeletingTheOldBackupFirst", "Backup: the old backup deleted, the file renamed",
     {deleting("OUT.BAK"), renaming("OUT.TXT", "OUT.BAK")},
     {kOutTxt, kOldBackup}},
    {"DirectoryTreeDeleted", "a directory tree deleted",
     {deleting("TREE\\ONE.TXT"), deleting("TREE\\SECOND~1.TXT"), deleting("TREE\\SUB\\X.TXT"),
      removing_directory("TREE\\SUB"), removing_directory("TREE")},
     {{{"TREE/"}, any_bytes(), true},
      {{"TREE/ONE.TXT"}, any_bytes(), true},
      {{kTreeLongName}, any_bytes(), true},
      {{"TREE/SUB/"}, any_bytes(), true},
      {{"TREE/SUB/X.TXT"}, any_bytes(), true}}},
    {"LongNamedFileRenamed", "a long-named file renamed, its parts and its entry in two sectors",
     {renaming("ALONGF~1.TXT", "RENAMED.TXT")},
     {{{kLongName, "ALONGF~1.TXT", "RENAMED.TXT"}, as_in_fixture(kLongName)}}},
    {"LongNamedFileDeleted", "a long-named file deleted, its parts and its entry in two sectors",
     {deleting("ALONGF~1.TXT")},
     {{{kLongName, "ALONGF~1.TXT"}, any_bytes(), true}}},
    // For a moment both entries hold the file; fsck keeps it whole under one of them.
    {"FileMovedToAnotherDirectory", "a file moved to another directory",
     {renaming("NOTE.TXT", "TREE2\\NOTE.TXT")},
     {{{"NOTE.TXT", "TREE2/NOTE.TXT"}, as_in_fixture("NOTE.TXT")}, {{"NOTE.TXT", "TREE2/NOTE.TXT"}, exactly(""), true}},
     true},
};

class WriteOrder : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder = std::make_unique<TempFolder>();
    image = make_floppy(folder->file("fixture.img"));
    // Root entries 1 to 11 (0 is the label). P1 and P2 keep entries 8 and 9 for FILL.BIN and
    // FULL, so that the long name's four parts take entries 12 to 15 and its own entry is
    // 16, the first of root sector 1.
    put("", {{"KEEP.BIN", pattern_bytes(3000, 1)},
             {"OUT.TXT", pattern_bytes(700, 2)},
             {"OUT.BAK", pattern_bytes(600, 3)},
             {"BIG.BIN", pattern_bytes(5000, 4)},
             {"GROW.BIN", pattern_bytes(700, 5)},
             {"EMPTY.DAT", ""},
             {"NOTE.TXT", "a note"},
             {"P1", ""},
             {"P2", ""}});
    directories({"TREE", "TREE2", "TREE/SUB"});
    put("", {{kLongName, pattern_bytes(3000, 9)}});
    put("TREE", {{"ONE.TXT", pattern_bytes(100, 6)}, {kTreeLongName.substr(5), pattern_bytes(1200, 7)}});
    put("TREE/SUB", {{"X.TXT", pattern_bytes(50, 8)}});
    forget({"P1", "P2"});
    // FILL.BIN takes every cluster up to FULL's.
    put("", {{"FILL.BIN", pattern_bytes((kFullCluster - first_free_cluster()) * 512, 10)}});
    directories({"FULL"});
    std::vector<std::pair<std::string, std::string>> full;
    for (int n = 1; n <= 13; ++n) full.emplace_back("F" + std::to_string(n) + ".TXT", "");
    full.emplace_back("F14.BIN", pattern_bytes(300, 11));  // cluster 342; FULL now holds 16 entries
    put("FULL", full);
    // A deleted file leaves old bytes in the free clusters 343 and 344 that read as
    // entries of files on KEEP.BIN's clusters.
    put("", {{"JUNK.BIN", junk_entries()}});
    forget({"JUNK.BIN"});
    fixture = read_file(image.path);
  }
  static void TearDownTestSuite() { folder.reset(); }

  // Copies the files into a directory of the image ("" the root) with one mcopy, in order.
  static void put(const std::string& directory, const std::vector<std::pair<std::string, std::string>>& named) {
    const std::string host = folder->file("put");
    fs::remove_all(host);
    fs::create_directories(host);
    std::string sources;
    for (const auto& [name, bytes] : named) {
      testing::write_file(host + "/" + name, bytes);
      sources += " " + quote(host + "/" + name);
      files[(directory.empty() ? "" : directory + "/") + name] = bytes;
    }
    must_run("mcopy -o -i " + image.mtools() + sources + " " + quote("::/" + directory + "/"));
  }
  static void directories(const std::vector<std::string>& names) {
    std::string targets;
    for (const std::string& name : names) {
      targets += " " + quote("::/" + name);
      files[name + "/"] = "";
    }
    must_run("mmd -i " + image.mtools() + targets);
  }
  static void forget(const std::vector<std::string>& names) {
    std::string targets;
    for (const std::string& name : names) {
      targets += " " + quote("::/" + name);
      files.erase(name);
    }
    must_run("mdel -i " + image.mtools() + targets);
  }

  static uint32_t first_free_cluster() {
    MemoryDevice device(bytes(read_file(image.path)));
    Volume volume;
    EXPECT_EQ(mount(volume, device), Result::kOk);
    for (uint32_t cluster = 2;; ++cluster) {
      uint32_t entry = 1;
      EXPECT_EQ(fat_entry(volume, cluster, entry), Result::kOk);
      if (entry == 0) return cluster;
    }
  }

  // 32 entries a cluster, each a file BOGUSnn.TXT on KEEP.BIN's first cluster.
  static std::string junk_entries() {
    std::string junk;
    for (int n = 0; n < 32; ++n) {
      std::string entry = "BOGUS" + std::to_string(10 + n) + " TXT";
      entry += std::string(1, '\x20') + std::string(14, '\0') + std::string("\x02\x00\xB8\x0B\x00\x00", 6);
      junk += entry;
    }
    return junk;
  }

  static std::vector<uint8_t> bytes(const std::string& text) { return {text.begin(), text.end()}; }
  static std::string as_text(const std::vector<uint8_t>& b) { return {b.begin(), b.end()}; }

  static inline std::unique_ptr<TempFolder> folder;
  static inline ImageSpec image;
  static inline Files files;  // what mtools put there, by name
  static inline std::string fixture;
};

TEST_F(WriteOrder, TheFixtureHasItsEdgesWhereTheRowsNeedThem) {
  MemoryDevice device(bytes(fixture));
  Volume volume;
  ASSERT_EQ(mount(volume, device), Result::kOk);
  FileInfo info;
  ASSERT_EQ(stat(volume, "FULL", info), Result::kOk);
  EXPECT_EQ(info.cluster, kFullCluster);
  uint32_t entry = 0;
  EXPECT_EQ(fat_entry(volume, kFirstFree, entry), Result::kOk);
  EXPECT_EQ(entry, 0u);
  EXPECT_EQ(first_free_cluster(), kFirstFree);
  // The 15th name of FULL needs a second cluster.
  std::vector<uint8_t> sector(512);
  ASSERT_EQ(read_sectors(volume, cluster_to_sector(volume, kFullCluster), 1, sector.data()), Result::kOk);
  EXPECT_NE(sector[15 * 32], 0);
  // The long name's entry opens root sector 1; its parts fill the end of sector 0.
  ASSERT_EQ(read_sectors(volume, volume.root_start + 1, 1, sector.data()), Result::kOk);
  EXPECT_EQ(std::string(sector.begin(), sector.begin() + 11), "ALONGF~1TXT");
  ASSERT_EQ(read_sectors(volume, volume.root_start, 1, sector.data()), Result::kOk);
  EXPECT_EQ(sector[12 * 32], 0x44);  // the last of four parts, stored first
  EXPECT_EQ(sector[15 * 32 + 11], 0x0F);
}

// fsck.fat -n's findings beyond those it mends without touching a file.
std::vector<std::string> findings(const std::string& report, bool shares_clusters) {
  static const char* const kHarmless[] = {
      "fsck.fat ", "Leaving filesystem unchanged.", "FATs differ but appear to be intact.", "  Using first FAT.",
      "Reclaimed ",  // clusters that no entry owns
      "  File size is ", "  Truncating file to ",
  };
  // The second entry of a moved file is cut to nothing.
  static const char* const kShared[] = {"  and", "  share clusters.", "  Truncating second to ", "  File size is "};
  std::vector<std::string> found;
  std::istringstream lines(report);
  std::string line;
  const auto starts = [&](const char* prefix) { return line.rfind(prefix, 0) == 0; };
  while (std::getline(lines, line)) {
    if (line.empty() || line[0] == '/' || line.find(" files, ") != std::string::npos) continue;
    if (shares_clusters && std::any_of(std::begin(kShared), std::end(kShared), starts)) continue;
    if (std::any_of(std::begin(kHarmless), std::end(kHarmless), starts)) {
      // A chain shorter than the size is an entry on clusters that are not its own.
      if (starts("  File size is ") && line.find("length is >") == std::string::npos) found.push_back(line);
      continue;
    }
    found.push_back(line);
  }
  return found;
}

// Every file and directory on the image as mtools copies them out.
Files read_everything(const ImageSpec& image, const std::string& into) {
  fs::remove_all(into);
  fs::create_directories(into);
  must_run("mcopy -s -n -i " + image.mtools() + " '::*' " + quote(into + "/"));
  Files found;
  for (const auto& item : fs::recursive_directory_iterator(into)) {
    std::string name = fs::relative(item.path(), into).string();
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return std::toupper(c); });
    if (item.is_directory()) found[name + "/"] = "";
    else found[name] = read_file(item.path().string());
  }
  return found;
}

// A system that knows no long names (DOS itself) deletes a file by its own entry alone and
// leaves its long-name parts. A new entry put in that place must not take their name: the
// parts go first.
TEST_F(WriteOrder, ANewEntryWhereLongNamePartsWereLeftDoesNotTakeTheirName) {
  MemoryDevice device(bytes(fixture));
  Volume volume;
  ASSERT_EQ(mount(volume, device), Result::kOk);
  std::vector<uint8_t> sector(512);
  ASSERT_EQ(read_sectors(volume, volume.root_start + 1, 1, sector.data()), Result::kOk);
  sector[0] = 0xE5;  // ALONGF~1.TXT, the first entry of root sector 1
  ASSERT_EQ(write_sectors(volume, volume.root_start + 1, 1, sector.data()), Result::kOk);
  ASSERT_EQ(write_file(volume, "ALONGF~1.TXT", kWrite | kCreateNew, "new"), Result::kOk);
  ASSERT_EQ(unmount(volume), Result::kOk);
  const ImageSpec written{folder->file("written.img"), 0};
  testing::write_file(written.path, as_text(device.bytes()));
  const Files found = read_everything(written, folder->file("out"));
  EXPECT_EQ(found.count(kLongName), 0u);
  EXPECT_EQ(found.count("ALONGF~1.TXT") ? found.at("ALONGF~1.TXT") : "-", "new");
  // fsck finds the old file's clusters, which no entry owns, and nothing else.
  EXPECT_EQ(findings(run_fsck(written, "-n").output, false), std::vector<std::string>{});
}

class WritePaths : public WriteOrder, public ::testing::WithParamInterface<size_t> {
 protected:
  // Judges what a stop left: fsck's findings, its repair, and the files afterwards.
  void judge(const WritePath& path, const std::string& left) {
    const ImageSpec stopped{folder->file("stopped.img"), 0};
    testing::write_file(stopped.path, left);
    const CommandResult looked = run_fsck(stopped, "-n");
    EXPECT_LE(looked.status, 1) << looked.output;
    EXPECT_EQ(findings(looked.output, path.shares_clusters), std::vector<std::string>{}) << looked.output;
    const CommandResult mended = run_fsck(stopped, "-a");
    EXPECT_LE(mended.status, 1) << mended.output;
    Files found = read_everything(stopped, folder->file("out"));
    for (const auto& [name, bytes] : files) {
      if (std::any_of(path.changed.begin(), path.changed.end(), [&](const Changed& c) { return c.names.count(name); }))
        continue;
      EXPECT_TRUE(found.count(name) && found[name] == bytes) << name << " is lost or changed";
      found.erase(name);
    }
    for (const Changed& change : path.changed) {
      bool seen = false;
      for (const std::string& name : change.names) {
        const auto at = found.find(name);
        if (at == found.end() || !change.fits(files, at->second)) continue;
        seen = true;
        found.erase(at);
      }
      EXPECT_TRUE(seen || change.may_go) << *change.names.begin() << " is not there in any form the path allows";
    }
    // Clusters that no entry owned, kept by fsck as files of their own.
    std::erase_if(found, [](const auto& item) { return item.first.rfind("FSCK", 0) == 0 && item.first.ends_with(".REC"); });
    for (const auto& [name, bytes] : found) ADD_FAILURE() << name << " (" << bytes.size() << " bytes) should not be there";
  }

  // The path on the fixture with every N of a stop and of a single failure.
  void run_stopped_everywhere(const WritePath& path) {
    SCOPED_TRACE(path.name);
    StoppingDevice counting(bytes(fixture), 0, StoppingDevice::Mode::kStop);
    const uint64_t writes = run_on(path, counting);
    ASSERT_GT(writes, 0u);
    // TARNWEL_WRITE_COUNTS=1 in the environment lists how many sector writes each path makes.
    if (std::getenv("TARNWEL_WRITE_COUNTS")) std::cout << path.name << ": " << writes << " writes\n";
    // Done without a stop, the path leaves a clean volume.
    const ImageSpec done{folder->file("done.img"), 0};
    testing::write_file(done.path, as_text(counting.bytes()));
    EXPECT_EQ(fsck_problems(done), "");
    judge(path, as_text(counting.bytes()));
    std::unordered_set<std::string> judged;
    for (const auto mode : {StoppingDevice::Mode::kStop, StoppingDevice::Mode::kFailOnce}) {
      for (uint64_t n = 1; n <= writes; ++n) {
        SCOPED_TRACE((mode == StoppingDevice::Mode::kStop ? "stopped at write " : "write failed once: ") +
                     std::to_string(n) + " of " + std::to_string(writes));
        StoppingDevice device(bytes(fixture), n, mode);
        run_on(path, device);
        const std::string left = as_text(device.bytes());
        // A program that goes on writes the FAT to every copy in the end.
        if (mode == StoppingDevice::Mode::kFailOnce) {
          EXPECT_TRUE(fat_copies_agree(left));
        }
        if (judged.insert(as_fsck_reads(left)).second) judge(path, left);
        if (HasFailure()) return;
      }
    }
  }

  static uint64_t run_on(const WritePath& path, StoppingDevice& device) {
    Volume volume;
    EXPECT_EQ(mount(volume, device), Result::kOk);
    for (const Step& step : path.steps)
      if (step(volume) != Result::kOk) break;
    unmount(volume);
    return device.writes();
  }

  // The floppy's two FATs, 9 sectors each from sector 1.
  static constexpr size_t kFatBytes = 9 * 512, kFirstFat = 512, kSecondFat = kFirstFat + kFatBytes;
  static bool fat_copies_agree(const std::string& image_bytes) {
    return image_bytes.compare(kFirstFat, kFatBytes, image_bytes, kSecondFat, kFatBytes) == 0;
  }
  // The image as fsck judges it: a FAT copy out of step is mended from the first FAT, so
  // two stops that differ in the copy alone leave the same volume.
  static std::string as_fsck_reads(std::string image_bytes) {
    image_bytes.replace(kSecondFat, kFatBytes, image_bytes, kFirstFat, kFatBytes);
    return image_bytes;
  }
};

TEST_P(WritePaths, AStopAnywhereLosesNoOtherFile) { run_stopped_everywhere(kPaths[GetParam()]); }

INSTANTIATE_TEST_SUITE_P(Driver, WritePaths, ::testing::Range<size_t>(0, std::size(kPaths)),
                         [](const ::testing::TestParamInfo<size_t>& info) { return kPaths[info.param].id; });

}  // namespace
}  // namespace platform::fat
