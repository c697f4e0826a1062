/*
 * Holds the one MachineState and drives its life. start_machine resets input, clock, log, screen
 * and the interrupt table from the options, marks the machine running and then runs the start
 * hooks. stop_machine runs the stop hooks in reverse, silences the speaker, drops the backend and
 * closes the log. While it runs, between_disk_calls and keep_window_answering pump the backend's
 * events, and end_if_display_lost and end_if_display_gone turn an unwritten log or a lost display
 * into the exception that ends the run. The three hook lists last for the process and ignore a
 * hook registered twice.
 */
#include "platform/machine/machine.h"

#include <fcntl.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <stdexcept>

#include "platform/backend/backend.h"
#include "platform/machine/interrupts.h"
#include "platform/runtime/errors.h"
#include "machine_state.h"
#include "screen_state.h"

namespace platform {
namespace {

std::vector<MachineHook>& start_hooks() {
  static std::vector<MachineHook> hooks;
  return hooks;
}

std::vector<void (*)()>& stop_hooks() {
  static std::vector<void (*)()> hooks;
  return hooks;
}

std::vector<void (*)()>& wait_hooks() {
  static std::vector<void (*)()> hooks;
  return hooks;
}

// Without --date and with a window, the clock starts from the host's local time. Headless, or when
// --date is given, it starts from a fixed date at noon. --date and --time then overwrite their own
// fields only, so --time alone keeps today's date.
DateTime parse_start_time(const MachineOptions& options) {
  const bool headless = options.has("headless") || options.has("script");
  DateTime t;
  if (!options.has("date") && !headless) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    t.year = local.tm_year + 1900;
    t.month = local.tm_mon + 1;
    t.day = local.tm_mday;
    t.hour = local.tm_hour;
    t.minute = local.tm_min;
    t.second = local.tm_sec;
  } else {
    t.year = 2024;
    t.month = 12;
    t.day = 10;
    t.hour = 12;
  }
  if (options.has("date")) read_date_option(options.get("date"), t);
  if (options.has("time")) read_time_option(options.get("time"), t);
  // Computed last, so it matches the date after any --date.
  t.weekday = weekday_of(t.year, t.month, t.day);
  return t;
}

}  // namespace

MachineState& machine() {
  static MachineState state;
  return state;
}

void start_machine(const MachineOptions& options, std::unique_ptr<Backend> backend) {
  // The earlier run's stop hooks close what it opened before any state is overwritten.
  if (machine().running) stop_machine();
  auto& m = machine();
  m.options = options;
  m.backend = std::move(backend);
  m.input = InputState{};
  m.input.mouse_present = !options.has("no-mouse");
  m.input.mouse_x = kGraphicsWidth / 2;
  m.input.mouse_y = kGraphicsHeight / 2;
  m.start_time = parse_start_time(options);
  // Seconds since midnight in ticks: 12:00:00 is 43200 seconds times kTicksPerSecond.
  m.start_ticks_of_day =
      (m.start_time.hour * 3600.0 + m.start_time.minute * 60.0 + m.start_time.second) * kTicksPerSecond;
  // Negative means the grace period for a lost display has not started; end_if_display_gone starts
  // it.
  m.display_lost_at = -1;
  m.next_work_pump = {};
  m.close = CloseState{};
  m.pointer_shape = 0;
  m.pointer_visible = true;
  m.records.clear();
  m.log_failure.clear();
  m.log_failure_told = false;
  if (options.has("log")) {
    m.log.reset(::open(options.get("log").c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY, 0666));
    // A log that cannot be opened does not stop the start: the host's reason is kept and told once
    // through untold_log_failure.
    if (!m.log) m.log_failure = std::strerror(errno);
  }
  reset_screen_state();
  // Handlers of the earlier run go before the start hooks run, so hooks install theirs into an
  // empty table.
  clear_interrupt_handlers();
  m.running = true;
  // Hooks run after running is set, in registration order.
  for (MachineHook hook : start_hooks()) hook(options);
}

void stop_machine() {
  auto& m = machine();
  if (!m.running) return;
  const auto& hooks = stop_hooks();
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) (*it)();
  if (m.backend) m.backend->speaker(0);
  m.backend.reset();
  // A failure to close the log is kept unless an earlier failure is already waiting to be told.
  if (m.log.reset() != 0 && m.log_failure.empty()) m.log_failure = std::strerror(errno);
  clear_interrupt_handlers();
  m.running = false;
}

bool machine_running() { return machine().running; }

const std::string& display_lost() { return machine().input.display_lost; }

std::string untold_log_failure() {
  auto& m = machine();
  if (m.log_failure.empty() || m.log_failure_told) return {};
  // Marked told, so later calls return "" until the next start clears the mark.
  m.log_failure_told = true;
  return "--log " + m.options.get("log") + ": cannot be written (" + m.log_failure + ")";
}

void end_if_display_lost() {
  // An unwritten log is reported before a lost display.
  if (std::string line = untold_log_failure(); !line.empty()) throw OwnFileNotWritten{std::move(line)};
  end_if_display_gone();
}

void end_if_display_gone() {
  auto& m = machine();
  if (m.input.display_lost.empty()) return;
  const double now = m.backend->elapsed_ticks();
  // The first call after the loss starts the grace; later calls end the run once
  // kDisplayLostGraceTicks have passed since then.
  if (m.display_lost_at < 0) m.display_lost_at = now;
  if (now - m.display_lost_at >= kDisplayLostGraceTicks) throw DisplayLost{m.input.display_lost};
}

bool keep_window_answering() {
  auto& m = machine();
  m.backend->pump(m.input, PumpReason::kWaiting);
  m.backend->present();
  return m.input.display_lost.empty();
}

std::chrono::steady_clock::time_point coarse_now() {
  timespec coarse {};
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &coarse);
  // Built as a steady_clock time_point so it compares with next_work_pump.
  return std::chrono::steady_clock::time_point(std::chrono::seconds(coarse.tv_sec) +
                                               std::chrono::nanoseconds(coarse.tv_nsec));
}

void between_disk_calls() {
  auto& m = machine();
  if (!m.running || !m.backend) return;
  // One read of the coarse clock per call: a call that only adds to a buffer costs little
  // more than that.
  const auto now = coarse_now();
  // next_work_pump is reset at start to the clock's epoch, so the first call pumps; after that at
  // most one pump each kWorkPumpMs.
  if (now < m.next_work_pump) return;
  m.next_work_pump = now + std::chrono::milliseconds(kWorkPumpMs);
  m.backend->pump(m.input, PumpReason::kWorking);
  end_if_display_gone();
}

const MachineOptions& machine_options() { return machine().options; }
Backend& backend() {
  // Outside a running machine there is no backend, and asking for one throws.
  if (!machine().backend) throw std::logic_error("the machine is not running");
  return *machine().backend;
}

void on_machine_start(MachineHook hook) {
  auto& hooks = start_hooks();
  // Hooks are compared as function pointers; registering one twice leaves one entry, which runs
  // once.
  if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

void on_machine_stop(void (*hook)()) {
  auto& hooks = stop_hooks();
  if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

void on_input_wait(void (*hook)()) {
  auto& hooks = wait_hooks();
  if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

void input_wait_hooks() {
  // In registration order.
  for (auto hook : wait_hooks()) hook();
}

}  // namespace platform
