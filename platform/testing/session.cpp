/*
 * Starts an in-process headless machine for a test's lifetime and turns an unhandled DOS error
 * into its number.
 */
#include "platform/testing/session.h"

#include "platform/backend/headless.h"
#include "platform/machine/machine.h"
#include "platform/machine/program.h"
#include "platform/runtime/errors.h"

namespace platform::testing {

Session::Session(const std::string& script, const std::vector<std::pair<std::string, std::string>>& options) {
  MachineOptions machine_options;
  // Headless is added before the caller's options; shots go to the "shots" option's folder, else
  // ".".
  machine_options.add("headless", "");
  for (const auto& [name, value] : options) machine_options.add(name, value);
  install_platform_layers();
  start_machine(machine_options, make_headless_backend(script, machine_options.get("shots", ".")));
}

Session::~Session() { stop_machine(); }

int error_of(const std::function<void()>& body) {
  try {
    body();
  } catch (const UnhandledError& e) {
    return e.number();
  }
  return 0;
}

}  // namespace platform::testing
