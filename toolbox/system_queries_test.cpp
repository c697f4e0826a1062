// The DOS and BIOS queries on a machine with a floppy image as A:, host folders as C:
// and D:, and a printer or none.
#include "toolbox/system_queries.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/testing/images.h"
#include "toolbox/state.h"
#include "toolbox/test_support.h"

namespace toolbox {
namespace {

using platform::testing::TempFolder;
using testing::ToolboxMachine;
using Options = std::vector<std::pair<std::string, std::string>>;

// Each test builds, inside a temporary folder, a machine whose A: is a floppy image holding a SUB
// directory and whose C: and D: are host folders, with a DOS subfolder on C:.
class SystemQueries : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder.file("c/DOS"));
    std::filesystem::create_directories(folder.file("d"));
    const auto floppy = platform::testing::make_floppy(folder.file("a.img"));
    platform::testing::mmd(floppy, "SUB");
  }
  // Extra options are appended after the three drive mappings, so a test can add a current
  // directory, a B: drive or a printer.
  Options drives(Options more = {}) const {
    Options options = {{"drive", "A=" + folder.file("a.img")},
                       {"drive", "C=" + folder.file("c")},
                       {"drive", "D=" + folder.file("d")}};
    options.insert(options.end(), more.begin(), more.end());
    return options;
  }
  TempFolder folder;
};

TEST_F(SystemQueries, CurrentDirectory) {
  struct Case {
    const char* current;
    const char* result;
    int32_t letter;
  };
  const Case cases[] = {
      {"C:\\", "C:\\", 'C'},
      {"C:\\DOS", "C:\\DOS\\", 'C'},
      {"A:\\", "A:\\", 'A'},
      {"A:\\SUB", "A:\\SUB\\", 'A'},
      {"D:\\", "D:\\", 'D'},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.current);
    // Each case gets a fresh machine that starts in the case's current directory. The result must
    // end in a backslash and must set current_drive_letter.
    ToolboxMachine machine("", drives({{"current", c.current}}));
    EXPECT_EQ(get_current_directory(), c.result);
    EXPECT_EQ(vars().current_drive_letter, c.letter);
  }
}

TEST_F(SystemQueries, DriveKind) {
  struct Case {
    int32_t drive_number;
    const char* kind;
  };
  // A: a floppy, B: an empty floppy drive, C: and D: fixed, E: unknown to DOS.
  const Case cases[] = {{1, "removeable"}, {2, "removeable"}, {3, "nonremoveable"}, {4, "nonremoveable"},
                        {5, "nonremoveable"}};
  // One machine serves every case, and each case checks both the drive-number form and the
  // drive-letter form of the query.
  ToolboxMachine machine("", drives({{"drive", "B"}}));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.drive_number);
    vars().drive_number = c.drive_number;
    EXPECT_EQ(get_drive_kind(), c.kind);
    vars().drive_number = 0;
    // Drive numbers count from 1 at A:, so adding 64 gives the letter code: 3 becomes 67, which is
    // "C". drive_number is zeroed first so that only the letter can select the drive.
    vars().current_drive_letter = c.drive_number + 64;
    EXPECT_EQ(get_drive_kind_by_letter(), c.kind);
  }
}

TEST_F(SystemQueries, PrinterReady) {
  struct Case {
    const char* name;
    std::string printer;  // the printer option, "" for none
    bool ready;
    uint32_t last_port;   // the port asked last
  };
  const Case cases[] = {
      {"a printer on LPT1", folder.file("printer.out"), true, 0},
      {"no printer: port 3 is asked", "", false, 3},
      {"a printer that cannot be written", folder.file("missing/printer.out"), false, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ToolboxMachine machine("", c.printer.empty() ? drives() : drives({{"printer", c.printer}}));
    EXPECT_EQ(is_printer_ready(), c.ready);
    // dx keeps the port of the last status call, because is_printer_ready leaves register_block as
    // the final interrupt set it. That is 0 when LPT1 answers and 3 after no port reports itself
    // selected.
    EXPECT_EQ(vars().register_block.dx, c.last_port);
  }
}

TEST_F(SystemQueries, DateText) {
  struct Case {
    const char* date;
    const char* text;
  };
  // The cases cover a leap day, a year ending in 00 and a single-digit day, which must appear
  // without a leading zero.
  const Case cases[] = {
      {"2024-12-10", "Tue, Dec 10/24"},
      {"2000-01-01", "Sat, Jan 1/00"},
      {"2099-12-31", "Thu, Dec 31/99"},
      {"1980-02-29", "Fri, Feb 29/80"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date);
    ToolboxMachine machine("", {{"date", c.date}});
    EXPECT_EQ(get_date_text(), c.text);
  }
}

}  // namespace
}  // namespace toolbox
