// The machine's windows: up to four framed windows on the desktop (the whole graphics
// screen), numbered 1 to 4, each with an event queue of keys and mouse actions.
//
// A window is opened at a frame (position and size of its outer edge, in screen pixels)
// either with every element or with none:
//   - title bar: close box at the left, title text, shrink box and full box at the right;
//   - info line under the title bar;
//   - vertical scroll bar at the right and horizontal scroll bar at the bottom, each with
//     two arrows, a track and a slider;
//   - size box in the bottom right corner.
// The inside that the program draws in is the work area. A window without elements is a
// plain raised frame around its work area.
//
// Where the elements lie, in pixels from the frame's top left corner, for a frame w x h
// (ranges inclusive):
//   edge              2 pixels all round
//   title bar         rows 2-21; close box columns 3-20, shrink box w-41 to w-24, full
//                     box w-21 to w-4 (the boxes on rows 3-20)
//   info line         rows 22-41
//   work area         columns 2 to w-21, rows 42 to h-21 (w-22 x h-62 pixels)
//   vertical bar      columns w-20 to w-3: up arrow rows 42-59, track rows 60 to h-39,
//                     down arrow rows h-38 to h-21
//   horizontal bar    rows h-20 to h-3: left arrow columns 2-19, track 20 to w-39,
//                     right arrow w-38 to w-21
//   size box          columns w-20 to w-3, rows h-20 to h-3
//   without elements  work area columns 2 to w-3, rows 2 to h-3 (w-4 x h-4 pixels)
// A full-screen window (640 x 480) has a work area of 618 x 418 pixels.
//
// The current window is the last one opened that is still open; it lies above the
// others. Every call below that changes a window leaves the painter's view (screen.h) on
// the current window's work area: drawing is relative to its top left corner and clipped
// to it (the whole screen again once no window is open). The caller's colours, write mode,
// line style and font stay as they were.
//
// Every window keeps its picture: a window that is moved carries what it shows along, and
// what a closed or moved window uncovers is drawn again from the pictures of the windows
// below it and the desktop. Frames always lie wholly on the screen: a frame asked for
// beyond the screen's edge is moved (and if need be made smaller) to fit, and a window
// with elements is at least kMinFramedWidth x kMinFramedHeight pixels.
//
// A window number outside 1 to 4 is the unhandled error 48 (errors.h). Moving, sizing or
// clearing a window that is not open does nothing, and the getters give 0 while no window
// is open.
#pragma once

#include <array>
#include <string_view>

namespace platform {

inline constexpr int kMaxWindows = 4;
inline constexpr bool kAllElements = true;  // title bar and boxes, info line, scroll bars, size box
inline constexpr bool kNoElements = false;   // a plain frame

inline constexpr int kMinFramedWidth = 80;
inline constexpr int kMinFramedHeight = 120;

// The colour of the desktop around the windows.
inline constexpr int kDesktopColor = 3;

// Opens window n (1 to 4) at the frame x, y, width, height, above every other window, and
// makes it current; its work area starts black. The title, the info line and the sliders
// belong to the window number: they are what they were when window n was last open (at
// machine start: empty texts, both sliders at position 0 with size 1000), so a window
// closed and opened again shows them as before. A window n already open is closed first.
// Mouse presses made before the window opened are forgotten.
void open_window(int n, int x, int y, int width, int height, bool elements);

// Closes window n; the window opened before it becomes current again.
void close_window(int n);

// The number of the current window, 0 when none is open.
int current_window();
bool window_open(int n);

// --- The current window's geometry ---------------------------------------------------
struct WindowFrame {
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
};
// The frame's position and size.
WindowFrame window_frame();
// The work area on the screen (x, y of its top left corner) and its size.
WindowFrame work_area();
int work_area_width();
int work_area_height();

// Moves window n so that its frame's top left corner is at (x, y); the picture moves along.
void move_window(int n, int x, int y);
// Gives window n a new frame size, its top left corner staying put. The work area keeps
// what it showed where it still fits; new parts start black.
void resize_window(int n, int width, int height);
// Enlarges window n to the whole desktop, keeping its elements.
void enlarge_window(int n);

// clear_window(0) draws the desktop again around the open windows, which keep their
// pictures; clear_window(n) for a window 1 to 4 fills its work area with black.
void clear_window(int n);

// The texts of window n's title bar (centred) and info line (from the left), cut to fit;
// kept for the window number, open or not.
void set_window_title(int n, std::string_view title);
void set_window_info(int n, std::string_view info);

// --- The current window's sliders, in thousandths ------------------------------------
// A slider's position (0 at the top or left end of its track, 1000 at the bottom or right
// end) and its size (the part of the track it covers: 1000 the whole track). Values
// outside 0 to 1000 are clamped to them; a slider is never shorter than kMinSliderLength
// pixels.
enum ScrollBar { kVerticalBar = 0, kHorizontalBar = 1 };
inline constexpr int kMinSliderLength = 10;
int slider_position(ScrollBar bar);
int slider_size(ScrollBar bar);
void set_slider_position(ScrollBar bar, int thousandths);
void set_slider_size(ScrollBar bar, int thousandths);

// --- Events ---------------------------------------------------------------------------
// Event types. Only the left button makes window events (the viewers read the right
// button themselves with mouse_buttons()); one press gives one event however long the
// button is held. The platform only reports moves and size changes: the program applies
// them with move_window and resize_window. (Windows keep their pictures, so no event ever
// asks a program to draw a window again.)
inline constexpr int kEventNone = 0;
inline constexpr int kEventKey = 1;              // key_word: scan code x 256 + character
inline constexpr int kEventClick = 3;            // in the work area; message: x, y in the work area
inline constexpr int kEventClose = 4;            // the close box
inline constexpr int kEventShrink = 5;           // the shrink box
inline constexpr int kEventFull = 6;             // the full box
inline constexpr int kEventArrowUp = 7;          // the vertical bar's arrows
inline constexpr int kEventArrowDown = 8;
inline constexpr int kEventArrowLeft = 9;        // the horizontal bar's arrows
inline constexpr int kEventArrowRight = 10;
inline constexpr int kEventTrackAbove = 11;      // a click on the track above the vertical slider
inline constexpr int kEventTrackBelow = 12;      //   below it
inline constexpr int kEventTrackLeft = 13;       //   left of the horizontal slider
inline constexpr int kEventTrackRight = 14;      //   right of it
inline constexpr int kEventVerticalSlider = 15;  // slider dragged; message: its new position 0 to 1000
inline constexpr int kEventHorizontalSlider = 16;
inline constexpr int kEventMoved = 17;           // title bar dragged; message: the new frame x, y
inline constexpr int kEventResized = 18;         // size box dragged; message: the new frame width, height

struct WindowEvent {
  int type = kEventNone;
  int window = 0;    // the window it concerns (a key: the current window; 0 when none is open)
  int key_word = 0;  // of a key event
  std::array<int, 4> message{};
};

// The next event, without waiting: type kEventNone when there is none. Mouse presses come
// before keys. Pressing the title bar, a slider or the size box follows the pointer with
// an outline until the button comes up; a drag that changes nothing gives no event.
WindowEvent poll_window_event();

// The next event, waiting at most max_ticks timer ticks for one (kEventNone then).
WindowEvent wait_window_event(int max_ticks);

// --- Machine hooks (install_platform_layers registers them) ---------------------------
// Start and stop: no window open, nothing on the screen changed.
void reset_windows();

}  // namespace platform
