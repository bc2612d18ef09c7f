// The session logs a bug report can carry: the numbered logs of the logs folder, the running session's own first
// and then the newest first, each marked as a session that started the game or one that ended at the launcher;
// and the small helpers around the list (time and size texts, trimming, a shared read of part of a file).
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace pugil {

enum class SessionLogKind : int32_t {
  Current = 1,          // the running session's own log
  LastGameplay = 2,     // the first other log whose session started the game
  GameplaySession = 3,  // every other log whose session started the game
  LauncherOnly = 4,     // a log whose session did not start the game
};

struct SessionLogEntry {
  std::filesystem::path path;
  std::string file_name;  // UTF-8
  int64_t last_written = 0;  // whole seconds since 1970-01-01 UTC
  uint64_t size = 0;
  int32_t game_started = 0;  // 1 when its first 128 KiB hold "Guest memory arena mapped"
  SessionLogKind kind = SessionLogKind::LauncherOnly;
};

// "pugil_hd_port_", 3 or more ASCII digits and ".log".
bool IsSessionLogName(std::string_view file_name);

// At most `limit` logs of the folder (not its subfolders). Logs that hold "Launcher closed" and not "Guest memory
// arena mapped" are left out, except the current one; an empty log is left out unless it is the current one. No
// failure is reported: a folder that cannot be listed gives an empty list.
std::vector<SessionLogEntry> ListSessionLogs(const std::filesystem::path& folder,
                                             const std::filesystem::path& current_log, uint64_t limit);

// Whether the session of this log started the game: its first 128 KiB hold "Guest memory arena mapped".
bool SessionLogStartedGame(const std::filesystem::path& log);

// "Jan 5, 2025 14:03", or with `numeric` "05/01/2025 14:03" (local time); empty when the time cannot be converted.
std::string FormatLogTime(int64_t seconds, bool numeric);
// "N KB" (rounded, at least 1) below 1 MiB, else "N.N MB".
std::string FormatLogSize(uint64_t bytes);
// Without spaces, tabs, carriage returns and line feeds at both ends.
std::string TrimWhitespace(std::string_view text);
// Up to `length` bytes from `offset`, read while other writers keep the file open; empty when the file cannot be
// opened or the offset lies at or past its end.
std::string ReadFileRange(const std::filesystem::path& path, uint64_t offset, uint64_t length);

}  // namespace pugil
