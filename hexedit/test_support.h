// Helpers of the hex editor core's tests: a headless machine with fresh toolbox and
// editor states, and checks of the 8 x 8 text that show_buffer draws.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/screen.h"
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

}  // namespace hexedit::testing
