// The suite's 3D look for the machine's own dialogs and windows: raised and sunken
// panels with 2-pixel edges, buttons with an underlined hot-key letter. Every function
// sets the drawing state it needs and leaves write mode replace and solid lines.
#pragma once

#include <string_view>

namespace platform {

// Colours of the look, by role.
struct LookColors {
  int face = 7;     // panel and button face
  int light = 15;   // lit edges
  int dark = 8;     // shadowed edges
  int text = 0;     // labels
  int accent = 1;   // title bars, highlights
  int accent_text = 15;
};

// A panel covering x1..x2, y1..y2: light top and left edges, dark bottom and right edges
// (raised), or the reverse (sunken), each 2 pixels, filled with `fill` (-1: not filled).
void draw_raised_panel(int x1, int y1, int x2, int y2, int fill, const LookColors& colors);
void draw_sunken_panel(int x1, int y1, int x2, int y2, int fill, const LookColors& colors);

// A button with its label centred; "_" in the label marks the next letter as the hot
// key, drawn underlined. A highlighted button has a frame in colors.accent around it and
// its label in colors.accent; a pressed one is drawn sunken.
void draw_look_button(int x1, int y1, int x2, int y2, std::string_view label, bool highlighted, bool pressed,
                      const LookColors& colors);

// The label without its "_" marks, and the hot-key letter (0 when none).
std::string_view::size_type label_width(std::string_view label);
char label_hot_key(std::string_view label);

// Text with "_" marks at (x, baseline y): the marked letter underlined, in colour `color`
// on transparent background.
void draw_marked_text(int x, int y, std::string_view label, int color);

}  // namespace platform
