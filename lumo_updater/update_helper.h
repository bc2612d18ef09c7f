// The update helper "lumo-updater": a small program of its own that the port starts when the player asks for a
// downloaded update to be installed. Started as `lumo-updater --job <job file>` in the update's workspace, it
// waits for the port to end, replaces the installed files with the staged ones the manifest lists, keeping a
// backup of every file it replaces, puts everything back when any step fails, writes its log and starts the
// port again. Its journal beside the installation (update_journal.h) lets the next start of the helper or of the
// port finish or undo an update that was cut short, so the installation is never left half-updated.
#pragma once

#include <sys/statvfs.h>
#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "launcher_kit/update_job.h"

namespace lumo::updater {

// Appends one line to the helper's log.
using LogLine = std::function<void(const std::string&)>;

// The job file's text of at most this size is read.
inline constexpr size_t kMaxJobFileBytes = 1048576;
// The manifest of at most this size is read.
inline constexpr size_t kMaxManifestBytes = 16777216;

// Reads and checks the manifest: one normalized, unprotected relative path a line, each once, at least one.
std::optional<std::vector<std::string>> ReadManifest(const std::filesystem::path& manifest, std::string& error);
// The same for the manifest's text.
std::optional<std::vector<std::string>> ParseManifest(std::string_view text, std::string& error);

// Waits until the process is gone; false when it still runs after the time limit.
bool WaitForProcessEnd(uint32_t pid, std::chrono::milliseconds limit);

// Copies every listed file from the staging folder over the installation, under the update journal. Every installed
// file it replaces is first kept in the recovery folder beside the installation; when any step fails a file that was
// not there before is removed again and the replaced ones are put back. A replaced file keeps its own access rights and
// takes the staged file's rights to run, a new one has those of its staged file, where the disk keeps modes at all (on
// one that keeps none, a FAT or exFAT disk, the bytes alone are copied). Each new file is made with its rights, so a
// disk that refuses every later change of mode still gets them; a file that a disk keeping modes does not let have
// its rights is refused. Once every file has landed the backups move into the job's backup folder. False, with
// error set, when the update was not applied (the installation is then as it was, or is put back at the next start
// when even that failed). When the installation's disk has not the room the update takes (found before the first
// backup that must be a copy and before the first new file, or when a write finds the disk full), the error is
// update::InstallationDiskFullMessage with how much more room it needs there.
bool ApplyStagedFiles(const update::UpdateJob& job, const std::vector<std::string>& files, const LogLine& log,
                      std::string& error);

// For tests: the calls through which the helper makes, writes and closes its new files and gives them their rights,
// gives an installed file a second name, flushes the installation's disk and asks how much room it has, each
// answering as the system call does (-1 with errno set when it fails). A test puts in those of a disk that no test
// can mount: one that keeps no modes, one that refuses every change of mode, one without hard links, a full one.
// The system's own where none is set.
struct FileSystemCalls {
  int (*fchmod)(int fd, mode_t mode) = nullptr;
  int (*link)(const char* from, const char* to) = nullptr;
  int (*open)(const char* path, int flags, mode_t mode) = nullptr;  // only ever to make a new file
  ssize_t (*write)(int fd, const void* data, size_t size) = nullptr;
  int (*close)(int fd) = nullptr;  // of a new file
  int (*syncfs)(int fd) = nullptr;
  int (*statvfs)(const char* path, struct statvfs* info) = nullptr;
};
void SetFileSystemCallsForTesting(FileSystemCalls calls);

// The whole run for the command line: the job, the wait, the files and the restart. The program's exit status:
// 0 when the update was applied, 1 otherwise.
int RunUpdateHelper(const std::vector<std::string>& arguments,
                    std::chrono::milliseconds waitLimit = std::chrono::seconds(60));

}  // namespace lumo::updater
