// The controls of the hex editors' screen, as data: for each control its key scan codes,
// the rectangle draw_editor_screen draws it in, the zone a left click selects it by and
// the rectangle flash_button inverts before the loop acts on it. The three editors read
// keys and clicks through control_for_key and control_at and never test a coordinate
// themselves.
//
// Every rectangle follows from the layout variables that draw_editor_screen sets
// (state.h); the pixel values in the comments are those of the 640 x 480 screen.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace hexedit {

enum class Control : uint8_t {
  kNone,
  // The close box: Esc, Alt+F4, a left click on it; the right button anywhere.
  kClose,
  // The scroll column.
  kUpArrow,
  kDownArrow,
  kUpTrack,
  kDnTrack,
  // The button row.
  kPgUp,
  kPgDn,
  kHome,
  kEnd,
  kGoto,
  kPrint,
  kWrite,
  kConvert,
  // Left clicks into the data panel: the value pane, the character pane, or neither.
  kValuePane,
  kCharPane,
  kDataPanel,
};

// A rectangle, corners inclusive.
struct Rect {
  int32_t x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  bool holds(int32_t x, int32_t y) const { return x1 <= x && x <= x2 && y1 <= y && y <= y2; }
  bool operator==(const Rect&) const = default;
};

struct EditorControl {
  Control control = Control::kNone;
  std::string_view label;        // as draw_button takes it: "&" before the hot key
  uint8_t scan_code = 0;         // key word \ 256 that selects it; 0 none
  uint8_t second_scan_code = 0;  // Alt+F4 for the close box; 0 none
  Rect drawn;                    // the button
  Rect zone;                     // where a left click selects it
  Rect flash;                    // what flash_button inverts for a key or a left click
};

// The thirteen controls, in the order in which a left click is tested: close box; down
// arrow, up arrow, "Dn" track, "Up" track; "PgUp" to "&Convert". Built from the current
// layout variables.
inline constexpr int kControlCount = 13;
std::array<EditorControl, kControlCount> editor_controls();

// The entry of one control (kClose to kConvert).
EditorControl editor_control(Control control);

// The control a key word selects by its scan code alone (key_word \ 256), so a letter
// works in either case and with Shift, Ctrl or Alt; kNone for any other key or none.
Control control_for_key(int32_t key_word);

// The control a left click at (x, y) selects: the close box (0..22 x 22..40), the scroll
// column (617..639; the y values 64, 234 and 404 hold nothing), the button row
// (430..458; the gaps between buttons hold nothing), then the data panel (41 < y < 425):
// kValuePane for 60 <= x < 469, kCharPane for 488 <= x < 616, kDataPanel elsewhere in it.
// kNone outside every zone.
Control control_at(int32_t x, int32_t y);

// The close box's flash rectangle for the right button: one pixel further left,
// (0, 22)-(22, 40).
Rect right_button_close_flash();

// Where a click in the data panel lands, the divisions truncating toward zero:
//   row          (y - 41) \ 12, 0..31 for 42 <= y <= 424
//   value column (x - 66 + 13) \ 26, 0..15 for 60 <= x <= 468
//   char column  (x - 488) \ 8, 0..15 for 488 <= x <= 615
int32_t click_row(int32_t y);
int32_t value_column(int32_t x);
int32_t char_column(int32_t x);

// Whether a control moves the window (up arrow .. "&Goto").
bool is_move(Control control);

// How far a move control takes a window of bytes (the file and memory editors): -16 and
// +16 for the arrows, -256 and +256 for the "Up" and "Dn" tracks, -512 and +512 for "PgUp"
// and "PgDn"; 0 for "Home", "End", "&Goto" and every other control.
int32_t offset_step(Control control);

}  // namespace hexedit
