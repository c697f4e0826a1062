/*
 * Raises unhandled errors and program ends as exceptions, and turns an error number into its
 * printed line and its exit code.
 */
#include "platform/runtime/errors.h"

#include <cstdio>
#include <cstdlib>

namespace platform {

UnhandledError::UnhandledError(int number) : std::runtime_error(error_line(number)), number_(number) {}

void raise_error(int number) { throw UnhandledError(number); }

void end_program(int exit_code) { throw ProgramEnd{exit_code}; }

std::string error_line(int number) {
  char buf[32];
  // Only the last three digits show: 1234 prints as "Error  234".
  std::snprintf(buf, sizeof buf, "Error %c%03d", number < 0 ? '-' : ' ', std::abs(number) % 1000);
  return buf;
}

int exit_code_for(int number) { return number & 0xFF; }

}  // namespace platform
