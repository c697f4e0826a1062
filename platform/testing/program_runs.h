// End-to-end runs of the suite's built programs for tests: a program binary started
// headless with an input script and machine options, its exit code, what it printed and
// the records it logged (bells, tones, alerts, pop-ups, ...).
//
//   platform::testing::ProgramRun run =
//       platform::testing::run_suite_program("memory-editor", "key h\nkey s\n...", {{"printer", lpt}}, folder);
//   EXPECT_EQ(run.exit_code, 0);
//   EXPECT_EQ(run.count("bell"), 1);
#pragma once

#include <atomic>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/machine/record.h"
#include "platform/vga/screen.h"
#include "platform/testing/images.h"

namespace platform::testing {

using ProgramOptions = std::vector<std::pair<std::string, std::string>>;

struct ProgramRun {
  int exit_code = -1;
  std::string output;        // standard output and standard error
  std::vector<Record> log;   // the run's records, in order
  std::string shots;         // the folder of the script's screenshots

  int count(std::string_view kind) const;
  // The details of every record of a kind, in order.
  std::vector<std::string> details(std::string_view kind) const;
  // The kinds and details of the records of these kinds, "kind detail", in order.
  std::vector<std::string> events(const std::vector<std::string_view>& kinds) const;
  // The bells and alarms in order: "bell" for a bell, "alarm" for the alarm's three
  // 3000 Hz speaker tones.
  std::vector<std::string> sounds() const;
  // What came after a dialog handed the window's close on (the record
  // "close-handed-on"): the dialogs shown, the tools started and the speaker's tones, as
  // events gives them. Empty also when no close was handed on.
  std::vector<std::string> after_close() const;
  // The screenshot the script took as NAME, or the final screen for "final".
  Picture shot(const std::string& name) const;
};

// A run in which one dialog held or took the window's close and handed it on: the program
// ended with exit code 0 and showed, started and sounded nothing after that dialog.
::testing::AssertionResult ended_right_after_the_close(const ProgramRun& run);

// `base`, then `extra`, whose drives take the place of base's drives of the same letters:
// a machine is given each drive letter once.
ProgramOptions with_options(ProgramOptions base, const ProgramOptions& extra);

// Runs build/bin/<program> headless with the script (one step a line) and the options
// ("--name value"; an empty value gives "--name" alone) in `folder`, which receives the
// script, the log, the screenshots and the final screen (final.png), and is the working
// directory of the run.
ProgramRun run_suite_program(const std::string& program, const std::string& script, const ProgramOptions& options,
                             const std::string& folder);

// run_suite_program in the folder `work`, emptied (or made) first, for a test: the run's
// screenshots are kept for review (keep_shots_for_review) under the running test's
// suite and name.
ProgramRun run_suite_program_in_test(const std::string& program, const std::string& script,
                                     const ProgramOptions& options, const std::string& work);

// A test of programs that run on A: (a floppy image, made by the derived fixture), C:
// (a host folder, the current drive) and a printer writing to a file, all in a
// temporary folder.
class ProgramOnDrivesTest : public ::testing::Test {
 protected:
  ProgramOnDrivesTest();
  // Runs build/bin/<program> with A:, C:, the printer and the extra options, in a fresh
  // working folder; the screenshots are kept for review under the test's name.
  ProgramRun run(const std::string& program, const std::string& script, const ProgramOptions& extra = {}) const;

  TempFolder folder_;
  ImageSpec floppy_;
  std::string host_c_;
  std::string printer_;
};

// ProgramOnDrivesTest in the common set-up where C:'s folder holds A:'s image, named
// `image_name` there; the floppy holds X.BIN ("hello").
class ImageInHostFolderTest : public ProgramOnDrivesTest {
 protected:
  explicit ImageInHostFolderTest(const std::string& image_name = "FLOP.IMG");
  // The image is byte for byte as it was made, and fsck.fat finds it clean.
  void expect_image_kept() const;

 private:
  std::string made_;
};

// A run that pauses where its script holds kPauseSteps: two shot steps in a row whose files
// are FIFOs. pause() returns once the program has reached them (it then waits at the
// second), so that the test can change the world under it; finish() lets it go on and
// returns the run. `folder` is made, or emptied, first.
class PausedRun {
 public:
  static constexpr char kPauseSteps[] = "shot pause-1\nshot pause-2\n";

  PausedRun(const std::string& program, const std::string& script, const ProgramOptions& options,
            const std::string& folder);
  ~PausedRun();
  PausedRun(const PausedRun&) = delete;
  PausedRun& operator=(const PausedRun&) = delete;

  // FALSE (with the run's output) when the program ended without reaching the pause.
  ::testing::AssertionResult pause();
  ProgramRun finish();

 private:
  bool drain(const std::string& fifo);

  std::string folder_;
  std::atomic<bool> ended_{false};
  ProgramRun run_;
  std::thread thread_;
};

// Copies the screenshots of a run into the folder named by the environment variable
// TARNWEL_TEST_SHOTS, prefixed with `prefix`, when it is set, for a person to look at.
void keep_shots_for_review(const ProgramRun& run, const std::string& prefix);

}  // namespace platform::testing
