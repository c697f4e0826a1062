// The input box: a raised panel in the middle of the upper screen with a title, three lines
// of explanation and a line-input field below them. The screen under the box is saved
// first and drawn back afterwards, so the caller's screen is as it was.
//
// Reads box_title, box_line1 to box_line3 (state.h) and input_prompt; the box's half width
// w is 4 x (the longest of the prompt + 12 and the four lines, + 2) pixels with the 8-pixel
// character cell. Layout (screen_center_x 320):
//   saved rectangle   (screen_center_x - w, 46)-(324 + w, 184)
//   panel             (320 - w, 50)-(320 + w, 180), filled with color_button
//   box_title         centred on screen_center_x, baseline 70, color_status_line
//   box_line1..3      centred, baselines 90, 110 and 130, color_background
//   field             from x 324 - w, baseline 170 (prompt first)
// Callers keep the lines, and the prompt + 12, at 76 characters or fewer.
#pragma once

#include <cstdint>
#include <string>

namespace directory_tools {

// Shows the box and runs the line input (max_length characters, input mode `mode`,
// starting with default_text) until Enter; the text goes to input_answer.
void input_box(int32_t max_length, int32_t mode, std::string default_text);

}  // namespace directory_tools
