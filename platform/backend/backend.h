// The edge of the machine: where its picture is shown and its input and time come from.
// A backend is chosen once at start-up: a window for people (SDL) or headless for tests
// and scripts. The machine core calls it; programs never see it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>

#include "platform/bios/mouse.h"

namespace platform {

// The input that a backend feeds and the machine core reads.
struct InputState {
  std::deque<uint16_t> keys;  // key words waiting, oldest first
  // The keyboard buffer holds kMaxKeys keys: a key typed while it is full is refused
  // (type_key), and the keys already held stay.
  static constexpr size_t kMaxKeys = 15;
  // The window's close button: kept apart from the typed keys, so that neither a full
  // buffer nor a flush of the keys loses it. The keyboard gives it as Alt+F4 once the
  // keys waiting before it have been read.
  bool close_requested = false;
  int mouse_x = 0;
  int mouse_y = 0;
  int buttons = 0;  // bit 0 left, bit 1 right
  bool mouse_present = true;
  bool break_flag = false;
  // Set by a window backend whose display has gone away (its connection closed from
  // outside, its server ended): why, in words for the user. The backend requests the close
  // (close_requested) with it; no input comes after it.
  std::string display_lost;
  // Every button that went down, oldest first (the latest kMaxPresses), with where it
  // came up again once it has: the machine's record of presses, as a mouse driver keeps
  // its press counts, so that a click between two reads of the state is not lost.
  std::deque<ButtonPress> presses;
  static constexpr size_t kMaxPresses = 16;
  // The buttons that went down since the program last read the state (mouse.h): a read
  // reports them as down even when they have come up again, so that a polling loop sees
  // a click whose press and release came together. Reading the state clears them, and so
  // do a few keyboard polls without a read (kLatchKeyPolls): a program that only reads
  // keys meanwhile does not act later on a click it never looked for.
  int latched = 0;
  int key_polls_since_latch = 0;
  static constexpr int kLatchKeyPolls = 4;

  // Backends add typed keys only through this: FALSE, and the key is not kept, when the
  // buffer is full (the backend then sounds the keyboard's alarm).
  bool type_key(uint16_t word) {
    if (keys.size() >= kMaxKeys) return false;
    keys.push_back(word);
    return true;
  }

  // The record of a refused key (kind kKeyRefused): its key word in four hexadecimal digits.
  static constexpr const char* kKeyRefused = "key-refused";
  static std::string key_word_text(uint16_t word) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", word);
    return text;
  }

  // Backends change the buttons only through this, at the pointer position they have
  // already set, so that every press and release is recorded.
  void set_buttons(int new_buttons) {
    for (int bit : {kLeftButton, kRightButton}) {
      if ((new_buttons & bit) && !(buttons & bit)) {
        presses.push_back(ButtonPress{bit, mouse_x, mouse_y});
        if (presses.size() > kMaxPresses) presses.pop_front();
        latched |= bit;
        key_polls_since_latch = 0;
      } else if (!(new_buttons & bit) && (buttons & bit)) {
        for (auto it = presses.rbegin(); it != presses.rend(); ++it)
          if (it->button == bit && !it->released) {
            it->released = true;
            it->release_x = mouse_x;
            it->release_y = mouse_y;
            break;
          }
      }
    }
    buttons = new_buttons;
  }
};

// Why the core asks the backend for input.
enum class PumpReason {
  kKeyPollEmpty,  // the program polled the keyboard and found nothing: it is idle
  kMouseRead,     // the program is about to read the mouse
  kMouseReadDone, // the program has read the mouse state
  kWaiting,       // the program pauses (inside pause_ticks and tones)
  kWorking,       // the program works between two disk calls, at most every kWorkPumpMs
};

// How often a program at work lets the backend show its picture and take events: often
// enough that the window follows the work (over ten pictures a second), seldom enough that
// the work does not slow down.
inline constexpr int kWorkPumpMs = 80;

class Backend {
 public:
  virtual ~Backend() = default;

  // Brings new input into `input`. On kKeyPollEmpty the backend may present the screen
  // and give the processor away until input comes, but never for longer than a timer tick.
  // On kWorking it may show the picture and take events, but never holds the program up;
  // what the events bring waits in `input` until the program asks for it.
  virtual void pump(InputState& input, PumpReason why) = 0;

  // Timer ticks since the machine started (18.2 a second, fractional).
  virtual double elapsed_ticks() = 0;

  // Lets `ticks` timer ticks pass, keeping the window responsive.
  virtual void wait_ticks(double ticks, InputState& input) = 0;

  // The PC speaker: a square wave of hz, or silence for hz 0.
  virtual void speaker(int hz) = 0;

  // The error bell: a short beep that does not hold the program up.
  virtual void beep() = 0;

  // Shows the current picture now (the core calls this before long waits and at the end).
  virtual void present() = 0;
};

}  // namespace platform
