// The sector device under the FAT driver: numbered sectors of one size that can be read
// and written, as a disk controller gives them. Two devices: a disk image file (from a
// byte offset, so that a partition of a hard-disk image can be a device of its own) and
// a block of memory (for tests and the fuzzer).
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace platform::fat {

enum class DeviceStatus : uint8_t {
  kOk = 0,
  kOutOfRange,      // a sector at or beyond the end of the device
  kWriteProtected,  // a write to a read-only device
  kIoError,         // the host could not read or write the bytes
};

class SectorDevice {
 public:
  virtual ~SectorDevice() = default;
  // Bytes in one sector (512, 1024, 2048 or 4096).
  virtual uint32_t sector_size() const = 0;
  // Whole sectors the device holds; a partial sector at the end does not count.
  virtual uint64_t sector_count() const = 0;
  virtual bool read_only() const = 0;
  // Transfers count sectors from sector `first` on; nothing is transferred when any of
  // them lies beyond the end.
  virtual DeviceStatus read(uint64_t first, uint32_t count, uint8_t* out) = 0;
  virtual DeviceStatus write(uint64_t first, uint32_t count, const uint8_t* data) = 0;
};

// An image file from byte `offset` on. A file that cannot be opened for writing, one whose
// owner may not write it, or one opened with read_only, is a write-protected device.
// Requests go by the image's size as last measured, and measure it again when they do not
// fit (or a read comes back short).
class ImageDevice : public SectorDevice {
 public:
  ImageDevice() = default;
  ~ImageDevice() override;
  ImageDevice(const ImageDevice&) = delete;
  ImageDevice& operator=(const ImageDevice&) = delete;

  // FALSE when the file cannot be opened at all.
  bool open(const std::string& path, uint64_t offset, uint32_t sector_size, bool read_only);
  void close();

  uint32_t sector_size() const override { return sector_size_; }
  uint64_t sector_count() const override;
  bool read_only() const override { return read_only_; }
  DeviceStatus read(uint64_t first, uint32_t count, uint8_t* out) override;
  DeviceStatus write(uint64_t first, uint32_t count, const uint8_t* data) override;

  // Where the device starts in the file, in bytes.
  uint64_t offset() const { return offset_; }
  // The open file (-1 when none), for locking it, measuring it and making it durable.
  int descriptor() const { return fd_; }
  // Whether a write has reached the file since the last time this was asked.
  bool take_written() { return std::exchange(written_, false); }

 private:
  // The image's size in bytes now, kept in bytes_; the sectors of the size kept.
  void measure() const;
  uint64_t known_sectors() const;

  int fd_ = -1;
  mutable uint64_t bytes_ = 0;
  uint64_t offset_ = 0;
  uint32_t sector_size_ = 512;
  bool read_only_ = false;
  bool written_ = false;
};

// Sectors held in memory.
class MemoryDevice : public SectorDevice {
 public:
  MemoryDevice(std::vector<uint8_t> bytes, uint32_t sector_size = 512, bool read_only = false)
      : bytes_(std::move(bytes)), sector_size_(sector_size), read_only_(read_only) {}
  uint32_t sector_size() const override { return sector_size_; }
  uint64_t sector_count() const override { return bytes_.size() / sector_size_; }
  bool read_only() const override { return read_only_; }
  DeviceStatus read(uint64_t first, uint32_t count, uint8_t* out) override;
  DeviceStatus write(uint64_t first, uint32_t count, const uint8_t* data) override;
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
  uint32_t sector_size_;
  bool read_only_;
};

// Where the FAT volume of an image file starts, in bytes: 0 for a floppy or an
// unpartitioned image, else the start of the first FAT12/FAT16 partition of the MBR's
// partition table (FAT32 and other types are passed over). Also the bytes per sector that
// the volume's boot sector names (512 when it names no valid size).
struct VolumePlacement {
  uint64_t offset = 0;
  uint32_t sector_size = 512;
};
VolumePlacement place_volume(const std::string& image_path);

}  // namespace platform::fat
