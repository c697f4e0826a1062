/*
 * Acts on the row the user picked in the browser. open_entry turns a directory or ".." row into a
 * new listing, a filler row into a bell, and any other entry into a chosen name that ends the
 * browser. EntryRules carries how the two public actions differ, and every step reads and writes
 * the shared browser state from vars().
 */
#include "browser/entry_actions.h"

#include "browser/browser_window.h"
#include "browser/directory_reader.h"
#include "browser/state.h"
#include "platform/bios/clock.h"
#include "platform/dos/dos.h"
#include "platform/vga/screen.h"
#include "platform/bios/sound.h"
#include "toolbox/state.h"

namespace browser {
namespace {

// At about 18.2 BIOS ticks a second, nine ticks are about half a second.
constexpr int kChosenRowTicks = 9;  // how long a chosen row stays highlighted
constexpr size_t kNameColumns = 12;

// How the two file programs' actions differ.
struct EntryRules {
  bool read_before_path;  // list the new directory before drawing its path
  bool filler_ends;       // a blank filler row ends the browser without a name
  bool sets_label;        // a chosen entry sets label_chosen (else entry_attribute)
};

std::string trimmed(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// An index outside the listing gives a static empty string, which callers still cut with substr
// and compare.
const std::string& row_line(int32_t e) {
  static const std::string kNone;
  const auto& lines = vars().listing_lines;
  return e >= 0 && static_cast<size_t>(e) < lines.size() ? lines[e] : kNone;
}

void list_directory(int32_t x, int32_t y, const std::string& path, const EntryRules& rules) {
  // clear_marks runs first so the new listing opens with the cursor on row 0.
  clear_marks();
  toolbox::vars().current_path = path;
  if (rules.read_before_path) {
    read_directory();
    draw_path_line(x, y);
  } else {
    draw_path_line(x, y);
    read_directory();
  }
  draw_listing(x, y);
  draw_cursor_line(x, y);
}

void choose_entry(int32_t x, int32_t y, int32_t e, const EntryRules& rules) {
  auto& b = vars();
  // selected_row is a screen row, so the cursor goes there while e stays the listing index.
  b.listing_cursor = b.selected_row;
  draw_cursor_line(x, y);
  b.entry_name = listing_to_filename(row_line(e).substr(0, kNameColumns));
  if (rules.sets_label) b.label_chosen = (b.listing_attributes[e] & platform::kVolumeLabel) != 0;
  else b.entry_attribute = b.listing_attributes[e];
  platform::pause_ticks(kChosenRowTicks);
  platform::clear_screen(toolbox::vars().color_background);
  b.browser_done = true;
}

void open_entry(int32_t x, int32_t y, const EntryRules& rules) {
  auto& b = vars();
  // With listing_top 20 and selected_row 3, this opens entry 23.
  const int32_t e = b.listing_top + b.selected_row;
  // Directories and ".." are tested first, so they never end the browser as a chosen entry.
  if (const std::string path = entered_path(e); !path.empty()) {
    list_directory(x, y, path, rules);
  } else if (e >= b.listing_count) {
    platform::bell();
    draw_cursor_line(x, y);
    if (rules.filler_ends) {
      // The last directory read left the name of its last entry here.
      b.entry_name.clear();
      b.browser_done = true;
    }
  } else {
    choose_entry(x, y, e, rules);
  }
}

}  // namespace

std::string listing_to_filename(const std::string& t) {
  std::string text = t;
  text.resize(kNameColumns, ' ');
  // A blank column 10 means no extension: "makefile    " trims to "makefile" and ".." stays "..".
  if (text[9] == ' ') return trimmed(text);
  return trimmed(text.substr(0, 8)) + "." + trimmed(text.substr(9, 3));
}

std::string entered_path(int32_t e) {
  const std::string& line = row_line(e);
  const std::string& path = toolbox::vars().current_path;
  if (line.compare(0, 2, "..") == 0) {
    const std::string t = path.substr(0, path.empty() ? 0 : path.size() - 1);
    const size_t k = t.rfind('\\');
    return k == std::string::npos ? path : t.substr(0, k + 1);
  }
  const auto& attributes = vars().listing_attributes;
  // Filler rows have attribute 0, so they give "" like files.
  if (e >= 0 && static_cast<size_t>(e) < attributes.size() && (attributes[e] & platform::kDirectory))
    return path + listing_to_filename(line.substr(0, kNameColumns)) + "\\";
  return {};
}

void open_browser_entry(int32_t x, int32_t y) {
  open_entry(x, y, {.read_before_path = false, .filler_ends = false, .sets_label = true});
}

void choose_file_entry(int32_t x, int32_t y) {
  open_entry(x, y, {.read_before_path = true, .filler_ends = true, .sets_label = false});
}

}  // namespace browser
