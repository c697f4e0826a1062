// Starting and stopping the machine that the programs run on, and its options.
//
// Options come from the command line ("--name value", or "--flag") and from machine
// files named with "--machine FILE" (one "name value" per line, "#" starts a comment).
// The programs never see them. Options of the screen and input layer:
//   headless            run without a window (implied by script)
//   script FILE         headless input script (see backend/headless.h)
//   shots DIR           where the script's screenshots go (default: the working directory)
//   log FILE            append every record (bells, tones, alerts, ...) to FILE
//   date YYYY-MM-DD     the machine's date at start (default: today, headless 2024-12-10)
//   time HH:MM:SS       the machine's time at start (default: now, headless 12:00:00)
//   scale N             window scale factor (default 2)
//   no-mouse            no mouse driver: buttons never press
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace platform {

class Backend;

class MachineOptions {
 public:
  // Parses the arguments behind the program name; a bad option throws std::invalid_argument.
  static MachineOptions parse(int argc, const char* const* argv);
  void add(std::string name, std::string value);
  // Reads a machine file; a missing file throws std::invalid_argument.
  void add_file(const std::string& path);

  bool has(const std::string& name) const;
  // The last value given for name, or fallback.
  std::string get(const std::string& name, const std::string& fallback = {}) const;
  // Every value given for name, in order.
  std::vector<std::string> all(const std::string& name) const;

 private:
  std::vector<std::pair<std::string, std::string>> values_;
};

// Starts the machine: a fresh screen (text mode), input, clock, records and interrupt
// table, with the given backend. Any earlier machine is stopped first.
void start_machine(const MachineOptions& options, std::unique_ptr<Backend> backend);
// Stops the machine, closing whatever its layers opened.
void stop_machine();
bool machine_running();

const MachineOptions& machine_options();
Backend& backend();

// Layers above the screen (DOS, memory, dialogs, windows) register what they do at
// start and stop; start hooks run in registration order after the core has started,
// stop hooks in reverse order. Registration lasts for the process.
using MachineHook = void (*)(const MachineOptions&);
void on_machine_start(MachineHook hook);
void on_machine_stop(void (*hook)());

}  // namespace platform
