/*
 * Builds what the sector editor's tests need. Each run starts the program in a numbered subfolder
 * of its own, with the printer option added. Script pieces open the editor at a START sector and
 * click into the value or character pane. expected_rows rebuilds dump text byte by byte from hex2,
 * offset_text and dump_char. first_sector_of follows the boot geometry and a root directory entry
 * to a file's first sector.
 */
#include "sector-editor/test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <regex>

#include "disk/test_support.h"
#include "platform/testing/boot_sector.h"

namespace sector_editor::testing {
namespace {

using platform::testing::word_at;

std::string hex2(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02X", value);
  return text;
}

std::string offset_text(int offset, bool hex) {
  char text[16];
  std::snprintf(text, sizeof text, hex ? "%06X" : "%7d", offset);
  return text;
}

char dump_char(uint8_t b, bool printed) {
  // Printed dumps show bytes 0 to 31 and 127 to 159 as '.'. Saved dumps keep every byte except 9,
  // 10, 11 and 13, which become 249.
  if (printed) return b <= 31 || (b >= 127 && b <= 159) ? '.' : static_cast<char>(b);
  return b == 9 || b == 10 || b == 11 || b == 13 ? static_cast<char>(249) : static_cast<char>(b);
}

}  // namespace

std::vector<std::string> alert_texts(const ProgramRun& run) {
  std::vector<std::string> texts;
  // Each alert detail holds its text before the first tab. The buttons and result after the tab
  // are dropped.
  for (const std::string& detail : run.details("alert")) texts.push_back(detail.substr(0, detail.find('\t')));
  return texts;
}

ProgramRun Machine::run(const std::string& script) const {
  // The counter gives each run of one test process its own folder, run1, run2 and so on, so a
  // later run's logs do not replace an earlier one's.
  static int serial = 0;
  const std::string folder = file("run" + std::to_string(++serial));
  std::filesystem::create_directories(folder);
  platform::testing::ProgramOptions options = options_;
  options.emplace_back("printer", printer_file());
  return platform::testing::run_suite_program("sector-editor", script, options, folder);
}

std::string open_at(char base, char output, char drive, int32_t start, bool removable) {
  std::string script = std::string("key ") + base + "\nkey " + output + "\nkey " + drive + "\n";
  if (removable) script += "key c\n";
  return script + "key Esc\ntype " + std::to_string(start) + "\nkey Enter\n";
}

std::string click_value(int row, int column) {
  // Value cells are 26 pixels apart across and rows 12 down. Byte (3, 2) is clicked at 122 86.
  return "click " + std::to_string(70 + 26 * column) + " " + std::to_string(50 + 12 * row) + "\n";
}

std::string click_char(int row, int column) {
  return "click " + std::to_string(491 + 8 * column) + " " + std::to_string(50 + 12 * row) + "\n";
}

int32_t first_sector_of(const ImageSpec& image, const std::string& name_11) {
  const platform::testing::BootGeometry g = platform::testing::boot_geometry_of(image);
  const std::string directory = disk::testing::volume_bytes(image, g.root_start, 32 * g.root_entries);
  // Each 32-byte entry has its 11-character name first and its first cluster as a word at 0x1A.
  // Clusters count from 2, so cluster 5 with 4 sectors per cluster starts 12 sectors after
  // data_start.
  for (size_t at = 0; at + 32 <= directory.size(); at += 32)
    if (directory.compare(at, 11, name_11) == 0)
      return static_cast<int32_t>(g.data_start + (word_at(directory, at + 0x1A) - 2) * g.sectors_per_cluster);
  ADD_FAILURE() << "no " << name_11 << " in the root directory";
  return -1;
}

std::string expected_rows(const std::string& sector, bool hex, bool printed) {
  std::string rows;
  for (int r = 0; r < 32; ++r) {
    std::string values, characters;
    for (int c = 0; c < 16; ++c) {
      const auto b = static_cast<uint8_t>(sector[static_cast<size_t>(16 * r + c)]);
      if (hex) {
        values += hex2(b) + " ";
      } else {
        char digits[8];
        std::snprintf(digits, sizeof digits, "%03u ", b);
        values += digits;
      }
      characters += dump_char(b, printed);
    }
    rows += offset_text(16 * r, hex) + " " + values + " " + characters + "\r\n";
  }
  return rows;
}

std::vector<std::string> dump_titles(const std::string& text) {
  std::vector<std::string> titles;
  // A title runs from "Drive " to the next four blanks. The search resumes one past the last
  // match.
  for (size_t at = text.find("Drive "); at != std::string::npos; at = text.find("Drive ", at + 1))
    titles.push_back(text.substr(at, text.find("    ", at) - at));
  return titles;
}

std::string without_times(const std::string& text) {
  static const std::regex time("[0-2][0-9]:[0-5][0-9]:[0-5][0-9]");
  return std::regex_replace(text, time, "hh:mm:ss");
}

}  // namespace sector_editor::testing
