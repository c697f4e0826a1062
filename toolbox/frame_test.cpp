// The program frame: start values, the output questions and the ways a run ends, run
// through the program entry as the programs run it.
#include "toolbox/frame.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/mouse.h"
#include "platform/program.h"
#include "platform/record.h"
#include "platform/screen.h"
#include "toolbox/state.h"
#include "toolbox/test_support.h"

namespace toolbox {
namespace {

using testing::alarm_count;

// What the job saw when it ran.
struct JobSeen {
  bool ran = false;
  int video_mode = 0;
  int32_t output_device = 0;
  uint8_t output_hex = 0;
};
JobSeen job_seen;
bool cleanup_ran = false;

void job() {
  job_seen.ran = true;
  job_seen.video_mode = platform::video_mode();
  job_seen.output_device = vars().output_device;
  job_seen.output_hex = vars().output_hex;
}

void cleanup() { cleanup_ran = true; }

// The profile that the program body below runs.
const FrameProfile* profile_to_run = nullptr;

void body() { run_frame(*profile_to_run, {.job = &job, .cleanup = &cleanup}); }

// Runs the program entry with `profile` and a headless script; returns the exit code.
int run_program_with(const FrameProfile& profile, const std::string& script) {
  const auto path = std::filesystem::temp_directory_path() / ("toolbox-frame-" + std::to_string(::getpid()) + ".script");
  std::ofstream(path) << script;
  reset_vars();
  job_seen = {};
  cleanup_ran = false;
  profile_to_run = &profile;
  const std::string script_path = path.string();
  const char* argv[] = {"frame-test", "--script", script_path.c_str()};
  const int code = platform::run_program(3, const_cast<char**>(argv), &body);
  std::filesystem::remove(path);
  return code;
}

TEST(Frame, StartValues) {
  testing::ToolboxMachine machine;
  reset_vars();
  start_frame(frames::kHexDecConverter);
  const auto& v = vars();
  EXPECT_EQ(platform::video_mode(), platform::kModeGraphics);
  EXPECT_EQ(platform::mouse_pointer(), platform::kPointerArrow);
  EXPECT_EQ(v.program_title, "Hex/Dec Converter v2.0");
  EXPECT_EQ(v.screen_width, 640);
  EXPECT_EQ(v.screen_height, 480);
  EXPECT_EQ(v.char_width, 8);
  EXPECT_EQ(v.char_height, 16);
  EXPECT_EQ(v.text_line_height, 14);
  EXPECT_EQ(v.box_size, 0);  // all but box_size in this program
  EXPECT_EQ(v.screen_center_x, 0);
  const std::vector<int> colors = {v.color_background, v.color_dark, v.color_light, v.color_status_line,
                                   v.color_accent,     v.color_button, v.color_text};
  EXPECT_EQ(colors, (std::vector<int>{0, 8, 15, 4, 1, 7, 14}));
  // Only the cursor among the line-input settings.
  EXPECT_FALSE(v.insert_mode);
  EXPECT_EQ(v.cursor_char, "_");
  EXPECT_EQ(v.escape_char, "");
  EXPECT_EQ(v.extended_keys, "");
  // The dialog colour pairs from the colour variables; 3 and 7 keep the layer's own.
  const std::vector<std::pair<int, int>> pairs = {{0, 7}, {0, 7}, {1, 4}, {0, 15}, {15, 8},
                                                  {1, 15}, {1, 0}, {15, 1}, {14, 4}};
  for (int pair = 0; pair < 9; ++pair) {
    SCOPED_TRACE(pair);
    EXPECT_EQ(platform::dialog_first_color(pair), pairs[static_cast<size_t>(pair)].first);
    EXPECT_EQ(platform::dialog_second_color(pair), pairs[static_cast<size_t>(pair)].second);
  }
}

TEST(Frame, LineInputSettingsAndLayoutPerProgram) {
  struct Case {
    const FrameProfile* profile;
    bool insert;
    const char* cursor;
    bool escape;
    const char* keys;
    int16_t box_size, center_x;
  };
  const Case cases[] = {
      {&frames::kMemoryEditor, true, "_", true, "KMRGHPOS", 22, 0},
      {&frames::kDiskFormat, false, "", false, "", 22, 320},
      {&frames::kRunZip, false, "", false, "", 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.profile->title);
    testing::ToolboxMachine machine;
    reset_vars();
    start_frame(*c.profile);
    const auto& v = vars();
    EXPECT_EQ(v.insert_mode, c.insert);
    EXPECT_EQ(v.cursor_char, c.cursor);
    EXPECT_EQ(v.escape_char, c.escape ? "\x1B" : "");
    EXPECT_EQ(v.extended_keys, c.keys);
    EXPECT_EQ(v.box_size, c.box_size);
    EXPECT_EQ(v.screen_center_x, c.center_x);
  }
}

TEST(Frame, OutputQuestionsAndTheirCancels) {
  struct Case {
    const char* name;
    const FrameProfile* profile;
    const char* script;
    bool job_runs;
    uint8_t output_hex;
    int32_t output_device;
    int final_mode;
    int bells, popups, alarms;
  };
  constexpr int kText = platform::kModeText, kGraphics = platform::kModeGraphics;
  const Case cases[] = {
      {"hex and disk", &frames::kMemoryEditor, "key Enter\ntype d", true, 1, 3, kText, 0, 2, 1},
      {"decimal and printer", &frames::kMemoryEditor, "type d\ntype p", true, 0, 2, kText, 0, 2, 1},
      {"Output IN cancelled ends at once", &frames::kMemoryEditor, "key Esc", false, 0, 0, kGraphics, 1, 1, 1},
      {"Output TO cancelled skips the job", &frames::kMemoryEditor, "key Enter\nkey Esc", false, 1, 0, kText, 1, 2,
       1},
      {"no questions", &frames::kHexDecConverter, "", true, 0, 0, kText, 0, 0, 0},
      {"the alarm alone, no closing", &frames::kRunZip, "", true, 0, 0, kGraphics, 0, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(run_program_with(*c.profile, std::string(c.script) + "\n"), 0);
    EXPECT_EQ(job_seen.ran, c.job_runs);
    if (c.job_runs) {
      EXPECT_EQ(job_seen.video_mode, platform::kModeGraphics);
      EXPECT_EQ(job_seen.output_hex, c.output_hex);
      EXPECT_EQ(job_seen.output_device, c.output_device);
    }
    EXPECT_EQ(vars().output_device, c.output_device);
    EXPECT_EQ(platform::video_mode(), c.final_mode);
    EXPECT_EQ(platform::count_records("bell"), c.bells);
    EXPECT_EQ(platform::count_records("popup"), c.popups);
    EXPECT_EQ(alarm_count(), c.alarms);
  }
}

}  // namespace
}  // namespace toolbox
