// The hex/dec converter: one number typed in decimal or, after "$", in hexadecimal,
// shown converted to the other base (and as a character when below 256).
#pragma once

namespace drive_reports {

// The job: the prompt at the foot of the screen and the result alert. A value that 32 bits
// cannot hold (1E10, 9E9, 1D10) gets the number check's "Out of Range ..." alert instead.
void convert_hex_dec();

}  // namespace drive_reports
