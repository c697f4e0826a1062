// The machine core's own state: input, clock base, records. One per process.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/bios/clock.h"
#include "platform/machine/closing.h"
#include "platform/machine/machine.h"
#include "platform/machine/record.h"
#include "host_fd.h"

namespace platform {

// Where the program stands with a close that a dialog handed on (closing.h).
struct CloseState {
  bool handed_on = false;
  CloseAnswer answer = CloseAnswer::kNoAction;
  bool job_over = false;  // the job has returned: the closing steps run
};

struct MachineState {
  bool running = false;
  MachineOptions options;
  std::unique_ptr<Backend> backend;
  InputState input;
  DateTime start_time;           // date and time at machine start
  double start_ticks_of_day = 0;  // ticks since midnight at machine start
  double display_lost_at = -1;  // the clock when the program first saw the display lost
  std::chrono::steady_clock::time_point next_work_pump;  // between_disk_calls pumps from then on
  CloseState close;
  int pointer_shape = 0;
  bool pointer_visible = true;
  std::vector<Record> records;
  HostFd log;                     // the --log file, appended to
  std::string log_failure;        // why the log could not be written, "" while it can
  bool log_failure_told = false;  // the run was ended for it already
};

MachineState& machine();

// Called where the program asks for input that has not come: ends the program
// (DisplayLost) once the window's display has been lost for kDisplayLostGraceTicks, the
// time a program has to act on the close it was given. A log that could not be written
// ends the run there too (OwnFileNotWritten), once.
void end_if_display_lost();
inline constexpr double kDisplayLostGraceTicks = 9;  // half a second
// The same end for a lost display alone, where the program pauses: a loop of pauses ends
// as a loop of reads does.
void end_if_display_gone();

}  // namespace platform
