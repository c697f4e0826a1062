// The directory tools' status message: a red rule across the screen 3 character rows and
// 2 pixels above its bottom edge and one line of text below it, for a moment.
#pragma once

#include <string>

namespace directory_tools {

// The rule (color_status_line, y 430 on a 640 x 480 screen) and exactly `text` in
// color_text at (char_width, screen height - 2 x char_height), on the screen size the
// platform reports now.
void show_status_message(std::string text);

// The strip from the rule to the bottom of the screen filled with color_background.
void clear_status_message();

}  // namespace directory_tools
