/*
 * Chooses at start which folder holds the player's saves and settings, and moves older data into
 * the portable folder when that is due. ResolveUserDataFolder begins with the current root as its
 * answer and switches to the portable folder only after a write probe or a finished move, so every
 * early return leaves the current root in use. A move tries a rename first, then a copy that is
 * inventoried on both sides before it takes the final name. DescribeUserDataOutcome turns the
 * result into a log line.
 */
#include "src/install/user_data_folder.h"

#include <cerrno>
#include <fstream>
#include <utility>

#include "runtime/vela/cvar.h"

namespace pugil {

namespace fs = std::filesystem;

namespace {

constexpr const char* kPortableName = "user_data";
constexpr const char* kCopySuffix = ".migrating";
constexpr const char* kProbeName = ".write_test";

// Runs one of the operations; an unset one fails instead of throwing, so the resolution still never fails the
// start.
template <typename Op, typename... Paths>
void RunOp(const Op& op, std::error_code& error, const Paths&... paths) {
  // Callers reuse one error variable across steps, so an operation that leaves it alone on success
  // must not seem to carry the failure of the step before.
  error.clear();
  if (!op) {
    error = std::make_error_code(std::errc::function_not_supported);
    return;
  }
  op(paths..., error);
}

bool IsFolder(const fs::path& path) {
  std::error_code error;
  return fs::is_directory(fs::status(path, error));
}

// A plain query that succeeds.
bool Found(const fs::path& path) {
  std::error_code error;
  return fs::exists(fs::status(path, error)) && !error;
}

UserDataEntryKind KindOf(fs::file_type type) {
  switch (type) {
    case fs::file_type::regular:
      return UserDataEntryKind::File;
    case fs::file_type::directory:
      return UserDataEntryKind::Folder;
    case fs::file_type::symlink:
      return UserDataEntryKind::Symlink;
#if defined(_MSC_VER)
    case fs::file_type::junction:
      return UserDataEntryKind::Junction;
#endif
    default:
      return UserDataEntryKind::Other;
  }
}

// Resolves the part of the path that exists and tidies the rest, so it also works for a user_data
// folder that is not there yet. The fallbacks do not resolve links.
fs::path Normalized(const fs::path& path) {
  std::error_code error;
  fs::path resolved = fs::weakly_canonical(path, error);
  if (!error) return resolved;
  resolved = fs::absolute(path, error);
  return (error ? path : resolved).lexically_normal();
}

// True when `inner` is `outer` or lies somewhere inside it (links resolved where they exist).
bool LiesWithin(const fs::path& inner, const fs::path& outer) {
  const fs::path in = Normalized(inner);
  const fs::path out = Normalized(outer);
  auto a = in.begin();
  // Compares whole path elements, not text: /data/pugil/user_data lies within /data/pugil, but
  // /data/pugil2 does not, since pugil2 differs from pugil. Equal paths count as within.
  for (auto b = out.begin(); b != out.end(); ++b, ++a) {
    if (b->empty()) continue;  // the empty last element of a path with a trailing separator
    if (a == in.end() || *a != *b) return false;
  }
  return true;
}

// Copies the legacy tree to the copy path and checks it there; empty text on success.
std::string CopyAndVerify(const fs::path& legacy, const fs::path& copy, const UserDataFileOps& ops) {
  std::error_code error;
  if (!CopyFolderTree(legacy, copy, ops, error)) return DescribeFsError("cannot copy the data", error);
  UserDataInventory original;
  UserDataInventory copied;
  // The inventories hold relative paths, kinds and file sizes, so a missing file or one cut from
  // 4096 to 4000 bytes is noticed; contents are not compared. On failure the partial copy is left
  // for the caller to remove.
  if (!InventoryFolder(legacy, original, error) || !InventoryFolder(copy, copied, error)) {
    return DescribeFsError("cannot verify the copy", error);
  }
  if (original != copied) return "the copy does not match the original";
  return {};
}

}  // namespace

UserDataFileOps::UserDataFileOps()
    : rename([](const fs::path& from, const fs::path& to, std::error_code& error) { fs::rename(from, to, error); }),
      copy_file([](const fs::path& from, const fs::path& to, std::error_code& error) {
        fs::copy_file(from, to, error);
      }),
      remove_all([](const fs::path& path, std::error_code& error) { fs::remove_all(path, error); }) {}

std::string DescribeFsError(std::string_view text, const std::error_code& error) {
  std::string described(text);
  if (error) described += ": " + error.message();
  return described;
}

// Errors count as files found: the resolver deletes a portable folder reported as holding none, so
// a folder that cannot be fully read must not pass as empty.
bool HasUserFiles(const fs::path& folder) {
  std::error_code error;
  fs::recursive_directory_iterator it(folder, fs::directory_options::none, error);
  if (error) return true;
  for (const fs::recursive_directory_iterator end; it != end; it.increment(error)) {
    if (error) return true;
    const fs::file_status status = it->symlink_status(error);
    if (error || status.type() != fs::file_type::directory) return true;
  }
  // A failed increment turns the iterator into the end iterator, so the loop can stop with the
  // error still set; this last check catches that.
  return static_cast<bool>(error);
}

bool CopyFolderTree(const fs::path& source, const fs::path& target, const UserDataFileOps& ops,
                    std::error_code& error) {
  error.clear();
  fs::create_directory(target, error);
  if (error) return false;
  fs::directory_iterator it(source, error);
  if (error) return false;
  for (const fs::directory_iterator end; it != end; it.increment(error)) {
    if (error) return false;
    const fs::path& from = it->path();
    const fs::path to = target / from.filename();
    const fs::file_status status = it->symlink_status(error);
    if (error) return false;
    switch (status.type()) {
      case fs::file_type::regular:
        RunOp(ops.copy_file, error, from, to);
        break;
      case fs::file_type::symlink: {
        // The link's stored target is copied as it stands, so a relative link to a neighbour
        // inside the tree points to the copied neighbour.
        const fs::path link_target = fs::read_symlink(from, error);
        if (error) return false;
        // Windows distinguishes file links from folder links at creation. IsFolder follows the
        // link, so a dangling one is created as a file link.
        if (IsFolder(from)) {
          fs::create_directory_symlink(link_target, to, error);
        } else {
          fs::create_symlink(link_target, to, error);
        }
        break;
      }
      case fs::file_type::directory:
        CopyFolderTree(from, to, ops, error);
        break;
      // An unsupported kind ends the copy instead of being skipped, since the old tree is removed
      // after a successful move and a skipped entry would be lost.
      default:
        error = std::make_error_code(std::errc::operation_not_supported);
        break;
    }
    if (error) return false;
  }
  return !error;
}

bool InventoryFolder(const fs::path& folder, UserDataInventory& inventory, std::error_code& error) {
  inventory.clear();
  error.clear();
  fs::recursive_directory_iterator it(folder, fs::directory_options::none, error);
  if (error) return false;
  for (const fs::recursive_directory_iterator end; it != end; it.increment(error)) {
    if (error) return false;
    const fs::file_status status = it->symlink_status(error);
    if (error) return false;
    // Size stays 0 for anything but a regular file, so folder sizes, which differ between file
    // systems, cannot make equal trees compare unequal.
    UserDataEntry entry{KindOf(status.type()), 0};
    if (entry.kind == UserDataEntryKind::File) {
      entry.size = it->file_size(error);
      if (error) return false;
    }
    // Keys leave out the root: old/saves/a.bin and user_data.migrating/saves/a.bin both become
    // saves/a.bin, so inventories of two places can be compared.
    inventory[it->path().lexically_relative(folder)] = entry;
  }
  return !error;
}

UserDataResolution ResolveUserDataFolder(const UserDataRequest& request, const UserDataFileOps& ops) {
  UserDataResolution result;
  result.portable_folder = request.program_folder / kPortableName;
  result.legacy_folder = request.current_root;
  result.selected_folder = request.current_root;
  const fs::path& portable = result.portable_folder;
  const fs::path& legacy = result.legacy_folder;

  if (request.explicit_root) {
    result.outcome = UserDataOutcome::ExplicitRoot;
    result.root_named_by = request.root_named_by;
    return result;
  }

  const bool legacy_has_data = IsFolder(legacy) && HasUserFiles(legacy);
  // Migration is due only while the portable folder holds no files, so existing portable saves are
  // not replaced. With files on both sides the portable ones win and the old ones stay.
  const bool migrate = legacy_has_data && (!IsFolder(portable) || !HasUserFiles(portable));

  if (!migrate) {
    std::error_code error;
    fs::create_directories(portable, error);
    if (error || !IsFolder(portable)) {
      result.outcome = UserDataOutcome::PortableUnavailable;
      result.error = error ? DescribeFsError("cannot create it", error) : "it is not a folder";
      return result;
    }
    // Writing and flushing one byte shows whether the folder takes files, which finding the folder
    // does not. errno is saved before close, which may change it; if it is still 0, the message
    // carries no system reason.
    const fs::path probe = portable / kProbeName;
    errno = 0;
    std::ofstream out(probe, std::ios::binary | std::ios::trunc);
    out.put('x');
    out.flush();
    const bool written = static_cast<bool>(out);
    const int write_errno = errno;
    out.close();
    if (!written) {
      result.outcome = UserDataOutcome::PortableUnavailable;
      result.error = DescribeFsError("cannot write in it", std::error_code(write_errno, std::generic_category()));
      return result;
    }
    fs::remove(probe, error);
    result.selected_folder = portable;
    result.outcome =
        legacy_has_data ? UserDataOutcome::BothExistPortableSelected : UserDataOutcome::PortableSelected;
    return result;
  }

  // A legacy folder that holds the program's folder (say, the program was placed inside it) cannot be moved
  // into its own sub-folder, and copying it there would copy the copy; it stays in use as it is.
  if (LiesWithin(portable, legacy)) {
    result.outcome = UserDataOutcome::PortableUnavailable;
    result.error = "the legacy folder holds the program's folder, so its data cannot move into it";
    return result;
  }

  const auto failed = [&](std::string error) {
    result.outcome = UserDataOutcome::MigrationFailed;
    result.error = std::move(error);
    return result;
  };

  std::error_code error;
  // Links are not followed here: a user_data that is itself a link is reported as not a folder,
  // and is neither removed nor replaced.
  const fs::file_status portable_status = fs::symlink_status(portable, error);
  if (portable_status.type() == fs::file_type::directory) {
    // It holds no files: only empty folders are removed here.
    RunOp(ops.remove_all, error, portable);
    if (error) return failed(DescribeFsError("cannot clear the empty user_data folder", error));
  } else if (portable_status.type() != fs::file_type::not_found) {
    return failed("user_data exists and is not a folder");
  }

  // The path must be free by now, since a rename cannot replace a folder that still has
  // sub-folders. A rename also fails between two volumes, and then the copy below takes over.
  RunOp(ops.rename, error, legacy, portable);
  if (error) {
    const fs::path copy = fs::path(portable.native() + kCopySuffix);
    // A leftover from an interrupted attempt would make copy_file fail on files that already
    // exist, so each try starts from nothing.
    RunOp(ops.remove_all, error, copy);
    if (error) return failed(DescribeFsError("cannot clear an earlier migration attempt", error));
    std::string problem = CopyAndVerify(legacy, copy, ops);
    if (problem.empty()) {
      // The copy lies beside the final folder, so this rename stays in one directory, and
      // user_data appears only once its content is complete.
      RunOp(ops.rename, error, copy, portable);
      if (error) problem = DescribeFsError("cannot activate the copied data", error);
    }
    if (!problem.empty()) {
      // The result of this clean-up is not looked at: the legacy data is still whole, and the next
      // attempt clears the copy path again.
      RunOp(ops.remove_all, error, copy);
      return failed(std::move(problem));
    }
  }

  result.selected_folder = portable;
  result.outcome = UserDataOutcome::Migrated;
  if (!Found(legacy)) return result;  // moved away whole
  // Reached after a copy, while the old tree still exists. The portable data is already complete,
  // so a failure here changes the outcome and text but not the selected folder.
  RunOp(ops.remove_all, error, legacy);
  if (error) {
    result.outcome = UserDataOutcome::MigratedOldFolderKept;
    result.error = DescribeFsError("cannot remove the old folder", error);
    return result;
  }
  if (Found(legacy)) {
    result.outcome = UserDataOutcome::MigratedOldFolderKept;
    result.error = "cannot remove the old folder";
  }
  return result;
}

UserDataLocation ResolveUserDataFolder(const UserDataFileOps& ops, const fs::path& program_folder,
                                       const fs::path& current_root, bool explicit_root) {
  // root_named_by stays empty, which DescribeUserDataOutcome shows as --user_data_root.
  return ResolveUserDataFolder(UserDataRequest{program_folder, current_root, explicit_root, {}}, ops);
}

namespace {

// ": legacy <path> (portable <path>)", the two folders of a run that could not use the portable one.
std::string Folders(const UserDataResolution& resolution) {
  return ": " + resolution.legacy_folder.string() + " (portable folder " + resolution.portable_folder.string() + ")";
}

}  // namespace

std::string UserDataRootNamedBy() {
  switch (vela::cvar::GetFlagSource("user_data_root")) {
    case vela::cvar::FlagSource::kEnvironment:
      return "the environment variable VELA_USER_DATA_ROOT";
    case vela::cvar::FlagSource::kConfigFile:
      return "user_data_root in pugil_hd_port.toml";
    default:
      return "--user_data_root";
  }
}

UserDataDescription DescribeUserDataOutcome(const UserDataResolution& resolution) {
  switch (resolution.outcome) {
    case UserDataOutcome::PortableSelected:
      return {false, "User data: portable path selected"};
    case UserDataOutcome::Migrated:
      return {false, "User data: migrated legacy data into user_data"};
    case UserDataOutcome::MigratedOldFolderKept:
      return {true, "User data: migrated legacy data into user_data; the old folder was not removed (" +
                        resolution.error + ")"};
    case UserDataOutcome::BothExistPortableSelected:
      return {true, "User data: portable and legacy data both exist; portable data selected"};
    case UserDataOutcome::MigrationFailed:
      return {true, "User data: migrating legacy data into user_data failed (" + resolution.error +
                        "); using the legacy folder for this run" + Folders(resolution)};
    case UserDataOutcome::PortableUnavailable:
      // The paths and the reason tell the player which folder holds the saves this time, and why.
      return {true, "User data: portable path unavailable" +
                        (resolution.error.empty() ? std::string() : " (" + resolution.error + ")") +
                        "; using the legacy folder for this run" + Folders(resolution)};
    case UserDataOutcome::ExplicitRoot:
      return {false, "User data: " + (resolution.root_named_by.empty() ? std::string("--user_data_root")
                                                                         : resolution.root_named_by) +
                         " selected"};
  }
  return {false, ""};
}

}  // namespace pugil
