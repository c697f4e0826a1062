/*
 * Tests for the block store: each test opens a testing::Session with its own options (ems-pages,
 * ems-fail-after, drive, readonly), stores strings through store_text, and checks what
 * fetch_block, release_blocks and free_ems_pages give back. They also check the error numbers
 * raised. With a store directory named, the blocks go to a file on a host folder (C:) or a FAT16
 * image (D:). The image is checked with outside tools only after the session's scope has closed.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/runtime/errors.h"
#include "platform/testing/images.h"
#include "platform/memory/memory.h"
#include "platform/testing/session.h"

namespace platform {
namespace {

using Options = std::vector<std::pair<std::string, std::string>>;
using testing::error_of;

// store_block moves the text into the block and clears the caller's string, so every store through
// here also checks that the string comes back empty.
void store_text(const std::string& text) {
  ByteString block = text;
  store_block(block);
  EXPECT_TRUE(block.empty());
}

// Distance 0 is the latest block and negative distances count back: with four blocks, -3 gives
// index 4 - 1 - 3 = 0, the oldest.
TEST(BlockStore, BlocksAreNamedByDistanceFromTheLatest) {
  testing::Session session;
  for (const char* text : {"block 0", "block 1", "block 2", "block 3"}) store_text(text);
  struct Case {
    int distance;
    const char* text;
  };
  for (const Case& c : {Case{0, "block 3"}, Case{-1, "block 2"}, Case{-3, "block 0"}}) {
    SCOPED_TRACE(c.distance);
    EXPECT_EQ(fetch_block(c.distance), c.text);
  }
  // The file trace asks for block k of n as k - (n - 1).
  EXPECT_EQ(fetch_block(1 - (4 - 1)), "block 1");
  // Releasing pops the two latest, so block 1 becomes distance 0, and the next block stored takes
  // the place that was freed.
  release_blocks(2);
  EXPECT_EQ(stored_block_count(), 2);
  EXPECT_EQ(fetch_block(0), "block 1");
  store_text("block 2 again");
  EXPECT_EQ(fetch_block(0), "block 2 again");
  EXPECT_EQ(fetch_block(-1), "block 1");
}

// With three pages, the 16384-byte block and the 4096-byte block take one page each, leaving 1;
// releasing both returns all three.
TEST(BlockStore, BlocksTakeExpandedMemoryPagesUntilReleased) {
  testing::Session session({}, {{"ems-pages", "3"}});
  store_text(std::string(16384, 'a'));
  store_text(std::string(4096, 'b'));
  EXPECT_EQ(free_ems_pages(), 1);
  EXPECT_EQ(fetch_block(-1), std::string(16384, 'a'));
  release_blocks(2);
  EXPECT_EQ(free_ems_pages(), 3);
}

// Each case gets its own session, so page counts and the driver's failure counter start afresh for
// it.
TEST(BlockStore, ErrorNumbers) {
  struct Case {
    const char* what;
    Options options;
    void (*action)();
    int error;
  };
  // With ems-fail-after 1 the first driver operation succeeds and the second fails; with 2 the
  // failure comes at the release. A distance of -1 with one block gives index -1, which block_at
  // refuses.
  const Case cases[] = {
      {"no expanded-memory driver", {{"ems-pages", "0"}}, [] { store_text("x"); }, error::kEmsFailure},
      {"no page free", {{"ems-pages", "1"}}, [] { store_text(std::string(16385, 'x')); }, error::kEmsFailure},
      {"driver fails at the store", {{"ems-fail-after", "1"}}, [] { store_text("x"); store_text("y"); },
       error::kEmsFailure},
      {"driver fails at the fetch", {{"ems-fail-after", "1"}}, [] { store_text("x"); fetch_block(0); },
       error::kEmsFailure},
      {"driver fails at the release", {{"ems-fail-after", "2"}}, [] { store_text("x"); fetch_block(0); release_blocks(1); },
       error::kEmsFailure},
      {"a distance beyond the oldest block", {}, [] { store_text("x"); fetch_block(-1); }, error::kBadFunctionCall},
      {"a positive distance", {}, [] { store_text("x"); fetch_block(1); }, error::kBadFunctionCall},
      {"releasing more than are stored", {}, [] { store_text("x"); release_blocks(2); }, error::kBadFunctionCall},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::Session session({}, c.options);
    EXPECT_EQ(error_of(c.action), c.error);
  }
}

using testing::TempFolder;

// A store directory on both kinds of drive: C: a host directory, D: a FAT16 image.
class StoreDirectory : public ::testing::Test {
 protected:
  // C: holds an empty TEMP and a plain README.TXT, which the error-36 cases use as a name that is
  // not a directory; D: is an image with TEMP made in it.
  void SetUp() override {
    std::filesystem::create_directories(folder.file("c/TEMP"));
    testing::write_file(folder.file("c/README.TXT"), "readme");
    image = testing::make_hard_disk(folder.file("d.img"), 32, false);
    testing::mmd(image, "TEMP");
  }
  // A drive letter in readonly adds the readonly option, which write-protects that drive.
  Options drives(const std::string& readonly = "") const {
    Options options{{"drive", "C=" + folder.file("c")}, {"drive", "D=" + folder.file("d.img")}};
    if (!readonly.empty()) options.emplace_back("readonly", readonly);
    return options;
  }
  TempFolder folder;
  testing::ImageSpec image;
};

// The FAT of a large disk as the file trace keeps it: two full blocks and a short one.
void store_fat_blocks() {
  // 16384 + 16384 + 4096 = 36864 bytes, the store file size checked by later tests.
  store_text(std::string(16384, '0'));
  store_text(std::string(16384, '1'));
  store_text(std::string(4096, '2'));
}

TEST_F(StoreDirectory, BlocksGoToAFileCreatedAtOnce) {
  // The prefix is compared upper-cased, and a trailing backslash is added when missing, so both
  // spellings name one directory.
  for (const char* directory : {"c:\\temp\\", "C:\\TEMP"}) {
    SCOPED_TRACE(directory);
    testing::Session session("", drives());
    name_store_directory(directory);
    EXPECT_TRUE(file_exists("C:\\TEMP\\TWBLOCKS.$$$"));
    store_fat_blocks();
    // Blocks in the file take no expanded-memory pages, so the session's count stays whole.
    EXPECT_EQ(free_ems_pages(), 256);  // nothing in expanded memory
    EXPECT_EQ(fetch_block(0), std::string(4096, '2'));
    EXPECT_EQ(fetch_block(0 - (3 - 1)), std::string(16384, '0'));
    EXPECT_EQ(fetch_block(1 - (3 - 1)), std::string(16384, '1'));
    // The release moves the file's end back to block '1''s offset, so the next block is written
    // over it, and distance -1 is then block '0'.
    release_blocks(2);
    store_text("after release");
    EXPECT_EQ(fetch_block(0), "after release");
    EXPECT_EQ(fetch_block(-1), std::string(16384, '0'));
    // A block of the same length stored where a fetched one lay is fetched as it is now.
    EXPECT_EQ(fetch_block(0), "after release");
    // "AFTER RELEASE" has the same length and lands at the same offset as the kept fetch.
    // store_in_file forgets the kept bytes first, so the fetch reads the new ones instead of the
    // stale copy.
    release_blocks(1);
    store_text("AFTER RELEASE");
    EXPECT_EQ(fetch_block(0), "AFTER RELEASE");
  }
}

TEST_F(StoreDirectory, StoreFileOnAnImageDriveIsSoundForOutsideTools) {
  {
    // The inner scope ends the session before the image tools look at the file.
    testing::Session session("", drives());
    name_store_directory("d:\\temp\\");
    store_fat_blocks();
    EXPECT_EQ(fetch_block(-1), std::string(16384, '1'));
  }
  EXPECT_EQ(testing::fsck_problems(image), "");
  EXPECT_EQ(testing::mdir_names(image, "TEMP"), std::vector<std::string>{"TWBLOCKS.$$$"});
  EXPECT_EQ(testing::mtype(image, "TEMP/TWBLOCKS.$$$"),
            std::string(16384, '0') + std::string(16384, '1') + std::string(4096, '2'));
}

// A file already under the store file's name is never written: the store takes the
// first free name of TWBLOCKS.$01 on, on a host folder and on an image.
TEST_F(StoreDirectory, AnExistingFileOfTheNameIsLeftAlone) {
  testing::write_file(folder.file("c/TEMP/TWBLOCKS.$$$"), "the user's file");
  testing::write_file(folder.file("c/TEMP/TWBLOCKS.$01"), "another");
  testing::write_file(folder.file("user"), "on the image");
  testing::mcopy_in(image, folder.file("user"), "TEMP/TWBLOCKS.$$$");
  // The image's file is hidden; name_taken searches with kHidden, so it still counts as taken.
  testing::must_run("mattrib -i " + image.mtools() + " +h " + testing::quote("::/TEMP/TWBLOCKS.$$$"));
  {
    testing::Session session("", drives());
    name_store_directory("c:\\temp\\");
    // Both TWBLOCKS.$$$ and TWBLOCKS.$01 are taken on C:, so the store takes $02, and its name
    // keeps the directory as it was given.
    EXPECT_EQ(store_file(), "c:\\temp\\TWBLOCKS.$02");
    store_fat_blocks();
    EXPECT_EQ(fetch_block(-2), std::string(16384, '0'));
  }
  EXPECT_EQ(testing::read_file(folder.file("c/TEMP/TWBLOCKS.$$$")), "the user's file");
  EXPECT_EQ(testing::read_file(folder.file("c/TEMP/TWBLOCKS.$01")), "another");
  // Only the new file holds the three blocks: 36864 bytes.
  EXPECT_EQ(std::filesystem::file_size(folder.file("c/TEMP/TWBLOCKS.$02")), 36864u);
  {
    // A hidden file of the name counts as taken too.
    testing::Session session("", drives());
    name_store_directory("d:\\temp");
    // On D: only the hidden TWBLOCKS.$$$ is taken, so $01 is free there.
    EXPECT_EQ(store_file(), "d:\\temp\\TWBLOCKS.$01");
  }
  EXPECT_EQ(testing::mtype(image, "TEMP/TWBLOCKS.$$$"), "on the image");
  EXPECT_EQ(testing::fsck_problems(image), "");
}

// Entries the host drive does not serve keep their names all the same: a FIFO (which
// would block whoever opened it) and a link that leads out of the folder are passed over,
// and neither they nor what the link leads to are touched.
TEST_F(StoreDirectory, EntriesTheDriveDoesNotServeCountAsTaken) {
  ASSERT_EQ(::mkfifo(folder.file("c/TEMP/TWBLOCKS.$$$").c_str(), 0644), 0);
  testing::write_file(folder.file("outside"), "outside the folder");
  // The link is named in lower case, yet it takes the place of TWBLOCKS.$01, so the store ends at
  // $02.
  std::filesystem::create_symlink(folder.file("outside"), folder.file("c/TEMP/twblocks.$01"));
  {
    testing::Session session("", drives());
    name_store_directory("c:\\temp\\");
    EXPECT_EQ(store_file(), "c:\\temp\\TWBLOCKS.$02");
    store_fat_blocks();
    EXPECT_EQ(fetch_block(-1), std::string(16384, '1'));
  }
  EXPECT_TRUE(std::filesystem::is_fifo(folder.file("c/TEMP/TWBLOCKS.$$$")));
  EXPECT_TRUE(std::filesystem::is_symlink(folder.file("c/TEMP/twblocks.$01")));
  EXPECT_EQ(testing::read_file(folder.file("outside")), "outside the folder");
  EXPECT_EQ(std::filesystem::file_size(folder.file("c/TEMP/TWBLOCKS.$02")), 36864u);
}

// Every case ends in error 36, either because the directory cannot take a file or because
// open_new_store_file stops trying after an error other than access denied.
TEST_F(StoreDirectory, MissingOrUnwritableDirectoryIsError36) {
  struct Case {
    const char* what;
    const char* directory;
    const char* readonly;
  };
  const Case cases[] = {
      {"missing directory", "c:\\nothere\\", ""},
      {"missing drive", "q:\\temp\\", ""},
      {"a file, not a directory", "c:\\readme.txt\\", ""},
      {"write-protected host drive", "c:\\temp\\", "C"},
      {"write-protected image drive", "d:\\temp\\", "D"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::Session session("", drives(c.readonly));
    EXPECT_EQ(testing::error_of([&] { name_store_directory(c.directory); }), error::kStoreDirectory);
  }
}

// Blocks stored before a directory is named stay where they are: name_store_directory refuses only
// when blocks are already in a file.
TEST_F(StoreDirectory, BlocksStoredBeforeTheDirectoryStayInExpandedMemory) {
  testing::Session session("", drives());
  store_text("in expanded memory");
  name_store_directory("c:\\temp\\");
  store_text("in the file");
  // One page is taken for the block in expanded memory; the release of both blocks then returns
  // it.
  EXPECT_EQ(free_ems_pages(), 255);
  EXPECT_EQ(fetch_block(-1), "in expanded memory");
  EXPECT_EQ(fetch_block(0), "in the file");
  release_blocks(2);
  EXPECT_EQ(free_ems_pages(), 256);
}

}  // namespace
}  // namespace platform
