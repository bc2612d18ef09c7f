#include "lumo_updater/update_helper.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "launcher_kit/update_job.h"
#include "os/process.h"
#include "tests/src/support/temp_folder.h"

namespace lumo::updater {
namespace {

namespace fs = std::filesystem;
using pugil::testing::ReadFile;
using pugil::testing::TempFolder;
using pugil::testing::WriteFile;

// Every entry of a tree with its kind, access rights and content: what "byte-identical" compares.
using Snapshot = std::map<std::string, std::tuple<fs::file_type, fs::perms, std::string>>;

Snapshot Take(const fs::path& root) {
  Snapshot snapshot;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const fs::file_status status = entry.symlink_status();
    snapshot[entry.path().lexically_relative(root).string()] = {
        status.type(), status.permissions(),
        status.type() == fs::file_type::regular ? ReadFile(entry.path()) : std::string()};
  }
  return snapshot;
}

// The id of a process that has ended and been collected.
uint32_t EndedProcessId() {
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(0);
  int status = 0;
  ::waitpid(pid, &status, 0);
  return static_cast<uint32_t>(pid);
}

// A program that notes, in its working folder, which version of it ran and with which arguments.
std::string Program(const std::string& version) {
  return "#!/bin/sh\necho \"" + version + " $*\" > restarted.txt\n";
}

// An installed program with a few files, and a workspace with an update staged for it.
class UpdateHelperTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(install_ / "pugil_hd_port", Program("old"));
    fs::permissions(install_ / "pugil_hd_port", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    WriteFile(install_ / "data" / "a.bin", "old a");
    WriteFile(install_ / "keep.txt", "not part of the update");
    fs::create_directories(install_ / "user_data");
    WriteFile(install_ / "user_data" / "settings.toml", "player's own");

    Stage("pugil_hd_port", Program("new"));
    Stage("data/a.bin", "new a");
    Stage("data/fresh/b.txt", "new b");
    fs::create_directories(workspace_ / "backup");
    job_ = {EndedProcessId(),
            install_.path(),
            workspace_ / "staging",
            workspace_ / "backup",
            workspace_ / "manifest.txt",
            install_ / "pugil_hd_port",
            workspace_ / "lumo-updater.log",
            {"--fullscreen", "", "--pugil_launcher=true"}};
  }

  void Stage(const std::string& relative, const std::string& content) {
    WriteFile(workspace_ / "staging" / relative, content);
    manifest_ += relative + "\n";
  }

  fs::path WriteJob() {
    WriteFile(workspace_ / "manifest.txt", manifest_);
    std::string error;
    EXPECT_TRUE(update::WriteUpdateJob(workspace_ / "job.txt", job_, error)) << error;
    return workspace_ / "job.txt";
  }

  // Runs the helper program itself, as the launcher starts it, and waits for the restarted program.
  int RunHelperProgram() {
    const fs::path job = WriteJob();
    const pugil::os::ProcessResult result = pugil::os::RunProcess({PUGIL_LUMO_UPDATER, "--job", job.string()}, false);
    EXPECT_TRUE(result.started);
    for (int i = 0; i < 500 && ReadFile(install_ / "restarted.txt").empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return result.exit_code;
  }

  std::string Log() const { return ReadFile(workspace_ / "lumo-updater.log"); }

  TempFolder install_;
  TempFolder workspace_;
  std::string manifest_;
  update::UpdateJob job_;
};

TEST_F(UpdateHelperTest, AStagedUpdateIsAppliedAndTheProgramStartedAgain) {
  EXPECT_EQ(RunHelperProgram(), 0) << Log();
  EXPECT_EQ(ReadFile(install_ / "pugil_hd_port"), Program("new"));
  EXPECT_EQ(ReadFile(install_ / "data" / "a.bin"), "new a");
  EXPECT_EQ(ReadFile(install_ / "data" / "fresh" / "b.txt"), "new b");
  EXPECT_EQ(ReadFile(install_ / "keep.txt"), "not part of the update");
  EXPECT_EQ(ReadFile(install_ / "user_data" / "settings.toml"), "player's own");
  // The replaced program kept its rights, so the new one could run: with the restart arguments, in order.
  EXPECT_EQ(fs::status(install_ / "pugil_hd_port").permissions(),
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  EXPECT_EQ(ReadFile(install_ / "restarted.txt"), "new --fullscreen  --pugil_launcher=true\n");
  // What it replaced is in the backup; nothing is left beside the installed files.
  EXPECT_EQ(ReadFile(workspace_ / "backup" / "pugil_hd_port"), Program("old"));
  EXPECT_EQ(ReadFile(workspace_ / "backup" / "data" / "a.bin"), "old a");
  EXPECT_FALSE(fs::exists(workspace_ / "backup" / "data" / "fresh"));
  EXPECT_FALSE(fs::exists(install_ / "data" / "a.bin.lumo-new"));
  const std::string log = Log();
  EXPECT_NE(log.find("Replaced pugil_hd_port"), std::string::npos) << log;
  EXPECT_NE(log.find("Added data/fresh/b.txt"), std::string::npos) << log;
  EXPECT_NE(log.find("Update applied: 3 files"), std::string::npos) << log;
  EXPECT_NE(log.find("Started " + (install_ / "pugil_hd_port").string()), std::string::npos) << log;
}

TEST_F(UpdateHelperTest, AnUpdateThatFailsHalfWayLeavesTheInstallationByteIdentical) {
  // The last file cannot be written: a folder stands where it goes.
  Stage("zz/blocked", "cannot land");
  fs::create_directories(install_ / "zz" / "blocked" / "inside");
  const Snapshot before = Take(install_.path());

  EXPECT_EQ(RunHelperProgram(), 1) << Log();
  Snapshot after = Take(install_.path());
  // The old program was started again; that is its own note, not the helper's doing.
  ASSERT_EQ(after.erase("restarted.txt"), 1u);
  EXPECT_EQ(after, before);
  EXPECT_EQ(ReadFile(install_ / "restarted.txt"), "old --fullscreen  --pugil_launcher=true\n");
  const std::string log = Log();
  EXPECT_NE(log.find("Cannot replace zz/blocked: it is no plain file."), std::string::npos) << log;
  EXPECT_NE(log.find("Restored pugil_hd_port from the backup"), std::string::npos) << log;
  EXPECT_NE(log.find("Removed the new file data/fresh/b.txt"), std::string::npos) << log;
  EXPECT_NE(log.find("Update not applied; the installation is as it was"), std::string::npos) << log;
}

TEST_F(UpdateHelperTest, AReadOnlyFolderHalfWayIsUndoneToo) {
  if (::geteuid() == 0) GTEST_SKIP() << "a read-only folder does not stop the superuser";
  Stage("locked/x.txt", "x");
  WriteFile(install_ / "locked" / "x.txt", "old x");
  fs::permissions(install_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
  const Snapshot before = Take(install_.path());
  std::string error;
  EXPECT_FALSE(ApplyStagedFiles(job_, *ParseManifest(manifest_, error), [](const std::string&) {}, error));
  EXPECT_EQ(error, "Cannot write locked/x.txt.");
  EXPECT_EQ(Take(install_.path()), before);
  fs::permissions(install_ / "locked", fs::perms::owner_all);
}

TEST_F(UpdateHelperTest, AMissingStagedFileChangesNothing) {
  Stage("gone.txt", "x");
  fs::remove(workspace_ / "staging" / "gone.txt");
  const Snapshot before = Take(install_.path());
  std::string error;
  std::vector<std::string> lines;
  EXPECT_FALSE(ApplyStagedFiles(job_, *ParseManifest(manifest_, error),
                                [&](const std::string& line) { lines.push_back(line); }, error));
  EXPECT_EQ(error, "The staged file gone.txt is missing.");
  EXPECT_EQ(Take(install_.path()), before);
  EXPECT_EQ(lines.back(), "Restored pugil_hd_port from the backup");
}

TEST_F(UpdateHelperTest, WhileTheProgramStillRunsNothingIsChanged) {
  job_.parentPid = static_cast<uint32_t>(::getpid());
  const fs::path job = WriteJob();
  const Snapshot before = Take(install_.path());
  EXPECT_EQ(RunUpdateHelper({"--job", job.string()}, std::chrono::milliseconds(150)), 1);
  EXPECT_EQ(Take(install_.path()), before);
  EXPECT_NE(Log().find("is still running; nothing was changed."), std::string::npos) << Log();
}

TEST_F(UpdateHelperTest, ABrokenJobOrManifestIsRefused) {
  EXPECT_EQ(RunUpdateHelper({"--job"}), 1);
  EXPECT_EQ(RunUpdateHelper({"--job", (workspace_ / "missing.txt").string()}), 1);
  WriteFile(workspace_ / "bad-job.txt", "format=1\n");
  EXPECT_EQ(RunUpdateHelper({"--job", (workspace_ / "bad-job.txt").string()}), 1);

  manifest_ = "../outside.txt\n";
  const Snapshot before = Take(install_.path());
  EXPECT_EQ(RunUpdateHelper({"--job", WriteJob().string()}), 1);
  EXPECT_NE(Log().find("The manifest lists an unsafe path: ../outside.txt."), std::string::npos) << Log();
  for (int i = 0; i < 500 && ReadFile(install_ / "restarted.txt").empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  Snapshot after = Take(install_.path());
  after.erase("restarted.txt");
  EXPECT_EQ(after, before);
}

TEST(UpdateHelperManifest, TakesOnlyNormalUnprotectedPathsOnce) {
  std::string error;
  EXPECT_EQ(*ParseManifest("A.txt\nassets/b.bin\npugil_hd_port\n", error),
            (std::vector<std::string>{"A.txt", "assets/b.bin", "pugil_hd_port"}));
  for (const std::string& text : {std::string(""), std::string("a.txt"), std::string("a\\b.txt\n"),
                                  std::string("./a.txt\n"), std::string("a.txt\na.txt\n"), std::string("/etc/x\n"),
                                  std::string("logs/x.txt\n"), std::string("a.txt\r\n"), std::string("\n"),
                                  std::string("caf\xE9\n")}) {
    EXPECT_FALSE(ParseManifest(text, error)) << text;
    EXPECT_NE(error, "");
  }
}

TEST(UpdateHelperWait, AnEndedOrUncollectedProcessCountsAsGone) {
  EXPECT_TRUE(WaitForProcessEnd(EndedProcessId(), std::chrono::milliseconds(0)));
  EXPECT_TRUE(WaitForProcessEnd(0, std::chrono::milliseconds(0)));
  EXPECT_TRUE(WaitForProcessEnd(0xFFFFFFFFu, std::chrono::milliseconds(0)));
  EXPECT_FALSE(WaitForProcessEnd(static_cast<uint32_t>(::getpid()), std::chrono::milliseconds(60)));
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  // Not collected yet: it has ended all the same.
  EXPECT_TRUE(WaitForProcessEnd(static_cast<uint32_t>(child), std::chrono::seconds(5)));
  int status = 0;
  ::waitpid(child, &status, 0);
}

}  // namespace
}  // namespace lumo::updater
