// Host folders the runtime uses, and the mapping of the console's virtual paths ("game:\default.xex") onto them.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vela::filesystem {

// The folder that holds the running program.
std::filesystem::path GetExecutableFolder();

// The folder for per-user data: $XDG_DATA_HOME when it is an absolute path, otherwise ~/.local/share. Empty when
// no home folder is known.
std::filesystem::path GetUserFolder();

// The home folder: $HOME when set, else the account's; empty when none is known.
std::filesystem::path GetHomeFolder();

// Reads a whole regular file into `out`. Anything else at the path (a named pipe, a folder, a device) is refused
// without waiting for it, with `error` saying what is there ("it is a named pipe, not a file"); so is a file that
// cannot be opened or read, with the system's words.
bool ReadRegularFile(const std::filesystem::path& path, std::string& out, std::string& error);

enum class PathError {
  kNone,
  kRefused,        // ".." or an absolute path, a drive or a device inside the path
  kNoDevice,       // a virtual path without "device:"
  kUnknownDevice,  // a device no folder is mounted for
};

struct MappedPath {
  std::filesystem::path host_path;  // set when error is kNone; the file need not exist
  PathError error = PathError::kNone;
  std::string message;  // why the path was refused; empty on success

  bool ok() const { return error == PathError::kNone; }
};

// Maps a path relative to a host folder. Both '\' and '/' separate components; empty and "." components are
// skipped. Each component is looked up without regard to (ASCII) case, as on the console: an exact match wins,
// otherwise the first case-insensitive match in name order; components that match nothing are kept as written.
// A ".." component, an absolute path, and a component holding ':' or a NUL are refused, so the result always
// lies inside the folder.
MappedPath MapIntoFolder(const std::filesystem::path& folder, std::string_view relative);

// The devices of the console's file system and the host folders they stand for.
class DeviceTable {
 public:
  // `device` is the name with its colon ("game:"); devices are matched without regard to case. Mounting a device
  // again replaces its folder.
  void Mount(std::string_view device, std::filesystem::path folder);
  void Unmount(std::string_view device);

  // "game:\media\file.bin" -> <game folder>/media/file.bin (see MapIntoFolder for the lookup and refusals).
  MappedPath Resolve(std::string_view virtual_path) const;

 private:
  std::vector<std::pair<std::string, std::filesystem::path>> devices_;  // lower-case name with colon -> folder
};

}  // namespace vela::filesystem
