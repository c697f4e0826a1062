/*
 * Builds the editor tests' machine and checks what the editor drew or wrote. The text checks
 * compare every pixel of 8 x 8 glyph cells with the palette colour of fg or bg. shot_picture finds
 * a screenshot in the machine's records. expected_row and mask_times rebuild dump text without the
 * dump code, so tests can compare dumps byte for byte.
 */
#include "hexedit/test_support.h"

#include <cctype>
#include <cstdio>

#include "hexedit/state.h"
#include "platform/backend/png.h"
#include "platform/vga/font.h"
#include "platform/machine/record.h"

namespace hexedit::testing {

EditorMachine::EditorMachine(const std::string& script,
                             const std::vector<std::pair<std::string, std::string>>& options)
    : ToolboxMachine(script, options) {
  // Every machine starts with each editor variable at 0, FALSE or empty, whatever an earlier test
  // left.
  reset_vars();
}

::testing::AssertionResult picture_shows_small_text(const platform::Picture& picture, int x, int y,
                                                    std::string_view text, int fg, int bg) {
  for (size_t i = 0; i < text.size(); ++i) {
    const uint8_t* rows = platform::glyph_rows(static_cast<uint8_t>(text[i]), 8);
    for (int row = 0; row < 8; ++row)
      for (int col = 0; col < 8; ++col) {
        // y is the bottom row of the cell, so a cell covers rows y - 7 to y, and character i
        // starts 8 pixels right of character i - 1; for x = 0, y = 7 and i = 2 this is px 16..23
        // and py 0..7.
        const int px = x + 8 * static_cast<int>(i) + col, py = y - 7 + row;
        // Bit 7 of each glyph row is the leftmost pixel.
        const int want = (rows[row] >> (7 - col)) & 1 ? fg : bg;
        // at throws for a pixel past the picture's end instead of reading outside it.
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

std::string expected_row(int64_t offset, std::string_view bytes, bool printed, bool hex) {
  char field[16];
  // Offset 100 gives "000064" in hex and "    100" in decimal.
  std::snprintf(field, sizeof field, hex ? "%06llX" : "%7lld", static_cast<long long>(offset));
  std::string text = field;
  text += ' ';
  std::string characters;
  for (size_t i = 0; i < 16; ++i) {
    const auto b = static_cast<uint8_t>(i < bytes.size() ? bytes[i] : '\0');
    std::snprintf(field, sizeof field, hex ? "%02X " : "%03u ", b);
    text += field;
    const bool dot = printed && (b <= 31 || (b >= 127 && b <= 159));
    const bool mark = !printed && (b == 9 || b == 10 || b == 11 || b == 13);
    characters += dot ? '.' : mark ? '\xF9' : static_cast<char>(b);
  }
  return text + " " + characters + "\r\n";
}

std::string mask_times(std::string text, const std::string& date) {
  const std::string stamp = date + std::string(4, ' ');
  for (size_t at = text.find(stamp); at != std::string::npos; at = text.find(stamp, at + 1)) {
    const size_t time = at + stamp.size();
    const std::string seen = text.substr(time, 8);
    const bool well_formed = seen.size() == 8 && seen[2] == ':' && seen[5] == ':' &&
                             std::isdigit(static_cast<unsigned char>(seen[0])) &&
                             std::isdigit(static_cast<unsigned char>(seen[7]));
    EXPECT_TRUE(well_formed) << seen;
    // The replacement is also 8 characters long, so positions after it stay valid for the next
    // search.
    text.replace(time, 8, "hh:mm:ss");
  }
  return text;
}

}  // namespace hexedit::testing
