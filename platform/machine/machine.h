// Starting and stopping the machine that the programs run on, and its options.
//
// Options come from the command line ("--name value", "--name=value", or "--flag") and
// from machine files named with "--machine FILE" (one "name value" per line, "#" starts
// a comment, a byte-order mark at the start is skipped; a machine file may name another,
// at most four deep, never itself). They are read in order, a machine file in its place;
// where one value is kept, the later one wins. A relative path in a machine file is taken
// from the machine file's own folder, one on the command line from the working folder.
// The programs never see the options.
//
// Every option is declared with what it takes, what it is for and how its value is
// checked (OptionRule): the screen and input layer's own in machine_options.cpp, the
// layers' by the layers; "--help" lists them from these declarations. A command line or
// machine file that names an undeclared option, gives a flag a value, leaves out a value,
// gives one of the wrong form or range, or fails a check of the options taken together
// (declare_options_check) is refused as a whole before anything starts, with one line
// naming the option. So is a file that the machine writes itself (the log, the printer
// file, the final shot) where it would land on a file the machine reads (a machine file,
// the script, a drive's image) or on another file it writes: the line names both.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bios/clock.h"

namespace platform {

class Backend;

// What the machine itself does with the host file that an option names.
enum class FileUse {
  kNone,     // the option names no such file
  kRead,     // the machine reads it: a machine file, the script
  kDisk,     // the image behind a drive
  kWritten,  // the machine writes it itself: the log, the printer file, the final shot
};

// What an option takes, what it is for, and the check of its value.
struct OptionRule {
  const char* name;
  // The value's form as --help shows it ("FILE", "L=PATH"); null: a flag, given without
  // a value.
  const char* value;
  // What the option does, in one line for --help, with its default.
  const char* meaning;
  // Checks a value's form and range without changing anything; throws
  // std::invalid_argument (bad_option) when it is wrong. Null: any value.
  void (*check)(const std::string& value) = nullptr;
  // For a value that holds a host path: the value with a relative path taken from
  // `folder` (the folder of the machine file that gives it). Null: the value holds no path.
  std::string (*in_folder)(const std::string& value, const std::string& folder) = nullptr;
  // What the machine does with the host file the value names (after in_folder).
  FileUse use = FileUse::kNone;
  // For an option with a use: the host file in a value, "" for none ("printer none").
  // Null: the whole value is the file.
  std::string (*file)(const std::string& value) = nullptr;
};

// A relative path taken from folder (an absolute one, or any path when folder is empty,
// as it is). The in_folder of options whose whole value is a path.
std::string path_in_folder(const std::string& path, const std::string& folder);

// Declares options (a name already declared keeps its first rule). The machine's own
// options are always declared; install_platform_layers (program.h) declares the layers'.
void declare_options(std::span<const OptionRule> rules);
// Every option declared so far, in the order --help lists them.
std::vector<OptionRule> declared_options();

class MachineOptions;
// A check of the options taken together (which drives exist, what one option says about
// another), run by MachineOptions::parse once everything is read; it throws
// std::invalid_argument as the rules' checks do, best through MachineOptions::each so
// that the line says where the option came from. Declared once per function.
using OptionsCheck = void (*)(const MachineOptions& options);
void declare_options_check(OptionsCheck check);

// One option as it was given: its value (a relative path already taken from its machine
// file's folder) and where: the machine file and line, or the command line (file empty).
struct GivenOption {
  std::string name;
  std::string value;
  std::string file;
  int line = 0;
};

class MachineOptions {
 public:
  // Parses and checks the arguments behind the program name, reading the machine files
  // they name; anything wrong throws std::invalid_argument with one line naming the
  // option (and the machine file and line it came from). When "--help" or "-h" is among
  // the arguments, wherever it stands (also after an option that wants a value: "-h" is
  // never taken for a value), nothing is checked and the options hold "help" alone.
  static MachineOptions parse(int argc, const char* const* argv);
  // Adds an option as it is, unchecked (for tests that build a machine).
  void add(std::string name, std::string value, std::string file = {}, int line = 0);

  bool has(const std::string& name) const;
  // The last value given for name, or fallback.
  std::string get(const std::string& name, const std::string& fallback = {}) const;
  // Every value given for name, in order.
  std::vector<std::string> all(const std::string& name) const;
  // Every option, in the order given.
  const std::vector<GivenOption>& given() const { return values_; }
  // Calls step with every option given as name, in order; a std::invalid_argument that
  // step throws comes out with the machine file and line of that option in front.
  void each(const std::string& name, const std::function<void(const GivenOption&)>& step) const;

 private:
  std::vector<GivenOption> values_;
};

// Writes the usage of `program` and every declared option with its value's form and
// meaning, as "--help" shows them.
void write_options_help(std::ostream& out, std::string_view program);

// What the user gave (an option, a script line) refused with one line. The line holds
// the user's text as it is, also a NUL byte (where what() would end it): it is escaped
// once, where it is written (tell).
class Refused : public std::invalid_argument {
 public:
  explicit Refused(std::string line) : std::invalid_argument(line), line_(std::move(line)) {}
  const std::string& line() const { return line_; }

 private:
  std::string line_;
};
// The line of a refusal: a Refused's whole line, what() of any other.
std::string refusal_line(const std::invalid_argument& refusal);

// The failure of an option: Refused with the one line "--NAME VALUE: WHAT" (without the
// value when it is empty; a long value as its excerpt).
[[noreturn]] void bad_option(std::string_view name, std::string_view value, std::string_view what);

// Text from a user's file or command line made safe for one line on a terminal: every
// control byte (below 0x20, and 0x7F) written as "\x" and two hex digits ("\x1b"), so
// that an ESC, a BEL or a line end in it cannot reach the terminal and a NUL cannot cut
// the line short. The lines that end a run carry the user's text as it is and are
// escaped once, where they are written (tell).
std::string escape_control_bytes(std::string_view text);

// Writes "tarnwel: " and `line` on standard error as one line, its control bytes escaped.
void tell(std::string_view line);
// The one line of a run whose window's display went away (why as display_lost gives it).
void tell_display_lost(std::string_view why);

// The user's text as a line quotes it: whole up to kExcerptLimit bytes; a longer one as
// its start and its end with "[... N bytes ...]" between them (N the whole length), so
// that a stray 100 KB line does not become a 100 KB message.
std::string excerpt(std::string_view text);
inline constexpr size_t kExcerptLimit = 120;

// A host file that the machine itself reads or writes, the option that names it and
// what the machine does with it.
struct OwnFile {
  GivenOption option;
  std::string path;
  FileUse use = FileUse::kNone;
};

// The files the options name with a use: every machine file read (nested ones too), every
// drive's image and every script given, and the log, the printer file and the final shot
// that the machine writes (the last of each given). Nothing is opened.
std::vector<OwnFile> own_files(const MachineOptions& options);

// Whether something written at `path` lands on `file`: the same regular file (device and
// inode, under any name or link), or the same path where neither is there yet. A FIFO or
// a device is shared by whoever writes it: never.
bool lands_on(const std::string& path, const std::string& file);
// The first file of `files` that something written at `path` lands on; null when none.
const OwnFile* own_file_at(const std::vector<OwnFile>& files, const std::string& path);
// The file of `files` that is the regular file with this device and inode; null when none.
const OwnFile* own_file_of(const std::vector<OwnFile>& files, uint64_t device, uint64_t inode);

// An own file as a line names it: the option as given and where it was given
// ("--drive A=a.img (on the command line)", "--machine inner.machine (outer.machine line 2)").
std::string own_file_name(const OwnFile& file);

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
// The line a run ends with when its log could not be written ("--log FILE: cannot be
// written (why)"): once, the first time it is asked for after the failure; "" otherwise
// (also after stop_machine, until the next start).
std::string untold_log_failure();
// Why the window's display was lost, or "" while it is there (always "" headless).
const std::string& display_lost();
// For a program that waits for something outside the machine (a tool it started): brings
// the window's events in (keys stay for later, as typed ahead) and shows the picture.
// FALSE once the window's display has gone away.
bool keep_window_answering();
// Called at the start of every DOS or BIOS disk call, before it does anything. A program
// at work asks for no input, so here its window shows what it has drawn and takes the
// user's events at a steady pace (kWorkPumpMs): keys and a close wait until the program
// asks for input. A window whose display has gone away ends the program here
// (DisplayLost), between two calls, once the program has had the time it is given to act
// on the close.
void between_disk_calls();
// The monotonic clock in steps of a few milliseconds, for paces far longer than that: much
// cheaper to read than the steady clock.
std::chrono::steady_clock::time_point coarse_now();
Backend& backend();

// Layers above the screen (DOS, memory, dialogs, windows) register what they do at
// start and stop; start hooks run in registration order after the core has started,
// stop hooks in reverse order. Registration lasts for the process.
using MachineHook = void (*)(const MachineOptions&);
void on_machine_start(MachineHook hook);
void on_machine_stop(void (*hook)());
// Hooks run when the program waits for input (a keyboard poll that finds nothing, a mouse
// read): keep them cheap, they run at every such poll.
void on_input_wait(void (*hook)());
// Runs the input-wait hooks (the keyboard and the mouse call it, and the start of a tool).
void input_wait_hooks();

}  // namespace platform
