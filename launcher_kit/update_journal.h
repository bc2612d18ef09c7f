// The update journal: what the update helper is doing to an installation, kept beside the installed files so
// that an update cut short (the helper killed, the machine gone down) is finished or undone the next time the
// helper or the program starts. The backups of the replaced files live beside it until then.
//
// Recovery folder "lumo-update-recovery" in the installation folder: "journal.txt", the folder "backup", which
// holds each replaced file under its relative path, and the mark "unsettled.txt" ("format=1" and a line feed),
// written before the first journal and so before any backup: the backups beside it belong to an update that is
// not settled. Earlier helpers wrote no mark.
//
// A settled update's recovery folder is cleared backups first, then the mark, the journal last: cut short at any
// step, what is left still tells what the update was. Backups with neither a journal nor the mark beside them are
// what an earlier helper's clearing left when it was cut short (it took the journal first): the update was
// settled, and they are cleared, never put back.
//
// Journal file: UTF-8 text, every line ended by a single line feed. The first line is "format=1", the second
// "state=" and one of "planned" (nothing installed was touched yet), "backed-up" (every file to replace has its
// backup; installed files may have been changed since) or "applied" (every new file is in place). Then one line
// per file of the update in the order of the update: "added=" and the path of a file that did not exist, or
// "replaced=" and the path of one that did; then one "folder=" line per folder the update creates, parents
// first. Paths are relative, normalized and unprotected, as the manifest gives them.
//
// The helper now also ends every line after the first in "|" and the CRC-32 of the text before it in eight
// lower-case hexadecimal digits ("added=a.txt|4c2750bd"), so that a line damaged on the disk is told from an
// intact one; journals of earlier helpers carry no checks. A journal has checks on all these lines or on none
// (no path holds a "|").
//
// The journal is replaced as a whole, through a file beside it that is flushed to the disk and then moved over
// it; the state only ever moves forward.
//
// Notes of a roll-back ("restored.txt" in the recovery folder): "format=2", then one checked line per file with a
// backup, as the roll-back leaves it (the backup put in its place, or the file as it stood when it never changed):
// "restored=", the file's size in decimal and ":", the SHA-256 of its content in 64 lower-case hexadecimal digits
// and ":", then its path ("restored=5:<digest>:data.txt" and the check). The digest is taken as the note is
// written, of the backup that goes back (when the file never changed, the two hold the same bytes). The notes are
// on the disk before the first backup they name leaves its place: the helper writes them once its backups are made,
// before any installed file changes (NoteBackupsAhead), so that its roll-back has nothing to write; a roll-back
// writes them itself only for an earlier helper's update. The clearing takes them after the journal. A
// replaced file whose backup is gone counts as put back only when a note names it and the installed file holds
// the noted content, wherever the installation lies now (copied, moved, its disk mounted again) and however its
// times changed; a backup gone otherwise (a player removed it) is lost, and the update is not undone while it is.
// In a folder left by a helper that wrote no notes every backup that is gone is lost.
//
// An earlier helper wrote "format=1" and knew each file by where it lay instead: "restored=", the device, file
// number, size and time of last change in nanoseconds, each in decimal and followed by ":", then the path
// ("restored=2049:1311:5:1700000000000000000:data.txt" and the check). Such a note is still believed of the very
// file it describes (all four the same), and kept as it is when the notes are written again; the two forms are
// told apart by the second field, a digest of 64 hexadecimal digits being no file number.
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

// The program's and the update helper's file names in the installation folder. Recovery never removes either as
// a new file of an update, whichever process recovers.
#ifdef _WIN32
inline constexpr char kProgramFileName[] = "pugil_hd_port.exe";
inline constexpr char kUpdateHelperName[] = "lumo-updater.exe";
#else
inline constexpr char kProgramFileName[] = "pugil_hd_port";
inline constexpr char kUpdateHelperName[] = "lumo-updater";
#endif

enum class JournalState : int32_t { Planned = 0, BackedUp = 1, Applied = 2 };

struct JournalFile {
  std::string path;
  bool replaced = false;  // false: the file is new
};

struct UpdateJournal {
  JournalState state = JournalState::Planned;
  std::vector<JournalFile> files;
  std::vector<std::string> folders;
  bool checked = false;  // its lines carry checks (the helper plans its updates so)
};

// What can be read of a journal that may be damaged: every intact line, in its order.
struct SalvagedJournal {
  UpdateJournal journal;
  bool damaged = false;     // a line was cut, changed or unreadable, or the text is no journal at all
  bool stateKnown = false;  // an intact state line was read, and no other that names another state
};

// One note of a roll-back: the installed file at the path, as it was once the roll-back had put it back.
struct RestoreNote {
  std::string path;
  uint64_t size = 0;
  std::string digest;  // the SHA-256 of its content, 64 lower-case hexadecimal digits; empty: an earlier note
  // An earlier helper's note knows the file by where it lay instead (and has no digest).
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t modified = 0;  // nanoseconds since 1970
  bool operator==(const RestoreNote&) const = default;
};

std::filesystem::path RecoveryFolder(const std::filesystem::path& installDir);
std::filesystem::path JournalPath(const std::filesystem::path& installDir);
std::filesystem::path RecoveryBackupPath(const std::filesystem::path& installDir, std::string_view relative);

std::string FormatUpdateJournal(const UpdateJournal& journal);
// Reads a journal's text strictly; nothing, with error set, for anything that is not a journal as written.
std::optional<UpdateJournal> ParseUpdateJournal(std::string_view text, std::string& error);
// Reads every intact line of a journal's text, passing over what is damaged: a line without its line feed, a line
// of a checked journal whose check fails, an unknown line, an unsafe path or one listed twice.
SalvagedJournal SalvageUpdateJournal(std::string_view text);
// The notes' text, every line checked.
std::string FormatRestoreNotes(const std::vector<RestoreNote>& notes);
// Every intact note of the text, of either form, in its order: a line whose check fails, that is cut off or
// unknown, or whose path is not one a journal may list, is passed over.
std::vector<RestoreNote> ReadRestoreNotes(std::string_view text);

// Notes the content of every backup the journal's update made, before the first installed file changes: the
// roll-back then has nothing more to write, and so needs no room on a disk that has filled since. 0, or the error
// number of the write (the disk full, or another failure).
int NoteBackupsAhead(const std::filesystem::path& installDir, const UpdateJournal& journal);

// Writes the journal for good: a file beside it, flushed to the disk, moved over it, and its folder flushed. The
// recovery folder's mark is written first when it is not there.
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
// from its backup, in its bytes or its access rights, gets the backup back (the folders it lay in made again when they were taken away since), and
// the folders the update made go when empty. A journal still "planned" touched nothing. Every file in the
// recovery folder's backups is put back too, listed or not (a line of a damaged journal may have named it wrongly
// or been lost). Only plain files inside the installation are touched, never through a link, never the running
// program's own file, the program or the update helper as a new one, and only from backups that are plain files
// inside the recovery folder. A replaced file whose backup is gone is put back already only when the roll-back's
// notes tell so; otherwise it is lost, and so is the roll-back. True when everything is as it was before; the
// recovery folder is then cleared. Otherwise it stays with every backup not yet put back, and the log names each
// file that could not be put back and what stands in the way.
bool RollBackUpdate(const std::filesystem::path& installDir, const UpdateJournal& journal, const JournalLog& log);

enum class RecoveryOutcome : int32_t {
  Nothing = 0,     // no update was interrupted
  Busy = 1,        // another process is updating the installation right now
  Discarded = 2,   // the update had not touched the installation yet; its traces are gone
  RolledBack = 3,  // the installation is as it was before the update
  Finished = 4,    // the update had landed whole; what was left of it is cleared
  Failed = 5,      // the roll-back did not complete; what is left of the update stays for the next try
};

// Clears the recovery folder of a settled update: its backups first, then the mark, the journal last, nothing
// ever through a link. False when something could not be removed; what is left is cleared at the next start.
bool ClearRecoveryFolder(const std::filesystem::path& installDir);

// For tests: a function called with each path just before the settling of an update moves it out of the
// recovery folder or removes it, so that a test can stop the process at a chosen step. None by default.
using SettlingObserver = std::function<void(const std::filesystem::path&)>;
void SetSettlingObserver(SettlingObserver observer);
// Calls the settling observer, if any, with the path.
void ObserveSettlingStep(const std::filesystem::path& path);

// What the launcher tells the player while an update of the installation is left unsettled.
inline constexpr char kUnsettledUpdateMessage[] =
    "An earlier update could not be undone completely. Its backups are kept in the lumo-update-recovery folder. "
    "Close the program and start it again; if this message stays, install the program again.";
// What the launcher tells the player while the update helper (or another copy of the program) is changing the
// installation's files.
inline constexpr char kUpdateRunningMessage[] =
    "An update of this installation is being installed right now. Close the program and start it again once it "
    "has finished.";
// What the player is told when an earlier update cannot be undone for want of room on the installation's disk:
// these words, the room to free (FormatByteCount), and kFreeRoomAndStartAgain.
inline constexpr char kIncompleteInstallationDiskFullMessage[] =
    "The installation is incomplete: an earlier update could not be undone because the installation's disk is "
    "full. Free space still needed: ";
inline constexpr char kFreeRoomAndStartAgain[] =
    ". Free that space on the installation's disk, then start the program again; the earlier files are put back "
    "then.";
std::string IncompleteInstallationDiskFullMessage(uint64_t more);
// What the launcher tells the player when backups of an unsettled update are gone, so that the files they kept
// cannot be put back: the first such file and how many more follow in brackets (" (data.txt and 101 more)").
inline constexpr char kLostBackupsMessage[] =
    "An earlier update cannot be undone: backups are missing from the lumo-update-recovery folder. Put them back "
    "and start again, or delete that folder and install the program again.";
// What the launcher tells the player when something that no update leaves stands among the backups (a link, a
// folder in a backup's place, a special file): what it is and where follow in brackets (" (a link at
// lumo-update-recovery/backup/data.txt)").
inline constexpr char kForeignBackupMessage[] =
    "An earlier update cannot be undone: something that is no backup stands in the lumo-update-recovery folder. "
    "Remove it and start the program again.";
// What the player is told of the unsettled update of the installation: what stands in the way of its roll-back
// when it can be told (kLostBackupsMessage, kForeignBackupMessage with their brackets, or
// IncompleteInstallationDiskFullMessage where the disk has not the room the roll-back's notes take), else
// kUnsettledUpdateMessage. Only looks; changes nothing.
std::string DescribeUnsettledUpdate(const std::filesystem::path& installDir);
// Whether the installation holds what an unsettled update left (its recovery folder).
bool HasUnsettledUpdate(const std::filesystem::path& installDir);
// Whether another process holds the installation's update lock right now (an update is being applied or settled).
bool IsInstallationLocked(const std::filesystem::path& installDir);

// Settles an interrupted update of the installation, under its lock: rolled back unless the journal proves that
// every file had landed, in which case it is finished. A damaged journal is rolled back from what can be read of
// it and from every backup; backups with neither journal nor mark are an earlier clearing's leftovers and only
// cleared. A link in the recovery folder's place is no folder of the helper's: the link alone is
// removed. Each step goes to the log.
RecoveryOutcome RecoverInterruptedUpdate(const std::filesystem::path& installDir, const JournalLog& log);
// The same with the lock held by the caller.
RecoveryOutcome RecoverInterruptedUpdateLocked(const std::filesystem::path& installDir, const JournalLog& log);

}  // namespace lumo::update
