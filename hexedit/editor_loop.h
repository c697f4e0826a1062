// The polling loop that the three hex editors (sector, file, memory) share. The loop owns
// the controls of the editor screen, the order of the key and mouse tests, the flashes,
// the discard question before a move or a leave, byte editing in the panes, "&Write"
// without changes and "&Convert"; an editor supplies what differs: how a move changes its
// position, how a window is loaded, and its "&Print" and "&Write".
//
//   void move_sector(hexedit::Control c) { ... current_sector from c ... }
//   bool load_sector() { ... info text, read_sector ...; return read_ok; }
//   const hexedit::EditorActions kSectorActions{&move_sector, &load_sector, &print_sector, &write_sector};
//   hexedit::run_editor(program_title, kSectorActions);
#pragma once

#include <string>

#include "hexedit/controls.h"

namespace hexedit {

struct EditorActions {
  // Changes the position for a move control (kUpArrow, kDownArrow, kUpTrack, kDnTrack,
  // kPgUp, kPgDn, kHome, kEnd, kGoto), bells included. Called after the control was
  // flashed and the user agreed to give up unwritten changes (data_modified is FALSE).
  void (*move)(Control control) = nullptr;
  // Loads the window at the position (clamping it) into edit_buffer and draws the info
  // text; FALSE ends the editor (a sector that cannot be read, an empty file). The loop
  // shows the buffer afterwards.
  bool (*load)() = nullptr;
  // "&Print": the dump of the window as shown, unwritten changes included.
  void (*print)() = nullptr;
  // "&Write" when data_modified is TRUE; it asks first and clears data_modified after
  // writing.
  void (*write)() = nullptr;
};

// The editor: quit_requested FALSE, draw_editor_screen with the title, the load step,
// then polling passes until a pass ends with quit_requested TRUE or a load fails.
void run_editor(const std::string& title, const EditorActions& actions);

// The load step: load, then show_buffer; a failed load sets quit_requested.
void load_window(const EditorActions& actions);

// One polling pass:
//  1. key_code = the key word without waiting; its control acts and ends the pass, but
//     after the leave action (Esc, Alt+F4) that was not answered No, and after a key
//     without a control, the pass goes on;
//  2. the mouse (mouse_x, mouse_y, mouse_buttons) read once: the left button alone acts
//     on the control at the pointer (a click in the data panel edits a byte in a pane and
//     redraws the buffer), the right button alone leaves.
void editor_pass(const EditorActions& actions);

// What the loop does for one control: flash it, then
//   kClose: the leave action;
//   a move: confirm_discard_changes; unless answered No, data_modified FALSE, the
//     editor's move and the load step;
//   kPrint, kConvert: the editor's print, convert_number;
//   kWrite: the editor's write when data_modified, else report_no_modification;
//   kValuePane, kCharPane, kDataPanel (no flash): the pane's byte edit, then show_buffer.
void act_on_control(Control control, const EditorActions& actions);

// The leave action: flash the close box (flash_button over `flash`), then
// confirm_discard_changes; unless answered No, quit_requested TRUE and data_modified
// FALSE. TRUE when the editor is to end.
bool leave_editor(const Rect& flash);

}  // namespace hexedit
