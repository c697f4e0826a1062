/*
 * Shows and clears a status message near the screen's bottom, using the screen size the platform
 * reports at each call.
 */
#include "directory-tools/status_message.h"

#include "platform/vga/screen.h"
#include "toolbox/small_dialogs.h"
#include "toolbox/state.h"

namespace directory_tools {

void show_status_message(std::string text) {
  toolbox::show_status_text(text, platform::screen_width(), platform::screen_height());
}

void clear_status_message() {
  const auto& v = toolbox::vars();
  const int w = platform::screen_width(), h = platform::screen_height();
  platform::set_colors(v.color_background, v.color_background);
  // The strip starts 3 character rows and 2 pixels above the bottom: 480 - 48 - 2 = 430 with
  // char_height 16.
  platform::fill_rectangle(0, h - 3 * v.char_height - 2, w, h);
}

}  // namespace directory_tools
