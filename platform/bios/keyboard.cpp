// Keyboard reads of the programs, fed by the backend.
#include "platform/bios/keyboard.h"
#include "machine_state.h"
#include "platform/machine/closing.h"

namespace platform {
namespace {

InputState& in() { return machine().input; }

// Whether neither a key nor the close waits.
bool nothing_waiting(const InputState& input) { return input.keys.empty() && !input.close_requested; }

// A poll that finds no key: the program is idle, the backend may bring input. A close
// that waits is the next key: nothing is brought in ahead of it. A program that still
// polls half a second after its display went away is ended, also while the close waits
// unread or, once a dialog handed it on, is given at every read.
void poll_keys() {
  auto& m = machine();
  if (nothing_waiting(m.input)) {
    input_wait_hooks();
    m.backend->pump(m.input, PumpReason::kKeyPollEmpty);
  }
  if (nothing_waiting(m.input)) end_if_display_lost();
  else end_if_display_gone();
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
  const int word = peek_key_word();
  auto& input = in();
  if (closing()) return word;  // the close stays, and so do the keys behind it
  if (!input.keys.empty()) input.keys.pop_front();
  else input.close_requested = false;
  return word;
}

bool key_waiting() { return peek_key_word() != 0; }

int peek_key_word() {
  poll_keys();
  const auto& input = in();
  if (closing()) return keys::kAltF4;
  if (!input.keys.empty()) return input.keys.front();
  return input.close_requested ? keys::kAltF4 : 0;
}

bool take_any_key() {
  if (peek_key_word() == 0) return false;
  if (!closing() && !in().keys.empty()) in().keys.pop_front();
  return true;
}

void flush_keys() { in().keys.clear(); }

void request_close() { in().close_requested = true; }

bool break_flag() { return in().break_flag; }

}  // namespace platform
