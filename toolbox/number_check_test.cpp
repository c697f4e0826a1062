// The number check: the value, the range and the refusals with bell and alert.
#include "toolbox/number_check.h"

#include <gtest/gtest.h>

#include "platform/machine/record.h"
#include "toolbox/state.h"
#include "toolbox/test_support.h"

namespace toolbox {
namespace {

using testing::record_details;
using testing::ToolboxMachine;

constexpr int32_t kUntouched = 777;

TEST(CheckNumber, ValuesRangesAndRefusals) {
  struct Case {
    const char* text;
    int32_t low, high;
    bool result;
    int32_t accepted;     // accepted_number afterwards
    const char* message;  // the alert's message, "" for none
  };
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
  };
  for (const bool hotkey : {false, true}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(c.text) + (hotkey ? " (hot key form)" : ""));
      ToolboxMachine machine("key Enter\n");
      vars().program_title = "Sector Editor v2.0";
      vars().accepted_number = kUntouched;
      vars().dialog_choice = 99;
      const bool ok = hotkey ? check_number_hotkey(c.text, c.low, c.high) : check_number(c.text, c.low, c.high);
      EXPECT_EQ(ok, c.result);
      EXPECT_EQ(vars().accepted_number, c.accepted);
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
    EXPECT_FALSE(c.hotkey ? check_number_hotkey("x", 0, 1) : check_number("x", 0, 1));
    EXPECT_EQ(vars().dialog_choice, c.choice);
    EXPECT_EQ(platform::count_records("bell"), 1);
  }
}

}  // namespace
}  // namespace toolbox
