// Helpers of the hex editor core's tests: a headless machine with fresh toolbox and
// editor states, and checks of the 8 x 8 text that show_buffer draws.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/vga/screen.h"
#include "toolbox/test_support.h"

namespace hexedit::testing {

// The toolbox's test machine (the memory editor's frame: graphics mode, layout and colour
// variables) with a fresh editor state.
class EditorMachine : public toolbox::testing::ToolboxMachine {
 public:
  explicit EditorMachine(const std::string& script = "",
                         const std::vector<std::pair<std::string, std::string>>& options = {});
};

// Whether the 8 x 8 cells from (x, bottom row y) of `picture` show `text` in fg on bg.
::testing::AssertionResult picture_shows_small_text(const platform::Picture& picture, int x, int y,
                                                    std::string_view text, int fg, int bg);
// The same on the screen now.
::testing::AssertionResult shows_small_text(int x, int y, std::string_view text, int fg, int bg);

// The screenshot that the script took under `name` (empty when there is none).
platform::Picture shot_picture(const std::string& name);

// 512 bytes: byte k is k mod 256.
std::string counting_buffer();

// Dump texts computed apart from the dump code, to compare a program's dumps with.
// The printer's set-up bytes before a printed dump and its closing bytes after it.
inline const std::string kPrinterSetup = "\x1B@\x1BM\x1Bl\x06\x1B~\x01\x1BN\x08";
inline const std::string kPrinterClosing = "\x0C\x07\x1B@";
// One dump row and CR LF: the offset as 6 hex digits (or 7 decimal digits right-aligned),
// 16 values each followed by a blank, a blank, and the 16 characters (printed: bytes
// 0..31 and 127..159 as "."; saved: 9, 10, 11 and 13 as character 249). Positions past
// the end of `bytes` are the byte 0.
std::string expected_row(int64_t offset, std::string_view bytes, bool printed, bool hex);
// The text with the time of day that follows each `date` and 4 blanks replaced by
// "hh:mm:ss", each checked to have that form.
std::string mask_times(std::string text, const std::string& date);

}  // namespace hexedit::testing
