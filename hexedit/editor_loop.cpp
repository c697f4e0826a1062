/*
 * Runs the polling loop that the hex editors share, with each editor supplying its move, load,
 * print and write through EditorActions. run_editor draws the screen and loads the first window,
 * then repeats editor_pass until quit_requested is set, either by a leave that was not answered No
 * or by a failed load. Each pass reads a key word first and falls back to the mouse only when the
 * key has no control, or after a leave by key. Moves and leaves share the discard question, which
 * is read back from toolbox's dialog_choice.
 */
#include "hexedit/editor_loop.h"

#include "hexedit/byte_editing.h"
#include "hexedit/editor_screen.h"
#include "hexedit/state.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/mouse.h"
#include "toolbox/alert_buttons.h"
#include "toolbox/drawing.h"
#include "toolbox/state.h"

namespace hexedit {
namespace {

void flash(const Rect& r) { toolbox::flash_button(r.x1, r.y1, r.x2, r.y2); }

// A move by key or mouse.
void move_window(Control control, const EditorActions& actions) {
  // Only a No answer stops the move. data_modified is cleared before actions.move runs, so the
  // editor's move always sees it FALSE, as its contract requires.
  confirm_discard_changes();
  if (toolbox::vars().dialog_choice == toolbox::YesNo::kNo) return;
  vars().data_modified = false;
  actions.move(control);
  load_window(actions);
}

}  // namespace

void run_editor(const std::string& title, const EditorActions& actions) {
  vars().quit_requested = false;
  draw_editor_screen(title);
  load_window(actions);
  while (!vars().quit_requested) editor_pass(actions);
}

void load_window(const EditorActions& actions) {
  // A failed load skips show_buffer. run_editor's loop then ends before another pass.
  if (!actions.load()) {
    vars().quit_requested = true;
    return;
  }
  show_buffer();
}

bool leave_editor(const Rect& flash_rect) {
  flash(flash_rect);
  confirm_discard_changes();
  if (toolbox::vars().dialog_choice == toolbox::YesNo::kNo) return false;
  vars().quit_requested = true;
  vars().data_modified = false;
  return true;
}

void act_on_control(Control control, const EditorActions& actions) {
  switch (control) {
    case Control::kNone:
      return;
    case Control::kValuePane:
      edit_byte_in_hex_pane();
      show_buffer();
      return;
    case Control::kCharPane:
      edit_byte_in_char_pane();
      show_buffer();
      return;
    case Control::kDataPanel:
      show_buffer();
      return;
    case Control::kClose:
      leave_editor(editor_control(control).flash);
      return;
    // Every control reaching the code below is flashed first. The panes, the data panel and kClose
    // returned above without this flash.
    default:
      break;
  }
  flash(editor_control(control).flash);
  if (is_move(control)) {
    move_window(control, actions);
  } else if (control == Control::kPrint) {
    actions.print();
  } else if (control == Control::kWrite) {
    // Write goes to the editor only when a byte was changed. Otherwise an alert reports that
    // nothing was modified.
    if (vars().data_modified)
      actions.write();
    else
      report_no_modification();
  } else if (control == Control::kConvert) {
    convert_number();
  }
}

void editor_pass(const EditorActions& actions) {
  auto& e = vars();
  e.key_code = platform::read_key_word();
  const Control key_control = control_for_key(e.key_code);
  // A No answer ends the pass. A leave that goes ahead falls through and still samples the mouse;
  // the loop stops once the pass returns.
  if (key_control == Control::kClose) {
    if (!leave_editor(editor_control(Control::kClose).flash)) return;
  } else if (key_control != Control::kNone) {
    act_on_control(key_control, actions);
    return;
  }
  const platform::MouseState mouse = platform::mouse_state();
  e.mouse_x = mouse.x;
  e.mouse_y = mouse.y;
  e.mouse_buttons = static_cast<uint8_t>(mouse.buttons);
  // Buttons are compared for equality, so only exactly kLeftButton or kRightButton acts, and any
  // other combination does nothing.
  if (e.mouse_buttons == platform::kLeftButton)
    act_on_control(control_at(e.mouse_x, e.mouse_y), actions);
  else if (e.mouse_buttons == platform::kRightButton)
    leave_editor(right_button_close_flash());
}

}  // namespace hexedit
