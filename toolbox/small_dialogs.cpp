/*
 * Sound, pop-up and status-line helpers that read the screen size, colours and character metrics
 * from the shared vars(). Both pop-up entry points use one placement routine, which clamps the
 * mouse position and stores the result in dialog_choice. The status-line functions draw the
 * message over draw_status_rule without clearing the text area first.
 */
#include "toolbox/small_dialogs.h"

#include <algorithm>

#include "platform/bios/clock.h"
#include "platform/dialogs/dialogs.h"
#include "platform/machine/closing.h"
#include "platform/bios/mouse.h"
#include "platform/vga/screen.h"
#include "platform/bios/sound.h"
#include "toolbox/state.h"

namespace toolbox {
namespace {

constexpr int kAlarmHz = 3000;

void draw_status_text(const std::string& text) { show_status_text(text, vars().screen_width, vars().screen_height); }

// The pop-up at the mouse pointer, kept clear of the right and bottom edges.
int32_t popup_at_mouse(const std::string& items, int mode) {
  auto& v = vars();
  const platform::MouseState mouse = platform::mouse_state();
  // Clamping keeps the menu on screen: a pointer at (630, 470) on 640 x 480 becomes (540, 420),
  // and the menu is then placed at (540, 440).
  const int32_t x = std::min<int32_t>(mouse.x, v.screen_width - 100);
  const int32_t y = std::min<int32_t>(mouse.y, v.screen_height - 60);
  v.dialog_choice = platform::popup_menu(items, x, y + 20, mode);
  if (v.dialog_choice < 1) platform::bell();
  return v.dialog_choice;
}

}  // namespace

int32_t choose_popup_item(std::string items) { return popup_at_mouse(items, platform::kPopupCentredOn); }

int32_t choose_popup_item_corner(std::string items) { return popup_at_mouse(items, platform::kPopupAt); }

void sound_alarm() {
  // Once platform::closing() reports true, the alarm returns at once, so no tone is played and no
  // tick is waited for.
  if (platform::closing()) return;
  for (int i = 0; i < 3; ++i) {
    platform::speaker_on(kAlarmHz);
    platform::wait_next_tick();
    platform::speaker_off();
    platform::pause_ticks(1);
  }
}

void draw_status_rule(int32_t width, int32_t height) {
  const auto& v = vars();
  platform::set_colors(v.color_status_line, v.color_background);
  // The rule sits three character rows plus 2 pixels above the bottom edge: with height 480 and
  // char_height 16 this is 480 - 48 - 2 = 430.
  const int32_t line_y = height - 3 * v.char_height - 2;
  platform::draw_line(0, line_y, width, line_y);
}

void show_status_text(const std::string& text, int32_t width, int32_t height) {
  const auto& v = vars();
  draw_status_rule(width, height);
  platform::set_first_color(v.color_text);
  platform::draw_text(v.char_width, height - 2 * v.char_height, text);
}

void show_status_line(std::string message) { draw_status_text(message + " ..."); }

void show_status_line_padded(std::string message) { draw_status_text(message + " ..." + std::string(10, ' ')); }

}  // namespace toolbox
