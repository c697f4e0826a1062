/*
 * Gives tests a headless machine whose script saves screenshots into its own temporary folder,
 * reads those PNGs back, and checks pixels of a picture or the live screen against palette indices
 * and 8 x 16 font glyphs. ToolboxMachine's constructor creates the folder first and then hands its
 * path to the session as the "shots" option. This works because shots_ is declared before
 * session_, so it is initialised first. The destructor deletes the folder. The speaker and record
 * helpers scan platform::records() in order.
 */
#include "toolbox/test_support.h"

#include <unistd.h>

#include <algorithm>

#include "memory-editor/frames.h"
#include "platform/backend/png.h"
#include "platform/vga/font.h"
#include "platform/machine/record.h"
#include "platform/vga/screen.h"
#include "platform/testing/pictures.h"
#include "toolbox/frame.h"
#include "toolbox/state.h"

namespace toolbox::testing {

using platform::testing::palette_index;

namespace {

std::filesystem::path fresh_shots_dir() {
  // The process id plus this counter keeps folders apart, both across processes and across
  // machines in one process. For example, the second machine in process 42 uses toolbox-test-42-2.
  static int serial = 0;
  auto dir = std::filesystem::temp_directory_path() /
             ("toolbox-test-" + std::to_string(::getpid()) + "-" + std::to_string(++serial));
  std::filesystem::create_directories(dir);
  return dir;
}

std::vector<std::pair<std::string, std::string>> with_shots(
    std::vector<std::pair<std::string, std::string>> options, const std::filesystem::path& shots) {
  options.emplace_back("shots", shots.string());
  return options;
}

platform::Picture read_shot(const std::filesystem::path& dir, const std::string& name) {
  platform::Picture picture;
  // A missing or unreadable file adds a non-fatal test failure naming the shot. Callers then treat
  // a picture of width 0 as absent.
  EXPECT_TRUE(platform::read_png((dir / (name + ".png")).string(), picture)) << name;
  return picture;
}

}  // namespace

ToolboxMachine::ToolboxMachine(const std::string& script,
                               const std::vector<std::pair<std::string, std::string>>& options)
    : shots_(fresh_shots_dir()), session_(script, with_shots(options, shots_)) {
  // Variables are reset before the frame starts, so every machine begins from the same toolbox
  // state.
  reset_vars();
  start_frame(memory_editor::frames::kMemoryEditor);
}

ToolboxMachine::~ToolboxMachine() {
  std::error_code ignored;
  // This uses the error_code overload so that a failed removal cannot throw out of the destructor.
  std::filesystem::remove_all(shots_, ignored);
}

int ToolboxMachine::shot_pixel(const std::string& name, int x, int y) const {
  const platform::Picture p = read_shot(shots_, name);
  // Returns -1 when the shot could not be read.
  if (p.width == 0) return -1;
  // Pixels are stored row-major; at() throws for coordinates outside the picture.
  return palette_index(p.rgb.at(static_cast<size_t>(y) * p.width + x));
}

platform::Picture ToolboxMachine::shot(const std::string& name) const { return read_shot(shots_, name); }

ToolboxMachine::Box ToolboxMachine::drawn_box(const std::string& name, int background) const {
  return platform::testing::drawn_box(read_shot(shots_, name), background);
}

std::vector<std::string> record_details(std::string_view kind) {
  std::vector<std::string> details;
  for (const auto& r : platform::records())
    if (r.kind == kind) details.push_back(r.detail);
  return details;
}

bool glyph_bit(unsigned char c, int row, int column) {
  // Bit 7 is the leftmost column, so column 0 tests 0x80.
  return (platform::glyph_rows(c, 16)[row] >> (7 - column)) & 1;
}

::testing::AssertionResult picture_shows_text(const platform::Picture& picture, int x, int y, std::string_view text,
                                              int fg, int bg, int first_row, int last_row) {
  if (picture.width == 0) return ::testing::AssertionFailure() << "no picture";
  for (size_t i = 0; i < text.size(); ++i)
    for (int row = first_row; row <= last_row; ++row)
      for (int col = 0; col < 8; ++col) {
        // y is the cell's bottom row, so the cell spans y-15 to y; with y = 31 that is rows 16 to
        // 31. Character i starts 8 * i pixels to the right of x.
        const int px = x + 8 * static_cast<int>(i) + col, py = y - 15 + row;
        const int want = glyph_bit(static_cast<unsigned char>(text[i]), row, col) ? fg : bg;
        const int got = palette_index(picture.rgb.at(static_cast<size_t>(py) * picture.width + px));
        if (got != want)
          return ::testing::AssertionFailure() << "character " << i << " ('" << text[i] << "') pixel (" << px << ", "
                                               << py << ") is " << got << ", not " << want;
      }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult shows_text(int x, int y, std::string_view text, int fg, int bg) {
  // Renders the current screen and checks all 16 rows of each cell.
  return picture_shows_text(platform::render_picture(), x, y, text, fg, bg);
}

::testing::AssertionResult shows_underlined(int x, int y, char c, int fg, int bg) {
  for (int row = 0; row < 16; ++row)
    for (int col = 0; col < 8; ++col) {
      // A pixel should be fg where either the letter or the underscore glyph has it set.
      const bool set = glyph_bit(static_cast<unsigned char>(c), row, col) || glyph_bit('_', row, col);
      if (platform::pixel(x + col, y - 15 + row) != (set ? fg : bg))
        return ::testing::AssertionFailure() << "pixel (" << x + col << ", " << y - 15 + row << ")";
    }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult picture_area_is(const platform::Picture& picture, int x1, int y1, int x2, int y2,
                                           int color) {
  if (picture.width == 0) return ::testing::AssertionFailure() << "no picture";
  // Both corners are inclusive, so (0, 0, 1, 1) checks four pixels.
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) {
      const int got = palette_index(picture.rgb.at(static_cast<size_t>(y) * picture.width + x));
      if (got != color)
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << got << ", not " << color;
    }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult area_is(int x1, int y1, int x2, int y2, int color) {
  return picture_area_is(platform::render_picture(), x1, y1, x2, y2, color);
}

int alarm_count() {
  int tones = 0;
  for (const auto& r : platform::records())
    if (r.kind == "speaker" && r.detail == "3000") ++tones;
  // Each alarm is three 3000 speaker records; leftover tones round down, so 7 tones count as 2
  // alarms.
  return tones / 3;
}

}  // namespace toolbox::testing
