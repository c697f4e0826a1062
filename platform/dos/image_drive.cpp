// A drive on a FAT12/FAT16 image file: every service works on the image's sectors through
// the FAT driver, so files, directories and absolute sectors are one view of the disk.
// An image that holds no FAT12/FAT16 volume of 512-byte sectors is a drive of sectors only.
#include <algorithm>

#include "platform/bios/clock.h"
#include "drive.h"
#include "image_disk.h"
#include "platform/fat/fat.h"

namespace platform::dos {
namespace {

// Maps FAT driver results onto DOS error codes. Several driver results fold into one DOS code:
// kExists, kNotEmpty and kFull all become access denied. Any result not listed becomes a general
// failure.
int dos_code(fat::Result result) {
  switch (result) {
    case fat::Result::kOk: return 0;
    case fat::Result::kNoFile: return code::kFileNotFound;
    case fat::Result::kNoPath:
    case fat::Result::kInvalidName: return code::kPathNotFound;
    case fat::Result::kDenied:
    case fat::Result::kExists:
    case fat::Result::kNotEmpty:
    case fat::Result::kFull: return code::kAccessDenied;
    case fat::Result::kWriteProtected: return code::kWriteProtected;
    case fat::Result::kNotReady:
    case fat::Result::kNoFileSystem: return code::kUnknownMedia;
    case fat::Result::kInvalidObject: return code::kInvalidDiskChange;
    default: return code::kGeneralFailure;
  }
}

// Puts a backslash before each path part, so {"DIR","A.TXT"} becomes "\DIR\A.TXT". An empty path
// gives the empty string.
std::string fat_path(const Path& path) {
  std::string text;
  for (const auto& part : path) text += "\\" + part;
  return text;
}

// The DOS date goes in the upper 16 bits and the DOS time in the lower 16. open_image hands this
// function to the volume as its timestamp source.
uint32_t stamp_now() { return uint32_t{dos_date_now()} << 16 | dos_time_now(); }

using Access = ImageDisk::Access;

// Each call to next opens its own read call on the disk. The lock and the change check therefore
// happen entry by entry, not once for the whole scan.
class FatScan : public DirectoryScan {
 public:
  FatScan(ImageDisk& disk, const fat::Dir& dir) : disk_(disk), dir_(dir) {}
  bool next(Entry& entry, int& error) override {
    const ImageDisk::Call call(disk_, Access::kRead);
    if ((error = call.error())) return false;
    fat::FileInfo info;
    const fat::Result r = fat::read_dir(dir_, info);
    error = dos_code(r);
    // Finding an entry with an empty name ends the scan with error 0. The caller tells the end of
    // the directory from a failure only by that error.
    if (r != fat::Result::kOk || info.name.empty()) return false;
    entry.name = info.short_name;
    entry.attribute = info.attribute;
    entry.time = info.time;
    entry.date = info.date;
    entry.size = info.size;
    return true;
  }

 private:
  ImageDisk& disk_;
  fat::Dir dir_;
};

// A file on the image is its directory entry: two letters on one image reach the same
// entries.
FileIdentity entry_identity(const ImageDisk& disk, const fat::File& file) {
  // The disk's identity holds the image's device, inode and volume offset. Adding the byte
  // position of the directory entry makes it unique per file. For example, sector 19 with 512-byte
  // sectors at entry offset 64 adds 19*512+64 = 9792.
  FileIdentity identity = disk.identity();
  identity.entry += file.entry_sector * disk.device().sector_size() + file.entry_offset;
  return identity;
}

class FatFile : public OpenFile {
 public:
  // changed_ decides whether close forces the image to durable storage.
  FatFile(ImageDisk& disk, bool changed) : disk_(disk), changed_(changed) {}
  fat::File file;
  // The destructor drops close's error code, so a failed sync at destruction goes unreported.
  ~FatFile() override { close(); }
  FileIdentity identity() const override { return entry_identity(disk_, file); }
  int read(uint8_t* out, size_t count, size_t& done) override {
    done = 0;
    const ImageDisk::Call call(disk_, Access::kRead);
    if (call.error()) return call.error();
    uint32_t n = 0;
    const fat::Result r = fat::read(file, {out, count}, n);
    done = n;
    return r == fat::Result::kOk ? 0 : r == fat::Result::kInvalidObject ? code::kInvalidDiskChange : code::kReadFault;
  }
  int write(const uint8_t* data, size_t count, size_t& done) override {
    done = 0;
    const ImageDisk::Call call(disk_, Access::kWrite);
    if (call.error()) return call.error();
    uint32_t n = 0;
    const fat::Result r = fat::write(file, {data, count}, n);
    done = n;
    changed_ = true;
    // kFull still leaves done holding the bytes written before space ran out. Returning 0 lets the
    // caller see a short count rather than an error.
    if (r == fat::Result::kFull) return 0;  // DOS reports a full disk as a short write
    return r == fat::Result::kOk ? 0 : dos_write_code(r);
  }
  // Driver positions are 32-bit, so any larger position is clamped to 0xFFFFFFFF.
  void seek(uint64_t position) override { fat::seek(file, static_cast<uint32_t>(std::min<uint64_t>(position, ~0u))); }
  uint64_t position() const override { return file.position; }
  uint64_t length() const override { return file.size; }
  // A written file is durable once closed.
  int close() override {
    // A file with no volume has nothing to close, so a second close returns 0 without taking a
    // call on the disk.
    if (!file.volume) return 0;
    // Write access is taken only for files opened for writing, so closing a read-only file never
    // needs the exclusive lock.
    ImageDisk::Call call(disk_, (file.mode & fat::kWrite) ? Access::kWrite : Access::kRead);
    if (call.error()) return call.error();
    const fat::Result r = fat::close(file);
    const int result = r == fat::Result::kOk ? 0 : dos_write_code(r);
    // Only created, appended or written files are synced. Others return the driver's close result
    // unchanged.
    return changed_ ? call.durable(result) : result;
  }

 private:
  static int dos_write_code(fat::Result r) {
    if (r == fat::Result::kInvalidObject) return code::kInvalidDiskChange;
    return r == fat::Result::kWriteProtected ? code::kWriteProtected : code::kWriteFault;
  }

  ImageDisk& disk_;
  bool changed_;  // created, emptied or written
};

class ImageDrive : public Drive {
 public:
  // Fails only when the disk fails to open; the timestamp source is set on the volume only after a
  // successful open.
  bool open_image(const std::string& path, bool read_only) {
    if (!disk_.open(path, read_only)) return false;
    disk_.volume().timestamp = stamp_now;
    return true;
  }

  uint32_t sector_size() const override { return device().sector_size(); }

  DiskStatus read_sectors(uint32_t first, uint32_t count, uint8_t* out) override {
    const ImageDisk::Call call(disk_, Access::kRead);
    // The order of checks decides the status: no disk first, then range, then the read itself.
    if (call.error()) return kNoDisk;
    const uint64_t total = served_sectors();
    if (uint64_t{first} + count > total) return kSectorNotFound;
    const fat::Result r = disk_.read_sectors(first, count, total, out);
    // A disk error on sectors that lie past the end of the image file reports sector not found.
    // Any other failure is a host read error.
    return r == fat::Result::kOk ? kDiskOk : r == fat::Result::kDiskError && !device_in_range(first, count) ? kSectorNotFound : kHostReadError;
  }

  DiskStatus write_sectors(uint32_t first, uint32_t count, const uint8_t* data) override {
    const ImageDisk::Call call(disk_, Access::kWrite);
    if (call.error()) return kNoDisk;
    // The read-only check comes before the range check, so a protected drive reports write protect
    // even for sectors out of range.
    if (device().read_only()) return kWriteProtect;
    if (!in_range(first, count)) return kSectorNotFound;
    const fat::Result r = fat::write_sectors(volume(), first, count, data);
    // The written bytes are recorded even when the driver fails. The disk is then still queued for
    // a later sync.
    if (count > 0) disk_.sector_writes_done(uint64_t{count} * device().sector_size());
    if (r == fat::Result::kWriteProtected) return kWriteProtect;
    if (r != fat::Result::kOk) return device_in_range(first, count) ? kHostWriteError : kSectorNotFound;
    // A new boot sector may describe another volume: measure it again.
    if (first == 0 && count > 0) disk_.remount();
    return kDiskOk;
  }

  int scan(const Path& directory, std::unique_ptr<DirectoryScan>& out) override {
    const ImageDisk::Call call(disk_, Access::kRead);
    if (call.error()) return call.error();
    fat::Dir dir;
    const fat::Result r = fat::open_dir(volume(), dir, fat_path(directory));
    // A missing directory is a path error to DOS, not a missing file.
    if (r == fat::Result::kNoFile) return code::kPathNotFound;
    if (r != fat::Result::kOk) return dos_code(r);
    out = std::make_unique<FatScan>(disk_, dir);
    return 0;
  }

  int stat(const Path& path, Entry& entry) override {
    const ImageDisk::Call call(disk_, Access::kRead);
    if (call.error()) return call.error();
    fat::FileInfo info;
    const fat::Result r = fat::stat(volume(), fat_path(path), info);
    if (r != fat::Result::kOk) return dos_code(r);
    entry = Entry{info.short_name, info.attribute, info.time, info.date, info.size};
    return 0;
  }

  int open(const Path& path, OpenMode mode, std::unique_ptr<OpenFile>& out) override {
    // The table is indexed by OpenMode as an int. Its rows must stay in the enum's order: kRead,
    // kCreate, kAppend, kUpdate.
    static constexpr uint8_t kModes[] = {
        fat::kRead,                                   // kRead
        fat::kRead | fat::kWrite | fat::kCreateAlways,  // kCreate
        fat::kRead | fat::kWrite | fat::kOpenAppend,    // kAppend
        fat::kRead | fat::kWrite,                     // kUpdate
    };
    const ImageDisk::Call call(disk_, mode == OpenMode::kRead ? Access::kRead : Access::kWrite);
    if (call.error()) return call.error();
    // Create and append start as changed, because creation can truncate or add an entry without
    // any write. Update becomes changed only when it writes.
    auto file = std::make_unique<FatFile>(disk_, mode == OpenMode::kCreate || mode == OpenMode::kAppend);
    const fat::Result r = fat::open(volume(), file->file, fat_path(path), kModes[static_cast<int>(mode)]);
    if (r != fat::Result::kOk) return dos_code(r);
    out = std::move(file);
    return 0;
  }

  int remove_file(const Path& path) override {
    // Each change below takes write access and is made durable when it completes; see change.
    return change([&] { return fat::remove_file(volume(), fat_path(path)); });
  }
  int rename(const Path& from, const Path& to) override {
    return change([&] { return fat::rename(volume(), fat_path(from), fat_path(to)); });
  }
  int make_directory(const Path& path) override {
    return change([&] { return fat::make_directory(volume(), fat_path(path)); });
  }
  int remove_directory(const Path& path) override {
    return change([&] { return fat::remove_directory(volume(), fat_path(path)); });
  }

  // The file is opened only to learn where its directory entry sits, then closed at once.
  bool identify(const Path& path, FileIdentity& identity) override {
    const ImageDisk::Call call(disk_, Access::kRead);
    if (call.error()) return false;
    fat::File file;
    if (fat::open(volume(), file, fat_path(path), fat::kRead) != fat::Result::kOk) return false;
    identity = entry_identity(disk_, file);
    fat::close(file);
    return true;
  }

  const HostImage* image_file() const override { return &disk_.host_image(); }

  // Counts free clusters first. If that fails, space is left untouched.
  int space(Space& space) override {
    const ImageDisk::Call call(disk_, Access::kRead);
    if (call.error()) return call.error();
    uint32_t free = 0;
    if (const fat::Result r = fat::free_clusters(volume(), free); r != fat::Result::kOk) return dos_code(r);
    const fat::Volume& v = volume();
    // Reports clusters and sector sizes as the volume records them, alongside the free clusters
    // just counted.
    space = Space{v.sectors_per_cluster, v.bytes_per_sector, free, v.cluster_count};
    return 0;
  }

 private:
  // A service that completes a change of files or directories: durable when it ends.
  template <typename Change>
  int change(Change&& act) {
    ImageDisk::Call call(disk_, Access::kWrite);
    if (call.error()) return call.error();
    // The DOS code passes through unless it is 0 and the sync fails; the result then becomes a
    // write fault.
    return call.durable(dos_code(act()));
  }

  fat::Volume& volume() { return disk_.volume(); }
  const fat::Volume& volume() const { return disk_.volume(); }
  const fat::ImageDevice& device() const { return disk_.device(); }

  // The sectors served: the volume's (or, without a file system, the image's).
  uint64_t served_sectors() const {
    // Without a file system the whole image is served. With one, only the volume's sectors are,
    // even if the file is longer.
    return volume().type != fat::FatType::kNone ? volume().total_sectors : device().sector_count();
  }
  bool in_range(uint32_t first, uint32_t count) const { return uint64_t{first} + count <= served_sectors(); }
  bool device_in_range(uint32_t first, uint32_t count) const {
    // Measured against the image file rather than the volume. This tells a read or write past the
    // file's end apart from a host failure.
    return uint64_t{first} + count <= device().sector_count();
  }

  ImageDisk disk_;
};

}  // namespace

// Returns null only when the image cannot be opened. A path with no file yet still yields a drive
// with no disk.
std::unique_ptr<Drive> make_image_drive(const std::string& image, bool read_only) {
  auto drive = std::make_unique<ImageDrive>();
  if (!drive->open_image(image, read_only)) return nullptr;
  return drive;
}

uint16_t dos_date_now() {
  const DateTime t = now();
  // Years since 1980 go in bits 9 to 15, the month in bits 5 to 8 and the day in bits 0 to 4.
  return static_cast<uint16_t>((t.year - 1980) << 9 | t.month << 5 | t.day);
}

uint16_t dos_time_now() {
  const DateTime t = now();
  // The hour goes in bits 11 to 15 and the minute in bits 5 to 10. Seconds are halved, so stamps
  // step by two seconds: 59 seconds is stored as 29.
  return static_cast<uint16_t>(t.hour << 11 | t.minute << 5 | t.second / 2);
}

}  // namespace platform::dos
