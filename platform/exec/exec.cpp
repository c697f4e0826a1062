// Starting a tool: its DOS path to a host file, the command tail to arguments, its output
// to the text screen, and the INT 21h functions that do the same.
#include "platform/exec/exec.h"

#include <optional>
#include <string>

#include "platform/backend/backend.h"
#include "platform/vga/console.h"
#include "platform/dos/dos.h"
#include "host_process.h"
#include "platform/machine/closing.h"
#include "platform/machine/interrupts.h"
#include "platform/machine/machine.h"
#include "platform/machine/record.h"
#include "platform/runtime/errors.h"

namespace platform {
namespace {

constexpr std::size_t kDosPathLimit = 128;

int& last_result() {
  static int result = 0;
  return result;
}

// What a tool prints goes to the text cursor as DOS would show it: tabs to the next
// multiple of 8 columns, everything else as the console takes it.
void show_output(std::string_view text) {
  std::string shown;
  int column = cursor_column();
  for (char c : text) {
    if (c == '\t') {
      const int blanks = 8 - (column - 1) % 8;
      shown.append(static_cast<std::size_t>(blanks), ' ');
      column += blanks;
    } else {
      shown += c;
      column = (c == '\n' || c == '\r') ? 1 : column + 1;
    }
    if (column > 80) column -= 80;
  }
  print_text(shown);
  backend().present();
}

// A line the user types for the tool, echoed at the cursor as DOS's console does; none
// when the user closes the window (Alt+F4) instead.
std::optional<std::string> typed_line() {
  constexpr int kConsoleLineLimit = 127;
  std::optional<std::string> line = read_line(kConsoleLineLimit);
  if (line) *line += "\n";
  backend().present();
  return line;
}

// While a tool runs the window answers and shows what the tool prints; TRUE once its
// display has gone away.
bool window_gone() { return !keep_window_answering(); }

// A program whose window has gone starts no tool, and ends once a tool it started has been
// ended for it: nobody is there to see what it would do next.
void end_if_window_gone() {
  if (window_gone()) throw DisplayLost{display_lost()};
}

// The host directory of the current DOS directory, when it lies on a host-directory drive.
std::string current_host_directory() {
  std::string directory;
  if (get_current_directory(0, directory) != 0) return {};
  return host_path(std::string(1, drive_letter(current_drive())) + ":" + directory);
}

// The ASCIZ text at a far address (at most 128 bytes).
std::string asciz_at(FarAddress address) {
  std::string text;
  for (std::size_t i = 0; i < kDosPathLimit; ++i) {
    const auto byte = resolve_address({address.segment, static_cast<uint16_t>(address.offset + i)}, 1);
    if (byte.empty() || byte[0] == 0) break;
    text += static_cast<char>(byte[0]);
  }
  return text;
}

FarAddress far_pointer_at(FarAddress address) {
  const auto bytes = resolve_address(address, 4);
  if (bytes.size() != 4) return {};
  return {static_cast<uint16_t>(bytes[2] | (bytes[3] << 8)), static_cast<uint16_t>(bytes[0] | (bytes[1] << 8))};
}

// The command tail of a DOS parameter block: a count byte, then the characters.
std::string command_tail_at(FarAddress address) {
  const auto count = resolve_address(address, 1);
  if (count.empty()) return {};
  const auto text = resolve_address({address.segment, static_cast<uint16_t>(address.offset + 1)}, count[0]);
  return std::string(text.begin(), text.end());
}

void fail(RegisterBlock& regs, int code) {
  regs.ax = (regs.ax & 0xFFFF0000u) | static_cast<uint32_t>(code);
  regs.set_carry(true);
}

// INT 21h 4B00h: DS:DX the program's ASCIZ path, ES:BX the parameter block (environment
// segment, then the far address of the command tail).
void execute_service(RegisterBlock& regs) {
  if (regs.al() != 0) return fail(regs, 1);
  const std::string path = asciz_at({regs.ds, static_cast<uint16_t>(regs.dx)});
  const FarAddress tail = far_pointer_at({regs.es, static_cast<uint16_t>(regs.bx + 2)});
  const int result = start_program(path, command_tail_at(tail));
  if (result < 0) return fail(regs, -result);
  regs.set_carry(false);
}

// INT 21h 4Dh: AX the result of the last program.
void result_service(RegisterBlock& regs) {
  regs.ax = (regs.ax & 0xFFFF0000u) | static_cast<uint32_t>(last_result() & 0xFFFF);
  regs.set_carry(false);
}

// Why a DOS path names no host file: a file on a drive that is not a host directory, a
// missing file in an existing directory, or a missing directory (on an image drive a
// missing file counts as a missing directory: only host files are ever started).
int missing_file_result(std::string_view path) {
  if (file_exists(path)) return exec_result::kAccessDenied;
  const std::size_t slash = path.find_last_of('\\');
  const std::size_t colon = path.find(':');
  std::string directory;
  if (slash != std::string_view::npos) directory = std::string(path.substr(0, slash + 1));
  else if (colon != std::string_view::npos) directory = std::string(path.substr(0, colon + 1));
  if (directory.size() > 1 && directory.back() == '\\' && directory[directory.size() - 2] != ':')
    directory.pop_back();
  const bool exists = directory.empty() ? !current_host_directory().empty() : !host_path(directory).empty();
  return exists ? exec_result::kFileNotFound : exec_result::kPathNotFound;
}

int start(std::string_view path, std::string_view command_tail) {
  if (command_tail.size() > kCommandTailLimit) return exec_result::kBadFormat;
  const std::string host = host_path(path);
  if (host.empty()) return missing_file_result(path);
  // The tool may work on the drives' disks: they are left to it as while the program waits.
  input_wait_hooks();
  return exec::run_host_program(host, split_command_tail(command_tail), current_host_directory(),
                                {.show = show_output, .read_line = typed_line, .window_gone = window_gone});
}

void start_exec(const MachineOptions&) {
  last_result() = 0;
  set_function_handler(0x21, 0x4B, execute_service);
  set_function_handler(0x21, 0x4D, result_service);
}

}  // namespace

std::vector<std::string> split_command_tail(std::string_view tail) {
  std::vector<std::string> arguments;
  std::size_t i = 0;
  while (i < tail.size()) {
    if (tail[i] == ' ' || tail[i] == '\t') {
      ++i;
      continue;
    }
    const std::size_t end = tail.find_first_of(" \t", i);
    arguments.emplace_back(tail.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
    i = end == std::string_view::npos ? tail.size() : end;
  }
  return arguments;
}

int start_program(std::string_view path, std::string_view command_tail) {
  if (refused_after_close(Started::kTool)) return exec_result::kAccessDenied;
  end_if_window_gone();
  record("exec", std::string(path) + " " + std::string(command_tail));
  const int result = start(path, command_tail);
  record("exit", std::to_string(result));
  last_result() = result >= 0 ? result : 0;
  end_if_window_gone();
  return result;
}

int last_program_result() { return last_result(); }

void install_exec_layer() { on_machine_start(start_exec); }

}  // namespace platform
