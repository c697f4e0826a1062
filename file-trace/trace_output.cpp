#include "file-trace/trace_output.h"

#include "disk/state.h"
#include "disk/text_output.h"
#include "file-trace/state.h"
#include "platform/memory/memory.h"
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

// The traced file and the store file that holds its FAT are what the trace is made from:
// the output may replace or move aside neither.
void save_trace() {
  disk::save_text_lines(vars().trace_header, &toolbox::show_status_line,
                        {vars().trace_file_path, platform::store_file()});
}

}  // namespace file_trace
