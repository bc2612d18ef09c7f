// Opening a log for appending: the session log and the crash report written into it share this one open, so that
// neither writes through anything a third party planted in the log's place.
#pragma once

namespace pugil::os {

// Opens `path` for writing at its end, creating it (mode 0644, as the umask allows) when nothing stands there.
// Only a regular file with no second name is taken: a symbolic link in the log's place is not followed, a named
// pipe or device is not waited for (the open never blocks), and a file that also has a name elsewhere (a hard
// link) is left alone. Returns the open descriptor (closed on exec), or -1 with errno set: ELOOP for a link,
// EEXIST for a file that is not regular or has another name.
// Async-signal-safe: the crash handler calls it.
int OpenLogForAppend(const char* path);

}  // namespace pugil::os
