#include "platform/machine/record.h"

#include "machine_state.h"

namespace platform {

void record(std::string_view kind, std::string_view detail) {
  auto& m = machine();
  m.records.push_back({std::string(kind), std::string(detail)});
  if (m.log.is_open()) {
    m.log << kind << '\t' << detail << '\n';
    m.log.flush();
  }
}

const std::vector<Record>& records() { return machine().records; }

int count_records(std::string_view kind) {
  int n = 0;
  for (const auto& r : machine().records)
    if (r.kind == kind) ++n;
  return n;
}

}  // namespace platform
