#include "toolbox/number_check.h"

#include <string_view>

#include "platform/dialogs/dialogs.h"
#include "platform/runtime/numbers.h"
#include "platform/bios/sound.h"
#include "toolbox/state.h"

namespace toolbox {
namespace {

void refuse(std::string_view message, std::string_view buttons) {
  auto& v = vars();
  platform::bell();
  v.alert_text = v.program_title + "||" + std::string(message);
  v.dialog_choice = platform::alert_box(platform::kIconStop, v.alert_text, 1, buttons);
}

bool check(const std::string& text, int32_t low, int32_t high, std::string_view buttons) {
  auto& v = vars();
  if (text.empty() || text == "$") {
    platform::bell();
    return false;
  }
  if (platform::numeric_prefix_length(text) == 0) {
    refuse("Input Error, not numeric!", buttons);
    return false;
  }
  v.accepted_number = platform::truncate_to_int32(platform::text_to_number(text));
  if (v.accepted_number >= low && v.accepted_number <= high) return true;
  refuse("Out of Range ...", buttons);
  return false;
}

}  // namespace

bool check_number(std::string text, int32_t low, int32_t high) { return check(text, low, high, "Abort"); }

bool check_number_hotkey(std::string text, int32_t low, int32_t high) { return check(text, low, high, "_Abort"); }

}  // namespace toolbox
