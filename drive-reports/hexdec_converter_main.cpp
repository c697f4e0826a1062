// hexdec-converter: one number between decimal and hexadecimal.
#include "drive-reports/frames.h"
#include "drive-reports/hexdec_converter.h"
#include "platform/machine/program.h"
#include "toolbox/frame.h"

namespace {

// Only a job is passed, with no start values, so convert_hex_dec runs under kHexDecConverter's
// settings alone.
void hexdec_converter_main() {
  toolbox::run_frame(drive_reports::frames::kHexDecConverter, {.job = &drive_reports::convert_hex_dec});
}

}  // namespace

int main(int argc, char** argv) { return platform::run_program(argc, argv, &hexdec_converter_main); }
