// Keyboard and mouse reads of the programs, fed by the backend.
#include "platform/keyboard.h"
#include "platform/mouse.h"
#include "machine_state.h"

namespace platform {
namespace {

InputState& in() { return machine().input; }

// A poll that finds no key: the program is idle, the backend may bring input.
void poll_keys() {
  // Pumps the backend only when the queue is empty, so keys already queued are read without it; a
  // break the backend raised is cleared and recorded once.
  auto& m = machine();
  if (m.input.keys.empty()) m.backend->pump(m.input, PumpReason::kKeyPollEmpty);
  if (m.input.break_flag) {
    m.input.break_flag = false;
    record("break");
  }
}

}  // namespace

std::string read_key_text() {
  const int word = read_key_word();
  // A word of 0, which is also what an empty queue gives, yields an empty string.
  if (word == 0) return {};
  const char c = static_cast<char>(word & 0xFF);
  // A zero low byte marks an extended key: the result is a NUL followed by the high byte, so
  // 0x3B00 gives the two characters 0 and 0x3B.
  if (c == 0) return std::string{'\0', static_cast<char>(word >> 8)};
  return std::string(1, c);
}

int read_key_word() {
  // Polls first, so a read that finds the queue empty lets the backend add keys before 0 is
  // returned.
  poll_keys();
  auto& keys = in().keys;
  if (keys.empty()) return 0;
  const uint16_t word = keys.front();
  keys.pop_front();
  return word;
}

bool key_waiting() {
  poll_keys();
  return !in().keys.empty();
}

void flush_keys() { in().keys.clear(); }

bool break_flag() { return in().break_flag; }

MouseState mouse_state() {
  auto& m = machine();
  // The backend is pumped before and after the read; buttons read as 0 when no mouse is present.
  m.backend->pump(m.input, PumpReason::kMouseRead);
  MouseState s{m.input.mouse_x, m.input.mouse_y, m.input.mouse_present ? m.input.buttons : 0};
  m.backend->pump(m.input, PumpReason::kMouseReadDone);
  return s;
}

int mouse_x() { return mouse_state().x; }
int mouse_y() { return mouse_state().y; }
int mouse_buttons() { return mouse_state().buttons; }
bool mouse_present() { return in().mouse_present; }

std::optional<ButtonPress> take_button_press() {
  auto& presses = in().presses;
  // Without a mouse nothing is taken, and queued presses stay until they are flushed.
  if (presses.empty() || !in().mouse_present) return std::nullopt;
  const ButtonPress press = presses.front();
  presses.pop_front();
  return press;
}

void flush_button_presses() { in().presses.clear(); }

void set_mouse_pointer(int shape) { machine().pointer_shape = shape; }
int mouse_pointer() { return machine().pointer_shape; }
void show_mouse_pointer(bool visible) { machine().pointer_visible = visible; }
bool mouse_pointer_visible() { return machine().pointer_visible; }

}  // namespace platform
