// The output file dialog on real drives: a host folder as C: (and D:) and a FAT12 floppy
// image as A: (and E:), which mdir and fsck.fat judge afterwards.
#include "toolbox/output_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/dos/dos.h"
#include "platform/runtime/errors.h"
#include "platform/testing/images.h"
#include "platform/machine/record.h"
#include "toolbox/state.h"
#include "toolbox/test_support.h"

namespace toolbox {
namespace {

namespace fat_testing = platform::testing;
using testing::record_details;
using testing::ToolboxMachine;

TEST(BackupName, ExtensionOfTheFileNameOnly) {
  struct Case {
    const char* file;
    const char* backup;
  };
  const Case cases[] = {
      {"C:\\OUT.TXT", "C:\\OUT.bak"},
      {"C:\\OUT", "C:\\OUT.bak"},
      {"C:\\V1.0\\OUT.TXT", "C:\\V1.0\\OUT.bak"},
      {"C:\\V1.0\\OUT", "C:\\V1.0\\OUT.bak"},
      {"C:\\DUMPS\\SECTOR.", "C:\\DUMPS\\SECTOR.bak"},
      {"A:OUT.TXT", "A:OUT.bak"},
      {"OUT.TXT", "OUT.bak"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(backup_name(c.file), c.backup);
  }
}

class OutputFile : public ::testing::Test {
 protected:
  void SetUp() override {
    write_host_files();
    make_floppy();
  }

  // A: holds OUT.TXT and OUT.BAK as C:\DUMPS does.
  void make_floppy() {
    std::filesystem::remove(folder.file("a.img"));
    floppy = fat_testing::make_floppy(folder.file("a.img"));
    fat_testing::mcopy_in(floppy, folder.file("c/DUMPS/OUT.TXT"), "OUT.TXT");
    fat_testing::mcopy_in(floppy, folder.file("c/DUMPS/OUT.BAK"), "OUT.BAK");
  }

  // The files of C: as each case starts.
  void write_host_files() {
    std::filesystem::create_directories(folder.file("c/DUMPS"));
    std::filesystem::create_directories(folder.file("c/V1.0"));
    fat_testing::write_file(folder.file("c/DUMPS/OUT.TXT"), "old dump");
    fat_testing::write_file(folder.file("c/DUMPS/OUT.BAK"), "older dump");
    fat_testing::write_file(folder.file("c/DUMPS/PLAIN"), "no extension");
    fat_testing::write_file(folder.file("c/V1.0/OUT.TXT"), "versioned");
    fat_testing::write_file(folder.file("c/V1.bak"), "unrelated");
  }

  // A machine whose program has the title "Sector Editor v2.0" and current_path C:\DUMPS\.
  // D: is a second letter on C:'s folder, E: a second letter on A:'s image; `extra`
  // options follow.
  std::unique_ptr<ToolboxMachine> machine(const std::string& script,
                                          const std::vector<std::pair<std::string, std::string>>& extra = {}) {
    std::vector<std::pair<std::string, std::string>> options{{"drive", "A=" + folder.file("a.img")},
                                                             {"drive", "C=" + folder.file("c")},
                                                             {"drive", "D=" + folder.file("c")},
                                                             {"drive", "E=" + folder.file("a.img")}};
    options.insert(options.end(), extra.begin(), extra.end());
    auto m = std::make_unique<ToolboxMachine>(script, options);
    vars().program_title = "Sector Editor v2.0";
    vars().current_path = "C:\\DUMPS\\";
    return m;
  }

  std::string host(const std::string& name) const {
    std::error_code ignored;
    return std::filesystem::exists(folder.file(name), ignored) ? fat_testing::read_file(folder.file(name)) : "-";
  }

  fat_testing::TempFolder folder;
  fat_testing::ImageSpec floppy;
};

constexpr const char* kExists = "Sector Editor v2.0||File already exists! \t_Replace|_Backup|_Abort\t";

TEST_F(OutputFile, ChoicesAndWhatTheyLeaveOnDisk) {
  struct Case {
    const char* name;
    const char* script;
    bool result;
    const char* output_file;
    const char* alert_result;  // "" when no alert
    int bells;
    const char* out_txt;  // C:\DUMPS\OUT.TXT afterwards ("-": none)
    const char* out_bak;  // C:\DUMPS\OUT.BAK afterwards
  };
  const Case cases[] = {
      {"Cancel", "key Esc", false, "", "", 1, "old dump", "older dump"},
      {"no name typed", "key Enter", false, "C:\\DUMPS\\", "", 1, "old dump", "older dump"},
      {"a new file", "type new.txt\nkey Enter", true, "C:\\DUMPS\\NEW.TXT", "", 0, "old dump", "older dump"},
      {"Replace", "type out.txt\nkey Enter\ntype r", true, "C:\\DUMPS\\OUT.TXT", "1", 1, "old dump", "older dump"},
      {"Esc in the alert goes on as Replace", "type out.txt\nkey Enter\nkey Esc", true, "C:\\DUMPS\\OUT.TXT", "0", 1,
       "old dump", "older dump"},
      {"Abort", "type out.txt\nkey Enter\ntype a", false, "C:\\DUMPS\\OUT.TXT", "3", 2, "old dump", "older dump"},
      {"Backup replaces the older backup", "type out.txt\nkey Enter\ntype b", true, "C:\\DUMPS\\OUT.TXT", "2", 1, "-",
       "old dump"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    write_host_files();
    auto m = machine(std::string(c.script) + "\n");
    EXPECT_EQ(ask_output_file("Dump"), c.result);
    EXPECT_EQ(vars().output_file, c.output_file);
    EXPECT_EQ(record_details("selector"),
              std::vector<std::string>{std::string("Sector Editor v2.0 - Dump\tC:\\DUMPS\\*.*\t") + c.output_file});
    const std::string alert = c.alert_result;
    EXPECT_EQ(record_details("alert"), alert.empty() ? std::vector<std::string>{}
                                                     : std::vector<std::string>{kExists + alert});
    EXPECT_EQ(platform::count_records("bell"), c.bells);
    EXPECT_EQ(testing::alarm_count(), 1);
    EXPECT_EQ(host("c/DUMPS/OUT.TXT"), c.out_txt);
    EXPECT_EQ(host("c/DUMPS/OUT.BAK"), c.out_bak);
  }
}

TEST_F(OutputFile, BackupOfANameWithoutExtensionAndInADirectoryWithADot) {
  struct Case {
    const char* script;  // choosing the file in the selector
    const char* moved;   // the host file that is moved aside
    const char* backup;  // where it goes
  };
  const Case cases[] = {
      {"type plain\nkey Enter", "c/DUMPS/PLAIN", "c/DUMPS/PLAIN.BAK"},
      {"type ..\nkey Enter\ntype v1.0\nkey Enter\ntype out.txt\nkey Enter", "c/V1.0/OUT.TXT", "c/V1.0/OUT.BAK"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    write_host_files();
    const std::string content = host(c.moved);
    auto m = machine(std::string(c.script) + "\ntype b\n");
    EXPECT_TRUE(ask_output_file_plain());
    EXPECT_EQ(host(c.moved), "-");
    EXPECT_EQ(host(c.backup), content);
    EXPECT_EQ(host("c/V1.bak"), "unrelated");  // never touched
    EXPECT_EQ(host("c/V1.0/OUT.TXT") == "-", std::string(c.moved) == "c/V1.0/OUT.TXT");
  }
}

TEST_F(OutputFile, BackupOnAFloppyImage) {
  auto m = machine("type a:\nkey Enter\ntype out.txt\nkey Enter\ntype b\n");
  EXPECT_TRUE(ask_output_file("Dump"));
  EXPECT_EQ(vars().output_file, "A:\\OUT.TXT");
  EXPECT_FALSE(platform::file_exists("A:\\OUT.TXT"));
  m.reset();
  EXPECT_EQ(fat_testing::mdir_names(floppy, ""), std::vector<std::string>{"OUT.BAK"});
  EXPECT_EQ(fat_testing::mtype(floppy, "OUT.BAK"), "old dump");
  EXPECT_EQ(fat_testing::fsck_problems(floppy), "");
}

// An older backup that deleting would not take (a directory of that name, a read-only
// file) stays where it is, so the rename fails: an unhandled error, and nothing is lost.
TEST_F(OutputFile, FailingRenameIsAnUnhandledErrorAndLosesNothing) {
  struct Case {
    const char* name;
    const char* script;
    bool on_floppy;  // else on C:
  };
  const Case cases[] = {
      {"a read-only older backup on the floppy", "type a:\nkey Enter\ntype out.txt\nkey Enter\ntype b\n", true},
      {"a directory of the backup's name", "type out.txt\nkey Enter\ntype b\n", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_host_files();
    make_floppy();
    if (c.on_floppy) {
      fat_testing::must_run("mattrib -i " + floppy.mtools() + " +r ::/OUT.BAK");
    } else {
      std::filesystem::remove(folder.file("c/DUMPS/OUT.BAK"));
      std::filesystem::create_directories(folder.file("c/DUMPS/OUT.BAK"));
    }
    auto m = machine(c.script);
    try {
      ask_output_file("Dump");
      ADD_FAILURE() << "the rename did not fail";
    } catch (const platform::UnhandledError& e) {
      EXPECT_EQ(e.number(), -5);
    }
    m.reset();
    EXPECT_EQ(host("c/DUMPS/OUT.TXT"), "old dump");
    EXPECT_EQ(std::filesystem::is_directory(folder.file("c/DUMPS/OUT.BAK")), !c.on_floppy);
    EXPECT_EQ(fat_testing::mdir_names(floppy, ""), (std::vector<std::string>{"OUT.BAK", "OUT.TXT"}));
    EXPECT_EQ(fat_testing::mtype(floppy, "OUT.TXT"), "old dump");
    EXPECT_EQ(fat_testing::mtype(floppy, "OUT.BAK"), "older dump");
  }
}

TEST_F(OutputFile, AFileThatIsItsOwnBackupIsRefusedAndKept) {
  // OUT.BAK's backup name is OUT.bak, the file itself: Backup is refused, nothing changes.
  auto m = machine("type out.bak\nkey Enter\ntype b\nkey Enter\n");
  EXPECT_FALSE(ask_output_file("Dump"));
  EXPECT_EQ(record_details("alert"),
            (std::vector<std::string>{kExists + std::string("2"),
                                      "Sector Editor v2.0||Cannot back up a file|onto itself!\t_Abort\t1"}));
  EXPECT_EQ(host("c/DUMPS/OUT.BAK"), "older dump");
  EXPECT_EQ(host("c/DUMPS/OUT.TXT"), "old dump");
}

TEST_F(OutputFile, TheSourceFileIsRefusedBeforeAnyQuestion) {
  struct Case {
    const char* script;
    bool result;
    std::vector<std::string> alerts;
  };
  const Case cases[] = {
      {"type out.txt\nkey Enter\nkey Enter\n", false,
       {"Sector Editor v2.0||Cannot dump a file into itself!\t_Abort\t1"}},
      {"type Out.Txt\nkey Enter\nkey Enter\n", false,
       {"Sector Editor v2.0||Cannot dump a file into itself!\t_Abort\t1"}},
      {"type plain\nkey Enter\ntype r\n", true, {kExists + std::string("1")}},  // any other file as before
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.script);
    write_host_files();
    auto m = machine(c.script);
    EXPECT_EQ(ask_output_file_plain({"C:\\DUMPS\\OUT.TXT"}), c.result);
    EXPECT_EQ(record_details("alert"), c.alerts);
    EXPECT_EQ(host("c/DUMPS/OUT.TXT"), "old dump");
    EXPECT_EQ(host("c/DUMPS/OUT.BAK"), "older dump");
  }
}

// The file being dumped is known by what it is, under any letter that reaches it: an
// answer that would delete, rename or empty it is refused before anything changes.
TEST_F(OutputFile, NoAnswerLosesTheSourceUnderAnyName) {
  const std::string into_itself = "Sector Editor v2.0||Cannot dump a file into itself!\t_Abort\t1";
  const std::string over_source = "Sector Editor v2.0||Cannot back up over|the file being dumped!\t_Abort\t1";
  const std::string backup = "type out.txt\nkey Enter\ntype b\nkey Enter\n";
  const std::string floppy_backup = "type a:\nkey Enter\n" + backup;
  struct Case {
    const char* source;
    std::string script;
    bool result;
    std::vector<std::string> alerts;
  };
  const Case cases[] = {
      // OUT.TXT's backup name is the source: the "older backup" would be deleted.
      {"C:\\DUMPS\\OUT.BAK", backup, false, {kExists + std::string("2"), over_source}},
      {"D:\\DUMPS\\OUT.BAK", backup, false, {kExists + std::string("2"), over_source}},
      {"A:\\OUT.BAK", floppy_backup, false, {kExists + std::string("2"), over_source}},
      {"E:\\OUT.BAK", floppy_backup, false, {kExists + std::string("2"), over_source}},
      // The source itself under another letter: Replace would empty it.
      {"D:\\DUMPS\\OUT.TXT", "type out.txt\nkey Enter\nkey Enter\n", false, {into_itself}},
      {"E:\\OUT.TXT", "type a:\nkey Enter\ntype out.txt\nkey Enter\nkey Enter\n", false, {into_itself}},
      // Replacing another file than the source goes on as before.
      {"D:\\DUMPS\\OUT.BAK", "type out.txt\nkey Enter\ntype r\n", true, {kExists + std::string("1")}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.source) + " " + c.script);
    write_host_files();
    make_floppy();
    auto m = machine(c.script);
    EXPECT_EQ(ask_output_file_plain({c.source}), c.result);
    EXPECT_EQ(record_details("alert"), c.alerts);
    m.reset();
    EXPECT_EQ(host("c/DUMPS/OUT.TXT"), "old dump");
    EXPECT_EQ(host("c/DUMPS/OUT.BAK"), "older dump");
    EXPECT_EQ(fat_testing::mdir_names(floppy, ""), (std::vector<std::string>{"OUT.BAK", "OUT.TXT"}));
    EXPECT_EQ(fat_testing::mtype(floppy, "OUT.TXT"), "old dump");
    EXPECT_EQ(fat_testing::mtype(floppy, "OUT.BAK"), "older dump");
    EXPECT_EQ(fat_testing::fsck_problems(floppy), "");
  }
}

// The image of the drive being read, and every file the machine itself reads or writes
// (a machine file, the script, the log, the printer file, the final shot), are refused
// as the source is, under any letter that reaches them: Replace would empty them.
TEST_F(OutputFile, TheImageBeingReadAndTheMachinesOwnFilesAreRefused) {
  fat_testing::make_floppy(folder.file("c/DUMPS/DISK.IMG"));
  const std::string into_itself = "Sector Editor v2.0||Cannot dump a file into itself!\t_Abort\t1";
  struct Case {
    const char* option;
    const char* file;          // in C:\DUMPS
    const char* chosen;        // the script's steps in the selector (D:\DUMPS is C:\DUMPS too)
    int32_t drive_being_read;  // current_drive_letter
  };
  const Case cases[] = {
      {"drive", "DISK.IMG", "type disk.img", 'F'},
      {"drive", "DISK.IMG", "type d:\nkey Enter\ntype dumps\nkey Enter\ntype disk.img", 'F'},
      {"machine", "INNER.M", "type inner.m", 0},
      {"script", "RUN.SCR", "type run.scr", 0},
      {"log", "RUN.LOG", "type d:\nkey Enter\ntype dumps\nkey Enter\ntype run.log", 0},
      {"printer", "LPT.OUT", "type lpt.out", 0},
      {"final-shot", "END.PNG", "type end.png", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.option) + " " + c.chosen);
    const std::string host_file = "c/DUMPS/" + std::string(c.file);
    if (std::string(c.option) != "drive") fat_testing::write_file(folder.file(host_file), "kept");
    const std::string before = host(host_file);
    const std::string value = std::string(c.option) == "drive" ? "F=" + folder.file(host_file) : folder.file(host_file);
    auto m = machine(std::string(c.chosen) + "\nkey Enter\nkey Enter\n", {{c.option, value}});
    vars().current_drive_letter = c.drive_being_read;
    EXPECT_FALSE(ask_output_file("Dump"));
    EXPECT_EQ(record_details("alert"), std::vector<std::string>{into_itself});
    m.reset();
    EXPECT_TRUE(host(host_file).starts_with(before));  // the log has the run's records after it
  }
  // Backup would move the log aside and delete it as the older backup.
  {
    fat_testing::write_file(folder.file("c/DUMPS/OUT.BAK"), "kept");
    auto m = machine("type out.txt\nkey Enter\ntype b\nkey Enter\n", {{"log", folder.file("c/DUMPS/OUT.BAK")}});
    EXPECT_FALSE(ask_output_file("Dump"));
    EXPECT_EQ(record_details("alert"),
              (std::vector<std::string>{kExists + std::string("2"),
                                        "Sector Editor v2.0||Cannot back up over|a file in use!\t_Abort\t1"}));
    m.reset();
    EXPECT_EQ(host("c/DUMPS/OUT.TXT"), "old dump");
    EXPECT_TRUE(host("c/DUMPS/OUT.BAK").starts_with("kept"));
  }
  // The image of a drive that is not being read is another file here (the drive guards it).
  auto m = machine("type disk.img\nkey Enter\ntype a\n", {{"drive", "F=" + folder.file("c/DUMPS/DISK.IMG")}});
  EXPECT_FALSE(ask_output_file("Dump"));
  EXPECT_EQ(record_details("alert"), std::vector<std::string>{kExists + std::string("3")});
}

TEST(WithExtension, ReplacesOrAddsTheExtensionOfTheFileName) {
  EXPECT_EQ(with_extension("C:\\BAK\\SAVE.ARC", "ZIP"), "C:\\BAK\\SAVE.ZIP");
  EXPECT_EQ(with_extension("C:\\V1.0\\SAVE", "ZIP"), "C:\\V1.0\\SAVE.ZIP");
  EXPECT_EQ(with_extension("C:\\IN\\*.*", "ZIP"), "C:\\IN\\*.ZIP");
}

TEST_F(OutputFile, WithoutCurrentPathTheSelectorGetsTheMaskAlone) {
  auto m = machine("key Esc\n");
  vars().current_path = "";
  EXPECT_FALSE(ask_output_file_plain());
  EXPECT_EQ(record_details("selector"), std::vector<std::string>{"Sector Editor v2.0\t*.*\t"});
}

}  // namespace
}  // namespace toolbox
