// Command lines and machine files as a user gives them to a real program: everything
// wrong ends the program with exit code 2 and one line that names the option, before
// anything opens or blocks; everything right starts it.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/testing/images.h"

namespace platform {
namespace {

using testing::quote;
using testing::run_command;
using testing::write_file;

class CommandLines : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = std::make_unique<testing::TempFolder>();
    const auto file = [](const std::string& name) { return folder_->file(name); };
    write_file(file("self.machine"), "machine " + file("self.machine") + "\n");
    write_file(file("a.machine"), "# names b\nmachine " + file("b.machine") + "\n");
    write_file(file("b.machine"), "machine " + file("a.machine") + "\n");
    write_file(file("bad.machine"), "headless\nscale 3\nbogus 1\n");
    write_file(file("empty.script"), "");
    // n1 names n2 ... n5: five files deep; n2 to n5 are four.
    for (int i = 1; i < 5; ++i)
      write_file(file("n" + std::to_string(i) + ".machine"), "machine n" + std::to_string(i + 1) + ".machine\n");
    write_file(file("n5.machine"), "no-mouse\n");
    ::mkdir(file("folder").c_str(), 0755);
    ::mkfifo(file("fifo").c_str(), 0644);
    testing::make_floppy(file("floppy.img"));
  }
  static void TearDownTestSuite() { folder_.reset(); }

  // The program run headless (the last option) in the folder; `timeout` turns a hang into a failure.
  static testing::CommandResult run(const std::string& arguments) {
    return run_command("cd " + quote(folder_->path()) + " && timeout 20 " +
                       quote(std::string(TARNWEL_BINARY_DIR) + "/bin/hexdec-converter") + " " + arguments + " --headless");
  }

  static std::unique_ptr<testing::TempFolder> folder_;
};

std::unique_ptr<testing::TempFolder> CommandLines::folder_;

TEST_F(CommandLines, EachFaultEndsWithCode2AndOneLineNamingTheOption) {
  const std::string here = folder_->path() + "/";
  struct Case {
    std::string arguments;
    std::string starts;  // the line after "tarnwel: "
    std::string ends;
  };
  const Case cases[] = {
      {"--bogus 1", "--bogus", ": no such option"},
      {"--frobnicate", "--frobnicate", ": no such option"},
      {"stray", "stray", ": not an option (--name value)"},
      {"--no-mouse yes", "--no-mouse yes", ": takes no value"},
      {"--headless=1", "--headless 1", ": takes no value"},
      {"--scale", "--scale", ": wants a value"},
      {"--scale 99999999999", "--scale 99999999999", ": wants a whole number from 1 to 8"},
      {"--scale 0", "--scale 0", ": wants a whole number from 1 to 8"},
      {"--readonly 123", "--readonly 123", ": wants drive letters A to Z"},
      {"--date 2024-02-31", "--date 2024-02-31", ": wants a date YYYY-MM-DD from 1980-01-01 to 2099-12-31"},
      {"--date 2023-02-29", "--date 2023-02-29", "2099-12-31"},
      {"--date 2024-2-1", "--date 2024-2-1", "2099-12-31"},
      {"--time 24:00:00", "--time 24:00:00", ": wants a time of day HH:MM:SS"},
      {"--host-free -5", "--host-free -5", ": wants a number of bytes, 0 or more"},
      {"--ems-pages 2049", "--ems-pages 2049", ": wants 0 to 2048 pages"},
      {"--dos-free-memory 12KB", "--dos-free-memory 12KB", ": wants a size of 0 to 540K"},
      {"--disk-fault A=zz", "--disk-fault A=zz", " in hex"},
      {"--current C", "--current C", ": wants L:\\DIR"},
      {"--current 'E:\\'", "--current E:\\", ": names no drive of this machine"},
      {"--drive 1=floppy.img", "--drive 1=floppy.img", ": wants L=PATH or L"},
      {"--drive C=fifo", "--drive C=fifo", ": not a regular file or a folder"},
      {"--drive C=missing.img", "--drive C=missing.img", ": no such image or folder"},
      {"--machine missing.machine", "--machine missing.machine", ": no such file"},
      {"--machine folder", "--machine folder", ": not a regular file"},
      {"--machine fifo", "--machine fifo", ": not a regular file"},
      {"--machine bad.machine", "bad.machine line 3: --bogus", ": no such option"},
      {"--machine self.machine", "self.machine line 1: --machine " + here + "self.machine", ": names itself"},
      {"--machine a.machine", here + "b.machine line 1: --machine " + here + "a.machine",
       ": is already being read: " + here + "a.machine > " + here + "b.machine > " + here + "a.machine"},
      {"--machine n1.machine", "n4.machine line 1: --machine n5.machine", ": machine files nest at most 4 deep"},
      {"--script fifo", "--script fifo", ": not a regular file"},
      {"--log nowhere/run.log", "--log nowhere/run.log", ": no folder nowhere"},
      {"--log folder", "--log folder", ": is a folder"},
      {"--log fifo", "--log fifo", ": a FIFO that nobody reads"},
      {"--shots nowhere", "--shots nowhere", ": no such folder"},
      {"--shots floppy.img", "--shots floppy.img", ": not a folder"},
      {"--final-shot nowhere/final.png", "--final-shot nowhere/final.png", ": no folder nowhere"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const auto result = run(c.arguments);
    EXPECT_EQ(result.status, 2);
    const std::string& out = result.output;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_TRUE(out.starts_with("tarnwel: " + c.starts + ":") || out.starts_with("tarnwel: " + c.starts + " "))
        << out;
    EXPECT_TRUE(out.ends_with(c.ends + "\n")) << out;
  }
}

TEST_F(CommandLines, RightOnesStart) {
  const char* cases[] = {
      "--date 2024-02-29 --time 23:59:59",
      "--drive A --drive B=missing.img --drive C=floppy.img --drive D=folder --readonly ab --current 'D:\\'",
      "--machine n2.machine",
      "--log new.log --final-shot final.png --shots folder --script empty.script",
      "--scale=8 --no-mouse --host-free 0 --dos-free-memory 540K --ems-pages 0 --ems-fail-after 3",
      "--disk-fault A=10,04,read,2878-2880 --disk-fault C=80,02 --printer none",
  };
  for (const char* arguments : cases) {
    SCOPED_TRACE(arguments);
    const auto result = run(arguments);
    // Started: the program waits for input that the empty script never gives.
    EXPECT_EQ(result.status, 120) << result.output;
    EXPECT_EQ(result.output.find("tarnwel: --"), std::string::npos) << result.output;
  }
}

// An image or folder that exists but cannot be read is reported as such, not as missing.
// Root reads everything, so there the program runs as another user.
TEST_F(CommandLines, UnreadableDriveIsNamedUnreadable) {
  testing::TempFolder own;
  ::chmod(own.path().c_str(), 0755);
  testing::make_floppy(own.file("locked.img"));
  ::chmod(own.file("locked.img").c_str(), 0);
  ::mkdir(own.file("locked").c_str(), 0);
  const std::string as_user = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
  if (!as_user.empty() && run_command("setpriv --version").status != 0) GTEST_SKIP() << "no setpriv to drop root";
  const std::string program = quote(std::string(TARNWEL_BINARY_DIR) + "/bin/hexdec-converter");
  for (const char* name : {"locked.img", "locked"}) {
    SCOPED_TRACE(name);
    const auto result = run_command("cd " + quote(own.path()) + " && " + as_user + program + " --headless --drive C=" + name);
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.output.find(std::string("--drive C=") + name + ": the"), std::string::npos) << result.output;
    EXPECT_NE(result.output.find("cannot be read (Permission denied)"), std::string::npos) << result.output;
  }
}

}  // namespace
}  // namespace platform
