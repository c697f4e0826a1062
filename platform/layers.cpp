// The platform layers above the screen, registered with the machine in the order they
// start: each layer's start hook installs its services, its stop hook closes what it opened.
#include "platform/dialogs.h"
#include "platform/drives.h"
#include "platform/exec.h"
#include "platform/machine.h"
#include "platform/memory.h"
#include "platform/program.h"
#include "platform/windows.h"

namespace platform {
namespace {

void start_windows(const MachineOptions&) { reset_windows(); }

const OptionRule kProgramRules[] = {
    {"final-shot", true, [](const std::string& v) { check_output_file("final-shot", v); }},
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
