// Starting external programs (also INT 21h 4B00h and 4Dh): a tool named by its DOS path
// runs as a host program while the caller waits.
//
// The DOS path (with its extension) is taken through the machine's drive table to the
// host file behind it, which must lie on a host-directory drive; that file is run
// directly, never through a command interpreter, with the command tail split into its
// arguments at blanks (no character of the tail has any other meaning). The tool gets a
// copy of the environment and the host directory of the current DOS directory as its
// working directory when that lies on a host-directory drive. What it writes to its
// standard output and error appears at the text cursor (console.h) as it comes. Whenever
// it waits to read its standard input, the keyboard gives it a line: the keys typed (or
// a headless script's steps) are echoed at the cursor, Backspace takes the last one back,
// and Enter passes the line on with a line feed at its end. Keys typed while the tool
// does not wait stay for it, or, once it has ended, for the program. Closing the window
// (Alt+F4) while the tool waits for a line ends the tool: it is asked to end (SIGTERM),
// so that it can clean up, and killed only when it has not ended a second later; the
// program then reads Alt+F4. The window answers and shows the tool's output while the tool
// runs; when its display goes away the tool is ended the same way, whatever it does, and
// the program ends (DisplayLost, errors.h) instead of going on. A program whose display
// has gone starts no tool.
//
// Every start leaves two records (record.h): "exec" with the path, a blank and the
// command tail, and "exit" with the result.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// A DOS command tail holds at most this many characters.
inline constexpr std::size_t kCommandTailLimit = 126;

// Results of start_program besides the exit codes 0 to 255 of a tool that ended normally.
namespace exec_result {
inline constexpr int kSignalBase = 256;      // 256 + the signal: the tool was ended by a signal
inline constexpr int kFileNotFound = -2;     // no such file
inline constexpr int kPathNotFound = -3;     // no such drive or directory
inline constexpr int kAccessDenied = -5;     // not a file that can be run, or not on a host-directory drive
inline constexpr int kOutOfMemory = -8;      // the host could not start another process
inline constexpr int kBadFormat = -11;       // the host cannot run the file, or the tail is too long
}  // namespace exec_result

// Starts the program at a DOS path with a command tail and waits for it: its exit code
// (0 to 255), 256 + the signal number when a signal ended it, or a negative result from
// exec_result when it did not start (a tail of more than 126 characters starts nothing).
int start_program(std::string_view path, std::string_view command_tail);

// The result of the last start as INT 21h 4Dh gives it: termination type x 256 + exit
// code (type 0 a normal end, 1 ended by a signal, whose number is the low byte).
int last_program_result();

// The arguments of a command tail: the runs of characters between blanks and tabs.
std::vector<std::string> split_command_tail(std::string_view tail);

// Registers the program start's hooks with the machine (idempotent).
void install_exec_layer();

}  // namespace platform
