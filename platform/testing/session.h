// A machine for tests that run the suite's procedures in the test process: headless,
// with a script of input steps, every platform layer started, stopped at the end.
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform::testing {

class Session {
 public:
  // script: the headless input steps (backend/headless.h); options: further platform
  // options as name and value.
  explicit Session(const std::string& script = "", const std::vector<std::pair<std::string, std::string>>& options = {});
  ~Session();
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;
};

// The number of the unhandled DOS error that `body` ends with; 0 when it ends without one.
int error_of(const std::function<void()>& body);

}  // namespace platform::testing
