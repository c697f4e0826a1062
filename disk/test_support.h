// Helpers of the disk toolbox's tests: a headless machine with fresh toolbox and disk
// states, started by the frame of a program (graphics mode, contract variables).
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "toolbox/test_support.h"

namespace disk::testing {

class DiskMachine : public toolbox::testing::ToolboxMachine {
 public:
  explicit DiskMachine(const std::string& script = "",
                       const std::vector<std::pair<std::string, std::string>>& options = {});
};

// The detail of an alert record: the text, the buttons and the result, tab-separated.
std::string alert_detail(const std::string& text, const std::string& buttons, int result);

// Writes the screen as NAME.png into the folder named by the environment variable
// TARNWEL_TEST_SHOTS, when it is set, for a person to look at.
void save_shot_for_review(const std::string& name);

}  // namespace disk::testing
