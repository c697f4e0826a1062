/*
 * Passes each sound to the machine's backend and records it (speaker_off excepted); a pitch of 0
 * silences the speaker.
 */
#include "platform/bios/sound.h"

#include <string>

#include "platform/bios/clock.h"
#include "machine_state.h"

namespace platform {

void speaker_on(int hz) {
  record("speaker", std::to_string(hz));
  machine().backend->speaker(hz);
}

void speaker_off() { machine().backend->speaker(0); }

void tone(int hz, int ticks) {
  record("tone", std::to_string(hz) + " " + std::to_string(ticks));
  machine().backend->speaker(hz);
  // tone blocks here for its ticks, then silences the speaker before it returns.
  pause_ticks(ticks);
  machine().backend->speaker(0);
}

void bell() {
  record("bell");
  machine().backend->beep();
}

}  // namespace platform
