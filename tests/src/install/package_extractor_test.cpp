/*
 * Checks extraction of an Xbox 360 package to disk and the path helper LexicalRelativePath. Most
 * tests describe a package with PackageBuilder, pass it to Load, which writes, opens and reads it,
 * and then call Extract and compare the files, status, message and progress calls. Load has to
 * come before Extract, because extraction works from the file table held in pkg_. Further tests
 * cover cancelling, failing writes, damaged packages and symbolic links in the target folder.
 */
#include "src/install/package_extractor.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/src/support/full_disk.h"
#include "tests/src/support/package_builder.h"

namespace pugil {
namespace {

namespace fs = std::filesystem;
using testing::FullDisk;
using testing::PackageBuilder;
using testing::ReadFile;
using testing::Snapshot;
using testing::TempDir;

// Makes repeatable pseudo-random bytes with a 32-bit xorshift, so blocks read from the wrong place
// or in the wrong order show up as a mismatch. A state of zero would yield nothing but zeros; the
// added 1 lets seed 0 start from 1. The same size and seed give the same bytes, so tests can call
// it again for the expected content.
std::string Pattern(size_t n, uint32_t seed) {
  std::string s(n, '\0');
  uint32_t x = seed * 2654435761u + 1;
  for (char& c : s) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    c = char(x);
  }
  return s;
}

// Gives each test its own temporary folder, with the package at p.pkg and the output in out. Load
// can be called again within a test to replace the package, but files already extracted stay until
// the test removes them.
class PackageExtractorTest : public ::testing::Test {
 protected:
  // Writes and opens the package, reads its table; extraction goes to out().
  void Load(const PackageBuilder& b) {
    b.Write(package_path());
    // ASSERT macros need a function returning void, which is why Load has no result. A failure
    // leaves Load itself, not the test that called it.
    ASSERT_TRUE(pkg_.Open(package_path()).ok());
    ASSERT_TRUE(pkg_.ReadFileTable().ok());
  }

  // stop_at_call is the zero-based number of the progress call that answers false and so cancels;
  // the default -1 matches no call. With 1, the first call returns true and the second false. A
  // call is recorded before it is answered, so the cancelling one is in calls as well.
  StfsResult Extract(std::vector<std::pair<uint64_t, uint64_t>>* calls = nullptr, int stop_at_call = -1,
                     FileWriter& writer = DiskFileWriter()) {
    int n = 0;
    ExtractProgress progress = [&](uint64_t done, uint64_t total) {
      if (calls) calls->emplace_back(done, total);
      return n++ != stop_at_call;
    };
    return ExtractStfsPackage(pkg_, out(), progress, writer);
  }

  fs::path package_path() const { return dir_ / "p.pkg"; }
  fs::path out() const { return dir_ / "out"; }

  // Members are destroyed in reverse order, so pkg_ goes before the folder that holds its file.
  TempDir dir_;
  StfsPackage pkg_;
};

TEST_F(PackageExtractorTest, EmptyPackageReportsOneProgressCall) {
  Load(PackageBuilder());
  std::vector<std::pair<uint64_t, uint64_t>> calls;
  ASSERT_TRUE(Extract(&calls).ok());
  EXPECT_EQ(calls, (std::vector<std::pair<uint64_t, uint64_t>>{{0, 0}}));
}

TEST_F(PackageExtractorTest, WritesFoldersAndFilesWithTheirBytes) {
  PackageBuilder b;
  const uint16_t media = b.AddFolder("media");
  const uint16_t deep = b.AddFolder("deep", media);
  // 12,305 bytes: three full blocks and a tail of 17 bytes, so the last block must be cut to the
  // file's size.
  const std::string big = Pattern(3 * 4096 + 17, 1);
  b.AddFile("default.xex", Pattern(100, 2));
  b.AddFile("big.bin", big, deep);
  b.AddFile("empty", "", media);
  b.AddFolder("unused");
  Load(b);

  std::vector<std::pair<uint64_t, uint64_t>> calls;
  ASSERT_TRUE(Extract(&calls).ok());
  EXPECT_EQ(ReadFile(out() / "default.xex"), Pattern(100, 2));
  EXPECT_EQ(ReadFile(out() / "media" / "deep" / "big.bin"), big);
  EXPECT_TRUE(fs::is_regular_file(out() / "media" / "empty"));
  EXPECT_EQ(fs::file_size(out() / "media" / "empty"), 0u);
  EXPECT_TRUE(fs::is_directory(out() / "unused"));
  // Three folders (media, media/deep, unused) and three files.
  EXPECT_EQ(Snapshot(out()).size(), 6u);
  // One call before the first entry, then one per run of data; empty files and folders add none.
  const uint64_t total = 100 + big.size();
  EXPECT_EQ(calls, (std::vector<std::pair<uint64_t, uint64_t>>{{0, total}, {100, total}, {total, total}}));
}

TEST_F(PackageExtractorTest, RunsStopAtEvery170Blocks) {
  // A run is a stretch of blocks read in one go, and it ends before a block number divisible by
  // 170. The long file therefore splits after block 169 (692,224 bytes) and has 7,776 bytes left;
  // the crossing file splits between 339 and 340. Progress adds up over both files, so the second
  // one's calls start from 700,000.
  const std::string crossing = Pattern(8192, 3);
  const std::string long_file = Pattern(700000, 4);
  PackageBuilder b;
  b.AddFile("long", long_file, testing::kRootFolder, 1);       // blocks 1..171: runs of 169 and 2 blocks
  b.AddFile("crossing", crossing, testing::kRootFolder, 339);  // blocks 339 and 340
  Load(b);
  std::vector<std::pair<uint64_t, uint64_t>> calls;
  ASSERT_TRUE(Extract(&calls).ok());
  EXPECT_EQ(ReadFile(out() / "long"), long_file);
  EXPECT_EQ(ReadFile(out() / "crossing"), crossing);
  const uint64_t total = 708192;
  EXPECT_EQ(calls, (std::vector<std::pair<uint64_t, uint64_t>>{
                       {0, total}, {169 * 4096, total}, {700000, total}, {700000 + 4096, total}, {total, total}}));
}

TEST_F(PackageExtractorTest, FileAtBlock169AndFileAtBlock0) {
  // 8192 bytes from block 169: one block there, one at block 170, three blocks further on in the file.
  const std::string two = Pattern(8192, 5);
  PackageBuilder b;
  b.AddFile("two", two, testing::kRootFolder, 169);
  Load(b);
  // Two other blocks lie between 169 and 170 in the package, so reading 8,192 bytes straight on
  // from block 169 would return the wrong second half.
  ASSERT_EQ(b.BlockOffset(170), b.BlockOffset(169) + 3 * 4096);
  std::vector<std::pair<uint64_t, uint64_t>> calls;
  ASSERT_TRUE(Extract(&calls).ok());
  EXPECT_EQ(ReadFile(out() / "two"), two);
  EXPECT_EQ(calls, (std::vector<std::pair<uint64_t, uint64_t>>{{0, 8192}, {4096, 8192}, {8192, 8192}}));

  // 700,000 bytes from block 0: 170 blocks, then 3,680 bytes.
  const std::string seven = Pattern(700000, 6);
  PackageBuilder c;
  // Moves the file table out of the way of blocks 0 to 170, which the file takes up.
  c.table_first_block = 400;
  c.AddFile("seven", seven, testing::kRootFolder, 0);
  Load(c);
  // Extract appends to calls, so the first package's entries have to be cleared before comparing.
  calls.clear();
  fs::remove_all(out());
  ASSERT_TRUE(Extract(&calls).ok());
  EXPECT_EQ(ReadFile(out() / "seven"), seven);
  EXPECT_EQ(calls, (std::vector<std::pair<uint64_t, uint64_t>>{{0, 700000}, {696320, 700000}, {700000, 700000}}));
}

// The first progress call comes before anything is created, so refusing it leaves not even the
// output folder. A cancelled result carries no message.
TEST_F(PackageExtractorTest, CancelAtTheFirstCallCreatesNothing) {
  PackageBuilder b;
  b.AddFolder("folder");
  b.AddFile("file", "abc");
  Load(b);
  const StfsResult r = Extract(nullptr, 0);
  EXPECT_EQ(r.status, StfsStatus::Cancelled);
  EXPECT_EQ(r.message, "");
  EXPECT_FALSE(fs::exists(out()));
}

TEST_F(PackageExtractorTest, CancelBetweenRunsStops) {
  PackageBuilder b;
  // 200 blocks cannot fit in one run of at most 170, so the second progress call falls in the
  // middle of this file, wherever it starts.
  b.AddFile("a", Pattern(200 * 4096, 7));
  b.AddFile("b", "later");
  Load(b);
  std::vector<std::pair<uint64_t, uint64_t>> calls;
  const StfsResult r = Extract(&calls, 1);
  EXPECT_EQ(r.status, StfsStatus::Cancelled);
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_FALSE(fs::exists(out() / "b"));
}

TEST_F(PackageExtractorTest, WriteFailures) {
  {
    PackageBuilder b;
    b.AddFolder("taken");
    Load(b);
    fs::create_directories(out());
    testing::WriteFile(out() / "taken", "a file");
    const StfsResult r = Extract();
    EXPECT_EQ(r.status, StfsStatus::WriteFailed);
    // rfind with position 0 tests for a prefix. The rest of the message is the system's own error
    // text, which varies, so it is checked just for being there.
    EXPECT_EQ(r.message.rfind("cannot create taken: ", 0), 0u) << r.message;
    EXPECT_GT(r.message.size(), std::string("cannot create taken: ").size());
  }
  {
    // The file is listed before its folder, whose path is taken by a plain file.
    PackageBuilder b;
    // The 1 is the index of the parent entry, here the folder added next. The extractor has to
    // create a file's parent folders itself, as their entries may come later.
    b.AddFile("f", "x", 1);
    b.AddFolder("taken");
    Load(b);
    fs::remove_all(out());
    fs::create_directories(out());
    testing::WriteFile(out() / "taken", "a file");
    const StfsResult r = Extract();
    EXPECT_EQ(r.status, StfsStatus::WriteFailed);
    EXPECT_EQ(r.message.rfind("cannot create folder for taken/f: ", 0), 0u) << r.message;
  }
  {
    PackageBuilder b;
    b.AddFile("dir", "x");
    Load(b);
    fs::remove_all(out());
    // A folder already stands where the file should go, so opening the file for writing fails.
    fs::create_directories(out() / "dir");
    const StfsResult r = Extract();
    EXPECT_EQ(r.status, StfsStatus::WriteFailed);
    EXPECT_EQ(r.message, "cannot create dir");
  }
}

TEST_F(PackageExtractorTest, FullDiskAndFailedClose) {
  PackageBuilder b;
  b.AddFile("first", Pattern(5000, 8));
  b.AddFile("second", Pattern(5000, 9));
  Load(b);
  // Room for 7,000 bytes: the first file takes 5,000, and the 2,000 left are too few for the
  // second.
  FullDisk full(7000);
  StfsResult r = Extract(nullptr, -1, full);
  EXPECT_EQ(r.status, StfsStatus::WriteFailed);
  EXPECT_EQ(r.message, "cannot write second");
  EXPECT_EQ(ReadFile(out() / "first"), Pattern(5000, 8));

  // There is ample room this time, so the writes succeed and the failure comes from closing the
  // file. A failed close has to count as a failed write, and it stops the extraction at the first
  // file.
  FullDisk bad_close(1 << 20, true);
  r = Extract(nullptr, -1, bad_close);
  EXPECT_EQ(r.status, StfsStatus::WriteFailed);
  EXPECT_EQ(r.message, "cannot finish first");
}

TEST_F(PackageExtractorTest, TruncatedAfterTheTableWasReadStopsWithCorrupt) {
  PackageBuilder b;
  b.AddFile("whole", Pattern(4096, 10));
  b.AddFile("cut", Pattern(3 * 4096, 11));
  Load(b);
  // Cuts the package 100 bytes into the data of "cut". The table is already in memory, so
  // extraction starts normally and notices the loss when it reads that file; the file before it is
  // complete.
  fs::resize_file(package_path(), b.BlockOffset(b.entries[1].first_block) + 100);
  const StfsResult r = Extract();
  EXPECT_EQ(r.status, StfsStatus::Corrupt);
  EXPECT_EQ(r.message, "cannot read cut");
  EXPECT_EQ(ReadFile(out() / "whole"), Pattern(4096, 10));
}

// The second content is shorter, so the exact match also proves that no tail of the first one
// remains.
TEST_F(PackageExtractorTest, LaterEntryWithTheSamePathWins) {
  PackageBuilder b;
  b.AddFile("same", "first version, longer");
  b.AddFile("same", "second");
  Load(b);
  ASSERT_TRUE(Extract().ok());
  EXPECT_EQ(ReadFile(out() / "same"), "second");
}

// An existing plain file is replaced, but a link in a file's place is refused and its target keeps
// its content. The error comes from creating the file, so it is WriteFailed, not the Unsafe used
// for links among the parent folders.
TEST_F(PackageExtractorTest, DoesNotFollowALinkPlantedInTheFolder) {
  PackageBuilder b;
  b.AddFile("victim", "package bytes");
  Load(b);
  testing::WriteFile(dir_ / "outside", "keep me");
  fs::create_directories(out());
  fs::create_symlink(dir_ / "outside", out() / "victim");
  const StfsResult r = Extract();
  EXPECT_EQ(r.status, StfsStatus::WriteFailed);
  EXPECT_EQ(r.message, "cannot create victim");
  EXPECT_EQ(ReadFile(dir_ / "outside"), "keep me");
}

TEST_F(PackageExtractorTest, RefusesToPassThroughALinkBelowTheFolder) {
  const struct {
    const char* link;    // below out(), pointing at dir_/elsewhere
    const char* folder;  // the package's folder entry, if any
    const char* file;    // the package's file, placed in `folder` or at the root
    const char* refused; // the entry the extraction stops at
  } cases[] = {
      {"a", "a", "x.txt", "a"},              // the folder entry itself
      {"a", nullptr, "a/x.txt", "a/x.txt"},  // a file whose parent is the link (listed without its folder)
      {"a/b", "a", "x.txt", nullptr},        // deeper: a/b is a link, the package writes a/x.txt only
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    // remove_all deletes a link itself and does not go into its target, so elsewhere is cleared
    // separately.
    fs::remove_all(out());
    fs::remove_all(dir_ / "elsewhere");
    fs::create_directories(dir_ / "elsewhere");
    // Makes the real folders above the link: out for "a", out/a for "a/b".
    fs::create_directories(fs::path(out() / c.link).parent_path());
    fs::create_directory_symlink(dir_ / "elsewhere", out() / c.link);

    PackageBuilder b;
    if (c.folder != nullptr) {
      // The inner AddFolder runs first, so the folder is listed before its file and the refusal
      // names "a", not "a/x.txt".
      b.AddFile(c.file, "data", b.AddFolder(c.folder));
    } else {
      // "a/x.txt": a file entry under a folder entry listed after it.
      b.AddFile("x.txt", "data", 1);
      b.AddFolder("a");
    }
    Load(b);
    const StfsResult r = Extract();
    if (c.refused == nullptr) {
      EXPECT_TRUE(r.ok()) << r.message;
    } else {
      EXPECT_EQ(r.status, StfsStatus::Unsafe);
      EXPECT_EQ(r.message, std::string("entry leaves the extraction folder: ") + c.refused);
    }
    // Holds for the successful case too: a link the package does not pass through is left alone.
    EXPECT_TRUE(Snapshot(dir_ / "elsewhere").empty());
  }

  // A link two levels down, reached by a file deeper still.
  fs::remove_all(out());
  fs::create_directories(out() / "a");
  fs::create_directory_symlink(dir_ / "elsewhere", out() / "a" / "b");
  PackageBuilder b;
  // Entries are listed as a, a/b, a/b/y. The real folder a is accepted, and extraction stops at
  // the link a/b before it gets to y.
  b.AddFile("y", "data", b.AddFolder("b", b.AddFolder("a")));
  Load(b);
  const StfsResult r = Extract();
  EXPECT_EQ(r.status, StfsStatus::Unsafe);
  EXPECT_EQ(r.message, "entry leaves the extraction folder: a/b");
  EXPECT_TRUE(Snapshot(dir_ / "elsewhere").empty());
}

// The chosen output folder may itself be a link, since the user picked it; the ban covers links
// below it. The empty braces pass no progress callback, which is allowed.
TEST_F(PackageExtractorTest, FolderReachedThroughALinkIsUsed) {
  PackageBuilder b;
  b.AddFile("f", "data", b.AddFolder("sub"));
  Load(b);
  fs::create_directories(dir_ / "real");
  fs::create_directory_symlink(dir_ / "real", dir_ / "via");
  ASSERT_TRUE(ExtractStfsPackage(pkg_, dir_ / "via", {}).ok());
  EXPECT_EQ(ReadFile(dir_ / "real" / "sub" / "f"), "data");
}

TEST_F(PackageExtractorTest, ExtractionAfterAFailedOpenFails) {
  PackageBuilder b;
  b.AddFile("f", "data");
  Load(b);
  b.magic = "NOPE";
  b.Write(dir_ / "bad.pkg");
  // A failed Open also drops the package that was open before, although p.pkg is still intact on
  // disk. Extract must then report that nothing is open and create no folder.
  ASSERT_EQ(pkg_.Open(dir_ / "bad.pkg").status, StfsStatus::NotPackage);
  const StfsResult r = Extract();
  EXPECT_EQ(r.status, StfsStatus::OpenFailed);
  EXPECT_EQ(r.message, "no package is open");
  EXPECT_FALSE(fs::exists(out()));
}

TEST_F(PackageExtractorTest, RelativeFolderIsMadeAbsoluteAndEmptyOneRefused) {
  PackageBuilder b;
  b.AddFile("f", "data");
  Load(b);
  const fs::path cwd = fs::current_path();
  fs::current_path(dir_.path());
  const StfsResult ok = ExtractStfsPackage(pkg_, "rel/./x/../y", {});
  // The current folder belongs to the whole process, so it is restored before the first ASSERT,
  // which could leave the test early.
  fs::current_path(cwd);
  ASSERT_TRUE(ok.ok()) << ok.message;
  EXPECT_EQ(ReadFile(dir_ / "rel" / "y" / "f"), "data");

  const StfsResult r = ExtractStfsPackage(pkg_, "", {});
  EXPECT_EQ(r.status, StfsStatus::WriteFailed);
  EXPECT_EQ(r.message.rfind("invalid extraction folder: ", 0), 0u) << r.message;
}

// Lets the table be written once with backslashes; on systems that use "/" the expected paths are
// converted.
std::string Native(std::string s) {
  for (char& c : s) {
    if (c == '\\') c = fs::path::preferred_separator;
  }
  return s;
}

TEST(LexicalRelativePathTest, Table) {
  const struct {
    const char* path;
    const char* base;
    const char* expected;  // "\" stands for this system's separator
  } cases[] = {
      {"D:\\games\\x\\a.bin", "D:\\games\\x", "a.bin"},
      {"D:\\games\\x\\a.bin", "D:\\games\\x\\", "a.bin"},
      {"D:\\games\\x", "D:\\games\\x", "."},
      {"D:\\games\\y", "D:\\games\\x", "..\\y"},
      {"E:\\x", "D:\\x", ""},
      {"\\\\?\\D:\\games\\x\\a.bin", "\\\\?\\D:\\games\\x", "a.bin"},
      {"\\\\?\\D:\\games\\x\\a.bin", "D:\\games\\x", ""},
      {"D:\\games\\x\\a.bin", "\\\\?\\D:\\games\\x", ""},
      {"D:/games/x/sub/a.bin", "D:\\games\\x", "sub\\a.bin"},
      {"D:\\games\\x", "D:\\games\\x\\..\\..", ""},
      {"D:\\a", "D:\\a\\..\\..\\..", ""},
      {"D:\\games\\x\\C:\\a", "D:\\games\\x", ""},
      {"D:games", "D:\\games", ""},
      {"\\\\server\\share\\a", "\\\\server\\share", "a"},
      {"\\\\server\\share\\a", "\\\\other\\share", ""},
      {"\\\\.\\COM1", "D:\\", ""},
      {"/tmp/out/a/b", "/tmp/out", "a\\b"},
      {"/tmp/out/../etc/passwd", "/tmp/out", "..\\etc\\passwd"},
      {"/tmp/out", "/tmp/out/", "."},
      {"/tmp/out/x", "/tmp/out/./", "x"},
      {"/tmp/other", "/tmp/out", "..\\other"},
      {"rel/a", "/tmp/out", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LexicalRelativePath(c.path, c.base).string(), Native(c.expected)) << c.path << " from " << c.base;
  }
}

}  // namespace
}  // namespace pugil
