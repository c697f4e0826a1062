// The mouse: pointer position in screen pixels and the buttons.
#pragma once

#include <optional>

namespace platform {

inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;

struct MouseState {
  int x = 0;
  int y = 0;
  int buttons = 0;  // bit 0 left, bit 1 right
};

// The pointer and buttons now. A button that went down since the last read is reported
// as down to this read even when it has come up again meanwhile (a quick click, a tap),
// and as up to the next one; it is held for the read only while the program goes on
// reading the mouse (a few keyboard polls without a read, or taking the press, forget
// it). Without a mouse no button is ever pressed.
MouseState mouse_state();
int mouse_x();
int mouse_y();
int mouse_buttons();

// A button that went down: which (kLeftButton or kRightButton) and where the pointer
// was; once the button has come up again, also where that happened.
struct ButtonPress {
  int button = 0;
  int x = 0;
  int y = 0;
  bool released = false;
  int release_x = 0;
  int release_y = 0;
};

// Besides the state now, the machine keeps the presses of the buttons in order (the
// latest 16), so that a click that went down and up between two reads is still seen.
// take_button_press gives the oldest press not yet taken, as of the last read of the
// state or poll of the keyboard, and forgets it (the next read of the state no longer
// reports it as down once its button is up); without a mouse there is none.
std::optional<ButtonPress> take_button_press();
// Forgets every press not yet taken, also for the next read of the state.
void flush_button_presses();

// TRUE when a mouse is present.
bool mouse_present();

// Pointer shapes: 0 arrow, 3 pointing hand. The pointer is drawn over the picture by
// the backend, never into the framebuffer.
inline constexpr int kPointerArrow = 0;
inline constexpr int kPointerHand = 3;
void set_mouse_pointer(int shape);
int mouse_pointer();
void show_mouse_pointer(bool visible);
// TRUE when the pointer is to be drawn: shown, and a mouse is present (without a mouse
// driver showing the pointer does nothing).
bool mouse_pointer_visible();

}  // namespace platform
