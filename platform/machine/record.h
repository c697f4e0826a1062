// What a run showed and sounded, for tests and scripts: bells, tones, alerts, menus,
// screenshots and other notable events, in order. A headless run can also append every
// record to a log file, one line each: the kind, a tab, the detail.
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
