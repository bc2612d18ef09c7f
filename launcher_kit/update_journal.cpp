#include "launcher_kit/update_journal.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <system_error>
#include <unordered_set>

#include "launcher_kit/update_job.h"
#include "launcher_kit/update_paths.h"
#include "os/sha256.h"

namespace lumo::update {

namespace {

namespace fs = std::filesystem;

constexpr char kFormatLine[] = "format=1";
constexpr char kJournalName[] = "journal.txt";
constexpr char kBackupFolder[] = "backup";
constexpr char kMarkName[] = "unsettled.txt";
constexpr char kMarkText[] = "format=1\n";
constexpr char kNotesName[] = "restored.txt";
// The notes' first line: "format=2" since notes know a file by its content; earlier helpers wrote "format=1".
constexpr char kNotesFormatLine[] = "format=2";
constexpr size_t kDigestDigits = 64;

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

// The line with its check: "|" and the CRC-32 of the line in eight lower-case hexadecimal digits.
std::string WithCheck(std::string_view line) {
  const uLong crc = ::crc32(::crc32(0L, Z_NULL, 0), reinterpret_cast<const Bytef*>(line.data()),
                            static_cast<uInt>(line.size()));
  char digits[9];
  std::snprintf(digits, sizeof(digits), "%08lx", static_cast<unsigned long>(crc & 0xFFFFFFFFul));
  return std::string(line) + "|" + digits;
}

// Takes the check off a line of a checked journal; false when it is missing or does not match.
bool StripCheck(std::string_view& line) {
  const size_t bar = line.rfind('|');
  if (bar == std::string_view::npos || line.size() - bar != 9) return false;
  if (WithCheck(line.substr(0, bar)) != line) return false;
  line = line.substr(0, bar);
  return true;
}

struct EntryLine {
  const LineKind* kind;
  std::string_view path;
};

std::optional<EntryLine> ReadEntryLine(std::string_view line) {
  for (const LineKind& candidate : kLineKinds) {
    if (const std::optional<std::string_view> path = Value(line, candidate.key)) return EntryLine{&candidate, *path};
  }
  return std::nullopt;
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
  std::string text = std::string(kFormatLine) + "\n";
  const auto add = [&](const std::string& line) { text += (journal.checked ? WithCheck(line) : line) + "\n"; };
  add(std::string("state=") + kStateNames[static_cast<int32_t>(journal.state)]);
  for (const JournalFile& file : journal.files) add((file.replaced ? "replaced=" : "added=") + file.path);
  for (const std::string& folder : journal.folders) add("folder=" + folder);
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
  // A state line with its check makes a checked journal: then every line has one.
  std::string_view state_line = lines[1];
  journal.checked = StripCheck(state_line);
  if (journal.checked) {
    for (size_t i = 1; i < lines.size(); ++i) {
      if (!StripCheck(lines[i])) {
        error = "The update journal has a damaged line.";
        return std::nullopt;
      }
    }
  }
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
    const std::optional<EntryLine> entry = ReadEntryLine(lines[i]);
    if (!entry) {
      error = "The update journal has an unknown line.";
      return std::nullopt;
    }
    if (!IsStagedFilePath(entry->path)) {
      error = "The update journal lists an unsafe path: " + std::string(entry->path) + ".";
      return std::nullopt;
    }
    if (entry->kind->folder) {
      if (!folders.insert(entry->path).second) {
        error = "The update journal lists a folder twice.";
        return std::nullopt;
      }
      journal.folders.emplace_back(entry->path);
      continue;
    }
    if (!journal.folders.empty()) {
      error = "The update journal lists a file after its folders.";
      return std::nullopt;
    }
    if (!files.insert(entry->path).second) {
      error = "The update journal lists a file twice.";
      return std::nullopt;
    }
    journal.files.push_back(JournalFile{std::string(entry->path), entry->kind->replaced});
  }
  return journal;
}

SalvagedJournal SalvageUpdateJournal(std::string_view text) {
  SalvagedJournal salvaged;
  UpdateJournal& journal = salvaged.journal;
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    if (end == std::string_view::npos) {
      salvaged.damaged = true;  // the last line was cut off
      break;
    }
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  if (lines.empty() || lines[0] != kFormatLine) salvaged.damaged = true;
  // One line with an intact check makes it a checked journal: then a line without one is damaged.
  for (std::string_view line : lines) journal.checked = journal.checked || StripCheck(line);
  std::unordered_set<std::string_view> files;
  std::unordered_set<std::string_view> folders;
  int states_read = 0;
  bool conflicting = false;
  for (size_t i = !lines.empty() && lines[0] == kFormatLine ? 1 : 0; i < lines.size(); ++i) {
    std::string_view line = lines[i];
    if (journal.checked && !StripCheck(line)) {
      salvaged.damaged = true;
      continue;
    }
    if (const std::optional<std::string_view> state_name = Value(line, "state")) {
      const std::optional<JournalState> state = StateNamed(*state_name);
      if (!state || states_read > 0) {
        // A journal holds one state line: of two that differ neither is believed (read as "applied", an update
        // that had not landed whole would be cleared rather than undone).
        salvaged.damaged = true;
        if (state && *state != journal.state) conflicting = true;
        states_read += state ? 1 : 0;
        salvaged.stateKnown = !conflicting && states_read > 0;
        continue;
      }
      journal.state = *state;
      states_read = 1;
      salvaged.stateKnown = true;
      continue;
    }
    const std::optional<EntryLine> entry = ReadEntryLine(line);
    if (!entry || !IsStagedFilePath(entry->path)) {
      salvaged.damaged = true;
      continue;
    }
    if (entry->kind->folder) {
      if (folders.insert(entry->path).second) journal.folders.emplace_back(entry->path);
      continue;
    }
    if (!files.insert(entry->path).second) {
      salvaged.damaged = true;
      continue;
    }
    journal.files.push_back(JournalFile{std::string(entry->path), entry->kind->replaced});
  }
  return salvaged;
}

namespace {

// Writes the text as the whole file for good: a fresh file beside it (whatever stood at that name removed first,
// never written through), flushed to the disk and moved over the target. 0 or the failing call's error number.
int WriteDurably(const fs::path& target, std::string_view text) {
  fs::path temporary = target;
  temporary += ".new";
  const auto fail = [&](int number) {
    ::unlink(temporary.c_str());
    return number == 0 ? EIO : number;
  };
  if (::unlink(temporary.c_str()) != 0 && errno != ENOENT) return fail(errno);
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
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
  return 0;
}

}  // namespace

bool WriteUpdateJournal(const fs::path& installDir, const UpdateJournal& journal, std::string& error) {
  const fs::path folder = RecoveryFolder(installDir);
  const auto fail = [&](int number) {
    error = IsDiskFullError(std::error_code(number, std::generic_category())) ? kDiskFullMessage
                                                                              : "Cannot write the update journal.";
    return false;
  };
  // The mark before the first journal, so before any backup: these backups are an unsettled update's.
  if (!IsPlainFile(folder / kMarkName)) {
    if (const int number = WriteDurably(folder / kMarkName, kMarkText)) return fail(number);
  }
  if (const int number = WriteDurably(JournalPath(installDir), FormatUpdateJournal(journal))) return fail(number);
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

namespace {

// Whether the path below the base leads only through real folders (no link, no junction) to something that is
// a plain file, or to nothing at all when that is allowed: a base that is not there holds nothing (the backups'
// folder is gone once a clearing cut short had removed it).
bool IsPlainPathBelow(const fs::path& base, const fs::path& relative, bool missingAllowed) {
  struct stat info {};
  fs::path at = base;
  if (::lstat(at.c_str(), &info) != 0) return missingAllowed && errno == ENOENT;
  if (!S_ISDIR(info.st_mode)) return false;
  const fs::path parent = relative.parent_path();
  for (const fs::path& element : parent) {
    at /= element;
    if (::lstat(at.c_str(), &info) != 0) return missingAllowed && errno == ENOENT;
    if (!S_ISDIR(info.st_mode)) return false;
  }
  at /= relative.filename();
  if (::lstat(at.c_str(), &info) != 0) return missingAllowed && errno == ENOENT;
  return S_ISREG(info.st_mode);
}

// Whether the path below the base leads only through real folders to a real folder.
bool IsFolderBelow(const fs::path& base, const fs::path& relative) {
  struct stat info {};
  fs::path at = base;
  if (::lstat(at.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  for (const fs::path& element : relative) {
    at /= element;
    if (::lstat(at.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  }
  return true;
}

// Whether the file is the one this process runs from.
bool IsRunningProgram(const fs::path& path) {
  struct stat running {};
  struct stat file {};
  return ::stat("/proc/self/exe", &running) == 0 && ::lstat(path.c_str(), &file) == 0 &&
         running.st_dev == file.st_dev && running.st_ino == file.st_ino;
}

// Makes the folders of the path below the base that are not there, each a real folder below real folders. False
// when one of them is something else or cannot be made.
bool MakeFoldersBelow(const fs::path& base, const fs::path& relative) {
  fs::path at = base;
  for (const fs::path& element : relative) {
    at /= element;
    struct stat info {};
    if (::lstat(at.c_str(), &info) == 0) {
      if (!S_ISDIR(info.st_mode)) return false;
      continue;
    }
    if (errno != ENOENT || (::mkdir(at.c_str(), 0755) != 0 && errno != EEXIST)) return false;
    if (::lstat(at.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
  }
  return true;
}

// Whether the relative path names the program or the update helper in the installation folder.
bool IsProgramOrHelper(std::string_view relative) {
  return relative == kProgramFileName || relative == kUpdateHelperName;
}

// The size and SHA-256 of a plain file's content, for a note. With `other` given, also whether that holds the same
// bytes under the same access rights: the other file is read beside this one as far as the two agree (one file
// under two names is not read twice). Nothing when the file is no plain file (a pipe put in its place is never
// waited on) or cannot be read whole.
struct FileContent {
  uint64_t size = 0;
  std::string digest;
  bool same = false;  // `other` holds the same bytes, with the same rights
};

std::optional<FileContent> ReadContent(const fs::path& file, const fs::path* other) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  FileContent content;
  int other_fd = -1;
  if (other) {
    struct stat second {};
    if (::lstat(other->c_str(), &second) == 0 && S_ISREG(second.st_mode)) {
      if (second.st_dev == info.st_dev && second.st_ino == info.st_ino) {
        content.same = true;
      } else if (second.st_size == info.st_size && (second.st_mode & 07777) == (info.st_mode & 07777)) {
        // Read only under the same rights: equal bytes under others (an update that only made a file a program)
        // get the backup back.
        other_fd = ::open(other->c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        content.same = other_fd >= 0;
      }
    }
  }
  // Reads up to the block's size, short only at the end of the file; -1 on an error.
  const auto fill = [](int from, char* into, size_t size) {
    size_t done = 0;
    while (done < size) {
      const ssize_t n = ::read(from, into + done, size - done);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) return ssize_t{-1};
      if (n == 0) break;
      done += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(done);
  };
  // No larger than the file and the byte that tells its end: a small file is read without a large block to clear.
  const size_t kBlock = static_cast<size_t>(std::min<uint64_t>(1048576, static_cast<uint64_t>(info.st_size) + 1));
  std::vector<char> block(kBlock);
  std::vector<char> other_block(other_fd >= 0 ? kBlock : 0);
  pugil::Sha256 sha;
  bool read = true;
  while (true) {
    const ssize_t n = fill(fd, block.data(), kBlock);
    if (n < 0) {
      read = false;
      break;
    }
    if (other_fd >= 0 && content.same) {
      const ssize_t m = fill(other_fd, other_block.data(), kBlock);
      content.same = m == n && std::equal(block.begin(), block.begin() + n, other_block.begin());
    }
    if (n == 0) break;
    sha.Update(block.data(), static_cast<size_t>(n));
    content.size += static_cast<uint64_t>(n);
  }
  if (other_fd >= 0) ::close(other_fd);
  ::close(fd);
  if (!read) return std::nullopt;
  content.digest = pugil::Sha256ToHex(sha.Finish());
  return content;
}

// Whether an earlier helper's note describes the very file: the same device, file number, size and time of last
// change.
bool IsTheNotedFile(const struct stat& info, const RestoreNote& note) {
  return note.device == static_cast<uint64_t>(info.st_dev) && note.inode == static_cast<uint64_t>(info.st_ino) &&
         note.size == static_cast<uint64_t>(info.st_size) &&
         note.modified == static_cast<uint64_t>(info.st_mtim.tv_sec) * 1000000000u +
                              static_cast<uint64_t>(info.st_mtim.tv_nsec);
}

fs::path NotesPath(const fs::path& installDir) { return RecoveryFolder(installDir) / kNotesName; }

std::vector<RestoreNote> ReadNotes(const fs::path& installDir) {
  bool missing = false;
  const std::optional<std::string> text = ReadJournalText(NotesPath(installDir), missing);
  return text ? ReadRestoreNotes(*text) : std::vector<RestoreNote>();
}

// Whether a note tells that the roll-back put the file back (or found it as it was): the installed file holds the
// content the note gives, or, of an earlier helper's note, is still the very file it describes. The file is read
// only when a note of its size names it.
bool IsNotedAsPutBack(const fs::path& installDir, const std::vector<RestoreNote>& notes, const std::string& relative) {
  const fs::path file = installDir / Utf8ToPath(relative);
  struct stat info {};
  if (::lstat(file.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  std::optional<std::string> digest;
  for (const RestoreNote& note : notes) {
    if (note.path != relative) continue;
    if (note.digest.empty()) {
      if (IsTheNotedFile(info, note)) return true;
      continue;
    }
    if (note.size != static_cast<uint64_t>(info.st_size)) continue;
    if (!digest) {
      const std::optional<FileContent> content = ReadContent(file, nullptr);
      digest = content && content->size == note.size ? content->digest : std::string();
    }
    if (!digest->empty() && *digest == note.digest) return true;
  }
  return false;
}

// What an entry is, as the player is told: "a link", "a folder", "a file" or "a special file".
std::string KindOf(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return "nothing";
  if (S_ISLNK(info.st_mode)) return "a link";
  if (S_ISDIR(info.st_mode)) return "a folder";
  if (S_ISREG(info.st_mode)) return "a file";
  return "a special file";
}

// The entry on the way from the base to the path below it that is not what it should be (a real folder on the
// way, a plain file at the end): what it is and where, from the installation folder ("a link at
// lumo-update-recovery/backup/data").
std::string WhatStandsBelow(const fs::path& installDir, const fs::path& base, const fs::path& relative) {
  fs::path at = base;
  const auto tell = [&] {
    const std::u8string where = at.lexically_relative(installDir).generic_u8string();
    return KindOf(at) + " at " + std::string(where.begin(), where.end());
  };
  struct stat info {};
  if (::lstat(at.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return tell();
  for (const fs::path& element : relative.parent_path()) {
    at /= element;
    if (::lstat(at.c_str(), &info) != 0) break;
    if (!S_ISDIR(info.st_mode)) return tell();
  }
  at = base / relative;
  return tell();
}

// What a roll-back is to do, found by looking only: nothing is changed while it is made.
struct RollBackPlan {
  std::vector<std::string> leftovers;  // a new content's part beside a listed file, to remove
  std::vector<std::string> newFiles;   // files the update added, to remove
  std::vector<std::string> backedUp;   // files with their backup in place: put back unless they never changed
  std::vector<std::string> lost;       // replaced files whose backups are gone and were never put back
  std::vector<std::string> foreign;    // what stands among the backups that no update leaves, and where
  bool unreadable = false;             // the backups could not all be read
  bool Blocked() const { return !lost.empty() || !foreign.empty() || unreadable; }
};

RollBackPlan PlanRollBack(const fs::path& installDir, const UpdateJournal& journal,
                          const std::vector<RestoreNote>& notes, const JournalLog& log) {
  RollBackPlan plan;
  const fs::path backups = RecoveryFolder(installDir) / kBackupFolder;
  std::unordered_set<std::string> handled;
  for (auto it = journal.files.rbegin(); it != journal.files.rend(); ++it) {
    const fs::path relative = Utf8ToPath(it->path);
    const fs::path target = installDir / relative;
    // Never through a link: what lies behind one the helper never wrote.
    if (!IsPlainPathBelow(installDir, relative, true)) {
      log("Left " + it->path + " alone: it is no plain file inside the installation");
      handled.insert(it->path);
      continue;
    }
    fs::path leftover = target;
    leftover += kNewFileSuffix;
    if (IsPlainFile(leftover)) plan.leftovers.push_back(it->path);
    // Before the backups were all in place nothing installed was changed.
    if (journal.state == JournalState::Planned) continue;
    if (!it->replaced) {
      if (!IsPlainFile(target)) continue;
      if (IsRunningProgram(target)) {
        log("Left " + it->path + " alone: it is the running program");
        continue;
      }
      // No update adds the program or its helper: a journal that says so is wrong, whoever reads it.
      if (IsProgramOrHelper(it->path)) {
        log("Left " + it->path + " alone: it is the program or its update helper, never a new file");
        continue;
      }
      plan.newFiles.push_back(it->path);
      continue;
    }
    handled.insert(it->path);
    if (!IsPlainPathBelow(backups, relative, true)) {
      const std::string what = WhatStandsBelow(installDir, backups, relative);
      log("Could not restore " + it->path + ": its backup is no plain file inside the recovery folder (" + what +
          "); remove that and start the program again");
      plan.foreign.push_back(what);
      continue;
    }
    if (IsPlainFile(RecoveryBackupPath(installDir, it->path))) {
      plan.backedUp.push_back(it->path);
    } else if (!IsPlainFile(target)) {
      // Neither the file nor its backup: nothing of the update stands there (a line of a journal without checks
      // may name a file wrongly), and a put-back never leaves the two gone at once.
      log("Found neither " + it->path + " nor its backup; there is nothing to put back");
    } else if (!IsNotedAsPutBack(installDir, notes, it->path)) {
      log("Could not restore " + it->path + ": its backup is gone from the recovery folder");
      plan.lost.push_back(it->path);
    }
  }
  std::reverse(plan.lost.begin(), plan.lost.end());  // in the order of the update
  // The notes are written through a file beside them: a folder at either name keeps every backup where it is.
  if (journal.state != JournalState::Planned) {
    for (const std::string& name : {std::string(kNotesName), std::string(kNotesName) + ".new"}) {
      std::error_code ec;
      if (fs::symlink_status(RecoveryFolder(installDir) / name, ec).type() != fs::file_type::directory) continue;
      const std::string what = WhatStandsBelow(installDir, RecoveryFolder(installDir), name);
      log("The roll-back cannot note what it puts back (" + what + "); remove that and start the program again");
      plan.foreign.push_back(what);
    }
  }
  // Every other backup is put back too: a damaged journal may have lost its line or named it wrongly.
  struct stat info {};
  if (journal.state == JournalState::Planned || ::lstat(backups.c_str(), &info) != 0) return plan;
  if (!IsFolderBelow(RecoveryFolder(installDir), kBackupFolder)) {
    const std::string what = WhatStandsBelow(installDir, backups, fs::path());
    log("The update's backups are no folder inside the recovery folder (" + what +
        "); they are left alone: remove that and start the program again");
    plan.foreign.push_back(what);
    return plan;
  }
  std::error_code ec;
  for (fs::recursive_directory_iterator walk(backups, ec), end; !ec && walk != end; walk.increment(ec)) {
    const fs::file_type type = walk->symlink_status(ec).type();
    if (ec || type == fs::file_type::directory) continue;
    const std::u8string name = walk->path().lexically_relative(backups).generic_u8string();
    const std::string relative(name.begin(), name.end());
    const std::string_view suffix = kNewFileSuffix;
    const bool partial = relative.size() > suffix.size() && relative.ends_with(suffix);
    if (partial || handled.count(relative)) continue;  // a copy cut off half-way is no backup
    if (type != fs::file_type::regular || !IsStagedFilePath(relative)) {
      const std::string what = WhatStandsBelow(installDir, backups, walk->path().lexically_relative(backups));
      log("Could not restore the backup " + relative + ": it is no plain file the update can have replaced (" + what +
          "); remove that and start the program again");
      plan.foreign.push_back(what);
      continue;
    }
    if (!IsPlainPathBelow(installDir, Utf8ToPath(relative), true)) {
      // The helper never writes through a link, nor over what is no plain file.
      log("Left " + relative + " alone: it is no plain file inside the installation");
      continue;
    }
    plan.backedUp.push_back(relative);
  }
  if (ec) {
    log("Cannot read the update's backups");
    plan.unreadable = true;
  }
  return plan;
}

// Reads the journal as recovery takes it: strictly, else what can be read of it (of a journal gone, nothing), a
// state it does not tell being "backed-up". The damage goes to the log.
UpdateJournal JournalForRecovery(const fs::path& installDir, const JournalLog& log) {
  bool missing = false;
  const std::optional<std::string> text = ReadJournalText(JournalPath(installDir), missing);
  std::string error;
  if (text) {
    if (std::optional<UpdateJournal> journal = ParseUpdateJournal(*text, error)) return *journal;
  }
  // Damaged: what can be read of it is undone, with every backup there is.
  const SalvagedJournal salvaged = SalvageUpdateJournal(text ? *text : std::string());
  UpdateJournal journal = salvaged.journal;
  if (!salvaged.stateKnown) journal.state = JournalState::BackedUp;
  log("The update journal is damaged" + (error.empty() ? std::string() : " (" + error + ")") +
      "; every file it still names and every file with a backup is put back");
  return journal;
}

}  // namespace

std::string FormatRestoreNotes(const std::vector<RestoreNote>& notes) {
  std::string text = std::string(kNotesFormatLine) + "\n";
  for (const RestoreNote& note : notes) {
    const std::string fields = note.digest.empty()
                                   ? std::to_string(note.device) + ":" + std::to_string(note.inode) + ":" +
                                         std::to_string(note.size) + ":" + std::to_string(note.modified)
                                   : std::to_string(note.size) + ":" + note.digest;
    text += WithCheck("restored=" + fields + ":" + note.path) + "\n";
  }
  return text;
}

namespace {

// Reads the decimal number before the next ":" and takes both off the text.
bool TakeNumber(std::string_view& rest, uint64_t& number) {
  const size_t colon = rest.find(':');
  if (colon == std::string_view::npos || colon == 0) return false;
  const auto [at, failure] = std::from_chars(rest.data(), rest.data() + colon, number);
  if (failure != std::errc() || at != rest.data() + colon) return false;
  rest.remove_prefix(colon + 1);
  return true;
}

// Whether the text begins with a digest and ":" (no file number has 64 digits).
bool BeginsWithDigest(std::string_view rest) {
  if (rest.size() <= kDigestDigits || rest[kDigestDigits] != ':') return false;
  return std::all_of(rest.begin(), rest.begin() + kDigestDigits,
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}  // namespace

std::vector<RestoreNote> ReadRestoreNotes(std::string_view text) {
  std::vector<RestoreNote> notes;
  for (bool first = true; !text.empty(); first = false) {
    const size_t end = text.find('\n');
    if (end == std::string_view::npos) break;  // cut off
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end + 1);
    if (first && (line == kNotesFormatLine || line == kFormatLine)) continue;
    if (!StripCheck(line)) continue;
    const std::optional<std::string_view> value = Value(line, "restored");
    if (!value) continue;
    RestoreNote note;
    std::string_view rest = *value;
    uint64_t first_field = 0;
    if (!TakeNumber(rest, first_field)) continue;
    if (BeginsWithDigest(rest)) {
      note.size = first_field;
      note.digest = std::string(rest.substr(0, kDigestDigits));
      rest.remove_prefix(kDigestDigits + 1);
    } else {
      note.device = first_field;
      if (!TakeNumber(rest, note.inode) || !TakeNumber(rest, note.size) || !TakeNumber(rest, note.modified)) continue;
    }
    if (!IsStagedFilePath(rest)) continue;
    note.path = std::string(rest);
    notes.push_back(std::move(note));
  }
  return notes;
}

namespace {

// The notes of a roll-back with every file of its plan that has a backup noted by the content of the backup that
// goes in its place (the same as the file's when it never changed), and which of those files differ from their
// backups and go back. Each backup is read once for it, beside the installed file when the two may be equal.
struct NotedRollBack {
  std::vector<RestoreNote> notes;
  size_t known = 0;  // of the notes, those already on the disk
  std::vector<std::string> toRestore;
  bool complete = true;  // every backup could be read
};

NotedRollBack NoteRollBack(const fs::path& installDir, const RollBackPlan& plan, const JournalLog& log) {
  NotedRollBack noted;
  noted.notes = ReadNotes(installDir);
  noted.known = noted.notes.size();
  for (const std::string& relative : plan.backedUp) {
    const fs::path target = installDir / Utf8ToPath(relative);
    const bool plain = IsPlainPathBelow(installDir, Utf8ToPath(relative), false);
    const std::optional<FileContent> content =
        ReadContent(RecoveryBackupPath(installDir, relative), plain ? &target : nullptr);
    if (!content) {
      log("Could not restore " + relative + " from the backup");
      noted.complete = false;
      continue;
    }
    RestoreNote note;
    note.path = relative;
    note.size = content->size;
    note.digest = content->digest;
    if (std::find(noted.notes.begin(), noted.notes.end(), note) == noted.notes.end()) {
      noted.notes.push_back(std::move(note));
    }
    if (!content->same) noted.toRestore.push_back(relative);
  }
  return noted;
}

// Writes the notes for good: 0, or the error number.
int WriteNotes(const fs::path& installDir, const std::vector<RestoreNote>& notes) {
  ObserveSettlingStep(NotesPath(installDir));
  if (const int number = WriteDurably(NotesPath(installDir), FormatRestoreNotes(notes))) return number;
  return SyncPath(RecoveryFolder(installDir), true) ? 0 : EIO;
}

// The room that data can take on the disk of the path (never what the file system keeps back), and its unit.
std::optional<std::pair<uint64_t, uint64_t>> RoomLeft(const fs::path& path) {
  struct statvfs info {};
  if (::statvfs(path.c_str(), &info) != 0) return std::nullopt;
  const uint64_t unit = info.f_frsize ? info.f_frsize : info.f_bsize;
  if (unit == 0) return std::nullopt;
  const uint64_t blocks = info.f_bavail;
  return std::make_pair(blocks > UINT64_MAX / unit ? UINT64_MAX : blocks * unit, unit);
}

}  // namespace

int NoteBackupsAhead(const fs::path& installDir, const UpdateJournal& journal) {
  std::vector<RestoreNote> notes = ReadNotes(installDir);
  const size_t known = notes.size();
  for (const JournalFile& file : journal.files) {
    const fs::path backup = RecoveryBackupPath(installDir, file.path);
    if (!file.replaced || !IsPlainFile(backup)) continue;
    const std::optional<FileContent> content = ReadContent(backup, nullptr);
    if (!content) return EIO;
    RestoreNote note;
    note.path = file.path;
    note.size = content->size;
    note.digest = content->digest;
    if (std::find(notes.begin(), notes.end(), note) == notes.end()) notes.push_back(std::move(note));
  }
  return notes.size() == known ? 0 : WriteNotes(installDir, notes);
}

std::string IncompleteInstallationDiskFullMessage(uint64_t more) {
  return kIncompleteInstallationDiskFullMessage + FormatByteCount(more) + kFreeRoomAndStartAgain;
}

bool RollBackUpdate(const fs::path& installDir, const UpdateJournal& journal, const JournalLog& log) {
  std::error_code ec;
  const RollBackPlan plan = PlanRollBack(installDir, journal, ReadNotes(installDir), log);
  bool complete = !plan.Blocked();
  for (const std::string& relative : plan.leftovers) {
    fs::path leftover = installDir / Utf8ToPath(relative);
    leftover += kNewFileSuffix;
    if (IsPlainFile(leftover)) fs::remove(leftover, ec);
  }
  for (const std::string& relative : plan.newFiles) {
    const bool removed = fs::remove(installDir / Utf8ToPath(relative), ec) && !ec;
    log((removed ? "Removed the new file " : "Could not remove the new file ") + relative);
    complete = complete && removed;
  }
  // The notes are on the disk before the first backup leaves: a backup gone is then told from one put back,
  // whenever this stops and wherever the installation lies at the next start. The update helper notes its
  // backups before it changes any installed file, so that here nothing more is written.
  NotedRollBack noted = NoteRollBack(installDir, plan, log);
  complete = complete && noted.complete;
  std::vector<std::string>& to_restore = noted.toRestore;
  const int written = noted.notes.size() > noted.known ? WriteNotes(installDir, noted.notes) : 0;
  if (written != 0) {
    log(IsDiskFullError(std::error_code(written, std::generic_category()))
            ? "Cannot note the files the roll-back puts back: the disk is full; their backups stay where they are"
            : "Cannot note the files the roll-back puts back; their backups stay where they are");
    complete = false;
    to_restore.clear();
  }
  for (const std::string& relative : to_restore) {
    const fs::path relative_path = Utf8ToPath(relative);
    const fs::path backup = RecoveryBackupPath(installDir, relative);
    ObserveSettlingStep(backup);
    const bool restored = MakeFoldersBelow(installDir, relative_path.parent_path()) &&
                          ::rename(backup.c_str(), (installDir / relative_path).c_str()) == 0;
    log((restored ? "Restored " : "Could not restore ") + relative + " from the backup");
    complete = complete && restored;
  }
  if (journal.state != JournalState::Planned) {
    for (auto it = journal.folders.rbegin(); it != journal.folders.rend(); ++it) {
      const fs::path relative = Utf8ToPath(*it);
      if (IsFolderBelow(installDir, relative)) fs::remove(installDir / relative, ec);  // only when empty
    }
  }
  if (!complete) return false;
  // The installation is as it was, and stays so before the journal goes.
  FlushFileSystem(installDir);
  return ClearRecoveryFolder(installDir);
}

std::string DescribeUnsettledUpdate(const fs::path& installDir) {
  const JournalLog quiet = [](const std::string&) {};
  std::error_code ec;
  if (fs::symlink_status(RecoveryFolder(installDir), ec).type() != fs::file_type::directory) {
    return kUnsettledUpdateMessage;
  }
  const UpdateJournal journal = JournalForRecovery(installDir, quiet);
  if (journal.state == JournalState::Applied) return kUnsettledUpdateMessage;
  const RollBackPlan plan = PlanRollBack(installDir, journal, ReadNotes(installDir), quiet);
  if (!plan.lost.empty()) {
    const size_t more = plan.lost.size() - 1;
    return std::string(kLostBackupsMessage) + " (" + plan.lost.front() +
           (more == 0 ? std::string() : " and " + std::to_string(more) + " more") + ")";
  }
  if (!plan.foreign.empty()) return std::string(kForeignBackupMessage) + " (" + plan.foreign.front() + ")";
  // A roll-back that has still to note what it puts back needs the room for its notes.
  const NotedRollBack noted = NoteRollBack(installDir, plan, quiet);
  if (noted.notes.size() > noted.known) {
    if (const auto room = RoomLeft(RecoveryFolder(installDir))) {
      const auto [free, unit] = *room;
      const uint64_t size = FormatRestoreNotes(noted.notes).size();
      // The new notes beside the old, and a unit for the folder's entry.
      const uint64_t need = (size / unit + (size % unit != 0) + 1) * unit;
      if (need > free) return IncompleteInstallationDiskFullMessage(need - free);
    }
  }
  return kUnsettledUpdateMessage;
}

namespace {

SettlingObserver& Observer() {
  static SettlingObserver observer;
  return observer;
}

// Removes the entry, never through a link: a folder with everything in it, deepest first. True when it is gone.
bool RemoveEntry(const fs::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return errno == ENOENT;
  if (S_ISDIR(info.st_mode)) {
    std::vector<fs::path> children;
    std::error_code ec;
    for (fs::directory_iterator walk(path, ec), end; !ec && walk != end; walk.increment(ec)) {
      children.push_back(walk->path());
    }
    if (ec) return false;
    bool removed = true;
    for (const fs::path& child : children) removed = RemoveEntry(child) && removed;
    if (!removed) return false;
    ObserveSettlingStep(path);
    return ::rmdir(path.c_str()) == 0 || errno == ENOENT;
  }
  ObserveSettlingStep(path);
  return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

}  // namespace

void SetSettlingObserver(SettlingObserver observer) { Observer() = std::move(observer); }

void ObserveSettlingStep(const fs::path& path) {
  if (Observer()) Observer()(path);
}

bool ClearRecoveryFolder(const fs::path& installDir) {
  const fs::path folder = RecoveryFolder(installDir);
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) return errno == ENOENT;
  if (!S_ISDIR(info.st_mode)) return RemoveEntry(folder);  // a link or a file: that alone goes
  // The backups first: while the journal is there, a clearing cut short is still read as the update it was.
  if (!RemoveEntry(folder / kBackupFolder)) return false;
  std::vector<fs::path> others;
  std::error_code ec;
  for (fs::directory_iterator walk(folder, ec), end; !ec && walk != end; walk.increment(ec)) {
    const fs::path name = walk->path().filename();
    if (name != kJournalName && name != kMarkName && name != kNotesName) others.push_back(walk->path());
  }
  if (ec) return false;
  bool removed = true;
  for (const fs::path& other : others) removed = RemoveEntry(other) && removed;
  if (!removed) return false;
  // The backups are gone for good before the journal that names them goes.
  FlushFileSystem(installDir);
  if (!RemoveEntry(folder / kMarkName) || !RemoveEntry(folder / kJournalName)) return false;
  // The notes of what a roll-back put back outlive the journal that names the files: while it stands, a backup
  // cleared away is still told from one lost.
  if (fs::symlink_status(folder / kNotesName, ec).type() != fs::file_type::not_found) {
    FlushFileSystem(installDir);
    if (!RemoveEntry(folder / kNotesName)) return false;
  }
  ObserveSettlingStep(folder);
  return ::rmdir(folder.c_str()) == 0 || errno == ENOENT;
}

bool IsInstallationLocked(const fs::path& installDir) {
  const int fd = ::open(installDir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);  // a lock taken here goes with the descriptor
  return held;
}

bool HasUnsettledUpdate(const fs::path& installDir) {
  std::error_code ec;
  return !installDir.empty() &&
         fs::symlink_status(RecoveryFolder(installDir), ec).type() != fs::file_type::not_found;
}

RecoveryOutcome RecoverInterruptedUpdateLocked(const fs::path& installDir, const JournalLog& log) {
  std::error_code ec;
  const fs::path folder = RecoveryFolder(installDir);
  const fs::file_type type = fs::symlink_status(folder, ec).type();
  if (type == fs::file_type::not_found) return RecoveryOutcome::Nothing;
  if (type == fs::file_type::symlink) {
    // The helper only ever makes a folder here: a link is someone else's, and nothing behind it is touched.
    const bool removed = ::unlink(folder.c_str()) == 0;
    log(removed ? "The update recovery folder " + folder.string() + " was a link, not a folder; the link was removed"
                : "The update recovery folder " + folder.string() + " is a link that cannot be removed");
    return removed ? RecoveryOutcome::Nothing : RecoveryOutcome::Failed;
  }
  if (type != fs::file_type::directory) {
    log("The update recovery folder " + folder.string() + " is no folder; it is left alone.");
    return RecoveryOutcome::Failed;
  }
  const fs::path backups = folder / kBackupFolder;
  const bool missing = fs::symlink_status(JournalPath(installDir), ec).type() == fs::file_type::not_found;
  const bool no_backups = fs::symlink_status(backups, ec).type() == fs::file_type::not_found ||
                          (fs::is_directory(fs::symlink_status(backups, ec)) && fs::is_empty(backups, ec) && !ec);
  if (missing && no_backups) {
    // The helper stopped before its journal was first written, or a clearing stopped after the journal went:
    // nothing installed depends on what is left.
    ClearRecoveryFolder(installDir);
    log("An update left neither journal nor backups; its traces were removed");
    return RecoveryOutcome::Discarded;
  }
  if (missing && !IsPlainFile(folder / kMarkName)) {
    // Backups without journal or mark: an earlier helper cleared a settled update's folder, the journal first, and
    // was cut short. The update was settled; its backups are no longer the installation's.
    const bool cleared = ClearRecoveryFolder(installDir);
    log(cleared ? "The backups of an update that was already settled were left behind; they were removed"
                : "The backups of an update that was already settled were left behind and cannot all be removed");
    return cleared ? RecoveryOutcome::Finished : RecoveryOutcome::Failed;
  }
  const UpdateJournal journal = JournalForRecovery(installDir, log);
  switch (journal.state) {
    case JournalState::Applied: {
      const bool cleared = ClearRecoveryFolder(installDir);
      log("An interrupted update had installed every file; it is finished");
      return cleared ? RecoveryOutcome::Finished : RecoveryOutcome::Failed;
    }
    case JournalState::Planned:
      RollBackUpdate(installDir, journal, log);
      log("An update was interrupted before it changed any file; its traces were removed");
      return RecoveryOutcome::Discarded;
    case JournalState::BackedUp:
      break;
  }
  log("An interrupted update is being undone");
  if (!RollBackUpdate(installDir, journal, log)) {
    log("The interrupted update could not be undone whole; its backups are kept and it is tried again at the "
        "next start");
    log(DescribeUnsettledUpdate(installDir));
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
