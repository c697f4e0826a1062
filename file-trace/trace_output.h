// The three outputs of the file trace: the trace lines (text_lines, text_line_count) under
// the heading trace_header, in a full-screen scrollable window, on the printer or in a
// text file.
#pragma once

#include <cstdint>

namespace file_trace {

// The viewer in window n over the whole screen (pages of 29 lines and 39 columns, lines
// 75 wide), title program_title, info line trace_header. It waits up to 10 timer ticks for
// each event and then reads the right button, so a right click alone ends it; Esc,
// Alt+F4 and the close box too. The window stays open.
void show_trace_window(int32_t window);

// On "LPT1:": the printer's set-up bytes, program_title + " " + trace_header, an empty
// line, the lines with CR LF and the closing bytes, after "To Printer ..." on the status
// line; "Printer not ready!" and nothing printed when the printer is not ready.
void print_trace();

// The same text without the printer's bytes in the file chosen in the file selector
// (nothing when none is chosen), after "To Disk ...". The traced file (trace_file_path)
// and the block store's file in use are refused there as the output or its backup name.
void save_trace();

}  // namespace file_trace
