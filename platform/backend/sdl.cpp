#include "platform/backend/sdl.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bios/clock.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/mouse.h"
#include "platform/runtime/errors.h"

namespace platform {
namespace {

constexpr int kSampleRate = 44100;
constexpr int kBeepHz = 880;
constexpr int kBeepMs = 120;
// How long an idle poll waits for input where the video driver can wait for events: one
// timer tick, so that a program watching the clock sees it move as before.
constexpr int kIdleWaitMs = 55;
// How long an idle poll sleeps where the driver cannot wait: short enough that keys feel
// instant (or a tick, where no user input can come).
constexpr int kIdleSleepMs = 10;

// How an idle poll gives the processor away.
enum class IdleWait { kForEvent, kSleepTick, kSleepBriefly };

// Video drivers whose windows nobody sees; one is used only when SDL_VIDEODRIVER names it.
bool shows_nothing(std::string_view driver) { return driver == "offscreen" || driver == "dummy" || driver == "evdev"; }

IdleWait idle_wait_of_driver() {
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (driver == "x11" || driver == "wayland") return IdleWait::kForEvent;
  if (shows_nothing(driver)) return IdleWait::kSleepTick;
  return IdleWait::kSleepBriefly;  // SDL would poll every millisecond for these
}

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The environment variable naming the display that a driver shows its windows on, for the
// drivers that need one.
const char* display_variable(std::string_view driver) {
  if (driver == "x11") return "DISPLAY";
  if (driver == "wayland") return "WAYLAND_DISPLAY";
  return nullptr;
}

// SDL's own spelling of a driver name (SDL takes names in any case), or "" for none.
std::string known_driver(const std::string& name) {
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
    if (SDL_strcasecmp(SDL_GetVideoDriver(i), name.c_str()) == 0) return SDL_GetVideoDriver(i);
  return "";
}

// Why a known video driver gave no window, in terms a user can act on.
std::string why_driver_failed(const std::string& driver) {
  if (const char* variable = display_variable(driver)) {
    const std::string display = environment(variable);
    if (display.empty()) return std::string(variable) + " is not set";
    return driver + " display " + display + " cannot be opened";
  }
  return "video driver " + driver + " cannot start";
}

// The video drivers to try: those that SDL_VIDEODRIVER names (a comma-separated list, as
// SDL reads it), else SDL's own in SDL's order but for those that show nothing.
std::vector<std::string> drivers_to_try(const std::string& asked) {
  std::vector<std::string> drivers;
  if (asked.empty()) {
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i)
      if (!shows_nothing(SDL_GetVideoDriver(i))) drivers.emplace_back(SDL_GetVideoDriver(i));
    return drivers;
  }
  for (size_t begin = 0; begin <= asked.size();) {
    const size_t end = std::min(asked.find(',', begin), asked.size());
    if (end > begin) drivers.push_back(asked.substr(begin, end - begin));
    begin = end + 1;
  }
  return drivers;
}

// Starts SDL's video on the first driver of drivers_to_try that starts. Without
// SDL_VIDEODRIVER a driver whose display is not named is not tried (libwayland would look
// for a default one and, without a runtime folder, complain on standard error). Returns
// why none started: for each named driver, or else for each that needs a display.
std::optional<std::string> start_video() {
  const std::string asked = environment("SDL_VIDEODRIVER");
  const bool named = !asked.empty();
  std::vector<std::string> reasons;
  for (const std::string& name : drivers_to_try(asked)) {
    const std::string driver = known_driver(name);
    if (driver.empty()) {
      reasons.push_back("no video driver " + name);
      continue;
    }
    const char* variable = display_variable(driver);
    if (named || !variable || !environment(variable).empty()) {
      SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, driver.c_str(), SDL_HINT_OVERRIDE);
      if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return std::nullopt;
    }
    if (named || variable) reasons.push_back(why_driver_failed(driver));
  }
  if (reasons.empty()) return "no video driver can start";
  std::string joined = reasons.front();
  for (size_t i = 1; i < reasons.size(); ++i) joined += "; " + reasons[i];
  return joined;
}

// The window's title: the suite's name and the program's, as it was started ("Tarnwel
// sector-editor"), so that windows of several programs can be told apart.
std::string window_title() { return std::string("Tarnwel ") + program_invocation_short_name; }

// Pointer shapes, 16 rows of up to 16 columns: '#' outline, '.' fill.
constexpr const char* kArrow[16] = {
    "#               ", "##              ", "#.#             ", "#..#            ",
    "#...#           ", "#....#          ", "#.....#         ", "#......#        ",
    "#.......#       ", "#........#      ", "#.....#####     ", "#..#..#         ",
    "#.# #..#        ", "##  #..#        ", "#    #..#       ", "     ####       ",
};
constexpr const char* kHand[16] = {
    "     ##         ", "    #..#        ", "    #..#        ", "    #..#        ",
    "    #..###      ", "    #..#..###   ", " ## #..#..#..## ", "#..##........#.#",
    "#...#..........#", " #.............#", "  #............#", "  #...........# ",
    "   #..........# ", "   #.........#  ", "    #........#  ", "    ##########  ",
};

void ignore_alsa_error(const char*, int, const char*, int, const char*, ...) {}

// alsa-lib writes every failed probe of a machine without a sound card to standard error,
// eight lines and more. Its error handler is set in the very library that SDL uses (one
// copy per process, whether SDL links it or loads it later), which stays loaded for good.
void quiet_alsa() {
  static const bool done = [] {
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) return true;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
      set(&ignore_alsa_error);
    return true;
  }();
  (void)done;
}

// A write on a connection that the other end has closed raises SIGPIPE, which by default
// ends the process on the spot, without a word: a display that goes away while the window
// sends it requests would end the program so. Caught by a handler that does nothing, the
// write fails instead, and Xlib reports the loss as it reports any other. A caught signal
// is back to its default in a program that exec starts, so tools start as they always
// have; one that the user's shell ignored stays ignored.
void ignore_pipe_signal(int) {}

void catch_pipe_signal() {
  struct sigaction current {};
  if (sigaction(SIGPIPE, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) return;
  struct sigaction caught {};
  caught.sa_handler = &ignore_pipe_signal;
  sigemptyset(&caught.sa_mask);
  sigaction(SIGPIPE, &caught, nullptr);
}

// --- A display that goes away ------------------------------------------------------------
// When the connection to the X server breaks (the window killed from outside, the server
// ended, a remote session dropped), Xlib calls its I/O error handler from inside whatever
// call found it and then, by default, ends the process there: static destructors then
// run on a dead connection and hang. A server that ends destroys the window first, and a
// request on it fails with an X error, which by default ends the process too. Instead the
// loss is noted and Xlib is let return; the backend makes no further call on the display,
// and the program is told (InputState::display_lost) so that it ends by its own path.

std::atomic<bool> x_display_lost{false};
std::string lost_display_why;  // what was lost, in words for the user ("x11 display :0 closed it")

#if defined(SDL_VIDEO_DRIVER_X11)
Window watched_window = 0;
XErrorHandler earlier_error_handler = nullptr;
using ExtensionErrorHandler = int (*)(Display*, const char* extension, const char* reason);
ExtensionErrorHandler earlier_extension_handler = nullptr;

int note_display_lost(Display*) {
  x_display_lost = true;
  return 0;
}

void keep_running(Display*, void*) {}

// An error on the window itself: it is gone. Others are handled as before.
int note_window_error(Display* display, XErrorEvent* error) {
  if (error->resourceid == watched_window || x_display_lost) {
    x_display_lost = true;
    return 0;
  }
  return earlier_error_handler ? earlier_error_handler(display, error) : 0;
}

// SDL, let run on after the loss, asks a connection that is gone for extensions.
int quiet_once_lost(Display* display, const char* extension, const char* reason) {
  if (x_display_lost || !earlier_extension_handler) return 0;
  return earlier_extension_handler(display, extension, reason);
}

// Where the process cannot be let run on after the loss, the handler ends it at once, from
// inside the Xlib call that found the loss, with the line and exit code of a lost window.
const WindowHost* ending_host = nullptr;

int end_for_lost_display(Display*) {
  ending_host->end_for_lost_display(lost_display_why);
  return 0;
}

template <typename Function>
Function symbol(void* library, const char* name) {
  return library ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
}

// How Xlib is told what to do with errors: SDL's own copies of Xlib and its extension
// library, whether SDL links them or loaded them; SDL keeps them loaded.
struct XlibErrorSetters {
  XIOErrorHandler (*io)(XIOErrorHandler) = nullptr;
  void (*io_exit)(Display*, XIOErrorExitHandler, void*) = nullptr;  // missing before Xlib 1.7
  XErrorHandler (*error)(XErrorHandler) = nullptr;
  ExtensionErrorHandler (*extension)(ExtensionErrorHandler) = nullptr;
};

XlibErrorSetters xlib_error_setters() {
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  void* xext = dlopen("libXext.so.6", RTLD_NOW | RTLD_NOLOAD);
  XlibErrorSetters setters;
  setters.io = symbol<decltype(setters.io)>(xlib, "XSetIOErrorHandler");
  setters.io_exit = symbol<decltype(setters.io_exit)>(xlib, "XSetIOErrorExitHandler");
  setters.error = symbol<decltype(setters.error)>(xlib, "XSetErrorHandler");
  setters.extension = symbol<decltype(setters.extension)>(xext, "XSetExtensionErrorHandler");
  if (xlib) dlclose(xlib);
  if (xext) dlclose(xext);
  return setters;
}

// While the window is being made (SDL and the GL driver set it up over many requests,
// and replace it once for the renderer), nothing of the program has run yet: a display lost
// then ends the process at once. Letting SDL and the driver go on over a dead connection
// is what the watch does only once the window stands.
void end_at_once_if_display_lost(const WindowHost& host) {
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (driver != "x11") return;
  const XlibErrorSetters set = xlib_error_setters();
  if (!set.io) return;
  ending_host = &host;
  set.io(&end_for_lost_display);
}

// Watches the X connection of `window`; FALSE when the window is not on X.
bool watch_x_display(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  const XlibErrorSetters set = xlib_error_setters();
  if (!set.io || !set.error) return false;
  watched_window = info.info.x11.window;
  if (!set.io_exit) return true;  // a loss keeps ending the process at once
  set.io(&note_display_lost);
  set.io_exit(info.info.x11.display, &keep_running, nullptr);
  earlier_error_handler = set.error(&note_window_error);
  if (set.extension) earlier_extension_handler = set.extension(&quiet_once_lost);
  return true;
}
#else
void end_at_once_if_display_lost(const WindowHost&) {}
bool watch_x_display(SDL_Window*) { return false; }
#endif

// SDL scan codes and the key names of key_word_for_name.
std::optional<std::string> key_name(SDL_Scancode sc, bool num_lock) {
  if (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) return std::string(1, static_cast<char>('a' + (sc - SDL_SCANCODE_A)));
  if (sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) return std::string(1, static_cast<char>('1' + (sc - SDL_SCANCODE_1)));
  if (sc >= SDL_SCANCODE_F1 && sc <= SDL_SCANCODE_F12) return "F" + std::to_string(1 + sc - SDL_SCANCODE_F1);
  if (sc >= SDL_SCANCODE_KP_1 && sc <= SDL_SCANCODE_KP_0) {
    const int digit = sc == SDL_SCANCODE_KP_0 ? 0 : 1 + (sc - SDL_SCANCODE_KP_1);
    if (num_lock) return "KP" + std::to_string(digit);
    static const char* kNoLock[10] = {"Ins", "End", "Down", "PgDn", "Left", "", "Right", "Home", "Up", "PgUp"};
    return std::string(kNoLock[digit]);
  }
  switch (sc) {
    case SDL_SCANCODE_0: return "0";
    case SDL_SCANCODE_RETURN: return "Enter";
    case SDL_SCANCODE_KP_ENTER: return "KPEnter";
    case SDL_SCANCODE_ESCAPE: return "Esc";
    case SDL_SCANCODE_BACKSPACE: return "Backspace";
    case SDL_SCANCODE_TAB: return "Tab";
    case SDL_SCANCODE_SPACE: return "Space";
    case SDL_SCANCODE_MINUS: return "-";
    case SDL_SCANCODE_EQUALS: return "=";
    case SDL_SCANCODE_LEFTBRACKET: return "[";
    case SDL_SCANCODE_RIGHTBRACKET: return "]";
    case SDL_SCANCODE_BACKSLASH: return "\\";
    case SDL_SCANCODE_SEMICOLON: return ";";
    case SDL_SCANCODE_APOSTROPHE: return "'";
    case SDL_SCANCODE_GRAVE: return "`";
    case SDL_SCANCODE_COMMA: return ",";
    case SDL_SCANCODE_PERIOD: return ".";
    case SDL_SCANCODE_SLASH: return "/";
    case SDL_SCANCODE_UP: return "Up";
    case SDL_SCANCODE_DOWN: return "Down";
    case SDL_SCANCODE_LEFT: return "Left";
    case SDL_SCANCODE_RIGHT: return "Right";
    case SDL_SCANCODE_PAGEUP: return "PgUp";
    case SDL_SCANCODE_PAGEDOWN: return "PgDn";
    case SDL_SCANCODE_HOME: return "Home";
    case SDL_SCANCODE_END: return "End";
    case SDL_SCANCODE_INSERT: return "Ins";
    case SDL_SCANCODE_DELETE: return "Del";
    case SDL_SCANCODE_KP_PLUS: return "KP+";
    case SDL_SCANCODE_KP_MINUS: return "KP-";
    case SDL_SCANCODE_KP_MULTIPLY: return "KP*";
    case SDL_SCANCODE_KP_DIVIDE: return "KP/";
    case SDL_SCANCODE_KP_PERIOD: return num_lock ? "KP." : "Del";
    default: return std::nullopt;
  }
}

// Every function that the program calls is noexcept: nothing thrown here may reach the
// program (see WindowLibrary).
class SdlBackend final : public Backend {
 public:
  explicit SdlBackend(const WindowHost& host) : host_(host) {}

  // Starts SDL and opens the window (scale as make_sdl_backend takes it); returns why no
  // window can be opened, or nothing.
  std::optional<std::string> open(int scale) {
    // Ctrl-C and kill end the process as they do any other program; only the window's
    // close button becomes a key (Alt+F4).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    catch_pipe_signal();
    if (SDL_Init(SDL_INIT_EVENTS) != 0) return SDL_GetError();
    if (auto failure = start_video()) return failure;
    lost_display_why = "x11 display " + environment("DISPLAY") + " closed it";
    end_at_once_if_display_lost(host_);
    if (auto failure = open_window(scale)) return failure;
    if (watch_x_display(window_)) lost_why_ = lost_display_why;
    SDL_ShowWindow(window_);  // shown only once its display is watched: it may go at once
    SDL_ShowCursor(SDL_DISABLE);
    start_ms_ = SDL_GetTicks64();
    idle_wait_ = idle_wait_of_driver();
    return std::nullopt;
  }

  // A line for the user about the window that open opened ("" for none).
  const std::string& note() const { return note_; }

  ~SdlBackend() override { release(); }

  void pump(InputState& input, PumpReason why) noexcept override {
    if (gone(input)) {
      if (why == PumpReason::kKeyPollEmpty) SDL_Delay(kIdleSleepMs);
      return;
    }
    if (why == PumpReason::kWorking) return show_work(input);
    bool any = drain_events(input);
    if (gone(input)) return;
    if (why == PumpReason::kMouseReadDone || why == PumpReason::kWaiting) return;
    if (any) {
      quiet_polls_ = 0;
      return;
    }
    // Nothing came: the program is idle. Show the picture, then give the processor away.
    if (++quiet_polls_ < 3) return;
    present_if_changed();
    if (wait_for_events(input)) quiet_polls_ = 0;
    gone(input);
  }

  double elapsed_ticks() noexcept override { return (SDL_GetTicks64() - start_ms_) * kTicksPerSecond / 1000.0; }

  void wait_ticks(double ticks, InputState& input) noexcept override {
    const double end = elapsed_ticks() + ticks;
    present_if_changed();
    for (double now = elapsed_ticks(); now < end; now = elapsed_ticks()) {
      const int ms = std::max(1, static_cast<int>((end - now) * 1000.0 / kTicksPerSecond));
      if (gone(input)) {
        SDL_Delay(ms);
        continue;
      }
      SDL_Event event;
      if (SDL_WaitEventTimeout(&event, std::min(ms, 16))) handle(event, input);
      present_if_changed();
    }
  }

  void speaker(int hz) noexcept override {
    if (hz > 0) open_audio();
    speaker_hz_.store(hz);
  }
  void beep() noexcept override {
    open_audio();
    beep_samples_.store(kSampleRate * kBeepMs / 1000);
  }
  void present() noexcept override { present_if_changed(); }

 private:
  // The sound device, opened at the first sound, once. Without one the program goes on
  // silently; the log says why.
  void open_audio() {
    if (audio_tried_) return;
    audio_tried_ = true;
    quiet_alsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return no_audio();
    SDL_AudioSpec want{}, have{};
    want.freq = kSampleRate;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    want.callback = &SdlBackend::audio_callback;
    want.userdata = this;
    audio_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!audio_) return no_audio();
    SDL_PauseAudioDevice(audio_, 0);
  }

  void no_audio() { host_.record("audio", std::string("no sound device, silent: ") + SDL_GetError()); }

  static void audio_callback(void* self_ptr, Uint8* stream, int length) {
    auto* self = static_cast<SdlBackend*>(self_ptr);
    auto* out = reinterpret_cast<int16_t*>(stream);
    const int n = length / 2;
    for (int i = 0; i < n; ++i) {
      int hz = self->speaker_hz_.load();
      if (self->beep_samples_.load() > 0) {
        hz = kBeepHz;
        self->beep_samples_.fetch_sub(1);
      }
      if (hz <= 0) {
        out[i] = 0;
        continue;
      }
      self->phase_ += static_cast<double>(hz) / kSampleRate;
      if (self->phase_ >= 1) self->phase_ -= 1;
      out[i] = self->phase_ < 0.5 ? 3000 : -3000;
    }
  }

  // TRUE once the display has gone away. The first time, the program is told and gets
  // the close (Alt+F4) with no buttons held; from then on nothing more comes.
  bool gone(InputState& input) {
    if (!x_display_lost) return false;
    if (input.display_lost.empty()) {
      input.display_lost = lost_why_;
      input.close_requested = true;
      input.set_buttons(0);
    }
    return true;
  }

  // The program works and asks for nothing: the window shows how far it has come and
  // answers its events; what they bring (keys, a close) waits in `input`. Called at most
  // every kWorkPumpMs, so at most one picture a display refresh is shown. A picture shown
  // less than half that ago (the last one before the work began) is not followed at once:
  // a short piece of work is not slowed down by showing it.
  void show_work(InputState& input) {
    drain_events(input);
    if (SDL_GetTicks64() - presented_ms_ >= static_cast<Uint64>(kWorkPumpMs / 2)) present_if_changed();
    gone(input);
  }

  // Gives the processor away until input comes or for a while; TRUE when an event came
  // that the program may want to see.
  bool wait_for_events(InputState& input) {
    if (x_display_lost) return false;
    if (idle_wait_ != IdleWait::kForEvent) {
      SDL_Delay(idle_wait_ == IdleWait::kSleepTick ? kIdleWaitMs : kIdleSleepMs);
      return drain_events(input);
    }
    SDL_Event event;
    if (!SDL_WaitEventTimeout(&event, kIdleWaitMs)) return false;
    const bool wanted = handle(event, input);
    return drain_events(input) || wanted;
  }

  bool drain_events(InputState& input) {
    if (x_display_lost) return false;
    bool any = false;
    SDL_Event event;
    while (SDL_PollEvent(&event)) any |= handle(event, input);
    return any;
  }

  // Returns TRUE for an event that the program may want to see.
  bool handle(const SDL_Event& event, InputState& input) {
    switch (event.type) {
      case SDL_QUIT:
        input.close_requested = true;
        return true;
      case SDL_KEYDOWN: return key_down(event.key.keysym, input);
      case SDL_MOUSEMOTION:
        input.mouse_x = event.motion.x;
        input.mouse_y = event.motion.y;
        pointer_moved_ = true;
        return true;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP: {
        const int bit = event.button.button == SDL_BUTTON_LEFT ? 1 : event.button.button == SDL_BUTTON_RIGHT ? 2 : 0;
        input.mouse_x = event.button.x;
        input.mouse_y = event.button.y;
        input.set_buttons(event.type == SDL_MOUSEBUTTONDOWN ? (input.buttons | bit) : (input.buttons & ~bit));
        return true;
      }
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          force_present_ = true;
        return false;
      default: return false;
    }
  }

  bool key_down(const SDL_Keysym& sym, InputState& input) {
    const bool ctrl = sym.mod & KMOD_CTRL, alt = sym.mod & KMOD_ALT;
    bool shift = sym.mod & KMOD_SHIFT;
    if (sym.scancode == SDL_SCANCODE_PAUSE && ctrl) {
      input.break_flag = true;
      return true;
    }
    const auto name = key_name(sym.scancode, sym.mod & KMOD_NUM);
    if (!name || name->empty()) return false;
    if ((sym.mod & KMOD_CAPS) && name->size() == 1 && std::isalpha(static_cast<unsigned char>((*name)[0]))) shift = !shift;
    std::string full = *name;
    if (shift) full = "Shift+" + full;
    if (ctrl) full = "Ctrl+" + full;
    if (alt) full = "Alt+" + full;
    auto word = host_.key_word_for_name(full);
    if (!word) word = host_.key_word_for_name(*name);  // a modifier the key has no code for
    if (!word) return false;
    if (!input.type_key(*word)) refuse_key(*word);
    return true;
  }

  // A key typed into a full buffer: the keyboard's alarm sounds, and the key is lost.
  void refuse_key(uint16_t word) {
    beep();
    host_.record(InputState::kKeyRefused, InputState::key_word_text(word));
  }

  void present_if_changed() {
    if (x_display_lost) return;
    const uint64_t generation = host_.screen_generation();
    if (generation == shown_generation_ && !pointer_moved_ && !force_present_) return;
    shown_generation_ = generation;
    const bool forced = force_present_;
    pointer_moved_ = force_present_ = false;
    Picture picture = host_.render_picture();
    if (host_.mouse_pointer_visible() && host_.video_mode() == kModeGraphics) draw_pointer(picture);
    // Drawn over with the same pixels (a clock redrawn every pass): the window already shows it.
    if (!forced && picture.width == shown_.width && picture.rgb == shown_.rgb) return;
    if (!texture_ || picture.width != texture_w_ || picture.height != texture_h_) {
      if (texture_) SDL_DestroyTexture(texture_);
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, picture.width,
                                   picture.height);
      texture_w_ = picture.width;
      texture_h_ = picture.height;
      SDL_RenderSetLogicalSize(renderer_, picture.width, picture.height);
    }
    SDL_UpdateTexture(texture_, nullptr, picture.rgb.data(), picture.width * 4);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
    presented_ms_ = SDL_GetTicks64();
    shown_ = std::move(picture);
  }

  void draw_pointer(Picture& picture) const {
    int x0 = 0, y0 = 0;
    SDL_GetMouseState(&x0, &y0);
    float lx = 0, ly = 0;
    SDL_RenderWindowToLogical(renderer_, x0, y0, &lx, &ly);
    const bool hand = host_.mouse_pointer() == kPointerHand;
    const auto& shape = hand ? kHand : kArrow;
    const int hot_x = hand ? 5 : 0;
    for (int r = 0; r < 16; ++r)
      for (int c = 0; c < 16; ++c) {
        const char p = shape[r][c];
        const int x = static_cast<int>(lx) - hot_x + c, y = static_cast<int>(ly) + r;
        if (p == ' ' || x < 0 || y < 0 || x >= picture.width || y >= picture.height) continue;
        picture.rgb[static_cast<size_t>(y) * picture.width + x] = p == '#' ? 0x000000 : 0xFFFFFF;
      }
  }

  // The usable area of the screen the window opens on; nothing for a window that nobody
  // sees, which has no screen to fit.
  static std::optional<SDL_Rect> usable_area() {
    SDL_Rect usable{};
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || shows_nothing(driver) || SDL_GetDisplayUsableBounds(0, &usable) != 0) return std::nullopt;
    return usable;
  }

  // The largest scale up to `wanted` whose window fits `usable` (at least 1).
  static int fitting_scale(int wanted, const SDL_Rect& usable) {
    int scale = wanted;
    while (scale > 1 && (kGraphicsWidth * scale > usable.w || kGraphicsHeight * scale > usable.h)) --scale;
    return scale;
  }

  // Chooses the scale (see make_sdl_backend) and opens the window at it.
  std::optional<std::string> open_window(int asked) {
    const int wanted = asked > 0 ? asked : kDefaultScale;
    const std::optional<SDL_Rect> usable = usable_area();
    const int scale = usable ? fitting_scale(wanted, *usable) : wanted;
    if (asked > scale) {
      note_ = "--scale " + std::to_string(asked) + " does not fit the screen (" + std::to_string(usable->w) + " x " +
              std::to_string(usable->h) + " usable); the window opens at scale " + std::to_string(scale);
    }
    window_ = SDL_CreateWindow(window_title().c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kGraphicsWidth * scale,
                               kGraphicsHeight * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (!window_) return SDL_GetError();
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return SDL_GetError();
    // Pointer positions are screen pixels from the first event on, also those that come
    // before the first picture is shown.
    SDL_RenderSetLogicalSize(renderer_, kGraphicsWidth, kGraphicsHeight);
    return std::nullopt;
  }

  void release() {
    if (audio_) SDL_CloseAudioDevice(audio_);
    if (x_display_lost) return;  // every call on the window would wait for a server that is gone
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    SDL_Quit();
  }

  const WindowHost& host_;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texture_w_ = 0, texture_h_ = 0;
  SDL_AudioDeviceID audio_ = 0;
  bool audio_tried_ = false;
  std::atomic<int> speaker_hz_{0};
  std::atomic<int> beep_samples_{0};
  double phase_ = 0;
  Uint64 start_ms_ = 0;
  Uint64 presented_ms_ = 0;  // when a picture was last shown
  uint64_t shown_generation_ = ~uint64_t{0};
  Picture shown_;  // what the window shows
  bool pointer_moved_ = false;
  bool force_present_ = true;
  int quiet_polls_ = 0;
  IdleWait idle_wait_ = IdleWait::kSleepBriefly;
  std::string lost_why_;  // what the program is told when the display goes away
  std::string note_;      // a line for the user about the window opened
};

OpenedWindow open_window(int scale, const WindowHost& host) noexcept {
  auto backend = std::make_unique<SdlBackend>(host);
  if (auto failure = backend->open(std::max(0, scale))) return {nullptr, std::move(*failure), {}};
  std::string note = backend->note();
  return {std::move(backend), {}, std::move(note)};
}

}  // namespace
}  // namespace platform

// What the loader looks up by name (kWindowEntry).
extern "C" __attribute__((visibility("default"))) const platform::WindowLibrary tarnwel_window_library{
    &platform::open_window};
