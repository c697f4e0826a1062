// The sector dump: a range of logical sectors read one by one and turned into text lines
// (SectorDumpLine: "Sector #" and the number, one line per 16 bytes with the values and
// the characters, an empty line), shown in a scrollable window, printed or saved.
#pragma once

#include <cstdint>

namespace sector_tools {

// The job: drive, boot sector, memory limit, range, reads, and the output chosen by
// output_device. Leaves text_lines, text_line_count and dump_header.
void dump_sectors();

// Appends the lines of the sector in sector_buffer to text_lines from text_line_count on:
// bytes_per_sector / 16 rows of 16 values (hex "0F  " or decimal "015 ", by output_hex)
// followed by the 16 bytes as characters (by output_device: on the screen every byte as
// itself; on the printer bytes below 32 as "."; in a file 9, 10, 11 and 13 as character
// 249), then an empty line.
void format_dump_lines();

// The three outputs of text_lines under dump_header.
void view_sector_dump(int32_t window);
void print_sector_dump();
void save_sector_dump();

}  // namespace sector_tools
