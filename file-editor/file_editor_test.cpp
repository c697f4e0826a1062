// The file-editor program end to end: the built binary run headless by scripted keys and
// clicks on a FAT12 floppy image made by mkfs.fat and filled by mcopy/mmd (and on a
// host-folder drive). The file is chosen in the browser; windows and dumps are compared
// byte for byte with texts computed here from the files' bytes; what a write changed is
// judged by mtype and fsck.fat.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>

#include "hexedit/test_support.h"
#include "platform/testing/images.h"
#include "platform/testing/program_runs.h"
#include "toolbox/test_support.h"

namespace file_editor {
namespace {

namespace ft = platform::testing;
using hexedit::testing::expected_row;
using hexedit::testing::kPrinterClosing;
using hexedit::testing::kPrinterSetup;
using platform::testing::ProgramRun;
using Strings = std::vector<std::string>;

const std::string kCrLf = "\r\n";
const std::string kDate = "Tue, Dec 10/24";
const std::string kTitle = "File Editor v2.0";
const std::string kWriteAlert = kTitle + "||Write File ... |Be Careful! This is permanent.\t_Cont|_Abort\t";
const std::string kDiscardAlert = kTitle + "||DATA has been modified!|Continue anyways?\t_Yes|_No\t";
const std::string kOutOfRange = kTitle + "||Out of Range ...\t_Abort\t1";

// The floppy's root as the browser lists it, row by row: SUB, e100.bin, e1000.bin,
// e2000.bin, the label edittest, empty.txt, noext; SUB holds .. and inner.bin.
enum Row { kSub, kE100, kE1000, kE2000, kLabel, kEmpty, kNoExt };

// The keys that take the browser's cursor down to a row and open it.
std::string open_row(int row) {
  std::string keys;
  for (int i = 0; i < row; ++i) keys += "key Down\n";
  return keys + "key Enter\n";
}

// The two output questions ("h" or "d"; "s", "p" or "d").
std::string answers(const std::string& base, const std::string& device) {
  return "key " + base + "\nkey " + device + "\n";
}

std::string header(const std::string& title, size_t length) {
  return title + " (" + std::to_string(length) + " bytes)" + std::string(12, ' ') + kDate + std::string(4, ' ') +
         "hh:mm:ss" + kCrLf + kCrLf;
}

std::string bytes_at(const std::string& file, size_t offset, size_t count) {
  return offset < file.size() ? file.substr(offset, count) : std::string();
}

// "&Print" of the window at `offset`: 32 rows, zero bytes after the end of the file.
std::string printed_window(const std::string& name, const std::string& file, size_t offset, bool hex = true) {
  std::string text = kPrinterSetup + header(name, file.size());
  for (size_t r = 0; r < 32; ++r) {
    const size_t at = offset + 16 * r;
    text += expected_row(static_cast<int64_t>(at), bytes_at(file, at, std::min<size_t>(16, offset + 512 - at)), true,
                         hex);
  }
  return text + kPrinterClosing;
}

// The dump of `bytes`, read from `start` of a file of `length` bytes: rows of 16 from start
// and a shorter last; a hexadecimal offset shows its last six digits.
std::string dump_text(const std::string& path, size_t length, const std::string& bytes, size_t start, bool printed,
                      bool hex) {
  std::string text = header(path, length);
  for (size_t at = 0; at < bytes.size(); at += 16) {
    const size_t offset = hex ? (start + at) % 0x1000000 : start + at;
    text += expected_row(static_cast<int64_t>(offset), bytes.substr(at, 16), printed, hex);
  }
  return printed ? kPrinterSetup + text + kPrinterClosing : text;
}

// The file dump of `count` bytes from `start`.
std::string file_dump(const std::string& path, const std::string& file, size_t start, size_t count, bool printed,
                      bool hex) {
  return dump_text(path, file.size(), file.substr(start, count), start, printed, hex);
}

class FileEditorRun : public ::testing::Test {
 protected:
  void SetUp() override { fresh_disks(); }

  // The floppy A: and the host folder C: with the test files, made anew.
  void fresh_disks() {
    std::filesystem::remove(folder_.file("a.img"));
    std::filesystem::remove_all(folder_.file("c"));
    std::filesystem::remove(printer_file());
    files_ = {{"E100.BIN", ft::pattern_bytes(100, 1)},   {"E1000.BIN", ft::pattern_bytes(1000, 2)},
              {"E2000.BIN", ft::pattern_bytes(2000, 3)}, {"EMPTY.TXT", ""},
              {"NOEXT", "no extension\there,\r\nforty bytes long ..."},
              {"SUB/INNER.BIN", ft::pattern_bytes(600, 4)}};
    image_ = ft::make_floppy(folder_.file("a.img"), "EDITTEST");
    ft::mmd(image_, "SUB");
    std::filesystem::create_directories(folder_.file("c"));
    for (const auto& [name, bytes] : files_) {
      ft::write_file(folder_.file("file.tmp"), bytes);
      ft::mcopy_in(image_, folder_.file("file.tmp"), name);
    }
    ft::write_file(folder_.file("c/E1000.BIN"), files_["E1000.BIN"]);
  }

  // A run with A: current on `current` (the floppy) and C: on the host folder.
  // `printer`: the printer option, the printer file when empty.
  ProgramRun run(const std::string& script, const std::string& current = "A:\\", const std::string& printer = "",
                 const platform::testing::ProgramOptions& extra = {}) {
    const platform::testing::ProgramOptions options =
        platform::testing::with_options({{"drive", "A=" + image_.path},
                                         {"drive", "C=" + folder_.file("c")},
                                         {"current", current},
                                         {"printer", printer.empty() ? printer_file() : printer},
                                         {"date", "2024-12-10"}},
                                        extra);
    ProgramRun r = platform::testing::run_suite_program("file-editor", script, options, folder_.path());
    EXPECT_EQ(r.exit_code, 0) << r.output;
    platform::testing::keep_shots_for_review(
        r, "file-editor-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    return r;
  }
  std::string printer_file() const { return folder_.file("lpt1.out"); }
  std::string printed() const { return hexedit::testing::mask_times(ft::read_file(printer_file()), kDate); }
  // The floppy is left as the run left it: the outside tools judge it.
  void expect_image_clean() const { EXPECT_EQ(ft::fsck_problems(image_), ""); }

  ft::TempFolder folder_;
  ft::ImageSpec image_;
  std::map<std::string, std::string> files_;
};

TEST_F(FileEditorRun, WindowMovesAtTheEndsOfTheFile) {
  struct Case {
    const char* name;
    const char* file;  // in files_
    int row;
    const char* keys;
    std::vector<size_t> printed_windows;
    int bells;
  };
  const Case cases[] = {
      // PgDn from the first window of 1000 bytes: the bell and the window at 496 (504 file
      // bytes, 8 zeros); Down from the first window: 16, no bell.
      {"e1000.bin", "E1000.BIN", kE1000, "key p\nkey PgDn\nkey p\nkey Home\nkey Down\nkey p\n", {0, 496, 16}, 1},
      // 2000 bytes: End shows 1504 with a last row of zeros; Goto 100 shows 96; Goto 5000
      // shows 1504, no bell.
      {"e2000.bin", "E2000.BIN", kE2000, "key End\nkey p\nkey g\ntype 100\nkey Enter\nkey p\nkey g\ntype 5000\nkey Enter\nkey p\n",
       {1504, 96, 1504}, 0},
      // 100 bytes, one window: Down, the "Dn" track, PgDn and Up at 0 each ring the bell.
      {"e100.bin", "E100.BIN", kE100, "key Down\nclick 620 300\nkey PgDn\nkey Up\nkey p\n", {0}, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh_disks();
    const ProgramRun r = run(answers("h", "s") + open_row(c.row) + c.keys + "key Esc\n");
    std::string expected;
    for (size_t offset : c.printed_windows) expected += printed_window(c.name, files_[c.file], offset);
    EXPECT_EQ(printed(), expected);
    EXPECT_EQ(r.count("bell"), c.bells);
    EXPECT_EQ(r.count("alert"), 0);
  }
}

// Around one window's length: a file of up to 512 bytes shows from byte 0 however it is
// reached; a longer one ends with its last window at the row at or below length - 496,
// a row of zeros after a length that is a multiple of 16.
TEST_F(FileEditorRun, AFileOfOneWindowShowsFromByteZero) {
  struct Case {
    size_t length;
    std::vector<size_t> printed_windows;  // opened, Home, End, Goto 0, Up from the first
  };
  const Case cases[] = {{511, {0, 0, 0, 0, 0}},
                        {512, {0, 0, 0, 0, 0}},
                        {513, {0, 0, 16, 0, 0}},
                        {1000, {0, 0, 496, 0, 0}},
                        {1024, {0, 0, 528, 0, 0}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.length);
    fresh_disks();
    std::filesystem::remove_all(folder_.file("c"));
    std::filesystem::create_directories(folder_.file("c"));
    const std::string bytes = ft::pattern_bytes(c.length, 5);
    ft::write_file(folder_.file("c/SIZED.BIN"), bytes);
    const ProgramRun r = run(answers("h", "s") + "key Enter\nkey p\nkey Home\nkey p\nkey End\nkey p\n"
                             "key g\ntype 0\nkey Enter\nkey p\nkey Up\nkey p\nkey Esc\n", "C:\\");
    std::string expected;
    for (size_t offset : c.printed_windows) expected += printed_window("sized.bin", bytes, offset);
    EXPECT_EQ(printed(), expected);
    EXPECT_EQ(r.count("bell"), 1);  // Up at 0
  }
}

// One byte changed in the value pane and one in the character pane, written in place:
// exactly those bytes change, the length does not, a click past the end of the file is
// refused with the bell.
TEST_F(FileEditorRun, BytesChangedInBothPanesAreWrittenInPlace) {
  struct Case {
    const char* name;
    const char* base;
    const char* script;  // after the output questions
    const char* file;    // in files_
    std::vector<std::pair<size_t, char>> changes;
    bool host;
    int bells;
  };
  const Case cases[] = {
      {"floppy, hexadecimal", "h",
       "key Down\nkey Down\nkey Enter\nkey PgDn\n"                  // e1000.bin at 496 (a bell)
       "click 66 50\ntype AB\nkey Enter\n"                          // 496
       "click 544 424\ntype Z\nkey Enter\n"                         // 999, the last byte
       "click 552 424\n"                                            // 1000: past the end (a bell)
       "key w\nkey Enter\nkey Esc\n",
       "E1000.BIN", {{496, '\xAB'}, {999, 'Z'}}, false, 2},
      {"host folder, decimal", "d",
       "key Enter\n"                                                // C:'s only file
       "click 92 62\ntype 171\nkey Enter\n"                         // row 1, column 1: 17
       "click 488 50\ntype Q\nkey Enter\n"                          // 0
       "key W\nkey Enter\nkey Esc\n",
       "E1000.BIN", {{17, '\xAB'}, {0, 'Q'}}, true, 0},
      {"a 100-byte file", "h",
       "key Down\nkey Enter\n"                                      // e100.bin
       "click 144 122\ntype 1\nkey Enter\n"                         // row 6, column 3: 99
       "key Alt+W\nkey Enter\nkey Esc\n",
       "E100.BIN", {{99, '\x01'}}, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh_disks();
    const ProgramRun r = run(answers(c.base, "s") + c.script, c.host ? "C:\\" : "A:\\");
    EXPECT_EQ(r.details("alert"), Strings{kWriteAlert + "1"});
    EXPECT_EQ(r.count("bell"), c.bells);
    std::string expected = files_[c.file];
    for (const auto& [at, byte] : c.changes) expected[at] = byte;
    const std::string written = c.host ? ft::read_file(folder_.file("c/E1000.BIN")) : ft::mtype(image_, c.file);
    EXPECT_EQ(written.size(), expected.size());
    EXPECT_EQ(written, expected);
    expect_image_clean();
  }
}

// Nothing to write; Abort in the write alert keeps the change; the discard question: No
// keeps the window and the change, Esc gives it up; the file is never touched.
TEST_F(FileEditorRun, ChangesStayUntilWrittenOrGivenUp) {
  const ProgramRun r = run(answers("h", "s") + open_row(kE1000) +
                           "key w\nkey Enter\n"                    // nothing to write
                           "click 66 50\ntype AB\nkey Enter\n"
                           "key w\nkey a\n"                        // Abort
                           "key PgDn\nkey n\nkey p\n"              // No: the same window, changed
                           "key PgDn\nkey Esc\nkey p\n"            // Esc: the window at 496
                           "key Esc\n");
  EXPECT_EQ(r.details("alert"), (Strings{kTitle + "||No modification made!\t_Abort\t1", kWriteAlert + "2",
                                         kDiscardAlert + "2", kDiscardAlert + "0"}));
  std::string changed = files_["E1000.BIN"];
  changed[0] = '\xAB';
  EXPECT_EQ(printed(), printed_window("e1000.bin", changed, 0) + printed_window("e1000.bin", files_["E1000.BIN"], 496));
  EXPECT_EQ(ft::mtype(image_, "E1000.BIN"), files_["E1000.BIN"]);
}

// A write or a print that fails while the editor runs is shown and the editor goes on with
// the change unwritten: the next print shows it, and a later write can still save it.
TEST_F(FileEditorRun, FailedWritesAndPrintsKeepTheChanges) {
  struct Case {
    const char* name;
    const char* printer;     // "" for the printer file
    const char* read_only;   // drives
    const char* attribute;   // mattrib for E1000.BIN, "" for none
    const char* script;      // after the change at byte 0
    Strings alerts;          // after the change
    bool written;
    bool host = false;       // C:'s E1000.BIN, which its owner cannot write, in place of A:'s
  };
  const std::string write_protected = kTitle + "||Write-protect error!\t_Abort\t1";
  const std::string not_ready = kTitle + "||Printer not ready!\t_Abort\t1";
  const Case cases[] = {
      {"a write-protected disk", "", "A", "", "key w\nkey Enter\nkey Enter\nkey p\nkey Esc\nkey y\n",
       {kWriteAlert + "1", write_protected, kDiscardAlert + "1"}, false},
      {"a read-only file", "", "", "+r", "key w\nkey Enter\nkey Enter\nkey p\nkey Esc\nkey y\n",
       {kWriteAlert + "1", kTitle + "||Access denied!\t_Abort\t1", kDiscardAlert + "1"}, false},
      {"a host file without write permission", "", "", "", "key w\nkey Enter\nkey Enter\nkey p\nkey Esc\nkey y\n",
       {kWriteAlert + "1", kTitle + "||Access denied!\t_Abort\t1", kDiscardAlert + "1"}, false, true},
      {"a printer failing while printing", "/dev/full", "", "", "key p\nkey Enter\nkey w\nkey Enter\nkey Esc\n",
       {not_ready, kWriteAlert + "1"}, true},
      {"no printer", "none", "", "", "key p\nkey Enter\nkey w\nkey Enter\nkey Esc\n", {not_ready, kWriteAlert + "1"},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh_disks();
    if (*c.attribute) ft::must_run("mattrib -i " + image_.mtools() + " " + c.attribute + " ::/E1000.BIN");
    const std::string host_file = folder_.file("c/E1000.BIN");
    if (c.host) std::filesystem::permissions(host_file, std::filesystem::perms(0444));
    platform::testing::ProgramOptions extra;
    if (*c.read_only) extra.push_back({"readonly", c.read_only});
    const ProgramRun r = run(answers("h", "s") + (c.host ? "key Enter\n" : open_row(kE1000)) +
                                 "click 66 50\ntype AB\nkey Enter\n" + c.script,
                             c.host ? "C:\\" : "A:\\", c.printer, extra);
    EXPECT_EQ(r.details("alert"), c.alerts);
    std::string changed = files_["E1000.BIN"];
    changed[0] = '\xAB';
    EXPECT_EQ(c.host ? ft::read_file(host_file) : ft::mtype(image_, "E1000.BIN"),
              c.written ? changed : files_["E1000.BIN"]);
    if (std::string(c.printer).empty()) {
      EXPECT_EQ(printed(), printed_window("e1000.bin", changed, 0));
    }
    expect_image_clean();
  }
}

// Another editor saves C:\E1000.BIN (a new file renamed over it) while this one holds a
// change to its window: the write is refused, as the bytes around the change were read
// from the file that is gone, and the file saved meanwhile is kept whole.
TEST_F(FileEditorRun, AFileReplacedWhileItIsEditedIsNotWrittenOver) {
  platform::testing::PausedRun paused(
      "file-editor",
      answers("h", "s") + "key Enter\nclick 66 50\ntype AB\nkey Enter\n" + platform::testing::PausedRun::kPauseSteps +
          "key w\nkey Enter\nkey Enter\nkey Esc\nkey y\n",
      {{"drive", "A=" + image_.path}, {"drive", "C=" + folder_.file("c")}, {"current", "C:\\"},
       {"printer", printer_file()}, {"date", "2024-12-10"}},
      folder_.file("run"));
  ASSERT_TRUE(paused.pause());
  const std::string saved = ft::pattern_bytes(1500, 7);
  ft::write_file(folder_.file("c/e1000.new"), saved);
  std::filesystem::rename(folder_.file("c/e1000.new"), folder_.file("c/E1000.BIN"));
  const ProgramRun r = paused.finish();
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(r.details("alert"),
            (Strings{kWriteAlert + "1", kTitle + "||Access denied!\t_Abort\t1", kDiscardAlert + "1"}));
  EXPECT_TRUE(ft::read_file(folder_.file("c/E1000.BIN")) == saved);
}

// --- Files of 2 GB and more ------------------------------------------------------------

constexpr uint32_t kTwoGigabytes = 0x80000000u;
const std::string kEndMark = "ABCDEFGH";

uint32_t load_le(const std::string& bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<uint8_t>(bytes[at + static_cast<size_t>(i)]);
  return value;
}

// A FAT16 volume of 64 KB clusters holding BIG.BIN of `size` bytes (a multiple of 64 KB)
// that ends with kEndMark: mkfs.fat and mcopy make the volume and a one-cluster file,
// whose chain and size are then written on; the data clusters stay holes of the sparse
// image. Gives the image offset of the file's first byte (its clusters follow each other).
uint64_t make_large_fat_file(const std::string& path, const std::string& scratch, uint32_t size) {
  ft::must_run("truncate -s " + std::to_string(size / 1048576 + 152) + "M " + ft::quote(path));
  ft::must_run("mkfs.fat -F 16 -s 128 -S 512 --invariant " + ft::quote(path));
  ft::write_file(scratch, "x");
  ft::mcopy_in({path, 0}, scratch, "BIG.BIN");
  std::fstream image(path, std::ios::in | std::ios::out | std::ios::binary);
  std::string boot(512, '\0');
  image.read(boot.data(), 512);
  const uint32_t cluster_bytes = 512 * load_le(boot, 13, 1), reserved = load_le(boot, 14, 2),
                 fats = load_le(boot, 16, 1), roots = load_le(boot, 17, 2), fat_sectors = load_le(boot, 22, 2);
  const uint64_t root = 512ull * (reserved + fats * fat_sectors), data = root + 32ull * roots;
  std::string entry(32, '\0');
  image.seekg(static_cast<std::streamoff>(root));
  image.read(entry.data(), 32);
  EXPECT_EQ(entry.substr(0, 11), "BIG     BIN");
  const uint32_t first = load_le(entry, 26, 2), clusters = size / cluster_bytes;
  std::string chain;
  for (uint32_t c = first + 1; c < first + clusters; ++c) chain += {char(c & 0xFF), char(c >> 8)};
  chain += "\xFF\xFF";
  for (uint32_t f = 0; f < fats; ++f) {
    image.seekp(static_cast<std::streamoff>(512ull * (reserved + f * fat_sectors) + 2 * first));
    image.write(chain.data(), static_cast<std::streamsize>(chain.size()));
  }
  const char size_field[4] = {char(size & 0xFF), char(size >> 8 & 0xFF), char(size >> 16 & 0xFF), char(size >> 24)};
  image.seekp(static_cast<std::streamoff>(root + 28));
  image.write(size_field, 4);
  const uint64_t start = data + uint64_t{first - 2} * cluster_bytes;
  image.seekp(static_cast<std::streamoff>(start + size - kEndMark.size()));
  image.write(kEndMark.data(), static_cast<std::streamsize>(kEndMark.size()));
  return start;
}

// Writes bytes over a file at an offset, keeping the rest.
void write_at(const std::string& path, uint64_t at, const std::string& bytes) {
  std::fstream(path, std::ios::in | std::ios::out | std::ios::binary)
      .seekp(static_cast<std::streamoff>(at))
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string bytes_at_offset(const std::string& path, uint64_t at, size_t count) {
  std::ifstream file(path, std::ios::binary);
  file.seekg(static_cast<std::streamoff>(at));
  std::string bytes(count, '\0');
  file.read(bytes.data(), static_cast<std::streamsize>(count));
  return bytes;
}

// A file of exactly 2 GB on a FAT16 image and on a host folder: End shows its last window
// with the right offsets, the last byte is changed and written there, and the sanitizer
// build finds nothing to report.
TEST_F(FileEditorRun, AFileOfTwoGigabytes) {
  const std::string host_file = folder_.file("c/BIG.BIN");
  struct Case {
    const char* name;
    std::string current;
    std::string path;   // the host file that holds the file's bytes
    uint64_t last;      // the offset of the file's last byte in it
  };
  std::vector<Case> cases;
  const std::string image = folder_.file("big.img");
  cases.push_back(
      {"FAT16 image", "B:\\", image, make_large_fat_file(image, folder_.file("x.tmp"), kTwoGigabytes) + kTwoGigabytes - 1});
  cases.push_back({"host folder", "C:\\", host_file, kTwoGigabytes - 1});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh_disks();
    std::filesystem::remove_all(folder_.file("c"));
    std::filesystem::create_directories(folder_.file("c"));
    if (c.path == host_file) {
      ft::must_run("truncate -s 2G " + ft::quote(host_file));
      write_at(host_file, kTwoGigabytes - kEndMark.size(), kEndMark);
    }
    // The last window ends with a row of zeros; the file's last byte ends the row above.
    const ProgramRun r = run(answers("h", "s") + "key Enter\nkey End\nkey p\n"
                             "click 610 412\ntype Z\nkey Enter\nkey w\nkey Enter\nkey Esc\n",
                             c.current, "", {{"drive", "B=" + image}});
    EXPECT_EQ(r.details("alert"), Strings{kWriteAlert + "1"});
    EXPECT_EQ(r.count("bell"), 0);
    EXPECT_EQ(r.output.find("runtime error"), std::string::npos) << r.output;
    const std::string text = printed();
    EXPECT_NE(text.find("big.bin (2147483648 bytes)"), std::string::npos) << text.substr(0, 200);
    // The last row, its offset 7FFFFFF0 shown by its last six digits.
    EXPECT_NE(text.find(expected_row((kTwoGigabytes - 16) % 0x1000000, std::string(8, '\0') + kEndMark, true, true)),
              std::string::npos);
    EXPECT_EQ(bytes_at_offset(c.path, c.last + 1 - kEndMark.size(), kEndMark.size()), "ABCDEFGZ");
    if (c.path == image) {
      EXPECT_EQ(ft::fsck_problems({image, 0}), "");
    }
  }
  std::filesystem::remove(image);
}

// The dump's START and count of files of 3 GB (a sparse host file and a file on a FAT16
// image) and of 4 GB - 1 (a host file), typed at and past the ends of the signed and
// unsigned 32-bit numbers: the prompts show the file's own ranges, every byte up to the
// last can be dumped, and a number past a range, or too large for 32 bits, is refused.
TEST_F(FileEditorRun, DumpRangesOfFilesPastTwoGigabytes) {
  constexpr uint64_t k3G = 3221225472, k4G = 4294967296;
  struct File {
    const char* name;
    uint64_t length;
    std::string drive;  // the drive option
    std::string path;   // the host file that holds the file's bytes
    uint64_t at;        // the offset of the file's first byte in it
  };
  const std::string host_3g = folder_.file("c3/BIG.BIN"), host_4g = folder_.file("c4/BIG.BIN");
  const std::string image = folder_.file("big.img");
  std::vector<File> files = {{"host file of 3 GB", k3G, "C=" + folder_.file("c3"), host_3g, 0},
                             {"host file of 4 GB - 1", k4G - 1, "C=" + folder_.file("c4"), host_4g, 0}};
  for (const File& f : files) {
    std::filesystem::create_directories(std::filesystem::path(f.path).parent_path());
    ft::must_run("truncate -s " + std::to_string(f.length) + " " + ft::quote(f.path));
  }
  files.push_back({"FAT16 image of 3 GB", k3G, "C=" + image, image,
                   make_large_fat_file(image, folder_.file("x.tmp"), static_cast<uint32_t>(k3G))});
  struct Case {
    uint64_t length;    // the files it is typed for
    const char* start;
    const char* count;  // "" when START is refused
    uint64_t first, bytes;  // the range dumped; no bytes when refused
  };
  const Case cases[] = {
      {k3G, "2147483647", "16", 2147483647, 16},
      {k3G, "2147483648", "9", 2147483648, 9},
      {k3G, "3221225400", "72", 3221225400, 72},  // the largest count: up to the last byte
      {k3G, "3221225471", "1", 3221225471, 1},
      {k3G, "3221225472", "", 0, 0},
      {k3G, "4294967295", "", 0, 0},
      {k3G, "4294967296", "", 0, 0},
      {k3G, "9999999999", "", 0, 0},
      {k3G, "3221225400", "73", 0, 0},
      {k3G, "0", "3221225473", 0, 0},
      {k3G, "0", "4294967296", 0, 0},
      {k3G, "0", "9999999999", 0, 0},
      {k4G - 1, "4294967280", "15", 4294967280, 15},
      {k4G - 1, "4294967294", "1", 4294967294, 1},
      {k4G - 1, "4294967295", "", 0, 0},
      {k4G - 1, "4294967296", "", 0, 0},
      {k4G - 1, "4294967294", "2", 0, 0},
      {k4G - 1, "0", "4294967296", 0, 0},
  };
  for (const File& f : files) {
    // Marked bytes across 2 GB and before the end, so that no dump compares holes alone.
    write_at(f.path, f.at + 2147483640, "across 2 GB ...");
    write_at(f.path, f.at + f.length - 90, "near the end" + std::string(71, '.') + "the end");
    for (const Case& c : cases) {
      if (c.length != f.length) continue;
      SCOPED_TRACE(std::string(f.name) + ", START " + c.start + ", count " + c.count);
      std::filesystem::remove(printer_file());
      std::string script = answers("h", "p") + "key Enter\nshot start\nkey Esc\ntype " + c.start + "\nkey Enter\n";
      if (*c.count) script += "shot count\ntype " + std::string(c.count) + "\nkey Enter\n";
      if (!c.bytes) script += "key Enter\n";
      // A range that should be refused is asked with no printer: taken wrongly, it ends
      // at "Printer not ready!" instead of a dump of gigabytes.
      const ProgramRun r = run(script, "C:\\", c.bytes ? "" : "none", {{"drive", f.drive}});
      EXPECT_EQ(r.details("alert"), c.bytes ? Strings{} : Strings{kOutOfRange});
      EXPECT_TRUE(toolbox::testing::picture_shows_text(
          r.shot("start"), 8, 448, "Enter START byte (0-" + std::to_string(f.length - 1) + "): 0", 14, 0));
      if (*c.count) {
        const std::string most = std::to_string(f.length - std::stoull(c.start));
        EXPECT_TRUE(toolbox::testing::picture_shows_text(r.shot("count"), 8, 448,
                                                         "Enter number of bytes to PRINT (max." + most + "): ", 14, 0));
      }
      if (c.bytes) {
        const std::string bytes = bytes_at_offset(f.path, f.at + c.first, c.bytes);
        EXPECT_EQ(printed(), dump_text("C:\\big.bin", f.length, bytes, c.first, true, true));
      } else {
        EXPECT_FALSE(std::filesystem::exists(printer_file()));
      }
    }
  }
  EXPECT_EQ(ft::fsck_problems({image, 0}), "");
  std::filesystem::remove(image);
  std::filesystem::remove_all(folder_.file("c3"));
  std::filesystem::remove_all(folder_.file("c4"));
}

// Decimal dump offsets are whole numbers, at least seven wide: rows across the step from
// seven digits to eight and at the end of a file of 4 GB - 1 (whose last rows need ten).
TEST_F(FileEditorRun, DecimalDumpOffsetsAreWhole) {
  constexpr uint64_t kLength = 4294967295;
  const std::string host_file = folder_.file("c4/BIG.BIN");
  std::filesystem::create_directories(folder_.file("c4"));
  ft::must_run("truncate -s " + std::to_string(kLength) + " " + ft::quote(host_file));
  write_at(host_file, 9999990, "seven digits, then eight");
  write_at(host_file, kLength - 20, "twenty bytes to end.");
  struct Case {
    uint64_t start, count;
  };
  for (const Case& c : {Case{9999984, 32}, Case{kLength - 31, 31}}) {
    SCOPED_TRACE(c.start);
    std::filesystem::remove(printer_file());
    const ProgramRun r = run(answers("d", "p") + "key Enter\nkey Esc\ntype " + std::to_string(c.start) +
                                 "\nkey Enter\ntype " + std::to_string(c.count) + "\nkey Enter\n",
                             "C:\\", "", {{"drive", "C=" + folder_.file("c4")}});
    EXPECT_EQ(r.details("alert"), Strings{});
    const std::string bytes = bytes_at_offset(host_file, c.start, c.count);
    EXPECT_EQ(printed(), dump_text("C:\\big.bin", kLength, bytes, c.start, true, false));
  }
  std::filesystem::remove_all(folder_.file("c4"));
}

// A host file of 4 GB or more is listed but refused when it is chosen, for editing and for
// a dump alike.
TEST_F(FileEditorRun, AHostFileOfFourGigabytesIsRefused) {
  std::filesystem::remove_all(folder_.file("c"));
  std::filesystem::create_directories(folder_.file("c"));
  ft::must_run("truncate -s 4G " + ft::quote(folder_.file("c/HUGE.BIN")));
  for (const char* device : {"s", "p"}) {
    SCOPED_TRACE(device);
    const ProgramRun r = run(answers("h", device) + "key Enter\nkey Enter\n", "C:\\");
    EXPECT_EQ(r.details("alert"),
              Strings{kTitle + "||File too large!|Files of 4 GB or more|can not be opened.\t_Abort\t1"});
    EXPECT_EQ(r.output.find("runtime error"), std::string::npos) << r.output;
    EXPECT_FALSE(std::filesystem::exists(printer_file()));
  }
}

TEST_F(FileEditorRun, EmptyFileIsNeitherEditedNorDumped) {
  const ProgramRun edit = run(answers("h", "s") + open_row(kEmpty) + "key Enter\n");
  EXPECT_EQ(edit.details("alert"), Strings{kTitle + "||File has zero bytes! \t_Abort\t1"});
  EXPECT_EQ(edit.count("bell"), 1);
  const ProgramRun dump = run(answers("h", "p") + open_row(kEmpty) + "shot range\nkey Enter\nkey Enter\n");
  EXPECT_EQ(dump.details("alert"), Strings{kOutOfRange});
  EXPECT_TRUE(toolbox::testing::picture_shows_text(dump.shot("range"), 8, 448, "Enter START byte (0--1): 0", 14, 0));
  EXPECT_FALSE(std::filesystem::exists(printer_file()));
}

TEST_F(FileEditorRun, LabelAndClosedBrowserEndTheJob) {
  struct Case {
    const char* script;
    Strings alerts;
    int bells;
  };
  const Case cases[] = {
      {"key h\nkey s\n" "key Down\nkey Down\nkey Down\nkey Down\nkey Enter\nkey Enter\n",
       {kTitle + "||This is the disk's label!!! \t_Abort\t1"}, 1},
      {"key h\nkey s\nkey Esc\n", {}, 0},
      {"key h\nkey s\nclick 100 100 right\n", {}, 0},  // the browser closed by the right button
      {"key h\nkey Esc\n", {}, 1},           // no browser at all: the script ends here
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    const ProgramRun r = run(c.script);
    EXPECT_EQ(r.details("alert"), c.alerts);
    EXPECT_EQ(r.count("bell"), c.bells) << ::testing::PrintToString(r.events({"bell", "popup", "alert"}));
    EXPECT_EQ(r.shot("final").height, 400);  // text mode
  }
}

TEST_F(FileEditorRun, FileDumpsToPrinterAndDisk) {
  struct Case {
    const char* name;
    const char* base;
    const char* device;
    const char* current;
    const char* choose;   // browser keys
    const char* path;     // the header's
    const char* file;     // in files_
    const char* start;    // typed over the field's "0"; "" keeps it
    const char* count;
    size_t first, bytes;
  };
  const Case cases[] = {
      {"40 bytes: two full rows and one of 8", "h", "p", "A:\\", "End", "A:\\noext", "NOEXT", "", "40", 0, 40},
      {"START 0, count 16", "h", "p", "A:\\", "End", "A:\\noext", "NOEXT", "", "16", 0, 16},
      {"START 0, count 17", "h", "p", "A:\\", "End", "A:\\noext", "NOEXT", "", "17", 0, 17},
      {"START 5, count 3, decimal, to disk", "d", "d", "A:\\", "End", "A:\\noext", "NOEXT", "5", "3", 5, 3},
      {"the whole file, to disk", "h", "d", "A:\\", "End", "A:\\noext", "NOEXT", "", "40", 0, 40},
      // From SUB up through ".." and down again through the directory row.
      {"a file in a subdirectory", "h", "p", "A:\\SUB", "Enter\nkey Enter\nkey Down", "A:\\SUB\\inner.bin",
       "SUB/INNER.BIN", "", "600", 0, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh_disks();
    const bool disk = std::string(c.device) == "d";
    std::string script = answers(c.base, c.device) + "key " + c.choose + "\nkey Enter\n";
    if (disk) script += "type dump.txt\nkey Enter\n";
    if (*c.start) script += "key Esc\ntype " + std::string(c.start) + "\n";
    script += "key Enter\ntype " + std::string(c.count) + "\nkey Enter\n";
    const ProgramRun r = run(script, c.current);
    EXPECT_EQ(r.count("alert"), 0);
    const std::string expected = file_dump(c.path, files_[c.file], c.first, c.bytes, !disk, *c.base == 'h');
    if (disk) {
      EXPECT_EQ(hexedit::testing::mask_times(ft::mtype(image_, "DUMP.TXT"), kDate), expected);
      EXPECT_FALSE(std::filesystem::exists(printer_file()));
      expect_image_clean();
    } else {
      EXPECT_EQ(printed(), expected);
    }
  }
}

// The file dump checks the printer first, as every print does: nothing is printed and the
// program ends normally.
TEST_F(FileEditorRun, FileDumpToAPrinterThatIsNotReady) {
  const ProgramRun r = run(answers("h", "p") + "key End\nkey Enter\nkey Enter\ntype 40\nkey Enter\nkey Enter\n",
                           "A:\\", "none");
  EXPECT_EQ(r.details("alert"), Strings{kTitle + "||Printer not ready!\t_Abort\t1"});
  EXPECT_EQ(r.count("bell"), 1);
}

// The window's close at each field and alert: the answer is taken, and then nothing more
// is asked, printed, saved or written, whatever the keys after it would have done. The
// write question's Cont writes the window it asked about, the output file's Backup moves
// the old dump aside; neither is followed by anything.
TEST_F(FileEditorRun, ACloseAtAFieldOrAlertEndsTheProgramRightAfterIt) {
  struct Case {
    const char* name;
    std::string script;
    Strings alerts;  // the one that held the close last
    bool written;    // E1000.BIN's byte 0 is ABh afterwards
    Strings names;   // A:'s root afterwards besides the test files; "" for DUMP.TXT's "old dump"
  };
  const std::string open = answers("h", "s") + open_row(kE1000 + 1);  // dump.txt lists before e1000.bin
  const std::string edit = open + "click 66 50\ntype AB\nkey Enter\n";
  const std::string then_write = "key w\nkey Enter\nkey p\nkey Esc\nkey y\n";
  const std::string dump = answers("h", "d") + "key End\nkey Enter\n";
  const std::string exists = kTitle + "||File already exists! \t_Replace|_Backup|_Abort\t";
  const Case cases[] = {
      {"a byte's new value", open + "click 66 50\nclose\ntype AB\nkey Enter\n" + then_write, {}, false, {"DUMP.TXT"}},
      {"a character", open + "click 488 50\nclose\ntype Q\nkey Enter\n" + then_write, {}, false, {"DUMP.TXT"}},
      {"Goto", open + "key g\nclose\ntype 100\nkey Enter\n" + then_write, {}, false, {"DUMP.TXT"}},
      {"Convert", edit + "key c\nclose\ntype 12\nkey Enter\n" + then_write, {}, false, {"DUMP.TXT"}},
      {"the write question, Cont", edit + "key w\nclose\nkey c\n" + then_write, {kWriteAlert + "1"}, true, {"DUMP.TXT"}},
      {"the discard question, No", edit + "key PgDn\nclose\nkey n\n" + then_write, {kDiscardAlert + "2"}, false,
       {"DUMP.TXT"}},
      {"START of a printed dump", answers("h", "p") + "key End\nkey Enter\nclose\nkey Enter\ntype 40\nkey Enter\n", {},
       false, {"DUMP.TXT"}},
      {"how many to print", answers("h", "p") + "key End\nkey Enter\nkey Enter\nclose\ntype 40\nkey Enter\n", {}, false,
       {"DUMP.TXT"}},
      {"how many to save", dump + "type new.txt\nkey Enter\nkey Enter\nclose\ntype 40\nkey Enter\n", {}, false,
       {"DUMP.TXT"}},
      {"the dump file exists, Backup", dump + "type dump.txt\nkey Enter\nclose\nkey b\nkey Enter\ntype 40\nkey Enter\n",
       {exists + "2"}, false, {"DUMP.BAK"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh_disks();
    ft::write_file(folder_.file("file.tmp"), "old dump");
    ft::mcopy_in(image_, folder_.file("file.tmp"), "DUMP.TXT");
    const ProgramRun r = run(c.script);
    EXPECT_EQ(r.details("alert"), c.alerts);
    EXPECT_TRUE(platform::testing::ended_right_after_the_close(r));
    EXPECT_EQ(r.shot("final").height, 400);
    std::string e1000 = files_["E1000.BIN"];
    if (c.written) e1000[0] = '\xAB';
    EXPECT_TRUE(ft::mtype(image_, "E1000.BIN") == e1000);
    EXPECT_EQ(std::filesystem::exists(printer_file()) ? ft::read_file(printer_file()) : "", "");
    Strings names = {"E100.BIN", "E1000.BIN", "E2000.BIN", "EMPTY.TXT", "NOEXT", "SUB"};
    names.insert(names.end(), c.names.begin(), c.names.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(ft::mdir_names(image_, ""), names);
    EXPECT_EQ(ft::mtype(image_, c.names[0]), "old dump");
    expect_image_clean();
  }
}

TEST_F(FileEditorRun, RefusedDumpAnswers) {
  struct Case {
    const char* name;
    const char* device;
    const char* answers;
    Strings alerts;
  };
  const Case cases[] = {
      {"a count past the end", "p", "key Enter\ntype 41\nkey Enter\nkey Enter\n", {kOutOfRange}},
      {"an empty count", "p", "key Enter\nkey Enter\n", {}},
      {"START past the end", "p", "key Esc\ntype 40\nkey Enter\nkey Enter\n", {kOutOfRange}},
      // Refused before the Replace/Backup/Abort question: nothing is emptied or renamed.
      {"the dumped file as the dump file", "d", "type noext\nkey Enter\nkey Enter\n",
       {kTitle + "||Cannot dump a file into itself!\t_Abort\t1"}},
      {"Backup of a file that has the backup name", "d", "type old.bak\nkey Enter\nkey b\nkey Enter\n",
       {kTitle + "||File already exists! \t_Replace|_Backup|_Abort\t2",
        kTitle + "||Cannot back up a file|onto itself!\t_Abort\t1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh_disks();
    ft::write_file(folder_.file("file.tmp"), "old dump");
    ft::mcopy_in(image_, folder_.file("file.tmp"), "OLD.BAK");
    const Strings names = ft::mdir_names(image_, "");
    const ProgramRun r = run(answers("h", c.device) + "key End\nkey Up\nkey Enter\n" + c.answers);
    EXPECT_EQ(r.details("alert"), c.alerts);
    EXPECT_FALSE(std::filesystem::exists(printer_file()));
    EXPECT_EQ(ft::mtype(image_, "NOEXT"), files_["NOEXT"]);
    EXPECT_EQ(ft::mtype(image_, "OLD.BAK"), "old dump");
    EXPECT_EQ(ft::mdir_names(image_, ""), names);
    expect_image_clean();
  }
}

// Backup onto the floppy, where OUT.BAK holds an older backup: OUT.TXT takes its name, the
// older backup goes, and nothing else is left beside them.
TEST_F(FileEditorRun, BackupOnTheImage) {
  for (const auto& [name, bytes] : {std::pair{"OUT.TXT", "old dump"}, std::pair{"OUT.BAK", "older dump"}}) {
    ft::write_file(folder_.file("file.tmp"), bytes);
    ft::mcopy_in(image_, folder_.file("file.tmp"), name);
  }
  run(answers("h", "d") + open_row(kNoExt) + "type out.txt\nkey Enter\nkey b\nkey Enter\ntype 40\nkey Enter\n");
  EXPECT_EQ(ft::mtype(image_, "OUT.BAK"), "old dump");
  EXPECT_EQ(hexedit::testing::mask_times(ft::mtype(image_, "OUT.TXT"), kDate),
            file_dump("A:\\noext", files_["NOEXT"], 0, 40, false, true));
  EXPECT_EQ(ft::mdir_names(image_, ""),
            (Strings{"E100.BIN", "E1000.BIN", "E2000.BIN", "EMPTY.TXT", "NOEXT", "OUT.BAK", "OUT.TXT", "SUB"}));
  expect_image_clean();
}

// The floppy changes while the editor holds NOEXT open and waits for the dump file's name:
// the dump goes onto the disk as it is now, and what the others made there stays.
TEST_F(FileEditorRun, ADiskChangedWhileTheEditorWaitsIsWrittenAsItIsNow) {
  const std::string other = folder_.file("other.img");
  const std::function<void()> mtools = [&] {
    ft::mmd(image_, "NEWDIR");
    ft::write_file(folder_.file("y.tmp"), ft::pattern_bytes(3000, 9));
    ft::mcopy_in(image_, folder_.file("y.tmp"), "NEWDIR/Y.BIN");
  };
  const std::function<void()> make_directory = [&] {
    const ProgramRun made = platform::testing::run_suite_program(
        "make-directory", "click 10 40\nwait 1\ntype NEWDIR\nkey Enter\n",
        {{"drive", "A=" + image_.path}, {"current", "A:\\"}}, folder_.file("second"));
    EXPECT_EQ(made.exit_code, 0) << made.output;
  };
  const std::function<void()> another_disk = [&] {
    ft::must_run("cat " + ft::quote(other) + " > " + ft::quote(image_.path));
  };
  const struct {
    const char* name;
    const std::function<void()>& change;
    Strings names;  // the root afterwards
    int exit_code;
  } cases[] = {
      {"mtools make a folder and a file", mtools,
       {"E100.BIN", "E1000.BIN", "E2000.BIN", "EMPTY.TXT", "NEWDIR", "NOEXT", "OUT.TXT", "SUB"}, 0},
      {"make-directory makes a folder", make_directory,
       {"E100.BIN", "E1000.BIN", "E2000.BIN", "EMPTY.TXT", "NEWDIR", "NOEXT", "OUT.TXT", "SUB"}, 0},
      // The file to dump is not on the disk now in the drive: the editor ends with DOS's
      // "file not found" and leaves that disk as it found it.
      {"another disk copied over the image", another_disk,
       {"F0.BIN", "F1.BIN", "F2.BIN", "F3.BIN", "F4.BIN", "F5.BIN"}, 256 - 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fresh_disks();
    std::filesystem::remove_all(folder_.file("second"));
    std::filesystem::create_directories(folder_.file("second"));
    std::filesystem::remove(other);
    ft::must_run("mkfs.fat -C -f 2 -i 5EC0D15C -n OTHER " + ft::quote(other) + " 1440");
    for (int i = 0; i < 6; ++i) {
      ft::write_file(folder_.file("file.tmp"), ft::pattern_bytes(20000 + 517 * i, 10 + i));
      ft::mcopy_in({other}, folder_.file("file.tmp"), "F" + std::to_string(i) + ".BIN");
    }
    platform::testing::PausedRun paused(
        "file-editor",
        answers("h", "d") + open_row(kNoExt) + platform::testing::PausedRun::kPauseSteps +
            "type out.txt\nkey Enter\nkey Enter\ntype 40\nkey Enter\nkey Enter\n",
        {{"drive", "A=" + image_.path}, {"current", "A:\\"}, {"printer", printer_file()}, {"date", "2024-12-10"}},
        folder_.file("run"));
    ASSERT_TRUE(paused.pause());
    c.change();
    const ProgramRun r = paused.finish();
    EXPECT_EQ(r.exit_code, c.exit_code) << r.output;
    EXPECT_EQ(ft::mdir_names(image_, ""), c.names);
    expect_image_clean();
    if (&c.change == &another_disk) {
      for (int i = 0; i < 6; ++i)
        EXPECT_EQ(ft::mtype(image_, "F" + std::to_string(i) + ".BIN"), ft::pattern_bytes(20000 + 517 * i, 10 + i)) << i;
      EXPECT_EQ(r.details("error"), Strings{"-2"});
      continue;
    }
    EXPECT_EQ(hexedit::testing::mask_times(ft::mtype(image_, "OUT.TXT"), kDate),
              file_dump("A:\\noext", files_["NOEXT"], 0, 40, false, true));
    if (&c.change == &mtools) {
      EXPECT_EQ(ft::mtype(image_, "NEWDIR/Y.BIN"), ft::pattern_bytes(3000, 9));
    }
  }
}

// A change written into a host file is finished when the editor next waits for a key: the
// file has the machine's time of its writing (not the host's) while the program still runs.
TEST_F(FileEditorRun, AWrittenHostFileIsSettledBeforeTheNextKey) {
  std::filesystem::create_directories(folder_.file("settle"));
  ft::write_file(folder_.file("settle/X.BIN"), ft::pattern_bytes(100, 3));
  platform::testing::PausedRun paused(
      "file-editor",
      answers("h", "s") + open_row(0) + "click 66 50\ntype AB\nkey Enter\nkey w\nkey Enter\n" +
          platform::testing::PausedRun::kPauseSteps + "key Esc\nkey y\n",
      {{"drive", "C=" + folder_.file("settle")}, {"current", "C:\\"}, {"printer", printer_file()}, {"date", "2024-12-10"}},
      folder_.file("run"));
  ASSERT_TRUE(paused.pause());
  struct stat st {};
  ASSERT_EQ(::stat(folder_.file("settle/X.BIN").c_str(), &st), 0);
  char year[8] = "";
  std::strftime(year, sizeof year, "%Y", std::localtime(&st.st_mtime));
  EXPECT_STREQ(year, "2024");
  paused.finish();
}

// The file being dumped is never deleted, renamed or emptied by the output file's
// Backup or Replace, whatever name or letter reaches it: D: and E: are one host folder,
// F: and G: one image; each holds DATA.BAK (the source), DATA.TXT and SRC.BIN.
TEST_F(FileEditorRun, TheDumpedFileSurvivesEveryOutputAnswer) {
  const std::string source_text = "PRECIOUS SOURCE TEXT";
  const std::map<std::string, std::string> files = {
      {"DATA.TXT", "old output"}, {"DATA.BAK", source_text}, {"SRC.BIN", ft::pattern_bytes(100, 6)}};
  const std::string exists = kTitle + "||File already exists! \t_Replace|_Backup|_Abort\t";
  const std::string over_source = kTitle + "||Cannot back up over|the file being dumped!\t_Abort\t1";
  const std::string into_itself = kTitle + "||Cannot dump a file into itself!\t_Abort\t1";
  struct Case {
    const char* name;
    const char* current;
    const char* choose;  // browser keys to the source
    const char* output;  // selector keys
    const char* answer;  // to "File already exists! "
    Strings alerts;
  };
  const Case cases[] = {
      {"Backup onto the source, host folder", "D:\\", "Home", "type data.txt\nkey Enter", "b",
       {exists + "2", over_source}},
      {"Backup onto the source, image", "F:\\", "Home", "type data.txt\nkey Enter", "b",
       {exists + "2", over_source}},
      {"Backup onto the source through the other letter", "D:\\", "Home",
       "type e:\nkey Enter\ntype data.txt\nkey Enter", "b", {exists + "2", over_source}},
      {"the source replaced through the other letter, host folder", "D:\\", "End",
       "type e:\nkey Enter\ntype src.bin\nkey Enter", "r", {into_itself}},
      {"the source replaced through the other letter, image", "F:\\", "End",
       "type g:\nkey Enter\ntype src.bin\nkey Enter", "r", {into_itself}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(folder_.file("h"));
    std::filesystem::remove(folder_.file("f.img"));
    std::filesystem::create_directories(folder_.file("h"));
    const ft::ImageSpec image = ft::make_floppy(folder_.file("f.img"), "DUMPTEST");
    for (const auto& [name, bytes] : files) {
      ft::write_file(folder_.file("h/" + name), bytes);
      ft::mcopy_in(image, folder_.file("h/" + name), name);
    }
    const ProgramRun r =
        run(answers("h", "d") + "key " + c.choose + "\nkey Enter\n" + c.output + "\nkey " + c.answer + "\nkey Enter\n",
            c.current, "",
            {{"drive", "D=" + folder_.file("h")},
             {"drive", "E=" + folder_.file("h")},
             {"drive", "F=" + image.path},
             {"drive", "G=" + image.path}});
    EXPECT_EQ(r.details("alert"), c.alerts);
    EXPECT_EQ(ft::mdir_names(image, ""), (Strings{"DATA.BAK", "DATA.TXT", "SRC.BIN"}));
    for (const auto& [name, bytes] : files) {
      SCOPED_TRACE(name);
      EXPECT_EQ(ft::read_file(folder_.file("h/" + name)), bytes);
      EXPECT_EQ(ft::mtype(image, name), bytes);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.file("h")), {}), 3);
    EXPECT_EQ(ft::fsck_problems(image), "");
  }
}

// C:'s folder holds A:'s image and RO.TXT, which its owner cannot write. A dump of
// A:\X.BIN into the image is refused before any question; Replace or Backup of RO.TXT is
// refused by the drive (error 5). Both files stay as they were.
class FileDumpOntoKeptFiles : public platform::testing::ImageInHostFolderTest {};

TEST_F(FileDumpOntoKeptFiles, AreRefusedAndTheFilesKept) {
  const std::string read_only = host_c_ + "/RO.TXT";
  ft::write_file(read_only, "read only");
  std::filesystem::permissions(read_only, std::filesystem::perms(0444));
  const std::string exists = kTitle + "||File already exists! \t_Replace|_Backup|_Abort\t";
  struct Case {
    const char* output;
    const char* answer;
    Strings alerts;
    Strings errors;
  };
  const Case cases[] = {
      {"flop.img", "r", {kTitle + "||Cannot dump a file into itself!\t_Abort\t1"}, {}},
      {"flop.img", "b", {kTitle + "||Cannot dump a file into itself!\t_Abort\t1"}, {}},
      {"ro.txt", "r", {exists + "1"}, {"-5"}},
      {"ro.txt", "b", {exists + "2"}, {"-5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.output) + " " + c.answer);
    const ProgramRun r = run("file-editor", answers("h", "d") + "key End\nkey Enter\ntype c:\nkey Enter\ntype " +
                                                c.output + "\nkey Enter\nkey " + c.answer +
                                                "\nkey Enter\ntype 5\nkey Enter\n",
                             {{"current", "A:\\"}});
    EXPECT_EQ(r.exit_code == 0, c.errors.empty()) << r.output;
    EXPECT_EQ(r.details("alert"), c.alerts);
    EXPECT_EQ(r.details("error"), c.errors);
    expect_image_kept();
    EXPECT_EQ(ft::read_file(read_only), "read only");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(host_c_), {}), 2);
  }
}

// D: is a folder that its owner cannot write (mode 555), holding OUT.TXT: it is
// read-only for every change of its entries, even to root. A dump that would make a file
// there, and a Backup that would rename OUT.TXT there, end with the drive's error (-5)
// and leave the folder as it was.
TEST_F(FileDumpOntoKeptFiles, AFolderItsOwnerCannotWriteGetsNoNewEntry) {
  const std::string folder = folder_.file("d");
  std::filesystem::create_directories(folder);
  ft::write_file(folder + "/OUT.TXT", "old dump");
  std::filesystem::permissions(folder, std::filesystem::perms(0555));
  const struct {
    const char* output;
    const char* answer;
    Strings alerts;
  } cases[] = {
      {"new.txt", "", {}},
      {"out.txt", "key b\n", {kTitle + "||File already exists! \t_Replace|_Backup|_Abort\t2"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    const ProgramRun r = run("file-editor", answers("h", "d") + "key End\nkey Enter\ntype d:\nkey Enter\ntype " +
                                                c.output + "\nkey Enter\n" + c.answer + "key Enter\ntype 5\nkey Enter\n",
                             {{"current", "A:\\"}, {"drive", "D=" + folder}});
    EXPECT_EQ(r.exit_code, 251) << r.output;
    EXPECT_EQ(r.details("alert"), c.alerts);
    EXPECT_EQ(r.details("error"), Strings{"-5"});
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
    EXPECT_EQ(ft::read_file(folder + "/OUT.TXT"), "old dump");
    expect_image_kept();
  }
}

// A: is read-only: its image is not written through C:, the folder that holds it, either.
// The editor shows the drive's refusal and goes on with the change unwritten.
TEST_F(FileDumpOntoKeptFiles, AReadOnlyDrivesImageIsNotEditedThroughAFolder) {
  const ProgramRun r = run("file-editor",
                           answers("h", "s") + "key Enter\nclick 66 50\ntype AB\nkey Enter\n"
                                               "key w\nkey Enter\nkey Enter\nkey Esc\nkey y\n",
                           {{"current", "C:\\"}, {"readonly", "A"}});
  EXPECT_EQ(r.exit_code, 0) << r.output;
  EXPECT_EQ(r.details("alert"),
            (Strings{kWriteAlert + "1", kTitle + "||Access denied!\t_Abort\t1", kDiscardAlert + "1"}));
  expect_image_kept();
}

// Backup of C:\OUT.TXT, a file that the drive will not rename, while C:\OUT.BAK holds an
// older backup: the older backup is only moved aside until the rename, so when the rename
// is refused it is put back, and the program ends with the error (-5) with both files as
// they were and nothing else left in the folder.
class BackupRefused : public platform::testing::ImageInHostFolderTest,
                      public ::testing::WithParamInterface<ft::RefusingFile::Way> {};

TEST_P(BackupRefused, LeavesTheOlderBackupAndTheFile) {
  ft::RefusingFile out(host_c_ + "/OUT.TXT", GetParam());
  if (!out.unsupported().empty()) GTEST_SKIP() << "this file system keeps no immutable file: " << out.unsupported();
  ft::write_file(host_c_ + "/OUT.BAK", "older dump");
  ft::ProgramOptions extra = {{"current", "A:\\"}};
  if (!out.image_drive().empty()) extra.emplace_back("drive", out.image_drive());
  const ProgramRun r = run("file-editor",
                           answers("h", "d") + "key End\nkey Enter\ntype c:\nkey Enter\ntype out.txt\nkey Enter\n"
                                               "shot exists\nkey b\n",
                           extra);
  EXPECT_EQ(r.exit_code, 251) << r.output;
  EXPECT_NE(r.output.find("Error -005"), std::string::npos) << r.output;
  EXPECT_EQ(r.details("alert"), Strings{kTitle + "||File already exists! \t_Replace|_Backup|_Abort\t2"});
  EXPECT_EQ(ft::read_file(host_c_ + "/OUT.BAK"), "older dump");
  EXPECT_TRUE(ft::read_file(host_c_ + "/OUT.TXT") == out.bytes());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(host_c_), {}), 3);
  expect_image_kept();
}

INSTANTIATE_TEST_SUITE_P(Ways, BackupRefused, ::testing::ValuesIn(ft::RefusingFile::kWays),
                         [](const auto& info) { return ft::RefusingFile::name(info.param); });

}  // namespace
}  // namespace file_editor
