// Byte editing in the two panes, goto, the number converter and the two alerts, driven by
// scripted keys on the headless machine.
#include "hexedit/byte_editing.h"

#include <gtest/gtest.h>

#include "hexedit/editor_screen.h"
#include "hexedit/state.h"
#include "hexedit/test_support.h"
#include "platform/machine/record.h"
#include "toolbox/state.h"

namespace hexedit {
namespace {

using testing::EditorMachine;
using toolbox::testing::record_details;

// Palette numbers the screenshot checks compare against: white on black marks the highlight, black
// on grey an ordinary byte.
constexpr int kBlack = 0, kGrey = 7, kWhite = 15;

// An editor screen titled "Ed" showing 512 bytes of 0x41, the mouse at (x, y).
void editor_at(int output_hex, int32_t x, int32_t y) {
  // The title "Ed" is what every expected alert text begins with ("Ed||...").
  toolbox::vars().program_title = "Ed";
  toolbox::vars().output_hex = static_cast<uint8_t>(output_hex);
  draw_editor_screen("Ed");
  // Filled after drawing so that any changed byte stands out from the 0x41 everywhere else.
  vars().edit_buffer = std::string(512, '\x41');
  show_buffer();
  vars().mouse_x = x;
  vars().mouse_y = y;
}

TEST(EditByte, ValuePaneInHexAndDecimal) {
  struct Case {
    const char* name;
    int output_hex;
    const char* script;
    int stored;  // -1: the byte keeps 0x41
    const char* alert;  // the text of the refusal, "" for none
  };
  // Where an alert is expected, the script's second Enter closes it.
  const Case cases[] = {
      {"hex 1", 1, "type 1\nkey Enter", 0x01, ""},
      {"hex FF", 1, "type FF\nkey Enter", 0xFF, ""},
      {"hex ff in small letters", 1, "type ff\nkey Enter", 0xFF, ""},
      {"a dollar makes $$F", 1, "type $F\nkey Enter\nkey Enter", -1, "Ed||Input Error, not numeric!"},
      {"hex empty", 1, "key Enter", -1, ""},
      {"decimal 0", 0, "type 0\nkey Enter", 0x00, ""},
      {"decimal 255", 0, "type 255\nkey Enter", 0xFF, ""},
      {"decimal 256", 0, "type 256\nkey Enter\nkey Enter", -1, "Ed||Out of Range ..."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EditorMachine machine(c.script);
    // (66, 50) is the centre of the first value column in row 0.
    editor_at(c.output_hex, 66, 50);
    edit_byte_in_hex_pane();
    EXPECT_EQ(vars().edit_column, 0);
    EXPECT_EQ(vars().edit_row, 0);
    EXPECT_EQ(static_cast<uint8_t>(vars().edit_buffer[0]), c.stored < 0 ? 0x41 : c.stored);
    EXPECT_EQ(vars().data_modified, c.stored >= 0);
    EXPECT_EQ(vars().edit_buffer.size(), 512u);
    // Only byte 0 may change; the rest and the size must stay as they were.
    EXPECT_EQ(vars().edit_buffer.substr(1), std::string(511, '\x41'));
    const auto alerts = record_details("alert");
    if (*c.alert) {
      ASSERT_EQ(alerts.size(), 1u);
      // A recorded alert is its text, its buttons and the chosen button, separated by tabs.
      EXPECT_EQ(alerts[0], std::string(c.alert) + "\t_Abort\t1");
    } else {
      EXPECT_TRUE(alerts.empty());
    }
  }
}

TEST(EditByte, CharacterPane) {
  struct Case {
    const char* script;
    int stored;
  };
  // A single printable character is stored as typed; Enter alone stores nothing.
  const Case cases[] = {{"type z\nkey Enter", 'z'}, {"type ~\nkey Enter", '~'}, {"key Enter", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    EditorMachine machine(c.script);
    editor_at(1, 615, 424);  // character column 15, row 31: the 512th byte
    edit_byte_in_char_pane();
    EXPECT_EQ(vars().edit_column, 15);
    EXPECT_EQ(vars().edit_row, 31);
    EXPECT_EQ(vars().edit_buffer[511], c.stored < 0 ? '\x41' : static_cast<char>(c.stored));
    EXPECT_EQ(vars().data_modified, c.stored >= 0);
  }
}

TEST(EditByte, TheClickedByteIsByte16RowPlusColumn) {
  struct Case {
    int32_t x, y;
    int k;
  };
  // These cases expect x 79 to give column (79 - 66 + 13) / 26 = 1 and x 60 to give column 0. They
  // also expect y 65 to give row 2, so (79, 65) is byte 33. Likewise (300, 53) is row 1, column 9,
  // byte 25.
  const Case cases[] = {{66, 50, 0}, {468, 424, 511}, {60, 42, 0}, {79, 65, 33}, {300, 53, 16 + 9}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.k);
    // The typed 9 stores 0x09, which find then locates as the only such byte.
    EditorMachine machine("type 9\nkey Enter");
    editor_at(1, c.x, c.y);
    edit_byte_in_hex_pane();
    EXPECT_EQ(vars().edit_buffer.find('\x09'), static_cast<size_t>(c.k));
  }
}

// While the new value is asked, the byte is shown white on black: in decimal with blanks
// in front, not the zeros of show_buffer. The prompt stands at (488, 452).
TEST(EditByte, HighlightAndPrompt) {
  for (int hex : {1, 0}) {
    SCOPED_TRACE(hex);
    // Takes a screenshot named "asking" while the prompt waits, before Enter answers it.
    EditorMachine machine("shot asking\nkey Enter");
    editor_at(hex, 66 + 26 * 3, 42 + 12 * 2);  // row 2, column 3
    vars().edit_buffer[16 * 2 + 3] = 7;
    edit_byte_in_hex_pane();
    const auto shot = testing::shot_picture("asking");
    ASSERT_GT(shot.width, 0);
    const int y = 54 + 12 * 2;
    // The decimal highlight keeps blanks in front ("  7"), not zeros.
    EXPECT_TRUE(testing::picture_shows_small_text(shot, 66 + 26 * 3, y, hex ? "07" : "  7", kWhite, kBlack));
    // The character pane highlights the byte itself, 0x07, at the same row.
    EXPECT_TRUE(testing::picture_shows_small_text(shot, 488 + 8 * 3, y, "\x07", kWhite, kBlack));
    // The neighbouring column keeps its normal black-on-grey look, so only the clicked byte is
    // highlighted.
    EXPECT_TRUE(testing::picture_shows_small_text(shot, 66 + 26 * 4, y, hex ? "41" : "065", kBlack, kGrey));
    EXPECT_EQ(toolbox::vars().input_prompt, hex ? "New Value: $" : "New Value: ");
    EXPECT_EQ(toolbox::vars().input_max_length, hex ? 2 : 3);
    EXPECT_EQ(toolbox::vars().input_x, 488);
    EXPECT_EQ(toolbox::vars().input_y, 452);
  }
}

// In the file editor the zero bytes after the end of the file are not part of it.
TEST(EditByte, FileFormRefusesBytesPastTheEndOfTheFile) {
  EditorMachine machine("type 5\nkey Enter");
  editor_at(1, 0, 0);
  vars().stop_at_file_end = true;
  vars().view_offset = 496;
  vars().file_length = 1000;  // bytes 0..503 of the window are the file's
  vars().mouse_x = 66 + 26 * 8;
  vars().mouse_y = 42 + 12 * 31;  // byte 504
  // 496 + 504 = 1000 is not below file_length 1000, so the byte is refused. No prompt opens, and
  // the single "type 5" is left for the next click.
  edit_byte_in_hex_pane();
  EXPECT_EQ(platform::count_records("bell"), 1);
  EXPECT_FALSE(vars().data_modified);
  EXPECT_EQ(vars().edit_buffer[504], '\x41');
  vars().mouse_x = 66 + 26 * 7;  // byte 503, the file's last
  // 496 + 503 = 999 lies inside the file, so the prompt takes the 5.
  edit_byte_in_hex_pane();
  EXPECT_EQ(vars().edit_buffer[503], '\x05');
  EXPECT_TRUE(vars().data_modified);
}

TEST(GotoByte, AcceptsUpTo1114111) {
  struct Case {
    const char* typed;
    int32_t offset;  // -1: unchanged (4096)
  };
  // 1114112 is one past the limit and refused, like the empty answer; both leave view_offset at
  // 4096.
  const Case cases[] = {{"1114111", 1114111}, {"$10FFFF", 0x10FFFF}, {"0", 0}, {"$1f", 31},
                        {"1114112", -1},      {"", -1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EditorMachine machine(std::string("type ") + c.typed + "\nkey Enter\nkey Enter");
    editor_at(1, 0, 0);
    vars().view_offset = 4096;
    goto_byte();
    EXPECT_EQ(vars().view_offset, c.offset < 0 ? 4096 : c.offset);
    EXPECT_EQ(toolbox::vars().input_prompt, "Goto Byte:");
    EXPECT_EQ(toolbox::vars().input_x, 492);
  }
}

TEST(GotoSector, AcceptsTotalSectorsItself) {
  struct Case {
    const char* typed;
    int32_t sector;  // -1: unchanged (7)
    const char* alert;
  };
  // "$B40" is 2880 in hex and accepted because the bound is inclusive. 2881 is refused with a
  // plain "Abort" button.
  const Case cases[] = {{"2880", 2880, ""}, {"0", 0, ""}, {"$B40", 2880, ""}, {"2881", -1, "Ed||Out of Range ...\tAbort\t1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EditorMachine machine(std::string("type ") + c.typed + "\nkey Enter\nkey Enter");
    editor_at(1, 0, 0);
    vars().total_sectors = 2880;
    vars().current_sector = 7;
    goto_sector();
    EXPECT_EQ(vars().current_sector, c.sector < 0 ? 7 : c.sector);
    // Four characters, the digit count of 2880.
    EXPECT_EQ(toolbox::vars().input_max_length, 4);
    EXPECT_EQ(toolbox::vars().input_x, 488);
    const auto alerts = record_details("alert");
    EXPECT_EQ(alerts.empty() ? "" : alerts[0], c.alert);
  }
}

TEST(ConvertNumber, ShowsTheOtherBase) {
  struct Case {
    const char* typed;
    std::string text;  // after "Ed||"
  };
  // Without "$", the tests expect only the leading digits of "12AB" to count, giving 12 = $C. No
  // character is shown at 256 or more.
  const Case cases[] = {
      {"$1f", std::string("Hex to DECimal||$1F = 31 (\x1f) ")},
      {"65", "DECimal to HEX||65 = $41 (A) "},
      {"300", "DECimal to HEX||300 = $12C "},
      {"255", "DECimal to HEX||255 = $FF (\xff) "},
      {"12AB", "DECimal to HEX||12 = $C (\x0c) "},
      {"$FFFFFF", "Hex to DECimal||$FFFFFF = 16777215 "},
      {"9999999", "DECimal to HEX||9999999 = $98967F "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EditorMachine machine(std::string("type ") + c.typed + "\nkey Enter\nkey Enter");
    editor_at(1, 0, 0);
    convert_number();
    EXPECT_EQ(record_details("alert"), std::vector<std::string>{"Ed||" + c.text + "\t_OK!\t1"});
    EXPECT_EQ(toolbox::testing::alarm_count(), 2);  // the line input's and the converter's
  }
}

// Exponent forms reach past 32 bits in seven characters: such a value gets the number
// check's refusal; up to 4294967295 it is converted whole.
TEST(ConvertNumber, ValuesPast32BitsAreOutOfRange) {
  struct Case {
    const char* typed;
    std::string alert;  // after "Ed||"
  };
  // A "D" exponent behaves like "E". 4E9 still fits in 32 bits and is converted whole.
  const Case cases[] = {
      {"1E10", "Out of Range ...\t_Abort\t1"},
      {"9E9", "Out of Range ...\t_Abort\t1"},
      {"1D10", "Out of Range ...\t_Abort\t1"},
      {"4E9", "DECimal to HEX||4000000000 = $EE6B2800 \t_OK!\t1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    EditorMachine machine(std::string("type ") + c.typed + "\nkey Enter\nkey Enter");
    editor_at(1, 0, 0);
    convert_number();
    EXPECT_EQ(record_details("alert"), std::vector<std::string>{"Ed||" + c.alert});
  }
}

TEST(ConvertNumber, AnEmptyAnswerRingsTheBellOnly) {
  EditorMachine machine("key Enter");
  editor_at(1, 0, 0);
  convert_number();
  EXPECT_EQ(platform::count_records("bell"), 1);
  // An empty answer gets the bell and no alert at all.
  EXPECT_EQ(platform::count_records("alert"), 0);
}

TEST(ConfirmDiscardChanges, AsksOnlyWhenModified) {
  struct Case {
    bool modified;
    const char* script;
    int choice;
  };
  // Enter answers Yes (1), "n" No (2) and Esc 0. The unmodified case needs no keys because nothing
  // is asked.
  const Case cases[] = {{false, "", 0}, {true, "key Enter", 1}, {true, "key n", 2}, {true, "key Esc", 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    EditorMachine machine(c.script);
    editor_at(1, 0, 0);
    // Preset to 9 to show that the function resets it to 0.
    toolbox::vars().dialog_choice = 9;
    vars().data_modified = c.modified;
    confirm_discard_changes();
    EXPECT_EQ(toolbox::vars().dialog_choice, c.choice);
    const auto alerts = record_details("alert");
    if (c.modified) {
      ASSERT_EQ(alerts.size(), 1u);
      EXPECT_EQ(alerts[0], "Ed||DATA has been modified!|Continue anyways?\t_Yes|_No\t" + std::to_string(c.choice));
      EXPECT_EQ(toolbox::testing::alarm_count(), 1);
    } else {
      EXPECT_TRUE(alerts.empty());
    }
    // The function only asks; it never changes data_modified.
    EXPECT_EQ(vars().data_modified, c.modified);
  }
}

TEST(ReportNoModification, BellAndAlert) {
  EditorMachine machine("key Enter");
  editor_at(1, 0, 0);
  report_no_modification();
  EXPECT_EQ(platform::count_records("bell"), 1);
  EXPECT_EQ(record_details("alert"), std::vector<std::string>{"Ed||No modification made!\t_Abort\t1"});
  // The only button is number 1.
  EXPECT_EQ(toolbox::vars().dialog_choice, 1);
}

}  // namespace
}  // namespace hexedit
