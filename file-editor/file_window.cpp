#include "file-editor/file_window.h"

#include <algorithm>

#include "browser/state.h"
#include "disk/disk_error.h"
#include "file-editor/state.h"
#include "hexedit/byte_editing.h"
#include "hexedit/dumps.h"
#include "hexedit/editor_loop.h"
#include "hexedit/editor_screen.h"
#include "hexedit/state.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dos/dos.h"
#include "platform/runtime/errors.h"
#include "platform/bios/sound.h"
#include "toolbox/alert_buttons.h"
#include "toolbox/small_dialogs.h"
#include "toolbox/state.h"

namespace file_editor {
namespace {

using hexedit::Control;

constexpr int kFileChannel = 1;
constexpr int32_t kWindowBytes = 512;
constexpr int32_t kRowBytes = 16;
constexpr int32_t kLastWindowRow = 31;

// A step back below 0 rings the bell, and so does a step forward past file_length - w,
// w being the window_length of the window shown before the move; the load brings the
// offset into range.
void move_file_window(Control control) {
  auto& e = hexedit::vars();
  const int32_t step = hexedit::offset_step(control);
  e.view_offset += step;
  if (step < 0 && e.view_offset < 0) platform::bell();
  if (step > 0 && e.view_offset > e.file_length - vars().window_length) platform::bell();
  if (control == Control::kHome) e.view_offset = 0;
  if (control == Control::kEnd) e.view_offset = e.file_length - vars().window_length;
  if (control == Control::kGoto) hexedit::goto_byte();
}

void report_empty_file() {
  auto& t = toolbox::vars();
  platform::bell();
  t.alert_text = t.program_title + "||File has zero bytes! ";
  t.dialog_choice = platform::alert_box(platform::kIconExclamation, t.alert_text, 1, "_Abort");
}

// The window's place in a file of file_length bytes: the last window starts at the row
// at or below file_length - 496, so that it ends with the file's last byte (a file whose
// length is a multiple of 16 ends its last window with a row of zero bytes). A file that
// fits in one window always shows from byte 0: at 16, a file of exactly 512 bytes would
// keep its first row out of sight.
void place_file_window() {
  auto& e = hexedit::vars();
  if (e.view_offset >= e.file_length - kWindowBytes) e.view_offset = e.file_length - kWindowBytes + kRowBytes;
  if (e.file_length <= kWindowBytes) e.view_offset = 0;
  e.view_offset = std::max<int64_t>(e.view_offset, 0);
  e.view_offset = e.view_offset / kRowBytes * kRowBytes;
}

// The load step; FALSE for an empty file.
bool load_file_window() {
  auto& e = hexedit::vars();
  auto& f = vars();
  f.window_length = kWindowBytes;
  e.edit_buffer.clear();
  platform::open_channel(kFileChannel, 'i', chosen_file());
  e.file_length = platform::channel_length(kFileChannel);
  if (e.file_length == 0) {
    platform::close_channel(kFileChannel);
    report_empty_file();
    return false;
  }
  place_file_window();
  platform::seek_channel(kFileChannel, e.view_offset);
  f.window_length = static_cast<int32_t>(std::min<int64_t>({f.window_length, e.file_length, e.file_length - e.view_offset}));
  e.edit_buffer = platform::read_channel(kFileChannel, f.window_length);
  e.edit_buffer.resize(kWindowBytes, '\0');
  platform::close_channel(kFileChannel);
  f.info_text = browser::vars().entry_name + " (" + std::to_string(e.file_length) + " bytes)";
  hexedit::draw_info_text(f.info_text);
  return true;
}

void print_file_window() {
  hexedit::print_buffer_dump(browser::vars().entry_name, hexedit::kKindLength, true, kLastWindowRow);
}

const hexedit::EditorActions kFileEditorActions{&move_file_window, &load_file_window, &print_file_window,
                                                &write_file_window};

}  // namespace

void report_stop(const std::string& message) {
  auto& t = toolbox::vars();
  platform::bell();
  t.alert_text = t.program_title + "||" + message;
  t.dialog_choice = platform::alert_box(platform::kIconStop, t.alert_text, 1, "_Abort");
}

std::string chosen_file() { return toolbox::vars().current_path + browser::vars().entry_name; }

int64_t chosen_file_length() {
  platform::open_channel(kFileChannel, 'i', chosen_file());
  const int64_t length = platform::channel_length(kFileChannel);
  platform::close_channel(kFileChannel);
  return length;
}

bool refuse_too_large_file() {
  if (chosen_file_length() <= kLargestFile) return false;
  report_stop("File too large!|Files of 4 GB or more|can not be opened.");
  return true;
}

void edit_file() {
  auto& e = hexedit::vars();
  e.view_offset = 0;
  e.stop_at_file_end = true;
  hexedit::run_editor(toolbox::vars().program_title, kFileEditorActions);
}

void write_file_window() {
  auto& t = toolbox::vars();
  auto& e = hexedit::vars();
  toolbox::sound_alarm();
  t.alert_text = t.program_title + "||Write File ... |Be Careful! This is permanent.";
  t.dialog_choice = platform::alert_box(platform::kIconQuestion, t.alert_text, 1, toolbox::ContAbort::kButtons);
  if (t.dialog_choice != toolbox::ContAbort::kCont) return;
  try {
    platform::open_channel(kFileChannel, 'u', chosen_file());
    platform::seek_channel(kFileChannel, e.view_offset);
    platform::write_channel(kFileChannel, std::string_view(e.edit_buffer).substr(0, vars().window_length));
    platform::close_channel(kFileChannel);
  } catch (const platform::UnhandledError& error) {
    // A write that fails (a write-protected disk, a read-only file) is shown, and the
    // editor goes on with the changes still unwritten.
    platform::close_channel(kFileChannel);
    disk::build_file_error_text(error.number());
    disk::show_disk_error_alert();
    return;
  }
  e.data_modified = false;
}

}  // namespace file_editor
