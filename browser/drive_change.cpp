/*
 * Drive switching for the browser: the dialogue stores the chosen drive as selected_row, and a
 * refresh step makes that drive current, reads its current directory and redraws the listing.
 */
#include "browser/drive_change.h"

#include "browser/browser_window.h"
#include "browser/directory_reader.h"
#include "browser/state.h"
#include "toolbox/drive_panel.h"
#include "toolbox/frame.h"
#include "toolbox/state.h"
#include "toolbox/system_queries.h"

namespace browser {

void choose_drive_and_refresh(int32_t x, int32_t y, int32_t bx, int32_t by, bool refresh, DriveRefresh refresh_step) {
  const auto& t = toolbox::vars();
  toolbox::choose_drive(x, y, &toolbox::draw_drive_panel_plain);
  // A cancel leaves selected_row and everything else untouched.
  if (t.current_drive_letter == 0) return;
  // 'C' gives row 2.
  vars().selected_row = t.current_drive_letter - 'A';
  if (refresh && refresh_step) refresh_step(bx, by);
}

void take_chosen_drive() {
  // The drive is selected before its current directory is asked for.
  toolbox::select_drive_letter('A' + vars().selected_row);
  toolbox::vars().current_path = toolbox::get_current_directory();
  clear_marks();
}

void change_drive_and_refresh(int32_t x, int32_t y) {
  take_chosen_drive();
  read_directory();
  draw_path_line(x, y);
  draw_listing(x, y);
  draw_cursor_line(x, y);
}

}  // namespace browser
