// The sector editor: any logical sector of a disk on the hex editors' screen, with the
// disk area it lies in named, changed byte by byte and written back after a question; or
// a run of sectors dumped to the printer or a text file.
#include "platform/machine/program.h"
#include "sector-editor/frames.h"
#include "sector-editor/sector_editor.h"
#include "toolbox/frame.h"

namespace {

void sector_editor_main() {
  toolbox::run_frame(sector_editor::frames::kSectorEditor, {.job = &sector_editor::run_sector_editor});
}

}  // namespace

int main(int argc, char** argv) { return platform::run_program(argc, argv, &sector_editor_main); }
