#include "sector-tools/test_support.h"

#include <filesystem>
#include <fstream>

namespace sector_tools::testing {

using platform::fat::testing::read_file;
using platform::fat::testing::write_file;

SectorToolsTest::SectorToolsTest()
    : floppy_(platform::fat::testing::make_floppy(folder_.file("a.img"))),
      host_c_(folder_.file("c")),
      printer_(folder_.file("lpt1.out")) {
  std::filesystem::create_directories(host_c_);
  write_file(folder_.file("allbytes.bin"), all_bytes(8));
  write_file(folder_.file("text.txt"), platform::fat::testing::pattern_bytes(2048, 7));
  platform::fat::testing::mcopy_in(floppy_, folder_.file("allbytes.bin"), "ALLBYTES.BIN");
  platform::fat::testing::mcopy_in(floppy_, folder_.file("text.txt"), "TEXT.TXT");
}

ProgramRun SectorToolsTest::run(const std::string& program, const std::string& script, const RunOptions& extra) const {
  RunOptions options = {{"drive", "A=" + floppy_.path}, {"drive", "C=" + host_c_}, {"printer", printer_}};
  options.insert(options.end(), extra.begin(), extra.end());
  return platform::testing::run_suite_program_in_test(program, script, options, folder_.file("run"));
}

std::string SectorToolsTest::saved_file(const std::string& name) const {
  const std::string path = host_c_ + "/" + name;
  return std::filesystem::exists(path) ? read_file(path) : std::string();
}

std::string SectorToolsTest::printed() const {
  return std::filesystem::exists(printer_) ? read_file(printer_) : std::string();
}

std::string range_keys(int64_t start, int64_t end) {
  return "key Esc\ntype " + std::to_string(start) + "\nkey Enter\nkey Esc\ntype " + std::to_string(end) +
         "\nkey Enter\n";
}

std::string volume_part(const ImageSpec& image, uint64_t offset, uint64_t count) {
  std::ifstream in(image.path, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(image.offset + offset));
  std::string bytes(count, '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(count));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

std::string volume_sector(const ImageSpec& image, uint64_t n, uint64_t size) {
  return volume_part(image, n * size, size);
}

std::string all_bytes(int times) {
  std::string bytes;
  for (int t = 0; t < times; ++t)
    for (int b = 0; b < 256; ++b) bytes += static_cast<char>(b);
  return bytes;
}

}  // namespace sector_tools::testing
