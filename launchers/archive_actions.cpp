#include "launchers/archive_actions.h"

#include <string>

#include "launchers/run_zip.h"
#include "launchers/state.h"
#include "platform/vga/console.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dos/dos.h"
#include "platform/vga/screen.h"
#include "platform/bios/sound.h"
#include "platform/runtime/texts.h"
#include "toolbox/alert_buttons.h"
#include "toolbox/drawing.h"
#include "toolbox/output_file.h"
#include "toolbox/state.h"

namespace launchers {
namespace {

// The question what becomes of the archive after Extract and SFX, with its answers.
struct OriginalMenu {
  static constexpr std::string_view kItems = "Original|_Delete|_Retain";
  static constexpr int32_t kDelete = toolbox::menu_item_number(kItems, "Delete");
};

constexpr int kNamesMaxLength = 60;
constexpr int kNamesAttribute = 7;  // black on light grey

// TRUE when tool_path names a file; otherwise the bell and the alert "Could NOT find".
bool tool_exists() {
  const auto& v = vars();
  if (platform::file_exists(v.tool_path)) return true;
  auto& t = toolbox::vars();
  platform::bell();
  t.dialog_choice = platform::alert_box(
      platform::kIconStop,
      t.program_title + " - " + v.archive_type + "||Could NOT find " + v.tool_path + "|or equivalent file!", 1,
      "_Abort");
  return false;
}

std::string to_title() { return toolbox::vars().program_title + " - " + vars().action_name + " to"; }
std::string from_title() { return toolbox::vars().program_title + " - " + vars().action_name + " from"; }
std::string archive_mask() { return "*." + vars().archive_type; }

bool ends_with(const std::string& text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The archive for Add, Move and Update: an existing self-extracting archive (.EXE)
// keeps its name; every other file gets the archive type as its extension.
std::string archive_to_add_to(const std::string& file) {
  if (ends_with(platform::to_upper_437(file), ".EXE")) return file;
  return toolbox::with_extension(file, vars().archive_type);
}

// The chosen file with the archive type as its extension (C:\DATA\ARCH.OLD gives
// C:\DATA\ARCH.ZIP, a chosen directory's path + "*.*" gives path + "*.ZIP").
std::string archive_of_type(const std::string& file) { return toolbox::with_extension(file, vars().archive_type); }

// Where Extract and SFX write: a chosen directory (its path + "*.*") without the mask.
std::string destination_of(const std::string& file) {
  if (!ends_with(file, "*")) return file;
  return file.substr(0, file.find_last_of('\\') + 1);
}

// The name panel of Delete: the names typed after the arrow, "" for Enter alone or when
// the window is closed (Alt+F4, which then reaches the menu).
std::string ask_names_to_delete() {
  const auto& t = toolbox::vars();
  platform::set_write_mode(platform::WriteMode::kReplace);
  toolbox::draw_button_panel(60, 100, 580, 216);
  platform::set_colors(t.color_status_line, t.color_button);
  toolbox::draw_text_centered(t.program_title + " - " + vars().action_name, 320, 116);
  platform::set_colors(t.color_accent, t.color_button);
  platform::draw_text(68, 144, "Enter the name(s) of the file(s) to delete [max 60 CHR$];");
  platform::draw_text(68, 160, "leave a space between file or file type!");
  platform::draw_text(68, 176, "(you may use '*' and '?'/[Enter] only will abort ...)");
  platform::set_color_attribute(kNamesAttribute);
  platform::locate(10, 13);
  platform::print_text("\x1A");
  return platform::read_line(kNamesMaxLength).value_or("");
}

}  // namespace

void add_to_archive() {
  if (!tool_exists()) return;
  auto& v = vars();
  if (!select_file_by_mode(to_title(), archive_mask(), "", kAnyFile) || ends_with(v.current_file, "*")) return;
  const std::string archive = archive_to_add_to(v.current_file);
  if (!select_file_by_mode(from_title(), "*.*", "", kMustExist)) return;
  run_tool(v.zip_options + archive + " " + v.current_file);
}

void extract_archive() {
  if (!tool_exists()) return;
  auto& v = vars();
  // The archive always has the archive type as its extension; it is that file which must
  // exist, is extracted and, on "Delete", deleted.
  if (!select_file_by_mode(from_title(), archive_mask(), "", kMustExist, &archive_of_type)) return;
  const std::string archive = v.current_file;
  const int32_t delete_answer = popup_menu_at_mouse(std::string(OriginalMenu::kItems));
  if (!select_file_by_mode(to_title(), "*.*", "", kMustNotExist)) return;
  run_tool(v.zip_options + archive + " " + destination_of(v.current_file));
  // run_tool returns only after a successful run, so a failed one never costs the archive.
  if (delete_answer == OriginalMenu::kDelete) platform::delete_file(archive);
}

void list_or_test_archive() {
  if (!tool_exists()) return;
  auto& v = vars();
  if (select_file_by_mode(from_title(), archive_mask(), "", kMustExist)) run_tool(v.zip_options + v.current_file);
  else platform::bell();
}

void delete_from_archive() {
  if (!tool_exists()) return;
  auto& v = vars();
  if (!select_file_by_mode(from_title(), archive_mask(), "", kMustExist)) {
    platform::bell();
    return;
  }
  const std::string names = ask_names_to_delete();
  platform::clear_screen(toolbox::vars().color_background);
  if (names.empty()) platform::bell();
  else run_tool(v.zip_options + v.current_file + " " + names);
}

}  // namespace launchers
