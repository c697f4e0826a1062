// Key words by name and the two forms of a keyboard read.
#include "platform/bios/keyboard.h"

#include <gtest/gtest.h>

#include "platform/machine/record.h"
#include "platform/testing/session.h"

namespace platform {
namespace {

TEST(KeyNames, WordsOfThePcKeyboard) {
  struct Case {
    const char* name;
    uint16_t word;
  };
  const Case cases[] = {
      {"Up", 0x4800},        {"Down", 0x5000},      {"PgUp", 0x4900},     {"End", 0x4F00},
      {"Ins", 0x5200},       {"Del", 0x5300},       {"Esc", 0x011B},      {"Enter", 0x1C0D},
      {"Backspace", 0x0E08}, {"Tab", 0x0F09},       {"Shift+Tab", 0x0F00}, {"Alt+F4", 0x6B00},
      {"F1", 0x3B00},        {"Alt+W", 0x1100},     {"Ctrl+A", 0x1E01},   {"a", 0x1E61},
      {"A", 0x1E41},         {"Shift+a", 0x1E41},   {"w", 0x1177},        {"KP8", 0x4838},
      {"KP2", 0x5032},       {"1", 0x0231},         {"$", 0x0524},        {"Alt+1", 0x7800},
      {"Space", 0x3920},     {"g", 0x2267},         {"Alt+G", 0x2200},    {"Ctrl+Left", 0x7300},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto word = key_word_for_name(c.name);
    ASSERT_TRUE(word.has_value());
    EXPECT_EQ(*word, c.word);
  }
  EXPECT_FALSE(key_word_for_name("Hyper").has_value());
  EXPECT_FALSE(key_word_for_name("Alt+Tab").has_value());
}

TEST(KeyReads, TextAndWordForms) {
  testing::Session session("key Up\nkey x\nkey Alt+F4\nkey KP8\n");
  std::string texts[4];
  for (auto& text : texts)
    while ((text = read_key_text()).empty()) {
    }
  EXPECT_EQ(texts[0], std::string("\0H", 2));  // character 0 and the scan code 48h
  EXPECT_EQ(texts[1], "x");
  EXPECT_EQ(texts[2], std::string("\0k", 2));
  EXPECT_EQ(texts[3], "8");  // keypad 8 with Num Lock types the digit
}

TEST(KeyReads, ReadsNeverWaitAndBreakOnlySetsAFlag) {
  testing::Session session("key Ctrl+Break\nkey q\n");
  int word = 0;
  int polls = 0;
  while ((word = read_key_word()) == 0) ++polls;
  EXPECT_GT(polls, 0);  // empty polls came back at once with 0
  EXPECT_EQ(word, 0x1071);
  EXPECT_EQ(count_records("break"), 1);
}

// The window's close button is read as Alt+F4, but no flush of the keys drops it and a
// wait for any key that it ends leaves it for the program.
TEST(KeyReads, TheCloseOutlivesFlushesAndWaitsForAnyKey) {
  testing::Session session("key a\nclose\nkey b\n");
  while (!take_any_key()) {
  }
  while (!key_waiting()) {
  }
  flush_keys();
  EXPECT_TRUE(take_any_key());
  EXPECT_EQ(peek_key_word(), keys::kAltF4);
  EXPECT_EQ(read_key_word(), keys::kAltF4);
  int word = 0;
  while ((word = read_key_word()) == 0) {
  }
  EXPECT_EQ(word, 0x3062);
}

}  // namespace
}  // namespace platform
