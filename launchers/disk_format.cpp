/*
 * Shows the disk-format dialog, turns keys and mouse clicks into choices of drive, format type,
 * disk size and system files, and starts the format tool with a command line built from those
 * choices. format_dialog resets vars().format, draws the panel and runs format_event_loop. On each
 * pass that loop reads a key word, then the mouse state, and hands them to the select_* functions,
 * run_format or exit_format_dialog. Each row keeps the value it shows highlighted beside the
 * chosen one, and a change inverts the old and new buttons. Both run_format and exit_format_dialog
 * set format_done, which ends the loop.
 */
#include "launchers/disk_format.h"

#include <array>
#include <string>
#include <string_view>

#include "launchers/frames.h"
#include "launchers/state.h"
#include "launchers/tool_config.h"
#include "platform/exec/exec.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/mouse.h"
#include "platform/vga/screen.h"
#include "toolbox/drawing.h"
#include "toolbox/frame.h"
#include "toolbox/small_dialogs.h"
#include "toolbox/state.h"

namespace launchers {
namespace {

// The sizes of the option /f in kilobytes, by size_index.
constexpr std::array<std::string_view, 5> kFormatSizes = {"2880", "1440", "720", "1200", "360"};

// These are compared with the high byte of the key word, the scan code, so lower and upper case
// and the Ctrl and Alt forms of A, B and F all act alike.
constexpr int kScanEsc = 1, kScanA = 30, kScanF = 33, kScanB = 48, kScanAltF4 = 107;
constexpr int32_t kExitX = 330, kExitY = 310;

// Bounds are inclusive; holds_x tests x only, because the row band in handle_left_button has
// already matched y.
struct Rect {
  int32_t x1, y1, x2, y2;
  bool holds_x(int32_t x) const { return x >= x1 && x <= x2; }
};

// The rows' tops; every row is 30 pixels high.
constexpr int32_t kDriveRowY = 130, kTypeRowY = 170, kSizeRowY = 210, kSystemRowY = 250, kBottomRowY = 310;
// A band covers top to top + 30 inclusive and rows are 40 apart, so lines between bands, such as y
// 161 to 169, match no row.
constexpr int32_t kRowHeight = 30;

// The button of value v in a row of two or three choices (drive, type, system files):
// 60 wide from x 260 in steps of 70, the third 60 wider.
Rect choice_rect(int v, int32_t top) {
  // For example, v 1 gives x 330 to 390 and v 2 gives x 400 to 520.
  return {260 + 70 * v, top, 320 + 70 * v + (v == 2 ? 60 : 0), top + kRowHeight};
}
Rect type_rect(int v) { return choice_rect(v, kTypeRowY); }
Rect system_rect(int v) { return choice_rect(v, kSystemRowY); }
Rect drive_choice_rect(int v) { return choice_rect(v, kDriveRowY); }
Rect drive_rect(bool a) { return drive_choice_rect(a ? 0 : 1); }
// The size buttons: 50 wide from x 260 in steps of 60.
Rect size_rect(int v) { return {260 + 60 * v, kSizeRowY, 310 + 60 * v, kSizeRowY + kRowHeight}; }
constexpr Rect kFormatButton{250, kBottomRowY, 310, kBottomRowY + kRowHeight};

// The highlight is a toggle: move_highlight and select_format_drive rely on a second inversion of
// the same button undoing the first.
void invert(const Rect& r) { toolbox::invert_button(r.x1, r.y1, r.x2, r.y2); }

void draw_choice(std::string_view label, const Rect& r, int16_t face) {
  toolbox::draw_button(std::string(label), r.x1, r.y1, r.x2, r.y2, false, face);
}

// A row's buttons, then the highlight of its value.
template <size_t N>
void draw_row(const std::array<std::string_view, N>& labels, Rect (*rect)(int), int highlighted) {
  // Every button is drawn unhighlighted first; highlighted must index one of the N buttons.
  for (size_t v = 0; v < N; ++v) draw_choice(labels[v], rect(static_cast<int>(v)), toolbox::vars().color_dark);
  invert(rect(highlighted));
}

// A label that ends at x 250, its baseline at y.
void draw_label(std::string_view text, int32_t y) {
  platform::draw_text(250 - 8 * static_cast<int32_t>(text.size()), y, text);
}

void draw_format_dialog() {
  const auto& t = toolbox::vars();
  const auto& v = vars();
  platform::set_write_mode(platform::WriteMode::kReplace);
  toolbox::draw_3d_panel(80, 80, 560, 350, v.color_format_panel);
  platform::set_colors(t.color_text, v.color_format_panel);
  platform::set_bold(true);
  toolbox::draw_text_centered(t.program_title, t.screen_center_x, 110);
  platform::set_bold(false);
  platform::set_colors(t.color_accent, v.color_format_panel);
  draw_label("Drive:", 155);
  draw_label("Type:", 195);
  draw_label("Size:", 235);
  draw_label("System Files:", 275);
  // move_highlight later inverts the button named by the shown_* fields, so those fields must name
  // the buttons highlighted here.
  draw_row<2>({"&A", "&B"}, &drive_choice_rect, v.format.drive_a ? 0 : 1);
  draw_row<3>({"Auto", "Quick", "Unconditional"}, &type_rect, v.format.format_type);
  draw_row<5>({"2.88M", "1.44M", "720K", "1.2M", "360K"}, &size_rect, v.format.size_index);
  draw_row<3>({"None", "On Disk", "Leave Space"}, &system_rect, v.format.system_files);
  draw_choice("&Format", kFormatButton, t.color_status_line);
  draw_choice("Exit", {kExitX, kExitY, kExitX + 60, kExitY + kRowHeight}, t.color_dark);
}

// Moves a row's highlight from the shown value to the chosen one.
void move_highlight(uint8_t chosen, uint8_t& shown, Rect (*rect)(int)) {
  if (chosen == shown) return;
  invert(rect(shown));
  invert(rect(chosen));
  shown = chosen;
}

// The value whose button of a two- or three-choice row holds x, or -1.
int choice_at(int32_t x, Rect (*rect)(int)) {
  // Only values 0 to 2 are tried, which covers the type and system rows; x 395 falls in the gap
  // between the second and third buttons and gives -1.
  for (int value = 0; value < 3; ++value)
    if (rect(value).holds_x(x)) return value;
  return -1;
}

void handle_key(int scan) {
  switch (scan) {
    case kScanEsc:
    case kScanAltF4: exit_format_dialog(kExitX, kExitY); break;
    case kScanA: select_format_drive(true); break;
    case kScanB: select_format_drive(false); break;
    case kScanF: run_format(); break;
    default: break;
  }
}

// A left click by the row under the pointer; the y bands hold across the whole screen.
void handle_left_button() {
  const auto& v = vars();
  const int32_t x = v.mouse_x, y = v.mouse_y;
  const auto in_row = [y](int32_t top) { return y >= top && y <= top + kRowHeight; };
  if (in_row(kDriveRowY)) {
    if (drive_rect(true).holds_x(x)) select_format_drive(true);
    else if (drive_rect(false).holds_x(x)) select_format_drive(false);
  } else if (in_row(kTypeRowY)) {
    // select_format_type reads vars().mouse_x itself, which format_event_loop stored before
    // calling here.
    select_format_type();
  } else if (in_row(kSizeRowY)) {
    select_format_size();
  } else if (in_row(kSystemRowY)) {
    select_system_files();
  } else if (in_row(kBottomRowY)) {
    if (kFormatButton.holds_x(x)) run_format();
    else if (x >= kExitX && x <= kExitX + 60) exit_format_dialog(kExitX, kExitY);
  }
}

void set_format_start_values() { vars().color_format_panel = 12; }

}  // namespace

void disk_format_main() {
  toolbox::run_frame(launchers::frames::kDiskFormat, {.start_values = &set_format_start_values, .job = &format_dialog});
}

void format_dialog() {
  auto& v = vars();
  v.tool_path = find_tool_path("format.com");
  // When the tool is missing, its alert is shown and nothing of the dialog is drawn, but the
  // screen is still cleared below.
  if (tool_path_exists_or_alert()) {
    // The choices are reset before drawing, because draw_format_dialog highlights from these
    // values.
    v.format = kFormatStartChoices;
    draw_format_dialog();
    toolbox::sound_alarm();
    format_event_loop();
  }
  platform::clear_screen(toolbox::vars().color_background);
}

void format_event_loop() {
  auto& v = vars();
  v.format.format_done = false;
  while (!v.format.format_done) {
    handle_key(platform::read_key_word() >> 8);
    // After Exit or Format nothing more: a button still down must not start anything.
    if (v.format.format_done) break;
    // The position is kept in vars() because the select_* functions read mouse_x from there.
    const platform::MouseState mouse = platform::mouse_state();
    v.mouse_x = mouse.x;
    v.mouse_y = mouse.y;
    v.mouse_buttons = mouse.buttons;
    // These are exact comparisons, so both buttons held together do nothing.
    if (mouse.buttons == platform::kLeftButton) handle_left_button();
    else if (mouse.buttons == platform::kRightButton) exit_format_dialog(kExitX, kExitY);
  }
}

void select_format_drive(bool to_a) {
  auto& f = vars().format;
  f.drive_a = to_a;
  // One of the two buttons is always highlighted, so when the shown drive differs, inverting both
  // swaps the highlight.
  if (f.drive_a == f.shown_drive_a) return;
  invert(drive_rect(true));
  invert(drive_rect(false));
  f.shown_drive_a = f.drive_a;
}

void select_format_type() {
  auto& f = vars().format;
  if (const int value = choice_at(vars().mouse_x, &type_rect); value >= 0) f.format_type = static_cast<uint8_t>(value);
  move_highlight(f.format_type, f.shown_type, &type_rect);
}

void select_system_files() {
  auto& f = vars().format;
  if (const int value = choice_at(vars().mouse_x, &system_rect); value >= 0)
    f.system_files = static_cast<uint8_t>(value);
  move_highlight(f.system_files, f.shown_system_files, &system_rect);
}

void select_format_size() {
  auto& f = vars().format;
  // Truncated toward zero, so x 200 to 318 is the first button.
  const int32_t index = (vars().mouse_x - 259) / 60;
  // For example, x 520 gives 261 / 60 = 4, the 360K button; x 600 gives 5 and x 150 gives -1, and
  // both leave the size as it was.
  if (index >= 0 && index < static_cast<int32_t>(kFormatSizes.size())) f.size_index = static_cast<uint8_t>(index);
  move_highlight(f.size_index, f.shown_size, &size_rect);
}

void run_format() {
  auto& v = vars();
  v.format_command.clear();
  invert(kFormatButton);
  v.format_command = v.format.drive_a ? "a: " : "b: ";
  // Type 0 (Auto) writes neither a type nor a size; otherwise 1 gives /q and 2 gives /u, followed
  // by /f with the kilobytes of size_index, e.g. 720 for index 2.
  if (v.format.format_type != 0) {
    v.format_command += v.format.format_type == 1 ? "/q " : "/u ";
    v.format_command += "/f:" + std::string(kFormatSizes[v.format.size_index]) + " ";
  }
  if (v.format.system_files == 1) v.format_command += "/s ";
  else if (v.format.system_files == 2) v.format_command += "/b ";
  // /c always ends the tail, as in b: /q /f:720 /s /c.
  v.format_command += "/c";
  // Text mode is set first, so the tool runs on the text screen.
  platform::set_video_mode(platform::kModeText);
  platform::start_program(v.tool_path, v.format_command);
  v.format.format_done = true;
}

void exit_format_dialog(int32_t x, int32_t y) {
  toolbox::invert_button(x, y, x + 60, y + kRowHeight);
  vars().format.format_done = true;
}

}  // namespace launchers
