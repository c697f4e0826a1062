/*
 * Shared helpers of the drive reports: a byte count as size text, the insert-disk question, the
 * converters' foot prompt and a polling wait for input. They read and write toolbox::vars() for
 * the title, colours and dialog answer, and keep no state of their own.
 */
#include "drive-reports/report_parts.h"

#include "platform/dialogs/dialogs.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/mouse.h"
#include "platform/vga/screen.h"
#include "toolbox/alert_buttons.h"
#include "toolbox/drawing.h"
#include "toolbox/line_input.h"
#include "toolbox/small_dialogs.h"
#include "toolbox/state.h"

namespace drive_reports {
namespace {

constexpr int32_t kLargestInKilobytes = 3000;

}  // namespace

std::string size_to_text(int64_t bytes) {
  // Integer division truncates: 1,474,560 bytes gives 1440, at most 3000, so "1440K"; 33,554,432
  // bytes gives 32768 K, so "32M".
  const int64_t k = bytes / 1024;
  return k > kLargestInKilobytes ? std::to_string(k / 1024) + "M" : std::to_string(k) + "K";
}

bool ask_insert_disk(int32_t letter) {
  auto& t = toolbox::vars();
  toolbox::sound_alarm();
  t.alert_text = t.program_title + "||Insert a disk in Drive " + toolbox::drive_letter_text(letter) + "!";
  t.dialog_choice = platform::alert_box(platform::kIconQuestion, t.alert_text, 1, toolbox::ContAbort::kButtons);
  return t.dialog_choice != toolbox::ContAbort::kAbort;
}

void prepare_converter_prompt(const std::string& suffix) {
  const auto& t = toolbox::vars();
  toolbox::draw_shadow_text(t.char_width, t.screen_height - 4 * t.char_height, t.program_title + suffix);
  toolbox::prepare_foot_input();
  platform::set_first_color(t.color_text);
}

void wait_key_or_button(void (*each_pass)()) {
  while (true) {
    if (each_pass) each_pass();
    // Polls with no pause, and take_any_key runs first on every pass, so a waiting key is consumed
    // even when a button is also down.
    if (platform::take_any_key() || platform::mouse_buttons() != 0) return;
  }
}

}  // namespace drive_reports
