/*
 * Reads a FAT volume's layout straight from an image's bytes so that tests can find sectors
 * without the driver. volume_part reads bytes at the volume's offset in the image file, and
 * boot_geometry decodes the boot sector fields with word_at.
 */
#include "platform/testing/boot_sector.h"

#include <fstream>

namespace platform::testing {

uint16_t word_at(const std::string& bytes, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

BootGeometry boot_geometry(const std::string& boot) {
  BootGeometry g;
  g.sectors_per_cluster = static_cast<uint8_t>(boot[0x0D]);
  g.reserved = word_at(boot, 0x0E);
  g.fats = static_cast<uint8_t>(boot[0x10]);
  g.root_entries = word_at(boot, 0x11);
  g.sectors_per_fat = word_at(boot, 0x16);
  g.root_start = g.reserved + g.fats * g.sectors_per_fat;
  // The root directory follows the reserved sectors and every FAT copy, and 16 root entries fill
  // one 512-byte sector. For example, 1 reserved sector and 2 FATs of 9 sectors put the root at
  // 19; 224 entries take 14 sectors, so data starts at 33.
  g.data_start = g.root_start + g.root_entries / 16;
  g.fat16 = boot.compare(0x36, 5, "FAT16") == 0;
  return g;
}

BootGeometry boot_geometry_of(const ImageSpec& image) { return boot_geometry(volume_part(image, 0, 512)); }

std::string volume_part(const ImageSpec& image, uint64_t offset, uint64_t count) {
  std::ifstream in(image.path, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(image.offset + offset));
  std::string bytes(count, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(count));
  // A read cut short by the end of the file shrinks the result to the bytes actually read.
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

}  // namespace platform::testing
