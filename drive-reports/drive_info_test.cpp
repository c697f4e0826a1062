// drive-info end to end: the report of a floppy and of a FAT16 hard disk on the screen,
// on the printer and in drive_<letter>.dta, judged against minfo and mdir; the
// insert-disk question, the clock and the refusals.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "disk/test_support.h"
#include "drive-reports/test_support.h"
#include "toolbox/test_support.h"
#include "platform/testing/program_runs.h"

namespace drive_reports::testing {
namespace {

using disk::testing::alert_detail;
using platform::testing::mdir_free_bytes;
using toolbox::testing::picture_shows_text;

const std::string kTitle = "Drive Info v2.0";
constexpr int kYellow = 14, kBlack = 0, kRed = 4;

// The leading number of a minfo value ("512 bytes" gives "512").
std::string number_of(const std::string& value) { return value.substr(0, value.find(' ')); }

std::string size_text(uint64_t bytes) {
  const uint64_t k = bytes / 1024;
  return k > 3000 ? std::to_string(k / 1024) + "M" : std::to_string(k) + "K";
}

// The seventeen values of the report as minfo and mdir describe the volume; `root` is
// the root entries' value (the screen adds the sectors it fills).
struct Expected {
  std::array<std::string, 17> values;
};

Expected expected_report(const ImageSpec& image, const std::string& kind, bool screen) {
  auto f = disk::testing::minfo_fields(image);
  const std::string serial = f["serial number"];
  const long long sector = std::stoll(number_of(f["sector size"]));
  const long long total = std::stoll(number_of(f.count("small size") ? f["small size"] : f["big size"]));
  const long long heads = std::stoll(f["heads"]), per_track = std::stoll(f["sectors per track"]);
  const long long root = std::stoll(f["max available root directory slots"]);
  const uint64_t free = mdir_free_bytes(image);
  const std::string type = f["disk type"];
  std::string root_text = std::to_string(root);
  if (screen) root_text += " (" + std::to_string(root / 16) + " sectors)";
  return {{f["disk label"], serial.substr(0, 4) + "-" + serial.substr(4), std::to_string(sector), std::to_string(total),
           number_of(f["reserved (boot) sectors"]), f["hidden sectors"], std::to_string(total / (heads * per_track)),
           number_of(f["cluster size"]), std::to_string(per_track), type.substr(3, 2) + "-bit", f["fats"],
           f["sectors per fat"], std::to_string(heads), root_text, kind,
           size_text(static_cast<uint64_t>(sector * total)) + " (" + std::to_string(sector * total) + " bytes)",
           size_text(free) + " (" + std::to_string(free) + " bytes)"}};
}

const std::array<const char*, 17> kFileLabels = {
    "Volume Name:             ", "Disk Serial             #", "Bytes per Sector:        ", "Total Sectors:           ",
    "Boot Sectors (reserved): ", "Hidden Sectors:          ", "Cylinders/Tracks:        ", "Sectors per Cluster:     ",
    "Sectors per Track:       ", "FAT type:                ", "FATs:                    ", "Sectors per FAT:         ",
    "Heads:                   ", "Max Root Directories:    ", "Media Type:              ", "Space Available:         ",
    "Space Free:              "};

std::string report_text(char letter, const Expected& e) {
  std::string text = std::string("\r\n\r\nINFO for Drive ") + letter + "\r\n\r\n";
  for (size_t i = 0; i < e.values.size(); ++i) text += kFileLabels[i] + e.values[i] + "\r\n";
  return text + "\r\n";
}

// The host file of a name in a folder, whatever the case of its letters.
std::string host_file(const std::string& folder, const std::string& name) {
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    std::string found = entry.path().filename().string();
    for (char& c : found) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (found == name) return platform::testing::read_file(entry.path().string());
  }
  return "";
}

class DriveInfo : public DriveReportsTest {
 protected:
  DriveInfo() {
    platform::testing::write_file(folder_.file("some.txt"), platform::testing::pattern_bytes(5000, 1));
    platform::testing::mcopy_in(floppy_, folder_.file("some.txt"), "SOME.TXT");
  }
};

TEST_F(DriveInfo, TheScreenReportShowsTheBootSectorAndTheClock) {
  const ProgramRun r = run("drive-info", "key s\nkey a\nkey Enter\nshot report\nkey Enter\n");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(r.details("alert"),
            std::vector<std::string>{alert_detail(kTitle + "||Insert a disk in Drive A!", "_Cont|_Abort", 1)});
  const platform::Picture report = r.shot("report");
  const Expected e = expected_report(floppy_, "removeable", true);
  for (size_t i = 0; i < e.values.size(); ++i) {
    SCOPED_TRACE(kFileLabels[i]);
    EXPECT_TRUE(picture_shows_text(report, 224, 16 * static_cast<int>(i + 4), e.values[i], kYellow, kBlack));
  }
  EXPECT_EQ(e.values[13], "224 (14 sectors)");
  EXPECT_EQ(e.values[15], "1440K (1474560 bytes)");
  EXPECT_TRUE(picture_shows_text(report, 460, 32, "12/10/2024", kRed, kBlack));
  EXPECT_TRUE(picture_shows_text(report, 560, 32, "12:00:0", kRed, kBlack));
  EXPECT_EQ(r.shot("final").height, 400);
}

TEST_F(DriveInfo, PrinterAndFileReportsOfAFloppyAndAHardDisk) {
  const ImageSpec hard = disk::testing::make_labelled_hard_disk(folder_.file("d.img"), 16, "0BADF00D", "HARDDISK");
  platform::testing::mcopy_in(hard, folder_.file("some.txt"), "SOME.TXT");
  const RunOptions with_d = {{"drive", "D=" + hard.path}};
  // The floppy to the printer, after the insert-disk question.
  ProgramRun r = run("drive-info", "key p\nkey a\nkey Enter\n", with_d);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(file_text(printer_), "\x1B@\x1BM\x1Bl\x06\x1B~\x01\x1BN\x08" +
                                     report_text('A', expected_report(floppy_, "removeable", false)) + "\x0C\x07\x1B@");
  // The floppy into drive_a.dta on C:, replacing an older file without a question.
  platform::testing::write_file(host_c_ + "/DRIVE_A.DTA", "older");
  r = run("drive-info", "key d\nkey a\nkey Enter\n", with_d);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(r.count("alert"), 1);
  EXPECT_EQ(host_file(host_c_, "drive_a.dta"), report_text('A', expected_report(floppy_, "removeable", false)));
  // The hard disk, a fixed drive without a question, into drive_d.dta on D: itself (the
  // report gives the free space before the file takes its cluster).
  const Expected e = expected_report(hard, "nonremoveable", false);
  r = run("drive-info", "key d\nkey d\n", {{"drive", "D=" + hard.path}, {"current", "D:\\"}});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(r.count("alert"), 0);
  EXPECT_EQ(platform::testing::mtype(hard, "DRIVE_D.DTA"), report_text('D', e));
  EXPECT_EQ(e.values[5], "2048");  // the partition's hidden sectors
  EXPECT_EQ(platform::testing::fsck_problems(hard), "");
}

TEST_F(DriveInfo, RootEntriesAndMissingGeometryAreReportedAsTheyStand) {
  // 100 root entries fill 6.25 sectors on the screen; no heads give 0 cylinders.
  disk::testing::patch_volume(floppy_, 0x11, std::string("\x64\x00", 2));
  disk::testing::patch_volume(floppy_, 0x1A, std::string("\x00\x00", 2));
  ProgramRun r = run("drive-info", "key s\nkey a\nkey Enter\nshot report\nkey Enter\n");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  const platform::Picture report = r.shot("report");
  EXPECT_TRUE(picture_shows_text(report, 224, 16 * 10, "0", kYellow, kBlack));
  EXPECT_TRUE(picture_shows_text(report, 224, 16 * 16, "0", kYellow, kBlack));
  EXPECT_TRUE(picture_shows_text(report, 224, 16 * 17, "100 (6.25 sectors)", kYellow, kBlack));
  r = run("drive-info", "key d\nkey a\nkey Enter\n");
  const std::string text = host_file(host_c_, "drive_a.dta");
  EXPECT_NE(text.find("\r\nCylinders/Tracks:        0\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\nMax Root Directories:    100\r\n"), std::string::npos) << text;
}

// Volumes whose boot sector lacks the "FAT" signature, with one and four reserved
// sectors: the report names the FAT type that fsck.fat finds, and a volume without any
// allocated cluster is "probably empty".
TEST_F(DriveInfo, WithoutTheSignatureTheFatTypeIsTheOneFsckFinds) {
  platform::testing::write_file(folder_.file("one.txt"), "one cluster");
  int serial = 0;
  for (const int bits : {12, 16}) {
    for (const int reserved : {1, 4}) {
      for (const bool empty : {true, false}) {
        SCOPED_TRACE(std::to_string(bits) + " bits, " + std::to_string(reserved) + " reserved" +
                     (empty ? ", empty" : ", one file"));
        const ImageSpec image = disk::testing::make_volume(folder_.file(std::to_string(++serial) + ".img"), bits, reserved);
        if (!empty) platform::testing::mcopy_in(image, folder_.file("one.txt"), "ONE.TXT");
        disk::testing::patch_volume(image, 0x36, "FAT     ");
        const std::string fsck = disk::testing::fsck_report(image);
        ASSERT_NE(fsck.find("FATs, " + std::to_string(bits) + " bit entries"), std::string::npos) << fsck;
        const ProgramRun r = run("drive-info", "key d\nkey d\n", {{"drive", "D=" + image.path}});
        EXPECT_EQ(r.exit_code, 0) << r.output;
        const std::string text = host_file(host_c_, "drive_d.dta");
        const std::string type = empty ? "*unknown* - disk probably empty" : std::to_string(bits) + "-bit";
        EXPECT_NE(text.find("\r\nFAT type:                " + type + "\r\n"), std::string::npos) << text;
        EXPECT_NE(text.find("\r\nBoot Sectors (reserved): " + std::to_string(reserved) + "\r\n"), std::string::npos);
      }
    }
  }
}

TEST_F(DriveInfo, RefusalsEndWithoutAReport) {
  struct Case {
    const char* name;
    std::string script;
    RunOptions options;
    std::vector<std::string> alerts;
  };
  const std::string insert = kTitle + "||Insert a disk in Drive A!";
  const Case cases[] = {
      {"Output TO cancelled", "key Esc\n", {}, {}},
      {"drive chooser cancelled", "key d\nkey Esc\n", {}, {}},
      {"Abort at the insert question", "key d\nkey a\nkey a\n", {}, {alert_detail(insert, "_Cont|_Abort", 2)}},
      {"unreadable boot sector", "key d\nkey a\nkey Esc\nkey Enter\n", {{"disk-fault", "A=80,02,read"}},
       {alert_detail(insert, "_Cont|_Abort", 0),
        alert_detail(kTitle + "||Attachment failed to respond!|Drive not ready!", "_Abort", 1)}},
      {"printer not ready", "key p\nkey a\nkey Enter\nkey Enter\n", {{"printer", "none"}},
       {alert_detail(insert, "_Cont|_Abort", 1), alert_detail(kTitle + "||Printer not ready!", "_Abort", 1)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun r = run("drive-info", c.script, c.options);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.details("alert"), c.alerts);
    EXPECT_EQ(r.shot("final").height, 400);
    EXPECT_TRUE(std::filesystem::is_empty(host_c_));
    EXPECT_EQ(file_text(printer_), "");
  }
}

// The window's close in the insert question: its Cont goes on to the report, which is
// made as the answer asked (no question comes before it), and then nothing more: the
// screen report does not wait for a key. Abort and the printer's alert end it there.
TEST_F(DriveInfo, ACloseAtAnAlertEndsTheProgramRightAfterIt) {
  struct Case {
    const char* name;
    std::string script;
    RunOptions options;
    std::vector<std::string> alerts;  // the one that held the close last
    bool filed;                       // C:\DRIVE_A.DTA holds the report afterwards
  };
  const std::string insert = kTitle + "||Insert a disk in Drive A!";
  const Case cases[] = {
      {"Cont, to the screen", "key s\nkey a\nclose\nkey Enter\n", {}, {alert_detail(insert, "_Cont|_Abort", 1)},
       false},
      {"Cont, to a file", "key d\nkey a\nclose\nkey Enter\n", {}, {alert_detail(insert, "_Cont|_Abort", 1)}, true},
      {"Abort", "key p\nkey a\nclose\nkey a\n", {}, {alert_detail(insert, "_Cont|_Abort", 2)}, false},
      {"printer not ready", "key p\nkey a\nkey Enter\nclose\nkey Enter\n", {{"printer", "none"}},
       {alert_detail(insert, "_Cont|_Abort", 1), alert_detail(kTitle + "||Printer not ready!", "_Abort", 1)}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(host_c_ + "/DRIVE_A.DTA");
    const ProgramRun r = run("drive-info", c.script, c.options);
    EXPECT_EQ(r.details("alert"), c.alerts);
    EXPECT_TRUE(platform::testing::ended_right_after_the_close(r));
    EXPECT_EQ(r.shot("final").height, 400);
    EXPECT_EQ(file_text(host_c_ + "/DRIVE_A.DTA").find("INFO for Drive A") != std::string::npos, c.filed);
    EXPECT_EQ(file_text(printer_), "");
  }
}

// A:'s image is C:\DRIVE_A.DTA, the very file that the report on A: goes to: the drive
// refuses to create over it (error 5).
class DriveInfoOntoItsImage : public platform::testing::ImageInHostFolderTest {
 protected:
  DriveInfoOntoItsImage() : ImageInHostFolderTest("drive_a.dta") {}
};

TEST_F(DriveInfoOntoItsImage, IsRefusedByTheDriveAndTheImageKept) {
  const ProgramRun r = run("drive-info", "key d\nkey a\nkey Enter\n");
  EXPECT_NE(r.exit_code, 0);
  EXPECT_EQ(r.details("error"), std::vector<std::string>{"-5"});
  expect_image_kept();
}

}  // namespace
}  // namespace drive_reports::testing
