// The layout of a FAT volume as its boot sector gives it, read in tests apart from the
// driver, to find sectors in an image's bytes.
#pragma once

#include <cstdint>
#include <string>

#include "platform/testing/images.h"

namespace platform::testing {

struct BootGeometry {
  uint32_t sectors_per_cluster = 0, reserved = 0, fats = 0, sectors_per_fat = 0, root_entries = 0;
  uint32_t root_start = 0, data_start = 0;  // logical sectors of the root directory and of cluster 2
  bool fat16 = false;                       // the file system type field says "FAT16"
};

// The geometry of a boot sector's bytes (at least 62 of them).
BootGeometry boot_geometry(const std::string& boot_sector);
// The geometry of the volume of an image, read from the image file.
BootGeometry boot_geometry_of(const ImageSpec& image);

// The little-endian 16-bit word at byte `at`.
uint16_t word_at(const std::string& bytes, size_t at);

// `count` bytes of the volume from byte `offset` of it, read from the image file (fewer
// at the end of the file).
std::string volume_part(const ImageSpec& image, uint64_t offset, uint64_t count);

}  // namespace platform::testing
