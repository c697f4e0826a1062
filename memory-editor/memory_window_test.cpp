// The memory window on the machine's real memory: where a window is placed, the one byte
// a write changes, the Abort answer, the info text, and a long dump read in pieces.
#include "memory-editor/memory_window.h"

#include <gtest/gtest.h>

#include "hexedit/state.h"
#include "hexedit/test_support.h"
#include "memory-editor/memory_editor.h"
#include "memory-editor/state.h"
#include "platform/memory/memory.h"
#include "platform/machine/record.h"
#include "toolbox/state.h"
#include "toolbox/test_support.h"

namespace memory_editor {
namespace {

using hexedit::testing::EditorMachine;
using toolbox::testing::alarm_count;
using toolbox::testing::record_details;

class MemoryWindow : public ::testing::Test {
 protected:
  explicit MemoryWindow() { reset_vars(); }
  // Sets only what the window code reads: the title shown in the alert and the offset asked for.
  static void start(int32_t view_offset) {
    toolbox::vars().program_title = "Memory Editor v2.0";
    hexedit::vars().view_offset = view_offset;
  }
};

TEST_F(MemoryWindow, PlacedInRangeAndOnARow) {
  EditorMachine machine;
  struct Case {
    int32_t asked, count, placed;
  };
  // Traced through place_memory_window: 0x10FF05 with 251 bytes is exactly 110000h minus 251, so
  // the clamp keeps it and the row alignment gives 0x10FF00. 1114111 is first clamped to 0x10FE00,
  // and -5 rises to 0.
  const Case cases[] = {
      {-5, 512, 0},          {0, 512, 0},           {37, 512, 32},         {0xFFE00, 512, 0xFFE00},
      {0xFFFE0, 512, 0xFFFE0}, {1114111, 512, 0x10FE00}, {0x10FE01, 512, 0x10FE00},
      // A dump range is never clamped below its start: START + count never passes 110000h.
      {0x100000, 65536, 0x100000}, {0x10FF05, 251, 0x10FF00},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked);
    start(c.asked);
    place_memory_window(c.count);
    EXPECT_EQ(hexedit::vars().view_offset, c.placed);
    // Counts larger than the 512-byte window are only placed here, not read.
    if (c.count > 512) continue;
    start(c.asked);
    read_memory_window(c.count);
    EXPECT_EQ(hexedit::vars().view_offset, c.placed);
    EXPECT_EQ(hexedit::vars().edit_buffer, platform::read_memory(c.placed, c.count));
  }
}

TEST_F(MemoryWindow, WritesBackExactlyTheChangedBytes) {
  EditorMachine machine("key Enter");
  constexpr uint32_t kAt = 0x50000;
  // A 5Ah border of 16 bytes on each side of the window shows in the comparison that bytes outside
  // the window stay unchanged.
  platform::write_memory(kAt - 16, std::string(512 + 32, '\x5A'));
  start(kAt);
  read_memory_window(512);
  auto& buffer = hexedit::vars().edit_buffer;
  // Changing the first and the last byte checks both ends of the written range.
  buffer[0] = '\x01';
  buffer[511] = '\x02';
  hexedit::vars().data_modified = true;
  write_memory_window();

  std::string expected(512 + 32, '\x5A');
  expected[16] = '\x01';
  expected[16 + 511] = '\x02';
  EXPECT_EQ(platform::read_memory(kAt - 16, 512 + 32), expected);
  EXPECT_FALSE(hexedit::vars().data_modified);
  // The alert record holds the text, the buttons and the default button, separated by tabs.
  EXPECT_EQ(record_details("alert"),
            std::vector<std::string>{"Memory Editor v2.0||Write Memory ...Be Careful!|This can be disasterous.\t"
                                     "_Cont|_Abort\t1"});
  // Two alarms: one before the question and one before the write that follows Cont.
  EXPECT_EQ(alarm_count(), 2);
  EXPECT_EQ(platform::count_records("bell"), 0);
}

TEST_F(MemoryWindow, AbortWritesNothingAndKeepsTheChange) {
  // The "a" key and Esc must both count as the Abort answer.
  for (const char* answer : {"key a", "key Esc"}) {
    SCOPED_TRACE(answer);
    EditorMachine machine(answer);
    start(0x60000);
    read_memory_window(512);
    const std::string before = hexedit::vars().edit_buffer;
    // Inverting the byte makes the buffer differ from memory, whatever value was there before.
    hexedit::vars().edit_buffer[7] = static_cast<char>(~before[7]);
    hexedit::vars().data_modified = true;
    write_memory_window();
    EXPECT_EQ(platform::read_memory(0x60000, 512), before);
    EXPECT_NE(hexedit::vars().edit_buffer, before);
    EXPECT_TRUE(hexedit::vars().data_modified);
    EXPECT_EQ(platform::count_records("bell"), 1);
    EXPECT_EQ(alarm_count(), 1);
  }
}

TEST_F(MemoryWindow, InfoTextInTheOtherBase) {
  EditorMachine machine;
  struct Case {
    uint8_t output_hex;
    int32_t offset;
    const char* text;
  };
  // The offset is shown in decimal when output_hex is 1 and as $-prefixed hex when it is 0, padded
  // with blanks to seven characters; 0x10FE00 gives 1113600 or $10FE00.
  const Case cases[] = {
      {1, 32, "offset: 32     "},       {1, 0x10FE00, "offset: 1113600"},
      {0, 32, "offset: $20    "},       {0, 0x10FE00, "offset: $10FE00"},
      {0, 0, "offset: $0     "},
  };
  for (const Case& c : cases) {
    toolbox::vars().output_hex = c.output_hex;
    hexedit::vars().view_offset = c.offset;
    EXPECT_EQ(memory_info_text(), c.text);
  }
}

TEST_F(MemoryWindow, LongDumpComesInPiecesOfWholeRows) {
  EditorMachine machine;
  start(0x1005);
  vars().memory_dump_count = 40009;  // 2500 whole rows and 9 bytes left over
  hexedit::DumpPieces pieces = memory_dump_pieces();
  EXPECT_EQ(hexedit::vars().view_offset, 0x1000);  // placed at once, for the header
  std::string dumped;
  std::vector<int32_t> rows, offsets;
  // Each call returns the rows it has just read, which sit at the start of edit_buffer while
  // view_offset holds their address; a return of 0 ends the loop.
  for (int32_t n = pieces(); n > 0; n = pieces()) {
    rows.push_back(n);
    offsets.push_back(hexedit::vars().view_offset);
    dumped += hexedit::vars().edit_buffer.substr(0, static_cast<size_t>(n) * 16);
  }
  // 2500 rows split into 1024 + 1024 + 452, and each full piece moves the offset on by 1024 rows
  // of 16 bytes, which is 16384.
  EXPECT_EQ(rows, (std::vector<int32_t>{1024, 1024, 452}));
  EXPECT_EQ(offsets, (std::vector<int32_t>{0x1000, 0x1000 + 16384, 0x1000 + 32768}));
  // 2500 rows make 40000 bytes, checked here as two reads of 20000; the 9 bytes past the last
  // whole row are left out.
  EXPECT_EQ(dumped, platform::read_memory(0x1000, 20000) + platform::read_memory(0x1000 + 20000, 20000));
}

}  // namespace
}  // namespace memory_editor
