#include "lumo_updater/update_helper.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <sys/sysmacros.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

#include "launcher_kit/update_job.h"
#include "launcher_kit/update_journal.h"
#include "launcher_kit/update_paths.h"
#include "os/process.h"
#include "os/sha256.h"
#include "tests/src/support/scoped_env.h"
#include "tests/src/support/temp_folder.h"
#include "tests/support/child_processes.h"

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

  // Starts again from the fixture's installation and staged update, for the next case of a table.
  void Reset() {
    fs::remove_all(install_.path());
    fs::remove_all(workspace_.path());
    fs::create_directories(install_.path());
    fs::create_directories(workspace_.path());
    manifest_.clear();
    SetUp();
  }

  // The helper tells the program it starts again through its environment, which is this process's here.
  pugil::testing::ScopedEnv outcome_{update::kUpdateOutcomeVariable,
                                     pugil::testing::ScopedEnv::Now(update::kUpdateOutcomeVariable)};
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

// A file becomes a program in a release: the replaced file takes the staged file's rights to run, as an added
// one does; no file comes out setuid, setgid or sticky, whatever the installed or the staged file had.
TEST_F(UpdateHelperTest, AReplacedFileTakesTheStagedRightsToRunAndNeverSetuid) {
  using P = fs::perms;
  const P plain = P::owner_read | P::owner_write | P::group_read | P::others_read;  // 0644
  const P run = P::owner_exec | P::group_exec | P::others_exec;                      // 0111
  WriteFile(install_ / "tools" / "run.sh", "old");
  fs::permissions(install_ / "tools" / "run.sh", plain);
  Stage("tools/run.sh", "new");
  fs::permissions(workspace_ / "staging" / "tools" / "run.sh", plain | run);
  WriteFile(install_ / "tools" / "marked", "old");
  fs::permissions(install_ / "tools" / "marked", plain | P::set_uid | P::set_gid);
  Stage("tools/marked", "new");
  fs::permissions(workspace_ / "staging" / "tools" / "marked", plain | run | P::set_uid | P::sticky_bit);
  Stage("tools/fresh", "new");
  fs::permissions(workspace_ / "staging" / "tools" / "fresh", plain | run | P::set_gid);

  std::string error;
  ASSERT_TRUE(ApplyStagedFiles(job_, *ParseManifest(manifest_, error), [](const std::string&) {}, error)) << error;
  EXPECT_EQ(fs::status(install_ / "tools" / "run.sh").permissions(), plain | run);
  EXPECT_EQ(fs::status(install_ / "tools" / "marked").permissions(), plain | run);
  EXPECT_EQ(fs::status(install_ / "tools" / "fresh").permissions(), plain | run);
  // A staged file without them leaves an installed program runnable.
  EXPECT_EQ(fs::status(install_ / "pugil_hd_port").permissions(), P::owner_all | P::group_read | P::group_exec);
}

// Where the file system allows, the backup is a second name of the installed file, not a copy: backing up a large
// file takes neither its time nor its room again.
TEST_F(UpdateHelperTest, TheBackupIsASecondNameOfTheInstalledFileNotACopy) {
  struct stat installed {};
  ASSERT_EQ(::stat((install_ / "data" / "a.bin").c_str(), &installed), 0);
  std::string error;
  ASSERT_TRUE(ApplyStagedFiles(job_, *ParseManifest(manifest_, error), [](const std::string&) {}, error)) << error;
  struct stat kept {};
  ASSERT_EQ(::stat((workspace_ / "backup" / "data" / "a.bin").c_str(), &kept), 0);
  EXPECT_EQ(ReadFile(workspace_ / "backup" / "data" / "a.bin"), "old a");
  EXPECT_EQ(kept.st_dev, installed.st_dev);
  EXPECT_EQ(kept.st_ino, installed.st_ino);
  EXPECT_EQ(ReadFile(install_ / "data" / "a.bin"), "new a");
}

// An installed file of another user, readable but not writable by the player, cannot get a second name (the
// kernel's protected hard links refuse it): its backup is a copy, with its bytes and rights, and a failed update
// puts that copy back.
TEST_F(UpdateHelperTest, AFileThatCannotBeLinkedIsBackedUpByACopyAndPutBackFromIt) {
  if (::geteuid() != 0) GTEST_SKIP() << "the test gives the installation to an ordinary user and needs the superuser";
  if (ReadFile("/proc/sys/fs/protected_hardlinks") != "1\n") GTEST_SKIP() << "hard links are not protected here";
  constexpr uid_t kPlayer = 65534;
  using P = fs::perms;
  const P rights = P::owner_read | P::owner_write | P::others_read;  // 0604: the player reads it as anyone may
  const fs::path file = install_ / "data" / "a.bin";
  const auto hand_over = [&] {
    for (const fs::path& root : {install_.path(), workspace_.path()}) {
      ASSERT_EQ(::lchown(root.c_str(), kPlayer, kPlayer), 0);
      for (const auto& entry : fs::recursive_directory_iterator(root)) {
        ASSERT_EQ(::lchown(entry.path().c_str(), kPlayer, kPlayer), 0);
      }
    }
    ASSERT_EQ(::lchown(file.c_str(), 0, 0), 0);
    fs::permissions(file, rights);
  };
  // Runs the update as the player; the child's exit code is whether the update was applied.
  const auto apply_as_player = [&](const std::vector<std::string>& files) {
    const pid_t child = ::fork();
    if (child == 0) {
      pugil::testing::SetChildSignals();
      if (::setgid(kPlayer) != 0 || ::setuid(kPlayer) != 0) ::_exit(2);
      std::string error;
      ::_exit(ApplyStagedFiles(job_, files, [](const std::string&) {}, error) ? 0 : 1);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };

  // Failing at its last file, the update is undone from the copy.
  Stage("zz/blocked", "cannot land");
  fs::create_directories(install_ / "zz" / "blocked" / "inside");
  hand_over();
  const Snapshot before = Take(install_.path());
  std::string error;
  EXPECT_EQ(apply_as_player(*ParseManifest(manifest_, error)), 1);
  EXPECT_EQ(Take(install_.path()), before);
  EXPECT_EQ(ReadFile(file), "old a");
  EXPECT_EQ(fs::status(file).permissions(), rights);

  // Landing, the copy is the kept backup: the old bytes and rights under a name of its own.
  struct stat installed {};
  hand_over();
  ASSERT_EQ(::stat(file.c_str(), &installed), 0);
  EXPECT_EQ(apply_as_player({"pugil_hd_port", "data/a.bin", "data/fresh/b.txt"}), 0);
  EXPECT_EQ(ReadFile(file), "new a");
  const fs::path kept = workspace_ / "backup" / "data" / "a.bin";
  EXPECT_EQ(ReadFile(kept), "old a");
  EXPECT_EQ(fs::status(kept).permissions(), rights);
  struct stat copy {};
  ASSERT_EQ(::stat(kept.c_str(), &copy), 0);
  EXPECT_NE(copy.st_ino, installed.st_ino);
  EXPECT_FALSE(fs::exists(install_ / update::kRecoveryFolderName));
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

// A staged file that is there but is a pipe, a link or a device is said to be no plain file, not to be missing.
TEST_F(UpdateHelperTest, AStagedFileThatIsNoPlainFileIsSaidToBeSo) {
  struct Case {
    const char* what;
    bool (*plant)(const fs::path& at, const fs::path& staging);  // false: cannot be made here
  };
  const Case cases[] = {
      {"a pipe", [](const fs::path& at, const fs::path&) { return ::mkfifo(at.c_str(), 0644) == 0; }},
      {"a link to a staged file",
       [](const fs::path& at, const fs::path& staging) {
         fs::create_symlink(staging / "data" / "a.bin", at);
         return true;
       }},
      {"a device",
       [](const fs::path& at, const fs::path&) { return ::mknod(at.c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0; }},
  };
  for (const Case& c : cases) {
    Reset();
    Stage("odd.bin", "x");
    const fs::path at = workspace_ / "staging" / "odd.bin";
    fs::remove(at);
    if (!c.plant(at, workspace_ / "staging")) {
      std::cout << "[ NOTE     ] " << c.what << " cannot be made here\n";
      continue;
    }
    const Snapshot before = Take(install_.path());
    std::string error;
    EXPECT_FALSE(ApplyStagedFiles(job_, *ParseManifest(manifest_, error), [](const std::string&) {}, error));
    EXPECT_EQ(error, "The staged file odd.bin is no plain file.") << c.what;
    EXPECT_EQ(Take(install_.path()), before) << c.what;
  }
}

// Whatever stands at the name a file's new content is first written under is taken away, never written through:
// the new file there is made by the helper.
TEST_F(UpdateHelperTest, WhatStandsAtTheTemporaryNameIsReplacedNeverWrittenThrough) {
  TempFolder outside;
  struct Case {
    const char* what;
    void (*plant)(const fs::path& at, const fs::path& outside);
    bool lands;
  };
  const Case cases[] = {
      {"a link to a file outside",
       [](const fs::path& at, const fs::path& outside) { fs::create_symlink(outside / "target", at); }, true},
      {"a link to nothing outside",
       [](const fs::path& at, const fs::path& outside) { fs::create_symlink(outside / "created", at); }, true},
      {"a pipe", [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); }, true},
      {"a part left by a copy cut off", [](const fs::path& at, const fs::path&) { WriteFile(at, "half"); }, true},
      {"a folder", [](const fs::path& at, const fs::path&) { WriteFile(at / "inside.txt", "kept"); }, false},
  };
  for (const Case& c : cases) {
    Reset();
    fs::remove_all(outside.path());
    fs::create_directories(outside.path());
    WriteFile(outside / "target", "outside's own");
    const fs::path at = install_ / "data" / ("a.bin" + std::string(update::kNewFileSuffix));
    c.plant(at, outside.path());
    const Snapshot before = Take(install_.path());
    std::string error;
    const bool applied =
        ApplyStagedFiles(job_, *ParseManifest(manifest_, error), [](const std::string&) {}, error);
    EXPECT_EQ(applied, c.lands) << c.what << ": " << error;
    EXPECT_EQ(ReadFile(outside / "target"), "outside's own") << c.what;
    EXPECT_FALSE(fs::exists(fs::symlink_status(outside / "created"))) << c.what;
    if (c.lands) {
      EXPECT_TRUE(update::IsPlainFile(install_ / "data" / "a.bin")) << c.what;
      EXPECT_EQ(ReadFile(install_ / "data" / "a.bin"), "new a") << c.what;
      EXPECT_FALSE(fs::exists(fs::symlink_status(at))) << c.what;
    } else {
      // What stands in the way is named, and what to do about it.
      EXPECT_EQ(error, "Cannot write data/a.bin: the folder data/a.bin.lumo-new stands in its way; remove that folder.")
          << c.what;
      EXPECT_EQ(Take(install_.path()), before) << c.what;
    }
  }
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

// ---- An update cut short ----

// Runs the helper's steps in a child process that is killed outright (as by kill -9) once it has logged the line.
void ApplyAndDieAt(const update::UpdateJob& job, const std::string& manifest, const std::string& last_line) {
  const pid_t child = ::fork();
  if (child == 0) {
    pugil::testing::SetChildSignals();
    std::string error;
    const auto files = ParseManifest(manifest, error);
    ApplyStagedFiles(job, *files, [&](const std::string& line) {
      if (line == last_line) ::kill(::getpid(), SIGKILL);
    }, error);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the helper was not stopped half-way";
}

class InterruptedUpdateTest : public UpdateHelperTest {
 protected:
  std::vector<std::string> lines_;
  update::JournalLog log_ = [this](const std::string& line) { lines_.push_back(line); };
};

// ---- Disks that no test can mount ----

// How a disk answers for the modes of new files.
enum class Modes {
  Kept,            // as asked (a disk of the system's own kind)
  ChangeRefused,   // kept as made, every later change refused with EPERM (bindfs --chmod-deny, a sandbox)
  RunTaken,        // made without the rights to run, every later change refused with EPERM (a security module)
  FatKernel,       // none: every file as mounted (0755); a change refused with EPERM unless it changes nothing
  FatFuse,         // none: every file 0700; a change not carried out (ENOSYS)
  ExfatFuse,       // none: every file 0777; a change taken and passed over
  Unsupported,     // none: every file 0755; a change not supported (EOPNOTSUPP)
  FailingChange,   // kept as made, a change failing with an input or output error
};

bool KeepsModes(Modes modes) {
  return modes == Modes::Kept || modes == Modes::ChangeRefused || modes == Modes::RunTaken ||
         modes == Modes::FailingChange;
}

const char* ModesName(Modes modes) {
  switch (modes) {
    case Modes::Kept: return "modes kept";
    case Modes::ChangeRefused: return "every change of mode refused";
    case Modes::RunTaken: return "new files made without the rights to run";
    case Modes::FatKernel: return "FAT through the kernel";
    case Modes::FatFuse: return "FAT through FUSE";
    case Modes::ExfatFuse: return "exFAT through FUSE";
    case Modes::Unsupported: return "modes not supported";
    case Modes::FailingChange: return "a change of mode failing";
  }
  return "";
}

// The disk the helper's calls answer for while a SimulatedDisk lives: its modes, whether it gives files second
// names, its size (the files below root counted in blocks of 4 KiB, every folder one block), and the faults it is
// set to show once: the write into a new file of the given number failing with an error, a new file's closing, the
// flush of the disk.
struct DiskState {
  Modes modes = Modes::Kept;
  bool links = true;
  fs::path root;
  uint64_t capacity = 0;  // 0: no limit
  int write_fault_at = 0;
  int write_fault = ENOSPC;
  bool fills = false;  // the write fault also leaves the disk without room
  bool room_untold = false;  // asked for its room, the disk does not answer
  uint64_t kept_back = 0;  // blocks beyond the capacity that the disk keeps for the superuser, which no data takes
  int close_fault = 0;
  int sync_fault_at = 0;
  int sync_fault = ENOSPC;
  int writes = 0;
  int syncs = 0;
};
DiskState disk_state;
constexpr uint64_t kBlock = 4096;

uint64_t Blocks(uint64_t size) { return (size + kBlock - 1) / kBlock * kBlock; }

// What the files and folders below the root take.
uint64_t UsedRoom() {
  uint64_t used = 0;
  std::error_code ec;
  std::set<std::pair<dev_t, ino_t>> seen;
  for (fs::recursive_directory_iterator walk(disk_state.root, ec), end; !ec && walk != end; walk.increment(ec)) {
    struct stat info {};
    if (::lstat(walk->path().c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode)) used += kBlock;
    if (S_ISREG(info.st_mode) && seen.insert({info.st_dev, info.st_ino}).second) used += Blocks(info.st_size);
  }
  return used;
}

mode_t FixedMode(Modes modes) {
  switch (modes) {
    case Modes::FatFuse: return 0700;
    case Modes::ExfatFuse: return 0777;
    default: return 0755;
  }
}

int DiskOpen(const char* path, int flags, mode_t mode) {
  if (KeepsModes(disk_state.modes)) {
    return ::open(path, flags, disk_state.modes == Modes::RunTaken ? mode & 0666 : mode);
  }
  const int fd = ::open(path, flags, 0600);
  if (fd >= 0) ::fchmod(fd, FixedMode(disk_state.modes));
  return fd;
}

int DiskChangeMode(int fd, mode_t mode) {
  struct stat info {};
  switch (disk_state.modes) {
    case Modes::Kept: return ::fchmod(fd, mode);
    case Modes::ChangeRefused:
    case Modes::RunTaken: errno = EPERM; return -1;
    case Modes::FatKernel:
      if (::fstat(fd, &info) == 0 && (info.st_mode & 0777) == (mode & 0777)) return 0;
      errno = EPERM;
      return -1;
    case Modes::FatFuse: errno = ENOSYS; return -1;
    case Modes::ExfatFuse: return 0;
    case Modes::Unsupported: errno = EOPNOTSUPP; return -1;
    case Modes::FailingChange: errno = EIO; return -1;
  }
  return -1;
}

int DiskLink(const char* from, const char* to) {
  if (disk_state.links) return ::link(from, to);
  errno = EPERM;
  return -1;
}

ssize_t DiskWrite(int fd, const void* data, size_t size) {
  if (++disk_state.writes == disk_state.write_fault_at) {
    if (disk_state.fills) disk_state.capacity = UsedRoom();
    errno = disk_state.write_fault;
    return -1;
  }
  if (disk_state.capacity != 0) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return -1;
    const uint64_t now = static_cast<uint64_t>(info.st_size);
    const uint64_t used = UsedRoom();
    const uint64_t free = disk_state.capacity > used ? disk_state.capacity - used : 0;
    // What fits: the rest of the file's last block, and the whole blocks still free.
    const uint64_t fits = Blocks(now) - now + free / kBlock * kBlock;
    if (fits == 0) {
      errno = ENOSPC;
      return -1;
    }
    size = static_cast<size_t>(std::min<uint64_t>(size, fits));
  }
  return ::write(fd, data, size);
}

int DiskClose(int fd) {
  const int closed = ::close(fd);
  if (disk_state.close_fault == 0) return closed;
  errno = std::exchange(disk_state.close_fault, 0);
  return -1;
}

int DiskSync(int fd) {
  if (++disk_state.syncs != disk_state.sync_fault_at) return ::syncfs(fd);
  errno = disk_state.sync_fault;
  return -1;
}

int DiskRoomOf(const char* path, struct statvfs* info) {
  if (disk_state.room_untold) {
    errno = ENOSYS;
    return -1;
  }
  if (::statvfs(path, info) != 0) return -1;
  if (disk_state.capacity == 0) return 0;
  const uint64_t used = UsedRoom();
  info->f_bsize = info->f_frsize = kBlock;
  info->f_blocks = disk_state.capacity / kBlock;
  info->f_bfree = info->f_bavail = disk_state.capacity > used ? (disk_state.capacity - used) / kBlock : 0;
  info->f_bfree += disk_state.kept_back;
  return 0;
}

class SimulatedDisk {
 public:
  explicit SimulatedDisk(Modes modes, bool links = true, fs::path root = {}, uint64_t capacity = 0) {
    disk_state = DiskState{modes, links, std::move(root), capacity};
    SetFileSystemCallsForTesting(
        {DiskChangeMode, DiskLink, DiskOpen, DiskWrite, DiskClose, DiskSync, DiskRoomOf});
  }
  ~SimulatedDisk() {
    SetFileSystemCallsForTesting({});
    disk_state = DiskState{};
  }
  SimulatedDisk(const SimulatedDisk&) = delete;
  SimulatedDisk& operator=(const SimulatedDisk&) = delete;
  DiskState& state() { return disk_state; }
};

// The umask for a test's time.
class Umask {
 public:
  explicit Umask(mode_t mask) : kept_(::umask(mask)) {}
  ~Umask() { ::umask(kept_); }
  Umask(const Umask&) = delete;
  Umask& operator=(const Umask&) = delete;

 private:
  mode_t kept_;
};

// What a disk that keeps no modes keeps of a tree: its kinds and bytes, every mode alike.
Snapshot WithoutModes(Snapshot snapshot) {
  for (auto& [path, entry] : snapshot) std::get<1>(entry) = fs::perms::none;
  return snapshot;
}

// The fixture's installation with the rights a release gives it: the program 0755, the rest 0644.
void GiveReleaseRights(const fs::path& install, const fs::path& staging) {
  for (const fs::path& root : {install, staging}) {
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (entry.symlink_status().type() != fs::file_type::regular) continue;
      ::chmod(entry.path().c_str(), entry.path().filename() == "pugil_hd_port" ? 0755 : 0644);
    }
  }
}

mode_t ModeOf(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// On a disk that keeps modes but refuses every change of one, each new file is made with its rights: the update
// lands with the program runnable and the data readable by all, whether the disk gives second names or not and
// whatever the umask; a failed or killed update is put back with every mode as it was, and the next one lands.
TEST_F(UpdateHelperTest, ADiskThatRefusesEveryChangeOfModeGetsEachFileWithItsRights) {
  for (const bool links : {true, false}) {
    for (const mode_t mask : {mode_t{022}, mode_t{077}, mode_t{0}}) {
      SCOPED_TRACE(std::string(links ? "with" : "without") + " hard links, umask 0" + std::to_string(mask / 8) +
                   std::to_string(mask % 8));
      Reset();
      GiveReleaseRights(install_.path(), workspace_ / "staging");
      const Umask umask(mask);
      const SimulatedDisk disk(Modes::ChangeRefused, links);
      std::string error;
      ASSERT_TRUE(ApplyStagedFiles(job_, *ParseManifest(manifest_, error), [](const std::string&) {}, error))
          << error;
      EXPECT_EQ(ModeOf(install_ / "pugil_hd_port"), 0755u);
      EXPECT_EQ(ModeOf(install_ / "data" / "a.bin"), 0644u);
      EXPECT_EQ(ModeOf(install_ / "data" / "fresh" / "b.txt"), 0644u);
      EXPECT_EQ(ReadFile(install_ / "pugil_hd_port"), Program("new"));

      // Failing at its last file, and killed half-way: put back with the modes as they were.
      Reset();
      GiveReleaseRights(install_.path(), workspace_ / "staging");
      Stage("zz/blocked", "cannot land");
      fs::create_directories(install_ / "zz" / "blocked" / "inside");
      const Snapshot before = Take(install_.path());
      EXPECT_FALSE(ApplyStagedFiles(job_, *ParseManifest(manifest_, error), [](const std::string&) {}, error));
      EXPECT_EQ(Take(install_.path()), before);
      ApplyAndDieAt(job_, manifest_, "Replaced data/a.bin");
      EXPECT_EQ(update::RecoverInterruptedUpdate(install_.path(), [](const std::string&) {}),
                update::RecoveryOutcome::RolledBack);
      EXPECT_EQ(Take(install_.path()), before);
      fs::remove_all(install_ / "zz");
      manifest_ = "pugil_hd_port\ndata/a.bin\ndata/fresh/b.txt\n";
      ASSERT_TRUE(ApplyStagedFiles(job_, *ParseManifest(manifest_, error), [](const std::string&) {}, error))
          << error;
      EXPECT_EQ(ModeOf(install_ / "pugil_hd_port"), 0755u);
      EXPECT_EQ(ModeOf(install_ / "data" / "a.bin"), 0644u);
    }
  }
}

// Where a disk that keeps modes still does not let a new file have its rights (it takes the rights to run from
// every new file and refuses to give them back), the update is refused and everything stays as it was: the old
// program still runs. An input or output error while the mode is set fails the copy too.
TEST_F(UpdateHelperTest, AFileADiskKeepingModesWillNotGiveItsRightsIsRefused) {
  const struct {
    Modes modes;
    bool links;
    const char* error;
  } cases[] = {
      {Modes::RunTaken, true, "Cannot write pugil_hd_port: the disk refuses to set its access rights."},
      {Modes::RunTaken, false, "Cannot back up pugil_hd_port: the disk refuses to set its access rights."},
      {Modes::FailingChange, true, "Cannot write pugil_hd_port."},
      {Modes::FailingChange, false, "Cannot back up pugil_hd_port."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(ModesName(c.modes)) + (c.links ? ", with hard links" : ", without hard links"));
    Reset();
    GiveReleaseRights(install_.path(), workspace_ / "staging");
    const Snapshot before = Take(install_.path());
    const SimulatedDisk disk(c.modes, c.links);
    std::string error;
    EXPECT_FALSE(ApplyStagedFiles(job_, *ParseManifest(manifest_, error), [](const std::string&) {}, error));
    EXPECT_EQ(error, c.error);
    EXPECT_EQ(Take(install_.path()), before);
  }
}

// On a disk that keeps no modes and no hard links (FAT or exFAT, through the kernel or FUSE, each refusing or
// passing over a change of mode in its own way) the update lands whatever the umask, its backups are copies of the
// old bytes, and a failed one puts those back: a mode the disk cannot keep fails no copy.
TEST_F(UpdateHelperTest, ADiskThatKeepsNoModesNorHardLinksIsUpdatedAndPutBack) {
  for (const Modes modes : {Modes::FatKernel, Modes::FatFuse, Modes::ExfatFuse, Modes::Unsupported}) {
    for (const mode_t mask : {mode_t{022}, mode_t{077}}) {
      SCOPED_TRACE(std::string(ModesName(modes)) + ", umask 0" + std::to_string(mask / 8) + std::to_string(mask % 8));
      Reset();
      const Umask umask(mask);
      const SimulatedDisk disk(modes, false);
      std::string error;
      std::vector<std::string> lines;
      const LogLine log = [&](const std::string& line) { lines.push_back(line); };
      ASSERT_TRUE(ApplyStagedFiles(job_, *ParseManifest(manifest_, error), log, error)) << error;
      EXPECT_EQ(ReadFile(install_ / "pugil_hd_port"), Program("new"));
      EXPECT_EQ(ReadFile(install_ / "data" / "a.bin"), "new a");
      EXPECT_EQ(ReadFile(install_ / "data" / "fresh" / "b.txt"), "new b");
      EXPECT_EQ(ModeOf(install_ / "pugil_hd_port"), FixedMode(modes));
      EXPECT_EQ(ReadFile(workspace_ / "backup" / "data" / "a.bin"), "old a");
      EXPECT_EQ(ReadFile(workspace_ / "backup" / "pugil_hd_port"), Program("old"));
      EXPECT_FALSE(fs::exists(install_ / update::kRecoveryFolderName));

      // Failing at its last file, the update is undone from the copies.
      Reset();
      Stage("zz/blocked", "cannot land");
      fs::create_directories(install_ / "zz" / "blocked" / "inside");
      const Snapshot before = Take(install_.path());
      lines.clear();
      EXPECT_FALSE(ApplyStagedFiles(job_, *ParseManifest(manifest_, error), log, error));
      EXPECT_EQ(error, "Cannot replace zz/blocked: it is no plain file.");
      EXPECT_EQ(WithoutModes(Take(install_.path())), WithoutModes(before));
      EXPECT_EQ(std::count(lines.begin(), lines.end(), "Restored data/a.bin from the backup"), 1) << lines.size();
    }
  }
}

// A file whose bytes an update left as they were but which it made a program is put back by a roll-back with its
// old rights: the same bytes under other rights are no file as it was.
TEST_F(InterruptedUpdateTest, ARollBackPutsBackTheRightsOfAFileWhoseBytesAreTheSame) {
  GiveReleaseRights(install_.path(), workspace_ / "staging");
  WriteFile(workspace_ / "staging" / "data" / "a.bin", "old a");
  fs::permissions(workspace_ / "staging" / "data" / "a.bin", fs::perms::owner_all | fs::perms::group_read |
                                                                 fs::perms::group_exec | fs::perms::others_read |
                                                                 fs::perms::others_exec);
  const Snapshot before = Take(install_.path());
  ApplyAndDieAt(job_, manifest_, "Replaced data/a.bin");
  ASSERT_EQ(ModeOf(install_ / "data" / "a.bin"), 0755u);
  EXPECT_EQ(update::RecoverInterruptedUpdate(install_.path(), log_), update::RecoveryOutcome::RolledBack);
  EXPECT_EQ(Take(install_.path()), before);
}

// The reason told for an update the full disk refused, and the room it says the update needs more, from the log.
uint64_t RoomNeededMore(const std::string& log) {
  const std::string head = ": it needs ";
  const size_t at = log.rfind(head);
  return at == std::string::npos ? 0 : std::strtoull(log.c_str() + at + head.size(), nullptr, 10);
}

// On a small disk without hard links every backup is a copy: an update that would fit where second names work
// is refused before its first copy, nothing is written, and the player reads that the disk is full and how much
// more room it needs. Once that much room is made the update lands. Where second names work but the new files
// do not fit either, it is refused before the first of them.
TEST_F(UpdateHelperTest, AnUpdateTheDiskHasNoRoomForSaysHowMuchMoreItNeeds) {
  const std::pair<bool, int> cases[] = {{false, 0}, {true, 0}, {false, 60}, {true, 60}};
  for (const auto& [links, kept_back] : cases) {
    SCOPED_TRACE(std::string(links ? "with hard links" : "without hard links") +
                 (kept_back ? ", the disk keeping blocks back for the superuser" : ""));
    Reset();
    const std::string big(300000, 'o');
    WriteFile(install_ / "big.dat", big);
    Stage("big.dat", std::string(300000, 'n'));
    // Room for the new big file beside the old one, not for a copy of the old one too.
    const uint64_t used = [&] {
      const SimulatedDisk measure(Modes::Kept, true, install_.path());
      return UsedRoom();
    }();
    const uint64_t capacity = used + (links ? Blocks(200000) : Blocks(300000) + 20 * kBlock);
    const Snapshot before = Take(install_.path());
    SimulatedDisk disk(Modes::Kept, links, install_.path(), capacity);
    // What a disk keeps back (ext4 keeps 5% of its blocks for the superuser) is room for no update's data.
    disk.state().kept_back = static_cast<uint64_t>(kept_back);
    std::string error;
    std::vector<std::string> lines;
    const LogLine log = [&](const std::string& line) { lines.push_back(line); };
    EXPECT_FALSE(ApplyStagedFiles(job_, *ParseManifest(manifest_, error), log, error));
    std::string joined;
    for (const std::string& line : lines) joined += line + "\n";
    const uint64_t more = RoomNeededMore(joined);
    ASSERT_GT(more, 0u) << joined;
    EXPECT_EQ(error, update::InstallationDiskFullMessage(more));
    EXPECT_EQ(error.rfind(update::kInstallationDiskFullMessage, 0), 0u) << error;
    EXPECT_EQ(Take(install_.path()), before);
    EXPECT_EQ(disk.state().writes, 0) << "the update wrote before it knew it had no room";
    EXPECT_NE(joined.find(links ? "has not the room for the new files" : "has not the room for the backups"),
              std::string::npos)
        << joined;

    // The room it asked for is enough; a block less is not.
    disk.state().capacity = capacity + more - kBlock;
    EXPECT_FALSE(ApplyStagedFiles(job_, *ParseManifest(manifest_, error), log, error));
    EXPECT_EQ(Take(install_.path()), before);
    disk.state().capacity = capacity + more;
    ASSERT_TRUE(ApplyStagedFiles(job_, *ParseManifest(manifest_, error), log, error)) << error;
    EXPECT_EQ(ReadFile(install_ / "big.dat"), std::string(300000, 'n'));
  }
}

// A disk found full while the update writes (another program filled it since the check, or its driver counts its
// room wrongly): on a write, a new file's closing or the flush, as the disk itself or the user's share of it, or
// with another error while no room is left. The installation is put back and the player reads that the disk is
// full and how much more room the update needs; another error with room left is told as before.
TEST_F(UpdateHelperTest, ADiskFoundFullWhileTheUpdateWritesIsNamedWithTheRoomNeeded) {
  struct Case {
    const char* what;
    void (*fault)(DiskState& disk);
    bool full;
    const char* logged;
  };
  const Case cases[] = {
      {"no room on the second write", [](DiskState& d) { d.write_fault_at = 2; }, true,
       "Cannot write data/a.bin: the disk is full."},
      {"the user's share used up", [](DiskState& d) { d.write_fault_at = 3, d.write_fault = EDQUOT; }, true,
       "Cannot write data/fresh/b.txt: the disk is full."},
      {"no room as the file is closed", [](DiskState& d) { d.close_fault = ENOSPC; }, true,
       "Cannot back up pugil_hd_port: the disk is full."},
      {"no room as the disk is flushed before the new files", [](DiskState& d) { d.sync_fault_at = 2; }, true,
       "Cannot write the update's files to the disk: it is full."},
      {"a driver's other error on a full disk",
       [](DiskState& d) { d.write_fault_at = 1, d.write_fault = EPERM, d.fills = true; }, true,
       "Cannot back up pugil_hd_port: the disk is full."},
      {"another error with room left", [](DiskState& d) { d.write_fault_at = 2, d.write_fault = EIO; }, false,
       "Cannot write data/a.bin."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    const Snapshot before = Take(install_.path());
    SimulatedDisk disk(Modes::Kept, std::string(c.logged).find("back up") == std::string::npos, install_.path());
    c.fault(disk.state());
    std::string error;
    std::vector<std::string> lines;
    EXPECT_FALSE(ApplyStagedFiles(job_, *ParseManifest(manifest_, error),
                                  [&](const std::string& line) { lines.push_back(line); }, error));
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.logged), lines.end()) << lines.front();
    if (c.full) {
      EXPECT_EQ(error.rfind(update::kInstallationDiskFullMessage, 0), 0u) << error;
      EXPECT_GT(RoomNeededMore(lines.back()), 0u) << lines.back();
    } else {
      EXPECT_EQ(error, c.logged);
    }
    EXPECT_EQ(Take(install_.path()), before);
  }
}

// A disk that does not tell its room (a FUSE driver without statfs): the update is not held up by the checks, and a
// write that then finds the disk full still says so, with the room the rest of the update took.
TEST_F(UpdateHelperTest, ADiskThatDoesNotTellItsRoomIsUpdatedAndNamedWhenFull) {
  {
    SimulatedDisk disk(Modes::Kept, false, install_.path());
    disk.state().room_untold = true;
    std::string error;
    ASSERT_TRUE(ApplyStagedFiles(job_, *ParseManifest(manifest_, error), [](const std::string&) {}, error)) << error;
    EXPECT_EQ(ReadFile(install_ / "data" / "a.bin"), "new a");
  }
  Reset();
  const Snapshot before = Take(install_.path());
  SimulatedDisk disk(Modes::Kept, true, install_.path());
  disk.state().room_untold = true;
  disk.state().write_fault_at = 2;
  std::string error;
  EXPECT_FALSE(ApplyStagedFiles(job_, *ParseManifest(manifest_, error), [](const std::string&) {}, error));
  EXPECT_EQ(error.rfind(update::kInstallationDiskFullMessage, 0), 0u) << error;
  EXPECT_EQ(Take(install_.path()), before);
}

// The room a full disk still needs, as the player reads it: rounded up, so that it is never less than needed.
TEST(UpdateHelperRoom, ACountOfBytesIsRoundedUpToOneDecimal) {
  EXPECT_EQ(update::FormatByteCount(0), "0 bytes");
  const std::pair<uint64_t, const char*> counts[] = {
      {1, "1 byte"},        {999, "999 bytes"},         {1000, "1.0 kB"},
      {1001, "1.1 kB"},     {999900, "999.9 kB"},       {999901, "1.0 MB"},
      {999999, "1.0 MB"},   {6291456, "6.3 MB"},        {999999999, "1.0 GB"},
      {1000000000, "1.0 GB"}, {4000000000000000, "4000.0 TB"},
  };
  for (const auto& [bytes, text] : counts) EXPECT_EQ(update::FormatByteCount(bytes), text) << bytes;
  EXPECT_EQ(update::InstallationDiskFullMessage(1153024),
            "The installation's disk is full. Free space still needed: 1.2 MB.");
}

TEST_F(InterruptedUpdateTest, KilledHalfWayTheNextStartPutsTheInstallationBack) {
  const Snapshot before = Take(install_.path());
  WriteFile(workspace_ / "manifest.txt", manifest_);
  ApplyAndDieAt(job_, manifest_, "Replaced data/a.bin");
  // Half-updated: two files are new, the third is not there yet.
  ASSERT_EQ(ReadFile(install_ / "pugil_hd_port"), Program("new"));
  ASSERT_FALSE(fs::exists(install_ / "data" / "fresh" / "b.txt"));
  ASSERT_TRUE(fs::exists(install_ / update::kRecoveryFolderName / "journal.txt"));
  // The temporary folder is cleared (a reboot): the backups beside the installation are what counts.
  fs::remove_all(workspace_ / "staging");
  fs::remove_all(workspace_ / "backup");

  EXPECT_EQ(update::RecoverInterruptedUpdate(install_.path(), log_), update::RecoveryOutcome::RolledBack);
  EXPECT_EQ(Take(install_.path()), before);
  EXPECT_NE(std::find(lines_.begin(), lines_.end(), "Restored pugil_hd_port from the backup"), lines_.end());
  EXPECT_EQ(lines_.back(), "The interrupted update was undone; the installation is as it was");
  // Settled once: the next start finds nothing to do.
  EXPECT_EQ(update::RecoverInterruptedUpdate(install_.path(), log_), update::RecoveryOutcome::Nothing);
}

TEST_F(InterruptedUpdateTest, TheJournalNamesEachNewFolderOnceParentsFirst) {
  Stage("data/fresh/c.txt", "new c");
  Stage("data/fresh/deeper/d.txt", "new d");
  WriteFile(workspace_ / "manifest.txt", manifest_);
  ApplyAndDieAt(job_, manifest_, "Replaced data/a.bin");
  std::string error;
  const auto journal = update::ParseUpdateJournal(ReadFile(update::JournalPath(install_.path())), error);
  ASSERT_TRUE(journal.has_value()) << error;
  EXPECT_EQ(journal->folders, (std::vector<std::string>{"data/fresh", "data/fresh/deeper"}));
  EXPECT_EQ(update::RecoverInterruptedUpdate(install_.path(), log_), update::RecoveryOutcome::RolledBack);
  EXPECT_FALSE(fs::exists(install_ / "data" / "fresh"));
}

TEST_F(InterruptedUpdateTest, KilledHalfWayTheHelperStartedAgainUndoesItAndThenUpdates) {
  WriteFile(workspace_ / "manifest.txt", manifest_);
  ApplyAndDieAt(job_, manifest_, "Added data/fresh/b.txt");
  // A write that was cut off mid-copy leaves its part beside the target.
  WriteFile(install_ / "data" / "a.bin.lumo-new", "half of new");

  EXPECT_EQ(RunHelperProgram(), 0) << Log();
  EXPECT_EQ(ReadFile(install_ / "pugil_hd_port"), Program("new"));
  EXPECT_EQ(ReadFile(install_ / "data" / "a.bin"), "new a");
  EXPECT_EQ(ReadFile(install_ / "data" / "fresh" / "b.txt"), "new b");
  EXPECT_FALSE(fs::exists(install_ / "data" / "a.bin.lumo-new"));
  EXPECT_FALSE(fs::exists(install_ / update::kRecoveryFolderName));
  EXPECT_EQ(ReadFile(workspace_ / "backup" / "pugil_hd_port"), Program("old"));
  const std::string log = Log();
  EXPECT_NE(log.find("An interrupted update is being undone"), std::string::npos) << log;
  EXPECT_NE(log.find("Update applied: 3 files"), std::string::npos) << log;
}

TEST_F(InterruptedUpdateTest, AJournalThatProvesEveryFileLandedIsFinished) {
  WriteFile(install_ / "data" / "fresh" / "b.txt", "new b");
  WriteFile(install_ / update::kRecoveryFolderName / "backup" / "data" / "a.bin", "old a");
  update::UpdateJournal journal{update::JournalState::Applied,
                                {{"data/a.bin", true}, {"data/fresh/b.txt", false}},
                                {"data/fresh"}};
  std::string error;
  ASSERT_TRUE(update::WriteUpdateJournal(install_.path(), journal, error)) << error;
  Snapshot expected = Take(install_.path());
  for (auto it = expected.begin(); it != expected.end();) {
    it = it->first.rfind(update::kRecoveryFolderName, 0) == 0 ? expected.erase(it) : std::next(it);
  }
  EXPECT_EQ(update::RecoverInterruptedUpdate(install_.path(), log_), update::RecoveryOutcome::Finished);
  EXPECT_EQ(Take(install_.path()), expected);
}

TEST_F(InterruptedUpdateTest, BeforeTheBackupsWereWholeNothingInstalledIsTouched) {
  const Snapshot before = Take(install_.path());
  // A backup cut off half-way must never be put over the file it was taken from.
  WriteFile(install_ / update::kRecoveryFolderName / "backup" / "pugil_hd_port", "#!/bin");
  update::UpdateJournal journal{update::JournalState::Planned, {{"pugil_hd_port", true}, {"new.txt", false}}, {}};
  std::string error;
  ASSERT_TRUE(update::WriteUpdateJournal(install_.path(), journal, error)) << error;
  EXPECT_EQ(update::RecoverInterruptedUpdate(install_.path(), log_), update::RecoveryOutcome::Discarded);
  EXPECT_EQ(Take(install_.path()), before);

  // Stopped before even the journal was written.
  fs::create_directories(install_ / update::kRecoveryFolderName / "backup");
  EXPECT_EQ(update::RecoverInterruptedUpdate(install_.path(), log_), update::RecoveryOutcome::Discarded);
  EXPECT_EQ(Take(install_.path()), before);
}

// A journal line with an unsafe path is passed over: nothing is done by it, the rest is settled, and the next
// update is not refused.
TEST_F(InterruptedUpdateTest, AJournalLineWithAnUnsafePathIsPassedOverAndTheNextUpdateLands) {
  // The file outside is named after this test's own folder, so runs at the same time share no file.
  const std::string outside_name = install_.path().filename().string() + "-outside";
  const fs::path outside = install_.path().parent_path() / outside_name;
  WriteFile(install_ / update::kRecoveryFolderName / "journal.txt",
            "format=1\nstate=backed-up\nreplaced=../" + outside_name + "\n");
  WriteFile(outside, "outside");
  Snapshot before = Take(install_.path());
  before.erase(update::kRecoveryFolderName);
  before.erase(std::string(update::kRecoveryFolderName) + "/journal.txt");
  EXPECT_EQ(update::RecoverInterruptedUpdate(install_.path(), log_), update::RecoveryOutcome::RolledBack);
  EXPECT_EQ(Take(install_.path()), before);
  EXPECT_EQ(ReadFile(outside), "outside");
  fs::remove(outside);
  EXPECT_EQ(RunHelperProgram(), 0) << Log();
  EXPECT_EQ(ReadFile(install_ / "data" / "a.bin"), "new a");
}

// The state line of a checked journal that says every file has landed.
std::string AppliedStateLine() {
  update::UpdateJournal applied{update::JournalState::Applied, {}, {}};
  applied.checked = true;
  return update::FormatUpdateJournal(applied).substr(std::string("format=1\n").size());
}

// An update killed half-way whose journal was then damaged: every file whose backup is there is put back, and the
// next update is not refused.
TEST_F(InterruptedUpdateTest, ADamagedJournalIsUndoneFromWhatCanBeReadAndFromEveryBackup) {
  const fs::path journal_path = update::JournalPath(install_.path());
  const auto change_byte = [](std::string text) {
    text[text.find("data/a.bin") + 5] = 'b';  // names data/b.bin, which the update never listed
    return text;
  };
  struct Case {
    const char* what;
    std::string (*damage)(const std::string&);
  };
  const Case cases[] = {
      {"7 bytes cut off its end", [](const std::string& t) { return t.substr(0, t.size() - 7); }},
      {"cut inside the second file's line",
       [](const std::string& t) { return t.substr(0, t.find("data/a.bin") + 3); }},
      {"cut inside its state line", [](const std::string& t) { return t.substr(0, 12); }},
      // Of two state lines neither is believed: read as "applied", the update would be cleared, not undone.
      {"a second state line saying applied", [](const std::string& t) { return t + AppliedStateLine(); }},
      {"a state line saying applied before its own",
       [](const std::string& t) { return t.substr(0, 9) + AppliedStateLine() + t.substr(9); }},
      {"one changed byte in a path", nullptr},
      {"one changed byte in a journal without checks", nullptr},
      {"gone", nullptr},
  };
  for (const Case& c : cases) {
    Reset();
    lines_.clear();
    const Snapshot before = Take(install_.path());
    WriteFile(workspace_ / "manifest.txt", manifest_);
    ApplyAndDieAt(job_, manifest_, "Replaced data/a.bin");
    ASSERT_EQ(ReadFile(install_ / "data" / "a.bin"), "new a") << c.what;
    const std::string text = ReadFile(journal_path);
    const std::string what = c.what;
    if (c.damage) {
      WriteFile(journal_path, c.damage(text));
    } else if (what == "one changed byte in a path") {
      WriteFile(journal_path, change_byte(text));
    } else if (what == "gone") {
      fs::remove(journal_path);
    } else {
      update::UpdateJournal older = update::SalvageUpdateJournal(text).journal;
      older.checked = false;  // as an earlier helper wrote it
      WriteFile(journal_path, change_byte(update::FormatUpdateJournal(older)));
    }

    EXPECT_EQ(update::RecoverInterruptedUpdate(install_.path(), log_), update::RecoveryOutcome::RolledBack) << what;
    EXPECT_EQ(Take(install_.path()), before) << what;
    EXPECT_FALSE(fs::exists(install_ / update::kRecoveryFolderName)) << what;
    EXPECT_EQ(lines_.back(), "The interrupted update was undone; the installation is as it was") << what;
  }
}

// A damaged line never names a file for removal: the player's own file that it now names stays.
TEST_F(InterruptedUpdateTest, ADamagedLineNeverRemovesAFileTheUpdateDidNotList) {
  update::UpdateJournal journal{update::JournalState::BackedUp, {{"keep.txz", false}}, {}};
  journal.checked = true;
  std::string text = update::FormatUpdateJournal(journal);
  text[text.find("keep.txz") + 7] = 't';
  WriteFile(update::JournalPath(install_.path()), text);
  EXPECT_EQ(update::RecoverInterruptedUpdate(install_.path(), log_), update::RecoveryOutcome::RolledBack);
  EXPECT_EQ(ReadFile(install_ / "keep.txt"), "not part of the update");
}

// Recovery acts only on plain files inside the installation, reached through real folders, from backups that are
// plain files inside the recovery folder. Where it cannot put a file back, the backups stay, the next update is
// refused and the restarted program is told.
TEST_F(InterruptedUpdateTest, RecoveryNeverActsThroughALink) {
  TempFolder outside;
  // A journal of an earlier helper naming a new file through a link to a folder of the installation.
  fs::create_directory_symlink(install_ / "data", install_ / "alias");
  WriteFile(update::JournalPath(install_.path()), "format=1\nstate=backed-up\nadded=alias/a.bin\n");
  EXPECT_EQ(update::RecoverInterruptedUpdate(install_.path(), log_), update::RecoveryOutcome::RolledBack);
  EXPECT_EQ(ReadFile(install_ / "data" / "a.bin"), "old a");
  fs::remove(install_ / "alias");

  struct Case {
    const char* what;
    void (*plant)(const fs::path& install, const fs::path& outside);
  };
  const Case cases[] = {
      {"the backup folder is a link out of the recovery folder",
       [](const fs::path& install, const fs::path& outside) {
         WriteFile(outside / "pugil_hd_port", "planted");
         fs::create_directory_symlink(outside, install / update::kRecoveryFolderName / "backup");
       }},
      {"the backup is a link",
       [](const fs::path& install, const fs::path& outside) {
         WriteFile(outside / "pugil_hd_port", "planted");
         fs::create_directories(install / update::kRecoveryFolderName / "backup");
         fs::create_symlink(outside / "pugil_hd_port", install / update::kRecoveryFolderName / "backup" / "pugil_hd_port");
       }},
  };
  for (const Case& c : cases) {
    fs::remove_all(install_ / update::kRecoveryFolderName);
    fs::remove_all(outside.path());
    fs::create_directories(outside.path());
    WriteFile(install_ / "pugil_hd_port", Program("new"));
    fs::create_directories(install_ / update::kRecoveryFolderName);
    c.plant(install_.path(), outside.path());
    update::UpdateJournal journal{update::JournalState::BackedUp, {{"pugil_hd_port", true}}, {}};
    journal.checked = true;
    WriteFile(update::JournalPath(install_.path()), update::FormatUpdateJournal(journal));
    const Snapshot before = Take(install_.path());
    EXPECT_EQ(update::RecoverInterruptedUpdate(install_.path(), log_), update::RecoveryOutcome::Failed) << c.what;
    EXPECT_EQ(Take(install_.path()), before) << c.what;
    EXPECT_EQ(ReadFile(outside / "pugil_hd_port"), "planted") << c.what;
  }
  // Left unsettled: the next update is refused and the restarted program says why.
  WriteFile(install_ / "pugil_hd_port", "#!/bin/sh\necho \"$" + std::string(update::kUpdateOutcomeVariable) +
                                            "\" > restarted.txt\n");
  fs::permissions(install_ / "pugil_hd_port", fs::perms::owner_all);
  Stage("pugil_hd_port", Program("newer"));
  EXPECT_EQ(RunHelperProgram(), 1);
  // What stands where, and what to do about it.
  EXPECT_EQ(ReadFile(install_ / "restarted.txt"),
            std::string(update::kForeignBackupMessage) + " (a link at lumo-update-recovery/backup/pugil_hd_port)\n");
  EXPECT_NE(Log().find("an earlier update of this installation is not settled"), std::string::npos) << Log();
  EXPECT_NE(Log().find("Could not restore pugil_hd_port: its backup is no plain file inside the recovery folder (a "
                       "link at lumo-update-recovery/backup/pugil_hd_port); remove that and start the program again"),
            std::string::npos)
      << Log();
}

// A journal naming the running program's own file as new never takes it away from under the process.
TEST_F(InterruptedUpdateTest, TheRunningProgramIsNeverRemovedAsANewFile) {
  std::error_code ec;
  fs::create_hard_link(fs::read_symlink("/proc/self/exe"), install_ / "runner", ec);
  if (ec) GTEST_SKIP() << "the test program cannot be linked into the temporary folder: " << ec.message();
  WriteFile(update::JournalPath(install_.path()), "format=1\nstate=backed-up\nadded=runner\n");
  EXPECT_EQ(update::RecoverInterruptedUpdate(install_.path(), log_), update::RecoveryOutcome::RolledBack);
  EXPECT_TRUE(update::IsPlainFile(install_ / "runner"));
  EXPECT_NE(std::find(lines_.begin(), lines_.end(), "Left runner alone: it is the running program"), lines_.end());
}

// A journal that names the program or its update helper as a new file is wrong, whoever recovers: neither is
// removed, though the process that recovers is another file (here the test program).
TEST_F(InterruptedUpdateTest, NeitherTheProgramNorItsHelperIsEverRemovedAsANewFile) {
  WriteFile(install_ / update::kUpdateHelperName, "the helper");
  update::UpdateJournal journal{update::JournalState::BackedUp,
                                {{update::kProgramFileName, false}, {update::kUpdateHelperName, false},
                                 {"keep.txt", false}},
                                {}};
  journal.checked = true;
  fs::create_directories(update::RecoveryFolder(install_.path()));
  std::string error;
  ASSERT_TRUE(update::WriteUpdateJournal(install_.path(), journal, error)) << error;
  EXPECT_EQ(update::RecoverInterruptedUpdate(install_.path(), log_), update::RecoveryOutcome::RolledBack);
  EXPECT_EQ(ReadFile(install_ / update::kProgramFileName), Program("old"));
  EXPECT_EQ(ReadFile(install_ / update::kUpdateHelperName), "the helper");
  EXPECT_FALSE(fs::exists(install_ / "keep.txt"));  // what the journal may name as new goes
  EXPECT_NE(std::find(lines_.begin(), lines_.end(),
                      std::string("Left ") + update::kUpdateHelperName +
                          " alone: it is the program or its update helper, never a new file"),
            lines_.end());
}

// Killed half-way, and then a folder of the installation the update changed files in was taken away: the folders
// are made again for the backups, the installation is as it was, and the next update lands.
TEST_F(InterruptedUpdateTest, AFolderTakenAwayAfterAKillIsMadeAgainForItsBackups) {
  for (const std::string name : {"many/f0", "many/f1", "many/deep/f2", "many/deep/f3", "many/f4"}) {
    WriteFile(install_ / name, "old " + name);
    Stage(name, "new " + name);
  }
  const Snapshot before = Take(install_.path());
  WriteFile(workspace_ / "manifest.txt", manifest_);
  ApplyAndDieAt(job_, manifest_, "Replaced many/deep/f3");
  fs::remove_all(install_ / "many");

  EXPECT_EQ(update::RecoverInterruptedUpdate(install_.path(), log_), update::RecoveryOutcome::RolledBack);
  EXPECT_EQ(Take(install_.path()), before);
  EXPECT_EQ(std::count_if(lines_.begin(), lines_.end(),
                          [](const std::string& line) { return line.rfind("Could not restore", 0) == 0; }),
            0);
  EXPECT_EQ(RunHelperProgram(), 0) << Log();
  EXPECT_EQ(ReadFile(install_ / "many" / "deep" / "f3"), "new many/deep/f3");
}

// Backups with neither a journal nor the mark beside them are what an earlier helper's clearing of a settled
// update left when it was cut short (it took the journal first): they are cleared, never put back. The mark of
// the helper's own updates keeps a journal lost mid-apply being undone (the damaged journal test above).
TEST_F(InterruptedUpdateTest, BackupsLeftWithoutJournalOrMarkAreClearedNeverPutBack) {
  WriteFile(install_ / "pugil_hd_port", Program("new"));
  WriteFile(install_ / "data" / "a.bin", "new a");
  const Snapshot updated = Take(install_.path());
  WriteFile(install_ / update::kRecoveryFolderName / "backup" / "pugil_hd_port", Program("old"));
  WriteFile(install_ / update::kRecoveryFolderName / "backup" / "data" / "a.bin", "old a");

  EXPECT_EQ(update::RecoverInterruptedUpdate(install_.path(), log_), update::RecoveryOutcome::Finished);
  EXPECT_EQ(Take(install_.path()), updated);
  EXPECT_EQ(lines_.back(), "The backups of an update that was already settled were left behind; they were removed");
  EXPECT_FALSE(update::HasUnsettledUpdate(install_.path()));
}

// A link where the recovery folder goes is no folder of the helper's: the link goes, what it leads to stays, and
// the update lands.
TEST_F(InterruptedUpdateTest, ARecoveryFolderThatIsALinkBlocksNoUpdate) {
  TempFolder elsewhere;
  WriteFile(elsewhere / "journal.txt", "format=1\nstate=backed-up\nadded=keep.txt\n");
  fs::create_directory_symlink(elsewhere.path(), install_ / update::kRecoveryFolderName);
  EXPECT_EQ(RunHelperProgram(), 0) << Log();
  EXPECT_EQ(ReadFile(install_ / "data" / "a.bin"), "new a");
  EXPECT_EQ(ReadFile(install_ / "keep.txt"), "not part of the update");
  EXPECT_EQ(ReadFile(elsewhere / "journal.txt"), "format=1\nstate=backed-up\nadded=keep.txt\n");
  EXPECT_FALSE(fs::exists(fs::symlink_status(install_ / update::kRecoveryFolderName)));
}

// An update that was not applied: the program started again learns what happened, to show it to the player.
TEST_F(UpdateHelperTest, AnUpdateNotAppliedIsToldToTheRestartedProgram) {
  const std::string tell =
      "#!/bin/sh\necho \"${" + std::string(update::kUpdateOutcomeVariable) + "-none}\" > restarted.txt\n";
  WriteFile(install_ / "pugil_hd_port", tell);
  fs::permissions(install_ / "pugil_hd_port", fs::perms::owner_all);
  Stage("zz/blocked", "cannot land");
  fs::create_directories(install_ / "zz" / "blocked" / "inside");
  EXPECT_EQ(RunHelperProgram(), 1) << Log();
  EXPECT_EQ(ReadFile(install_ / "restarted.txt"),
            "The update could not be installed and the program is as it was. Press RETRY to try again. (Cannot "
            "replace zz/blocked: it is no plain file.)\n");
}

// An update whose own roll-back cannot finish (something that is no backup appeared among the backups) tells the
// restarted program that its files are put back at its next start, never that it is as it was.
TEST_F(UpdateHelperTest, AnUpdateLeftToBePutBackAtTheNextStartIsToldSo) {
  Stage("never/there.txt", "gone before its turn");
  update::SetSettlingObserver([&](const fs::path& path) {
    if (path.filename() != "restored.txt") return;
    fs::remove(workspace_ / "staging" / "never" / "there.txt");
    fs::create_symlink(install_ / "keep.txt", update::RecoveryFolder(install_.path()) / "backup" / "extra.txt");
  });
  EXPECT_EQ(RunUpdateHelper({"--job", WriteJob().string()}), 1);
  update::SetSettlingObserver({});
  const char* told = std::getenv(update::kUpdateOutcomeVariable);
  ASSERT_NE(told, nullptr);
  EXPECT_EQ(std::string(told).rfind(update::kNotAppliedUnsettledMessage, 0), 0u) << told;
  EXPECT_NE(Log().find("Update not applied; the installation is put back at the next start"), std::string::npos)
      << Log();
}

TEST_F(InterruptedUpdateTest, WhileAnotherProcessUpdatesNobodyElseTouchesTheFiles) {
  WriteFile(workspace_ / "manifest.txt", manifest_);
  ApplyAndDieAt(job_, manifest_, "Replaced pugil_hd_port");
  const Snapshot half = Take(install_.path());
  {
    update::InstallationLock held;
    ASSERT_TRUE(held.TryLock(install_.path()));
    EXPECT_EQ(update::RecoverInterruptedUpdate(install_.path(), log_), update::RecoveryOutcome::Busy);
    EXPECT_EQ(RunUpdateHelper({"--job", WriteJob().string()}), 1);
    EXPECT_NE(Log().find("Another update of this installation is running; nothing was changed."), std::string::npos)
        << Log();
    EXPECT_EQ(Take(install_.path()), half);
  }
  // The holder gone, however it ended, the lock is free again.
  EXPECT_EQ(update::RecoverInterruptedUpdate(install_.path(), log_), update::RecoveryOutcome::RolledBack);
}

// The helper program itself on an update of 3,000 files, killed from outside part-way through.
TEST(InterruptedUpdateProgram, AKillPartWayThroughThousandsOfFilesIsUndoneAndThenRedone) {
  TempFolder install;
  TempFolder workspace;
  constexpr int kFiles = 3000;
  std::string manifest;
  for (int i = 0; i < kFiles; ++i) {
    const std::string relative = "assets/" + std::to_string(i % 30) + "/file" + std::to_string(i) + ".dat";
    WriteFile(install / relative, "old " + std::to_string(i));
    WriteFile(workspace / "staging" / relative, "new " + std::to_string(i));
    manifest += relative + "\n";
  }
  WriteFile(workspace / "staging" / "assets" / "added" / "extra.dat", "extra");
  manifest += "assets/added/extra.dat\n";
  WriteFile(workspace / "manifest.txt", manifest);
  const Snapshot before = Take(install.path());
  update::UpdateJob job{EndedProcessId(),          install.path(),           workspace / "staging",
                        workspace / "backup",      workspace / "manifest.txt", install / "restart.sh",
                        workspace / "helper.log", {}};
  std::string error;
  ASSERT_TRUE(update::WriteUpdateJob(workspace / "job.txt", job, error)) << error;
  // The log is a pipe the test reads: the helper cannot run far ahead of what the test has seen.
  ASSERT_EQ(::mkfifo(job.log.c_str(), 0600), 0);
  const int reader = ::open(job.log.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  ::fcntl(reader, F_SETFL, 0);

  const pid_t helper = ::fork();
  if (helper == 0) {
    pugil::testing::SetChildSignals();
    const std::string job_file = (workspace / "job.txt").string();
    ::execl(PUGIL_LUMO_UPDATER, PUGIL_LUMO_UPDATER, "--job", job_file.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  int replaced = 0;
  std::string pending;
  char block[4096];
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (replaced < 817 && std::chrono::steady_clock::now() < deadline) {
    const ssize_t n = ::read(reader, block, sizeof(block));
    if (n < 0) break;
    if (n == 0) {  // no writer yet
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      continue;
    }
    pending.append(block, static_cast<size_t>(n));
    // A read can bring many lines at once: count no further than the line the kill is meant to follow.
    for (size_t end; replaced < 817 && (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1)) {
      if (pending.substr(0, end).find(" Replaced ") != std::string::npos) ++replaced;
    }
  }
  ::kill(helper, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(helper, &status, 0), helper);
  ::close(reader);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the helper ended by itself";
  ASSERT_EQ(replaced, 817);
  int updated = 0;
  for (int i = 0; i < kFiles; ++i) {
    updated += ReadFile(install / ("assets/" + std::to_string(i % 30) + "/file" + std::to_string(i) + ".dat"))
                   .rfind("new ", 0) == 0;
  }
  ASSERT_GE(updated, 817);
  ASSERT_LT(updated, kFiles) << "the kill came too late to stop the update half-way";

  // The program starts: it finds the update half done and puts the installation back.
  std::vector<std::string> lines;
  EXPECT_EQ(update::RecoverInterruptedUpdate(install.path(), [&](const std::string& line) { lines.push_back(line); }),
            update::RecoveryOutcome::RolledBack);
  EXPECT_EQ(Take(install.path()), before);

  // And the update asked for again lands whole.
  fs::remove(job.log);
  const pugil::os::ProcessResult again =
      pugil::os::RunProcess({PUGIL_LUMO_UPDATER, "--job", (workspace / "job.txt").string()}, false);
  EXPECT_EQ(again.exit_code, 0);
  for (int i = 0; i < kFiles; i += 97) {
    EXPECT_EQ(ReadFile(install / ("assets/" + std::to_string(i % 30) + "/file" + std::to_string(i) + ".dat")),
              "new " + std::to_string(i));
  }
  EXPECT_EQ(ReadFile(install / "assets" / "added" / "extra.dat"), "extra");
  EXPECT_FALSE(fs::exists(install / update::kRecoveryFolderName));
  EXPECT_NE(ReadFile(job.log).find("Update applied: 3001 files"), std::string::npos) << ReadFile(job.log);
}

// ---- A landed update's settling cut short ----

// A folder for the update's workspace on another file system than the installation's, as when the temporary
// folder is held in memory: then the backups are copied out of the recovery folder and stay in it until it is
// cleared. /dev/shm where it is such a file system; the system's temporary folder otherwise.
class WorkspaceElsewhere {
 public:
  WorkspaceElsewhere() {
    const fs::path temporary = fs::temp_directory_path();
    std::string base = temporary.string();
    struct stat shm {};
    struct stat temp {};
    if (::stat("/dev/shm", &shm) == 0 && S_ISDIR(shm.st_mode) && ::access("/dev/shm", W_OK) == 0 &&
        ::stat(temporary.c_str(), &temp) == 0 && shm.st_dev != temp.st_dev) {
      base = "/dev/shm";
      other_ = true;
    }
    std::string pattern = base + "/pugil-test-XXXXXX";
    if (char* made = ::mkdtemp(pattern.data())) path_ = made;
  }
  ~WorkspaceElsewhere() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  WorkspaceElsewhere(const WorkspaceElsewhere&) = delete;
  WorkspaceElsewhere& operator=(const WorkspaceElsewhere&) = delete;

  const fs::path& path() const { return path_; }
  bool other() const { return other_; }

 private:
  fs::path path_;
  bool other_ = false;
};

// Runs the body in a child process that is killed outright at the chosen step of settling a landed update: each
// backup moved out of the recovery folder and each entry removed from it counts one; a name kills at the entry
// of that name. True when the kill came.
bool KilledAtSettlingStep(int step, const std::string& name, const std::function<void()>& body) {
  const pid_t child = ::fork();
  if (child == 0) {
    pugil::testing::SetChildSignals();
    int seen = 0;
    update::SetSettlingObserver([&](const fs::path& path) {
      if (++seen == step || (!name.empty() && path.filename() == name)) ::kill(::getpid(), SIGKILL);
    });
    body();
    ::_exit(0);
  }
  int status = 0;
  EXPECT_EQ(::waitpid(child, &status, 0), child);
  return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Once every file has landed, a kill anywhere in the settling (the helper moving the backups out or clearing the
// recovery folder, then the program clearing what was left) leaves the update installed: the next start finishes
// it and puts nothing back.
TEST(SettledUpdateCutShort, TheUpdateStaysInstalledWhereverItsSettlingStopped) {
  constexpr int kFiles = 200;
  struct Case {
    const char* what;
    int helper_step;
    const char* helper_name;
    int program_step;  // 0: the program is not killed
    const char* program_name;
    bool needs_other_file_system;  // the step is one only when the backups stay in the recovery folder
  };
  const Case cases[] = {
      {"the helper killed at its 1st removal", kFiles + 1, "", 0, "", false},
      {"the helper killed at its 50th removal", kFiles + 50, "", 0, "", true},
      {"the helper killed at its 150th removal", kFiles + 150, "", 0, "", true},
      {"the helper killed as the mark goes", 0, "unsettled.txt", 0, "", false},
      {"the helper killed as the journal goes", 0, "journal.txt", 0, "", false},
      {"the helper killed moving the 93rd backup out, the program at its 50th removal", 93, "", 50, "", false},
      {"the helper killed moving the 93rd backup out, the program as the journal goes", 93, "", 0, "journal.txt",
       false},
  };
  for (const Case& c : cases) {
    TempFolder install;
    WorkspaceElsewhere workspace;
    std::string manifest;
    for (int i = 0; i < kFiles; ++i) {
      const std::string relative = "many/" + std::to_string(i % 7) + "/file" + std::to_string(i) + ".dat";
      WriteFile(install / relative, "old " + std::to_string(i));
      WriteFile(workspace.path() / "staging" / relative, "new " + std::to_string(i));
      manifest += relative + "\n";
    }
    WriteFile(workspace.path() / "staging" / "many" / "added.dat", "added");
    manifest += "many/added.dat\n";
    fs::create_directories(workspace.path() / "backup");
    const update::UpdateJob job{EndedProcessId(),           install.path(), workspace.path() / "staging",
                                workspace.path() / "backup", workspace.path() / "manifest.txt",
                                install / "restart.sh",      workspace.path() / "helper.log", {}};
    std::string error;
    const std::vector<std::string> files = *ParseManifest(manifest, error);
    const bool helper_killed = KilledAtSettlingStep(c.helper_step, c.helper_name, [&] {
      std::string ignored;
      ApplyStagedFiles(job, files, [](const std::string&) {}, ignored);
    });
    if (!c.needs_other_file_system || workspace.other()) EXPECT_TRUE(helper_killed) << c.what;
    if (c.program_step != 0 || *c.program_name != '\0') {
      EXPECT_TRUE(KilledAtSettlingStep(c.program_step, c.program_name, [&] {
        update::RecoverInterruptedUpdate(install.path(), [](const std::string&) {});
      })) << c.what;
    }

    std::vector<std::string> lines;
    const update::RecoveryOutcome outcome =
        update::RecoverInterruptedUpdate(install.path(), [&](const std::string& line) { lines.push_back(line); });
    EXPECT_NE(outcome, update::RecoveryOutcome::RolledBack) << c.what;
    EXPECT_NE(outcome, update::RecoveryOutcome::Failed) << c.what;
    int updated = 0;
    for (int i = 0; i < kFiles; ++i) {
      updated += ReadFile(install / ("many/" + std::to_string(i % 7) + "/file" + std::to_string(i) + ".dat")) ==
                 "new " + std::to_string(i);
    }
    EXPECT_EQ(updated, kFiles) << c.what;
    EXPECT_EQ(ReadFile(install / "many" / "added.dat"), "added") << c.what;
    EXPECT_FALSE(fs::exists(install / update::kRecoveryFolderName)) << c.what;
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.rfind("Restored ", 0) == 0; }),
              0)
        << c.what;
  }
}

// A roll-back that had put every backup back is settled by clearing the recovery folder, the backups' folder
// first. A kill after that folder went, while the mark or the journal still stands, leaves a journal with no
// backups: the next start finds nothing to put back and settles it, instead of refusing every later update.
TEST_F(InterruptedUpdateTest, ARollBackCutShortWhileClearingIsSettledAtTheNextStart) {
  struct Case {
    const char* what;
    bool helper_rolls_back;  // the helper's own roll-back after a step failed; else the next start's after a kill
    const char* killed_as;   // the entry whose removal the kill comes before
  };
  const Case cases[] = {
      {"the helper's roll-back, killed as the mark goes", true, "unsettled.txt"},
      {"the helper's roll-back, killed as the journal goes", true, "journal.txt"},
      {"the next start's roll-back, killed as the mark goes", false, "unsettled.txt"},
      {"the next start's roll-back, killed as the journal goes", false, "journal.txt"},
  };
  for (const Case& c : cases) {
    Reset();
    lines_.clear();
    const Snapshot before = Take(install_.path());
    if (c.helper_rolls_back) {
      manifest_ += "never/staged.txt\n";  // the last step fails: the helper puts everything back itself
      std::string error;
      const std::vector<std::string> files = *ParseManifest(manifest_, error);
      EXPECT_TRUE(KilledAtSettlingStep(0, c.killed_as, [&] {
        std::string ignored;
        ApplyStagedFiles(job_, files, [](const std::string&) {}, ignored);
      })) << c.what;
    } else {
      ApplyAndDieAt(job_, manifest_, "Replaced data/a.bin");
      EXPECT_TRUE(KilledAtSettlingStep(0, c.killed_as, [&] {
        update::RecoverInterruptedUpdate(install_.path(), [](const std::string&) {});
      })) << c.what;
    }
    ASSERT_TRUE(fs::exists(update::JournalPath(install_.path()))) << c.what;

    EXPECT_EQ(update::RecoverInterruptedUpdate(install_.path(), log_), update::RecoveryOutcome::RolledBack)
        << c.what;
    EXPECT_EQ(Take(install_.path()), before) << c.what;
    EXPECT_EQ(std::count_if(lines_.begin(), lines_.end(),
                            [](const std::string& line) { return line.rfind("Could not restore", 0) == 0; }),
              0)
        << c.what;
  }
}

// ---- Backups lost, and what stands among them ----

// The files a roll-back said it could not put back because their backups are gone, in the order of the log.
std::vector<std::string> LostFiles(const std::vector<std::string>& lines) {
  const std::string head = "Could not restore ";
  const std::string tail = ": its backup is gone from the recovery folder";
  std::vector<std::string> lost;
  for (const std::string& line : lines) {
    if (line.size() > head.size() + tail.size() && line.rfind(head, 0) == 0 && line.ends_with(tail)) {
      lost.push_back(line.substr(head.size(), line.size() - head.size() - tail.size()));
    }
  }
  std::sort(lost.begin(), lost.end());
  return lost;
}

// A note of a roll-back describing the file's content as it is now.
update::RestoreNote NoteOfFile(const fs::path& file, const std::string& relative) {
  std::string error;
  update::RestoreNote note;
  note.path = relative;
  note.size = ReadFile(file).size();
  note.digest = pugil::HashFileSha256(file, error);
  EXPECT_EQ(error, "") << file;
  return note;
}

// An earlier helper's note of the file as it lies now: its device, file number, size and time of last change.
update::RestoreNote EarlierNoteOfFile(const fs::path& file, const std::string& relative) {
  struct stat info {};
  EXPECT_EQ(::lstat(file.c_str(), &info), 0) << file;
  update::RestoreNote note;
  note.path = relative;
  note.device = static_cast<uint64_t>(info.st_dev);
  note.inode = static_cast<uint64_t>(info.st_ino);
  note.size = static_cast<uint64_t>(info.st_size);
  note.modified =
      static_cast<uint64_t>(info.st_mtim.tv_sec) * 1000000000u + static_cast<uint64_t>(info.st_mtim.tv_nsec);
  return note;
}

class LostBackupTest : public InterruptedUpdateTest {
 protected:
  // The fixture's update with one more replaced file, killed once data/a.bin is replaced: the program and data/a.bin
  // are new, data/c.txt is not replaced yet.
  Snapshot KillHalfWay() {
    WriteFile(install_ / "data" / "c.txt", "old c");
    Stage("data/c.txt", "new c");
    const Snapshot before = Take(install_.path());
    WriteFile(workspace_ / "manifest.txt", manifest_);
    ApplyAndDieAt(job_, manifest_, "Replaced data/a.bin");
    return before;
  }
  // Puts back into the recovery folder the backup of one of the files, as the player who had removed it would.
  void PutBackupBack(const std::string& relative) {
    const fs::path backup = update::RecoveryBackupPath(install_.path(), relative);
    if (relative == "pugil_hd_port") {
      WriteFile(backup, Program("old"));
      fs::permissions(backup, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
    } else {
      WriteFile(backup, relative == "data/a.bin" ? "old a" : "old c");
    }
  }
  fs::path Backups() const { return update::RecoveryFolder(install_.path()) / "backup"; }
  static constexpr const char* kAsItWas = "The interrupted update was undone; the installation is as it was";
};

// Killed half-way, and then the backups' folder or one backup was removed: recovery never takes a backup that is
// gone for one put back. It puts back what it can, names each file it cannot, keeps what is left, and tells the
// player what to do; once the backups are back the update is undone whole.
TEST_F(LostBackupTest, ABackupThatIsGoneIsToldNeverTakenForPutBack) {
  struct Case {
    const char* what;
    const char* killed_before;       // a first roll-back is killed as it is to put this backup back; "": none ran
    std::vector<std::string> gone;   // the backups removed then; none: the whole folder
    std::vector<std::string> lost;   // what recovery says it cannot put back
    std::vector<std::string> fresh;  // the files still new after it
  };
  const Case cases[] = {
      // data/c.txt was never replaced: the helper noted its content before it changed anything, so it is known as
      // it was.
      {"the backups' folder gone", "", {}, {"data/a.bin", "pugil_hd_port"}, {"data/a.bin", "pugil_hd_port"}},
      {"the program's backup gone", "", {"pugil_hd_port"}, {"pugil_hd_port"}, {"pugil_hd_port"}},
      {"data/a.bin's backup gone", "", {"data/a.bin"}, {"data/a.bin"}, {"data/a.bin"}},
      // The first roll-back put data/a.bin back and noted data/c.txt as it was: neither is lost.
      {"a roll-back killed before the program's put-back, then the backups' folder gone", "pugil_hd_port", {},
       {"pugil_hd_port"}, {"pugil_hd_port"}},
      {"a roll-back killed before data/a.bin's put-back, then the backups' folder gone", "a.bin", {},
       {"data/a.bin", "pugil_hd_port"}, {"data/a.bin", "pugil_hd_port"}},
  };
  for (const Case& c : cases) {
    Reset();
    lines_.clear();
    const Snapshot before = KillHalfWay();
    if (*c.killed_before) {
      EXPECT_TRUE(KilledAtSettlingStep(0, c.killed_before, [&] {
        update::RecoverInterruptedUpdate(install_.path(), [](const std::string&) {});
      })) << c.what;
    }
    if (c.gone.empty()) fs::remove_all(Backups());
    for (const std::string& gone : c.gone) fs::remove(update::RecoveryBackupPath(install_.path(), gone));

    EXPECT_EQ(update::RecoverInterruptedUpdate(install_.path(), log_), update::RecoveryOutcome::Failed) << c.what;
    EXPECT_EQ(std::count(lines_.begin(), lines_.end(), kAsItWas), 0) << c.what;
    EXPECT_EQ(LostFiles(lines_), c.lost) << c.what;
    const std::pair<const char*, const char*> files[] = {
        {"pugil_hd_port", "old"}, {"data/a.bin", "old a"}, {"data/c.txt", "old c"}};
    for (const auto& [relative, old_content] : files) {
      const bool fresh = std::count(c.fresh.begin(), c.fresh.end(), relative) > 0;
      const std::string expected = std::string(relative) == "pugil_hd_port"
                                       ? Program(fresh ? "new" : "old")
                                       : (fresh ? "new " : "old ") + std::string(relative).substr(5, 1);
      EXPECT_EQ(ReadFile(install_ / relative), expected) << c.what << ": " << relative;
    }
    // What is left stays for the player, and the banner says what to do.
    EXPECT_TRUE(fs::exists(update::JournalPath(install_.path()))) << c.what;
    const size_t more = c.lost.size() - 1;
    std::vector<std::string> in_order = c.lost;
    std::sort(in_order.begin(), in_order.end(), [](const std::string& a, const std::string& b) {
      return (a == "pugil_hd_port") != (b == "pugil_hd_port") ? a == "pugil_hd_port" : a < b;
    });
    EXPECT_EQ(update::DescribeUnsettledUpdate(install_.path()),
              std::string(update::kLostBackupsMessage) + " (" + in_order.front() +
                  (more ? " and " + std::to_string(more) + " more" : std::string()) + ")")
        << c.what;
    // Started again, it says the same and changes nothing.
    const Snapshot left = Take(install_.path());
    lines_.clear();
    EXPECT_EQ(update::RecoverInterruptedUpdate(install_.path(), log_), update::RecoveryOutcome::Failed) << c.what;
    EXPECT_EQ(Take(install_.path()), left) << c.what;
    EXPECT_EQ(LostFiles(lines_), c.lost) << c.what;
    // The backups put back where they were, the update is undone whole.
    for (const std::string& lost : c.lost) PutBackupBack(lost);
    lines_.clear();
    EXPECT_EQ(update::RecoverInterruptedUpdate(install_.path(), log_), update::RecoveryOutcome::RolledBack)
        << c.what;
    EXPECT_EQ(Take(install_.path()), before) << c.what;
  }
}

// The helper started while backups are gone refuses the update and tells the restarted program which.
TEST_F(LostBackupTest, TheHelperSaysWhichBackupIsGone) {
  KillHalfWay();
  fs::remove(update::RecoveryBackupPath(install_.path(), "data/a.bin"));
  // The program the roll-back puts back tells what it was started with.
  const fs::path program = update::RecoveryBackupPath(install_.path(), "pugil_hd_port");
  fs::remove(program);
  WriteFile(program, "#!/bin/sh\necho \"$" + std::string(update::kUpdateOutcomeVariable) + "\" > restarted.txt\n");
  fs::permissions(program, fs::perms::owner_all);
  EXPECT_EQ(RunHelperProgram(), 1) << Log();
  EXPECT_EQ(ReadFile(install_ / "restarted.txt"), std::string(update::kLostBackupsMessage) + " (data/a.bin)\n");
  EXPECT_EQ(ReadFile(install_ / "data" / "a.bin"), "new a");
  EXPECT_NE(Log().find("Could not restore data/a.bin: its backup is gone from the recovery folder"), std::string::npos)
      << Log();
}

// A roll-back killed at any of its steps (noting what it puts back, each put-back, each step of the clearing) is
// finished by the next start, the installation as it was and no backup taken for lost: the next start's roll-back
// after a kill, and the helper's own after a step of the update failed.
TEST_F(LostBackupTest, ARollBackKilledAtAnyStepIsFinishedAtTheNextStart) {
  for (const bool helper_rolls_back : {false, true}) {
    int step = 1;
    for (;; ++step) {
      ASSERT_LT(step, 40) << "the roll-back never ran to its end";
      Reset();
      lines_.clear();
      bool killed = false;
      Snapshot before;
      if (helper_rolls_back) {
        WriteFile(install_ / "data" / "c.txt", "old c");
        Stage("data/c.txt", "new c");
        manifest_ += "never/staged.txt\n";  // the last step fails: the helper puts everything back itself
        before = Take(install_.path());
        std::string error;
        const std::vector<std::string> files = *ParseManifest(manifest_, error);
        killed = KilledAtSettlingStep(step, "", [&] {
          std::string ignored;
          ApplyStagedFiles(job_, files, [](const std::string&) {}, ignored);
        });
      } else {
        before = KillHalfWay();
        killed = KilledAtSettlingStep(step, "", [&] {
          update::RecoverInterruptedUpdate(install_.path(), [](const std::string&) {});
        });
      }
      const update::RecoveryOutcome outcome = update::RecoverInterruptedUpdate(install_.path(), log_);
      if (killed) {
        // Killed once the journal went, what is left holds nothing that matters.
        EXPECT_TRUE(outcome == update::RecoveryOutcome::RolledBack || outcome == update::RecoveryOutcome::Discarded)
            << helper_rolls_back << " " << step << ": " << static_cast<int>(outcome);
      } else {
        EXPECT_EQ(outcome, update::RecoveryOutcome::Nothing) << helper_rolls_back << " " << step;
      }
      EXPECT_EQ(Take(install_.path()), before) << helper_rolls_back << " " << step;
      EXPECT_EQ(std::count_if(lines_.begin(), lines_.end(),
                              [](const std::string& line) { return line.rfind("Could not restore", 0) == 0; }),
                0)
          << helper_rolls_back << " " << step;
      if (!killed) break;
    }
    // Killed at least at the put-backs, the backups' entries, the mark, the journal, the notes and the folder (the
    // notes were written by the helper before it changed any file).
    EXPECT_GE(step, 10) << helper_rolls_back;
  }
}

// A note of a roll-back is believed only of the content it gives (an earlier helper's note only of the very file it
// describes), and only when it is intact: a damaged, forged or stale note never makes recovery claim a backup put
// back, and never makes it remove anything.
TEST_F(LostBackupTest, ANoteIsBelievedOnlyOfTheFileItDescribes) {
  struct Case {
    const char* what;
    std::string (*notes)(const update::RestoreNote& installed, const update::RestoreNote& backup);
  };
  const Case cases[] = {
      {"a note of the backup that went (the same size, another content), from a roll-back killed before its "
       "put-back",
       [](const update::RestoreNote&, const update::RestoreNote& backup) {
         return update::FormatRestoreNotes({backup});
       }},
      {"a note of the installed file with a changed check",
       [](const update::RestoreNote& installed, const update::RestoreNote&) {
         std::string text = update::FormatRestoreNotes({installed});
         char& digit = text[text.size() - 2];
         digit = digit == '0' ? '1' : '0';
         return text;
       }},
      {"a note of the installed file without its check",
       [](const update::RestoreNote& installed, const update::RestoreNote&) {
         const std::string text = update::FormatRestoreNotes({installed});
         return text.substr(0, text.rfind('|')) + "\n";
       }},
      {"a note of the installed file cut off",
       [](const update::RestoreNote& installed, const update::RestoreNote&) {
         const std::string text = update::FormatRestoreNotes({installed});
         return text.substr(0, text.size() - 1);
       }},
      {"a note of another file's size",
       [](const update::RestoreNote& installed, const update::RestoreNote&) {
         update::RestoreNote other = installed;
         other.size += 1;
         return update::FormatRestoreNotes({other});
       }},
      {"notes of the player's file, the new file and a path outside",
       [](const update::RestoreNote& installed, const update::RestoreNote&) {
         update::RestoreNote keep = installed;
         keep.path = "keep.txt";
         update::RestoreNote added = installed;
         added.path = "data/fresh/b.txt";
         return update::FormatRestoreNotes({keep, added}) + "restored=1:2:3:4:../keep.txt|00000000\n";
       }},
  };
  // Each in the notes' form and in an earlier helper's.
  for (const auto note_of : {&NoteOfFile, &EarlierNoteOfFile}) {
    const bool earlier = note_of == &EarlierNoteOfFile;
    for (const Case& c : cases) {
      Reset();
      lines_.clear();
      KillHalfWay();
      const fs::path backup = update::RecoveryBackupPath(install_.path(), "data/a.bin");
      const update::RestoreNote of_backup = note_of(backup, "data/a.bin");
      fs::remove(backup);
      WriteFile(update::RecoveryFolder(install_.path()) / "restored.txt",
                c.notes(note_of(install_ / "data" / "a.bin", "data/a.bin"), of_backup));
      EXPECT_EQ(update::RecoverInterruptedUpdate(install_.path(), log_), update::RecoveryOutcome::Failed)
          << earlier << c.what;
      EXPECT_EQ(LostFiles(lines_), std::vector<std::string>{"data/a.bin"}) << earlier << c.what;
      EXPECT_EQ(std::count(lines_.begin(), lines_.end(), kAsItWas), 0) << earlier << c.what;
      EXPECT_EQ(ReadFile(install_ / "data" / "a.bin"), "new a") << earlier << c.what;
      EXPECT_EQ(ReadFile(install_ / "keep.txt"), "not part of the update") << earlier << c.what;
      EXPECT_EQ(ReadFile(install_ / "pugil_hd_port"), Program("old")) << earlier << c.what;
    }
    // The genuine note of a file put back is believed: the same roll-back then completes.
    Reset();
    lines_.clear();
    const Snapshot before = KillHalfWay();
    const fs::path backup = update::RecoveryBackupPath(install_.path(), "data/a.bin");
    ASSERT_EQ(::rename(backup.c_str(), (install_ / "data" / "a.bin").c_str()), 0);
    WriteFile(update::RecoveryFolder(install_.path()) / "restored.txt",
              update::FormatRestoreNotes({note_of(install_ / "data" / "a.bin", "data/a.bin")}));
    EXPECT_EQ(update::RecoverInterruptedUpdate(install_.path(), log_), update::RecoveryOutcome::RolledBack)
        << earlier;
    EXPECT_EQ(Take(install_.path()), before) << earlier;
  }
}

// Copies the installation, its recovery folder with it, to a folder not there yet, every entry with its rights:
// with `keepTimes` its times too, to the nanosecond; with `keepLinks` a file of two names stays one (as "cp -a"
// copies both), else each name gets a file of its own (as onto a disk that has no such names).
void CopyInstallation(const fs::path& from, const fs::path& to, bool keepTimes, bool keepLinks) {
  std::map<std::pair<dev_t, ino_t>, fs::path> copied;
  fs::create_directories(to);
  for (auto walk = fs::recursive_directory_iterator(from); walk != fs::recursive_directory_iterator(); ++walk) {
    const fs::path target = to / walk->path().lexically_relative(from);
    struct stat info {};
    ASSERT_EQ(::lstat(walk->path().c_str(), &info), 0) << walk->path();
    if (S_ISDIR(info.st_mode)) {
      fs::create_directory(target);
    } else if (S_ISREG(info.st_mode)) {
      const auto id = std::make_pair(info.st_dev, info.st_ino);
      if (keepLinks && copied.count(id)) {
        fs::create_hard_link(copied[id], target);
        continue;
      }
      fs::copy_file(walk->path(), target);
      copied[id] = target;
    } else {
      FAIL() << "the model makes no " << walk->path();
    }
    fs::permissions(target, walk->symlink_status().permissions());
    const timespec times[2] = {info.st_atim, info.st_mtim};
    if (keepTimes) ASSERT_EQ(::utimensat(AT_FDCWD, target.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << target;
  }
}

// Sets the file's times of last access and change to `seconds` from now, its content unchanged.
void Touch(const fs::path& file, int64_t seconds) {
  timespec now {};
  ::clock_gettime(CLOCK_REALTIME, &now);
  now.tv_sec += seconds;
  const timespec times[2] = {now, now};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, AT_SYMLINK_NOFOLLOW), 0) << file;
}

// The roll-back's first start cut short after it put files back (the update killed half-way, then the start's
// recovery killed), and then the installation copied with its times and links kept ("cp -a") to another folder or
// onto another disk, copied without its links (as onto a FAT or exFAT disk, whose file numbers change at every
// mount: a remount cannot be made here, a copy to another folder stands for it), or a put-back file only touched:
// every file is the old one, and the next start finishes the roll-back there and names no backup lost.
TEST_F(LostBackupTest, APutBackFileIsKnownByItsContentWhereverTheInstallationLiesNow) {
  enum class Change { CopiedKeepingAll, CopiedOntoAnotherDisk, CopiedWithoutLinks, Touched };
  struct Case {
    const char* what;
    const char* killed_as;  // the first start's roll-back is killed before this entry moves or goes
    Change change;
  };
  const Case cases[] = {
      {"data/a.bin put back, then copied with cp -a", "pugil_hd_port", Change::CopiedKeepingAll},
      {"data/a.bin put back, then copied onto another disk", "pugil_hd_port", Change::CopiedOntoAnotherDisk},
      {"data/a.bin put back, then copied without links", "pugil_hd_port", Change::CopiedWithoutLinks},
      {"data/a.bin put back, then touched", "pugil_hd_port", Change::Touched},
      {"everything put back and the backups cleared, then copied with cp -a", "journal.txt",
       Change::CopiedKeepingAll},
      {"everything put back and the backups cleared, then copied onto another disk", "journal.txt",
       Change::CopiedOntoAnotherDisk},
      {"everything put back and the backups cleared, then each file touched", "journal.txt", Change::Touched},
  };
  for (const Case& c : cases) {
    Reset();
    lines_.clear();
    const Snapshot before = KillHalfWay();
    EXPECT_TRUE(KilledAtSettlingStep(0, c.killed_as, [&] {
      update::RecoverInterruptedUpdate(install_.path(), [](const std::string&) {});
    })) << c.what;
    ASSERT_FALSE(fs::exists(update::RecoveryBackupPath(install_.path(), "data/a.bin"))) << c.what;
    TempFolder copies;
    WorkspaceElsewhere disk;
    fs::path at = install_.path();
    switch (c.change) {
      case Change::CopiedKeepingAll: at = copies / "installed"; break;
      case Change::CopiedOntoAnotherDisk: at = disk.path() / "installed"; break;  // another folder without one
      case Change::CopiedWithoutLinks: at = copies / "installed"; break;
      case Change::Touched:
        for (const char* relative : {"data/a.bin", "data/c.txt", "pugil_hd_port"}) Touch(install_ / relative, 3600);
        break;
    }
    if (at != install_.path()) {
      CopyInstallation(install_.path(), at, true, c.change != Change::CopiedWithoutLinks);
      fs::remove_all(install_.path());
    }
    EXPECT_EQ(update::RecoverInterruptedUpdate(at, log_), update::RecoveryOutcome::RolledBack) << c.what;
    EXPECT_EQ(LostFiles(lines_), std::vector<std::string>{}) << c.what;
    EXPECT_EQ(Take(at), before) << c.what;
  }
}

// What a note of content believes and what it refuses. A file that holds the noted content is the old one however
// it came there (the player wrote the same bytes back by hand, the file's times changed): believed. A note forged
// on purpose of the new content, with its check, is believed too, as an earlier helper's note forged of a file's
// details on the disk was: notes stop damaged, stale and guessed notes, not someone who writes the recovery folder
// on purpose; even then nothing is removed. An earlier helper's note of a put-back file is believed only where the
// file still lies: after a copy that file is named lost as before, and putting its backup back undoes the update.
TEST_F(LostBackupTest, ANoteOfContentBelievesTheContentWhereverItCameFrom) {
  // The put-back file written again by hand with the old bytes.
  const Snapshot before = KillHalfWay();
  EXPECT_TRUE(KilledAtSettlingStep(0, "pugil_hd_port", [&] {
    update::RecoverInterruptedUpdate(install_.path(), [](const std::string&) {});
  }));
  fs::remove(install_ / "data" / "a.bin");
  WriteFile(install_ / "data" / "a.bin", "old a");
  EXPECT_EQ(update::RecoverInterruptedUpdate(install_.path(), log_), update::RecoveryOutcome::RolledBack);
  EXPECT_EQ(Take(install_.path()), before);

  // A forged note of the new content.
  Reset();
  lines_.clear();
  KillHalfWay();
  fs::remove(update::RecoveryBackupPath(install_.path(), "data/a.bin"));
  WriteFile(update::RecoveryFolder(install_.path()) / "restored.txt",
            update::FormatRestoreNotes({NoteOfFile(install_ / "data" / "a.bin", "data/a.bin")}));
  EXPECT_EQ(update::RecoverInterruptedUpdate(install_.path(), log_), update::RecoveryOutcome::RolledBack);
  EXPECT_EQ(ReadFile(install_ / "data" / "a.bin"), "new a");
  EXPECT_EQ(ReadFile(install_ / "keep.txt"), "not part of the update");
  EXPECT_EQ(ReadFile(install_ / "pugil_hd_port"), Program("old"));

  // An earlier helper's notes, and the installation then copied.
  Reset();
  lines_.clear();
  const Snapshot old_before = KillHalfWay();
  const fs::path backup = update::RecoveryBackupPath(install_.path(), "data/a.bin");
  ASSERT_EQ(::rename(backup.c_str(), (install_ / "data" / "a.bin").c_str()), 0);
  WriteFile(update::RecoveryFolder(install_.path()) / "restored.txt",
            update::FormatRestoreNotes({EarlierNoteOfFile(install_ / "data" / "a.bin", "data/a.bin")}));
  TempFolder copies;
  CopyInstallation(install_.path(), copies / "installed", true, true);
  EXPECT_EQ(update::RecoverInterruptedUpdate(copies / "installed", log_), update::RecoveryOutcome::Failed);
  EXPECT_EQ(LostFiles(lines_), std::vector<std::string>{"data/a.bin"});
  EXPECT_EQ(ReadFile(copies / "installed" / "data" / "a.bin"), "old a");
  WriteFile(update::RecoveryBackupPath(copies / "installed", "data/a.bin"), "old a");
  EXPECT_EQ(update::RecoverInterruptedUpdate(copies / "installed", log_), update::RecoveryOutcome::RolledBack);
  EXPECT_EQ(Take(copies / "installed"), old_before);
  // Where it still lies, the same note is believed.
  EXPECT_EQ(update::RecoverInterruptedUpdate(install_.path(), log_), update::RecoveryOutcome::RolledBack);
  EXPECT_EQ(Take(install_.path()), old_before);
}

// Something that no update leaves among the backups, though the journal does not name it, or in the way of the
// roll-back's notes, is told with where it stands; nothing is done through it, and once the player has removed it
// the update is undone.
TEST_F(LostBackupTest, WhatStandsAmongTheBackupsIsNamedAndOnceRemovedTheUpdateIsUndone) {
  TempFolder outside;
  WriteFile(outside / "target", "outside's own");
  struct Case {
    const char* what;
    const char* at;  // in the recovery folder
    void (*plant)(const fs::path& at, const fs::path& outside);
    const char* told;
  };
  // In the place of what stands there (the notes the helper wrote before it changed any file).
  const auto folder = [](const fs::path& at, const fs::path&) {
    fs::remove(at);
    WriteFile(at / "inside.txt", "kept");
  };
  const Case cases[] = {
      {"a link to a file", "backup/extra.txt",
       [](const fs::path& at, const fs::path& outside) { fs::create_symlink(outside / "target", at); },
       "a link at lumo-update-recovery/backup/extra.txt"},
      {"a link to a folder", "backup/data/more",
       [](const fs::path& at, const fs::path& outside) { fs::create_directory_symlink(outside, at); },
       "a link at lumo-update-recovery/backup/data/more"},
      {"a pipe", "backup/pipe.txt",
       [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); },
       "a special file at lumo-update-recovery/backup/pipe.txt"},
      {"a folder at the notes", "restored.txt", folder, "a folder at lumo-update-recovery/restored.txt"},
      {"a folder at the notes' temporary name", "restored.txt.new", folder,
       "a folder at lumo-update-recovery/restored.txt.new"},
  };
  for (const Case& c : cases) {
    Reset();
    lines_.clear();
    const Snapshot before = KillHalfWay();
    const fs::path at = update::RecoveryFolder(install_.path()) / c.at;
    c.plant(at, outside.path());
    EXPECT_EQ(update::RecoverInterruptedUpdate(install_.path(), log_), update::RecoveryOutcome::Failed) << c.what;
    EXPECT_EQ(update::DescribeUnsettledUpdate(install_.path()),
              std::string(update::kForeignBackupMessage) + " (" + c.told + ")")
        << c.what;
    EXPECT_EQ(ReadFile(outside / "target"), "outside's own") << c.what;
    EXPECT_EQ(std::count(lines_.begin(), lines_.end(), kAsItWas), 0) << c.what;
    if (std::string(c.at) == "restored.txt") {
      // No note could be written: no backup has left its place.
      EXPECT_EQ(ReadFile(update::RecoveryBackupPath(install_.path(), "data/a.bin")), "old a") << c.what;
      EXPECT_EQ(ReadFile(install_ / "data" / "a.bin"), "new a") << c.what;
    }
    EXPECT_TRUE(fs::exists(fs::symlink_status(at))) << c.what;
    fs::remove_all(at);
    EXPECT_EQ(update::RecoverInterruptedUpdate(install_.path(), log_), update::RecoveryOutcome::RolledBack)
        << c.what;
    EXPECT_EQ(Take(install_.path()), before) << c.what;
  }
}

// ---- A model of kills, copies, moves and touches ----

// The number an environment variable gives, else the fallback.
uint64_t EnvironmentNumber(const char* name, uint64_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

// The job of a model's update: the staged files, the backup folder (made here) and the log in the workspace.
update::UpdateJob ModelJob(const fs::path& install, const fs::path& workspace) {
  fs::create_directories(workspace / "backup");
  return update::UpdateJob{EndedProcessId(),           install,
                           workspace / "staging",      workspace / "backup",
                           workspace / "manifest.txt", install / "restart.sh",
                           workspace / "helper.log",   {}};
}

// The cases of a seeded model: their seed and count, chosen by the variables PUGIL_<NAME>_SEED and
// PUGIL_<NAME>_CASES, the random numbers of each, and a tally of what they met, printed once they have run.
class SeededModel {
 public:
  SeededModel(std::string name, std::string title, uint64_t default_seed)
      : name_(std::move(name)),
        title_(std::move(title)),
        seed_(EnvironmentNumber(("PUGIL_" + name_ + "_SEED").c_str(), default_seed)),
        cases_(EnvironmentNumber(("PUGIL_" + name_ + "_CASES").c_str(), 24)) {}
  ~SeededModel() {
    std::cout << title_ << ", seed " << seed_ << ": " << run_ << " of " << cases_ << " cases";
    for (const auto& [what, count] : tally) std::cout << "; " << what << " " << count;
    std::cout << "\n";
  }
  SeededModel(const SeededModel&) = delete;
  SeededModel& operator=(const SeededModel&) = delete;

  uint64_t cases() const { return cases_; }
  // The trace that names the case, and its random numbers.
  std::string Case(uint64_t n) {
    run_ = n + 1;
    return "PUGIL_" + name_ + "_SEED=" + std::to_string(seed_) + ", case " + std::to_string(n);
  }
  std::mt19937_64 Random(uint64_t n) const { return std::mt19937_64(seed_ * 1000003u + n); }

  std::map<std::string, uint64_t> tally;

 private:
  std::string name_;
  std::string title_;
  uint64_t seed_;
  uint64_t cases_;
  uint64_t run_ = 0;
};

// An update killed once a chosen file is in place, or the helper's own roll-back after a failed step killed at a
// chosen step; then up to three starts whose recovery is killed at a chosen step; between any two of these the
// installation copied (times and links kept, links lost, times lost, onto another disk), moved, or some of its
// files (backups too) touched; then a start that runs to its end. It leaves the installation exactly as it was and
// names no backup lost. Where the player also removed the backup of a file that is still new, that file alone is
// named lost, everything else is put back, and once the backup is back the update is undone whole. Now and then
// the installation lies on a disk that keeps no modes and no hard links, where its bytes are what is put back. The
// variables PUGIL_RECOVERY_MODEL_SEED and PUGIL_RECOVERY_MODEL_CASES choose the cases.
TEST(UpdateRecoveryModel, KillsCopiesMovesAndTouchesLeaveTheOldInstallation) {
  SeededModel model("RECOVERY_MODEL", "recovery model", 71);
  std::map<std::string, uint64_t>& tally = model.tally;
  WorkspaceElsewhere disk;
  const update::JournalLog quiet = [](const std::string&) {};
  for (uint64_t n = 0; n < model.cases(); ++n) {
    SCOPED_TRACE(model.Case(n));
    std::mt19937_64 random = model.Random(n);
    const auto pick = [&](uint64_t count) { return count == 0 ? uint64_t{0} : uint64_t(random() % count); };
    TempFolder root;
    std::optional<SimulatedDisk> no_modes;
    if (pick(4) == 0) {
      ++tally["on a disk without modes or hard links"];
      const Modes kinds[] = {Modes::FatKernel, Modes::FatFuse, Modes::ExfatFuse, Modes::Unsupported};
      no_modes.emplace(kinds[pick(4)], false);
    }
    // What the disk keeps of a tree.
    const auto kept = [&](Snapshot snapshot) { return no_modes ? WithoutModes(std::move(snapshot)) : snapshot; };
    fs::path install = root / "install";
    const fs::path workspace = root / "workspace";
    // The installation and its update: the program now and then, files whose two versions are of one size and of
    // two, now and then a large one, the player's own file, new files in new folders.
    std::map<std::string, std::string> old_content;
    std::map<std::string, std::string> new_content;
    std::vector<std::string> entries;
    WriteFile(install / "pugil_hd_port", Program("old"));
    fs::permissions(install / "pugil_hd_port", fs::perms::owner_all | fs::perms::group_read);
    if (pick(2)) new_content["pugil_hd_port"] = Program("new");
    const uint64_t files = 1 + pick(8);
    for (uint64_t i = 0; i < files; ++i) {
      const std::string relative =
          (pick(2) ? std::string("data/") : "data/" + std::to_string(pick(3)) + "/") + "f" + std::to_string(i);
      const size_t size = pick(8) == 0 ? 1048576 + pick(300000) : pick(40);
      old_content[relative] = "old" + std::string(size, char('a' + i));
      WriteFile(install / relative, old_content[relative]);
      if (pick(4) == 0) continue;  // not part of the update
      new_content[relative] = pick(2) ? "new" + std::string(size, char('a' + i)) : "newer " + std::to_string(i);
    }
    WriteFile(install / "keep.txt", "the player's");
    for (uint64_t i = pick(3); i > 0; --i) {
      new_content["new/" + std::to_string(pick(2)) + "/a" + std::to_string(i)] = "added";
    }
    if (new_content.empty()) new_content["new/a"] = "added";
    for (const auto& [relative, content] : new_content) {
      WriteFile(workspace / "staging" / relative, content);
      if (relative == "pugil_hd_port") fs::permissions(workspace / "staging" / relative, fs::perms::owner_all);
      entries.push_back(relative);
    }
    std::shuffle(entries.begin(), entries.end(), random);
    std::string manifest;
    for (const std::string& entry : entries) manifest += entry + "\n";
    const update::UpdateJob job = ModelJob(install, workspace);
    const Snapshot before = Take(install);
    const uint64_t steps = 2 * entries.size() + 8;  // about what a roll-back of them takes, now and then more

    // Between any two steps the installation may be copied, moved or touched.
    int placed = 0;
    const auto change = [&] {
      const uint64_t how = pick(8);
      fs::path to = root / ("install-" + std::to_string(++placed));
      switch (how) {
        case 0: ++tally["copied keeping times and links"]; CopyInstallation(install, to, true, true); break;
        case 1: ++tally["copied without links"]; CopyInstallation(install, to, true, false); break;
        case 2: ++tally["copied without times or links"]; CopyInstallation(install, to, false, false); break;
        case 3:
          ++tally["copied onto another disk"];
          to = disk.path() / (std::to_string(n) + "-" + std::to_string(placed));
          CopyInstallation(install, to, true, true);
          break;
        case 4:
          ++tally["moved"];
          to = install.parent_path() / ("moved-" + std::to_string(n) + "-" + std::to_string(placed));
          fs::rename(install, to);
          break;
        case 5:
          ++tally["touched"];
          for (const auto& entry : fs::recursive_directory_iterator(install)) {
            if (entry.symlink_status().type() == fs::file_type::regular && pick(2)) {
              Touch(entry.path(), int64_t(pick(100000)) - 50000);
            }
          }
          return;
        default: return;
      }
      if (fs::exists(install)) fs::remove_all(install);
      install = to;
    };

    std::string error;
    if (pick(3) == 0) {
      ++tally["the helper's own roll-back killed"];
      const std::vector<std::string> failing = *ParseManifest(manifest + "never/staged.txt\n", error);
      tally["kills"] += KilledAtSettlingStep(int(1 + pick(steps)), "", [&] {
        std::string ignored;
        ApplyStagedFiles(job, failing, quiet, ignored);
      });
    } else {
      ++tally["the update killed"];
      const std::string& at = entries[pick(entries.size())];
      ApplyAndDieAt(job, manifest, (old_content.count(at) || at == "pugil_hd_port" ? "Replaced " : "Added ") + at);
      ++tally["kills"];
    }
    for (uint64_t start = pick(4); start > 0; --start) {
      change();
      const fs::path here = install;
      tally["kills"] += KilledAtSettlingStep(int(1 + pick(steps)), "", [&] {
        update::RecoverInterruptedUpdate(here, quiet);
      });
    }
    change();

    // Now and then the player removes the backup of a file that is still new.
    std::vector<std::string> lost;
    for (const auto& [relative, content] : new_content) {
      const fs::path backup = update::RecoveryBackupPath(install, relative);
      if (fs::exists(backup) && ReadFile(install / relative) == content) lost.push_back(relative);
    }
    if (lost.empty() || pick(6) != 0) lost.clear();
    if (!lost.empty()) lost = {lost[pick(lost.size())]};
    std::vector<std::string> lines;
    const update::JournalLog log = [&](const std::string& line) { lines.push_back(line); };
    if (!lost.empty()) {
      ++tally["a backup removed by the player"];
      fs::remove(update::RecoveryBackupPath(install, lost.front()));
      EXPECT_EQ(update::RecoverInterruptedUpdate(install, log), update::RecoveryOutcome::Failed);
      EXPECT_EQ(LostFiles(lines), lost);
      EXPECT_EQ(update::DescribeUnsettledUpdate(install),
                std::string(update::kLostBackupsMessage) + " (" + lost.front() + ")");
      // Everything else is as it was; the file without its backup is as the update left it.
      Snapshot expected = before;
      std::get<2>(expected[lost.front()]) = new_content[lost.front()];
      Snapshot left = Take(install);
      for (auto it = left.begin(); it != left.end();) {
        it = it->first.rfind(update::kRecoveryFolderName, 0) == 0 ? left.erase(it) : std::next(it);
      }
      std::get<1>(left[lost.front()]) = std::get<1>(expected[lost.front()]);
      EXPECT_EQ(kept(left), kept(expected));
      const fs::path backup = update::RecoveryBackupPath(install, lost.front());
      WriteFile(backup, old_content.count(lost.front()) ? old_content[lost.front()] : Program("old"));
      fs::permissions(backup, std::get<1>(before.at(lost.front())));
      lines.clear();
    }
    const update::RecoveryOutcome outcome = update::RecoverInterruptedUpdate(install, log);
    EXPECT_TRUE(outcome == update::RecoveryOutcome::RolledBack || outcome == update::RecoveryOutcome::Discarded ||
                outcome == update::RecoveryOutcome::Nothing)
        << static_cast<int>(outcome);
    ++tally[outcome == update::RecoveryOutcome::Nothing ? "settled before the last start" : "settled by the last"];
    EXPECT_EQ(kept(Take(install)), kept(before));
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.rfind("Could not restore", 0) == 0; }),
              0);
    if (install.string().rfind(disk.path().string(), 0) == 0) fs::remove_all(install);
    if (::testing::Test::HasFailure()) break;
  }
}

// The regular files of an installation outside its recovery folder, with their bytes and, where the disk keeps
// modes, their rights.
std::map<std::string, std::pair<std::string, mode_t>> FilesOf(const fs::path& install, bool modes) {
  std::map<std::string, std::pair<std::string, mode_t>> files;
  for (const auto& entry : fs::recursive_directory_iterator(install)) {
    const std::string relative = entry.path().lexically_relative(install).string();
    if (relative.rfind(update::kRecoveryFolderName, 0) == 0) continue;
    if (entry.symlink_status().type() != fs::file_type::regular) continue;
    const std::string content = ReadFile(entry.path());
    files[relative] = {std::to_string(content.size()) + " bytes " + std::to_string(std::hash<std::string>{}(content)),
                       modes ? ModeOf(entry.path()) : 0};
  }
  return files;
}

// Updates on disks that keep modes, refuse every change of one, make new files without the rights to run, or keep
// none (FAT, exFAT), with and without hard links, under one of three umasks, now and then too small for the
// update, with a write, a close or a flush that finds the disk full (or fails otherwise) at a random step, or the
// helper killed once a chosen file is in place or at a chosen step of its roll-back or settling, then up to two
// starts whose recovery is killed at a chosen step and one that runs to its end. The installation is then as it
// was, with its modes where the disk keeps them, or updated whole, each file with its rights; an update the disk
// had no room for says so, and lands once the room it asked for is made; a second update then lands too. The
// variables PUGIL_DISK_MODEL_SEED and PUGIL_DISK_MODEL_CASES choose the cases.
TEST(UpdateDiskModel, RefusedModesFullDisksAndKillsLeaveTheInstallationWholeAndTheNextUpdateLands) {
  SeededModel model("DISK_MODEL", "disk model", 85);
  std::map<std::string, uint64_t>& tally = model.tally;
  const update::JournalLog quiet = [](const std::string&) {};
  for (uint64_t n = 0; n < model.cases(); ++n) {
    SCOPED_TRACE(model.Case(n));
    std::mt19937_64 random = model.Random(n);
    const auto pick = [&](uint64_t count) { return count == 0 ? uint64_t{0} : uint64_t(random() % count); };
    const Modes kinds[] = {Modes::Kept,      Modes::ChangeRefused, Modes::ChangeRefused, Modes::FatKernel,
                           Modes::FatFuse,   Modes::ExfatFuse,     Modes::Unsupported,   Modes::RunTaken};
    const Modes modes = pick(10) == 0 ? Modes::RunTaken : kinds[pick(7)];
    const bool keeps = KeepsModes(modes);
    const bool links = keeps && pick(2) == 0;
    const mode_t masks[] = {022, 002, 077};
    const Umask umask(masks[pick(3)]);
    tally[std::string("on a disk with ") + ModesName(modes) + (links ? ", with hard links" : "")]++;

    TempFolder root;
    const fs::path install = root / "install";
    const fs::path workspace = root / "workspace";
    // The installation with a release's rights, and an update that replaces some files, adds others, and makes
    // a file a program now and then.
    std::map<std::string, std::pair<std::string, mode_t>> expected;
    std::vector<std::string> entries;
    WriteFile(install / "pugil_hd_port", Program("old"));
    ::chmod((install / "pugil_hd_port").c_str(), 0755);
    if (modes == Modes::RunTaken || pick(2)) entries.push_back("pugil_hd_port");
    const uint64_t files = 1 + pick(6);
    for (uint64_t i = 0; i < files; ++i) {
      const std::string relative = (pick(2) ? "data/" : "data/" + std::to_string(pick(2)) + "/") + ("f" + std::to_string(i));
      WriteFile(install / relative, "old" + std::string(pick(5) == 0 ? 100000 + pick(200000) : pick(40), 'o'));
      ::chmod((install / relative).c_str(), pick(4) == 0 ? 0600 : 0644);
      if (pick(4) != 0) entries.push_back(relative);
    }
    for (uint64_t i = pick(3); i > 0; --i) entries.push_back("new/" + std::to_string(pick(2)) + "/a" + std::to_string(i));
    if (entries.empty()) entries.push_back("new/a");
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());
    std::shuffle(entries.begin(), entries.end(), random);
    WriteFile(install / "keep.txt", "the player's");
    ::chmod((install / "keep.txt").c_str(), 0640);
    const auto stage = [&](const std::string& version) {
      std::string manifest;
      for (const std::string& relative : entries) {
        const fs::path staged = workspace / "staging" / relative;
        fs::remove(staged);
        WriteFile(staged, version + std::string(pick(5) == 0 ? 100000 + pick(200000) : pick(40), 'n'));
        ::chmod(staged.c_str(), relative == "pugil_hd_port" || pick(6) == 0 ? 0755 : 0644);
        manifest += relative + "\n";
      }
      return manifest;
    };
    const std::string manifest = stage("new");
    for (const auto& [relative, file] : FilesOf(install, true)) expected[relative] = file;
    for (const std::string& relative : entries) {
      const fs::path staged = workspace / "staging" / relative;
      const mode_t staged_mode = ModeOf(staged);
      const auto installed = expected.find(relative);
      const mode_t mode = installed == expected.end() ? staged_mode & 0777
                                                      : (installed->second.second & 0777) | (staged_mode & 0111);
      expected[relative] = {FilesOf(workspace / "staging", true)[relative].first, mode};
    }
    const update::UpdateJob job = ModelJob(install, workspace);
    const Snapshot before = Take(install);
    const auto kept = [&](Snapshot snapshot) { return keeps ? snapshot : WithoutModes(std::move(snapshot)); };
    const auto without_modes = [&](std::map<std::string, std::pair<std::string, mode_t>> files) {
      if (!keeps) {
        for (auto& [relative, file] : files) file.second = 0;
      }
      return files;
    };

    SimulatedDisk disk(modes, links, install);
    DiskState& state = disk.state();
    // Now and then a disk that may be too small for the update.
    uint64_t need = 20 * kBlock;
    for (const std::string& relative : entries) {
      need += Blocks(ReadFile(workspace / "staging" / relative).size());
      if (!links && fs::exists(install / relative)) need += Blocks(ReadFile(install / relative).size());
    }
    const uint64_t fault = pick(7);
    const bool killed_at_a_file = fault == 5 && modes != Modes::RunTaken;
    if (!killed_at_a_file && pick(2) == 0) {
      ++tally["a disk that may be too small"];
      state.capacity = UsedRoom() + need * pick(131) / 100;
    }
    const int faults[] = {ENOSPC, EDQUOT, EIO, EPERM};
    switch (fault) {
      case 1:
        ++tally["a write failing"];
        state.write_fault_at = int(1 + pick(2 * entries.size() + 2));
        state.write_fault = faults[pick(4)];
        state.fills = state.write_fault == EPERM;
        break;
      case 2: ++tally["a close failing"]; state.close_fault = pick(2) ? ENOSPC : EDQUOT; break;
      case 3: ++tally["a flush failing"]; state.sync_fault_at = int(1 + pick(3)); break;
      default: break;
    }

    std::string error;
    std::vector<std::string> lines;
    const LogLine log = [&](const std::string& line) { lines.push_back(line); };
    const std::vector<std::string> listed = *ParseManifest(manifest, error);
    bool applied = false;
    bool may_have_landed = false;
    if (killed_at_a_file) {
      ++tally["the update killed"];
      const std::string& at = entries[pick(entries.size())];
      ApplyAndDieAt(job, manifest, (before.count(at) ? "Replaced " : "Added ") + at);
    } else if (fault == 6) {
      ++tally["the update killed at a settling step"];
      may_have_landed = true;
      tally["kills"] += KilledAtSettlingStep(int(1 + pick(2 * entries.size() + 8)), "", [&] {
        std::string ignored;
        ApplyStagedFiles(job, listed, quiet, ignored);
      });
    } else {
      applied = ApplyStagedFiles(job, listed, log, error);
    }
    for (uint64_t start = pick(3); start > 0; --start) {
      tally["kills"] += KilledAtSettlingStep(int(1 + pick(2 * entries.size() + 8)), "", [&] {
        update::RecoverInterruptedUpdate(install, quiet);
      });
    }
    state.write_fault_at = state.close_fault = state.sync_fault_at = 0;
    state.fills = false;
    const update::RecoveryOutcome outcome = update::RecoverInterruptedUpdate(install, quiet);
    EXPECT_NE(outcome, update::RecoveryOutcome::Failed);
    EXPECT_NE(outcome, update::RecoveryOutcome::Busy);
    const bool landed = applied || (may_have_landed && FilesOf(install, keeps) == without_modes(expected));
    if (landed) {
      ++tally["landed at once"];
      EXPECT_EQ(FilesOf(install, keeps), without_modes(expected));
    } else {
      EXPECT_EQ(kept(Take(install)), kept(before));
    }
    EXPECT_FALSE(fs::exists(update::RecoveryFolder(install)));
    if (modes == Modes::RunTaken) {
      EXPECT_FALSE(landed);
      if (!error.empty() && error.rfind(update::kInstallationDiskFullMessage, 0) != 0) {
        EXPECT_NE(error.find("the disk refuses to set its access rights"), std::string::npos) << error;
      }
      if (::testing::Test::HasFailure()) break;
      continue;
    }

    // An update the disk had no room for lands once the room it asked for is made.
    if (!landed && error.rfind(update::kInstallationDiskFullMessage, 0) == 0) {
      ++tally["told the disk is full"];
      std::string joined;
      for (const std::string& line : lines) joined += line + "\n";
      const uint64_t more = RoomNeededMore(joined);
      EXPECT_GT(more, 0u) << joined;
      EXPECT_EQ(error, update::InstallationDiskFullMessage(more));
      if (state.capacity != 0) state.capacity += more;
      const bool landed_then = ApplyStagedFiles(job, listed, log, error);
      std::string all;
      for (const std::string& line : lines) all += line + "\n";
      EXPECT_TRUE(landed_then) << error << "\n" << all;
      EXPECT_EQ(FilesOf(install, keeps), without_modes(expected));
    } else if (!landed) {
      state.capacity = 0;
      EXPECT_TRUE(ApplyStagedFiles(job, listed, log, error)) << error;
      EXPECT_EQ(FilesOf(install, keeps), without_modes(expected));
    }

    // And a second update after it, with room enough.
    state.capacity = 0;
    const std::string second = stage("newer");
    for (const std::string& relative : entries) {
      const fs::path staged = workspace / "staging" / relative;
      expected[relative] = {FilesOf(workspace / "staging", true)[relative].first,
                            (expected[relative].second & 0777) | (ModeOf(staged) & 0111)};
    }
    fs::remove_all(workspace / "backup");
    fs::create_directories(workspace / "backup");
    EXPECT_TRUE(ApplyStagedFiles(job, *ParseManifest(second, error), log, error)) << error;
    EXPECT_EQ(FilesOf(install, keeps), without_modes(expected));
    if (keeps) {
      EXPECT_EQ(ModeOf(install / "pugil_hd_port"), 0755u);
      EXPECT_EQ(ModeOf(install / "keep.txt"), 0640u);
    }
    if (::testing::Test::HasFailure()) break;
  }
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
  // A manifest taken after a refused one says nothing of the refusal.
  EXPECT_TRUE(ParseManifest("A.txt\n", error));
  EXPECT_EQ(error, "");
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
