// What a run showed and sounded, for tests and scripts: bells, tones, alerts, menus,
// screenshots and other notable events, in order. A run can also append every record to
// a log file (--log), one line each: the kind, a tab, the detail; a log that cannot be
// written ends the run at the program's next wait for input, or at its end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct Record {
  std::string kind;    // "bell", "tone", "alert", "popup", "selector", "shot", "break", ...
  std::string detail;  // free text, for example "3000 1" or the alert's text and result
};

void record(std::string_view kind, std::string_view detail = {});
const std::vector<Record>& records();
int count_records(std::string_view kind);

}  // namespace platform
