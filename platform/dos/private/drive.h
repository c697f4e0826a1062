// A drive of the machine: one interface, three kinds (a FAT image, a host directory, a
// removable drive without a disk). Paths handed to a drive are canonical: the directory
// components from its root, upper case, without "." or "..".
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/fat/names.h"

namespace platform::dos {

// The outcome of an absolute sector transfer: on failure the BIOS status (AH) and the
// critical-error code (AL) that a real disk gives.
struct DiskStatus {
  bool ok = true;
  uint8_t ah = 0;
  uint8_t al = 0;
};
inline constexpr DiskStatus kDiskOk{};
inline constexpr DiskStatus kWriteProtect{false, 0x03, 0x00};   // write-protect fault / error
inline constexpr DiskStatus kNoDisk{false, 0x80, 0x02};         // no response / drive not ready
inline constexpr DiskStatus kSectorNotFound{false, 0x04, 0x08};  // sector not found
inline constexpr DiskStatus kNoSectors{false, 0x01, 0x03};      // bad command / unknown command
inline constexpr DiskStatus kHostReadError{false, 0x20, 0x0B};  // controller failure / read fault
inline constexpr DiskStatus kHostWriteError{false, 0x20, 0x0A};  // controller failure / write fault
inline constexpr DiskStatus kBadBuffer{false, 0x01, 0x0C};      // bad command / general failure

using Path = std::vector<std::string>;

// One directory entry as a search sees it.
struct Entry {
  fat::ShortName name{};
  uint8_t attribute = 0;
  uint16_t time = 0;
  uint16_t date = 0;
  uint32_t size = 0;
};

// Walks the entries of one directory in its own order.
class DirectoryScan {
 public:
  virtual ~DirectoryScan() = default;
  // The next entry; FALSE at the end. A failure ends the scan with its DOS code in `error`.
  virtual bool next(Entry& entry, int& error) = 0;
};

// Which file a name reaches, whatever the name and the drive letter: a host file by its
// device and inode, a file on an image by the image file's device and inode and the byte
// where its directory entry lies in that file.
struct FileIdentity {
  enum class Kind : uint8_t { kNone, kHostFile, kImageEntry };
  Kind kind = Kind::kNone;
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t entry = 0;  // kImageEntry: the directory entry's byte in the image file
  bool operator==(const FileIdentity&) const = default;
};

// An open file. Byte counts are exact: no translation in either direction.
class OpenFile {
 public:
  virtual ~OpenFile() = default;
  // DOS codes; done says how many bytes moved.
  virtual int read(uint8_t* out, size_t count, size_t& done) = 0;
  virtual int write(const uint8_t* data, size_t count, size_t& done) = 0;
  virtual void seek(uint64_t position) = 0;
  virtual uint64_t position() const = 0;
  virtual uint64_t length() const = 0;
  virtual int close() = 0;
  // The file, whatever name and drive reach it; of kind kNone where that is not known.
  virtual FileIdentity identity() const { return {}; }
};

// A host file that holds the image of a drive: its device and inode, and its path with
// every link resolved, as they were when the image was opened.
struct HostImage {
  uint64_t device = 0;
  uint64_t inode = 0;
  std::string path;
  // Whether the host file of this device and inode is the image, under whatever name.
  bool is(uint64_t file_device, uint64_t file_inode) const { return file_device == device && file_inode == inode; }
};

enum class OpenMode : uint8_t {
  kRead,    // "i": an existing file, read only
  kCreate,  // "o": created, or emptied when it exists
  kAppend,  // "a": created when missing, positioned at its end
  kUpdate,  // "u": an existing file, read and written in place
};

// What INT 21h AH=36h reports.
struct Space {
  uint32_t sectors_per_cluster = 0;
  uint32_t bytes_per_sector = 0;
  uint32_t free_clusters = 0;
  uint32_t total_clusters = 0;
};

class Drive {
 public:
  virtual ~Drive() = default;

  // Absolute sectors (INT 25h/26h).
  virtual DiskStatus read_sectors(uint32_t first, uint32_t count, uint8_t* out) = 0;
  virtual DiskStatus write_sectors(uint32_t first, uint32_t count, const uint8_t* data) = 0;
  // Bytes per sector of the transfers (512 for a drive without sectors).
  virtual uint32_t sector_size() const { return 512; }

  // Files and directories; results are DOS codes.
  virtual int scan(const Path& directory, std::unique_ptr<DirectoryScan>& out) = 0;
  virtual int stat(const Path& path, Entry& entry) = 0;
  virtual int open(const Path& path, OpenMode mode, std::unique_ptr<OpenFile>& out) = 0;
  virtual int remove_file(const Path& path) = 0;
  virtual int rename(const Path& from, const Path& to) = 0;
  virtual int make_directory(const Path& path) = 0;
  virtual int remove_directory(const Path& path) = 0;
  virtual int space(Space& space) = 0;
  // The host file or directory behind a path; "" where there is none.
  virtual std::string host_path(const Path&) { return {}; }
  // The identity of the existing file (not a directory) at a path; FALSE where there is
  // none.
  virtual bool identify(const Path&, FileIdentity&) { return false; }
  // The host file that holds the drive's image; null for a drive without one.
  virtual const HostImage* image_file() const { return nullptr; }
  // Finishes what the drive put off while the program worked (a written file's time and
  // its write to the host's disk): called when the program waits for input.
  virtual void settle() {}

  Path current;  // the drive's current directory
  bool removable = false;
  bool read_only = false;  // given as read-only: nothing on it is written, through any drive
};

std::unique_ptr<Drive> make_empty_drive();
// Opens an image file: FALSE when it cannot be opened.
std::unique_ptr<Drive> make_image_drive(const std::string& image, bool read_only);
// What a host entry is to the machine's drives: the file that holds the image of one of
// them (under any name), or a folder at any depth above one, is never created over,
// emptied, lengthened, renamed or deleted; the image of a read-only drive is not written
// at all.
enum class ImageUse : uint8_t { kNone, kImage, kReadOnlyImage };
// Given the status of an existing entry and its host path with every link resolved.
using ImageCheck = std::function<ImageUse(const struct stat& st, const std::string& real_path)>;
// free_bytes below 0: the host file system's own figure. `holds_image` names the host
// entries that are a drive's image or lie above one.
std::unique_ptr<Drive> make_host_drive(const std::string& directory, bool read_only, long long free_bytes,
                                       ImageCheck holds_image);

// Makes the absolute sector writes of every image drive durable (when the program waits
// for input, and before the drives close).
void sync_sector_writes();
// Gives up the locks that image drives keep on their files from call to call while the
// program works.
void release_image_locks();
// For a host file written at length: adds `written` bytes to `not_written_out`, and every
// megabyte asks the host to start writing the file out, so that making it durable later
// has little left to wait for.
void write_out_as_it_grows(int fd, uint64_t& not_written_out, uint64_t written);
// The status of `name` (from the folder `dir`, fstatat's flags) without its times, which
// stay 0: the host stamps each write of a file whose times were looked at anew, which
// costs as much as the write itself, so the checks made between a program's writes leave
// them alone. FALSE when there is no such entry.
bool status_without_times(int dir, const char* name, int flags, struct stat& st);

// What every drive put off until the program waits for input (or starts a tool): the
// sector writes above, the image locks kept between calls, and the settling of each drive.
void settle_drives();

// DOS date and time words of the machine's clock now.
uint16_t dos_date_now();
uint16_t dos_time_now();

}  // namespace platform::dos
