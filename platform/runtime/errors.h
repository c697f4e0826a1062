// Errors that no code handles, and the ways a program ends.
//
// A platform service or a program raises an unhandled error by its number. It travels
// as an exception up to the program's entry (run_program), which closes every channel,
// prints one line with the number and ends with that number as the exit code. Code that
// runs under an error trap catches UnhandledError itself.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// Error numbers raised by the platform and the programs.
namespace error {
inline constexpr int kBadFunctionCall = 5;    // an argument outside what a service takes
inline constexpr int kStringTooLong = 14;     // a string of 32761 bytes or more
inline constexpr int kEmsFailure = 19;        // the expanded-memory driver failed
inline constexpr int kStoreDirectory = 36;    // the block-store directory is missing or not writable
inline constexpr int kBadWindowNumber = 48;   // a window number outside 1 to 4
inline constexpr int kPrinter = 57;           // the printer cannot be written
inline constexpr int kCurrentDirectory = 59;  // the current directory cannot be read
inline constexpr int kDiskFull = 61;          // a write to a channel found the disk full
inline constexpr int kEndOfFile = 62;         // a read past the end of a file
inline constexpr int kToolFailed = 70;        // a started tool did not end with exit code 0
}  // namespace error

// An error that no code handles; number may be negative (a negated DOS error code).
class UnhandledError : public std::runtime_error {
 public:
  explicit UnhandledError(int number);
  int number() const { return number_; }

 private:
  int number_;
};

// The program ends at once with this exit code, without any further closing step.
struct ProgramEnd {
  int code;
};

// The headless input script has run out while the program still waits for input.
struct ScriptExhausted {};

// The exit code a headless run ends with when its script runs out.
inline constexpr int kScriptExhaustedExitCode = 120;

// A file that the machine writes itself (a script's shot, the log) could not be written:
// the run ends there; line says which file and why, for the one line the run ends with.
struct OwnFileNotWritten {
  std::string line;
};

// The exit code a run ends with when a file the machine writes itself (a shot, the final
// shot, the log) cannot be written.
inline constexpr int kOwnFileNotWrittenExitCode = 121;

// The window's display has gone away and the program, given the close, still waits for
// input that can no longer come; why says what was lost.
struct DisplayLost {
  std::string why;
};

// The exit code of a program whose window's display went away, however it then ended.
inline constexpr int kDisplayLostExitCode = 122;

[[noreturn]] void raise_error(int number);
[[noreturn]] void end_program(int exit_code);

// The one line printed for an unhandled error: "Error " and the number as a blank or
// "-" followed by three digits ("Error  062", "Error -003").
std::string error_line(int number);

// The exit code for an error number: the number itself, a negative one as its 8-bit
// two's complement (-3 gives 253).
int exit_code_for(int number);

}  // namespace platform
