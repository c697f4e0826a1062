// The mouse: pointer position in screen pixels and the buttons.
#pragma once

namespace platform {

inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;

struct MouseState {
  int x = 0;
  int y = 0;
  int buttons = 0;  // bit 0 left, bit 1 right
};

// The pointer and buttons now. Without a mouse no button is ever pressed.
MouseState mouse_state();
int mouse_x();
int mouse_y();
int mouse_buttons();

// TRUE when a mouse is present.
bool mouse_present();

// Pointer shapes: 0 arrow, 3 pointing hand. The pointer is drawn over the picture by
// the backend, never into the framebuffer.
inline constexpr int kPointerArrow = 0;
inline constexpr int kPointerHand = 3;
void set_mouse_pointer(int shape);
int mouse_pointer();
void show_mouse_pointer(bool visible);
bool mouse_pointer_visible();

}  // namespace platform
