#include "platform/machine/record.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "machine_state.h"

namespace platform {
namespace {

// Appends one line to the log. A failure is kept for the run to end with (at the
// program's next wait for input, or at its end), and nothing more is written.
void append_to_log(MachineState& m, const std::string& line) {
  if (!m.log || !m.log_failure.empty()) return;
  for (size_t done = 0; done < line.size();) {
    const ssize_t written = ::write(m.log.get(), line.data() + done, line.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      m.log_failure = written < 0 ? std::strerror(errno) : "nothing was written";
      return;
    }
    done += static_cast<size_t>(written);
  }
}

}  // namespace

void record(std::string_view kind, std::string_view detail) {
  auto& m = machine();
  m.records.push_back({std::string(kind), std::string(detail)});
  append_to_log(m, std::string(kind) + '\t' + std::string(detail) + '\n');
}

const std::vector<Record>& records() { return machine().records; }

int count_records(std::string_view kind) {
  int n = 0;
  for (const auto& r : machine().records)
    if (r.kind == kind) ++n;
  return n;
}

}  // namespace platform
