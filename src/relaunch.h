// Restarting the program in a new process, and handing the session log over to it.
//
// The old process names its log and its process id in two environment variables that the new process inherits:
// PUGIL_SESSION_LOG (the log's full path) and PUGIL_SESSION_PARENT (the id in decimal). The new process takes
// them during its path set-up, waits (at most 30 s) for the old one to end, and then goes on writing the same
// log. Only a numbered session log in one of the program's own log folders is taken over.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pugil {

inline constexpr const char* kSessionLogVariable = "PUGIL_SESSION_LOG";
inline constexpr const char* kSessionParentVariable = "PUGIL_SESSION_PARENT";

// Offers the current log to a child about to be started: flushes the logs, sets LogHandedOver and the two
// variables. Without a current log nothing happens.
void PrepareSessionHandOver();

// Starts the program again with its own arguments followed by `extra_args` (no shell is involved) and hands the
// log over. False when the new process could not be started; the hand-over is then withdrawn.
bool RelaunchSelf(const std::vector<std::string>& extra_args);

// Takes a hand-over left by the previous instance: the log path when it names a numbered session log inside one
// of `allowed_folders`, after the previous instance has ended (or 30 s have passed). The two variables are
// removed in every case.
std::optional<std::filesystem::path> TakeSessionHandOver(const std::vector<std::filesystem::path>& allowed_folders);

// This process's own command line, as it was started.
std::vector<std::string> OwnCommandLine();

}  // namespace pugil
