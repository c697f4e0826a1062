// Starting and stopping the machine that the programs run on, and its options.
//
// Options come from the command line ("--name value", "--name=value", or "--flag") and
// from machine files named with "--machine FILE" (one "name value" per line, "#" starts
// a comment; a machine file may name another, at most four deep, never itself). The
// programs never see them. Options of the screen and input layer:
//   headless            run without a window (implied by script)
//   script FILE         headless input script (see backend/headless.h)
//   shots DIR           where the script's screenshots go (default: the working directory)
//   log FILE            append every record (bells, tones, alerts, ...) to FILE
//   date YYYY-MM-DD     the machine's date at start, 1980 to 2099 (default: today,
//                       headless 2024-12-10)
//   time HH:MM:SS       the machine's time at start (default: now, headless 12:00:00)
//   scale N             window scale factor, 1 to 8 (default 2)
//   no-mouse            no mouse driver: no pointer is drawn, buttons never press
// Every option is declared with what it takes (OptionRule): the ones above here, the
// layers' by the layers. A command line or machine file that names an undeclared option,
// gives a flag a value, leaves out a value or gives one of the wrong form or range is
// refused as a whole before anything starts, with one line naming the option.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/bios/clock.h"

namespace platform {

class Backend;

// What an option takes, and the check of its value.
struct OptionRule {
  const char* name;
  bool takes_value;  // FALSE: a flag, given without a value
  // Checks a value's form and range without changing anything; throws
  // std::invalid_argument (bad_option) when it is wrong. Null: any value.
  void (*check)(const std::string& value);
};

// Declares options (a name already declared keeps its first rule). The machine's own
// options are always declared; install_platform_layers (program.h) declares the layers'.
void declare_options(std::span<const OptionRule> rules);

class MachineOptions {
 public:
  // Parses and checks the arguments behind the program name, reading the machine files
  // they name; anything wrong throws std::invalid_argument with one line naming the
  // option (and the machine file and line it came from).
  static MachineOptions parse(int argc, const char* const* argv);
  // Adds an option as it is, unchecked (for tests that build a machine).
  void add(std::string name, std::string value);

  bool has(const std::string& name) const;
  // The last value given for name, or fallback.
  std::string get(const std::string& name, const std::string& fallback = {}) const;
  // Every value given for name, in order.
  std::vector<std::string> all(const std::string& name) const;

 private:
  std::vector<std::pair<std::string, std::string>> values_;
};

// The failure of an option: std::invalid_argument with the one line
// "--NAME VALUE: WHAT" (without the value when it is empty).
[[noreturn]] void bad_option(std::string_view name, std::string_view value, std::string_view what);

// A whole decimal number within [low, high] (with kilobytes, a "K" suffix multiplies it
// by 1024); anything else is bad_option(name, text, "wants " + wants).
long long option_number(std::string_view name, const std::string& text, long long low, long long high,
                        std::string_view wants, bool kilobytes = false);

// Paths in options, checked by what the machine will do with them, without opening
// anything that could block (a FIFO): an existing regular file that can be read; a file
// that can be written (a folder that exists and can be written in, and no folder or
// unwritable file under the name); a folder that can be written in.
void check_input_file(std::string_view name, const std::string& path);
void check_output_file(std::string_view name, const std::string& path);
void check_output_folder(std::string_view name, const std::string& path);

// The date and time options' values into the fields of `t`; bad_option for anything but
// a real date from 1980 to 2099 or a time of day.
void read_date_option(const std::string& text, DateTime& t);
void read_time_option(const std::string& text, DateTime& t);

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
