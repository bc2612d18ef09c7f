#include "lumo_updater/update_helper.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>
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

int ChangeMode(int fd, mode_t mode) { return Calls().fchmod ? Calls().fchmod(fd, mode) : ::fchmod(fd, mode); }
int LinkFile(const char* from, const char* to) { return Calls().link ? Calls().link(from, to) : ::link(from, to); }

// The process's umask, read without changing it; nothing where the system does not tell it.
std::optional<mode_t> CurrentUmask() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("Umask:", 0) != 0) continue;
    char* end = nullptr;
    const unsigned long mask = std::strtoul(line.c_str() + 6, &end, 8);
    if (end == line.c_str() + 6) return std::nullopt;
    return static_cast<mode_t>(mask & 0777);
  }
  return std::nullopt;
}

// The umask read once for the whole of an update, which makes every file with the same one; read again for each
// new file outside of one.
std::optional<std::optional<mode_t>>& UpdateUmask() {
  static std::optional<std::optional<mode_t>> mask;
  return mask;
}

// Reads the umask once for as long as it lives.
class UmaskReadOnce {
 public:
  UmaskReadOnce() { UpdateUmask() = CurrentUmask(); }
  ~UmaskReadOnce() { UpdateUmask().reset(); }
  UmaskReadOnce(const UmaskReadOnce&) = delete;
  UmaskReadOnce& operator=(const UmaskReadOnce&) = delete;
};

// Makes a new file with the rights given. Where the umask would take some of them it is set aside for this one
// creation (the helper runs no other thread that makes files): a disk that refuses every later change of mode
// must get them here.
int MakeNewFile(const char* path, mode_t mode) {
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  const auto make = [&] { return Calls().open ? Calls().open(path, kFlags, mode) : ::open(path, kFlags, mode); };
  const std::optional<mode_t> mask = UpdateUmask() ? *UpdateUmask() : CurrentUmask();
  if (mask && (*mask & mode) == 0) return make();
  const mode_t kept = ::umask(0);
  const int fd = make();
  const int number = errno;
  ::umask(kept);
  errno = number;
  return fd;
}

ssize_t WriteNewFile(int fd, const void* data, size_t size) {
  return Calls().write ? Calls().write(fd, data, size) : ::write(fd, data, size);
}
int CloseNewFile(int fd) { return Calls().close ? Calls().close(fd) : ::close(fd); }
int AskRoom(const char* path, struct statvfs* info) {
  return Calls().statvfs ? Calls().statvfs(path, info) : ::statvfs(path, info);
}

// Flushes everything written to the installation's disk to it: 0, or the error number.
int FlushDisk(const fs::path& install) {
  const int fd = ::open(install.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  const int synced = (Calls().syncfs ? Calls().syncfs(fd) : ::syncfs(fd)) == 0 ? 0 : errno;
  ::close(fd);
  return synced;
}

// The answers of a disk that does not set a mode: the call is not carried out, not supported, or not allowed (a FAT
// disk refusing a mode it cannot hold, a disk whose mount, sandbox or security module refuses every change).
bool RefusesMode(int error) { return error == ENOSYS || error == EPERM || error == EOPNOTSUPP || error == ENOTSUP; }
// The errors of a disk, or of the user's share of it, that is full.
bool IsFull(int error) { return error == ENOSPC || error == EDQUOT; }

// Whether a disk keeps the rights a new file is made with, found once by making two files with different rights
// to read in a folder on it: a disk that keeps no modes (FAT, exFAT) gives both the rights it is mounted with.
// Where the two cannot be made the disk counts as keeping modes, so that a file without its rights is refused
// rather than installed; so does one that takes only the rights to run from every new file.
class ModeProbe {
 public:
  explicit ModeProbe(fs::path folder) : folder_(std::move(folder)) {}
  bool KeepsModes() {
    if (keeps_) return *keeps_;
    constexpr mode_t kAsked[2] = {0600, 0644};
    mode_t given[2] = {};
    bool made = true;
    for (int i = 0; i < 2 && made; ++i) {
      const fs::path probe = folder_ / (".lumo-mode-probe-" + std::to_string(i));
      ::unlink(probe.c_str());
      const int fd = MakeNewFile(probe.c_str(), kAsked[i]);
      struct stat info {};
      made = fd >= 0 && ::fstat(fd, &info) == 0;
      given[i] = info.st_mode & 0777;
      if (fd >= 0) ::close(fd);
      ::unlink(probe.c_str());
    }
    keeps_ = !made || given[0] != given[1];
    return *keeps_;
  }

 private:
  fs::path folder_;
  std::optional<bool> keeps_;
};

// A process that has ended but was not yet collected by its parent counts as gone.
bool IsZombie(uint32_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// The free room of the disk and its unit of allocation.
struct DiskRoom {
  uint64_t free = 0;
  uint64_t unit = 4096;
};

std::optional<DiskRoom> RoomOf(const fs::path& folder) {
  struct statvfs info {};
  if (AskRoom(folder.c_str(), &info) != 0) return std::nullopt;
  const uint64_t block = info.f_frsize ? info.f_frsize : info.f_bsize;
  if (block == 0) return std::nullopt;
  // Only the room data can take: what a disk keeps back for the superuser its files' data cannot use (ext4 gives
  // the blocks it keeps to the data of none of them).
  const uint64_t blocks = info.f_bavail;
  DiskRoom room{blocks > UINT64_MAX / block ? UINT64_MAX : blocks * block, block};
  // A FAT disk through FUSE may count its room in units smaller than the clusters its files take; the preferred
  // size of a write tells the cluster there (and is far larger on a network disk, where it tells nothing of this).
  struct stat folder_info {};
  if (::stat(folder.c_str(), &folder_info) == 0 && static_cast<uint64_t>(folder_info.st_blksize) > block &&
      folder_info.st_blksize <= 65536) {
    room.unit = static_cast<uint64_t>(folder_info.st_blksize);
  }
  return room;
}

// How a copy ended.
enum class CopyFailure {
  None,
  Other,
  FolderInTheWay,  // a folder stands at the target, and is left as it is
  RightsRefused,   // a disk that keeps modes did not let the new file have its rights
  DiskFull,
};

CopyFailure FailureOf(int error) { return IsFull(error) ? CopyFailure::DiskFull : CopyFailure::Other; }

// A write into a new file that failed: for want of room also where the disk says something else (a FAT disk
// through FUSE may answer EPERM or EIO) but has no room left.
CopyFailure WriteFailure(int error, const fs::path& file) {
  if (IsFull(error)) return CopyFailure::DiskFull;
  const std::optional<DiskRoom> room = RoomOf(file.parent_path());
  return room && room->free < room->unit ? CopyFailure::DiskFull : CopyFailure::Other;
}

// Gives the new file its rights, or finds that it has them already. The rights to read, write and run must come
// out as asked on a disk that keeps modes, whether the disk refused the change or passed over it; one that keeps
// none gives every file the rights it is mounted with, and there the bytes are the copy. Any other failure (an
// input or output error) fails the copy.
CopyFailure SetRights(int fd, mode_t mode, ModeProbe& disk) {
  const bool set = ChangeMode(fd, mode) == 0;
  if (!set && !RefusesMode(errno)) return CopyFailure::Other;
  struct stat now {};
  if (::fstat(fd, &now) != 0) return CopyFailure::Other;
  if ((now.st_mode & 0777) == (mode & 0777)) return CopyFailure::None;
  return disk.KeepsModes() ? CopyFailure::RightsRefused : CopyFailure::None;
}

// Copies the plain file source to a new file at target, made here and never written through: what stood at that
// name goes first (a folder there is refused), and the new file is created exclusively, without following a link,
// with the rights given, else those of the source (SetRights). Nothing is left at target when it fails, but a
// folder that stood there.
CopyFailure CopyToNewFile(const fs::path& source, const fs::path& target, std::optional<fs::perms> rights,
                          ModeProbe& disk) {
  struct stat standing {};
  if (::lstat(target.c_str(), &standing) == 0) {
    if (S_ISDIR(standing.st_mode)) return CopyFailure::FolderInTheWay;
    if (::unlink(target.c_str()) != 0) return CopyFailure::Other;
  } else if (errno != ENOENT) {
    return CopyFailure::Other;
  }
  // Not held up by a pipe put in the source's place since it was looked at: that is then refused as no plain file.
  const int in = ::open(source.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) return CopyFailure::Other;
  struct stat info {};
  if (::fstat(in, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(in);
    return CopyFailure::Other;
  }
  const mode_t mode = rights ? static_cast<mode_t>(*rights & fs::perms::mask) : (info.st_mode & 07777);
  // Made with its rights from the start (less what the umask takes): a disk that refuses every later change of
  // mode leaves it right.
  const int out = MakeNewFile(target.c_str(), mode & 0777);
  if (out < 0) {
    const CopyFailure failure = FailureOf(errno);
    ::close(in);
    return failure;
  }
  CopyFailure failure = CopyFailure::None;
  std::vector<char> block(static_cast<size_t>(std::min<uint64_t>(65536, static_cast<uint64_t>(info.st_size) + 1)));
  while (failure == CopyFailure::None) {
    const ssize_t n = ::read(in, block.data(), block.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n < 0) failure = CopyFailure::Other;
      break;
    }
    for (ssize_t done = 0; failure == CopyFailure::None && done < n;) {
      const ssize_t written = WriteNewFile(out, block.data() + done, static_cast<size_t>(n - done));
      if (written < 0 && errno == EINTR) continue;
      if (written <= 0) failure = WriteFailure(written < 0 ? errno : EIO, target);
      done += written > 0 ? written : 0;
    }
  }
  // The rights once the bytes are in, as a write takes setuid and setgid away.
  if (failure == CopyFailure::None) failure = SetRights(out, mode, disk);
  if (CloseNewFile(out) != 0 && failure == CopyFailure::None) failure = FailureOf(errno);
  ::close(in);
  if (failure != CopyFailure::None) ::unlink(target.c_str());
  return failure;
}

// Copies source to target through a file beside the target that is then moved over it, so the target is
// always either its old or its new content; the new file gets the rights.
CopyFailure ReplaceFile(const fs::path& source, const fs::path& target, std::optional<fs::perms> rights,
                        ModeProbe& disk) {
  fs::path temporary = target;
  temporary += update::kNewFileSuffix;
  const CopyFailure failure = CopyToNewFile(source, temporary, rights, disk);
  if (failure != CopyFailure::None) return failure;
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const CopyFailure moved = FailureOf(errno);
    ::unlink(temporary.c_str());
    return moved;
  }
  return CopyFailure::None;
}

// The rights of a file that replaces an installed one: the installed file's own, and to run wherever the new file
// may run (a file that becomes a program in a release runs), never setuid, setgid or sticky.
fs::perms ReplacedFileRights(fs::perms installed, fs::perms staged) {
  constexpr fs::perms kRun = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  return (installed & fs::perms::all) | (staged & kRun);
}

// What the files of an update take on the installation's disk, one entry per file in the update's order.
struct FileRoom {
  uint64_t installed = 0;  // the size of the plain file it replaces
  uint64_t staged = 0;
  bool copied = false;  // its backup is (or will be) a copy rather than a second name of the installed file
};

std::vector<FileRoom> MeasureFiles(const fs::path& install, const fs::path& staging,
                                   const std::vector<std::string>& files) {
  std::vector<FileRoom> rooms;
  for (const std::string& relative : files) {
    const fs::path relative_path = update::Utf8ToPath(relative);
    FileRoom room;
    struct stat info {};
    if (::lstat((install / relative_path).c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      room.installed = static_cast<uint64_t>(info.st_size);
    }
    if (::lstat((staging / relative_path).c_str(), &info) == 0 && S_ISREG(info.st_mode)) {
      room.staged = static_cast<uint64_t>(info.st_size);
    }
    rooms.push_back(room);
  }
  return rooms;
}

// The most room the rest of an update takes on its disk at once, beyond what it takes already: the backups still to
// be copied from the file given on, then the new contents from the file given on, each written beside its file and
// then moved over it (the old content's room comes free again where its backup is a copy), each rounded up to the
// disk's unit, and a few units for the journal, its mark and the folders.
uint64_t RoomStillNeeded(const std::vector<FileRoom>& rooms, size_t backups_from, size_t contents_from,
                         uint64_t unit, uint64_t extra_units) {
  const auto rounded = [unit](uint64_t size) { return (size / unit + (size % unit != 0)) * unit; };
  uint64_t copies = 0;
  for (size_t i = backups_from; i < rooms.size(); ++i) {
    if (rooms[i].copied) copies += rounded(rooms[i].installed);
  }
  int64_t taken = 0;
  int64_t most = 0;
  for (size_t i = contents_from; i < rooms.size(); ++i) {
    taken += static_cast<int64_t>(rounded(rooms[i].staged));
    most = std::max(most, taken);
    if (rooms[i].copied) taken -= static_cast<int64_t>(rounded(rooms[i].installed));
  }
  return copies + static_cast<uint64_t>(most) + extra_units * unit;
}

// Whether a second name refused to an installed file tells that the disk has none at all (FAT, exFAT), not that
// this one file may not get one: a file of another user under protected hard links, one with the most names a file
// may have, one on another disk mounted inside the installation.
bool DiskHasNoLinks(int error, const fs::path& file) {
  if (error == ENOSYS || error == EOPNOTSUPP || error == ENOTSUP) return true;
  if (error != EPERM) return false;
  struct stat info {};
  return ::lstat(file.c_str(), &info) == 0 && (info.st_uid == ::geteuid() || ::geteuid() == 0);
}

// Creates the folders between the installation and a target's parent. False when one of them exists as something
// other than a folder, or cannot be made (full set when for want of room).
bool MakeParents(const fs::path& install, const fs::path& relative_parent, bool& full) {
  fs::path folder = install;
  for (const fs::path& element : relative_parent) {
    folder /= element;
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(folder, ec);
    if (status.type() == fs::file_type::directory) continue;
    if (status.type() != fs::file_type::not_found) return false;
    if (!fs::create_directory(folder, ec) || ec) {
      full = IsFull(ec.value());
      return false;
    }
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

// Moves the backups of a landed update into the workspace's backup folder, where they stay for the record. On
// another file system they are copied there, and go with the recovery folder.
void KeepBackups(const update::UpdateJob& job, const update::UpdateJournal& journal) {
  ModeProbe workspace(job.backupDir);
  for (const update::JournalFile& file : journal.files) {
    const fs::path backup = update::RecoveryBackupPath(job.installDir, file.path);
    if (!file.replaced || !update::IsPlainFile(backup)) continue;
    const fs::path kept = job.backupDir / update::Utf8ToPath(file.path);
    std::error_code ec;
    fs::create_directories(kept.parent_path(), ec);
    update::ObserveSettlingStep(backup);
    if (::rename(backup.c_str(), kept.c_str()) != 0) ReplaceFile(backup, kept, std::nullopt, workspace);
  }
}

// What the player reads after an update that was not applied, its reason last.
std::string NotAppliedMessage(const std::string& reason) {
  return update::kNotAppliedMessage + (reason.empty() ? std::string() : " (" + reason + ")");
}

// The same where the installation could not be put back at once: that happens at the program's next start.
std::string NotAppliedUnsettledMessage(const std::string& reason) {
  return update::kNotAppliedUnsettledMessage + (reason.empty() ? std::string() : " (" + reason + ")");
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
  const UmaskReadOnce umask;
  std::error_code ec;
  if (fs::symlink_status(update::RecoveryFolder(install), ec).type() != fs::file_type::not_found) {
    error = "An earlier update of this installation is not settled; nothing was changed.";
    log(error);
    return false;
  }
  update::UpdateJournal journal = PlanUpdate(install, files);
  ModeProbe disk(update::RecoveryFolder(install));
  std::vector<FileRoom> rooms = MeasureFiles(install, job.stagingDir, files);
  // Beside the files, in units of the disk: the recovery folder, its backup folder, the mark and the journal
  // (before they are made), the folders of the backups (before those are made), the journal's next version, the
  // roll-back's notes, and the folders made for new files.
  std::unordered_set<std::string> backup_folders;
  for (const update::JournalFile& file : journal.files) {
    for (size_t slash = file.path.find('/'); file.replaced && slash != std::string::npos;
         slash = file.path.find('/', slash + 1)) {
      backup_folders.insert(file.path.substr(0, slash));
    }
  }
  // The roll-back's notes, one line for each file replaced, are written once the backups are made.
  bool noted = false;
  const auto notes_units = [&](bool from_the_start, uint64_t unit) {
    if (noted && !from_the_start) return uint64_t{0};
    std::vector<update::RestoreNote> notes;
    for (size_t i = 0; i < files.size(); ++i) {
      if (journal.files[i].replaced) notes.push_back({files[i], rooms[i].installed, std::string(64, '0')});
    }
    const uint64_t size = update::FormatRestoreNotes(notes).size();
    return size / unit + (size % unit != 0);
  };
  const auto extra_units = [&](bool from_the_start, size_t backups_from, uint64_t unit) {
    uint64_t units = 2 + journal.folders.size() + (from_the_start ? 4 + backup_folders.size() : 0) +
                     notes_units(from_the_start, unit);
    for (const std::string& folder : backup_folders) {
      struct stat info {};
      const bool made = ::lstat(update::RecoveryBackupPath(install, folder).c_str(), &info) == 0;
      units += !from_the_start && backups_from < files.size() && !made;
    }
    return units;
  };

  const auto fail = [&](std::string text) {
    log(text);
    if (!update::RollBackUpdate(install, journal, log)) {
      log("The rest is put back the next time the update helper or the program starts");
    }
    error = std::move(text);
    return false;
  };
  const auto tell_room = [&](uint64_t whole, std::optional<DiskRoom> free, uint64_t more) {
    log("The update takes " + std::to_string(whole) + " bytes on the disk of " + install.string() +
        (free ? ", which has " + std::to_string(free->free) + " free" : std::string()) + ": it needs " +
        std::to_string(more) + " bytes more there");
    error = update::InstallationDiskFullMessage(more);
  };
  // The disk has not the room the rest of the update takes, from the backup and the new content given on: the
  // installation is put back, and the player is told how much more room it needs there. That is what the whole
  // update takes beyond the room free once everything is put back, and no less than the rest took beyond the room
  // left when the disk was found full.
  const auto fail_for_room = [&](const std::string& text, size_t backups_from, size_t contents_from) {
    const std::optional<DiskRoom> left = RoomOf(install);
    const uint64_t unit = left ? left->unit : 4096;
    const uint64_t rest =
        RoomStillNeeded(rooms, backups_from, contents_from, unit, extra_units(false, backups_from, unit));
    uint64_t more = left ? (rest > left->free ? rest - left->free : 0) : rest;
    fail(text);
    const std::optional<DiskRoom> after = RoomOf(install);
    const uint64_t whole = RoomStillNeeded(rooms, 0, 0, unit, extra_units(true, 0, unit));
    if (after && whole > after->free) more = std::max(more, whole - after->free);
    tell_room(whole, after, std::max(more, unit));  // the disk was full all the same
    return false;
  };
  // Before the backups that must be copies and before the new contents: the update starts them only where the
  // disk has the room they take.
  const auto has_room = [&](size_t backups_from, size_t contents_from) {
    const std::optional<DiskRoom> room = RoomOf(install);
    return !room || RoomStillNeeded(rooms, backups_from, contents_from, room->unit,
                                    extra_units(false, backups_from, room->unit)) <= room->free;
  };
  const auto advance = [&](update::JournalState state, size_t backups_from, size_t contents_from) {
    journal.state = state;
    std::string journal_error;
    const int flushed = FlushDisk(install);
    if (IsFull(flushed)) {
      return fail_for_room("Cannot write the update's files to the disk: it is full.", backups_from, contents_from);
    }
    if (flushed != 0 || !update::WriteUpdateJournal(install, journal, journal_error)) {
      if (journal_error == update::kDiskFullMessage) {
        return fail_for_room("Cannot write the update journal: the disk is full.", backups_from, contents_from);
      }
      return fail(journal_error.empty() ? "Cannot write the update journal." : journal_error);
    }
    return true;
  };

  // The journal first: from now on an interrupted update is settled at the next start.
  fs::create_directories(update::RecoveryFolder(install) / "backup", ec);
  std::string journal_error;
  const bool journal_written = !ec && update::WriteUpdateJournal(install, journal, journal_error);
  const int flushed = journal_written ? FlushDisk(install) : 0;
  if (!journal_written || flushed != 0) {
    update::ClearRecoveryFolder(install);
    if (IsFull(ec.value()) || IsFull(flushed) || journal_error == update::kDiskFullMessage) {
      log("Cannot write the update journal: the disk is full.");
      // Whether the disk gives second names is not known yet: the room told is enough where every backup is a
      // copy.
      for (size_t i = 0; i < rooms.size(); ++i) rooms[i].copied = journal.files[i].replaced;
      const std::optional<DiskRoom> room = RoomOf(install);
      const uint64_t unit = room ? room->unit : 4096;
      const uint64_t whole = RoomStillNeeded(rooms, 0, 0, unit, extra_units(true, 0, unit));
      tell_room(whole, room, std::max(unit, room && whole > room->free ? whole - room->free : whole));
      return false;
    }
    error = journal_error.empty() ? "Cannot write the update journal." : journal_error;
    log(error);
    return false;
  }

  // Every file to replace gets its backup before anything installed changes: a second name of the installed file
  // where the disk allows it (the new content then goes in under a new file, so the old one stays whole), else a
  // copy, which the disk must have the room for.
  bool room_checked = false;
  for (size_t i = 0; i < journal.files.size(); ++i) {
    const update::JournalFile& file = journal.files[i];
    const fs::path target = install / update::Utf8ToPath(file.path);
    if (!file.replaced || !update::IsPlainFile(target)) continue;  // what is no file is refused in its turn
    const fs::path backup = update::RecoveryBackupPath(install, file.path);
    fs::create_directories(backup.parent_path(), ec);
    if (ec) {
      return IsFull(ec.value()) ? fail_for_room("Cannot back up " + file.path + ": the disk is full.", i, 0)
                                : fail("Cannot back up " + file.path + ".");
    }
    if (LinkFile(target.c_str(), backup.c_str()) == 0) continue;
    if (DiskHasNoLinks(errno, target)) {
      for (size_t j = i; j < rooms.size(); ++j) rooms[j].copied = journal.files[j].replaced;
    }
    rooms[i].copied = true;
    if (!room_checked) {
      room_checked = true;
      if (!has_room(i, 0)) {
        return fail_for_room("The disk of the installation has not the room for the backups and the new files.", i,
                             0);
      }
    }
    switch (ReplaceFile(target, backup, std::nullopt, disk)) {
      case CopyFailure::None: break;
      case CopyFailure::DiskFull: return fail_for_room("Cannot back up " + file.path + ": the disk is full.", i, 0);
      case CopyFailure::RightsRefused:
        return fail("Cannot back up " + file.path + ": the disk refuses to set its access rights.");
      default: return fail("Cannot back up " + file.path + ".");
    }
  }
  // What the roll-back notes of the backups it puts back is written now, while nothing installed has changed: a
  // roll-back that starts later has nothing to write, however full the disk is by then.
  if (const int number = update::NoteBackupsAhead(install, journal)) {
    return IsFull(number) ? fail_for_room("Cannot note the update's backups: the disk is full.", files.size(), 0)
                          : fail("Cannot note the update's backups.");
  }
  noted = true;
  if (!advance(update::JournalState::BackedUp, files.size(), 0)) return false;
  if (!has_room(files.size(), 0)) {
    return fail_for_room("The disk of the installation has not the room for the new files.", files.size(), 0);
  }

  std::unordered_set<std::string> checked_parents;
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string& relative = files[i];
    const fs::path relative_path = update::Utf8ToPath(relative);
    const fs::path source = job.stagingDir / relative_path;
    const fs::path target = install / relative_path;
    if (!update::IsPlainFile(source)) {
      const bool there = fs::symlink_status(source, ec).type() != fs::file_type::not_found;
      return fail("The staged file " + relative + (there ? " is no plain file." : " is missing."));
    }
    bool full = false;
    // Each folder is made and found inside the installation once, for the first of its files.
    const std::string parent = relative_path.parent_path().generic_string();
    const bool parent_checked = checked_parents.count(parent) != 0;
    if (!parent_checked && (!MakeParents(install, relative_path.parent_path(), full) ||
                            !update::IsPathWithin(target, install))) {
      return full ? fail_for_room("Cannot make the folder for " + relative + ": the disk is full.", files.size(), i)
                  : fail("Cannot make the folder for " + relative + ".");
    }
    checked_parents.insert(parent);
    const fs::file_status status = fs::symlink_status(target, ec);
    const fs::perms staged_rights = fs::symlink_status(source, ec).permissions();
    const bool replaced = status.type() != fs::file_type::not_found;
    if (replaced && status.type() != fs::file_type::regular) {
      return fail("Cannot replace " + relative + ": it is no plain file.");
    }
    const fs::perms rights = replaced ? ReplacedFileRights(status.permissions(), staged_rights)
                                      : staged_rights & fs::perms::all;
    switch (ReplaceFile(source, target, rights, disk)) {
      case CopyFailure::None: break;
      // The helper writes the new content beside the file first: a folder there is the player's to remove.
      case CopyFailure::FolderInTheWay:
        return fail("Cannot write " + relative + ": the folder " + relative + update::kNewFileSuffix +
                    " stands in its way; remove that folder.");
      case CopyFailure::DiskFull:
        return fail_for_room("Cannot write " + relative + ": the disk is full.", files.size(), i);
      case CopyFailure::RightsRefused:
        return fail("Cannot write " + relative + ": the disk refuses to set its access rights.");
      default: return fail("Cannot write " + relative + ".");
    }
    log((replaced ? "Replaced " : "Added ") + relative);
  }
  if (!advance(update::JournalState::Applied, files.size(), files.size())) return false;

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
      if (!applied) outcome = settled ? NotAppliedMessage(error) : NotAppliedUnsettledMessage(error);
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
