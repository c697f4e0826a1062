// The disk in a drive that is backed by an image file, as the drive sees it from call to
// call. The file is shared with the user's other tools (and other programs of the suite),
// and the file under the path may be replaced, changed, made read-only or removed while a
// program runs; DOS meets the same on a floppy drive and is the model.
//
// Every service that reaches the disk is one Call: it holds flock(2) on the image (shared
// to read, exclusive for anything that may write; at most about two seconds of waiting),
// then looks at the path once (stat) and compares it with what the drive last saw itself.
// When they differ the path is opened again and its boot sector decides:
// - the same volume (same serial number and layout): what the FAT driver holds of its
//   sectors is forgotten, open files and searches go on;
// - another disk: the volume is mounted afresh, so files and searches of the old disk get
//   "invalid disk change", and nothing read from the old disk reaches the new one;
// - no disk (the path is gone, or is no longer a regular file): the call fails as a drive
//   that is not ready, until a disk is back.
// The lock is kept from call to call while the program works, and given up when it waits
// for input, starts a tool or ends, and at least every quarter second of work, so that
// another program of the suite gets its turn well within its patience. While the drive
// holds it no other program of the suite can have written, so a change of the times that
// follows the drive's own writes under the same lock is taken for its own (a change of the
// file's size or mode is not): the stamp is recorded when the lock is given up, not at
// every write, and a write that follows the drive's own does not even look at the times.
// A file written within the last few milliseconds before the lock was taken may have been
// written again without a change of its times: then the sector the FAT driver holds is
// read again all the same.
#pragma once

#include <sys/stat.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include "drive.h"
#include "platform/fat/fat.h"

namespace platform::dos {

// What the drive last saw of its image file.
struct ImageStamp {
  uint64_t device = 0, inode = 0, size = 0, mode = 0;
  int64_t modified_s = 0, modified_ns = 0, changed_s = 0, changed_ns = 0;
  bool operator==(const ImageStamp&) const = default;
};

class ImageDisk {
 public:
  enum class Access : uint8_t { kRead, kWrite };

  ImageDisk() = default;
  ~ImageDisk();
  ImageDisk(const ImageDisk&) = delete;
  ImageDisk& operator=(const ImageDisk&) = delete;

  // FALSE when the image cannot be opened.
  bool open(const std::string& path, bool read_only);

  // One service on the disk, from its construction to its end.
  class Call {
   public:
    Call(ImageDisk& disk, Access access) : disk_(disk), error_(disk.begin(access)) {}
    ~Call() { disk_.end(); }
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;
    // 0, or code::kNotReady when there is no disk to serve the call.
    int error() const { return error_; }
    // For a call that completes a change of files or directories: what it wrote is made
    // durable; a failure to do so turns a success into a write fault.
    int durable(int result) { return disk_.make_durable(result); }

   private:
    ImageDisk& disk_;
    int error_;
  };

  // Absolute sector writes are made durable together, when the program next waits for
  // input or ends (sync_sector_writes), not one by one. Meanwhile the host is asked every
  // megabyte to start writing them out, so that the sync at the end has little left to
  // wait for (a long wipe ends soon after it is told to).
  void sector_writes_done(uint64_t bytes);
  void sync_now();
  // Gives up the lock kept since the last call, recording the drive's own writes first.
  void release_lock();

  // Absolute sectors of the `total` the drive serves (within them): a run of sectors past
  // the ones asked for is read along, and a later read within it is served from memory
  // while the disk stays as the drive last saw it.
  fat::Result read_sectors(uint64_t first, uint32_t count, uint64_t total, uint8_t* out);

  // Mounts the volume again after a write of its boot sector.
  void remount() { mount_volume(); }

  const fat::ImageDevice& device() const { return device_; }
  fat::Volume& volume() { return volume_; }
  const fat::Volume& volume() const { return volume_; }
  // The image file, and in `entry` the byte where the volume starts in it.
  const FileIdentity& identity() const { return identity_; }
  const HostImage& host_image() const { return host_image_; }

 private:
  int begin(Access access);
  void end();
  int make_durable(int result);
  // The disk now under the path, opened and locked; kNotReady when there is none.
  int take_new_disk(Access access);
  void lose_disk();
  void mount_volume();
  // The volume on the device as the drive serves it, mounted into `volume`.
  void mount_served(fat::Volume& volume);
  bool same_volume_on_device();
  void note_own_writes();
  // Forgets what the drive holds of the disk's sectors; `entries`: also what open files
  // and searches hold.
  void forget_sectors(bool entries);
  // Takes the lock for a call, or keeps the one held since the last call; kFailed after
  // the patience.
  enum class Held : uint8_t { kFailed, kTaken, kKept };
  Held hold_lock(Access access);
  void record_identity();

  std::string path_;
  bool given_read_only_ = false;
  fat::ImageDevice device_;
  fat::Volume volume_;
  FileIdentity identity_;
  HostImage host_image_;
  ImageStamp seen_;
  bool present_ = false;   // a disk is in the drive as far as the drive knows
  bool locked_ = false;
  Access held_ = Access::kRead;
  std::chrono::steady_clock::time_point locked_at_;
  bool unstamped_ = false;  // written under the lock held now, the stamp not yet recorded
  bool wrote_ = false;     // the call in progress has written
  bool unsynced_ = false;  // absolute sector writes not yet made durable
  uint64_t not_written_out_ = 0;  // bytes of sector writes since the host was last asked to write them out
  std::vector<uint8_t> ahead_;    // sectors read along with an absolute read
  uint64_t ahead_first_ = 0;
  uint64_t ahead_count_ = 0;
};

}  // namespace platform::dos
