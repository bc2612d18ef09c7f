#include "launcher_kit/update_journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <system_error>
#include <unordered_set>

#include "launcher_kit/update_job.h"
#include "launcher_kit/update_paths.h"

namespace lumo::update {

namespace {

namespace fs = std::filesystem;

constexpr char kFormatLine[] = "format=1";
constexpr char kJournalName[] = "journal.txt";
constexpr char kBackupFolder[] = "backup";

constexpr const char* kStateNames[] = {"planned", "backed-up", "applied"};

std::optional<JournalState> StateNamed(std::string_view name) {
  for (int32_t i = 0; i < 3; ++i) {
    if (name == kStateNames[i]) return static_cast<JournalState>(i);
  }
  return std::nullopt;
}

struct LineKind {
  const char* key;
  bool replaced;
  bool folder;
};
constexpr LineKind kLineKinds[] = {{"added", false, false}, {"replaced", true, false}, {"folder", false, true}};

// The value after "key=" when the line has that key.
std::optional<std::string_view> Value(std::string_view line, std::string_view key) {
  if (line.size() <= key.size() || line.substr(0, key.size()) != key || line[key.size()] != '=') return std::nullopt;
  return line.substr(key.size() + 1);
}

// Flushes an open file or folder to the disk.
bool SyncPath(const fs::path& path, bool folder) {
  const int fd = ::open(path.c_str(), (folder ? O_RDONLY | O_DIRECTORY : O_RDONLY) | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::fsync(fd) == 0;
  return ::close(fd) == 0 && synced;
}

std::optional<std::string> ReadJournalText(const fs::path& path, bool& missing) {
  missing = false;
  std::error_code ec;
  if (fs::symlink_status(path, ec).type() == fs::file_type::not_found) {
    missing = true;
    return std::nullopt;
  }
  if (!IsPlainFile(path)) return std::nullopt;
  return ReadFileUpTo(path, kMaxJournalBytes);
}

}  // namespace

fs::path RecoveryFolder(const fs::path& installDir) { return installDir / kRecoveryFolderName; }
fs::path JournalPath(const fs::path& installDir) { return RecoveryFolder(installDir) / kJournalName; }
fs::path RecoveryBackupPath(const fs::path& installDir, std::string_view relative) {
  return RecoveryFolder(installDir) / kBackupFolder / Utf8ToPath(relative);
}

std::string FormatUpdateJournal(const UpdateJournal& journal) {
  std::string text = std::string(kFormatLine) + "\nstate=" + kStateNames[static_cast<int32_t>(journal.state)] + "\n";
  for (const JournalFile& file : journal.files) text += (file.replaced ? "replaced=" : "added=") + file.path + "\n";
  for (const std::string& folder : journal.folders) text += "folder=" + folder + "\n";
  return text;
}

std::optional<UpdateJournal> ParseUpdateJournal(std::string_view text, std::string& error) {
  error.clear();
  std::vector<std::string_view> lines;
  if (!SplitEndedLines(text, lines)) {
    error = "The update journal's last line is not ended.";
    return std::nullopt;
  }
  if (lines.size() < 2 || lines[0] != kFormatLine) {
    error = "The update journal is not of format 1.";
    return std::nullopt;
  }
  UpdateJournal journal;
  const std::optional<std::string_view> state_name = Value(lines[1], "state");
  const std::optional<JournalState> state = state_name ? StateNamed(*state_name) : std::nullopt;
  if (!state) {
    error = "The update journal has no valid state.";
    return std::nullopt;
  }
  journal.state = *state;
  std::unordered_set<std::string_view> files;
  std::unordered_set<std::string_view> folders;
  for (size_t i = 2; i < lines.size(); ++i) {
    std::optional<std::string_view> path;
    const LineKind* kind = nullptr;
    for (const LineKind& candidate : kLineKinds) {
      if ((path = Value(lines[i], candidate.key))) {
        kind = &candidate;
        break;
      }
    }
    if (!kind) {
      error = "The update journal has an unknown line.";
      return std::nullopt;
    }
    const bool replaced = kind->replaced;
    const bool folder = kind->folder;
    if (!IsStagedFilePath(*path)) {
      error = "The update journal lists an unsafe path: " + std::string(*path) + ".";
      return std::nullopt;
    }
    if (folder) {
      if (!folders.insert(*path).second) {
        error = "The update journal lists a folder twice.";
        return std::nullopt;
      }
      journal.folders.emplace_back(*path);
      continue;
    }
    if (!journal.folders.empty()) {
      error = "The update journal lists a file after its folders.";
      return std::nullopt;
    }
    if (!files.insert(*path).second) {
      error = "The update journal lists a file twice.";
      return std::nullopt;
    }
    journal.files.push_back(JournalFile{std::string(*path), replaced});
  }
  return journal;
}

bool WriteUpdateJournal(const fs::path& installDir, const UpdateJournal& journal, std::string& error) {
  const fs::path folder = RecoveryFolder(installDir);
  const fs::path target = JournalPath(installDir);
  fs::path temporary = target;
  temporary += ".new";
  const std::string text = FormatUpdateJournal(journal);
  const auto fail = [&](int number) {
    error = IsDiskFullError(std::error_code(number, std::generic_category())) ? kDiskFullMessage
                                                                              : "Cannot write the update journal.";
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return false;
  };
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return fail(errno);
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int number = n < 0 ? errno : EIO;
      ::close(fd);
      return fail(number);
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    const int number = errno;
    ::close(fd);
    return fail(number);
  }
  if (::close(fd) != 0) return fail(errno);
  if (::rename(temporary.c_str(), target.c_str()) != 0) return fail(errno);
  if (!SyncPath(folder, true)) return fail(errno);
  return true;
}

bool FlushFileSystem(const fs::path& installDir) {
  const int fd = ::open(installDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = ::syncfs(fd) == 0;
  return ::close(fd) == 0 && synced;
}

bool SameContent(const fs::path& a, const fs::path& b) {
  struct stat first {};
  struct stat second {};
  if (::lstat(a.c_str(), &first) != 0 || ::lstat(b.c_str(), &second) != 0) return false;
  if (!S_ISREG(first.st_mode) || !S_ISREG(second.st_mode)) return false;
  if (first.st_dev == second.st_dev && first.st_ino == second.st_ino) return true;
  if (first.st_size != second.st_size) return false;
  std::ifstream in_a(a, std::ios::binary);
  std::ifstream in_b(b, std::ios::binary);
  if (!in_a || !in_b) return false;
  std::vector<char> block_a(65536);
  std::vector<char> block_b(65536);
  while (true) {
    in_a.read(block_a.data(), static_cast<std::streamsize>(block_a.size()));
    in_b.read(block_b.data(), static_cast<std::streamsize>(block_b.size()));
    const std::streamsize n = in_a.gcount();
    if (n != in_b.gcount() || in_a.bad() || in_b.bad()) return false;
    if (n == 0) return true;
    if (!std::equal(block_a.begin(), block_a.begin() + n, block_b.begin())) return false;
  }
}

InstallationLock::~InstallationLock() {
  if (fd_ >= 0) ::close(fd_);
}

bool InstallationLock::TryLock(const fs::path& installDir) {
  if (fd_ >= 0) return true;
  const int fd = ::open(installDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

bool RollBackUpdate(const fs::path& installDir, const UpdateJournal& journal, const JournalLog& log) {
  bool complete = true;
  std::error_code ec;
  for (auto it = journal.files.rbegin(); it != journal.files.rend(); ++it) {
    const fs::path target = installDir / Utf8ToPath(it->path);
    // Never through a link to somewhere else.
    if (!IsPathWithin(target, installDir)) {
      log("Could not put back " + it->path + ": it lies outside the installation");
      complete = false;
      continue;
    }
    fs::path leftover = target;
    leftover += kNewFileSuffix;
    fs::remove(leftover, ec);
    // Before the backups were all in place nothing installed was changed.
    if (journal.state == JournalState::Planned) continue;
    const fs::file_type type = fs::symlink_status(target, ec).type();
    if (!it->replaced) {
      if (type != fs::file_type::regular) continue;
      const bool removed = fs::remove(target, ec) && !ec;
      log((removed ? "Removed the new file " : "Could not remove the new file ") + it->path);
      complete = complete && removed;
      continue;
    }
    const fs::path backup = RecoveryBackupPath(installDir, it->path);
    if (fs::symlink_status(backup, ec).type() != fs::file_type::regular) continue;  // put back already
    if (type == fs::file_type::regular && SameContent(target, backup)) continue;      // never changed
    const bool restored = ::rename(backup.c_str(), target.c_str()) == 0;
    log((restored ? "Restored " : "Could not restore ") + it->path + " from the backup");
    complete = complete && restored;
  }
  if (journal.state != JournalState::Planned) {
    for (auto it = journal.folders.rbegin(); it != journal.folders.rend(); ++it) {
      fs::remove(installDir / Utf8ToPath(*it), ec);  // only when empty
    }
  }
  if (!complete) return false;
  // The installation is as it was, and stays so before the journal goes.
  FlushFileSystem(installDir);
  fs::remove_all(RecoveryFolder(installDir), ec);
  return !ec;
}

RecoveryOutcome RecoverInterruptedUpdateLocked(const fs::path& installDir, const JournalLog& log) {
  std::error_code ec;
  const fs::path folder = RecoveryFolder(installDir);
  const fs::file_type type = fs::symlink_status(folder, ec).type();
  if (type == fs::file_type::not_found) return RecoveryOutcome::Nothing;
  if (type != fs::file_type::directory) {
    log("The update recovery folder " + folder.string() + " is no folder; it is left alone.");
    return RecoveryOutcome::Failed;
  }
  bool missing = false;
  const std::optional<std::string> text = ReadJournalText(JournalPath(installDir), missing);
  if (missing) {
    // The helper stopped before its journal was first written: nothing installed was touched.
    fs::remove_all(folder, ec);
    log("An update was interrupted before it began; its traces were removed");
    return RecoveryOutcome::Discarded;
  }
  std::string error;
  const std::optional<UpdateJournal> journal = text ? ParseUpdateJournal(*text, error) : std::nullopt;
  if (!journal) {
    log("The update journal cannot be read" + (error.empty() ? std::string(".") : ": " + error) +
        " The installation is left as it is.");
    return RecoveryOutcome::Failed;
  }
  switch (journal->state) {
    case JournalState::Applied:
      fs::remove_all(folder, ec);
      log("An interrupted update had installed every file; it is finished");
      return ec ? RecoveryOutcome::Failed : RecoveryOutcome::Finished;
    case JournalState::Planned:
      RollBackUpdate(installDir, *journal, log);
      log("An update was interrupted before it changed any file; its traces were removed");
      return RecoveryOutcome::Discarded;
    case JournalState::BackedUp:
      break;
  }
  log("An interrupted update is being undone");
  if (!RollBackUpdate(installDir, *journal, log)) {
    log("The interrupted update could not be undone whole; it is tried again at the next start");
    return RecoveryOutcome::Failed;
  }
  log("The interrupted update was undone; the installation is as it was");
  return RecoveryOutcome::RolledBack;
}

RecoveryOutcome RecoverInterruptedUpdate(const fs::path& installDir, const JournalLog& log) {
  std::error_code ec;
  if (fs::symlink_status(RecoveryFolder(installDir), ec).type() == fs::file_type::not_found) {
    return RecoveryOutcome::Nothing;
  }
  InstallationLock lock;
  if (!lock.TryLock(installDir)) return RecoveryOutcome::Busy;
  return RecoverInterruptedUpdateLocked(installDir, log);
}

}  // namespace lumo::update
