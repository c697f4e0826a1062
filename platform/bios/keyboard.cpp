// Keyboard reads of the programs, fed by the backend.
#include "platform/bios/keyboard.h"
#include "machine_state.h"

namespace platform {
namespace {

InputState& in() { return machine().input; }

// A poll that finds no key: the program is idle, the backend may bring input.
void poll_keys() {
  auto& m = machine();
  if (m.input.keys.empty()) m.backend->pump(m.input, PumpReason::kKeyPollEmpty);
  if (m.input.keys.empty()) end_if_display_lost();
  if (m.input.latched && ++m.input.key_polls_since_latch > InputState::kLatchKeyPolls) m.input.latched = 0;
  if (m.input.break_flag) {
    m.input.break_flag = false;
    record("break");
  }
}

}  // namespace

std::string read_key_text() {
  const int word = read_key_word();
  if (word == 0) return {};
  const char c = static_cast<char>(word & 0xFF);
  if (c == 0) return std::string{'\0', static_cast<char>(word >> 8)};
  return std::string(1, c);
}

int read_key_word() {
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

int peek_key_word() {
  poll_keys();
  return in().keys.empty() ? 0 : in().keys.front();
}

void flush_keys() { in().keys.clear(); }

bool break_flag() { return in().break_flag; }

}  // namespace platform
