// Choosing the folder for the player's saves and settings.
//
// The port prefers a portable folder "user_data" beside the program. Earlier data in the shell's per-user folder
// (the legacy folder) is moved into it once: by a rename or, when that fails, by a copy to "user_data.migrating"
// that is checked against the original before it becomes "user_data". Whenever the portable folder cannot be
// used or the move fails, the legacy folder is used for this run and left as it was, so nothing is lost and the
// next start tries again. An explicit --user_data_root is used as given and nothing is touched.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <system_error>

namespace pugil {

// The file changes of the folder resolution; each reports through the error code (cleared on success) and
// never raises. The default-constructed set works on the real file system.
struct UserDataFileOps {
  using PairOp = std::function<void(const std::filesystem::path& from, const std::filesystem::path& to,
                                    std::error_code& error)>;
  using PathOp = std::function<void(const std::filesystem::path& path, std::error_code& error)>;

  UserDataFileOps();

  PairOp rename;     // moves a file or folder to a new path
  PairOp copy_file;  // copies one file; fails when the target exists
  PathOp remove_all; // removes a file or a whole folder tree; a missing path is no error
};

struct UserDataRequest {
  std::filesystem::path program_folder;  // the folder that holds the executable
  std::filesystem::path current_root;    // the shell's per-user folder, or the --user_data_root value
  bool explicit_root = false;            // --user_data_root was given
  // What named the explicit root, for the log: "--user_data_root" (the default), "the environment variable
  // VELA_USER_DATA_ROOT" or "user_data_root in pugil_hd_port.toml".
  std::string root_named_by;
};

enum class UserDataOutcome : int32_t {
  PortableSelected = 0,
  Migrated = 1,
  MigratedOldFolderKept = 2,
  BothExistPortableSelected = 3,
  MigrationFailed = 4,
  PortableUnavailable = 5,
  ExplicitRoot = 6,
};

struct UserDataResolution {
  UserDataOutcome outcome = UserDataOutcome::PortableSelected;
  std::filesystem::path selected_folder;  // the folder to use for this run
  std::filesystem::path portable_folder;  // program folder / "user_data"
  std::filesystem::path legacy_folder;    // the request's current root
  std::string error;                      // why a move failed or was left unfinished (UTF-8), else empty
  std::string root_named_by;              // the request's, for an explicit root
};
using UserDataLocation = UserDataResolution;

struct UserDataDescription {
  bool warning = false;  // log as a warning, else as information
  std::string text;
};

// Picks the folder for this run, moving legacy data into the portable folder when that is due. Never fails:
// every problem shows in the outcome and the error text.
UserDataResolution ResolveUserDataFolder(const UserDataRequest& request, const UserDataFileOps& ops = {});
UserDataLocation ResolveUserDataFolder(const UserDataFileOps& ops, const std::filesystem::path& program_folder,
                                       const std::filesystem::path& current_root, bool explicit_root);

// The log line of a resolution and whether it is a warning. An explicit root says what named it: "User data:
// --user_data_root selected", or "User data: the environment variable VELA_USER_DATA_ROOT selected".
UserDataDescription DescribeUserDataOutcome(const UserDataResolution& resolution);
// What named the folder of the flag user_data_root, from where its value came (vela::cvar::GetFlagSource).
std::string UserDataRootNamedBy();
inline UserDataDescription DescribeUserDataLocation(const UserDataLocation& location) {
  return DescribeUserDataOutcome(location);
}

// True when the tree holds anything but folders (links count), or when it cannot be walked completely.
bool HasUserFiles(const std::filesystem::path& folder);

// Copies a folder tree: files through `ops.copy_file`, links as links, folders recursively; any other kind
// fails as unsupported. The target's parent must exist. False with the first error.
bool CopyFolderTree(const std::filesystem::path& source, const std::filesystem::path& target,
                    const UserDataFileOps& ops, std::error_code& error);

enum class UserDataEntryKind : int32_t { File, Folder, Symlink, Junction, Other };

struct UserDataEntry {
  UserDataEntryKind kind = UserDataEntryKind::Other;
  std::uintmax_t size = 0;  // regular files only

  bool operator==(const UserDataEntry&) const = default;
};
using UserDataInventory = std::map<std::filesystem::path, UserDataEntry>;

// Every entry of the tree (links not followed) under its relative path. False with the error of a failed walk.
bool InventoryFolder(const std::filesystem::path& folder, UserDataInventory& inventory, std::error_code& error);

// `text`, followed by ": " and the error's message when `error` is set.
std::string DescribeFsError(std::string_view text, const std::error_code& error);

}  // namespace pugil
