// Absolute sector access on real images: both request forms, the seven procedures, the
// failures with their alerts, and the writes judged by fsck.fat and mtools.
#include "disk/sector_access.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "disk/state.h"
#include "disk/test_support.h"
#include "platform/dos/drives.h"
#include "platform/testing/images.h"
#include "platform/machine/interrupts.h"
#include "platform/machine/record.h"
#include "toolbox/state.h"

namespace disk {
namespace {

using namespace platform::testing;
using testing::alert_detail;
using testing::DiskMachine;
using testing::Options;
using testing::volume_bytes;
using toolbox::testing::record_details;

// The program title that opens every alert text, followed by "||" and the two message lines that
// the error produces.
constexpr char kTitle[] = "Memory Editor v2.0";

// A: a FAT12 floppy with files, B: a drive without a disk, C: a partitioned FAT16 hard
// disk, D: a second floppy, E: a write-protected floppy. Writes go to copies.
class SectorAccess : public ::testing::Test {
 protected:
  // Builds the images once for the whole suite: A: and C: each get a 3000-byte pattern file, which
  // later tests read back through mtools after writes.
  static void SetUpTestSuite() {
    folder = std::make_unique<TempFolder>();
    floppy = testing::make_labelled_floppy(folder->file("a.img"), "1A2B3C4D", "FLOPPY A");
    write_file(folder->file("host.tmp"), pattern_bytes(3000, 1));
    mcopy_in(floppy, folder->file("host.tmp"), "FIRST.BIN");
    second = testing::make_labelled_floppy(folder->file("d.img"), "0D0D0D0D", "FLOPPY D");
    locked = testing::make_labelled_floppy(folder->file("e.img"), "0E0E0E0E", "LOCKED");
    hard_disk = testing::make_labelled_hard_disk(folder->file("c.img"), 40, "5E6F7A8B", "HARD DISK");
    mcopy_in(hard_disk, folder->file("host.tmp"), "A.BIN");
  }
  // Drops the folder after the suite's last test.
  static void TearDownTestSuite() { folder.reset(); }

  // Copies an image under a new name, replacing any copy an earlier call left, and keeps its
  // offset, so a test that writes never changes the shared images.
  static ImageSpec copy_of(const ImageSpec& image, const std::string& name) {
    std::filesystem::copy_file(image.path, folder->file(name), std::filesystem::copy_options::overwrite_existing);
    return {folder->file(name), image.offset};
  }
  // Drive numbers follow the letters, A: 1 to E: 5, as the requests use them; B: is named without
  // an image, and E: always gets the locked image, marked read-only.
  static Options drives(const ImageSpec& a, const ImageSpec& c, const ImageSpec& d) {
    return {{"drive", "A=" + a.path}, {"drive", "B"},           {"drive", "C=" + c.path},
            {"drive", "D=" + d.path}, {"drive", "E=" + locked.path}, {"readonly", "E"}};
  }
  static Options drives() { return drives(floppy, hard_disk, second); }

  static inline std::unique_ptr<TempFolder> folder;
  static inline ImageSpec floppy, second, locked, hard_disk;
};

// DS:BX of the last request: the sector buffer in the classic form, the disk packet in the
// large-disk form.
platform::FarAddress address_in(const platform::RegisterBlock& r) {
  return {r.ds, static_cast<uint16_t>(r.bx)};
}
bool same_address(platform::FarAddress a, platform::FarAddress b) {
  return a.segment == b.segment && a.offset == b.offset;
}

TEST_F(SectorAccess, ClassicFormForAAndB) {
  DiskMachine machine("key Enter\n", drives());
  auto& d = vars();
  auto& r = toolbox::vars().register_block;
  d.bytes_per_sector = 512;
  d.current_sector = 19;
  // Two 512-byte sectors from 19 on: CX carries the count, DX the sector, and the buffer becomes
  // 1024 bytes.
  read_sectors(1, 2);
  EXPECT_TRUE(d.read_ok);
  EXPECT_EQ(d.sector_buffer, volume_bytes(floppy, 19, 1024));
  EXPECT_EQ(r.cx, 2u);
  EXPECT_EQ(r.dx, 19u);
  EXPECT_TRUE(same_address(address_in(r), platform::address_of(d.sector_buffer)));
  // The classic form never builds a packet, so disk_packet keeps its starting empty text.
  EXPECT_EQ(d.disk_packet, "");

  // B: holds no disk: the same form, and the disk error alert.
  d.current_sector = 5;
  // The scripted Enter answers the alert, which records choice 1.
  read_sectors(2, 1);
  EXPECT_FALSE(d.read_ok);
  EXPECT_EQ(r.cx, 1u);
  EXPECT_EQ(r.dx, 5u);
  EXPECT_EQ(d.disk_packet, "");
  EXPECT_EQ(record_details("alert"),
            std::vector<std::string>{alert_detail(std::string(kTitle) + "||Attachment failed to respond!|Drive not ready!",
                                                  "_Abort", 1)});
}

TEST_F(SectorAccess, PacketFormFromCOnEvenOnAFloppy) {
  DiskMachine machine("", drives());
  auto& d = vars();
  auto& r = toolbox::vars().register_block;
  d.bytes_per_sector = 512;
  d.current_sector = 300;
  read_sectors(3, 2);
  ASSERT_TRUE(d.read_ok);
  EXPECT_EQ(d.sector_buffer, volume_bytes(hard_disk, 300, 1024));
  const platform::FarAddress buffer = platform::address_of(d.sector_buffer);
  // The first six packet bytes: sector 300 = 012Ch little-endian as 2C 01, a high word of 0, and
  // count 2 as 02 00; the buffer's offset and segment follow.
  const std::string packet = std::string("\x2C\x01\0\0\x02\0", 6) + static_cast<char>(buffer.offset & 0xFF) +
                             static_cast<char>(buffer.offset >> 8) + static_cast<char>(buffer.segment & 0xFF) +
                             static_cast<char>(buffer.segment >> 8);
  EXPECT_EQ(d.disk_packet, packet);
  EXPECT_EQ(r.cx, 0xFFFFu);
  EXPECT_EQ(r.dx, 300u);
  EXPECT_TRUE(same_address(address_in(r), platform::address_of(d.disk_packet)));

  // D: is a floppy too, but only A: and B: take the classic form.
  d.current_sector = 2879;
  // Drive 4 is D:; 2879 = 0B3Fh gives the packet bytes 3F 0B.
  read_sectors(4, 1);
  ASSERT_TRUE(d.read_ok);
  EXPECT_EQ(d.sector_buffer, volume_bytes(second, 2879, 512));
  EXPECT_EQ(r.cx, 0xFFFFu);
  EXPECT_EQ(d.disk_packet.substr(0, 6), std::string("\x3F\x0B\0\0\x01\0", 6));

  // Sectors beyond the first 65536 reach the disk through the packet alone.
  d.current_sector = 70000;
  // 70000 = 11170h: the packet carries both words (70 11 01 00), while DX keeps only the low word
  // 1170h.
  read_sectors(3, 1);
  ASSERT_TRUE(d.read_ok);
  EXPECT_EQ(d.sector_buffer, volume_bytes(hard_disk, 70000, 512));
  EXPECT_EQ(r.dx, 70000u & 0xFFFF);
  EXPECT_EQ(d.disk_packet.substr(0, 4), std::string("\x70\x11\x01\0", 4));
}

TEST_F(SectorAccess, TheSevenProceduresTakeTheirDriveAndSizeTheirBuffer) {
  struct Case {
    const char* name;
    void (*call)();
    int32_t drive_number_before, letter;
    int16_t bytes_per_sector;
    const ImageSpec* image;
    size_t bytes;
    size_t read;  // what the disk of 512-byte sectors delivers; blanks after it
    int32_t drive_number_after;
  };
  // In the 1024-byte row the buffer is sized from bytes_per_sector, but the image's 512-byte
  // sector fills only half of it, so blanks follow; the by-letter rows set drive_number to the
  // letter's number, and the rest leave it as it was.
  const Case cases[] = {
      {"read_sectors", [] { read_sectors(3, 3); }, 0, 'A', 512, &hard_disk, 1536, 1536, 0},
      {"read_sectors, 1024-byte sectors", [] { read_sectors(1, 1); }, 0, 'A', 1024, &floppy, 1024, 512, 0},
      {"read_sectors_512", [] { read_sectors_512(4, 2); }, 0, 'A', 1024, &second, 1024, 1024, 0},
      {"read_sectors_by_letter", [] { read_sectors_by_letter(2); }, 3, 'A', 1024, &floppy, 1024, 1024, 1},
      {"read_sector", [] { read_sector(); }, 3, 'A', 2048, &hard_disk, 512, 512, 3},
      {"read_sector_by_letter", [] { read_sector_by_letter(); }, 1, 'D', 2048, &second, 512, 512, 4},
  };
  DiskMachine machine("", drives());
  auto& d = vars();
  auto& v = toolbox::vars();
  // All cases share one machine, so each sets every input it depends on before its call.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    v.drive_number = c.drive_number_before;
    v.current_drive_letter = c.letter;
    d.bytes_per_sector = c.bytes_per_sector;
    d.current_sector = 20;
    // A leftover text that a fresh buffer of the request's size must replace.
    d.sector_buffer = "left from before";
    c.call();
    EXPECT_TRUE(d.read_ok);
    ASSERT_EQ(d.sector_buffer.size(), c.bytes);
    EXPECT_EQ(d.sector_buffer.substr(0, c.read), volume_bytes(*c.image, 20, c.read));
    EXPECT_EQ(d.sector_buffer.substr(c.read), std::string(c.bytes - c.read, ' '));
    EXPECT_EQ(v.drive_number, c.drive_number_after);
  }
  EXPECT_EQ(platform::count_records("alert"), 0);
}

TEST_F(SectorAccess, FailuresShowTheDiskErrorAlertAndLeaveTheBuffer) {
  struct Case {
    const char* name;
    const char* key;
    void (*call)();
    const char* message;
    int choice;
  };
  const Case cases[] = {
      {"no disk in B:", "Enter", [] { read_sectors(2, 1); }, "Attachment failed to respond!|Drive not ready!", 1},
      {"past the end of A:", "Esc",
       [] {
         vars().current_sector = 2880;
         read_sectors(1, 1);
       },
       "Requested sector not found!|Sector not found!", 0},
      {"write to the protected E:", "a", [] { write_sectors(5, 1); }, "Write-protect fault!|Write-protect error!", 1},
      {"fill sector on the protected E:", "Enter",
       [] {
         toolbox::vars().current_drive_letter = 'E';
         write_fill_sector();
       },
       "Write-protect fault!|Write-protect error!", 1},
      {"bad CRC on C:", "Enter", [] { read_sectors_512(3, 2); }, "Data error (bad CRC)!|Data error (bad CRC)!", 1},
      {"no drive G:", "Enter", [] { read_sectors(7, 1); }, "Bad command!|Unknown unit!", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Options options = drives();
    // Arranges a read fault on C:, which only the bad CRC case reaches.
    options.emplace_back("disk-fault", "C=10,04,read");
    // The scripted key answers the alert: Esc gives choice 0, while Enter and "a" pick _Abort as
    // 1.
    DiskMachine machine(std::string("key ") + c.key + "\n", options);
    auto& d = vars();
    d.bytes_per_sector = 512;
    d.fill_byte = 0xF6;
    // Reads replace these x's with blanks, the fill write replaces them with F6h bytes, and
    // write_sectors sends them as they are.
    d.sector_buffer = std::string(512, 'x');
    c.call();
    EXPECT_FALSE(d.read_ok);
    EXPECT_EQ(toolbox::vars().dialog_choice, c.choice);
    const std::string text = std::string(kTitle) + "||" + c.message;
    EXPECT_EQ(toolbox::vars().alert_text, text);
    EXPECT_EQ(record_details("alert"), std::vector<std::string>{alert_detail(text, "_Abort", c.choice)});
    // Each failure rings the bell exactly once.
    EXPECT_EQ(platform::count_records("bell"), 1);
    // A read keeps the blanks it began with; a write keeps what it sent.
    EXPECT_TRUE(d.sector_buffer.find_first_not_of(" x\xF6") == std::string::npos);
  }
}

TEST_F(SectorAccess, FillSectorWritesOneSectorOfTheFillByte) {
  for (const char letter : {'A', 'D'}) {
    SCOPED_TRACE(letter);
    // Fresh copies on each pass, so the D: run starts from images that the A: run did not write.
    const ImageSpec a = copy_of(floppy, "fill-a.img"), d_image = copy_of(second, "fill-d.img");
    const ImageSpec& target = letter == 'A' ? a : d_image;
    // Sectors 2000 to 2002, so the check below proves that only sector 2001 changed.
    const std::string before = volume_bytes(target, 2000, 3 * 512);
    {
      DiskMachine machine("", drives(a, hard_disk, d_image));
      auto& d = vars();
      toolbox::vars().current_drive_letter = letter;
      d.fill_byte = 0xF6;
      d.bytes_per_sector = 512;
      d.current_sector = 2001;
      write_fill_sector();
      EXPECT_TRUE(d.read_ok);
      EXPECT_EQ(d.sector_buffer, std::string(512, '\xF6'));
      // 'A' (65) gives drive 1 and 'D' (68) drive 4.
      EXPECT_EQ(toolbox::vars().drive_number, letter - 64);
    }
    EXPECT_EQ(volume_bytes(target, 2000, 3 * 512),
              before.substr(0, 512) + std::string(512, '\xF6') + before.substr(1024));
    // fsck.fat finds the file system still consistent after the raw write.
    EXPECT_EQ(fsck_problems(target), "");
  }
}

TEST_F(SectorAccess, AWriteAfterAReadSendsTheBufferAndANewPacket) {
  const ImageSpec c = copy_of(hard_disk, "rename-c.img");
  {
    DiskMachine machine("", drives(floppy, c, second));
    auto& d = vars();
    d.bytes_per_sector = 512;
    // The root directory follows 4 reserved sectors and two FATs.
    const std::string boot = volume_bytes(c, 0, 512);
    // The word at 16h of the boot sector is sectors per FAT, read little-endian.
    const int32_t root = 4 + 2 * (uint8_t(boot[0x16]) | uint8_t(boot[0x17]) << 8);
    d.current_sector = root;
    read_sectors(3, 1);
    ASSERT_TRUE(d.read_ok);
    const std::string read_packet = d.disk_packet;
    // The directory entry's 8.3 name, padded with blanks.
    const size_t entry = d.sector_buffer.find("A       BIN");
    ASSERT_NE(entry, std::string::npos);
    // Renames the file through its first name byte, to be written back in the same sector.
    d.sector_buffer[entry] = 'Z';
    d.current_sector = root;
    // A stale packet that the write must replace with one of the same sector, count and buffer as
    // the read's.
    d.disk_packet = "stale";
    write_sectors(3, 1);
    EXPECT_TRUE(d.read_ok);
    EXPECT_EQ(d.disk_packet, read_packet);
  }
  // mtools sees the renamed file with its contents unchanged.
  EXPECT_EQ(mdir_names(c, ""), std::vector<std::string>{"Z.BIN"});
  EXPECT_EQ(mtype(c, "Z.BIN"), pattern_bytes(3000, 1));
  EXPECT_EQ(fsck_problems(c), "");
}

// Requests whose buffer no string could hold are refused before they reach DOS, with
// the alert of a request of a wrong length, and the program goes on.
TEST_F(SectorAccess, AbsurdSizesAndCountsAreRefusedWithAnAlert) {
  struct Case {
    const char* name;
    int16_t bytes_per_sector;
    void (*call)();
  };
  // Each case fails: 0 bytes gives an empty buffer; -512 and 40000 land in the unsigned
  // bytes_per_sector as 65024 and 40000; 32767, 32761, 8 x 4096 = 32768 and 64 x 512 = 32768 are
  // too large for a string; -1 and FFFFh lie outside the count range.
  const Case cases[] = {
      {"no bytes per sector", 0, [] { read_sectors(3, 1); }},
      {"a negative sector size", -512, [] { read_sectors(3, 1); }},
      {"32767 bytes per sector", 32767, [] { read_sectors(3, 1); }},
      {"8 sectors of 4096 bytes", 4096, [] { read_sectors(3, 8); }},
      {"64 sectors of 512 bytes", 512, [] { read_sectors_512(3, 64); }},
      {"64 sectors by letter", 512, [] { read_sectors_by_letter(64); }},
      {"a negative count", 512, [] { read_sectors(3, -1); }},
      {"a negative count written", 512, [] { write_sectors(3, -1); }},
      {"65535 sectors written", 512, [] { write_sectors(1, 0xFFFF); }},
      {"a fill sector of 40000 bytes", static_cast<int16_t>(40000), [] { write_fill_sector(); }},
      {"a fill sector of 32761 bytes", 32761, [] { write_fill_sector(); }},
  };
  // The text that AH 01h and AL 05h produce, as every refusal sets them.
  const std::string text = std::string(kTitle) + "||Bad command!|Bad request structure length!";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DiskMachine machine("key Enter\n", drives());
    auto& d = vars();
    // C: for the procedures that take their drive from the letter.
    toolbox::vars().current_drive_letter = 'C';
    d.bytes_per_sector = c.bytes_per_sector;
    d.sector_buffer = "kept";
    c.call();
    EXPECT_FALSE(d.read_ok);
    // A refusal comes before any buffer is made, so the buffer keeps its text.
    EXPECT_EQ(d.sector_buffer, "kept");
    EXPECT_EQ(record_details("alert"), std::vector<std::string>{alert_detail(text, "_Abort", 1)});
  }
  // The largest request that fits: 63 sectors of 512 bytes.
  DiskMachine machine("", drives());
  vars().current_sector = 100;
  read_sectors_512(3, 63);
  EXPECT_TRUE(vars().read_ok);
  EXPECT_EQ(vars().sector_buffer, volume_bytes(hard_disk, 100, 63 * 512));
}

}  // namespace
}  // namespace disk
