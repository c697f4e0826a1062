// The rule for a close that a dialog handed on: one state per machine, asked by the
// keyboard, the dialogs, the text field, the tool start and the writes.
#include "platform/machine/closing.h"

#include "machine_state.h"
#include "platform/bios/keyboard.h"
#include "platform/machine/record.h"

namespace platform {
namespace {

CloseState& state() { return machine().close; }

// Ends the job, with a record of what it was that the program asked for.
[[noreturn]] void end_job(std::string_view asked_for) {
  record("close-ends-job", asked_for);
  throw JobClosed{};
}

}  // namespace

void hand_on_close(CloseAnswer answer) {
  auto& s = state();
  if (!s.handed_on) {
    s.answer = answer;
    record("close-handed-on", answer == CloseAnswer::kButton ? "button" : "no action");
  }
  s.handed_on = true;
  request_close();
}

bool closing() { return state().handed_on; }

bool refused_after_close(Started what) {
  if (!closing()) return false;
  const std::string_view asked_for = what == Started::kDialog ? "dialog" : "tool";
  if (!state().job_over) end_job(asked_for);
  record("close-refuses", asked_for);
  return true;
}

void check_write_after_close() {
  const auto& s = state();
  if (s.handed_on && s.answer == CloseAnswer::kNoAction && !s.job_over) end_job("write");
}

void run_job(const std::function<void()>& job) {
  try {
    job();
  } catch (const JobClosed&) {
  }
  state().job_over = true;
}

}  // namespace platform
