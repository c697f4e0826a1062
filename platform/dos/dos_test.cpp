// The machine's drive table, the INT 21h drive and clock services, the printer, the
// channels and the host-directory drives.
#include "platform/dos/dos.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

#include "platform/dos/drives.h"
#include "platform/runtime/errors.h"
#include "platform/testing/images.h"
#include "platform/machine/interrupts.h"
#include "platform/testing/session.h"

namespace platform {
namespace {

using testing::error_of;
using testing::read_file;
using testing::TempFolder;
using testing::write_file;
using Options = std::vector<std::pair<std::string, std::string>>;

RegisterBlock call(int number, uint16_t ax, uint16_t bx = 0, uint16_t cx = 0, uint16_t dx = 0) {
  RegisterBlock r;
  r.ax = ax;
  r.bx = bx;
  r.cx = cx;
  r.dx = dx;
  call_interrupt(number, r);
  return r;
}

// The drive letters as the programs find them: select each drive, read the current one back.
std::string list_drives() {
  const int start = call(0x21, 0x1900).al();
  std::string letters;
  for (int d = 0; d < 26; ++d) {
    call(0x21, 0x0E00, 0, 0, static_cast<uint16_t>(d));
    if (call(0x21, 0x1900).al() == d) letters += static_cast<char>('A' + d);
  }
  call(0x21, 0x0E00, 0, 0, static_cast<uint16_t>(start));
  return letters;
}

void write_whole_host() {
  open_channel(9, 'o', "D:\\new.txt");
  write_channel(9, "new");
  close_channel(9);
}

class Machine : public ::testing::Test {
 public:
  Machine() = default;

 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder.file("c/DOS/SUB"));
    std::filesystem::create_directories(folder.file("d"));
    write_file(folder.file("c/README.TXT"), "readme");
    testing::make_floppy(folder.file("a.img"));
  }
  Options drives() const {
    return {{"drive", "A=" + folder.file("a.img")}, {"drive", "C=" + folder.file("c")}, {"drive", "D=" + folder.file("d")},
            {"date", "2024-12-10"}, {"time", "13:05:08"}};
  }
  TempFolder folder;
};

TEST_F(Machine, DrivesAreFoundBySelectingThem) {
  Options options = drives();
  options.push_back({"current", "C:\\DOS\\SUB"});
  testing::Session session("", options);
  EXPECT_EQ(list_drives(), "ACD");
  EXPECT_EQ(current_drive(), 3);
  // Selecting a missing drive leaves the current one; AL tells the number of drive letters.
  EXPECT_EQ(call(0x21, 0x0E00, 0, 0, 1).al(), 5);
  EXPECT_EQ(current_drive(), 3);
  std::string directory;
  ASSERT_EQ(get_current_directory(0, directory), 0);
  EXPECT_EQ(directory, "\\DOS\\SUB");
  ASSERT_EQ(get_current_directory(4, directory), 0);
  EXPECT_EQ(directory, "\\");
  EXPECT_EQ(get_current_directory(2, directory), 15);
  // The services number drives from 1 = A: (0 = the current one), INT 21h functions 0Eh
  // and 19h from 0 = A:.
  select_drive(1);
  EXPECT_EQ(call(0x21, 0x1900).al(), 0);
  select_drive(0);
  EXPECT_EQ(current_drive(), 1);
  select_drive(2);
  EXPECT_EQ(current_drive(), 1);
  call(0x21, 0x0E00, 0, 0, 3);
  EXPECT_EQ(current_drive(), 4);
}

TEST_F(Machine, CurrentDirectoryThroughInt21) {
  Options options = drives();
  options.push_back({"current", "c:\\dos"});
  testing::Session session("", options);
  std::string buffer(64, '*');
  const FarAddress address = address_of(buffer);
  RegisterBlock r;
  r.ax = 0x4700;
  r.dx = 3;
  r.ds = address.segment;
  r.si = address.offset;
  call_interrupt(0x21, r);
  EXPECT_FALSE(r.carry());
  EXPECT_EQ(buffer.substr(0, 4), std::string("DOS\0", 4));
  r.ax = 0x4700;
  r.dx = 2;  // B: does not exist
  call_interrupt(0x21, r);
  EXPECT_TRUE(r.carry());
  EXPECT_EQ(r.ax & 0xFFFF, 15u);
}

TEST_F(Machine, RemovableMediaTest) {
  Options options = drives();
  options.push_back({"drive", "B"});
  testing::Session session("", options);
  struct Case {
    uint8_t drive;
    bool carry;
    uint16_t ax;
  };
  for (const Case c : {Case{1, false, 0}, Case{2, false, 0}, Case{3, false, 1}, Case{4, false, 1}, Case{5, true, 15},
                       Case{0, false, 1}}) {
    SCOPED_TRACE(c.drive);
    const RegisterBlock r = call(0x21, 0x4408, c.drive);
    EXPECT_EQ(r.carry(), c.carry);
    EXPECT_EQ(r.ax & 0xFFFF, c.ax);
  }
  // A: and B: are selectable, the empty B: answers "not ready".
  EXPECT_EQ(list_drives(), "ABCD");
  SearchRecord entry;
  EXPECT_EQ(find_first("B:\\*.*", 0x3F, entry), 21);
  EXPECT_EQ(free_space(2), 0);
}

TEST_F(Machine, DateAndTimeComeFromTheMachineClock) {
  Options options = drives();
  options.push_back({"date", "2024-12-10"});
  options.push_back({"time", "13:05:08"});
  testing::Session session("", options);
  const RegisterBlock d = call(0x21, 0x2A00);
  EXPECT_EQ(d.al(), 2);  // Tuesday
  EXPECT_EQ(d.cx & 0xFFFF, 2024u);
  EXPECT_EQ(d.dh(), 12);
  EXPECT_EQ(d.dl(), 10);
  const RegisterBlock t = call(0x21, 0x2C00);
  EXPECT_EQ(t.ch(), 13);
  EXPECT_EQ(t.cl(), 5);
  EXPECT_EQ(t.dh(), 8);
  EXPECT_EQ(date_text(), "10.12.2024");
  EXPECT_EQ(time_text(), "13:05:08");
  set_date_format_us(true);
  EXPECT_EQ(date_text(), "12/10/2024");
}

TEST_F(Machine, PrinterStatusAndOutput) {
  const std::string printed = folder.file("printer.out");
  write_file(printed, "before|");
  {
    Options options = drives();
    options.push_back({"printer", printed});
    testing::Session session("", options);
    for (uint16_t port = 0; port < 4; ++port) EXPECT_EQ(call(0x17, 0x0200, 0, 0, port).ah(), port == 0 ? 0x90 : 0x00);
    open_channel(3, 'o', "lpt1:");
    std::string every_byte;
    for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
    write_channel(3, std::string("\x1B@\x1BM", 4));
    write_line(3, every_byte);
    close_channel(3);
  }
  std::string expected = "before|\x1B@\x1BM";
  for (int b = 0; b < 256; ++b) expected += static_cast<char>(b);
  EXPECT_EQ(read_file(printed), expected + "\r\n");

  testing::Session without_printer("", drives());
  for (uint16_t port = 0; port < 4; ++port) EXPECT_EQ(call(0x17, 0x0200, 0, 0, port).ah() & 0x90, 0);
  EXPECT_EQ(error_of([] { open_channel(3, 'o', "LPT1:"); }), error::kPrinter);
  EXPECT_FALSE(channel_open(3));
}

TEST_F(Machine, BadOptionsStopTheStart) {
  for (const Options& bad : std::vector<Options>{{{"drive", "C=" + folder.file("missing.img")}},
                                                 {{"drive", "1=" + folder.file("c")}},
                                                 {{"drive", "C"}},
                                                 {{"current", "Q:\\"}},
                                                 {{"drive", "C=" + folder.file("c")}, {"current", "C:\\NOPE"}},
                                                 {{"disk-fault", "C=zz"}},
                                                 {{"disk-fault", "C=10,04,reed"}},
                                                 {{"disk-fault", "C=100,04"}},
                                                 {{"disk-fault", "C=10,04,read,7"}},
                                                 {{"disk-fault", "C=10,04,9-3"}},
                                                 {{"disk-fault", "C=10,04,-1-3"}},
                                                 {{"disk-fault", "C=10,04,1-99999999999"}},
                                                 {{"disk-fault", "C=10,04,read,1-2,3"}}}) {
    SCOPED_TRACE(bad.front().second);
    EXPECT_THROW(testing::Session("", bad), std::invalid_argument);
  }
}

TEST_F(Machine, DefaultIsTheWorkingDirectoryAsC) {
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(folder.file("c"));
  {
    testing::Session session;
    EXPECT_EQ(list_drives(), "C");
    EXPECT_TRUE(file_exists("C:\\readme.txt"));
    EXPECT_EQ(host_path("README.TXT"), folder.file("c") + "/README.TXT");
  }
  std::filesystem::current_path(before);
}

// --- Channels -------------------------------------------------------------------------------

TEST_F(Machine, EntriesOfATextChannel) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> entries;  // then error 62
  };
  const std::string longest(255, 'x');
  const Case cases[] = {
      {"commas and line ends", "a,b\r\nc\n", {"a", "b", "c"}},
      {"an empty line with CR LF is two entries", "x\r\n\r\ny\n", {"x", "", "", "y"}},
      {"an empty line with LF alone is one", "x\n\ny\n", {"x", "", "y"}},
      {"quotes keep commas", "\"a,b\",c\n", {"a,b", "c"}},
      {"a quoted entry to the line end", "\"q\"\r\n", {"q"}},
      {"a quote inside", "\"a\"b\",x\n", {"a\"b", "x"}},
      {"a carriage return alone ends nothing", "a\rb\n", {"a\rb"}},
      {"blanks stay", " a , b \n", {" a ", " b "}},
      {"two commas", "a,,b\n", {"a", "", "b"}},
      {"the 256th character is dropped", std::string(300, 'x') + "\n", {longest, std::string(44, 'x')}},
      {"the last entry needs an end", "a,b", {"a"}},
      {"an empty file", "", {}},
  };
  testing::Session session("", drives());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    write_file(folder.file("c/ENTRIES.TXT"), c.text);
    open_channel(3, 'i', "C:\\ENTRIES.TXT");
    for (const std::string& expected : c.entries) EXPECT_EQ(read_entry(3), expected);
    EXPECT_EQ(error_of([] { read_entry(3); }), error::kEndOfFile);
    close_channel(3);
  }
}

TEST_F(Machine, ChannelsPassBytesUnchanged) {
  std::string every_byte;
  for (int b = 0; b < 256; ++b) every_byte += static_cast<char>(b);
  const std::string cases[] = {every_byte, "\r\n", "\n", "line\x1A after the end mark", std::string(1000, 'w'), ""};
  testing::Session session("", drives());
  for (const std::string drive : {"A:", "C:"}) {
    for (const std::string& bytes : cases) {
      SCOPED_TRACE(drive + std::to_string(bytes.size()));
      const std::string name = drive + "\\BYTES.BIN";
      open_channel(4, 'o', name);
      write_channel(4, bytes);
      write_line(4, bytes);
      close_channel(4);
      open_channel(4, 'i', name);
      EXPECT_EQ(channel_length(4), static_cast<long long>(2 * bytes.size() + 2));
      EXPECT_EQ(read_channel(4, 100000), bytes + bytes + "\r\n");
      EXPECT_TRUE(channel_at_end(4));
      close_channel(4);
    }
  }
  EXPECT_EQ(read_file(folder.file("c/BYTES.BIN")), "\r\n");
  // Update in place keeps the length; append goes on at the end.
  open_channel(5, 'u', "C:\\README.TXT");
  seek_channel(5, 2);
  write_channel(5, "AD");
  EXPECT_EQ(channel_position(5), 4);
  close_channel(5);
  open_channel(5, 'a', "C:\\README.TXT");
  write_channel(5, "!");
  close_channel(5);
  EXPECT_EQ(read_file(folder.file("c/README.TXT")), "reADme!");
  // Misuse of channel numbers and modes.
  EXPECT_EQ(error_of([] { open_channel(0, 'i', "C:\\README.TXT"); }), error::kBadFunctionCall);
  EXPECT_EQ(error_of([] { open_channel(1, 'x', "C:\\README.TXT"); }), error::kBadFunctionCall);
  EXPECT_EQ(error_of([] { read_channel(9, 1); }), error::kBadFunctionCall);
  open_channel(6, 'o', "C:\\OUT.TXT");
  EXPECT_EQ(error_of([] { open_channel(6, 'i', "C:\\README.TXT"); }), error::kBadFunctionCall);
  EXPECT_EQ(error_of([] { read_channel(6, 1); }), error::kBadFunctionCall);
  // A directory is no file in any mode.
  for (const char mode : {'i', 'o', 'a', 'u'}) {
    EXPECT_EQ(error_of([mode] { open_channel(7, mode, "C:\\DOS"); }), -5) << mode;
    EXPECT_FALSE(channel_open(7));
  }
  close_all_channels();
  EXPECT_FALSE(channel_open(6));
}

TEST_F(Machine, WrittenBytesAreInTheFileWheneverItIsLookedAt) {
  testing::Session session("", drives());
  for (const std::string drive : {"A:", "C:"}) {
    SCOPED_TRACE(drive);
    const std::string name = drive + "\\HELD.TXT";
    open_channel(1, 'o', name);
    write_line(1, "first");
    open_channel(2, 'i', name);
    EXPECT_EQ(read_channel(2, 100), "first\r\n");
    close_channel(2);
    write_channel(1, "second");
    SearchRecord found;
    EXPECT_EQ(find_first(name, 0, found), 0);
    EXPECT_EQ(found.size, 13u);
    write_channel(1, "!");
    EXPECT_EQ(channel_length(1), 14);
    close_channel(1);
  }
  EXPECT_EQ(read_file(folder.file("c/HELD.TXT")), "first\r\nsecond!");
}

// Bytes held back on one drive reach their file before any other drive that shows the file
// is used: the image of a drive written through the host folder that holds it, a file on an
// image seen through a second letter, and an image's file read through its host folder.
TEST_F(Machine, WrittenBytesAreInTheFileThroughEveryDriveThatShowsIt) {
  const testing::ImageSpec image = testing::make_floppy(folder.file("d/DISK.IMG"), "SHARED");
  Options options = drives();
  options.insert(options.end(), {{"drive", "E=" + image.path}, {"drive", "F=" + image.path}});
  testing::Session session("", options);

  constexpr uint32_t kSector = 40;
  open_channel(1, 'u', "D:\\DISK.IMG");
  seek_channel(1, kSector * 512);
  write_channel(1, std::string(512, 'Q'));
  std::string sector(512, ' ');
  const FarAddress at = address_of(sector);
  RegisterBlock r;
  r.cx = 1;
  r.dx = kSector;
  r.ds = at.segment;
  r.bx = at.offset;
  r.ax = 4;  // E:
  call_interrupt(0x25, r);
  ASSERT_FALSE(r.carry());
  EXPECT_EQ(sector, std::string(512, 'Q'));
  close_channel(1);

  open_channel(1, 'o', "E:\\HELD.TXT");
  write_channel(1, "held on E");
  SearchRecord found;
  ASSERT_EQ(find_first("F:\\HELD.TXT", 0, found), 0);
  open_channel(2, 'i', "F:\\HELD.TXT");
  EXPECT_EQ(read_channel(2, 100), "held on E");
  close_channel(2);
  write_channel(1, " and more");
  open_channel(2, 'i', "D:\\DISK.IMG");
  EXPECT_NE(read_file(image.path).find("held on E and more"), std::string::npos);
  close_channel(2);
  close_channel(1);
  EXPECT_EQ(testing::mtype(image, "HELD.TXT"), "held on E and more");
}

TEST_F(Machine, AFullDiskStopsTheWriterByTheCloseAtTheLatest) {
  testing::Session session("", drives());
  const long long free = free_space(1);
  EXPECT_EQ(error_of([] {
              open_channel(3, 'o', "A:\\FULL.BIN");
              for (int i = 0; i < 2000; ++i) write_line(3, std::string(998, 'f'));
              close_channel(3);
            }),
            error::kDiskFull);
  close_all_channels();
  SearchRecord found;
  EXPECT_EQ(find_first("A:\\FULL.BIN", 0, found), 0);
  EXPECT_EQ(found.size, free);
  // A few bytes held back fail when the channel closes, and the channel is closed.
  open_channel(4, 'o', "A:\\MORE.TXT");
  write_line(4, "more");
  EXPECT_EQ(error_of([] { close_channel(4); }), error::kDiskFull);
  EXPECT_FALSE(channel_open(4));
}

TEST_F(Machine, StoppingTheMachineClosesChannels) {
  {
    testing::Session session("", drives());
    open_channel(1, 'o', "C:\\LEFT.TXT");
    write_channel(1, "kept");
  }
  EXPECT_EQ(read_file(folder.file("c/LEFT.TXT")), "kept");
}

// --- Host-directory drives -----------------------------------------------------------------------

TEST_F(Machine, HostDirectoriesShowTheirEightThreeNames) {
  for (const char* name : {"readme.txt", "LongFileName.txt", "Mixed.Cas", ".hidden", "a.b.c", "noext", "sp ace.txt"})
    write_file(folder.file("d/") + name, name);
  std::filesystem::create_directories(folder.file("d/sub"));
  write_file(folder.file("d/sub/Long Name Inside.txt"), "keep me");
  chmod(folder.file("d/noext").c_str(), 0444);
  Options options = drives();
  options.push_back({"host-free", "1000000"});
  testing::Session session("", options);
  std::vector<std::string> names;
  SearchRecord entry;
  for (int r = find_first("D:\\*.*", 0x37, entry); r == 0; r = find_next(entry)) names.push_back(entry.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"MIXED.CAS", "NOEXT", "README.TXT", "SUB"}));
  ASSERT_EQ(find_first("D:\\NOEXT", 0, entry), 0);
  EXPECT_EQ(entry.attribute & kReadOnly, kReadOnly);
  ASSERT_EQ(find_first("D:\\SUB\\*.*", kDirectory, entry), 0);
  EXPECT_EQ(entry.name, ".");
  EXPECT_EQ(host_path("d:\\ReadMe.Txt"), folder.file("d") + "/readme.txt");
  EXPECT_EQ(host_path("D:\\MISSING.TXT"), "");
  EXPECT_EQ(host_path("A:\\README.TXT"), "");
  EXPECT_EQ(free_space(4), 1000000 / 32768 * 32768);
  // Files written get the machine's clock; names are made in upper case.
  write_whole_host();
  ASSERT_EQ(find_first("D:\\NEW.TXT", 0, entry), 0);
  EXPECT_EQ(entry.date, (2024 - 1980) << 9 | 12 << 5 | 10);
  EXPECT_EQ(entry.time, 13 << 11 | 5 << 5 | 4);
  EXPECT_TRUE(std::filesystem::exists(folder.file("d/NEW.TXT")));
  EXPECT_EQ(rename_file("D:\\NEW.TXT", "D:\\SUB\\MOVED.TXT"), 0);
  EXPECT_EQ(read_file(folder.file("d/sub/MOVED.TXT")), "new");
  EXPECT_EQ(delete_file("D:\\NOEXT"), 5);
  EXPECT_EQ(make_directory("D:\\SUB\\INNER"), 0);
  EXPECT_EQ(remove_directory("D:\\SUB\\INNER"), 0);
  // A host name that does not fit 8.3 still keeps its directory from being removed.
  EXPECT_EQ(delete_file("D:\\SUB\\MOVED.TXT"), 0);
  EXPECT_EQ(remove_directory("D:\\SUB"), 5);
  EXPECT_EQ(read_file(folder.file("d/sub/Long Name Inside.txt")), "keep me");
}


TEST_F(Machine, HostDirectoriesKeepInsideTheirFolder) {
  // D: holds links to a folder and a file outside it, a link that leads nowhere, and
  // links to a folder and a file inside it, which work as the entries they lead to.
  std::filesystem::create_directories(folder.file("outside/dir"));
  write_file(folder.file("outside/secret.txt"), "secret");
  std::filesystem::create_directories(folder.file("d/inner"));
  write_file(folder.file("d/inner/in.txt"), "in");
  std::filesystem::create_directory_symlink(folder.file("outside/dir"), folder.file("d/LINKDIR"));
  std::filesystem::create_symlink(folder.file("outside/secret.txt"), folder.file("d/LINKFILE.TXT"));
  std::filesystem::create_symlink("../outside/new.txt", folder.file("d/DANGLING.TXT"));
  std::filesystem::create_directory_symlink("inner", folder.file("d/INLINK"));
  std::filesystem::create_symlink("inner/in.txt", folder.file("d/INFILE.TXT"));
  testing::Session session("", drives());
  std::vector<std::string> names;
  SearchRecord entry;
  for (int r = find_first("D:\\*.*", 0x37, entry); r == 0; r = find_next(entry)) names.push_back(entry.name);
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"INFILE.TXT", "INLINK", "INNER"}));
  struct Case {
    const char* name;
    int (*attempt)();
    int code;
  };
  const Case cases[] = {
      {"directory in the linked folder", [] { return make_directory("D:\\LINKDIR\\NEW"); }, 3},
      {"directory over the file link", [] { return make_directory("D:\\LINKFILE.TXT"); }, 5},
      {"removing the linked folder", [] { return remove_directory("D:\\LINKDIR"); }, 2},
      {"deleting the linked file", [] { return delete_file("D:\\LINKFILE.TXT"); }, 2},
      {"renaming onto the file link", [] { return rename_file("D:\\INNER\\IN.TXT", "D:\\LINKFILE.TXT"); }, 5},
      {"renaming out of the linked folder", [] { return rename_file("D:\\LINKDIR\\X", "D:\\X"); }, 3},
      {"searching the linked folder", [] { SearchRecord e; return find_first("D:\\LINKDIR\\*.*", 0x37, e); }, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.attempt(), c.code);
  }
  EXPECT_FALSE(file_exists("D:\\LINKFILE.TXT"));
  EXPECT_EQ(host_path("D:\\LINKFILE.TXT"), "");
  EXPECT_EQ(error_of([] { open_channel(1, 'i', "D:\\LINKFILE.TXT"); }), -2);
  for (const char* name : {"D:\\LINKFILE.TXT", "D:\\DANGLING.TXT"}) {
    SCOPED_TRACE(name);
    for (const char mode : {'o', 'a'}) {
      const std::string dos_name = name;
      EXPECT_EQ(error_of([&] { open_channel(1, mode, dos_name); }), -5);
    }
  }
  // Nothing outside was made, changed or removed.
  EXPECT_TRUE(std::filesystem::is_empty(folder.file("outside/dir")));
  EXPECT_EQ(read_file(folder.file("outside/secret.txt")), "secret");
  EXPECT_FALSE(std::filesystem::exists(folder.file("outside/new.txt")));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.file("outside")), {}), 2);
  // Links that stay inside are followed.
  open_channel(2, 'i', "D:\\INFILE.TXT");
  EXPECT_EQ(read_channel(2, 10), "in");
  close_channel(2);
  EXPECT_EQ(make_directory("D:\\INLINK\\MADE"), 0);
  EXPECT_TRUE(std::filesystem::is_directory(folder.file("d/inner/MADE")));
}

TEST_F(Machine, FoundHostNamesFollowWhatChangesOutside) {
  // D: holds a file and a link to a file inside it; its folder changed long ago.
  std::filesystem::create_directories(folder.file("d/inner/deep"));
  std::filesystem::create_directories(folder.file("outside/deep"));
  write_file(folder.file("d/inner/deep/x.txt"), "inside");
  write_file(folder.file("outside/deep/x.txt"), "outside");
  write_file(folder.file("d/gone.txt"), "gone");
  std::filesystem::create_symlink("inner/deep/x.txt", folder.file("d/LINK.TXT"));
  std::filesystem::last_write_time(folder.file("d"),
                                   std::filesystem::last_write_time(folder.file("d")) - std::chrono::hours(1));
  testing::Session session("", drives());
  static const auto read_all = [](const std::string& name) {
    open_channel(1, 'i', name);
    const std::string bytes = read_channel(1, 100);
    close_channel(1);
    return bytes;
  };
  EXPECT_EQ(read_all("D:\\LINK.TXT"), "inside");
  EXPECT_EQ(read_all("D:\\GONE.TXT"), "gone");
  // The link's way now leads outside, through a change in another folder than D:'s.
  std::filesystem::remove_all(folder.file("d/inner/deep"));
  std::filesystem::create_directory_symlink(folder.file("outside/deep"), folder.file("d/inner/deep"));
  EXPECT_EQ(error_of([] { read_all("D:\\LINK.TXT"); }), -2);
  // A file removed and one made.
  std::filesystem::remove(folder.file("d/gone.txt"));
  write_file(folder.file("d/new.txt"), "new");
  EXPECT_EQ(error_of([] { read_all("D:\\GONE.TXT"); }), -2);
  EXPECT_EQ(read_all("D:\\NEW.TXT"), "new");
}

TEST_F(Machine, AFileOpenedAgainIsTheFileThatIsThereNow) {
  write_file(folder.file("d/LOG.TXT"), "");
  std::filesystem::last_write_time(folder.file("d"),
                                   std::filesystem::last_write_time(folder.file("d")) - std::chrono::hours(1));
  testing::Session session("", drives());
  static const auto write_all = [](char mode, const std::string& bytes) {
    open_channel(1, mode, "D:\\LOG.TXT");
    write_channel(1, bytes);
    close_channel(1);
  };
  static const auto read_all = [] {
    open_channel(1, 'i', "D:\\LOG.TXT");
    const std::string bytes = read_channel(1, 100);
    close_channel(1);
    return bytes;
  };
  write_all('a', "one");
  write_all('a', "two");
  EXPECT_EQ(read_file(folder.file("d/LOG.TXT")), "onetwo");
  write_all('o', "new");
  EXPECT_EQ(read_all(), "new");
  write_all('u', "N");
  EXPECT_EQ(read_all(), "New");
  // Replaced from outside between two opens: the new file is read and written.
  write_file(folder.file("d/other"), "other");
  std::filesystem::rename(folder.file("d/other"), folder.file("d/LOG.TXT"));
  EXPECT_EQ(read_all(), "other");
  write_all('a', "+");
  EXPECT_EQ(read_file(folder.file("d/LOG.TXT")), "other+");
  // Removed and made again by the machine itself.
  EXPECT_EQ(delete_file("D:\\LOG.TXT"), 0);
  write_all('o', "again");
  EXPECT_EQ(read_all(), "again");
  EXPECT_EQ(rename_file("D:\\LOG.TXT", "D:\\OLD.TXT"), 0);
  EXPECT_EQ(error_of([] { read_all(); }), -2);
  EXPECT_EQ(read_file(folder.file("d/OLD.TXT")), "again");
}

// Leaves a Unix socket file at `path`.
void make_socket(const std::string& path) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(path.size(), sizeof(address.sun_path));
  path.copy(address.sun_path, path.size());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
  ::close(fd);
}

// What every service makes of a name on D: that leads to neither a file nor a folder:
// it is not there to find, read, delete or rename, and its name cannot be made anew.
void expect_not_served(const std::string& name) {
  SCOPED_TRACE(name);
  SearchRecord entry;
  EXPECT_EQ(find_first(name, 0x37, entry), 18);
  EXPECT_FALSE(file_exists(name));
  EXPECT_FALSE(same_file(name, name));
  EXPECT_EQ(host_path(name), "");
  for (const auto& [mode, error] : {std::pair{'i', -2}, {'u', -2}, {'o', -5}, {'a', -5}}) {
    EXPECT_EQ(error_of([&, mode = mode] { open_channel(1, mode, name); }), error) << mode;
    EXPECT_FALSE(channel_open(1));
  }
  EXPECT_EQ(delete_file(name), 2);
  EXPECT_EQ(rename_file(name, "D:\\NEW.TXT"), 2);
  EXPECT_EQ(rename_file("D:\\REAL.TXT", name), 5);
  EXPECT_EQ(make_directory(name), 5);
}

TEST_F(Machine, HostDirectoriesHoldFilesAndFoldersOnly) {
  // D: holds a file, a FIFO (under a lower-case name), a socket and a link inside the
  // folder that leads to the FIFO. Opening the FIFO would block, writing to it too.
  write_file(folder.file("d/REAL.TXT"), "real");
  ASSERT_EQ(::mkfifo(folder.file("d/pipe.txt").c_str(), 0644), 0);
  make_socket(folder.file("d/SOCK.TXT"));
  std::filesystem::create_symlink("pipe.txt", folder.file("d/TOPIPE.TXT"));
  testing::Session session("", drives());
  std::vector<std::string> names;
  SearchRecord entry;
  for (int r = find_first("D:\\*.*", 0x37, entry); r == 0; r = find_next(entry)) names.push_back(entry.name);
  EXPECT_EQ(names, std::vector<std::string>{"REAL.TXT"});
  for (const char* name : {"D:\\PIPE.TXT", "D:\\SOCK.TXT", "D:\\TOPIPE.TXT"}) expect_not_served(name);
  EXPECT_EQ(read_file(folder.file("d/REAL.TXT")), "real");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.file("d")), {}), 4);
  EXPECT_TRUE(std::filesystem::is_fifo(folder.file("d/pipe.txt")));
  EXPECT_TRUE(std::filesystem::is_socket(folder.file("d/SOCK.TXT")));
}

TEST_F(Machine, AFileSwappedForAFifoIsNotOpened) {
  // LOG.TXT was listed as a file; then a FIFO took its place, and D:'s folder got its old
  // time back, so that its kept listing still shows a file.
  write_file(folder.file("d/LOG.TXT"), "log");
  write_file(folder.file("d/OTHER.TXT"), "other");
  const auto long_ago = std::filesystem::last_write_time(folder.file("d")) - std::chrono::hours(1);
  std::filesystem::last_write_time(folder.file("d"), long_ago);
  testing::Session session("", drives());
  open_channel(1, 'a', "D:\\LOG.TXT");
  write_channel(1, "+");
  close_channel(1);
  open_channel(1, 'i', "D:\\OTHER.TXT");  // the file closed last
  close_channel(1);
  std::filesystem::remove(folder.file("d/LOG.TXT"));
  ASSERT_EQ(::mkfifo(folder.file("d/LOG.TXT").c_str(), 0644), 0);
  std::filesystem::last_write_time(folder.file("d"), long_ago);
  for (const char mode : {'i', 'u', 'o', 'a'}) {
    EXPECT_EQ(error_of([mode] { open_channel(1, mode, "D:\\LOG.TXT"); }), -5) << mode;
    EXPECT_FALSE(channel_open(1));
  }
  EXPECT_TRUE(std::filesystem::is_fifo(folder.file("d/LOG.TXT")));
}

TEST_F(Machine, HostDirectoriesNeverOpenADevice) {
  // A character device that takes whatever is written (as /dev/null does).
  if (::mknod(folder.file("d/DEV.TXT").c_str(), S_IFCHR | 0666, makedev(1, 3)) != 0)
    GTEST_SKIP() << "mknod is not allowed here";
  write_file(folder.file("d/REAL.TXT"), "real");
  testing::Session session("", drives());
  expect_not_served("D:\\DEV.TXT");
  EXPECT_TRUE(std::filesystem::is_character_file(folder.file("d/DEV.TXT")));
  EXPECT_EQ(read_file(folder.file("d/REAL.TXT")), "real");
}

// Two names reach one file when they lead to the same host file or the same directory
// entry of the same image, whatever their letters; copies and look-alikes do not.
TEST_F(Machine, SameFileKnowsAFileUnderEveryName) {
  write_file(folder.file("d/data.txt"), "data");
  write_file(folder.file("d/OTHER.TXT"), "data");
  std::filesystem::create_directories(folder.file("d/SUB"));
  std::filesystem::create_symlink("data.txt", folder.file("d/ALIAS.TXT"));
  std::filesystem::create_hard_link(folder.file("d/data.txt"), folder.file("d/SUB/HARD.TXT"));
  const testing::ImageSpec image{folder.file("a.img")};
  testing::mcopy_in(image, folder.file("d/data.txt"), "DATA.TXT");
  testing::mcopy_in(image, folder.file("d/data.txt"), "OTHER.TXT");
  std::filesystem::copy_file(folder.file("a.img"), folder.file("copy.img"));
  Options options = drives();
  options.insert(options.end(), {{"drive", "E=" + folder.file("a.img")},
                                 {"drive", "F=" + folder.file("d")},
                                 {"drive", "G=" + folder.file("copy.img")}});
  testing::Session session("", options);
  struct Case {
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"D:\\DATA.TXT", "d:\\sub\\..\\data.txt", true},
      {"D:\\DATA.TXT", "F:\\DATA.TXT", true},  // two letters on one folder
      {"D:\\DATA.TXT", "D:\\ALIAS.TXT", true},
      {"D:\\DATA.TXT", "F:\\SUB\\HARD.TXT", true},
      {"A:\\DATA.TXT", "E:\\DATA.TXT", true},  // two letters on one image
      {"D:\\DATA.TXT", "D:\\OTHER.TXT", false},
      {"A:\\DATA.TXT", "A:\\OTHER.TXT", false},
      {"A:\\DATA.TXT", "G:\\DATA.TXT", false},  // a copy of the image
      {"A:\\DATA.TXT", "D:\\DATA.TXT", false},
      {"D:\\MISSING.TXT", "D:\\MISSING.TXT", false},
      {"D:\\SUB", "F:\\SUB", false},  // a folder is no file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.a) + " " + c.b);
    EXPECT_EQ(same_file(c.a, c.b), c.same);
    EXPECT_EQ(same_file(c.b, c.a), c.same);
  }
}

// What the services make of the file that holds a drive's image, reached through host
// folders under several names, and of a file its owner cannot write: every change as a
// whole is refused, writing in place only the image. E: is the image D:\SUB\DISK.IMG,
// also reached as D:\HARD.IMG (a hard link), D:\LINK.IMG (a link) and through F:, a
// second letter on D:'s folder; D:\COPY.IMG is a copy that no drive uses.
TEST_F(Machine, DriveImagesAndFilesWithoutWritePermissionAreKept) {
  std::filesystem::create_directories(folder.file("d/SUB"));
  std::filesystem::create_directories(folder.file("d/OTHER"));
  const testing::ImageSpec image = testing::make_floppy(folder.file("d/SUB/DISK.IMG"), "KEPT");
  write_file(folder.file("d/DATA.TXT"), "data");
  testing::mcopy_in(image, folder.file("d/DATA.TXT"), "DATA.TXT");
  std::filesystem::create_hard_link(folder.file("d/SUB/DISK.IMG"), folder.file("d/HARD.IMG"));
  std::filesystem::create_symlink("SUB/DISK.IMG", folder.file("d/LINK.IMG"));
  std::filesystem::copy_file(folder.file("d/SUB/DISK.IMG"), folder.file("d/COPY.IMG"));
  write_file(folder.file("d/RO.TXT"), "read only");
  ASSERT_EQ(::chmod(folder.file("d/RO.TXT").c_str(), 0444), 0);
  const std::string before = read_file(image.path);
  Options options = drives();
  options.insert(options.end(), {{"drive", "E=" + image.path}, {"drive", "F=" + folder.file("d")}});
  testing::Session session("", options);

  SearchRecord entry;
  ASSERT_EQ(find_first("D:\\RO.TXT", 0x37, entry), 0);
  EXPECT_EQ(entry.attribute & kReadOnly, kReadOnly);
  static const auto opened = [](char mode, const std::string& name) {
    return error_of([&] {
      open_channel(1, mode, name);
      close_channel(1);
    });
  };
  struct Case {
    std::string name;
    int create, append, update, remove, rename;  // 0, a DOS code, or the raised number
  };
  const Case cases[] = {
      {"D:\\SUB\\DISK.IMG", -5, -5, 0, 5, 5},
      {"F:\\SUB\\DISK.IMG", -5, -5, 0, 5, 5},
      {"D:\\HARD.IMG", -5, -5, 0, 5, 5},
      {"D:\\LINK.IMG", -5, -5, 0, 5, 5},
      {"D:\\RO.TXT", -5, -5, -5, 5, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(opened('o', c.name), c.create);
    EXPECT_EQ(opened('a', c.name), c.append);
    EXPECT_EQ(opened('u', c.name), c.update);
    EXPECT_FALSE(channel_open(1));
    EXPECT_EQ(delete_file(c.name), c.remove);
    EXPECT_EQ(rename_file(c.name, c.name.substr(0, c.name.rfind('\\')) + "\\MOVED.BAK"), c.rename);
  }
  // Nor is a folder above an image renamed; one that holds none is.
  EXPECT_EQ(rename_file("D:\\SUB", "D:\\SUB2"), 5);
  EXPECT_EQ(rename_file("D:\\OTHER", "D:\\OTHER2"), 0);
  EXPECT_EQ(read_file(image.path), before);
  EXPECT_EQ(read_file(folder.file("d/RO.TXT")), "read only");
  EXPECT_EQ(testing::mtype(image, "DATA.TXT"), "data");

  // The image is written in place, as a file the user named, but never past its end; the
  // copy is only a file.
  open_channel(1, 'u', "D:\\LINK.IMG");
  seek_channel(1, 1474559);
  write_channel(1, "!");
  close_channel(1);
  EXPECT_EQ(error_of([] {
              open_channel(1, 'u', "D:\\LINK.IMG");
              seek_channel(1, 1474559);
              write_channel(1, "+-");
              close_channel(1);
            }),
            -5);
  EXPECT_FALSE(channel_open(1));
  EXPECT_TRUE(read_file(image.path) == before.substr(0, 1474559) + "!");
  EXPECT_EQ(testing::fsck_problems(image), "");
  EXPECT_EQ(delete_file("D:\\COPY.IMG"), 0);
}

// The image of a drive given as read-only is not written through any other drive: not in
// place through a host folder that holds it, nor through a second letter on the image.
TEST_F(Machine, AReadOnlyDrivesImageIsWrittenThroughNoOtherDrive) {
  const testing::ImageSpec image = testing::make_floppy(folder.file("d/DISK.IMG"), "KEPT");
  const std::string before = read_file(image.path);
  Options options = drives();
  options.insert(options.end(), {{"drive", "E=" + image.path}, {"readonly", "E"}, {"drive", "F=" + image.path}});
  testing::Session session("", options);
  EXPECT_EQ(error_of([] { open_channel(1, 'u', "D:\\DISK.IMG"); }), -5);
  EXPECT_FALSE(channel_open(1));
  EXPECT_EQ(make_directory("F:\\NEW"), 19);
  EXPECT_EQ(read_file(image.path), before);
}

// The machine holds files open on D: while the world changes under them: a file replaced
// by a rename (as an editor saves), a file deleted, a folder above a file renamed away
// and a link to a folder elsewhere put in its place. Writes through the channel are then
// refused, and the file now under the name, the one elsewhere, and the old file are kept.
TEST_F(Machine, AHeldFileIsWrittenOnlyWhileItsNameLeadsToIt) {
  struct Case {
    const char* name;
    const char* held;  // under D:
    void (*change)(const TempFolder& folder);
    const char* now;   // the file now at the held name, "" for none
  };
  const Case cases[] = {
      {"replaced by a rename", "LOG.TXT",
       [](const TempFolder& f) {
         write_file(f.file("d/log.new"), "saved");
         std::filesystem::rename(f.file("d/log.new"), f.file("d/LOG.TXT"));
       },
       "saved"},
      {"deleted", "LOG.TXT", [](const TempFolder& f) { std::filesystem::remove(f.file("d/LOG.TXT")); }, ""},
      {"its folder swapped for a link", "SUB/LOG.TXT",
       [](const TempFolder& f) {
         std::filesystem::rename(f.file("d/SUB"), f.file("moved"));
         std::filesystem::create_directory_symlink(f.file("outside"), f.file("d/SUB"));
       },
       "outside"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(folder.file("d"));
    std::filesystem::remove_all(folder.file("moved"));
    std::filesystem::create_directories(folder.file("d/SUB"));
    std::filesystem::create_directories(folder.file("outside"));
    write_file(folder.file("outside/LOG.TXT"), "outside");
    const std::string held = folder.file("d/") + c.held;
    write_file(held, "old");
    testing::Session session("", drives());
    std::string dos_name = std::string("D:\\") + c.held;
    std::replace(dos_name.begin(), dos_name.end(), '/', '\\');
    open_channel(1, 'u', dos_name);
    write_channel(1, "O");
    EXPECT_TRUE(file_exists(dos_name));  // the bytes held back reach the file
    c.change(folder);
    EXPECT_EQ(error_of([] {
                write_channel(1, "X");
                close_channel(1);
              }),
              -5);
    EXPECT_EQ(std::filesystem::exists(held) ? read_file(held) : "", c.now);
    EXPECT_EQ(read_file(folder.file("outside/LOG.TXT")), "outside");
    if (std::filesystem::exists(folder.file("moved"))) {
      EXPECT_EQ(read_file(folder.file("moved/LOG.TXT")), "Old");  // the write made before the change
    }
  }
}

}  // namespace

}  // namespace platform
