/*
 * Draws the browser window and computes where its parts lie. Every rectangle and row position
 * comes from the window origin, the toolbox cell metrics (char_width, char_height, box_size) and
 * the three layout variables that set_window_geometry stores. Those variables must be set,
 * directly or through draw_browser_window, before any rectangle is asked for. Rows are drawn from
 * listing_lines starting at listing_top, and the cursor row is the same row redrawn with swapped
 * colours. open_browser_window runs the steps in the order a program needs before browse.
 */
#include "browser/browser_window.h"

#include "browser/directory_reader.h"
#include "browser/state.h"
#include "platform/vga/screen.h"
#include "toolbox/drawing.h"
#include "toolbox/state.h"

namespace browser {
namespace {

using platform::WriteMode;
// Columns of a listing row and of the path line that fit the panel.
constexpr size_t kShownColumns = 22;
// Characters kept from the front of a shortened path.
constexpr size_t kPathHead = 3;

// The first 22 columns of a listing row, blank-padded (a row left empty by an
// interrupted read still covers what was drawn there before).
std::string shown_part(const std::string& line) {
  std::string text = line.substr(0, kShownColumns);
  text.resize(kShownColumns, ' ');
  return text;
}

// row is the visible row, and its entry is listing_top + row. An index past listing_lines draws
// blanks rather than reading out of range. Text starts one cell right of the origin: x 10 at
// origin 2 with 8-pixel cells.
void draw_row(int32_t x, int32_t y, int32_t row, int16_t fg, int16_t bg) {
  const auto& t = toolbox::vars();
  const auto& b = vars();
  platform::set_write_mode(WriteMode::kReplace);
  // Both colours are set on each call, so the same row can be drawn plain or highlighted.
  platform::set_colors(fg, bg);
  const size_t index = static_cast<size_t>(b.listing_top + row);
  const std::string& line = index < b.listing_lines.size() ? b.listing_lines[index] : std::string();
  platform::draw_text(x + t.char_width, listing_row_y(y, row), shown_part(line));
}

void draw_plain_button(const std::string& label, const Rect& r) {
  toolbox::draw_button(label, r.x1, r.y1, r.x2, r.y2, false, toolbox::vars().color_button);
}

}  // namespace

Rect star_box_rect(int32_t x, int32_t y) {
  const auto& t = toolbox::vars();
  // At (2, 32) with box_size 22 and 16-pixel cells: (2, 32)-(24, 50).
  return {x, y, x + t.box_size, y + t.char_height + 2};
}

Rect path_panel_rect(int32_t x, int32_t y) {
  const auto& t = toolbox::vars();
  // Starts on the star box's right edge, so x 24 belongs to both, and ends at the scroll column's
  // right edge, 208.
  return {x + t.box_size, y, vars().scrollbar_x + t.box_size, y + t.char_height + 2};
}

Rect up_arrow_rect(int32_t, int32_t y) {
  const auto& t = toolbox::vars();
  const int32_t sx = vars().scrollbar_x;
  // Just under the path panel: y 32 + 16 + 3 = 51 to 73, and x 187..209 for scrollbar_x 186.
  return {sx + 1, y + t.char_height + 3, sx + t.box_size + 1, y + t.char_height + t.box_size + 3};
}

Rect down_arrow_rect(int32_t, int32_t) {
  const auto& t = toolbox::vars();
  const auto& b = vars();
  // Anchored to window_bottom_y, not to the origin: 432 gives 417..439.
  return {b.scrollbar_x + 1, b.window_bottom_y - t.box_size + 7, b.scrollbar_x + t.box_size + 1, b.window_bottom_y + 7};
}

Rect up_track_rect(int32_t, int32_t y) {
  const auto& t = toolbox::vars();
  const auto& b = vars();
  // Two pixels below the up arrow's bottom (73): 32 + 16 + 22 + 5 = 75, ending at 75 + 170 = 245.
  const int32_t top = y + t.char_height + t.box_size + 5;
  return {b.scrollbar_x + 1, top, b.scrollbar_x + t.box_size + 1, top + b.scroll_zone_height};
}

Rect down_track_rect(int32_t, int32_t) {
  const auto& t = toolbox::vars();
  const auto& b = vars();
  // Two pixels above the down arrow (417): 432 - 22 + 5 = 415, starting at 415 - 170 = 245, the up
  // track's bottom row.
  const int32_t bottom = b.window_bottom_y - t.box_size + 5;
  return {b.scrollbar_x + 1, bottom - b.scroll_zone_height, b.scrollbar_x + t.box_size + 1, bottom};
}

int32_t listing_row_y(int32_t y, int32_t row) {
  const auto& t = toolbox::vars();
  // Row 0's baseline is 32 + 32 + 5 = 69 at y 32; row 23's is 69 + 23 * 16 = 437.
  return y + 2 * t.char_height + 5 + row * t.char_height;
}

void set_window_geometry(int32_t x, int32_t y) {
  const auto& t = toolbox::vars();
  auto& b = vars();
  // 23 cells right of x: 2 + 184 = 186.
  b.scrollbar_x = x + 23 * t.char_width;
  // 25 cells below y: 32 + 400 = 432.
  b.window_bottom_y = y + 25 * t.char_height;
  // Half the span from the up track's top to the down track's bottom: (415 - 75) / 2 = 170, so the
  // two tracks meet on one row.
  b.scroll_zone_height =
      ((b.window_bottom_y - t.box_size + 5) - (y + t.char_height + t.box_size + 5)) / 2;
}

void set_browser_start_values() {
  auto& b = vars();
  b.window_origin_x = 2;
  b.window_origin_y = 32;
  set_window_geometry(b.window_origin_x, b.window_origin_y);
  b.listing_top = 0;
  b.listing_cursor = 0;
  // Rows 0 to kListingLimit are all present and empty, so draw_row finds a blank string for every
  // unread row.
  b.listing_lines.assign(kListingLimit + 1, std::string());
  b.listing_attributes.assign(kListingLimit + 1, 0);
}

void draw_browser_window(int32_t x, int32_t y, const std::string& title) {
  const auto& t = toolbox::vars();
  auto& b = vars();
  // Geometry comes first because every rectangle below reads it.
  set_window_geometry(x, y);

  // The title frame rises from just above the origin: (2, 31) to (208, 12).
  toolbox::draw_3d_frame(x, y - 1, b.scrollbar_x + t.box_size, y - t.char_height - 4);
  platform::set_write_mode(WriteMode::kReplace);
  platform::set_colors(t.color_status_line, t.color_background);
  // Centred on the frame's midpoint, (186 + 2 + 22) / 2 = 105.
  toolbox::draw_text_centered(title, (b.scrollbar_x + x + t.box_size) / 2, y - (t.char_height - t.text_line_height));
  // The list panel reaches 7 pixels below window_bottom_y, to 439, level with the down arrow's
  // bottom.
  toolbox::draw_3d_panel(x, y + t.char_height + 3, b.scrollbar_x, b.window_bottom_y + 7, t.color_button);
  const Rect path = path_panel_rect(x, y);
  toolbox::draw_3d_panel(path.x1, path.y1, path.x2, path.y2, t.color_button);
  draw_plain_button("*", star_box_rect(x, y));
  draw_plain_button("Up", up_track_rect(x, y));
  draw_plain_button("Dn", down_track_rect(x, y));
  draw_plain_button(std::string(1, '\x1E'), up_arrow_rect(x, y));
  draw_plain_button(std::string(1, '\x1F'), down_arrow_rect(x, y));
}

std::string shortened_path(const std::string& path, size_t columns) {
  if (path.size() <= columns) return path;
  const std::string dots = "...";
  return path.substr(0, kPathHead) + dots + path.substr(path.size() - (columns - kPathHead - dots.size()));
}

void draw_path_line(int32_t x, int32_t y) {
  const auto& t = toolbox::vars();
  const std::string& path = t.current_path;
  std::string text = shortened_path(path, kShownColumns);
  // Padded to 22 so a shorter path covers every character of a longer one drawn before.
  text.resize(kShownColumns, ' ');
  platform::set_write_mode(WriteMode::kReplace);
  platform::set_colors(t.color_text, t.color_button);
  // At x + box_size + 6 and y + char_height + 2, which is (30, 50) at the default origin.
  platform::draw_text(x + t.box_size + 6, y + t.char_height + 2, text);
}

void draw_listing(int32_t x, int32_t y) {
  const auto& t = toolbox::vars();
  // Every row is drawn plain, the cursor row included; callers follow with draw_cursor_line to
  // restore the highlight.
  for (int32_t row = 0; row < kVisibleRows; ++row) draw_row(x, y, row, t.color_background, t.color_button);
}

void draw_cursor_line(int32_t x, int32_t y) {
  const auto& t = toolbox::vars();
  draw_row(x, y, vars().listing_cursor, t.color_button, t.color_background);
}

void draw_cursor_line_plain(int32_t x, int32_t y) {
  const auto& t = toolbox::vars();
  draw_row(x, y, vars().listing_cursor, t.color_background, t.color_button);
}

// Only the cursor is reset; listing_top keeps its value.
void clear_marks() { vars().listing_cursor = 0; }

void open_browser_window() {
  const auto& b = vars();
  const int32_t x = b.window_origin_x, y = b.window_origin_y;
  // draw_browser_window also sets the geometry that the later steps use.
  draw_browser_window(x, y, toolbox::vars().program_title);
  draw_path_line(x, y);
  // The cursor goes to row 0 before read_directory fills the listing for current_path, and then
  // the rows and the highlight are drawn from the new listing.
  clear_marks();
  read_directory();
  draw_listing(x, y);
  draw_cursor_line(x, y);
}

}  // namespace browser
