/*
 * Builds and inspects FAT disk images for the tests by running the mkfs.fat, mlabel, minfo and
 * fsck.fat command-line tools, and reads or patches image files directly. Every image comes back
 * as an ImageSpec whose offset locates the volume inside the file: 0 for the unpartitioned images
 * made here, whatever make_hard_disk sets for partitioned ones. volume_bytes and patch_volume both
 * work from the volume's start, so a caller never counts the partition table.
 */
#include "disk/test_support.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "disk/state.h"
#include "platform/backend/png.h"
#include "platform/testing/boot_sector.h"

namespace disk::testing {

using platform::testing::must_run;
using platform::testing::quote;

DiskMachine::DiskMachine(const std::string& script, const Options& options) : ToolboxMachine(script, options) {
  // Runs after the toolbox base is built, so each machine starts from a fresh disk state whatever
  // an earlier test left.
  reset_vars();
}

std::string alert_detail(const std::string& text, const std::string& buttons, int result) {
  // For example ("Disk full", "OK", 1) gives "Disk full\tOK\t1".
  return text + "\t" + buttons + "\t" + std::to_string(result);
}

void save_shot_for_review(const std::string& name) {
  // getenv returns null when the variable is unset, and then nothing is written.
  if (const char* folder = std::getenv("TARNWEL_TEST_SHOTS")) platform::save_screenshot(std::string(folder) + "/" + name + ".png");
}

ImageSpec make_labelled_floppy(const std::string& path, const std::string& serial, const std::string& label) {
  // -C creates the file, -f 2 makes two FATs, -i sets the serial and -n the label; 1440 is the
  // size in 1 KiB blocks. The offset is 0 because there is no partition table.
  must_run("mkfs.fat -C -f 2 -i " + serial + " -n " + quote(label) + " " + quote(path) + " 1440");
  return {path, 0};
}

ImageSpec make_labelled_hard_disk(const std::string& path, int megabytes, const std::string& serial,
                                  const std::string& label) {
  const ImageSpec image = platform::testing::make_hard_disk(path, megabytes, true);
  // -N sets the volume serial, and "::" names the image's volume in mtools' drive syntax.
  must_run("mlabel -i " + image.mtools() + " -N " + serial + " " + quote("::" + label));
  return image;
}

ImageSpec make_volume(const std::string& path, int fat_bits, int reserved) {
  const bool fat16 = fat_bits == 16;
  // -a turns off alignment so -R stays as given. Any fat_bits other than 16 gets the 1440 KiB
  // layout with one sector a cluster, while -F still receives the given value.
  must_run("mkfs.fat -C -a --invariant -F " + std::to_string(fat_bits) + " -R " + std::to_string(reserved) +
           (fat16 ? " -s 4 " : " -s 1 ") + quote(path) + (fat16 ? " 20480" : " 1440"));
  return {path, 0};
}

std::string volume_bytes(const ImageSpec& image, uint32_t sector, size_t count) {
  // The product is taken in 64 bits so a large sector number cannot overflow. Sector 2, for
  // example, starts at byte 1024.
  return platform::testing::volume_part(image, uint64_t{sector} * 512, count);
}

void patch_volume(const ImageSpec& image, uint64_t offset, const std::string& bytes) {
  // in|out mode opens the file without truncating it, so only the written bytes change.
  std::fstream out(image.path, std::ios::binary | std::ios::in | std::ios::out);
  out.seekp(static_cast<std::streamoff>(image.offset + offset));
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::map<std::string, std::string> minfo_fields(const ImageSpec& image) {
  std::map<std::string, std::string> fields;
  std::istringstream lines(must_run("minfo -i " + image.mtools() + " ::"));
  std::string line;
  while (std::getline(lines, line)) {
    // A name="value" line wins when its =" comes before any ": ". The value runs to the last quote
    // on the line. A later line with the same name overwrites the earlier one.
    const size_t colon = line.find(": "), equals = line.find("=\"");
    if (equals != std::string::npos && (colon == std::string::npos || equals < colon))
      fields[line.substr(0, equals)] = line.substr(equals + 2, line.rfind('"') - equals - 2);
    else if (colon != std::string::npos)
      fields[line.substr(0, colon)] = line.substr(colon + 2);
  }
  return fields;
}

// -n keeps fsck.fat from changing the image; only the output text is returned.
std::string fsck_report(const ImageSpec& image) { return platform::testing::run_fsck(image, "-n -v").output; }

}  // namespace disk::testing
