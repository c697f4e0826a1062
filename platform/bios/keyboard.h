// The keyboard as the BIOS gives it: key words of scan code x 256 + character.
//
// Reads never wait. A poll that finds no key gives the machine idle time (the backend may
// sleep briefly, present the screen, or take the next step of a headless script).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The next key as a text: empty when none waits, one character for an ordinary key,
// character 0 followed by the scan code for an extended key.
std::string read_key_text();

// The next key word, scan code x 256 + character; 0 when none waits.
int read_key_word();

// TRUE when a key waits (the key stays).
bool key_waiting();

// The next key word without taking it, as read_key_word would give it; 0 when none waits.
int peek_key_word();

// For a wait that any key ends: takes the waiting key; TRUE when there was one. A request
// to close ends the wait too, but stays for the program (see request_close).
bool take_any_key();

// Drops every waiting key; a request to close (request_close) stays.
void flush_keys();

// Asks the program to close, as the window's close button does: once the keys waiting
// now have been read, the keyboard gives Alt+F4 (a read takes it, a peek leaves it). No
// flush drops the request and a full buffer does not refuse it; asked again before it
// was read, it is still one Alt+F4. A dialog that takes the close as its way out, or
// keeps it until it is answered, hands it on with hand_on_close (closing.h): from then
// on every read and peek gives Alt+F4 at once, and no read takes it or a key.
void request_close();

// Ctrl-Break only sets this flag; the next keyboard poll clears it (and records it).
bool break_flag();

// Key words by name, for scripts and tests: "Enter", "Esc", "Up", "PgDn", "F4", "a", "A",
// "1", "Space", "Tab", "Backspace", "Home", "End", "Ins", "Del", "KP8" (keypad with Num
// Lock), with the prefixes "Shift+", "Ctrl+" and "Alt+" ("Alt+F4" 6B00h, "Ctrl+A" 1E01h,
// "Shift+Tab" 0F00h, "Alt+W" 1100h). Names are case sensitive for single characters and
// case insensitive otherwise. Empty when the name is unknown.
std::optional<uint16_t> key_word_for_name(std::string_view name);

// The key word that typing character c gives on a US keyboard (0 when none).
uint16_t key_word_for_char(unsigned char c);

// Common key words.
namespace keys {
inline constexpr uint16_t kEnter = 0x1C0D;
inline constexpr uint16_t kEsc = 0x011B;
inline constexpr uint16_t kBackspace = 0x0E08;
inline constexpr uint16_t kTab = 0x0F09;
inline constexpr uint16_t kUp = 0x4800;
inline constexpr uint16_t kDown = 0x5000;
inline constexpr uint16_t kLeft = 0x4B00;
inline constexpr uint16_t kRight = 0x4D00;
inline constexpr uint16_t kPgUp = 0x4900;
inline constexpr uint16_t kPgDn = 0x5100;
inline constexpr uint16_t kHome = 0x4700;
inline constexpr uint16_t kEnd = 0x4F00;
inline constexpr uint16_t kIns = 0x5200;
inline constexpr uint16_t kDel = 0x5300;
inline constexpr uint16_t kAltF4 = 0x6B00;
}  // namespace keys

}  // namespace platform
