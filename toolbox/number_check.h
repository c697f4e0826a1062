// The check of a typed number against a range, with the suite's refusals.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>

namespace toolbox {

// TRUE when text is a number (decimal, or hexadecimal after "$") whose value, truncated
// toward zero, lies from low to high; the value, truncated to 32 bits, goes to
// accepted_number whenever the text is a number. A number that needs more than 32 bits
// (above 4294967295 or below -2147483648) is out of every range: it is never taken as
// the nearest 32-bit value. A refusal rings the bell once: an empty text or "$" alone
// says no more; a text that is not a number ("||Input Error, not numeric!") or out of
// range ("||Out of Range ...") also shows a stop alert under program_title with the
// button "Abort", its result in dialog_choice.
bool check_number(std::string text, int32_t low, int32_t high);
// The largest number that check_number and check_number_hotkey take: the high end of
// their range is a signed 32-bit number. A prompt whose range would reach further is
// cut there.
inline constexpr int32_t kLargestCheckedNumber = std::numeric_limits<int32_t>::max();
// The same with the button "_Abort" (hot key A).
bool check_number_hotkey(std::string text, int32_t low, int32_t high);

// The value of a text that begins with a number (the converters: "1A" is 1, "$" alone 0),
// truncated toward zero, when 32 bits hold it (-2147483648 to 4294967295); otherwise
// nothing, after the bell and the "||Out of Range ..." stop alert with the button "Abort"
// ("_Abort" with hotkey), as check_number refuses it.
std::optional<int64_t> number_within_32_bits(const std::string& text, bool hotkey);

// check_number_hotkey for ranges that reach past the signed 32-bit numbers, up to
// 4294967295 (a file's offsets and lengths up to 4 GB - 1): the same refusals; the
// accepted value is the result, and accepted_number is left as it is. A range whose high
// end lies below its low end (a file of no bytes) refuses every number.
std::optional<int64_t> check_wide_number_hotkey(std::string text, int64_t low, int64_t high);

}  // namespace toolbox
