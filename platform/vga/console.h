// The text cursor and character output, in text mode 3 and in graphics mode.
//
// The cursor has a column and a row from 1; cells are 8 x 16 pixels in graphics mode
// (80 x 30 cells) and the 80 x 25 cells of text mode. Output uses the current colours
// (graphics: replace mode, first colour on second; text: the current attribute).
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

void locate(int column, int row);
int cursor_column();
int cursor_row();

// Writes characters at the cursor and moves it. Character 7 rings the bell, 13 returns
// to column 1, 10 moves down a row; a line end on the last row scrolls the screen up.
void print_text(std::string_view text);
// The text followed by a line end.
void print_line(std::string_view text);

// The line editor at the cursor: reads up to max_length characters, echoing them;
// Backspace removes the last one, Enter ends the line (not included). Alt+F4, which is
// also the window's close button, gives up the line: no line comes back, and the key
// stays waiting for whoever reads the keyboard next.
std::optional<std::string> read_line(int max_length);

}  // namespace platform
