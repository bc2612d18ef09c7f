#include "lumo_updater/update_helper.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <ctime>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <unordered_set>

#include "launcher_kit/update_journal.h"
#include "launcher_kit/update_paths.h"
#include "os/process.h"

namespace lumo::updater {

namespace {

namespace fs = std::filesystem;

FileSystemCalls& Calls() {
  static FileSystemCalls calls;
  return calls;
}

int GiveRights(int fd, mode_t mode) { return Calls().fchmod ? Calls().fchmod(fd, mode) : ::fchmod(fd, mode); }
int LinkFile(const char* from, const char* to) { return Calls().link ? Calls().link(from, to) : ::link(from, to); }

// True for the answer of a file system that keeps no file modes (a FAT or exFAT disk, through its kernel driver or
// FUSE) to the setting of a mode on a file the helper has just made and so owns: the call is not carried out, or
// not allowed for any mode.
bool KeepsNoModes(int error) { return error == ENOSYS || error == EPERM || error == EOPNOTSUPP || error == ENOTSUP; }

// A process that has ended but was not yet collected by its parent counts as gone.
bool IsZombie(uint32_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// Copies the plain file source to a new file at target, made here and never written through: what stood at that
// name goes first (a folder there is refused), and the new file is created exclusively, without following a link.
// It gets the rights given, else those of the source, where the file system keeps modes at all: on one that keeps
// none the bytes are the copy. False, with nothing left at target, when it cannot; a folder at target is left as it
// is and told through folder_in_the_way.
bool CopyToNewFile(const fs::path& source, const fs::path& target, std::optional<fs::perms> rights,
                   bool* folder_in_the_way = nullptr) {
  struct stat standing {};
  if (::lstat(target.c_str(), &standing) == 0) {
    if (S_ISDIR(standing.st_mode)) {
      if (folder_in_the_way) *folder_in_the_way = true;
      return false;
    }
    if (::unlink(target.c_str()) != 0) return false;
  } else if (errno != ENOENT) {
    return false;
  }
  // Not held up by a pipe put in the source's place since it was looked at: that is then refused as no plain file.
  const int in = ::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) return false;
  struct stat info {};
  if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(in);
    return false;
  }
  const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (out < 0) {
    ::close(in);
    return false;
  }
  bool copied = true;
  std::vector<char> block(65536);
  while (copied) {
    const ssize_t n = ::read(in, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      copied = n == 0;
      break;
    }
    for (ssize_t done = 0; copied && done < n;) {
      const ssize_t written = ::write(out, block.data() + done, static_cast<size_t>(n - done));
      if (written < 0 && errno == EINTR) continue;
      copied = written > 0;
      done += written > 0 ? written : 0;
    }
  }
  const mode_t mode = rights ? static_cast<mode_t>(*rights & fs::perms::mask) : (info.st_mode & 07777);
  copied = copied && (GiveRights(out, mode) == 0 || KeepsNoModes(errno));
  copied = ::close(out) == 0 && copied;
  ::close(in);
  if (!copied) ::unlink(target.c_str());
  return copied;
}

// Copies source to target through a file beside the target that is then moved over it, so the target is
// always either its old or its new content; the new file gets the rights. A folder standing at the temporary
// name is told through folder_in_the_way.
bool ReplaceFile(const fs::path& source, const fs::path& target, std::optional<fs::perms> rights,
                 bool* folder_in_the_way = nullptr) {
  fs::path temporary = target;
  temporary += update::kNewFileSuffix;
  if (!CopyToNewFile(source, temporary, rights, folder_in_the_way)) return false;
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    ::unlink(temporary.c_str());
    return false;
  }
  return true;
}

// The rights of a file that replaces an installed one: the installed file's own, and to run wherever the new file
// may run (a file that becomes a program in a release runs), never setuid, setgid or sticky.
fs::perms ReplacedFileRights(fs::perms installed, fs::perms staged) {
  constexpr fs::perms kRun = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  return (installed & fs::perms::all) | (staged & kRun);
}

// Creates the folders between the installation and a target's parent. False when one of them exists as something
// other than a folder, or cannot be made.
bool MakeParents(const fs::path& install, const fs::path& relative_parent) {
  fs::path folder = install;
  for (const fs::path& element : relative_parent) {
    folder /= element;
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(folder, ec);
    if (status.type() == fs::file_type::directory) continue;
    if (status.type() != fs::file_type::not_found) return false;
    if (!fs::create_directory(folder, ec) || ec) return false;
  }
  return true;
}

// The journal of an update that has not begun: each file as new or replacing one, and the folders it will make.
update::UpdateJournal PlanUpdate(const fs::path& install, const std::vector<std::string>& files) {
  update::UpdateJournal journal;
  journal.checked = true;
  std::unordered_set<std::string> planned;
  for (const std::string& relative : files) {
    std::error_code ec;
    const fs::file_type type = fs::symlink_status(install / update::Utf8ToPath(relative), ec).type();
    journal.files.push_back(update::JournalFile{relative, type != fs::file_type::not_found});
    for (size_t slash = relative.find('/'); slash != std::string::npos; slash = relative.find('/', slash + 1)) {
      const std::string folder = relative.substr(0, slash);
      if (planned.count(folder)) continue;
      const fs::file_type folder_type = fs::symlink_status(install / update::Utf8ToPath(folder), ec).type();
      if (folder_type == fs::file_type::directory) continue;
      if (folder_type != fs::file_type::not_found) break;
      planned.insert(folder);
      journal.folders.push_back(folder);
    }
  }
  return journal;
}

// Keeps the installed file at backup: a second name of the same file where the file system allows it (the new
// content then goes in under a new file, so the old one stays whole), else a copy. The caller flushes the file
// system before it notes the backups as whole.
bool BackUp(const fs::path& target, const fs::path& backup) {
  std::error_code ec;
  fs::create_directories(backup.parent_path(), ec);
  if (ec) return false;
  if (LinkFile(target.c_str(), backup.c_str()) == 0) return true;
  return ReplaceFile(target, backup, std::nullopt);
}

// Moves the backups of a landed update into the workspace's backup folder, where they stay for the record. On
// another file system they are copied there, and go with the recovery folder.
void KeepBackups(const update::UpdateJob& job, const update::UpdateJournal& journal) {
  for (const update::JournalFile& file : journal.files) {
    const fs::path backup = update::RecoveryBackupPath(job.installDir, file.path);
    if (!file.replaced || !update::IsPlainFile(backup)) continue;
    const fs::path kept = job.backupDir / update::Utf8ToPath(file.path);
    std::error_code ec;
    fs::create_directories(kept.parent_path(), ec);
    update::ObserveSettlingStep(backup);
    if (::rename(backup.c_str(), kept.c_str()) != 0) ReplaceFile(backup, kept, std::nullopt);
  }
}

// What the player reads after an update that was not applied, its reason last.
std::string NotAppliedMessage(const std::string& reason) {
  return update::kNotAppliedMessage + (reason.empty() ? std::string() : " (" + reason + ")");
}

}  // namespace

void SetFileSystemCallsForTesting(FileSystemCalls calls) { Calls() = calls; }

std::optional<std::vector<std::string>> ParseManifest(std::string_view text, std::string& error) {
  error.clear();
  std::vector<std::string> files;
  std::unordered_set<std::string> seen;
  std::vector<std::string_view> lines;
  if (!update::SplitEndedLines(text, lines)) {
    error = "The manifest's last line is not ended.";
    return std::nullopt;
  }
  for (const std::string_view line : lines) {
    if (!update::IsStagedFilePath(line)) {
      error = "The manifest lists an unsafe path: " + std::string(line) + ".";
      return std::nullopt;
    }
    std::string normalized(line);
    if (!seen.insert(normalized).second) {
      error = "The manifest lists a path twice: " + normalized + ".";
      return std::nullopt;
    }
    files.push_back(std::move(normalized));
  }
  if (files.empty()) {
    error = "The manifest lists no file.";
    return std::nullopt;
  }
  return files;
}

std::optional<std::vector<std::string>> ReadManifest(const fs::path& manifest, std::string& error) {
  const std::optional<std::string> text = update::ReadFileUpTo(manifest, kMaxManifestBytes);
  if (!text) {
    error = "Cannot read the manifest " + manifest.string() + ".";
    return std::nullopt;
  }
  return ParseManifest(*text, error);
}

bool WaitForProcessEnd(uint32_t pid, std::chrono::milliseconds limit) {
  // No process has the id 0, and ids beyond the signed range would name process groups.
  if (pid == 0 || pid > static_cast<uint32_t>(INT_MAX)) return true;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return true;
    if (IsZombie(pid)) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

bool ApplyStagedFiles(const update::UpdateJob& job, const std::vector<std::string>& files, const LogLine& log,
                      std::string& error) {
  error.clear();
  const fs::path& install = job.installDir;
  std::error_code ec;
  if (fs::symlink_status(update::RecoveryFolder(install), ec).type() != fs::file_type::not_found) {
    error = "An earlier update of this installation is not settled; nothing was changed.";
    log(error);
    return false;
  }
  update::UpdateJournal journal = PlanUpdate(install, files);
  const auto fail = [&](std::string text) {
    log(text);
    if (!update::RollBackUpdate(install, journal, log)) {
      log("The rest is put back the next time the update helper or the program starts");
    }
    error = std::move(text);
    return false;
  };
  const auto advance = [&](update::JournalState state) {
    journal.state = state;
    std::string journal_error;
    if (!update::FlushFileSystem(install) || !update::WriteUpdateJournal(install, journal, journal_error)) {
      return fail(journal_error.empty() ? "Cannot write the update journal." : journal_error);
    }
    return true;
  };

  // The journal first: from now on an interrupted update is settled at the next start.
  fs::create_directories(update::RecoveryFolder(install) / "backup", ec);
  std::string journal_error;
  if (ec || !update::WriteUpdateJournal(install, journal, journal_error) || !update::FlushFileSystem(install)) {
    update::ClearRecoveryFolder(install);
    error = journal_error.empty() ? "Cannot write the update journal." : journal_error;
    log(error);
    return false;
  }

  // Every file to replace gets its backup before anything installed changes.
  for (const update::JournalFile& file : journal.files) {
    const fs::path target = install / update::Utf8ToPath(file.path);
    if (!file.replaced || !update::IsPlainFile(target)) continue;  // what is no file is refused in its turn
    if (!BackUp(target, update::RecoveryBackupPath(install, file.path))) return fail("Cannot back up " + file.path + ".");
  }
  if (!advance(update::JournalState::BackedUp)) return false;

  for (const std::string& relative : files) {
    const fs::path relative_path = update::Utf8ToPath(relative);
    const fs::path source = job.stagingDir / relative_path;
    const fs::path target = install / relative_path;
    if (!update::IsPlainFile(source)) {
      const bool there = fs::symlink_status(source, ec).type() != fs::file_type::not_found;
      return fail("The staged file " + relative + (there ? " is no plain file." : " is missing."));
    }
    if (!MakeParents(install, relative_path.parent_path()) || !update::IsPathWithin(target, install)) {
      return fail("Cannot make the folder for " + relative + ".");
    }
    const fs::file_status status = fs::symlink_status(target, ec);
    const fs::perms staged_rights = fs::symlink_status(source, ec).permissions();
    const bool replaced = status.type() != fs::file_type::not_found;
    if (replaced && status.type() != fs::file_type::regular) {
      return fail("Cannot replace " + relative + ": it is no plain file.");
    }
    const fs::perms rights = replaced ? ReplacedFileRights(status.permissions(), staged_rights)
                                      : staged_rights & fs::perms::all;
    bool folder_in_the_way = false;
    if (!ReplaceFile(source, target, rights, &folder_in_the_way)) {
      // The helper writes the new content beside the file first: a folder there is the player's to remove.
      return fail(folder_in_the_way ? "Cannot write " + relative + ": the folder " + relative +
                                          update::kNewFileSuffix + " stands in its way; remove that folder."
                                    : "Cannot write " + relative + ".");
    }
    log((replaced ? "Replaced " : "Added ") + relative);
  }
  if (!advance(update::JournalState::Applied)) return false;

  KeepBackups(job, journal);
  if (!update::ClearRecoveryFolder(install)) log("The update's recovery folder is cleared at the next start");
  return true;
}

int RunUpdateHelper(const std::vector<std::string>& arguments, std::chrono::milliseconds waitLimit) {
  if (arguments.size() != 2 || arguments[0] != "--job") {
    std::cerr << "usage: lumo-updater --job <job file>\n";
    return 1;
  }
  std::string error;
  const std::optional<std::string> text = update::ReadFileUpTo(arguments[1], kMaxJobFileBytes);
  std::optional<update::UpdateJob> job;
  if (text) job = update::ParseUpdateJob(*text, error);
  if (!job) {
    std::cerr << "lumo-updater: cannot read the job " << arguments[1] << (error.empty() ? "" : ": " + error) << "\n";
    return 1;
  }

  std::ofstream log_file(job->log, std::ios::app);
  const LogLine log = [&log_file](const std::string& line) {
    const std::time_t now = std::time(nullptr);
    char stamp[32] = {};
    std::strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S", std::gmtime(&now));
    log_file << stamp << " " << line << "\n";
    log_file.flush();
  };
  log("Update job " + arguments[1] + " for " + job->installDir.string());

  if (!WaitForProcessEnd(job->parentPid, waitLimit)) {
    log("The program (process " + std::to_string(job->parentPid) + ") is still running; nothing was changed.");
    return 1;
  }
  bool applied = false;
  std::string outcome;  // what the restarted program tells the player when the update was not applied
  {
    // One changer of the installation at a time; an update an earlier run left half done is settled first.
    update::InstallationLock lock;
    if (!lock.TryLock(job->installDir)) {
      log("Another update of this installation is running; nothing was changed.");
      return 1;
    }
    const update::RecoveryOutcome recovered = update::RecoverInterruptedUpdateLocked(job->installDir, log);
    if (recovered == update::RecoveryOutcome::Failed) {
      log("Update not applied: an earlier update of this installation is not settled");
      outcome = update::DescribeUnsettledUpdate(job->installDir);
    } else if (const std::optional<std::vector<std::string>> files = ReadManifest(job->manifest, error)) {
      applied = ApplyStagedFiles(*job, *files, log, error);
      const bool settled = !update::HasUnsettledUpdate(job->installDir);
      log(applied    ? "Update applied: " + std::to_string(files->size()) + " files"
          : settled ? "Update not applied; the installation is as it was"
                    : "Update not applied; the installation is put back at the next start");
      if (!applied) outcome = NotAppliedMessage(error);
    } else {
      log(error);
      outcome = NotAppliedMessage(error);
    }
  }
  // The restarted program shows it in the launcher's update banner.
  if (!applied) ::setenv(update::kUpdateOutcomeVariable, outcome.c_str(), 1);

  std::vector<std::string> restart{job->restart.string()};
  restart.insert(restart.end(), job->restartArguments.begin(), job->restartArguments.end());
  const int code = pugil::os::StartIndependentProcess(restart, job->installDir.string());
  log(code == 0 ? "Started " + job->restart.string()
                : "Could not start " + job->restart.string() + " (" + std::to_string(code) + ")");
  return applied ? 0 : 1;
}

}  // namespace lumo::updater
