// A drive on a FAT12/FAT16 image file: every service works on the image's sectors through
// the FAT driver, so files, directories and absolute sectors are one view of the disk.
// An image that holds no FAT12/FAT16 volume of 512-byte sectors is a drive of sectors only.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "platform/bios/clock.h"
#include "drive.h"
#include "platform/fat/fat.h"

namespace platform::dos {
namespace {

constexpr uint32_t kFileSectorSize = 512;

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
    default: return code::kGeneralFailure;
  }
}

std::string fat_path(const Path& path) {
  std::string text;
  for (const auto& part : path) text += "\\" + part;
  return text;
}

uint32_t stamp_now() { return uint32_t{dos_date_now()} << 16 | dos_time_now(); }

class FatScan : public DirectoryScan {
 public:
  explicit FatScan(const fat::Dir& dir) : dir_(dir) {}
  bool next(Entry& entry, int& error) override {
    fat::FileInfo info;
    const fat::Result r = fat::read_dir(dir_, info);
    error = dos_code(r);
    if (r != fat::Result::kOk || info.name.empty()) return false;
    entry.name = info.short_name;
    entry.attribute = info.attribute;
    entry.time = info.time;
    entry.date = info.date;
    entry.size = info.size;
    return true;
  }

 private:
  fat::Dir dir_;
};

class FatFile : public OpenFile {
 public:
  fat::File file;
  ~FatFile() override { close(); }
  int read(uint8_t* out, size_t count, size_t& done) override {
    uint32_t n = 0;
    const fat::Result r = fat::read(file, {out, count}, n);
    done = n;
    return r == fat::Result::kOk ? 0 : code::kReadFault;
  }
  int write(const uint8_t* data, size_t count, size_t& done) override {
    uint32_t n = 0;
    const fat::Result r = fat::write(file, {data, count}, n);
    done = n;
    if (r == fat::Result::kFull) return 0;  // DOS reports a full disk as a short write
    return r == fat::Result::kOk ? 0 : r == fat::Result::kWriteProtected ? code::kWriteProtected : code::kWriteFault;
  }
  void seek(uint64_t position) override { fat::seek(file, static_cast<uint32_t>(std::min<uint64_t>(position, ~0u))); }
  uint64_t position() const override { return file.position; }
  uint64_t length() const override { return file.size; }
  int close() override { return file.volume && fat::close(file) != fat::Result::kOk ? code::kWriteFault : 0; }
};

class ImageDrive : public Drive {
 public:
  bool open_image(const std::string& path, bool read_only) {
    const fat::VolumePlacement placement = fat::place_volume(path);
    if (!device_.open(path, placement.offset, placement.sector_size, read_only)) return false;
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
      image_ = {FileIdentity::Kind::kImageEntry, static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
                placement.offset};
      std::error_code error;
      const std::filesystem::path real = std::filesystem::canonical(path, error);
      host_image_ = {image_.device, image_.inode, error ? std::string() : real.string()};
    }
    volume_.timestamp = stamp_now;
    mount_volume();
    return true;
  }
  ~ImageDrive() override { fat::unmount(volume_); }

  uint32_t sector_size() const override { return device_.sector_size(); }

  DiskStatus read_sectors(uint32_t first, uint32_t count, uint8_t* out) override {
    if (!in_range(first, count)) return kSectorNotFound;
    const fat::Result r = fat::read_sectors(volume_, first, count, out);
    return r == fat::Result::kOk ? kDiskOk : r == fat::Result::kDiskError && !device_in_range(first, count) ? kSectorNotFound : kHostReadError;
  }

  DiskStatus write_sectors(uint32_t first, uint32_t count, const uint8_t* data) override {
    if (device_.read_only()) return kWriteProtect;
    if (!in_range(first, count)) return kSectorNotFound;
    const fat::Result r = fat::write_sectors(volume_, first, count, data);
    if (r == fat::Result::kWriteProtected) return kWriteProtect;
    if (r != fat::Result::kOk) return device_in_range(first, count) ? kHostWriteError : kSectorNotFound;
    // A new boot sector may describe another volume: measure it again.
    if (first == 0 && count > 0) mount_volume();
    return kDiskOk;
  }

  int scan(const Path& directory, std::unique_ptr<DirectoryScan>& out) override {
    fat::Dir dir;
    const fat::Result r = fat::open_dir(volume_, dir, fat_path(directory));
    if (r == fat::Result::kNoFile) return code::kPathNotFound;
    if (r != fat::Result::kOk) return dos_code(r);
    out = std::make_unique<FatScan>(dir);
    return 0;
  }

  int stat(const Path& path, Entry& entry) override {
    fat::FileInfo info;
    const fat::Result r = fat::stat(volume_, fat_path(path), info);
    if (r != fat::Result::kOk) return dos_code(r);
    entry = Entry{info.short_name, info.attribute, info.time, info.date, info.size};
    return 0;
  }

  int open(const Path& path, OpenMode mode, std::unique_ptr<OpenFile>& out) override {
    static constexpr uint8_t kModes[] = {
        fat::kRead,                                   // kRead
        fat::kRead | fat::kWrite | fat::kCreateAlways,  // kCreate
        fat::kRead | fat::kWrite | fat::kOpenAppend,    // kAppend
        fat::kRead | fat::kWrite,                     // kUpdate
    };
    auto file = std::make_unique<FatFile>();
    const fat::Result r = fat::open(volume_, file->file, fat_path(path), kModes[static_cast<int>(mode)]);
    if (r != fat::Result::kOk) return dos_code(r);
    out = std::move(file);
    return 0;
  }

  int remove_file(const Path& path) override { return dos_code(fat::remove_file(volume_, fat_path(path))); }
  int rename(const Path& from, const Path& to) override {
    return dos_code(fat::rename(volume_, fat_path(from), fat_path(to)));
  }
  int make_directory(const Path& path) override { return dos_code(fat::make_directory(volume_, fat_path(path))); }
  int remove_directory(const Path& path) override {
    return dos_code(fat::remove_directory(volume_, fat_path(path)));
  }

  // A file is its directory entry: two letters on one image reach the same entries.
  bool identify(const Path& path, FileIdentity& identity) override {
    fat::File file;
    if (image_.kind == FileIdentity::Kind::kNone) return false;
    if (fat::open(volume_, file, fat_path(path), fat::kRead) != fat::Result::kOk) return false;
    identity = image_;
    identity.entry += file.entry_sector * device_.sector_size() + file.entry_offset;
    fat::close(file);
    return true;
  }

  const HostImage* image_file() const override {
    return image_.kind == FileIdentity::Kind::kNone ? nullptr : &host_image_;
  }

  int space(Space& space) override {
    uint32_t free = 0;
    if (const fat::Result r = fat::free_clusters(volume_, free); r != fat::Result::kOk) return dos_code(r);
    space = Space{volume_.sectors_per_cluster, volume_.bytes_per_sector, free, volume_.cluster_count};
    return 0;
  }

 private:
  // The file system of the image, for the file services. Only a volume of 512-byte
  // sectors serves files: one with other sectors stays a drive of sectors only, as one
  // without a file system.
  void mount_volume() {
    fat::mount(volume_, device_);
    if (device_.sector_size() != kFileSectorSize) volume_.type = fat::FatType::kNone;
  }

  // Within the volume (or, without a file system, within the image).
  bool in_range(uint32_t first, uint32_t count) const {
    const uint64_t total = volume_.type != fat::FatType::kNone ? volume_.total_sectors : device_.sector_count();
    return uint64_t{first} + count <= total;
  }
  bool device_in_range(uint32_t first, uint32_t count) const {
    return uint64_t{first} + count <= device_.sector_count();
  }

  fat::ImageDevice device_;
  fat::Volume volume_;
  // The image file, and in `entry` the byte where the volume starts in it.
  FileIdentity image_;
  HostImage host_image_;
};

}  // namespace

std::unique_ptr<Drive> make_image_drive(const std::string& image, bool read_only) {
  auto drive = std::make_unique<ImageDrive>();
  if (!drive->open_image(image, read_only)) return nullptr;
  return drive;
}

uint16_t dos_date_now() {
  const DateTime t = now();
  return static_cast<uint16_t>((t.year - 1980) << 9 | t.month << 5 | t.day);
}

uint16_t dos_time_now() {
  const DateTime t = now();
  return static_cast<uint16_t>(t.hour << 11 | t.minute << 5 | t.second / 2);
}

}  // namespace platform::dos
