/*
 * Keeps the process's one machine state and its options. MachineOptions holds name and value pairs
 * in arrival order, from the command line and from machine files read where they are named.
 * start_machine rebuilds the state, derives the starting clock and runs the start hooks in
 * registration order. stop_machine runs the stop hooks backwards, then silences the speaker and
 * drops the backend and log.
 */
#include "platform/machine.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/backend/backend.h"
#include "platform/interrupts.h"
#include "platform/private/machine_state.h"
#include "platform/private/screen_state.h"

namespace platform {
namespace {

// Built on first use, so registration from any file, even during static initialization, finds the
// vector ready.
std::vector<MachineHook>& start_hooks() {
  static std::vector<MachineHook> hooks;
  return hooks;
}

std::vector<void (*)()>& stop_hooks() {
  static std::vector<void (*)()> hooks;
  return hooks;
}

DateTime parse_start_time(const MachineOptions& options) {
  const bool headless = options.has("headless") || options.has("script");
  DateTime t;
  // Host local time is used only without --date and outside headless runs; otherwise the day
  // starts at 2024-12-10, hour 12, even when only --date is given.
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
  if (options.has("date")) {
    const std::string d = options.get("date");
    // All three fields must parse and fall in range: 2024-1-5 passes, 2024/01/05 throws.
    if (std::sscanf(d.c_str(), "%d-%d-%d", &t.year, &t.month, &t.day) != 3 || t.month < 1 || t.month > 12 ||
        t.day < 1 || t.day > 31 || t.year < 1980 || t.year > 2099)
      throw std::invalid_argument("--date wants YYYY-MM-DD (1980 to 2099): " + d);
  }
  if (options.has("time")) {
    const std::string s = options.get("time");
    if (std::sscanf(s.c_str(), "%d:%d:%d", &t.hour, &t.minute, &t.second) != 3 || t.hour < 0 || t.hour > 23 ||
        t.minute < 0 || t.minute > 59 || t.second < 0 || t.second > 59)
      throw std::invalid_argument("--time wants HH:MM:SS: " + s);
  }
  t.weekday = weekday_of(t.year, t.month, t.day);
  return t;
}

}  // namespace

MachineState& machine() {
  static MachineState state;
  return state;
}

MachineOptions MachineOptions::parse(int argc, const char* const* argv) {
  MachineOptions options;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    // Every argument must begin with --; a bare word throws.
    if (arg.rfind("--", 0) != 0) throw std::invalid_argument("unexpected argument: " + arg);
    std::string name = arg.substr(2), value;
    const auto eq = name.find('=');
    if (eq != std::string::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    } else if (i + 1 < argc && std::string(argv[i + 1]).rfind("--", 0) != 0) {
      value = argv[++i];
    }
    // The file is read at this point, so its options keep their order among those around it.
    if (name == "machine") options.add_file(value);
    else options.add(name, value);
  }
  return options;
}

void MachineOptions::add(std::string name, std::string value) { values_.emplace_back(std::move(name), std::move(value)); }

void MachineOptions::add_file(const std::string& path) {
  std::ifstream in(path);
  if (!in) throw std::invalid_argument("cannot read machine file " + path);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto first = line.find_first_not_of(" \t");
    if (first == std::string::npos || line[first] == '#') continue;
    const auto space = line.find_first_of(" \t", first);
    std::string name = line.substr(first, space == std::string::npos ? std::string::npos : space - first);
    std::string value;
    if (space != std::string::npos) {
      const auto v = line.find_first_not_of(" \t", space);
      if (v != std::string::npos) value = line.substr(v);
    }
    if (name == "machine") add_file(value);
    else add(std::move(name), std::move(value));
  }
}

bool MachineOptions::has(const std::string& name) const {
  // True even for an empty value, which is how bare flags such as --headless are tested.
  return std::any_of(values_.begin(), values_.end(), [&](const auto& v) { return v.first == name; });
}

std::string MachineOptions::get(const std::string& name, const std::string& fallback) const {
  // Scans backwards, so the last value given wins.
  for (auto it = values_.rbegin(); it != values_.rend(); ++it)
    if (it->first == name) return it->second;
  return fallback;
}

std::vector<std::string> MachineOptions::all(const std::string& name) const {
  std::vector<std::string> out;
  for (const auto& v : values_)
    if (v.first == name) out.push_back(v.second);
  return out;
}

void start_machine(const MachineOptions& options, std::unique_ptr<Backend> backend) {
  // Stopping first runs the old machine's stop hooks before its state is overwritten.
  if (machine().running) stop_machine();
  auto& m = machine();
  m.options = options;
  m.backend = std::move(backend);
  m.input = InputState{};
  m.input.mouse_present = !options.has("no-mouse");
  m.input.mouse_x = kGraphicsWidth / 2;
  m.input.mouse_y = kGraphicsHeight / 2;
  m.start_time = parse_start_time(options);
  // Seconds since midnight times kTicksPerSecond: 12:00:00 gives 43200 seconds' worth of ticks.
  m.start_ticks_of_day =
      (m.start_time.hour * 3600.0 + m.start_time.minute * 60.0 + m.start_time.second) * kTicksPerSecond;
  m.pointer_shape = 0;
  m.pointer_visible = true;
  m.records.clear();
  // A fresh stream drops any earlier log; appending keeps the records of earlier runs.
  m.log = std::ofstream();
  if (options.has("log")) m.log.open(options.get("log"), std::ios::app);
  reset_screen_state();
  clear_interrupt_handlers();
  m.running = true;
  for (MachineHook hook : start_hooks()) hook(options);
}

void stop_machine() {
  auto& m = machine();
  if (!m.running) return;
  const auto& hooks = stop_hooks();
  // Reverse order, so a layer registered later is stopped before the ones registered ahead of it.
  for (auto it = hooks.rbegin(); it != hooks.rend(); ++it) (*it)();
  if (m.backend) m.backend->speaker(0);
  m.backend.reset();
  m.log.close();
  clear_interrupt_handlers();
  m.running = false;
}

bool machine_running() { return machine().running; }
const MachineOptions& machine_options() { return machine().options; }
Backend& backend() {
  // Throws before the first start and after a stop, when no backend is held.
  if (!machine().backend) throw std::logic_error("the machine is not running");
  return *machine().backend;
}

void on_machine_start(MachineHook hook) {
  auto& hooks = start_hooks();
  // A hook already present is ignored, so it runs once per start.
  if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

void on_machine_stop(void (*hook)()) {
  auto& hooks = stop_hooks();
  if (std::find(hooks.begin(), hooks.end(), hook) == hooks.end()) hooks.push_back(hook);
}

}  // namespace platform
