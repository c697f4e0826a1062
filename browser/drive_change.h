// The browser's drive change: Tab or a click on the path panel shows the drive panel
// beside the window (without a title); a drive taken by its letter key or button becomes
// the current drive and its current directory is listed in the browser at once.
#pragma once

#include <cstdint>

namespace browser {

// A refresh step: takes the drive of selected_row (0 = A:) over into the browser whose
// window origin is (x, y).
using DriveRefresh = void (*)(int32_t x, int32_t y);

// Makes drive selected_row + 1 (1 = A:) current, sets current_path to its current
// directory ("C:\" or "C:\DOS\"), puts the cursor on row 0, lists it and redraws the
// path, the listing and the cursor row at (x, y). A drive without a disk lists nothing.
// When DOS cannot report the drive's current directory the program ends with error 59.
void change_drive_and_refresh(int32_t x, int32_t y);

// The drive dialogue on the plain drive panel at (x, y) (the browser opens it at
// (260, window_origin_y)). A chosen drive leaves its letter code in current_drive_letter
// and its index in selected_row; with refresh TRUE, `refresh_step` then takes it over
// into the browser at (bx, by). Esc, Alt+F4 and the right button cancel
// (current_drive_letter 0) and leave directory, listing and cursor as they were. The
// panel area (x - 12, y - 12)-(x + 122, y + 412) is black afterwards.
void choose_drive_and_refresh(int32_t x, int32_t y, int32_t bx, int32_t by, bool refresh,
                              DriveRefresh refresh_step = &change_drive_and_refresh);

// The first steps of change_drive_and_refresh, for refresh steps of other forms: the
// drive of selected_row current, current_path its current directory, the cursor on row 0.
void take_chosen_drive();

}  // namespace browser
