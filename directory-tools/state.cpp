/*
 * Keeps the single static DirToolVars; reset_vars overwrites it with defaults.
 */
#include "directory-tools/state.h"

namespace directory_tools {

DirToolVars& vars() {
  static DirToolVars instance;
  return instance;
}

void reset_vars() { vars() = DirToolVars{}; }

}  // namespace directory_tools
