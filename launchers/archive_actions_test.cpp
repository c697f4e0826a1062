// The eight archive actions of run-zip end to end: the real program, headless, on a
// machine whose archiver tools are stub scripts that record their arguments. Each case
// checks the command line the program started and what the tool received.
#include "launchers/archive_actions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "launchers/test_machine.h"
#include "platform/exec/exec.h"

namespace launchers {
namespace {

using testing::LauncherMachine;

// From the selector's first folder, C:\WORK, to C:\IN.
const std::string kToIn = "type ..\nkey Enter\ntype in\nkey Enter\n";
// From C:\IN to the folder C:\OUT, taken with an empty name field.
const std::string kOutFolder = "type ..\nkey Enter\ntype out\nkey Enter\nkey Enter\n";

struct ActionCase {
  const char* name;      // also the screenshots' folder
  std::string script;
  const char* tool;      // the stub that ran
  const char* tail;      // its command tail
  bool archive_kept;     // C:\IN\DATA.ZIP afterwards
};

TEST(ArchiveActions, CommandLinesOfEveryAction) {
  const ActionCase cases[] = {
      {"add", "type a\n" + kToIn + "type save\nkey Enter\ntype a.txt\nkey Enter\nshot tool\nkey Space\n", "pkzip.exe",
       "-a -ex -rp C:\\IN\\SAVE.ZIP C:\\IN\\A.TXT", true},
      {"move-other-extension", "type m\n" + kToIn + "type save.arc\nkey Enter\ntype a.txt\nkey Enter\nkey Space\n",
       "pkzip.exe", "-m -ex -rp C:\\IN\\SAVE.ZIP C:\\IN\\A.TXT", true},
      {"update-self-extracting", "type u\n" + kToIn + "type setup.exe\nkey Enter\ntype a.txt\nkey Enter\nkey Space\n",
       "pkzip.exe", "-u -ex -rp C:\\IN\\SETUP.EXE C:\\IN\\A.TXT", true},
      {"add-a-folder", "type a\n" + kToIn + "type save\nkey Enter\nkey Enter\nclick 10 10\n", "pkzip.exe",
       "-a -ex -rp C:\\IN\\SAVE.ZIP C:\\IN\\*.*", true},
      {"extract-and-delete", "type e\n" + kToIn + "type data.zip\nkey Enter\nshot original\ntype d\n" + kOutFolder +
                                 "key Space\n",
       "pkunzip.exe", "-d C:\\IN\\DATA.ZIP C:\\OUT\\", false},
      {"extract-and-retain", "type e\n" + kToIn + "type data.zip\nkey Enter\ntype r\n" + kOutFolder + "key Space\n",
       "pkunzip.exe", "-d C:\\IN\\DATA.ZIP C:\\OUT\\", true},
      {"extract-original-dismissed",
       "type e\n" + kToIn + "type data.zip\nkey Enter\nkey Esc\n" + kOutFolder + "key Space\n", "pkunzip.exe",
       "-d C:\\IN\\DATA.ZIP C:\\OUT\\", true},
      {"sfx", "type s\n" + kToIn + "type data.zip\nkey Enter\ntype d\n" + kOutFolder + "key Space\n", "zip2exe.exe",
       "C:\\IN\\DATA.ZIP C:\\OUT\\", false},
      {"list-include", "type l\nshot paths\ntype i\n" + kToIn + "type data.zip\nkey Enter\nkey Space\n", "pkzip.exe",
       "-vtm C:\\IN\\DATA.ZIP", true},
      {"list-omit", "type l\ntype o\n" + kToIn + "type data.zip\nkey Enter\nkey Space\n", "pkzip.exe",
       "-vbm C:\\IN\\DATA.ZIP", true},
      {"list-paths-dismissed", "type l\nkey Esc\n" + kToIn + "type data.zip\nkey Enter\nkey Space\n", "pkzip.exe",
       "-vbm C:\\IN\\DATA.ZIP", true},
      {"test", "type t\n" + kToIn + "type data.zip\nkey Enter\nkey Space\n", "pkunzip.exe", "-t C:\\IN\\DATA.ZIP", true},
      {"delete", "type d\n" + kToIn + "type data.zip\nkey Enter\nshot names\ntype *.BAK OLD.TXT\nkey Enter\nkey Space\n",
       "pkzip.exe", "-d C:\\IN\\DATA.ZIP *.BAK OLD.TXT", true},
  };
  for (const ActionCase& c : cases) {
    SCOPED_TRACE(c.name);
    LauncherMachine machine;
    machine.write_c_file("IN/DATA.ZIP", "archive");
    machine.write_c_file("IN/A.TXT", "a");
    machine.write_c_file("IN/SETUP.EXE", "self-extracting");
    const auto run = machine.run("run-zip", c.script, std::string("run-zip/") + c.name);
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.details("exec"), std::vector<std::string>{std::string("c:\\tools\\") + c.tool + " " + c.tail});
    std::string call = c.tool;
    for (const std::string& argument : platform::split_command_tail(c.tail)) call += "|" + argument;
    EXPECT_EQ(machine.tool_calls(), std::vector<std::string>{call});
    EXPECT_EQ(machine.c_file("IN/DATA.ZIP") != "-", c.archive_kept);
    EXPECT_EQ(run.count("bell"), 0);
  }
}

// Extract forces the archive type onto the chosen name: the file that must exist is the
// one the tool gets and the one deleted, never another beside the file chosen. On the host
// folder C:\IN and on the floppy A:, which hold ARCH.OLD and, in some cases, ARCH.ZIP.
TEST(ArchiveActions, ExtractChecksHandsAndDeletesOneArchive) {
  struct Case {
    const char* name;
    bool zip_there;        // ARCH.ZIP beside ARCH.OLD
    const char* choice;    // the keys after the archive's name
    const char* tail;      // the tool's command tail after its options; "" none ran
    bool zip_kept;
  };
  const Case cases[] = {
      // No ARCH.ZIP: choosing ARCH.OLD is choosing a missing archive; Esc gives up.
      {"missing-given-up", false, "shot missing\nkey Esc\n", "", false},
      // Retry, then the real archive.
      {"missing-retried", false, "key Enter\ntype data.zip\nkey Enter\ntype d\n", "DATA.ZIP", false},
      // ARCH.ZIP there: it is extracted and, on Delete, deleted; ARCH.OLD stays.
      {"forced-name-deleted", true, "type d\n", "ARCH.ZIP", false},
      {"forced-name-retained", true, "type r\n", "ARCH.ZIP", true},
  };
  const std::string missing = "Run ZIP v2.0||File does NOT exist\tRetry|Abort\t";
  for (const bool on_floppy : {false, true}) {
    for (const Case& c : cases) {
      const std::string where = on_floppy ? "floppy-" : "host-";
      SCOPED_TRACE(where + c.name);
      LauncherMachine machine;
      const std::string dir = on_floppy ? "A:\\" : "C:\\IN\\";
      const std::string to_archive = on_floppy ? "type a:\nkey Enter\n" : kToIn;
      // The destination: the floppy's root, or C:\OUT.
      const std::string to_destination = on_floppy ? "key Enter\n" : kOutFolder;
      const std::string destination = on_floppy ? "A:\\" : "C:\\OUT\\";
      const auto put = [&](const std::string& name, const std::string& bytes) {
        if (!on_floppy) return machine.write_c_file("IN/" + name, bytes);
        platform::testing::write_file(machine.c_host_path(name), bytes);
        platform::testing::mcopy_in(machine.floppy(), machine.c_host_path(name), name);
      };
      const auto file = [&](const std::string& name) {
        if (!on_floppy) return machine.c_file("IN/" + name);
        const auto names = platform::testing::mdir_names(machine.floppy(), "");
        if (std::find(names.begin(), names.end(), name) == names.end()) return std::string("-");
        return platform::testing::mtype(machine.floppy(), name);
      };
      put("ARCH.OLD", "old archive");
      put("DATA.ZIP", "archive");
      if (c.zip_there) put("ARCH.ZIP", "zip archive");
      const std::string tail = c.tail;
      const auto run = machine.run("run-zip", "type e\n" + to_archive + "type arch.old\nkey Enter\n" + c.choice +
                                                  (tail.empty() ? "" : to_destination + "key Space\n"),
                                   "run-zip/extract-" + where + c.name);
      EXPECT_EQ(run.exit_code, 0) << run.output;
      EXPECT_EQ(run.details("exec"),
                testing::one_or_none(tail.empty() ? "" : "c:\\tools\\pkunzip.exe -d " + dir + tail + " " + destination));
      EXPECT_EQ(run.details("alert"), c.zip_there ? std::vector<std::string>{}
                                                  : std::vector<std::string>{missing + (tail.empty() ? "0" : "1")});
      EXPECT_EQ(file("ARCH.OLD"), "old archive");
      EXPECT_EQ(file("ARCH.ZIP"), c.zip_kept ? "zip archive" : "-");
      // The archive handed to the tool after a retry is the one deleted.
      EXPECT_EQ(file("DATA.ZIP"), tail == "DATA.ZIP" ? "-" : "archive");
      if (on_floppy) {
        EXPECT_EQ(platform::testing::fsck_problems(machine.floppy()), "");
      }
    }
  }
}

TEST(ArchiveActions, TheTitlesAndMasksOfTheFileSelectors) {
  LauncherMachine machine;
  machine.write_c_file("IN/DATA.ZIP", "archive");
  const auto run =
      machine.run("run-zip", "type e\n" + kToIn + "type data.zip\nkey Enter\ntype r\n" + kOutFolder + "key Space\n",
                  "run-zip/selector-titles");
  EXPECT_EQ(run.details("selector"),
            (std::vector<std::string>{"Run ZIP v2.0 - EXTRACT from\t*.ZIP\tC:\\IN\\DATA.ZIP",
                                      "Run ZIP v2.0 - EXTRACT to\t*.*\tC:\\OUT\\"}));
  EXPECT_EQ(run.details("popup").at(1), "Original|_Delete|_Retain\t1\t2");
}

TEST(ArchiveActions, AToolThatIsNotThereIsReportedBeforeAnyQuestion) {
  LauncherMachine machine;
  machine.write_config(testing::config_with("c:\\tools\\pkunzip.exe", "c:\\nope\\pkunzip.exe"));
  const auto run = machine.run("run-zip", "type t\nshot missing\nkey Enter\n", "run-zip/tool-missing");
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.details("alert"), std::vector<std::string>{
                                      "Run ZIP v2.0 - ZIP||Could NOT find c:\\nope\\pkunzip.exe|or equivalent "
                                      "file!\t_Abort\t1"});
  EXPECT_EQ(run.count("selector"), 0);
  EXPECT_EQ(run.count("exec"), 0);
  EXPECT_EQ(run.count("bell"), 1);
}

TEST(ArchiveActions, WaysOutWithoutATool) {
  struct Case {
    const char* name;
    std::string script;
    int bells;
  };
  const Case cases[] = {
      {"add-archive-cancelled", "type a\nkey Esc\n", 0},
      {"add-archive-is-a-folder", "type a\nkey Enter\n", 0},
      {"add-sources-cancelled", "type a\n" + kToIn + "type save\nkey Enter\nkey Esc\n", 0},
      {"extract-destination-cancelled", "type e\n" + kToIn + "type data.zip\nkey Enter\ntype d\nkey Esc\n", 0},
      {"list-cancelled", "type l\ntype i\nkey Esc\n", 1},
      {"test-cancelled", "type t\nkey Esc\n", 1},
      {"delete-cancelled", "type d\nkey Esc\n", 1},
      {"delete-nothing-typed", "type d\n" + kToIn + "type data.zip\nkey Enter\nkey Enter\n", 1},
      {"delete-names-closed", "type d\n" + kToIn + "type data.zip\nkey Enter\ntype OLD\nkey Alt+F4\n", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LauncherMachine machine;
    machine.write_c_file("IN/DATA.ZIP", "archive");
    const auto run = machine.run("run-zip", c.script, std::string("run-zip/") + c.name);
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_EQ(run.count("exec"), 0);
    EXPECT_EQ(run.count("bell"), c.bells);
    EXPECT_EQ(machine.c_file("IN/DATA.ZIP"), "archive");
  }
}

}  // namespace
}  // namespace launchers
