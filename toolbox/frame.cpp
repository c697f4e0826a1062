/*
 * Starts and ends each program run around its job, steered by the profile's switches. start_frame
 * sets the pointer and graphics mode and copies the title. It then fills the layout, colour,
 * line-input and dialog-colour variables and runs the program's start_values. Last, it takes the
 * start drive and builds drive_letters by probing DOS through the shared register_block. run_frame
 * then asks the output questions and runs the job inside platform::run_job, and afterwards walks
 * the closing steps. list_drives changes the current drive as it probes, which is why the kList
 * form selects the start drive again.
 */
#include "toolbox/frame.h"

#include "platform/dialogs/dialogs.h"
#include "platform/runtime/errors.h"
#include "platform/machine/closing.h"
#include "platform/machine/interrupts.h"
#include "platform/bios/mouse.h"
#include "platform/vga/screen.h"
#include "toolbox/small_dialogs.h"
#include "toolbox/state.h"
#include "toolbox/system_queries.h"

namespace toolbox {
namespace {

// DOS interrupt 21h, with its select-drive and current-drive function numbers for AH.
constexpr int kDos = 0x21;
constexpr uint8_t kSelectDrive = 0x0E, kCurrentDrive = 0x19;

void set_layout(Layout layout) {
  // kNone leaves even screen_width and screen_height as they are.
  if (layout == Layout::kNone) return;
  auto& v = vars();
  v.screen_width = platform::screen_width();
  v.screen_height = platform::screen_height();
  v.char_width = 8;
  v.char_height = 16;
  v.text_line_height = 14;
  // kAllButBoxSize keeps whatever box_size already holds.
  if (layout != Layout::kAllButBoxSize) v.box_size = 22;
  if (layout == Layout::kAllWithCenter) v.screen_center_x = 320;
}

void set_standard_colors() {
  auto& v = vars();
  v.color_background = 0;
  v.color_dark = 8;
  v.color_light = 15;
  v.color_status_line = 4;
  v.color_accent = 1;
  v.color_button = 7;
  v.color_text = 14;
}

void set_line_input(unsigned settings) {
  auto& v = vars();
  if (settings & kSetInsert) v.insert_mode = true;
  if (settings & kSetCursor) v.cursor_char = "_";
  if (settings & kSetEscape) v.escape_char = std::string(1, '\x1B');
  if (settings & kSetKeys) v.extended_keys = "KMRGHPOS";
}

void set_dialog_colors() {
  const auto& v = vars();
  platform::set_dialog_colors(0, v.color_background, v.color_button);
  platform::set_dialog_colors(1, v.color_background, v.color_button);
  platform::set_dialog_colors(2, v.color_accent, v.color_status_line);
  platform::set_dialog_colors(4, v.color_light, v.color_dark);
  platform::set_dialog_colors(5, v.color_accent, v.color_light);
  platform::set_dialog_colors(6, v.color_accent, v.color_background);
  platform::set_dialog_colors(8, v.color_text, v.color_status_line);
}

// The current drive's letter code (INT 21h AH=19h).
int32_t read_current_drive_letter() {
  auto& regs = vars().register_block;
  regs.set_ah(kCurrentDrive);
  platform::call_interrupt(kDos, regs);
  // AL holds the drive number, 0 for A, and + 65 gives the letter code: for example, 2 gives 67,
  // 'C'.
  return regs.al() + 65;
}

void take_start_drive(StartDrive form) {
  auto& v = vars();
  switch (form) {
    case StartDrive::kNone: return;
    case StartDrive::kDirectoryForm: v.current_path = get_current_directory(); break;
    case StartDrive::kDriveForm: v.current_drive_letter = read_current_drive_letter(); break;
    case StartDrive::kDriveFormStartOnly: v.start_drive_letter = read_current_drive_letter(); return;
  }
  // The first three forms copy current_drive_letter here; with kDirectoryForm that is whatever the
  // start values left in it.
  v.start_drive_letter = v.current_drive_letter;
}

// The output questions; FALSE when the job is to be skipped.
bool ask_output_questions(const FrameProfile& profile) {
  if (profile.questions == Questions::kNone) return true;
  // The alarm also sounds for kAlarmOnly, where no question follows.
  if (profile.question_alarm) sound_alarm();
  if (profile.questions == Questions::kAlarmOnly) return true;
  auto& v = vars();
  const auto choose = profile.popup_place == PopupPlace::kCorner ? &choose_popup_item_corner : &choose_popup_item;
  if (profile.questions == Questions::kBoth) {
    const int32_t choice = choose("Output IN|_Hex|_Dec");
    // A choice below 1 is a cancel.
    if (choice < 1) platform::end_program(0);
    // Item 2 (Dec) gives 0 and item 1 (Hex) gives 1.
    v.output_hex = choice == 2 ? 0 : 1;
  }
  // The item number is stored as it is: 1 Screen, 2 Printer, 3 Disk, and below 1 for a cancel.
  v.output_device = choose("Output TO|_Screen|_Printer|_Disk");
  if (v.output_device >= 1) return true;
  if (profile.cancelled_output_to_ends) platform::end_program(0);
  return false;
}

void close_run(const FrameProfile& profile, void (*cleanup)()) {
  // There are at most four steps; a list without kEnd runs all four.
  for (const Closing step : profile.closing) {
    switch (step) {
      case Closing::kEnd: return;
      case Closing::kTextMode: platform::set_video_mode(platform::kModeText); break;
      case Closing::kStartDrive: select_drive_letter(vars().start_drive_letter); break;
      case Closing::kClearScreen: platform::clear_screen(vars().color_background); break;
      case Closing::kCleanup:
        if (cleanup) cleanup();
        break;
    }
  }
}

}  // namespace

void select_drive_letter(int32_t letter) {
  auto& regs = vars().register_block;
  regs.set_ah(kSelectDrive);
  // DL takes the drive number, 0 for A, so letter code 67 ('C') becomes 2.
  regs.set_dl(static_cast<uint8_t>(letter - 65));
  platform::call_interrupt(kDos, regs);
}

void list_drives() {
  auto& v = vars();
  v.drive_letters.clear();
  for (int32_t n = 'A'; n <= 'Z'; ++n) {
    // A letter counts only when reading the current drive back gives that letter, so drives DOS
    // refuses to select are left out.
    select_drive_letter(n);
    if (read_current_drive_letter() == n) v.drive_letters += static_cast<char>(n);
  }
}

void start_frame(const FrameProfile& profile, void (*start_values)()) {
  auto& v = vars();
  platform::set_mouse_pointer(platform::kPointerArrow);
  platform::set_video_mode(platform::kModeGraphics);
  v.program_title = std::string(profile.title);
  set_layout(profile.layout);
  if (profile.standard_colors) set_standard_colors();
  set_line_input(profile.line_input);
  if (profile.dialog_colors) set_dialog_colors();
  if (profile.drive_panel_at_20) v.drive_panel_x = v.drive_panel_y = 20;
  // The start values run before the start drive is taken, so the start drive overrides any drive
  // or path values they set.
  if (start_values) start_values();
  take_start_drive(profile.start_drive);
  if (profile.drive_list != DriveList::kNone) {
    list_drives();
    // kListKeepLast skips this step and leaves current whatever drive the probe ended on.
    if (profile.drive_list == DriveList::kList) select_drive_letter(v.start_drive_letter);
  }
  if (profile.date) v.date_text = get_date_text();
}

void run_frame(const FrameProfile& profile, const FrameProcedures& procedures) {
  start_frame(profile, procedures.start_values);
  // A close that a dialog handed on ends the questions or the job where the program asks
  // for more; the closing steps run all the same.
  platform::run_job([&] {
    // The job runs only when the questions don't skip it and the program has a job.
    if (ask_output_questions(profile) && procedures.job) procedures.job();
  });
  // Runs after run_job returns, also when a handed-on close ended the questions or the job.
  close_run(profile, procedures.cleanup);
}

}  // namespace toolbox
