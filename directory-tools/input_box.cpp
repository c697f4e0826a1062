/*
 * Draws a raised input panel on the upper screen, runs the toolbox line input in it and stores the
 * entered text in input_answer. The rectangle under the panel is saved before drawing and put back
 * afterwards, so the caller's screen is unchanged.
 */
#include "directory-tools/input_box.h"

#include <algorithm>

#include "directory-tools/state.h"
#include "platform/vga/screen.h"
#include "toolbox/drawing.h"
#include "toolbox/line_input.h"
#include "toolbox/state.h"

namespace directory_tools {
namespace {

using platform::WriteMode;

// The box's half width in pixels.
int32_t half_width() {
  const auto& d = vars();
  // The prompt + 12 is the narrowest the box gets, in characters. With the prompt "\x1A " and a
  // longest line of 25 characters, width is 25, and w = 8 x 27 / 2 = 108.
  size_t width = toolbox::vars().input_prompt.size() + 12;
  for (const std::string* line : {&d.box_title, &d.box_line1, &d.box_line2, &d.box_line3})
    width = std::max(width, line->size());
  return toolbox::vars().char_width * static_cast<int32_t>(width + 2) / 2;
}

}  // namespace

void input_box(int32_t max_length, int32_t mode, std::string default_text) {
  auto& v = toolbox::vars();
  const auto& d = vars();
  const int32_t w = half_width(), cx = v.screen_center_x;
  const platform::ScreenImage under = platform::save_rectangle(cx - w, 46, 324 + w, 184);
  toolbox::draw_3d_panel(320 - w, 50, 320 + w, 180, v.color_button);
  platform::set_write_mode(WriteMode::kReplace);
  platform::set_colors(v.color_status_line, v.color_button);
  toolbox::draw_text_centered(d.box_title, cx, 70);
  platform::set_colors(v.color_background, v.color_button);
  toolbox::draw_text_centered(d.box_line1, cx, 90);
  toolbox::draw_text_centered(d.box_line2, cx, 110);
  toolbox::draw_text_centered(d.box_line3, cx, 130);
  // The field's position and limits must be set before input_line reads them.
  v.input_x = 324 - w;
  v.input_y = 170;
  v.input_text = default_text;
  v.input_max_length = max_length;
  v.input_mode = mode;
  vars().input_answer = toolbox::input_line();
  platform::put_image(cx - w, 46, under);
}

}  // namespace directory_tools
