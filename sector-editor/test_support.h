// Helpers of the sector editor's tests: runs of the real sector-editor program, headless,
// on disk images in a temporary folder; the pieces of their input scripts; and what the
// tests read back from the images and from the runs' logs and screenshots.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/testing/images.h"
#include "platform/testing/program_runs.h"

namespace sector_editor::testing {

using platform::testing::ImageSpec;

using platform::testing::ProgramRun;

// The texts of the alerts a run showed, in order.
std::vector<std::string> alert_texts(const ProgramRun& run);

// A machine for the program: a temporary folder, the drives and further options, and the
// printer writing to printer.out in the folder.
class Machine {
 public:
  const std::string& folder() const { return folder_.path(); }
  std::string file(const std::string& name) const { return folder_.file(name); }
  // A platform option ("drive", "A=/tmp/x/floppy.img").
  void option(const std::string& name, const std::string& value) { options_.emplace_back(name, value); }
  std::string printer_file() const { return file("printer.out"); }
  // Runs build/bin/sector-editor headless with the script, in a folder of its own.
  ProgramRun run(const std::string& script) const;

 private:
  platform::testing::TempFolder folder_;
  platform::testing::ProgramOptions options_;
};

// The script up to the START sector: the number base ('h' or 'd'), the output ('s' screen,
// 'p' printer, 'd' disk), the drive letter, Cont at the insert-disk alert of a removable
// drive, and the START sector typed over the preset "0".
std::string open_at(char base, char output, char drive, int32_t start, bool removable);
// A click on byte (row, column) in the value pane, and in the character pane.
std::string click_value(int row, int column);
std::string click_char(int row, int column);

// The first logical sector of a file in the root directory of a FAT volume, found through
// the boot sector and the directory entry ("DATA    BIN").
int32_t first_sector_of(const ImageSpec& image, const std::string& name_11);

// The dump rows of a 512-byte sector as the suite formats them, each with CR LF: the
// offset (6 hex digits, or the decimal offset right-aligned in 7), the 16 values, and
// the 16 characters, printed (control bytes as ".") or saved (9, 10, 11, 13 as 249).
std::string expected_rows(const std::string& sector, bool hex, bool printed);

// The titles of the dumps in a printed or saved text, "Drive A/Sector #5 (1st FAT)" each
// (the header up to its blanks before the date).
std::vector<std::string> dump_titles(const std::string& text);

// `text` with every time of day (hh:mm:ss) replaced by "hh:mm:ss".
std::string without_times(const std::string& text);

}  // namespace sector_editor::testing
