// free-space end to end: the compact panel, the choice by key and by click, the result
// box against mdir's free figure, kilobytes and megabytes, and the ways out.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "drive-reports/test_support.h"
#include "toolbox/test_support.h"

namespace drive_reports::testing {
namespace {

using toolbox::testing::picture_area_is;
using toolbox::testing::picture_shows_text;

constexpr int kBlack = 0, kBlue = 1, kRed = 4, kGrey = 7, kBoxFill = 9, kCyan = 11;

// Whether a shot shows the result box of the heading and the result line.
::testing::AssertionResult shows_box(const platform::Picture& p, const std::string& heading, const std::string& result) {
  const int h = 4 * static_cast<int>(std::max(heading.size(), result.size())) + 8;
  auto centred = [](const std::string& text) { return 320 - 4 * static_cast<int>(text.size()); };
  for (auto check : {picture_shows_text(p, centred("Free Space"), 100, "Free Space", kRed, kBoxFill),
                     picture_shows_text(p, centred(heading), 140, heading, kBlack, kBoxFill),
                     picture_shows_text(p, centred(result), 160, result, kBlue, kBoxFill),
                     picture_area_is(p, 320 - h + 2, 82, 320 - h + 4, 228, kBoxFill),
                     picture_area_is(p, 320 - h - 3, 80, 320 - h - 1, 230, kBlack)})
    if (!check) return check;
  return ::testing::AssertionSuccess();
}

class FreeSpace : public DriveReportsTest {};

TEST_F(FreeSpace, AFloppyChosenByKey) {
  const uint64_t free = platform::testing::mdir_free_bytes(floppy_);
  ASSERT_EQ(free, 2847u * 512);
  const ProgramRun r = run("free-space", "shot panel\nkey a\nshot box\nkey Enter\n");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_TRUE(shows_box(r.shot("box"), "FREE SPACE on Drive A:", " 1423K [" + std::to_string(free) + " bytes]"));
  // The panel: A and C exist, B is greyed light cyan.
  const platform::Picture panel = r.shot("panel");
  EXPECT_TRUE(picture_shows_text(panel, 276, 49, "A", kBlack, kGrey, 0, 12));
  EXPECT_TRUE(picture_shows_text(panel, 276, 71, "B", kCyan, kGrey, 0, 12));
  EXPECT_TRUE(picture_shows_text(panel, 276, 93, "C", kBlack, kGrey, 0, 12));
  EXPECT_TRUE(picture_shows_text(panel, 270, 28, "Free Space", kBlue, 8));
  // The end: the screen cleared, still in graphics mode.
  const platform::Picture last = r.shot("final");
  EXPECT_EQ(last.height, 480);
  EXPECT_TRUE(picture_area_is(last, 0, 0, 639, 479, kBlack));
}

TEST_F(FreeSpace, KilobytesUpTo3000ThenMegabytes) {
  // A FAT16 disk of 2 KB clusters filled up to 1500 free clusters (3000 K) and to 1501
  // (3002 K, shown as 2 M), its button clicked; a host folder told 32 MB.
  for (const auto& [free, amount] : {std::pair<uint64_t, std::string>{3072000, "3000K"}, {3074048, "2M"}}) {
    SCOPED_TRACE(amount);
    const ImageSpec hard = platform::testing::make_hard_disk(folder_.file("d.img"), 16, false);
    platform::testing::write_file(folder_.file("fill.bin"),
                                       std::string(platform::testing::mdir_free_bytes(hard) - free, 'x'));
    platform::testing::mcopy_in(hard, folder_.file("fill.bin"), "FILL.BIN");
    ASSERT_EQ(platform::testing::mdir_free_bytes(hard), free);
    const ProgramRun r = run("free-space", "click 280 107\nshot box\nclick 320 205\n", {{"drive", "D=" + hard.path}});
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_TRUE(shows_box(r.shot("box"), "FREE SPACE on Drive D:", " " + amount + " [" + std::to_string(free) + " bytes]"));
    std::filesystem::remove(hard.path);
  }
  const ProgramRun r = run("free-space", "click 280 85\nshot box\nkey Enter\n", {{"host-free", "33554432"}});
  EXPECT_TRUE(shows_box(r.shot("box"), "FREE SPACE on Drive C:", " 32M [33554432 bytes]"));
}

TEST_F(FreeSpace, MissingDrivesRingOtherKeysAreIgnoredEscAltF4AndTheRightButtonEnd) {
  // Alt+F4 is also what the window's close button sends.
  for (const char* way_out : {"key Esc", "key Alt+F4", "click 200 200 right"}) {
    SCOPED_TRACE(way_out);
    const ProgramRun r =
        run("free-space", std::string("key b\nclick 280 63\nkey F1 Tab 1\nclick 200 200\n") + way_out + "\n");
    EXPECT_EQ(r.exit_code, 0) << r.output;  // 120 when the chooser still waited
    EXPECT_EQ(r.count("bell"), 2);  // b, and the B button; other keys and the click beside the panel do nothing
    const platform::Picture last = r.shot("final");
    EXPECT_EQ(last.height, 480);
    EXPECT_TRUE(picture_area_is(last, 0, 0, 639, 479, kBlack));
  }
}

}  // namespace
}  // namespace drive_reports::testing
