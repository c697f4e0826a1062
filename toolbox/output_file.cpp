#include "toolbox/output_file.h"

#include <algorithm>

#include "platform/dialogs/dialogs.h"
#include "platform/dos/dos.h"
#include "platform/runtime/errors.h"
#include "platform/bios/sound.h"
#include "platform/runtime/texts.h"
#include "toolbox/alert_buttons.h"
#include "toolbox/small_dialogs.h"
#include "toolbox/state.h"

namespace toolbox {
namespace {

bool same_name(const std::string& a, const std::string& b) {
  return platform::to_upper_437(a) == platform::to_upper_437(b);
}

// Whether `name` reaches a file the output is made from, under any name or drive letter.
bool is_source(const std::string& name, const std::vector<std::string>& sources) {
  return std::any_of(sources.begin(), sources.end(), [&](const std::string& source) {
    return !source.empty() && (same_name(name, source) || platform::same_file(name, source));
  });
}

// Whether `name` is the host file holding the image of a drive the program reads: the
// drive of each source, and the drive in current_drive_letter.
bool is_image_being_read(const std::string& name, const std::vector<std::string>& sources) {
  const int32_t letter = vars().current_drive_letter;
  if (letter != 0 && platform::is_image_of_drive(name, drive_number_of(letter))) return true;
  return std::any_of(sources.begin(), sources.end(), [&](const std::string& source) {
    if (source.empty()) return false;
    const bool lettered = source.size() >= 2 && source[1] == ':';
    return platform::is_image_of_drive(name, lettered ? drive_number_of(platform::to_upper_437(source.substr(0, 1))[0]) : 0);
  });
}

// The bell and a stop alert with "_Abort"; always FALSE.
bool refuse(const std::string& message) {
  auto& v = vars();
  platform::bell();
  v.alert_text = v.program_title + "||" + message;
  v.dialog_choice = platform::alert_box(platform::kIconStop, v.alert_text, 1, "_Abort");
  return false;
}

bool ask(const std::string& title, const std::vector<std::string>& sources = {}) {
  auto& v = vars();
  sound_alarm();
  v.output_file = platform::file_selector(title, v.current_path + "*.*", "");
  if (v.output_file.empty() || v.output_file.back() == '\\') {
    platform::bell();
    return false;
  }
  if (is_source(v.output_file, sources) || is_image_being_read(v.output_file, sources) ||
      platform::is_machine_file(v.output_file)) {
    return refuse("Cannot dump a file into itself!");
  }
  if (!platform::file_exists(v.output_file)) return true;
  platform::bell();
  v.alert_text = v.program_title + "||File already exists! ";
  v.dialog_choice = platform::alert_box(platform::kIconQuestion, v.alert_text, 1, ReplaceBackupAbort::kButtons);
  switch (v.dialog_choice) {
    case ReplaceBackupAbort::kAbort:
      platform::bell();
      return false;
    case ReplaceBackupAbort::kBackup:
      // Deleting "the older backup" would delete the source, or a file the machine uses.
      if (is_source(backup_name(v.output_file), sources)) return refuse("Cannot back up over|the file being dumped!");
      return move_to_backup(v.output_file);
    case ReplaceBackupAbort::kReplace:
    case kEscAnswer:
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

namespace {

constexpr int kAnyEntry = platform::kReadOnly | platform::kHidden | platform::kSystem | platform::kDirectory;

// Moves an older backup aside to the first free name of NAME.$01 to NAME.$99 beside it and
// gives that name; "" when there is no older backup, when it is one that deleting would not
// take either (a directory, a read-only file), or when it cannot be moved.
std::string move_old_backup_aside(const std::string& backup) {
  platform::SearchRecord entry;
  if (platform::find_first(backup, kAnyEntry, entry) != 0 || (entry.attribute & (platform::kDirectory | platform::kReadOnly)))
    return "";
  for (int n = 1; n <= 99; ++n) {
    const std::string aside = with_extension(backup, "$" + std::to_string(n / 10) + std::to_string(n % 10));
    if (platform::find_first(aside, kAnyEntry, entry) == 0) continue;  // the name is taken
    return platform::rename_file(backup, aside) == 0 ? aside : "";
  }
  return "";
}

}  // namespace

bool move_to_backup(const std::string& file) {
  const std::string backup = backup_name(file);
  // Deleting "the older backup" of OLD.BAK would delete the file itself.
  if (same_name(backup, file)) return refuse("Cannot back up a file|onto itself!");
  // Nor may it delete a file that the machine itself reads or writes.
  if (platform::is_machine_file(backup)) return refuse("Cannot back up over|a file in use!");
  // The older backup is only moved aside until the file has taken its name, so that a
  // rename that is refused leaves both as they were; a failure to move it shows in the
  // rename, as a failure to delete it would.
  const std::string aside = move_old_backup_aside(backup);
  if (const int result = platform::rename_file(file, backup); result != 0) {
    if (!aside.empty()) platform::rename_file(aside, backup);
    platform::raise_error(-result);
  }
  if (!aside.empty()) platform::delete_file(aside);
  return true;
}

bool ask_output_file(std::string subtitle) { return ask(vars().program_title + " - " + subtitle); }

bool ask_output_file_plain(const std::vector<std::string>& sources) { return ask(vars().program_title, sources); }

}  // namespace toolbox
