/*
 * Shared helpers for the dialogs. They take colour roles from the pair table, find which rectangle
 * a point falls in, and place boxes on screen. ScreenKeeper saves the pixels under a box when
 * built and puts them back when destroyed. InputPoller turns keyboard and mouse polling into one
 * event per call and hands Alt+F4 to the CloseHandOn it shares with the dialog. Labels are split
 * on "|", and hot keys come from the look's "_" marks.
 */
#include "kit.h"

#include <algorithm>
#include <cctype>

#include "platform/bios/keyboard.h"
#include "platform/bios/mouse.h"

namespace platform::dialogs {

// at() throws for a number outside the table, unlike the public getters, which raise the machine's
// error.
ColorPair pair(int number) { return dialog_state().pairs.at(static_cast<size_t>(number)); }

// Face and text come from the dialog's own pair (second, then first). Edges, the focus accent and
// the highlight text always come from pairs 4, 6 and 5.
LookColors look_colors(int body_pair) {
  LookColors colors;
  colors.face = pair(body_pair).second;
  colors.text = pair(body_pair).first;
  colors.light = pair(4).first;
  colors.dark = pair(4).second;
  colors.accent = pair(6).first;
  colors.accent_text = pair(5).second;
  return colors;
}

// The first rectangle that contains the point wins, so overlapping entries go to the lower index;
// -1 when none contains it.
int rect_at(const std::vector<Rect>& rects, int x, int y) {
  for (size_t i = 0; i < rects.size(); ++i)
    if (rects[i].contains(x, y)) return static_cast<int>(i);
  return -1;
}

// Clamps the top-left corner so the box fits; a box larger than the screen is pinned at 0.
// Example: x 600, w 100 on a 640-wide screen gives x 540, rectangle 540-639.
Rect keep_on_screen(int x, int y, int w, int h) {
  x = std::clamp(x, 0, std::max(0, screen_width() - w));
  y = std::clamp(y, 0, std::max(0, screen_height() - h));
  return {x, y, x + w - 1, y + h - 1};
}

ScreenKeeper::ScreenKeeper(const Rect& box)
    : box_(box) {
  // Resetting the view first makes the save, and the drawing after it, use whole-screen
  // coordinates.
  reset_view();
  under_ = save_rectangle(box.x1, box.y1, box.x2, box.y2);
  set_write_mode(WriteMode::kReplace);
  set_line_style(0xFFFF);
  set_line_width(1);
  set_font_height(16);
  set_bold(false);
}

ScreenKeeper::~ScreenKeeper() {
  // The view is reset again so the restored pixels land at the box's screen position, whatever
  // view the dialog left.
  reset_view();
  put_image(box_.x1, box_.y1, under_);
}

void draw_dialog_box(const Rect& box, const LookColors& colors) {
  set_write_mode(WriteMode::kReplace);
  set_first_color(pair(6).second);
  draw_rectangle(box.x1, box.y1, box.x2, box.y2);
  // A one-pixel outline in pair 6's second colour, then the raised panel one pixel inside it.
  draw_raised_panel(box.x1 + 1, box.y1 + 1, box.x2 - 1, box.y2 - 1, colors.face, colors);
}

InputPoller::InputPoller(CloseHandOn& close)
    : close_(close) {
  const MouseState m = mouse_state();
  // Presses made before the dialog opened are dropped and the last press counts as released, so a
  // button already held counts only after it is released and pressed again.
  flush_button_presses();
  last_press_.released = true;
  x_ = m.x;
  y_ = m.y;
}

// At most one event per call, by priority: Alt+F4, a key, a button press, then a move. An event
// left at its default kind means nothing happened.
DialogEvent InputPoller::next() {
  DialogEvent event;
  const int word = read_key_word();
  if (word == keys::kAltF4) {
    close_.take();
    event.kind = DialogEvent::kClose;
    return event;
  }
  const MouseState m = mouse_state();
  event.x = m.x;
  event.y = m.y;
  // The position is stored on every call, so a move is reported once per actual movement.
  const bool moved = m.x != x_ || m.y != y_;
  x_ = m.x;
  y_ = m.y;
  if (word != 0) {
    event.kind = DialogEvent::kKey;
    event.key = word;
  } else if (const auto press = take_button_press()) {
    last_press_ = *press;
    event.kind = DialogEvent::kPress;
    event.button = press->button;
    // The press's own coordinates replace the current ones, since the mouse may have moved since
    // the press.
    event.x = press->x;
    event.y = press->y;
  } else if (moved) {
    event.kind = DialogEvent::kMove;
  }
  return event;
}

// True once the last press's button is up, with `at` set to where it was let go; false while it is
// still held, so callers poll until the click is complete.
bool InputPoller::poll_release(DialogEvent& at) {
  if (last_press_.released) {
    at.x = last_press_.release_x;
    at.y = last_press_.release_y;
    return true;
  }
  key_waiting();  // idle time for the machine; a key typed meanwhile stays waiting
  const MouseState m = mouse_state();
  x_ = at.x = m.x;
  y_ = at.y = m.y;
  // Only the pressed button's bit counts; other held buttons do not delay the release.
  if (m.buttons & last_press_.button) return false;
  last_press_.released = true;
  last_press_.release_x = m.x;
  last_press_.release_y = m.y;
  return true;
}

bool matches_hot_key(int word, std::string_view label) {
  const int c = key_char(word);
  const char hot = label_hot_key(label);
  // A word with no character, or a label without a hot key, never matches.
  if (c == 0 || hot == 0) return false;
  return std::toupper(c) == std::toupper(static_cast<unsigned char>(hot));
}

int hot_key_index(const std::vector<std::string>& labels, int word) {
  for (size_t i = 0; i < labels.size(); ++i)
    if (matches_hot_key(word, labels[i])) return static_cast<int>(i);
  return -1;
}

// Always gives at least one part and keeps empty ones: "a||b" gives three parts, "" gives one
// empty part.
std::vector<std::string> split_bars(std::string_view text) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t bar = text.find('|', start);
    parts.emplace_back(text.substr(start, bar == std::string_view::npos ? std::string_view::npos : bar - start));
    if (bar == std::string_view::npos) return parts;
    start = bar + 1;
  }
}

std::string clip_text(std::string_view text, int columns) {
  // Negative columns give the empty string.
  return std::string(text.substr(0, static_cast<size_t>(std::max(columns, 0))));
}

void draw_plain_text(int x, int y, std::string_view text, int color) {
  set_write_mode(WriteMode::kTransparent);
  set_font_height(16);
  set_first_color(color);
  draw_text(x, y, text);
  set_write_mode(WriteMode::kReplace);
}

}  // namespace platform::dialogs
