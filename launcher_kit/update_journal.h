// The update journal: what the update helper is doing to an installation, kept beside the installed files so
// that an update cut short (the helper killed, the machine gone down) is finished or undone the next time the
// helper or the program starts. The backups of the replaced files live beside it until then.
//
// Recovery folder "lumo-update-recovery" in the installation folder: "journal.txt" and the folder "backup", which
// holds each replaced file under its relative path.
//
// Journal file: UTF-8 text, every line ended by a single line feed. The first line is "format=1", the second
// "state=" and one of "planned" (nothing installed was touched yet), "backed-up" (every file to replace has its
// backup; installed files may have been changed since) or "applied" (every new file is in place). Then one line
// per file of the update in the order of the update: "added=" and the path of a file that did not exist, or
// "replaced=" and the path of one that did; then one "folder=" line per folder the update creates, parents
// first. Paths are relative, normalized and unprotected, as the manifest gives them.
//
// The journal is replaced as a whole, through a file beside it that is flushed to the disk and then moved over
// it; the state only ever moves forward.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lumo::update {

inline constexpr char kRecoveryFolderName[] = "lumo-update-recovery";
// The helper writes a file's new content beside it under this suffix and then moves it over the file in one step.
inline constexpr char kNewFileSuffix[] = ".lumo-new";
// A journal of at most this size is read.
inline constexpr size_t kMaxJournalBytes = 33554432;

enum class JournalState : int32_t { Planned = 0, BackedUp = 1, Applied = 2 };

struct JournalFile {
  std::string path;
  bool replaced = false;  // false: the file is new
};

struct UpdateJournal {
  JournalState state = JournalState::Planned;
  std::vector<JournalFile> files;
  std::vector<std::string> folders;
};

std::filesystem::path RecoveryFolder(const std::filesystem::path& installDir);
std::filesystem::path JournalPath(const std::filesystem::path& installDir);
std::filesystem::path RecoveryBackupPath(const std::filesystem::path& installDir, std::string_view relative);

std::string FormatUpdateJournal(const UpdateJournal& journal);
// Reads a journal's text strictly; nothing, with error set, for anything that is not a journal as written.
std::optional<UpdateJournal> ParseUpdateJournal(std::string_view text, std::string& error);
// Writes the journal for good: a file beside it, flushed to the disk, moved over it, and its folder flushed.
bool WriteUpdateJournal(const std::filesystem::path& installDir, const UpdateJournal& journal, std::string& error);

// Flushes everything written to the installation's file system to the disk.
bool FlushFileSystem(const std::filesystem::path& installDir);

// Whether two paths hold the same content: one file under two names, or two files of equal bytes.
bool SameContent(const std::filesystem::path& a, const std::filesystem::path& b);

// The installation's update lock, held by whoever changes its files: released when the holder goes away, however
// it ends.
class InstallationLock {
 public:
  InstallationLock() = default;
  ~InstallationLock();
  InstallationLock(const InstallationLock&) = delete;
  InstallationLock& operator=(const InstallationLock&) = delete;
  // False when another process holds it, or the folder cannot be opened.
  bool TryLock(const std::filesystem::path& installDir);

 private:
  int fd_ = -1;
};

using JournalLog = std::function<void(const std::string&)>;

// Undoes what the journal's update did to the installation: a new file is removed, a replaced one that differs
// from its backup gets the backup back, and the folders the update made go when empty. A journal still
// "planned" touched nothing. True when everything is as it was before; the recovery folder is then removed.
bool RollBackUpdate(const std::filesystem::path& installDir, const UpdateJournal& journal, const JournalLog& log);

enum class RecoveryOutcome : int32_t {
  Nothing = 0,     // no update was interrupted
  Busy = 1,        // another process is updating the installation right now
  Discarded = 2,   // the update had not touched the installation yet; its traces are gone
  RolledBack = 3,  // the installation is as it was before the update
  Finished = 4,    // the update had landed whole; what was left of it is cleared
  Failed = 5,      // the journal is unreadable or the roll-back did not complete; it stays for the next try
};

// Settles an interrupted update of the installation, under its lock: rolled back unless the journal proves that
// every file had landed, in which case it is finished. Each step goes to the log.
RecoveryOutcome RecoverInterruptedUpdate(const std::filesystem::path& installDir, const JournalLog& log);
// The same with the lock held by the caller.
RecoveryOutcome RecoverInterruptedUpdateLocked(const std::filesystem::path& installDir, const JournalLog& log);

}  // namespace lumo::update
