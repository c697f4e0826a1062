// Helpers of the sector tools' tests: the programs run end to end on real images made by
// mkfs.fat and filled by mcopy, and the image bytes read back for comparison.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/fat/test_images.h"
#include "platform/program_runs.h"

namespace sector_tools::testing {

using platform::fat::testing::ImageSpec;
using platform::fat::testing::TempFolder;
using platform::testing::ProgramRun;
using RunOptions = platform::testing::ProgramOptions;

// A: a 1.44 MB floppy holding ALLBYTES.BIN (the bytes 0 to 255 eight times, sectors 33
// to 36) and TEXT.TXT (2048 bytes of a pattern, sectors 37 to 40); C: a host folder, the
// current drive, where saved files land; the printer writes to a file.
class SectorToolsTest : public ::testing::Test {
 protected:
  SectorToolsTest();

  // Runs build/bin/<program> with A:, C:, the printer and the extra options, in a fresh
  // working folder; the screenshots are kept for review under the test's name.
  ProgramRun run(const std::string& program, const std::string& script, const RunOptions& extra = {}) const;

  // The host file of a name saved on C: ("" when there is none).
  std::string saved_file(const std::string& name) const;
  std::string printed() const;

  TempFolder folder_;
  ImageSpec floppy_;
  std::string host_c_;
  std::string printer_;
};

// The script lines that answer the START and END prompts (each field cleared first).
std::string range_keys(int64_t start, int64_t end);

// `count` bytes of the volume from byte `offset`, read from the image file.
std::string volume_part(const ImageSpec& image, uint64_t offset, uint64_t count);
// Sector n of a volume of `size`-byte sectors.
std::string volume_sector(const ImageSpec& image, uint64_t n, uint64_t size = 512);

// The bytes 0 to 255, `times` times.
std::string all_bytes(int times);

}  // namespace sector_tools::testing
