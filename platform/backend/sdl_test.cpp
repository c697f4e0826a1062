// The window backend under SDL's dummy video driver: it opens, draws, maps keys, mouse
// and the window's close button, and closes.
#include "platform/backend/sdl.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/keyboard.h"
#include "platform/machine.h"
#include "platform/mouse.h"
#include "platform/record.h"
#include "platform/screen.h"
#include "platform/sound.h"

namespace platform {
namespace {

class SdlBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    start_machine(MachineOptions{}, make_sdl_backend(1));
    set_video_mode(kModeGraphics);
  }
  void TearDown() override { stop_machine(); }

  static void push_key(SDL_Scancode scancode, Uint16 mod) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.scancode = scancode;
    event.key.keysym.mod = mod;
    SDL_PushEvent(&event);
  }

  static int next_key() {
    for (int polls = 0; polls < 100; ++polls)
      if (const int key = read_key_word()) return key;
    return 0;
  }
};

TEST_F(SdlBackendTest, KeysReachTheProgramAsPcKeyWords) {
  set_first_color(14);
  fill_rectangle(10, 10, 100, 100);
  backend().present();
  struct Case {
    SDL_Scancode scancode;
    Uint16 mod;
    int word;
  };
  const Case cases[] = {
      {SDL_SCANCODE_UP, KMOD_NONE, 0x4800},      {SDL_SCANCODE_W, KMOD_LALT, 0x1100},
      {SDL_SCANCODE_A, KMOD_LCTRL, 0x1E01},      {SDL_SCANCODE_TAB, KMOD_LSHIFT, 0x0F00},
      {SDL_SCANCODE_KP_8, KMOD_NUM, 0x4838},     {SDL_SCANCODE_KP_8, KMOD_NONE, 0x4800},
      {SDL_SCANCODE_F4, KMOD_LALT, 0x6B00},      {SDL_SCANCODE_G, KMOD_CAPS, 0x2247},
      {SDL_SCANCODE_ESCAPE, KMOD_NONE, 0x011B},  {SDL_SCANCODE_RETURN, KMOD_NONE, 0x1C0D},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(SDL_GetScancodeName(c.scancode));
    push_key(c.scancode, c.mod);
    EXPECT_EQ(next_key(), c.word);
  }
}

TEST_F(SdlBackendTest, ClosingTheWindowIsAltF4) {
  SDL_Event event{};
  event.type = SDL_QUIT;
  SDL_PushEvent(&event);
  EXPECT_EQ(next_key(), keys::kAltF4);
}

TEST_F(SdlBackendTest, MouseButtonsAndPosition) {
  SDL_Event event{};
  event.type = SDL_MOUSEBUTTONDOWN;
  event.button.button = SDL_BUTTON_RIGHT;
  event.button.x = 120;
  event.button.y = 45;
  SDL_PushEvent(&event);
  const MouseState pressed = mouse_state();
  EXPECT_EQ(pressed.buttons, kRightButton);
  EXPECT_EQ(pressed.x, 120);
  EXPECT_EQ(pressed.y, 45);
  event.type = SDL_MOUSEBUTTONUP;
  SDL_PushEvent(&event);
  EXPECT_EQ(mouse_state().buttons, 0);
}

// Where no sound device opens (ALSA finds no card here), the window works on silently:
// not a word on the terminal, one record saying why.
TEST(SdlBackendSound, NoSoundDeviceIsSilentAndRecordedOnce) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  setenv("ALSA_CARD", "tarnwel-no-such-card", 1);
  ::testing::internal::CaptureStderr();
  start_machine(MachineOptions{}, make_sdl_backend(1));
  bell();
  tone(440, 1);
  bell();
  const int audio_records = count_records("audio");
  stop_machine();
  unsetenv("ALSA_CARD");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
  if (audio_records == 0) GTEST_SKIP() << "a sound device opened on this machine";
  EXPECT_EQ(audio_records, 1);
}

}  // namespace
}  // namespace platform
