// The suite's 3D look: etched lines and frames, raised panels, buttons with a centred
// label and an underlined hot key, shadowed and centred text, and a button's press
// feedback. They read the colour variables of the program frame (color_light,
// color_dark, color_background, color_button) and drive_letters; draw_button writes
// button_letter.
//
// Coordinates are pixels; text positions give the left edge and the baseline of the
// 8 x 16 characters. Each primitive leaves the drawing state it set behind: solid lines
// of width 1 (lines, frames, panels), write mode replace (draw_shadow_text, draw_button,
// flash_button, invert_button) and the drawing colours noted below. The others draw in
// whatever write mode is current.
#pragma once

#include <cstdint>
#include <string>

namespace toolbox {

// The text centred on cx: drawn at (cx - 4 x its length, y) in the current colours.
void draw_text_centered(std::string text, int32_t cx, int32_t y);

// A light line and a dark one below it (hline) or right of it (vline). The first
// drawing colour is left at color_dark.
void draw_3d_hline(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
void draw_3d_vline(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// An etched rectangle: top, right, bottom and left, each a 3D line.
void draw_3d_frame(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// A raised panel: filled x1..x2 x y1..y2 in `fill`, light top and left edges and dark
// bottom and right edges of 2 pixels, so that it covers x1..x2+1 x y1..y2+1. The first
// drawing colour is left at color_dark.
void draw_3d_panel(int32_t x1, int32_t y1, int32_t x2, int32_t y2, int16_t fill);

// draw_3d_panel filled with color_button.
void draw_button_panel(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// The text in color_light with a color_dark shadow 4 pixels down and right, both
// XOR-ed into the screen: drawing it twice at the same place removes it.
void draw_shadow_text(int32_t x, int32_t y, std::string text);

// A raised button with the label centred (baseline at the middle + 8). A label that
// begins with "&" shows its next letter underlined. With drive_check TRUE, the drive
// letter of the label (its first letter after an "&") goes to button_letter, and a
// letter missing from drive_letters is drawn greyed (face + 128 as a text attribute).
// Leaves the drawing colours black on light grey (attribute 7).
void draw_button(std::string label, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool drive_check,
                 int16_t face);

// The label of a button centred on the rectangle (baseline at the middle + 8) in the
// current colours; a label that begins with "&" shows its next letter underlined. Leaves
// write mode replace.
void draw_button_label(const std::string& label, int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Inverts the area (XOR color_light), waits until no mouse button is pressed, pauses 3
// timer ticks and inverts it back.
void flash_button(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Inverts the area and waits until no mouse button is pressed; a second call inverts it
// back.
void invert_button(int32_t x1, int32_t y1, int32_t x2, int32_t y2);

// Waits until no mouse button is pressed. The keyboard is polled meanwhile (keys stay
// waiting), which gives the machine its idle time.
void wait_mouse_release();

}  // namespace toolbox
