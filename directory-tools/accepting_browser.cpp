/*
 * Supplies the directory tools' browser steps. Opening a row lists the entered directory, or, when
 * the row yields no path, sounds the alarm and accepts the listed directory. The drive step
 * rereads the same way, and redrawing follows only a read that succeeded.
 */
#include "directory-tools/accepting_browser.h"

#include "browser/browser_window.h"
#include "browser/drive_change.h"
#include "browser/entry_actions.h"
#include "browser/state.h"
#include "directory-tools/guarded_reader.h"
#include "directory-tools/state.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/mouse.h"
#include "toolbox/small_dialogs.h"
#include "toolbox/state.h"

namespace directory_tools {
namespace {

// The guarded read of current_path, and after a good one the window's contents redrawn.
void read_and_redraw(int32_t x, int32_t y) {
  read_directory_guarded();
  if (!vars().dir_read_ok) return;
  browser::draw_path_line(x, y);
  browser::draw_listing(x, y);
  browser::draw_cursor_line(x, y);
}

}  // namespace

void open_listing_entry(int32_t x, int32_t y) {
  auto& b = browser::vars();
  // The visible row plus listing_top gives the listing index: top 24 and row 3 give entry 27.
  const std::string path = browser::entered_path(b.listing_top + b.selected_row);
  if (path.empty()) {
    toolbox::sound_alarm();
    b.browser_accepted = true;
    b.browser_done = true;
    return;
  }
  browser::clear_marks();
  toolbox::vars().current_path = path;
  read_and_redraw(x, y);
}

void change_drive_and_refresh_guarded(int32_t x, int32_t y) {
  browser::take_chosen_drive();
  read_and_redraw(x, y);
}

void release_wait() {
  bool held = false, waiting = false;
  // A do-while, so one waiting key is always taken, even with no button held.
  do {
    held = platform::mouse_buttons() != 0;
    waiting = platform::take_any_key();
  } while (held && waiting);
}

void browse_accepting() { browser::browse(kAcceptingForm); }

void browse_accepting_release() { browser::browse(kAcceptingReleaseForm); }

}  // namespace directory_tools
