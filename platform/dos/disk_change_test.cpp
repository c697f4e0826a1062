// A disk image that other tools change, replace or remove between two calls of a program:
// the drive notices it at the next call and never writes a stale view of the disk.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>

#include "platform/dos/dos.h"
#include "platform/machine/interrupts.h"
#include "platform/machine/machine.h"
#include "platform/runtime/errors.h"
#include "platform/testing/images.h"
#include "platform/testing/session.h"

namespace platform {
namespace {

using namespace testing;
namespace fs = std::filesystem;

void write_whole(const std::string& name, const std::string& bytes) {
  open_channel(8, 'o', name);
  write_channel(8, bytes);
  close_channel(8);
}

std::string read_whole(const std::string& name) {
  open_channel(7, 'i', name);
  const std::string bytes = read_channel(7, channel_length(7));
  close_channel(7);
  return bytes;
}

// INT 25h (read) or 26h (write) of one sector of A:; the AX that comes back (0 when done).
uint32_t absolute(bool write, uint32_t sector, std::string& buffer) {
  const FarAddress at = address_of(buffer);
  RegisterBlock r;
  r.ax = 0;
  r.cx = 1;
  r.dx = static_cast<uint16_t>(sector);
  r.ds = at.segment;
  r.bx = at.offset;
  call_interrupt(write ? 0x26 : 0x25, r);
  return r.carry() ? (r.ax & 0xFFFF) : 0;
}

// A: on a floppy that holds X.BIN and DATA.TXT; OTHER.IMG is another disk (another serial
// number) with six files of its own.
class DiskChange : public ::testing::Test {
 protected:
  void SetUp() override { make_disks(); }

  void make_disks() {
    for (const char* name : {"a.img", "other.img", "old.img"}) fs::remove(folder_.file(name));
    a_ = make_floppy(folder_.file("a.img"), "FIRST");
    put(a_, "X.BIN", pattern_bytes(3000, 1));
    put(a_, "DATA.TXT", "data\r\n");
    other_ = {folder_.file("other.img"), 0};
    must_run("mkfs.fat -C -f 2 -i 5EC0D15C -n OTHER " + quote(other_.path) + " 1440");
    for (int i = 0; i < 6; ++i) put(other_, "F" + std::to_string(i) + ".BIN", pattern_bytes(20000 + 517 * i, 10 + i));
  }

  void put(const ImageSpec& image, const std::string& name, const std::string& bytes) const {
    write_file(folder_.file("host.tmp"), bytes);
    mcopy_in(image, folder_.file("host.tmp"), name);
  }

  Session session() const {
    return Session("", {{"drive", "A=" + a_.path}, {"date", "2024-12-10"}, {"time", "13:05:08"}});
  }

  // OTHER.IMG's six files are all there, byte for byte, and fsck.fat finds A: clean.
  void expect_other_disk_whole() const {
    EXPECT_EQ(fsck_problems(a_), "");
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(mtype(a_, "F" + std::to_string(i) + ".BIN"), pattern_bytes(20000 + 517 * i, 10 + i)) << i;
  }

  TempFolder folder_;
  ImageSpec a_, other_;
};

TEST_F(DiskChange, WhatMtoolsAddsMeanwhileIsKeptAndOpenFilesGoOn) {
  const auto s = session();
  open_channel(1, 'i', "A:\\X.BIN");
  EXPECT_EQ(read_channel(1, 1000), pattern_bytes(3000, 1).substr(0, 1000));
  SearchRecord entry;
  ASSERT_EQ(find_first("A:\\*.*", 0, entry), 0);
  mmd(a_, "NEWDIR");
  put(a_, "NEWDIR/Y.BIN", pattern_bytes(5000, 2));
  write_whole("A:\\OUT.TXT", pattern_bytes(7000, 3));
  EXPECT_EQ(make_directory("A:\\MINE"), 0);
  // The same volume: the file and the search opened before go on.
  EXPECT_EQ(read_channel(1, 5000), pattern_bytes(3000, 1).substr(1000));
  close_channel(1);
  EXPECT_EQ(find_next(entry), 0);
  EXPECT_EQ(mtype(a_, "NEWDIR/Y.BIN"), pattern_bytes(5000, 2));
  EXPECT_EQ(mtype(a_, "OUT.TXT"), pattern_bytes(7000, 3));
  EXPECT_EQ(mdir_names(a_, ""), (std::vector<std::string>{"DATA.TXT", "MINE", "NEWDIR", "OUT.TXT", "X.BIN"}));
  EXPECT_EQ(fsck_problems(a_), "");
}

TEST_F(DiskChange, AnotherDiskInTheDriveRefusesTheOldFilesAndStaysWhole) {
  // The other disk comes in as its bytes copied over the image (the same host file), or
  // as another file renamed into its place.
  for (const bool renamed : {false, true}) {
    SCOPED_TRACE(renamed ? "renamed over" : "copied over");
    make_disks();
    const std::string kept_old = folder_.file("old.img");
    fs::create_hard_link(a_.path, kept_old);
    const std::string old_bytes = read_file(a_.path);
    const auto s = session();
    open_channel(1, 'i', "A:\\X.BIN");
    open_channel(2, 'u', "A:\\DATA.TXT");
    SearchRecord entry;
    ASSERT_EQ(find_first("A:\\*.*", 0, entry), 0);
    if (renamed) {
      fs::rename(other_.path, a_.path);
    } else {
      must_run("cat " + quote(other_.path) + " > " + quote(a_.path));
    }
    EXPECT_EQ(error_of([] { read_channel(1, 10); }), -34);
    write_channel(2, "stale");
    EXPECT_EQ(error_of([] { close_channel(2); }), -34);
    EXPECT_EQ(find_next(entry), 34);
    close_channel(1);
    // New work goes to the disk now in the drive.
    write_whole("A:\\OUT.TXT", "new");
    EXPECT_EQ(read_whole("A:\\F3.BIN"), pattern_bytes(20000 + 517 * 3, 13));
    expect_other_disk_whole();
    EXPECT_EQ(mtype(a_, "OUT.TXT"), "new");
    if (renamed) {
      EXPECT_EQ(read_file(kept_old), old_bytes);
    }
  }
}

TEST_F(DiskChange, AbsoluteWritesGoToTheDiskNowInTheDrive) {
  const std::string kept_old = folder_.file("old.img");
  fs::create_hard_link(a_.path, kept_old);
  const std::string old_bytes = read_file(a_.path);
  const auto s = session();
  std::string sector(512, ' ');
  ASSERT_EQ(absolute(false, 19, sector), 0u);
  fs::rename(other_.path, a_.path);
  std::string copy = std::string(512, 'C');
  EXPECT_EQ(absolute(true, 40, copy), 0u);
  EXPECT_EQ(read_file(a_.path).substr(40 * 512, 512), std::string(512, 'C'));
  EXPECT_EQ(read_file(kept_old), old_bytes);
}

TEST_F(DiskChange, NoDiskIsNotReadyUntilItIsBack) {
  const auto s = session();
  open_channel(1, 'i', "A:\\X.BIN");
  const std::string kept = folder_.file("away.img");
  fs::rename(a_.path, kept);
  SearchRecord entry;
  std::string sector(512, '#');
  EXPECT_EQ(find_first("A:\\*.*", 0, entry), 21);
  EXPECT_EQ(make_directory("A:\\NEW"), 21);
  EXPECT_EQ(delete_file("A:\\DATA.TXT"), 21);
  EXPECT_EQ(error_of([] { open_channel(2, 'o', "A:\\NEW.TXT"); }), -21);
  EXPECT_EQ(error_of([] { read_channel(1, 10); }), -21);
  EXPECT_EQ(absolute(false, 0, sector), 0x8002u);
  EXPECT_EQ(absolute(true, 0, sector), 0x8002u);
  EXPECT_EQ(sector, std::string(512, '#'));
  // Something that is no regular file in its place is no disk either, and is not opened.
  ASSERT_EQ(::mkfifo(a_.path.c_str(), 0644), 0);
  EXPECT_EQ(make_directory("A:\\NEW"), 21);
  fs::remove(a_.path);
  // The same disk back: the file opened before goes on.
  fs::rename(kept, a_.path);
  EXPECT_EQ(read_channel(1, 3000), pattern_bytes(3000, 1));
  close_channel(1);
  EXPECT_EQ(make_directory("A:\\NEW"), 0);
  EXPECT_EQ(mdir_names(a_, ""), (std::vector<std::string>{"DATA.TXT", "NEW", "X.BIN"}));
  EXPECT_EQ(fsck_problems(a_), "");
}

// B: names a floppy image that is not there at the start: the drive has no disk until the
// file is made, as a disk put into the drive.
TEST_F(DiskChange, AFloppyImageMadeLaterIsADiskPutIn) {
  const std::string b = folder_.file("b.img");
  const Session s("", {{"drive", "A=" + a_.path}, {"drive", "B=" + b}});
  SearchRecord entry;
  std::string sector(512, '#');
  EXPECT_EQ(find_first("B:\\*.*", 0, entry), 21);
  EXPECT_EQ(make_directory("B:\\NEW"), 21);
  fs::copy_file(other_.path, b);
  EXPECT_EQ(read_whole("B:\\F2.BIN"), pattern_bytes(20000 + 517 * 2, 12));
  EXPECT_EQ(make_directory("B:\\NEW"), 0);
  EXPECT_EQ(mdir_names({b}, ""), (std::vector<std::string>{"F0.BIN", "F1.BIN", "F2.BIN", "F3.BIN", "F4.BIN", "F5.BIN", "NEW"}));
  EXPECT_EQ(fsck_problems({b}), "");
}

TEST_F(DiskChange, ASmallerDiskEndsWhereItEndsAndIsNeverLengthened) {
  const auto s = session();
  std::string sector(512, ' ');
  ASSERT_EQ(absolute(false, 2000, sector), 0u);
  const ImageSpec small{folder_.file("small.img"), 0};
  must_run("mkfs.fat -C -f 2 -i 0005A11D " + quote(small.path) + " 720");
  fs::rename(small.path, a_.path);
  std::string bytes(512, 'W');
  EXPECT_EQ(absolute(false, 2000, sector), 0x0408u);
  EXPECT_EQ(absolute(true, 2000, bytes), 0x0408u);
  EXPECT_EQ(absolute(true, 1439, bytes), 0u);
  EXPECT_EQ(fs::file_size(a_.path), 1440u * 512);
}

TEST_F(DiskChange, AnImageMadeReadOnlyIsWriteProtected) {
  const auto s = session();
  EXPECT_EQ(make_directory("A:\\ONE"), 0);
  fs::permissions(a_.path, fs::perms(0444));
  std::string bytes(512, 'W');
  EXPECT_EQ(make_directory("A:\\TWO"), 19);
  EXPECT_EQ(error_of([] { open_channel(2, 'o', "A:\\NEW.TXT"); }), -19);
  EXPECT_EQ(absolute(true, 100, bytes), 0x0300u);
  EXPECT_EQ(read_whole("A:\\DATA.TXT"), "data\r\n");
  fs::permissions(a_.path, fs::perms(0644));
  EXPECT_EQ(make_directory("A:\\TWO"), 0);
  EXPECT_EQ(fsck_problems(a_), "");
}

// A sparse image on a host file system that is full: a write that finds no room there is a
// write fault of the disk, for files and absolute sectors alike, never a success.
TEST_F(DiskChange, AFullHostFileSystemUnderASparseImageIsAWriteFault) {
  SmallFileSystem small(256);
  if (!small.mounted()) GTEST_SKIP() << small.why_not();
  const std::string sparse = small.file("sparse.img");
  must_run("truncate -s 1474560 " + quote(sparse) + " && mkfs.fat -f 2 " + quote(sparse));
  small.fill("filler");
  Session s("", {{"drive", "A=" + sparse}});
  EXPECT_EQ(error_of([] { write_whole("A:\\BIG.BIN", pattern_bytes(100000, 4)); }), -29);
  std::string bytes(512, 'W');
  EXPECT_EQ(absolute(true, 2000, bytes), 0x200Au);
}

// Another holder of the image's lock (another program of the suite): reads wait for a
// writer only, every call at most about two seconds, and then fail as a drive that is not
// ready.
TEST_F(DiskChange, ACallWaitsForAnotherHolderOfTheImageAndThenGivesUp) {
  const auto s = session();
  for (const bool exclusive : {true, false}) {
    SCOPED_TRACE(exclusive ? "exclusive" : "shared");
    const int holder = ::open(a_.path.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(holder, 0);
    ASSERT_EQ(::flock(holder, exclusive ? LOCK_EX : LOCK_SH), 0);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(make_directory("A:\\NEW"), 21);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(1900));
    EXPECT_LT(waited, std::chrono::seconds(4));
    SearchRecord entry;
    EXPECT_EQ(find_first("A:\\DATA.TXT", 0, entry), exclusive ? 21 : 0);
    ::close(holder);
  }
  EXPECT_EQ(make_directory("A:\\NEW"), 0);
}

// A change made between two of the program's own writes, while its drive keeps the lock,
// is noticed at the second write all the same: another image renamed into place, the
// image made read-only, the image cut shorter.
TEST_F(DiskChange, AChangeBetweenTwoOwnWritesIsNoticed) {
  const struct {
    const char* name;
    std::function<void()> change;
    uint32_t second_write;  // the AX of the write of sector 1000 after the change
  } cases[] = {
      {"another image renamed over", [this] { fs::rename(other_.path, a_.path); }, 0},
      {"made read-only", [this] { fs::permissions(a_.path, fs::perms(0444)); }, 0x0300},
      {"cut shorter", [this] { fs::resize_file(a_.path, 720 * 512); }, 0x0408},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    make_disks();
    const std::string kept_old = folder_.file("old.img");
    fs::remove(kept_old);
    fs::create_hard_link(a_.path, kept_old);
    const auto s = session();
    std::string first(512, '1'), second(512, '2');
    ASSERT_EQ(absolute(true, 999, first), 0u);
    const std::string old_bytes = read_file(kept_old);
    c.change();
    EXPECT_EQ(absolute(true, 1000, second), c.second_write);
    const std::string now = read_file(a_.path);
    EXPECT_EQ(now.size(), c.second_write == 0x0408 ? 720u * 512 : 2880u * 512);
    if (c.second_write == 0) {
      EXPECT_EQ(now.substr(1000 * 512, 512), second);
      EXPECT_EQ(read_file(kept_old), old_bytes);
    } else {
      EXPECT_EQ(now, old_bytes.substr(0, now.size()));
    }
    fs::permissions(a_.path, fs::perms(0644));
  }
}

// While a program works, its drive keeps the image's lock from one call to the next:
// another program that asks for it gets it in turn, well within its patience, while this
// one goes on; when this one waits for input the lock is free at once.
TEST_F(DiskChange, TheLockIsHandedOnWhileAProgramWorksAndFreeWhileItWaits) {
  using Clock = std::chrono::steady_clock;
  const auto s = session();
  std::string bytes(512, 'W');
  ASSERT_EQ(absolute(true, 100, bytes), 0u);
  std::atomic<bool> had_it{false};
  Clock::duration waited{};
  std::thread other([&] {
    const int fd = ::open(a_.path.c_str(), O_RDONLY | O_CLOEXEC);
    const auto asked = Clock::now();
    while (fd >= 0 && Clock::now() - asked < std::chrono::seconds(5)) {
      if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        waited = Clock::now() - asked;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        had_it = true;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (fd >= 0) ::close(fd);
  });
  const auto give_up = Clock::now() + std::chrono::seconds(6);
  while (!had_it && Clock::now() < give_up)
    if (absolute(true, 100, bytes) != 0u) {
      ADD_FAILURE() << "a write failed while another program asked for the image";
      break;
    }
  other.join();
  EXPECT_TRUE(had_it);
  EXPECT_LT(waited, std::chrono::milliseconds(1500));

  ASSERT_EQ(absolute(true, 101, bytes), 0u);
  input_wait_hooks();
  const int fd = ::open(a_.path.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
  ::close(fd);
  EXPECT_EQ(fsck_problems(a_), "");
}

// Two letters on one image in one program: the lock one keeps never holds up the other.
TEST_F(DiskChange, TwoLettersOnOneImageNeverWaitForEachOther) {
  const Session s("", {{"drive", "A=" + a_.path}, {"drive", "B=" + a_.path}});
  const auto start = std::chrono::steady_clock::now();
  SearchRecord entry;
  EXPECT_EQ(make_directory("A:\\ONE"), 0);
  EXPECT_EQ(find_first("B:\\ONE", 0x10, entry), 0);
  EXPECT_EQ(make_directory("B:\\TWO"), 0);
  EXPECT_EQ(find_first("A:\\TWO", 0x10, entry), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  EXPECT_EQ(fsck_problems(a_), "");
}

// Sectors read along with an absolute read are never served once the disk changed: not
// after another tool wrote the image while the program waited, nor after the program's
// own write.
TEST_F(DiskChange, SectorsReadAlongAreReadAgainAfterAChange) {
  const auto s = session();
  std::string sector(512, ' ');
  ASSERT_EQ(absolute(false, 40, sector), 0u);
  input_wait_hooks();
  {
    std::fstream image(a_.path, std::ios::in | std::ios::out | std::ios::binary);
    image.seekp(41 * 512);
    image << std::string(512, 'Z');
  }
  ASSERT_EQ(absolute(false, 41, sector), 0u);
  EXPECT_EQ(sector, std::string(512, 'Z'));
  std::string mine(512, 'M');
  ASSERT_EQ(absolute(true, 50, mine), 0u);
  ASSERT_EQ(absolute(false, 60, sector), 0u);
  ASSERT_EQ(absolute(true, 61, mine), 0u);
  ASSERT_EQ(absolute(false, 61, sector), 0u);
  EXPECT_EQ(sector, mine);
}

}  // namespace
}  // namespace platform
