#include "launchers/run_zip.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "launchers/archive_actions.h"
#include "launchers/frames.h"
#include "launchers/state.h"
#include "launchers/tool_config.h"
#include "platform/vga/console.h"
#include "platform/dialogs/dialogs.h"
#include "platform/dos/dos.h"
#include "platform/runtime/errors.h"
#include "platform/exec/exec.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/mouse.h"
#include "platform/vga/screen.h"
#include "platform/bios/sound.h"
#include "toolbox/alert_buttons.h"
#include "toolbox/frame.h"
#include "toolbox/output_file.h"
#include "toolbox/small_dialogs.h"
#include "toolbox/state.h"

namespace launchers {
namespace {

constexpr int32_t kMenuMaxX = 550, kMenuMaxY = 250;
constexpr int kEchoAttribute = 14, kPromptAttribute = 4;

// The action menu, its items in the order of kActions, and the question that List asks.
constexpr std::string_view kActionMenu = "ZIP|_Add|_Move|_Update|_Extract|_Delete|_List|_Test|_SFX";
constexpr int32_t kListAction = toolbox::menu_item_number(kActionMenu, "List");
struct PathsMenu {
  static constexpr std::string_view kItems = "Paths|_Include|_Omit";
  static constexpr int32_t kInclude = toolbox::menu_item_number(kItems, "Include");
};

struct ArchiveAction {
  std::string_view zip_options;
  ToolIndex tool;
  std::string_view action_name;
  void (*procedure)();
};

// The actions in the order of the menu's items.
constexpr std::array<ArchiveAction, 8> kActions = {{
    {"-a -ex -rp ", kPkzip, "ADD", &add_to_archive},
    {"-m -ex -rp ", kPkzip, "MOVE", &add_to_archive},
    {"-u -ex -rp ", kPkzip, "UPDATE", &add_to_archive},
    {"-d ", kPkunzip, "EXTRACT", &extract_archive},
    {"-d ", kPkzip, "DELETE", &delete_from_archive},
    {"", kPkzip, "LIST", &list_or_test_archive},  // the options come from the Paths menu
    {"-t ", kPkunzip, "TEST", &list_or_test_archive},
    {"", kZip2exe, "SFX", &extract_archive},
}};
static_assert(kActions[kListAction - 1].action_name == "LIST");

void read_tool_paths() {
  vars().tool_paths = {};
  load_tool_paths();
}

// List shows the stored paths ("Include") or only the names.
std::string list_options() {
  return popup_menu_at_mouse(std::string(PathsMenu::kItems)) == PathsMenu::kInclude ? "-vtm " : "-vbm ";
}

// The frame's job: the action menu and the chosen action.
void choose_archive_action() {
  const int32_t answer = popup_menu_at_mouse(std::string(kActionMenu));
  if (answer < 1 || answer > static_cast<int32_t>(kActions.size())) {
    platform::bell();
    return;
  }
  auto& v = vars();
  v.archive_type = "ZIP";
  const ArchiveAction& action = kActions[static_cast<size_t>(answer - 1)];
  v.zip_options = answer == kListAction ? list_options() : std::string(action.zip_options);
  v.tool_path = v.tool_paths[action.tool];
  v.action_name = std::string(action.action_name);
  action.procedure();
}

// What becomes of a chosen file that the mode does not take, or of any other.
enum class Verdict { kTake, kChooseAgain, kGiveUp };

// The chosen file is missing where an existing one is wanted: Retry or Abort.
Verdict judge_missing_file() {
  auto& t = toolbox::vars();
  platform::bell();
  t.dialog_choice = platform::alert_box(platform::kIconQuestion, t.program_title + "||File does NOT exist", 1,
                                        toolbox::RetryAbort::kButtons);
  return t.dialog_choice == toolbox::RetryAbort::kRetry ? Verdict::kChooseAgain : Verdict::kGiveUp;
}

// The chosen file exists where a new one is wanted: Retry, Backup (the file is moved
// aside and the name taken) or Abort.
Verdict judge_existing_file(const std::string& file) {
  auto& t = toolbox::vars();
  platform::bell();
  t.dialog_choice = platform::alert_box(platform::kIconQuestion, t.program_title + "||File already exist!", 1,
                                        toolbox::RetryBackupAbort::kButtons);
  switch (t.dialog_choice) {
    case toolbox::RetryBackupAbort::kRetry: return Verdict::kChooseAgain;
    case toolbox::RetryBackupAbort::kBackup: return toolbox::move_to_backup(file) ? Verdict::kTake : Verdict::kGiveUp;
    default: return Verdict::kGiveUp;  // Abort, Esc
  }
}

Verdict judge_file(const std::string& file, int32_t mode) {
  if (mode == kMustExist && !platform::file_exists(file)) return judge_missing_file();
  if (mode == kMustNotExist && platform::file_exists(file)) return judge_existing_file(file);
  return Verdict::kTake;
}

// Waits until a key has been read or a mouse button goes down; the window's close button
// ends the wait too and stays for the program.
void wait_for_key_or_button() {
  platform::flush_button_presses();
  for (;;) {
    if (platform::take_any_key()) return;
    if (platform::mouse_buttons() != 0 || platform::take_button_press()) return;
  }
}

}  // namespace

void run_zip_main() {
  toolbox::run_frame(launchers::frames::kRunZip, {.start_values = &read_tool_paths, .job = &choose_archive_action});
}

int32_t popup_menu_at_mouse(const std::string& item_list) {
  const platform::MouseState mouse = platform::mouse_state();
  return platform::popup_menu(item_list, std::min(mouse.x, kMenuMaxX), std::min(mouse.y, kMenuMaxY),
                              platform::kPopupCentredOn);
}

bool select_file_by_mode(const std::string& title, const std::string& mask, const std::string& proposed_name,
                         int32_t mode, std::string (*taken_as)(const std::string&)) {
  auto& v = vars();
  const std::string remembered = v.current_file;
  for (;;) {
    v.current_file = platform::file_selector(title, mask, proposed_name);
    if (v.current_file.empty()) break;  // Cancel or Esc
    const bool directory = v.current_file.back() == '\\';  // the name field was left empty
    if (directory) v.current_file += "*.*";
    if (taken_as) v.current_file = taken_as(v.current_file);
    if (directory) return true;
    const Verdict verdict = judge_file(v.current_file, mode);
    if (verdict == Verdict::kTake) return true;
    if (verdict == Verdict::kGiveUp) break;
  }
  v.current_file = remembered;
  return false;
}

void run_tool(const std::string& command) {
  const std::string& tool = vars().tool_path;
  toolbox::sound_alarm();
  platform::set_video_mode(platform::kModeText);
  platform::set_color_attribute(kEchoAttribute);
  platform::locate(1, platform::kTextRows);
  platform::print_line(tool + " " + command);
  if (platform::start_program(tool, command) != 0) platform::raise_error(platform::error::kToolFailed);
  platform::set_color_attribute(kPromptAttribute);
  platform::locate(1, platform::kTextRows);
  platform::print_line("\xC4\xAFPress ANY key or button\xAE\xC4");
  wait_for_key_or_button();
}

}  // namespace launchers
