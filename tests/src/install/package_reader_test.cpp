/*
 * Checks StfsPackage against package images laid out by PackageBuilder, judging Open and
 * ReadFileTable by their status, their exact message and what the accessors hold afterwards. The
 * usual path is to fill a builder, write its image into a temporary folder, let Open read the
 * header and then let ReadFileTable check the volume fields and build the entries. That order is
 * required: a reader that is not open answers ReadFileTable with Corrupt. Where a test needs bytes
 * the builder would not produce, the image is patched or cut between Build and the write. Within a
 * test one reader is often reused, so later cases also rely on Open clearing earlier state.
 */
#include "src/install/package_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "tests/src/support/package_builder.h"

namespace pugil {
namespace {

namespace fs = std::filesystem;
using testing::PackageBuilder;
using testing::TempDir;

class PackageReaderTest : public ::testing::Test {
 protected:
  // With the default name, repeated calls in one test write to the same p.pkg. Pass another name
  // when an earlier package has to stay on disk.
  fs::path Write(const PackageBuilder& b, const std::string& name = "p.pkg") {
    const fs::path p = dir_ / name;
    b.Write(p);
    return p;
  }

  // Stops at a failed Open and hands back its result, so a test tells the refusing step by status
  // and message. After a success the entries stay in pkg_ for inspection.
  StfsResult OpenAndRead(const PackageBuilder& b) {
    const StfsResult opened = pkg_.Open(Write(b));
    if (!opened.ok()) return opened;
    return pkg_.ReadFileTable();
  }

  // Declared before pkg_ and therefore destroyed after it: the reader is gone before the temporary
  // folder object is.
  TempDir dir_;
  StfsPackage pkg_;
};

TEST(BackingBlockTest, MapsDataBlocksPastTheHashTables) {
  // The gap between position and block grows by one table per 170 blocks, with extra tables at
  // block 170 and at 28900 = 170 * 170. Block 169 sits 1 further on, 170 sits 3 further (173), 340
  // sits 4 further (344), 28899 sits 171 further and 28900 sits 174 further. The cases stand on
  // both sides of the steps, where an off-by-one shows.
  const struct {
    uint64_t block, position;
  } cases[] = {{0, 1}, {169, 170}, {170, 173}, {340, 344}, {28899, 29070}, {28900, 29074}};
  for (const auto& c : cases) {
    EXPECT_EQ(BackingBlock(c.block), c.position) << c.block;
    EXPECT_EQ(testing::PackageBlockPosition(c.block), c.position) << "builder, block " << c.block;
  }
  // 7 shares no factor with 170, so the sweep reaches every place within a group of 170 blocks
  // while testing a seventh of the numbers. The range also crosses 28900 and its double, 57800.
  for (uint64_t b = 0; b < 60000; b += 7) ASSERT_EQ(BackingBlock(b), testing::PackageBlockPosition(b)) << b;
  // 4913000 is 170 cubed, the next power after the 170 and 28900 tested above.
  EXPECT_EQ(BackingBlock(4913000), testing::PackageBlockPosition(4913000));
}

TEST_F(PackageReaderTest, OpenRefusesWhatIsNotAPackageFile) {
  testing::WriteFile(dir_ / "short", std::string(1023, 'C'));
  // Starts with the right three letters, but the fourth byte is zero where the accepted magic "CON
  // " has a space. Comparing only three bytes would let it through.
  std::string con0(1024, '\0');
  con0.replace(0, 3, "CON");
  testing::WriteFile(dir_ / "con0", con0);
  fs::create_directory(dir_ / "folder");
  testing::WriteFile(dir_ / "real", std::string(2000, '\0'));
  fs::create_symlink(dir_ / "real", dir_ / "link");
  // An ordinary open of a FIFO for reading blocks until a writer appears, and none ever does here.
  // The reader has to refuse it by its kind, or the test would hang.
  ASSERT_EQ(mkfifo((dir_ / "fifo").c_str(), 0600), 0);
  // A link is followed only to a regular file; a chain of links to one is read as well.
  fs::create_symlink("link", dir_ / "link_to_link");
  fs::create_directory_symlink(dir_ / "folder", dir_ / "link_to_folder");
  fs::create_symlink(dir_ / "fifo", dir_ / "link_to_fifo");
  fs::create_symlink(dir_ / "gone", dir_ / "dangling");

  // The statuses split by how far Open gets: OpenFailed when the path does not end at a regular
  // file, NotPackage when it does but the content is refused. "link" gives NotPackage because it
  // was followed to "real", which holds 2000 zero bytes.
  const struct {
    const char* name;
    StfsStatus status;
    const char* message;
  } cases[] = {
      {"missing", StfsStatus::OpenFailed, "not a file"},        {"folder", StfsStatus::OpenFailed, "not a file"},
      {"fifo", StfsStatus::OpenFailed, "not a file"},
      {"link_to_folder", StfsStatus::OpenFailed, "not a file"}, {"link_to_fifo", StfsStatus::OpenFailed, "not a file"},
      {"dangling", StfsStatus::OpenFailed, "not a file"},       {"link", StfsStatus::NotPackage, "missing STFS header"},
      {"link_to_link", StfsStatus::NotPackage, "missing STFS header"},
      {"short", StfsStatus::NotPackage, "missing STFS header"}, {"con0", StfsStatus::NotPackage, "missing STFS header"},
      {"real", StfsStatus::NotPackage, "missing STFS header"},
  };
  for (const auto& c : cases) {
    const StfsResult r = pkg_.Open(dir_ / c.name);
    EXPECT_EQ(r.status, c.status) << c.name;
    EXPECT_EQ(r.message, c.message) << c.name;
  }
}

// A package given through a link to it (a download kept elsewhere) is read as the file it names.
TEST_F(PackageReaderTest, OpenReadsAPackageThroughALinkToIt) {
  PackageBuilder b;
  b.title_id = 0x58411234;
  const fs::path real = Write(b);
  fs::create_symlink(real, dir_ / "linked.pkg");
  const StfsResult r = pkg_.Open(dir_ / "linked.pkg");
  ASSERT_TRUE(r.ok()) << r.message;
  EXPECT_EQ(pkg_.title_id(), 0x58411234u);
  // The expected size comes from the real path. A symbolic link's own length is that of its target
  // path, so a reader that measured the link would fail here.
  EXPECT_EQ(pkg_.file_size(), fs::file_size(real));
}

TEST_F(PackageReaderTest, OpenRecordsIdentityForEachMagic) {
  for (const char* magic : {"CON ", "LIVE", "PIRS"}) {
    PackageBuilder b;
    b.magic = magic;
    b.title_id = 0x58411234;
    b.content_type = 0x000B0000;
    // The bytes run from 1 to 20, all different, so an id read from a shifted offset or in reverse
    // order cannot compare equal.
    for (int i = 0; i < 20; ++i) b.content_id[i] = uint8_t(i + 1);
    b.display_name = u"Pugilon";
    ASSERT_TRUE(pkg_.Open(Write(b)).ok()) << magic;
    EXPECT_EQ(pkg_.title_id(), 0x58411234u);
    EXPECT_EQ(pkg_.content_type(), 0x000B0000u);
    EXPECT_EQ(pkg_.content_id(), b.content_id);
    EXPECT_EQ(pkg_.display_name(), u"Pugilon");
    EXPECT_EQ(pkg_.file_size(), fs::file_size(dir_ / "p.pkg"));
  }
}

TEST_F(PackageReaderTest, DisplayNameNeedsTheWholeFieldAndStopsAtZeroOr128Units) {
  PackageBuilder b;
  b.display_name = u"Name";
  std::vector<uint8_t> image = b.Build();
  // Writes the first n bytes of the image and opens the result; n must not exceed the image size.
  auto write_first = [&](size_t n) {
    testing::WriteFile(dir_ / "d", std::string(image.begin(), image.begin() + std::ptrdiff_t(n)));
    return pkg_.Open(dir_ / "d");
  };
  // The field ends at byte 1297: 128 UTF-16 units take 256 bytes, which puts its start at 1041.
  // With one byte missing, Open still succeeds but leaves the name empty, although all of "Name"
  // is present in the file.
  ASSERT_TRUE(write_first(1296).ok());
  EXPECT_TRUE(pkg_.display_name().empty());
  ASSERT_TRUE(write_first(1297).ok());
  EXPECT_EQ(pkg_.display_name(), u"Name");

  // 200 units are more than the field holds, so no zero ends the name and the limit of 128 units
  // has to.
  std::u16string long_name(200, u'a');
  b.display_name = long_name;
  ASSERT_TRUE(pkg_.Open(Write(b)).ok());
  EXPECT_EQ(pkg_.display_name(), std::u16string(128, u'a'));
}

TEST_F(PackageReaderTest, ReopeningStartsFromAClearedReader) {
  PackageBuilder b;
  b.title_id = 7;
  b.AddFile("a.bin", "hello");
  ASSERT_TRUE(OpenAndRead(b).ok());
  ASSERT_EQ(pkg_.entries().size(), 1u);
  // Ten bytes are too few for a header, so nothing new can overwrite the old values. The zeros
  // below, in place of title 7, one entry and 5 bytes, must come from clearing.
  testing::WriteFile(dir_ / "junk", std::string(10, 'x'));
  EXPECT_EQ(pkg_.Open(dir_ / "junk").status, StfsStatus::NotPackage);
  EXPECT_EQ(pkg_.title_id(), 0u);
  EXPECT_TRUE(pkg_.entries().empty());
  EXPECT_EQ(pkg_.total_file_bytes(), 0u);
  EXPECT_EQ(pkg_.file_count(), 0u);
}

TEST_F(PackageReaderTest, HeaderAndVolumeChecks) {
  // All of these fields are judged by ReadFileTable, so Open succeeds in each case. The limits are
  // tested on both sides: 1 MiB of header and 4096 table blocks pass, one more fails, and zero
  // fails for both. Flags 1 and 0xFF pass while 0 does not, so the reader must not compare the
  // whole byte with 1.
  const struct {
    const char* what;
    uint32_t header_size;
    uint8_t descriptor;
    uint8_t flags;
    uint32_t table_blocks;
    StfsStatus status;
    const char* message;
  } cases[] = {
      {"header size 0", 0, 0x24, 1, 1, StfsStatus::Corrupt, "invalid header size"},
      {"header size 1 MiB", 0x100000, 0x24, 1, 1, StfsStatus::Ok, ""},
      {"header size past 1 MiB", 0x100001, 0x24, 1, 1, StfsStatus::Corrupt, "invalid header size"},
      {"descriptor 0x25", 0x971A, 0x25, 1, 1, StfsStatus::Unsupported, "unknown volume descriptor"},
      {"read/write layout", 0x971A, 0x24, 0, 1, StfsStatus::Unsupported, "read/write package layout"},
      {"other flag bits", 0x971A, 0x24, 0xFF, 1, StfsStatus::Ok, ""},
      {"table of 0 blocks", 0x971A, 0x24, 1, 0, StfsStatus::Corrupt, "invalid file table size"},
      {"table of 4096 blocks", 0x971A, 0x24, 1, 4096, StfsStatus::Ok, ""},
      {"table of 4097 blocks", 0x971A, 0x24, 1, 4097, StfsStatus::Corrupt, "invalid file table size"},
  };
  for (const auto& c : cases) {
    PackageBuilder b;
    b.header_size = c.header_size;
    b.descriptor_size = c.descriptor;
    b.block_flags = c.flags;
    b.table_blocks = uint16_t(c.table_blocks);
    if (c.table_blocks > 4096) b.table_blocks = 1;  // the builder lays out one block; the field says 4097
    std::vector<uint8_t> image = b.Build();
    // The count is stored low byte first: 4097 is 0x1001, written as 0x01 and then 0x10. Patching
    // after Build lets the field disagree with the blocks laid out.
    image[0x37C] = uint8_t(c.table_blocks);
    image[0x37D] = uint8_t(c.table_blocks >> 8);
    testing::WriteFile(dir_ / "h", std::string(image.begin(), image.end()));
    ASSERT_TRUE(pkg_.Open(dir_ / "h").ok()) << c.what;
    const StfsResult r = pkg_.ReadFileTable();
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.message, c.message) << c.what;
    if (c.status == StfsStatus::Ok) {
      EXPECT_EQ(pkg_.data_start(), b.DataStart()) << c.what;
    }
  }
}

TEST_F(PackageReaderTest, FileTableOutsideThePackage) {
  PackageBuilder b;
  b.table_blocks = 2;
  b.AddFile("a", "x");
  std::vector<uint8_t> image = b.Build();
  // Cut the package one byte into the end of the second table block (data block 1).
  image.resize(b.BlockOffset(1) + 4095);
  testing::WriteFile(dir_ / "t", std::string(image.begin(), image.end()));
  ASSERT_TRUE(pkg_.Open(dir_ / "t").ok());
  const StfsResult r = pkg_.ReadFileTable();
  EXPECT_EQ(r.status, StfsStatus::Corrupt);
  EXPECT_EQ(r.message, "file table is outside the package");

  std::vector<uint8_t> small = PackageBuilder().Build();
  small[0x37E] = small[0x37F] = small[0x380] = 0xFF;  // first table block 0xFFFFFF
  testing::WriteFile(dir_ / "far", std::string(small.begin(), small.end()));
  ASSERT_TRUE(pkg_.Open(dir_ / "far").ok());
  EXPECT_EQ(pkg_.ReadFileTable().message, "file table is outside the package");
}

TEST_F(PackageReaderTest, NameLengthUpTo40) {
  PackageBuilder ok;
  ok.AddFile(std::string(40, 'n'), "data");
  ASSERT_TRUE(OpenAndRead(ok).ok());
  EXPECT_EQ(pkg_.entries().at(0).path, std::string(40, 'n'));

  // The stored name stays at 40 characters; only the length in the flags byte grows. That length
  // sits in the low six bits, so 63 is the largest it can state, giving 0x7F together with 0x40.
  for (uint8_t length : {41, 50, 63}) {
    PackageBuilder b;
    testing::PackageEntry e;
    e.name = std::string(40, 'n');
    e.raw_flags = uint8_t(length | 0x40);
    b.Add(e);
    const StfsResult r = OpenAndRead(b);
    EXPECT_EQ(r.status, StfsStatus::Corrupt) << int(length);
    EXPECT_EQ(r.message, "invalid entry name length") << int(length);
  }
}

TEST_F(PackageReaderTest, BuildsPathsInTableOrderAndSkipsFreeSlots) {
  PackageBuilder b;
  // A file listed before its folder, a free slot in between, nested folders.
  b.AddFile("inner.txt", "inner", 3, 1);
  // The free slot still takes an index: inner.txt is 0, this slot 1, top 2, sub 3, empty.bin 4 and
  // root.bin 5. The parent 3 given to inner.txt therefore names sub, which is added later.
  b.AddFreeSlot();
  const uint16_t top = b.AddFolder("top");
  b.AddFolder("sub", top);
  b.AddFile("empty.bin", "", 3);
  b.AddFile("root.bin", std::string(5000, 'r'));

  ASSERT_TRUE(OpenAndRead(b).ok());
  const auto& e = pkg_.entries();
  ASSERT_EQ(e.size(), 5u);
  EXPECT_EQ(e[0].path, "top/sub/inner.txt");
  // The file table takes data block 0, so the first file's data starts at block 1.
  EXPECT_EQ(e[0].first_block, 1u);
  EXPECT_EQ(e[0].size, 5u);
  EXPECT_FALSE(e[0].folder);
  EXPECT_EQ(e[1].path, "top");
  EXPECT_TRUE(e[1].folder);
  EXPECT_EQ(e[1].size, 0u);
  EXPECT_EQ(e[2].path, "top/sub");
  EXPECT_EQ(e[3].path, "top/sub/empty.bin");
  EXPECT_EQ(e[3].size, 0u);
  EXPECT_EQ(e[4].path, "root.bin");
  EXPECT_EQ(pkg_.file_count(), 3u);  // empty file counted, folders not
  EXPECT_EQ(pkg_.total_file_bytes(), 5005u);
}

TEST_F(PackageReaderTest, NestingDepth) {
  // Builds a chain in which each folder's index becomes the parent of the next, with one file at
  // the bottom.
  auto nested = [](int folders) {
    PackageBuilder b;
    uint16_t parent = testing::kRootFolder;
    for (int i = 0; i < folders; ++i) parent = b.AddFolder("d" + std::to_string(i), parent);
    b.AddFile("leaf", "x", parent);
    return b;
  };
  ASSERT_TRUE(OpenAndRead(nested(32)).ok());
  EXPECT_EQ(pkg_.entries().back().path.substr(0, 6), "d0/d1/");
  // 32 folders, d0 to d31, put 32 separators in front of "leaf"; this is the deepest nesting
  // accepted.
  EXPECT_EQ(std::count(pkg_.entries().back().path.begin(), pkg_.entries().back().path.end(), '/'), 32);

  const StfsResult deep = OpenAndRead(nested(33));
  EXPECT_EQ(deep.status, StfsStatus::Corrupt);
  EXPECT_EQ(deep.message, "directories are nested too deeply");

  // Slot 0 names slot 1 as its parent and slot 1 names slot 0, so walking upwards never reaches
  // the root. The depth limit is what ends the walk, hence the same message as for 33 real levels.
  PackageBuilder loop;
  testing::PackageEntry a;
  a.name = "a";
  a.folder = true;
  a.parent = 1;
  testing::PackageEntry b = a;
  b.name = "b";
  b.parent = 0;
  loop.Add(a);
  loop.Add(b);
  const StfsResult cycle = OpenAndRead(loop);
  EXPECT_EQ(cycle.status, StfsStatus::Corrupt);
  EXPECT_EQ(cycle.message, "directories are nested too deeply");
}

TEST_F(PackageReaderTest, RefusesUnsafeNames) {
  // The second column is the name as the message prints it, with one question mark for each byte
  // outside printable ASCII, so the two bytes C3 A9 become two. Device names are refused in either
  // case, with an extension, and with spaces before the dot or at the end.
  const struct {
    std::string name;
    std::string shown;
  } unsafe[] = {
      {"con.txt", "con.txt"},
      {"Aux", "Aux"},
      {"lpt5.log", "lpt5.log"},
      {"CONOUT$", "CONOUT$"},
      {"NUL .txt", "NUL .txt"},
      {"conin$", "conin$"},
      {"com9", "com9"},
      {"prn ", "prn "},
      {"..", ".."},
      {".", "."},
      {"name.", "name."},
      {"name ", "name "},
      {"a/b", "a/b"},
      {"a\\b", "a\\b"},
      {"c:x", "c:x"},
      {"w*", "w*"},
      {"q?", "q?"},
      {"\"q\"", "\"q\""},
      {"<a>", "<a>"},
      {"p|q", "p|q"},
      {"bad\x7F", "bad?"},
      {"hi\xC3\xA9", "hi??"},
      {std::string("t\tb"), "t?b"},
  };
  for (const auto& c : unsafe) {
    EXPECT_FALSE(IsSafeStfsName(c.name)) << c.shown;
    PackageBuilder b;
    const uint16_t top = b.AddFolder("ok");
    b.AddFile(c.name, "x", top);
    const StfsResult r = OpenAndRead(b);
    EXPECT_EQ(r.status, StfsStatus::Unsafe) << c.shown;
    // The message carries the entry's own name, without the "ok/" of the folder it lies in.
    EXPECT_EQ(r.message, "unsafe entry name: " + c.shown);
    // An unsafe folder name above a safe file is refused as well.
    PackageBuilder f;
    const uint16_t bad = f.AddFolder(c.name);
    f.AddFile("file", "x", bad);
    EXPECT_EQ(OpenAndRead(f).status, StfsStatus::Unsafe) << c.shown;
  }
  // Near misses that must stay accepted: CONSOLE merely begins with a device name, COM0 and COM10
  // lie outside COM1 to COM9, LPT has no digit, and ".cfg" has nothing before its dot.
  for (const char* name : {"CONSOLE", "COM0", "COM10", "LPT", ".cfg", " .cfg", "a b", "default.xex", "x~!@#$%^&()"}) {
    EXPECT_TRUE(IsSafeStfsName(name)) << name;
    PackageBuilder b;
    b.AddFile(name, "x");
    EXPECT_TRUE(OpenAndRead(b).ok()) << name;
  }
}

TEST_F(PackageReaderTest, ParentMustBeAFolderInUse) {
  // Slot 0 is the file and slot 1 the free one. A table of one block has 4096 / 64 = 64 slots,
  // numbered 0 to 63, which makes 64 the first index past it.
  const struct {
    const char* what;
    uint16_t parent;
  } cases[] = {{"a file", 0}, {"a free slot", 1}, {"past the table", 64}, {"far past the table", 0xFFFE}};
  for (const auto& c : cases) {
    PackageBuilder b;
    b.AddFile("file", "x");
    b.AddFreeSlot();
    testing::PackageEntry child;
    child.name = "child";
    child.parent = c.parent;
    b.Add(child);
    const StfsResult r = OpenAndRead(b);
    EXPECT_EQ(r.status, StfsStatus::Corrupt) << c.what;
    EXPECT_EQ(r.message, "entry has no parent directory: child") << c.what;
  }
}

TEST_F(PackageReaderTest, FragmentedAndTruncatedFiles) {
  {
    // A file that fits in one block has no next block to find, so it is accepted even when not
    // marked consecutive. The next case is one byte longer, needs a second block and is refused.
    PackageBuilder b;
    b.AddFile("one-block", std::string(4096, 'a'));
    b.entries.back().consecutive = false;
    ASSERT_TRUE(OpenAndRead(b).ok());
  }
  {
    PackageBuilder b;
    const uint16_t d = b.AddFolder("d");
    b.AddFile("big", std::string(4097, 'a'), d);
    b.entries.back().consecutive = false;
    const StfsResult r = OpenAndRead(b);
    EXPECT_EQ(r.status, StfsStatus::Unsupported);
    EXPECT_EQ(r.message, "fragmented file: d/big");
  }
  PackageBuilder b;
  b.AddFile("tail", std::string(5000, 't'));
  std::vector<uint8_t> image = b.Build();
  // The file takes blocks 1 and 2, with 5000 - 4096 = 904 bytes in the second. Without padding
  // after them, dropping one byte of the image cuts into the file itself.
  ASSERT_EQ(image.size(), b.BlockOffset(2) + 5000 - 4096);  // ends exactly with the file's last byte
  testing::WriteFile(dir_ / "exact", std::string(image.begin(), image.end()));
  ASSERT_TRUE(pkg_.Open(dir_ / "exact").ok());
  EXPECT_TRUE(pkg_.ReadFileTable().ok());
  testing::WriteFile(dir_ / "short", std::string(image.begin(), image.end() - 1));
  ASSERT_TRUE(pkg_.Open(dir_ / "short").ok());
  const StfsResult r = pkg_.ReadFileTable();
  EXPECT_EQ(r.status, StfsStatus::Corrupt);
  EXPECT_EQ(r.message, "package is truncated: tail");
  EXPECT_TRUE(pkg_.entries().empty());

  // A huge declared size or a block number past 24 bits is refused the same way.
  PackageBuilder huge;
  testing::PackageEntry e;
  e.name = "huge";
  e.size = 0xFFFFFFFF;
  e.first_block = 1;
  huge.Add(e);
  EXPECT_EQ(OpenAndRead(huge).message, "package is truncated: huge");
  // Two blocks from 0xFFFFFE would end at 0x1000000, just past what 24 bits can count. The entry
  // is reused with its name, so the message still says "huge".
  PackageBuilder end;
  e.size = 4096 * 2;
  e.first_block = 0xFFFFFF - 1;
  end.Add(e);
  EXPECT_EQ(OpenAndRead(end).message, "package is truncated: huge");
}

TEST_F(PackageReaderTest, FailureKeepsOnlyEntriesAcceptedBeforeIt) {
  PackageBuilder b;
  b.AddFile("first", "1");
  b.AddFile("second", "2");
  b.AddFile("con", "3");
  b.AddFile("fourth", "4");
  const StfsResult r = OpenAndRead(b);
  EXPECT_EQ(r.status, StfsStatus::Unsafe);
  // "con" is refused in third place, so the two files before it remain and "fourth" is not
  // reached. A non-empty list is therefore no sign of success; the result has to be checked.
  ASSERT_EQ(pkg_.entries().size(), 2u);
  EXPECT_EQ(pkg_.entries()[1].path, "second");
}

TEST_F(PackageReaderTest, FailedOpenLeavesNoUsableFile) {
  // A whole package behind a wrong magic: the header and file table are readable, but the open failed.
  PackageBuilder b;
  b.magic = "NOPE";
  b.title_id = 9;
  b.AddFile("a.bin", "hello");
  PackageBuilder good;
  good.AddFile("b.bin", "bye");
  const StfsResult r = pkg_.Open(Write(b));
  ASSERT_EQ(r.status, StfsStatus::NotPackage);
  EXPECT_EQ(r.message, "missing STFS header");
  EXPECT_FALSE(pkg_.is_open());
  // The header had to be read to judge its magic, so the zeros show that a failed Open clears what
  // it read.
  EXPECT_EQ(pkg_.header(), (std::array<uint8_t, kStfsHeaderBytes>{}));
  EXPECT_EQ(pkg_.file_size(), 0u);
  EXPECT_EQ(pkg_.ReadFileTable().status, StfsStatus::Corrupt);
  EXPECT_TRUE(pkg_.entries().empty());

  // The same after a failed open that follows a good one.
  ASSERT_TRUE(OpenAndRead(good).ok());
  ASSERT_TRUE(pkg_.is_open());
  // The separate name leaves p.pkg, the good package opened just before, untouched on disk.
  EXPECT_EQ(pkg_.Open(Write(b, "bad.pkg")).status, StfsStatus::NotPackage);
  EXPECT_FALSE(pkg_.is_open());
  EXPECT_EQ(pkg_.ReadFileTable().status, StfsStatus::Corrupt);
  EXPECT_TRUE(pkg_.entries().empty());
}

TEST_F(PackageReaderTest, ReadFileTableOnAClosedReaderFails) {
  StfsPackage closed;
  EXPECT_EQ(closed.ReadFileTable().status, StfsStatus::Corrupt);
}

}  // namespace
}  // namespace pugil
