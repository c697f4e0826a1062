// The program-wide variables of the directory browser: the listing that the directory
// reader builds, the window's layout and cursor, the loop's input, and the browser's
// outcome. The shared contract variables (current_path, drive_letters, the colours,
// program_title ...) stay in toolbox::vars().
//
// A program has exactly one instance, reached through vars(); nothing in it is freed
// before the program ends. Tests start from a fresh state with reset_vars().
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace browser {

// The listing arrays hold the indices 0 to kListingLimit.
inline constexpr int32_t kListingLimit = 1024;
// Rows the window shows.
inline constexpr int32_t kVisibleRows = 24;

struct BrowserVars {
  // --- The listing (read_directory) --------------------------------------------------
  std::vector<std::string> listing_lines =      // one 44-column ListingLine per row
      std::vector<std::string>(kListingLimit + 1);
  std::vector<int32_t> listing_attributes =     // the DOS attribute byte of each row, 0 for filler
      std::vector<int32_t>(kListingLimit + 1);
  int32_t listing_count = 0;                    // entries read, 0 to 1024
  int32_t listing_entries = 0;                  // listing_count as it was after the sort

  // --- The window (draw_browser_window) ------------------------------------------------
  int32_t window_origin_x = 0;                  // set by the program: 2
  int32_t window_origin_y = 0;                  // set by the program: 32
  int32_t scrollbar_x = 0;                      // window_origin_x + 23 x char_width
  int32_t window_bottom_y = 0;                  // window_origin_y + 25 x char_height
  int32_t scroll_zone_height = 0;               // height of each of the two page tracks
  int32_t listing_top = 0;                      // index of the entry in the first visible row
  int32_t listing_cursor = 0;                   // the cursor's visible row, 0 to 23

  // --- The loop (browse) ---------------------------------------------------------------
  bool browser_done = false;                    // ends browse
  int32_t selected_row = 0;                     // the row handed to the open-entry action;
                                                // in the drive chooser the drive index (0 = A)
  int32_t key_code = 0;                         // scan code x 256 + character, 0 = none
  int32_t mouse_x = 0;
  int32_t mouse_y = 0;
  uint8_t mouse_buttons = 0;                    // 1 left, 2 right

  // --- The outcome ---------------------------------------------------------------------
  std::string entry_name;                       // the chosen entry as NAME.EXT, "" when none
  bool browser_cancelled = false;               // closed without a choice (file programs)
  bool label_chosen = false;                    // the volume label was chosen (file-editor)
  int32_t entry_attribute = 0;                  // attribute of the chosen entry (file-trace)
  bool browser_accepted = false;                // the listed directory was accepted (directory tools)
};

// The program's one instance.
BrowserVars& vars();

// A fresh state: empty listing arrays of 1025 rows, every other variable 0, FALSE or "".
void reset_vars();

}  // namespace browser
