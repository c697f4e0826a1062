/*
 * Tests the platform's window layer on a headless graphics-mode machine whose session replays a
 * script of clicks, drags, keys and waits. A test opens windows, then either polls events or
 * inspects geometry and framebuffer pixels. drain_events keeps polling until the script runs out,
 * so a test's expected events are every event its whole script produces. Picture tests compare
 * framebuffer snapshots taken before and after moves, resizes, closes and clears. The last group
 * checks that window numbers outside 1 to 4 raise the bad-window-number error.
 */
#include "platform/windows/windows.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/bios/clock.h"
#include "platform/runtime/errors.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/mouse.h"
#include "platform/vga/screen.h"
#include "platform/testing/session.h"

namespace platform {
namespace {


// A headless machine in graphics mode that runs `script` as its input.
struct Machine {
  // The session is built in the initializer list, so it already exists when the body switches to
  // graphics mode; the test windows are opened only after that.
  explicit Machine(const std::string& script = "") : session(script) { set_video_mode(kModeGraphics); }
  testing::Session session;
};

// Every event that the rest of the script makes, polled until the script has run out.
std::vector<WindowEvent> drain_events() {
  std::vector<WindowEvent> events;
  // The loop has no exit of its own: it ends only when the session throws ScriptExhausted, and
  // polls that return kEventNone are dropped.
  try {
    for (;;) {
      const WindowEvent e = poll_window_event();
      if (e.type != kEventNone) events.push_back(e);
    }
  } catch (const ScriptExhausted&) {
  }
  return events;
}

// Exactly one event, for window 1, of the type with the first two message values.
void expect_one_event(const std::vector<WindowEvent>& events, int type, int m0, int m1) {
  // ASSERT_EQ returns from this helper on a wrong count, so events[0] is never read from an empty
  // vector.
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, type);
  EXPECT_EQ(events[0].window, 1);
  EXPECT_EQ(events[0].message[0], m0);
  EXPECT_EQ(events[0].message[1], m1);
}

// With all elements, this full-screen frame has a 618 x 418 work area starting at screen (2, 42).
void open_full_window() { open_window(1, 0, 0, kGraphicsWidth, kGraphicsHeight, kAllElements); }

// Drawing lands relative to the current window's work area.
void expect_drawing_at_work_area() {
  set_first_color(12);
  // Drawing uses work-area coordinates, so (0, 0) must land on the work area's top-left screen
  // pixel.
  draw_pixel(0, 0);
  EXPECT_EQ(pixel(work_area().x, work_area().y), 12);
}

// Both corners are inclusive: (0, 0, 449, 19) counts 450 * 20 pixels.
int count_color(int x1, int y1, int x2, int y2, int color) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += pixel(x, y) == color;
  return n;
}

// --- Events by mouse --------------------------------------------------------------------

struct ClickCase {
  const char* what;
  int x, y;
  int type;
  // Only work-area clicks check these two values; every other case leaves them at 0.
  int m0 = 0, m1 = 0;
};

// Window 1 at full size with both sliders half as long as their tracks, in the middle:
// the vertical slider covers y 155-345 of the track 60-441 at x 620-637, the horizontal
// one x 165-455 of the track 20-601 at y 460-477.
TEST(WindowEvents, EachBoxArrowAndTrackSideGivesItsEvent) {
  // Work-area clicks are given relative to the work area's origin at (2, 42): (100, 200) gives 98,
  // 158, and (619, 459) gives 617, 417, its last pixel.
  const ClickCase cases[] = {
      {"close box", 10, 10, kEventClose},
      {"shrink box", 607, 10, kEventShrink},
      {"full box", 627, 10, kEventFull},
      {"up arrow", 628, 50, kEventArrowUp},
      {"down arrow", 628, 450, kEventArrowDown},
      {"left arrow", 10, 468, kEventArrowLeft},
      {"right arrow", 610, 468, kEventArrowRight},
      {"track above the slider", 628, 100, kEventTrackAbove},
      {"track below the slider", 628, 400, kEventTrackBelow},
      {"track left of the slider", 60, 468, kEventTrackLeft},
      {"track right of the slider", 550, 468, kEventTrackRight},
      {"work area, top left corner", 2, 42, kEventClick, 0, 0},
      {"work area", 100, 200, kEventClick, 98, 158},
      {"work area, bottom right corner", 619, 459, kEventClick, 617, 417},
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a fresh machine, so its script holds only its own click and drain_events sees
    // exactly one event.
    Machine machine("click " + std::to_string(c.x) + " " + std::to_string(c.y));
    open_full_window();
    for (ScrollBar bar : {kVerticalBar, kHorizontalBar}) {
      set_slider_size(bar, 500);
      set_slider_position(bar, 500);
    }
    expect_one_event(drain_events(), c.type, c.m0, c.m1);
  }
}

TEST(WindowEvents, PressesOnTheFrameInfoLineAndDesktopGiveNone) {
  // The frame's edge, the info line, the desktop.
  Machine machine("click 100 100\nclick 298 200\nclick 150 130\nclick 50 450\n");
  // The frame is 200 x 200 at (100, 100); none of the four presses falls on a box, arrow, track or
  // the work area.
  open_window(1, 100, 100, 200, 200, kAllElements);
  EXPECT_TRUE(drain_events().empty());
}

struct DragCase {
  const char* what;
  WindowFrame frame;
  int slider_size;
  // Four numbers: the press point, then the release point.
  std::string drag;
  int type;
  int m0, m1;
};

TEST(WindowEvents, DragsGiveTheNewPositionSizeOrSliderPosition) {
  const WindowFrame small{100, 80, 400, 300};  // title bar y 82-101, size box 480-497 x 360-377
  const WindowFrame full{0, 0, kGraphicsWidth, kGraphicsHeight};
  // Title bar: (300, 90) to (330, 130) moves by (30, 40), giving 130, 120; past the bottom right,
  // the position is held at 640 - 400 = 240 and 480 - 300 = 180. Size box: dragging back 50 pixels
  // gives 350 x 250; past the screen, the size is held so the frame ends at the screen edge,
  // giving 640 - 100 = 540 and 480 - 80 = 400. Slider: 186 of 372 pixels is 500; 76 of 572 is
  // about 133, and the vertical part of a sideways drag is ignored.
  const DragCase cases[] = {
      {"title bar", small, 1000, "300 90 330 130", kEventMoved, 130, 120},
      {"title bar beyond the top left", small, 1000, "300 90 0 0", kEventMoved, 0, 0},
      {"title bar beyond the bottom right", small, 1000, "300 90 639 479", kEventMoved, 240, 180},
      {"size box", small, 1000, "488 368 438 318", kEventResized, 350, 250},
      {"size box to nothing", small, 1000, "488 368 0 0", kEventResized, kMinFramedWidth, kMinFramedHeight},
      {"size box beyond the screen", small, 1000, "488 368 639 479", kEventResized, 540, 400},
      // Slider size 0: a 10-pixel slider at the track's start, 372 (vertical) or 572
      // (horizontal) pixels of room to move in.
      {"vertical slider half way", full, 0, "628 64 628 250", kEventVerticalSlider, 500, 0},
      {"vertical slider past the end", full, 0, "628 64 628 479", kEventVerticalSlider, 1000, 0},
      {"horizontal slider half way", full, 0, "24 468 310 468", kEventHorizontalSlider, 500, 0},
      {"horizontal slider sideways", full, 0, "24 468 100 200", kEventHorizontalSlider, 133, 0},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.what);
    Machine machine("drag " + c.drag);
    open_window(1, c.frame.x, c.frame.y, c.frame.width, c.frame.height, kAllElements);
    set_slider_size(kVerticalBar, c.slider_size);
    set_slider_size(kHorizontalBar, c.slider_size);
    // The snapshot is taken before polling, so any outline drawn during the drag would show in the
    // comparison.
    const std::vector<uint8_t> before = framebuffer();
    expect_one_event(drain_events(), c.type, c.m0, c.m1);
    // The platform only reports; the drag's outline has left no trace.
    EXPECT_EQ(framebuffer(), before);
    // The event only reports the new frame; the window keeps its old place and size until the
    // program moves or resizes it.
    EXPECT_EQ(window_frame().x, c.frame.x);
    EXPECT_EQ(window_frame().width, c.frame.width);
  }
}

// The text viewers read the buttons before each poll and wait for their release after it,
// so a press is often over before the poll sees it; it still gives its event.
TEST(WindowEvents, AViewerLoopThatWaitsForTheButtonsGetsEveryEvent) {
  // The script's steps are, in order: the down arrow, a title-bar drag, a size-box drag, a key, a
  // vertical slider drag and the close box.
  Machine machine(
      "click 488 350\ndrag 300 90 330 130\ndrag 488 368 438 318\nkey Down\ndrag 488 144 488 250\nclick 107 87\n");
  open_window(1, 100, 80, 400, 300, kAllElements);
  set_slider_size(kVerticalBar, 0);
  std::vector<int> types;
  try {
    for (;;) {
      // The right button is never held by this script, so each read of the buttons must differ
      // from kRightButton.
      EXPECT_NE(mouse_buttons(), kRightButton);
      // After each poll the loop calls key_waiting until mouse_buttons reads 0, like a viewer
      // waiting for release.
      const WindowEvent e = poll_window_event();
      if (e.type != kEventNone) types.push_back(e.type);
      while (mouse_buttons() != 0) key_waiting();
    }
  } catch (const ScriptExhausted&) {
  }
  // Every press still gives its event, in script order, with the key between the two drags.
  EXPECT_EQ(types, (std::vector<int>{kEventArrowDown, kEventMoved, kEventResized, kEventKey, kEventVerticalSlider,
                                     kEventClose}));
}

TEST(WindowEvents, ADragThatChangesNothingGivesNoEvent) {
  // Title bar, size box and slider each pressed and let go where they were pressed.
  Machine machine("drag 300 90 300 90\nclick 488 368\ndrag 488 150 488 150\n");
  // Releasing at the press point leaves the position, size and slider value unchanged, so no event
  // is made.
  open_window(1, 100, 80, 400, 300, kAllElements);
  set_slider_size(kVerticalBar, 200);
  EXPECT_TRUE(drain_events().empty());
}

TEST(WindowEvents, APressGivesOneEventHoweverLongTheButtonIsHeld) {
  // The first press stays on the down arrow through a wait, a key and a small move before its
  // release; it counts once, and the two clicks after it count once each.
  Machine machine(
      "move 628 450\npress\nwait 20\nkey a\nmove 628 452\nwait 5\nrelease\n"
      "click 628 450\nclick 628 450\n");
  open_full_window();
  set_slider_size(kVerticalBar, 500);
  const auto events = drain_events();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].type, kEventArrowDown);
  EXPECT_EQ(events[1].type, kEventKey);
  EXPECT_EQ(events[2].type, kEventArrowDown);
  EXPECT_EQ(events[3].type, kEventArrowDown);
}

TEST(WindowEvents, TheRightButtonIsReadBesideTheQueue) {
  Machine machine("move 628 450\npress right\n");
  open_full_window();
  // A right press is never queued as an event; polls return none while mouse_buttons still reports
  // the button.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(poll_window_event().type, kEventNone);
  EXPECT_EQ(mouse_buttons(), kRightButton);
}

TEST(WindowEvents, PressesMadeBeforeTheWindowOpenedAreForgotten) {
  Machine machine("click 10 10\n");
  // These reads happen before any window exists; the test expects the click they pass over not to
  // reach the window opened after them.
  for (int i = 0; i < 6; ++i) mouse_state(), key_waiting();
  open_full_window();
  EXPECT_TRUE(drain_events().empty());
}

TEST(WindowEvents, KeysComeWithTheirKeyWordForTheCurrentWindow) {
  // Alt+F4 and Esc arrive as plain key events carrying their key words, not as close events; only
  // the click on the close box at (10, 10) closes.
  Machine machine("key Down\nkey Alt+F4\nclick 10 10\nkey Esc\n");
  open_full_window();
  const auto events = drain_events();
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].type, kEventKey);
  EXPECT_EQ(events[0].key_word, keys::kDown);
  EXPECT_EQ(events[0].window, 1);
  EXPECT_EQ(events[1].key_word, keys::kAltF4);
  EXPECT_EQ(events[2].type, kEventClose);
  EXPECT_EQ(events[3].key_word, keys::kEsc);
}

TEST(WindowEvents, AClickInAPlainWindowIsAWorkAreaClick) {
  // The shrunk viewer's box: 64 x 48 at (10, 422), its work area from (12, 424).
  Machine machine("click 40 440\nclick 10 422\n");
  // A click at (40, 440) gives 40 - 12 = 28 and 440 - 424 = 16; the press on the frame corner
  // gives nothing.
  open_window(1, 10, 422, 64, 48, kNoElements);
  const auto events = drain_events();
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, kEventClick);
  EXPECT_EQ(events[0].message[0], 28);
  EXPECT_EQ(events[0].message[1], 16);
}

TEST(WindowEvents, TheTopmostWindowTakesAPress) {
  // (150, 150) lies in both frames and goes to window 2, opened last; (60, 60) lies only in window
  // 1.
  Machine machine("click 150 150\nclick 60 60\n");
  open_window(1, 0, 0, 300, 300, kAllElements);
  open_window(2, 100, 100, 300, 300, kAllElements);
  const auto events = drain_events();
  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].window, 2);
  EXPECT_EQ(events[1].window, 1);
}

TEST(WindowEvents, WaitingEndsAfterTheTicksOrAtAnEvent) {
  {
    Machine machine;
    open_full_window();
    const uint32_t start = bios_ticks();
    // With an empty script nothing arrives, so the wait takes exactly its 10 ticks.
    EXPECT_EQ(wait_window_event(10).type, kEventNone);
    EXPECT_EQ(bios_ticks() - start, 10u);
  }
  {
    Machine machine("key a\n");
    open_full_window();
    const uint32_t start = bios_ticks();
    // The queued key ends the wait before the 10 ticks are up.
    EXPECT_EQ(wait_window_event(10).key_word, 0x1E61);
    EXPECT_LT(bios_ticks() - start, 10u);
  }
}

// --- Geometry ---------------------------------------------------------------------------

TEST(WindowGeometry, FramesAndWorkAreas) {
  Machine machine;
  // With no window open, the current window is 0 and its frame is empty.
  EXPECT_EQ(current_window(), 0);
  EXPECT_EQ(window_frame().width, 0);
  open_full_window();
  EXPECT_EQ(work_area_width(), 618);
  EXPECT_EQ(work_area_height(), 418);
  open_window(2, 10, 422, 64, 48, kNoElements);
  EXPECT_EQ(current_window(), 2);
  // A plain frame only loses a 2-pixel edge on each side: 64 - 4 = 60 and 48 - 4 = 44.
  EXPECT_EQ(work_area_width(), 60);
  EXPECT_EQ(work_area_height(), 44);
  // A frame beyond the screen is moved onto it; one too small is made the smallest.
  open_window(3, 600, 450, 10, 10, kAllElements);
  const WindowFrame f = window_frame();
  EXPECT_EQ(f.width, kMinFramedWidth);
  EXPECT_EQ(f.height, kMinFramedHeight);
  EXPECT_EQ(f.x, kGraphicsWidth - kMinFramedWidth);
  EXPECT_EQ(f.y, kGraphicsHeight - kMinFramedHeight);
  // Closing the current window makes the one opened before it current again.
  close_window(3);
  EXPECT_EQ(current_window(), 2);
  // Closing a window that is not current leaves the current one unchanged.
  close_window(1);
  EXPECT_EQ(current_window(), 2);
  EXPECT_FALSE(window_open(1));
}

TEST(WindowGeometry, EnlargingKeepsTheElements) {
  Machine machine;
  open_window(1, 50, 60, 200, 150, kAllElements);
  // Enlarging moves the frame to (0, 0) at full screen size and keeps its elements, so the work
  // area matches the full window's.
  enlarge_window(1);
  EXPECT_EQ(window_frame().x, 0);
  EXPECT_EQ(window_frame().height, kGraphicsHeight);
  EXPECT_EQ(work_area_width(), 618);
  EXPECT_EQ(work_area_height(), 418);
  open_window(2, 50, 60, 200, 150, kNoElements);
  enlarge_window(2);
  EXPECT_EQ(work_area_width(), kGraphicsWidth - 4);
}

TEST(WindowGeometry, SliderValuesAreClampedToThousandths) {
  // (628, 200) lies on the vertical track, but the slider set below fills the whole track, so the
  // click finds no track.
  Machine machine("click 628 200\n");
  open_full_window();
  // Sizes and positions are held to 0 to 1000: 11000 becomes 1000, -5 becomes 0 and 1001 becomes
  // 1000.
  set_slider_size(kVerticalBar, 11000);  // three lines in a 480-pixel window
  set_slider_position(kVerticalBar, -5);
  set_slider_size(kHorizontalBar, 970);
  set_slider_position(kHorizontalBar, 1001);
  EXPECT_EQ(slider_size(kVerticalBar), 1000);
  EXPECT_EQ(slider_position(kVerticalBar), 0);
  EXPECT_EQ(slider_size(kHorizontalBar), 970);
  EXPECT_EQ(slider_position(kHorizontalBar), 1000);
  // A slider as long as its track leaves no track to click.
  EXPECT_TRUE(drain_events().empty());
}

TEST(WindowGeometry, AWindowOpenedAgainKeepsItsTextsAndSliders) {
  Machine machine;
  open_window(1, 0, 0, kGraphicsWidth, kGraphicsHeight, kAllElements);
  set_window_title(1, "Tarnwel Sector Dump");
  set_window_info(1, "Sectors 0-0 from Drive A");
  set_slider_size(kVerticalBar, 970);
  set_slider_position(kHorizontalBar, 250);
  const std::vector<uint8_t> before = framebuffer();
  close_window(1);
  // Reopening with another frame and no elements, then reopening at the first frame, must bring
  // back the title, info line, slider values and every pixel.
  open_window(1, 10, 422, 64, 48, kNoElements);
  close_window(1);
  open_window(1, 0, 0, kGraphicsWidth, kGraphicsHeight, kAllElements);
  EXPECT_EQ(slider_size(kVerticalBar), 970);
  EXPECT_EQ(slider_position(kHorizontalBar), 250);
  EXPECT_EQ(framebuffer(), before);
}

// --- Pictures ---------------------------------------------------------------------------

TEST(WindowPictures, DrawingIsRelativeToTheWorkAreaAndClippedToIt) {
  Machine machine;
  open_window(1, 100, 80, 400, 300, kAllElements);
  const WindowFrame work = work_area();
  const std::vector<uint8_t> before = framebuffer();
  set_colors(14, 14);
  // The oversized fill, the long line and text starting near the right edge test clipping on all
  // sides at once.
  fill_rectangle(-50, -50, 1000, 1000);
  draw_line(-10, 5, 2000, 5);
  draw_text(work.width - 4, 10, "clipped");
  const int x2 = work.x + work.width - 1, y2 = work.y + work.height - 1;
  EXPECT_EQ(count_color(work.x, work.y, x2, y2, 14), work.width * work.height);
  // Outside the work area nothing changed.
  for (int y = 0; y < kGraphicsHeight; ++y)
    for (int x = 0; x < kGraphicsWidth; ++x) {
      if (x >= work.x && x <= x2 && y >= work.y && y <= y2) continue;
      // The snapshot is stored row by row, kGraphicsWidth bytes per row.
      ASSERT_EQ(pixel(x, y), before[static_cast<size_t>(y) * kGraphicsWidth + x]) << x << "," << y;
    }
  expect_drawing_at_work_area();
}

TEST(WindowPictures, ClearingWindowZeroRepaintsTheDesktopAroundTheWindows) {
  Machine machine;
  open_window(2, 450, 20, 150, 150, kNoElements);
  set_first_color(10);
  fill_rectangle(0, 0, 9, 9);
  open_window(1, 100, 80, 400, 300, kAllElements);
  set_first_color(14);
  fill_rectangle(0, 0, 9, 9);
  const std::vector<uint8_t> windows = framebuffer();
  // After reset_view, drawing uses screen coordinates; the two fills paint over desktop only, the
  // top strip ending just above window 2 at y 20.
  reset_view();
  set_first_color(5);
  fill_rectangle(0, 0, 639, 19);
  fill_rectangle(600, 400, 639, 479);
  // Clearing window 0 repaints only the desktop, so the windows' pixels match the earlier
  // snapshot; the final check expects drawing to be relative to window 1's work area again.
  clear_window(0);
  EXPECT_EQ(count_color(0, 0, 639, 479, 5), 0);
  EXPECT_EQ(framebuffer(), windows);
  EXPECT_EQ(count_color(0, 0, 449, 19, kDesktopColor), 450 * 20);
  EXPECT_EQ(count_color(600, 400, 639, 479, kDesktopColor), 40 * 80);
  expect_drawing_at_work_area();
}

TEST(WindowPictures, AMovedWindowCarriesItsPicture) {
  Machine machine;
  open_window(1, 100, 80, 400, 300, kAllElements);
  set_window_title(1, "Moving");
  set_first_color(14);
  fill_rectangle(20, 30, 59, 49);
  // Relative to the work area at (2, 42) inside the frame, this rectangle spans 400 x 300, the
  // whole frame.
  const ScreenImage before = save_rectangle(-2, -42, 397, 257);  // the whole frame
  move_window(1, 200, 150);
  EXPECT_EQ(window_frame().x, 200);
  EXPECT_EQ(window_frame().y, 150);
  EXPECT_EQ(save_rectangle(-2, -42, 397, 257).pixels, before.pixels);
  // Where it was, the desktop shows.
  EXPECT_EQ(count_color(100, 80, 199, 149, kDesktopColor), 100 * 70);
}

TEST(WindowPictures, WhatAWindowCoveredComesBackWhenItCloses) {
  Machine machine;
  open_window(1, 0, 0, 300, 300, kAllElements);
  set_first_color(10);
  fill_rectangle(0, 0, 999, 999);
  const std::vector<uint8_t> before = framebuffer();
  open_window(2, 100, 100, 300, 300, kAllElements);
  set_first_color(12);
  fill_rectangle(0, 0, 999, 999);
  // Window 2 is moved before it closes, so both the area it first covered and the area it covered
  // later must come back as window 1 had them.
  move_window(2, 150, 120);
  close_window(2);
  EXPECT_EQ(framebuffer(), before);
  expect_drawing_at_work_area();  // window 1's again
}

TEST(WindowPictures, ResizingKeepsTheWorkAreaWhereItFits) {
  Machine machine;
  open_window(1, 100, 80, 200, 200, kAllElements);
  set_first_color(14);
  fill_rectangle(0, 0, 999, 999);
  resize_window(1, 300, 150);
  EXPECT_EQ(window_frame().width, 300);
  EXPECT_EQ(window_frame().height, 150);
  const WindowFrame work = work_area();
  // The old work area was 178 x 138; the new one is 278 x 88: its left part keeps the
  // picture, the new part on the right is black.
  EXPECT_EQ(count_color(work.x, work.y, work.x + 177, work.y + work.height - 1, 14), 178 * 88);
  // A 200 x 200 frame has a 178 x 138 work area (22 and 62 taken by the elements); at 300 x 150 it
  // is 278 x 88. The first 178 columns keep the colour over the new height, and the last 100
  // columns are 0.
  EXPECT_EQ(count_color(work.x + 178, work.y, work.x + work.width - 1, work.y + work.height - 1, 0), 100 * 88);
}

// --- Window numbers -----------------------------------------------------------------------

TEST(WindowNumbers, NumbersOutsideOneToFourAreError48) {
  Machine machine;
  // Each call uses a window number outside 1 to 4 and must throw UnhandledError carrying
  // kBadWindowNumber; window_open is checked as well.
  const std::vector<std::pair<const char*, std::function<void()>>> calls = {
      {"open 0", [] { open_window(0, 0, 0, 100, 100, kAllElements); }},
      {"open 5", [] { open_window(5, 0, 0, 100, 100, kAllElements); }},
      {"close -1", [] { close_window(-1); }},
      {"move 5", [] { move_window(5, 0, 0); }},
      {"resize 0", [] { resize_window(0, 100, 100); }},
      {"enlarge 5", [] { enlarge_window(5); }},
      {"clear 5", [] { clear_window(5); }},
      {"clear -1", [] { clear_window(-1); }},
      {"title 0", [] { set_window_title(0, "x"); }},
      {"info 5", [] { set_window_info(5, "x"); }},
      {"open? 9", [] { window_open(9); }},
  };
  for (const auto& [what, call] : calls) {
    SCOPED_TRACE(what);
    try {
      call();
      ADD_FAILURE() << "no error";
    } catch (const UnhandledError& e) {
      EXPECT_EQ(e.number(), error::kBadWindowNumber);
    }
  }
  // Numbers 1 to 4 that are not open are no error; clearing window 0 is the desktop.
  close_window(4);
  set_window_title(3, "x");
  clear_window(0);
  // With no window open, clearing window 0 paints all 640 x 480 pixels in the desktop colour.
  EXPECT_EQ(count_color(0, 0, 639, 479, kDesktopColor), 640 * 480);
}

}  // namespace
}  // namespace platform
