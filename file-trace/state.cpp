/*
 * Keeps one lazily built TraceVars for the program and resets it.
 */
#include "file-trace/state.h"

namespace file_trace {

TraceVars& vars() {
  static TraceVars instance;
  return instance;
}

void reset_vars() { vars() = TraceVars{}; }

}  // namespace file_trace
