/*
 * One shared state, built on first use and reset by assignment.
 */
#include "sector-tools/state.h"

namespace sector_tools {

SectorToolVars& vars() {
  static SectorToolVars instance;
  return instance;
}

void reset_vars() { vars() = SectorToolVars{}; }

}  // namespace sector_tools
