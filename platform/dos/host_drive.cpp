// A drive on a host directory: the same file services on the host's files, which appear
// under their 8.3 names in upper case (a host name that does not fit 8.3 is not listed).
// Such a drive has no sectors. It stays inside its folder and holds files and folders
// only: the folder is held open from the start and every name is looked up from it one
// component at a time, so that a folder renamed away and replaced by a link never leads
// the drive elsewhere; a symbolic link that leads outside it, and a host entry that is
// neither a file nor a folder (a device, a pipe, a socket), is neither listed, opened nor
// created over, and new entries never go through a link. A file or folder that its owner
// cannot write is read-only (R) for every change, whoever runs the program (a folder's
// entries are then neither made, renamed nor removed); the file that holds the image of
// one of the machine's drives is never created over, emptied, lengthened, renamed or
// deleted, under any name, and a folder above one is not renamed (the image may be
// written in place, within its length, unless its drive is read-only). An open file is
// written only while its name still leads to it: a file put in its place meanwhile (as an
// editor saves) refuses the writes.
#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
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

// A place under a drive's folder: host names from the folder down, none of them a link.
using HostPath = std::vector<std::string>;

HostPath parent_of(const HostPath& path) { return HostPath(path.begin(), path.end() - (path.empty() ? 0 : 1)); }

HostPath child_of(HostPath path, const std::string& name) {
  path.push_back(name);
  return path;
}

std::string joined(const HostPath& path) {
  std::string out;
  for (const auto& name : path) out += (out.empty() ? "" : "/") + name;
  return out;
}

// A descriptor, owned (closed at the end) or borrowed.
class Fd {
 public:
  Fd() = default;
  explicit Fd(int fd, bool owned = true) : fd_(fd), owned_(owned) {}
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)), owned_(other.owned_) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, -1);
      owned_ = other.owned_;
    }
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() { reset(); }
  int get() const { return fd_; }
  explicit operator bool() const { return fd_ >= 0; }
  void reset() {
    if (fd_ >= 0 && owned_) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
  bool owned_ = true;
};

// Whether the path `inner` lies under the folder `folder` (both with their links resolved).
bool lies_under(const std::string& inner, const std::string& folder) {
  return inner.size() > folder.size() && inner.compare(0, folder.size(), folder) == 0 &&
         (folder.back() == '/' || inner[folder.size()] == '/');
}

// The folder a drive was given, held open from the start. Names are looked up from it
// one component at a time, never through a link (links are followed by `follow` alone,
// and only while they stay inside), so whatever is renamed or linked in its place, or in
// place of a folder below it, the drive stays in the folder it was given.
class HostRoot {
 public:
  explicit HostRoot(std::string folder)
      : path_(std::move(folder)),
        real_(real_path(path_)),
        fd_(::open(path_.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)) {}

  int fd() const { return fd_.get(); }
  // The host path of a place, under the folder's name as given, and with links resolved.
  std::string host(const HostPath& path) const { return path.empty() ? path_ : path_ + "/" + joined(path); }
  std::string real(const HostPath& path) const { return path.empty() ? real_ : real_ + "/" + joined(path); }

  // The folder at `path` (a descriptor that can only be looked from, the drive's own
  // borrowed); none when a component is missing, not a folder, or a link.
  Fd directory(const HostPath& path) const {
    Fd at(fd(), false);
    for (const auto& name : path) {
      Fd next(::openat(at.get(), name.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (!next) return {};
      at = std::move(next);
    }
    return at;
  }

  // The status of the entry at `path` itself (a link is not followed); FALSE when none.
  bool status(const HostPath& path, struct stat& st) const {
    if (path.empty()) return ::fstat(fd(), &st) == 0;
    const Fd dir = directory(parent_of(path));
    return dir && ::fstatat(dir.get(), path.back().c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  }
  // The same without the times, for a file that is being written (status_without_times).
  bool status_without_times(const HostPath& path, struct stat& st) const {
    if (path.empty()) return status(path, st);
    const Fd dir = directory(parent_of(path));
    return dir && dos::status_without_times(dir.get(), path.back().c_str(), AT_SYMLINK_NOFOLLOW, st);
  }

  // Where the link `name` in the folder `dir` leads: a place that exists inside the
  // drive's folder, found as the host would resolve the link. FALSE when it leads
  // outside, nowhere, or round in a loop.
  bool follow(const HostPath& dir, const std::string& name, HostPath& out, int depth = 0) const {
    constexpr int kMostLinks = 32;
    const Fd at = directory(dir);
    char buffer[PATH_MAX];
    const ssize_t size = at ? ::readlinkat(at.get(), name.c_str(), buffer, sizeof buffer) : -1;
    if (size <= 0 || size == static_cast<ssize_t>(sizeof buffer) || depth > kMostLinks) return false;
    std::string target(buffer, static_cast<size_t>(size));
    HostPath walked;
    if (target[0] == '/') {
      if (target != real_ && !lies_under(target, real_)) return false;
      target.erase(0, real_.size());
    } else {
      walked = dir;
    }
    for (size_t from = 0; from <= target.size();) {
      const size_t slash = std::min(target.find('/', from), target.size());
      const std::string part = target.substr(from, slash - from);
      from = slash + 1;
      if (part.empty() || part == ".") continue;
      if (part == "..") {
        if (walked.empty()) return false;
        walked.pop_back();
        continue;
      }
      struct stat st {};
      HostPath next = child_of(walked, part);
      if (!status(next, st)) return false;
      if (S_ISLNK(st.st_mode) && !follow(walked, part, next, depth + 1)) return false;
      walked = std::move(next);
      // A component followed by more must be a folder.
      if (from <= target.size() && !(status(walked, st) && S_ISDIR(st.st_mode))) return false;
    }
    out = std::move(walked);
    return true;
  }

 private:
  static std::string real_path(const std::string& folder) {
    std::error_code error;
    const fs::path real = fs::canonical(folder, error);
    return error ? folder : real.string();
  }

  std::string path_;
  std::string real_;  // path_ with its links resolved, as it was at the start
  Fd fd_;
};

// The 8.3 name of a host name; FALSE when it does not fit (its upper-case form must be
// exactly NAME.EXT).
bool short_name_of(const std::string& host, fat::ShortName& name) {
  if (!fat::to_short_name(host, name) || host == "." || host == "..") return false;
  std::string upper = host;
  std::transform(upper.begin(), upper.end(), upper.begin(), [](unsigned char c) { return std::toupper(c); });
  return fat::from_short_name(name) == upper;
}

bool file_or_folder(const struct stat& st) { return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode); }

// What the entry `name` of the folder `dir` (open as `dir_fd`) reaches: itself, or where
// it leads when it is a link that stays inside; FALSE for a link that does not.
bool reach(const HostRoot& root, const HostPath& dir, int dir_fd, const std::string& name, HostPath& target,
           struct stat& st) {
  target = child_of(dir, name);
  if (::fstatat(dir_fd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  return !S_ISLNK(st.st_mode) || (root.follow(dir, name, target) && root.status(target, st));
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

// The entries of a host folder that fit 8.3, by short name, in host-name order: the
// served ones (files and folders, themselves or through a link that stays inside; the
// first host name in byte order wins when two differ only in case), then those not served
// whose short name no served entry has.
Listing host_entries(const HostRoot& root, const HostPath& dir, int dir_fd) {
  std::map<std::string, HostEntry> by_host;
  const int readable = ::openat(dir_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const std::unique_ptr<DIR, int (*)(DIR*)> stream(readable < 0 ? nullptr : ::fdopendir(readable), &::closedir);
  if (!stream && readable >= 0) ::close(readable);
  while (const dirent* item = stream ? ::readdir(stream.get()) : nullptr) {
    HostEntry entry;
    entry.host = item->d_name;
    if (!short_name_of(entry.host, entry.name)) continue;
    struct stat st {};
    HostPath target;
    entry.link = ::fstatat(dir_fd, item->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISLNK(st.st_mode);
    entry.served = reach(root, dir, dir_fd, entry.host, target, st) && file_or_folder(st);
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

bool same_file(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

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

// The names of host folders as last listed, so that finding a name does not list its
// folder again while the folder stays as it was: a listing serves while the folder's
// inode and modification time are those it had when listed, and only once its last change
// lies far enough back. A name it does not hold, or holds but does not serve, is looked up
// in a fresh listing; a link it serves is followed anew by the caller (it may lead
// elsewhere now). The drive's own creations, renames and removals drop every listing.
class NameCache {
 public:
  // The entry of `want` in the folder `dir`, open as `dir_fd`, served or not; null when
  // there is none.
  const HostEntry* find(const HostRoot& root, const HostPath& dir, int dir_fd, const fat::ShortName& want) {
    bool fresh = false;
    const HostEntry* entry = match(listing(root, dir, dir_fd, fresh), want);
    if (fresh || (entry && entry->served)) return entry;
    kept_.erase(joined(dir));
    return match(listing(root, dir, dir_fd, fresh), want);
  }
  void forget() { kept_.clear(); }

 private:
  struct Kept {
    struct stat seen;
    Listing entries;
  };

  static const HostEntry* match(const Listing& listing, const fat::ShortName& want) {
    const auto it = std::find_if(listing.begin(), listing.end(), [&](const HostEntry& e) { return e.name == want; });
    return it == listing.end() ? nullptr : &*it;
  }

  const Listing& listing(const HostRoot& root, const HostPath& dir, int dir_fd, bool& fresh) {
    struct stat now {};
    fresh = true;
    const std::string key = joined(dir);
    if (::fstat(dir_fd, &now) != 0) {
      kept_.erase(key);
      unkept_.clear();
      return unkept_;
    }
    const auto it = kept_.find(key);
    if (it != kept_.end() && same_state(it->second.seen, now)) {
      fresh = false;
      return it->second.entries;
    }
    timespec listed{};
    clock_gettime(CLOCK_REALTIME, &listed);
    Listing entries = host_entries(root, dir, dir_fd);
    if (!settled(now, listed)) {
      kept_.erase(key);
      unkept_ = std::move(entries);
      return unkept_;
    }
    Kept& kept = kept_[key];
    kept = Kept{now, std::move(entries)};
    return kept.entries;
  }

  std::map<std::string, Kept> kept_;
  Listing unkept_;  // the last listing that was not kept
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

// Whether the owner of a host file or folder cannot write it: it is then read-only (R)
// for every change, even to a user whom the host would let write it (root).
bool owner_cannot_write(const struct stat& st) { return !(st.st_mode & S_IWUSR); }

// Entry fields from the host's; FALSE for what is neither a file nor a directory.
bool describe(const struct stat& st, const fat::ShortName& name, Entry& entry) {
  if (!file_or_folder(st)) return false;
  entry.name = name;
  entry.attribute = S_ISDIR(st.st_mode) ? fat::kAttrDirectory : fat::kAttrArchive;
  if (owner_cannot_write(st)) entry.attribute |= fat::kAttrReadOnly;
  entry.size = S_ISDIR(st.st_mode) ? 0 : static_cast<uint32_t>(std::min<uint64_t>(st.st_size, 0xFFFFFFFFu));
  stamp_from(st.st_mtime, entry);
  return true;
}

class HostScan : public DirectoryScan {
 public:
  // The entries of `listing`, the folder `directory`'s (open as `dir`).
  HostScan(std::shared_ptr<const HostRoot> root, const HostPath& directory, Fd dir, const Listing& listing)
      : root_(std::move(root)), directory_(directory), dir_(std::move(dir)) {
    if (!directory.empty()) {
      items_.push_back({".", fat::ShortName{'.', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}});
      items_.push_back({"..", fat::ShortName{'.', '.', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' ', ' '}});
    }
    for (const auto& entry : listing)
      if (entry.served) items_.push_back({entry.host, entry.name});
  }
  bool next(Entry& entry, int& error) override {
    error = 0;
    while (at_ < items_.size()) {
      const auto& [host, name] = items_[at_++];
      if (describe(status_of(host), name, entry)) return true;
    }
    return false;
  }

 private:
  struct stat status_of(const std::string& host) const {
    struct stat st {};
    HostPath target;
    const bool found = host == "."    ? ::fstat(dir_.get(), &st) == 0
                       : host == ".." ? root_->status(parent_of(directory_), st)
                                      : reach(*root_, directory_, dir_.get(), host, target, st);
    if (!found) st.st_mode = 0;
    return st;
  }

  std::shared_ptr<const HostRoot> root_;
  HostPath directory_;
  Fd dir_;
  std::vector<std::pair<std::string, fat::ShortName>> items_;
  size_t at_ = 0;
};

// How a host file was opened: the DOS path and the open's flags it was asked for, where
// it lies, which file the descriptor reaches, and, once it has been written, the time it
// is to carry.
struct OpenedAs {
  Path path;
  int flags = 0;
  HostPath place;
  struct stat identity {};
  bool stamp_due = false;
  time_t stamp = 0;
  uint64_t unsynced = 0;  // bytes written since the host was last asked to write them out
};

// The host descriptor of the file closed last, kept open: opening the same file again the
// same way takes it back instead of opening the host file anew (a batch dump opens and
// closes its output file once for every sector). It is taken back only while its name
// still leads to it. A written file gets its time, and is made durable, when it is closed
// for good: when the drive does anything else, the descriptor makes way for another, or
// the program waits for input.
class ParkedFile {
 public:
  ParkedFile() = default;
  ParkedFile(const ParkedFile&) = delete;
  ParkedFile& operator=(const ParkedFile&) = delete;
  ~ParkedFile() { drop(); }

  void park(Fd fd, OpenedAs opened) {
    drop();
    fd_ = std::move(fd);
    opened_ = std::move(opened);
  }
  // The kept descriptor when it is the file at `path`, opened with `flags`, and its name
  // still leads to it; `opened` and `st` (the file's status now) are then set.
  Fd take(const Path& path, int flags, const HostRoot& root, OpenedAs& opened, struct stat& st) {
    if (!fd_ || path != opened_.path || flags != opened_.flags || !root.status_without_times(opened_.place, st) ||
        !S_ISREG(st.st_mode) || !same_file(st, opened_.identity))
      return {};
    opened = std::move(opened_);
    return std::move(fd_);
  }
  // Whether the file closed last was at `path` and another file, `now`, has taken its
  // place since.
  bool replaced(const Path& path, const struct stat& now) const {
    return fd_ && path == opened_.path && !same_file(now, opened_.identity);
  }
  // Counts the drive's other calls and the program's waits for input: a look at a file's
  // name made at its open covers its first write only while the count stays.
  uint64_t turns() const { return turns_; }
  // Sets the time of a written file and makes it durable.
  void settle() {
    ++turns_;
    if (!fd_ || !opened_.stamp_due) return;
    const timespec times[2] = {{opened_.stamp, 0}, {opened_.stamp, 0}};
    ::futimens(fd_.get(), times);
    ::fsync(fd_.get());
    opened_.stamp_due = false;
  }
  void drop() {
    settle();
    fd_.reset();
  }

 private:
  Fd fd_;
  OpenedAs opened_;
  uint64_t turns_ = 0;
};

class HostFile : public OpenFile {
 public:
  // `fixed_length`: the file holds a drive's image and is never lengthened. A closed
  // file's descriptor goes to `park`.
  HostFile(Fd fd, OpenedAs opened, bool writable, bool fixed_length, std::shared_ptr<const HostRoot> root,
           std::shared_ptr<ParkedFile> park)
      : fd_(std::move(fd)),
        opened_(std::move(opened)),
        writable_(writable),
        fixed_length_(fixed_length),
        root_(std::move(root)),
        park_(std::move(park)),
        opened_at_turn_(park_->turns()) {}
  ~HostFile() override { close(); }
  FileIdentity identity() const override {
    return {FileIdentity::Kind::kHostFile, static_cast<uint64_t>(opened_.identity.st_dev),
            static_cast<uint64_t>(opened_.identity.st_ino), 0};
  }
  int read(uint8_t* out, size_t count, size_t& done) override {
    done = 0;
    first_write_ = false;
    while (done < count) {
      const ssize_t n = ::pread(fd_.get(), out + done, count - done, static_cast<off_t>(position_ + done));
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
    // Written only while the file's name still leads to it: never into a file that was
    // replaced (as an editor saves) or deleted meanwhile, or that a folder on its way no
    // longer leads to. The open looked at the name just before a first write that follows
    // it directly (a batch opens its output for every piece it writes).
    const bool looked_at_open = first_write_ && !fixed_length_ && park_->turns() == opened_at_turn_;
    first_write_ = false;
    struct stat st {};
    if (!looked_at_open && (!root_->status_without_times(opened_.place, st) || !same_file(st, opened_.identity)))
      return code::kAccessDenied;
    if (fixed_length_ && position_ + count > static_cast<uint64_t>(st.st_size)) return code::kAccessDenied;
    while (done < count) {
      const ssize_t n = ::pwrite(fd_.get(), data + done, count - done, static_cast<off_t>(position_ + done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        position_ += done;
        return errno == ENOSPC ? 0 : code::kWriteFault;
      }
      done += static_cast<size_t>(n);
    }
    position_ += done;
    written_ = true;
    start_writing_out(done);
    return 0;
  }
  void seek(uint64_t position) override { position_ = position; }
  uint64_t position() const override { return position_; }
  uint64_t length() const override {
    struct stat st {};
    return fstat(fd_.get(), &st) == 0 ? static_cast<uint64_t>(st.st_size) : 0;
  }
  int close() override {
    if (!fd_) return 0;
    // A written file carries the machine's clock at its close, as on a DOS disk.
    if (written_) opened_.stamp_due = true, opened_.stamp = host_time(now());
    park_->park(std::move(fd_), std::move(opened_));
    return 0;
  }

 private:
  // A long file is written out to the disk while it is written, so that making it durable
  // at its close has little left to wait for.
  void start_writing_out(size_t written) { write_out_as_it_grows(fd_.get(), opened_.unsynced, written); }

  Fd fd_;
  OpenedAs opened_;
  bool writable_;
  bool fixed_length_;
  bool written_ = false;
  uint64_t position_ = 0;
  std::shared_ptr<const HostRoot> root_;
  std::shared_ptr<ParkedFile> park_;
  uint64_t opened_at_turn_;
  bool first_write_ = true;
};

// Where a DOS path leads: the directory entry (its folder's place and its host name) and
// what it reaches (the entry itself, or where a link leads), with its status.
struct Located {
  HostPath entry;
  HostPath target;
  struct stat st {};
};

// A name to be made: its folder, open, that folder's place, and the host name.
struct NewEntry {
  Fd dir;
  HostPath place;
  std::string host;
};

class HostDrive : public Drive {
 public:
  HostDrive(std::string root, bool read_only, long long free_bytes, ImageCheck holds_image)
      : root_(std::make_shared<HostRoot>(std::move(root))),
        read_only_(read_only),
        free_bytes_(free_bytes),
        holds_image_(std::move(holds_image)) {}

  DiskStatus read_sectors(uint32_t, uint32_t, uint8_t*) override { return kNoSectors; }
  DiskStatus write_sectors(uint32_t, uint32_t, const uint8_t*) override { return kNoSectors; }
  void settle() override { parked_->settle(); }

  int scan(const Path& directory, std::unique_ptr<DirectoryScan>& out) override {
    parked_->settle();
    Located found;
    if (locate(directory, found) != 0 || !S_ISDIR(found.st.st_mode)) return code::kPathNotFound;
    Fd dir = root_->directory(found.target);
    if (!dir) return code::kPathNotFound;
    const Listing listing = host_entries(*root_, found.target, dir.get());
    out = std::make_unique<HostScan>(root_, found.target, std::move(dir), listing);
    return 0;
  }

  int stat(const Path& path, Entry& entry) override {
    parked_->settle();
    Located found;
    if (path.empty()) return code::kPathNotFound;
    if (const int e = locate(path, found)) return e;
    fat::ShortName name;
    fat::to_short_name(path.back(), name);
    return describe(found.st, name, entry) ? 0 : code::kFileNotFound;
  }

  int open(const Path& path, OpenMode mode, std::unique_ptr<OpenFile>& out) override {
    const bool writes = mode != OpenMode::kRead;
    OpenedAs opened;
    struct stat st {};
    ImageUse use = ImageUse::kNone;
    // A file reopened as it is (not emptied) may take the kept descriptor.
    Fd fd = mode == OpenMode::kCreate ? Fd() : parked_->take(path, writes ? O_RDWR : O_RDONLY, *root_, opened, st);
    if (fd) {
      if (writes) use = holds_image_(st, root_->real(opened.place));
      if (const int e = may_write(st, mode, use)) {
        parked_->park(std::move(fd), std::move(opened));
        return e;
      }
    } else {
      parked_->settle();
      if (const int e = open_anew(path, mode, fd, opened, use)) return e;
      st = opened.identity;
    }
    auto file = std::make_unique<HostFile>(std::move(fd), std::move(opened), writes, use != ImageUse::kNone, root_,
                                           parked_);
    if (mode == OpenMode::kAppend) file->seek(static_cast<uint64_t>(st.st_size));
    out = std::move(file);
    return 0;
  }

  int remove_file(const Path& path) override {
    parked_->settle();
    Located found;
    Fd dir;
    if (const int e = changeable(path, found, dir)) return e;
    if (!S_ISREG(found.st.st_mode) || owner_cannot_write(found.st) ||
        holds_image_(found.st, root_->real(found.target)) != ImageUse::kNone)
      return code::kAccessDenied;
    changed();
    return ::unlinkat(dir.get(), found.entry.back().c_str(), 0) == 0 ? 0 : code::kAccessDenied;
  }

  int rename(const Path& from, const Path& to) override {
    parked_->settle();
    Located source;
    Fd from_dir;
    NewEntry target;
    if (const int e = changeable(from, source, from_dir)) return e;
    if (!file_or_folder(source.st) || owner_cannot_write(source.st) ||
        holds_image_(source.st, root_->real(source.target)) != ImageUse::kNone)
      return code::kAccessDenied;
    if (const int e = new_name(to, target)) return e;
    changed();
    return ::renameat(from_dir.get(), source.entry.back().c_str(), target.dir.get(), target.host.c_str()) == 0
               ? 0
               : code::kAccessDenied;
  }

  int make_directory(const Path& path) override {
    parked_->settle();
    NewEntry made;
    if (read_only_) return code::kWriteProtected;
    if (const int e = new_name(path, made)) return e;
    changed();
    return ::mkdirat(made.dir.get(), made.host.c_str(), 0755) == 0 ? 0 : code::kAccessDenied;
  }

  int remove_directory(const Path& path) override {
    parked_->settle();
    Located found;
    Fd dir;
    if (const int e = changeable(path, found, dir)) return e;
    if (!S_ISDIR(found.st.st_mode) || owner_cannot_write(found.st)) return code::kAccessDenied;
    changed();
    return ::unlinkat(dir.get(), found.entry.back().c_str(), AT_REMOVEDIR) == 0 ? 0 : code::kAccessDenied;
  }

  int space(Space& space) override {
    parked_->settle();
    // 32 KB clusters, at most FFFFh of them: what a DOS of the time could report.
    constexpr uint64_t kCluster = 32768;
    uint64_t free = 0, total = 0;
    struct statvfs st {};
    if (fstatvfs(root_->fd(), &st) == 0) {
      free = uint64_t{st.f_bavail} * st.f_frsize;
      total = uint64_t{st.f_blocks} * st.f_frsize;
    }
    if (free_bytes_ >= 0) free = static_cast<uint64_t>(free_bytes_), total = std::max(total, free);
    space = Space{64, 512, static_cast<uint32_t>(std::min<uint64_t>(free / kCluster, 0xFFFF)),
                  static_cast<uint32_t>(std::min<uint64_t>(total / kCluster, 0xFFFF))};
    return 0;
  }

  std::string host_path(const Path& path) override {
    parked_->settle();
    Located found;
    return locate(path, found) == 0 ? root_->host(found.entry) : std::string();
  }

  bool identify(const Path& path, FileIdentity& identity) override {
    parked_->settle();
    Located found;
    if (locate(path, found) != 0 || !S_ISREG(found.st.st_mode)) return false;
    identity = {FileIdentity::Kind::kHostFile, static_cast<uint64_t>(found.st.st_dev),
                static_cast<uint64_t>(found.st.st_ino), 0};
    return true;
  }

 private:
  // Opens or makes the file at `path` for `mode`; `use` says whether it is a drive's image.
  int open_anew(const Path& path, OpenMode mode, Fd& fd, OpenedAs& opened, ImageUse& use) {
    Located found;
    int e = locate(path, found);
    const bool made = e == code::kFileNotFound && (mode == OpenMode::kCreate || mode == OpenMode::kAppend);
    opened.path = path;
    opened.flags = mode == OpenMode::kRead ? O_RDONLY : O_RDWR;
    if (made) {
      NewEntry entry;
      if ((e = new_name(path, entry))) return e;
      // A new file is made where its name is free, never through a link.
      fd = Fd(::openat(entry.dir.get(), entry.host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
      changed();
      if (!fd) return errno == ENOENT ? code::kPathNotFound : code::kAccessDenied;
      opened.place = child_of(entry.place, entry.host);
      return ::fstat(fd.get(), &opened.identity) == 0 ? 0 : code::kAccessDenied;
    }
    if (e) return e;
    // Anything but a file is refused before it is opened (a pipe would block, a device
    // would take the bytes), and again after, should it have been swapped in between.
    if (!S_ISREG(found.st.st_mode)) return code::kAccessDenied;
    if (mode != OpenMode::kRead) use = holds_image_(found.st, root_->real(found.target));
    if (const int refused = may_write(found.st, mode, use)) return refused;
    // Bytes to be written in place were read from the file this program closed last under
    // that name: into another file put there since (as an editor saves), they would land
    // on bytes the program has never seen.
    if (mode == OpenMode::kUpdate && parked_->replaced(path, found.st)) return code::kAccessDenied;
    const Fd dir = root_->directory(parent_of(found.target));
    fd = Fd(dir ? ::openat(dir.get(), found.target.back().c_str(),
                           opened.flags | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)
                : -1);
    if (!fd) return errno == ENOENT ? code::kPathNotFound : code::kAccessDenied;
    const int status = ::fcntl(fd.get(), F_GETFL);
    if (::fstat(fd.get(), &opened.identity) != 0 || !same_file(opened.identity, found.st) || status < 0 ||
        ::fcntl(fd.get(), F_SETFL, status & ~O_NONBLOCK) != 0) {
      fd.reset();
      return code::kAccessDenied;
    }
    opened.place = found.target;
    // Emptied only once it is known to be the file that was checked.
    if (mode == OpenMode::kCreate && ::ftruncate(fd.get(), 0) != 0) return code::kAccessDenied;
    if (mode == OpenMode::kCreate) opened.identity.st_size = 0;
    return 0;
  }

  // Whether an existing file of this status may be opened for `mode`: 0 or the DOS code.
  // A drive's image is opened for writing in place only, never emptied or appended to,
  // and not at all when its drive is read-only.
  int may_write(const struct stat& st, OpenMode mode, ImageUse use) const {
    if (mode == OpenMode::kRead) return 0;
    if (read_only_) return code::kWriteProtected;
    if (owner_cannot_write(st)) return code::kAccessDenied;
    if (use == ImageUse::kReadOnlyImage || (use == ImageUse::kImage && mode != OpenMode::kUpdate))
      return code::kAccessDenied;
    return 0;
  }

  // After the drive's own creations, renames and removals.
  void changed() {
    names_.forget();
    parked_->drop();
  }

  // Where an existing entry lies, each component found among the served 8.3 names (the
  // caller looks at what the last one is now):
  // kFileNotFound when only the last is missing, kPathNotFound when a folder on the way is.
  int locate(const Path& path, Located& out) const {
    out = {};
    Fd dir(root_->fd(), false);
    HostPath at;
    for (size_t i = 0; i < path.size(); ++i) {
      const bool last = i + 1 == path.size();
      const int missing = last ? code::kFileNotFound : code::kPathNotFound;
      fat::ShortName want;
      if (!fat::to_short_name(path[i], want)) return missing;
      const HostEntry* entry = names_.find(*root_, at, dir.get(), want);
      if (!entry || !entry->served) return missing;
      out.entry = child_of(at, entry->host);
      // The last one may have become something else since it was listed (its status says).
      if (!reach(*root_, at, dir.get(), entry->host, out.target, out.st)) return missing;
      if (last) return 0;
      dir = entry->link ? root_->directory(out.target)
                        : Fd(::openat(dir.get(), entry->host.c_str(), O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
      if (!dir) return code::kPathNotFound;
      at = out.target;
    }
    return ::fstat(root_->fd(), &out.st) == 0 ? 0 : code::kPathNotFound;
  }

  // The folder and host name of a new entry: the folder must exist and its owner be able
  // to write it, the name must be free.
  int new_name(const Path& path, NewEntry& out) const {
    fat::ShortName name;
    if (path.empty() || !fat::to_short_name(path.back(), name)) return code::kPathNotFound;
    if (read_only_) return code::kWriteProtected;
    Located folder;
    if (locate(Path(path.begin(), path.end() - 1), folder) != 0 || !S_ISDIR(folder.st.st_mode))
      return code::kPathNotFound;
    out.place = folder.target;
    out.dir = root_->directory(out.place);
    if (!out.dir) return code::kPathNotFound;
    // The name is taken by an entry, served or not (a link that leads outside, a device).
    if (names_.find(*root_, out.place, out.dir.get(), name)) return code::kAccessDenied;
    out.host = fat::from_short_name(name);
    // Nor is whatever else stands there unlisted replaced or followed.
    struct stat st {};
    if (::fstatat(out.dir.get(), out.host.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) return code::kAccessDenied;
    return owner_cannot_write(folder.st) ? code::kAccessDenied : 0;
  }

  // An existing entry that may be renamed or removed: its folder (`dir`, open) must be
  // one its owner can write.
  int changeable(const Path& path, Located& found, Fd& dir) const {
    if (path.empty()) return code::kAccessDenied;
    if (const int e = locate(path, found)) return e;
    if (read_only_) return code::kWriteProtected;
    dir = root_->directory(parent_of(found.entry));
    struct stat st {};
    if (!dir || ::fstat(dir.get(), &st) != 0) return code::kPathNotFound;
    return owner_cannot_write(st) ? code::kAccessDenied : 0;
  }

  std::shared_ptr<const HostRoot> root_;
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
