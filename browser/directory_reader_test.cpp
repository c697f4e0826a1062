// The directory reader on FAT images and a host directory: the ListingLine columns, the
// sort, the filler rows and the 1024-entry limit.
#include "browser/directory_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "browser/entry_actions.h"
#include "browser/state.h"
#include "browser/test_support.h"
#include "platform/dos/dos.h"
#include "platform/machine/record.h"
#include "platform/runtime/texts.h"
#include "toolbox/state.h"
#include "toolbox/test_support.h"

namespace browser {
namespace {

using testing::BrowserMachine;
using testing::TestDisks;

// Lists `path` and gives the rows 0 .. listing_count - 1.
std::vector<std::string> read_rows(const std::string& path) {
  toolbox::vars().current_path = path;
  read_directory();
  const auto& b = vars();
  return {b.listing_lines.begin(), b.listing_lines.begin() + b.listing_count};
}

// The row whose name part (columns 1-8) is `name`.
std::string row_named(const std::vector<std::string>& rows, const std::string& name) {
  for (const auto& row : rows)
    if (row.substr(0, 8) == (name + "        ").substr(0, 8)) return row;
  return "(no row " + name + ")";
}

// The names in NAME.EXT form, in listing order.
std::vector<std::string> names(const std::vector<std::string>& rows) {
  std::vector<std::string> out;
  for (const auto& row : rows) out.push_back(listing_to_filename(row.substr(0, 12)));
  return out;
}

TEST(DirectoryReader, ListingLineColumns) {
  BrowserMachine machine;
  const auto rows = read_rows("A:\\");
  EXPECT_EQ(row_named(rows, "readme"), "readme   txt     1234 01/02/95 13:05:08     ");
  EXPECT_EQ(row_named(rows, "newyear"), "newyear  txt        4 01/01/00 00:00:00     ");
  EXPECT_EQ(row_named(rows, "makefile").substr(0, 22), "makefile            5 ");
  EXPECT_EQ(row_named(rows, "a").substr(0, 22), "a        c          1 ");
  // The volume label in lower case, hidden and system files like any other.
  EXPECT_EQ(row_named(rows, "tarnwel").substr(0, 22), "tarnwel        <NAME> ");
  EXPECT_EQ(row_named(rows, "hidden").substr(0, 22), "hidden   sys        1 ");
  EXPECT_EQ(row_named(rows, "system").substr(0, 22), "system   bin        1 ");
  // Directories in DOS's upper case.
  EXPECT_EQ(row_named(rows, "DOS").substr(0, 22), "DOS             <DIR> ");
  for (const auto& row : rows) EXPECT_EQ(row.size(), 44u) << row;
  EXPECT_EQ(vars().listing_attributes[std::find(rows.begin(), rows.end(), row_named(rows, "hidden")) - rows.begin()],
            platform::kHidden | platform::kArchive);
}

TEST(DirectoryReader, SubdirectoryDotsAndSortOrder) {
  BrowserMachine machine;
  const auto rows = read_rows("A:\\SORTED\\");
  // "." has no row; ".." comes after "!" and before digits, capitals, "_" and small letters.
  EXPECT_EQ(names(rows), (std::vector<std::string>{"!bang.txt", "..", "1digit.txt", "DOS", "_under.txt",
                                                   "autoexec.bat", "command.com"}));
  const std::string dots = row_named(rows, "..");
  EXPECT_EQ(dots.substr(0, 22), "..                  0 ");
  EXPECT_EQ(dots.substr(22), row_named(read_rows("A:\\SORTED\\DOS\\"), "..").substr(22));
  EXPECT_NE(dots.substr(22, 8), "        ");
  EXPECT_EQ(vars().entry_name, "..");  // anything read last; here the last entry of SORTED\DOS
}

TEST(DirectoryReader, TenDigitSizeOnHostDirectory) {
  BrowserMachine machine;
  const auto rows = read_rows("C:\\");
  EXPECT_EQ(row_named(rows, "huge").substr(0, 22), "huge     bin234567890 ");
  EXPECT_EQ(row_named(rows, "DOS").substr(0, 22), "DOS             <DIR> ");
}

TEST(DirectoryReader, FillerRows) {
  struct Case {
    const char* path;
    int count;
  };
  BrowserMachine machine;
  for (const Case c : {Case{"A:\\T30\\", 30}, Case{"A:\\DOS\\", 3}, Case{"A:\\EMPTY\\", 1}, Case{"E:\\", 0},
                       Case{"B:\\", 0}, Case{"A:\\NOWHERE\\", 0}}) {
    SCOPED_TRACE(c.path);
    read_rows(c.path);
    const auto& b = vars();
    EXPECT_EQ(b.listing_count, c.count);
    EXPECT_EQ(b.listing_entries, c.count);
    for (int i = c.count; i <= 25; ++i) {
      EXPECT_EQ(b.listing_lines[i], std::string(44, ' ')) << i;
      EXPECT_EQ(b.listing_attributes[i], 0) << i;
    }
    // Nothing beyond row 25 or the last entry.
    EXPECT_EQ(b.listing_lines[std::max(c.count, 26)], "");
    EXPECT_EQ(b.listing_lines.size(), 1025u);
  }
  EXPECT_EQ(platform::count_records("alert"), 0);
}

TEST(DirectoryReader, ReadResetsTheTopButNotTheCursor) {
  BrowserMachine machine;
  vars().listing_top = 6;
  vars().listing_cursor = 5;
  read_rows("A:\\T30\\");
  EXPECT_EQ(vars().listing_top, 0);
  EXPECT_EQ(vars().listing_cursor, 5);
}

// The names of a directory on D: in the order the directory holds them.
std::vector<std::string> directory_order(const std::string& dir) {
  std::istringstream in(platform::testing::must_run("mdir -b -i " + platform::testing::quote(TestDisks::get().path("d.img")) + " ::/" + dir));
  std::vector<std::string> out;
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(platform::to_lower_437(line.substr(line.rfind('/') + 1)));
  return out;
}

TEST(DirectoryReader, LimitOf1024Entries) {
  struct Case {
    const char* dir;
    int count;
    bool alert;
  };
  for (const Case c : {Case{"BIG", 1024, true}, Case{"EXACT", 1024, true}, Case{"ALMOST", 1023, false}}) {
    SCOPED_TRACE(c.dir);
    BrowserMachine machine(c.alert ? "key Enter" : "");
    toolbox::vars().program_title = "File Editor v2.0";
    const auto rows = read_rows(std::string("D:\\") + c.dir + "\\");
    EXPECT_EQ(vars().listing_count, c.count);
    EXPECT_EQ(toolbox::testing::record_details("alert"),
              c.alert ? std::vector<std::string>{"File Editor v2.0||First 1000 entries only!\t_OK!\t1"}
                      : std::vector<std::string>{});
    EXPECT_EQ(toolbox::testing::alarm_count(), c.alert ? 1 : 0);
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
    // The first entries in the directory's own order: "..", then the files.
    std::vector<std::string> expected = directory_order(c.dir);
    expected.resize(c.count - 1);
    expected.push_back("..");
    std::sort(expected.begin(), expected.end());
    std::vector<std::string> got = names(rows);
    std::sort(got.begin(), got.end());
    EXPECT_EQ(got, expected);
    EXPECT_EQ(vars().listing_lines[1024], "");
  }
}

}  // namespace
}  // namespace browser
