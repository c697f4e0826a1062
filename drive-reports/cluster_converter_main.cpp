// cluster-converter: cluster numbers to sectors and back for a drive's FAT layout.
#include "drive-reports/cluster_converter.h"
#include "drive-reports/frames.h"
#include "platform/machine/program.h"
#include "toolbox/frame.h"

namespace {

void cluster_converter_main() {
  toolbox::run_frame(drive_reports::frames::kClusterConverter, {.job = &drive_reports::convert_cluster_sector});
}

}  // namespace

int main(int argc, char** argv) { return platform::run_program(argc, argv, &cluster_converter_main); }
