// The DOS services on FAT image drives, judged by mtools and fsck.fat, and the absolute
// sector services INT 25h/26h.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "platform/dos/dos.h"
#include "platform/dos/drives.h"
#include "platform/runtime/errors.h"
#include "platform/machine/interrupts.h"
#include "platform/testing/boot_sector.h"
#include "platform/testing/images.h"
#include "platform/testing/session.h"

namespace platform {
namespace {

using namespace testing;
using Options = std::vector<std::pair<std::string, std::string>>;

// Lists a directory through find_first/find_next with attribute mask 0x37 (read-only, hidden,
// system, directory and archive: every bit but the volume label). It drops "." and ".." and sorts,
// so the result does not depend on the order of entries in the directory.
std::vector<std::string> dos_listing(const std::string& directory) {
  std::vector<std::string> names;
  SearchRecord entry;
  for (int r = find_first(directory + "\\*.*", 0x37, entry); r == 0; r = find_next(entry))
    if (entry.name != "." && entry.name != "..") names.push_back(entry.name);
  std::sort(names.begin(), names.end());
  return names;
}

// Reads the whole file on fixed channel 7 in one read of channel_length bytes. A file that cannot
// be opened raises the negated DOS code from open_channel. Because the channel number is fixed, a
// second call while one is open would reuse channel 7.
std::string read_whole(const std::string& name) {
  open_channel(7, 'i', name);
  const std::string bytes = read_channel(7, channel_length(7));
  close_channel(7);
  return bytes;
}

// Uses fixed channel 8; mode 'o' creates or empties the file and 'a' appends. Written bytes may be
// held in the channel until close_channel, so a failed write can surface only at the close.
void write_whole(const std::string& name, char mode, const std::string& bytes) {
  open_channel(8, mode, name);
  write_channel(8, bytes);
  close_channel(8);
}

// A floppy in A: and a partitioned hard disk in C:, both filled by mtools.
class DiskImages : public ::testing::Test {
 protected:
  // Builds both images once for the whole suite. Tests that change an image work on copy_of
  // copies, so these two stay as built here. Deleting B.BIN before FRAG.BIN (25000 bytes) is
  // copied in leaves freed clusters between A.BIN and C.BIN, which FRAG.BIN can then occupy along
  // with clusters past C.BIN.
  static void SetUpTestSuite() {
    folder = std::make_unique<TempFolder>();
    floppy = make_floppy(folder->file("floppy.img"), "FLOPPY");
    put(floppy, "README.TXT", "Tarnwel\r\n");
    put(floppy, "TOOLS.CFG", "c:\\dos\\xcopy.exe\r\n");
    mmd(floppy, "SUB");
    put(floppy, "SUB/DEEP.BIN", pattern_bytes(1500, 1));
    // Sets the hidden bit, so find_first finds TOOLS.CFG only with kHidden and file_exists answers
    // FALSE for it.
    must_run("mattrib -i " + floppy.mtools() + " +h ::/TOOLS.CFG");
    // The tests treat this volume as 20 x 2048 sectors of 512 bytes. Its partition starts at
    // disk.offset inside the image file.
    disk = make_hard_disk(folder->file("disk.img"), 20, true);
    put(disk, "A.BIN", pattern_bytes(9000, 2));
    put(disk, "B.BIN", pattern_bytes(9000, 3));
    put(disk, "C.BIN", pattern_bytes(9000, 4));
    mdel(disk, "B.BIN");
    put(disk, "FRAG.BIN", pattern_bytes(25000, 5));
    mmd(disk, "DOS");
    mmd(disk, "DOS/NESTED");
    put(disk, "DOS/NESTED/END.TXT", "end");
    put(disk, "DOS/READ.ME", "read me");
    // Sets the read-only bit: file_exists still answers TRUE, but delete_file gives 5 and opening
    // with 'o' raises -5.
    must_run("mattrib -i " + disk.mtools() + " +r ::/DOS/READ.ME");
  }
  // Releases the folder after the suite's last test.
  static void TearDownTestSuite() { folder.reset(); }

  // Stages the bytes in one shared host file, host.tmp, which each call overwrites, then copies
  // that file into the image with mtools.
  static void put(const ImageSpec& image, const std::string& path, const std::string& bytes) {
    write_file(folder->file("host.tmp"), bytes);
    mcopy_in(image, folder->file("host.tmp"), path);
  }
  // Copies the image to a fixed name, overwriting any earlier copy of that name, and keeps the
  // partition offset so sector numbers stay relative to the volume.
  static ImageSpec copy_of(const ImageSpec& image, const std::string& name) {
    const std::string path = folder->file(name);
    std::filesystem::copy_file(image.path, path, std::filesystem::copy_options::overwrite_existing);
    return {path, image.offset};
  }
  // The fixed date and time become the machine's clock; the "create" check looks for them in the
  // mdir listing. Extra options go after the drives.
  static Options machine(const ImageSpec& a, const ImageSpec& c, Options more = {}) {
    Options options{{"drive", "A=" + a.path}, {"drive", "C=" + c.path}, {"date", "2024-12-10"}, {"time", "13:05:08"}};
    options.insert(options.end(), more.begin(), more.end());
    return options;
  }

  static inline std::unique_ptr<TempFolder> folder;
  static inline ImageSpec floppy, disk;
};

TEST_F(DiskImages, ListingsReadsAndFreeSpaceAgreeWithMtools) {
  testing::Session session("", machine(floppy, disk));
  EXPECT_EQ(dos_listing("A:"), mdir_names(floppy, ""));
  EXPECT_EQ(dos_listing("A:\\SUB"), mdir_names(floppy, "SUB"));
  EXPECT_EQ(dos_listing("C:"), mdir_names(disk, ""));
  EXPECT_EQ(dos_listing("c:\\dos\\nested"), mdir_names(disk, "DOS/NESTED"));
  for (const std::string name : {"README.TXT", "SUB/DEEP.BIN"}) EXPECT_EQ(read_whole("A:\\" + name), mtype(floppy, name));
  for (const std::string name : {"A.BIN", "FRAG.BIN", "DOS/NESTED/END.TXT"})
    EXPECT_EQ(read_whole("C:/" + name), mtype(disk, name));
  // Drive 1 is A: and drive 3 is C:.
  EXPECT_EQ(free_space(1), static_cast<long long>(mdir_free_bytes(floppy)));
  EXPECT_EQ(free_space(3), static_cast<long long>(mdir_free_bytes(disk)));
  // INT 21h AH=36h with DL=1 (A:). It returns sectors per cluster in AX, free clusters in BX and
  // bytes per sector in CX, so their product equals the free bytes. DX holds the total cluster
  // count.
  RegisterBlock r;
  r.ax = 0x3600;
  r.dx = 1;
  call_interrupt(0x21, r);
  EXPECT_EQ((r.ax & 0xFFFF) * (r.cx & 0xFFFF) * (r.bx & 0xFFFF), mdir_free_bytes(floppy));
  EXPECT_EQ(r.dx & 0xFFFF, 2847u);
  r.ax = 0x3600;
  // An invalid drive comes back as AX=FFFFh rather than with the carry flag.
  r.dx = 2;  // B: does not exist
  call_interrupt(0x21, r);
  EXPECT_EQ(r.ax & 0xFFFF, 0xFFFFu);
}

TEST_F(DiskImages, SearchRecordsCarryDosFields) {
  testing::Session session("", machine(floppy, disk));
  SearchRecord entry;
  // With only kVolumeLabel in the attribute mask, the first match is the label entry.
  ASSERT_EQ(find_first("A:\\*.*", kVolumeLabel, entry), 0);
  EXPECT_EQ(entry.name, "FLOPPY");
  EXPECT_EQ(entry.attribute & kVolumeLabel, kVolumeLabel);
  EXPECT_EQ(find_next(entry), 18);
  ASSERT_EQ(find_first("a:\\readme.*", 0, entry), 0);
  EXPECT_EQ(entry.name, "README.TXT");
  // 9 bytes: the 7 letters plus CR LF.
  EXPECT_EQ(entry.size, 9u);
  // The hidden file is found only when asked for.
  EXPECT_EQ(find_first("A:\\TOOLS.CFG", 0, entry), 18);
  ASSERT_EQ(find_first("A:\\TOOLS.CFG", kHidden, entry), 0);
  EXPECT_EQ(entry.attribute & kHidden, kHidden);
  // kDirectory makes the search include the "." and ".." entries of SUB, in that order.
  ASSERT_EQ(find_first("A:\\SUB\\*.*", kDirectory, entry), 0);
  EXPECT_EQ(entry.name, ".");
  ASSERT_EQ(find_next(entry), 0);
  EXPECT_EQ(entry.name, "..");
  // Path not found (3) for a missing directory and invalid drive (15) for an unconfigured letter.
  EXPECT_EQ(find_first("A:\\NOWHERE\\*.*", 0x3F, entry), 3);
  EXPECT_EQ(find_first("Q:\\*.*", 0x3F, entry), 15);

  // The same through INT 21h 4Eh/4Fh with the DTA at a program string.
  std::string dta(43, '\0'), mask = std::string("C:\\*.BIN") + '\0';
  // The strings must outlive the interrupt calls, since the interrupts reach them only through
  // these far addresses. The mask ends in a NUL byte because INT 21h reads ASCIIZ names.
  const FarAddress dta_at = address_of(dta), mask_at = address_of(mask);
  RegisterBlock r;
  // AH=1Ah sets the DTA to DS:DX. Find first and find next then write each match into dta.
  r.ax = 0x1A00;
  r.ds = dta_at.segment;
  r.dx = dta_at.offset;
  call_interrupt(0x21, r);
  // AH=4Eh with CX=0 asks for normal files only, so the DOS directory is not matched.
  r.ax = 0x4E00;
  r.cx = 0;
  r.ds = mask_at.segment;
  r.dx = mask_at.offset;
  std::vector<std::string> names;
  // Loops until the carry flag is set; AH=4Fh continues from the state kept in the DTA.
  for (call_interrupt(0x21, r); !r.carry(); r.ax = 0x4F00, call_interrupt(0x21, r))
    names.push_back(dta.substr(30, dta.find('\0', 30) - 30));
  // The end of the search sets carry with AX=18 (no more files).
  EXPECT_EQ(r.ax & 0xFFFF, 18u);
  std::sort(names.begin(), names.end());
  // B.BIN was deleted while the suite images were built, so only three .BIN files match.
  EXPECT_EQ(names, (std::vector<std::string>{"A.BIN", "C.BIN", "FRAG.BIN"}));
  // AH=2Fh returns the current DTA in ES:BX.
  r.ax = 0x2F00;
  call_interrupt(0x21, r);
  EXPECT_EQ(r.es, dta_at.segment);
}

TEST_F(DiskImages, ExistenceTestFindsNormalAndReadOnlyFilesOnly) {
  testing::Session session("", machine(floppy, disk));
  struct Case {
    const char* name;
    bool exists;
  };
  // Each FALSE case covers one exclusion: hidden file, directory, volume label, missing file and
  // missing drive.
  for (const Case c : {Case{"A:\\README.TXT", true}, Case{"a:\\readme.txt", true}, Case{"C:\\DOS\\READ.ME", true},
                       Case{"A:\\TOOLS.CFG", false} /* hidden */, Case{"A:\\SUB", false} /* directory */,
                       Case{"A:\\FLOPPY", false} /* the label */, Case{"A:\\NOPE.TXT", false},
                       Case{"B:\\README.TXT", false}, Case{"A:\\SUB\\DEEP.BIN", true}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(file_exists(c.name), c.exists);
  }
}

// Keeps the registers, the data buffer and the packet in one heap object. The far addresses
// written into regs and packet point into these strings, so the object must not move or be freed
// before the interrupt call.
struct Transfer {
  RegisterBlock regs;
  std::string buffer;
  std::string packet;
};

// A request in the classic form (drives A: and B:) or the packet form.
std::unique_ptr<Transfer> request(uint8_t drive, bool packet_form, uint32_t first, uint16_t count, std::string buffer) {
  // AL holds the drive in INT 25h/26h numbering (0 = A:, 2 = C:).
  auto t = std::make_unique<Transfer>();
  t->buffer = std::move(buffer);
  const FarAddress at = address_of(t->buffer);
  t->regs.ax = drive;
  // Packet form: CX=FFFFh and DS:BX points to a 10-byte packet. The packet holds the start sector
  // as 4 bytes little-endian, the count as 2 bytes, then the buffer offset and segment. For first
  // 300, count 2 its first six bytes are 2C 01 00 00 02 00.
  if (packet_form) {
    t->packet = std::string(10, '\0');
    for (int i = 0; i < 4; ++i) t->packet[i] = static_cast<char>(first >> (8 * i));
    t->packet[4] = static_cast<char>(count), t->packet[5] = static_cast<char>(count >> 8);
    t->packet[6] = static_cast<char>(at.offset), t->packet[7] = static_cast<char>(at.offset >> 8);
    t->packet[8] = static_cast<char>(at.segment), t->packet[9] = static_cast<char>(at.segment >> 8);
    const FarAddress p = address_of(t->packet);
    t->regs.cx = 0xFFFF;
    // DX also receives the low 16 bits of the start sector in the packet form.
    t->regs.dx = static_cast<uint16_t>(first);
    t->regs.ds = p.segment;
    t->regs.bx = p.offset;
  } else {
    t->regs.cx = count;
    t->regs.dx = static_cast<uint16_t>(first);
    t->regs.ds = at.segment;
    t->regs.bx = at.offset;
  }
  return t;
}

// Every kind of change through the DOS services, each on fresh copies, then judged by
// fsck.fat and mtools.
struct Change {
  const char* name;
  void (*apply)();
  void (*check)(const ImageSpec& disk);
};

const Change kChanges[] = {
    {"file in place",
     [] {
       // Update mode keeps the file's length. The write at 8190 covers bytes 8190 to 8193 and so
       // crosses byte 8192, a sector boundary. The EOF and FFh bytes show that bytes pass through
       // unchanged.
       open_channel(1, 'u', "C:\\FRAG.BIN");
       seek_channel(1, 8190);
       write_channel(1, "\r\n\x1A\xFF");
       close_channel(1);
     },
     [](const ImageSpec& d) {
       std::string expected = pattern_bytes(25000, 5);
       expected.replace(8190, 4, "\r\n\x1A\xFF");
       EXPECT_EQ(mtype(d, "FRAG.BIN"), expected);
     }},
    {"create", [] { write_whole("C:\\DOS\\NEW.TXT", 'o', pattern_bytes(40000, 8)); },
     [](const ImageSpec& d) {
       EXPECT_EQ(mtype(d, "DOS/NEW.TXT"), pattern_bytes(40000, 8));
       // Created at the machine's clock.
       EXPECT_NE(must_run("mdir -i " + d.mtools() + " ::/DOS/NEW.TXT").find("2024-12-10  13:05"), std::string::npos);
     }},
    {"replace and append",
     [] {
       // 'o' empties the 9000-byte file and writes 5 bytes; 'a' then adds 9, giving 14 bytes.
       write_whole("C:\\A.BIN", 'o', "short");
       write_whole("C:\\A.BIN", 'a', " and more");
     },
     [](const ImageSpec& d) { EXPECT_EQ(mtype(d, "A.BIN"), "short and more"); }},
    {"delete", [] { EXPECT_EQ(delete_file("C:\\C.BIN"), 0); },
     [](const ImageSpec& d) { EXPECT_EQ(mdir_names(d, ""), (std::vector<std::string>{"A.BIN", "DOS", "FRAG.BIN"})); }},
    {"rename across directories", [] { EXPECT_EQ(rename_file("C:\\FRAG.BIN", "C:\\DOS\\NESTED\\FRAG.BAK"), 0); },
     [](const ImageSpec& d) { EXPECT_EQ(mtype(d, "DOS/NESTED/FRAG.BAK"), pattern_bytes(25000, 5)); }},
    {"make directory", [] { EXPECT_EQ(make_directory("C:\\DOS\\NEWDIR"), 0); },
     [](const ImageSpec& d) {
       EXPECT_EQ(mdir_names(d, "DOS"), (std::vector<std::string>{"NESTED", "NEWDIR", "READ.ME"}));
     }},
    {"remove directory",
     [] {
       // Refused with 5 while END.TXT is still inside; the directory is removed once the file is
       // deleted.
       EXPECT_EQ(remove_directory("C:\\DOS\\NESTED"), 5);  // not empty
       EXPECT_EQ(delete_file("C:\\DOS\\NESTED\\END.TXT"), 0);
       EXPECT_EQ(remove_directory("C:\\DOS\\NESTED"), 0);
     },
     [](const ImageSpec& d) { EXPECT_EQ(mdir_names(d, "DOS"), std::vector<std::string>{"READ.ME"}); }},
    {"absolute sector write",
     [] {
       // The first data sector, found from the boot sector the way a program finds it;
       // cluster 2 there is the start of A.BIN.
       auto boot = request(2, true, 0, 1, std::string(512, ' '));
       // AL=2 is C:, and sector 0 of the volume is its boot sector. boot_geometry derives the
       // first data sector from it.
       call_interrupt(0x25, boot->regs);
       ASSERT_FALSE(boot->regs.carry());
       const uint32_t data_start = boot_geometry(boot->buffer).data_start;
       auto write = request(2, true, data_start, 1, std::string(512, 'Z'));
       call_interrupt(0x26, write->regs);
       ASSERT_FALSE(write->regs.carry());
       // The next file read sees the new bytes.
       open_channel(2, 'i', "C:\\A.BIN");
       EXPECT_EQ(read_channel(2, 4), "ZZZZ");
       close_channel(2);
     },
     [](const ImageSpec& d) { EXPECT_EQ(mtype(d, "A.BIN").substr(0, 600), std::string(512, 'Z') + pattern_bytes(9000, 2).substr(512, 88)); }},
};

// Each change gets fresh copies of both images. The inner scope destroys the session before
// fsck.fat and mtools read the files. A: is checked as well, to show that a change on C: leaves it
// intact.
TEST_F(DiskImages, EveryKindOfWriteLeavesACleanDiskThatMtoolsSees) {
  for (const Change& change : kChanges) {
    SCOPED_TRACE(change.name);
    const ImageSpec a = copy_of(floppy, "a.img"), c = copy_of(disk, "c.img");
    {
      testing::Session session("", machine(a, c));
      change.apply();
    }
    EXPECT_EQ(fsck_problems(c), "");
    EXPECT_EQ(fsck_problems(a), "");
    change.check(c);
  }
}

TEST_F(DiskImages, RefusedChangesGiveDosCodes) {
  const ImageSpec a = copy_of(floppy, "a.img"), c = copy_of(disk, "c.img");
  {
    // The session starts with C:\DOS\NESTED as the current directory, which the first two removals
    // and the relative names below depend on.
    testing::Session session("", machine(a, c, {{"current", "C:\\DOS\\NESTED"}}));
    EXPECT_EQ(remove_directory("C:\\DOS\\NESTED"), 16);  // the current directory
    EXPECT_EQ(remove_directory("C:\\DOS"), 16);          // the current directory lies in it
    // The root cannot be removed (5), and an existing name cannot be made again (5).
    EXPECT_EQ(remove_directory("A:\\"), 5);
    EXPECT_EQ(make_directory("C:\\DOS"), 5);
    // A missing parent gives 3, and so does a name longer than eight characters.
    EXPECT_EQ(make_directory("C:\\NO\\NEW"), 3);
    EXPECT_EQ(make_directory("C:\\LONGDIRNAME"), 3);
    EXPECT_EQ(delete_file("C:\\DOS\\READ.ME"), 5);  // read-only
    EXPECT_EQ(delete_file("C:\\DOS"), 5);
    EXPECT_EQ(delete_file("C:\\MISSING.TXT"), 2);
    // Wildcards are not expanded by delete_file, so the pattern is taken as a name that does not
    // exist.
    EXPECT_EQ(delete_file("C:\\*.BIN"), 2);
    // Renaming onto an existing file gives 5; onto another drive, 17.
    EXPECT_EQ(rename_file("C:\\A.BIN", "C:\\C.BIN"), 5);
    EXPECT_EQ(rename_file("C:\\A.BIN", "A:\\A.BIN"), 17);
    EXPECT_EQ(rename_file("C:\\MISSING", "C:\\X"), 2);
    // error_of returns the number raised by open_channel: the negated DOS code.
    EXPECT_EQ(error_of([] { open_channel(1, 'i', "C:\\MISSING.TXT"); }), -2);
    EXPECT_EQ(error_of([] { open_channel(1, 'i', "C:\\NODIR\\X.TXT"); }), -3);
    EXPECT_EQ(error_of([] { open_channel(1, 'o', "C:\\DOS\\READ.ME"); }), -5);
    EXPECT_EQ(error_of([] { open_channel(1, 'u', "C:\\DOS"); }), -5);
    EXPECT_EQ(error_of([] { open_channel(1, 'i', "Q:\\X"); }), -15);
    // Relative names go from the current directory of their drive.
    EXPECT_EQ(read_whole("END.TXT"), "end");
    // ".." goes from C:\DOS\NESTED up to C:\DOS.
    EXPECT_EQ(read_whole("..\\READ.ME"), "read me");
  }
  EXPECT_EQ(fsck_problems(c), "");
}

TEST_F(DiskImages, ReadOnlyDrivesAreWriteProtected) {
  // The readonly option names drives by letter, here in lower case: A: and C:.
  testing::Session session("", machine(floppy, disk, {{"readonly", "ac"}}));
  EXPECT_EQ(make_directory("A:\\NEW"), 19);
  EXPECT_EQ(delete_file("C:\\A.BIN"), 19);
  EXPECT_EQ(error_of([] { open_channel(1, 'o', "C:\\NEW.TXT"); }), -19);
  // Reads still work on a write-protected drive.
  EXPECT_EQ(read_whole("A:\\README.TXT"), "Tarnwel\r\n");
}

// --- INT 25h and INT 26h -------------------------------------------------------------------

TEST_F(DiskImages, AbsoluteReadsInBothFormsMatchTheImage) {
  testing::Session session("", machine(floppy, disk));
  const std::string floppy_bytes = read_file(floppy.path);
  // Bytes are taken from the partition start, so index 300 * 512 is volume sector 300.
  const std::string disk_bytes = read_file(disk.path).substr(disk.offset);
  for (const bool packet_form : {false, true}) {
    SCOPED_TRACE(packet_form ? "packet" : "classic");
    // Reads A: sectors 19 to 21, once in each request form.
    auto t = request(0, packet_form, 19, 3, std::string(3 * 512, ' '));
    call_interrupt(0x25, t->regs);
    ASSERT_FALSE(t->regs.carry());
    EXPECT_EQ(t->buffer, floppy_bytes.substr(19 * 512, 3 * 512));
  }
  auto big = request(2, true, 300, 2, std::string(1024, ' '));
  EXPECT_EQ(big->packet.substr(0, 6), std::string("\x2C\x01\0\0\x02\0", 6));
  call_interrupt(0x25, big->regs);
  ASSERT_FALSE(big->regs.carry());
  EXPECT_EQ(big->buffer, disk_bytes.substr(300 * 512, 1024));
}

TEST_F(DiskImages, AbsoluteFailuresReportLikeADiskAndLeaveTheBuffer) {
  const std::string host = folder->file("host");
  std::filesystem::create_directories(host);
  const std::string locked = copy_of(floppy, "locked.img").path;
  const ImageSpec c = copy_of(disk, "c.img");
  // B: names a floppy image that is not there: a drive without a disk.
  testing::Session session("", {{"drive", "A=" + locked}, {"drive", "B=" + folder->file("ejected.img")}, {"drive", "C=" + c.path},
                                {"drive", "D=" + host}, {"readonly", "A"}});
  struct Case {
    const char* name;
    int interrupt;
    uint8_t drive;
    uint32_t first;
    uint16_t count;
    uint8_t ah, al;
  };
  // The end of the C: volume: 20 x 2048 = 40960 sectors.
  const uint32_t disk_sectors = 20 * 2048;
  // Each case gives the AH and AL a failing request must return. "running past the end" starts at
  // the last sector with count 2, so only its second sector lies outside the volume.
  for (const Case k : {Case{"write-protected", 0x26, 0, 0, 1, 0x03, 0x00}, Case{"no disk", 0x25, 1, 0, 1, 0x80, 0x02},
                       Case{"no disk write", 0x26, 1, 0, 1, 0x80, 0x02},
                       Case{"past the end", 0x25, 0, 2880, 1, 0x04, 0x08},
                       Case{"running past the end", 0x25, 2, disk_sectors - 1, 2, 0x04, 0x08},
                       Case{"write past the end", 0x26, 2, disk_sectors, 1, 0x04, 0x08},
                       Case{"host directory", 0x25, 3, 0, 1, 0x01, 0x03},
                       Case{"no such drive", 0x25, 6, 0, 1, 0x01, 0x01}}) {
    SCOPED_TRACE(k.name);
    // Drives A: and B: (0 and 1) use the classic form; the others use the packet form, as request
    // expects.
    auto t = request(k.drive, k.drive >= 2, k.first, k.count, std::string(k.count * 512, '#'));
    call_interrupt(k.interrupt, t->regs);
    EXPECT_TRUE(t->regs.carry());
    EXPECT_EQ(t->regs.ah(), k.ah);
    EXPECT_EQ(t->regs.al(), k.al);
    // A failed transfer leaves the prefilled '#' bytes untouched.
    EXPECT_EQ(t->buffer, std::string(k.count * 512, '#'));
  }
  // Failures injected by a test, for reads and writes separately, on a drive numbered as
  // the DOS services number drives: 1 = A:, 0 = the current drive (C: here). In the
  // registers of INT 25h C: is 2.
  for (const int drive : {drive_number('C'), 0}) {
    SCOPED_TRACE(drive);
    // The read then fails with AH=10h and AL=04h, the two bytes given here, so AX is 1004h.
    inject_disk_fault(drive, true, 0x10, 0x04);
    auto t = request(2, true, 0, 1, std::string(512, '#'));
    call_interrupt(0x25, t->regs);
    EXPECT_TRUE(t->regs.carry());
    EXPECT_EQ(t->regs.ax & 0xFFFF, 0x1004u);
    EXPECT_EQ(t->buffer, std::string(512, '#'));
    call_interrupt(0x26, request(2, true, 5000, 1, std::string(512, '#'))->regs);
    // After the faults are cleared, the same read succeeds again.
    clear_disk_faults();
    t = request(2, true, 0, 1, std::string(512, '#'));
    call_interrupt(0x25, t->regs);
    EXPECT_FALSE(t->regs.carry());
  }
  // A buffer too short for the request is refused without touching it.
  auto t = request(2, true, 0, 2, std::string(512, '#'));
  call_interrupt(0x25, t->regs);
  EXPECT_TRUE(t->regs.carry());
  EXPECT_EQ(t->buffer, std::string(512, '#'));
  // The failed and refused requests leave the C: copy without fsck.fat problems.
  EXPECT_EQ(fsck_problems(c), "");
}

TEST_F(DiskImages, FaultOptionFailsTheNamedDirectionAndSectors) {
  struct Case {
    const char* option;
    bool write;
    uint32_t first;
    uint16_t count;
    bool fails;
  };
  // Ranges are inclusive and a request fails when any of its sectors falls inside. For
  // "read,10-12": 9+1 covers only 9 and 8+2 covers 8 and 9, so both pass; 9+2 reaches 10, so it
  // fails. 13+4 starts past 12. The option without a direction fails both reads and writes.
  const Case cases[] = {
      {"C=80,02,write", false, 0, 1, false},       {"C=80,02,write", true, 0, 1, true},
      {"C=80,02,read,10-12", false, 9, 1, false},  {"C=80,02,read,10-12", false, 8, 2, false},
      {"C=80,02,read,10-12", false, 9, 2, true},   {"C=80,02,read,10-12", false, 12, 1, true},
      {"C=80,02,read,10-12", false, 13, 4, false}, {"C=80,02,read,10-12", true, 11, 1, false},
      {"C=80,02,10-10", true, 10, 1, true},        {"C=80,02,10-10", false, 0, 20, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option) + (c.write ? " write " : " read ") + std::to_string(c.first) + "+" +
                 std::to_string(c.count));
    const ImageSpec image = copy_of(disk, "c.img");
    const std::string before = read_file(image.path);
    testing::Session session("", {{"drive", "C=" + image.path}, {"disk-fault", c.option}});
    // A write sends the sectors' own bytes, so the image stays the same either way.
    auto t = request(2, true, c.first, c.count, before.substr(image.offset + c.first * 512, c.count * 512u));
    call_interrupt(c.write ? 0x26 : 0x25, t->regs);
    EXPECT_EQ(t->regs.carry(), c.fails);
    if (c.fails) {
      // A failure returns the option's two bytes as AX=8002h.
      EXPECT_EQ(t->regs.ax & 0xFFFF, 0x8002u);
    }
    // The image file must be byte-for-byte unchanged whether or not the request failed.
    EXPECT_EQ(read_file(image.path), before);
  }
}

TEST_F(DiskImages, ImagesWithoutAFatVolumeOfSmallSectorsAreDrivesOfSectors) {
  // Raw bytes, a FAT32 volume, and a FAT12 volume of 4096-byte sectors.
  const std::string raw = folder->file("raw.img");
  write_file(raw, pattern_bytes(100 * 512, 7));
  const std::string fat32 = folder->file("fat32.img");
  must_run("mkfs.fat -C -F 32 --invariant " + quote(fat32) + " 40000");
  const std::string large = folder->file("large.img");
  must_run("rm -f " + quote(large) + " && mkfs.fat -C -S 4096 --invariant " + quote(large) + " 1440");
  const std::string large_before = read_file(large);
  testing::Session session("", {{"drive", "C=" + raw}, {"drive", "D=" + fat32}, {"drive", "E=" + large}});
  // None of these three can serve files: search fails, free space is 0, and create and open for
  // writing are refused.
  for (const char* drive : {"C:", "D:", "E:"}) {
    SCOPED_TRACE(drive);
    const std::string root = std::string(drive) + "\\";
    SearchRecord entry;
    EXPECT_GT(find_first(root + "*.*", 0x3F, entry), 0);
    EXPECT_EQ(free_space(drive_number(drive[0])), 0);
    EXPECT_FALSE(file_exists(root + "X"));
    EXPECT_NE(make_directory(root + "X"), 0);
    EXPECT_NE(error_of([&] { open_channel(1, 'o', root + "OUT.TXT"); }), 0);
  }
  EXPECT_TRUE(read_file(large) == large_before);
  EXPECT_EQ(fsck_problems({large, 0}), "");
  // Their sectors are there, in the size of the volume's sectors.
  auto t = request(2, true, 99, 1, std::string(512, ' '));
  call_interrupt(0x25, t->regs);
  ASSERT_FALSE(t->regs.carry());
  EXPECT_EQ(t->buffer, pattern_bytes(100 * 512, 7).substr(99 * 512));
  // Drive 4 is E:, where a sector is 4096 bytes, so sector 1 starts at byte 4096.
  t = request(4, true, 1, 1, std::string(4096, ' '));
  call_interrupt(0x25, t->regs);
  ASSERT_FALSE(t->regs.carry());
  EXPECT_TRUE(t->buffer == large_before.substr(4096, 4096));
}

TEST_F(DiskImages, ANewBootSectorIsMeasuredAgain) {
  const ImageSpec a = copy_of(floppy, "a.img");
  testing::Session session("", {{"drive", "A=" + a.path}});
  // Saves the boot sector, then overwrites it with zeros through the classic INT 26h form.
  auto boot = request(0, false, 0, 1, std::string(512, ' '));
  call_interrupt(0x25, boot->regs);
  auto blank = request(0, false, 0, 1, std::string(512, '\0'));
  call_interrupt(0x26, blank->regs);
  ASSERT_FALSE(blank->regs.carry());
  SearchRecord entry;
  // Once the boot sector is zeroed, A: no longer offers a FAT volume for search, so the volume is
  // measured again after the write.
  EXPECT_GT(find_first("A:\\*.*", 0x3F, entry), 0);
  // Writing the saved sector back makes the files visible again, with the same listing as the
  // suite floppy.
  auto restore = request(0, false, 0, 1, boot->buffer);
  call_interrupt(0x26, restore->regs);
  ASSERT_FALSE(restore->regs.carry());
  EXPECT_EQ(dos_listing("A:"), mdir_names(floppy, ""));
}

}  // namespace
}  // namespace platform
