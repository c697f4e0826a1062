// The boot sector's numbers through every program that computes with them: each field of
// a floppy's boot sector set in turn to the boundary values of its width, and each
// program that uses the field run on it. What the programs show is judged against the
// same arithmetic done here in 64 bits: no number shown wraps or turns negative, a value
// that a program's 32-bit sector numbers cannot hold is refused as an unusable boot
// sector, and in the sanitizer build any overflow ends the program, failing the run.
//
// A second test runs the sector programs at the last sector number there is, on a sparse
// image of 2^31 sectors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "disk/test_support.h"
#include "platform/testing/program_runs.h"

namespace disk::testing {
namespace {

using platform::testing::ProgramRun;
using platform::testing::read_file;
using platform::testing::write_file;

constexpr uint64_t kImageSectors = 2880;  // the floppy's sectors, the ones a read can reach
constexpr uint64_t kLargestDiskSectors = uint64_t{1} << 31;
constexpr int64_t kMostInt32 = 2147483647;

// The boot-sector fields the programs compute with, as the floppy holds them and as one
// case changes them.
struct Geometry {
  uint64_t bytes_per_sector = 512, sectors_per_cluster = 1, reserved = 1, fats = 2, root_entries = 224,
           total = 2880, sectors_per_fat = 9, sectors_per_track = 18, heads = 2, hidden = 0;

  uint64_t data_start() const { return reserved + fats * sectors_per_fat + root_entries / 16; }
  bool sector_size_usable() const { return bytes_per_sector >= 128 && bytes_per_sector <= 4096; }
  bool sector_count_usable() const { return total >= 1 && total <= kLargestDiskSectors; }
};

enum class Program { kSectorDump, kSectorWipe, kSectorCopier, kSectorEditor, kClusterConverter, kDriveInfo, kFreeSpace };
constexpr const char* kProgramNames[] = {"sector-dump",       "sector-wipe", "sector-copier", "sector-editor",
                                         "cluster-converter", "drive-info",  "free-space"};

struct Field {
  const char* name;
  size_t offset;
  int width;  // bytes
  uint64_t Geometry::*member;
  std::vector<Program> programs;
};

void PrintTo(const Field& field, std::ostream* os) { *os << field.name; }

std::string little_endian(uint64_t value, int width) {
  std::string bytes;
  for (int i = 0; i < width; ++i) bytes += static_cast<char>(value >> (8 * i) & 0xFF);
  return bytes;
}

// The boundary values that a field of `width` bytes can hold.
std::vector<uint64_t> boundary_values(int width) {
  if (width == 1) return {0, 1, 127, 128, 255};
  std::vector<uint64_t> values = {0, 1, 32767, 32768, 65535};
  if (width == 4) values.insert(values.end(), {2147483647, 2147483648, 4294967295});
  return values;
}

// The refusal of a field, with the answer that the script's next key gives it (Esc: 0).
std::string unusable(const std::string& title, uint64_t value, const std::string& name, int answer = 0) {
  return alert_detail(title + "||Unusable boot sector:|" + std::to_string(value) + " " + name + "!", "_Abort", answer);
}

std::string size_text(uint64_t bytes) {
  const uint64_t k = bytes / 1024;
  return k > 3000 ? std::to_string(k / 1024) + "M" : std::to_string(k) + "K";
}

std::string region_of(const Geometry& g, uint64_t sector) {
  if (sector < g.reserved) return "(Boot)";
  if (sector < g.reserved + g.fats * g.sectors_per_fat) {
    if (g.fats != 2) return "(FAT)";
    return sector < g.reserved + g.sectors_per_fat ? "(1st FAT)" : "(2nd FAT)";
  }
  return sector < g.data_start() ? "(Root)" : "(Data)";
}

bool has(const std::vector<std::string>& alerts, const std::string& part) {
  return std::any_of(alerts.begin(), alerts.end(), [&](const std::string& a) { return a.find(part) != std::string::npos; });
}

// The sector tools' refusals of the boot sector, in the order the programs check; empty
// when the disk is taken.
std::string sector_tool_refusal(const std::string& title, const Geometry& g, bool cluster_size_checked) {
  if (!g.sector_size_usable()) return unusable(title, g.bytes_per_sector, "bytes per sector");
  if (!g.sector_count_usable()) return unusable(title, g.total, "total sectors");
  if (cluster_size_checked && g.sectors_per_cluster == 0) return unusable(title, 0, "sectors per cluster");
  return "";
}

class BootNumbersTest : public platform::testing::ProgramOnDrivesTest {
 protected:
  BootNumbersTest() {
    floppy_ = platform::testing::make_floppy(folder_.file("a.img"));
    blank_ = platform::testing::make_floppy(folder_.file("b.img"), "BLANK");
    floppy_bytes_ = read_file(floppy_.path);
    blank_bytes_ = read_file(blank_.path);
  }

  // A: as made, with the field set to value; B: blank; no output of an earlier run.
  Geometry prepare(const Field& field, uint64_t value) {
    write_file(floppy_.path, floppy_bytes_);
    write_file(blank_.path, blank_bytes_);
    std::filesystem::remove(printer_);
    std::filesystem::remove(host_c_ + "/BIG.TXT");
    Geometry g;
    if (field.offset == 0x20) patch_volume(floppy_, 0x13, little_endian(0, 2));
    patch_volume(floppy_, field.offset, little_endian(value, field.width));
    g.*field.member = value;  // the word at 13h set to 0 leaves the floppy's dword, 0
    return g;
  }

  ProgramRun run_on_a_and_b(const char* program, const std::string& script) {
    return run(program, script, {{"drive", "B=" + blank_.path}});
  }

  void sector_dump(const Geometry& g) {
    const std::string title = "Sector Dump v2.0";
    const uint64_t last = g.total - 1;
    const ProgramRun r =
        run("sector-dump", "key h\nkey d\nkey a\n" + range_keys(last) + (last < kImageSectors ? "" : "key Enter\n") +
                               "type big.txt\nkey Enter\n");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const std::vector<std::string> alerts = r.details("alert");
    if (const std::string refusal = sector_tool_refusal(title, g, false); !refusal.empty()) {
      EXPECT_EQ(alerts, std::vector<std::string>{refusal});
      return;
    }
    const std::string dumped = read_file(host_c_ + "/BIG.TXT");
    EXPECT_NE(dumped.find("Sectors " + std::to_string(last) + "-" + std::to_string(last) + " from Drive A"),
              std::string::npos);
    EXPECT_NE(dumped.find("Sector #" + std::to_string(last) + "\r\n"), std::string::npos);
    EXPECT_EQ(alerts.size(), last < kImageSectors ? 0u : 1u) << ::testing::PrintToString(alerts);
  }

  void sector_wipe(const Geometry& g) {
    const std::string title = "Sector Wipe v2.0";
    const uint64_t last = g.total - 1;
    const ProgramRun r = run("sector-wipe", "key a\n" + range_keys(last) + "key a\n");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const std::string refusal = sector_tool_refusal(title, g, false);
    const std::string question = alert_detail(
        title + "||from sector " + std::to_string(last) + " to " + std::to_string(last) + "?  ", "_Clear|_Zero|_Abort", 3);
    EXPECT_EQ(r.details("alert"), std::vector<std::string>{refusal.empty() ? question : refusal});
    EXPECT_EQ(read_file(floppy_.path).substr(512), floppy_bytes_.substr(512));
  }

  // The last sector of A copied to sector 0 of B.
  void sector_copier(const Geometry& g) {
    const std::string title = "Sector Copier v2.0";
    const uint64_t last = g.total - 1;
    const ProgramRun r = run_on_a_and_b(
        "sector-copier", "key a\n" + range_keys(last) + "key b\nkey Esc\ntype 0\nkey Enter\nkey Enter\nkey Enter\n");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const std::vector<std::string> alerts = r.details("alert");
    if (const std::string refusal = sector_tool_refusal(title, g, true); !refusal.empty()) {
      EXPECT_EQ(alerts, std::vector<std::string>{refusal});
      EXPECT_EQ(read_file(blank_.path), blank_bytes_);
      return;
    }
    ASSERT_FALSE(alerts.empty());
    EXPECT_EQ(alerts[0], alert_detail(title + "||Insert SOURCE disk in Drive A|  DESTINATION disk in Drive B!",
                                      "_Cont|_Abort", 1));
    if (last < kImageSectors)
      EXPECT_EQ(read_file(blank_.path).substr(0, 512), read_file(floppy_.path).substr(last * 512, 512));
    else
      EXPECT_EQ(read_file(blank_.path), blank_bytes_);
  }

  // The last sector printed by the batch dump, under its region's name.
  void sector_editor(const Geometry& g) {
    const std::string title = "Sector Editor v2.0";
    const uint64_t last = g.total - 1;
    const ProgramRun r =
        run("sector-editor", "key h\nkey p\nkey a\nkey c\nkey Esc\ntype " + std::to_string(last) + "\nkey Enter\ntype 1\nkey Enter\nkey Enter\n");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const std::vector<std::string> alerts = r.details("alert");
    if (!g.sector_count_usable()) {
      EXPECT_TRUE(has(alerts, "||Unusable boot sector:|" + std::to_string(g.total) + " total sectors!"))
          << ::testing::PrintToString(alerts);
      return;
    }
    const std::string printed = std::filesystem::exists(printer_) ? read_file(printer_) : "";
    if (last < kImageSectors)
      EXPECT_NE(printed.find("Drive A/Sector #" + std::to_string(last) + " " + region_of(g, last)), std::string::npos)
          << printed.substr(0, 200);
    else
      EXPECT_EQ(printed, "");
  }

  // Cluster max_cluster to a sector, and the disk's last sector to a cluster.
  void cluster_converter(const Geometry& g) {
    const std::string title = "Tarnwel Converter";
    const uint64_t spc = g.sectors_per_cluster, first = g.data_start();
    const uint64_t whole = g.total > first && spc != 0 ? (g.total - first) / spc : 0;
    const int64_t max_cluster = std::min<int64_t>(static_cast<int64_t>(whole) + 1, kMostInt32);
    const int64_t last_in_cluster = (max_cluster - 1) * static_cast<int64_t>(spc) + static_cast<int64_t>(first) - 1;
    struct Way {
      const char* key;
      uint64_t answer;
      int64_t low, high;
      int field;
      std::string heading;
    };
    const Way ways[] = {
        {"c", static_cast<uint64_t>(max_cluster), 2, max_cluster, 8, " Cluster \x1A Sector"},
        {"s", g.total - 1, static_cast<int64_t>(first), last_in_cluster, 7, " Sector \x1A Cluster"},
    };
    for (const Way& w : ways) {
      SCOPED_TRACE(w.key);
      const ProgramRun r = run("cluster-converter", std::string("key a\nkey Enter\nkey ") + w.key + "\ntype " +
                                                        std::to_string(w.answer) + "\nkey Enter\nkey Enter\n");
      ASSERT_EQ(r.exit_code, 0) << r.output;
      const std::vector<std::string> alerts = r.details("alert");
      ASSERT_FALSE(alerts.empty());
      if (spc == 0) {
        EXPECT_EQ(alerts.back(), unusable(title, 0, "sectors per cluster", 1));
        continue;
      }
      if (!g.sector_count_usable() || whole == 0) {  // no sectors, or no whole cluster on them
        EXPECT_EQ(alerts.back(), unusable(title, g.total, "total sectors", 1));
        continue;
      }
      // The field takes as many digits as the range's high end has.
      const std::string typed = std::to_string(w.answer).substr(0, std::to_string(w.high).size());
      const int64_t n = std::stoll(typed);
      if (n < w.low || n > w.high) {
        EXPECT_EQ(alerts.back(), alert_detail(title + "||Out of Range ...", "Abort", 1));
        continue;
      }
      const int64_t result = w.field == 8 ? (n - 2) * static_cast<int64_t>(spc) + static_cast<int64_t>(first)
                                          : (n - static_cast<int64_t>(first)) / static_cast<int64_t>(spc) + 2;
      const size_t blanks = static_cast<size_t>(std::max<int>(w.field - static_cast<int>(typed.size()), 0));
      EXPECT_EQ(alerts.back(), alert_detail(title + "||" + w.heading + "|" + std::string(blanks, ' ') + typed +
                                                " \x1A " + std::to_string(result),
                                            "_OK!", 1));
    }
  }

  // The report, also with the file-system type blanked, so that the FAT type comes from
  // the count of data clusters and the FAT's entries.
  void drive_info(const Geometry& g) {
    for (const bool signature : {true, false}) {
      SCOPED_TRACE(signature ? "with the FAT12 signature" : "without a signature");
      if (!signature) patch_volume(floppy_, 0x36, std::string(8, ' '));
      drive_info_report(g);
    }
  }

  void drive_info_report(const Geometry& g) {
    // The last Enter answers a disk error of a FAT read past the image.
    const ProgramRun r = run("drive-info", "key d\nkey a\nkey Enter\nkey Enter\n");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    const std::string report = read_file(host_c_ + "/DRIVE_A.DTA");
    const uint64_t per_cylinder = g.heads * g.sectors_per_track;
    const uint64_t bytes = g.bytes_per_sector * g.total;
    const std::vector<std::pair<std::string, uint64_t>> lines = {
        {"Bytes per Sector:        ", g.bytes_per_sector},
        {"Total Sectors:           ", g.total},
        {"Boot Sectors (reserved): ", g.reserved},
        {"Hidden Sectors:          ", g.hidden},
        {"Cylinders/Tracks:        ", per_cylinder == 0 ? 0 : g.total / per_cylinder},
        {"Sectors per Cluster:     ", g.sectors_per_cluster},
        {"Sectors per Track:       ", g.sectors_per_track},
        {"FATs:                    ", g.fats},
        {"Sectors per FAT:         ", g.sectors_per_fat},
        {"Heads:                   ", g.heads},
        {"Max Root Directories:    ", g.root_entries},
    };
    for (const auto& [label, value] : lines)
      EXPECT_NE(report.find("\r\n" + label + std::to_string(value) + "\r\n"), std::string::npos) << label << "\n" << report;
    EXPECT_NE(report.find("\r\nSpace Available:         " + size_text(bytes) + " (" + std::to_string(bytes) + " bytes)\r\n"),
              std::string::npos)
        << report;
  }

  // The free space comes from the file system the drive mounts on these fields.
  void free_space() {
    const ProgramRun r = run("free-space", "key a\nkey Enter\n");
    ASSERT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.count("alert"), 0);
  }

  static std::string range_keys(uint64_t sector) {
    return "key Esc\ntype " + std::to_string(sector) + "\nkey Enter\nkey Esc\ntype " + std::to_string(sector) +
           "\nkey Enter\n";
  }

  platform::testing::ImageSpec blank_;
  std::string floppy_bytes_, blank_bytes_;
};

class BootNumbers : public BootNumbersTest, public ::testing::WithParamInterface<Field> {};

TEST_P(BootNumbers, EveryProgramComputesWithTheFieldWithoutOverflow) {
  const Field& field = GetParam();
  for (const uint64_t value : boundary_values(field.width)) {
    for (const Program program : field.programs) {
      SCOPED_TRACE(std::string(field.name) + " = " + std::to_string(value) + ", " +
                   kProgramNames[static_cast<int>(program)]);
      const Geometry g = prepare(field, value);
      switch (program) {
        case Program::kSectorDump: sector_dump(g); break;
        case Program::kSectorWipe: sector_wipe(g); break;
        case Program::kSectorCopier: sector_copier(g); break;
        case Program::kSectorEditor: sector_editor(g); break;
        case Program::kClusterConverter: cluster_converter(g); break;
        case Program::kDriveInfo: drive_info(g); break;
        case Program::kFreeSpace: free_space(); break;
      }
    }
  }
}

using P = Program;
const Field kFields[] = {
    {"BytesPerSector", 0x0B, 2, &Geometry::bytes_per_sector, {P::kSectorDump, P::kSectorWipe, P::kDriveInfo}},
    {"SectorsPerCluster", 0x0D, 1, &Geometry::sectors_per_cluster,
     {P::kSectorCopier, P::kClusterConverter, P::kDriveInfo, P::kFreeSpace}},
    {"ReservedSectors", 0x0E, 2, &Geometry::reserved,
     {P::kSectorEditor, P::kClusterConverter, P::kDriveInfo, P::kFreeSpace}},
    {"FatCount", 0x10, 1, &Geometry::fats, {P::kSectorEditor, P::kClusterConverter, P::kDriveInfo, P::kFreeSpace}},
    {"RootEntries", 0x11, 2, &Geometry::root_entries,
     {P::kSectorEditor, P::kClusterConverter, P::kDriveInfo, P::kFreeSpace}},
    {"TotalSectorsWord", 0x13, 2, &Geometry::total,
     {P::kSectorDump, P::kSectorWipe, P::kSectorCopier, P::kSectorEditor, P::kClusterConverter, P::kDriveInfo}},
    {"SectorsPerFat", 0x16, 2, &Geometry::sectors_per_fat,
     {P::kSectorEditor, P::kClusterConverter, P::kDriveInfo, P::kFreeSpace}},
    {"SectorsPerTrack", 0x18, 2, &Geometry::sectors_per_track, {P::kDriveInfo}},
    {"Heads", 0x1A, 2, &Geometry::heads, {P::kDriveInfo}},
    {"HiddenSectors", 0x1C, 4, &Geometry::hidden, {P::kDriveInfo}},
    {"TotalSectorsDword", 0x20, 4, &Geometry::total,
     {P::kSectorDump, P::kSectorWipe, P::kSectorCopier, P::kSectorEditor, P::kClusterConverter, P::kDriveInfo,
      P::kFreeSpace}},
};

INSTANTIATE_TEST_SUITE_P(Fields, BootNumbers, ::testing::ValuesIn(kFields),
                         [](const ::testing::TestParamInfo<Field>& info) { return std::string(info.param.name); });

// D: a sparse image of 2^31 sectors, the most that sector numbers reach, its last two
// sectors marked (a fixed disk: A: and B: take classic requests, whose sector numbers
// stop at FFFFh). Ranges that end at sector 2147483647 are read, written and named.
TEST_F(BootNumbersTest, TheLastSectorNumberThereIs) {
  constexpr uint64_t kLast = kLargestDiskSectors - 1;
  const std::string last = std::to_string(kLast), before = std::to_string(kLast - 1);
  const platform::testing::ImageSpec big{folder_.file("d.img")};
  write_file(big.path, floppy_bytes_);
  patch_volume(big, 0x13, little_endian(0, 2));
  patch_volume(big, 0x20, little_endian(kLargestDiskSectors, 4));
  std::filesystem::resize_file(big.path, kLargestDiskSectors * 512);
  patch_volume(big, (kLast - 1) * 512, std::string(1024, 'Z'));
  const auto run_on_d = [&](const char* program, const std::string& script) {
    const ProgramRun r = run(program, script, {{"drive", "B=" + blank_.path}, {"drive", "D=" + big.path}});
    EXPECT_EQ(r.exit_code, 0) << r.output;
    return r;
  };
  const std::string range = "key Esc\ntype " + before + "\nkey Enter\nkey Esc\ntype " + last + "\nkey Enter\n";

  // The whole disk is more than memory holds.
  ProgramRun r = run_on_d("sector-dump", "key h\nkey s\nkey d\nkey Esc\ntype 0\nkey Enter\nkey Esc\ntype " + last +
                                             "\nkey Enter\nkey Enter\n");
  ASSERT_EQ(r.count("alert"), 1);
  EXPECT_TRUE(r.details("alert")[0].starts_with("Sector Dump v2.0||can not dump more than|")) << r.details("alert")[0];

  r = run_on_d("sector-dump", "key h\nkey d\nkey d\n" + range + "type big.txt\nkey Enter\n");
  EXPECT_EQ(r.count("alert"), 0) << ::testing::PrintToString(r.details("alert"));
  EXPECT_NE(read_file(host_c_ + "/BIG.TXT").find("Sector #" + last + "\r\n5A  5A  5A"), std::string::npos);

  r = run_on_d("sector-editor", "key h\nkey p\nkey d\nkey Esc\ntype " + before + "\nkey Enter\ntype 2\nkey Enter\n");
  EXPECT_NE(read_file(printer_).find("Drive D/Sector #" + last + " (Data)"), std::string::npos);

  // Cluster 2 begins at sector 33: the last sector lies in cluster 2147483616, the last one.
  const std::string title = "Tarnwel Converter";
  const std::vector<std::pair<std::string, std::string>> conversions = {
      {"s\ntype " + last, alert_detail(title + "|| Sector \x1A Cluster|" + last + " \x1A 2147483616", "_OK!", 1)},
      {"c\ntype 2147483616",
       alert_detail(title + "|| Cluster \x1A Sector|2147483616 \x1A " + last, "_OK!", 1)},
      {"c\ntype 2147483617", alert_detail(title + "||Out of Range ...", "Abort", 1)},
  };
  for (const auto& [keys, result] : conversions) {
    r = run_on_d("cluster-converter", "key d\nkey " + keys + "\nkey Enter\nkey Enter\n");
    ASSERT_FALSE(r.details("alert").empty());
    EXPECT_EQ(r.details("alert").back(), result);
  }

  // The marked sectors to B, B's first two sectors to the end of D, and the end zeroed.
  r = run_on_d("sector-copier", "key d\n" + range + "key b\nkey Esc\ntype 5\nkey Enter\nkey Enter\nkey Enter\n");
  EXPECT_EQ(volume_bytes(blank_, 5, 1024), std::string(1024, 'Z'));
  r = run_on_d("sector-copier", "key b\nkey Esc\ntype 0\nkey Enter\nkey Esc\ntype 1\nkey Enter\nkey d\nkey Esc\ntype " + before +
                                    "\nkey Enter\nkey Enter\nkey Enter\n");
  EXPECT_EQ(volume_bytes(big, static_cast<uint32_t>(kLast - 1), 1024), volume_bytes(blank_, 0, 1024));
  r = run_on_d("sector-wipe", "key d\n" + range + "key z\n");
  EXPECT_EQ(volume_bytes(big, static_cast<uint32_t>(kLast - 1), 1024), std::string(1024, '\0'));
  EXPECT_EQ(std::filesystem::file_size(big.path), kLargestDiskSectors * 512);
}

}  // namespace
}  // namespace disk::testing
