/*
 * Draws the 26-button drive panel and runs a modal chooser on it that polls the keyboard and the
 * mouse until a key or a click ends the choice. draw_panel serves every panel variant, and
 * drive_button_rect gives the button geometry used for drawing and flashing, while button_at tests
 * the same rows and columns inline. choose_drive clears current_drive_letter, drops typed-ahead
 * keys and waits for the mouse button to come up, then draws the panel through the caller's
 * drawer. Each pass then hands a key to handle_key and the mouse to handle_mouse, and both take a
 * drive through take_letter. At the end the panel area is filled with the background colour.
 */
#include "toolbox/drive_panel.h"

#include <cctype>

#include "platform/bios/keyboard.h"
#include "platform/bios/mouse.h"
#include "platform/vga/screen.h"
#include "platform/bios/sound.h"
#include "toolbox/drawing.h"
#include "toolbox/state.h"

namespace toolbox {
namespace {

constexpr int kLetters = 26, kRows = 13;
// Scan codes as they appear in the high byte of a key word.
constexpr int kScanEsc = 0x01, kScanAltF4 = 0x6B;

// Title (none when empty), frame, the 26 buttons and the caption.
void draw_panel(int32_t x, int32_t y, const std::string& title, bool hot_key_labels) {
  // The title starts right of the frame, which ends at x + 120.
  if (!title.empty()) draw_shadow_text(x + 130, y, title);
  draw_3d_frame(x - 10, y - 10, x + 120, y + 410);
  for (int i = 0; i < kLetters; ++i) {
    const std::string letter(1, static_cast<char>('A' + i));
    const ButtonRect r = drive_button_rect(x, y, i);
    // With drive_check TRUE, letters missing from drive_letters are greyed, and each button also
    // writes its letter to button_letter, so Z is left there.
    draw_button(hot_key_labels ? "&" + letter : letter, r.x1, r.y1, r.x2, r.y2, true, vars().color_button);
  }
  // draw_button leaves attribute 7, so the caption sets its own colours.
  platform::set_colors(vars().color_text, vars().color_background);
  platform::draw_text(x + 32, y + 16, "Drives");
}

// Takes letter code `letter` when its drive exists (flashing its button), else the bell.
// TRUE when taken.
bool take_letter(int32_t x, int32_t y, char letter) {
  auto& v = vars();
  if (v.drive_letters.find(letter) == std::string::npos) {
    platform::bell();
    return false;
  }
  v.current_drive_letter = static_cast<unsigned char>(letter);
  const ButtonRect r = drive_button_rect(x, y, letter - 'A');
  // The flash waits for the mouse release and pauses 3 ticks before the chooser ends.
  flash_button(r.x1, r.y1, r.x2, r.y2);
  return true;
}

// The button index under a left click at (mx, my), or -1 when it hits none.
int button_at(int32_t x, int32_t y, int32_t mx, int32_t my) {
  if (mx < x - 10 || mx > x + 120 || my < y - 10 || my > y + 410) return -1;
  int column = -1;
  // The columns are x..x + 50 and x + 60..x + 110, so a click in the gap between them is a miss.
  if (mx >= x && mx <= x + 50) column = 0;
  else if (mx >= x + 60 && mx <= x + 110) column = 1;
  if (column < 0) return -1;
  for (int row = 0; row < kRows; ++row)
    if (my >= y + 20 + 30 * row && my <= y + 40 + 30 * row) return kRows * column + row;
  return -1;
}

// One key of the chooser; TRUE when it ends the choice.
bool handle_key(int32_t x, int32_t y, int key_word) {
  // The high byte holds the scan code and the low byte the character; toupper makes "d" and "D"
  // the same letter.
  const int scan = key_word >> 8;
  if (scan == kScanEsc || scan == kScanAltF4) return true;
  const char t = static_cast<char>(std::toupper(key_word & 0xFF));
  // Digits and function keys are ignored without a bell.
  if (t < 'A' || t > 'Z') return false;
  return take_letter(x, y, t);
}

// The mouse in one pass; TRUE when it ends the choice.
bool handle_mouse(int32_t x, int32_t y) {
  const platform::MouseState m = platform::mouse_state();
  // The whole button state is compared, so both buttons held at once count as neither a right nor
  // a left click.
  if (m.buttons == platform::kRightButton) {
    platform::bell();
    return true;
  }
  if (m.buttons != platform::kLeftButton) return false;
  const int index = button_at(x, y, m.x, m.y);
  if (index < 0) {
    platform::bell();
    return false;
  }
  return take_letter(x, y, static_cast<char>('A' + index));
}

}  // namespace

ButtonRect drive_button_rect(int32_t x, int32_t y, int letter_index) {
  // For example, index 13 (N) is column 1, row 0, giving (x + 60, y + 20)-(x + 110, y + 40).
  const int32_t c = letter_index / kRows, r = letter_index % kRows;
  return {x + 60 * c, y + 20 + 30 * r, x + 50 + 60 * c, y + 40 + 30 * r};
}

void draw_drive_panel(int32_t x, int32_t y) { draw_panel(x, y, vars().program_title, false); }

void draw_drive_panel_plain(int32_t x, int32_t y) { draw_panel(x, y, "", false); }

void draw_drive_panel_hotkeys(int32_t x, int32_t y) { draw_panel(x, y, "", true); }

void draw_drive_panel_cluster_sector(int32_t x, int32_t y) {
  draw_panel(x, y, vars().program_title + " - Cluster/Sector", true);
}

void draw_drive_panel_with_mode(int32_t x, int32_t y, const std::string& direction_text) {
  draw_panel(x, y, vars().program_title + " - " + direction_text, false);
}

void choose_drive(int32_t x, int32_t y, DrivePanelDrawer draw_panel_at) {
  auto& v = vars();
  // Cleared first so that a cancel leaves 0.
  v.current_drive_letter = 0;
  platform::flush_keys();
  wait_mouse_release();
  // Flushed a second time so that keys typed while the mouse button was held are dropped too.
  platform::flush_keys();
  draw_panel_at(x, y);
  bool done = false;
  while (!done) {
    const int key_word = platform::read_key_word();
    if (key_word != 0) done = handle_key(x, y, key_word);
    if (handle_mouse(x, y)) done = true;
  }
  platform::set_write_mode(platform::WriteMode::kReplace);
  platform::set_colors(v.color_background, v.color_background);
  // Two pixels beyond the frame on each side, which takes in its dark lines at x + 121 and y +
  // 411.
  platform::fill_rectangle(x - 12, y - 12, x + 122, y + 412);
}

void choose_drive(DrivePanelDrawer draw_panel_at) { choose_drive(vars().drive_panel_x, vars().drive_panel_y, draw_panel_at); }

}  // namespace toolbox
