// The free-space program: a compact panel of 26 drive buttons, then the chosen drive's
// free space in a box with an OK button.
//
// CompactDrivePanelLayout for the origin (x0, y0) = (compact_panel_x, compact_panel_y):
// a raised panel (x0 - 10, y0 - 10)-(x0 + 120, y0 + 302) in color_dark, the title
// centred on x0 + 55 at y0 + 8, and letter i's button (column i / 13, row i % 13) at
// (x0 + 60c, y0 + 12 + 22r)-(x0 + 50 + 60c, y0 + 30 + 22r).
#pragma once

#include <cstdint>
#include <string>

namespace drive_reports {

// The program's colours and the panel's origin (255, 20).
void free_space_start_values();

// The job: the panel, the choice, and the result box until a key or button.
void show_free_space();

void draw_compact_drive_panel();
// A letter key of an existing drive or a left click on its button chooses it (the button
// flashes); a missing drive rings the bell; the right button, Esc and Alt+F4 end without a
// choice; other keys do nothing. Leaves drive_number and drive_chosen.
void choose_compact_panel_drive();

// A raised button with a centred label ("&" underlines the next letter). With drive_check,
// a label whose letter is not in drive_letters is drawn light cyan on light grey.
void draw_boxed_button(const std::string& label, int32_t x1, int32_t y1, int32_t x2, int32_t y2, bool drive_check,
                       int16_t face);

}  // namespace drive_reports
