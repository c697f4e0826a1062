/*
 * Sector devices over a host image file or over memory, and place_volume, which finds where a FAT
 * volume sits in an image. ImageDevice keeps the file's size in bytes_ and checks each sector
 * range against that cached size first, measuring the file again only when the range falls outside
 * it, so a grown image is still seen. Reads and writes go through transfer_all at offset_ + first
 * × sector_size_. place_volume opens the image read-only twice: once at 0 to look for a partition
 * table, then at the volume's offset to take its sector size.
 */
#include "platform/fat/device.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/fat/bytes.h"
#include "layout.h"

namespace platform::fat {
namespace {

// Zero is excluded because 0 & (0 - 1) is also 0; 512 & 511 = 0 passes, 513 & 512 ≠ 0 fails.
bool power_of_two(uint32_t v) { return v != 0 && (v & (v - 1)) == 0; }

// Moves all `length` bytes at `offset`, retrying short transfers; FALSE on a host error or
// an end of file.
template <typename Op, typename Buffer>
bool transfer_all(Op op, int fd, Buffer* data, size_t length, uint64_t offset) {
  size_t done = 0;
  // pread and pwrite may move fewer bytes than asked, so the loop continues from `done` until all
  // of `length` has moved.
  while (done < length) {
    const ssize_t n = op(fd, data + done, length - done, static_cast<off_t>(offset + done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Written as count <= total - first so that first + count cannot overflow; first <= total is
// tested first so the subtraction cannot wrap. Example: first 10, count 5, total 14 gives 5 <= 4,
// out of range.
bool fits(uint64_t first, uint32_t count, uint64_t total) { return first <= total && count <= total - first; }

}  // namespace

namespace layout {

bool plausible_parameter_block(const uint8_t* sector) {
  const uint32_t bytes = load_u16(sector + kBytesPerSector);
  const uint32_t per_cluster = sector[kSectorsPerCluster];
  // A sectors-per-cluster value of 0 fails power_of_two, so it is refused along with zero reserved
  // sectors and zero FATs.
  return bytes >= 512 && bytes <= 4096 && power_of_two(bytes) && power_of_two(per_cluster) &&
         load_u16(sector + kReservedSectors) != 0 && sector[kFatCount] != 0;
}

}  // namespace layout

ImageDevice::~ImageDevice() { close(); }

bool ImageDevice::open(const std::string& path, uint64_t offset, uint32_t sector_size, bool read_only) {
  // Any earlier file is released before this one is opened.
  close();
  read_only_ = read_only;
  // Never waits for a writer: a FIFO put in place of an image is refused below.
  if (!read_only) fd_ = ::open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
  // fd_ is still -1 here when read-only was asked for or the read-write open failed; either way
  // the device becomes read-only.
  if (fd_ < 0) {
    read_only_ = true;
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  }
  struct stat st {};
  // close() sets fd_ to -1, so a non-regular file leaves open returning FALSE and measure()
  // finding 0 bytes.
  if (fd_ >= 0 && (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) close();
  // As a host file its owner cannot write, also for a process that may write it all the same.
  if (fd_ >= 0 && !(st.st_mode & S_IWUSR)) read_only_ = true;
  written_ = false;
  offset_ = offset;
  sector_size_ = sector_size;
  measure();
  return fd_ >= 0;
}

void ImageDevice::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

void ImageDevice::measure() const {
  struct stat st {};
  bytes_ = fd_ >= 0 && fstat(fd_, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
}

// A partial last sector is not counted: 1,474,660 bytes at offset 0 with 512-byte sectors give
// 2880.
uint64_t ImageDevice::known_sectors() const { return bytes_ < offset_ ? 0 : (bytes_ - offset_) / sector_size_; }

uint64_t ImageDevice::sector_count() const {
  measure();
  return known_sectors();
}

DeviceStatus ImageDevice::read(uint64_t first, uint32_t count, uint8_t* out) {
  // A read past the cached size is refused only when the freshly measured size also rules it out.
  if (!fits(first, count, known_sectors()) && !fits(first, count, sector_count())) return DeviceStatus::kOutOfRange;
  const size_t length = size_t{count} * sector_size_;
  if (transfer_all(::pread, fd_, out, length, offset_ + first * sector_size_)) return DeviceStatus::kOk;
  // The image may have shrunk since it was measured.
  return fits(first, count, sector_count()) ? DeviceStatus::kIoError : DeviceStatus::kOutOfRange;
}

DeviceStatus ImageDevice::write(uint64_t first, uint32_t count, const uint8_t* data) {
  if (read_only_) return DeviceStatus::kWriteProtected;
  if (!fits(first, count, known_sectors()) && !fits(first, count, sector_count())) return DeviceStatus::kOutOfRange;
  const size_t length = size_t{count} * sector_size_;
  // A write that failed part way may have changed some of the bytes.
  written_ = true;
  return transfer_all(::pwrite, fd_, data, length, offset_ + first * sector_size_) ? DeviceStatus::kOk
                                                                                    : DeviceStatus::kIoError;
}

DeviceStatus MemoryDevice::read(uint64_t first, uint32_t count, uint8_t* out) {
  if (!fits(first, count, sector_count())) return DeviceStatus::kOutOfRange;
  std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(first * sector_size_), size_t{count} * sector_size_, out);
  return DeviceStatus::kOk;
}

DeviceStatus MemoryDevice::write(uint64_t first, uint32_t count, const uint8_t* data) {
  if (read_only_) return DeviceStatus::kWriteProtected;
  if (!fits(first, count, sector_count())) return DeviceStatus::kOutOfRange;
  std::copy_n(data, size_t{count} * sector_size_, bytes_.begin() + static_cast<std::ptrdiff_t>(first * sector_size_));
  return DeviceStatus::kOk;
}

VolumePlacement place_volume(const std::string& image_path) {
  VolumePlacement placement;
  ImageDevice image;
  uint8_t sector[512];
  // Sector 0 is read with a 512-byte sector size, whatever the volume's real sector size turns out
  // to be.
  if (!image.open(image_path, 0, 512, true) || image.read(0, 1, sector) != DeviceStatus::kOk) return placement;
  // A partition is looked for only when sector 0 is not itself a boot sector but carries the
  // signature.
  if (!layout::plausible_parameter_block(sector) && load_u16(sector + layout::kSignature) == layout::kSignatureValue) {
    for (int i = 0; i < 4; ++i) {
      const uint8_t* entry = sector + layout::kPartitionTable + i * layout::kPartitionEntrySize;
      const uint8_t type = entry[layout::kPartitionType];
      const uint32_t start = load_u32(entry + layout::kPartitionStart);
      // The first of the four entries with a FAT type and a nonzero start wins; the offset is its
      // start × 512.
      if (layout::is_fat_partition(type) && start != 0) {
        placement.offset = uint64_t{start} * 512;
        break;
      }
    }
  }
  uint8_t boot[512];
  // When no plausible boot sector is found here, placement keeps its default sector size.
  if (image.open(image_path, placement.offset, 512, true) && image.read(0, 1, boot) == DeviceStatus::kOk &&
      layout::plausible_parameter_block(boot))
    placement.sector_size = load_u16(boot + layout::kBytesPerSector);
  return placement;
}

}  // namespace platform::fat
