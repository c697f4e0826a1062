// The alarm, the pop-up choice at the mouse and the status line at the foot of the
// screen.
#pragma once

#include <cstdint>
#include <string>

namespace toolbox {

// The attention sound before an input, a question or a wait: three times a 3000 Hz tone
// until the next timer tick, then a pause of one tick. Silent once a dialog has handed
// the window's close on: the program asks nothing more (platform/machine/closing.h).
void sound_alarm();

// A pop-up menu (a title and the items separated by "|", "_" before hot-key letters)
// at the mouse pointer, kept 100 pixels from the right and 60 from the bottom edge:
// centred on (x, y + 20) in choose_popup_item, with its top-left corner there in
// choose_popup_item_corner. The result, also left in dialog_choice, is the item's
// number from 1; below 1 means no choice and rings the bell.
int32_t choose_popup_item(std::string items);
int32_t choose_popup_item_corner(std::string items);

// A red line across the screen 3 character rows and 2 pixels above its bottom edge (y 430
// on 640 x 480) and the message followed by " ..." in color_text below it at
// (char_width, screen_height - 2 x char_height). The text area is not cleared first.
void show_status_line(std::string message);
// The same with ten blanks behind " ...", covering the end of a longer earlier message.
void show_status_line_padded(std::string message);
// The status line's rule: a line in color_status_line (on color_background) across a
// screen of width x height pixels, 3 character rows and 2 pixels above its bottom edge
// (y 430 on 640 x 480), in the current write mode, line style and width.
void draw_status_rule(int32_t width, int32_t height);
// The rule and exactly `text` at the same places on a screen of width x height pixels.
void show_status_text(const std::string& text, int32_t width, int32_t height);

}  // namespace toolbox
