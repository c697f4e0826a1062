// Loading the window library: only from lib/ beside the running program's folder, so that a
// copy of the programs uses the library copied with them, or none. The library stays loaded
// for the rest of the process.
#include <dlfcn.h>
#include <fcntl.h>
#include <link.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/backend/sdl.h"
#include "platform/bios/keyboard.h"
#include "platform/bios/mouse.h"
#include "platform/machine/machine.h"
#include "platform/machine/record.h"
#include "host_fd.h"

namespace platform {
namespace {

// The ELF class of this machine's programs, which the library must share.
constexpr unsigned char kOwnClass = sizeof(void*) == 8 ? ELFCLASS64 : ELFCLASS32;

// TRUE when `count` bytes from `offset` lie within a file of `size` bytes.
bool within(uint64_t offset, uint64_t count, uint64_t size) { return offset <= size && count <= size - offset; }

// Reads `count` bytes at `offset` of the open file; FALSE when not all of them are there.
bool read_at(int fd, void* into, size_t count, uint64_t offset) {
  return ::pread(fd, into, count, static_cast<off_t>(offset)) == static_cast<ssize_t>(count);
}

// TRUE when a shared library of this machine's kind is shorter than its headers say: its
// program headers, a segment they describe or its section headers reach past its end.
// FALSE for a file that is no such library (the loader says what is wrong with it).
bool shorter_than_its_headers(int fd, uint64_t size) {
  ElfW(Ehdr) header;
  if (size < sizeof header || !read_at(fd, &header, sizeof header, 0)) return false;
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != kOwnClass ||
      header.e_phentsize != sizeof(ElfW(Phdr)))
    return false;
  const uint64_t table = uint64_t{header.e_phnum} * sizeof(ElfW(Phdr));
  if (!within(header.e_phoff, table, size)) return true;
  if (header.e_shoff != 0 && !within(header.e_shoff, uint64_t{header.e_shnum} * header.e_shentsize, size)) return true;
  std::vector<ElfW(Phdr)> segments(header.e_phnum);
  if (!read_at(fd, segments.data(), table, header.e_phoff)) return true;
  return std::any_of(segments.begin(), segments.end(),
                     [&](const ElfW(Phdr)& segment) { return !within(segment.p_offset, segment.p_filesz, size); });
}

// What is no regular file (a FIFO would keep the loader waiting for a writer) is refused
// without opening it; a library cut short (an interrupted copy) would be mapped beyond
// its end and end the process with SIGBUS at the first page that is not there: both are
// refused before loading.
void refuse_if_not_whole(const std::filesystem::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
    throw std::runtime_error(path.string() + ": not a regular file");
  const HostFd file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!file || ::fstat(file.get(), &st) != 0) return;  // the loader says why it cannot be read
  if (!S_ISREG(st.st_mode)) throw std::runtime_error(path.string() + ": not a regular file");
  const auto size = static_cast<uint64_t>(st.st_size);
  if (shorter_than_its_headers(file.get(), size))
    throw std::runtime_error(path.string() + ": cut short (" + std::to_string(size) +
                             " bytes, less than its headers describe)");
}

const WindowLibrary& window_library() {
  static const WindowLibrary* library = nullptr;
  if (library) return *library;
  std::error_code error;
  const auto program = std::filesystem::read_symlink("/proc/self/exe", error);
  const auto path = program.parent_path().parent_path() / "lib" / kWindowLibraryFile;
  if (error || !std::filesystem::exists(path, error)) throw std::runtime_error(std::string(kWindowLibraryFile) + " not found");
  refuse_if_not_whole(path);
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) throw std::runtime_error(dlerror());
  library = static_cast<const WindowLibrary*>(dlsym(handle, kWindowEntry));
  if (!library) throw std::runtime_error(path.string() + " has no " + kWindowEntry);
  return *library;
}

}  // namespace

std::unique_ptr<Backend> make_sdl_backend(int scale) {
  static const WindowHost host{&render_picture, &screen_generation, &mouse_pointer_visible, &mouse_pointer,
                               &video_mode,     &key_word_for_name, &record,
                               &tell_display_lost};
  OpenedWindow opened = window_library().open(scale, host);
  if (!opened.backend) throw std::runtime_error(opened.failure);
  if (!opened.note.empty()) tell(opened.note);
  return std::move(opened.backend);
}

}  // namespace platform
