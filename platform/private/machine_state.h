// The machine core's own state: input, clock base, records. One per process.
#pragma once

#include <fstream>
#include <memory>
#include <vector>

#include "platform/backend/backend.h"
#include "platform/bios/clock.h"
#include "platform/machine/machine.h"
#include "platform/machine/record.h"

namespace platform {

struct MachineState {
  bool running = false;
  MachineOptions options;
  std::unique_ptr<Backend> backend;
  InputState input;
  DateTime start_time;           // date and time at machine start
  double start_ticks_of_day = 0;  // ticks since midnight at machine start
  int pointer_shape = 0;
  bool pointer_visible = true;
  std::vector<Record> records;
  std::ofstream log;
};

MachineState& machine();

}  // namespace platform
