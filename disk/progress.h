// The progress box of long sector jobs: a centred 3D box with one or two lines of text, a
// bar that fills from left to right and the percentage in it.
//
// The caller sets progress_text (one line, or two joined by "|") and progress_percent and
// calls show_progress: 0 draws a fresh box (kept for the later calls), every call brings
// the bar and the percentage up to date, and 100 shows "Completed" in the bar and pauses
// about a second. The box is drawn over the screen and left there.
//
// The program's start values: progress_box_width 400, progress_bar_height 20,
// color_progress_bar 9 (set_progress_start_values). Also read: screen_width,
// screen_height, char_height and the colour variables of the program frame. Leaves write
// mode replace and solid lines.
#pragma once

namespace disk {

// The box centred on screen_width x screen_height; pause of 18 ticks after "Completed".
void show_progress();
// The box centred on the screen size the platform reports; pause of 6 ticks after
// "Completed" (sector-copier).
void show_progress_short_pause();

// progress_box_width 400, progress_bar_height 20, color_progress_bar 9.
void set_progress_start_values();

}  // namespace disk
