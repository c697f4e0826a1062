/*
 * Test support that launches a built program as a child process through a shell command, then
 * reads back its exit status, console output, tab-separated log records and PNG screenshots. The
 * constructor does all of this in a fixed order: it empties the shot folder, writes the script,
 * removes any old log, runs the command, and only then parses the log, so the accessors see just
 * this run. The free helpers compare decoded screenshots against the 16-colour palette and the 8 x
 * 16 font. They return gtest assertion results that name the first pixel that does not match.
 */
#include "toolbox/program_run.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/backend/png.h"
#include "platform/fat/test_images.h"
#include "platform/font.h"

namespace toolbox::testing {
namespace {

namespace fs = std::filesystem;
using platform::fat::testing::quote;

// Splits each line at its first tab into kind and detail; a line without a tab becomes a record
// with an empty detail. A missing log file yields no records, because the stream fails at once.
std::vector<LogRecord> read_log(const std::string& path) {
  std::vector<LogRecord> records;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    const size_t tab = line.find('\t');
    records.push_back({line.substr(0, tab), tab == std::string::npos ? "" : line.substr(tab + 1)});
  }
  return records;
}

// Does nothing unless the review environment variable is set and the shot folder exists. Copy
// errors go into the error_code and are dropped, so a review copy cannot fail a test. Each file
// gets the label as a prefix: final.png under the label "hex" becomes hex-final.png.
void copy_shots_for_review(const std::string& shots, const std::string& label) {
  const char* review = std::getenv("TARNWEL_TEST_SHOTS");
  if (!review || !fs::is_directory(shots)) return;
  std::error_code ignored;
  fs::create_directories(review, ignored);
  for (const auto& entry : fs::directory_iterator(shots))
    fs::copy_file(entry.path(), fs::path(review) / (label + "-" + entry.path().filename().string()),
                  fs::copy_options::overwrite_existing, ignored);
}

// Each glyph row is one byte with its leftmost pixel in bit 7, so column 0 tests bit 7 and column
// 7 tests bit 0.
bool glyph_bit(unsigned char c, int row, int column) {
  return (platform::glyph_rows(c, 16)[row] >> (7 - column)) & 1;
}

}  // namespace

ProgramRun::ProgramRun(const std::string& program, const std::string& script, const RunOptions& options,
                       const std::string& folder, const std::string& label)
    : shots_(folder + "/shots") {
  // Old shots and the old log are removed first, so a screenshot or record left by an earlier run
  // in the same folder cannot pass for this run's.
  fs::remove_all(shots_);
  fs::create_directories(shots_);
  const std::string script_file = folder + "/run.script", log_file = folder + "/run.log";
  std::ofstream(script_file, std::ios::binary | std::ios::trunc) << script;
  fs::remove(log_file);
  // Every path and option value goes through quote before it reaches the shell. The cd into the
  // folder makes relative paths that the program writes land there.
  std::string command = "cd " + quote(folder) + " && " + quote(std::string(TARNWEL_BINARY_DIR) + "/bin/" + program) +
                        " --script " + quote(script_file) + " --shots " + quote(shots_) + " --log " + quote(log_file) +
                        " --final-shot " + quote(shots_ + "/final.png");
  // An option with an empty value becomes a bare flag such as " --drive"; otherwise the name is
  // followed by a space and the quoted value.
  for (const auto& [name, value] : options) command += " --" + name + (value.empty() ? "" : " " + quote(value));
  const platform::fat::testing::CommandResult result = platform::fat::testing::run_command(command);
  // The status and output come straight from run_command, and the log is read only after the
  // process has ended.
  exit_code_ = result.status;
  output_ = result.output;
  records_ = read_log(log_file);
  copy_shots_for_review(shots_, label.empty() ? program : label);
}

std::vector<std::string> ProgramRun::details(std::string_view kind) const {
  std::vector<std::string> found;
  for (const auto& r : records_)
    if (r.kind == kind) found.push_back(r.detail);
  return found;
}

int ProgramRun::count(std::string_view kind) const { return static_cast<int>(details(kind).size()); }

// Each alarm plays three 3000 Hz speaker records, so their count is divided by three with integer
// division: seven such tones count as two alarms.
int ProgramRun::alarms() const {
  int tones = 0;
  for (const auto& r : records_)
    if (r.kind == "speaker" && r.detail == "3000") ++tones;
  return tones / 3;
}

platform::Picture ProgramRun::shot(const std::string& name) const {
  platform::Picture picture;
  // A missing or unreadable screenshot fails the current test through EXPECT_TRUE, but the empty
  // picture is still returned so the caller carries on.
  EXPECT_TRUE(platform::read_png(shots_ + "/" + name + ".png", picture)) << "no screenshot " << name;
  return picture;
}

// Returns -1 both for coordinates outside the picture and for a colour that matches none of the 16
// palette entries, so either case compares unequal to any wanted index.
int palette_at(const platform::Picture& picture, int x, int y) {
  if (x < 0 || y < 0 || x >= picture.width || y >= picture.height) return -1;
  const uint32_t rgb = picture.rgb[static_cast<size_t>(y) * static_cast<size_t>(picture.width) + static_cast<size_t>(x)];
  for (int i = 0; i < 16; ++i)
    if (platform::palette_rgb(i) == rgb) return i;
  return -1;
}

::testing::AssertionResult picture_shows_text(const platform::Picture& picture, int x, int y, std::string_view text,
                                              int fg, int bg, int first_row, int last_row) {
  for (size_t i = 0; i < text.size(); ++i)
    for (int row = first_row; row <= last_row; ++row)
      for (int col = 0; col < 8; ++col) {
        // Cell i starts 8 pixels right of x. Since y is the baseline, glyph row 0 sits 15 pixels
        // above it and row 15 lies on it. For text at (8, 448), character 2, row 0, column 3 is
        // pixel (27, 433).
        const int px = x + 8 * static_cast<int>(i) + col, py = y - 15 + row;
        const int want = glyph_bit(static_cast<unsigned char>(text[i]), row, col) ? fg : bg;
        const int got = palette_at(picture, px, py);
        if (got != want)
          return ::testing::AssertionFailure() << "in \"" << text << "\" character " << i << " pixel (" << px << ", "
                                               << py << ") is " << got << ", not " << want;
      }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult picture_area_is(const platform::Picture& picture, int x1, int y1, int x2, int y2,
                                           int color) {
  // Both corners are inclusive, and an empty range (x1 > x2 or y1 > y2) checks no pixel and
  // succeeds. Pixels outside the picture read as -1 and therefore fail.
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (palette_at(picture, x, y) != color)
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << palette_at(picture, x, y)
                                             << ", not " << color;
  return ::testing::AssertionSuccess();
}

// Builds the detail expected of an alert record: ("Done", "_OK", 1) gives "Done", a tab, "_OK", a
// tab, then "1".
std::string alert_record(const std::string& text, const std::string& buttons, int result) {
  return text + "\t" + buttons + "\t" + std::to_string(result);
}

}  // namespace toolbox::testing
