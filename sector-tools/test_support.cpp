/*
 * Sets up the sector tools' test drives and reads their results back. Each test gets a fresh
 * floppy image in a temporary folder, with two files copied onto it by mcopy. Files saved on C:
 * and printer output are read back as empty text when they do not exist.
 */
#include "sector-tools/test_support.h"

#include <filesystem>
#include <fstream>

namespace sector_tools::testing {

using platform::testing::read_file;
using platform::testing::write_file;

SectorToolsTest::SectorToolsTest() {
  floppy_ = platform::testing::make_floppy(folder_.file("a.img"));
  // all_bytes(8) gives 2048 bytes, four 512-byte sectors.
  write_file(folder_.file("allbytes.bin"), all_bytes(8));
  // 2048 bytes again, also four sectors.
  write_file(folder_.file("text.txt"), platform::testing::pattern_bytes(2048, 7));
  platform::testing::mcopy_in(floppy_, folder_.file("allbytes.bin"), "ALLBYTES.BIN");
  platform::testing::mcopy_in(floppy_, folder_.file("text.txt"), "TEXT.TXT");
}

std::string SectorToolsTest::saved_file(const std::string& name) const {
  const std::string path = host_c_ + "/" + name;
  // A missing file reads as "", so a test can tell a file that was never saved from an empty one
  // only by other means.
  return std::filesystem::exists(path) ? read_file(path) : std::string();
}

std::string SectorToolsTest::printed() const {
  return std::filesystem::exists(printer_) ? read_file(printer_) : std::string();
}

std::string range_keys(int64_t start, int64_t end) {
  // Esc clears each field's proposed text before the number is typed, so the typed digits are not
  // appended to it.
  return "key Esc\ntype " + std::to_string(start) + "\nkey Enter\nkey Esc\ntype " + std::to_string(end) +
         "\nkey Enter\n";
}

std::string volume_sector(const ImageSpec& image, uint64_t n, uint64_t size) {
  // Sector n starts at byte n × size; for example, sector 33 at 512 bytes starts at 16896.
  return volume_part(image, n * size, size);
}

std::string all_bytes(int times) {
  std::string bytes;
  for (int t = 0; t < times; ++t)
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

}  // namespace sector_tools::testing
