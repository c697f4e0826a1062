// sector-dump end to end: the dump's lines in a file and on the printer compared byte for
// byte with dumps made here from the image file, the viewer window worked by keys and
// mouse, and the refusals.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "disk/test_support.h"
#include "sector-tools/test_support.h"

namespace sector_tools::testing {
namespace {

using disk::testing::alert_detail;
using toolbox::testing::picture_area_is;
using toolbox::testing::picture_shows_text;

constexpr int kScreen = 1, kPrinter = 2, kFile = 3;
constexpr int kYellow = 14, kBlack = 0, kDesktop = 3;
const std::string kTitle = "Sector Dump v2.0";

// The lines of one sector as the dump shows them on a device.
std::vector<std::string> sector_lines(int64_t n, const std::string& bytes, bool hex, int device) {
  std::vector<std::string> lines = {"Sector #" + std::to_string(n)};
  for (size_t row = 0; row < bytes.size() / 16; ++row) {
    std::string values, characters;
    for (size_t c = 0; c < 16; ++c) {
      const auto b = static_cast<unsigned char>(bytes[row * 16 + c]);
      char text[8];
      std::snprintf(text, sizeof text, hex ? "%02X  " : "%03u ", b);
      values += text;
      char shown = static_cast<char>(b);
      if (device == kPrinter && b < 32) shown = '.';
      if (device == kFile && (b == 9 || b == 10 || b == 11 || b == 13)) shown = static_cast<char>(249);
      characters += shown;
    }
    lines.push_back(values + characters);
  }
  lines.push_back("");
  return lines;
}

std::vector<std::string> dump_lines(const ImageSpec& image, int64_t start, int64_t end, bool hex, int device) {
  std::vector<std::string> lines;
  for (int64_t n = start; n <= end; ++n) {
    const auto sector = sector_lines(n, volume_sector(image, static_cast<uint64_t>(n)), hex, device);
    lines.insert(lines.end(), sector.begin(), sector.end());
  }
  return lines;
}

// The text of the printed or saved dump: the title and header line, an empty line and the
// lines, each ended by CR LF; on the printer framed by the set-up and closing bytes.
std::string dump_text(const std::string& header, const std::vector<std::string>& lines, int device) {
  std::string text = kTitle + " " + header + "\r\n\r\n";
  for (const auto& line : lines) text += line + "\r\n";
  if (device == kPrinter) text = "\x1B@\x1BM\x1Bl\x06\x1B~\x01\x1BN\x08" + text + "\x0C\x07\x1B@";
  return text;
}

std::string header_of(int64_t start, int64_t end, char letter = 'A') {
  return "Sectors " + std::to_string(start) + "-" + std::to_string(end) + " from Drive " + letter;
}

// The keys from the first question to the range: base, device, drive.
std::string start_keys(bool hex, int device, char drive = 'a') {
  const char* devices = " spd";
  return std::string("key ") + (hex ? "h" : "d") + "\nkey " + devices[device] + "\nkey " + drive + "\n";
}

class SectorDump : public SectorToolsTest {};

TEST_F(SectorDump, FileAndPrinterHoldTheSectorsByteForByte) {
  struct Case {
    bool hex;
    int device;
    int64_t start, end;
  };
  // Sectors 33-36 hold every byte value, 37-40 a pattern, 19 the root directory, 0 the boot sector.
  const Case cases[] = {{true, kFile, 33, 36}, {false, kFile, 19, 19},   {true, kPrinter, 33, 34},
                        {false, kPrinter, 0, 0}, {false, kFile, 35, 40}, {true, kPrinter, 2879, 2879}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.start) + "-" + std::to_string(c.end) + (c.hex ? " hex" : " dec") +
                 (c.device == kFile ? " file" : " printer"));
    std::filesystem::remove(printer_);
    std::filesystem::remove(host_c_ + "/DUMP.TXT");
    std::string script = start_keys(c.hex, c.device) + range_keys(c.start, c.end);
    if (c.device == kFile) script += "type dump.txt\nkey Enter\n";
    const ProgramRun r = run("sector-dump", script);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    const std::string expected = dump_text(header_of(c.start, c.end), dump_lines(floppy_, c.start, c.end, c.hex, c.device), c.device);
    EXPECT_EQ(c.device == kFile ? saved_file("DUMP.TXT") : printed(), expected);
    EXPECT_EQ(r.count("alert"), 0);
  }
}

TEST_F(SectorDump, AHardDiskIsReadWithLargeDiskRequests) {
  const ImageSpec hard = disk::testing::make_labelled_hard_disk(folder_.file("d.img"), 16, "0BADF00D", "HARDDISK");
  platform::testing::mcopy_in(hard, folder_.file("allbytes.bin"), "ALLBYTES.BIN");
  const ProgramRun r = run("sector-dump", start_keys(true, kFile, 'd') + range_keys(0, 1) + "type d.txt\nkey Enter\n",
                           {{"drive", "D=" + hard.path}});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(saved_file("D.TXT"), dump_text(header_of(0, 1, 'D'), dump_lines(hard, 0, 1, true, kFile), kFile));
}

TEST_F(SectorDump, ARangeOfTheMemoryLimitIsDumpedOneMoreIsRefused) {
  // 400 KB free: 409600 \ (32 x 80) - 44 = 116 sectors of 512 bytes.
  ProgramRun r = run("sector-dump", start_keys(true, kPrinter) + range_keys(100, 215));
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(printed(), dump_text(header_of(100, 215), dump_lines(floppy_, 100, 215, true, kPrinter), kPrinter));
  std::filesystem::remove(printer_);
  r = run("sector-dump", start_keys(true, kPrinter) + range_keys(100, 216) + "shot refused\nkey Enter\n");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.details("alert"),
            std::vector<std::string>{alert_detail(kTitle + "||can not dump more than|116 sectors at a time!", "_Abort", 1)});
  EXPECT_EQ(printed(), "");
  // The title line names the limit; with 100 KB free it is negative and every range is refused.
  r = run("sector-dump", start_keys(true, kPrinter) + "shot title\n" + range_keys(5, 5) + "key Enter\n",
          {{"dos-free-memory", "100K"}});
  EXPECT_TRUE(picture_shows_text(r.shot("title"), 8, 416, kTitle, 15, kBlack, 0, 4));
  EXPECT_EQ(r.details("alert"),
            std::vector<std::string>{alert_detail(kTitle + "||can not dump more than|-4 sectors at a time!", "_Abort", 1)});
}

TEST_F(SectorDump, RefusedStepsEndTheProgramWithoutOutput) {
  struct Case {
    const char* name;
    std::string script;
    std::string alert;  // "" when the step ends without an alert
    bool bell;
    bool graphics_at_end;
  };
  const Case cases[] = {
      {"Output IN cancelled", "key Esc\n", "", true, true},
      {"Output TO cancelled", "key h\nkey Esc\n", "", true, true},
      {"drive chooser cancelled", "key h\nkey p\nkey Esc\n", "", false, false},
      {"empty START", start_keys(true, kPrinter) + "key Esc\nkey Enter\n", "", true, false},
      {"START past the end", start_keys(true, kPrinter) + "key Esc\ntype 2880\nkey Enter\nkey Enter\n",
       alert_detail(kTitle + "||Out of Range ...", "Abort", 1), true, false},
      {"END below START", start_keys(true, kPrinter) + range_keys(10, 9) + "key Enter\n",
       alert_detail(kTitle + "||Out of Range ...", "Abort", 1), true, false},
      {"file selector cancelled", start_keys(true, kFile) + range_keys(1, 1) + "key Esc\n", "", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun r = run("sector-dump", c.script);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.details("alert"), c.alert.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.alert});
    EXPECT_EQ(r.count("bell") > 0, c.bell);
    EXPECT_EQ(r.shot("final").height, c.graphics_at_end ? 480 : 400);
    EXPECT_EQ(printed(), "");
    EXPECT_TRUE(std::filesystem::is_empty(host_c_));
  }
}

// The window's close at each field and alert: after it the dump goes nowhere, unless the
// alert that held it was the question whether to replace the output file.
TEST_F(SectorDump, ACloseAtAFieldOrAlertEndsTheProgramRightAfterIt) {
  struct Case {
    const char* name;
    std::string script;
    std::vector<std::string> alerts;  // the one that held the close last
    bool saved;                       // DUMP.TXT holds sectors 33 and 34 afterwards, else "old"
    RunOptions options;
  };
  const std::string start_then_end = "key Esc\ntype 33\nkey Enter\nclose\nkey Esc\ntype 34\nkey Enter\n";
  const std::string exists = alert_detail(kTitle + "||File already exists! ", "_Replace|_Backup|_Abort", 1);
  const Case cases[] = {
      {"START", start_keys(true, kPrinter) + "close\n" + range_keys(33, 34), {}, false, {}},
      {"END, to the printer", start_keys(true, kPrinter) + start_then_end, {}, false, {}},
      {"END, to a file", start_keys(true, kFile) + start_then_end + "type dump.txt\nkey Enter\nkey r\n", {}, false, {}},
      {"END, to the screen", start_keys(true, kScreen) + start_then_end + "key Esc\n", {}, false, {}},
      {"the memory limit", start_keys(true, kPrinter) + range_keys(100, 216) + "close\nkey Enter\n",
       {alert_detail(kTitle + "||can not dump more than|116 sectors at a time!", "_Abort", 1)}, false, {}},
      {"printer not ready", start_keys(true, kPrinter) + range_keys(33, 34) + "close\nkey Enter\n",
       {alert_detail(kTitle + "||Printer not ready!", "_Abort", 1)}, false, {{"printer", "none"}}},
      {"Replace", start_keys(true, kFile) + range_keys(33, 34) + "type dump.txt\nkey Enter\nclose\nkey r\n",
       {exists}, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove(printer_);
    platform::testing::write_file(host_c_ + "/DUMP.TXT", "old");
    const ProgramRun r = run("sector-dump", c.script, c.options);
    EXPECT_EQ(r.details("alert"), c.alerts);
    EXPECT_TRUE(platform::testing::ended_right_after_the_close(r));
    EXPECT_EQ(r.shot("final").height, 400);
    EXPECT_EQ(printed(), "");
    EXPECT_EQ(saved_file("DUMP.TXT"),
              c.saved ? dump_text(header_of(33, 34), dump_lines(floppy_, 33, 34, true, kFile), kFile) : "old");
  }
}

TEST_F(SectorDump, PrinterNotReadyIsRefusedAfterTheReads) {
  const ProgramRun r = run("sector-dump", start_keys(true, kPrinter) + range_keys(0, 0) + "key Enter\n", {{"printer", "none"}});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.details("alert"), std::vector<std::string>{alert_detail(kTitle + "||Printer not ready!", "_Abort", 1)});
}

TEST_F(SectorDump, AFailedReadStopsTheDumpAndOutputsWhatWasRead) {
  // The boot sector claims 2890 sectors, the image holds 2880: sector 2880 cannot be read.
  disk::testing::patch_volume(floppy_, 0x13, std::string("\x4A\x0B", 2));
  const ProgramRun r = run("sector-dump", start_keys(false, kFile) + range_keys(2878, 2882) + "key Enter\ntype fail.txt\nkey Enter\n");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(r.details("alert"),
            std::vector<std::string>{alert_detail(kTitle + "||Requested sector not found!|Sector not found!", "_Abort", 1)});
  auto lines = dump_lines(floppy_, 2878, 2879, false, kFile);
  lines.push_back("Sector #2880");
  EXPECT_EQ(saved_file("FAIL.TXT"), dump_text(header_of(2878, 2882), lines, kFile));
}

TEST_F(SectorDump, ASaveThatCannotGrowOnAShortDiskLeavesItClean) {
  // D:, the current drive, ends at sector 40 while its boot sector names 2880: the file
  // of 21 sectors' lines outgrows the sectors there are, and the write fails there.
  const ImageSpec short_disk = platform::testing::make_floppy(folder_.file("short.img"), "SHORT");
  std::filesystem::resize_file(short_disk.path, 40 * 512);
  const ProgramRun r = run("sector-dump", start_keys(true, kFile) + range_keys(0, 20) + "type dump.txt\nkey Enter\n",
                           {{"drive", "D=" + short_disk.path}, {"current", "D:\\"}});
  EXPECT_EQ(r.exit_code, 256 - 29) << r.output;
  EXPECT_EQ(r.details("error"), std::vector<std::string>{"-29"});
  // Padded to the size its boot sector names, the disk is clean and holds what was written.
  std::filesystem::resize_file(short_disk.path, 2880 * 512);
  EXPECT_EQ(platform::testing::fsck_problems(short_disk), "");
  const std::string saved = platform::testing::mtype(short_disk, "DUMP.TXT");
  const std::string whole = dump_text(header_of(0, 20), dump_lines(floppy_, 0, 20, true, kFile), kFile);
  EXPECT_EQ(saved.size(), 7u * 512);
  EXPECT_EQ(saved, whole.substr(0, saved.size()));
}

TEST_F(SectorDump, AFifoInTheHostFolderIsNoOutputFile) {
  // C: holds a FIFO under the name typed: it is no file that exists, and no file can be
  // made over it, which ends the program as any output file that cannot be made.
  ASSERT_EQ(::mkfifo((host_c_ + "/pipe.txt").c_str(), 0644), 0);
  const auto entries = [&] { return std::distance(std::filesystem::directory_iterator(host_c_), {}); };
  const auto before = entries();
  const ProgramRun r = run("sector-dump", start_keys(true, kFile) + range_keys(0, 1) + "type pipe.txt\nkey Enter\n");
  EXPECT_EQ(r.exit_code, 256 - 5) << r.output;
  EXPECT_EQ(r.details("error"), std::vector<std::string>{"-5"});
  EXPECT_EQ(r.count("alert"), 0);
  EXPECT_TRUE(std::filesystem::is_fifo(host_c_ + "/pipe.txt"));
  EXPECT_EQ(entries(), before);
}

TEST_F(SectorDump, UnusableBootSectorsAreRefused) {
  for (const auto& [bytes, shown] : {std::pair<std::string, std::string>{std::string("\0\0", 2), "0"},
                                     {std::string("\0\x20", 2), "8192"}, {std::string("\x40\0", 2), "64"},
                                     {"\xFF\xFF", "65535"}, {std::string("\0\x80", 2), "32768"}}) {
    SCOPED_TRACE(shown);
    disk::testing::patch_volume(floppy_, 0x0B, bytes);
    const ProgramRun r = run("sector-dump", start_keys(true, kPrinter) + "key Enter\n");
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.details("alert"), std::vector<std::string>{alert_detail(
                                      kTitle + "||Unusable boot sector:|" + shown + " bytes per sector!", "_Abort", 1)});
  }
}

// The viewer: window 1 over the screen, the lines from (6, 58) in steps of 14 pixels, 76
// characters of each from text_column_offset.
class SectorDumpViewer : public SectorDump {
 protected:
  // Whether a shot shows the dump's line `first` at the top of the work area and the
  // next lines below, from column `column` (1 = the first character).
  ::testing::AssertionResult shows_from(const ProgramRun& r, const std::string& shot, size_t first, size_t column = 1) {
    const platform::Picture picture = r.shot(shot);
    for (size_t row = 0; row < 3 && first + row < lines_.size(); ++row) {
      std::string text = lines_[first + row].size() >= column ? lines_[first + row].substr(column - 1, 76) : "";
      text.resize(76, ' ');
      auto shown = picture_shows_text(picture, 6, 58 + 14 * static_cast<int>(row), text, kYellow, kBlack, 2, 13);
      if (!shown) return shown << " (line " << first + row << ")";
    }
    return ::testing::AssertionSuccess();
  }
  std::vector<std::string> lines_ = dump_lines(floppy_, 33, 36, true, kScreen);  // 136 lines
};

TEST_F(SectorDumpViewer, KeysScrollTheLines) {
  const ProgramRun r = run("sector-dump", start_keys(true, kScreen) + range_keys(33, 36) +
                                              "shot top\nkey Down\nshot down\nkey x\nshot again\nkey PgDn\nshot page\n"
                                              "key End\nshot end\nkey PgDn\nshot still\nkey Home\nshot home\n"
                                              "key Right\nkey Right\nshot right\nkey Left\nkey Left\nkey Left\nshot left\n"
                                              "key Esc\n");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_TRUE(shows_from(r, "top", 0));
  EXPECT_TRUE(shows_from(r, "down", 1));
  EXPECT_TRUE(shows_from(r, "again", 2));  // a key outside the table repeats the last scroll
  EXPECT_TRUE(shows_from(r, "page", 31));
  EXPECT_TRUE(shows_from(r, "end", 135));
  EXPECT_TRUE(shows_from(r, "still", 135));
  EXPECT_TRUE(shows_from(r, "home", 0));
  EXPECT_TRUE(shows_from(r, "right", 0, 3));
  EXPECT_TRUE(shows_from(r, "left", 0, 1));
  EXPECT_EQ(r.shot("final").height, 400);  // text mode at the end
}

TEST_F(SectorDumpViewer, ScrollBarsAndTitleBarBoxes) {
  // The vertical track runs over rows 60-441 (382 pixels); the slider covers 33 of the 136
  // lines (242 thousandths, 92 pixels), so dragging it 145 pixels down gives position 500,
  // line 68.
  const ProgramRun r = run("sector-dump", start_keys(true, kScreen) + range_keys(33, 36) +
                                              "drag 628 100 628 245\nshot dragged\n"
                                              "click 628 400\nshot track\n"
                                              "click 628 50\nshot arrow\n"
                                              "click 607 10\nshot shrunk\nclick 40 445\nshot restored\n"
                                              "drag 628 468 428 368\nshot resized\nclick 427 10\nshot full\n"
                                              "click 11 11\n");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_TRUE(shows_from(r, "dragged", 68));
  EXPECT_TRUE(shows_from(r, "track", 68 + 29));
  EXPECT_TRUE(shows_from(r, "arrow", 68 + 28));
  const platform::Picture shrunk = r.shot("shrunk");
  EXPECT_TRUE(picture_area_is(shrunk, 0, 0, 639, 400, kDesktop));
  // The 64 x 48 box at (10, 422) shows six characters of the first line shown.
  EXPECT_TRUE(picture_shows_text(shrunk, 16, 440, lines_[96].substr(0, 6), kYellow, kBlack, 2, 13));
  EXPECT_TRUE(shows_from(r, "restored", 96));
  const platform::Picture resized = r.shot("resized");
  EXPECT_TRUE(picture_area_is(resized, 450, 400, 639, 479, kDesktop));
  EXPECT_TRUE(shows_from(r, "full", 96));  // back at the whole screen: all 76 columns
}

TEST_F(SectorDumpViewer, AltF4AndTheRightButtonCloseTheViewer) {
  for (const std::string ending : {"key Alt+F4\n", "click 300 300 right\n"}) {
    SCOPED_TRACE(ending);
    const ProgramRun r = run("sector-dump", start_keys(false, kScreen) + range_keys(0, 0) + ending);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.shot("final").height, 400);
  }
}

// C:'s folder holds A:'s image: a dump of A: into that file is refused before any
// question, whatever the answer would have been.
class SectorDumpOntoTheImage : public platform::testing::ImageInHostFolderTest {};

TEST_F(SectorDumpOntoTheImage, IsRefusedAndTheImageKept) {
  for (const std::string answer : {"r", "b"}) {
    SCOPED_TRACE(answer);
    const ProgramRun r =
        run("sector-dump", start_keys(true, kFile) + range_keys(0, 39) + "type flop.img\nkey Enter\nkey " + answer +
                               "\nkey Enter\n");
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.details("alert"),
              std::vector<std::string>{"Sector Dump v2.0||Cannot dump a file into itself!\t_Abort\t1"});
    expect_image_kept();
  }
}

}  // namespace
}  // namespace sector_tools::testing
