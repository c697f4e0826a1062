/*
 * Keeps the one DiskVars in a function-local static; reset_vars assigns a default value.
 */
#include "disk/state.h"

namespace disk {

DiskVars& vars() {
  static DiskVars instance;
  return instance;
}

void reset_vars() { vars() = DiskVars{}; }

}  // namespace disk
