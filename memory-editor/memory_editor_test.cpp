// The memory-editor program end to end: the built binary run headless by scripted keys and
// clicks, its printed and saved dumps compared byte for byte with dumps computed here from
// the memory of a fresh machine (every run starts from the same memory image).
#include <gtest/gtest.h>

#include <filesystem>

#include "hexedit/test_support.h"
#include "platform/testing/images.h"
#include "platform/memory/memory.h"
#include "platform/testing/program_runs.h"
#include "platform/testing/session.h"
#include "toolbox/test_support.h"

namespace memory_editor {
namespace {

using hexedit::testing::kPrinterClosing;
using hexedit::testing::kPrinterSetup;
using hexedit::testing::picture_shows_small_text;
using platform::testing::read_file;
using platform::testing::TempFolder;
using platform::testing::ProgramRun;
using toolbox::testing::picture_shows_text;
using Strings = std::vector<std::string>;

const std::string kCrLf = "\r\n";
const std::string kDate = "10.12.2024";
const std::string kTitle = "Memory Editor v2.0";
const std::string kWriteAlert = kTitle + "||Write Memory ...Be Careful!|This can be disasterous.\t_Cont|_Abort\t";
const std::string kDiscardAlert = kTitle + "||DATA has been modified!|Continue anyways?\t_Yes|_No\t";

// The memory of a fresh machine, as every run of the program finds it.
std::string fresh_memory(uint32_t address, size_t count) {
  platform::testing::Session session;
  std::string bytes;
  for (size_t done = 0; done < count; done += 16384)
    bytes += platform::read_memory(address + static_cast<uint32_t>(done), std::min<size_t>(16384, count - done));
  return bytes;
}

enum class Form { kPrinted, kSaved };

// A whole dump of `bytes` from `offset` as the program writes it, its time of day masked.
std::string dump_text(uint32_t offset, const std::string& bytes, Form form, bool hex = true) {
  const bool printed = form == Form::kPrinted;
  std::string text = "Memory Dump    (offset: " + std::to_string(offset) + ")" + std::string(12, ' ') + kDate +
                     std::string(4, ' ') + "hh:mm:ss" + kCrLf + kCrLf;
  for (size_t r = 0; r + 16 <= bytes.size(); r += 16)
    text += hexedit::testing::expected_row(offset + r, std::string_view(bytes).substr(r, 16), printed, hex);
  return printed ? kPrinterSetup + text + kPrinterClosing : text + kCrLf;
}

// The script's opening: the two output questions and the START byte.
std::string opening(const std::string& base, const std::string& device, const std::string& start) {
  return "key " + base + "\nkey " + device + "\nkey Esc\ntype " + start + "\nkey Enter\n";
}

class MemoryEditorRun : public ::testing::Test {
 protected:
  MemoryEditorRun() { std::filesystem::create_directories(folder_.file("c")); }

  ProgramRun run(const std::string& script) {
    ProgramRun r = platform::testing::run_suite_program(
        "memory-editor", script,
        {{"printer", printer_file()}, {"drive", "C=" + folder_.file("c")}, {"date", "2024-12-10"}}, folder_.path());
    EXPECT_EQ(r.exit_code, 0) << r.output;
    platform::testing::keep_shots_for_review(r, "memory-editor-" + std::string(current_test()));
    return r;
  }
  static const char* current_test() { return ::testing::UnitTest::GetInstance()->current_test_info()->name(); }
  std::string printer_file() const { return folder_.file("lpt1.out"); }
  std::string printed() const { return hexedit::testing::mask_times(read_file(printer_file()), kDate); }
  void forget_printout() const { std::filesystem::remove(printer_file()); }

  TempFolder folder_;
};

TEST_F(MemoryEditorRun, WindowsAtTheEdgesAndTheWarningsOfTheMoves) {
  const ProgramRun r = run(opening("h", "s", "0") +
                           "key Up\nkey p\n"                     // bell; the window at 0 again
                           "key g\ntype $FFDE0\nkey Enter\n"     // 32 below FFE00h
                           "key PgDn\nkey p\n"                   // alarm: 480 above FFE00h
                           "key g\ntype $FFC00\nkey Enter\n"     // 512 below FFE00h
                           "key PgDn\nkey p\n"                   // FFE00h itself, no alarm
                           "key End\nshot end\nkey p\n"          // 10FE00h
                           "key Down\nshot end-down\nkey Esc\n");  // alarm, 10FE00h again
  EXPECT_EQ(r.sounds(), (Strings{"alarm", "alarm", "bell", "alarm", "alarm", "alarm", "alarm"}));
  EXPECT_EQ(r.count("alert"), 0);
  EXPECT_EQ(printed(), dump_text(0, fresh_memory(0, 512), Form::kPrinted) +
                           dump_text(0xFFFE0, fresh_memory(0xFFFE0, 512), Form::kPrinted) +
                           dump_text(0xFFE00, fresh_memory(0xFFE00, 512), Form::kPrinted) +
                           dump_text(0x10FE00, fresh_memory(0x10FE00, 512), Form::kPrinted));
  for (const char* shot : {"end", "end-down"}) {
    SCOPED_TRACE(shot);
    const platform::Picture picture = r.shot(shot);
    EXPECT_TRUE(picture_shows_text(picture, 30, 38, "offset: 1113600", 14, 7));
    EXPECT_TRUE(picture_shows_small_text(picture, 4, 54, "10FE00", 4, 7));
    EXPECT_TRUE(picture_shows_small_text(picture, 4, 54 + 12 * 31, "10FFF0", 4, 7));
  }
  EXPECT_EQ(r.shot("final").height, 400);  // back in text mode
}

TEST_F(MemoryEditorRun, StartIsTakenDownToItsRow) {
  const ProgramRun r = run(opening("d", "s", "37") + "shot window\nkey p\nkey Esc\n");
  const platform::Picture picture = r.shot("window");
  EXPECT_TRUE(picture_shows_text(picture, 30, 38, "offset: $20    ", 14, 7));
  EXPECT_TRUE(picture_shows_small_text(picture, 4, 54, "     32", 4, 7));
  EXPECT_EQ(printed(), dump_text(32, fresh_memory(32, 512), Form::kPrinted, false));
}

// A byte changed in each pane and written: RAM keeps it, so the window read again after a
// move away and back shows it; ROM ignores the write.
TEST_F(MemoryEditorRun, WrittenBytesStickInRamButNotInRom) {
  struct Case {
    const char* name;
    const char* base;
    uint32_t address;
    const char* value;  // typed for AB
    const char* shown;  // the first value on the screen after reading the window again
    bool sticks;
  };
  const Case cases[] = {
      {"RAM, decimal rows", "d", 0x50000, "171", "171", true},
      {"ROM, hexadecimal rows", "h", 0xF0000, "AB", nullptr, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    forget_printout();
    const ProgramRun r = run(opening(c.base, "s", std::to_string(c.address)) +
                             "click 66 50\ntype " + c.value + "\nkey Enter\n"  // value pane, row 0 column 0
                             "click 608 424\ntype Z\nkey Enter\n"              // character pane, row 31 column 15
                             "key w\nkey Enter\n"                              // Cont
                             "key PgDn\nkey PgUp\nshot again\nkey p\nkey Esc\n");
    EXPECT_EQ(r.details("alert"), Strings{kWriteAlert + "1"});  // and no discard question afterwards
    std::string expected = fresh_memory(c.address, 512);
    if (c.sticks) {
      expected[0] = '\xAB';
      expected[511] = 'Z';
      EXPECT_TRUE(picture_shows_small_text(r.shot("again"), 66, 54, c.shown, 0, 7));
    }
    EXPECT_EQ(printed(), dump_text(c.address, expected, Form::kPrinted, c.base == std::string("h")));
  }
}

// "&Print" and "&Convert" keep unwritten changes without a question; Abort in the write
// alert keeps them too; the next move asks, No stays, Yes gives them up.
TEST_F(MemoryEditorRun, ChangesAreKeptUntilAMoveGivesThemUp) {
  const ProgramRun r = run(opening("h", "s", "327680") +
                           "click 66 50\ntype AB\nkey Enter\n"
                           "key p\n"
                           "key c\ntype 65\nkey Enter\nkey Enter\n"
                           "key w\nkey a\n"
                           "key PgDn\nkey n\nkey p\n"
                           "key PgDn\nkey y\nkey p\n"
                           "key w\nkey Enter\nkey Esc\n");
  EXPECT_EQ(r.details("alert"), (Strings{kTitle + "||DECimal to HEX||65 = $41 (A) \t_OK!\t1", kWriteAlert + "2",
                                         kDiscardAlert + "2", kDiscardAlert + "1",
                                         kTitle + "||No modification made!\t_Abort\t1"}));
  std::string changed = fresh_memory(0x50000, 512);
  changed[0] = '\xAB';
  EXPECT_EQ(printed(), dump_text(0x50000, changed, Form::kPrinted) + dump_text(0x50000, changed, Form::kPrinted) +
                           dump_text(0x50200, fresh_memory(0x50200, 512), Form::kPrinted));
}

TEST_F(MemoryEditorRun, PrinterDumpsOfWholeRows) {
  struct Case {
    const char* start;
    const char* count;
    uint32_t offset;  // the header's
    size_t bytes;     // whole rows
  };
  const Case cases[] = {
      {"0", "100", 0, 96},
      {"0", "15", 0, 0},
      {"1114111", "1", 0x10FFF0, 0},
      {"1048576", "65536", 0x100000, 65536},  // the maximum, dumped in pieces
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " " + c.count);
    forget_printout();
    const ProgramRun r = run(opening("h", "p", c.start) + "shot prompt\ntype " + c.count + "\nkey Enter\n");
    EXPECT_EQ(r.count("alert"), 0);
    EXPECT_EQ(printed(), dump_text(c.offset, fresh_memory(c.offset, c.bytes), Form::kPrinted));
    const std::string max = std::to_string(1114112 - std::stol(c.start));
    EXPECT_TRUE(picture_shows_text(r.shot("prompt"), 8, 448, "MEMORY DUMP  How Many (max: " + max + ")? ", 14, 0));
  }
}

TEST_F(MemoryEditorRun, RefusedAnswersEndWithoutOutput) {
  struct Case {
    const char* script;
    Strings alerts;
    Strings sounds;
  };
  const Case cases[] = {
      {"key h\nkey s\nkey Esc\ntype 1114112\nkey Enter\n", {kTitle + "||Out of Range ...\t_Abort\t1"},
       {"alarm", "alarm", "bell"}},
      {"key h\nkey s\nkey Esc\nkey Enter\n", {}, {"alarm", "alarm", "bell"}},
      {"key h\nkey p\nkey Enter\ntype 0\nkey Enter\n", {kTitle + "||Out of Range ...\t_Abort\t1"},
       {"alarm", "alarm", "alarm", "bell"}},
      {"key h\nkey p\nkey Esc\ntype 1048576\nkey Enter\ntype 65537\nkey Enter\n",
       {kTitle + "||Out of Range ...\t_Abort\t1"}, {"alarm", "alarm", "alarm", "bell"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const ProgramRun r = run(c.script + std::string("key Enter\n"));
    EXPECT_EQ(r.details("alert"), c.alerts);
    EXPECT_EQ(r.sounds(), c.sounds);
    EXPECT_FALSE(std::filesystem::exists(printer_file()));
    EXPECT_EQ(r.shot("final").height, 400);
  }
}

TEST_F(MemoryEditorRun, FileDumpInDecimal) {
  const ProgramRun r = run(opening("d", "d", "983077") + "type mem.txt\nkey Enter\ntype 1000\nkey Enter\n");
  EXPECT_EQ(r.details("selector").size(), 1u);
  EXPECT_EQ(hexedit::testing::mask_times(read_file(folder_.file("c/MEM.TXT")), kDate),
            dump_text(983072, fresh_memory(983072, 992), Form::kSaved, false));
  EXPECT_FALSE(std::filesystem::exists(printer_file()));
}

// C:'s folder holds A:'s image: the memory editor reads no drive, so the dialog asks as
// for any file, and then the drive refuses to empty or rename the image (error 5).
class MemoryDumpOntoAnImage : public platform::testing::ImageInHostFolderTest {};

TEST_F(MemoryDumpOntoAnImage, IsRefusedByTheDriveAndTheImageKept) {
  const std::string exists = kTitle + "||File already exists! \t_Replace|_Backup|_Abort\t";
  for (const std::string answer : {"r", "b"}) {
    SCOPED_TRACE(answer);
    const ProgramRun r = run("memory-editor", opening("h", "d", "0") + "type flop.img\nkey Enter\nkey " + answer +
                                                  "\ntype 1000\nkey Enter\n");
    EXPECT_NE(r.exit_code, 0);
    EXPECT_EQ(r.details("alert"), Strings{exists + (answer == "r" ? "1" : "2")});
    EXPECT_EQ(r.details("error"), Strings{"-5"});
    expect_image_kept();
  }
}

// The window's close button in each kind of dialog ends the program: the output question
// (a pop-up menu), the answer of Convert (an alert, which keeps the close until OK), the
// file selector of a dump and the selector's own drive menu; and in the START field,
// which keeps it until Enter (the editor then opens and closes).
TEST_F(MemoryEditorRun, TheCloseInEachDialogEndsTheProgram) {
  struct Case {
    const char* name;
    std::string script;
    const char* dialog;  // the record kind of the dialog closed, "" for none
    std::string result;  // its record's detail
  };
  const Case cases[] = {
      {"pop-up", "close\n", "popup", "Output IN|_Hex|_Dec\t1\t0"},
      {"alert", opening("h", "s", "0") + "key c\ntype $41\nkey Enter\nclose\nkey Enter\n", "alert",
       kTitle + "||Hex to DECimal||$41 = 65 (A) \t_OK!\t1"},
      {"file selector", opening("h", "d", "0") + "close\n", "selector", "Memory Editor v2.0 - Memory Dump\t*.*\t"},
      {"selector's drive menu", opening("h", "d", "0") + "click 360 250\nclose\n", "selector",
       "Memory Editor v2.0 - Memory Dump\t*.*\t"},
      {"START field", "key h\nkey s\nclose\nkey Enter\n", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun r = run(c.script);
    if (*c.dialog) {
      EXPECT_EQ(r.details(c.dialog).back(), c.result);
    }
  }
}

// The window's close at each field and alert: the answer is taken, and then nothing more
// is asked, printed or saved, whatever the keys after it would have done.
TEST_F(MemoryEditorRun, ACloseAtAFieldOrAlertEndsTheProgramRightAfterIt) {
  struct Case {
    const char* name;
    std::string script;
    Strings alerts;  // the one that held the close last
  };
  const std::string edit = "click 70 50\ntype 41\nkey Enter\n", then_print = "key p\nkey w\nkey c\nkey Esc\n";
  const Case cases[] = {
      {"START", "key h\nkey p\nclose\nkey Esc\ntype 0\nkey Enter\ntype 512\nkey Enter\n", {}},
      {"how many to print", opening("h", "p", "0") + "close\ntype 512\nkey Enter\n", {}},
      {"how many to save", opening("h", "d", "0") + "type mem.txt\nkey Enter\nclose\ntype 512\nkey Enter\n", {}},
      {"the dump file exists, Replace", opening("h", "d", "0") + "type old.txt\nkey Enter\nclose\nkey r\ntype 512\nkey Enter\n",
       {kTitle + "||File already exists! \t_Replace|_Backup|_Abort\t1"}},
      {"a byte's new value", opening("h", "s", "0") + "click 70 50\nclose\ntype 41\nkey Enter\n" + then_print, {}},
      {"the write question, Cont", opening("h", "s", "0") + edit + "key w\nclose\nkey c\n" + then_print, {kWriteAlert + "1"}},
      {"the discard question, No", opening("h", "s", "0") + edit + "key Esc\nclose\nkey n\n" + then_print,
       {kDiscardAlert + "2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    forget_printout();
    platform::testing::write_file(folder_.file("c/OLD.TXT"), "old");
    const ProgramRun r = run(c.script);
    EXPECT_EQ(r.details("alert"), c.alerts);
    EXPECT_TRUE(platform::testing::ended_right_after_the_close(r));
    EXPECT_EQ(r.shot("final").height, 400);
    EXPECT_EQ(std::filesystem::exists(printer_file()) ? read_file(printer_file()) : "", "");
    EXPECT_FALSE(std::filesystem::exists(folder_.file("c/MEM.TXT")));
    EXPECT_EQ(read_file(folder_.file("c/OLD.TXT")), "old");
  }
}

}  // namespace
}  // namespace memory_editor
