#include "toolbox/number_check.h"

#include <cmath>
#include <string_view>

#include "platform/dialogs/dialogs.h"
#include "platform/runtime/numbers.h"
#include "platform/bios/sound.h"
#include "toolbox/state.h"

namespace toolbox {
namespace {

constexpr std::string_view kButton = "Abort";
constexpr std::string_view kHotkeyButton = "_Abort";

// The numbers that 32 bits hold, signed or unsigned.
constexpr double kLeast32 = -2147483648.0;
constexpr double kMost32 = 4294967295.0;

void refuse(std::string_view message, std::string_view buttons) {
  auto& v = vars();
  platform::bell();
  v.alert_text = v.program_title + "||" + std::string(message);
  v.dialog_choice = platform::alert_box(platform::kIconStop, v.alert_text, 1, buttons);
}

// The value of the number the text starts with, truncated toward zero; none, after the
// refusal, for an empty text, "$" alone or a text that is not a number.
std::optional<double> typed_number(const std::string& text, std::string_view buttons) {
  if (text.empty() || text == "$") {
    platform::bell();
    return std::nullopt;
  }
  if (platform::numeric_prefix_length(text) == 0) {
    refuse("Input Error, not numeric!", buttons);
    return std::nullopt;
  }
  return std::trunc(platform::text_to_number(text));
}

// TRUE when number lies from low to high and fits in 32 bits; otherwise the range
// refusal. The comparison is made on the real value, so that a number too large for 32
// bits is never brought into a range by clamping it.
bool within(double number, int64_t low, int64_t high, std::string_view buttons) {
  const bool fits = number >= kLeast32 && number <= kMost32;
  if (fits && number >= static_cast<double>(low) && number <= static_cast<double>(high)) return true;
  refuse("Out of Range ...", buttons);
  return false;
}

bool check(const std::string& text, int32_t low, int32_t high, std::string_view buttons) {
  const std::optional<double> number = typed_number(text, buttons);
  if (!number) return false;
  vars().accepted_number = platform::truncate_to_int32(*number);
  return within(*number, low, high, buttons);
}

}  // namespace

bool check_number(std::string text, int32_t low, int32_t high) { return check(text, low, high, kButton); }

bool check_number_hotkey(std::string text, int32_t low, int32_t high) { return check(text, low, high, kHotkeyButton); }

std::optional<int64_t> number_within_32_bits(const std::string& text, bool hotkey) {
  const double number = std::trunc(platform::text_to_number(text));
  if (!within(number, static_cast<int64_t>(kLeast32), static_cast<int64_t>(kMost32), hotkey ? kHotkeyButton : kButton))
    return std::nullopt;
  return static_cast<int64_t>(number);
}

std::optional<int64_t> check_wide_number_hotkey(std::string text, int64_t low, int64_t high) {
  const std::optional<double> number = typed_number(text, kHotkeyButton);
  if (!number || !within(*number, low, high, kHotkeyButton)) return std::nullopt;
  return static_cast<int64_t>(*number);
}

}  // namespace toolbox
