// The platform layers above the screen, registered with the machine in the order they
// start: each layer's start hook installs its services, its stop hook closes what it opened.
#include "platform/drives.h"
#include "platform/program.h"

namespace platform {

void install_platform_layers() {
  on_machine_start(start_dos);
  on_machine_stop(stop_dos);
}

}  // namespace platform
