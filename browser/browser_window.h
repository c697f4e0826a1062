// The browser window: a modal list at the top left of the screen with the current path
// in a panel above it, a "*" box that closes it, and a scroll column with arrows and two
// page tracks. It shows 24 rows of the listing, each the first 22 columns of a
// ListingLine (name, extension, size).
//
// The program sets window_origin_x and window_origin_y (2 and 32 in every program);
// draw_browser_window derives scrollbar_x, window_bottom_y and scroll_zone_height from
// them (186, 432 and 170 with the 8 x 16 cell and box_size 22). The layout for (2, 32):
//
//   title frame      (2, 31)-(208, 12)   title centred on x 105, baseline 30
//   "*" box          (2, 32)-(24, 50)    path panel (24, 32)-(208, 50), text at (30, 50)
//   list panel       (2, 51)-(186, 439)  row i at (10, 69 + 16 i), i = 0..23
//   up arrow         (187, 51)-(209, 73) "Up" track (187, 75)-(209, 245)
//   "Dn" track       (187, 245)-(209, 415) down arrow (187, 417)-(209, 439)
//
// The listing state keeps 0 <= listing_top <= max(listing_count - 24, 0) and
// 0 <= listing_cursor <= 23, with the cursor not past the last entry of a listing of
// fewer than 24 entries; the cursor's entry is listing_top + listing_cursor.
#pragma once

#include <cstdint>
#include <string>

namespace browser {

// A rectangle of the window, corners included.
struct Rect {
  int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  bool operator==(const Rect&) const = default;
};

// The elements of the window at the origin (x, y), from the layout variables (valid
// once draw_browser_window has set them) and the contract variables.
Rect star_box_rect(int32_t x, int32_t y);
Rect path_panel_rect(int32_t x, int32_t y);
Rect up_arrow_rect(int32_t x, int32_t y);
Rect down_arrow_rect(int32_t x, int32_t y);
Rect up_track_rect(int32_t x, int32_t y);
Rect down_track_rect(int32_t x, int32_t y);
// The baseline of visible row i.
int32_t listing_row_y(int32_t y, int32_t row);

// scrollbar_x, window_bottom_y and scroll_zone_height from the origin (x, y).
void set_window_geometry(int32_t x, int32_t y);

// The start values of a program with the browser: the window at (2, 32) with its derived
// geometry, listing_top and listing_cursor 0, the listing arrays of rows 0 to 1024 empty.
void set_browser_start_values();

// Sets scrollbar_x, window_bottom_y and scroll_zone_height from (x, y) and draws the
// window without its contents; every program passes program_title as the title.
void draw_browser_window(int32_t x, int32_t y, const std::string& title);

// A path longer than `columns` (at least 7) characters as its first 3 characters, "..."
// and its last columns - 6 (C:\...HA\DELTA\); a shorter one unchanged.
std::string shortened_path(const std::string& path, size_t columns);

// current_path in the path panel, in color_text on color_button: padded with blanks to
// 22 characters, or, when longer, shortened_path to 22 (the first 3, "..." and the last 16).
void draw_path_line(int32_t x, int32_t y);

// The 24 visible rows in black on light grey (color_background on color_button).
void draw_listing(int32_t x, int32_t y);

// The cursor row highlighted: light grey on black.
void draw_cursor_line(int32_t x, int32_t y);

// The cursor row in the normal colours again (the highlight removed).
void draw_cursor_line_plain(int32_t x, int32_t y);

// listing_cursor = 0; run before a new listing is read.
void clear_marks();

// The window at (window_origin_x, window_origin_y) with program_title, current_path and
// the listing of current_path read afresh, the cursor on row 0: what a file program shows
// before browse.
void open_browser_window();

}  // namespace browser
