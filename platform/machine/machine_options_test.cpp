// Command lines and machine files as a user gives them to a real program: everything
// wrong ends the program with exit code 2 and one line that names the option, before
// anything opens or blocks; everything right starts it.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/machine/machine.h"
#include "platform/machine/program.h"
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
    ::mkdir(file("folder/DOCS").c_str(), 0755);
    ::mkfifo(file("fifo").c_str(), 0644);
    testing::make_floppy(file("floppy.img"));
    write_file(file("bom.machine"), "\xEF\xBB\xBFscale 3\n");
    write_file(file("twice.machine"), "drive C=floppy.img\ndrive A\ndrive c=folder\n");
    write_file(file("nodir.machine"), "drive A=floppy.img\ncurrent A:\\NOPE\n");
    // A machine in its own folder, naming its files relative to it: C: has \DOCS only
    // when it is sub/c.img, and the log goes to sub/run.log.
    ::mkdir(file("sub").c_str(), 0755);
    testing::mmd(testing::make_floppy(file("sub/c.img")), "DOCS");
    write_file(file("sub/inner.machine"), "drive C=c.img\ncurrent C:\\DOCS\n");
    write_file(file("sub/rel.machine"), "machine inner.machine\nlog run.log\nprinter lpt.out\nshots .\n");
    write_file(file("sub/missing.machine"), "drive C=missing.img\n");
    // The printer in a folder that is there only beside the machine file.
    ::mkdir(file("sub/out").c_str(), 0755);
    write_file(file("sub/print.machine"), "machine inner.machine\nprinter out/lpt.out\n");
    // Control bytes that must not reach the terminal, and a NUL that must not cut the line.
    write_file(file("esc.machine"), "scale 3\x1b]0;title\x07\n");
    write_file(file("nul.machine"), std::string("headless\0x\n", 11));
    write_file(file("nulpath.machine"), std::string("log run\0.log\n", 13));
    write_file(file("bad.script"), "wait 1\nwait 1e9\n");
    write_file(file("esc.script"), "key a\x1b[2Jb\n");
    write_file(file("nul.script"), std::string("type ab\0cd\n", 11));
    // A bad line of 100 KB is quoted by its start and its end.
    write_file(file("long.script"), "key " + std::string(100000, 'y') + "\n");
    write_file(file("long.machine"), "date 2" + std::string(100000, '0') + "\n");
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
      {"--printer folder", "--printer folder", ": is a folder"},
      {"--printer nowhere/lpt.out", "--printer nowhere/lpt.out", ": no folder nowhere"},
      {"--current 'C:\\NOPE'", "--current C:\\NOPE", ": names no directory"},
      {"--machine nodir.machine", "nodir.machine line 2: --current A:\\NOPE", ": names no directory"},
      {"--drive A --readonly AZ", "--readonly AZ", ": names no drive Z: of this machine"},
      {"--disk-fault A=80,02", "--disk-fault A=80,02", ": names no drive of this machine"},
      {"--machine twice.machine", "twice.machine line 3: --drive c=folder",
       ": drive C: is given already (twice.machine line 1)"},
      {"--drive C=folder --drive c=floppy.img", "--drive c=floppy.img", ": drive C: is given already (on the command line)"},
      {"--machine sub/rel.machine --drive C=folder", "--drive C=folder",
       ": drive C: is given already (sub/inner.machine line 1)"},
      {"--machine sub/missing.machine", "sub/missing.machine line 1: --drive C=sub/missing.img",
       ": no such image or folder"},
      {"--machine esc.machine", "esc.machine line 1: --scale 3\\x1b]0;title\\x07", ": wants a whole number from 1 to 8"},
      {"--machine nul.machine", "nul.machine line 1: --headless\\x00x", ": no such option"},
      {"--machine nulpath.machine", "nulpath.machine line 1: --log run\\x00.log", ": holds a NUL byte"},
      {"'\x1b[31m'", "\\x1b[31m", ": not an option (--name value)"},
      {"--script bad.script", "script line 2: not a whole decimal number: 1e9", ": wait 1e9"},
      {"--script esc.script", "script line 1: unknown key a\\x1b[2Jb", ": key a\\x1b[2Jb"},
      {"--script nul.script", "script line 1: holds a NUL byte", ": type ab\\x00cd"},
      {"--script long.script",
       "script line 1: unknown key " + std::string(80, 'y') + "[... 100000 bytes ...]" + std::string(30, 'y'),
       ": key " + std::string(76, 'y') + "[... 100004 bytes ...]" + std::string(30, 'y')},
      {"--machine long.machine",
       "long.machine line 1: --date 2" + std::string(79, '0') + "[... 100001 bytes ...]" + std::string(30, '0'),
       ": wants a date YYYY-MM-DD from 1980-01-01 to 2099-12-31"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const auto result = run(c.arguments);
    EXPECT_EQ(result.status, 2);
    const std::string& out = result.output;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    EXPECT_LT(out.size(), 600u);
    EXPECT_TRUE(out.starts_with("tarnwel: " + c.starts + ":") || out.starts_with("tarnwel: " + c.starts + " "))
        << out;
    EXPECT_TRUE(out.ends_with(c.ends + "\n")) << out;
    const std::string_view line = std::string_view(out).substr(0, out.find_last_not_of('\n') + 1);
    EXPECT_TRUE(std::none_of(line.begin(), line.end(), [](char b) { return b >= 0 && (b < 0x20 || b == 0x7F); }))
        << out;
  }
}

TEST_F(CommandLines, RightOnesStart) {
  const char* cases[] = {
      "--date 2024-02-29 --time 23:59:59",
      "--drive A --drive B=missing.img --drive C=floppy.img --drive D=folder --readonly ab --current 'D:\\'",
      "--machine n2.machine",
      "--log new.log --final-shot final.png --shots folder --script empty.script",
      "--scale=8 --no-mouse --host-free 0 --dos-free-memory 540K --ems-pages 0 --ems-fail-after 3",
      "--drive A --drive C=folder --disk-fault A=10,04,read,2878-2880 --disk-fault C=80,02 --printer none",
      "--machine bom.machine",
      "--machine sub/rel.machine --drive D=folder",
  };
  for (const char* arguments : cases) {
    SCOPED_TRACE(arguments);
    const auto result = run(arguments);
    // Started: the program waits for input that the empty script never gives.
    EXPECT_EQ(result.status, 120) << result.output;
    EXPECT_EQ(result.output.find("tarnwel: --"), std::string::npos) << result.output;
  }
}

// A machine folder works from anywhere: its files are found beside the machine file
// (sub/c.img holds the \DOCS that the machine makes current), and the log is written there.
TEST_F(CommandLines, MachineFilePathsAreTakenFromItsFolder) {
  const std::string program = quote(std::string(TARNWEL_BINARY_DIR) + "/bin/hexdec-converter");
  const struct {
    const char* working_folder;
    std::string machine;
  } cases[] = {{"/", folder_->file("sub/rel.machine")}, {"folder", "../sub/rel.machine"}, {".", "sub/rel.machine"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.machine);
    std::remove(folder_->file("sub/run.log").c_str());
    const auto result = run_command("cd " + quote(folder_->path()) + " && cd " + c.working_folder + " && timeout 20 " +
                                    program + " --machine " + quote(c.machine) + " --headless");
    EXPECT_EQ(result.status, 120) << result.output;
    EXPECT_TRUE(testing::read_file(folder_->file("sub/run.log")).ends_with("exhausted\t\n"));
  }
}

// A printer file named in a machine file lands in the folder beside the machine file,
// whatever the working folder: there the report that drive-info prints is found.
TEST_F(CommandLines, PrinterOfAMachineFileIsInAFolderBesideIt) {
  write_file(folder_->file("print.script"), "key p\nkey c\n");
  const std::string printed = folder_->file("sub/out/lpt.out");
  for (const char* working_folder : {"/", "folder"}) {
    SCOPED_TRACE(working_folder);
    std::remove(printed.c_str());
    const auto result = run_command("cd " + quote(folder_->path()) + " && cd " + working_folder + " && timeout 20 " +
                                    quote(std::string(TARNWEL_BINARY_DIR) + "/bin/drive-info") + " --machine " +
                                    quote(folder_->file("sub/print.machine")) + " --script " +
                                    quote(folder_->file("print.script")));
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_NE(testing::read_file(printed).find("INFO for Drive C"), std::string::npos);
  }
}

// The files the machine writes itself (the final shot, the log, the printer file, a
// script's shots) never land on a file it reads (a drive's image, a machine file, also a
// nested one, the script) or on one another, under any name: the options are refused
// with exit code 2 and a shot step with 121, with one line naming both; nothing changes.
TEST(OwnOutputs, NeverLandOnTheMachinesFilesOrOnEachOther) {
  const testing::TempFolder folder;
  const auto file = [&](const std::string& name) { return folder.file(name); };
  testing::make_floppy(file("a.img"));
  ::symlink("a.img", file("link.img").c_str());
  ::mkdir(file("shots").c_str(), 0755);
  ::link(file("a.img").c_str(), file("shots/disk.png").c_str());
  write_file(file("inner.machine"), "no-mouse\n");
  write_file(file("outer.machine"), "machine inner.machine\n");
  write_file(file("log.machine"), "log a.img\n");
  write_file(file("run.script"), "key Esc\n");
  write_file(file("shots/m.png"), "no-mouse\n");
  for (const char* name : {"disk", "m", "s", "l", "p", "f"})
    write_file(file("shot-" + std::string(name) + ".script"), std::string("shot ") + name + "\nkey Esc\n");
  write_file(file("shots/s.png"), "shot s\nkey Esc\n");
  write_file(file("shots/l.png"), "");
  const std::vector<std::string> kept = {"a.img", "inner.machine", "outer.machine", "run.script", "shots/m.png",
                                         "shots/s.png"};
  std::vector<std::string> before;
  for (const std::string& name : kept) before.push_back(testing::read_file(file(name)));
  struct Case {
    std::string arguments;
    int status;
    std::string line;  // after "tarnwel: "
  };
  const std::string shots = "--shots shots --script shot-";
  const Case cases[] = {
      {"--script run.script --final-shot a.img --drive A=a.img", 2,
       "--final-shot a.img: is the same file as --drive A=a.img (on the command line)"},
      {"--script run.script --log a.img --drive A=a.img", 2,
       "--log a.img: is the same file as --drive A=a.img (on the command line)"},
      {"--script run.script --drive A=a.img --printer link.img", 2,
       "--printer link.img: is the same file as --drive A=a.img (on the command line)"},
      {"--drive A=a.img --machine log.machine --script run.script", 2,
       "log.machine line 1: --log a.img: is the same file as --drive A=a.img (on the command line)"},
      {"--script run.script --machine outer.machine --log outer.machine", 2,
       "--log outer.machine: is the same file as --machine outer.machine (on the command line)"},
      {"--script run.script --machine outer.machine --printer inner.machine", 2,
       "--printer inner.machine: is the same file as --machine inner.machine (outer.machine line 1)"},
      {"--script run.script --final-shot run.script", 2,
       "--final-shot run.script: is the same file as --script run.script (on the command line)"},
      {"--script run.script --log new.txt --printer ./new.txt", 2,
       "--printer ./new.txt: is the same file as --log new.txt (on the command line)"},
      {"--script run.script --final-shot new.txt --log new.txt", 2,
       "--log new.txt: is the same file as --final-shot new.txt (on the command line)"},
      {shots + "disk.script --drive A=a.img", 121,
       "shot shots/disk.png: is the same file as --drive A=a.img (on the command line)"},
      {shots + "m.script --machine shots/m.png", 121,
       "shot shots/m.png: is the same file as --machine shots/m.png (on the command line)"},
      {"--shots shots --script shots/s.png", 121,
       "shot shots/s.png: is the same file as --script shots/s.png (on the command line)"},
      {shots + "l.script --log shots/l.png", 121,
       "shot shots/l.png: is the same file as --log shots/l.png (on the command line)"},
      {shots + "p.script --printer shots/p.png", 121,
       "shot shots/p.png: is the same file as --printer shots/p.png (on the command line)"},
      {shots + "f.script --final-shot shots/f.png", 121,
       "shot shots/f.png: is the same file as --final-shot shots/f.png (on the command line)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const auto result = run_command("cd " + quote(folder.path()) + " && timeout 20 " +
                                    quote(std::string(TARNWEL_BINARY_DIR) + "/bin/drive-info") + " " + c.arguments);
    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(result.output, "tarnwel: " + c.line + "\n");
    for (size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(testing::read_file(file(kept[i])), before[i]) << kept[i];
    for (const char* made : {"new.txt", "shots/p.png"}) EXPECT_FALSE(std::filesystem::exists(file(made)));
  }
}

// "--help" and "-h" list every declared option, with its value's form, from every layer,
// and end the program with 0 whatever else the command line holds; without a display
// nothing tries to open a window. A bad option there gets its own line, not a failed window.
TEST_F(CommandLines, HelpAndFaultsComeBeforeAnyWindow) {
  const auto windowed = [](const std::string& arguments) {
    return run_command("cd " + quote(folder_->path()) + " && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 20 " +
                       quote(std::string(TARNWEL_BINARY_DIR) + "/bin/drive-info") + " " + arguments);
  };
  for (const char* arguments : {"--help", "-h", "--bogus 1 -h", "--drive C=missing.img --help", "--headless -h",
                                "--no-mouse -h", "--script -h", "--help --bogus", "-h --scale"}) {
    SCOPED_TRACE(arguments);
    const auto result = windowed(arguments);
    EXPECT_EQ(result.status, 0) << result.output;
    EXPECT_TRUE(result.output.starts_with("Usage: drive-info [-h | --help] ")) << result.output;
    for (const char* line : {"\n  --help  ", "\n  --script FILE  ", "\n  --final-shot FILE  ", "\n  --drive L[=PATH]  ",
                             "\n  --disk-fault L=AH,AL[,read|write][,FIRST-LAST]\n", "\n  --ems-pages N  "})
      EXPECT_NE(result.output.find(line), std::string::npos) << line;
  }
  const auto result = windowed("--current 'E:\\'");
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.output, "tarnwel: --current E:\\: names no drive of this machine\n");
}

// What the window library says about a failed window may quote the environment: its
// control bytes are escaped as in every other error line.
TEST_F(CommandLines, WindowFailureLineEscapesControlBytes) {
  const auto result = run_command("env -u DISPLAY -u WAYLAND_DISPLAY SDL_VIDEODRIVER=" + quote("x\x1b[2Jy") +
                                  " timeout 20 " + quote(std::string(TARNWEL_BINARY_DIR) + "/bin/drive-info"));
  EXPECT_EQ(result.status, 2);
  EXPECT_TRUE(result.output.starts_with("tarnwel: no window can be opened (")) << result.output;
  EXPECT_NE(result.output.find("x\\x1b[2Jy"), std::string::npos) << result.output;
  EXPECT_EQ(result.output.find('\x1b'), std::string::npos) << result.output;
}

// A window library that is no regular file (a FIFO, which would keep the loader waiting
// for a writer; a folder) is refused before it is opened, with the one line and exit code 2.
TEST_F(CommandLines, WindowLibraryThatIsNoRegularFileIsRefused) {
  const testing::TempFolder copy;
  ::mkdir(copy.file("bin").c_str(), 0755);
  ::mkdir(copy.file("lib").c_str(), 0755);
  const std::string program = copy.file("bin/drive-info");
  std::filesystem::copy_file(std::string(TARNWEL_BINARY_DIR) + "/bin/drive-info", program);
  const std::string library = copy.file("lib/tarnwel-sdl.so");
  for (const bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "FIFO" : "folder");
    std::filesystem::remove_all(library);
    fifo ? ::mkfifo(library.c_str(), 0644) : ::mkdir(library.c_str(), 0755);
    const auto result = run_command("env SDL_VIDEODRIVER=dummy timeout 20 " + quote(program));
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.output, "tarnwel: no window can be opened (" + library +
                                 ": not a regular file); run headless with --script FILE\n");
  }
}

// --help shows every declared option, each once, with the form of its value and its
// whole meaning (wrapped over lines), and nothing else.
TEST_F(CommandLines, HelpListsEveryDeclaredOption) {
  install_platform_layers();  // as every program does before it reads its options
  const auto result = run_command(quote(std::string(TARNWEL_BINARY_DIR) + "/bin/drive-info") + " --help");
  ASSERT_EQ(result.status, 0) << result.output;
  // Each entry: "  --NAME [VALUE]" at the line start, its meaning from the column on,
  // continued on lines that start with blanks.
  std::vector<std::pair<std::string, std::string>> listed;  // "--NAME [VALUE]", meaning
  std::istringstream lines(result.output);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("  --")) {
      const size_t gap = line.find("  ", 2);
      listed.emplace_back(line.substr(2, gap - 2), gap == std::string::npos ? "" : line.substr(gap));
    } else if (!listed.empty() && line.starts_with("  ")) {
      listed.back().second += " " + line;
    }
  }
  const auto words = [](const std::string& text) {
    std::istringstream in(text);
    std::string joined;
    for (std::string word; in >> word;) joined += (joined.empty() ? "" : " ") + word;
    return joined;
  };
  std::vector<std::pair<std::string, std::string>> declared;
  for (const OptionRule& rule : declared_options())
    declared.emplace_back("--" + std::string(rule.name) + (rule.value ? " " + std::string(rule.value) : ""),
                          words(rule.meaning));
  for (auto& entry : listed) entry.second = words(entry.second);
  EXPECT_EQ(listed, declared);
  // The README's table of options names each of them too.
  const std::string readme = testing::read_file(std::string(TARNWEL_SOURCE_DIR) + "/README.md");
  for (const OptionRule& rule : declared_options()) {
    const std::string name = "`" + std::string(rule.name) + (rule.value ? " " : "`");
    EXPECT_TRUE(readme.find("\n| " + name) != std::string::npos || readme.find(", " + name) != std::string::npos)
        << rule.name;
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
