// The disk behind an image drive from call to call: locking, change detection, durability.
#include "image_disk.h"
#include "platform/machine/machine.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <thread>
#include <vector>

namespace platform::dos {
namespace {

constexpr uint32_t kFileSectorSize = 512;
constexpr auto kLockPatience = std::chrono::seconds(2);
constexpr auto kLockRetry = std::chrono::milliseconds(1);
// How long a drive keeps the lock through a stretch of work, and how long it then leaves
// it free: longer than a waiting program's retry, so that the waiter gets it.
constexpr auto kLockTurn = std::chrono::milliseconds(250);
constexpr auto kLockPause = std::chrono::milliseconds(5);
// How much an absolute read reads along: a batch that goes sector by sector makes one host
// read for many.
constexpr size_t kBytesReadAhead = 32768;
// Longer than the steps of the clock that stamps host files (a kernel tick).
constexpr auto kCoarseClockStep = std::chrono::milliseconds(20);

ImageStamp stamp_of(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), static_cast<uint64_t>(st.st_size),
          static_cast<uint64_t>(st.st_mode), st.st_mtim.tv_sec, st.st_mtim.tv_nsec, st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
}

// Waits for the lock as long as another process holds it, within the patience. A file
// system that cannot lock at all is served unlocked.
bool lock(int fd, ImageDisk::Access access) {
  const int how = (access == ImageDisk::Access::kWrite ? LOCK_EX : LOCK_SH) | LOCK_NB;
  const auto give_up = std::chrono::steady_clock::now() + kLockPatience;
  for (;;) {
    if (::flock(fd, how) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return true;
    if (std::chrono::steady_clock::now() >= give_up) return false;
    std::this_thread::sleep_for(kLockRetry);
  }
}

// Whether the file was written so lately that a write by someone else since may have left
// its times as they were: the host stamps files with a clock of a few milliseconds' steps.
bool recently_written(const struct stat& st) {
  timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const auto age = std::chrono::seconds(now.tv_sec - st.st_mtim.tv_sec) +
                   std::chrono::nanoseconds(now.tv_nsec - st.st_mtim.tv_nsec);
  return age < kCoarseClockStep;
}

// The disks whose absolute sector writes are not yet durable.
std::vector<ImageDisk*>& unsynced_disks() {
  static std::vector<ImageDisk*> disks;
  return disks;
}

// The disks that keep their image's lock between calls.
std::vector<ImageDisk*>& lock_holders() {
  static std::vector<ImageDisk*> disks;
  return disks;
}

// Whether two mounts are one volume: its serial number and its layout.
bool same_volume(const fat::Volume& a, const fat::Volume& b) {
  return a.type == b.type && a.serial == b.serial && a.bytes_per_sector == b.bytes_per_sector &&
         a.sectors_per_cluster == b.sectors_per_cluster && a.reserved_sectors == b.reserved_sectors &&
         a.fat_count == b.fat_count && a.root_entries == b.root_entries && a.sectors_per_fat == b.sectors_per_fat &&
         a.total_sectors == b.total_sectors;
}

}  // namespace

ImageDisk::~ImageDisk() {
  sync_now();
  std::erase(lock_holders(), this);
  fat::unmount(volume_);
}

bool ImageDisk::open(const std::string& path, bool read_only) {
  path_ = path;
  given_read_only_ = read_only;
  // A floppy image that is not there yet: the drive has no disk until it is.
  struct stat there {};
  if (::stat(path.c_str(), &there) != 0 && errno == ENOENT) return true;
  const fat::VolumePlacement placement = fat::place_volume(path);
  if (!device_.open(path, placement.offset, placement.sector_size, read_only)) return false;
  struct stat st {};
  if (::fstat(device_.descriptor(), &st) == 0) seen_ = stamp_of(st);
  present_ = true;
  record_identity();
  mount_volume();
  return true;
}

void ImageDisk::record_identity() {
  identity_ = {FileIdentity::Kind::kImageEntry, seen_.device, seen_.inode, device_.offset()};
  std::error_code error;
  const std::filesystem::path real = std::filesystem::canonical(path_, error);
  host_image_ = {seen_.device, seen_.inode, error ? std::string() : real.string()};
}

// Only a volume of 512-byte sectors serves files: one with other sectors stays a drive of
// sectors only, as one without a file system.
void ImageDisk::mount_served(fat::Volume& volume) {
  fat::mount(volume, device_);
  if (device_.sector_size() != kFileSectorSize) volume.type = fat::FatType::kNone;
}

void ImageDisk::mount_volume() { mount_served(volume_); }

ImageDisk::Held ImageDisk::hold_lock(Access access) {
  if (locked_) {
    const bool turn_over = coarse_now() - locked_at_ >= kLockTurn;
    if (!turn_over && (held_ == Access::kWrite || access == Access::kRead)) return Held::kKept;
    release_lock();
    if (turn_over) std::this_thread::sleep_for(kLockPause);
  }
  // Another drive of this program on the same file would wait for its own lock in vain.
  for (ImageDisk* other : std::vector<ImageDisk*>(lock_holders()))
    if (other != this && other->seen_.device == seen_.device && other->seen_.inode == seen_.inode)
      other->release_lock();
  if (!(locked_ = lock(device_.descriptor(), access))) return Held::kFailed;
  held_ = access;
  locked_at_ = coarse_now();
  lock_holders().push_back(this);
  return Held::kTaken;
}

void ImageDisk::release_lock() {
  if (!locked_) return;
  struct stat st {};
  if (unstamped_ && ::fstat(device_.descriptor(), &st) == 0) seen_ = stamp_of(st);
  unstamped_ = false;
  ::flock(device_.descriptor(), LOCK_UN);
  locked_ = false;
  std::erase(lock_holders(), this);
}

int ImageDisk::begin(Access access) {
  wrote_ = false;
  const Held held = present_ ? hold_lock(access) : Held::kTaken;
  if (held == Held::kFailed) return code::kNotReady;
  const bool kept = held == Held::kKept;
  // Written by the drive under the lock it keeps: the times are its own.
  const bool own_times = kept && unstamped_;
  // A write that follows the drive's own writes leaves the times alone (status_without_times).
  const bool untimed = own_times && access == Access::kWrite;
  struct stat st {};
  const bool found = untimed ? status_without_times(AT_FDCWD, path_.c_str(), 0, st) : ::stat(path_.c_str(), &st) == 0;
  if (!found || !S_ISREG(st.st_mode)) {
    lose_disk();
    return code::kNotReady;
  }
  if (!present_) return take_new_disk(access);
  const ImageStamp now = stamp_of(st);
  if (own_times) {
    // The same file, as the drive's own writes leave it: its size and mode as they were.
    if (now.device != seen_.device || now.inode != seen_.inode || now.size != seen_.size || now.mode != seen_.mode)
      return take_new_disk(access);
    if (!untimed) seen_ = now, unstamped_ = false;
    return 0;
  }
  if (now == seen_) {
    if (!kept && recently_written(st)) forget_sectors(false);
    return 0;
  }
  return take_new_disk(access);
}

void ImageDisk::end() { note_own_writes(); }

void ImageDisk::note_own_writes() {
  if (!device_.take_written()) return;
  wrote_ = true;
  unstamped_ = true;
  ahead_count_ = 0;
}

void ImageDisk::forget_sectors(bool entries) {
  fat::forget_sectors(volume_, entries);
  ahead_count_ = 0;
}

fat::Result ImageDisk::read_sectors(uint64_t first, uint32_t count, uint64_t total, uint8_t* out) {
  const size_t size = device_.sector_size();
  if (!volume_.window_dirty && first >= ahead_first_ && first - ahead_first_ + count <= ahead_count_) {
    std::memcpy(out, ahead_.data() + (first - ahead_first_) * size, count * size);
    return fat::Result::kOk;
  }
  ahead_count_ = 0;
  const uint64_t along = std::min<uint64_t>(std::max<size_t>(kBytesReadAhead / size, 1), total - first);
  if (count < along) {
    ahead_.resize(along * size);
    if (fat::read_sectors(volume_, first, static_cast<uint32_t>(along), ahead_.data()) == fat::Result::kOk) {
      ahead_first_ = first;
      ahead_count_ = along;
      std::memcpy(out, ahead_.data(), count * size);
      return fat::Result::kOk;
    }
  }
  // Exactly the sectors asked for, for their own result.
  return fat::read_sectors(volume_, first, count, out);
}

int ImageDisk::make_durable(int result) {
  note_own_writes();
  if (wrote_ && ::fdatasync(device_.descriptor()) != 0 && result == 0) return code::kWriteFault;
  return result;
}

void ImageDisk::lose_disk() {
  sync_now();
  release_lock();
  device_.close();
  present_ = false;
}

int ImageDisk::take_new_disk(Access access) {
  lose_disk();
  const fat::VolumePlacement placement = fat::place_volume(path_);
  if (!device_.open(path_, placement.offset, placement.sector_size, given_read_only_)) return code::kNotReady;
  struct stat st {};
  if (::fstat(device_.descriptor(), &st) != 0) {
    device_.close();
    return code::kNotReady;
  }
  // Recorded for hold_lock, which frees the file from another drive of this program, and
  // recorded again once the lock is held.
  seen_ = stamp_of(st);
  if (hold_lock(access) == Held::kFailed || ::fstat(device_.descriptor(), &st) != 0) {
    lose_disk();
    return code::kNotReady;
  }
  seen_ = stamp_of(st);
  present_ = true;
  record_identity();
  const bool same = volume_.device && same_volume_on_device();
  forget_sectors(true);
  if (!same) mount_volume();
  return 0;
}

bool ImageDisk::same_volume_on_device() {
  fat::Volume probe;
  mount_served(probe);
  const bool same = same_volume(probe, volume_);
  fat::unmount(probe);
  return same;
}

void ImageDisk::sector_writes_done(uint64_t bytes) {
  write_out_as_it_grows(device_.descriptor(), not_written_out_, bytes);
  if (unsynced_) return;
  unsynced_ = true;
  unsynced_disks().push_back(this);
}

void ImageDisk::sync_now() {
  if (!unsynced_) return;
  unsynced_ = false;
  if (device_.descriptor() >= 0) ::fdatasync(device_.descriptor());
  std::erase(unsynced_disks(), this);
}

void release_image_locks() {
  while (!lock_holders().empty()) lock_holders().back()->release_lock();
}

void sync_sector_writes() {
  while (!unsynced_disks().empty()) unsynced_disks().back()->sync_now();
}

}  // namespace platform::dos
