#include "host_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/exec/exec.h"

extern char** environ;

namespace platform::exec {
namespace {

// A pipe whose ends close themselves.
class Pipe {
 public:
  Pipe() { ok_ = pipe2(fds_, O_CLOEXEC) == 0; }
  ~Pipe() {
    close_read();
    close_write();
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  bool ok() const { return ok_; }
  int read_end() const { return fds_[0]; }
  int write_end() const { return fds_[1]; }
  void close_read() { close_end(0); }
  void close_write() { close_end(1); }

 private:
  void close_end(int i) {
    if (ok_ && fds_[i] >= 0) close(fds_[i]);
    fds_[i] = -1;
  }
  int fds_[2] = {-1, -1};
  bool ok_ = false;
};

int dos_error_for(int error) {
  switch (error) {
    case ENOENT: return exec_result::kFileNotFound;
    case ENOTDIR: return exec_result::kPathNotFound;
    case EACCES:
    case EPERM:
    case EISDIR: return exec_result::kAccessDenied;
    case ENOMEM:
    case EAGAIN:
    case E2BIG: return exec_result::kOutOfMemory;
    default: return exec_result::kBadFormat;
  }
}

// SIGPIPE ignored while a tool runs, so that a line for a tool that has just ended is
// refused instead of ending the suite; the tool itself starts with the usual disposition.
class PipeSignalIgnored {
 public:
  PipeSignalIgnored() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigaction(SIGPIPE, &ignore, &before_);
  }
  ~PipeSignalIgnored() { sigaction(SIGPIPE, &before_, nullptr); }
  PipeSignalIgnored(const PipeSignalIgnored&) = delete;
  PipeSignalIgnored& operator=(const PipeSignalIgnored&) = delete;
  bool ignored_before() const { return before_.sa_handler == SIG_IGN; }

 private:
  struct sigaction before_ {};
};

// The ends of the pipes in the child.
struct ChildEnds {
  int input = -1;
  int output = -1;
  int report = -1;
  bool keep_pipe_signal_ignored = false;
};

// In the child: only calls that are safe between fork and exec.
[[noreturn]] void become_program(const char* file, char* const* argv, const char* directory, const ChildEnds& ends) {
  dup2(ends.input, 0);
  dup2(ends.output, 1);
  dup2(ends.output, 2);
  if (!ends.keep_pipe_signal_ignored) {
    struct sigaction usual {};
    usual.sa_handler = SIG_DFL;
    sigaction(SIGPIPE, &usual, nullptr);
  }
  close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
  if (directory[0] != '\0' && chdir(directory) != 0) {
    // The tool starts in the suite's own directory instead.
  }
  execve(file, argv, environ);
  const int error = errno;
  ssize_t written = write(ends.report, &error, sizeof error);
  (void)written;
  _exit(127);
}

bool read_exec_failure(int report, int& error) {
  for (;;) {
    const ssize_t n = read(report, &error, sizeof error);
    if (n < 0 && errno == EINTR) continue;
    return n == sizeof error;
  }
}

// Reads what is there without blocking; FALSE once the pipe is at its end.
bool drain(int output, const std::function<void(std::string_view)>& on_output) {
  char buffer[4096];
  for (;;) {
    const ssize_t n = read(output, buffer, sizeof buffer);
    if (n > 0) {
      on_output(std::string_view(buffer, static_cast<std::size_t>(n)));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
}

int result_of(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return exec_result::kSignalBase + WTERMSIG(status);
  return exec_result::kBadFormat;
}

int wait_for(pid_t child) {
  int status = 0;
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) return exec_result::kBadFormat;
  return result_of(status);
}

// How long a tool asked to end may take to clean up before it is killed.
constexpr auto kEndGrace = std::chrono::milliseconds(1000);

// Ends a tool that waits for a line nobody will give it, or whose window has gone: asks
// it to end (SIGTERM), so that it can clean up, and kills it only when it has not ended
// within kEndGrace; its result.
int end_tool(pid_t child) {
  kill(child, SIGTERM);
  const auto deadline = std::chrono::steady_clock::now() + kEndGrace;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    const pid_t ended = waitpid(child, &status, WNOHANG);
    if (ended == child) return result_of(status);
    if (ended < 0 && errno != EINTR) return exec_result::kBadFormat;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  kill(child, SIGKILL);
  return wait_for(child);
}

// --- Does the tool wait for input? ------------------------------------------------------
// Told by /proc: the system call that a process of the tool sits in, and what its file
// descriptors are.

namespace fs = std::filesystem;

// What a link of /proc points to ("pipe:[123]"); "" when it cannot be read.
std::string link_target(const fs::path& link) {
  char target[128];
  const ssize_t n = readlink(link.c_str(), target, sizeof target);
  return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

std::string pipe_name(int fd) {
  struct stat st {};
  return fstat(fd, &st) == 0 ? "pipe:[" + std::to_string(st.st_ino) + "]" : std::string();
}

// The system call a process sits in and its first argument; number -1 when it runs.
struct Call {
  long number = -1;
  unsigned long first = 0;
};

Call current_call(const fs::path& process) {
  std::ifstream in(process / "syscall");
  Call call;
  std::string number, first;
  if (!(in >> number >> first) || number == "running") return call;
  call.number = std::strtol(number.c_str(), nullptr, 10);
  call.first = std::strtoul(first.c_str(), nullptr, 16);
  return call;
}

bool is_read(long number) {
  return number == SYS_read || number == SYS_readv || number == SYS_pread64 || number == SYS_preadv;
}

bool is_wait_for_files(long number) {
#ifdef SYS_poll
  if (number == SYS_poll || number == SYS_select || number == SYS_epoll_wait) return true;
#endif
  return number == SYS_ppoll || number == SYS_pselect6 || number == SYS_epoll_pwait;
}

// TRUE when the process reads the pipe, or waits for files with the pipe as its standard input.
bool reads_pipe(const fs::path& process, const Call& call, const std::string& pipe) {
  if (is_read(call.number)) return link_target(process / "fd" / std::to_string(call.first)) == pipe;
  return is_wait_for_files(call.number) && link_target(process / "fd" / "0") == pipe;
}

// A process that the tool started (a script's command) and that reads the pipe.
bool a_started_process_reads(pid_t tool, const std::string& pipe) {
  // Every process is looked at: five times a second at the most.
  using Clock = std::chrono::steady_clock;
  static Clock::time_point last;
  if (Clock::now() - last < std::chrono::milliseconds(200)) return false;
  last = Clock::now();
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos || name == std::to_string(tool)) continue;
    if (link_target(entry.path() / "fd" / "0") != pipe) continue;
    if (reads_pipe(entry.path(), current_call(entry.path()), pipe)) return true;
  }
  return false;
}

// TRUE when the tool has taken every byte given to it and waits to read more.
bool waits_for_input(pid_t tool, int input, const std::string& pipe) {
  int unread = 0;
  if (ioctl(input, FIONREAD, &unread) != 0 || unread > 0) return false;
  const fs::path process = "/proc/" + std::to_string(tool);
  const Call call = current_call(process);
  if (reads_pipe(process, call, pipe)) return true;
  return call.number >= 0 && a_started_process_reads(tool, pipe);
}

bool write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// --- The tool's run -----------------------------------------------------------------------

// Passes the output on and the typed lines in until the program has ended (a process it
// left behind may keep the output pipe open: what it writes later is not waited for).
int run_console_until_end(pid_t child, int output, Pipe& input, const ToolConsole& console) {
  fcntl(output, F_SETFL, fcntl(output, F_GETFL) | O_NONBLOCK);
  const std::string pipe = pipe_name(input.write_end());
  bool output_open = true;
  bool input_open = true;
  for (;;) {
    pollfd ready{output, POLLIN, 0};
    poll(&ready, output_open ? 1 : 0, 20);
    if (output_open) output_open = drain(output, console.show);
    int status = 0;
    const pid_t ended = waitpid(child, &status, WNOHANG);
    if (ended == child) {
      if (output_open) drain(output, console.show);
      return result_of(status);
    }
    if (ended < 0 && errno != EINTR) return exec_result::kBadFormat;
    if (console.window_gone && console.window_gone()) return end_tool(child);
    if (!input_open || !waits_for_input(child, input.write_end(), pipe)) continue;
    if (output_open) output_open = drain(output, console.show);
    std::optional<std::string> line;
    try {
      line = console.read_line();
    } catch (...) {
      // The run ends while the tool still waits (a script that ran out): so does the tool.
      end_tool(child);
      throw;
    }
    if (!line) return end_tool(child);  // the window was closed
    input_open = write_all(input.write_end(), *line);
  }
}

}  // namespace

int run_host_program(const std::string& file, const std::vector<std::string>& arguments,
                     const std::string& working_directory, const ToolConsole& console) {
  std::vector<std::string> args;
  args.push_back(file);
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  Pipe input, output, report;
  if (!input.ok() || !output.ok() || !report.ok()) return exec_result::kOutOfMemory;
  const PipeSignalIgnored pipe_signal;
  const pid_t child = fork();
  if (child < 0) return dos_error_for(errno);
  if (child == 0)
    become_program(file.c_str(), argv.data(), working_directory.c_str(),
                   {input.read_end(), output.write_end(), report.write_end(), pipe_signal.ignored_before()});
  input.close_read();
  output.close_write();
  report.close_write();
  int error = 0;
  if (read_exec_failure(report.read_end(), error)) {
    wait_for(child);
    return dos_error_for(error);
  }
  return run_console_until_end(child, output.read_end(), input, console);
}

}  // namespace platform::exec
