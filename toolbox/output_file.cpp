#include "toolbox/output_file.h"

#include "platform/dialogs.h"
#include "platform/dos.h"
#include "platform/errors.h"
#include "platform/sound.h"
#include "platform/texts.h"
#include "toolbox/small_dialogs.h"
#include "toolbox/state.h"

namespace toolbox {
namespace {

constexpr int kReplace = 1, kBackup = 2, kAbort = 3;

bool ask(const std::string& title) {
  auto& v = vars();
  sound_alarm();
  v.output_file = platform::file_selector(title, v.current_path + "*.*", "");
  if (v.output_file.empty() || v.output_file.back() == '\\') {
    platform::bell();
    return false;
  }
  if (!platform::file_exists(v.output_file)) return true;
  platform::bell();
  v.alert_text = v.program_title + "||File already exists! ";
  v.dialog_choice = platform::alert_box(platform::kIconQuestion, v.alert_text, 1, "_Replace|_Backup|_Abort");
  switch (v.dialog_choice) {
    case kAbort:
      platform::bell();
      return false;
    case kBackup:
      move_to_backup(v.output_file);
      return true;
    case kReplace:
    default:
      return true;
  }
}

}  // namespace

std::string with_extension(const std::string& file, const std::string& extension) {
  const size_t name_start = file.find_last_of("\\:");
  const size_t dot = file.find('.', name_start == std::string::npos ? 0 : name_start + 1);
  if (dot == std::string::npos) return file + "." + extension;
  return file.substr(0, dot + 1) + extension;
}

std::string backup_name(const std::string& file) { return with_extension(file, "bak"); }

void move_to_backup(const std::string& file) {
  const std::string backup = backup_name(file);
  // An older backup goes first, unless it is the file itself; a failure shows in the rename.
  if (platform::to_upper_437(backup) != platform::to_upper_437(file)) platform::delete_file(backup);
  const int result = platform::rename_file(file, backup);
  if (result != 0) platform::raise_error(-result);
}

bool ask_output_file(std::string subtitle) { return ask(vars().program_title + " - " + subtitle); }

bool ask_output_file_plain() { return ask(vars().program_title); }

}  // namespace toolbox
