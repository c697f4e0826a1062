// The drive panel and the graphical drive chooser.
//
// A panel at (x, y): an etched frame (x - 10, y - 10)-(x + 120, y + 410), the caption
// "Drives" at (x + 32, y + 16) and 26 raised buttons, A to M in the left column and N to
// Z in the right; letter i (0 = A) has column c = i / 13 and row r = i % 13 and the
// rectangle (x + 60c, y + 20 + 30r)-(x + 50 + 60c, y + 40 + 30r). Letters missing from
// drive_letters are greyed. Some panels draw a title in shadowed text at (x + 130, y).
#pragma once

#include <cstdint>
#include <string>

namespace toolbox {

// The title program_title, buttons A to Z.
void draw_drive_panel(int32_t x, int32_t y);
// No title, buttons A to Z (the browser's drive chooser).
void draw_drive_panel_plain(int32_t x, int32_t y);
// No title, buttons "&A" to "&Z" with the letters underlined.
void draw_drive_panel_hotkeys(int32_t x, int32_t y);
// The title program_title + " - Cluster/Sector", buttons "&A" to "&Z".
void draw_drive_panel_cluster_sector(int32_t x, int32_t y);
// The title program_title + " - " + direction_text ("Read" or "Write"), buttons A to Z.
void draw_drive_panel_with_mode(int32_t x, int32_t y, const std::string& direction_text);

// The rectangle of letter i's button (0 = A) on a panel at (x, y).
struct ButtonRect {
  int32_t x1, y1, x2, y2;
  bool operator==(const ButtonRect&) const = default;
};
ButtonRect drive_button_rect(int32_t x, int32_t y, int letter_index);

// How a program's chooser draws its panel at (x, y).
using DrivePanelDrawer = void (*)(int32_t x, int32_t y);

// Lets the user pick a drive on the panel drawn by `draw_panel` at (x, y): a letter key
// or a left click on the button of an existing drive chooses it (the button flashes);
// Esc, Alt+F4 or the right button (with a bell) cancel; anything else refused rings the
// bell. Keys typed before it opened are dropped, and it waits until no mouse button is
// held. The panel area (x - 12, y - 12)-(x + 122, y + 412) is erased at the end; a title
// beside it stays. The choice goes to current_drive_letter (its character code, 0 when
// cancelled).
void choose_drive(int32_t x, int32_t y, DrivePanelDrawer draw_panel = &draw_drive_panel);
// The same at (drive_panel_x, drive_panel_y).
void choose_drive(DrivePanelDrawer draw_panel = &draw_drive_panel);

}  // namespace toolbox
