// The dump formats byte by byte: rows in both forms and bases, the header, the bytes that
// reach the printer (a host file named by the machine's printer option), a missing
// printer, the saved dump on a host folder and on a FAT image, and the count prompts.
#include "hexedit/dumps.h"

#include <gtest/gtest.h>

#include "hexedit/editor_screen.h"
#include "hexedit/state.h"
#include "hexedit/test_support.h"
#include "platform/dos/dos.h"
#include "platform/runtime/errors.h"
#include "platform/testing/images.h"
#include "platform/machine/record.h"
#include "toolbox/state.h"

namespace hexedit {
namespace {

using platform::testing::read_file;
using platform::testing::TempFolder;
using platform::testing::write_file;
using testing::EditorMachine;
using toolbox::testing::area_is;
using toolbox::testing::record_details;
using toolbox::testing::shows_text;
using Options = std::vector<std::pair<std::string, std::string>>;

// The line end of every line a dump writes.
const std::string kCrLf = "\r\n";
// The bytes every printout is expected to start with.
const std::string kSetup = "\x1B@\x1BM\x1Bl\x06\x1B~\x01\x1BN\x08";
// The bytes every printout is expected to end with.
const std::string kClosing = "\x0C\x07\x1B@";

// A machine with drive C: on a temporary folder, the clock at 2024-12-10 13:05:08, and a
// printer file unless `printer` is FALSE.
class Dumps : public ::testing::Test {
 protected:
  // Fixed date and time keep the headers predictable; the printer option names the host file that
  // receives the printed bytes, and leaving it out makes the printer not ready.
  Options machine_options(bool printer = true) const {
    Options o{{"drive", "C=" + folder_.file("c")}, {"date", "2024-12-10"}, {"time", "13:05:08"}};
    if (printer) o.push_back({"printer", printer_file()});
    return o;
  }
  // Host file that the machine's printer writes to.
  std::string printer_file() const { return folder_.file("lpt1.out"); }
  // Host path of a file on drive C:, e.g. "DUMP.TXT" for C:\DUMP.TXT.
  std::string host_file(const std::string& name) const { return folder_.file("c/" + name); }
  // Drive C:'s folder must exist before a machine is built on it.
  void SetUp() override { std::filesystem::create_directories(folder_.file("c")); }

  // The program's variables for a dump: title "Ed", escape_char, date_text, the buffer.
  static void editor_state(int output_hex, const std::string& buffer, int64_t view_offset = 0) {
    // Sets the shared variables the dumps read: output_hex picks the base, date_text goes into
    // print_buffer_dump's header, and edit_buffer and view_offset give the rows.
    auto& t = toolbox::vars();
    t.program_title = "Ed";
    t.output_hex = static_cast<uint8_t>(output_hex);
    t.escape_char = "\x1B";
    t.date_text = "Tue, Dec 10/24";
    vars().edit_buffer = buffer;
    vars().view_offset = view_offset;
  }

  TempFolder folder_;
};

// Rows of the counting buffer 0, 1, ... 511 (byte k = k mod 256), in the given form.
std::string rows(int first, int last, int32_t view_offset, RowForm form) {
  // Builds the expected rows through dump_row_text itself, stepping the shared dump_row the way
  // write_rows does, so the tests that use it check the framing and order of rows.
  std::string text;
  for (vars().dump_row = first; vars().dump_row <= last; ++vars().dump_row) {
    text += dump_row_text(offset_text(view_offset + 16 * vars().dump_row), form) + kCrLf;
  }
  return text;
}

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

TEST_F(Dumps, RowsInHexAndDecimalAndBothForms) {
  EditorMachine machine("", machine_options());
  // Bytes on each side of both forms' boundaries: 0x1F/0x20, 0x7E/0x7F, 0x9F/0xA0, and tab, LF,
  // VT, CR beside 0x0C and 0x1A, which only the printed form turns into dots.
  const std::string bytes("\x41\x00\x7F\xA0\x09\x0A\x0B\x0D\x0C\x1A\x1F\x20\x9F\xFF\x7E\x80", 16);
  // 00 and 7F print as dots and A0 as itself; the six bytes 09..1A are all dots; then 1F dot, 20
  // blank, 9F dot, FF, '~', and 80 dot.
  const std::string printed_chars = std::string("A..\xA0") + "......" + ". .\xFF~.";
  // The saved form changes only 09, 0A, 0B and 0D, into 0xF9; 00, 7F and 0C are kept as they are.
  const std::string saved_chars = std::string("A\x00\x7F\xA0", 4) + "\xF9\xF9\xF9\xF9" + "\x0C\x1A\x1F\x20\x9F\xFF\x7E\x80";
  struct Case {
    int output_hex;
    int32_t view_offset;
    std::string offset, values;
  };
  // A hexadecimal offset takes six digits, even near the top of memory; a decimal one takes seven,
  // with blanks on the left for 512.
  const Case cases[] = {
      {1, 0, "000000", "41 00 7F A0 09 0A 0B 0D 0C 1A 1F 20 9F FF 7E 80 "},
      {1, 0x10FFF0, "10FFF0", "41 00 7F A0 09 0A 0B 0D 0C 1A 1F 20 9F FF 7E 80 "},
      {0, 1048576, "1048576", "065 000 127 160 009 010 011 013 012 026 031 032 159 255 126 128 "},
      {0, 512, "    512", "065 000 127 160 009 010 011 013 012 026 031 032 159 255 126 128 "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.offset);
    editor_state(c.output_hex, bytes, c.view_offset);
    vars().dump_row = 0;
    const std::string printed = dump_row_text(offset_text(c.view_offset), RowForm::kPrinted);
    const std::string saved = dump_row_text(offset_text(c.view_offset), RowForm::kSaved);
    EXPECT_EQ(printed, c.offset + " " + c.values + " " + printed_chars);
    EXPECT_EQ(saved, c.offset + " " + c.values + " " + saved_chars);
    // The 72 and 89 characters that the header of dumps.h gives.
    EXPECT_EQ(printed.size(), c.output_hex ? 72u : 89u);
    EXPECT_EQ(saved.size(), printed.size());
  }
}

// The offsets that the dumps write themselves, in both forms: a decimal offset whole,
// however many digits it takes (the screen's column keeps only the last seven), across
// the step from seven digits to eight and at ten; a hexadecimal one in six digits.
TEST_F(Dumps, OffsetsOfTheWrittenRows) {
  struct Case {
    int output_hex;
    int64_t view_offset;
    std::string first, second;  // the offsets of rows 0 and 1
  };
  // 9999984 + 16 gives eight digits, written whole; 0xFFFFF0 + 16 is shown in six digits as
  // 000000.
  const Case cases[] = {
      {0, 9999984, "9999984", "10000000"},
      {0, 4294967264, "4294967264", "4294967280"},
      {1, 0xFFFFF0, "FFFFF0", "000000"},
  };
  EditorMachine machine("", machine_options());
  toolbox::vars().output_file = "C:\\ROWS.TXT";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.first);
    // 32 bytes make the two rows that last_row 1 writes.
    editor_state(c.output_hex, std::string(32, 'A'), c.view_offset);
    const std::string values = repeated(c.output_hex ? "41 " : "065 ", 16) + " " + std::string(16, 'A');
    // Compared from the header's CR LF: the header's end, the empty line, then the two rows.
    const std::string written_rows = kCrLf + kCrLf + c.first + " " + values + kCrLf + c.second + " " + values + kCrLf;
    // The printer file is appended to, so it is removed for each case to hold this case's printout
    // alone.
    std::filesystem::remove(printer_file());
    print_buffer_dump("T", kKindLength, false, 1);
    const std::string printed = read_file(printer_file());
    // Starting at the first CR LF skips the set-up bytes and the header line.
    EXPECT_EQ(printed.substr(printed.find(kCrLf)), written_rows + kClosing);
    save_buffer_dump("T", kKindLength, 1);
    const std::string saved = read_file(host_file("ROWS.TXT"));
    // append_dump stays false, so each case's save replaces the file; the saved form ends with one
    // more CR LF.
    EXPECT_EQ(saved.substr(saved.find(kCrLf)), written_rows + kCrLf);
  }
}

TEST_F(Dumps, EveryByteInBothForms) {
  EditorMachine machine("", machine_options());
  editor_state(1, testing::counting_buffer());
  for (int b = 0; b < 256; ++b) {
    // Byte b of the counting buffer lies in row b / 16, column b % 16.
    vars().dump_row = b / 16;
    // A six-character offset, its blank, 48 value characters and a blank come before the
    // characters; an empty offset text moves each index six places left, to 56 + b % 16.
    const size_t at = 6 + 1 + 48 + 1 + b % 16;
    const char printed = dump_row_text("", RowForm::kPrinted)[at - 6];
    const char saved = dump_row_text("", RowForm::kSaved)[at - 6];
    const bool dot = b < 32 || (b >= 127 && b < 160);
    EXPECT_EQ(printed, dot ? '.' : static_cast<char>(b)) << b;
    const bool mark = b == 9 || b == 10 || b == 11 || b == 13;
    EXPECT_EQ(saved, mark ? '\xF9' : static_cast<char>(b)) << b;
  }
}

// The whole printout of a sector: set-up, header, empty line, 32 rows, closing bytes,
// appended to what the printer file held.
TEST_F(Dumps, PrintedDumpBytesReachThePrinter) {
  // Prefilled so the check shows that the printout is added after what the printer file held.
  write_file(printer_file(), "earlier|");
  for (int hex : {1, 0}) {
    SCOPED_TRACE(hex);
    {
      // A fresh machine for each base, ended before the file is rewritten.
      EditorMachine machine("", machine_options());
      editor_state(hex, testing::counting_buffer());
      vars().sector_region = "(1st FAT)";
      // last_row 31 writes 32 rows, the 512 bytes of a sector.
      print_buffer_dump("Drive A/Sector #5", kKindRegion, false, 31);
      EXPECT_FALSE(platform::channel_open(3));
      // dump_row is left one past the last row written.
      EXPECT_EQ(vars().dump_row, 32);
      // A batch dump's notice stands on the status line at (8, 448).
      EXPECT_TRUE(shows_text(8, 448, "To Printer ...", 14, 0));
      const std::string expected = "earlier|" + kSetup + "Drive A/Sector #5 (1st FAT)" + std::string(12, ' ') +
                                   "Tue, Dec 10/24" + std::string(4, ' ') + "13:05:08" + kCrLf + kCrLf +
                                   rows(0, 31, 0, RowForm::kPrinted) + kClosing;
      EXPECT_EQ(read_file(printer_file()), expected);
      // The last row starts at 0x1F0, which is 496 in decimal.
      const std::string last_row = hex ? "0001F0 F0 F1 F2 F3 F4 F5 F6 F7 F8 F9 FA FB FC FD FE FF  \xF0\xF1\xF2\xF3"
                                       : "    496 240 241 242 243 244 245 246 247 248 249 250 251 252 253 254 255  \xF0";
      EXPECT_NE(expected.find(kCrLf + last_row), std::string::npos);
      // A ready printer raises no alert.
      EXPECT_EQ(platform::count_records("alert"), 0);
    }
    write_file(printer_file(), "earlier|");
  }
}

TEST_F(Dumps, MemoryFormUsesTheNumericDate) {
  EditorMachine machine("", machine_options());
  // 100 bytes at offset 512; last row 100 / 16 - 1 = 5 prints 96 of them, so the last 4 are left
  // out.
  editor_state(1, testing::counting_buffer().substr(0, 100), 512);
  // interactive true, so the notice is drawn in the prompt box and has to be erased afterwards.
  print_buffer_dump_numeric_date("Memory Dump", kKindOffset, true, 100 / 16 - 1);
  const std::string text = read_file(printer_file());
  const std::string header = "Memory Dump    (offset: 512)" + std::string(12, ' ') + "10.12.2024" +
                             std::string(4, ' ') + "13:05:08";
  EXPECT_EQ(text, kSetup + header + kCrLf + kCrLf + rows(0, 5, 512, RowForm::kPrinted) + kClosing);
  // The notice in the prompt box is gone again.
  EXPECT_TRUE(area_is(492, 437, 492 + 12 * 8 - 1, 452, 0));
}

TEST_F(Dumps, HeaderKindsAndAShortBuffer) {
  EditorMachine machine("", machine_options());
  editor_state(1, "AB");
  vars().file_length = 70000;
  vars().view_offset = 1048576;
  vars().sector_region = "(Root)";
  const std::string tail = std::string(12, ' ') + "D" + std::string(4, ' ') + "13:05:08";
  EXPECT_EQ(dump_header_line("f.txt", kKindLength, "D"), "f.txt (70000 bytes)" + tail);
  EXPECT_EQ(dump_header_line("T", kKindOffset, "D"), "T    (offset: 1048576)" + tail);
  EXPECT_EQ(dump_header_line("T", kKindRegion, "D"), "T (Root)" + tail);
  // A kind outside the three adds no text.
  EXPECT_EQ(dump_header_line("T", 0, "D"), "T" + tail);
  // A row past the buffer's end is written as zeros.
  vars().dump_row = 0;
  // Bytes past the buffer's end are zero values and, in the saved form, NUL characters.
  EXPECT_EQ(dump_row_text("X", RowForm::kSaved), "X 41 42 " + repeated("00 ", 14) + " AB" + std::string(14, '\0'));
}

TEST_F(Dumps, NoRowsForALastRowBelowZero) {
  EditorMachine machine("", machine_options());
  // 15 bytes give last row 15 / 16 - 1 = -1.
  editor_state(1, testing::counting_buffer().substr(0, 15));
  print_buffer_dump("Memory Dump", kKindOffset, false, 15 / 16 - 1);
  const std::string text = read_file(printer_file());
  // Nothing stands between the empty line after the header and the closing bytes.
  EXPECT_EQ(text.substr(text.size() - 4 - kClosing.size()), kCrLf + kCrLf + kClosing);
  EXPECT_EQ(text.find("000000 "), std::string::npos);
}

TEST_F(Dumps, PrinterNotReady) {
  // No printer option, so the printer is not ready; Enter answers the alert.
  EditorMachine machine("key Enter", machine_options(false));
  editor_state(1, testing::counting_buffer());
  print_buffer_dump("Drive A/Sector #0", kKindRegion, true, 31);
  EXPECT_EQ(record_details("alert"), std::vector<std::string>{"Ed||Printer not ready!\t_Abort\t1"});
  EXPECT_EQ(platform::count_records("bell"), 1);
  // The Enter key chose the alert's only button.
  EXPECT_EQ(toolbox::vars().dialog_choice, 1);
  EXPECT_FALSE(platform::channel_open(3));
  // Nothing was opened, so no printer file was created.
  EXPECT_FALSE(std::filesystem::exists(printer_file()));
}

// A printer that fails while printing (the printer device is /dev/full): an editor's
// print shows "Printer not ready!" and goes on; a batch dump still ends with error 57.
TEST_F(Dumps, PrinterFailingWhilePrinting) {
  for (const bool interactive : {true, false}) {
    SCOPED_TRACE(interactive);
    Options options = machine_options(false);
    // Writes to /dev/full fail, so the printer fails while it prints.
    options.push_back({"printer", "/dev/full"});
    EditorMachine machine("key Enter", options);
    editor_state(1, testing::counting_buffer());
    if (interactive) {
      print_buffer_dump("Drive A/Sector #0", kKindRegion, true, 31);
      EXPECT_EQ(record_details("alert"), std::vector<std::string>{"Ed||Printer not ready!\t_Abort\t1"});
      // The notice at (492, 452) has been covered by blanks.
      EXPECT_TRUE(shows_text(492, 452, std::string(12, ' '), 0, 0));  // the notice removed
      EXPECT_FALSE(platform::channel_open(3));
    } else {
      try {
        print_buffer_dump("Drive A/Sector #0", kKindRegion, false, 31);
        // Reached only if the batch print returned without raising an error.
        ADD_FAILURE() << "the printer error was not raised";
      } catch (const platform::UnhandledError& e) {
        EXPECT_EQ(e.number(), platform::error::kPrinter);
      }
    }
  }
}

TEST_F(Dumps, SavedDumpCreatesThenAppends) {
  // Old contents that the first save, with append_dump false, has to replace.
  write_file(host_file("DUMP.TXT"), "old contents to be replaced");
  EditorMachine machine("", machine_options());
  editor_state(0, testing::counting_buffer());
  toolbox::vars().output_file = "C:\\DUMP.TXT";
  vars().sector_region = "(Boot)";
  const std::string date_time = std::string(12, ' ') + "10.12.2024" + std::string(4, ' ') + "13:05:08";
  // The title's trailing blank plus the region's leading blank give two blanks before "(Boot)".
  save_buffer_dump("Drive A/Sector #0 ", kKindRegion, 31);
  const std::string first = "Drive A/Sector #0  (Boot)" + date_time + kCrLf + kCrLf + rows(0, 31, 0, RowForm::kSaved) + kCrLf;
  EXPECT_EQ(read_file(host_file("DUMP.TXT")), first);
  EXPECT_TRUE(shows_text(8, 448, "To Disk ...", 14, 0));
  EXPECT_FALSE(platform::channel_open(3));

  vars().append_dump = true;
  // 512 LF bytes with last row 0: one row, decimal 010 sixteen times, and sixteen 0xF9 marks.
  vars().edit_buffer = std::string(512, '\x0A');
  save_buffer_dump("Drive A/Sector #1 ", kKindRegion, 0);
  const std::string second = "Drive A/Sector #1  (Boot)" + date_time + kCrLf + kCrLf + "      0 " +
                             repeated("010 ", 16) + " " + std::string(16, '\xF9') + kCrLf + kCrLf;
  EXPECT_EQ(read_file(host_file("DUMP.TXT")), first + second);
  // Every line of the file ends in CR LF and has no other line end in it.
  const std::string all = read_file(host_file("DUMP.TXT"));
  size_t lines = 0;
  // Counts every LF and checks that a CR comes just before it.
  for (size_t at = 0; (at = all.find('\n', at)) != std::string::npos; ++at, ++lines) EXPECT_EQ(all[at - 1], '\r');
  // First dump: header and empty line, 32 rows, closing empty line; second: header and empty line,
  // one row, closing empty line; 39 in all.
  EXPECT_EQ(lines, 2u + 32u + 1u + 2u + 1u + 1u);
}

// A dump in pieces: one header with the offset before the first piece, the rows of each
// piece at its own offsets, then the closing, in both the printed and the saved form.
TEST_F(Dumps, RowsComeInPieces) {
  EditorMachine machine("", machine_options());
  // The header must show 0x1000, that is 4096, which view_offset holds before the first piece.
  editor_state(1, "", 0x1000);
  toolbox::vars().output_file = "C:\\PIECES.TXT";
  const std::string counting = testing::counting_buffer();
  // Each call makes a new source, since one dump uses up its piece counter.
  auto two_pieces = [&] {
    return DumpPieces([&, piece = 0]() mutable -> int32_t {
      if (piece == 2) return 0;
      // Pieces start at 0x1000 and 0x1200.
      vars().view_offset = 0x1000 + 0x200 * piece;
      // Piece 0 takes 512 bytes from 0; piece 1 takes 48 bytes from 256, which are 0..47 again
      // since byte k is k mod 256.
      vars().edit_buffer = counting.substr(256 * static_cast<size_t>(piece), piece == 0 ? 512 : 48);
      // 32 rows for the first piece, 3 rows (48 bytes) for the second, then 0 ends the rows.
      return piece++ == 0 ? 32 : 3;
    });
  };
  const std::string date_time = std::string(12, ' ') + "10.12.2024" + std::string(4, ' ') + "13:05:08";
  const std::string header = "Memory Dump    (offset: 4096)" + date_time + kCrLf + kCrLf;
  // The second piece holds the bytes 0..47 again, from 256 of the counting buffer.
  auto expected_rows = [&](RowForm form) {
    vars().edit_buffer = counting;
    std::string text = rows(0, 31, 0x1000, form);
    vars().edit_buffer = counting.substr(256, 48);
    return text + rows(0, 2, 0x1200, form);
  };

  print_buffer_dump_numeric_date("Memory Dump", kKindOffset, false, two_pieces());
  const std::string printed = expected_rows(RowForm::kPrinted);
  EXPECT_EQ(read_file(printer_file()), kSetup + header + printed + kClosing);

  // The pieces left view_offset at 0x1200; the header of the next dump must read 0x1000 again.
  vars().view_offset = 0x1000;
  save_buffer_dump("Memory Dump", kKindOffset, two_pieces());
  const std::string saved = expected_rows(RowForm::kSaved);
  // The saved form has no set-up or closing bytes but ends with one more CR LF.
  EXPECT_EQ(read_file(host_file("PIECES.TXT")), header + saved + kCrLf);
}

TEST_F(Dumps, SavedDumpOnAFatImageIsReadByTheOutsideTools) {
  namespace ft = platform::testing;
  const ft::ImageSpec image = ft::make_floppy(folder_.file("a.img"));
  Options options = machine_options();
  options.push_back({"drive", "A=" + image.path});
  {
    EditorMachine machine("", options);
    editor_state(1, testing::counting_buffer(), 0x200);
    toolbox::vars().output_file = "A:\\MEM.TXT";
    save_buffer_dump("Memory Dump", kKindOffset, 31);
  }
  // Reads the file back with an outside FAT tool, not through the machine.
  const std::string text = ft::mtype(image, "MEM.TXT");
  EXPECT_EQ(text.substr(0, 28), "Memory Dump    (offset: 512)");
  EXPECT_NE(text.find("0003F0 F0 F1 F2 F3 F4 F5 F6 F7 F8 F9 FA FB FC FD FE FF  \xF0\xF1"), std::string::npos);
  // Header of 28 + 12 + 10 + 4 + 8 characters and its CR LF, the empty line, 32 rows of 72
  // characters plus CR LF, and the closing CR LF.
  EXPECT_EQ(text.size(), 28 + 12 + 10 + 4 + 8 + 2 + 2 + 32 * 74 + 2);
  // The image holds no file system errors after the save.
  EXPECT_EQ(ft::fsck_problems(image), "");
}

TEST_F(Dumps, CountPrompts) {
  {
    // Six digits are typed but the prompt takes five.
    EditorMachine machine("type 123456\nkey Enter", machine_options());
    editor_state(1, "");
    toolbox::vars().color_status_line = 4;
    // At view_offset 1048576 the largest count is 65536, five digits.
    vars().view_offset = 1048576;
    ask_dump_count();
    EXPECT_EQ(toolbox::vars().input_prompt, "MEMORY DUMP  How Many (max: 65536)? ");
    EXPECT_EQ(toolbox::vars().input_max_length, 5);
    EXPECT_EQ(toolbox::vars().input_mode, 2);
    EXPECT_EQ(vars().input_answer, "12345");
    EXPECT_EQ(toolbox::vars().input_x, 8);
    EXPECT_EQ(toolbox::vars().input_y, 448);
    // The red line in colour 4 spans the whole width at y 430.
    EXPECT_TRUE(area_is(0, 430, 639, 430, 4));
  }
  {
    EditorMachine machine("type 28801\nkey Enter", machine_options());
    editor_state(1, "");
    // 2880 sectors allow four digits, so the typed 28801 gives 2880.
    vars().total_sectors = 2880;
    ask_sector_dump_count();
    EXPECT_EQ(toolbox::vars().input_prompt, "SECTOR DUMP  How Many?: ");
    EXPECT_EQ(toolbox::vars().input_max_length, 4);
    EXPECT_EQ(vars().input_answer, "2880");
    EXPECT_TRUE(area_is(0, 430, 639, 430, 4));
  }
}

}  // namespace
}  // namespace hexedit
