#include "file-trace/trace_output.h"

#include "disk/state.h"
#include "disk/text_output.h"
#include "file-trace/state.h"
#include "toolbox/small_dialogs.h"

namespace file_trace {

void show_trace_window(int32_t window) {
  auto& d = disk::vars();
  d.text_page_columns = 39;
  d.text_page_rows = 29;
  d.text_line_width = 75;
  disk::view_text_lines(window, vars().trace_header, disk::kWaitingViewer);
}

void print_trace() { disk::print_text_lines(vars().trace_header, &toolbox::show_status_line); }

void save_trace() { disk::save_text_lines(vars().trace_header, &toolbox::show_status_line); }

}  // namespace file_trace
