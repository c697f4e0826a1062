// The check of a typed number against a range, with the suite's refusals.
#pragma once

#include <cstdint>
#include <string>

namespace toolbox {

// TRUE when text is a number (decimal, or hexadecimal after "$") whose value, truncated
// toward zero to 32 bits, lies from low to high; the value goes to accepted_number
// whenever the text is a number. A refusal rings the bell once: an empty text or "$"
// alone says no more; a text that is not a number ("||Input Error, not numeric!") or out
// of range ("||Out of Range ...") also shows a stop alert under program_title with the
// button "Abort", its result in dialog_choice.
bool check_number(std::string text, int32_t low, int32_t high);
// The same with the button "_Abort" (hot key A).
bool check_number_hotkey(std::string text, int32_t low, int32_t high);

}  // namespace toolbox
