// The PC speaker and the error bell.
#pragma once

namespace platform {

// The speaker sounds a square wave of hz until speaker_off.
void speaker_on(int hz);
void speaker_off();

// A tone of hz for `ticks` timer ticks; returns when it has ended.
void tone(int hz, int ticks);

// The error bell: what writing character 7 to the screen does.
void bell();

}  // namespace platform
