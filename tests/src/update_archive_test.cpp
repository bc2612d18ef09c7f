/*
 * Builds small ZIP archives in a temporary folder, unpacks them into a staging folder and compares
 * the files and the message that come back. The fixture carries the path through the code: an
 * archive made by Zip goes to Extract, which returns an empty string for success or the refusal
 * text. Later tests fill the staging folder by hand instead, because the search for the update
 * root, the staging check and the file list work on a folder tree and need no archive. Messages
 * are compared word for word, so a changed text in the updater fails here as well.
 */
#include "launcher_kit/update_archive.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/src/support/temp_folder.h"
#include "tests/src/support/zip_builder.h"
#include "tests/support/case_names.h"
#include "tests/support/child_processes.h"

namespace lumo::update {
namespace {

namespace fs = std::filesystem;
using pugil::testing::ReadFile;
using pugil::testing::TempFolder;
using pugil::testing::WriteFile;
using pugil::testing::WriteZip;
using pugil::testing::ZipEntry;

// The limits in order: unpacked bytes, number of entries, bytes of the archive file. The limit
// tests below pass their own triples in the same order, so swapping two members would still
// compile and quietly change what they test.
constexpr UpdateArchiveLimits kLimits{1073741824, 4096, 536870912};
const std::vector<std::string> kRequired = {"pugil_hd_port.exe"};

class UpdateArchiveTest : public ::testing::Test {
 protected:
  // The path is the same for each call, so a test that needs a second archive beside the first
  // writes that one itself. A failed write is recorded but does not stop the test; the path is
  // returned either way.
  fs::path Zip(const std::vector<ZipEntry>& entries) {
    const fs::path path = temp_ / "update.zip";
    EXPECT_TRUE(WriteZip(path, entries));
    return path;
  }
  // The error text starts as "stale" so that a success which forgets to clear it is noticed: the
  // result must be true exactly when the text is empty. Callers can therefore compare the returned
  // string alone, with "" standing for success.
  std::string Extract(const fs::path& archive, const UpdateArchiveLimits& limits = kLimits) {
    std::string error = "stale";
    const bool ok = ExtractUpdateArchive(archive, staging(), limits, error);
    EXPECT_EQ(ok, error.empty()) << error;
    return error;
  }
  // Two levels below the temporary folder, and the fixture creates neither. Extraction has to make
  // both, and a test can block the upper one with a plain file.
  fs::path staging() const { return temp_ / "work" / "staging"; }

  TempFolder temp_;
};

TEST_F(UpdateArchiveTest, UnpacksStoredDeflatedAndEmptyFiles) {
  // One repeated byte shrinks to very little when deflated, so the entry's packed and unpacked
  // sizes lie far apart and a mix-up of the two would show in the comparison.
  const std::string big(100000, 'z');
  // The names cover both separators: "assets\win\b.txt" must arrive as nested folders, not as one
  // file with backslashes in its name. The name ending in a slash is a folder entry, while
  // "empty.txt" has no bytes either and must still become a file.
  EXPECT_EQ(Extract(Zip({{"pugil_hd_port.exe", "program", ZIP_CM_STORE},
                         {"assets/", ""},
                         {"assets/a.bin", big, ZIP_CM_DEFLATE},
                         {"assets\\win\\b.txt", "b"},
                         {"empty.txt", ""}})),
            "");
  EXPECT_EQ(ReadFile(staging() / "pugil_hd_port.exe"), "program");
  EXPECT_EQ(ReadFile(staging() / "assets" / "a.bin"), big);
  EXPECT_EQ(ReadFile(staging() / "assets" / "win" / "b.txt"), "b");
  EXPECT_TRUE(fs::is_regular_file(staging() / "empty.txt"));
  EXPECT_EQ(fs::file_size(staging() / "empty.txt"), 0u);
}

TEST_F(UpdateArchiveTest, AProgramKeepsTheRightToRunThatTheArchiveGivesIt) {
  // The last number is the Unix mode stored with the entry: 0100000 marks a regular file and the
  // low digits are its permissions. "plain.txt" names no mode and must come out without the right
  // to run.
  EXPECT_EQ(Extract(Zip({{"pugil_hd_port.exe", "program", ZIP_CM_DEFLATE, 0100755},
                         {"tools/new-tool", "#!/bin/sh\n", ZIP_CM_STORE, 0100750},
                         {"setuid-tool", "x", ZIP_CM_STORE, 0104755},
                         {"data.txt", "d", ZIP_CM_DEFLATE, 0100644},
                         {"plain.txt", "p"}})),
            "");
  // Masks the mode down to the three execute bits of owner, group and others: 0750 gives 0110,
  // 0644 gives 0. Read and write bits stay out of the comparison.
  const auto runs = [&](const char* name) {
    return static_cast<unsigned>(fs::status(staging() / name).permissions() & fs::perms::all) & 0111u;
  };
  EXPECT_EQ(runs("pugil_hd_port.exe"), 0111u);
  EXPECT_EQ(runs("tools/new-tool"), 0110u);
  // The right to run, nothing more: never a set-user-id bit.
  EXPECT_EQ(runs("setuid-tool"), 0111u);
  // Needs its own check, because perms::all covers 0777 only and the helper above has already
  // masked the set-user-id bit away.
  EXPECT_EQ(fs::status(staging() / "setuid-tool").permissions() & fs::perms::set_uid, fs::perms::none);
  EXPECT_EQ(runs("data.txt"), 0u);
  EXPECT_EQ(runs("plain.txt"), 0u);
}

TEST_F(UpdateArchiveTest, ALargeArchiveIsUnpackedFromItsFileWithoutHoldingIt) {
  constexpr size_t kEntryBytes = 64u << 20;
  // Declared outside the block so that only the path outlives it. The 64 MiB string is released at
  // the closing brace, before the process is forked.
  fs::path archive;
  {
    std::string big(kEntryBytes, '\0');
    uint32_t state = 7;
    // Sets one byte in each 4096, 16384 in all, so the entry is not a single run of zeros. The
    // arithmetic wraps modulo 2^32, which is defined for unsigned values, and the fixed start
    // gives the same bytes on each run.
    for (size_t i = 0; i < big.size(); i += 4096) big[i] = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
    archive = Zip({{"pugil_hd_port.exe", "program"}, {"big.bin", big, ZIP_CM_STORE}});
  }
  // In a process of its own, whose peak memory tells what the unpacking held at once.
  const pid_t child = ::fork();
  if (child == 0) {
    pugil::testing::SetChildSignals();
    // The peak is a high-water mark that does not fall when memory is freed. In the parent,
    // building the 64 MiB entry has already raised it, which would hide a later growth; the child
    // compares its own mark before and after.
    rusage before {};
    ::getrusage(RUSAGE_SELF, &before);
    std::string error;
    // Leaves with _exit, here and below, so that the child neither runs the exit handlers nor
    // returns into the test runner and repeats the remaining tests. The exit code is its only
    // report to the parent.
    if (!ExtractUpdateArchive(archive, staging(), kLimits, error)) ::_exit(2);
    // The allowed growth is 16 * 1024 KiB, or 16 MiB. That is a quarter of the 64 MiB entry, so
    // holding the entry or the archive whole goes well past it, while ordinary buffers fit.
    rusage after {};
    ::getrusage(RUSAGE_SELF, &after);
    // ru_maxrss counts KiB.
    ::_exit(after.ru_maxrss - before.ru_maxrss < 16 * 1024 ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The exit code has a meaning only after a normal exit. A child ended by a signal stops the test
  // here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "2: the unpacking failed; 1: it held the archive or the entry in memory";
  // Shows that the low peak did not come from leaving work undone: the child wrote the entry at
  // its full length.
  EXPECT_EQ(fs::file_size(staging() / "big.bin"), kEntryBytes);
}

TEST_F(UpdateArchiveTest, OverwritesStagedFilesOfTheSamePathAndLeavesOthers) {
  // Both files are there before the extraction. The archive names only one of them, so unpacking
  // must not clear the folder first.
  WriteFile(staging() / "keep.txt", "kept");
  WriteFile(staging() / "a.txt", "old");
  EXPECT_EQ(Extract(Zip({{"a.txt", "new"}})), "");
  EXPECT_EQ(ReadFile(staging() / "a.txt"), "new");
  EXPECT_EQ(ReadFile(staging() / "keep.txt"), "kept");
}

// One row of the refusal table: a title for the test output, the entries to pack, and the exact
// message expected.
struct RefusedArchive {
  const char* title;
  std::vector<ZipEntry> entries;
  std::string message;
};

// GoogleTest finds this overload through the type's namespace and prints the title instead of the
// bytes of the struct.
void PrintTo(const RefusedArchive& c, std::ostream* os) { *os << c.title; }

// Joins the archive helpers of the fixture with the table parameter, so a new refusal needs a row
// and no new test body.
class RefusedArchives : public UpdateArchiveTest, public ::testing::WithParamInterface<RefusedArchive> {};

TEST_P(RefusedArchives, WithTheirMessage) {
  EXPECT_EQ(Extract(Zip(GetParam().entries)), GetParam().message);
}

// A backslash counts as a separator in the traversal row, and a drive letter is refused even
// without a slash after it. Device names are caught inside a folder and with an extension. Paths
// are compared without regard to case, and the message quotes the later spelling, tool/A.TXT.
// Folder entries are reported without their final slash: "logs/" becomes "logs". In the link row,
// mode 0120777 marks a symbolic link and the entry's bytes are its target. The last row's fifth
// member is the password that encrypts the entry.
INSTANTIATE_TEST_SUITE_P(
    Table, RefusedArchives,
    ::testing::Values(
        RefusedArchive{"traversal", {{"ok.txt", "x"}, {"..\\evil.txt", "x"}},
                       "The update archive contains an unsafe path (path traversal)."},
        RefusedArchive{"drive", {{"D:evil.txt", "x"}}, "The update archive contains an unsafe path (drive-qualified path)."},
        RefusedArchive{"absolute", {{"/etc/x", "x"}}, "The update archive contains an unsafe path (absolute path)."},
        RefusedArchive{"device", {{"bin/con.txt", "x"}}, "The update archive contains an unsafe path (reserved path name)."},
        RefusedArchive{"protected file", {{"assets/x.LOG", "x"}}, "The update archive contains a protected path: assets/x.LOG."},
        RefusedArchive{"protected folder", {{"logs/", ""}}, "The update archive contains a protected path: logs."},
        RefusedArchive{"same path by case", {{"Tool/a.txt", "1"}, {"tool/A.TXT", "2"}},
                       "The update archive contains the same path twice: tool/A.TXT."},
        RefusedArchive{"folder beside a file", {{"a", "1"}, {"a/", ""}}, "The update archive contains the same path twice: a."},
        RefusedArchive{"link", {{"bin/link", "/etc/passwd", ZIP_CM_STORE, 0120777}},
                       "The update archive contains a symbolic link: bin/link."},
        RefusedArchive{"encrypted", {{"secret.txt", "hidden", ZIP_CM_DEFLATE, std::nullopt, "password"}},
                       "The update archive uses an unsupported entry."}), ::pugil::testing::CaseName());

TEST_F(UpdateArchiveTest, MethodsOtherThanStoredAndDeflatedAreRefused) {
  for (const int32_t method : {ZIP_CM_BZIP2, ZIP_CM_XZ}) {
    // The ZIP library may be built without these codecs. The 1 asks whether it can compress with
    // the method, since the archive has to be written before it can be refused.
    if (!zip_compression_method_supported(method, 1)) continue;
    EXPECT_EQ(Extract(Zip({{"a.txt", std::string(1000, 'q'), method}})), "The update archive uses an unsupported entry.")
        << method;
  }
}

TEST_F(UpdateArchiveTest, ArchiveSizeAndEntryCountLimitsAreInclusive) {
  // Three entries but two files: the folder counts towards the entry limit, so a limit of 2 is
  // refused below.
  const fs::path archive = Zip({{"a/", ""}, {"a/b.txt", "bb"}, {"c.txt", "c"}});
  const uint64_t size = fs::file_size(archive);
  // Both limits are met exactly here, with 3 entries and the true file size. Each of the next two
  // calls lowers just one of them by one, so each message can have only one cause.
  EXPECT_EQ(Extract(archive, {1000, 3, size}), "");
  EXPECT_EQ(Extract(archive, {1000, 3, size - 1}), "The downloaded update is too large.");
  EXPECT_EQ(Extract(archive, {1000, 2, size}), "The update archive holds too many files.");
}

TEST_F(UpdateArchiveTest, TooManyEntriesAreRefusedBeforeAnyFileIsWritten) {
  fs::remove_all(staging());
  EXPECT_EQ(Extract(Zip({{"a.txt", "a"}, {"b.txt", "b"}}), {1000, 1, 1 << 20}),
            "The update archive holds too many files.");
  // is_empty throws for a path that does not exist, so this also shows that the staging folder is
  // made before the entries are counted.
  EXPECT_TRUE(fs::is_empty(staging()));
}

TEST_F(UpdateArchiveTest, UnpackedSizeLimitCountsFilesOnlyAndIsInclusive) {
  // The two files hold 600 + 400 = 1000 bytes and the folder adds none. A limit of 1000 therefore
  // passes and 999 is refused.
  const fs::path archive = Zip({{"x/", ""}, {"x/a.bin", std::string(600, 'a')}, {"b.bin", std::string(400, 'b')}});
  EXPECT_EQ(Extract(archive, {1000, 10, 1 << 20}), "");
  EXPECT_EQ(Extract(archive, {999, 10, 1 << 20}), "The update archive is too large when unpacked.");
  // The first file alone exceeds this limit, 600 against 599, whereas at 999 it takes both files
  // together.
  EXPECT_EQ(Extract(archive, {599, 10, 1 << 20}), "The update archive is too large when unpacked.");
}

TEST_F(UpdateArchiveTest, BrokenArchivesAreRefused) {
  WriteFile(temp_ / "empty.zip", "");
  EXPECT_EQ(Extract(temp_ / "empty.zip"), "The downloaded update is not a valid ZIP archive.");
  WriteFile(temp_ / "text.zip", "this is not an archive at all, not even close to one");
  EXPECT_EQ(Extract(temp_ / "text.zip"), "The downloaded update is not a valid ZIP archive.");
  // A file that cannot be opened has a message of its own, apart from one that opens but is no
  // archive.
  EXPECT_EQ(Extract(temp_ / "missing.zip"), "Cannot read the downloaded update.");

  // A stored entry whose bytes no longer match their CRC-32.
  const std::string payload = "0123456789abcdefghij";
  // Stored, not deflated, so that the payload stands in the archive byte for byte and can be found
  // by a plain search.
  std::string bytes = ReadFile(Zip({{"a.txt", payload, ZIP_CM_STORE}}));
  const size_t at = bytes.find(payload);
  // Must stop the test when nothing is found, because the next line would index from npos.
  ASSERT_NE(at, std::string::npos);
  // Turns the payload's '3' into an 'X'. The length stays the same, so the offsets in the archive
  // still hold and the checksum is all that disagrees.
  bytes[at + 3] = 'X';
  WriteFile(temp_ / "damaged.zip", bytes);
  EXPECT_EQ(Extract(temp_ / "damaged.zip"), "The update archive is damaged.");
}

TEST_F(UpdateArchiveTest, AStagingFolderThatCannotBeMadeIsReported) {
  // A plain file takes the name of the staging folder's parent, so creating the folder below it
  // has to fail.
  WriteFile(temp_ / "work", "a file where the folder should be");
  EXPECT_EQ(Extract(Zip({{"a.txt", "a"}})), "Cannot create the update staging folder.");
}

TEST_F(UpdateArchiveTest, AFolderInTheWayOfAFileCannotBeWritten) {
  // The entry's own path is already a folder, which extraction must report by name and not replace
  // with a file.
  fs::create_directories(staging() / "a.txt");
  EXPECT_EQ(Extract(Zip({{"a.txt", "a"}})), "Cannot write the update file a.txt.");
}

TEST_F(UpdateArchiveTest, ANameThatIsNotUtf8EndsTheExtraction) {
  std::string error;
  // 0xE9 opens a three-byte UTF-8 sequence, but a full stop follows, so the name does not decode.
  // This leaves by an exception and not by a message, which is why the Extract helper is not used.
  EXPECT_ANY_THROW(ExtractUpdateArchive(Zip({{"caf\xE9.txt", "x"}}), staging(), kLimits, error));
}

// ---- Update root ----

TEST_F(UpdateArchiveTest, TheRootIsTheStagingFolderOrItsOneWrappingFolder) {
  fs::path root;
  std::string error;
  WriteFile(staging() / "pugil_hd_port.exe", "p");
  EXPECT_TRUE(FindUpdateRoot(staging(), kRequired, root, error));
  EXPECT_EQ(root, staging());

  // Starts afresh, since the program at the top level would otherwise be found before the wrapping
  // folder is looked into.
  fs::remove_all(staging());
  WriteFile(staging() / "PugilonHD" / "pugil_hd_port.exe", "p");
  EXPECT_TRUE(FindUpdateRoot(staging(), kRequired, root, error)) << error;
  EXPECT_EQ(root, staging() / "PugilonHD");

  // The wrapping folder is accepted only while it is alone in the staging folder. With a file
  // beside it the search stays at the top level, where the program is missing.
  WriteFile(staging() / "readme.txt", "beside the folder");
  EXPECT_FALSE(FindUpdateRoot(staging(), kRequired, root, error));
  EXPECT_EQ(error, "The update does not contain pugil_hd_port.exe.");

  // Without required files the staging folder is the root whatever it holds.
  EXPECT_TRUE(FindUpdateRoot(staging(), {}, root, error));
  EXPECT_EQ(root, staging());
  // The text of the refusal above must be gone: a success clears the message.
  EXPECT_EQ(error, "");
}

TEST_F(UpdateArchiveTest, ALinkedFolderOrALinkedProgramIsNoRoot) {
  fs::path root;
  std::string error;
  WriteFile(temp_ / "elsewhere" / "pugil_hd_port.exe", "p");
  fs::create_directories(staging());
  // The link is the only item in the staging folder and its target holds the program, so it would
  // pass as the wrapping folder if links were followed.
  fs::create_directory_symlink(temp_ / "elsewhere", staging() / "wrapped");
  EXPECT_FALSE(FindUpdateRoot(staging(), kRequired, root, error));
  // Removes the link alone and leaves its target, which the next link points into.
  fs::remove(staging() / "wrapped");
  fs::create_symlink(temp_ / "elsewhere" / "pugil_hd_port.exe", staging() / "pugil_hd_port.exe");
  EXPECT_FALSE(FindUpdateRoot(staging(), kRequired, root, error));
  EXPECT_EQ(error, "The update does not contain pugil_hd_port.exe.");
  EXPECT_FALSE(HasRequiredFiles({"../elsewhere/pugil_hd_port.exe"}, staging()));
  // An empty list asks for nothing, so it holds for a folder without files too.
  EXPECT_TRUE(HasRequiredFiles({}, staging()));
}

// ---- Staging check and list ----

TEST_F(UpdateArchiveTest, AGoodStagedTreePassesAndListsInByteOrder) {
  WriteFile(staging() / "pugil_hd_port.exe", "p");
  WriteFile(staging() / "B.txt", "b");
  WriteFile(staging() / "a" / "c.txt", "c");
  WriteFile(staging() / "A.txt", "a");
  // Empty folders are accepted by the check and leave no trace in the list, which names files
  // only.
  fs::create_directories(staging() / "empty" / "deeper");
  std::string error = "stale";
  EXPECT_TRUE(VerifyStagingFolder(staging(), kRequired, error)) << error;
  EXPECT_EQ(error, "");
  // Upper-case letters have smaller byte values than lower-case ones, so "B.txt" comes before
  // "a/c.txt". Entries are relative to the staging folder and joined with forward slashes.
  EXPECT_EQ(ListStagedFiles(staging(), error),
            (std::vector<std::string>{"A.txt", "B.txt", "a/c.txt", "pugil_hd_port.exe"}));
  EXPECT_EQ(error, "");
}

TEST_F(UpdateArchiveTest, TheStagingCheckRefusesWhatAnUpdateMayNotHold) {
  std::string error;
  // The cases share one tree and run in order: this first call needs the folder to be absent. Each
  // later step adds one fault and, where others follow, takes it away again, so that the next
  // message has a single cause.
  EXPECT_FALSE(VerifyStagingFolder(staging(), kRequired, error));
  EXPECT_EQ(error, "The update staging folder is missing.");

  // Folders alone count as an empty update, however deeply they are nested.
  fs::create_directories(staging() / "only" / "folders");
  EXPECT_FALSE(VerifyStagingFolder(staging(), kRequired, error));
  EXPECT_EQ(error, "The update archive is empty.");

  WriteFile(staging() / "readme.txt", "r");
  EXPECT_FALSE(VerifyStagingFolder(staging(), kRequired, error));
  EXPECT_EQ(error, "The update is missing pugil_hd_port.exe.");
  // A required name that leaves the folder gets a message of its own and is not reported as a
  // missing file.
  EXPECT_FALSE(VerifyStagingFolder(staging(), {"../x"}, error));
  EXPECT_EQ(error, "The updater requires an invalid file: ../x.");

  WriteFile(staging() / "pugil_hd_port.exe", "p");
  EXPECT_TRUE(VerifyStagingFolder(staging(), kRequired, error)) << error;

  // The check names the protected file. The list gives a general message for the same file and
  // returns nothing at all, not the remaining names.
  WriteFile(staging() / "crash.dmp", "d");
  EXPECT_FALSE(VerifyStagingFolder(staging(), kRequired, error));
  EXPECT_EQ(error, "The update staging folder contains a protected path: crash.dmp.");
  EXPECT_TRUE(ListStagedFiles(staging(), error).empty());
  EXPECT_EQ(error, "The update staging folder contains an unsafe path.");
  fs::remove(staging() / "crash.dmp");

  // The file system here accepts a colon in a name, but the check still refuses it.
  WriteFile(staging() / "bad:name", "d");
  EXPECT_FALSE(VerifyStagingFolder(staging(), kRequired, error));
  EXPECT_EQ(error, "The update staging folder contains an unsafe path (invalid character in path).");
  fs::remove(staging() / "bad:name");

  // Lies one folder down, so the check has to descend to find it.
  fs::create_symlink("/etc/passwd", staging() / "only" / "link");
  EXPECT_FALSE(VerifyStagingFolder(staging(), kRequired, error));
  EXPECT_EQ(error, "The update staging folder contains a symbolic link.");
  // The list passes over what is no regular file.
  EXPECT_EQ(ListStagedFiles(staging(), error), (std::vector<std::string>{"pugil_hd_port.exe", "readme.txt"}));
  fs::remove(staging() / "only" / "link");

  // A named pipe is neither a file, a folder nor a link, and so reaches the last refusal.
  ASSERT_EQ(::mkfifo((staging() / "pipe").c_str(), 0600), 0);
  EXPECT_FALSE(VerifyStagingFolder(staging(), kRequired, error));
  EXPECT_EQ(error, "The update staging folder contains an unsupported file.");
}

TEST_F(UpdateArchiveTest, AnUnreadableFolderFailsTheCheckAndTheList) {
  WriteFile(staging() / "pugil_hd_port.exe", "p");
  WriteFile(staging() / "locked" / "x.txt", "x");
  fs::permissions(staging() / "locked", fs::perms::none);
  std::error_code probe;
  // Root can read a folder whatever its permission bits say, so the test tries it first. The
  // error_code form records the failure where the plain constructor would throw.
  fs::directory_iterator it(staging() / "locked", probe);
  if (!probe) {
    fs::permissions(staging() / "locked", fs::perms::owner_all);
    GTEST_SKIP() << "the folder can still be read (running as root)";
  }
  std::string error;
  EXPECT_FALSE(VerifyStagingFolder(staging(), kRequired, error));
  EXPECT_EQ(error, "Cannot read the update staging folder.");
  EXPECT_TRUE(ListStagedFiles(staging(), error).empty());
  EXPECT_EQ(error, "Cannot read the update staging folder.");
  // Gives the rights back so that the folder can be deleted afterwards. The checks above use
  // EXPECT, which lets the test reach this line even when one fails.
  fs::permissions(staging() / "locked", fs::perms::owner_all);
}

}  // namespace
}  // namespace lumo::update
