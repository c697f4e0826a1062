// file-trace as a user runs it: the real program headless on the test disks, the file
// chosen in the browser by scripted keys and clicks, the sector list compared with the
// clusters the image's FAT holds, on the printer and in a file byte for byte and in the
// window; the FAT in expanded memory and in c:\temp\ with a stub deltree.exe; and the
// refusals.
#include "file-trace/file_trace.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

#include "file-trace/test_support.h"
#include "platform/testing/program_runs.h"
#include "toolbox/test_support.h"

namespace file_trace {
namespace {

using namespace testing;
using platform::testing::mtype;
using platform::testing::read_file;
using platform::testing::TempFolder;
using platform::testing::write_file;
using platform::testing::ProgramRun;
using toolbox::testing::picture_shows_text;

constexpr char kTitle[] = "File Trace v2.0";
const std::string kSetup = "\x1b@\x1bM\x1bl\x06\x1b~\x01\x1bN\x08";
const std::string kClosing = "\x0c\x07\x1b@";

// Records its arguments in CALLS.LOG beside it and deletes the file its second argument
// names (a DOS path on C:, found whatever the case of the host names).
constexpr char kDeltreeStub[] =
    "#!/bin/sh\n"
    "dir=$(cd \"$(dirname \"$0\")\" && pwd)\n"
    "printf '%s\\n' \"$*\" >> \"$dir/CALLS.LOG\"\n"
    "target=$(printf '%s' \"$2\" | sed 's/^[A-Za-z]://; s/\\\\/\\//g')\n"
    "root=$(dirname \"$dir\")\n"
    "find \"$root\" -ipath \"$root$target\" -type f -delete\n";

// The keys that choose a row of the browser and what the trace shows of it.
struct Pick {
  const char* current;  // the start directory, where the file is listed
  int row;              // its row there
  const char* name;     // as the browser names it
  const char* mtools;   // for mshowfat
  char drive;
};
const Pick kFrag16{"D:\\", 4, "frag.bin", "::/FRAG.BIN", 'D'};
const Pick kFrag12{"A:\\", 3, "frag.bin", "::/FRAG.BIN", 'A'};
const Pick kHigh{"E:\\", 3, "high.txt", "::/HIGH.TXT", 'E'};
const Pick kDeep{"D:\\DIR\\SUB", 1, "deep.txt", "::/DIR/SUB/DEEP.TXT", 'D'};
const Pick kLong{"E:\\", 4, "long.bin", "::/LONG.BIN", 'E'};

ImageSpec image_of(char drive) {
  const auto& d = TraceDisks::get();
  return drive == 'A' ? d.floppy : drive == 'D' ? d.hard : drive == 'E' ? d.big : d.huge;
}

std::string choose(const Pick& p) {
  std::string keys = "key";
  for (int i = 0; i < p.row; ++i) keys += " Down";
  return keys + " Enter\n";
}

// The header line of a trace: title, heading and the empty line.
std::string heading(const Pick& p, bool hex) {
  const uint32_t first = mshowfat_clusters(image_of(p.drive), p.mtools).at(0);
  char cluster[16];
  std::snprintf(cluster, sizeof cluster, hex ? "$%X" : "%u", first);
  return std::string(kTitle) + " Sectors for '" + p.name + "' on Drive " + p.drive + "   [start cluster: " + cluster +
         "]\r\n\r\n";
}

std::string lines_text(const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  return text;
}

std::vector<std::string> lines_of(const Pick& p, bool hex) {
  const ImageSpec image = image_of(p.drive);
  const std::vector<uint32_t> listed = mshowfat_clusters(image, p.mtools);
  EXPECT_EQ(fat_chain_of(image, listed.at(0)), listed);
  return expected_lines(geometry_of(image), listed, hex);
}

class FileTrace : public ::testing::Test {
 protected:
  void SetUp() override {
    run_folder = std::make_unique<TempFolder>();
    host = run_folder->file("c");
    std::filesystem::create_directories(host + "/TEMP");
  }

  // C: is this case's own host folder (with TEMP); the printer writes to lpt.bin.
  ProgramRun run(const std::string& script, const char* current, const std::string& review, Options extra = {}) {
    Options mine = {{"drive", "C=" + host}, {"current", current}, {"printer", printer()}};
    mine.insert(mine.end(), extra.begin(), extra.end());
    const Options options = TraceDisks::get().drive_options(mine);
    const std::string folder = run_folder->file("run-" + std::to_string(++runs));
    std::filesystem::create_directories(folder);
    ProgramRun r = platform::testing::run_suite_program("file-trace", script, options, folder);
    platform::testing::keep_shots_for_review(r, review);
    return r;
  }
  std::string printer() const { return run_folder->file("lpt.bin"); }
  std::string printed() const { return std::filesystem::exists(printer()) ? read_file(printer()) : ""; }
  void install_deltree() const {
    std::filesystem::create_directories(host + "/DOS");
    write_file(host + "/DOS/DELTREE.EXE", kDeltreeStub);
    chmod((host + "/DOS/DELTREE.EXE").c_str(), 0755);
  }

  std::unique_ptr<TempFolder> run_folder;
  std::string host;
  int runs = 0;
};

TEST_F(FileTrace, PrintsTheSectorsTheFatHolds) {
  struct Case {
    Pick pick;
    bool hex;
  };
  const Case cases[] = {{kFrag16, true}, {kFrag12, false}, {kHigh, true}, {kDeep, false}, {kFrag12, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pick.current) + c.pick.name + (c.hex ? " hex" : " dec"));
    std::filesystem::remove(printer());
    const ProgramRun r = run(std::string("key ") + (c.hex ? "h" : "d") + "\nkey p\n" + choose(c.pick), c.pick.current,
                             std::string("print-") + c.pick.name);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(printed(), kSetup + heading(c.pick, c.hex) + lines_text(lines_of(c.pick, c.hex)) + kClosing);
    EXPECT_EQ(r.details("alert"), std::vector<std::string>{});
    EXPECT_EQ(r.shot("final").height, 400);  // ended in text mode
  }
}

TEST_F(FileTrace, SavesTheTraceToAFile) {
  const ImageSpec copy = copy_image(TraceDisks::get().floppy, "save.img");
  const ProgramRun r = run("key h\nkey d\n" + choose(kFrag12) + "type TRACE.TXT\nkey Enter\n", "A:\\", "save",
                           {{"drive", "A=" + copy.path}});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  const std::string heading_text = heading(kFrag12, true);
  EXPECT_EQ(mtype(copy, "TRACE.TXT"), heading_text.substr(0) + lines_text(lines_of(kFrag12, true)));
  EXPECT_EQ(platform::testing::fsck_problems(copy), "");
  EXPECT_EQ(r.details("selector").size(), 1u);
}

TEST_F(FileTrace, ShowsTheTraceInAWindow) {
  const ProgramRun r =
      run("key h\nkey s\n" + choose(kFrag16) + "shot window\nkey End\nshot end\nkey Esc\n", "D:\\", "window");
  EXPECT_EQ(r.exit_code, 0) << r.output;
  const platform::Picture p = r.shot("window");
  const std::vector<std::string> lines = lines_of(kFrag16, true);
  ASSERT_GE(lines.size(), 2u);
  // Lines from (6, 58), 14 pixels apart: the upper 14 rows of each cell are its own.
  for (int i = 0; i < 2; ++i) EXPECT_TRUE(picture_shows_text(p, 6, 58 + 14 * i, lines[i], 14, 0, 0, 13)) << i;
}

// Boot sectors without the "FAT12"/"FAT16" signature (blanks, or "FAT" and blanks): the
// chain is followed with the FAT's own width, on the floppy (one reserved sector) and on
// the hard disk (four).
TEST_F(FileTrace, WithoutTheSignatureTheFatIsReadWithItsOwnWidth) {
  for (const Pick& pick : {kFrag16, kFrag12}) {
    for (const std::string field : {"        ", "FAT     "}) {
      SCOPED_TRACE(std::string(1, pick.drive) + " '" + field + "'");
      const ImageSpec copy = copy_image(image_of(pick.drive), "unsigned.img");
      patch_image(copy, 0x36, field);
      std::filesystem::remove(printer());
      const ProgramRun r = run("key h\nkey p\n" + choose(pick) + "key Enter\n", pick.current, "unsigned",
                               {{"drive", std::string(1, pick.drive) + "=" + copy.path}});
      EXPECT_EQ(r.exit_code, 0) << r.output;
      EXPECT_EQ(printed(), kSetup + heading(pick, true) + lines_text(lines_of(pick, true)) + kClosing);
    }
  }
  EXPECT_EQ(geometry_of(image_of('D')).reserved, 4u);
  EXPECT_EQ(geometry_of(image_of('A')).reserved, 1u);
}

// A chain that loops back ends with the damage mark after its last cluster, on the
// printer and in the window, without the notice of a long chain.
TEST_F(FileTrace, ALoopingChainEndsWithTheDamageMark) {
  const ImageSpec copy = copy_image(TraceDisks::get().hard, "loop.img");
  const std::vector<uint32_t> chain = mshowfat_clusters(copy, kFrag16.mtools);
  ASSERT_GE(chain.size(), 10u);
  set_fat_entry(copy, chain[9], chain[3]);
  const std::vector<uint32_t> shown(chain.begin(), chain.begin() + 10);
  const std::vector<std::string> lines = expected_lines(geometry_of(copy), shown, true, "*Bad");
  ASSERT_TRUE(lines.back().ends_with("   000114-000117     *Bad-Bad*   ")) << lines.back();
  const Options with_copy = {{"drive", "D=" + copy.path}};
  ProgramRun r = run("key h\nkey p\n" + choose(kFrag16), "D:\\", "loop-print", with_copy);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(printed(), kSetup + heading(kFrag16, true) + lines_text(lines) + kClosing);
  EXPECT_EQ(r.details("alert"), std::vector<std::string>{});
  r = run("key h\nkey s\n" + choose(kFrag16) + "shot window\nkey Esc\n", "D:\\", "loop-window", with_copy);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  const platform::Picture p = r.shot("window");
  for (size_t i = 0; i < lines.size(); ++i)
    EXPECT_TRUE(picture_shows_text(p, 6, 58 + 14 * static_cast<int>(i), lines[i], 14, 0, 0, 13)) << i;
}

// A directory entry whose first cluster lies past the floppy's last one (2848): no sector
// of a cluster the disk does not have is printed, only the damage mark.
TEST_F(FileTrace, AStartClusterPastTheDiskIsTheDamageMarkAlone) {
  const ImageSpec copy = copy_image(TraceDisks::get().floppy, "start.img");
  set_start_cluster(copy, "FRAG    BIN", 3000);
  const ProgramRun r = run("key h\nkey p\n" + choose(kFrag12), "A:\\", "start-past-disk", {{"drive", "A=" + copy.path}});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(printed(), kSetup + std::string(kTitle) + " Sectors for 'frag.bin' on Drive A   [start cluster: $BB8]\r\n\r\n" +
                           "     *Bad\r\n" + kClosing);
  EXPECT_EQ(r.details("alert"), std::vector<std::string>{});
}

// A file whose name starts with E5h: its directory entry holds 05h there, and the trace
// finds it and lists its chain.
TEST_F(FileTrace, ANameStartingWithE5h) {
  const ImageSpec floppy = platform::testing::make_floppy(run_folder->file("sigma.img"));
  write_file(run_folder->file("sigma"), platform::testing::pattern_bytes(3000, 5));
  platform::testing::mcopy_in(floppy, run_folder->file("sigma"), "XIGMA.TXT");
  platform::testing::mcopy_in(floppy, run_folder->file("sigma"), "A.TXT");
  const std::vector<uint32_t> chain = mshowfat_clusters(floppy, "::/XIGMA.TXT");
  const Geometry g = geometry_of(floppy);
  const std::string root = read_file(floppy.path).substr(g.root_start * 512, 512);
  patch_image(floppy, g.root_start * 512 + root.find("XIGMA   TXT"), "\x05");
  // The browser lists a.txt, the label and the E5h name.
  std::filesystem::remove(printer());
  const ProgramRun r = run("key h\nkey p\nkey Down Down\nshot browser\nkey Enter\n", "A:\\", "e5-name",
                           {{"drive", "A=" + floppy.path}});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(printed(), kSetup + std::string(kTitle) + " Sectors for '\xE5igma.txt' on Drive A   [start cluster: $" +
                           std::to_string(chain.at(0)) + "]\r\n\r\n" +
                           lines_text(expected_lines(g, chain, true)) + kClosing);
  EXPECT_EQ(fat_chain_of(floppy, chain.at(0)), chain);
}

TEST_F(FileTrace, ALongChainIsCutWithANotice) {
  const ImageSpec copy = copy_image(TraceDisks::get().big, "long.img");
  const ProgramRun r = run("key h\nkey d\n" + choose(kLong) + "shot notice\nkey Enter\ntype LONG.TXT\nkey Enter\n",
                           "E:\\", "long", {{"drive", "E=" + copy.path}});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(r.details("alert"), std::vector<std::string>{std::string(kTitle) + "||First 4096/8192 entries only!\t_OK!\t1"});
  std::vector<std::string> lines = lines_of(kLong, true);
  lines.resize(1024);
  lines.back() = lines.back().substr(0, 9);
  const std::string saved = mtype(copy, "LONG.TXT");
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), 1026);
  EXPECT_TRUE(saved == heading(kLong, true) + lines_text(lines));
}

TEST_F(FileTrace, TheFatInTheStoreFileAndItsCleanUp) {
  const std::string store = host + "/TEMP/TWBLOCKS.$$$";
  const std::string expected = kSetup + heading(kFrag16, true) + lines_text(lines_of(kFrag16, true)) + kClosing;
  const std::string script = "key h\nkey p\n" + choose(kFrag16) + "key Enter\n";
  // Expanded memory for 32768 bytes: the FAT of 40960 goes to c:\temp\, and deltree.exe
  // removes the store file afterwards.
  install_deltree();
  ProgramRun r = run(script, "D:\\", "store-deltree", {{"ems-pages", "2"}});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(printed(), expected);
  EXPECT_EQ(read_file(host + "/DOS/CALLS.LOG"), "/y c:\\temp\\TWBLOCKS.$$$\n");
  EXPECT_FALSE(std::filesystem::exists(store));
  EXPECT_EQ(r.details("alert"), std::vector<std::string>{});

  // Without deltree.exe the alert says so (in graphics mode, to be seen) and the file stays.
  std::filesystem::remove_all(host + "/DOS");
  std::filesystem::remove(printer());
  r = run("key h\nkey p\n" + choose(kFrag16) + "shot missing\nkey Enter\n", "D:\\", "store-no-deltree",
          {{"ems-pages", "2"}});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(printed(), expected);
  EXPECT_EQ(r.details("alert"), std::vector<std::string>{std::string(kTitle) +
                                                         "||can not find deltree.exe|to delete temporary files!\t_Abort\t1"});
  EXPECT_EQ(std::filesystem::file_size(store), 80u * 512);

  // With enough expanded memory nothing goes to c:\temp\ and nothing is started.
  std::filesystem::remove(store);
  install_deltree();
  std::filesystem::remove(host + "/DOS/CALLS.LOG");
  r = run(script, "D:\\", "store-ems");
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_FALSE(std::filesystem::exists(store));
  EXPECT_FALSE(std::filesystem::exists(host + "/DOS/CALLS.LOG"));
}

// The store file never replaces a file of the user's, and it is removed even where
// deltree.exe cannot do it: a tool that fails, or one on a disk image (not run there).
TEST_F(FileTrace, TheStoreFileSparesTheUsersFilesAndGoesAway) {
  const std::string expected = kSetup + heading(kFrag16, true) + lines_text(lines_of(kFrag16, true)) + kClosing;
  const std::string script = "key h\nkey p\n" + choose(kFrag16);
  const Options two_pages = {{"ems-pages", "2"}};

  // A TWBLOCKS.$$$ of the user's, or a FIFO of that name (which the drive does not serve):
  // the FAT goes to TWBLOCKS.$01, which deltree.exe removes.
  install_deltree();
  const std::string users = host + "/TEMP/TWBLOCKS.$$$";
  write_file(users, "the user's own file");
  ProgramRun r = run(script, "D:\\", "store-users-file", two_pages);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(printed(), expected);
  EXPECT_EQ(read_file(users), "the user's own file");
  EXPECT_EQ(read_file(host + "/DOS/CALLS.LOG"), "/y c:\\temp\\TWBLOCKS.$01\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(host + "/TEMP"), {}), 1);
  std::filesystem::remove(users);
  std::filesystem::remove(host + "/DOS/CALLS.LOG");
  std::filesystem::remove(printer());
  ASSERT_EQ(::mkfifo(users.c_str(), 0644), 0);
  r = run(script, "D:\\", "store-fifo", two_pages);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(printed(), expected);
  EXPECT_EQ(read_file(host + "/DOS/CALLS.LOG"), "/y c:\\temp\\TWBLOCKS.$01\n");
  EXPECT_TRUE(std::filesystem::is_fifo(users));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(host + "/TEMP"), {}), 1);

  // A deltree.exe that fails and removes nothing.
  std::filesystem::remove(host + "/TEMP/TWBLOCKS.$$$");
  write_file(host + "/DOS/DELTREE.EXE", "#!/bin/sh\nexit 1\n");
  std::filesystem::remove(printer());
  r = run(script, "D:\\", "store-deltree-fails", two_pages);
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(printed(), expected);
  EXPECT_EQ(r.details("exit"), std::vector<std::string>{"1"});
  EXPECT_TRUE(std::filesystem::is_empty(host + "/TEMP"));
  EXPECT_EQ(r.details("alert"), std::vector<std::string>{});

  // C: is a disk image holding DOS\DELTREE.EXE and TEMP: the tool cannot start there.
  const ImageSpec c_image = platform::testing::make_hard_disk(run_folder->file("c.img"), 16, false);
  platform::testing::mmd(c_image, "DOS");
  platform::testing::mmd(c_image, "TEMP");
  platform::testing::mcopy_in(c_image, host + "/DOS/DELTREE.EXE", "DOS/DELTREE.EXE");
  std::filesystem::remove(printer());
  r = run(script, "D:\\", "store-on-image", {{"ems-pages", "2"}, {"drive", "C=" + c_image.path}});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(printed(), expected);
  EXPECT_EQ(r.count("exec"), 1);
  EXPECT_EQ(platform::testing::mdir_names(c_image, "TEMP"), std::vector<std::string>{});
  EXPECT_EQ(platform::testing::fsck_problems(c_image), "");
}

// The window's close at each dialog, with the FAT in the store file: the answer to that
// dialog is honoured (Replace saves the trace) and nothing follows it; at the end the
// program removes the store file itself, starting no tool. Without deltree.exe the file
// stays, as it always does then, but the alert that would say so is not shown.
TEST_F(FileTrace, ACloseAtADialogEndsTheProgramAndTheStoreFileGoesWithoutATool) {
  const std::string store = host + "/TEMP/TWBLOCKS.$$$";
  const std::string not_ready = std::string(kTitle) + "||Printer not ready!\t_Abort\t1";
  struct Case {
    const char* name;
    std::string script;
    const char* printer;  // "" for the printer file
    bool deltree;
    std::vector<std::string> alerts;  // the one that held the close last
    bool saved;                       // C:\TRACE.TXT holds the trace, else "old"
    bool store_stays;
  };
  const std::string to_disk = "key h\nkey d\n" + choose(kFrag16);
  const Case cases[] = {
      {"the output file's selector", to_disk + "close\ntype c:\nkey Enter\ntype trace.txt\nkey Enter\nkey r\n", "", true, {},
       false, false},
      {"Replace", to_disk + "type c:\nkey Enter\ntype trace.txt\nkey Enter\nclose\nkey r\n", "", true,
       {std::string(kTitle) + "||File already exists! \t_Replace|_Backup|_Abort\t1"}, true, false},
      {"printer not ready", "key h\nkey p\n" + choose(kFrag16) + "close\nkey Enter\n", "none", true, {not_ready}, false, false},
      {"printer not ready, no deltree.exe", "key h\nkey p\n" + choose(kFrag16) + "close\nkey Enter\n", "none", false,
       {not_ready}, false, true},
      {"no file chosen", "key h\nkey p\nkey Esc\nclose\nkey Enter\n", "", true,
       {std::string(kTitle) + "||No file chosen!\t_Abort\t1"}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(host + "/DOS");
    std::filesystem::remove(store);
    if (c.deltree) install_deltree();
    write_file(host + "/TRACE.TXT", "old");
    Options options = {{"ems-pages", "2"}};
    if (*c.printer) options.push_back({"printer", c.printer});
    const ProgramRun r = run(c.script, "D:\\", std::string("closed-at-") + c.name, options);
    EXPECT_TRUE(platform::testing::ended_right_after_the_close(r));
    EXPECT_EQ(r.details("alert"), c.alerts);
    EXPECT_EQ(r.shot("final").height, 400);
    EXPECT_EQ(r.count("exec"), 0);
    EXPECT_EQ(read_file(host + "/TRACE.TXT"),
              c.saved ? heading(kFrag16, true) + lines_text(lines_of(kFrag16, true)) : std::string("old"));
    EXPECT_EQ(std::filesystem::exists(store), c.store_stays);
    EXPECT_EQ(printed(), "");
  }
}

// C: is a FAT16 image holding OUT.BAK (the file traced) and OUT.TXT, also reached as G:.
// Whatever is answered in the output dialog, the traced file is neither emptied nor moved
// aside: choosing it under either letter, or Backup onto it, is refused; any other answer
// goes on as for any file.
TEST_F(FileTrace, TheTracedFileIsNeverTheOutput) {
  const std::string title = kTitle;
  const std::string into_itself = title + "||Cannot dump a file into itself!\t_Abort\t1";
  const std::string over_source = title + "||Cannot back up over|the file being dumped!\t_Abort\t1";
  const std::string exists = title + "||File already exists! \t_Replace|_Backup|_Abort\t";
  const std::string traced = "Sectors for 'out.bak' on Drive C";
  struct Case {
    const char* name;
    const char* output;  // the keys of the output dialog
    std::vector<std::string> alerts;
    std::vector<std::string> files;  // the root afterwards
    bool saved;                      // OUT.TXT holds the trace
  };
  const std::vector<std::string> both = {"OUT.BAK", "OUT.TXT"};
  const Case cases[] = {
      {"the traced file", "type out.bak\nkey Enter\nkey Enter\n", {into_itself}, both, false},
      {"the traced file as G:", "type g:\nkey Enter\ntype out.bak\nkey Enter\nkey Enter\n", {into_itself}, both, false},
      {"Backup onto it", "type out.txt\nkey Enter\ntype b\nkey Enter\n", {exists + "2", over_source}, both, false},
      {"Replace another file", "type out.txt\nkey Enter\ntype r\n", {exists + "1"}, both, true},
      {"Abort", "type out.txt\nkey Enter\ntype a\n", {exists + "3"}, both, false},
      {"a new file", "type new.txt\nkey Enter\n", {}, {"NEW.TXT", "OUT.BAK", "OUT.TXT"}, false},
  };
  write_file(run_folder->file("out.bak"), "trace me");
  write_file(run_folder->file("out.txt"), "old output");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = run_folder->file("traced.img");
    std::filesystem::remove(path);
    const ImageSpec image = platform::testing::make_hard_disk(path, 16, false);
    platform::testing::mcopy_in(image, run_folder->file("out.bak"), "OUT.BAK");
    platform::testing::mcopy_in(image, run_folder->file("out.txt"), "OUT.TXT");
    // The browser lists the volume label HARDDISK, then OUT.BAK.
    const ProgramRun r = run(std::string("key h\nkey d\nkey Down Enter\n") + c.output, "C:\\",
                             std::string("traced-") + c.name, {{"drive", "C=" + path}, {"drive", "G=" + path}});
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.details("alert"), c.alerts);
    EXPECT_EQ(mtype(image, "OUT.BAK"), "trace me");
    const std::string out = mtype(image, "OUT.TXT");
    EXPECT_EQ(out.find(traced) != std::string::npos, c.saved) << out;
    if (!c.saved) {
      EXPECT_EQ(out, "old output");
    }
    if (c.files.size() == 3) {
      EXPECT_NE(mtype(image, "NEW.TXT").find(traced), std::string::npos);
    }
    EXPECT_EQ(platform::testing::mdir_names(image, ""), c.files);
    EXPECT_EQ(platform::testing::fsck_problems(image), "");
  }
}

// The store file that holds the FAT while the trace is written is refused as its output
// (under any name), on a host folder and on an image as C:; another file in C:\TEMP
// takes the trace, and afterwards nothing is left there but that file.
TEST_F(FileTrace, TheStoreFileInUseIsNoOutput) {
  const std::string into_itself = std::string(kTitle) + "||Cannot dump a file into itself!\t_Abort\t1";
  install_deltree();
  const std::string deltree = read_file(host + "/DOS/DELTREE.EXE");
  write_file(run_folder->file("deltree"), deltree);
  const ImageSpec c_image = platform::testing::make_hard_disk(run_folder->file("c.img"), 16, false);
  platform::testing::mmd(c_image, "DOS");
  platform::testing::mmd(c_image, "TEMP");
  platform::testing::mcopy_in(c_image, run_folder->file("deltree"), "DOS/DELTREE.EXE");
  struct Case {
    const char* name;
    const char* output;
    std::vector<std::string> alerts;
    bool saved;  // C:\TEMP\TRACE.TXT holds the trace
  };
  const Case cases[] = {
      {"the store file", "type c:\nkey Enter\ntype temp\nkey Enter\ntype twblocks.$$$\nkey Enter\nkey Enter\n", {into_itself}, false},
      {"the store file as H:", "type h:\nkey Enter\ntype temp\nkey Enter\ntype twblocks.$$$\nkey Enter\nkey Enter\n", {into_itself}, false},
      {"another file beside it", "type c:\nkey Enter\ntype temp\nkey Enter\ntype trace.txt\nkey Enter\n", {}, true},
  };
  for (const bool on_image : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(on_image ? "image " : "host folder ") + c.name);
      const std::string c_drive = on_image ? c_image.path : host;
      const ProgramRun r = run("key h\nkey d\n" + choose(kFrag16) + c.output, "D:\\", std::string("store-output-") + c.name,
                               {{"ems-pages", "2"}, {"drive", "C=" + c_drive}, {"drive", "H=" + c_drive}});
      EXPECT_EQ(r.exit_code, 0) << r.output;
      EXPECT_EQ(r.details("alert"), c.alerts);
      const std::string trace = heading(kFrag16, true) + lines_text(lines_of(kFrag16, true));
      if (on_image) {
        EXPECT_EQ(platform::testing::mdir_names(c_image, "TEMP"),
                  c.saved ? std::vector<std::string>{"TRACE.TXT"} : std::vector<std::string>{});
        if (c.saved) {
          EXPECT_EQ(mtype(c_image, "TEMP/TRACE.TXT"), trace);
        }
        EXPECT_EQ(platform::testing::fsck_problems(c_image), "");
        if (c.saved) platform::testing::mdel(c_image, "TEMP/TRACE.TXT");
      } else {
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(host + "/TEMP"), {}), c.saved ? 1 : 0);
        if (c.saved) {
          EXPECT_EQ(read_file(host + "/TEMP/TRACE.TXT"), trace);
        }
        std::filesystem::remove(host + "/TEMP/TRACE.TXT");
      }
    }
  }
}

TEST_F(FileTrace, StoreFailuresEndTheProgram) {
  std::filesystem::remove_all(host + "/TEMP");
  const std::string script = "key h\nkey p\n" + choose(kFrag16);
  ProgramRun r = run(script, "D:\\", "no-temp", {{"ems-pages", "0"}});
  EXPECT_EQ(r.exit_code, 36);
  EXPECT_NE(r.output.find("Error  036"), std::string::npos);
  r = run(script, "D:\\", "ems-fails", {{"ems-fail-after", "2"}});
  EXPECT_EQ(r.exit_code, 19);
  // A floppy's FAT never needs the store: no c:\temp\ is needed without expanded memory.
  r = run("key h\nkey p\n" + choose(kFrag12), "A:\\", "floppy-no-ems", {{"ems-pages", "0"}});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(printed(), kSetup + heading(kFrag12, true) + lines_text(lines_of(kFrag12, true)) + kClosing);
}

TEST_F(FileTrace, Refusals) {
  struct Case {
    const char* name;
    const char* current;
    std::string script;
    std::vector<std::string> alerts;
    int final_height;  // 400 text mode, 480 graphics mode
    Options extra;
  };
  const std::string title = kTitle;
  const std::string no_file = title + "||No file chosen!\t_Abort\t1";
  const Case cases[] = {
      {"Esc in the browser", "A:\\", "key h\nkey s\nkey Esc\nkey Enter\n", {no_file}, 400, {}},
      {"a blank row", "A:\\", "key h\nkey s\nclick 60 244\nkey Enter\n", {no_file}, 400, {}},
      {"the volume label", "A:\\", "key h\nkey s\nkey End Enter\nshot label\nkey Enter\n",
       {title + "||This is a Volume Label!\t_Abort\t1"}, 400, {}},
      {"Output TO cancelled", "A:\\", "key h\nkey Esc\n", {}, 400, {}},
      {"Output IN cancelled", "A:\\", "key Esc\n", {}, 480, {}},
      {"an unreadable boot sector", "A:\\", "key h\nkey s\n" + choose(kFrag12) + "shot fault\nkey Enter\n",
       {title + "||Attachment failed to respond!|Drive not ready!\t_Abort\t1"}, 400, {{"disk-fault", "A=80,2"}}},
      {"no printer", "A:\\", "key h\nkey p\n" + choose(kFrag12) + "key Enter\n",
       {title + "||Printer not ready!\t_Abort\t1"}, 400, {{"printer", "none"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ProgramRun r = run(c.script, c.current, std::string("refusal-") + c.name, c.extra);
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.details("alert"), c.alerts);
    EXPECT_EQ(r.shot("final").height, c.final_height);
  }
}

// C:'s folder holds A:'s image: a trace of a file on A: saved into that file is refused
// before any question, whatever the answer would have been.
class TraceOntoTheImage : public platform::testing::ImageInHostFolderTest {};

TEST_F(TraceOntoTheImage, IsRefusedAndTheImageKept) {
  for (const std::string answer : {"r", "b"}) {
    SCOPED_TRACE(answer);
    const std::string script = "key h\nkey d\nkey End\nkey Enter\ntype c:\nkey Enter\ntype flop.img\nkey Enter\n";
    const ProgramRun r = run("file-trace", script + "key " + answer + "\nkey Enter\n", {{"current", "A:\\"}});
    EXPECT_EQ(r.exit_code, 0) << r.output;
    EXPECT_EQ(r.details("alert"),
              std::vector<std::string>{std::string(kTitle) + "||Cannot dump a file into itself!\t_Abort\t1"});
    expect_image_kept();
  }
}

}  // namespace
}  // namespace file_trace
