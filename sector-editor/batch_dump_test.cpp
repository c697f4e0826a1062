// The batch dumps of the real program: runs of floppy sectors printed and saved, compared
// byte for byte with dumps of the same sectors made here from the image file.
#include <gtest/gtest.h>

#include <filesystem>

#include "disk/test_support.h"
#include "sector-editor/test_support.h"
#include "platform/testing/program_runs.h"

namespace sector_editor {
namespace {

using platform::testing::ImageSpec;
using platform::testing::make_floppy;
using platform::testing::mcopy_in;
using platform::testing::read_file;
using platform::testing::write_file;
using testing::expected_rows;
using testing::Machine;
using testing::open_at;
using platform::testing::ProgramRun;
using testing::without_times;

constexpr int kSectors = 35;  // boot sector, both FATs, root directory, the first data sectors

std::string region_of(int sector) {
  if (sector == 0) return "(Boot)";
  if (sector <= 9) return "(1st FAT)";
  if (sector <= 18) return "(2nd FAT)";
  if (sector <= 32) return "(Root)";
  return "(Data)";
}

// A floppy whose first file holds every byte value, so that the data sectors show how
// each byte is printed and saved; a host folder D: (current) for the dump file.
class SectorBatchDump : public ::testing::Test {
 protected:
  void SetUp() override {
    floppy = make_floppy(m.file("floppy.img"));
    std::string every_byte;
    for (int k = 0; k < 1024; ++k) every_byte += static_cast<char>(k * 7 % 256);
    write_file(m.file("bytes.bin"), every_byte);
    mcopy_in(floppy, m.file("bytes.bin"), "BYTES.BIN");
    std::filesystem::create_directories(m.file("host"));
    m.option("drive", "A=" + floppy.path);
    m.option("drive", "D=" + m.file("host"));
    m.option("current", "D:\\");
  }
  std::string sector(int n) const { return disk::testing::volume_bytes(floppy, static_cast<uint32_t>(n), 512); }

  Machine m;
  ImageSpec floppy;
};

TEST_F(SectorBatchDump, PrinterGetsOnePageASectorInHex) {
  const ProgramRun run = m.run(open_at('h', 'p', 'a', 0, true) + "type " + std::to_string(kSectors) + "\nkey Enter\n");
  EXPECT_EQ(run.exit_code, 0);
  std::string expected;
  for (int n = 0; n < kSectors; ++n)
    expected += "\x1B@\x1BM\x1Bl\x06\x1B~\x01\x1BN\x08" "Drive A/Sector #" + std::to_string(n) + " " + region_of(n) +
                std::string(12, ' ') + "Tue, Dec 10/24    hh:mm:ss\r\n\r\n" + expected_rows(sector(n), true, true) +
                "\x0C\x07\x1B@";
  EXPECT_TRUE(without_times(read_file(m.printer_file())) == expected);
  EXPECT_EQ(read_file(m.printer_file()).size(), expected.size());
}

// The file existed and is replaced: the dump starts a new file.
TEST_F(SectorBatchDump, FileGetsEverySectorInDecimal) {
  write_file(m.file("host/DUMP.TXT"), "an older dump\r\n");
  const ProgramRun run = m.run(open_at('d', 'd', 'a', 0, true) + "type DUMP.TXT\nkey Enter\nkey r\ntype " +
                        std::to_string(kSectors) + "\nkey Enter\n");
  EXPECT_EQ(run.exit_code, 0);
  std::string expected;
  for (int n = 0; n < kSectors; ++n)
    expected += "Drive A/Sector #" + std::to_string(n) + "  " + region_of(n) + std::string(12, ' ') +
                "10.12.2024    hh:mm:ss\r\n\r\n" + expected_rows(sector(n), false, false) + "\r\n";
  const std::string saved = read_file(m.file("host/DUMP.TXT"));
  EXPECT_TRUE(without_times(saved) == expected);
  EXPECT_EQ(saved.size(), expected.size());
  EXPECT_TRUE(read_file(m.printer_file()).empty());
}

TEST_F(SectorBatchDump, TheCountMustStayOnTheDisk) {
  const ProgramRun too_many = m.run(open_at('h', 'p', 'a', 2879, true) + "type 2\nkey Enter\nkey Enter\n");
  EXPECT_EQ(too_many.exit_code, 0);
  EXPECT_TRUE(testing::alert_texts(too_many).back().starts_with("Sector Editor v2.0||Out of Range"));
  EXPECT_FALSE(std::filesystem::exists(m.printer_file()));

  const ProgramRun last = m.run(open_at('h', 'p', 'a', 2879, true) + "type 1\nkey Enter\n");
  EXPECT_EQ(last.exit_code, 0);
  EXPECT_EQ(testing::dump_titles(read_file(m.printer_file())), std::vector<std::string>{"Drive A/Sector #2879 (Data)"});
}

// The file is chosen before the count: a Backup answer has moved the old file aside
// when a refused count ends the program.
TEST_F(SectorBatchDump, ARefusedCountAfterBackupLeavesTheBackup) {
  write_file(m.file("host/DUMP.TXT"), "an older dump\r\n");
  const ProgramRun run = m.run(open_at('h', 'd', 'a', 0, true) + "type DUMP.TXT\nkey Enter\nkey b\ntype 0\nkey Enter\nkey Enter\n");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(read_file(m.file("host/DUMP.BAK")), "an older dump\r\n");
  EXPECT_FALSE(std::filesystem::exists(m.file("host/DUMP.TXT")));
}

// C:'s folder holds A:'s image: a dump of A: into that file is refused before any
// question, whatever the answer would have been.
class BatchDumpOntoTheImage : public platform::testing::ImageInHostFolderTest {};

TEST_F(BatchDumpOntoTheImage, IsRefusedAndTheImageKept) {
  for (const std::string answer : {"r", "b"}) {
    SCOPED_TRACE(answer);
    const ProgramRun r =
        run("sector-editor", open_at('h', 'd', 'a', 0, true) + "type flop.img\nkey Enter\nkey " + answer +
                                 "\nkey Enter\ntype 40\nkey Enter\n");
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.details("alert"),
              (std::vector<std::string>{"Sector Editor v2.0||Insert a disk in Drive A!\t_Cont|_Abort\t1",
                                        "Sector Editor v2.0||Cannot dump a file into itself!\t_Abort\t1"}));
    expect_image_kept();
  }
}

}  // namespace
}  // namespace sector_editor
