// Mouse reads of the programs, fed by the backend, and the pointer's shape.
#include "platform/bios/mouse.h"
#include "machine_state.h"

namespace platform {
namespace {

InputState& in() { return machine().input; }

}  // namespace

MouseState mouse_state() {
  auto& m = machine();
  input_wait_hooks();
  m.backend->pump(m.input, PumpReason::kMouseRead);
  end_if_display_lost();
  const int buttons = m.input.buttons | m.input.latched;
  m.input.latched = 0;
  MouseState s{m.input.mouse_x, m.input.mouse_y, m.input.mouse_present ? buttons : 0};
  m.backend->pump(m.input, PumpReason::kMouseReadDone);
  return s;
}

int mouse_x() { return mouse_state().x; }
int mouse_y() { return mouse_state().y; }
int mouse_buttons() { return mouse_state().buttons; }
bool mouse_present() { return in().mouse_present; }

std::optional<ButtonPress> take_button_press() {
  auto& presses = in().presses;
  if (presses.empty() || !in().mouse_present) return std::nullopt;
  const ButtonPress press = presses.front();
  presses.pop_front();
  in().latched &= ~press.button;  // seen now: the next read of the state need not report it
  return press;
}

void flush_button_presses() {
  in().presses.clear();
  in().latched = 0;
}

void set_mouse_pointer(int shape) { machine().pointer_shape = shape; }
int mouse_pointer() { return machine().pointer_shape; }
void show_mouse_pointer(bool visible) { machine().pointer_visible = visible; }
bool mouse_pointer_visible() { return machine().pointer_visible && in().mouse_present; }

}  // namespace platform
