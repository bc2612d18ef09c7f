// File helpers of the launcher kit. Paths and texts are UTF-8 throughout; on this platform the file system takes
// UTF-8 paths as they are. Files that must never be seen half-written are written beside their target (".part",
// ".tmp") and then moved over it with MoveFileReplacing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace lumo {

class Task;

// fopen with a UTF-8 path and a standard mode ("rb", "wb", ...); null on failure. The caller closes the stream.
std::FILE* OpenFileUtf8(const std::string& path, const char* mode);

// Size in bytes of the file the path names (links followed); -1 on any failure (missing, not a regular file...).
int64_t FileSizeUtf8(const std::string& path);

// Removes a file (never a folder). True when a file was removed.
bool RemoveFileUtf8(const std::string& path);

// Moves source over target, replacing an existing target file. Returns only once the data and the rename are on
// disk. Fails across file systems, like any rename.
bool MoveFileReplacing(const std::string& source, const std::string& target);

// The absolute, lexically normal form of the path with '/' separators; the input unchanged when it cannot be
// made absolute.
std::string NormalizePathUtf8(const std::string& path);

// Copies source to destination on a running task (8 MiB blocks, progress in the task's done/total, cancel
// checked before every block) through destination + ".part", which is moved over the destination only after
// the whole copy succeeded. Returns an error sentence, or empty on success and on cancellation.
std::string CopyFileIntoPlace(Task& task, const std::string& source, const std::string& destination);

}  // namespace lumo
