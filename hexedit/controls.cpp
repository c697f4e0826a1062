/*
 * Lays out the editor window's clickable controls from the current window origin, bottom and
 * scrollbar position, and maps keys and pixel positions onto them. editor_controls rebuilds the
 * whole table from the shared hexedit and toolbox variables on every call, so lookups always see
 * the current layout. Each lookup scans the table in order and the first match wins. Clicks on no
 * control fall to the value pane, character pane or data panel. click_row, value_column and
 * char_column turn pixels into the byte grid that edit_byte uses.
 */
#include "hexedit/controls.h"

#include "hexedit/state.h"
#include "toolbox/state.h"

namespace hexedit {
namespace {

// The eight buttons of the button row, left to right, with their keys.
struct ButtonSpec {
  Control control;
  std::string_view label;
  // Keyboard scan code, the high byte of a key word.
  uint8_t scan_code;
};
// The order fixes each button's slot, 5 to 12, and its x position, 60 pixels apart.
constexpr std::array<ButtonSpec, 8> kButtons = {{
    {Control::kPgUp, "PgUp", 0x49},
    {Control::kPgDn, "PgDn", 0x51},
    {Control::kHome, "Home", 0x47},
    {Control::kEnd, "End", 0x4F},
    {Control::kGoto, "&Goto", 0x22},
    {Control::kPrint, "&Print", 0x19},
    {Control::kWrite, "&Write", 0x11},
    {Control::kConvert, "&Convert", 0x2E},
}};

constexpr uint8_t kEscScan = 0x01, kAltF4Scan = 0x6B, kUpScan = 0x48, kDownScan = 0x50;

// A control whose click zone and flash rectangle are the button it is drawn as.
EditorControl plain(Control control, std::string_view label, uint8_t scan_code, Rect drawn) {
  return {control, label, scan_code, 0, drawn, drawn, drawn};
}

}  // namespace

std::array<EditorControl, kControlCount> editor_controls() {
  const auto& e = vars();
  const auto& t = toolbox::vars();
  const int32_t ox = e.window_origin_x, oy = e.window_origin_y, bottom = e.window_bottom_y;
  const int32_t box = t.box_size, ch = t.char_height, zone = e.scroll_zone_height;

  // The close box is one box wide and char_height + 2 tall at the window's top-left corner.
  const Rect close{ox, oy, ox + box, oy + ch + 2};
  const int32_t col_x1 = e.scrollbar_x + 1, col_x2 = e.scrollbar_x + box + 1;
  const int32_t up_track_top = oy + ch + box + 5;     // 65
  const int32_t dn_track_bottom = bottom - box + 5;   // 403
  // Each track is scroll_zone_height tall: the up track just below the up arrow, the down track
  // ending just above the down arrow.
  const Rect up_track{col_x1, up_track_top, col_x2, up_track_top + zone};
  const Rect dn_track{col_x1, dn_track_bottom - zone, col_x2, dn_track_bottom};

  std::array<EditorControl, kControlCount> controls;
  // Close is the only control with two keys, Esc and Alt+F4. Its third rectangle starts one pixel
  // right of the origin.
  controls[0] = {Control::kClose, "*", kEscScan, kAltF4Scan, close, close,
                 Rect{ox + 1, close.y1, close.x2, close.y2}};
  controls[1] = plain(Control::kDownArrow, "\x1f", kDownScan, Rect{col_x1, bottom - box + 7, col_x2, bottom + 7});
  controls[2] = plain(Control::kUpArrow, "\x1e", kUpScan, Rect{col_x1, oy + ch + 3, col_x2, oy + ch + box + 3});
  // The two tracks share their boundary row when drawn; a click on it selects neither.
  controls[3] = {Control::kDnTrack, "Dn", 0, 0, dn_track, Rect{col_x1, dn_track.y1 + 1, col_x2, dn_track.y2},
                 dn_track};
  // Mirror of the down track: here the bottom row is left out of the click zone.
  controls[4] = {Control::kUpTrack, "Up", 0, 0, up_track, Rect{col_x1, up_track.y1, col_x2, up_track.y2 - 1},
                 up_track};
  for (size_t k = 0; k < kButtons.size(); ++k) {
    const int32_t left = ox + 60 * static_cast<int32_t>(k);
    // Buttons are 56 wide and sit 10 to 38 pixels below the window bottom; Goto, the fifth, spans
    // ox + 240 to ox + 296. The first starts one pixel in.
    const Rect drawn{k == 0 ? ox + 1 : left, bottom + 10, left + 56, bottom + 38};
    controls[5 + k] = plain(kButtons[k].control, kButtons[k].label, kButtons[k].scan_code, drawn);
  }
  return controls;
}

EditorControl editor_control(Control control) {
  for (const auto& c : editor_controls())
    if (c.control == control) return c;
  // Controls missing from the table, such as the panes, get an empty EditorControl.
  return {};
}

Control control_for_key(int32_t key_word) {
  const auto scan = static_cast<uint8_t>((key_word >> 8) & 0xFF);
  // Scan 0 must never match, because the tracks store 0 to mean "no key".
  if (scan == 0) return Control::kNone;
  for (const auto& c : editor_controls())
    if (c.scan_code == scan || c.second_scan_code == scan) return c.control;
  return Control::kNone;
}

Control control_at(int32_t x, int32_t y) {
  for (const auto& c : editor_controls())
    if (c.zone.holds(x, y)) return c.control;
  const auto& e = vars();
  const int32_t panel_top = e.window_origin_y + toolbox::vars().char_height + 3;
  // Clicks at or above the panel top, or from 5 pixels above the window bottom downward, belong to
  // no pane.
  if (y <= panel_top || y >= e.window_bottom_y + 5) return Control::kNone;
  // The gap between the value pane's right edge and x 488 falls through to the data panel.
  if (e.window_origin_x + 60 <= x && x < e.window_origin_x + 469) return Control::kValuePane;
  if (e.window_origin_x + 488 <= x && x < e.scrollbar_x) return Control::kCharPane;
  return Control::kDataPanel;
}

Rect right_button_close_flash() { return editor_control(Control::kClose).drawn; }

int32_t click_row(int32_t y) {
  // Division truncates toward zero, so a y up to 11 pixels above the panel top still gives row 0.
  return (y - (vars().window_origin_y + toolbox::vars().char_height + 3)) / 12;
}

// The + 13 rounds to the nearest 26-pixel column: x 78 gives (78 - 66 + 13) / 26 = 0, x 79 gives
// 1.
int32_t value_column(int32_t x) { return (x - (vars().window_origin_x + 66) + 13) / 26; }

// Eight pixels a character from 488: x 615 gives column 15.
int32_t char_column(int32_t x) { return (x - (vars().window_origin_x + 488)) / 8; }

// A range test on the enum's order: any control declared from kUpArrow to kGoto counts as a move.
bool is_move(Control control) { return control >= Control::kUpArrow && control <= Control::kGoto; }

// An arrow moves one 16-byte row, a track 256 bytes and a page the whole 512-byte window. Home,
// End, Goto and all the others move by 0.
int32_t offset_step(Control control) {
  switch (control) {
    case Control::kUpArrow: return -16;
    case Control::kDownArrow: return 16;
    case Control::kUpTrack: return -256;
    case Control::kDnTrack: return 256;
    case Control::kPgUp: return -512;
    case Control::kPgDn: return 512;
    default: return 0;
  }
}

}  // namespace hexedit
