#include "platform/machine/program.h"

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <stdexcept>

#include "platform/backend/headless.h"
#include "platform/backend/png.h"
#include "platform/backend/sdl.h"
#include "platform/vga/console.h"
#include "platform/runtime/errors.h"
#include "platform/bios/keyboard.h"
#include "platform/machine/machine.h"
#include "platform/bios/mouse.h"
#include "platform/machine/record.h"
#include "platform/vga/screen.h"

namespace platform {
namespace {

bool headless(const MachineOptions& options) { return options.has("script") || options.has("headless"); }

std::unique_ptr<Backend> choose_backend(const MachineOptions& options) {
  if (headless(options)) {
    const std::string script = options.has("script") ? read_script_file(options.get("script")) : std::string();
    return make_headless_backend(script, options.get("shots", "."));
  }
  return make_sdl_backend(options.has("scale") ? std::stoi(options.get("scale")) : 0);
}

// In a window the error line is also written on the text screen, and the window stays
// until the user has seen it: a key, a click or the close button (a key too) ends the
// wait. Keys and clicks that came before the line are not taken for an answer. A window
// whose display has gone away waits for nobody.
void show_error_until_seen(const std::string& line) {
  if (video_mode() != kModeText) set_video_mode(kModeText);
  print_line(line);
  try {
    key_waiting();
    flush_keys();
    flush_button_presses();
    while (display_lost().empty() && !key_waiting() && !take_button_press()) {
    }
  } catch (const DisplayLost&) {
  }
}

int run_body(void (*body)(), bool window) {
  try {
    body();
    return 0;
  } catch (const ProgramEnd& end) {
    return end.code;
  } catch (const UnhandledError& error) {
    record("error", std::to_string(error.number()));
    const std::string line = error_line(error.number());
    std::cout << line << std::endl;
    if (window) show_error_until_seen(line);
    return exit_code_for(error.number());
  } catch (const ScriptExhausted&) {
    record("exhausted");
    std::cerr << "tarnwel: the input script ran out while the program was waiting for input" << std::endl;
    return kScriptExhaustedExitCode;
  } catch (const OwnFileNotWritten& failed) {
    tell(failed.line);
    return kOwnFileNotWrittenExitCode;
  } catch (const DisplayLost&) {
    return kDisplayLostExitCode;
  }
}

// A program whose window's display went away says so, however it ended, and does not end
// with 0: what it was doing may be unfinished. An error's own exit code stays.
int after_display_lost(int code) {
  if (display_lost().empty()) return code;
  record("display-lost", display_lost());
  tell_display_lost(display_lost());
  return code == 0 ? kDisplayLostExitCode : code;
}

}  // namespace

int run_program(int argc, char** argv, void (*body)()) {
  MachineOptions options;
  std::unique_ptr<Backend> chosen;
  install_platform_layers();  // declares the layers' options
  try {
    options = MachineOptions::parse(argc, argv);
    if (options.has("help")) {
      write_options_help(std::cout, argc > 0 ? std::filesystem::path(argv[0]).filename().string() : "program");
      return 0;
    }
    chosen = choose_backend(options);
  } catch (const std::invalid_argument& e) {
    tell(refusal_line(e));
    return 2;
  } catch (const std::runtime_error& e) {
    tell(std::string("no window can be opened (") + e.what() + "); run headless with --script FILE");
    return 2;
  }
  try {
    start_machine(options, std::move(chosen));
  } catch (const std::invalid_argument& e) {
    tell(refusal_line(e));
    stop_machine();
    return 2;
  }
  int code = after_display_lost(run_body(body, !headless(options)));
  // The machine's own files that failed at its end; an earlier end's own code says more.
  const auto failed = [&code](const std::string& line) {
    if (line.empty()) return;
    tell(line);
    if (code == 0) code = kOwnFileNotWrittenExitCode;
  };
  failed(save_final_shot());
  stop_machine();
  failed(untold_log_failure());
  return code;
}

}  // namespace platform
