/*
 * Draws a panel of 26 lettered drive buttons in two columns of 13 and waits for a drive to be
 * chosen by letter key or left click. It then clears the screen and shows that drive's free space
 * in a centred box with an OK button. free_space_start_values must run first, because it sets the
 * colours and the panel origin that every drawing step reads from the shared vars() state. The
 * chooser writes toolbox drive_number and drive_chosen, and the result box is opened only when
 * drive_chosen is set. button_rect places the buttons and button_at maps a mouse point back to
 * one.
 */
#include "drive-reports/free_space.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "drive-reports/report_parts.h"
#include "drive-reports/state.h"
#include "platform/dos/dos.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/mouse.h"
#include "platform/runtime/numbers.h"
#include "platform/vga/screen.h"
#include "platform/bios/sound.h"
#include "toolbox/drawing.h"
#include "toolbox/small_dialogs.h"
#include "toolbox/state.h"

namespace drive_reports {
namespace {

// Buttons per column: index i sits in column i / 13 and row i % 13, so the 26 letters fill exactly
// two columns.
constexpr int32_t kRows = 13;
// Half of the 640-pixel screen width; the result box, its texts and the OK button are centred on
// it.
constexpr int32_t kCenterX = 320;
constexpr int kButtonAttribute = 7;         // black on light grey
constexpr int kMissingDriveAttribute = 183;  // light cyan on light grey

struct Rect {
  int32_t x1, y1, x2, y2;
};

// With the origin (255, 20), index 14 (O) is column 1, row 1, giving (315, 54)-(365, 72).
Rect button_rect(int32_t index) {
  const auto& r = vars();
  const int32_t c = index / kRows, row = index % kRows;
  return {r.compact_panel_x + 60 * c, r.compact_panel_y + 12 + 22 * row, r.compact_panel_x + 50 + 60 * c,
          r.compact_panel_y + 30 + 22 * row};
}

// The button panel of draw_button_panel with its inside (from `inset` pixels in) filled.
void draw_filled_box(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int16_t color, int32_t inset) {
  toolbox::draw_button_panel(x1, y1, x2, y2);
  platform::set_first_color(color);
  platform::fill_rectangle(x1 + inset, y1 + inset, x2 - inset, y2 - inset);
}

// A filled rectangle with an etched outline.
void draw_raised_panel(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int16_t color) {
  platform::set_first_color(color);
  platform::fill_rectangle(x1, y1, x2, y2);
  toolbox::draw_3d_frame(x1, y1, x2, y2);
}

// Takes the drive of letter index i (0 = A) when it exists, flashing its button; else the bell.
bool take_drive(int32_t index) {
  auto& r = vars();
  // drive_letters holds the letters of existing drives. A missing one rings the bell and leaves
  // drive_chosen untouched, which the chooser has already set to false.
  if (toolbox::vars().drive_letters.find(static_cast<char>('A' + index)) == std::string::npos) {
    platform::bell();
    return false;
  }
  // drive_number is 1-based, so index 0 (A) stores 1; show_result_box converts it back to a
  // letter.
  toolbox::vars().drive_number = index + 1;
  const Rect b = button_rect(index);
  toolbox::flash_button(b.x1, b.y1, b.x2, b.y2);
  r.drive_chosen = true;
  return true;
}

// The button index under (mx, my), or -1.
int32_t button_at(int32_t mx, int32_t my) {
  const auto& r = vars();
  const int32_t x0 = r.compact_panel_x, y0 = r.compact_panel_y;
  int32_t column = -1;
  // This mirrors button_rect: clicks in the gaps between buttons or beside the panel return -1.
  // Example: a click at (280, 107) with origin (255, 20) is column 0, and y lies in 98..116, which
  // is row 3, so index 3 (D).
  if (mx >= x0 && mx <= x0 + 50) column = 0;
  if (mx >= x0 + 60 && mx <= x0 + 110) column = 1;
  if (column < 0) return -1;
  for (int32_t row = 0; row < kRows; ++row)
    if (my >= y0 + 12 + 22 * row && my <= y0 + 30 + 22 * row) return kRows * column + row;
  return -1;
}

void show_result_box() {
  auto& r = vars();
  const auto& t = toolbox::vars();
  platform::clear_screen(t.color_background);
  platform::show_mouse_pointer(true);
  platform::set_mouse_pointer(platform::kPointerHand);
  // free_space returns an integer count; it is kept as a double so real_text can print it in full
  // beside the shorter size text.
  r.free_bytes = static_cast<double>(platform::free_space(t.drive_number));
  const std::string letter = toolbox::drive_letter_text(toolbox::drive_letter_of(t.drive_number));
  const std::string heading = "FREE SPACE on Drive " + letter + ":";
  const std::string result =
      " " + size_to_text(static_cast<int64_t>(r.free_bytes)) + " [" + platform::real_text(r.free_bytes) + " bytes]";
  // h is the box's half-width: at 4 pixels per character, half of the longer 8-pixel-wide text,
  // plus an 8-pixel margin. Example: "FREE SPACE on Drive A:" has 22 characters, giving h = 96 and
  // a box from 224 to 416.
  const int32_t h = 4 * static_cast<int32_t>(std::max(heading.size(), result.size())) + 8;
  draw_filled_box(kCenterX - h, 80, kCenterX + h, 230, r.color_box_fill, 2);
  platform::set_colors(t.color_status_line, r.color_box_fill);
  toolbox::draw_text_centered(t.program_title, kCenterX, 100);
  platform::set_first_color(t.color_background);
  toolbox::draw_text_centered(heading, kCenterX, 140);
  platform::set_first_color(t.color_accent);
  toolbox::draw_text_centered(result, kCenterX, 160);
  draw_boxed_button("&OK!", 290, 190, 350, 220, false, t.color_button);
  platform::set_mouse_pointer(platform::kPointerHand);
  toolbox::sound_alarm();
  wait_key_or_button();
  // The button flashes only after the key or click has ended the wait.
  toolbox::flash_button(290, 190, 350, 220);
}

}  // namespace

// Colours are palette indices, and the panel origin puts the raised panel at (245, 10)-(375, 322).
void free_space_start_values() {
  auto& t = toolbox::vars();
  auto& r = vars();
  t.color_background = 0;
  t.color_accent = 1;
  t.color_status_line = 4;
  t.color_button = 7;
  t.color_dark = 8;
  r.color_box_fill = 9;
  t.color_light = 15;
  r.compact_panel_x = 255;
  r.compact_panel_y = 20;
}

void show_free_space() {
  draw_compact_drive_panel();
  choose_compact_panel_drive();
  // A chooser left by Esc, Alt+F4 or the right button skips the box, so the screen stays as the
  // panel left it.
  if (vars().drive_chosen) show_result_box();
}

void draw_compact_drive_panel() {
  const auto& r = vars();
  const auto& t = toolbox::vars();
  const int32_t x0 = r.compact_panel_x, y0 = r.compact_panel_y;
  draw_raised_panel(x0 - 10, y0 - 10, x0 + 120, y0 + 302, t.color_dark);
  // Each button is checked against drive_letters, so letters with no drive get the missing-drive
  // colour.
  for (int32_t i = 0; i < 2 * kRows; ++i) {
    const Rect b = button_rect(i);
    draw_boxed_button(std::string("&") + static_cast<char>('A' + i), b.x1, b.y1, b.x2, b.y2, true, t.color_button);
  }
  platform::set_colors(t.color_accent, t.color_dark);
  toolbox::draw_text_centered(t.program_title, x0 + 55, y0 + 8);
}

void choose_compact_panel_drive() {
  vars().drive_chosen = false;
  platform::show_mouse_pointer(true);
  bool done = false;
  while (!done) {
    const int key_word = platform::read_key_word();
    // The low byte of the key word carries the character; toupper lets a lower-case letter choose
    // its drive.
    const char t = static_cast<char>(std::toupper(key_word & 0xFF));
    // done takes take_drive's result, so a missing letter rings the bell and the loop keeps
    // waiting.
    if (key_word != 0 && t >= 'A' && t <= 'Z') done = take_drive(t - 'A');
    // Esc and Alt+F4 (the window's close button) leave without a drive, as the right button does.
    if (key_word == platform::keys::kEsc || key_word == platform::keys::kAltF4) done = true;
    const platform::MouseState m = platform::mouse_state();
    if (m.buttons == platform::kRightButton) done = true;
    // buttons is compared for equality, so no button, the middle button or a combination just goes
    // round again.
    if (m.buttons != platform::kLeftButton) continue;
    const int32_t index = button_at(m.x, m.y);
    // A click that misses every button does nothing, while a click on a missing drive's button
    // rings the bell through take_drive.
    if (index >= 0 && take_drive(index)) done = true;
  }
}

void draw_boxed_button(const std::string& label, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool drive_check,
                       int16_t face) {
  const auto& t = toolbox::vars();
  platform::set_colors(t.color_background, face);
  draw_filled_box(x1, y1, x2, y2, face, 3);
  // The label "&A" yields "A". min keeps substr in range for an empty label, and since find("")
  // returns 0 such a label never counts as missing.
  const bool missing = drive_check && t.drive_letters.find(label.substr(std::min<size_t>(1, label.size()))) == std::string::npos;
  platform::set_color_attribute(missing ? kMissingDriveAttribute : kButtonAttribute);
  toolbox::draw_button_label(label, x1, y1, x2, y2);
  platform::set_first_color(t.color_background);
}

}  // namespace drive_reports
