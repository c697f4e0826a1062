// Helpers of the sector tools' tests: the programs run end to end on real images made by
// mkfs.fat and filled by mcopy, and the image bytes read back for comparison.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/testing/boot_sector.h"
#include "platform/testing/images.h"
#include "platform/testing/program_runs.h"

namespace sector_tools::testing {

using platform::testing::ImageSpec;
using platform::testing::TempFolder;
using platform::testing::ProgramRun;
using RunOptions = platform::testing::ProgramOptions;

// A: a 1.44 MB floppy holding ALLBYTES.BIN (the bytes 0 to 255 eight times, sectors 33
// to 36) and TEXT.TXT (2048 bytes of a pattern, sectors 37 to 40); C: a host folder, the
// current drive, where saved files land; the printer writes to a file.
class SectorToolsTest : public platform::testing::ProgramOnDrivesTest {
 protected:
  SectorToolsTest();
  // The host file of a name saved on C: ("" when there is none).
  std::string saved_file(const std::string& name) const;
  std::string printed() const;
};

// The script lines that answer the START and END prompts (each field cleared first).
std::string range_keys(int64_t start, int64_t end);

using platform::testing::volume_part;
// Sector n of a volume of `size`-byte sectors.
std::string volume_sector(const ImageSpec& image, uint64_t n, uint64_t size = 512);

// The bytes 0 to 255, `times` times.
std::string all_bytes(int times);

}  // namespace sector_tools::testing
