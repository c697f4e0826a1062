// The scrollable text window: scroll actions and sliders, the lines drawn, shrinking,
// restoring and the full-size toggle.
#include "disk/text_window.h"

#include <gtest/gtest.h>

#include <string>

#include "disk/state.h"
#include "disk/test_support.h"
#include "platform/runtime/errors.h"
#include "platform/vga/screen.h"
#include "platform/windows/windows.h"
#include "toolbox/state.h"

namespace disk {
namespace {

using testing::DiskMachine;
using testing::save_shot_for_review;
using toolbox::testing::area_is;
using toolbox::testing::shows_text;

constexpr int kYellow = 14, kBlack = 0;

// "LINE 07 " followed by the alphabet and digits, cut to `width` characters.
std::string numbered_line(int n, int width) {
  std::string line = std::string("LINE ") + (n < 10 ? "0" : "") + std::to_string(n) + " ";
  while (static_cast<int>(line.size()) < width) line += static_cast<char>('A' + line.size() % 26);
  return line.substr(0, static_cast<size_t>(width));
}

// The sector-dump viewer's start: window 1 over the whole screen with every element,
// `lines` lines of 82 characters, the page sizes 29 and 39.
struct ViewerMachine : DiskMachine {
  explicit ViewerMachine(int lines, const std::string& script = "") : DiskMachine(script) {
    auto& d = vars();
    for (int i = 0; i < lines; ++i) d.text_lines.push_back(numbered_line(i, 82));
    d.text_line_count = lines;
    d.text_line_width = 82;
    d.text_page_rows = 29;
    d.text_page_columns = 39;
    d.text_first_line = 0;
    d.text_column_offset = 1;
    d.text_window_full = true;
    platform::open_window(1, 0, 0, 640, 480, platform::kAllElements);
    platform::set_slider_position(platform::kVerticalBar, 0);
    platform::set_slider_position(platform::kHorizontalBar, 0);
    update_window_sliders();
    redraw_text_window();
  }
};

void scroll(int32_t action, int32_t event_position = 0) {
  vars().scroll_action = action;
  vars().window_event.message[0] = event_position;
  scroll_text_window();
}

// Where the text window's first line and column, the variables and the window's own
// sliders stand.
::testing::AssertionResult at(int32_t first_line, int32_t vertical, int32_t column, int32_t horizontal) {
  const auto& d = vars();
  const int window_vertical = platform::slider_position(platform::kVerticalBar);
  const int window_horizontal = platform::slider_position(platform::kHorizontalBar);
  if (d.text_first_line == first_line && d.vertical_slider == vertical && window_vertical == vertical &&
      d.text_column_offset == column && d.horizontal_slider == horizontal && window_horizontal == horizontal)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "line " << d.text_first_line << " slider " << d.vertical_slider << "/"
                                       << window_vertical << ", column " << d.text_column_offset << " slider "
                                       << d.horizontal_slider << "/" << window_horizontal;
}

// One scroll action after another and where each leaves the window.
struct Step {
  int32_t action, event_position;
  int32_t line, vertical, column, horizontal;
};

void run_steps(const std::vector<Step>& steps) {
  for (const Step& s : steps) {
    SCOPED_TRACE(std::to_string(s.action) + " " + std::to_string(s.event_position));
    scroll(s.action, s.event_position);
    EXPECT_TRUE(at(s.line, s.vertical, s.column, s.horizontal));
  }
}

TEST(ScrollTextWindow, LinesOfOneDumpedSector) {
  ViewerMachine machine(34);
  for (int i = 0; i < 39; ++i) scroll(platform::kEventArrowDown);
  run_steps({
      {platform::kEventArrowDown, 0, 33, 970, 1, 0},
      {kScrollHome, 0, 0, 0, 1, 0},
      {platform::kEventArrowUp, 0, 0, 0, 1, 0},
      {platform::kEventTrackBelow, 0, 29, 852, 1, 0},
      {platform::kEventTrackBelow, 0, 33, 970, 1, 0},
      {platform::kEventTrackAbove, 0, 4, 117, 1, 0},
      {platform::kEventTrackAbove, 0, 0, 0, 1, 0},
      {kScrollEnd, 0, 33, 970, 1, 0},
      {platform::kEventVerticalSlider, 500, 17, 500, 1, 0},
      {platform::kEventVerticalSlider, 1000, 33, 1000, 1, 0},
      {platform::kEventVerticalSlider, 0, 0, 0, 1, 0},
  });
}

TEST(ScrollTextWindow, ColumnsOfEightyTwoCharacterLines) {
  ViewerMachine machine(34);
  for (int i = 0; i < 99; ++i) scroll(platform::kEventArrowRight);
  run_steps({
      {platform::kEventArrowRight, 0, 0, 0, 81, 987},
      {platform::kEventTrackLeft, 0, 0, 0, 42, 512},
      {platform::kEventTrackRight, 0, 0, 0, 81, 987},
      {platform::kEventHorizontalSlider, 500, 0, 0, 41, 500},
      {platform::kEventHorizontalSlider, 1000, 0, 0, 81, 1000},
      {platform::kEventHorizontalSlider, 0, 0, 0, 0, 0},
      {platform::kEventArrowRight, 0, 0, 0, 1, 12},
      {platform::kEventArrowLeft, 0, 0, 0, 0, 0},
      {platform::kEventArrowLeft, 0, 0, 0, 0, 0},
      {platform::kEventTrackRight, 0, 0, 0, 39, 475},
      {platform::kEventTrackLeft, 0, 0, 0, 0, 0},
  });
}

TEST(ScrollTextWindow, OtherCodesOnlyRedrawAndTakeTheWindowsSliders) {
  for (int32_t code : {0, 1, 5, 17, 97, 100, -8}) {
    SCOPED_TRACE(code);
    ViewerMachine machine(34);
    scroll(platform::kEventArrowDown);
    scroll(platform::kEventArrowDown);
    // The user's slider drag is only reported; here the window shows other positions.
    platform::set_slider_position(platform::kVerticalBar, 250);
    platform::set_slider_position(platform::kHorizontalBar, 640);
    scroll(code, 900);
    EXPECT_TRUE(at(2, 250, 1, 640));
  }
}

// The lines as drawn in the full-screen window: its work area starts at (2, 42) and is
// 618 x 418 pixels, 76 characters a line, lines 14 pixels apart from the baseline 16.
TEST(RedrawTextWindow, VisibleLinesFromTheFirstLineAndColumn) {
  ViewerMachine machine(34);
  save_shot_for_review("text-window-top");
  const int left = 2 + 4, top = 42;
  EXPECT_TRUE(shows_text(left, top + 16, numbered_line(0, 76), kYellow, kBlack));
  EXPECT_TRUE(shows_text(left, top + 16 + 14 * 28, numbered_line(28, 76), kYellow, kBlack));
  EXPECT_TRUE(area_is(2, top + 16 + 14 * 28 + 1, 619, top + 417, kBlack));  // line 29 does not fit
  EXPECT_TRUE(area_is(2, top, 5, top + 417, kBlack));

  scroll(kScrollEnd);
  for (int i = 0; i < 10; ++i) scroll(platform::kEventArrowRight);
  save_shot_for_review("text-window-end");
  // The last line alone, from its 11th character; the rest of the work area is cleared.
  EXPECT_TRUE(shows_text(left, top + 16, numbered_line(33, 82).substr(10, 72), kYellow, kBlack));
  EXPECT_TRUE(area_is(2, top + 17, 619, top + 417, kBlack));
}

TEST(RedrawTextWindow, ShortLinesAndOffsetsPastTheirEnd) {
  ViewerMachine machine(3);
  auto& d = vars();
  d.text_lines = {"SHORT", "A LONGER LINE", ""};
  d.text_column_offset = 7;
  redraw_text_window();
  EXPECT_TRUE(area_is(2, 42, 619, 42 + 16 - 1 + 1, kBlack));  // "SHORT" ends before column 7
  EXPECT_TRUE(shows_text(6, 42 + 30, "ER LINE", kYellow, kBlack));
  EXPECT_TRUE(area_is(6 + 7 * 8, 42 + 15, 619, 42 + 417, kBlack));
}

TEST(UpdateWindowSliders, VisibleRowsAndColumnsInThousandths) {
  struct Case {
    int lines;
    int vertical, horizontal;
  };
  // 480 \ 14 - 1 = 33 rows, 640 \ 8 - 1 = 79 columns of 82.
  for (const Case& c : {Case{34, 970, 963}, Case{3, 1000, 963}, Case{1000, 33, 963}}) {
    SCOPED_TRACE(c.lines);
    ViewerMachine machine(c.lines);
    EXPECT_EQ(platform::slider_size(platform::kVerticalBar), c.vertical);
    EXPECT_EQ(platform::slider_size(platform::kHorizontalBar), c.horizontal);
  }
}

TEST(ShrinkWindow, SmallBoxAtTheBottomLeftAndBackAtAClick) {
  ViewerMachine machine(34);
  scroll(platform::kEventTrackBelow);
  shrink_window(1);
  save_shot_for_review("text-window-shrunk");
  const platform::WindowFrame small = platform::window_frame();
  EXPECT_EQ(small.x, 10);
  EXPECT_EQ(small.y, 422);
  EXPECT_EQ(small.width, 64);
  EXPECT_EQ(small.height, 48);
  EXPECT_TRUE(vars().text_window_shrunk);
  // The box shows the start of the visible lines: its work area starts at (12, 424).
  EXPECT_TRUE(shows_text(16, 424 + 16, "LINE 2", kYellow, kBlack));
  EXPECT_EQ(platform::pixel(0, 0), platform::kDesktopColor);

  restore_window(1);
  const platform::WindowFrame back = platform::window_frame();
  EXPECT_EQ(back.x, 0);
  EXPECT_EQ(back.y, 0);
  EXPECT_EQ(back.width, 640);
  EXPECT_EQ(back.height, 480);
  EXPECT_FALSE(vars().text_window_shrunk);
  EXPECT_TRUE(at(29, 852, 1, 0));
  EXPECT_TRUE(shows_text(6, 42 + 16, numbered_line(29, 76), kYellow, kBlack));
  // A click when not shrunk changes nothing.
  restore_window(1);
  EXPECT_EQ(platform::window_frame().width, 640);
}

TEST(ShrinkWindow, AScrollStepWhileShrunkMakesTheSmallFrameTheOneToReturnTo) {
  ViewerMachine machine(34);
  shrink_window(1);
  scroll(platform::kEventArrowDown);
  restore_window(1);
  // The small frame with every element, made as large as a framed window must be.
  const platform::WindowFrame back = platform::window_frame();
  EXPECT_EQ(back.x, 10);
  EXPECT_EQ(back.y, 480 - platform::kMinFramedHeight);
  EXPECT_EQ(back.width, platform::kMinFramedWidth);
  EXPECT_EQ(back.height, platform::kMinFramedHeight);
}

TEST(ShrinkWindowTitled, TheTitleInsteadOfTheLines) {
  ViewerMachine machine(34);
  toolbox::vars().program_title = "File Trace v2.0";
  shrink_window_titled(1);
  save_shot_for_review("text-window-shrunk-titled");
  EXPECT_TRUE(vars().text_window_shrunk);
  EXPECT_TRUE(shows_text(12, 424 + 32, "File Tr", kYellow, kBlack));
  EXPECT_TRUE(area_is(12, 424, 61, 424 + 16, kBlack));
}

TEST(ToggleWindowSize, FullDesktopAndBackToTheKeptFrame) {
  ViewerMachine machine(34);
  // The user made the window smaller and scrolled, which kept its frame; then made it as
  // large as the desktop with the size box.
  platform::resize_window(1, 300, 200);
  platform::move_window(1, 50, 60);
  scroll(platform::kEventArrowDown);
  scroll(platform::kEventArrowDown);
  platform::move_window(1, 0, 0);
  platform::resize_window(1, 640, 480);
  platform::set_slider_position(platform::kVerticalBar, 700);
  toggle_window_size(1);
  save_shot_for_review("text-window-toggled-back");
  EXPECT_FALSE(vars().text_window_full);
  const platform::WindowFrame frame = platform::window_frame();
  EXPECT_EQ(frame.x, 50);
  EXPECT_EQ(frame.y, 60);
  EXPECT_EQ(frame.width, 300);
  EXPECT_EQ(frame.height, 200);
  EXPECT_TRUE(at(2, 58, 1, 0));
  // 200 \ 14 - 1 = 13 rows of 34; 300 \ 8 - 1 = 36 columns of 82.
  EXPECT_EQ(platform::slider_size(platform::kVerticalBar), 382);
  EXPECT_EQ(platform::slider_size(platform::kHorizontalBar), 439);
  EXPECT_TRUE(shows_text(50 + 2 + 4, 60 + 42 + 16, numbered_line(2, 33), kYellow, kBlack));

  toggle_window_size(1);
  save_shot_for_review("text-window-toggled-full");
  EXPECT_TRUE(vars().text_window_full);
  EXPECT_EQ(platform::window_frame().width, 640);
  EXPECT_EQ(platform::window_frame().height, 480);
  EXPECT_EQ(platform::slider_size(platform::kVerticalBar), 970);
  EXPECT_TRUE(at(2, 58, 1, 0));
  EXPECT_TRUE(shows_text(6, 42 + 16, numbered_line(2, 76), kYellow, kBlack));
}

// The toggle reads the frame again after it enlarges (the slider sizes) and every scroll
// step reads it too, so from full size the toggle returns to the full frame.
TEST(ToggleWindowSize, TheFullFrameReadLastIsTheOneToReturnTo) {
  ViewerMachine machine(34);
  vars().text_window_full = false;
  platform::open_window(1, 50, 60, 300, 200, platform::kAllElements);
  update_window_sliders();
  toggle_window_size(1);
  EXPECT_TRUE(vars().text_window_full);
  EXPECT_EQ(platform::window_frame().width, 640);
  toggle_window_size(1);
  EXPECT_FALSE(vars().text_window_full);
  EXPECT_EQ(platform::window_frame().width, 640);
  EXPECT_EQ(platform::window_frame().height, 480);
}

TEST(ToggleWindowSize, TwiceFromTheStartLeavesTheWindowFull) {
  ViewerMachine machine(34);
  toggle_window_size(1);
  toggle_window_size(1);
  const platform::WindowFrame frame = platform::window_frame();
  EXPECT_EQ(frame.width, 640);
  EXPECT_EQ(frame.height, 480);
  EXPECT_TRUE(vars().text_window_full);
}

TEST(TextWindow, EmptyCountsAndWidthsDoNotStopTheProgram) {
  ViewerMachine machine(1);
  auto& d = vars();
  d.text_line_count = 0;
  d.text_line_width = 0;
  d.text_lines.clear();
  d.text_column_offset = 0;
  for (int32_t action : {7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 98, 99}) {
    SCOPED_TRACE(action);
    scroll(action, 700);
    EXPECT_EQ(d.text_first_line, 0);
    EXPECT_EQ(d.text_column_offset, 0);
  }
  update_window_sliders();
  EXPECT_EQ(platform::slider_size(platform::kVerticalBar), 1000);
}

TEST(TextWindow, AWindowNumberOutsideOneToFourIsError48) {
  ViewerMachine machine(34);
  try {
    shrink_window(5);
    FAIL() << "no error";
  } catch (const platform::UnhandledError& e) {
    EXPECT_EQ(e.number(), platform::error::kBadWindowNumber);
  }
}

}  // namespace
}  // namespace disk
