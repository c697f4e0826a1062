// The one-line input field, driven by scripted keys on the headless machine.
#include "toolbox/line_input.h"

#include <gtest/gtest.h>

#include "platform/machine/closing.h"
#include "platform/machine/record.h"
#include "platform/vga/screen.h"
#include "toolbox/state.h"
#include "toolbox/test_support.h"

namespace toolbox {
namespace {

using testing::alarm_count;
using testing::area_is;
using testing::glyph_bit;
using testing::shows_text;
using testing::ToolboxMachine;

constexpr char kFill = static_cast<char>(249);

struct Field {
  int mode = 1;
  int max_length = 7;
  const char* initial = "";
  bool program_keys = true;  // the frame set insert mode, "_" and "KMRGHPOS"
};

void set_up_field(const Field& f) {
  auto& v = vars();
  v.insert_mode = f.program_keys;
  v.extended_keys = f.program_keys ? "KMRGHPOS" : "";
  v.cursor_char = "_";
  v.input_x = 40;
  v.input_y = 100;
  v.input_prompt = "Sector: ";
  v.input_text = f.initial;
  v.input_mode = f.mode;
  v.input_max_length = f.max_length;
}

TEST(InputLine, EditingKeysAndRefusals) {
  struct Case {
    const char* name;
    Field field;
    const char* script;  // Enter is appended
    const char* result;
    int bells;
    int alarms;  // besides the one at the start
  };
  const Case cases[] = {
      {"Enter on an empty field", {}, "", "", 0, 0},
      {"a key beyond the maximum", {}, "type 12345678", "1234567", 1, 0},
      {"insert into a full field drops the last", {}, "type abcdefg\nkey Home\ntype X", "Xabcdef", 0, 0},
      {"overwrite after Ins", {1, 7, "abc"}, "key Ins Home\ntype Z", "Zbc", 0, 0},
      {"overwrite at the end appends", {1, 7, "abc"}, "key Ins\ntype d", "abcd", 0, 0},
      {"Up is Home, Down is End", {1, 7, "abc"}, "key Up\ntype X\nkey Down\ntype Y", "XabcY", 0, 0},
      {"Left, Right, Backspace and Del inside", {1, 7, "abcd"}, "key Left Left Backspace Del", "ad", 0, 0},
      {"Esc clears but does not end", {}, "type abc\nkey Esc", "", 0, 0},
      {"Esc then new text", {1, 7, "old"}, "key Esc\ntype new", "new", 0, 0},
      {"moves past either end ring the bell", {1, 7, "ab"},
       "key Right End Home Left Backspace\nkey End Del", "ab", 5, 0},
      {"hex mode keeps the case as typed", {3, 7}, "type $1fG", "$1f", 2, 0},
      {"decimal mode refuses sign and point", {2, 7}, "type 1-2.3", "123", 4, 0},
      {"printable mode refuses a tab", {1, 7}, "type a\nkey Tab\ntype b", "ab", 2, 0},
      {"any mode takes a tab", {4, 7}, "type a\nkey Tab\ntype b", "a\tb", 0, 0},
      {"no program keys: extended keys sound the alarm", {1, 7, "", false},
       "type abc\nkey Left Right Home End Ins Del Up Down\ntype d\nkey Backspace", "abc", 0, 8},
      {"no program keys: Esc still clears", {1, 7, "abc", false}, "key Esc\ntype x", "x", 0, 0},
      {"an unknown extended key sounds the alarm", {}, "type a\nkey F1 PgUp", "a", 0, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ToolboxMachine machine(std::string(c.script) + "\nkey Enter\n");
    set_up_field(c.field);
    EXPECT_EQ(input_line(), c.result);
    EXPECT_EQ(vars().input_text, c.result);
    EXPECT_EQ(vars().input_key, "\r");
    EXPECT_EQ(platform::count_records("bell"), c.bells);
    EXPECT_EQ(alarm_count(), 1 + c.alarms);
  }
}

TEST(InputLine, InsertModeOutlivesTheCall) {
  ToolboxMachine machine("key Ins Enter\nkey Home\ntype Z\nkey Enter\n");
  set_up_field({1, 7, "abc"});
  input_line();
  EXPECT_FALSE(vars().insert_mode);
  EXPECT_EQ(vars().cursor_char, std::string(1, static_cast<char>(219)));
  EXPECT_EQ(input_line(), "Zbc");  // overwrite still
}

// The field: prompt, text, fill dots up to the maximum, the cursor XOR-ed into its cell.
TEST(DrawInputField, PromptTextFillAndCursorCell) {
  ToolboxMachine machine;
  set_up_field({1, 5, "12"});
  vars().input_cursor = 3;
  platform::set_colors(14, 0);
  draw_input_field();
  EXPECT_TRUE(shows_text(40, 100, "Sector: 12", 14, 0));
  EXPECT_TRUE(shows_text(128, 100, std::string(2, kFill), 14, 0));
  // Cell 10 (x 120) holds a fill dot with the cursor XOR-ed over it.
  for (int row = 0; row < 16; ++row)
    for (int col = 0; col < 8; ++col) {
      const int want = (glyph_bit(249, row, col) ? 14 : 0) ^ (glyph_bit('_', row, col) ? 14 : 0);
      ASSERT_EQ(platform::pixel(120 + col, 85 + row), want) << col << ", " << row;
    }
  EXPECT_TRUE(area_is(144, 85, 160, 100, 0));  // nothing behind the field
  EXPECT_EQ(platform::write_mode(), platform::WriteMode::kReplace);
}

TEST(DrawInputField, FullFieldEndsInABlankThatHoldsTheCursor) {
  ToolboxMachine machine;
  set_up_field({1, 5, "12345"});
  vars().input_cursor = 6;
  platform::set_colors(14, 0);
  draw_input_field();
  EXPECT_TRUE(shows_text(40, 100, "Sector: 12345", 14, 0));
  EXPECT_TRUE(shows_text(144, 100, "_", 14, 0));  // cell 13: a blank with the cursor in it
}

TEST(InputLine, CursorStartsBehindTheInitialTextAndTheFieldIsErased) {
  ToolboxMachine machine("key Enter\n");
  set_up_field({2, 4, "42"});
  platform::set_first_color(5);
  platform::fill_rectangle(0, 60, 300, 120);
  EXPECT_EQ(input_line(), "42");
  EXPECT_EQ(vars().input_cursor, 3);
  // Erased: prompt + 4 + 1 cells painted in the background colour, the rest untouched.
  EXPECT_TRUE(area_is(40, 85, 40 + 8 * 13 - 1, 100, 0));
  EXPECT_TRUE(area_is(40 + 8 * 13, 85, 300, 100, 5));
  EXPECT_EQ(platform::first_color(), 0);
  EXPECT_EQ(platform::second_color(), 0);
  EXPECT_EQ(platform::write_mode(), platform::WriteMode::kReplace);
}

// The close button is no key of the field: the text is taken as typed, Enter ends it and
// the close is handed on. A field asked for after that shows nothing and waits for
// nothing: in the program's job it ends the job, after the job it gives "" at once.
TEST(InputLine, TheCloseIsHandedOnWithTheTextAndNoFieldFollows) {
  ToolboxMachine machine("type 12\nclose\ntype 3\nkey Enter\ntype 4\nkey Enter\n");
  const auto screen = [] { return platform::save_rectangle(0, 0, 639, 479).pixels; };
  std::vector<uint8_t> before;
  int alarms = 0;
  const auto next_field = [&] {
    set_up_field({2, 7, "99"});
    before = screen();
    alarms = alarm_count();
    return input_line();
  };
  platform::run_job([&] {
    set_up_field({2, 7});
    EXPECT_EQ(input_line(), "123");
    EXPECT_TRUE(platform::closing());
    next_field();
    ADD_FAILURE() << "a field after the close was answered";
  });
  EXPECT_EQ(screen(), before);
  EXPECT_EQ(alarm_count(), alarms);
  EXPECT_EQ(next_field(), "");
  EXPECT_EQ(vars().input_key, "\r");
  EXPECT_EQ(screen(), before);
  EXPECT_EQ(alarm_count(), alarms);
}

}  // namespace
}  // namespace toolbox
