// A look at the machine's windows: a text in window 1 that scrolls by keys, arrows, track
// clicks and sliders, moves, changes size, enlarges and shrinks; a second, plain window
// lies beside it. Esc, the close box or the right button end it.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/bios/keyboard.h"
#include "platform/bios/mouse.h"
#include "platform/machine/program.h"
#include "platform/vga/screen.h"
#include "platform/windows/windows.h"

namespace {

using namespace platform;

// The text's size: the sliders and the scroll limits are scaled by these two.
constexpr int kLines = 120;
constexpr int kLineWidth = 90;

// The scroll offsets and the window state: before_full starts at a 60, 40, 420 x 300 frame because
// the window opens at the full screen with full true, so the first full-box click shrinks it to
// that; before_shrink holds the frame saved when the window becomes the small icon.
struct Viewer {
  int first_line = 0;
  int first_column = 0;
  WindowFrame before_full{60, 40, 420, 300};
  WindowFrame before_shrink;
  bool full = true;
  bool shrunk = false;
};

// Repeats the phrase after "Line n: " until at least kLineWidth characters, then cuts to exactly
// 90.
std::string line_text(int i) {
  std::string text = "Line " + std::to_string(i + 1) + ": ";
  while (static_cast<int>(text.size()) < kLineWidth) text += "the quick brown fox jumps over the lazy dog. ";
  return text.substr(0, kLineWidth);
}

void redraw(const Viewer& v) {
  const int w = work_area_width(), h = work_area_height();
  set_write_mode(WriteMode::kReplace);
  set_first_color(0);
  fill_rectangle(0, 0, w - 1, h - 1);
  set_colors(14, 0);
  set_font_height(16);
  int y = 16;
  for (int i = v.first_line; i < kLines && y <= h; ++i, y += 14) {
    const std::string text = line_text(i);
    draw_text(4, y, text.substr(std::min<size_t>(v.first_column, text.size())));
  }
}

void show(const Viewer& v) {
  redraw(v);
  // Shrunk, the window has no bars (kNoElements), so only the text is drawn.
  if (v.shrunk) return;
  // Sizes and positions are in thousandths: a 420-pixel-high work area shows 30 lines, so the size
  // is 1000 * 30 / 120 = 250, and first_line 60 gives position 500.
  set_slider_size(kVerticalBar, 1000 * (work_area_height() / 14) / kLines);
  set_slider_size(kHorizontalBar, 1000 * (work_area_width() / 8) / kLineWidth);
  set_slider_position(kVerticalBar, 1000 * v.first_line / kLines);
  set_slider_position(kHorizontalBar, 1000 * v.first_column / kLineWidth);
}

void scroll(Viewer& v, int lines, int columns) {
  // Clamped so the last line may scroll to the top but no further, and a column past the 90th is
  // never the first.
  v.first_line = std::clamp(v.first_line + lines, 0, kLines - 1);
  v.first_column = std::clamp(v.first_column + columns, 0, kLineWidth - 1);
  show(v);
}

// Returns FALSE when the viewer ends.
bool handle(Viewer& v, const WindowEvent& e) {
  switch (e.type) {
    case kEventKey:
      // 011Bh is Esc and ends the viewer; 4800h and 5000h are Up and Down, one line each; 4900h
      // and 5100h page by 29 lines.
      if (e.key_word == 0x011B) return false;
      if (e.key_word == 0x4800) scroll(v, -1, 0);
      if (e.key_word == 0x5000) scroll(v, 1, 0);
      if (e.key_word == 0x4900) scroll(v, -29, 0);
      if (e.key_word == 0x5100) scroll(v, 29, 0);
      break;
    case kEventClick:
      // A click on the small icon reopens window 1 at the frame saved before shrinking, with every
      // element and its title again.
      if (v.shrunk) {
        v.shrunk = false;
        const WindowFrame f = v.before_shrink;
        open_window(1, f.x, f.y, f.width, f.height, kAllElements);
        set_window_title(1, "Tarnwel Window Demo");
        show(v);
      }
      break;
    case kEventClose: return false;
    case kEventShrink:
      // The frame is saved before shrinking; the icon is 64 x 48, 10 pixels from the left and
      // bottom edges (y = screen height minus 58).
      v.before_shrink = window_frame();
      v.shrunk = true;
      open_window(1, 10, screen_height() - 10 - 48, 64, 48, kNoElements);
      show(v);
      break;
    case kEventFull:
      // When full, the saved frame is restored, size first, then position; otherwise the current
      // frame is saved before enlarging, so the next click returns to it.
      if (v.full) {
        resize_window(1, v.before_full.width, v.before_full.height);
        move_window(1, v.before_full.x, v.before_full.y);
      } else {
        v.before_full = window_frame();
        enlarge_window(1);
      }
      v.full = !v.full;
      show(v);
      break;
    case kEventArrowUp: scroll(v, -1, 0); break;
    case kEventArrowDown: scroll(v, 1, 0); break;
    case kEventArrowLeft: scroll(v, 0, -1); break;
    case kEventArrowRight: scroll(v, 0, 1); break;
    case kEventTrackAbove: scroll(v, -29, 0); break;
    case kEventTrackBelow: scroll(v, 29, 0); break;
    case kEventTrackLeft: scroll(v, 0, -39); break;
    case kEventTrackRight: scroll(v, 0, 39); break;
    case kEventVerticalSlider: v.first_line = std::min(kLines - 1, e.message[0] * kLines / 1000); show(v); break;
    case kEventHorizontalSlider: v.first_column = std::min(kLineWidth - 1, e.message[0] * kLineWidth / 1000); show(v); break;
    // Moves and resizes carry the new position or size in the message and take effect only when
    // the program applies them; only a resize redraws, since it changes what fits.
    case kEventMoved: move_window(e.window, e.message[0], e.message[1]); break;
    case kEventResized: resize_window(e.window, e.message[0], e.message[1]); show(v); break;
    default: break;
  }
  return true;
}

void demo() {
  set_video_mode(kModeGraphics);
  // Window 2 is opened and labelled before window 1 opens over the full screen.
  open_window(2, 450, 340, 180, 130, kNoElements);
  set_colors(10, 0);
  draw_text(40, 110, "Window 2");
  Viewer v;
  open_window(1, 0, 0, screen_width(), screen_height(), kAllElements);
  set_window_title(1, "Tarnwel Window Demo");
  set_window_info(1, "120 lines of 90 characters");
  show(v);
  for (;;) {
    // The right button alone is sampled before the wait, so it ends the demo after that event is
    // handled; after each event, the keyboard is polled until every button is up, so a held click
    // is not taken again.
    const bool right_alone = mouse_buttons() == kRightButton;
    if (!handle(v, wait_window_event(10)) || right_alone) break;
    while (mouse_buttons() != 0) key_waiting();
  }
  set_video_mode(kModeText);
}

}  // namespace

int main(int argc, char** argv) { return platform::run_program(argc, argv, &demo); }
