#include "toolbox/test_support.h"

#include "platform/font.h"
#include "platform/record.h"
#include "platform/screen.h"
#include "toolbox/state.h"

namespace toolbox::testing {

ToolboxMachine::ToolboxMachine(const std::string& script,
                               const std::vector<std::pair<std::string, std::string>>& options)
    : session_(script, options) {
  reset_vars();
  platform::set_video_mode(platform::kModeGraphics);
  auto& v = vars();
  v.screen_width = platform::screen_width();
  v.screen_height = platform::screen_height();
  v.char_width = 8;
  v.char_height = 16;
  v.color_dark = 8;
  v.color_light = 15;
  v.color_status_line = 4;
  v.color_accent = 1;
  v.color_button = 7;
  v.color_text = 14;
}

bool glyph_bit(unsigned char c, int row, int column) {
  return (platform::glyph_rows(c, 16)[row] >> (7 - column)) & 1;
}

::testing::AssertionResult shows_text(int x, int y, std::string_view text, int fg, int bg) {
  for (size_t i = 0; i < text.size(); ++i)
    for (int row = 0; row < 16; ++row)
      for (int col = 0; col < 8; ++col) {
        const int px = x + 8 * static_cast<int>(i) + col, py = y - 15 + row;
        const int want = glyph_bit(static_cast<unsigned char>(text[i]), row, col) ? fg : bg;
        if (platform::pixel(px, py) != want)
          return ::testing::AssertionFailure() << "character " << i << " ('" << text[i] << "') pixel (" << px
                                               << ", " << py << ") is " << platform::pixel(px, py) << ", not "
                                               << want;
      }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult shows_underlined(int x, int y, char c, int fg, int bg) {
  for (int row = 0; row < 16; ++row)
    for (int col = 0; col < 8; ++col) {
      const bool set = glyph_bit(static_cast<unsigned char>(c), row, col) || glyph_bit('_', row, col);
      if (platform::pixel(x + col, y - 15 + row) != (set ? fg : bg))
        return ::testing::AssertionFailure() << "pixel (" << x + col << ", " << y - 15 + row << ")";
    }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult area_is(int x1, int y1, int x2, int y2, int color) {
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (platform::pixel(x, y) != color)
        return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << platform::pixel(x, y)
                                             << ", not " << color;
  return ::testing::AssertionSuccess();
}

int alarm_count() {
  int tones = 0;
  for (const auto& r : platform::records())
    if (r.kind == "speaker" && r.detail == "3000") ++tones;
  return tones / 3;
}

}  // namespace toolbox::testing
