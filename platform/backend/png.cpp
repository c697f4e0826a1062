#include "platform/backend/png.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <png.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/machine/machine.h"
#include "host_fd.h"

namespace platform {
namespace {

namespace fs = std::filesystem;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// The picture as palette indices of the 16 screen colours, two pixels a byte (the first
// in the high nibble), row by row; empty when a pixel is none of them.
std::vector<png_byte> packed_indices(const Picture& picture) {
  const size_t stride = (static_cast<size_t>(picture.width) + 1) / 2;
  std::vector<png_byte> packed(stride * picture.height, 0);
  int last = 0;
  for (int y = 0; y < picture.height; ++y)
    for (int x = 0; x < picture.width; ++x) {
      const uint32_t c = picture.rgb[static_cast<size_t>(y) * picture.width + x];
      if (palette_rgb(last) != c) {
        last = 0;
        while (last < 16 && palette_rgb(last) != c) ++last;
        if (last == 16) return {};
      }
      packed[y * stride + x / 2] |= static_cast<png_byte>(x % 2 ? last : last << 4);
    }
  return packed;
}

std::vector<png_byte> rgb_bytes(const Picture& picture) {
  std::vector<png_byte> bytes(picture.rgb.size() * 3);
  for (size_t i = 0; i < picture.rgb.size(); ++i) {
    bytes[i * 3] = static_cast<png_byte>(picture.rgb[i] >> 16);
    bytes[i * 3 + 1] = static_cast<png_byte>(picture.rgb[i] >> 8);
    bytes[i * 3 + 2] = static_cast<png_byte>(picture.rgb[i]);
  }
  return bytes;
}

// libpng's errors come back through its jump with the host's error number kept (libpng
// prints nothing: the run's own line says what failed); its warnings are not shown.
[[noreturn]] void png_failed(png_structp png, png_const_charp) {
  *static_cast<int*>(png_get_error_ptr(png)) = errno != 0 ? errno : EIO;
  png_longjmp(png, 1);
}
void png_warned(png_structp, png_const_charp) {}

// Writes the picture as a PNG into `file` and flushes it; FALSE with errno set when not
// all of it could be written. A picture of the 16 screen colours (every screen) is
// written with 4-bit palette indices, anything else as RGB.
bool write_png_to(std::FILE* file, const Picture& picture) {
  // The rows are ready before libpng may jump back here on an error.
  std::vector<png_byte> rows = packed_indices(picture);
  const bool indexed = !rows.empty();
  if (!indexed) rows = rgb_bytes(picture);
  int failure = 0;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, &png_failed, &png_warned);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    errno = failure != 0 ? failure : ENOMEM;
    return false;
  }
  png_init_io(png, file);
  if (indexed) {
    png_set_IHDR(png, info, picture.width, picture.height, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_color palette[16];
    for (int i = 0; i < 16; ++i)
      palette[i] = png_color{static_cast<png_byte>(palette_rgb(i) >> 16), static_cast<png_byte>(palette_rgb(i) >> 8),
                             static_cast<png_byte>(palette_rgb(i))};
    png_set_PLTE(png, info, palette, 16);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  } else {
    png_set_IHDR(png, info, picture.width, picture.height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  }
  png_write_info(png, info);
  const size_t stride = indexed ? (static_cast<size_t>(picture.width) + 1) / 2 : static_cast<size_t>(picture.width) * 3;
  for (int y = 0; y < picture.height; ++y) png_write_row(png, rows.data() + y * stride);
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  // What is still buffered may not fit either (a full disk).
  if (std::fflush(file) != 0) return false;
  if (!std::ferror(file)) return true;
  errno = EIO;
  return false;
}

constexpr int kWriteFlags = O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY;

// `name`, a relative path, opened below the folder open as `folder`, so that no ".." and
// no link leads out of it (a link that stays inside is followed); EXDEV for one that
// would. Where the kernel cannot resolve a path that way, no link below the folder is
// followed at all.
int open_beneath(int folder, const std::string& name, int flags, mode_t mode = 0) {
  open_how how{};
  how.flags = static_cast<uint64_t>(flags | O_CLOEXEC);
  how.mode = (flags & O_CREAT) ? mode : 0;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  const long fd = ::syscall(SYS_openat2, folder, name.c_str(), &how, sizeof how);
  if (fd >= 0 || errno != ENOSYS) return static_cast<int>(fd);
  HostFd step;
  int at = folder;
  size_t from = 0;
  for (size_t slash; (slash = name.find('/', from)) != std::string::npos; from = slash + 1) {
    step.reset(::openat(at, name.substr(from, slash - from).c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (!step) return -1;
    at = step.get();
  }
  return ::openat(at, name.c_str() + from, flags | O_NOFOLLOW | O_CLOEXEC, mode);
}

// Makes the folders on the way to `name` below `folder` that are not there yet, each
// inside it; what cannot be made shows when the file is opened.
void make_folders_beneath(int folder, const std::string& name) {
  size_t start = 0;
  for (size_t slash = name.find('/'); slash != std::string::npos; start = slash + 1, slash = name.find('/', start)) {
    const HostFd parent(start == 0 ? ::dup(folder)
                                   : open_beneath(folder, name.substr(0, start - 1), O_PATH | O_DIRECTORY));
    if (parent) ::mkdirat(parent.get(), name.substr(start, slash - start).c_str(), 0777);
  }
}

// A picture file of the machine's own opened for writing, as save_own_screenshot says;
// without a descriptor when it cannot be, and `error` says why.
HostFd open_picture_file(const std::string& folder, const std::string& name, int& error) {
  if (folder.empty()) {
    HostFd opened(::open(name.c_str(), kWriteFlags, 0666));
    error = errno;
    return opened;
  }
  std::error_code ignored;
  fs::create_directories(folder, ignored);  // the folder the user named, made as needed
  const HostFd root(::open(folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (root) make_folders_beneath(root.get(), name);
  HostFd opened(root ? open_beneath(root.get(), name, kWriteFlags, 0666) : -1);
  error = errno;
  return opened;
}

// The host's path of the file open as fd, as it is named now; "" when it cannot be told.
std::string path_of_open_file(int fd) {
  std::error_code error;
  const fs::path path = fs::read_symlink("/proc/self/fd/" + std::to_string(fd), error);
  return error ? std::string() : path.string();
}

std::string cannot_be_written(int error) {
  return std::string("cannot be written (") +
         (error == EXDEV ? "a link leads out of the shots folder" : std::strerror(error)) + ")";
}

// The screen as a PNG file that the machine writes itself: `name` below `folder` (see
// open_beneath), or, with no folder, at the path `name` as the user gave it. Nothing is
// written where it would land on one of `guarded`. A regular file is written from its
// start and cut to what was written; one that could not be written whole is removed.
// A FIFO or a device is written into as it is (a test may pause the program at a FIFO
// until it reads the picture), and never removed. "" when the picture was written,
// else why not: "is the same file as ...", "cannot be written (why)".
std::string save_own_screenshot(const std::string& folder, const std::string& name,
                                const std::vector<OwnFile>& guarded) {
  const std::string path = folder.empty() ? name : (fs::path(folder) / name).string();
  if (const OwnFile* own = own_file_at(guarded, path)) return "is the same file as " + own_file_name(*own);
  int error = 0;
  HostFd opened = open_picture_file(folder, name, error);
  if (!opened) return cannot_be_written(error);
  struct stat st {};
  if (::fstat(opened.get(), &st) != 0) return cannot_be_written(errno);
  const bool regular = S_ISREG(st.st_mode);
  // The name may have been given to another file since it was looked at.
  if (const OwnFile* own = regular ? own_file_of(guarded, st.st_dev, st.st_ino) : nullptr)
    return "is the same file as " + own_file_name(*own);
  const std::string written_at = regular ? path_of_open_file(opened.get()) : std::string();
  File file(regular && ::ftruncate(opened.get(), 0) != 0 ? nullptr : ::fdopen(opened.get(), "wb"));
  if (file) opened.release();
  bool whole = file && write_png_to(file.get(), render_picture());
  error = errno;
  if (file && std::fclose(file.release()) != 0 && whole) {
    whole = false;
    error = errno;
  }
  if (whole) return {};
  struct stat now {};
  if (!written_at.empty() && ::lstat(written_at.c_str(), &now) == 0 && now.st_dev == st.st_dev &&
      now.st_ino == st.st_ino)
    ::unlink(written_at.c_str());
  return cannot_be_written(error);
}

}  // namespace

bool write_png(const std::string& path, const Picture& picture) {
  File file(std::fopen(path.c_str(), "wb"));
  if (!file) return false;
  const bool whole = write_png_to(file.get(), picture);
  return std::fclose(file.release()) == 0 && whole;
}

std::string save_shot(const std::string& folder, const std::string& name) {
  const std::string failure = save_own_screenshot(folder, name + ".png", own_files(machine_options()));
  return failure.empty() ? failure : "shot " + (fs::path(folder) / (name + ".png")).string() + ": " + failure;
}

std::string save_final_shot() {
  const MachineOptions& options = machine_options();
  if (!options.has("final-shot")) return {};
  std::vector<OwnFile> guarded = own_files(options);
  std::erase_if(guarded, [](const OwnFile& own) { return own.option.name == "final-shot"; });
  const std::string path = options.get("final-shot");
  const std::string failure = save_own_screenshot("", path, guarded);
  return failure.empty() ? failure : "--final-shot " + path + ": " + failure;
}

bool read_png(const std::string& path, Picture& picture) {
  File file(std::fopen(path.c_str(), "rb"));
  if (!file) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file.get());
  png_read_info(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_strip_alpha(png);
  png_set_gray_to_rgb(png);
  png_read_update_info(png, info);
  picture.width = static_cast<int>(png_get_image_width(png, info));
  picture.height = static_cast<int>(png_get_image_height(png, info));
  picture.rgb.assign(static_cast<size_t>(picture.width) * picture.height, 0);
  std::vector<png_byte> row(png_get_rowbytes(png, info));
  for (int y = 0; y < picture.height; ++y) {
    png_read_row(png, row.data(), nullptr);
    for (int x = 0; x < picture.width; ++x)
      picture.rgb[static_cast<size_t>(y) * picture.width + x] =
          (uint32_t{row[x * 3]} << 16) | (uint32_t{row[x * 3 + 1]} << 8) | row[x * 3 + 2];
  }
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

bool save_screenshot(const std::string& path) { return write_png(path, render_picture()); }

}  // namespace platform
