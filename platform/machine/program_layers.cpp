// The platform layers above the screen, registered with the machine in the order they
// start: each layer's start hook installs its services, its stop hook closes what it opened.
#include "platform/dialogs/dialogs.h"
#include "platform/dos/drives.h"
#include "platform/exec/exec.h"
#include "platform/machine/machine.h"
#include "platform/memory/memory.h"
#include "platform/machine/program.h"
#include "platform/windows/windows.h"

namespace platform {
namespace {

void start_windows(const MachineOptions&) { reset_windows(); }

const OptionRule kProgramRules[] = {
    {"final-shot", "FILE", "the screen as a PNG file when the program ends",
     [](const std::string& v) { check_output_file("final-shot", v); }, &path_in_folder, FileUse::kWritten},
};

}  // namespace

void install_platform_layers() {
  declare_options(kProgramRules);
  install_dos_layer();
  install_memory_layer();  // its block store keeps a channel open until it stops
  install_exec_layer();
  on_machine_start(&start_dialogs);
  on_machine_start(&start_windows);
  on_machine_stop(&reset_windows);
}

}  // namespace platform
