// What the three dialogs share: the layer's state, the roles of the colour pairs, the
// keeper that gives back the screen and the drawing state, the poller of keys and mouse,
// and small helpers for lists separated by "|".
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dialogs/look.h"
#include "platform/bios/mouse.h"
#include "platform/machine/closing.h"
#include "platform/vga/screen.h"

namespace platform::dialogs {

struct ColorPair {
  int first = 0;
  int second = 0;
};

// The layer's state: one per machine, reset by the start hook.
struct DialogState {
  std::array<ColorPair, 9> pairs{};
  // The file selector's own current directory ("C:\DUMPS\"), empty until first used.
  std::string selector_directory;
};
DialogState& dialog_state();

// The pairs as the layer sets them at start.
std::array<ColorPair, 9> default_pairs();

// What each pair paints:
//   0 alert, selector: text, face   1 pop-up: items, face
//   2 titles and directory names, title rule and stop sign
//   3 lists and fields: text, background
//   4 edges: lit, shadowed       5 highlight: bar, text on it
//   6 focus frame, outline       7 file selector title: text, bar
//   8 signs on icons, stop body
ColorPair pair(int number);

// The look of buttons and panels in a dialog whose face and text come from `body_pair`.
LookColors look_colors(int body_pair);

// A rectangle, corners inclusive.
struct Rect {
  int x1 = 0, y1 = 0, x2 = -1, y2 = -1;
  bool contains(int x, int y) const { return x >= x1 && x <= x2 && y >= y1 && y <= y2; }
  int width() const { return x2 - x1 + 1; }
  int height() const { return y2 - y1 + 1; }
};

// The index of the first rectangle holding (x, y), or -1.
int rect_at(const std::vector<Rect>& rects, int x, int y);

// A rectangle of size w x h at (x, y), moved so that it lies inside the screen.
Rect keep_on_screen(int x, int y, int w, int h);

// While a dialog is open: saves the screen under its box and the caller's drawing state,
// draws on the whole screen in replace mode, and gives both back when it closes.
class ScreenKeeper {
 public:
  explicit ScreenKeeper(const Rect& box);
  ~ScreenKeeper();
  ScreenKeeper(const ScreenKeeper&) = delete;
  ScreenKeeper& operator=(const ScreenKeeper&) = delete;

 private:
  Rect box_;
  ScreenImage under_;
  SavedDrawingState caller_state_;
};

// A dialog's box: the outline and a raised panel filled with the face colour.
void draw_dialog_box(const Rect& box, const LookColors& colors);

// One poll of the keyboard, then of the mouse, as the dialogs' loops see it.
struct DialogEvent {
  // kClose: the window's close button or Alt+F4, which the poller hands on to the program
  // once the dialog has closed.
  enum Kind { kNone, kKey, kPress, kMove, kClose } kind = kNone;
  int key = 0;     // kKey: the key word
  int button = 0;  // kPress: kLeftButton or kRightButton
  int x = 0, y = 0;  // the pointer; kPress: where the button went down
};

// Declared in a dialog's entry before anything else, so that it ends last: a close that
// the dialog took or kept (InputPoller) is handed on to the program (hand_on_close) once
// the dialog has closed and recorded what it gave. `answer` says what the dialog's answer
// then is.
class CloseHandOn {
 public:
  explicit CloseHandOn(CloseAnswer answer) : answer_(answer) {}
  ~CloseHandOn() {
    if (taken_) hand_on_close(answer_);
  }
  CloseHandOn(const CloseHandOn&) = delete;
  CloseHandOn& operator=(const CloseHandOn&) = delete;
  void take() { taken_ = true; }

 private:
  CloseAnswer answer_;
  bool taken_ = false;
};

class InputPoller {
 public:
  // Presses made before the dialog opens, and buttons still down then, do not count. A
  // close read goes to `close`, which hands it on when the dialog has closed.
  explicit InputPoller(CloseHandOn& close);
  InputPoller(const InputPoller&) = delete;
  InputPoller& operator=(const InputPoller&) = delete;
  // Keys first (the close as kClose, never as a key); then the presses in the order they were made, so that a quick click
  // between two polls is not lost; then a move of the pointer.
  DialogEvent next();
  // After a press: follows the pointer until the button is up, calling moved(x, y) at
  // each position read; returns the position where the button came up.
  template <typename Moved>
  DialogEvent follow(Moved moved);
  // After a press on `area`: waits until the button is up; TRUE when it came up inside
  // the area. pressed(TRUE/FALSE) redraws the pressed look as the pointer enters and
  // leaves the area.
  template <typename Redraw>
  bool track(const Rect& area, Redraw pressed);
  // Waits until the button of the last press is up.
  void wait_release() {
    follow([](int, int) {});
  }

 private:
  // One read of the mouse: TRUE when the button of the last press is up.
  bool poll_release(DialogEvent& at);
  ButtonPress last_press_;
  CloseHandOn& close_;
  int x_ = 0, y_ = 0;
};

template <typename Moved>
DialogEvent InputPoller::follow(Moved moved) {
  DialogEvent at;
  while (!poll_release(at)) moved(at.x, at.y);
  return at;
}

template <typename Redraw>
bool InputPoller::track(const Rect& area, Redraw pressed) {
  bool inside = true;
  pressed(true);
  const DialogEvent at = follow([&](int x, int y) {
    const bool now = area.contains(x, y);
    if (now != inside) pressed(now);
    inside = now;
  });
  if (!area.contains(at.x, at.y)) {
    if (inside) pressed(false);
    return false;
  }
  return true;
}

// --- Keys -------------------------------------------------------------------------------
// The character of a key word (0 for an extended key).
inline int key_char(int word) { return word & 0xFF; }
// The scan code of an extended key (0 for an ordinary character).
inline int extended_scan(int word) {
  const int c = word & 0xFF;
  return (c == 0 || c == 0xE0) ? (word >> 8) & 0xFF : 0;
}
inline constexpr int kScanUp = 0x48, kScanDown = 0x50, kScanLeft = 0x4B, kScanRight = 0x4D, kScanPgUp = 0x49,
                     kScanPgDn = 0x51, kScanHome = 0x47, kScanEnd = 0x4F, kScanDel = 0x53;
inline bool is_enter(int word) { return key_char(word) == 13; }
inline bool is_esc(int word) { return key_char(word) == 27; }
// TRUE when the key is the hot-key letter of a label (either case).
bool matches_hot_key(int word, std::string_view label);
// The index of the first label whose hot key the key is, or -1.
int hot_key_index(const std::vector<std::string>& labels, int word);

// --- Texts ------------------------------------------------------------------------------
// The parts of a text separated by "|".
std::vector<std::string> split_bars(std::string_view text);
// At most `columns` characters of a text.
std::string clip_text(std::string_view text, int columns);
// Text in replace-free (transparent) mode at (x, baseline y) in the 8 x 16 font.
void draw_plain_text(int x, int y, std::string_view text, int color);

}  // namespace platform::dialogs
