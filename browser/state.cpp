/*
 * One function-local BrowserVars made on first use; reset_vars assigns a fresh one.
 */
#include "browser/state.h"

namespace browser {

BrowserVars& vars() {
  static BrowserVars instance;
  return instance;
}

void reset_vars() { vars() = BrowserVars{}; }

}  // namespace browser
