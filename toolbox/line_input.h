// The one-line text field of the suite: a prompt, the text, a fill of small dots up to
// the maximum length and a character cursor, worked by the keyboard alone.
//
// The caller sets input_x, input_y (baseline), input_prompt, input_text (the initial
// text), input_mode (1 printable, 2 decimal digits, 3 hex digits and "$", 4 any) and
// input_max_length; the frame sets insert_mode, cursor_char and extended_keys. Enter
// ends the input; Esc only clears the text. A refused key rings the bell; an extended
// key that extended_keys does not name sounds the alarm. The window's close button (or
// Alt+F4) is no key of the field: it is kept until Enter, the text is returned as typed
// and the close handed on (closing.h): the program then closes. A field asked for while
// the program closes ends its job, or after the job returns "" at once, drawing nothing.
#pragma once

#include <string>

namespace toolbox {

// Runs the field until Enter and returns the final input_text (input_key is then the
// Enter character). The field is erased before the return, the drawing colours left at
// color_background on color_background in replace mode.
std::string input_line();

// The foot of the screen for a field: a line across the screen in color_status_line on
// color_background (replace mode), 3 character rows and 2 pixels above the bottom edge
// (y 430 on 640 x 480), and input_x, input_y set to (char_width, screen_height - 2 x
// char_height) below it.
void prepare_foot_input();

// Draws the prompt, the text, the fill (character 249) and the cursor (XOR) at
// (input_x, input_y).
void draw_input_field();

// The keys of the field, on input_text and input_cursor.
void toggle_insert_mode();
void input_key_home();
void input_key_end();
void input_key_left();
void input_key_right();
void input_key_escape();
void input_key_backspace();
void input_key_delete();

// The input-mode filters: each rings the bell and empties input_key when the key is not
// one its mode takes.
void filter_printable_key();
void filter_decimal_key();
void filter_hex_key();
void filter_any_key();

}  // namespace toolbox
