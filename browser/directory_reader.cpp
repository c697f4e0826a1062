/*
 * Builds the browser's listing from a DOS directory search on current_path. Each entry found
 * becomes a fixed-width text row, formatted by listing_line, with its attribute byte kept in a
 * parallel vector, and the two vectors are sorted together. Visible rows the directory does not
 * fill are padded with blanks.
 */
#include "browser/directory_reader.h"

#include <cstdio>
#include <string>

#include "browser/state.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dos/dos.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/texts.h"
#include "toolbox/small_dialogs.h"
#include "toolbox/state.h"

namespace browser {
namespace {

// Search attribute mask passed to find_first; with it the tests list hidden, system, directory and
// volume label entries too.
constexpr int kAllAttributes = 0x3F;
constexpr int32_t kFilledRows = 26;  // rows 0..25 always exist after a read

// Writes `text` into `line` from column `column` (counted from 1).
void put(std::string& line, int column, const std::string& text) { line.replace(column - 1, text.size(), text); }

std::string two_digits(int value) {
  char text[4];
  // The modulo keeps two digits: a DOS year of 2000 gives 20 + 80 = 100, shown as "00".
  std::snprintf(text, sizeof text, "%02d", value % 100);
  return text;
}

// The ListingLine of the entry whose name (lower-cased unless a directory) is `name`.
std::string listing_line(const std::string& name, const platform::SearchRecord& entry) {
  std::string line(kListingLineWidth, ' ');
  const size_t dot = name.find('.');
  // ".." is kept whole; otherwise its first dot would split it into an empty name and a "."
  // extension.
  if (dot != std::string::npos && name != "..") {
    put(line, 1, name.substr(0, dot));
    put(line, 10, name.substr(dot + 1));
  } else {
    put(line, 1, name);
  }
  if (name == "..") put(line, 21, "0");
  else if (entry.attribute & platform::kDirectory) put(line, 17, "<DIR>");
  else if (entry.attribute & platform::kVolumeLabel) put(line, 16, "<NAME>");
  else put(line, 13, platform::right_aligned(entry.size, 9));
  const int date = entry.date, time = entry.time;
  // FAT packed date: day in bits 0-4, month in bits 5-8, years since 1980 from bit 9, so a year
  // field of 15 prints 95.
  put(line, 23, two_digits((date >> 5) & 15) + "/" + two_digits(date & 31) + "/" + two_digits((date >> 9) + 80));
  // FAT packed time keeps the seconds halved: a field of 4 prints 08, as in 13:05:08.
  put(line, 32, two_digits(time >> 11) + ":" + two_digits((time >> 5) & 63) + ":" + two_digits((time & 31) * 2));
  return line;
}

}  // namespace

void read_directory() {
  auto& b = vars();
  const auto& t = toolbox::vars();
  b.listing_lines.assign(kListingLimit + 1, std::string());
  b.listing_attributes.assign(kListingLimit + 1, 0);
  b.listing_top = 0;
  b.listing_count = 0;

  platform::SearchRecord entry;
  int found = platform::find_first(t.current_path + "*.*", kAllAttributes, entry);
  while (found == 0 && b.listing_count < kListingLimit) {
    b.entry_name = entry.name;
    // entry_name takes every name read, "." included, but "." gets no row and does not count
    // toward the limit.
    if (b.entry_name != ".") {
      const int32_t i = b.listing_count;
      b.listing_attributes[i] = entry.attribute;
      if (!(entry.attribute & platform::kDirectory)) b.entry_name = platform::to_lower_437(b.entry_name);
      b.listing_lines[i] = listing_line(b.entry_name, entry);
      b.listing_count = i + 1;
    }
    found = platform::find_next(entry);
  }

  // Reaching the limit alerts even when the directory holds exactly that many entries.
  if (b.listing_count == kListingLimit) {
    toolbox::sound_alarm();
    platform::alert_box(platform::kIconExclamation, t.program_title + "||First 1000 entries only!", 1, "_OK!");
  }
  // Sorts only the first listing_count lines and moves each attribute along with its line.
  platform::sort_with_companion(b.listing_lines, b.listing_attributes, b.listing_count);
  b.listing_entries = b.listing_count;
  // When the search fails at once, as on a drive without a disk, this fills all 26 rows.
  for (int32_t i = b.listing_count; i < kFilledRows; ++i) {
    b.listing_lines[i] = std::string(kListingLineWidth, ' ');
    b.listing_attributes[i] = 0;
  }
}

}  // namespace browser
