// The directory tools' directory reader: the browser's reader under an error trap, so
// that an error raised while the listing is built does not end the program. The failure
// is shown for a moment on the status line and left in dir_read_ok; callers draw the
// listing only after a read that succeeded.
#pragma once

namespace directory_tools {

// Reads current_path into the listing (browser::read_directory). dir_read_ok TRUE when
// the read ran to its end; after a trapped error FALSE, with the bell, "Problem getting
// directory!!!" on the status line for 35 timer ticks and the status strip cleared. The
// listing then holds what was read up to the error.
void read_directory_guarded();

// The same trap around another reader (tests).
void read_directory_guarded_with(void (*reader)());

}  // namespace directory_tools
