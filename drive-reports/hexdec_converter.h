// The hex/dec converter: one number typed in decimal or, after "$", in hexadecimal,
// shown converted to the other base (and as a character when below 256).
#pragma once

namespace drive_reports {

// The job: the prompt at the foot of the screen and the result alert.
void convert_hex_dec();

}  // namespace drive_reports
