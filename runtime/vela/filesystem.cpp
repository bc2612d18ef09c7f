/*
 * Locates the host folders the program works from, reads whole regular files, and turns device
 * paths such as "game:\media\file.bin" into host paths. DeviceTable::Resolve cuts off the device,
 * finds the folder mounted for it and hands the rest to MapIntoFolder, which splits it into
 * components and asks FindEntry for the on-disk spelling of each until one is missing. The device
 * table has no lock, so callers must keep Mount and Unmount from running beside Resolve.
 */
#include "runtime/vela/filesystem.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace vela::filesystem {

namespace {

// Independent of the locale: bytes outside 'A' to 'Z', those of multi-byte UTF-8 characters
// included, pass through unchanged.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  std::transform(out.begin(), out.end(), out.begin(), [](char c) { return AsciiLower(c); });
  return out;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
  }
  return true;
}

MappedPath Refuse(PathError error, std::string message) {
  MappedPath result;
  result.error = error;
  result.message = std::move(message);
  return result;
}

// The entry of `folder` whose name matches `name`: the exact name when it exists, else the first entry in name
// order that matches without regard to case. None when nothing matches or the folder cannot be listed.
std::optional<std::string> FindEntry(const std::filesystem::path& folder, const std::string& name) {
  std::error_code ec;
  // symlink_status does not follow links, so a dangling link with the exact name still counts as a
  // match. A status that cannot be read gives file_type::none and falls through to the listing.
  const auto type = std::filesystem::symlink_status(folder / name, ec).type();
  if (type != std::filesystem::file_type::not_found && type != std::filesystem::file_type::none) return name;
  std::optional<std::string> best;
  std::filesystem::directory_iterator it(folder, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    std::string entry = it->path().filename().string();
    // Listing order is unspecified, so the smallest match is kept: for "data" with "Data" and
    // "DATA" present, "DATA" wins because 'A' sorts before 'a'.
    if (EqualsIgnoreCase(entry, name) && (!best || entry < *best)) best = std::move(entry);
  }
  return best;
}

}  // namespace

std::filesystem::path GetExecutableFolder() {
  std::error_code ec;
  // The kernel's link names the running binary however it was started; the working directory is
  // just the fallback.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (!ec && exe.has_parent_path()) return exe.parent_path();
  return std::filesystem::current_path(ec);
}

std::filesystem::path GetHomeFolder() {
  if (const char* env = std::getenv("HOME"); env && env[0]) return std::filesystem::path(env);
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // getpwuid_r returns 0 with a null result when the user has no entry, so both are checked.
  // pw_dir points into buffer, and the returned path copies it before the buffer is freed.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir &&
      found->pw_dir[0]) {
    return std::filesystem::path(found->pw_dir);
  }
  return {};
}

std::filesystem::path GetUserFolder() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') return std::filesystem::path(xdg);
  const std::filesystem::path home = GetHomeFolder();
  // Without this check the result would be the relative path .local/share.
  if (home.empty()) return {};
  return home / ".local" / "share";
}

bool ReadRegularFile(const std::filesystem::path& path, std::string& out, std::string& error) {
  const auto system_words = [](int code) { return std::error_code(code, std::generic_category()).message(); };
  // Opened without waiting: a named pipe with no writer would otherwise hold the open (and every read) for good.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = system_words(errno);
    return false;
  }
  struct stat st {};
  // Examines the open descriptor, not the path, so the type checked is that of the very file being
  // read even if the path is replaced meanwhile.
  if (::fstat(fd, &st) != 0) {
    error = system_words(errno);
    ::close(fd);
    return false;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    if (S_ISFIFO(st.st_mode)) {
      error = "it is a named pipe, not a file";
    } else if (S_ISDIR(st.st_mode)) {
      error = "it is a folder, not a file";
    } else if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) {
      error = "it is a device, not a file";
    } else if (S_ISSOCK(st.st_mode)) {
      error = "it is a socket, not a file";
    } else {
      error = "it is not a file";
    }
    return false;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::string text;
  char buffer[16384];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof(buffer));
    // A read may return fewer bytes than asked for, so the loop goes on until it gets zero; a call
    // interrupted by a signal (EINTR) is repeated.
    if (n > 0) {
      text.append(buffer, size_t(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      error = system_words(errno);
      ::close(fd);
      return false;
    }
  }
  ::close(fd);
  // Appended after the whole read succeeded: a failure leaves out untouched, and what out held
  // before stays in front.
  out += text;
  return true;
}

MappedPath MapIntoFolder(const std::filesystem::path& folder, std::string_view relative) {
  // An empty folder would make every path relative to the working directory.
  if (folder.empty()) return Refuse(PathError::kRefused, "no folder to map into: " + std::string(relative));
  if (!relative.empty() && (relative.front() == '/' || relative.front() == '\\')) {
    return Refuse(PathError::kRefused, "absolute path refused: " + std::string(relative));
  }
  std::vector<std::string> components;
  size_t start = 0;
  // For "media\a.bin" (11 characters) the first pass takes 0 to 5 and sets start to 6; the second
  // finds no separator, takes 6 to 11 and sets start to 12, which ends the loop.
  while (start <= relative.size()) {
    size_t end = relative.find_first_of("\\/", start);
    if (end == std::string_view::npos) end = relative.size();
    std::string_view part = relative.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") return Refuse(PathError::kRefused, "path leaves its folder: " + std::string(relative));
    // A NUL would cut the path short in system calls that take C strings.
    if (part.find(':') != std::string_view::npos || part.find('\0') != std::string_view::npos) {
      return Refuse(PathError::kRefused, "drive or device inside a path refused: " + std::string(relative));
    }
    components.emplace_back(part);
  }

  MappedPath result;
  result.host_path = folder;
  bool listing = true;  // false once a component is missing: nothing below it can exist
  // With a folder "/g" that holds "Media" but no "new" inside it, "media\new\x.bin" becomes
  // "/g/Media/new/x.bin". No component contains '/', so /= extends the path and cannot replace it
  // with an absolute one.
  for (const auto& component : components) {
    std::optional<std::string> found;
    if (listing) found = FindEntry(result.host_path, component);
    if (!found) listing = false;
    result.host_path /= found ? *found : component;
  }
  return result;
}

void DeviceTable::Mount(std::string_view device, std::filesystem::path folder) {
  const std::string key = AsciiLower(device);
  // Replacing in place keeps one entry per lower-case name, which lets Resolve stop at the first
  // match.
  for (auto& [name, path] : devices_) {
    if (name == key) {
      path = std::move(folder);
      return;
    }
  }
  devices_.emplace_back(key, std::move(folder));
}

void DeviceTable::Unmount(std::string_view device) {
  const std::string key = AsciiLower(device);
  std::erase_if(devices_, [&](const auto& entry) { return entry.first == key; });
}

MappedPath DeviceTable::Resolve(std::string_view virtual_path) const {
  const size_t colon = virtual_path.find(':');
  if (colon == std::string_view::npos) {
    return Refuse(PathError::kNoDevice, "no device in path: " + std::string(virtual_path));
  }
  // The colon is part of the key: "GAME:\x" looks up "game:", so a device mounted without its
  // colon is not found.
  const std::string device = AsciiLower(virtual_path.substr(0, colon + 1));
  auto it = std::find_if(devices_.begin(), devices_.end(), [&](const auto& entry) { return entry.first == device; });
  if (it == devices_.end()) {
    return Refuse(PathError::kUnknownDevice, "unknown device in path: " + std::string(virtual_path));
  }
  // The separators right after the device are the console's own root; the rest must stay inside the folder.
  std::string_view rest = virtual_path.substr(colon + 1);
  while (!rest.empty() && (rest.front() == '\\' || rest.front() == '/')) rest.remove_prefix(1);
  return MapIntoFolder(it->second, rest);
}

}  // namespace vela::filesystem
