// The three outputs of the long texts in text_lines (the sector dump, the file trace): the
// viewer that shows them in a full-screen text window and owns its event loop, the
// printed copy on "LPT1:" and the saved copy in a text file.
//
// The caller fills text_lines and text_line_count and sets text_line_width,
// text_page_rows and text_page_columns (state.h) first.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace disk {

// How a viewer takes its events and shrinks its window.
struct ViewerForm {
  // FALSE: poll once a pass, the right button read before the event (sector dump).
  // TRUE: wait up to 10 timer ticks for an event, the right button read after it (file trace).
  bool wait_for_events = false;
  // The title-bar box: shrink_window or shrink_window_titled.
  void (*shrink)(int32_t n) = nullptr;
};
extern const ViewerForm kPollingViewer;  // shrink_window
extern const ViewerForm kWaitingViewer;  // shrink_window_titled

// Opens window n over the whole screen with every element, title program_title and info
// line `info`, shows the lines from the first line and column, and runs the event loop:
// the cursor keys, PgUp, PgDn, Home and End scroll (a key outside these applies the last
// scroll action again), the scroll bars scroll, the title bar's boxes shrink, enlarge and
// close, a click in the work area restores a shrunk window, moves and size changes are
// applied. Esc, Alt+F4, the close box or the right button alone end it; the window stays
// open. After every event it waits until no mouse button is held.
void view_text_lines(int32_t n, const std::string& info, const ViewerForm& form);

// The printed copy: when the printer is ready, the status line ("To Printer"), then on
// channel 3 opened on "LPT1:" the printer's set-up bytes, program_title + " " + header,
// an empty line, every line with CR LF and the closing bytes. Otherwise the printer's
// not-ready alert and nothing printed.
void print_text_lines(const std::string& header, void (*status_line)(std::string));

// The saved copy: the file chosen with ask_output_file_plain (nothing when none; the
// files the lines are made from, `sources`, are refused there), the status line ("To
// Disk"), then program_title + " " + header, an empty line and every line, each ended by
// CR LF, in the file created or emptied on channel 3.
void save_text_lines(const std::string& header, void (*status_line)(std::string),
                     const std::vector<std::string>& sources = {});

}  // namespace disk
