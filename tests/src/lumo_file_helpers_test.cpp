/*
 * Checks the kit's file helpers on real files inside a temporary folder: size, removal, opening,
 * moving, path cleaning and copying. The copy tests share a source name, a destination name and a
 * Task, through which the copy reports its progress and receives a cancel request. What they check
 * throughout is that the destination holds either its old contents or the complete copy, with no
 * ".part" file left next to it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "launcher_kit/file_helpers.h"
#include "launcher_kit/task.h"
#include "tests/src/support/temp_folder.h"

namespace {

using pugil::testing::TempFolder;

class LumoFileHelpers : public ::testing::Test {
 protected:
  TempFolder temp_;
};

TEST_F(LumoFileHelpers, SizeRemoveAndOpen) {
  // The non-ASCII name makes sure that the helpers take their paths as UTF-8.
  const std::string file = temp_.File("größe.bin");
  // -1 stands for no size, which keeps a missing file apart from an empty one, whose size is 0.
  EXPECT_EQ(lumo::FileSizeUtf8(file), -1);
  EXPECT_FALSE(lumo::RemoveFileUtf8(file));
  EXPECT_EQ(lumo::OpenFileUtf8(file, "rb"), nullptr);

  TempFolder::Write(file, std::string(1234, 'x'));
  EXPECT_EQ(lumo::FileSizeUtf8(file), 1234);
  std::FILE* f = lumo::OpenFileUtf8(file, "rb");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  EXPECT_TRUE(lumo::RemoveFileUtf8(file));
  EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(LumoFileHelpers, FoldersAreNeitherSizedNorRemovedAsFiles) {
  const std::string folder = temp_.File("folder");
  std::filesystem::create_directory(folder);
  EXPECT_EQ(lumo::FileSizeUtf8(folder), -1);
  EXPECT_FALSE(lumo::RemoveFileUtf8(folder));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST_F(LumoFileHelpers, MoveFileReplacingReplacesTheTarget) {
  const std::string source = temp_.File("new.tmp");
  const std::string target = temp_.File("settings.toml");
  TempFolder::Write(source, "new");
  TempFolder::Write(target, "old contents");
  EXPECT_TRUE(lumo::MoveFileReplacing(source, target));
  EXPECT_EQ(TempFolder::Read(target), "new");
  EXPECT_FALSE(std::filesystem::exists(source));

  EXPECT_FALSE(lumo::MoveFileReplacing(temp_.File("missing"), target));
  EXPECT_EQ(TempFolder::Read(target), "new");
  TempFolder::Write(source, "again");
  // A move that fails must leave the source where it was, so that its data is not lost.
  EXPECT_FALSE(lumo::MoveFileReplacing(source, temp_.File("no/such/folder/file")));
  EXPECT_TRUE(std::filesystem::exists(source));
}

TEST_F(LumoFileHelpers, NormalizePathMakesAbsoluteLexicallyNormalPaths) {
  // The current folder belongs to the whole process, so it is saved here and put back at the end;
  // later tests would otherwise start in this test's folder.
  const std::filesystem::path old_current = std::filesystem::current_path();
  std::filesystem::create_directories(temp_.path() / "x");
  std::filesystem::current_path(temp_.path() / "x");
  const std::string base = (temp_.path() / "x").generic_string();
  // The result comes from the text alone: none of a, b, c or d exists. "a/.." cancels out, a final
  // "/." leaves a trailing slash, and an empty path stays empty instead of becoming the current
  // folder.
  EXPECT_EQ(lumo::NormalizePathUtf8("a/../b"), base + "/b");
  EXPECT_EQ(lumo::NormalizePathUtf8("./c//d/."), base + "/c/d/");
  EXPECT_EQ(lumo::NormalizePathUtf8("/usr/./lib/../share"), "/usr/share");
  EXPECT_EQ(lumo::NormalizePathUtf8(""), "");
  std::filesystem::current_path(old_current);
}

class LumoCopyFileIntoPlace : public LumoFileHelpers {
 protected:
  // These initialisers use temp_, which works because the base class is constructed first. They
  // only make up names; each test creates the files it needs.
  std::string source_ = temp_.File("source.bin");
  std::string destination_ = temp_.File("destination.bin");
  lumo::Task task_;
};

TEST_F(LumoCopyFileIntoPlace, CopiesInBlocksWithProgress) {
  // Five bytes more than 8 MiB, so a copy in blocks of that size has to end with a short one. The
  // pattern i * 7 runs through all 256 byte values, so shifted data shows up.
  std::string data(8 * 1024 * 1024 + 5, '\0');
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
  TempFolder::Write(source_, data);
  TempFolder::Write(destination_, "old");
  EXPECT_EQ(lumo::CopyFileIntoPlace(task_, source_, destination_), "");
  EXPECT_EQ(TempFolder::Read(destination_), data);
  EXPECT_EQ(task_.done.load(), static_cast<int64_t>(data.size()));
  EXPECT_EQ(task_.total.load(), static_cast<int64_t>(data.size()));
  EXPECT_FALSE(std::filesystem::exists(destination_ + ".part"));
}

TEST_F(LumoCopyFileIntoPlace, EmptySourceGivesEmptyDestination) {
  TempFolder::Write(source_, "");
  TempFolder::Write(destination_, "old");
  // An empty source is not a failure: the old contents are replaced by a file of size 0.
  EXPECT_EQ(lumo::CopyFileIntoPlace(task_, source_, destination_), "");
  EXPECT_TRUE(std::filesystem::exists(destination_));
  EXPECT_EQ(lumo::FileSizeUtf8(destination_), 0);
}

TEST_F(LumoCopyFileIntoPlace, FailuresLeaveTheDestinationAndNoPartFile) {
  TempFolder::Write(destination_, "old");
  EXPECT_EQ(lumo::CopyFileIntoPlace(task_, temp_.File("missing"), destination_),
            "Cannot read " + temp_.File("missing"));
  TempFolder::Write(source_, "data");
  const std::string unwritable = temp_.File("no/folder/out.bin");
  // The message names the ".part" file because that is the one the copy tries to create.
  EXPECT_EQ(lumo::CopyFileIntoPlace(task_, source_, unwritable), "Cannot write to " + unwritable + ".part");
  // A folder opens as a stream but cannot be read.
  const std::string folder = temp_.File("folder");
  std::filesystem::create_directory(folder);
  EXPECT_EQ(lumo::CopyFileIntoPlace(task_, folder, destination_), "Reading " + folder + " failed");
  // The final move cannot put a file over a folder.
  EXPECT_EQ(lumo::CopyFileIntoPlace(task_, source_, folder), "Cannot move the copy into place at " + folder);
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  EXPECT_EQ(TempFolder::Read(destination_), "old");
  EXPECT_FALSE(std::filesystem::exists(destination_ + ".part"));
  EXPECT_FALSE(std::filesystem::exists(folder + ".part"));
}

TEST_F(LumoCopyFileIntoPlace, CancelledBeforeTheFirstBlockLeavesEverythingAsItWas) {
  TempFolder::Write(source_, "data");
  TempFolder::Write(destination_, "old");
  task_.cancel_requested = true;
  // A cancelled copy returns the same empty string as a finished one, so a caller has to look at
  // the task to tell them apart.
  EXPECT_EQ(lumo::CopyFileIntoPlace(task_, source_, destination_), "");
  EXPECT_EQ(TempFolder::Read(destination_), "old");
  EXPECT_FALSE(std::filesystem::exists(destination_ + ".part"));
}

// The source is a pipe: its size is unknown, and the test decides when the copy sees the cancel flag.
TEST_F(LumoCopyFileIntoPlace, CancelledHalfWayFromAStreamOfUnknownSize) {
  ASSERT_EQ(::mkfifo(source_.c_str(), 0600), 0);
  TempFolder::Write(destination_, "old");
  constexpr size_t kBlock = 8 * 1024 * 1024;
  // Opening a pipe waits for its other end, so writer and copy need separate threads. The writer
  // sends one block, waits until done shows that it was counted, and then sets the flag. The
  // second block wakes a copy that is already waiting for data, so that it gets to see the flag.
  std::thread writer([&] {
    std::FILE* pipe = std::fopen(source_.c_str(), "wb");
    ASSERT_NE(pipe, nullptr);
    const std::string block(kBlock, 'p');
    std::fwrite(block.data(), 1, block.size(), pipe);
    std::fflush(pipe);
    while (task_.done.load() < static_cast<int64_t>(kBlock)) std::this_thread::yield();
    // -1 marks an unknown total, and Progress() passes it on as -1 instead of a fraction.
    EXPECT_EQ(task_.total.load(), -1);
    EXPECT_EQ(task_.Progress(), -1.0f);
    task_.cancel_requested = true;
    std::fwrite(block.data(), 1, block.size(), pipe);
    std::fclose(pipe);
  });
  EXPECT_EQ(lumo::CopyFileIntoPlace(task_, source_, destination_), "");
  // The thread uses this test's locals by reference and must end before they go; destroying an
  // unjoined thread would also terminate the program.
  writer.join();
  EXPECT_EQ(TempFolder::Read(destination_), "old");
  EXPECT_FALSE(std::filesystem::exists(destination_ + ".part"));
}

}  // namespace
