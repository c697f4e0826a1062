// The hex editors' screen: title bar, info strip, the data panel that shows the 512
// bytes of edit_buffer as 32 rows of 16, the scroll column, the eight buttons and the
// prompt box (the controls are listed in controls.h).
//
// Text positions give the left edge of the first character and its bottom pixel row.
// Every procedure here sets the colours and write mode it draws in and leaves them set.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hexedit {

// Sets the layout variables (window_origin_x 0, window_origin_y box_size,
// scrollbar_x 616, window_bottom_y 420, scroll_zone_height 169), draws the editor window
// with the title, the eight buttons and the prompt box. Clears nothing: the editors call
// it once on a cleared screen.
void draw_editor_screen(const std::string& title);

// From the layout variables: the title bar (0, 2)-(638, 21) with the title centred on
// x 319 at y 20 in color_status_line on color_background, the data panel
// (0, 41)-(616, 427), the info strip (22, 22)-(638, 40), the close box and the four
// parts of the scroll column.
void draw_editor_window(const std::string& title);

// The prompt box frame (480, 430)-(638, 458); the prompts draw it again when they close.
void draw_prompt_box();

// The info text in color_text on color_button at (30, 38), in the 8 x 16 font.
void draw_info_text(const std::string& text);

// Draws the offsets, values and characters of the 512 cells in the 8 x 8 font, opaque:
// row r at y 54 + 12 r, its offset (view_offset + 16 r) at x 4 in color_status_line,
// the value of byte (r, c) at x 66 + 26 c and its character (every byte its own glyph)
// at x 488 + 8 c, both in color_background; everything on color_button. A position past
// the end of edit_buffer shows the byte 0. Then the 8 x 16 font again.
void show_buffer();

// The texts that show_buffer and the dumps share, by output_hex:
// an offset on the screen as six upper-case hex digits (the last six of a longer number),
// or the decimal number right-aligned in 7 characters (the last seven of a longer one:
// the column has no room for more);
std::string offset_text(int64_t offset);
// an offset in a dump row: the same six hex digits, or the whole decimal number
// right-aligned in at least 7 characters;
std::string dump_offset_text(int64_t offset);
// a byte as two upper-case hex digits, or three decimal digits with leading zeros.
std::string value_text(uint8_t byte);
std::string_view value_digits(uint8_t byte);

// The byte at position k of edit_buffer, 0 past its end.
uint8_t buffer_byte(int32_t k);

}  // namespace hexedit
