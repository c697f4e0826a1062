/*
 * Shows, prints or saves the lines held in the disk state. view_text_lines resets the scroll
 * position, opens the window and loops: each pass stores one event in window_event, and
 * handle_event passes it to the text_window procedures until one ends the viewer. Printing and
 * saving share write_lines_after_header on channel 3. They differ only in the channel's target and
 * in the printer sequences written around the lines.
 */
#include "disk/text_output.h"

#include "disk/state.h"
#include "disk/text_window.h"
#include "platform/dos/dos.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/mouse.h"
#include "platform/windows/windows.h"
#include "toolbox/drawing.h"
#include "toolbox/output_file.h"
#include "toolbox/printer.h"
#include "toolbox/state.h"
#include "toolbox/system_queries.h"

namespace disk {
namespace {

// Shared by printing and saving; each opens and closes it within one call.
constexpr int kChannel = 3;
// The wait_window_event timeout used by the waiting form.
constexpr int kEventWaitTicks = 10;

// An exact comparison, so the right button held together with another button does not end the
// viewer.
bool right_button_alone() { return platform::mouse_buttons() == platform::kRightButton; }

// The scroll action of a key word; FALSE for the keys that end the viewer.
bool key_action(int key_word) {
  auto& d = vars();
  switch (key_word) {
    case platform::keys::kUp: d.scroll_action = platform::kEventArrowUp; break;
    case platform::keys::kDown: d.scroll_action = platform::kEventArrowDown; break;
    case platform::keys::kLeft: d.scroll_action = platform::kEventArrowLeft; break;
    case platform::keys::kRight: d.scroll_action = platform::kEventArrowRight; break;
    case platform::keys::kPgUp: d.scroll_action = platform::kEventTrackAbove; break;
    case platform::keys::kPgDn: d.scroll_action = platform::kEventTrackBelow; break;
    case platform::keys::kHome: d.scroll_action = kScrollHome; break;
    case platform::keys::kEnd: d.scroll_action = kScrollEnd; break;
    case platform::keys::kEsc:
    case platform::keys::kAltF4: return false;
  }
  return true;
}

// Handles the event in window_event; FALSE when it ends the viewer.
bool handle_event(int32_t n, const ViewerForm& form) {
  auto& d = vars();
  const platform::WindowEvent& e = d.window_event;
  bool go_on = true;
  switch (e.type) {
    case platform::kEventKey:
      go_on = key_action(e.key_word);
      // This also runs for Esc and Alt+F4, before the loop sees the end.
      scroll_text_window();
      break;
    // restore_window does nothing unless the window is shrunk, so clicks in a normal window are
    // ignored.
    case platform::kEventClick: restore_window(n); break;
    case platform::kEventClose: go_on = false; break;
    case platform::kEventShrink: form.shrink(n); break;
    case platform::kEventFull: toggle_window_size(n); break;
    case platform::kEventMoved: platform::move_window(n, e.message[0], e.message[1]); break;
    case platform::kEventResized:
      platform::resize_window(n, e.message[0], e.message[1]);
      redraw_text_window();
      break;
    default:
      // Scroll-bar events become the scroll action directly; the slider types take their position
      // from message[0].
      if (e.type >= platform::kEventArrowUp && e.type <= platform::kEventHorizontalSlider) {
        d.scroll_action = e.type;
        scroll_text_window();
      }
  }
  return go_on;
}

void write_lines_after_header(const std::string& header) {
  const auto& d = vars();
  // The heading line: program_title, a space, then header.
  platform::write_line(kChannel, toolbox::vars().program_title + " " + header);
  platform::write_line(kChannel, "");
  // Bounded by both the count and the vector, so a count larger than text_lines cannot index past
  // its end.
  for (int32_t i = 0; i < d.text_line_count && static_cast<size_t>(i) < d.text_lines.size(); ++i)
    platform::write_line(kChannel, d.text_lines[static_cast<size_t>(i)]);
}

}  // namespace

const ViewerForm kPollingViewer{false, &shrink_window};
const ViewerForm kWaitingViewer{true, &shrink_window_titled};

void view_text_lines(int32_t n, const std::string& info, const ViewerForm& form) {
  auto& d = vars();
  const auto& v = toolbox::vars();
  // The start position is the first line at column 1. text_window_full is set because the window
  // below opens over the whole screen.
  d.text_first_line = 0;
  d.text_column_offset = 1;
  d.text_window_full = true;
  platform::open_window(n, 0, 0, v.screen_width, v.screen_height, platform::kAllElements);
  platform::set_window_title(n, v.program_title);
  platform::set_window_info(n, info);
  // Zeroed both in the state and in the window before update_window_sliders sizes them.
  d.vertical_slider = d.horizontal_slider = 0;
  platform::set_slider_position(platform::kVerticalBar, 0);
  platform::set_slider_position(platform::kHorizontalBar, 0);
  update_window_sliders();
  redraw_text_window();
  bool end = false;
  while (!end) {
    // The polling form reads the right button before fetching; this pass still fetches and handles
    // an event before the loop stops.
    end = !form.wait_for_events && right_button_alone();
    d.window_event = form.wait_for_events ? platform::wait_window_event(kEventWaitTicks) : platform::poll_window_event();
    if (!handle_event(n, form)) end = true;
    if (form.wait_for_events && right_button_alone()) end = true;
    // Waiting for the release after every pass keeps one held click from counting again.
    toolbox::wait_mouse_release();
  }
}

void print_text_lines(const std::string& header, void (*status_line)(std::string)) {
  // On a printer that is not ready, only the alert is shown, with no status line.
  if (!toolbox::is_printer_ready()) return toolbox::report_printer_not_ready();
  status_line("To Printer");
  platform::open_channel(kChannel, 'o', "LPT1:");
  platform::write_channel(kChannel, toolbox::printer_setup_sequence());
  write_lines_after_header(header);
  platform::write_channel(kChannel, toolbox::printer_closing_sequence());
  platform::close_channel(kChannel);
}

void save_text_lines(const std::string& header, void (*status_line)(std::string),
                     const std::vector<std::string>& sources) {
  // With no file chosen it returns before the status line.
  if (!toolbox::ask_output_file_plain(sources)) return;
  status_line("To Disk");
  platform::open_channel(kChannel, 'o', toolbox::vars().output_file);
  write_lines_after_header(header);
  platform::close_channel(kChannel);
}

}  // namespace disk
