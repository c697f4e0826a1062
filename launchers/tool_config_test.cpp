// The configuration file read from a real host folder as C:\WORK: entries by position for
// run-zip, by name for disk-label and disk-format, the question when it is missing, and
// the error 62 of a short file.
#include "launchers/tool_config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "launchers/state.h"
#include "launchers/test_machine.h"
#include "platform/dos/dos.h"
#include "platform/runtime/errors.h"
#include "platform/testing/images.h"
#include "platform/machine/record.h"
#include "platform/vga/screen.h"
#include "platform/testing/session.h"
#include "toolbox/state.h"

namespace launchers {
namespace {

namespace fat_testing = platform::testing;

class ToolConfig : public ::testing::Test {
 protected:
  // C:\WORK must exist before a Session can make it the current folder.
  void SetUp() override { std::filesystem::create_directories(folder.file("c/WORK")); }

  // A machine with C:\WORK current, the file written first ("" for none), in graphics
  // mode with the run-zip title.
  std::unique_ptr<platform::testing::Session> machine(const std::string& config, const std::string& script = "") {
    const std::string path = folder.file("c/WORK/TARNWEL.CFG");
    // The file is removed first so a case without a file is not affected by the previous case's
    // file.
    std::filesystem::remove(path);
    // An empty config means no file at all.
    if (!config.empty()) fat_testing::write_file(path, config);
    auto session = std::make_unique<platform::testing::Session>(
        script, std::vector<std::pair<std::string, std::string>>{{"drive", "C=" + folder.file("c")},
                                                                 {"current", "C:\\WORK"}});
    // Both state tables are reset for every case, so tool_paths and dialog answers from one case
    // never reach the next.
    reset_vars();
    toolbox::reset_vars();
    // The title begins every alert text compared below.
    toolbox::vars().program_title = "Run ZIP v2.0";
    platform::set_video_mode(platform::kModeGraphics);
    return session;
  }

  fat_testing::TempFolder folder;
};

// Ten lines of the entries given, the rest "x".
std::string ten_lines(const std::vector<std::pair<int, std::string>>& entries, const std::string& line_end = "\r\n") {
  // Unset entries are "x". For example, {{kPkzip, "p"}} puts "p" at index 7 and "x" everywhere
  // else.
  std::vector<std::string> lines(kToolCount, "x");
  for (const auto& [index, text] : entries) lines[static_cast<size_t>(index)] = text;
  std::string file;
  // Every line, the tenth included, gets line_end, since the reader needs one after the tenth
  // entry.
  for (const auto& line : lines) file += line + line_end;
  return file;
}

TEST_F(ToolConfig, RunZipTakesTheEntriesByPosition) {
  struct Case {
    const char* what;
    std::string file;
    int index;
    std::string path;
  };
  // This line is 303 characters long: 255 of them form entry 0 and the 256th is dropped. Entry 1
  // then holds the remaining 47 characters, which is 300 - 253 p's.
  const std::string long_line = "c:\\" + std::string(300, 'p');
  // In the CR LF case, "1" is entry 0 and the empty line yields entries 1 and 2, so ten_lines'
  // first "x" lands at index 3. With bare LFs the empty line is one entry, so it lands at index 2.
  const Case cases[] = {
      {"the standard file", testing::standard_config(), kPkzip, "c:\\tools\\pkzip.exe"},
      {"lines in capitals are taken as they are", ten_lines({{kZip2exe, "C:\\DOS\\ZIP2EXE.EXE"}}), kZip2exe,
       "C:\\DOS\\ZIP2EXE.EXE"},
      {"blanks stay", ten_lines({{kPkunzip, "  c:\\t\\pkunzip.exe "}}), kPkunzip, "  c:\\t\\pkunzip.exe "},
      {"bare line feeds", ten_lines({{kPkzip, "c:\\lf\\pkzip.exe"}}, "\n"), kPkzip, "c:\\lf\\pkzip.exe"},
      {"a quoted comma stays", ten_lines({{kPkzip, "\"c:\\a,b\\pkzip.exe\""}}), kPkzip, "c:\\a,b\\pkzip.exe"},
      {"an unquoted comma splits and shifts the later entries", ten_lines({{kKq4, "c:\\a,b"}, {kPkzip, "z"}}),
       kPkzip, "b"},
      {"an empty CR LF line is two entries", "1\r\n\r\n" + ten_lines({}), 3, "x"},
      {"an empty LF line is one entry", "1\n\n" + ten_lines({}, "\n"), 2, "x"},
      {"255 characters, the 256th dropped, the rest the next entry", long_line + "\r\n" + ten_lines({}), 1,
       std::string(300 - 253, 'p')},
      {"an eleventh line is never read", ten_lines({}) + "\xFF\x01 junk without a line end", kZip2exe, "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto m = machine(c.file);
    load_tool_paths();
    EXPECT_EQ(vars().tool_paths[static_cast<size_t>(c.index)], c.path);
    // A file that is present never raises the Default question.
    EXPECT_EQ(platform::count_records("alert"), 0);
  }
}

TEST_F(ToolConfig, FindsTheLastEntryThatNamesTheTool) {
  struct Case {
    const char* what;
    std::string file;  // "" for no file
    const char* tool;
    const char* path;
  };
  const Case cases[] = {
      {"the standard file", testing::standard_config(), "label.exe", "c:\\tools\\label.exe"},
      {"no file", "", "label.exe", "c:\\dos\\label.exe"},
      {"no file, format", "", "format.com", "c:\\dos\\format.com"},
      {"names in capitals are not found", ten_lines({{kLabelTool, "C:\\DOS\\LABEL.EXE"}}), "label.exe", ""},
      {"anywhere in the entry", ten_lines({{kFormatTool, "d:\\tools\\myformat.com"}}), "format.com",
       "d:\\tools\\myformat.com"},
      {"the last of several", ten_lines({{kFormatTool, "c:\\a\\format.com"}, {kPkunzip, "c:\\b\\format.com"}}),
       "format.com", "c:\\b\\format.com"},
      {"at any position", ten_lines({{0, "c:\\first\\label.exe"}}), "label.exe", "c:\\first\\label.exe"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto m = machine(c.file);
    EXPECT_EQ(find_tool_path(c.tool), c.path);
  }
}

TEST_F(ToolConfig, AFileThatEndsBeforeTheTenthEntryHasEndedIsError62) {
  const std::string ten = testing::standard_config();
  const std::string cases[] = {
      ten.substr(0, ten.size() - 2),               // the tenth line without its line end
      ten.substr(0, ten.size() - 1),               // ... ended by a carriage return alone
      ten.substr(0, ten.find("pkunzip") - 1) + "\n",  // nine lines
      "",                                          // an empty file
  };
  for (const std::string& file : cases) {
    SCOPED_TRACE(file);
    {
      // "-" forces the file to be written, since "" would mean none. The case's text then replaces
      // it, and that text may itself be empty.
      auto m = machine("-");
      fat_testing::write_file(folder.file("c/WORK/TARNWEL.CFG"), file);
      try {
        load_tool_paths();
        ADD_FAILURE() << "no error";
      } catch (const platform::UnhandledError& e) {
        // The short file surfaces as end of file.
        EXPECT_EQ(e.number(), platform::error::kEndOfFile);
      }
      // Channel 3 is closed after the throw, which lets find_tool_path open it again and fail the
      // same way.
      EXPECT_FALSE(platform::channel_open(3));
      EXPECT_THROW(find_tool_path("label.exe"), platform::UnhandledError);
      EXPECT_FALSE(platform::channel_open(3));
    }
  }
}

TEST_F(ToolConfig, WithoutTheFileRunZipAsksFirst) {
  struct Case {
    const char* script;
    int alert_result;
    bool ends;
  };
  // Enter and "d" choose Default (1), "a" chooses Abort (2), and Esc gives 0. The last two end the
  // program.
  const Case cases[] = {{"key Enter", 1, false}, {"type d", 1, false}, {"type a", 2, true}, {"key Esc", 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    auto m = machine("", std::string(c.script) + "\n");
    try {
      load_tool_paths();
      EXPECT_FALSE(c.ends);
      for (int i = 0; i < kToolCount; ++i)
        EXPECT_EQ(vars().tool_paths[static_cast<size_t>(i)], "c:\\dos\\" + std::string(default_tool_names[static_cast<size_t>(i)]));
    } catch (const platform::ProgramEnd& end) {
      EXPECT_TRUE(c.ends);
      EXPECT_EQ(end.code, 0);
      // The program ended before filling, so tool_paths stays as reset.
      EXPECT_EQ(vars().tool_paths[kPkzip], "");
    }
    ASSERT_EQ(platform::count_records("alert"), 1);
    // The detail joins the text, the buttons and the answer with tabs; for example, "key Esc" ends
    // in "\t0".
    EXPECT_EQ(platform::records().back().detail,
              "Run ZIP v2.0||Use Default (all in DOS dir)|or exit program?\t_Default|_Abort\t" +
                  std::to_string(c.alert_result));
    // sound_alarm runs before alert_box, so the alarm's speaker records come first.
    EXPECT_EQ(platform::count_records("speaker"), 3);  // the alarm first
  }
}

}  // namespace
}  // namespace launchers
