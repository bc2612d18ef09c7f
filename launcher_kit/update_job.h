// The job file of the update helper, the program of its own that replaces the installed files once this program
// has ended and starts it again: its record, its writer here and its reader on the helper's side.
//
// Job file ("job.txt" in the workspace): UTF-8 text, every line ended by a single line feed. The first line is
// "format=1"; then "parent_pid=", "install_dir=", "staging_dir=", "backup_dir=", "manifest=", "restart=" and
// "log=" in this order, each followed by its value as it is; then one "arg=" line per restart argument. No value
// holds a carriage return or a line feed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace lumo::update {

struct UpdateJob {
  uint32_t parentPid = 0;                      // the process that is ending
  std::filesystem::path installDir;            // where the files go
  std::filesystem::path stagingDir;            // the update root of the staged files
  std::filesystem::path backupDir;             // room for the files the helper replaces
  std::filesystem::path manifest;              // the staged files, one relative path a line
  std::filesystem::path restart;               // the program to start again
  std::filesystem::path log;                   // the helper's own log
  std::vector<std::string> restartArguments;  // the arguments of the restart, in order
};

// The environment variable in which the update helper hands the program it starts again what the launcher tells
// the player about an update that was not applied.
inline constexpr char kUpdateOutcomeVariable[] = "LUMO_UPDATE_NOT_APPLIED";
// What the player reads of an update that was not applied; the helper adds the reason in brackets (" (...)").
inline constexpr char kNotAppliedMessage[] =
    "The update could not be installed and the program is as it was. Press RETRY to try again.";
// The same of an update the helper could not undo whole at once: the program's next start puts the rest back.
inline constexpr char kNotAppliedUnsettledMessage[] =
    "The update could not be installed; the program's earlier files are put back the next time it starts. Press "
    "RETRY to try again.";

// What the player is told when a step of the update cannot write for want of room on the disk.
inline constexpr char kDiskFullMessage[] = "The disk is full: free some space and try again.";
// An error of the file system that says the disk (or the user's share of it) is full.
bool IsDiskFullError(const std::error_code& error);
// What the update helper tells the player when the installation's disk has not the room the update needs: these
// words, then how much more room must be made there (FormatByteCount) and a full stop.
inline constexpr char kInstallationDiskFullMessage[] = "The installation's disk is full. Free space still needed: ";
std::string InstallationDiskFullMessage(uint64_t more);
// A count of bytes as the player reads it, rounded up: "1 byte", "512 bytes", then one decimal of kB, MB, GB or TB
// (powers of 1,000): "6.3 MB".
std::string FormatByteCount(uint64_t bytes);

// The job file's text, or nothing with error set ("The update job contains an invalid path.", "... invalid
// argument.") when a path is empty or a value holds a line break.
std::optional<std::string> FormatUpdateJob(const UpdateJob& job, std::string& error);
// Writes the job file; false with error set when it cannot ("Cannot write the update job.", or kDiskFullMessage
// when the disk is full).
bool WriteUpdateJob(const std::filesystem::path& file, const UpdateJob& job, std::string& error);

// At most limit bytes of a file, read whole; nothing when it cannot be read or is larger.
std::optional<std::string> ReadFileUpTo(const std::filesystem::path& path, size_t limit);

// The lines of a text in which every line, the last included, ends with a line feed; false when the last does not.
bool SplitEndedLines(std::string_view text, std::vector<std::string_view>& lines);

// Reads a job file's text strictly: the format line, every field once and in order, then the arguments. Nothing,
// with error set, for anything else.
std::optional<UpdateJob> ParseUpdateJob(std::string_view text, std::string& error);

}  // namespace lumo::update
