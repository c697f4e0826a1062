/*
 * Runs the file editor inside the toolbox frame, which calls set_browser_start_values and then
 * choose_and_process_file. The browser leaves the chosen entry in browser::vars(). By the output
 * device, that entry is then edited or dumped.
 */
#include "file-editor/file_editor.h"

#include "browser/browser_loop.h"
#include "browser/browser_window.h"
#include "browser/state.h"
#include "file-editor/file_dump.h"
#include "file-editor/file_window.h"
#include "file-editor/frames.h"
#include "file-editor/state.h"
#include "platform/dialogs/dialogs.h"
#include "platform/vga/screen.h"
#include "platform/bios/sound.h"
#include "platform/runtime/texts.h"
#include "toolbox/frame.h"
#include "toolbox/output_file.h"
#include "toolbox/state.h"

namespace file_editor {
namespace {


void process_chosen_file() {
  // A too-large file stops here, before any question or output.
  if (refuse_too_large_file()) return;
  switch (toolbox::vars().output_device) {
    case toolbox::OutputDevice::kScreen:
      edit_file();
      break;
    case toolbox::OutputDevice::kPrinter:
      if (!ask_file_dump_range()) return;
      vars().output_to_printer = true;
      dump_file();
      break;
    case toolbox::OutputDevice::kDisk:
      // The dumped file itself is refused: writing the dump would empty it before it is read.
      if (!toolbox::ask_output_file_plain({chosen_file()}) || !ask_file_dump_range()) return;
      vars().output_to_printer = false;
      dump_file();
      break;
    default:
      break;
  }
}

}  // namespace

void set_browser_start_values() {
  browser::vars().listing_top = 0;
  browser::vars().listing_cursor = 0;
}

void choose_and_process_file() {
  auto& b = browser::vars();
  b.window_origin_x = 2;
  b.window_origin_y = 32;
  browser::open_browser_window();
  browser::browse(browser::forms::kFileEditor);
  // The label test comes first: a chosen label is reported, never processed as a file. An empty
  // name without a label means the browser closed with no choice, and nothing is done.
  if (!b.entry_name.empty() && !b.label_chosen)
    process_chosen_file();
  else if (b.label_chosen)
    report_stop("This is the disk's label!!! ");
  platform::clear_screen(toolbox::vars().color_background);
}

void file_editor_main() {
  toolbox::run_frame(file_editor::frames::kFileEditor,
                     {.start_values = &set_browser_start_values, .job = &choose_and_process_file});
}

}  // namespace file_editor
