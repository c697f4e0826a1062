#include "launchers/tool_config.h"

#include "platform/dialogs/dialogs.h"
#include "platform/dos/dos.h"
#include "platform/runtime/errors.h"
#include "platform/bios/sound.h"
#include "toolbox/alert_buttons.h"
#include "toolbox/small_dialogs.h"
#include "toolbox/state.h"

namespace launchers {
namespace {

constexpr int kConfigChannel = 3;

// The configuration file open on its channel for as long as the object lives, also
// when a read ends the program with error 62.
class ConfigFile {
 public:
  ConfigFile() { platform::open_channel(kConfigChannel, 'i', kToolConfigFile); }
  ~ConfigFile() { platform::close_channel(kConfigChannel); }
  // Copying is deleted so that only one destructor closes the channel.
  ConfigFile(const ConfigFile&) = delete;
  ConfigFile& operator=(const ConfigFile&) = delete;
  // Each call takes the next entry in order, and a short file throws from here.
  std::string next_entry() { return platform::read_entry(kConfigChannel); }
};

// No separator is added because the directory already ends in a backslash: "label.exe" gives
// c:\dos\label.exe.
std::string default_path(std::string_view name) { return std::string(kDefaultToolDirectory) + std::string(name); }

// The question when the file is missing: TRUE for Default.
bool use_default_paths() {
  auto& t = toolbox::vars();
  toolbox::sound_alarm();
  // Enter picks button 1. Esc yields 0, which is not kDefault, so it counts as exit.
  t.dialog_choice = platform::alert_box(platform::kIconQuestion,
                                        t.program_title + "||Use Default (all in DOS dir)|or exit program?", 1,
                                        toolbox::DefaultAbort::kButtons);
  return t.dialog_choice == toolbox::DefaultAbort::kDefault;
}

}  // namespace

void load_tool_paths() {
  auto& paths = vars().tool_paths;
  if (platform::file_exists(kToolConfigFile)) {
    ConfigFile file;
    // Entries are assigned strictly by position, so an entry split by an unquoted comma shifts
    // every later tool.
    for (auto& path : paths) path = file.next_entry();
    return;
  }
  // Abort or Esc ends the program here with code 0, before any slot is filled.
  if (!use_default_paths()) platform::end_program(0);
  for (int i = 0; i < kToolCount; ++i) paths[i] = default_path(default_tool_names[i]);
}

std::string find_tool_path(const std::string& tool_name) {
  if (!platform::file_exists(kToolConfigFile)) return default_path(tool_name);
  std::string result;
  ConfigFile file;
  // All entries are read even after a match, so a later match wins and a short file still raises
  // the error.
  for (int i = 0; i < kToolCount; ++i) {
    std::string entry = file.next_entry();
    // This is a plain case-sensitive substring test: "myformat.com" matches format.com, but
    // "LABEL.EXE" misses label.exe.
    if (entry.find(tool_name) != std::string::npos) result = std::move(entry);
  }
  return result;
}

bool tool_path_exists_or_alert() {
  const std::string& path = vars().tool_path;
  // An empty path fails without touching the file system.
  if (!path.empty() && platform::file_exists(path)) return true;
  auto& t = toolbox::vars();
  platform::bell();
  t.dialog_choice =
      platform::alert_box(platform::kIconQuestion, t.program_title + "||' could  NOT find " + path + "'!", 1, "_Abort");
  return false;
}

}  // namespace launchers
