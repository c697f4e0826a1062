// A drive on a host directory: the same file services on the host's files, which appear
// under their 8.3 names in upper case (a host name that does not fit 8.3 is not listed).
// Such a drive has no sectors. It stays inside its folder and holds files and folders
// only: a symbolic link that leads outside it, and a host entry that is neither a file nor
// a folder (a device, a pipe, a socket), is neither listed, opened nor created over, and
// new entries never go through a link. A file that its owner cannot write is read-only
// (R) for every change, whoever runs the program; the file that holds the image of one
// of the machine's drives is never created over, emptied, lengthened, renamed or deleted,
// under any name, and a folder above one is not renamed (the image may be written in
// place).
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <map>
#include <memory>
#include <utility>

#include "platform/bios/clock.h"
#include "drive.h"

namespace platform::dos {
namespace {

namespace fs = std::filesystem;

// The 8.3 name of a host name; FALSE when it does not fit (its upper-case form must be
// exactly NAME.EXT).
bool short_name_of(const std::string& host, fat::ShortName& name) {
  if (!fat::to_short_name(host, name) || host == "." || host == "..") return false;
  std::string upper = host;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  return fat::from_short_name(name) == upper;
}

// Whether a symbolic link leads to something inside the folder `root` (a canonical path).
// A link that leads outside, or nowhere, is not followed.
bool link_stays_inside(const fs::path& link, const std::string& root) {
  std::error_code error;
  const std::string target = fs::canonical(link, error).string();
  if (error) return false;
  return target == root || (target.size() > root.size() && target.compare(0, root.size(), root) == 0 &&
                            target[root.size()] == '/');
}

// Whether the drive serves a host entry: a file or a folder, itself or through a link
// that stays inside the folder `root` (a canonical path).
bool served(const fs::directory_entry& item, const std::string& root) {
  std::error_code error;
  if (item.is_symlink(error) && !link_stays_inside(item.path(), root)) return false;
  // The type the directory gives, or for a link its target's: nothing is opened.
  return item.is_regular_file(error) || item.is_directory(error);
}

// A host name that fits 8.3, with its short name; `link` when it is a symbolic link.
// An entry the drive does not serve stays in a listing only to keep its name from being
// made anew.
struct HostEntry {
  std::string host;
  fat::ShortName name;
  bool link = false;
  bool served = true;
};
using Listing = std::vector<HostEntry>;

// The entries of a host directory that fit 8.3, by short name, in host-name order: the
// served ones (the first host name in byte order wins when two differ only in case), then
// those not served whose short name no served entry has.
Listing host_entries(const std::string& directory, const std::string& root) {
  std::map<std::string, HostEntry> by_host;
  std::error_code error;
  for (const auto& item : fs::directory_iterator(directory, error)) {
    HostEntry entry;
    entry.host = item.path().filename().string();
    if (!short_name_of(entry.host, entry.name)) continue;
    std::error_code kind_error;
    entry.link = item.is_symlink(kind_error);
    entry.served = served(item, root);
    by_host.emplace(entry.host, entry);
  }
  Listing out;
  for (const bool serve : {true, false})
    for (auto& [host, entry] : by_host)
      if (entry.served == serve &&
          std::none_of(out.begin(), out.end(), [&](const HostEntry& e) { return e.name == entry.name; }))
        out.push_back(std::move(entry));
  return out;
}

bool same_state(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_mtim.tv_sec == b.st_mtim.tv_sec &&
         a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// Whether any change to a directory after the moment `listed` must give it a modification
// time other than the one in `directory`: that time lies further back than one step of
// the file system's clock (a time in whole milliseconds hints at a coarse one, FAT's two
// seconds at worst).
bool settled(const struct stat& directory, const timespec& listed) {
  const bool fine = directory.st_mtim.tv_nsec % 1000000 != 0;
  const int64_t step = fine ? 20'000'000 : 2'000'000'000;
  const int64_t age = (int64_t{listed.tv_sec} - directory.st_mtim.tv_sec) * 1'000'000'000 +
                      (int64_t{listed.tv_nsec} - directory.st_mtim.tv_nsec);
  return age > step;
}

// The names of host directories as last listed, so that finding a name does not list its
// directory again while the directory stays as it was: a listing serves while the
// directory's inode and modification time are those it had when listed, and only once its
// last change lies far enough back. A name it does not hold, and a link it holds, are
// looked up in a fresh listing (a link may lead elsewhere now), as is one it holds but does
// not serve. The drive's own
// creations, renames and removals drop every listing. Its generation counts the listings
// made and dropped: while it stays, every name found maps to the host entry it mapped to.
class NameCache {
 public:
  uint64_t generation() const { return generation_; }
  // The entry of `want` in `directory`, served or not; null when there is none.
  const HostEntry* find(const std::string& directory, const fat::ShortName& want, const std::string& root) {
    bool fresh = false;
    const HostEntry* entry = match(listing(directory, root, fresh), want);
    if (fresh || (entry && entry->served && (!entry->link || link_stays_inside(directory + "/" + entry->host, root))))
      return entry;
    kept_.erase(directory);
    return match(listing(directory, root, fresh), want);
  }
  void forget() {
    kept_.clear();
    ++generation_;
  }

 private:
  struct Kept {
    struct stat seen;
    Listing entries;
  };

  static const HostEntry* match(const Listing& listing, const fat::ShortName& want) {
    const auto it = std::find_if(listing.begin(), listing.end(), [&](const HostEntry& e) { return e.name == want; });
    return it == listing.end() ? nullptr : &*it;
  }

  const Listing& listing(const std::string& directory, const std::string& root, bool& fresh) {
    const Listing& entries = load_listing(directory, root, fresh);
    if (fresh) ++generation_;
    return entries;
  }

  const Listing& load_listing(const std::string& directory, const std::string& root, bool& fresh) {
    struct stat now {};
    fresh = true;
    if (::stat(directory.c_str(), &now) != 0) {
      kept_.erase(directory);
      unkept_.clear();
      return unkept_;
    }
    const auto it = kept_.find(directory);
    if (it != kept_.end() && same_state(it->second.seen, now)) {
      fresh = false;
      return it->second.entries;
    }
    timespec listed{};
    clock_gettime(CLOCK_REALTIME, &listed);
    Listing entries = host_entries(directory, root);
    if (!settled(now, listed)) {
      kept_.erase(directory);
      unkept_ = std::move(entries);
      return unkept_;
    }
    Kept& kept = kept_[directory];
    kept = Kept{now, std::move(entries)};
    return kept.entries;
  }

  std::map<std::string, Kept> kept_;
  Listing unkept_;  // the last listing that was not kept
  uint64_t generation_ = 0;
};

FileIdentity identity_of(const struct stat& st) {
  return {FileIdentity::Kind::kHostFile, static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino), 0};
}

// How a host file was opened: its path, the open's flags, which file the descriptor
// reaches, and the drive's listing generation at the open.
struct OpenedAs {
  std::string host;
  int flags = 0;
  FileIdentity identity;
  uint64_t generation = 0;
};

// The host descriptor of the file closed last, kept open: opening the same file again the
// same way takes it back instead of opening the host file anew (a batch dump opens and
// closes its output file once for every sector). It is taken back only for the same host
// entry: while the drive's listings stay as they were at the open, or when the name still
// leads to the same file.
class ParkedFile {
 public:
  ParkedFile() = default;
  ParkedFile(const ParkedFile&) = delete;
  ParkedFile& operator=(const ParkedFile&) = delete;
  ~ParkedFile() { drop(); }

  void park(int fd, OpenedAs opened) {
    drop();
    fd_ = fd;
    opened_ = std::move(opened);
  }
  // The kept descriptor when it serves `wanted` (whose identity it then sets), or -1.
  int take(OpenedAs& wanted) {
    if (fd_ < 0 || wanted.host != opened_.host || wanted.flags != opened_.flags ||
        !(wanted.generation == opened_.generation || still_there()))
      return -1;
    wanted.identity = opened_.identity;
    return std::exchange(fd_, -1);
  }
  void drop() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  bool still_there() const {
    struct stat st {};
    return ::lstat(opened_.host.c_str(), &st) == 0 && identity_of(st) == opened_.identity;
  }

  int fd_ = -1;
  OpenedAs opened_;
};

// The host's time of a date and time of the machine's clock. mktime reads the time zone
// file at every call, so the last answer is kept.
time_t host_time(const DateTime& t) {
  static DateTime last{};
  static time_t last_time = -1;
  if (last_time != -1 && t.year == last.year && t.month == last.month && t.day == last.day && t.hour == last.hour &&
      t.minute == last.minute && t.second == last.second)
    return last_time;
  std::tm local{};
  local.tm_year = t.year - 1900;
  local.tm_mon = t.month - 1;
  local.tm_mday = t.day;
  local.tm_hour = t.hour;
  local.tm_min = t.minute;
  local.tm_sec = t.second;
  local.tm_isdst = -1;
  last = t;
  last_time = mktime(&local);
  return last_time;
}

void stamp_from(time_t when, Entry& entry) {
  std::tm local{};
  localtime_r(&when, &local);
  if (local.tm_year < 80) {
    entry.date = 1 << 5 | 1;
    entry.time = 0;
    return;
  }
  entry.date = static_cast<uint16_t>(std::min(local.tm_year - 80, 127) << 9 | (local.tm_mon + 1) << 5 | local.tm_mday);
  entry.time = static_cast<uint16_t>(local.tm_hour << 11 | local.tm_min << 5 | local.tm_sec / 2);
}

// Entry fields from the host's; FALSE for what is neither a file nor a directory.
bool describe(const std::string& host, const fat::ShortName& name, Entry& entry) {
  struct stat st {};
  if (::stat(host.c_str(), &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) return false;
  entry.name = name;
  entry.attribute = S_ISDIR(st.st_mode) ? fat::kAttrDirectory : fat::kAttrArchive;
  if (!(st.st_mode & S_IWUSR)) entry.attribute |= fat::kAttrReadOnly;
  entry.size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint32_t>(std::min<uint64_t>(st.st_size, 0xFFFFFFFFu));
  stamp_from(st.st_mtime, entry);
  return true;
}

class HostScan : public DirectoryScan {
 public:
  HostScan(std::string directory, bool is_root, const std::string& root) : directory_(std::move(directory)) {
    if (!is_root) {
      dots_.push_back({directory_, fat::ShortName{'.', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}});
      dots_.push_back({directory_ + "/..", fat::ShortName{'.', '.', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}});
    }
    for (auto& entry : host_entries(directory_, root))
      if (entry.served) dots_.push_back({directory_ + "/" + entry.host, entry.name});
  }
  bool next(Entry& entry, int& error) override {
    error = 0;
    while (at_ < dots_.size()) {
      const auto& [host, name] = dots_[at_++];
      if (describe(host, name, entry)) return true;
    }
    return false;
  }

 private:
  std::string directory_;
  std::vector<std::pair<std::string, fat::ShortName>> dots_;
  size_t at_ = 0;
};

class HostFile : public OpenFile {
 public:
  // A closed file's descriptor goes to `park`.
  HostFile(int fd, bool writable, std::shared_ptr<ParkedFile> park, OpenedAs opened)
      : fd_(fd), writable_(writable), park_(std::move(park)), opened_(std::move(opened)) {}
  ~HostFile() override { close(); }
  int read(uint8_t* out, size_t count, size_t& done) override {
    done = 0;
    while (done < count) {
      const ssize_t n = ::pread(fd_, out + done, count - done, static_cast<off_t>(position_ + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return code::kReadFault;
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    position_ += done;
    return 0;
  }
  int write(const uint8_t* data, size_t count, size_t& done) override {
    done = 0;
    if (!writable_) return code::kAccessDenied;
    while (done < count) {
      const ssize_t n = ::pwrite(fd_, data + done, count - done, static_cast<off_t>(position_ + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        position_ += done;
        return errno == ENOSPC ? 0 : code::kWriteFault;
      }
      done += static_cast<size_t>(n);
    }
    position_ += done;
    written_ = true;
    return 0;
  }
  void seek(uint64_t position) override { position_ = position; }
  uint64_t position() const override { return position_; }
  uint64_t length() const override {
    struct stat st {};
    return fstat(fd_, &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
  }
  int close() override {
    if (fd_ < 0) return 0;
    if (written_) stamp_now();
    park_->park(fd_, std::move(opened_));
    fd_ = -1;
    return 0;
  }

 private:
  // A written file carries the machine's clock, as on a DOS disk.
  void stamp_now() {
    const time_t when = host_time(now());
    const timespec times[2] = {{when, 0}, {when, 0}};
    futimens(fd_, times);
  }

  int fd_;
  bool writable_;
  bool written_ = false;
  uint64_t position_ = 0;
  std::shared_ptr<ParkedFile> park_;
  OpenedAs opened_;
};

class HostDrive : public Drive {
 public:
  HostDrive(std::string root, bool read_only, long long free_bytes, ImageCheck holds_image)
      : root_(std::move(root)),
        real_root_(real_path(root_)),
        read_only_(read_only),
        free_bytes_(free_bytes),
        holds_image_(std::move(holds_image)) {}

  DiskStatus read_sectors(uint32_t, uint32_t, uint8_t*) override { return kNoSectors; }
  DiskStatus write_sectors(uint32_t, uint32_t, const uint8_t*) override { return kNoSectors; }

  int scan(const Path& directory, std::unique_ptr<DirectoryScan>& out) override {
    std::string host;
    if (!find(directory, host) || !fs::is_directory(host)) return code::kPathNotFound;
    out = std::make_unique<HostScan>(host, directory.empty(), real_root_);
    return 0;
  }

  int stat(const Path& path, Entry& entry) override {
    std::string host;
    if (path.empty()) return code::kPathNotFound;
    if (const int e = existing(path, host)) return e;
    fat::ShortName name;
    fat::to_short_name(path.back(), name);
    return describe(host, name, entry) ? 0 : code::kFileNotFound;
  }

  int open(const Path& path, OpenMode mode, std::unique_ptr<OpenFile>& out) override {
    std::string host;
    int e = existing(path, host);
    const bool writes = mode != OpenMode::kRead;
    const bool creates = e == code::kFileNotFound && (mode == OpenMode::kCreate || mode == OpenMode::kAppend);
    if (creates) e = new_name(path, host);
    if (e) return e;
    if (writes && read_only_) return code::kWriteProtected;
    if (writes && !creates) {
      // A drive's image file is opened for writing in place only, never emptied or appended to.
      const bool whole = mode != OpenMode::kUpdate;
      if (owner_cannot_write(host) || (whole && holds_image_(host))) return code::kAccessDenied;
    }
    // A new file is made where its name is free, never through a link.
    int flags = creates ? O_RDWR | O_CREAT | O_EXCL : writes ? O_RDWR : O_RDONLY;
    if (mode == OpenMode::kCreate) flags |= O_TRUNC;
    // A file reopened as it is (not created, not emptied) may take the kept descriptor.
    const int reopen_flags = writes ? O_RDWR : O_RDONLY;
    OpenedAs opened{host, reopen_flags, {}, names_.generation()};
    int fd = flags == reopen_flags ? parked_->take(opened) : -1;
    if (fd < 0) {
      const int error = open_host(host, flags, fd, opened.identity);
      if (creates) changed();
      if (error) return error;
      opened.generation = names_.generation();
    }
    auto file = std::make_unique<HostFile>(fd, writes, parked_, std::move(opened));
    if (mode == OpenMode::kAppend) file->seek(static_cast<uint64_t>(std::max<off_t>(::lseek(fd, 0, SEEK_END), 0)));
    out = std::move(file);
    return 0;
  }

  int remove_file(const Path& path) override {
    std::string host;
    if (const int e = changeable(path, host)) return e;
    Entry entry;
    if (!describe(host, {}, entry) || (entry.attribute & (fat::kAttrDirectory | fat::kAttrReadOnly)) ||
        holds_image_(host))
      return code::kAccessDenied;
    changed();
    return ::unlink(host.c_str()) == 0 ? 0 : code::kAccessDenied;
  }

  int rename(const Path& from, const Path& to) override {
    std::string source, target;
    if (const int e = changeable(from, source)) return e;
    if (owner_cannot_write(source) || holds_image_(source)) return code::kAccessDenied;
    if (const int e = new_name(to, target)) return e;
    changed();
    return ::rename(source.c_str(), target.c_str()) == 0 ? 0 : code::kAccessDenied;
  }

  int make_directory(const Path& path) override {
    std::string host;
    if (read_only_) return code::kWriteProtected;
    if (const int e = new_name(path, host)) return e;
    changed();
    return ::mkdir(host.c_str(), 0755) == 0 ? 0 : code::kAccessDenied;
  }

  int remove_directory(const Path& path) override {
    std::string host;
    if (const int e = changeable(path, host)) return e;
    if (!fs::is_directory(host)) return code::kAccessDenied;
    changed();
    return ::rmdir(host.c_str()) == 0 ? 0 : code::kAccessDenied;
  }

  int space(Space& space) override {
    // 32 KB clusters, at most FFFFh of them: what a DOS of the time could report.
    constexpr uint64_t kCluster = 32768;
    uint64_t free = 0, total = 0;
    struct statvfs st {};
    if (statvfs(root_.c_str(), &st) == 0) {
      free = uint64_t{st.f_bavail} * st.f_frsize;
      total = uint64_t{st.f_blocks} * st.f_frsize;
    }
    if (free_bytes_ >= 0) free = static_cast<uint64_t>(free_bytes_), total = std::max(total, free);
    space = Space{64, 512, static_cast<uint32_t>(std::min<uint64_t>(free / kCluster, 0xFFFF)),
                  static_cast<uint32_t>(std::min<uint64_t>(total / kCluster, 0xFFFF))};
    return 0;
  }

  std::string host_path(const Path& path) override {
    std::string host;
    return existing(path, host) == 0 ? host : std::string();
  }

  bool identify(const Path& path, FileIdentity& identity) override {
    std::string host;
    struct stat st {};
    if (existing(path, host) != 0 || ::stat(host.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    identity = identity_of(st);
    return true;
  }

 private:
  // Opens a host file. Anything else is refused before it is opened (a pipe would block, a
  // device would take the bytes), and again after, should it have been swapped in between.
  static int open_host(const std::string& host, int flags, int& fd, FileIdentity& identity) {
    struct stat st {};
    fd = -1;
    if (!(flags & O_CREAT) && ::stat(host.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return code::kAccessDenied;
    fd = ::open(host.c_str(), flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0644);
    if (fd < 0) return errno == ENOENT ? code::kPathNotFound : code::kAccessDenied;
    const int status = ::fcntl(fd, F_GETFL);
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
      ::close(fd);
      fd = -1;
      return code::kAccessDenied;
    }
    identity = identity_of(st);
    return 0;
  }

  // A file that shows the read-only attribute (its owner cannot write it) is read-only for
  // every change, even to a user whom the host would let write it (root).
  static bool owner_cannot_write(const std::string& host) {
    Entry entry;
    return describe(host, {}, entry) &&
           (entry.attribute & (fat::kAttrDirectory | fat::kAttrReadOnly)) == fat::kAttrReadOnly;
  }

  // After the drive's own creations, renames and removals.
  void changed() {
    names_.forget();
    parked_->drop();
  }

  // The host path of an existing entry, each component found among the served 8.3 names.
  bool find(const Path& path, std::string& host) const {
    host = root_;
    for (const auto& part : path) {
      fat::ShortName want;
      if (!fat::to_short_name(part, want)) return false;
      const HostEntry* entry = names_.find(host, want, real_root_);
      if (!entry || !entry->served) return false;
      host += "/" + entry->host;
    }
    return true;
  }

  int existing(const Path& path, std::string& host) const {
    if (find(path, host)) return 0;
    if (path.empty()) return code::kPathNotFound;
    std::string parent;
    const Path up(path.begin(), path.end() - 1);
    return find(up, parent) && fs::is_directory(parent) ? code::kFileNotFound : code::kPathNotFound;
  }

  // The host path for a new entry: its directory must exist, the name must not.
  int new_name(const Path& path, std::string& host) const {
    fat::ShortName name;
    if (path.empty() || !fat::to_short_name(path.back(), name)) return code::kPathNotFound;
    if (read_only_) return code::kWriteProtected;
    const Path up(path.begin(), path.end() - 1);
    if (!find(up, host) || !fs::is_directory(host)) return code::kPathNotFound;
    // The name is taken by an entry, served or not (a link that leads outside, a device).
    if (names_.find(host, name, real_root_)) return code::kAccessDenied;
    host += "/" + fat::from_short_name(name);
    // Nor is whatever else stands there unlisted replaced or followed.
    struct stat st {};
    return ::lstat(host.c_str(), &st) == 0 ? code::kAccessDenied : 0;
  }

  static std::string real_path(const std::string& folder) {
    std::error_code error;
    const fs::path real = fs::canonical(folder, error);
    return error ? folder : real.string();
  }

  int changeable(const Path& path, std::string& host) const {
    if (path.empty()) return code::kAccessDenied;
    if (const int e = existing(path, host)) return e;
    return read_only_ ? code::kWriteProtected : 0;
  }

  std::string root_;
  std::string real_root_;  // root_ with its links resolved
  bool read_only_;
  long long free_bytes_;
  ImageCheck holds_image_;
  mutable NameCache names_;
  std::shared_ptr<ParkedFile> parked_ = std::make_shared<ParkedFile>();
};

// A removable drive without a disk.
class EmptyDrive : public Drive {
 public:
  DiskStatus read_sectors(uint32_t, uint32_t, uint8_t*) override { return kNoDisk; }
  DiskStatus write_sectors(uint32_t, uint32_t, const uint8_t*) override { return kNoDisk; }
  int scan(const Path&, std::unique_ptr<DirectoryScan>&) override { return code::kNotReady; }
  int stat(const Path&, Entry&) override { return code::kNotReady; }
  int open(const Path&, OpenMode, std::unique_ptr<OpenFile>&) override { return code::kNotReady; }
  int remove_file(const Path&) override { return code::kNotReady; }
  int rename(const Path&, const Path&) override { return code::kNotReady; }
  int make_directory(const Path&) override { return code::kNotReady; }
  int remove_directory(const Path&) override { return code::kNotReady; }
  int space(Space&) override { return code::kNotReady; }
};

}  // namespace

std::unique_ptr<Drive> make_host_drive(const std::string& directory, bool read_only, long long free_bytes,
                                       ImageCheck holds_image) {
  return std::make_unique<HostDrive>(directory, read_only, free_bytes, std::move(holds_image));
}

std::unique_ptr<Drive> make_empty_drive() { return std::make_unique<EmptyDrive>(); }

}  // namespace platform::dos
