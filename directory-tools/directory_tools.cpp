#include "directory-tools/directory_tools.h"

#include <string>

#include "browser/browser_window.h"
#include "browser/state.h"
#include "directory-tools/accepting_browser.h"
#include "directory-tools/frames.h"
#include "directory-tools/guarded_reader.h"
#include "directory-tools/input_box.h"
#include "directory-tools/state.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dos/dos.h"
#include "platform/bios/sound.h"
#include "toolbox/alert_buttons.h"
#include "toolbox/frame.h"
#include "toolbox/small_dialogs.h"
#include "toolbox/state.h"

namespace directory_tools {
namespace {

constexpr int32_t kNameLength = 12;
constexpr int32_t kRootSlash = 3;  // the last "\" of "C:\" is its third character
constexpr char kArrow = 26;
constexpr size_t kBoxColumns = 76;  // the widest line that keeps the input box on the screen

// The stop alert after the bell: program_title + "||" + message, one button.
void stop_alert(const std::string& message, const char* button = "_Abort") {
  auto& v = toolbox::vars();
  platform::bell();
  v.alert_text = v.program_title + "||" + message;
  v.dialog_choice = platform::alert_box(platform::kIconStop, v.alert_text, 1, button);
}

void aborted_alert() {
  auto& v = toolbox::vars();
  platform::bell();
  v.dialog_choice = platform::alert_box(platform::kIconStop, v.program_title + " aborted!!!", 1, "_OK!");
}

// DOS's reason for refusing a directory, as the alert's last line.
std::string refusal_reason(int dos_error) {
  switch (dos_error) {
    case 2: return "File not found";
    case 3: return "Path not found";
    case 5: return "Access denied";
    case 15: return "Invalid drive";
    case 16: return "Attempt to remove the current directory";
    case 19: return "Disk is write-protected";
    default: return "DOS error " + std::to_string(dos_error);
  }
}

// After DOS refused: what was refused and why, then the program ends as after success.
void refusal_alert(const std::string& what, int dos_error) {
  stop_alert(what + "|" + refusal_reason(dos_error), "_OK!");
}

// The window, the guarded read of current_path and the listing, then the browser; FALSE
// when the first read failed (nothing more is shown).
bool run_browser(void (*browse)()) {
  const auto& b = browser::vars();
  const int32_t x = b.window_origin_x, y = b.window_origin_y;
  browser::draw_browser_window(x, y, toolbox::vars().program_title);
  browser::draw_path_line(x, y);
  read_directory_guarded();
  if (!vars().dir_read_ok) return false;
  browser::draw_listing(x, y);
  browser::draw_cursor_line(x, y);
  browse();
  return true;
}

// A name that would put the directory outside the listed one (a path, a drive) or name no
// directory at all.
bool names_another_place(const std::string& name) {
  return name.find_first_of("\\/:") != std::string::npos || name.find_first_not_of('.') == std::string::npos;
}

}  // namespace

void set_directory_tool_start_values() {
  browser::set_browser_start_values();
  vars().dir_read_ok = true;
}

void delete_directory_flow() {
  const auto& t = toolbox::vars();
  if (!run_browser(&browse_accepting)) return;
  if (!browser::vars().browser_accepted) return aborted_alert();
  const size_t p = t.current_path.rfind('\\') + 1;
  if (p == kRootSlash) return stop_alert("Can not delete ROOT dir!");
  if (browser::vars().listing_count != 1) return stop_alert("Directory must be|empty to delete!");
  toolbox::sound_alarm();
  const std::string name = t.current_path.substr(0, p - 1);
  toolbox::vars().alert_text = t.program_title + "||Delete " + name + "!|Are you sure?";
  toolbox::vars().dialog_choice = platform::alert_box(platform::kIconQuestion, t.alert_text, 1, toolbox::YesNo::kButtons);
  if (t.dialog_choice != toolbox::YesNo::kYes) return;
  if (const int e = platform::remove_directory(name)) refusal_alert("Can not delete " + name + "!", e);
}

void make_directory_flow() {
  auto& t = toolbox::vars();
  auto& d = vars();
  if (!run_browser(&browse_accepting_release)) return;
  if (!browser::vars().browser_accepted) return aborted_alert();
  d.box_title = t.program_title;
  d.box_line1.clear();
  // A deep path is shortened as the browser's path line is, so that the box stays on the screen.
  d.box_line2 = "[Path :" + browser::shortened_path(t.current_path, kBoxColumns - 8) + "]";
  d.box_line3 = "Enter new Directory name:";
  t.input_prompt = std::string{kArrow} + " ";
  input_box(kNameLength, toolbox::InputMode::kPrintable, "");
  if (d.input_answer.empty()) return;
  // The new directory lies in the listed one: a name that leads elsewhere is refused as a
  // path DOS would not find there.
  const std::string path = t.current_path + d.input_answer;
  constexpr int kPathNotFound = 3;
  const int e = names_another_place(d.input_answer) ? kPathNotFound : platform::make_directory(path);
  if (e) refusal_alert("Can not create " + path + "!", e);
}

void delete_directory_main() {
  toolbox::run_frame(directory_tools::frames::kDeleteDirectory,
                     {.start_values = &set_directory_tool_start_values, .job = &delete_directory_flow});
}

void make_directory_main() {
  toolbox::run_frame(directory_tools::frames::kMakeDirectory,
                     {.start_values = &set_directory_tool_start_values, .job = &make_directory_flow});
}

}  // namespace directory_tools
