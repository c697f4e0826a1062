// Disk images for tests, made and judged by the outside tools: mkfs.fat makes them,
// mcopy/mmd fill them, mdir/mtype/minfo/fsck.fat look at them. Each suite works in a
// temporary folder that is removed afterwards.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::testing {

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// A small file system of its own (a tmpfs of `kilobytes`) mounted on a temporary folder,
// for tests of what happens when a disk is full; unmounted at the end. Where mounting is
// not allowed (not root, no mount rights in a container) mounted() is FALSE and
// why_not() says why, for the test to skip.
class SmallFileSystem {
 public:
  explicit SmallFileSystem(int kilobytes);
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  bool mounted() const { return why_not_.empty(); }
  const std::string& why_not() const { return why_not_; }
  const std::string& path() const { return folder_.path(); }
  std::string file(const std::string& name) const { return folder_.file(name); }
  // Fills what is free with the file `name`, so that nothing more fits.
  void fill(const std::string& name) const;

 private:
  TempFolder folder_;
  std::string why_not_;
};

struct CommandResult {
  int status = -1;
  std::string output;  // standard output and standard error
};

std::string quote(const std::string& text);
CommandResult run_command(const std::string& command);
// Runs a command and fails the current test (with its output) when it does not end with 0.
std::string must_run(const std::string& command);

// An image as mtools names it: the file, and "@@offset" for a partition.
struct ImageSpec {
  std::string path;
  uint64_t offset = 0;
  std::string mtools() const;
};

// A 1.44 MB FAT12 floppy with the volume label.
ImageSpec make_floppy(const std::string& path, const std::string& label = "TARNWEL");
// A FAT16 hard-disk image of `megabytes` MB with 2 KB clusters; partitioned: an MBR
// whose first partition (type 06h, from sector 2048) holds the volume.
ImageSpec make_hard_disk(const std::string& path, int megabytes, bool partitioned);

// Outside tools on an image; paths on the image are DOS-like ("SUB/FILE.TXT").
void mcopy_in(const ImageSpec& image, const std::string& host_file, const std::string& target);
void mmd(const ImageSpec& image, const std::string& directory);
void mdel(const ImageSpec& image, const std::string& file);
std::string mtype(const ImageSpec& image, const std::string& file);
// The names of a directory (upper case, sorted, "." and ".." left out) as mdir lists them.
std::vector<std::string> mdir_names(const ImageSpec& image, const std::string& directory);
// The free bytes that mdir reports.
uint64_t mdir_free_bytes(const ImageSpec& image);
// fsck.fat -n on the volume: its output, empty when the volume is clean.
std::string fsck_problems(const ImageSpec& image);
// fsck.fat with the options (for example "-n -v") on the volume, whose report comes back.
CommandResult run_fsck(const ImageSpec& image, const std::string& options);

void write_file(const std::string& path, const std::string& bytes);
std::string read_file(const std::string& path);
// count bytes of a repeatable pattern that differs with the seed.
std::string pattern_bytes(size_t count, unsigned seed);

// A host file that a program on a host-folder drive can neither rename nor delete, made so
// in one of three ways for as long as the object lives: its owner cannot write it (mode
// 444), it holds the image of another drive of the machine (a floppy made by mkfs.fat,
// given as drive `image_drive()`), or it is immutable (chattr +i, undone at the end).
class RefusingFile {
 public:
  enum Way { kReadOnly, kDriveImage, kImmutable };
  static constexpr Way kWays[] = {kReadOnly, kDriveImage, kImmutable};
  static const char* name(Way way);

  RefusingFile(std::string path, Way way);
  ~RefusingFile();
  RefusingFile(const RefusingFile&) = delete;
  RefusingFile& operator=(const RefusingFile&) = delete;

  // The drive option's value that makes the file a drive's image ("E=PATH"); "" for the
  // other ways.
  std::string image_drive() const;
  // Why the file could not be made so (chattr +i where the file system or the user cannot);
  // "" when it was.
  const std::string& unsupported() const { return unsupported_; }
  // The file's bytes as made.
  const std::string& bytes() const { return bytes_; }

 private:
  std::string path_;
  Way way_;
  std::string unsupported_;
  std::string bytes_;
};

}  // namespace platform::testing
