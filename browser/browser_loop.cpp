/*
 * Runs the browser's modal loop. Each pass reads one key word and, unless that key ended the loop,
 * polls the mouse once. Keys and clicks become scrolling, the drive chooser, the form's open-entry
 * action or closing. All state is shared through vars(): the handlers move listing_top and
 * listing_cursor and redraw, and the loop stops once anything sets browser_done. Hit tests use the
 * rectangles from browser_window, so scrollbar_x, window_bottom_y and scroll_zone_height must
 * already be set by draw_browser_window or set_window_geometry.
 */
#include "browser/browser_loop.h"

#include <algorithm>

#include "browser/browser_window.h"
#include "browser/state.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/mouse.h"
#include "platform/vga/screen.h"
#include "toolbox/drawing.h"
#include "toolbox/state.h"

namespace browser {
namespace {

// Scan codes, compared with the high byte of the key word. The ASCII byte is never looked at, so
// any key with a matching scan code acts alike: Shift+Tab as Tab, keypad 8 as Up in the tests.
constexpr int kScanEsc = 0x01, kScanTab = 0x0F, kScanEnter = 0x1C, kScanHome = 0x47, kScanUp = 0x48,
              kScanPgUp = 0x49, kScanEnd = 0x4F, kScanDown = 0x50, kScanPgDn = 0x51, kScanAltF4 = 0x6B;
// The bottom visible row, 23 with 24 visible rows; the cursor never passes it.
constexpr int32_t kLastRow = kVisibleRows - 1;
// A page is one row less than the window, and a listing of at most 23 entries is never scrolled by
// page.
constexpr int32_t kPageRows = 23;
constexpr int32_t kDrivePanelX = 260;

// Every scroll handler and every close flashes its button through this, also when a key triggered
// it; in the tests each flash takes three clock ticks.
void flash(const Rect& r) { toolbox::flash_button(r.x1, r.y1, r.x2, r.y2); }

// The cursor row is drawn after the listing so its highlight covers the plain row that
// draw_listing just put there.
void redraw(int32_t x, int32_t y) {
  draw_listing(x, y);
  draw_cursor_line(x, y);
}

bool inside(int32_t value, int32_t low, int32_t high) { return low <= value && value <= high; }
bool inside(const Rect& r, int32_t mx, int32_t my) { return inside(mx, r.x1, r.x2) && inside(my, r.y1, r.y2); }
// The scroll column takes a click below a button's top edge, down to its bottom edge.
bool inside_below_top(const Rect& r, int32_t my) { return r.y1 < my && my <= r.y2; }

// The last entry's row when the listing has fewer than 24 entries (0 when empty).
int32_t last_entry_row() { return vars().listing_count > 0 ? vars().listing_count - 1 : 0; }

// "*" box, Esc, Alt+F4 and the right button end the loop here.
void close_window(int32_t x, int32_t y, bool set_cancelled) {
  auto& b = vars();
  if (set_cancelled) b.browser_cancelled = true;
  // The star box flashes however the window closes, Esc and the right button included.
  flash(star_box_rect(x, y));
  b.entry_name.clear();
  b.browser_done = true;
}

// In the accepting form a cancel clears browser_accepted and leaves browser_cancelled alone; in
// any other form it sets browser_cancelled.
void cancel(const BrowserForm& form, int32_t x, int32_t y) {
  if (form.accepting) vars().browser_accepted = false;
  close_window(x, y, !form.accepting);
}

// Only the accepting form takes the star box as acceptance; in other forms it closes exactly as
// Esc does, with browser_cancelled set.
void star_box(const BrowserForm& form, int32_t x, int32_t y) {
  if (form.accepting) vars().browser_accepted = true;
  close_window(x, y, !form.accepting);
}

// The form's refresh step goes to the chooser, and after_drive_choice runs whether or not a drive
// was chosen.
void drive_chooser(const BrowserForm& form, int32_t x, int32_t y) {
  flash(path_panel_rect(x, y));
  choose_drive_and_refresh(kDrivePanelX, y, x, y, true, form.drive_refresh);
  if (form.after_drive_choice) form.after_drive_choice();
}

// selected_row is the visible row (0..23), not listing_top + row. With no open_entry, Enter and
// row clicks only set selected_row.
void open_row(const BrowserForm& form, int32_t x, int32_t y, int32_t row) {
  vars().selected_row = row;
  if (form.open_entry) form.open_entry(x, y);
}

// Home and End redraw without flashing any button.
void home(int32_t x, int32_t y) {
  auto& b = vars();
  b.listing_top = 0;
  b.listing_cursor = 0;
  redraw(x, y);
}

// With 30 entries: top 30 - 24 = 6 and cursor 23, so entry 29 is highlighted. With 10 entries: top
// 0, cursor 9. With none, both are 0.
void end(int32_t x, int32_t y) {
  auto& b = vars();
  b.listing_top = std::max(b.listing_count - kVisibleRows, 0);
  b.listing_cursor = b.listing_count > kLastRow ? kLastRow : last_entry_row();
  redraw(x, y);
}

void handle_key(const BrowserForm& form, int32_t x, int32_t y) {
  switch (vars().key_code >> 8) {
    case kScanEsc:
    case kScanAltF4: cancel(form, x, y); break;
    case kScanTab: drive_chooser(form, x, y); break;
    case kScanEnter: open_row(form, x, y, vars().listing_cursor); break;
    case kScanUp: scroll_line_up(x, y); break;
    case kScanDown: scroll_line_down(x, y); break;
    case kScanPgUp: scroll_page_up(x, y); break;
    case kScanPgDn: scroll_page_down(x, y); break;
    case kScanHome: home(x, y); break;
    case kScanEnd: end(x, y); break;
    default: break;
  }
}

// The caller has already checked x, so each test looks only at y and leaves out the button's top
// edge. At the default origin that gives 52..73, 76..245, 246..415 and 418..439. These spans are
// disjoint, so at most one handler acts. Row 245, shared by the two tracks, counts only for the up
// track, and 74..75 do nothing.
void scroll_column_click(int32_t x, int32_t y, int32_t my) {
  if (inside_below_top(up_track_rect(x, y), my)) scroll_page_up(x, y);
  if (inside_below_top(down_track_rect(x, y), my)) scroll_page_down(x, y);
  if (inside_below_top(up_arrow_rect(x, y), my)) scroll_line_up(x, y);
  if (inside_below_top(down_arrow_rect(x, y), my)) scroll_line_down(x, y);
}

// mx and my are copied before the wait for release, so the position where the button went down
// decides. The highlight is removed first, and only a handler that redraws brings it back. The
// tests are not chained with else: a click at x 24 hits both the star box and the path panel, so
// the loop is marked done and the drive chooser still runs.
void left_click(const BrowserForm& form, int32_t x, int32_t y) {
  const auto& t = toolbox::vars();
  const auto& b = vars();
  const int32_t mx = b.mouse_x, my = b.mouse_y;
  draw_cursor_line_plain(x, y);
  toolbox::wait_mouse_release();
  if (inside(star_box_rect(x, y), mx, my)) star_box(form, x, y);
  if (inside(path_panel_rect(x, y), mx, my)) drive_chooser(form, x, y);
  // The scroll column spans scrollbar_x + 1 to scrollbar_x + box_size, 187..208 at the default
  // origin.
  if (b.scrollbar_x < mx && mx <= b.scrollbar_x + t.box_size) scroll_column_click(x, y, my);
  // The first row's cell starts 4 pixels below the panel top, at 52 for origin y 32. A click at y
  // 68 gives row (68 - 52) / 16 = 1. The limit window_bottom_y + 3 (435) gives (435 - 52) / 16 =
  // 23, so the row never passes 23.
  const int32_t list_top = y + t.char_height + 4;
  if (inside(mx, x + 1, b.scrollbar_x - 1) && inside(my, list_top, b.window_bottom_y + 3))
    open_row(form, x, y, (my - list_top) / t.char_height);
}

void handle_mouse(const BrowserForm& form, int32_t x, int32_t y) {
  auto& b = vars();
  const platform::MouseState m = platform::mouse_state();
  b.mouse_x = m.x;
  b.mouse_y = m.y;
  b.mouse_buttons = static_cast<uint8_t>(m.buttons);
  // A button state equal to neither constant, such as no button, does nothing in this pass.
  if (b.mouse_buttons == platform::kLeftButton) left_click(form, x, y);
  else if (b.mouse_buttons == platform::kRightButton) cancel(form, x, y);
}

}  // namespace

void browse(const BrowserForm& form) {
  auto& b = vars();
  // The outcome flags and entry_name are reset on entry, so values from an earlier run cannot
  // survive into this one.
  b.browser_done = false;
  b.browser_cancelled = false;
  b.label_chosen = false;
  b.browser_accepted = false;
  b.entry_name.clear();
  do {
    // The origin is read afresh on every pass.
    const int32_t x = b.window_origin_x, y = b.window_origin_y;
    b.key_code = platform::read_key_word();
    handle_key(form, x, y);
    // A pass that a key has ended takes no click: a button held while Enter chose an
    // entry must not choose another one, nor cancel the choice.
    if (!b.browser_done) handle_mouse(form, x, y);
  } while (!b.browser_done);
  // after_loop runs before the screen is cleared.
  if (form.after_loop) form.after_loop();
  platform::clear_screen(toolbox::vars().color_background);
}

// Only the cursor moves until it passes row 23. After that the listing scrolls one entry while
// another lies below the window (listing_top + 24 <= listing_count - 1), and the cursor stays on
// 23. With 30 entries the listing stops at top 6.
void scroll_line_down(int32_t x, int32_t y) {
  auto& b = vars();
  flash(down_arrow_rect(x, y));
  ++b.listing_cursor;
  if (b.listing_cursor > kLastRow) {
    if (b.listing_top + kVisibleRows <= b.listing_count - 1) ++b.listing_top;
    b.listing_cursor = kLastRow;
  }
  // Listings of at most 23 entries hold the cursor on their last entry, so 15 Downs over 10
  // entries stop at row 9.
  if (b.listing_count <= kPageRows && b.listing_cursor > last_entry_row()) b.listing_cursor = last_entry_row();
  redraw(x, y);
}

// At row 0 the listing scrolls up one entry when it can; the cursor never goes below 0.
void scroll_line_up(int32_t x, int32_t y) {
  auto& b = vars();
  flash(up_arrow_rect(x, y));
  --b.listing_cursor;
  if (b.listing_cursor < 0) {
    if (b.listing_top >= 1) --b.listing_top;
    b.listing_cursor = 0;
  }
  redraw(x, y);
}

void scroll_page_down(int32_t x, int32_t y) {
  auto& b = vars();
  flash(down_track_rect(x, y));
  // Moves the view a page and keeps the cursor row, stopping where the last entry fills row 23.
  // With 30 entries from top 0, the top becomes min(23, 6) = 6. A short listing has nothing to
  // scroll, so its cursor jumps to the last entry instead.
  if (b.listing_count > kPageRows) b.listing_top = std::min(b.listing_top + kPageRows, b.listing_count - kVisibleRows);
  else b.listing_cursor = last_entry_row();
  redraw(x, y);
}

void scroll_page_up(int32_t x, int32_t y) {
  auto& b = vars();
  flash(up_track_rect(x, y));
  // Going past the start snaps both the view and the cursor to the first entry: from top 6, 6 - 23
  // = -17 becomes top 0 and cursor 0. A short listing already has top 0, so PgUp moves its cursor
  // to row 0.
  if (b.listing_count > kPageRows) b.listing_top -= kPageRows;
  if (b.listing_top <= 0) {
    b.listing_top = 0;
    b.listing_cursor = 0;
  }
  redraw(x, y);
}

}  // namespace browser
