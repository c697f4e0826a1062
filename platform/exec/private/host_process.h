// Running a host program directly (no shell), showing what it prints and giving it what
// the user types.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::exec {

// The console of a running tool.
struct ToolConsole {
  // What the tool writes to its standard output and error, as it comes.
  std::function<void(std::string_view)> show;
  // A line for the tool's standard input, its line end included; asked for whenever the
  // tool waits for input, after everything it printed until then was shown. No line: the
  // user closed the window, and the tool is ended (asked to end, killed only when it
  // has not ended a second later).
  std::function<std::optional<std::string>()> read_line;
  // Asked again and again while the tool runs: TRUE once the window's display has gone
  // away. The tool is then ended as on a close, whether it waits for input or not.
  std::function<bool()> window_gone;
};

// Runs the host file with the arguments (argv[0] is the file) and the process's
// environment, its standard input a pipe fed by console.read_line and its standard
// output and error handed to console.show; working_directory is used when not empty and
// reachable. Waits for the end: the exit code, 256 + the signal that ended it (SIGTERM,
// or SIGKILL for a tool that did not end when asked, when it was ended while it waited
// for a line), or a negative DOS error code when it could not start.
int run_host_program(const std::string& file, const std::vector<std::string>& arguments,
                     const std::string& working_directory, const ToolConsole& console);

}  // namespace platform::exec
