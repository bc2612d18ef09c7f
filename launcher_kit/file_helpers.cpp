#include "launcher_kit/file_helpers.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "launcher_kit/task.h"

namespace lumo {

namespace {

namespace fs = std::filesystem;

// fsync of a path opened read-only; false when it cannot be opened or synced.
bool SyncPath(const std::string& path, int extra_flags) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | extra_flags);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

std::string ParentFolder(const std::string& path) {
  fs::path parent = fs::path(path).parent_path();
  return parent.empty() ? std::string(".") : parent.string();
}

}  // namespace

std::FILE* OpenFileUtf8(const std::string& path, const char* mode) {
  if (path.empty() || mode == nullptr) return nullptr;
  return std::fopen(path.c_str(), mode);
}

int64_t FileSizeUtf8(const std::string& path) {
  std::error_code ec;
  const auto size = fs::file_size(fs::path(path), ec);
  if (ec) return -1;
  return static_cast<int64_t>(size);
}

bool RemoveFileUtf8(const std::string& path) {
  if (path.empty()) return false;
  return ::unlink(path.c_str()) == 0;
}

bool MoveFileReplacing(const std::string& source, const std::string& target) {
  if (source.empty() || target.empty()) return false;
  // The data must be on disk before the name points at it, or a crash could leave an empty target.
  struct stat st;
  if (::stat(source.c_str(), &st) != 0) return false;
  if (S_ISREG(st.st_mode) && !SyncPath(source, 0)) return false;
  if (::rename(source.c_str(), target.c_str()) != 0) return false;
  // Make the rename itself durable. Some file systems cannot sync a folder; the move has happened regardless.
  SyncPath(ParentFolder(target), O_DIRECTORY);
  return true;
}

std::string NormalizePathUtf8(const std::string& path) {
  if (path.empty()) return path;
  std::error_code ec;
  fs::path absolute = fs::absolute(fs::path(path), ec);
  if (ec || absolute.empty()) return path;
  std::string result = absolute.lexically_normal().generic_string();
  for (char& c : result) {
    if (c == '\\') c = '/';
  }
  return result;
}

std::string CopyFileIntoPlace(Task& task, const std::string& source, const std::string& destination) {
  const std::string temporary = destination + ".part";
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> in(OpenFileUtf8(source, "rb"), &std::fclose);
  if (!in) return "Cannot read " + source;
  std::FILE* out = OpenFileUtf8(temporary, "wb");
  if (!out) return "Cannot write to " + temporary;

  const int64_t source_size = FileSizeUtf8(source);
  constexpr size_t kBlock = 8 * 1024 * 1024;
  std::vector<char> buffer(kBlock);
  std::string message;
  int64_t copied = 0;
  while (!task.cancel_requested.load()) {
    const size_t read = std::fread(buffer.data(), 1, kBlock, in.get());
    if (read == 0) break;
    if (std::fwrite(buffer.data(), 1, read, out) != read) {
      message = "Writing failed: is the disk full?";
      break;
    }
    copied += static_cast<int64_t>(read);
    // The total first: whoever sees the new amount done also sees the total it belongs to.
    task.total.exchange(source_size);
    task.done.exchange(copied);
  }
  if (message.empty() && std::ferror(in.get())) message = "Reading " + source + " failed";
  in.reset();
  if (std::fclose(out) != 0 && message.empty()) message = "Writing failed: is the disk full?";

  if (!message.empty() || task.cancel_requested.load()) {
    RemoveFileUtf8(temporary);
    return message;
  }
  if (!MoveFileReplacing(temporary, destination)) {
    RemoveFileUtf8(temporary);
    return "Cannot move the copy into place at " + destination;
  }
  return {};
}

}  // namespace lumo
