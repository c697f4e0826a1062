/*
 * A single function-local static instance; reset_vars overwrites it with a default-constructed
 * one.
 */
#include "drive-reports/state.h"

namespace drive_reports {

DriveReportVars& vars() {
  static DriveReportVars instance;
  return instance;
}

void reset_vars() { vars() = DriveReportVars{}; }

}  // namespace drive_reports
