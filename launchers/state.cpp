/*
 * Holds the launchers' single state instance and resets it by value.
 */
#include "launchers/state.h"

namespace launchers {

LauncherVars& vars() {
  static LauncherVars instance;
  return instance;
}

void reset_vars() { vars() = LauncherVars{}; }

}  // namespace launchers
