// The directory tools' form of the browser: it ends either by accepting the directory it
// lists (current_path) or by a cancel, and leaves which in browser_accepted.
//
// Accepting: a left click on the "*" box (which flashes), or Enter or a left click on a
// row that is neither ".." nor a directory: a file, the volume label or a blank row below
// the entries (the attention signal sounds). Cancelling: Esc, Alt+F4, the right button.
// ".." and directory rows list that directory, Tab and the path panel open the drive
// chooser; every read goes through read_directory_guarded, and the window is redrawn
// only after a read that succeeded.
#pragma once

#include <cstdint>

#include "browser/browser_loop.h"

namespace directory_tools {

// The open-entry step of both programs, on the row listing_top + selected_row.
void open_listing_entry(int32_t x, int32_t y);

// The drive chooser's refresh step: the chosen drive (selected_row) current, current_path
// its current directory, the cursor on row 0, the guarded read, and after a good read the
// path, the listing and the cursor row drawn at (x, y).
void change_drive_and_refresh_guarded(int32_t x, int32_t y);

// Waits, taking and dropping a waiting key in every pass, until a pass finds no mouse
// button held or no key waiting (the window's close button is not dropped: it stays for
// the program).
void release_wait();

// delete-directory's browser, and make-directory's, which runs release_wait after its
// drive chooser and after its loop.
inline constexpr browser::BrowserForm kAcceptingForm{
    .open_entry = &open_listing_entry, .drive_refresh = &change_drive_and_refresh_guarded, .accepting = true};
inline constexpr browser::BrowserForm kAcceptingReleaseForm{
    .open_entry = &open_listing_entry, .drive_refresh = &change_drive_and_refresh_guarded,
    .after_drive_choice = &release_wait, .accepting = true, .after_loop = &release_wait};

void browse_accepting();
void browse_accepting_release();

}  // namespace directory_tools
