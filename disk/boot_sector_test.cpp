// The boot-sector decoder on images made by mkfs.fat (judged by minfo and fsck.fat), on
// hand-made sectors, and its FAT-type fallback on images without the "FAT" signature.
#include "disk/boot_sector.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <regex>

#include "disk/sector_access.h"
#include "disk/state.h"
#include "disk/test_support.h"
#include "platform/dos/dos.h"
#include "platform/dos/drives.h"
#include "platform/testing/images.h"
#include "platform/machine/record.h"
#include "platform/vga/screen.h"
#include "toolbox/state.h"

namespace disk {
namespace {

using namespace platform::testing;
using testing::alert_detail;
using testing::DiskMachine;
using testing::volume_bytes;
using toolbox::testing::record_details;

// The text the decoder stores when the FAT holds no allocated cluster; the strict form ends it
// with "!", which the checks below add themselves.
constexpr char kEmpty[] = "*unknown* - disk probably empty";

// Each test gets a new temporary folder for its disk images and host files, released again in
// TearDown by resetting the pointer, so no image outlives its test.
class BootSector : public ::testing::Test {
 protected:
  void SetUp() override { folder = std::make_unique<TempFolder>(); }
  void TearDown() override { folder.reset(); }

  // Copies a file of `bytes` bytes, made by pattern_bytes with the size also as its second
  // argument, into the image as `name`. The host file is always host.tmp, so each call overwrites
  // the one before; only the copy inside the image lasts.
  void put(const ImageSpec& image, const std::string& name, size_t bytes) {
    write_file(folder->file("host.tmp"), pattern_bytes(bytes, static_cast<unsigned>(bytes)));
    mcopy_in(image, folder->file("host.tmp"), name);
  }

  std::unique_ptr<TempFolder> folder;
};

// Reads the boot sector of a drive as the programs do: 512 bytes from sector 0.
void read_boot_sector(int32_t drive) {
  // read_sectors reads bytes_per_sector bytes per sector, so the size is set before the read; a
  // value left by an earlier decode would read a different amount. Sector 0 is the boot sector.
  vars().bytes_per_sector = 512;
  vars().current_sector = 0;
  read_sectors(drive, 1);
  // An ASSERT in a void helper ends only the helper, not the calling test; the test goes on and
  // its own checks then fail on whatever the buffer holds.
  ASSERT_TRUE(vars().read_ok);
}

// std::stol throws on text without a leading number, such as an absent minfo field read back as
// empty, and the test fails with that exception.
long number_in(const std::string& text) { return std::stol(text); }

// The number in the first capture group of the first match of `pattern`. With no match it records
// a failure that does not stop the test and gives -1, so the comparison beside it reports a
// difference too.
long number_after(const std::string& report, const std::string& pattern) {
  std::smatch match;
  if (!std::regex_search(report, match, std::regex(pattern))) {
    ADD_FAILURE() << "no " << pattern << " in " << report;
    return -1;
  }
  return std::stol(match[1]);
}

// Both images carry the signature, so the FAT type comes from it, and each field is compared with
// what minfo or fsck.fat reads from the same image.
TEST_F(BootSector, RealImagesDecodeAsMinfoAndFsckReportThem) {
  const ImageSpec floppy = testing::make_labelled_floppy(folder->file("a.img"), "1A2B3C4D", "TARNWEL");
  const ImageSpec disk = testing::make_labelled_hard_disk(folder->file("c.img"), 40, "5E6F7A8B", "TARNWELDISK");
  DiskMachine machine("", {{"drive", "A=" + floppy.path}, {"drive", "C=" + disk.path}});
  // Drive 1 is A: and drive 3 is C:, the letters the machine's drive list gives the two images.
  for (const auto& [drive, image] : {std::pair{1, floppy}, std::pair{3, disk}}) {
    SCOPED_TRACE(drive);
    read_boot_sector(drive);
    read_boot_parameters(drive);
    auto minfo = testing::minfo_fields(image);
    const std::string fsck = testing::fsck_report(image);
    const auto& d = vars();
    EXPECT_EQ(d.bytes_per_sector, number_in(minfo["sector size"]));
    EXPECT_EQ(d.sectors_per_cluster, number_in(minfo["cluster size"]));
    EXPECT_EQ(d.reserved_sectors, number_in(minfo["reserved (boot) sectors"]));
    EXPECT_EQ(d.fat_count, number_in(minfo["fats"]));
    EXPECT_EQ(d.root_entries, number_in(minfo["max available root directory slots"]));
    const long small = number_in(minfo["small size"]);
    // minfo shows small size 0 when the count is kept in the dword, the same choice the decoder
    // makes between the word at 13h and the dword at 20h.
    EXPECT_EQ(d.total_sectors, small != 0 ? small : number_in(minfo["big size"]));
    EXPECT_EQ(d.total_sectors, number_after(fsck, R"((\d+) sectors total)"));
    EXPECT_EQ(d.sectors_per_fat, number_in(minfo["sectors per fat"]));
    EXPECT_EQ(d.sectors_per_track, number_in(minfo["sectors per track"]));
    EXPECT_EQ(d.head_count, number_in(minfo["heads"]));
    EXPECT_EQ(d.hidden_sectors, number_in(minfo["hidden sectors"]));
    const std::string serial = minfo["serial number"];
    // minfo prints the serial as eight hex digits; the decoder writes a hyphen after the fourth,
    // so 5E6F7A8B becomes 5E6F-7A8B.
    EXPECT_EQ(d.volume_serial, serial.substr(0, 4) + "-" + serial.substr(4));
    EXPECT_EQ(d.volume_label, minfo["disk label"]);
    // Characters 4 and 5 of minfo's type, such as the "12" of FAT12, give "12-bit", the same cut
    // the decoder makes from the signature at 36h.
    EXPECT_EQ(d.fat_type_text, minfo["disk type"].substr(3, 2) + "-bit");
    EXPECT_EQ(d.fat_type_text, std::to_string(number_after(fsck, R"(FATs, (\d+) bit entries)")) + "-bit");
    // The root directory starts behind the reserved sectors and all FATs: for one reserved sector
    // and two FATs of 9 sectors that is sector 1 + 2 × 9 = 19.
    EXPECT_EQ(d.root_start_sector, number_after(fsck, R"(Root directory starts at byte \d+ \(sector (\d+)\))"));
    EXPECT_EQ(d.disk_bytes, d.total_sectors * number_after(fsck, R"((\d+) bytes per logical sector)"));
    // With the signature there is no second read.
    EXPECT_EQ(d.current_sector, 0);
    // The buffer still holds exactly the 512 bytes of sector 0 as the image stores them.
    EXPECT_EQ(d.sector_buffer, volume_bytes(image, 0, 512));
  }
  // The 40 MB volume counts its sectors in the dword at 20h.
  EXPECT_EQ(vars().total_sectors, 81920);
  // After the loop the variables hold the last drive decoded, C:, so these literal values check
  // the hard disk's serial and label apart from minfo's parse.
  EXPECT_EQ(vars().volume_serial, "5E6F-7A8B");
  EXPECT_EQ(vars().volume_label, "TARNWELDISK");
}

// A boot sector of a 1.44 MB floppy, changed by `patches` (offset, bytes).
std::string hand_made_sector(const std::vector<std::pair<size_t, std::string>>& patches) {
  // Starts from 512 zero bytes; replace keeps the length while each patch lies inside the sector,
  // so every field not set reads 00h.
  std::string s(512, '\0');
  const auto put = [&](size_t at, const std::string& bytes) { s.replace(at, bytes.size(), bytes); };
  // The parameter fields from 0Bh on, in the little-endian order the decoder reads them; the first
  // checks of the test below give the values they stand for.
  put(0x0B, std::string("\x00\x02\x01\x01\x00\x02\xE0\x00\x40\x0B\xF0\x09\x00\x12\x00\x02\x00", 17));
  // The four serial bytes are stored lowest first, so 4D 3C 2B 1A decodes as "1A2B-3C4D"; the
  // 11-byte label at 2Bh and the 8-byte type at 36h follow without a gap.
  put(0x27, std::string("\x4D\x3C\x2B\x1A", 4) + "NO NAME    FAT12   ");
  for (const auto& [at, bytes] : patches) put(at, bytes);
  return s;
}

// decode puts the sector straight into sector_buffer, with no disk read, and runs the full form on
// drive 1. The machine has no A:, so any fallback read fails; the queued Enter answers the alert
// that failure shows.
TEST_F(BootSector, HandMadeSectorsGiveTheFieldsAsTheyStand) {
  DiskMachine machine("key Enter\n");
  auto& d = vars();
  const auto decode = [&](const std::string& sector) {
    d.sector_buffer = sector;
    read_boot_parameters(1);
  };
  // With the FAT12 signature no FAT is read. Derived values: root_start_sector 1 + 2 × 9 = 19,
  // disk_bytes 512 × 2880.
  decode(hand_made_sector({}));
  EXPECT_EQ(d.bytes_per_sector, 512);
  EXPECT_EQ(d.sectors_per_cluster, 1);
  EXPECT_EQ(d.reserved_sectors, 1);
  EXPECT_EQ(d.fat_count, 2);
  EXPECT_EQ(d.root_entries, 224);
  EXPECT_EQ(d.total_sectors, 2880);
  EXPECT_EQ(d.sectors_per_fat, 9);
  EXPECT_EQ(d.sectors_per_track, 18);
  EXPECT_EQ(d.head_count, 2);
  EXPECT_EQ(d.hidden_sectors, 0);
  EXPECT_EQ(d.root_start_sector, 19);
  EXPECT_EQ(d.disk_bytes, 512 * 2880);
  EXPECT_EQ(d.volume_serial, "1A2B-3C4D");
  EXPECT_EQ(d.volume_label, "NO NAME    ");
  EXPECT_EQ(d.fat_type_text, "12-bit");

  // A name for the trace, patches laid over the unchanged floppy sector, and the checks on the
  // decoded variables.
  struct Case {
    const char* name;
    std::vector<std::pair<size_t, std::string>> patches;
    std::function<void(const DiskVars&)> check;
  };
  const Case cases[] = {
      {"serial 1234-5678", {{0x27, "\x78\x56\x34\x12"}}, [](auto& v) { EXPECT_EQ(v.volume_serial, "1234-5678"); }},
      {"serial 0000-000A",
       {{0x27, std::string("\x0A\0\0\0", 4)}},
       [](auto& v) { EXPECT_EQ(v.volume_serial, "0000-000A"); }},
      {"total sectors word 8000h",
       {{0x13, std::string("\x00\x80", 2)}, {0x20, "\x01\x02\x03\x04"}},
       [](auto& v) {
         // The word at 13h is not 0, so the dword at 20h is ignored though it holds other bytes.
         EXPECT_EQ(v.total_sectors, 32768);
         EXPECT_EQ(v.disk_bytes, 512 * 32768);
       }},
      {"total sectors word 0, dword 65536",
       {{0x13, std::string("\0\0", 2)}, {0x20, std::string("\0\0\x01\0", 4)}},
       [](auto& v) { EXPECT_EQ(v.total_sectors, 65536); }},
      {"2 GiB is counted whole",
       {{0x13, std::string("\0\0", 2)}, {0x20, std::string("\0\0\x40\0", 4)}},
       [](auto& v) { EXPECT_EQ(v.disk_bytes, int64_t{1} << 31); }},
      {"4 GiB", {{0x13, std::string("\0\0", 2)}, {0x20, std::string("\0\0\x80\0", 4)}}, [](auto& v) {
         // 800000h sectors of 512 bytes make 2^32 bytes, one past what 32 bits hold, so the
         // product has to be formed in 64 bits.
         EXPECT_EQ(v.disk_bytes, int64_t{1} << 32);
       }},
      {"the largest fields", {{0x0B, "\xFF\xFF"}, {0x13, std::string("\0\0", 2)}, {0x20, "\xFF\xFF\xFF\xFF"}},
       [](auto& v) {
         // The dword at 20h is taken unsigned, all 32 bits; times 65535 bytes per sector the size
         // still fits int64_t.
         EXPECT_EQ(v.total_sectors, 4294967295u);
         EXPECT_EQ(v.disk_bytes, int64_t{65535} * 4294967295);
       }},
      {"16-bit signature", {{0x36, "FAT16   "}}, [](auto& v) { EXPECT_EQ(v.fat_type_text, "16-bit"); }},
      {"words above 7FFFh are the unsigned numbers stored",
       {{0x0B, "\xFF\xFF"}, {0x16, std::string("\x00\x90", 2)}, {0x0E, std::string("\x00\x80", 2)},
        {0x11, "\xFF\xFF"}, {0x18, "\xFF\xFF"}, {0x1A, std::string("\x00\x80", 2)}, {0x1C, "\xFF\xFF\xFF\xFF"}},
       [](auto& v) {
         // Each word and dword is read unsigned: 9000h is 36864, 8000h is 32768. root_start_sector
         // = 32768 + 2 × 36864 = 106496, past 16 bits, and disk_bytes uses the untouched 2880
         // sectors.
         EXPECT_EQ(v.bytes_per_sector, 65535);
         EXPECT_EQ(v.sectors_per_fat, 36864);
         EXPECT_EQ(v.reserved_sectors, 32768);
         EXPECT_EQ(v.root_entries, 65535);
         EXPECT_EQ(v.sectors_per_track, 65535);
         EXPECT_EQ(v.head_count, 32768);
         EXPECT_EQ(v.hidden_sectors, 4294967295u);
         EXPECT_EQ(v.root_start_sector, 32768 + 2 * 36864);
         EXPECT_EQ(v.disk_bytes, 65535 * 2880);
       }},
      {"zero fields", {{0x0B, std::string(0x14, '\0')}}, [](auto& v) {
         // Twenty zero bytes from 0Bh clear the sizes; the signature at 36h is intact, so the
         // decoder returns before any cluster count and no FAT read is tried.
         EXPECT_EQ(v.bytes_per_sector, 0);
         EXPECT_EQ(v.sectors_per_cluster, 0);
         EXPECT_EQ(v.total_sectors, 0);
         EXPECT_EQ(v.disk_bytes, 0);
       }},
  };
  // Each case patches a fresh copy of the floppy sector, so patches never carry over from one case
  // to the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    decode(hand_made_sector(c.patches));
    c.check(d);
  }
  // A buffer shorter than the fields reads 00h beyond its end. It has no signature, and
  // the machine no A: for the fallback read: the disk error alert.
  decode(std::string("\xEB\x3C\x90MSDOS5.0\x00\x02\x04", 14));
  // Fourteen bytes give 512 bytes per sector and 4 sectors per cluster, all else 00h, so the count
  // path runs with 0 total sectors, counts 0 clusters, and still reads the FAT from drive 1, which
  // fails.
  EXPECT_EQ(record_details("alert"), std::vector<std::string>{alert_detail(
                                         "Memory Editor v2.0||Bad command!|Unknown unit!", "_Abort", 1)});
  // The fields are set before the FAT read, so they stay decoded though that read failed.
  EXPECT_EQ(d.bytes_per_sector, 512);
  EXPECT_EQ(d.sectors_per_cluster, 4);
  EXPECT_EQ(d.total_sectors, 0);
  // Serial and label come from bytes past the buffer's end: four and eleven 00h.
  EXPECT_EQ(d.volume_serial, "0000-0000");
  EXPECT_EQ(d.volume_label, std::string(11, '\0'));
}

// The forms of the decoder: where their fallback reads, and what the no-label form leaves.
struct Form {
  // A name for the trace and a call of one public decoder form.
  const char* name;
  std::function<void()> decode;
};
// All five forms end up reading drive 1, A:: the drive form by number, read_boot_parameters()
// through drive_number, set here, and the letter forms through current_drive_letter, which each
// test sets to 'A'.
const Form kForms[] = {
    {"read_boot_parameters(drive)", [] { read_boot_parameters(1); }},
    {"read_boot_parameters()", [] {
       toolbox::vars().drive_number = 1;
       read_boot_parameters();
     }},
    {"read_boot_parameters_by_letter()", [] { read_boot_parameters_by_letter(); }},
    {"read_boot_parameters_no_label()", [] { read_boot_parameters_no_label(); }},
    {"read_boot_parameters_strict()", [] { read_boot_parameters_strict(); }},
};

// The little-endian word at `offset` of the image's boot sector, read from the image file rather
// than through the machine.
uint32_t volume_word(const ImageSpec& image, uint32_t offset) {
  const std::string bytes = volume_bytes(image, 0, 512);
  return static_cast<uint8_t>(bytes[offset]) | static_cast<uint8_t>(bytes[offset + 1]) << 8;
}

// The first sector of cluster 2, from the image's own boot sector.
uint32_t data_start_of(const ImageSpec& image) {
  // Reserved sectors, two FATs and the root directory, counting 512-byte sectors; the division
  // truncates where the decoder rounds up, which agrees while the root holds a multiple of 16
  // entries.
  return volume_word(image, 0x0E) + 2 * volume_word(image, 0x16) + volume_word(image, 0x11) * 32 / 512;
}

// Low byte first: 1234h gives 34h 12h. Bits above FFFFh are dropped.
std::string le_word(uint32_t value) { return {static_cast<char>(value & 0xFF), static_cast<char>(value >> 8)}; }

// Volumes of both FAT types, with one and with four reserved sectors, in several states
// of filling, their "FAT" signature blanked out: the type comes from the count of data
// clusters, and the FAT read where it lies tells an empty disk.
TEST_F(BootSector, WithoutTheSignatureTheClusterCountTellsTheType) {
  // Defaults: a 12-bit volume with one reserved sector, no files, no FAT patches, blanks at 36h,
  // and total sectors and sectors per cluster left as made.
  struct Case {
    const char* name;
    int fat_bits = 12, reserved = 1;
    std::vector<std::pair<std::string, size_t>> files = {};  // name and size; size 0 makes a directory
    std::vector<std::pair<uint32_t, std::string>> fat_patches = {};  // (FAT offset, bytes)
    std::string type_field = "        ";  // the bytes at 36h
    int data_clusters = 0;         // > 0: total sectors patched so that the volume has this many
    int sectors_per_cluster = -1;  // >= 0: patched into the boot sector
    const char* type = "";
  };
  const Case cases[] = {
      {.name = "empty floppy", .type = kEmpty},
      {.name = "floppy with a chain from cluster 2", .files = {{"BIG.BIN", 3000}}, .type = "12-bit"},
      {.name = "floppy with one one-cluster file", .files = {{"SMALL.TXT", 100}}, .type = "12-bit"},
      {.name = "floppy with a directory and three files",
       .files = {{"SUB", 0}, {"ONE.TXT", 10}, {"TWO.TXT", 20}, {"BIG.BIN", 5000}},
       .type = "12-bit"},
      {.name = "floppy with a bad cluster",
       .files = {{"BIG.BIN", 3000}},
       .fat_patches = {{0, "\xF0\xFF\xFF\xF7\x4F"}},
       .type = "12-bit"},
      {.name = "empty 12-bit volume with four reserved sectors", .reserved = 4, .type = kEmpty},
      {.name = "12-bit volume with four reserved sectors and one one-cluster file",
       .reserved = 4,
       .files = {{"SMALL.TXT", 100}},
       .type_field = "FAT     ",
       .type = "12-bit"},
      {.name = "empty hard disk", .fat_bits = 16, .reserved = 4, .type = kEmpty},
      {.name = "hard disk with one one-cluster file",
       .fat_bits = 16,
       .reserved = 4,
       .files = {{"SMALL.TXT", 100}},
       .type = "16-bit"},
      {.name = "hard disk with a fragmented chain, \"FAT\" and blanks at 36h",
       .fat_bits = 16,
       .reserved = 4,
       .files = {{"A.TXT", 100}, {"B.TXT", 100}, {"C.TXT", 100}, {"BIG.BIN", 30000}},
       .type_field = "FAT     ",
       .type = "16-bit"},
      {.name = "hard disk marked not cleanly shut down",
       .fat_bits = 16,
       .reserved = 4,
       .files = {{"BIG.BIN", 9000}},
       .fat_patches = {{0, "\xF8\xFF\xFF\x7F"}},
       .type = "16-bit"},
      {.name = "empty 16-bit volume with one reserved sector", .fat_bits = 16, .type = kEmpty},
      {.name = "16-bit volume with one reserved sector and one one-cluster file",
       .fat_bits = 16,
       .files = {{"SMALL.TXT", 100}},
       .type = "16-bit"},
      // The entries of clusters 700 and 2000 lie in the third and sixth FAT sectors.
      {.name = "hard disk whose only allocated cluster is 700",
       .fat_bits = 16,
       .reserved = 4,
       .fat_patches = {{1400, "\xFF\xFF"}},
       .type = "16-bit"},
      {.name = "floppy whose only allocated cluster is 2000", .fat_patches = {{3000, "\xFF\x0F"}}, .type = "12-bit"},
      // The count alone decides, whatever mkfs.fat chose.
      {.name = "a 16-bit FAT on 4084 data clusters",
       .fat_bits = 16,
       .reserved = 4,
       .files = {{"BIG.BIN", 9000}},
       .data_clusters = 4084,
       .type = "12-bit"},
      {.name = "a 16-bit FAT on 4085 data clusters",
       .fat_bits = 16,
       .reserved = 4,
       .files = {{"BIG.BIN", 9000}},
       .data_clusters = 4085,
       .type = "16-bit"},
      // No count without sectors per cluster: the first FAT sector's bytes are judged.
      {.name = "hard disk without sectors per cluster",
       .fat_bits = 16,
       .reserved = 4,
       .files = {{"BIG.BIN", 9000}},
       .sectors_per_cluster = 0,
       .type = "16-bit"},
      {.name = "floppy without sectors per cluster", .files = {{"BIG.BIN", 3000}}, .sectors_per_cluster = 0,
       .type = "12-bit"},
  };
  int serial = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A numbered file per case, so every case builds its image from scratch.
    const ImageSpec image = testing::make_volume(folder->file("disk" + std::to_string(++serial) + ".img"), c.fat_bits, c.reserved);
    for (const auto& [name, size] : c.files) {
      if (size == 0)
        mmd(image, name);
      else
        put(image, name, size);
    }
    // The type field is always overwritten, blanks by default, so no case keeps the signature and
    // each runs the count or the first-sector judgement.
    testing::patch_volume(image, 0x36, c.type_field);
    // FAT offsets count from the first FAT at reserved × 512. A 16-bit entry n lies at byte 2n
    // (700 → 1400), a 12-bit entry n at 3n/2 (2000 → 3000, an even n in the low 12 bits), so FFFFh
    // and FFFh mark each as a chain's end.
    for (const auto& [offset, bytes] : c.fat_patches) testing::patch_volume(image, c.reserved * 512 + offset, bytes);
    // The total is the data start plus four sectors per data cluster plus 3, too few for another
    // four-sector cluster, so the count comes out at exactly data_clusters: 4084 falls below the
    // 16-bit minimum and 4085 meets it.
    if (c.data_clusters > 0) {
      testing::patch_volume(image, 0x13, le_word(data_start_of(image) + 4 * c.data_clusters + 3));
    }
    // Sectors per cluster 0 leaves the decoder no count, so it judges the first FAT sector's
    // bytes.
    if (c.sectors_per_cluster >= 0) testing::patch_volume(image, 0x0D, std::string(1, char(c.sectors_per_cluster)));
    // Each form runs on a fresh machine with the image as A:, reading sector 0 first as the
    // programs do.
    for (const Form& form : kForms) {
      SCOPED_TRACE(form.name);
      DiskMachine machine("key Enter\n", {{"drive", "A=" + image.path}});
      toolbox::vars().current_drive_letter = 'A';
      read_boot_sector(1);
      form.decode();
      const bool strict = form.name == std::string("read_boot_parameters_strict()");
      // Only the strict form adds "!", and only for an empty disk, through its alert.
      EXPECT_EQ(vars().fat_type_text, c.type + std::string(strict && c.type == std::string(kEmpty) ? "!" : ""));
      // The FAT was read from where it lies; sector_buffer holds the last sector read.
      EXPECT_GE(vars().current_sector, c.reserved);
      // Every read stays within the first FAT: from its first sector up to, not including,
      // reserved + sectors per FAT.
      EXPECT_LT(vars().current_sector, c.reserved + static_cast<int>(volume_word(image, 0x16)));
      // An unpatched non-empty volume has an allocated entry in its first FAT sector, so the
      // search stops there; empty volumes read on until the entries end.
      if (c.fat_patches.empty() && c.type != std::string(kEmpty)) {
        EXPECT_EQ(vars().current_sector, c.reserved);
      }
      // sector_buffer must be those 512 bytes as the image holds them, so no later read replaced
      // it.
      EXPECT_EQ(vars().sector_buffer, volume_bytes(image, vars().current_sector, 512));
    }
  }
}

// Preset values that the other forms would replace; the no-label form must leave them while still
// decoding the parameters and the FAT type.
TEST_F(BootSector, TheNoLabelFormLeavesSerialAndLabel) {
  const ImageSpec floppy = testing::make_labelled_floppy(folder->file("a.img"), "1A2B3C4D", "TARNWEL");
  DiskMachine machine("", {{"drive", "A=" + floppy.path}});
  toolbox::vars().current_drive_letter = 'A';
  vars().volume_serial = "serial";
  vars().volume_label = "label";
  read_boot_sector(1);
  read_boot_parameters_no_label();
  EXPECT_EQ(vars().volume_serial, "serial");
  EXPECT_EQ(vars().volume_label, "label");
  EXPECT_EQ(vars().root_start_sector, 19);
  EXPECT_EQ(vars().fat_type_text, "12-bit");
}

// The new floppy holds no files and its signature is blanked, so the count path finds no allocated
// cluster and the strict form alerts; the queued Esc answers that alert.
TEST_F(BootSector, StrictFormAlertsAnEmptyDisk) {
  const ImageSpec floppy = testing::make_labelled_floppy(folder->file("a.img"), "1A2B3C4D", "EMPTY");
  testing::patch_volume(floppy, 0x36, "        ");
  DiskMachine machine("key Esc\n", {{"drive", "A=" + floppy.path}});
  auto& v = toolbox::vars();
  v.program_title = "Tarnwel Converter";
  v.current_drive_letter = 'A';
  read_boot_sector(1);
  // The screen is painted with colour 3 first, so the all-zero check at the end shows the
  // decoder's own clear rather than a screen that was already blank.
  platform::clear_screen(3);
  read_boot_parameters_strict();
  testing::save_shot_for_review("strict-empty-disk");
  // read_ok is FALSE though every read succeeded: the empty-disk alert clears it.
  EXPECT_FALSE(vars().read_ok);
  EXPECT_EQ(vars().fat_type_text, "*unknown* - disk probably empty!");
  const std::string text = "Tarnwel Converter - Cluster/Sector||*unknown* - disk probably empty!";
  EXPECT_EQ(v.alert_text, text);
  EXPECT_EQ(v.dialog_choice, 0);
  EXPECT_EQ(record_details("alert"), std::vector<std::string>{alert_detail(text, "_Abort", 0)});
  EXPECT_EQ(platform::count_records("bell"), 1);
  EXPECT_TRUE(toolbox::testing::area_is(0, 0, 639, 479, 0));  // cleared before the alert
}

// "FAULTY  " is no signature, so every form goes on to its FAT read.
TEST_F(BootSector, AFailedFallbackReadShowsTheDiskErrorAlert) {
  const ImageSpec floppy = testing::make_labelled_floppy(folder->file("a.img"), "1A2B3C4D", "TARNWEL");
  testing::patch_volume(floppy, 0x36, "FAULTY  ");
  for (const Form& form : kForms) {
    SCOPED_TRACE(form.name);
    DiskMachine machine("key Enter\n", {{"drive", "A=" + floppy.path}});
    auto& v = toolbox::vars();
    v.program_title = "Tarnwel Converter";
    v.current_drive_letter = 'A';
    read_boot_sector(1);
    // Injected after sector 0 was read, so only the FAT read fails.
    platform::inject_disk_fault(platform::drive_number('A'), true, 0x04, 0x08);
    form.decode();
    EXPECT_FALSE(vars().read_ok);
    // Every form shows the same disk error alert, headed by program_title.
    const std::string text = "Tarnwel Converter||Requested sector not found!|Sector not found!";
    EXPECT_EQ(record_details("alert"), std::vector<std::string>{alert_detail(text, "_Abort", 1)});
    if (form.name == std::string("read_boot_parameters_strict()")) {
      // The strict form returns right after the failed read, so fat_type_text still holds the
      // eight bytes copied from 36h.
      EXPECT_EQ(vars().fat_type_text, "FAULTY  ");  // returned at once
    } else {
      // The other forms judge the blanks that the failed read left.
      EXPECT_TRUE(vars().fat_type_text == "12-bit" || vars().fat_type_text == "16-bit") << vars().fat_type_text;
    }
  }
}

}  // namespace
}  // namespace disk
