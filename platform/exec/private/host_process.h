// Running a host program directly (no shell) and collecting what it prints.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::exec {

// Runs the host file with the arguments (argv[0] is the file), the process's environment,
// standard input from /dev/null, and its standard output and error handed to on_output
// as they come; working_directory is used when not empty and reachable. Waits for the
// end: the exit code, 256 + the signal that ended it, or a negative DOS error code when
// it could not start.
int run_host_program(const std::string& file, const std::vector<std::string>& arguments,
                     const std::string& working_directory, const std::function<void(std::string_view)>& on_output);

}  // namespace platform::exec
