// The alarm, the pop-up choice at the mouse and the status line.
#include "toolbox/small_dialogs.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/record.h"
#include "platform/screen.h"
#include "toolbox/state.h"
#include "toolbox/test_support.h"

namespace toolbox {
namespace {

using testing::area_is;
using testing::shows_text;
using testing::ToolboxMachine;

TEST(SoundAlarm, ThreeToneTicksWithPauses) {
  ToolboxMachine machine;
  const uint32_t start = platform::bios_ticks();
  sound_alarm();
  const uint32_t ticks = platform::bios_ticks() - start;
  EXPECT_GE(ticks, 4u);  // three tones of at most one tick and three pauses of one
  EXPECT_LE(ticks, 6u);
  ASSERT_EQ(platform::count_records("speaker"), 3);
  for (const auto& r : platform::records()) {
    if (r.kind == "speaker") {
      EXPECT_EQ(r.detail, "3000");
    }
  }
  EXPECT_EQ(testing::alarm_count(), 1);
}

TEST(StatusLine, RedLineAtY430AndTheMessageBelow) {
  ToolboxMachine machine;
  show_status_line("Reading sector");
  EXPECT_TRUE(area_is(0, 430, 639, 430, 4));
  EXPECT_TRUE(area_is(0, 429, 639, 429, 0));
  EXPECT_TRUE(area_is(0, 431, 639, 431, 0));
  EXPECT_TRUE(shows_text(8, 448, "Reading sector ...", 14, 0));
  // A shorter message leaves the end of the longer one visible.
  show_status_line("Done");
  EXPECT_TRUE(shows_text(8, 448, "Done ...sector ...", 14, 0));
}

TEST(StatusLine, PaddedFormCoversTenMoreCells) {
  ToolboxMachine machine;
  show_status_line_padded("Reading sector 12345");
  show_status_line_padded("Done");
  EXPECT_TRUE(shows_text(8, 448, "Done ..." + std::string(10, ' '), 14, 0));
  EXPECT_TRUE(shows_text(8 + 8 * 18, 448, "45 ...", 14, 0));  // beyond the ten blanks
}

}  // namespace
}  // namespace toolbox
