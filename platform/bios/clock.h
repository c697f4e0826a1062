// The BIOS tick counter (18.2 ticks per second), pauses, and the date and time of day.
//
// In a headless run the clock is virtual: it jumps forward when the program pauses or
// the script waits, so runs never sleep and always see the same times.
#pragma once

#include <cstdint>

namespace platform {

inline constexpr double kTicksPerSecond = 1193182.0 / 65536.0;  // 18.2065
inline constexpr uint32_t kTicksPerDay = 0x1800B0;

// The BIOS tick counter: ticks since midnight.
uint32_t bios_ticks();

// Waits `ticks` timer ticks (the window stays responsive; input typed meanwhile waits).
// Once the window's display has been gone for half a second, a pause ends the program
// (DisplayLost, errors.h) as a wait for input does.
void pause_ticks(int ticks);

// Waits until the tick counter changes; ends the program as pause_ticks does.
void wait_next_tick();

struct DateTime {
  int year = 2000;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to 31
  int weekday = 6;  // 0 Sunday
  int hour = 0;
  int minute = 0;
  int second = 0;
  int hundredths = 0;
};

// The machine's date and time now.
DateTime now();

// The weekday (0 Sunday) of a date of the Gregorian calendar.
int weekday_of(int year, int month, int day);

}  // namespace platform
