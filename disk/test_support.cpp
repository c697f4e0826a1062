#include "disk/test_support.h"

#include <cstdlib>

#include "disk/state.h"
#include "platform/backend/png.h"

namespace disk::testing {

DiskMachine::DiskMachine(const std::string& script, const std::vector<std::pair<std::string, std::string>>& options)
    : ToolboxMachine(script, options) {
  reset_vars();
}

std::string alert_detail(const std::string& text, const std::string& buttons, int result) {
  return text + "\t" + buttons + "\t" + std::to_string(result);
}

void save_shot_for_review(const std::string& name) {
  if (const char* folder = std::getenv("TARNWEL_TEST_SHOTS")) platform::save_screenshot(std::string(folder) + "/" + name + ".png");
}

}  // namespace disk::testing
