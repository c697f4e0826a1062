#include "launchers/disk_label.h"

#include <string>

#include "launchers/frames.h"
#include "launchers/state.h"
#include "launchers/tool_config.h"
#include "platform/dialogs/dialogs.h"
#include "platform/exec/exec.h"
#include "platform/vga/screen.h"
#include "toolbox/alert_buttons.h"
#include "toolbox/drawing.h"
#include "toolbox/drive_panel.h"
#include "toolbox/frame.h"
#include "toolbox/line_input.h"
#include "toolbox/state.h"
#include "toolbox/system_queries.h"

namespace launchers {
namespace {

constexpr int32_t kPanelX = 20, kPanelY = 20;
constexpr int32_t kLabelMaxLength = 11;

void read_label_tool_path() { vars().tool_path = find_tool_path("label.exe"); }

// The panel of disk-label: the title beside it, the letters as hot keys.
void draw_label_drive_panel(int32_t x, int32_t y) {
  toolbox::draw_shadow_text(x + 130, y, toolbox::vars().program_title);
  toolbox::draw_drive_panel_hotkeys(x, y);
}

std::string drive_letter() { return toolbox::drive_letter_text(toolbox::vars().current_drive_letter); }

// FALSE when the user aborts at the insert-disk question; Esc goes on.
bool disk_inserted() {
  auto& t = toolbox::vars();
  t.alert_text = t.program_title + "||Insert a disk in Drive " + drive_letter() + "!";
  t.dialog_choice = platform::alert_box(platform::kIconQuestion, t.alert_text, 1, toolbox::ContAbort::kButtons);
  return t.dialog_choice != toolbox::ContAbort::kAbort;
}

// The label field at the foot of the screen; Esc only clears it, Enter ends it.
std::string ask_label() {
  auto& t = toolbox::vars();
  platform::set_write_mode(platform::WriteMode::kReplace);
  platform::set_colors(t.color_status_line, t.color_background);
  const int32_t line_y = t.screen_height - 4 * t.char_height - 2;
  platform::draw_line(0, line_y, t.screen_width, line_y);
  platform::set_colors(t.color_light, t.color_background);
  platform::draw_text(t.char_width, t.screen_height - 3 * t.char_height,
                      t.program_title + " - Drive " + drive_letter());
  t.input_x = t.char_width;
  t.input_y = t.screen_height - 2 * t.char_height;
  t.input_mode = toolbox::InputMode::kPrintable;
  t.input_max_length = kLabelMaxLength;
  t.input_text.clear();
  t.input_prompt = "  Enter max 11 CHR$ (none for old label): ";
  return toolbox::input_line();
}

}  // namespace

void disk_label_main() {
  toolbox::run_frame(launchers::frames::kDiskLabel, {.start_values = &read_label_tool_path, .job = &label_disk});
}

void label_disk() {
  auto& v = vars();
  auto& t = toolbox::vars();
  // A tool that is not there would start nothing: say so before anything is asked.
  if (!tool_path_exists_or_alert()) return;
  toolbox::choose_drive(kPanelX, kPanelY, &draw_label_drive_panel);
  if (t.current_drive_letter == 0) return;
  t.drive_number = toolbox::drive_number_of(t.current_drive_letter);
  v.drive_kind = toolbox::get_drive_kind();
  if (v.drive_kind == "removeable" && !disk_inserted()) return;
  v.input_answer = ask_label();
  platform::set_video_mode(platform::kModeText);
  platform::start_program(v.tool_path, drive_letter() + ":" + v.input_answer);
}

}  // namespace launchers
