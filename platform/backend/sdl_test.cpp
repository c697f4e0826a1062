// The window backend under SDL's dummy video driver: it opens, draws, maps keys, mouse
// and the window's close button, and closes. And the built programs where no window can be
// opened: they end at once with one line saying why.
#include "platform/backend/sdl.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/exec/exec.h"
#include "platform/runtime/errors.h"
#include "platform/bios/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/machine/program.h"
#include "platform/bios/mouse.h"
#include "platform/machine/record.h"
#include "platform/vga/screen.h"
#include "platform/bios/sound.h"
#include "platform/testing/images.h"

// Xlib's macros would clash with GoogleTest's names: it comes last, and they go.
#include <X11/Xlib.h>
#undef None
#undef Bool
#undef Status

namespace platform {
namespace {
namespace fs = std::filesystem;

void push_key(SDL_Scancode scancode, Uint16 mod) {
  SDL_Event event{};
  event.type = SDL_KEYDOWN;
  event.key.keysym.scancode = scancode;
  event.key.keysym.mod = mod;
  SDL_PushEvent(&event);
}

class SdlBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    start_machine(MachineOptions{}, make_sdl_backend(1));
    set_video_mode(kModeGraphics);
  }
  void TearDown() override { stop_machine(); }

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

// What the user does while the program works (between two disk calls, asking for no
// input) is taken then and held until the program asks: the first 15 keys in order, a
// 16th refused with the bell at once, and the close after the keys.
TEST_F(SdlBackendTest, EventsDuringWorkWaitForTheProgram) {
  constexpr int kTyped = static_cast<int>(InputState::kMaxKeys) + 1;
  for (int i = 0; i < kTyped; ++i) push_key(static_cast<SDL_Scancode>(SDL_SCANCODE_A + i), KMOD_NONE);
  SDL_Event close{};
  close.type = SDL_QUIT;
  SDL_PushEvent(&close);
  between_disk_calls();
  EXPECT_EQ(count_records(InputState::kKeyRefused), 1);
  for (int i = 0; i < kTyped - 1; ++i) EXPECT_EQ(next_key() & 0xFF, 'a' + i) << i;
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

// In a window twice the screen's size the pointer reaches the program in screen pixels,
// also where it was before the first picture was shown (as a window opened under the
// pointer hears of it).
TEST(SdlBackendPointer, PositionBeforeTheFirstPictureIsInScreenPixels) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  start_machine(MachineOptions{}, make_sdl_backend(2));
  // SDL numbers the windows from 1 at each start; the backend opens one.
  SDL_Window* window = SDL_GetWindowFromID(1);
  ASSERT_NE(window, nullptr);
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.windowID = SDL_GetWindowID(window);
  event.motion.x = 500;
  event.motion.y = 300;
  SDL_PushEvent(&event);
  const MouseState state = mouse_state();
  stop_machine();
  EXPECT_EQ(state.x, 250);
  EXPECT_EQ(state.y, 150);
}

// A press and its release pushed at once, to come in one batch of window events.
void push_quick_click(Uint8 button, int x, int y) {
  SDL_Event event{};
  event.button.button = button;
  event.button.x = x;
  event.button.y = y;
  for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    event.type = type;
    SDL_PushEvent(&event);
  }
}

// A press and release that come in one batch of window events (a touchpad tap, a very
// quick click): the next read of the mouse sees the button down, the one after it up.
TEST_F(SdlBackendTest, AClickInOneBatchIsSeenByTheNextRead) {
  for (const Uint8 button : {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT}) {
    SCOPED_TRACE(static_cast<int>(button));
    push_quick_click(button, 200, 100);
    const MouseState pressed = mouse_state();
    EXPECT_EQ(pressed.buttons, button == SDL_BUTTON_LEFT ? kLeftButton : kRightButton);
    EXPECT_EQ(pressed.x, 200);
    EXPECT_EQ(pressed.y, 100);
    EXPECT_EQ(mouse_state().buttons, 0);
  }
}

// Twenty keys typed while the program is busy: the buffer keeps the first fifteen in the
// order typed, and each later key sounds the alarm and is lost. The close button that
// comes after them is still kept, and a flush of the keys does not lose it either.
TEST_F(SdlBackendTest, AFullKeyBufferRefusesLaterKeysButNeverTheClose) {
  const std::string typed = "abcdefghijklmnopqrst";
  for (const char c : typed) push_key(static_cast<SDL_Scancode>(SDL_SCANCODE_A + (c - 'a')), KMOD_NONE);
  SDL_Event close{};
  close.type = SDL_QUIT;
  SDL_PushEvent(&close);
  std::string read;
  for (int key = next_key(); key != 0 && key != keys::kAltF4; key = next_key()) read += static_cast<char>(key & 0xFF);
  EXPECT_EQ(read, typed.substr(0, 15));
  std::vector<std::string> refused;
  for (const Record& r : records())
    if (r.kind == "key-refused") refused.push_back(r.detail);
  EXPECT_EQ(refused, (std::vector<std::string>{"1970", "1071", "1372", "1F73", "1474"}));  // p to t
  EXPECT_EQ(read_key_word(), 0);  // the close came once

  push_key(SDL_SCANCODE_A, KMOD_NONE);
  SDL_PushEvent(&close);
  EXPECT_TRUE(key_waiting());
  flush_keys();
  EXPECT_EQ(next_key(), keys::kAltF4);
}

// A press taken from the machine's record (a dialog's loop) is seen: the next read of the
// mouse does not report the button down again, though it went down since the last read.
TEST_F(SdlBackendTest, ATapTakenFromThePressRecordIsNotReportedDownAgain) {
  push_quick_click(SDL_BUTTON_LEFT, 200, 100);
  key_waiting();  // a keyboard poll brings both events in
  const auto press = take_button_press();
  ASSERT_TRUE(press);
  EXPECT_TRUE(press->released);
  EXPECT_EQ(mouse_state().buttons, 0);
}

// Closing the window while a started tool waits for a line ends the tool, and the program
// then reads Alt+F4. The close comes from another thread once the tool has started.
TEST(SdlToolWait, ClosingTheWindowEndsTheToolAndReachesTheProgramAsAltF4) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  testing::TempFolder folder;
  std::filesystem::create_directories(folder.file("c"));
  const std::string tool = folder.file("c/ASK.EXE");
  testing::write_file(tool,
                      "#!/bin/sh\n"
                      "echo $$ > \"$(dirname \"$0\")/PID.TXT\"\n"
                      "printf 'Label? '\n"
                      "read answer\n"
                      "echo \"$answer\" > \"$(dirname \"$0\")/ANSWER.TXT\"\n");
  chmod(tool.c_str(), 0755);
  MachineOptions options;
  options.add("drive", "C=" + folder.file("c"));
  install_platform_layers();
  start_machine(options, make_sdl_backend(1));
  set_video_mode(kModeText);
  std::atomic<bool> ended{false};
  std::thread user([&] {
    while (!ended && !std::filesystem::exists(folder.file("c/PID.TXT")))
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the tool waits for its line
    SDL_Event close{};
    close.type = SDL_QUIT;
    SDL_PushEvent(&close);
    // A tool that the close did not end is given its line instead, so the test ends.
    for (int waited = 0; !ended && waited < 100; ++waited) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    if (!ended) push_key(SDL_SCANCODE_RETURN, KMOD_NONE);
  });
  const int result = start_program("C:\\ASK.EXE", "");
  ended = true;
  user.join();
  EXPECT_EQ(result, exec_result::kSignalBase + SIGTERM);  // asked to end, it did
  const pid_t pid = std::stoi(testing::read_file(folder.file("c/PID.TXT")));
  EXPECT_NE(kill(pid, 0), 0);
  EXPECT_FALSE(std::filesystem::exists(folder.file("c/ANSWER.TXT")));
  int key = 0;
  for (int polls = 0; polls < 100 && key == 0; ++polls) key = read_key_word();
  EXPECT_EQ(key, keys::kAltF4);
  stop_machine();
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

// An error that no code handles, in a window: the line goes to standard output as in
// every run, is written on the text screen too, and the window stays until the user
// answers with a key, a click or the close button. The answers come from another thread
// after a while, so a program that did not wait would end before the first one.
TEST(SdlProgramEntry, UnhandledErrorStaysOnTheTextScreenUntilAnswered) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const auto key = [] {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.scancode = SDL_SCANCODE_SPACE;
    SDL_PushEvent(&e);
  };
  const auto click = [] {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    SDL_PushEvent(&e);
    e.type = SDL_MOUSEBUTTONUP;
    SDL_PushEvent(&e);
  };
  const auto close = [] {
    SDL_Event e{};
    e.type = SDL_QUIT;
    SDL_PushEvent(&e);
  };
  const std::vector<std::pair<const char*, std::function<void()>>> answers = {
      {"key", key}, {"click", click}, {"close button", close}};
  for (const auto& [name, answer] : answers) {
    SCOPED_TRACE(name);
    std::atomic<bool> ended{false};
    std::atomic<int> answered{0};
    std::thread user([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      while (!ended) {
        answer();
        ++answered;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    });
    const char* argv[] = {"test-program", "--scale", "1"};
    ::testing::internal::CaptureStdout();
    const int code = run_program(3, const_cast<char**>(argv), [] {
      set_video_mode(kModeGraphics);
      raise_error(error::kEndOfFile);
    });
    const int answers_before_end = answered;
    ended = true;
    user.join();
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "Error  062\n");
    EXPECT_EQ(code, 62);
    EXPECT_GT(answers_before_end, 0);
    EXPECT_EQ(video_mode(), kModeText);
    std::string first_row;
    for (int column = 0; column < 10; ++column) first_row += static_cast<char>(text_cells()[column].character);
    EXPECT_EQ(first_row, "Error  062");
  }
}

// A program file started as a person would, in `folder`, stopped after `seconds` (exit
// code 124 then); `environment` is what env(1) takes before the command.
testing::CommandResult run_program_file(const std::string& program, const std::string& environment,
                                        const std::string& folder, int seconds) {
  return testing::run_command("cd " + testing::quote(folder) + " && timeout " + std::to_string(seconds) + " env " +
                              environment + " " + testing::quote(program));
}

std::string no_window_line(const std::string& why) {
  return "tarnwel: no window can be opened (" + why + "); run headless with --script FILE\n";
}

// An X display with no server: neither its socket nor its lock file is there.
std::string display_without_server() {
  for (int number = 99;; ++number)
    if (!fs::exists("/tmp/.X11-unix/X" + std::to_string(number)) &&
        !fs::exists("/tmp/.X" + std::to_string(number) + "-lock"))
      return ":" + std::to_string(number);
}

// Where no window can be opened, a program ends at once with exit code 2 and one line
// saying why. Without SDL_VIDEODRIVER a driver whose window nobody sees is not taken, so
// the program does not wait invisibly for keys nobody can type.
TEST(SdlNoWindow, ProgramEndsWithOneLineSayingWhy) {
  const testing::TempFolder folder;
  const std::string display = display_without_server();
  const std::string nothing_set = "-u SDL_VIDEODRIVER -u DISPLAY -u WAYLAND_DISPLAY -u XDG_RUNTIME_DIR ";
  struct Case {
    const char* name;
    std::string environment;
    std::string why;
  };
  const Case cases[] = {
      {"no such driver", "SDL_VIDEODRIVER=nosuch", "no video driver nosuch"},
      {"X driver, no server", "SDL_VIDEODRIVER=x11 DISPLAY=" + display, "x11 display " + display + " cannot be opened"},
      {"no server", "DISPLAY=" + display, "x11 display " + display + " cannot be opened; WAYLAND_DISPLAY is not set"},
      {"no display named", "", "DISPLAY is not set; WAYLAND_DISPLAY is not set"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto result =
        run_program_file(std::string(TARNWEL_BINARY_DIR) + "/bin/drive-info", nothing_set + c.environment, folder.path(), 10);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.output, no_window_line(c.why));
  }
}

// A program loads the window library from lib/ beside its own folder only: a copy of bin/
// alone has no window although the build's lib/ is there; with lib/ copied beside it the
// window opens, and the program waits for input until it is stopped.
TEST(SdlNoWindow, LibraryIsFoundOnlyBesideTheProgramsFolder) {
  const testing::TempFolder folder;
  fs::create_directories(folder.file("bin"));
  const std::string program = folder.file("bin/drive-info");
  fs::copy_file(std::string(TARNWEL_BINARY_DIR) + "/bin/drive-info", program);
  const std::string dummy = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy";
  const auto alone = run_program_file(program, dummy, folder.path(), 10);
  EXPECT_EQ(alone.status, 2);
  EXPECT_EQ(alone.output, no_window_line("tarnwel-sdl.so not found"));

  fs::create_directories(folder.file("lib"));
  fs::copy_file(std::string(TARNWEL_BINARY_DIR) + "/lib/" + kWindowLibraryFile, folder.file("lib/tarnwel-sdl.so"));
  const auto with_library = run_program_file(program, dummy, folder.path(), 3);
  EXPECT_EQ(with_library.status, 124);
  EXPECT_EQ(with_library.output, "");
}

// A window library cut short, as an interrupted copy leaves it, is refused with the one
// line before it is loaded (loading it would end the program with SIGBUS): cut inside its
// first page, in its code, and just before its end, where only its section headers are
// missing.
TEST(SdlNoWindow, LibraryCutShortIsRefusedWithOneLine) {
  const testing::TempFolder folder;
  fs::create_directories(folder.file("bin"));
  fs::create_directories(folder.file("lib"));
  const std::string program = folder.file("bin/drive-info");
  fs::copy_file(std::string(TARNWEL_BINARY_DIR) + "/bin/drive-info", program);
  const std::string whole = testing::read_file(std::string(TARNWEL_BINARY_DIR) + "/lib/" + kWindowLibraryFile);
  const std::string library = folder.file("lib/tarnwel-sdl.so");
  for (const size_t length : {size_t{64}, size_t{1000}, size_t{4096}, size_t{20000}, whole.size() - 1}) {
    SCOPED_TRACE(length);
    testing::write_file(library, whole.substr(0, length));
    const auto result = run_program_file(program, "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy", folder.path(), 10);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.output, no_window_line(library + ": cut short (" + std::to_string(length) +
                                            " bytes, less than its headers describe)"));
  }
}

// An X server of the test's own (Xvfb, a screen of width x height, on a display number
// that it picks itself), ended with the test. Given a folder, the server keeps its screen
// there as it is drawn (Xvfb_screen0, an XWD file), where a test reads its pixels.
// A build with the sanitizers looks for leaks as each program exits, over every library
// the window brought in: on a loaded machine that takes seconds after the program has
// ended its work. Such a build judges memory, not time, so the time a program is given to
// end has that added.
#if defined(__SANITIZE_ADDRESS__)
constexpr double kLeakCheckAtExitSeconds = 15;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr double kLeakCheckAtExitSeconds = 15;
#else
constexpr double kLeakCheckAtExitSeconds = 0;
#endif
#else
constexpr double kLeakCheckAtExitSeconds = 0;
#endif

class XServer {
 public:
  XServer(int width, int height, const std::string& screen_folder = {}) {
    int numbers[2];
    if (pipe(numbers) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(numbers[0]);
      const int null = open("/dev/null", O_RDWR);
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
      const std::string fd = std::to_string(numbers[1]);
      const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
      // -noreset: a server whose last client has gone refuses new ones while it resets.
      std::vector<const char*> argv{"Xvfb", "-displayfd", fd.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
                                   "-noreset"};
      if (!screen_folder.empty()) argv.insert(argv.end(), {"-fbdir", screen_folder.c_str()});
      argv.push_back(nullptr);
      execvp("Xvfb", const_cast<char* const*>(argv.data()));
      _exit(127);
    }
    close(numbers[1]);
    // The server writes its display number once it takes connections.
    std::string number;
    pollfd ready{numbers[0], POLLIN, 0};
    char c = 0;
    while (poll(&ready, 1, 10000) > 0 && read(numbers[0], &c, 1) == 1 && c != '\n') number += c;
    close(numbers[0]);
    if (!number.empty()) display_ = ":" + number;
  }
  ~XServer() { stop(); }
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  // ":N", or "" when no server started (Xvfb is not installed).
  const std::string& display() const { return display_; }

  // Ends the server as a logout or a crash of the session would.
  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

// A built program started as a person would on `display`, in `folder`, running while the
// test goes on; its standard output and error go to one file.
class RunningProgram {
 public:
  RunningProgram(const std::string& program, const std::string& display, const std::string& folder,
                 std::vector<std::string> arguments = {})
      : output_(folder + "/output.txt") {
    pid_ = fork();
    if (pid_ != 0) return;
    const int out = open(output_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    if (chdir(folder.c_str()) != 0) _exit(127);
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("WAYLAND_DISPLAY");
    setenv("DISPLAY", display.c_str(), 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string path = std::string(TARNWEL_BINARY_DIR) + "/bin/" + program;
    std::vector<char*> argv{const_cast<char*>(path.c_str())};
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    _exit(127);
  }
  ~RunningProgram() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  // The exit code once the program has ended within `seconds`; nothing while it still runs
  // (it is then killed) or when it ended by a signal. ending() says which.
  std::optional<int> wait_for_end(double seconds) {
    seconds += kLeakCheckAtExitSeconds;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int status = 0;
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ending_ = "still running after " + std::to_string(seconds) + " s";
        return std::nullopt;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    pid_ = -1;
    if (!WIFEXITED(status)) {
      ending_ = std::string("ended by signal ") + (WIFSIGNALED(status) ? strsignal(WTERMSIG(status)) : "?");
      return std::nullopt;
    }
    ending_ = "exit " + std::to_string(WEXITSTATUS(status));
    return WEXITSTATUS(status);
  }

  // How the program ended, for a failure's message.
  const std::string& ending() const { return ending_; }

  std::string output() const { return testing::read_file(output_); }

 private:
  pid_t pid_ = -1;
  std::string output_;
  std::string ending_;
};

// xdotool on `display`, given at most 10 seconds.
testing::CommandResult xdotool(const std::string& display, const std::string& arguments) {
  return testing::run_command("DISPLAY=" + display + " timeout 10 xdotool " + arguments);
}

// The window of `program`, once it is shown (xdotool's window id). A loaded machine may
// take well over ten seconds to start a program and open its window.
std::string wait_for_window(const std::string& display, const std::string& program) {
  const auto found = testing::run_command("DISPLAY=" + display +
                                          " timeout 30 xdotool search --sync --onlyvisible --name '^Tarnwel " + program +
                                          "$'");
  return found.status == 0 ? found.output.substr(0, found.output.find('\n')) : std::string();
}

// Waits (at most `seconds`) until the X server's screen, kept in `screen_folder`, has
// stopped changing for a moment: the program has drawn its next question and waits at it.
// A fixed sleep is not enough on a loaded machine, and a question not yet up may drop the
// keys typed at it.
void wait_until_screen_settles(const std::string& screen_folder, int seconds = 20) {
  std::string earlier = testing::read_file(screen_folder + "/Xvfb_screen0");
  for (int polls = 0; polls < seconds * 5; ++polls) {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    std::string now = testing::read_file(screen_folder + "/Xvfb_screen0");
    if (now == earlier) return;
    earlier = std::move(now);
  }
}

std::string lost_line(const XServer& server) {
  return "tarnwel: the window was lost (x11 display " + server.display() + " closed it); the program ended early\n";
}

// When the window's display goes away, for the connection killed from outside or the
// server ended, whatever the program was doing: it is gone at once with one line saying
// so and its own exit code, not left spinning or sleeping. hexdec-converter waits at its
// number field, which keeps the close until the field is answered: nobody can answer it
// now, and the program is ended for it.
TEST(SdlDisplayLost, ProgramEndsWithOneLine) {
  struct Case {
    const char* program;
    bool server_ends;  // else the client's connection is killed (xdotool windowkill)
  };
  const Case cases[] = {{"free-space", false},
                        {"sector-dump", false},
                        {"hexdec-converter", false},
                        {"drive-info", true},
                        {"free-space", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.program) + (c.server_ends ? ", server ended" : ", connection killed"));
    XServer server(1280, 1024);
    if (server.display().empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it)";
    const testing::TempFolder folder;
    RunningProgram program(c.program, server.display(), folder.path());
    const std::string window = wait_for_window(server.display(), c.program);
    ASSERT_NE(window, "");
    if (c.server_ends) server.stop();
    else EXPECT_EQ(xdotool(server.display(), "windowkill " + window).status, 0);
    EXPECT_EQ(program.wait_for_end(5), kDisplayLostExitCode) << program.ending();
    EXPECT_EQ(program.output(), lost_line(server));
  }
}

// A stand-in for a tool at work: it says so, leaves its process number beside it and
// sleeps for far longer than the program should take to end.
constexpr const char* kToolAtWork =
    "#!/bin/sh\n"
    "echo \"$0: working on $*\"\n"
    "echo $$ > \"$(dirname \"$0\")/TOOL.PID\"\n"
    "exec sleep 30\n";

// The window goes while a tool that the program started is at work (not waiting for
// input): the tool is ended, and the program ends with the one line and 122 at once, not
// when the tool would have ended and not left spinning after it. The keys reach each
// launcher's tool start: disk-label's drive C: and a label, disk-format's F, and
// run-zip's Default (no configuration file), Test and the archive's name.
TEST(SdlDisplayLost, ToolAtWorkIsEndedAndTheProgramEnds) {
  struct Case {
    const char* program;
    const char* tool;  // on C:\DOS, where each launcher looks without a configuration file
    std::vector<std::string> keys;  // xdotool's commands, a pause between them
  };
  const Case cases[] = {
      {"disk-label", "LABEL.EXE", {"key c", "type NEW", "key Return"}},
      {"disk-format", "FORMAT.COM", {"key f"}},
      {"run-zip", "PKUNZIP.EXE", {"key Return", "key t", "type data.zip", "key Return"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.program);
    const testing::TempFolder folder;
    XServer server(1280, 1024, folder.path());
    if (server.display().empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it)";
    fs::create_directories(folder.file("c/DOS"));
    fs::create_directories(folder.file("c/IN"));
    testing::write_file(folder.file("c/IN/DATA.ZIP"), "archive");
    const std::string tool = folder.file(std::string("c/DOS/") + c.tool);
    testing::write_file(tool, kToolAtWork);
    chmod(tool.c_str(), 0755);
    RunningProgram program(c.program, server.display(), folder.path(),
                           {"--drive", "C=" + folder.file("c"), "--current", "C:\\IN"});
    const std::string window = wait_for_window(server.display(), c.program);
    ASSERT_NE(window, "");
    ASSERT_EQ(xdotool(server.display(), "windowfocus --sync " + window).status, 0);
    const std::string pid_file = folder.file("c/DOS/TOOL.PID");
    for (const std::string& keys : c.keys) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      wait_until_screen_settles(folder.path());  // the program's next question is up
      xdotool(server.display(), keys);
    }
    for (int waited = 0; waited < 300 && testing::read_file(pid_file).empty(); ++waited)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    const std::string pid_text = testing::read_file(pid_file);
    ASSERT_FALSE(pid_text.empty()) << "the tool did not start";
    EXPECT_EQ(xdotool(server.display(), "windowkill " + window).status, 0);
    EXPECT_EQ(program.wait_for_end(3), kDisplayLostExitCode) << program.ending();
    EXPECT_EQ(program.output(), lost_line(server));
    EXPECT_NE(kill(std::stoi(pid_text), 0), 0) << "the tool still runs";
  }
}

// A client of the test's own on `display` that kills the connection of a program's window
// a given time after the window first gets its title: quicker than xdotool, whose every
// start takes longer than a window's first moments.
class EarlyKiller {
 public:
  // Windows may be gone by the time they are asked about: errors are only noted meanwhile.
  explicit EarlyKiller(const std::string& display)
      : x_(XOpenDisplay(display.c_str())), earlier_handler_(XSetErrorHandler(&note_error)) {
    if (!x_) return;
    XSelectInput(x_, DefaultRootWindow(x_), SubstructureNotifyMask);
    XSync(x_, 0);
  }
  ~EarlyKiller() {
    if (x_) XCloseDisplay(x_);
    XSetErrorHandler(earlier_handler_);
  }
  EarlyKiller(const EarlyKiller&) = delete;
  EarlyKiller& operator=(const EarlyKiller&) = delete;
  bool ready() const { return x_ != nullptr; }

  // Waits (up to 10 s) for a window titled `title`, lets `delay` pass and kills the
  // client of the window then titled so (SDL may have replaced the first one meanwhile).
  // FALSE when no window could be killed.
  bool kill_after(const std::string& title, std::chrono::milliseconds delay) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    bool seen = false;
    while (std::chrono::steady_clock::now() < deadline) {
      if (!seen) seen = next_window_titled(title);
      if (!seen) continue;
      std::this_thread::sleep_for(delay);
      delay = std::chrono::milliseconds(0);
      if (const Window window = top_window_titled(title); window != 0 && kill_client(window)) return true;
    }
    return false;
  }

 private:
  static int note_error(Display*, XErrorEvent*) {
    failed_ = true;
    return 0;
  }

  bool titled(Window window, const std::string& title) const {
    char* name = nullptr;
    const bool match = XFetchName(x_, window, &name) && name && title == name;
    if (name) XFree(name);
    return match;
  }

  // TRUE once a window created since the start has the title, from the next event.
  bool next_window_titled(const std::string& title) {
    pollfd ready{ConnectionNumber(x_), POLLIN, 0};
    if (!XPending(x_) && poll(&ready, 1, 50) <= 0) return false;
    XEvent event;
    XNextEvent(x_, &event);
    Window window = 0;
    if (event.type == CreateNotify) {
      window = event.xcreatewindow.window;
      XSelectInput(x_, window, PropertyChangeMask);  // its title comes as a property
    } else if (event.type == PropertyNotify) {
      window = event.xproperty.window;
    }
    return window != 0 && titled(window, title);
  }

  Window top_window_titled(const std::string& title) const {
    Window root = 0, parent = 0, *children = nullptr;
    unsigned count = 0;
    Window found = 0;
    if (!XQueryTree(x_, DefaultRootWindow(x_), &root, &parent, &children, &count)) return 0;
    for (unsigned i = 0; i < count; ++i)
      if (titled(children[i], title)) found = children[i];
    if (children) XFree(children);
    return found;
  }

  bool kill_client(Window window) {
    failed_ = false;
    XKillClient(x_, window);
    XSync(x_, 0);
    return !failed_;
  }

  Display* x_;
  XErrorHandler earlier_handler_;
  static inline bool failed_ = false;
};

// Killed in its window's first moments (while SDL and the GL driver set the window up and
// replace it for the renderer, or while it is first shown and drawn), a program ends as
// at any other time: the line and 122, never a signal, another line or a hang. The kills
// come at steps of 10 ms after the window first gets its title, to drive-info and
// free-space in turn. scripts/early-window-kills.sh runs this again and again.
TEST(SdlDisplayLost, EarlyKillsEndWithTheLine) {
  XServer server(1280, 1024);
  if (server.display().empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it)";
  for (int kill_ms = 0; kill_ms < 200; kill_ms += 10) {
    const std::string name = kill_ms % 20 == 0 ? "drive-info" : "free-space";
    SCOPED_TRACE(name + " killed after " + std::to_string(kill_ms) + " ms");
    EarlyKiller killer(server.display());
    ASSERT_TRUE(killer.ready());
    const testing::TempFolder folder;
    RunningProgram program(name, server.display(), folder.path());
    EXPECT_TRUE(killer.kill_after("Tarnwel " + name, std::chrono::milliseconds(kill_ms)));
    EXPECT_EQ(program.wait_for_end(5), kDisplayLostExitCode) << program.ending();
    EXPECT_EQ(program.output(), lost_line(server));
  }
}

// The window fits the screen: without --scale the largest scale up to 2 that fits, a
// --scale that does not fit lowered to the largest that does with one line saying so, one
// that fits kept as it is.
TEST(SdlWindowSize, WindowFitsTheScreen) {
  struct Case {
    int screen_width, screen_height;
    std::vector<std::string> arguments;
    const char* geometry;  // as xdotool gives it
    std::string output;
  };
  const Case cases[] = {
      {1024, 768, {}, "640x480", ""},
      {1024, 768, {"--scale", "2"}, "640x480",
       "tarnwel: --scale 2 does not fit the screen (1024 x 768 usable); the window opens at scale 1\n"},
      {1920, 1080, {}, "1280x960", ""},
      {1920, 1080, {"--scale", "3"}, "1280x960",
       "tarnwel: --scale 3 does not fit the screen (1920 x 1080 usable); the window opens at scale 2\n"},
      {1920, 1080, {"--scale", "1"}, "640x480", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.screen_width) + "x" + std::to_string(c.screen_height) + " " +
                 (c.arguments.empty() ? "" : c.arguments.back()));
    XServer server(c.screen_width, c.screen_height);
    if (server.display().empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it)";
    const testing::TempFolder folder;
    RunningProgram program("drive-info", server.display(), folder.path(), c.arguments);
    const std::string window = wait_for_window(server.display(), "drive-info");
    ASSERT_NE(window, "");
    const auto geometry = xdotool(server.display(), "getwindowgeometry " + window);
    EXPECT_NE(geometry.output.find("Geometry: " + std::string(c.geometry) + "\n"), std::string::npos)
        << geometry.output;
    std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the line follows the window
    EXPECT_EQ(program.output(), c.output);
  }
}

// How many pixels of the test's X server's screen (kept in `folder`, see XServer) have the
// colour rgb (0xRRGGBB); -1 when it cannot be read.
long screen_pixels_of(const std::string& folder, uint32_t rgb) {
  const std::string xwd = testing::read_file(folder + "/Xvfb_screen0");
  const auto field = [&xwd](size_t index) {  // the header's fields are big-endian
    uint32_t value = 0;
    for (size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<uint8_t>(xwd[index * 4 + i]);
    return value;
  };
  if (xwd.size() < 100 || field(11) != 32) return -1;
  const size_t pixels = size_t{field(0)} + size_t{field(19)} * 12, width = field(4), height = field(5);
  const size_t line = field(12);
  const bool lsb_first = field(7) == 0;
  if (xwd.size() < pixels + height * line) return -1;
  long count = 0;
  for (size_t y = 0; y < height; ++y)
    for (size_t x = 0; x < width; ++x) {
      const auto* p = reinterpret_cast<const uint8_t*>(xwd.data() + pixels + y * line + x * 4);
      const uint32_t value = lsb_first ? (p[2] << 16 | p[1] << 8 | p[0]) : (p[1] << 16 | p[2] << 8 | p[3]);
      count += value == rgb;
    }
  return count;
}

// screen_pixels_of once some are there, or at most `seconds` later.
long shown_within(const std::string& folder, uint32_t rgb, int seconds) {
  long count = 0;
  for (int polls = 0; polls < seconds * 20 && count <= 0; ++polls) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    count = screen_pixels_of(folder, rgb);
  }
  return count;
}

// The first `count` bytes of the file at `path`.
std::string head_of(const std::string& path, size_t count) {
  std::ifstream file(path, std::ios::binary);
  std::string bytes(count, '\0');
  file.read(bytes.data(), static_cast<std::streamsize>(count));
  bytes.resize(static_cast<size_t>(file.gcount()));
  return bytes;
}

// Where the bytes of `path` from `from` on stop being `byte`, looked for up to `to`.
uint64_t end_of_run(const std::string& path, uint64_t from, uint64_t to, char byte) {
  std::ifstream file(path, std::ios::binary);
  file.seekg(static_cast<std::streamoff>(from));
  std::vector<char> chunk(1 << 20);
  for (uint64_t at = from; at < to;) {
    file.read(chunk.data(), static_cast<std::streamsize>(std::min<uint64_t>(chunk.size(), to - at)));
    const auto got = static_cast<size_t>(file.gcount());
    if (got == 0) return at;
    const auto other = std::find_if(chunk.begin(), chunk.begin() + got, [byte](char c) { return c != byte; });
    if (other != chunk.begin() + got) return at + static_cast<uint64_t>(other - chunk.begin());
    at += got;
  }
  return to;
}

// A long wipe in a window: while the program works and asks for nothing, the window shows
// its progress box growing; when the display goes away, the program ends within two
// seconds with the line, between two sector writes: the range holds the fill byte from
// its start up to one sector and its old bytes after it.
TEST(SdlWork, LongWipeIsShownAndALostDisplayCutsItCleanly) {
  const testing::TempFolder folder;
  XServer server(1280, 1024, folder.path());
  if (server.display().empty()) GTEST_SKIP() << "Xvfb is not installed (scripts/install-deps.sh installs it)";
  const std::string image = folder.file("c.img");  // 1 GB, sparse: zeros after the root folder
  testing::must_run("truncate -s 1G " + image + " && mkfs.fat -F 16 -s 64 " + image);
  constexpr uint64_t kStart = 10000, kEnd = 2000000, kSector = 512;
  constexpr uint32_t kProgressBar = 0x5555FF;  // colour 9
  const std::string head_before = head_of(image, kStart * kSector);
  RunningProgram program("sector-wipe", server.display(), folder.path(), {"--drive", "C=" + image, "--scale", "1"});
  const std::string window = wait_for_window(server.display(), "sector-wipe");
  ASSERT_NE(window, "");
  ASSERT_EQ(xdotool(server.display(), "windowfocus --sync " + window).status, 0);
  // The drive panel drops keys typed before it is up: its title is the one yellow text.
  ASSERT_GT(shown_within(folder.path(), 0xFFFF55, 10), 0) << "no drive panel in the window";
  // Drive C:, START, END, Clear.
  ASSERT_EQ(xdotool(server.display(), "key --delay 80 c Escape 1 0 0 0 0 Return Escape 2 0 0 0 0 0 0 Return c").status, 0);

  const long shown = shown_within(folder.path(), kProgressBar, 10);
  ASSERT_GT(shown, 0) << "no progress bar in the window";
  long grown = shown;
  for (int polls = 0; polls < 100 && grown <= shown; ++polls) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    grown = screen_pixels_of(folder.path(), kProgressBar);
  }
  EXPECT_GT(grown, shown) << "the progress bar did not grow";

  ASSERT_EQ(xdotool(server.display(), "windowkill " + window).status, 0);
  EXPECT_EQ(program.wait_for_end(2), kDisplayLostExitCode);
  EXPECT_EQ(program.output(), "tarnwel: the window was lost (x11 display " + server.display() +
                                  " closed it); the program ended early\n");
  EXPECT_EQ(head_of(image, kStart * kSector), head_before);
  const uint64_t cut = end_of_run(image, kStart * kSector, (kEnd + 1) * kSector, '\xF6');
  EXPECT_EQ(cut % kSector, 0u) << "a sector written in part";
  EXPECT_GT(cut, kStart * kSector);
  EXPECT_LT(cut, (kEnd + 1) * kSector) << "the whole range was written: the loss was not noticed during the work";
  EXPECT_EQ(end_of_run(image, cut, (kEnd + 1) * kSector, '\0'), (kEnd + 1) * kSector)
      << "sector " << cut / kSector << " on is not as it was";
}

}  // namespace
}  // namespace platform
