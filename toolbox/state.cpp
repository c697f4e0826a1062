/*
 * Holds the single ProgramVars, created on first use; reset_vars overwrites it with a
 * default-constructed value.
 */
#include "toolbox/state.h"

namespace toolbox {

ProgramVars& vars() {
  static ProgramVars instance;
  return instance;
}

void reset_vars() { vars() = ProgramVars{}; }

}  // namespace toolbox
