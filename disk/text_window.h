// The scrollable text window of the long outputs (the sector dump and the file trace): the
// lines of text_lines shown in a platform window with a title bar, an info line, two
// scroll bars and a size box.
//
// The viewer opens the window (the current window is the one drawn in), owns the event
// loop and turns keys and window events into calls of these procedures. They keep the
// first line and column shown, the sliders in step with them, the visible lines drawn,
// and the window's frame for shrinking, restoring and the full-size toggle.
//
// Reads text_lines, text_line_count, text_line_width, text_page_rows, text_page_columns,
// scroll_action and window_event (state.h), and char_width, char_height,
// text_line_height, screen size, color_text, color_background and program_title
// (toolbox::vars()). A zero text_line_count, text_line_width or text_line_height counts
// as 1; a line index beyond text_lines shows an empty line. Window numbers are 1 to 4
// (else the platform's error 48).
#pragma once

#include <cstdint>

namespace disk {

// Scroll action codes: the window event types 7 to 16 (arrows, track clicks, sliders)
// and these two of the keys.
inline constexpr int32_t kScrollHome = 98;
inline constexpr int32_t kScrollEnd = 99;

// Applies scroll_action to text_first_line or text_column_offset (slider events take
// their position from window_event), redraws and sets the window's sliders. Any other
// code only redraws and puts the sliders back where the window had them.
void scroll_text_window();

// The slider sizes: the visible rows (columns) of the window's frame in thousandths of
// text_line_count (text_line_width); the window clamps them to 1000.
void update_window_sliders();

// Repaints the desktop around the windows, clears the work area and draws the lines from
// text_first_line, from the character text_column_offset on, as far as the work area goes.
void redraw_text_window();

// Window n becomes a 64 x 48 box without elements at the bottom left (on 640 x 480),
// showing the start of the visible lines (shrink_window) or program_title
// (shrink_window_titled); its frame before is kept for restore_window.
void shrink_window(int32_t n);
void shrink_window_titled(int32_t n);

// A shrunk window n opens again at its kept frame with every element; otherwise nothing.
void restore_window(int32_t n);

// Window n switches between the full desktop and its kept frame.
void toggle_window_size(int32_t n);

}  // namespace disk
