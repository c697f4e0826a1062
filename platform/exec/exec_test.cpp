// Starting tools: a stub tool on a host-directory drive records its arguments, its
// working directory and a variable of its environment, prints a line and ends with the
// exit code it was made with.
#include "platform/exec/exec.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/images.h"
#include "platform/runtime/errors.h"
#include "platform/machine/interrupts.h"
#include "platform/bios/keyboard.h"
#include "platform/machine/record.h"
#include "platform/vga/screen.h"
#include "platform/testing/session.h"

namespace platform {
namespace {

using testing::read_file;
using testing::TempFolder;
using testing::write_file;
using Options = std::vector<std::pair<std::string, std::string>>;

// The text screen's rows as text, trailing blanks removed.
std::vector<std::string> screen_rows() {
  std::vector<std::string> rows;
  const auto& cells = text_cells();
  for (int row = 0; row < kTextRows; ++row) {
    std::string text;
    for (int column = 0; column < kTextColumns; ++column) text += static_cast<char>(cells[row * kTextColumns + column].character);
    text.erase(text.find_last_not_of(' ') + 1);
    rows.push_back(text);
  }
  return rows;
}

bool screen_shows(const std::string& text) {
  for (const auto& row : screen_rows())
    if (row.find(text) != std::string::npos) return true;
  return false;
}

class ToolStart : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder.file("c/DOS"));
    std::filesystem::create_directories(folder.file("c/WORK"));
    image = testing::make_floppy(folder.file("a.img"));
    setenv("TARNWEL_PROBE", "passed on", 1);
  }
  // The stub tool at c/DOS/<name>: the argument count and the arguments, one a line,
  // into ARGS.TXT beside it, its
  // working directory and TARNWEL_PROBE into RUN.TXT, then a line of
  // output.
  void make_tool(const std::string& name, const std::string& body = "exit 0", mode_t mode = 0755) {
    const std::string path = folder.file("c/DOS/" + name);
    write_file(path,
               "#!/bin/sh\n"
               "dir=$(dirname \"$0\")\n"
               "printf '%s\\n' \"$#\" \"$@\" > \"$dir/ARGS.TXT\"\n"
               "printf '%s\\n%s\\n' \"$(pwd)\" \"$TARNWEL_PROBE\" > \"$dir/RUN.TXT\"\n"
               "printf 'tool says\\thi\\n'\n" +
                   body + "\n");
    chmod(path.c_str(), mode);
  }
  Options drives() const {
    return {{"drive", "A=" + folder.file("a.img")}, {"drive", "C=" + folder.file("c")}, {"current", "C:\\WORK"}};
  }
  std::string recorded_arguments() const { return read_file(folder.file("c/DOS/ARGS.TXT")); }
  bool tool_ran() const { return std::filesystem::exists(folder.file("c/DOS/ARGS.TXT")); }
  TempFolder folder;
  testing::ImageSpec image;
};

TEST_F(ToolStart, ExitCodesAndArguments) {
  struct Case {
    const char* what;
    const char* body;
    const char* tail;
    int result;
    const char* arguments;
  };
  const Case cases[] = {
      {"the clean-up's call", "exit 0", "/y c:\\temp\\", 0, "2\n/y\nc:\\temp\\\n"},
      {"a chosen exit code", "exit 3", "a: /c", 3, "2\na:\n/c\n"},
      {"exit code 255", "exit 255", "", 255, "0\n"},
      {"runs of blanks and tabs separate", "exit 0", "  A:MY \t DISK  ", 0, "2\nA:MY\nDISK\n"},
      {"no character means anything to a shell", "exit 0", "a;rm $(id) `x` * \"q r\" >f |p &",
       0, "9\na;rm\n$(id)\n`x`\n*\n\"q\nr\"\n>f\n|p\n&\n"},
      {"ended by a signal", "kill -9 $$", "", exec_result::kSignalBase + 9, "0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    make_tool("TOOL.EXE", c.body);
    testing::Session session("", drives());
    EXPECT_EQ(start_program("C:\\DOS\\TOOL.EXE", c.tail), c.result);
    EXPECT_EQ(recorded_arguments(), c.arguments);
    EXPECT_EQ(last_program_result(), c.result);
    EXPECT_EQ(std::filesystem::exists(folder.file("c/f")), false);
  }
}

TEST_F(ToolStart, ToolsThatDoNotStart) {
  make_tool("TOOL.EXE");
  make_tool("PLAIN.EXE", "exit 0", 0644);
  testing::mcopy_in(image, folder.file("c/DOS/TOOL.EXE"), "TOOL.EXE");
  std::filesystem::remove(folder.file("c/DOS/ARGS.TXT"));
  struct Case {
    const char* what;
    const char* path;
    std::string tail;
    int result;
  };
  const Case cases[] = {
      {"no such file", "C:\\DOS\\NOPE.EXE", "", exec_result::kFileNotFound},
      {"no such directory", "C:\\NODIR\\TOOL.EXE", "", exec_result::kPathNotFound},
      {"no such drive", "Q:\\TOOL.EXE", "", exec_result::kPathNotFound},
      {"not a program", "C:\\DOS\\PLAIN.EXE", "", exec_result::kAccessDenied},
      {"a directory", "C:\\DOS", "", exec_result::kAccessDenied},
      {"on a disk image", "A:\\TOOL.EXE", "", exec_result::kAccessDenied},
      {"a tail over 126 characters", "C:\\DOS\\TOOL.EXE", std::string(127, 'x'), exec_result::kBadFormat},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::Session session("", drives());
    EXPECT_EQ(start_program(c.path, c.tail), c.result);
    EXPECT_FALSE(tool_ran());
    EXPECT_EQ(count_records("exec"), 1);
    EXPECT_EQ(records().back().detail, std::to_string(c.result));
  }
}

TEST_F(ToolStart, TailOfExactly126CharactersStarts) {
  make_tool("TOOL.EXE");
  testing::Session session("", drives());
  const std::string tail = std::string(60, 'a') + " " + std::string(65, 'b');
  ASSERT_EQ(tail.size(), kCommandTailLimit);
  EXPECT_EQ(start_program("C:\\DOS\\TOOL.EXE", tail), 0);
  EXPECT_EQ(recorded_arguments(), "2\n" + std::string(60, 'a') + "\n" + std::string(65, 'b') + "\n");
}

TEST_F(ToolStart, OutputOnTheTextScreenWorkingDirectoryAndEnvironment) {
  make_tool("TOOL.EXE");
  testing::Session session("", drives());
  set_video_mode(kModeText);
  EXPECT_EQ(start_program("c:\\dos\\tool.exe", "x"), 0);
  EXPECT_EQ(screen_rows()[0], "tool says       hi");
  const std::string run = read_file(folder.file("c/DOS/RUN.TXT"));
  EXPECT_EQ(run, std::filesystem::canonical(folder.file("c/WORK")).string() + "\npassed on\n");
  // A relative name is taken from the current directory.
  EXPECT_EQ(start_program("..\\DOS\\TOOL.EXE", "again"), 0);
  EXPECT_EQ(recorded_arguments(), "1\nagain\n");
  EXPECT_TRUE(screen_shows("tool says"));
}

// A tool that asks: the script's keys reach it as lines whenever it waits for one (also
// when a command it started reads), echoed on the text screen; the key after its last
// line stays for the program.
TEST_F(ToolStart, TheToolReadsWhatIsTyped) {
  make_tool("ASK.EXE",
            "printf 'Name? '; read name\n"
            "printf 'Town? '; town=$(head -n 1)\n"
            "echo \"[$name] [$town]\"; exit 4");
  testing::Session session("type abx\nkey Backspace\ntype c\nkey Enter\ntype Oslo\nkey Enter\nkey Esc\n", drives());
  set_video_mode(kModeText);
  EXPECT_EQ(start_program("C:\\DOS\\ASK.EXE", ""), 4);
  const std::vector<std::string> rows = screen_rows();
  EXPECT_EQ(std::vector<std::string>(rows.begin(), rows.begin() + 4),
            (std::vector<std::string>{"tool says       hi", "Name? abc", "Town? Oslo", "[abc] [Oslo]"}));
  while (!key_waiting()) {
  }
  EXPECT_EQ(read_key_word(), keys::kEsc);
}

// A run whose script runs out while the tool waits for a line ends as any run does when
// its program waits, and the tool ends with it.
TEST_F(ToolStart, AScriptThatRunsOutEndsTheWaitingTool) {
  make_tool("CAT.EXE", "echo $$ > \"$dir/PID.TXT\"; cat");
  testing::Session session("", drives());
  EXPECT_THROW(start_program("C:\\DOS\\CAT.EXE", ""), ScriptExhausted);
  const pid_t tool = std::stoi(read_file(folder.file("c/DOS/PID.TXT")));
  EXPECT_NE(kill(tool, 0), 0);
}

// The same start through INT 21h 4B00h, with the path and the parameter block in program
// strings, and the result through 4Dh.
TEST_F(ToolStart, InterruptServices) {
  make_tool("TOOL.EXE", "exit 7");
  testing::Session session("", drives());
  std::string path = std::string("C:\\DOS\\TOOL.EXE") + '\0';
  std::string tail = std::string("\x05 a bc\r", 7);
  const FarAddress tail_address = address_of(tail);
  std::string block(14, '\0');
  block[2] = static_cast<char>(tail_address.offset & 0xFF);
  block[3] = static_cast<char>(tail_address.offset >> 8);
  block[4] = static_cast<char>(tail_address.segment & 0xFF);
  block[5] = static_cast<char>(tail_address.segment >> 8);
  const FarAddress path_address = address_of(path);
  const FarAddress block_address = address_of(block);
  const auto execute = [&] {
    RegisterBlock regs;
    regs.ax = 0x4B00;
    regs.ds = path_address.segment;
    regs.dx = path_address.offset;
    regs.es = block_address.segment;
    regs.bx = block_address.offset;
    call_interrupt(0x21, regs);
    return regs;
  };
  EXPECT_FALSE(execute().carry());
  EXPECT_EQ(recorded_arguments(), "2\na\nbc\n");
  RegisterBlock regs;
  regs.ax = 0x4D00;
  call_interrupt(0x21, regs);
  EXPECT_EQ(regs.ax, 7u);
  // A path that names nothing: carry with the DOS error code.
  path = std::string("C:\\DOS\\NOPE.EXE") + '\0';
  regs = execute();
  EXPECT_TRUE(regs.carry());
  EXPECT_EQ(regs.ax, 2u);
}

TEST(CommandTail, SplitsAtBlanks) {
  EXPECT_EQ(split_command_tail(""), std::vector<std::string>{});
  EXPECT_EQ(split_command_tail("   "), std::vector<std::string>{});
  EXPECT_EQ(split_command_tail("-a -ex -rp c:\\x.zip c:\\*.*"),
            (std::vector<std::string>{"-a", "-ex", "-rp", "c:\\x.zip", "c:\\*.*"}));
}

}  // namespace
}  // namespace platform
