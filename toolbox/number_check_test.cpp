// The number check: the value, the range and the refusals with bell and alert.
#include "toolbox/number_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/machine/record.h"
#include "toolbox/state.h"
#include "toolbox/test_support.h"

namespace toolbox {
namespace {

using testing::record_details;
using testing::ToolboxMachine;

// A value no check ever sets: a case that still finds it proves that accepted_number was left
// alone, as it is for an empty text, "$" alone or a text that is not a number.
constexpr int32_t kUntouched = 777;

// Each case runs in both forms, plain and hot key, and the two may differ only in the alert's
// button.
TEST(CheckNumber, ValuesRangesAndRefusals) {
  struct Case {
    const char* text;
    int32_t low, high;
    bool result;
    // Past 32 bits this is the nearest 32-bit value, though the number is refused: 99999999999
    // leaves 2147483647.
    int32_t accepted;     // accepted_number afterwards
    const char* message;  // the alert's message, "" for none
  };
  // "$1F" and "$1f" both give 31, "12abc" and "  12" count only the leading number, and "-0.5"
  // truncates to 0, which lies within -5..5.
  const Case cases[] = {
      {"", 0, 10, false, kUntouched, ""},
      {"$", 0, 10, false, kUntouched, ""},
      {"$1F", 0, 255, true, 31, ""},
      {"$1f", 0, 255, true, 31, ""},
      {"12abc", 0, 20, true, 12, ""},
      {"  12", 0, 20, true, 12, ""},
      {"3.9", 0, 20, true, 3, ""},
      {"-0.5", -5, 5, true, 0, ""},
      {"-7", -10, -5, true, -7, ""},
      {"0", 0, 0, true, 0, ""},
      {"abc", 0, 20, false, kUntouched, "Input Error, not numeric!"},
      {"$G", 0, 20, false, kUntouched, "Input Error, not numeric!"},
      {"2880", 0, 2879, false, 2880, "Out of Range ..."},
      {"-1", 0, 2879, false, -1, "Out of Range ..."},
      {"99999999999", 0, 0x10FFFF, false, 2147483647, "Out of Range ..."},
      {"-99999999999", -0x10FFFF, 0x10FFFF, false, -2147483647 - 1, "Out of Range ..."},
      // At the ends of the 32-bit numbers a larger value is refused, never clamped into
      // the range; accepted_number keeps the nearest 32-bit value.
      {"2147483647", 0, INT32_MAX, true, INT32_MAX, ""},
      {"2147483648", 0, INT32_MAX, false, INT32_MAX, "Out of Range ..."},
      {"$80000000", 0, INT32_MAX, false, INT32_MAX, "Out of Range ..."},
      {"9999999999", 0, INT32_MAX, false, INT32_MAX, "Out of Range ..."},
      {"1E300", 0, INT32_MAX, false, INT32_MAX, "Out of Range ..."},
      {"-2147483648", INT32_MIN, 0, true, INT32_MIN, ""},
      {"-2147483649", INT32_MIN, 0, false, INT32_MIN, "Out of Range ..."},
  };
  for (const bool hotkey : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.text) + (hotkey ? " (hot key form)" : ""));
      // A fresh machine for each case: its script presses Enter to close any alert, so an alert's
      // dialog_choice becomes 1, and the bell and alert records start empty.
      ToolboxMachine machine("key Enter\n");
      vars().program_title = "Sector Editor v2.0";
      vars().accepted_number = kUntouched;
      // 99 is a choice no alert gives, so it survives only when no alert was shown.
      vars().dialog_choice = 99;
      const bool ok = hotkey ? check_number_hotkey(c.text, c.low, c.high) : check_number(c.text, c.low, c.high);
      EXPECT_EQ(ok, c.result);
      EXPECT_EQ(vars().accepted_number, c.accepted);
      // Every refusal rings exactly one bell, with or without an alert; an accepted number rings
      // none.
      EXPECT_EQ(platform::count_records("bell"), c.result ? 0 : 1);
      const std::string message = c.message;
      if (message.empty()) {
        EXPECT_TRUE(record_details("alert").empty());
        EXPECT_EQ(vars().dialog_choice, 99);
      } else {
        const std::string text = "Sector Editor v2.0||" + message;
        EXPECT_EQ(vars().alert_text, text);
        EXPECT_EQ(record_details("alert"),
                  std::vector<std::string>{text + "\t" + (hotkey ? "_Abort" : "Abort") + "\t1"});
        EXPECT_EQ(vars().dialog_choice, 1);
      }
    }
  }
}

// The wide form with the ranges of a file dump: START from 0 to length - 1, a count from 1
// to length - START, for a file of 40 bytes, of 3 GB, of 4 GB - 1 and of no bytes.
TEST(CheckNumber, WideRangesUpToFourGigabytes) {
  // k3G is 3 x 2^30 and k4G is 2^32, so k4G - 1 is the largest number the wide check can accept.
  constexpr int64_t k3G = 3221225472, k4G = 4294967296;
  struct Case {
    const char* text;
    int64_t low, high;
    std::optional<int64_t> result;
  };
  // "2147483648" passes in 0..k3G - 1, beyond the signed 32-bit numbers; "4294967295" there fails
  // only on the range, and 0..-1 refuses even "0".
  const Case cases[] = {
      {"39", 0, 39, 39},
      {"40", 0, 39, std::nullopt},
      {"2147483647", 1, 40, std::nullopt},
      {"4294967296", 1, 40, std::nullopt},
      {"2147483647", 0, k3G - 1, 2147483647},
      {"2147483648", 0, k3G - 1, 2147483648},
      {"$80000000", 0, k3G - 1, 2147483648},
      {"3221225471", 0, k3G - 1, k3G - 1},
      {"3221225472", 0, k3G - 1, std::nullopt},
      {"4294967295", 0, k3G - 1, std::nullopt},
      {"9999999999", 0, k3G - 1, std::nullopt},
      {"4294967294", 0, k4G - 2, k4G - 2},
      {"4294967295", 1, k4G - 1, k4G - 1},
      {"$FFFFFFFF", 1, k4G - 1, k4G - 1},
      {"4294967296", 1, k4G - 1, std::nullopt},
      {"$100000000", 1, k4G - 1, std::nullopt},
      {"9999999999", 1, k4G - 1, std::nullopt},
      // A caller's range past 32 bits still refuses what 32 bits do not hold.
      {"4294967296", 0, k4G, std::nullopt},
      {"0", 0, -1, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.low) + ".." + std::to_string(c.high));
    ToolboxMachine machine("key Enter\n");
    vars().program_title = "File Editor v2.0";
    vars().accepted_number = kUntouched;
    EXPECT_EQ(check_wide_number_hotkey(c.text, c.low, c.high), c.result);
    // The wide form gives its value as the result and never writes accepted_number.
    EXPECT_EQ(vars().accepted_number, kUntouched);
    EXPECT_EQ(platform::count_records("bell"), c.result ? 0 : 1);
    const std::vector<std::string> alerts = record_details("alert");
    // Each refusal in these cases is out of range, so exactly one alert with the hot key button
    // appears.
    if (c.result)
      EXPECT_TRUE(alerts.empty());
    else
      EXPECT_EQ(alerts, std::vector<std::string>{"File Editor v2.0||Out of Range ...\t_Abort\t1"});
  }
}

// Esc closes the alert with choice 0 in either form, "a" picks the hot key button (1), and a click
// beside the button is ignored until Enter.
TEST(CheckNumber, AlertClosedByEscOrHotKey) {
  struct Case {
    bool hotkey;
    const char* script;
    int32_t choice;
  };
  const Case cases[] = {
      {false, "key Esc", 0},
      {true, "key Esc", 0},
      {true, "type a", 1},
      {false, "click 320 240\nkey Enter", 1},  // a click beside the button does nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    ToolboxMachine machine(std::string(c.script) + "\n");
    // "x" is not numeric, so every case reaches the alert before the range matters.
    EXPECT_FALSE(c.hotkey ? check_number_hotkey("x", 0, 1) : check_number("x", 0, 1));
    EXPECT_EQ(vars().dialog_choice, c.choice);
    EXPECT_EQ(platform::count_records("bell"), 1);
  }
}

}  // namespace
}  // namespace toolbox
