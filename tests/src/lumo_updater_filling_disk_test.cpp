// Updates on a real small disk that another program fills while they run: a tmpfs mounted in a mount namespace of
// a child process of its own, so that the disk goes with that process however the test ends. Skipped where no such
// disk can be mounted (not the superuser, or a sandbox that refuses the namespace or the mount).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "launcher_kit/update_job.h"
#include "launcher_kit/update_journal.h"
#include "lumo_updater/update_helper.h"
#include "runtime/vela/ui/message_box.h"
#include "src/entry.h"
#include "tests/src/support/mount_namespace.h"
#include "tests/src/support/temp_folder.h"

namespace lumo::updater {
namespace {

namespace fs = std::filesystem;
using pugil::testing::ReadFile;
using pugil::testing::TempFolder;
using pugil::testing::WriteFile;

constexpr uint64_t kPage = 4096;

uint64_t FillingDiskNumber(const char* name, uint64_t fallback) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoull(text, nullptr, 10) : fallback;
}

// Runs `body` in a child process with a mount namespace of its own, in which a tmpfs of `bytes` is mounted at
// `at`; the body writes what went wrong to its report. The report, or nothing when the disk could not be mounted.
std::optional<std::string> OnASmallDisk(const fs::path& at, uint64_t bytes,
                                        const std::function<void(std::ostringstream& report)>& body) {
  return pugil::testing::InOwnMountNamespace(
      [&] {
        fs::create_directories(at);
        const std::string options = "size=" + std::to_string(bytes) + ",mode=0755";
        return ::mount("tmpfs", at.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) == 0;
      },
      body, std::chrono::minutes(10));
}

// Another program's file that takes every byte left on the disk.
class Filler {
 public:
  explicit Filler(fs::path file) : file_(std::move(file)) {}
  // Writes until the disk is full.
  void Fill() {
    const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    const std::string block(65536, 'x');
    for (size_t size = block.size(); size >= 512;) {
      if (::write(fd, block.data(), size) <= 0) size /= 2;
    }
    ::close(fd);
  }
  // Gives `bytes` back, in whole pages.
  void Free(uint64_t bytes) {
    struct stat info {};
    if (::stat(file_.c_str(), &info) != 0) return;
    const uint64_t pages = (bytes + kPage - 1) / kPage * kPage;
    const uint64_t size = static_cast<uint64_t>(info.st_size);
    ::truncate(file_.c_str(), static_cast<off_t>(size > pages ? (size - pages) / kPage * kPage : 0));
  }
  void Remove() { ::unlink(file_.c_str()); }

 private:
  fs::path file_;
};

// The installation's files and their bytes, without the other program's file and the recovery folder.
std::map<std::string, std::string> InstalledContents(const fs::path& install) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : fs::recursive_directory_iterator(install)) {
    const std::string relative = entry.path().lexically_relative(install).generic_string();
    if (relative == "filler.bin" || relative.rfind(update::kRecoveryFolderName, 0) == 0) continue;
    if (entry.symlink_status().type() == fs::file_type::regular) contents[relative] = ReadFile(entry.path());
  }
  return contents;
}

// The room the helper said the update needs more, from its log line "... it needs N bytes more there".
uint64_t RoomToldMore(const std::vector<std::string>& lines) {
  for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
    const size_t at = line->find("it needs ");
    if (at != std::string::npos) return std::strtoull(line->c_str() + at + 9, nullptr, 10);
  }
  return 0;
}

// How the other program fills the disk: while the helper is paused after putting a chosen file in place, while
// it is paused at a chosen step of its roll-back or settling (moving a backup, removing one, noting them), or at
// its own pace beside the helper with no pause at all.
enum class FillAt { AFile, ASettlingStep, NoPause };

// One update of `count` files (some new, the rest replacing installed ones, of random sizes) on the small disk
// while another program fills it as `how` and `at` say (the at-th file or step; for NoPause the microseconds it
// waits first). When the helper ends the installation is whole old or whole new, and so it is after the next
// start however full the disk still is; an update not applied for want of room lands on RETRY once the room it
// named is freed. What went wrong goes to the report. False when the disk was never filled (`at` lies past the
// update's end).
bool UpdateWhileTheDiskFills(const fs::path& disk, const fs::path& workspace, FillAt how, uint64_t at, size_t count,
                             std::mt19937_64& random, const std::string& trace, std::ostringstream& report,
                             std::map<std::string, uint64_t>& tally) {
  const auto pick = [&](uint64_t n) { return n == 0 ? uint64_t{0} : uint64_t(random() % n); };
  const fs::path install = disk / "install";
  fs::remove_all(install);
  fs::remove_all(workspace);
  Filler filler(disk / "filler.bin");
  filler.Remove();
  std::string manifest = "pugil_hd_port\n";
  WriteFile(install / "pugil_hd_port", "#!/bin/sh\nold\n");
  WriteFile(workspace / "staging" / "pugil_hd_port", "#!/bin/sh\nnew\n");
  for (size_t i = 0; i < count; ++i) {
    const std::string relative = "data/" + std::to_string(i % 7) + "/f" + std::to_string(i);
    if (pick(10) != 0) WriteFile(install / relative, std::string(100 + pick(6000), 'o'));
    WriteFile(workspace / "staging" / relative, std::string(100 + pick(6000), 'n'));
    manifest += relative + "\n";
  }
  WriteFile(install / "keep.txt", "the player's");
  const std::map<std::string, std::string> whole_old = InstalledContents(install);
  std::map<std::string, std::string> whole_new = whole_old;
  for (const auto& entry : fs::recursive_directory_iterator(workspace / "staging")) {
    if (!entry.is_regular_file()) continue;
    whole_new[entry.path().lexically_relative(workspace / "staging").generic_string()] = ReadFile(entry.path());
  }
  fs::create_directories(workspace / "backup");
  const update::UpdateJob job{0,       install, workspace / "staging", workspace / "backup", workspace / "m.txt",
                              install / "pugil_hd_port", workspace / "helper.log", {}};
  std::string error;
  const std::vector<std::string> files = *ParseManifest(manifest, error);
  std::vector<std::string> lines;
  std::atomic<bool> filled{false};
  const auto fill_once = [&] {
    if (!filled.exchange(true)) filler.Fill();
  };
  uint64_t seen = 0;
  const LogLine log = [&](const std::string& line) {
    lines.push_back(line);
    const bool placed = line.rfind("Replaced ", 0) == 0 || line.rfind("Added ", 0) == 0;
    if (how == FillAt::AFile && placed && ++seen == at) fill_once();
  };
  uint64_t steps = 0;
  if (how == FillAt::ASettlingStep) {
    update::SetSettlingObserver([&](const fs::path&) {
      if (++steps == at) fill_once();
    });
  }
  std::thread other;
  if (how == FillAt::NoPause) {
    other = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::microseconds(at));
      fill_once();
    });
  }
  const bool applied = ApplyStagedFiles(job, files, log, error);
  if (other.joinable()) other.join();
  update::SetSettlingObserver({});
  if (!filled) return false;
  tally[applied ? "applied" : "not applied"]++;
  const auto whole = [&](const char* when) {
    const std::map<std::string, std::string> now = InstalledContents(install);
    if (now != whole_old && now != whole_new) report << trace << ": a mixed installation " << when << "\n";
    return now == whole_new;
  };
  const bool landed = whole("when the helper ended");
  if (applied != landed) report << trace << ": applied " << applied << " but landed " << landed << "\n";
  if (update::HasUnsettledUpdate(install)) {
    tally["left unsettled"]++;
    report << trace << ": the helper left the update unsettled (" << error << ")\n";
  }
  // A start while the disk is still full.
  const update::RecoveryOutcome start = update::RecoverInterruptedUpdate(install, [](const std::string&) {});
  if (start == update::RecoveryOutcome::Failed) report << trace << ": the start could not settle the update\n";
  whole("at the next start");
  if (applied) return true;
  if (error.rfind(update::kInstallationDiskFullMessage, 0) != 0) {
    report << trace << ": not applied for another reason: " << error << "\n";
    return true;
  }
  const uint64_t more = RoomToldMore(lines);
  if (error != update::InstallationDiskFullMessage(more)) report << trace << ": told " << error << "\n";
  // RETRY once the room told is freed, the other program done writing.
  tally["RETRY"]++;
  filler.Free(more);
  std::string retry_error;
  fs::remove_all(workspace / "backup");
  fs::create_directories(workspace / "backup");
  if (!ApplyStagedFiles(job, files, [](const std::string&) {}, retry_error)) {
    report << trace << ": RETRY after freeing " << more << " bytes failed: " << retry_error << "\n";
  }
  if (InstalledContents(install) != whole_new) report << trace << ": RETRY did not land whole\n";
  return true;
}

// Another program fills the disk while the helper is paused after each file it puts in place in turn, then at each
// step of its roll-back and settling in turn, of a 20-file update.
TEST(UpdateOnAFillingDisk, FilledAtEveryFileAndEveryStepTheInstallationIsWholeAndRetryLands) {
  TempFolder root;
  const fs::path disk = root / "disk";
  const std::optional<std::string> report = OnASmallDisk(disk, 8u << 20, [&](std::ostringstream& report) {
    std::map<std::string, uint64_t> tally;
    for (const FillAt how : {FillAt::AFile, FillAt::ASettlingStep}) {
      for (uint64_t at = 1; at < 200; ++at) {
        std::mt19937_64 random(at);
        const std::string trace = std::string(how == FillAt::AFile ? "file " : "step ") + std::to_string(at);
        if (!UpdateWhileTheDiskFills(disk, root / "workspace", how, at, 20, random, trace, report, tally)) break;
      }
    }
    if (tally["RETRY"] < 10) report << "only " << tally["RETRY"] << " updates were refused for want of room\n";
  });
  if (!report) GTEST_SKIP() << "no small disk can be mounted here";
  EXPECT_EQ(*report, "");
}

// The same at random moments, and with no pause beside a 400-file update. The variables PUGIL_FILLING_DISK_SEED
// and PUGIL_FILLING_DISK_CASES choose the cases.
TEST(UpdateOnAFillingDisk, FilledAtRandomMomentsTheInstallationIsWholeAndRetryLands) {
  const uint64_t seed = FillingDiskNumber("PUGIL_FILLING_DISK_SEED", 90);
  const uint64_t cases = FillingDiskNumber("PUGIL_FILLING_DISK_CASES", 12);
  TempFolder root;
  const fs::path disk = root / "disk";
  const std::optional<std::string> report = OnASmallDisk(disk, 8u << 20, [&](std::ostringstream& report) {
    std::map<std::string, uint64_t> tally;
    for (uint64_t n = 0; n < cases; ++n) {
      std::mt19937_64 random(seed * 1000003u + n);
      const FillAt how = static_cast<FillAt>(random() % 3);
      const size_t count = how == FillAt::NoPause ? 400 : 5 + random() % 40;
      const uint64_t at = how == FillAt::NoPause ? random() % 40000 : 1 + random() % (count + 4);
      const std::string trace = "PUGIL_FILLING_DISK_SEED=" + std::to_string(seed) + ", case " + std::to_string(n);
      if (!UpdateWhileTheDiskFills(disk, root / "workspace", how, at, count, random, trace, report, tally)) {
        tally["the disk filled only after the update"]++;
      }
    }
    std::cout << "filling disk, seed " << seed << ": " << cases << " cases";
    for (const auto& [what, count] : tally) std::cout << "; " << what << " " << count;
    std::cout << std::endl;
  });
  if (!report) GTEST_SKIP() << "no small disk can be mounted here";
  EXPECT_EQ(*report, "");
}

// An update left unsettled by an earlier helper, which noted nothing ahead, on a disk that is full: the start
// cannot put it back, does not start on it, and tells the player the installation is incomplete and how much room
// to free; once that is freed the next start puts it back.
TEST(UpdateOnAFillingDisk, AStartThatCannotSettleOnAFullDiskSaysHowMuchRoomToFreeAndDoesNotStart) {
  TempFolder root;
  const fs::path disk = root / "disk";
  const std::optional<std::string> report = OnASmallDisk(disk, 4u << 20, [&](std::ostringstream& report) {
    const fs::path install = disk / "install";
    update::UpdateJournal journal;
    journal.state = update::JournalState::BackedUp;
    for (int i = 0; i < 200; ++i) {
      const std::string relative = "data/file-with-a-long-name-" + std::to_string(i) + ".bin";
      WriteFile(install / relative, "new");
      WriteFile(update::RecoveryBackupPath(install, relative), "old");
      journal.files.push_back({relative, true});
    }
    std::string error;
    if (!update::WriteUpdateJournal(install, journal, error)) report << "journal: " << error << "\n";
    Filler filler(disk / "filler.bin");
    filler.Fill();
    std::vector<std::string> shown;
    const vela::MessageBoxHook kept =
        vela::SetMessageBoxHook([&](vela::SimpleMessageBoxType, std::string_view text) { shown.emplace_back(text); });
    int relaunches = 0;
    if (pugil::SettleInterruptedUpdate(install, [&] { return ++relaunches > 0; }) != pugil::SettleOutcome::Refused) {
      report << "the program did not refuse to start on a mixed installation\n";
    }
    vela::SetMessageBoxHook(kept);
    const std::string told = shown.empty() ? std::string() : shown.front();
    const std::string prefix = update::kIncompleteInstallationDiskFullMessage;
    if (told.rfind(prefix, 0) != 0) report << "shown: " << told << "\n";
    // The room told, as the player reads it ("12.3 kB"): freed, the next start settles the update.
    const std::string room = told.size() > prefix.size() ? told.substr(prefix.size()) : "";
    const double amount = std::strtod(room.c_str(), nullptr);
    const uint64_t bytes = static_cast<uint64_t>(
        amount * (room.find(" kB") != std::string::npos ? 1000 : room.find(" MB") != std::string::npos ? 1000000 : 1));
    if (bytes == 0) report << "no room told: " << told << "\n";
    if (ReadFile(install / "data/file-with-a-long-name-0.bin") != "new") report << "changed while full\n";
    filler.Free(bytes);
    if (pugil::SettleInterruptedUpdate(install, [&] { return ++relaunches > 0; }) == pugil::SettleOutcome::Refused) {
      report << "the start after freeing the room told did not settle\n";
    }
    if (update::HasUnsettledUpdate(install)) report << "still unsettled after freeing the room told\n";
    if (ReadFile(install / "data/file-with-a-long-name-0.bin") != "old") report << "not put back\n";
  });
  if (!report) GTEST_SKIP() << "no small disk can be mounted here";
  EXPECT_EQ(*report, "");
}

}  // namespace
}  // namespace lumo::updater
