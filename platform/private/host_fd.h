// A host file descriptor owned by one object and closed with it.
#pragma once

#include <unistd.h>

#include <utility>

namespace platform {

class HostFd {
 public:
  HostFd() = default;
  explicit HostFd(int fd) : fd_(fd) {}
  HostFd(HostFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  HostFd& operator=(HostFd&& other) noexcept {
    reset(std::exchange(other.fd_, -1));
    return *this;
  }
  HostFd(const HostFd&) = delete;
  HostFd& operator=(const HostFd&) = delete;
  ~HostFd() { reset(); }

  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  // Gives the descriptor up to a new owner, which closes it.
  int release() { return std::exchange(fd_, -1); }
  // Closes the descriptor held, if any, and holds fd; the result of the close (0, or -1
  // with errno set), 0 when nothing was held.
  int reset(int fd = -1) {
    const int old = std::exchange(fd_, fd);
    return old >= 0 ? ::close(old) : 0;
  }

 private:
  int fd_ = -1;
};

}  // namespace platform
