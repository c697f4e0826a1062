// The browser loop: keys and the mouse move a highlighted cursor row and scroll the
// listing; Enter or a left click on a row hands the row to the program's open-entry
// action; Tab or a click on the path panel opens the drive chooser; Esc, Alt+F4, the
// "*" box or the right button close the browser. When browse returns the screen is
// cleared, the outcome lies in entry_name, browser_cancelled, label_chosen,
// entry_attribute or browser_accepted, current_path names the directory last listed and
// the listing variables still hold its listing.
//
// Before browse the program shows the window with the cursor on row 0
// (open_browser_window, or its own steps).
//
// Keys, by scan code: Esc, Alt+F4 close; Tab (and Shift+Tab) drive chooser; Enter the
// action on the cursor row; Up, Down, PgUp, PgDn scroll (flashing their button); Home,
// End the first and the last entries.
//
// Left click, after the cursor row's highlight is removed and the button released, at
// the position where it went down (each test on its own, for the window at (2, 32)):
//   "*" box       2..24   x 32..50   close (in the accepting form: accept)
//   path panel    24..208 x 32..50   the drive chooser, as Tab
//   scroll column 187..208, y 52..73 line up, 76..245 page up, 246..415 page down,
//                 418..439 line down
//   list          3..185  x 52..435  row (y - 52) / 16: the open-entry action
#pragma once

#include <cstdint>

#include "browser/drive_change.h"
#include "browser/entry_actions.h"

namespace browser {

// A procedure of the browser that acts on the window at (x, y).
using WindowAction = void (*)(int32_t x, int32_t y);

// What differs between the programs that run the browser.
//
// An open-entry action runs with selected_row set (the row may be a blank filler row)
// and must leave the window in one of three states: it has listed another directory
// (clear_marks, current_path changed, the listing read, the path, listing and cursor row
// drawn); or it has ended the browser (browser_done TRUE, its choice in entry_name and
// the program's flags); or it has refused the row with a bell and drawn the cursor row
// highlighted again. (A click has removed the highlight before the action runs.)
struct BrowserForm {
  WindowAction open_entry = nullptr;            // Enter or a click on a row (required)
  // The drive chooser's refresh step (choose_drive_and_refresh).
  DriveRefresh drive_refresh = &change_drive_and_refresh;
  void (*after_drive_choice)() = nullptr;       // run after every drive chooser, chosen or not
  // The directory tools' form: the "*" box accepts the listed directory (browser_accepted
  // TRUE), Esc, Alt+F4 and the right button cancel (browser_accepted FALSE), and
  // browser_cancelled is never set.
  bool accepting = false;
  void (*after_loop)() = nullptr;               // run when the loop ends, before the screen is cleared
};

// The forms of the two programs that choose a file.
namespace forms {
inline constexpr BrowserForm kFileEditor{.open_entry = &open_browser_entry};
inline constexpr BrowserForm kFileTrace{.open_entry = &choose_file_entry};
}  // namespace forms

// The modal loop at (window_origin_x, window_origin_y); returns with the screen cleared.
// At its start browser_done, browser_cancelled, label_chosen and browser_accepted are
// FALSE and entry_name is "".
void browse(const BrowserForm& form);

// The cursor one row down or up, scrolling the listing at the window's edge; a page
// (23 rows) down or up. Each flashes its button (the arrows, the "Dn" and "Up" tracks),
// also when run for a key, and redraws the listing and the cursor row.
void scroll_line_down(int32_t x, int32_t y);
void scroll_line_up(int32_t x, int32_t y);
void scroll_page_down(int32_t x, int32_t y);
void scroll_page_up(int32_t x, int32_t y);

}  // namespace browser
