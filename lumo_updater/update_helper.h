// The update helper "lumo-updater": a small program of its own that the port starts when the player asks for a
// downloaded update to be installed. Started as `lumo-updater --job <job file>` in the update's workspace, it
// waits for the port to end, replaces the installed files with the staged ones the manifest lists, keeping a
// backup of every file it replaces, puts everything back when any step fails, writes its log and starts the
// port again. Its journal beside the installation (update_journal.h) lets the next start of the helper or of the
// port finish or undo an update that was cut short, so the installation is never left half-updated.
#pragma once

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
// one that keeps none, a FAT or exFAT disk, the bytes alone are copied). Once every file has landed the backups move
// into the job's backup folder. False, with error set, when the update was not applied (the installation is then as it
// was, or is put back at the next start when even that failed).
bool ApplyStagedFiles(const update::UpdateJob& job, const std::vector<std::string>& files, const LogLine& log,
                      std::string& error);

// For tests: the calls through which the helper gives a new file its rights and an installed file a second name,
// each answering as the system call does (-1 with errno set when it fails). A test puts in those of a disk that no
// test can mount, one that keeps no modes and no hard links. The system's own where none is set.
struct FileSystemCalls {
  int (*fchmod)(int fd, mode_t mode) = nullptr;
  int (*link)(const char* from, const char* to) = nullptr;
};
void SetFileSystemCallsForTesting(FileSystemCalls calls);

// The whole run for the command line: the job, the wait, the files and the restart. The program's exit status:
// 0 when the update was applied, 1 otherwise.
int RunUpdateHelper(const std::vector<std::string>& arguments,
                    std::chrono::milliseconds waitLimit = std::chrono::seconds(60));

}  // namespace lumo::updater
