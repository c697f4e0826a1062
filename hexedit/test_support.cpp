#include "hexedit/test_support.h"

#include "hexedit/state.h"
#include "platform/backend/png.h"
#include "platform/font.h"
#include "platform/record.h"

namespace hexedit::testing {

EditorMachine::EditorMachine(const std::string& script,
                             const std::vector<std::pair<std::string, std::string>>& options)
    : ToolboxMachine(script, options) {
  reset_vars();
}

::testing::AssertionResult picture_shows_small_text(const platform::Picture& picture, int x, int y,
                                                    std::string_view text, int fg, int bg) {
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t* rows = platform::glyph_rows(static_cast<uint8_t>(text[i]), 8);
    for (int row = 0; row < 8; ++row)
      for (int col = 0; col < 8; ++col) {
        const int px = x + 8 * static_cast<int>(i) + col, py = y - 7 + row;
        const int want = (rows[row] >> (7 - col)) & 1 ? fg : bg;
        const uint32_t rgb = picture.rgb.at(static_cast<size_t>(py) * picture.width + px);
        if (rgb != platform::palette_rgb(want))
          return ::testing::AssertionFailure() << "character " << i << " (code " << int(uint8_t(text[i]))
                                               << ") pixel (" << px << ", " << py << ") is not colour " << want;
      }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult shows_small_text(int x, int y, std::string_view text, int fg, int bg) {
  return picture_shows_small_text(platform::render_picture(), x, y, text, fg, bg);
}

platform::Picture shot_picture(const std::string& name) {
  platform::Picture picture;
  const std::string tail = "/" + name + ".png";
  for (const auto& r : platform::records())
    if (r.kind == "shot" && r.detail.size() > tail.size() && r.detail.ends_with(tail))
      platform::read_png(r.detail, picture);
  return picture;
}

std::string counting_buffer() {
  std::string buffer(512, '\0');
  for (size_t k = 0; k < buffer.size(); ++k) buffer[k] = static_cast<char>(k % 256);
  return buffer;
}

}  // namespace hexedit::testing
