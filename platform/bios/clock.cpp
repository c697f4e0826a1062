/*
 * Derives the BIOS clock from the machine state: the machine's start tick of day plus the ticks
 * the backend reports as elapsed. bios_ticks wraps that total at one day. now() turns the same
 * total into seconds, moves start_time forward through the calendar one whole day at a time, and
 * takes the time of day from the remainder. Both pauses present the screen, wait through the
 * backend while input collects, and then call end_if_display_gone.
 */
#include "platform/bios/clock.h"

#include <cmath>

#include "machine_state.h"

namespace platform {
namespace {

double ticks_since_start() { return machine().backend->elapsed_ticks(); }

bool leap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int days_in_month(int y, int m) {
  static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && leap(y) ? 29 : kDays[m - 1];
}

}  // namespace

int weekday_of(int year, int month, int day) {
  // Sakamoto's method.
  static const int kOffsets[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
  // January and February count as the end of the previous year, so a leap day falls last. For
  // 2000-01-01 the year becomes 1999, giving (1999+499-19+4+0+1) % 7 = 6, a Saturday.
  if (month < 3) year -= 1;
  return (year + year / 4 - year / 100 + year / 400 + kOffsets[month - 1] + day) % 7;
}

uint32_t bios_ticks() {
  const double total = machine().start_ticks_of_day + ticks_since_start();
  // The total is floored and then wrapped at one day, so a total of kTicksPerDay + 5.3 gives 5.
  return static_cast<uint32_t>(std::fmod(std::floor(total), kTicksPerDay));
}

void pause_ticks(int ticks) {
  if (ticks <= 0) return;
  auto& m = machine();
  m.backend->present();
  m.backend->wait_ticks(ticks, m.input);
  end_if_display_gone();
}

void wait_next_tick() {
  auto& m = machine();
  const double now = m.start_ticks_of_day + ticks_since_start();
  // This is the fraction left until the next whole tick: 100.25 gives 0.75. On an exact tick it is
  // a full tick.
  const double rest = std::floor(now) + 1 - now;
  m.backend->present();
  m.backend->wait_ticks(rest, m.input);
  end_if_display_gone();
}

DateTime now() {
  const auto& m = machine();
  const double total_seconds = (m.start_ticks_of_day + ticks_since_start()) / kTicksPerSecond;
  // Whole days past the start move the date forward. The start_time time fields are replaced below
  // by in_day.
  long long days = static_cast<long long>(total_seconds / 86400);
  const double in_day = total_seconds - days * 86400.0;
  DateTime t = m.start_time;
  while (days-- > 0) {
    if (++t.day > days_in_month(t.year, t.month)) {
      t.day = 1;
      if (++t.month > 12) {
        t.month = 1;
        ++t.year;
      }
    }
  }
  // Working in hundredths keeps the fields consistent: 3661.5 s gives 366150, which is 1 h, 1 min,
  // 1 s and 50 hundredths.
  const long long centis = static_cast<long long>(in_day * 100);
  t.hour = static_cast<int>(centis / 360000);
  t.minute = static_cast<int>(centis / 6000 % 60);
  t.second = static_cast<int>(centis / 100 % 60);
  t.hundredths = static_cast<int>(centis % 100);
  t.weekday = weekday_of(t.year, t.month, t.day);
  return t;
}

}  // namespace platform
