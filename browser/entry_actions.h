// What the browser does with a chosen row in the programs that choose a file: ".." lists
// the parent directory, a directory row lists that directory, a file (or the volume
// label) ends the browser with its name in entry_name, and a blank filler row rings the
// bell. browse calls the program's action after setting selected_row; the entry is
// listing_top + selected_row.
#pragma once

#include <cstdint>
#include <string>

namespace browser {

// The name in the first 12 columns of a ListingLine in NAME.EXT form ("readme.txt"), or
// the bare name when the extension columns are blank ("DOS", "makefile", "..").
std::string listing_to_filename(const std::string& t);

// The directory that opening entry e lists: for ".." the parent of current_path
// (C:\DOS\SUB\ gives C:\DOS\; a root stays as it is), for a directory current_path + its
// name + "\"; "" for a file, the volume label or a blank filler row.
std::string entered_path(int32_t e);

// file-editor's action. A file or the volume label: the row is highlighted, entry_name
// and label_chosen are set, and after about half a second the screen is cleared and the
// browser ends. A blank filler row rings the bell and the browser goes on.
void open_browser_entry(int32_t x, int32_t y);

// file-trace's action: the same, but a chosen entry leaves its attribute in
// entry_attribute (label_chosen untouched), and a blank filler row rings the bell and
// ends the browser with entry_name "".
void choose_file_entry(int32_t x, int32_t y);

}  // namespace browser
