// The disk error text and the disk error alert.
#include "disk/disk_error.h"

#include <gtest/gtest.h>

#include "disk/test_support.h"
#include "platform/machine/record.h"
#include "toolbox/state.h"

namespace disk {
namespace {

using testing::alert_detail;
using testing::DiskMachine;
using toolbox::testing::record_details;

// Each case sets only AH and AL and checks the joined text. Together the cases reach every table
// entry, a known AL with unknown AH, and combined status bits that match nothing.
TEST(BuildDiskErrorText, BiosStatusThenDosErrorOnANewLine) {
  struct Case {
    uint8_t ah, al;
    const char* text;
  };
  const Case cases[] = {
      {0x80, 0x02, "Attachment failed to respond!|Drive not ready!"},
      {0x03, 0x00, "Write-protect fault!|Write-protect error!"},
      {0x00, 0x0C, "|General fault!"},
      {0x0C, 0x0D, ""},
      {0x10, 0x04, "Data error (bad CRC)!|Data error (bad CRC)!"},
      {0x01, 0x01, "Bad command!|Unknown unit!"},
      {0x02, 0x03, "Bad address mark!|Unknown command!"},
      {0x04, 0x08, "Requested sector not found!|Sector not found!"},
      {0x08, 0x05, "DMA failure!|Bad request structure length!"},
      {0x20, 0x06, "Controller failure!|Seek error!"},
      {0x40, 0x07, "Seek operation failed!|Unknown media type!"},
      {0x00, 0x09, "|Printer out of paper!"},
      {0x00, 0x0A, "|Write fault!"},
      {0x00, 0x0B, "|Read fault!"},
      // Exact values only: status bits together, or a high byte, give no text.
      {0x81, 0xFF, ""},
      {0xC0, 0x1C, ""},
  };
  DiskMachine machine;
  auto& v = toolbox::vars();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.ah) + " " + std::to_string(c.al));
    // Stale text proves the function replaces alert_text rather than appending to it.
    v.alert_text = "left from before";
    // Bits above the low 16 are set so that a read of anything wider than AH and AL would show up
    // as wrong text.
    v.register_block.ax = 0xABCD0000u;  // only AH and AL count
    v.register_block.set_ah(c.ah);
    v.register_block.set_al(c.al);
    build_disk_error_text();
    EXPECT_EQ(v.alert_text, c.text);
  }
}

// -19 and -31 are the edges of the critical range and map to AL 0 and 12. -18 and -32 lie just
// outside it and fall through to the generic "Error n!" text.
TEST(BuildFileErrorText, CriticalErrorsInTheirWordsOthersInOurs) {
  const std::pair<int, const char*> cases[] = {
      {-19, "Write-protect error!"}, {-21, "Drive not ready!"}, {-31, "General fault!"},
      {-5, "Access denied!"},        {61, "Disk full!"},        {-2, "File not found!"},
      {-18, "Error -18!"},           {-32, "Error -32!"},
  };
  DiskMachine machine;
  for (const auto& [number, text] : cases) {
    SCOPED_TRACE(number);
    build_file_error_text(number);
    EXPECT_EQ(toolbox::vars().alert_text, text);
  }
}

// Enter and an ordinary key both pick the only button (1), while Esc gives 0. dialog_choice starts
// at 7 to show that the alert overwrites it, and exactly one bell must be recorded.
TEST(DiskErrorAlert, TitleEmptyLineAndMessageWithAbort) {
  struct Case {
    const char* key;
    int result;
  };
  for (const Case& c : {Case{"Enter", 1}, Case{"Esc", 0}, Case{"a", 1}}) {
    SCOPED_TRACE(c.key);
    DiskMachine machine(std::string("key ") + c.key + "\n");
    auto& v = toolbox::vars();
    v.register_block.set_ah(0x80);
    v.register_block.set_al(0x02);
    v.dialog_choice = 7;
    build_disk_error_text();
    show_disk_error_alert();
    // The title is what DiskMachine leaves in program_title.
    const std::string text = "Memory Editor v2.0||Attachment failed to respond!|Drive not ready!";
    EXPECT_EQ(v.alert_text, text);
    EXPECT_EQ(v.dialog_choice, c.result);
    EXPECT_EQ(record_details("alert"), std::vector<std::string>{alert_detail(text, "_Abort", c.result)});
    EXPECT_EQ(platform::count_records("bell"), 1);
  }
}

TEST(DiskErrorAlert, UnknownCodesShowTheTitleAndTheEmptyLineOnly) {
  DiskMachine machine("key Enter\n");
  auto& v = toolbox::vars();
  // AH 0x0C and AL 0x0D are in neither table, so the message is empty. Only the title and the "||"
  // remain.
  v.register_block.ax = 0x0C0D;
  build_disk_error_text();
  show_disk_error_alert();
  EXPECT_EQ(record_details("alert"), std::vector<std::string>{alert_detail("Memory Editor v2.0||", "_Abort", 1)});
}

}  // namespace
}  // namespace disk
