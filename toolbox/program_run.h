// Test support: a program of the suite run end to end as its own process, headless, with
// an input script and machine options, and what it left behind (exit code, log records,
// screenshots) read back.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/screen.h"

namespace toolbox::testing {

using RunOptions = std::vector<std::pair<std::string, std::string>>;

struct LogRecord {
  std::string kind;
  std::string detail;
};

class ProgramRun {
 public:
  // Runs build/bin/<program> in `folder` with --script (the steps), --shots <folder>/shots,
  // --log, --final-shot <folder>/shots/final.png and the options ("--name value", or
  // "--name" alone for an empty value). When the environment variable TARNWEL_TEST_SHOTS
  // names a folder, the screenshots are copied there as <label>-<shot>.png for review.
  ProgramRun(const std::string& program, const std::string& script, const RunOptions& options,
             const std::string& folder, const std::string& label = "");

  int exit_code() const { return exit_code_; }
  const std::string& output() const { return output_; }
  const std::vector<LogRecord>& records() const { return records_; }
  // The details of the records of a kind, in order.
  std::vector<std::string> details(std::string_view kind) const;
  int count(std::string_view kind) const;
  // The number of alarms (three 3000 Hz tones each).
  int alarms() const;

  // A screenshot of the run ("final" is the screen at the end).
  platform::Picture shot(const std::string& name) const;

 private:
  std::string shots_;
  int exit_code_ = -1;
  std::string output_;
  std::vector<LogRecord> records_;
};

// The palette index of the pixel (x, y) of a picture (-1 when it is no palette colour).
int palette_at(const platform::Picture& picture, int x, int y);

// Whether the 8 x 16 cells from (x, baseline y) of the picture show `text` with the glyph
// pixels in fg and the rest in bg, in the pixel rows first_row to last_row of the cells
// (0 to 15; lines drawn closer than 16 pixels share rows with their neighbours).
::testing::AssertionResult picture_shows_text(const platform::Picture& picture, int x, int y, std::string_view text,
                                              int fg, int bg, int first_row = 0, int last_row = 15);

// Whether every pixel of the rectangle (inclusive) has `color`.
::testing::AssertionResult picture_area_is(const platform::Picture& picture, int x1, int y1, int x2, int y2, int color);

// The detail of an alert record: the text, the buttons and the result, tab-separated.
std::string alert_record(const std::string& text, const std::string& buttons, int result);

}  // namespace toolbox::testing
