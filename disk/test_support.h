// Helpers of the disk toolbox's tests: a headless machine with fresh toolbox and disk
// states, and disk images made by mkfs.fat, labelled by mlabel and read back by minfo and
// fsck.fat.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/testing/images.h"
#include "toolbox/test_support.h"

namespace disk::testing {

using Options = std::vector<std::pair<std::string, std::string>>;
using platform::testing::ImageSpec;

// A headless machine running `script`, started by the frame of a program that needs no
// drive (graphics mode, contract variables), with a fresh disk state. options: the
// machine's drives and the like ({"drive", "A=floppy.img"}).
class DiskMachine : public toolbox::testing::ToolboxMachine {
 public:
  explicit DiskMachine(const std::string& script = "", const Options& options = {});
};

// The detail of an alert record: the text, the buttons and the result, tab-separated.
std::string alert_detail(const std::string& text, const std::string& buttons, int result);

// Writes the screen as NAME.png into the folder named by the environment variable
// TARNWEL_TEST_SHOTS, when it is set, for a person to look at.
void save_shot_for_review(const std::string& name);

// A 1.44 MB FAT12 floppy with the volume serial (8 hex digits) and label.
ImageSpec make_labelled_floppy(const std::string& path, const std::string& serial, const std::string& label);
// A FAT16 hard-disk image of `megabytes` MB behind a partition table (the volume from
// sector 2048, 2 KB clusters), with the volume serial and label.
ImageSpec make_labelled_hard_disk(const std::string& path, int megabytes, const std::string& serial,
                                  const std::string& label);

// An unpartitioned volume made by mkfs.fat with a 12-bit or 16-bit FAT and `reserved`
// reserved sectors (not aligned, so that the count stays as given): 1440 KB with one
// sector a cluster, or 20 MB with four.
ImageSpec make_volume(const std::string& path, int fat_bits, int reserved);

// `count` bytes of the volume from logical sector `sector`, read from the image file.
std::string volume_bytes(const ImageSpec& image, uint32_t sector, size_t count);
// Overwrites bytes of the volume from byte `offset` of it.
void patch_volume(const ImageSpec& image, uint64_t offset, const std::string& bytes);

// What minfo reports of the volume's boot sector, as "name" -> "value" (the lines "name:
// value" and name="value").
std::map<std::string, std::string> minfo_fields(const ImageSpec& image);
// fsck.fat -n -v on the volume: its report.
std::string fsck_report(const ImageSpec& image);

}  // namespace disk::testing
