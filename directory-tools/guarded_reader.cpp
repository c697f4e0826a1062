/*
 * Runs a directory reader inside a trap for platform::UnhandledError, so a failed read sets
 * dir_read_ok FALSE and shows a brief status message instead of ending the program.
 */
#include "directory-tools/guarded_reader.h"

#include "browser/directory_reader.h"
#include "directory-tools/state.h"
#include "directory-tools/status_message.h"
#include "platform/bios/clock.h"
#include "platform/runtime/errors.h"
#include "platform/bios/sound.h"

namespace directory_tools {
namespace {

// The message stays up for this many BIOS timer ticks.
constexpr int kMessageTicks = 35;

}  // namespace

void read_directory_guarded_with(void (*reader)()) {
  try {
    // Set before each read, so a success after an earlier failure reports TRUE again.
    vars().dir_read_ok = true;
    reader();
  } catch (const platform::UnhandledError&) {
    vars().dir_read_ok = false;
    platform::bell();
    show_status_message("Problem getting directory!!!");
    platform::pause_ticks(kMessageTicks);
    clear_status_message();
  }
}

void read_directory_guarded() { read_directory_guarded_with(&browser::read_directory); }

}  // namespace directory_tools
