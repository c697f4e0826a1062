// The program frame: start values, the output questions and the ways a run ends, run
// through the program entry as the programs run it.
#include "toolbox/frame.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "drive-reports/frames.h"
#include "file-trace/frames.h"
#include "launchers/frames.h"
#include "memory-editor/frames.h"
#include "sector-editor/frames.h"
#include "sector-tools/frames.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dos/dos.h"
#include "platform/runtime/errors.h"
#include "platform/testing/images.h"
#include "platform/bios/mouse.h"
#include "platform/machine/program.h"
#include "platform/machine/record.h"
#include "platform/vga/screen.h"
#include "toolbox/state.h"
#include "toolbox/test_support.h"

namespace toolbox {
namespace {

// The programs' own profiles, which the frame is tried with.
namespace frames {
using drive_reports::frames::kDriveInfo;
using drive_reports::frames::kFreeSpace;
using drive_reports::frames::kHexDecConverter;
using file_trace::frames::kFileTrace;
using launchers::frames::kDiskFormat;
using launchers::frames::kDiskLabel;
using launchers::frames::kRunZip;
using memory_editor::frames::kMemoryEditor;
using sector_editor::frames::kSectorEditor;
using sector_tools::frames::kSectorCopier;
using sector_tools::frames::kSectorDump;
using sector_tools::frames::kSectorWipe;
}  // namespace frames

using testing::alarm_count;

// What the job saw when it ran.
struct JobSeen {
  bool ran = false;
  int video_mode = 0;
  int32_t output_device = 0;
  uint8_t output_hex = 0;
  int current_drive = -1;  // the DOS current drive, 1 = A:
};
JobSeen job_seen;
// The video mode when the cleanup ran, 0 when it did not.
int cleanup_mode = 0;
// A drive letter the job makes current, 0 for none.
int32_t job_selects = 0;

void job() {
  job_seen.ran = true;
  job_seen.video_mode = platform::video_mode();
  job_seen.output_device = vars().output_device;
  job_seen.output_hex = vars().output_hex;
  job_seen.current_drive = platform::current_drive();
  if (job_selects) select_drive_letter(job_selects);
}

void cleanup() { cleanup_mode = platform::video_mode(); }

void forget_runs() {
  job_seen = {};
  cleanup_mode = 0;
}

// The profile that the program body below runs.
const FrameProfile* profile_to_run = nullptr;

void body() { run_frame(*profile_to_run, {.job = &job, .cleanup = &cleanup}); }

// Runs the program entry with `profile` and a headless script; returns the exit code.
int run_program_with(const FrameProfile& profile, const std::string& script) {
  const auto path = std::filesystem::temp_directory_path() / ("toolbox-frame-" + std::to_string(::getpid()) + ".script");
  std::ofstream(path) << script;
  reset_vars();
  forget_runs();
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

// The program entry ends with exit code 0 both after a cancelled first question (the
// screen still in graphics mode) and after the closing steps.
TEST(Frame, ThroughTheProgramEntry) {
  EXPECT_EQ(run_program_with(frames::kMemoryEditor, "key Esc\n"), 0);
  EXPECT_FALSE(job_seen.ran);
  EXPECT_EQ(platform::video_mode(), platform::kModeGraphics);
  EXPECT_EQ(platform::count_records("bell"), 1);

  EXPECT_EQ(run_program_with(frames::kMemoryEditor, "type d\ntype p\n"), 0);
  EXPECT_TRUE(job_seen.ran);
  EXPECT_EQ(job_seen.output_hex, 0);
  EXPECT_EQ(job_seen.output_device, 2);
  EXPECT_EQ(platform::video_mode(), platform::kModeText);
}

// The frame run in the test's own machine: a floppy image as A:, host folders as C: and
// D:, C:\DOS current at start.
class FrameOnDrives : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder.file("c/DOS"));
    std::filesystem::create_directories(folder.file("d"));
    platform::testing::make_floppy(folder.file("a.img"));
  }
  // A test that lets the job change the drive cannot leave that to the next test, even
  // when one of its assertions ends it early.
  void TearDown() override { job_selects = 0; }

  struct Run {
    int exit_code = 0;
    int final_mode = 0;
    int final_drive = -1;
  };
  // Runs the frame in a machine of its own; an early end gives its exit code.
  Run run(const FrameProfile& profile, const std::string& script, void (*start_values)() = nullptr) {
    testing::ToolboxMachine machine(script, {{"drive", "A=" + folder.file("a.img")},
                                             {"drive", "C=" + folder.file("c")},
                                             {"drive", "D=" + folder.file("d")},
                                             {"current", "C:\\DOS"}});
    reset_vars();
    forget_runs();
    Run result;
    try {
      run_frame(profile, {.start_values = start_values, .job = &job, .cleanup = &cleanup});
    } catch (const platform::ProgramEnd& end) {
      result.exit_code = end.code;
    }
    result.final_mode = platform::video_mode();
    result.final_drive = platform::current_drive();
    return result;
  }

  platform::testing::TempFolder folder;
};

constexpr int kC = platform::drive_number('C'), kD = platform::drive_number('D');

TEST_F(FrameOnDrives, DirectoryFormListsTheDrivesAndStartsOnTheStartDrive) {
  const Run r = run(frames::kSectorEditor, "key Enter\nkey Enter\n");
  EXPECT_EQ(vars().drive_letters, "ACD");
  EXPECT_EQ(vars().current_path, "C:\\DOS\\");
  EXPECT_EQ(vars().current_drive_letter, 'C');
  EXPECT_EQ(vars().start_drive_letter, 'C');
  EXPECT_EQ(vars().date_text, "Tue, Dec 10/24");
  EXPECT_EQ(job_seen.current_drive, kC);
  EXPECT_EQ(r.final_mode, platform::kModeText);
  EXPECT_EQ(r.final_drive, kC);
}

TEST_F(FrameOnDrives, DriveFormAndTheDrivePanelPosition) {
  run(frames::kSectorWipe, "");
  EXPECT_EQ(vars().current_path, "");
  EXPECT_EQ(vars().current_drive_letter, 'C');
  EXPECT_EQ(vars().start_drive_letter, 'C');
  EXPECT_EQ(vars().drive_letters, "ACD");
  EXPECT_EQ(vars().drive_panel_x, 20);
  EXPECT_EQ(vars().drive_panel_y, 20);
  EXPECT_EQ(vars().date_text, "");
}

TEST_F(FrameOnDrives, DiskLabelRunsOnTheLastDriveAndEndsOnTheStartDrive) {
  const Run r = run(frames::kDiskLabel, "");
  EXPECT_EQ(vars().drive_letters, "ACD");
  EXPECT_EQ(vars().start_drive_letter, 'C');
  EXPECT_EQ(vars().current_drive_letter, 0);  // the drive form sets only the start drive
  EXPECT_EQ(job_seen.current_drive, kD);
  EXPECT_EQ(r.final_drive, kC);
  EXPECT_EQ(r.final_mode, platform::kModeText);
}

TEST_F(FrameOnDrives, AJobThatChangesTheDriveStillEndsOnTheStartDrive) {
  job_selects = 'A';
  for (const FrameProfile* profile : {&frames::kSectorWipe, &frames::kDiskFormat, &frames::kFileTrace}) {
    SCOPED_TRACE(profile->title);
    const Run r = run(*profile, "key Enter\nkey Enter\n");
    ASSERT_TRUE(job_seen.ran);
    EXPECT_EQ(r.final_drive, kC);
  }
}

TEST_F(FrameOnDrives, OutputQuestionsAndClosingSteps) {
  struct Case {
    const char* name;
    const FrameProfile* profile;
    const char* script;
    bool job_runs;
    uint8_t output_hex;
    int32_t output_device;
    int final_mode;
    int cleanup_mode;  // 0: no cleanup
    int bells, popups, alarms;
  };
  constexpr int kText = platform::kModeText, kGraphics = platform::kModeGraphics;
  const Case cases[] = {
      {"hex and disk", &frames::kMemoryEditor, "key Enter\ntype d", true, 1, 3, kText, 0, 0, 2, 1},
      {"decimal and printer", &frames::kMemoryEditor, "type d\ntype p", true, 0, 2, kText, 0, 0, 2, 1},
      {"Output IN cancelled ends at once", &frames::kMemoryEditor, "key Esc", false, 0, 0, kGraphics, 0, 1, 1, 1},
      {"Output TO cancelled skips the job", &frames::kMemoryEditor, "key Enter\nkey Esc", false, 1, 0, kText, 0, 1,
       2, 1},
      {"no questions", &frames::kHexDecConverter, "", true, 0, 0, kText, 0, 0, 0, 0},
      {"run-zip: the alarm alone, no closing", &frames::kRunZip, "", true, 0, 0, kGraphics, 0, 0, 0, 1},
      {"drive-info: Esc skips the report", &frames::kDriveInfo, "key Esc", false, 0, 0, kText, 0, 1, 1, 0},
      {"drive-info: a choice runs it", &frames::kDriveInfo, "type d", true, 0, 3, kText, 0, 0, 1, 0},
      {"sector-dump: Esc in Output TO ends at once", &frames::kSectorDump, "key Enter\nkey Esc", false, 1, 0,
       kGraphics, 0, 1, 2, 1},
      {"file-trace: drive, the cleanup, then text mode", &frames::kFileTrace, "key Enter\nkey Enter", true, 1, 1,
       kText, kGraphics, 0, 2, 1},
      {"sector-copier: the cleanup before text mode", &frames::kSectorCopier, "", true, 0, 0, kText, kGraphics, 0, 0,
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Run r = run(*c.profile, std::string(c.script) + "\n");
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(job_seen.ran, c.job_runs);
    if (c.job_runs) {
      EXPECT_EQ(job_seen.video_mode, platform::kModeGraphics);
    }
    EXPECT_EQ(vars().output_hex, c.output_hex);
    EXPECT_EQ(vars().output_device, c.output_device);
    EXPECT_EQ(r.final_mode, c.final_mode);
    EXPECT_EQ(r.final_drive, kC);
    EXPECT_EQ(cleanup_mode, c.cleanup_mode);
    EXPECT_EQ(platform::count_records("bell"), c.bells);
    EXPECT_EQ(platform::count_records("popup"), c.popups);
    EXPECT_EQ(alarm_count(), c.alarms);
  }
}

TEST_F(FrameOnDrives, FreeSpaceEndsOnAClearedGraphicsScreen) {
  auto own_colors = [] {
    vars().color_background = 0;
    vars().color_dark = 8;
    platform::set_first_color(5);
    platform::fill_rectangle(100, 100, 200, 200);
  };
  run(frames::kFreeSpace, "", own_colors);
  EXPECT_EQ(vars().screen_width, 0);  // no layout values in this program
  EXPECT_EQ(vars().color_dark, 8);
  EXPECT_EQ(vars().color_text, 0);    // no standard colours
  EXPECT_EQ(vars().start_drive_letter, 'C');
  EXPECT_EQ(vars().drive_letters, "ACD");
  EXPECT_TRUE(testing::area_is(0, 0, 639, 479, 0));
}

}  // namespace
}  // namespace toolbox
