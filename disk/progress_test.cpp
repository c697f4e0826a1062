// The progress box: its geometry, the bar and the percentage, "Completed" and the pause.
#include "disk/progress.h"

#include <gtest/gtest.h>

#include "disk/state.h"
#include "disk/test_support.h"
#include "platform/bios/clock.h"
#include "platform/vga/screen.h"
#include "toolbox/state.h"

namespace disk {
namespace {

using testing::DiskMachine;
using testing::save_shot_for_review;
using toolbox::testing::area_is;
using toolbox::testing::shows_text;

constexpr int kBlack = 0, kBlue = 1, kRed = 4, kGrey = 7, kDarkGrey = 8, kLightBlue = 9, kWhite = 15;

// A machine with the program's progress start values and a screen of colour 3.
struct ProgressMachine : DiskMachine {
  ProgressMachine() {
    set_progress_start_values();
    platform::clear_screen(3);
  }
};

uint32_t ticks_of_call(void (*show)()) {
  const uint32_t start = platform::bios_ticks();
  show();
  return platform::bios_ticks() - start;
}

void show_percent(int percent) {
  vars().progress_percent = static_cast<int16_t>(percent);
  show_progress();
}

TEST(ShowProgress, TwoLineBoxOnTheScreenCentre) {
  ProgressMachine machine;
  vars().progress_text = "A|B";
  show_percent(0);
  save_shot_for_review("progress-0");
  // The face 400 x 82 at (120, 199), corners included, on the untouched screen.
  EXPECT_TRUE(area_is(120, 199, 520, 201, kGrey));
  EXPECT_TRUE(area_is(120, 279, 520, 281, kGrey));
  EXPECT_TRUE(area_is(119, 199, 119, 281, 3));
  EXPECT_TRUE(area_is(521, 199, 521, 281, 3));
  EXPECT_TRUE(area_is(120, 198, 520, 198, 3));
  EXPECT_TRUE(area_is(120, 282, 520, 282, 3));
  // The sunken frame 3 pixels inside: dark top and left, light right and bottom.
  EXPECT_TRUE(area_is(123, 202, 516, 202, kDarkGrey));
  EXPECT_TRUE(area_is(123, 202, 123, 277, kDarkGrey));
  EXPECT_TRUE(area_is(517, 202, 517, 278, kWhite));
  EXPECT_TRUE(area_is(123, 278, 517, 278, kWhite));
  // The trough, outlined in black; at 0 % the bar is one pixel column inside it.
  EXPECT_TRUE(area_is(131, 250, 506, 250, kBlack));
  EXPECT_TRUE(area_is(131, 270, 506, 270, kBlack));
  EXPECT_TRUE(area_is(131, 250, 131, 270, kBlack));
  EXPECT_TRUE(area_is(506, 250, 506, 270, kBlack));
  EXPECT_TRUE(area_is(132, 251, 132, 269, kLightBlue));
  EXPECT_TRUE(area_is(133, 251, 300, 269, kDarkGrey));
  // The lines centred on x 320, the percentage in the trough.
  EXPECT_TRUE(shows_text(316, 226, "A", kRed, kGrey));
  EXPECT_TRUE(shows_text(316, 242, "B", kBlue, kGrey));
  EXPECT_TRUE(shows_text(312, 267, "0%", kBlue, kDarkGrey));
  EXPECT_EQ(platform::write_mode(), platform::WriteMode::kReplace);
}

TEST(ShowProgress, OneLineBoxIsSixteenPixelsLower) {
  ProgressMachine machine;
  vars().progress_text = "Reading ... FAT";
  show_percent(0);
  EXPECT_TRUE(area_is(120, 207, 520, 209, kGrey));
  EXPECT_TRUE(area_is(120, 271, 520, 273, kGrey));
  EXPECT_TRUE(area_is(120, 206, 520, 206, 3));
  EXPECT_TRUE(area_is(120, 274, 520, 274, 3));
  EXPECT_TRUE(shows_text(320 - 4 * 15, 234, "Reading ... FAT", kRed, kGrey));
  EXPECT_TRUE(area_is(131, 242, 506, 242, kBlack));  // trough top at y2 - 31
}

TEST(ShowProgress, BarWidthAndPercentageColoursAcrossFiftyFive) {
  struct Case {
    int percent;
    int bar_end;  // last column of the bar
    int text_fg, text_bg;
  };
  const Case cases[] = {
      {1, 132 + 3, kBlue, kDarkGrey},
      {54, 132 + 201, kBlue, kDarkGrey},
      {55, 132 + 205, kBlack, kLightBlue},
      {99, 132 + 369, kBlack, kLightBlue},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.percent);
    ProgressMachine machine;
    vars().progress_text = "A|B";
    show_percent(0);
    show_percent(c.percent);
    if (c.percent == 54) save_shot_for_review("progress-54");
    EXPECT_TRUE(area_is(132, 251, 133, 269, kLightBlue));
    EXPECT_TRUE(area_is(c.bar_end, 251, c.bar_end, 269, kLightBlue));
    EXPECT_TRUE(area_is(c.bar_end + 1, 251, c.bar_end + 1, 269, kDarkGrey));
    const std::string text = std::to_string(c.percent) + "%";
    EXPECT_TRUE(shows_text(320 - 4 * static_cast<int>(text.size()), 267, text, c.text_fg, c.text_bg));
  }
}

TEST(ShowProgress, CompletedInTheFullBarThenEighteenTicks) {
  ProgressMachine machine;
  vars().progress_text = "A|B";
  show_percent(0);
  show_percent(60);
  vars().progress_percent = 100;
  EXPECT_EQ(ticks_of_call(show_progress), 18u);
  save_shot_for_review("progress-100");
  EXPECT_TRUE(area_is(132, 251, 283, 269, kLightBlue));
  EXPECT_TRUE(area_is(356, 251, 505, 269, kLightBlue));
  EXPECT_TRUE(area_is(506, 251, 506, 269, kBlack));
  EXPECT_TRUE(shows_text(284, 267, "Completed", kBlack, kLightBlue));
}

TEST(ShowProgressShortPause, SixTicksAndTheScreenSizeOfThePlatform) {
  ProgressMachine machine;
  // The short-pause form asks the platform for the screen size, not the variables.
  toolbox::vars().screen_width = 800;
  toolbox::vars().screen_height = 600;
  vars().progress_text = "A|B";
  vars().progress_percent = 0;
  show_progress_short_pause();
  EXPECT_TRUE(area_is(120, 199, 520, 201, kGrey));
  vars().progress_percent = 100;
  EXPECT_EQ(ticks_of_call(show_progress_short_pause), 6u);
  EXPECT_TRUE(shows_text(284, 267, "Completed", kBlack, kLightBlue));
}

TEST(ShowProgress, AFreshBoxCoversTheOldOneAtTheSamePlace) {
  ProgressMachine machine;
  vars().progress_text = "Reading|Sectors 1-9";
  show_percent(0);
  show_percent(80);
  vars().progress_text = "Writing|Sectors 2-3";
  show_percent(0);
  EXPECT_TRUE(area_is(133, 251, 300, 269, kDarkGrey));
  EXPECT_TRUE(shows_text(320 - 4 * 7, 226, "Writing", kRed, kGrey));
  EXPECT_TRUE(shows_text(320 - 4 * 11, 242, "Sectors 2-3", kBlue, kGrey));
}

// A call with the percentage already shown leaves the screen untouched; but whatever was
// drawn over the box in between is drawn over again, as is a new percentage.
TEST(ShowProgress, ARepeatedPercentageRedrawsOnlyWhatChanged) {
  ProgressMachine machine;
  vars().progress_text = "Reading|Sectors 1-9";
  show_percent(0);
  show_percent(60);
  const std::vector<uint8_t> at_60 = platform::framebuffer();
  const uint64_t generation = platform::screen_generation();
  show_percent(60);
  EXPECT_EQ(platform::screen_generation(), generation);
  platform::set_first_color(kRed);
  platform::fill_rectangle(300, 252, 340, 268);  // inside the bar, under the text
  show_percent(60);
  EXPECT_EQ(platform::framebuffer(), at_60);
  show_percent(61);
  EXPECT_TRUE(shows_text(320 - 4 * 3, 267, "61%", kBlack, kLightBlue));
  EXPECT_EQ(platform::first_color(), kBlack);
  EXPECT_EQ(platform::second_color(), kLightBlue);
}

TEST(ShowProgress, PercentagesOutsideTheRangeKeepTheBarInItsTrough) {
  ProgressMachine machine;
  vars().progress_text = "A";
  show_percent(0);
  show_percent(250);
  EXPECT_TRUE(area_is(506, 243, 506, 261, kBlack));
  EXPECT_TRUE(area_is(507, 243, 516, 261, kGrey));
  show_percent(0);
  show_percent(-20);
  EXPECT_TRUE(area_is(131, 243, 131, 261, kBlack));
}

}  // namespace
}  // namespace disk
