// After a dialog handed the window's close on: which writes and tool starts end the
// program's job, and which go ahead.
#include "platform/machine/closing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/bios/keyboard.h"
#include "platform/dos/dos.h"
#include "platform/exec/exec.h"
#include "platform/machine/interrupts.h"
#include "platform/machine/record.h"
#include "platform/testing/images.h"
#include "platform/testing/session.h"

namespace platform {
namespace {

using testing::TempFolder;

// Each way a program writes, on C: (a host folder holding OLD.TXT and SUB\) or A:.
struct Write {
  const char* name;
  std::function<void()> ask;
};
const Write kWrites[] = {
    {"file created", [] { open_channel(1, 'o', "C:\\NEW.TXT"); }},
    {"file appended to", [] { open_channel(1, 'a', "C:\\OLD.TXT"); }},
    {"file opened to update", [] { open_channel(1, 'u', "C:\\OLD.TXT"); }},
    {"printer", [] { open_channel(1, 'o', "LPT1:"); }},
    {"file deleted", [] { delete_file("C:\\OLD.TXT"); }},
    {"file renamed", [] { rename_file("C:\\OLD.TXT", "C:\\NEW.TXT"); }},
    {"directory made", [] { make_directory("C:\\NEW"); }},
    {"directory removed", [] { remove_directory("C:\\SUB"); }},
    {"absolute sector write", [] {
       RegisterBlock r;
       r.ax = 0;  // A:, one sector from the buffer at 0:0
       r.cx = 1;
       call_interrupt(0x26, r);
     }},
};

// The host folder's entries with their sizes, to see that nothing changed.
std::vector<std::string> listing(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
    names.push_back(entry.path().string() + (entry.is_regular_file() ? " " + std::to_string(entry.file_size()) : ""));
  std::sort(names.begin(), names.end());
  return names;
}

class Closing : public ::testing::Test {
 protected:
  Closing() {
    std::filesystem::create_directory(folder_.file("c"));
    std::filesystem::create_directory(folder_.file("c/SUB"));
    testing::write_file(folder_.file("c/OLD.TXT"), "old");
    testing::make_floppy(folder_.file("a.img"));
  }
  std::vector<std::pair<std::string, std::string>> machine() const {
    return {{"drive", "A=" + folder_.file("a.img")}, {"drive", "C=" + folder_.file("c")}, {"printer", folder_.file("lpt")}};
  }
  // Everything the writes may touch: the folder C:, the image of A: and the printer file.
  std::vector<std::string> world() const {
    std::vector<std::string> all = listing(folder_.path());
    all.push_back(testing::read_file(folder_.file("a.img")));
    return all;
  }

  TempFolder folder_;
};

TEST_F(Closing, AfterAFieldOrAMenuEveryWriteEndsTheJob) {
  for (const Write& w : kWrites) {
    SCOPED_TRACE(w.name);
    const auto before = world();
    {
      testing::Session session("", machine());
      hand_on_close(CloseAnswer::kNoAction);
      bool reached = false;
      run_job([&] {
        w.ask();
        reached = true;
      });
      EXPECT_FALSE(reached);
      EXPECT_EQ(count_records("close-ends-job"), 1);
    }
    EXPECT_EQ(world(), before);
  }
}

// An alert's button may still write (the sector it asked about, the range it named); and
// in the closing steps, after the job, a program removes its own files. Neither starts a
// tool.
TEST_F(Closing, AfterAnAlertOrTheJobWritesGoAheadButNoToolStarts) {
  for (const bool after_job : {false, true}) {
    SCOPED_TRACE(after_job ? "after the job" : "after an alert");
    testing::Session session("", machine());
    hand_on_close(after_job ? CloseAnswer::kNoAction : CloseAnswer::kButton);
    bool wrote = false, tool_returned = false;
    const auto write_then_tool = [&] {
      EXPECT_EQ(make_directory("C:\\NEW"), 0);
      wrote = true;
      EXPECT_EQ(start_program("C:\\TOOL.EXE", ""), exec_result::kAccessDenied);
      tool_returned = true;
    };
    if (after_job) {
      run_job([] {});
      write_then_tool();
    } else {
      run_job(write_then_tool);
    }
    EXPECT_TRUE(wrote);
    EXPECT_TRUE(std::filesystem::is_directory(folder_.file("c/NEW")));
    std::filesystem::remove(folder_.file("c/NEW"));
    EXPECT_EQ(tool_returned, after_job);
    EXPECT_EQ(count_records("exec"), 0);
  }
}

// A close that the program read itself, with no dialog open, stops nothing: what it
// does on Alt+F4 is its own affair.
TEST_F(Closing, ACloseReadByTheProgramStopsNothing) {
  testing::Session session("close\n", machine());
  while (read_key_word() != keys::kAltF4) {
  }
  bool reached = false;
  run_job([&] {
    for (const Write& w : kWrites) {
      w.ask();
      close_all_channels();
    }
    reached = true;
  });
  EXPECT_TRUE(reached);
  EXPECT_FALSE(closing());
}

}  // namespace
}  // namespace platform
