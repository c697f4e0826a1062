// The directory reader: the directory named by current_path as the browser's listing.
//
// ListingLine, one per entry, 44 columns numbered from 1 (blanks where nothing is named):
//   1-8    the name part (before the dot), or the whole name when it has none, and ".."
//   10-12  the extension
//   13-21  the size right-aligned (its last nine digits), "<DIR>" in 17-21 for a
//          directory, "<NAME>" in 16-21 for the volume label, "0" in 21 for ".."
//   23-30  the date MM/DD/YY
//   32-39  the time hh:mm:ss
// File names and the volume label in lower case, directory names as DOS gives them.
//
//   readme   txt     1234 01/02/95 13:05:08
#pragma once

#include <cstdint>

namespace browser {

// Width of a ListingLine.
inline constexpr int32_t kListingLineWidth = 44;

// Lists current_path ("C:\DOS\"): every entry but "." with its attribute byte, at most
// 1024 (the alert "First 1000 entries only!" when the limit is reached), sorted byte by
// byte; rows up to 25 padded with blank filler rows of attribute 0. Sets listing_lines,
// listing_attributes, listing_count, listing_entries, listing_top (0) and entry_name (the
// last name read); listing_cursor is the caller's (clear_marks). A path that cannot be
// read, or a drive without a disk, gives an empty listing without a message.
void read_directory();

}  // namespace browser
