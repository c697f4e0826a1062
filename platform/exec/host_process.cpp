#include "platform/exec/private/host_process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "platform/exec.h"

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

// In the child: only calls that are safe between fork and exec.
[[noreturn]] void become_program(const char* file, char* const* argv, const char* directory, int output, int report) {
  const int null_input = open("/dev/null", O_RDONLY);
  if (null_input >= 0) dup2(null_input, 0);
  else close(0);
  dup2(output, 1);
  dup2(output, 2);
  close_range(3, ~0U, CLOSE_RANGE_CLOEXEC);
  if (directory[0] != '\0' && chdir(directory) != 0) {
    // The tool starts in the suite's own directory instead.
  }
  execve(file, argv, environ);
  const int error = errno;
  ssize_t written = write(report, &error, sizeof error);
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

// Passes the output on until the program has ended (a process it left behind may keep
// the pipe open: what it writes later is not waited for).
int pass_output_until_end(pid_t child, int output, const std::function<void(std::string_view)>& on_output) {
  fcntl(output, F_SETFL, fcntl(output, F_GETFL) | O_NONBLOCK);
  for (;;) {
    pollfd ready{output, POLLIN, 0};
    poll(&ready, 1, 100);
    if (!drain(output, on_output)) return wait_for(child);
    int status = 0;
    const pid_t ended = waitpid(child, &status, WNOHANG);
    if (ended == child) {
      drain(output, on_output);
      return result_of(status);
    }
    if (ended < 0 && errno != EINTR) return exec_result::kBadFormat;
  }
}

}  // namespace

int run_host_program(const std::string& file, const std::vector<std::string>& arguments,
                     const std::string& working_directory, const std::function<void(std::string_view)>& on_output) {
  std::vector<std::string> args;
  args.push_back(file);
  args.insert(args.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  Pipe output, report;
  if (!output.ok() || !report.ok()) return exec_result::kOutOfMemory;
  const pid_t child = fork();
  if (child < 0) return dos_error_for(errno);
  if (child == 0)
    become_program(file.c_str(), argv.data(), working_directory.c_str(), output.write_end(), report.write_end());
  output.close_write();
  report.close_write();
  int error = 0;
  if (read_exec_failure(report.read_end(), error)) {
    wait_for(child);
    return dos_error_for(error);
  }
  return pass_output_until_end(child, output.read_end(), on_output);
}

}  // namespace platform::exec
