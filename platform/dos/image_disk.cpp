// The disk behind an image drive from call to call: locking, change detection, durability.
#include "image_disk.h"

#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <thread>
#include <vector>

namespace platform::dos {
namespace {

constexpr uint32_t kFileSectorSize = 512;
constexpr auto kLockPatience = std::chrono::seconds(2);
constexpr auto kLockRetry = std::chrono::milliseconds(5);
// Longer than the steps of the clock that stamps host files (a kernel tick).
constexpr auto kCoarseClockStep = std::chrono::milliseconds(20);

ImageStamp stamp_of(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), static_cast<uint64_t>(st.st_size),
          st.st_mtim.tv_sec, st.st_mtim.tv_nsec, st.st_ctim.tv_sec, st.st_ctim.tv_nsec};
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
void ImageDisk::mount_volume() {
  fat::mount(volume_, device_);
  if (device_.sector_size() != kFileSectorSize) volume_.type = fat::FatType::kNone;
}

int ImageDisk::begin(Access access) {
  wrote_ = false;
  if (present_ && !(locked_ = lock(device_.descriptor(), access))) return code::kNotReady;
  struct stat st {};
  if (::stat(path_.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    lose_disk();
    return code::kNotReady;
  }
  if (!present_ || !(stamp_of(st) == seen_)) return take_new_disk(access);
  if (recently_written(st)) fat::forget_sectors(volume_, false);
  return 0;
}

void ImageDisk::end() {
  note_own_writes();
  unlock();
}

void ImageDisk::unlock() {
  if (locked_) ::flock(device_.descriptor(), LOCK_UN);
  locked_ = false;
}

void ImageDisk::note_own_writes() {
  if (!device_.take_written()) return;
  wrote_ = true;
  struct stat st {};
  if (::fstat(device_.descriptor(), &st) == 0) seen_ = stamp_of(st);
}

int ImageDisk::make_durable(int result) {
  note_own_writes();
  if (wrote_ && ::fdatasync(device_.descriptor()) != 0 && result == 0) return code::kWriteFault;
  return result;
}

void ImageDisk::lose_disk() {
  sync_now();
  unlock();
  device_.close();
  present_ = false;
}

int ImageDisk::take_new_disk(Access access) {
  lose_disk();
  const fat::VolumePlacement placement = fat::place_volume(path_);
  if (!device_.open(path_, placement.offset, placement.sector_size, given_read_only_)) return code::kNotReady;
  struct stat st {};
  if (!(locked_ = lock(device_.descriptor(), access)) || ::fstat(device_.descriptor(), &st) != 0) {
    lose_disk();
    return code::kNotReady;
  }
  seen_ = stamp_of(st);
  present_ = true;
  record_identity();
  const bool same = volume_.device && same_volume_on_device();
  fat::forget_sectors(volume_, true);
  if (!same) mount_volume();
  return 0;
}

bool ImageDisk::same_volume_on_device() {
  fat::Volume probe;
  fat::mount(probe, device_);
  if (device_.sector_size() != kFileSectorSize) probe.type = fat::FatType::kNone;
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

void sync_sector_writes() {
  while (!unsynced_disks().empty()) unsynced_disks().back()->sync_now();
}

}  // namespace platform::dos
