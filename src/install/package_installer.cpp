/*
 * Installs a game or a Title Update from a package, and removes a Title Update. InstallFromPackage
 * checks the package's identity and kind, reads its file table and hands over to Installer, which
 * unpacks into a temporary folder beside the game folder and verifies the files there. Only then
 * does it change the game folder, by renames, and it tries to put the old state back if the last
 * rename fails. Helper functions judge whether a folder may be replaced, find which folders are
 * missing on the way to it, and clear a leftover temporary folder.
 */
#include "src/install/package_installer.h"

#include <fmt/format.h>
#include <linux/magic.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "src/localization/ui_text.h"
#include "src/install/package_extractor.h"
#include "src/install/package_reader.h"

namespace pugil {

namespace fs = std::filesystem;

namespace {

constexpr const char* kXex = kGameExecutableFile;
constexpr const char* kXexp = kTitleUpdateFile;
constexpr const char* kFpg = kGameDataFile;
constexpr const char* kTempName = "game-install-temp";
constexpr const char* kBackupName = "game-install-backup";
constexpr const char* kPreviousSuffix = ".previous";
constexpr uint64_t kSpaceMargin = 67108864;  // 64 MiB beyond the package's files
constexpr int kRenameAttempts = 10;
constexpr size_t kCopyChunk = 1048576;

InstallResult Result(InstallCode code, std::string detail = {}) {
  InstallResult r;
  r.code = code;
  r.detail = std::move(detail);
  return r;
}

// Ok becomes Installed, which the Installer's steps use among themselves to mean "go on". An
// unsafe entry is told as a damaged package, and a status without its own case as a failed write.
InstallResult FromStfs(const StfsResult& r) {
  switch (r.status) {
    case StfsStatus::Ok:
      return Result(InstallCode::Installed);
    case StfsStatus::OpenFailed:
      return Result(InstallCode::CannotOpenFile, r.message);
    case StfsStatus::NotPackage:
      return Result(InstallCode::NotXbox360Package, r.message);
    case StfsStatus::Unsupported:
      return Result(InstallCode::UnsupportedPackage, r.message);
    case StfsStatus::Corrupt:
    case StfsStatus::Unsafe:
      return Result(InstallCode::DamagedPackage, r.message);
    case StfsStatus::Cancelled:
      return Result(InstallCode::Cancelled, r.message);
    case StfsStatus::WriteFailed:
    default:
      return Result(InstallCode::WriteFailed, r.message);
  }
}

// Exists in any form, a dangling link included; a status that cannot be read counts as missing.
bool Exists(const fs::path& p) {
  std::error_code ec;
  const auto st = fs::symlink_status(p, ec);
  return !ec && st.type() != fs::file_type::not_found;
}

bool IsSupportedTitleUpdateFile(const fs::path& file) {
  uint32_t crc = 0;
  return IsSupportedTitleUpdate(file, crc);
}

// A rename supplied by the environment takes the place of the file system's own. An empty error
// code means success.
std::error_code RenameOnce(const fs::path& from, const fs::path& to, const InstallEnvironment& env) {
  if (env.rename) return env.rename(from, to);
  std::error_code ec;
  fs::rename(from, to, ec);
  return ec;
}

FileWriter& Writer(const InstallEnvironment& env) { return env.writer ? *env.writer : DiskFileWriter(); }

// Copies through the writer, so that a kept file meets the same disk errors as an extracted one. A
// failure part way leaves a partial copy for the caller to clear.
std::error_code CopyFileThrough(const fs::path& from, const fs::path& to, FileWriter& writer) {
  std::ifstream in(from, std::ios::binary);
  if (!in) return std::make_error_code(std::errc::no_such_file_or_directory);
  std::error_code ec;
  std::unique_ptr<OutputFile> out = writer.Create(to, ec);
  if (!out) return ec;
  std::vector<char> buffer(kCopyChunk);
  while (in) {
    in.read(buffer.data(), std::streamsize(buffer.size()));
    const auto got = in.gcount();
    // The last read usually comes up short and sets the stream's end and fail bits, but the bytes
    // it did get must still be written.
    if (got > 0) {
      ec = out->Write(buffer.data(), size_t(got));
      if (ec) return ec;
    }
  }
  // Only bad() tells a real read error; the fail bit is also set by an ordinary end of file.
  if (in.bad()) return std::make_error_code(std::errc::io_error);
  return out->Close();
}

// Removes the temporary folder on every way out unless disarmed.
class TempFolderGuard {
 public:
  explicit TempFolderGuard(fs::path folder) : folder_(std::move(folder)) {}
  ~TempFolderGuard() {
    if (!armed_) return;
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  // A copy would remove the folder a second time, or too early.
  TempFolderGuard(const TempFolderGuard&) = delete;
  TempFolderGuard& operator=(const TempFolderGuard&) = delete;
  void Disarm() { armed_ = false; }

 private:
  fs::path folder_;
  bool armed_ = true;
};

// One installation run. It keeps references to the package, the hooks and the environment, so
// these must outlive it.
class Installer {
 public:
  Installer(StfsPackage& package, fs::path game, fs::path parent, const InstallHooks& hooks,
            const InstallEnvironment& env)
      : package_(package),
        game_(std::move(game)),
        parent_(std::move(parent)),
        temp_(parent_ / kTempName),
        hooks_(hooks),
        env_(env) {}

  InstallResult InstallTitleUpdate();
  InstallResult InstallGamePackage();

 private:
  void Step(const char* english) const {
    if (hooks_.status) hooks_.status(LocalizeUiText(english));
  }
  // Clears the way and creates the temporary folder; Installed when the flow may go on.
  InstallResult Begin();
  InstallResult PrepareInstallTemp(uint64_t needed);
  // The last chance to stop before the game folder changes.
  bool GoOn() const {
    // Reports the full count once more, and an answer of false cancels. Without a progress hook
    // the installation goes on.
    const uint64_t total = package_.total_file_bytes();
    return !hooks_.progress || hooks_.progress(total, total);
  }
  InstallResult Extract() { return FromStfs(ExtractStfsPackage(package_, temp_, hooks_.progress, Writer(env_))); }

  StfsPackage& package_;
  const fs::path game_;
  const fs::path parent_;
  // Built from parent_, so it must stay declared after it: members are initialized in the order of
  // their declaration. Sharing a parent with the game folder normally keeps both on one file
  // system, where a rename moves the files without copying.
  const fs::path temp_;
  const InstallHooks& hooks_;
  const InstallEnvironment& env_;
};

// A missing game folder is fine, but one that exists in any form must be replaceable. This is
// decided before anything is created or cleared, so a refusal changes nothing on disk.
InstallResult Installer::Begin() {
  if (Exists(game_) && !IsReplaceableGameFolder(game_)) {
    return Result(InstallCode::GameFolderNotEmpty, game_.string());
  }
  // Without the player's word only the game folder itself is made: a missing folder above it is more likely a
  // drive that is not connected than a place for the files.
  if (!hooks_.make_missing_folders) {
    std::error_code ec;
    if (!fs::is_directory(parent_, ec)) return Result(InstallCode::GameFolderPlaceMissing, parent_.string());
  }
  return PrepareInstallTemp(package_.total_file_bytes());
}

InstallResult Installer::PrepareInstallTemp(uint64_t needed) {
  std::error_code ec;
  fs::create_directories(parent_, ec);
  if (ec) return Result(InstallCode::WriteFailed, "cannot create " + parent_.string() + ": " + ec.message());

  // Clears what an interrupted run may have left. Removing a missing folder is no error, and the
  // second look confirms that the name is free for mkdir.
  fs::remove_all(temp_, ec);
  if (ec || Exists(temp_)) return Result(InstallCode::WriteFailed, "cannot clear " + temp_.string());

  // Stays empty when the free space cannot be found out; the installation then goes on, and a full
  // disk shows up as a failed write.
  std::optional<uint64_t> available;
  if (env_.available_space) {
    available = env_.available_space(parent_);
  } else {
    const fs::space_info space = fs::space(parent_, ec);
    if (!ec) available = space.available;
  }
  // A package with 100,000,000 bytes of files needs 167,108,864 available. The detail names the
  // files' bytes without the margin.
  if (available && *available < needed + kSpaceMargin) {
    return Result(InstallCode::NotEnoughSpace, fmt::format("needs {} bytes, {} available", needed, *available));
  }

  // Owner-only, and never an existing folder or a link put there since it was cleared.
  if (::mkdir(temp_.c_str(), 0700) != 0) {
    const std::error_code err(errno, std::generic_category());
    return Result(InstallCode::WriteFailed, "cannot create " + temp_.string() + ": " + err.message());
  }
  return Result(InstallCode::Installed);
}

// Replaces a single file in the game folder and leaves the others as they are. Anything else the
// package held is removed along with the temporary folder.
InstallResult Installer::InstallTitleUpdate() {
  InstallResult begun = Begin();
  if (begun.code != InstallCode::Installed) return begun;
  // Armed only after Begin has succeeded, when the folder at this path is the one this run made.
  TempFolderGuard guard(temp_);

  Step("Extracting the Title Update...");
  InstallResult extracted = Extract();
  if (extracted.code != InstallCode::Installed) return extracted;

  Step("Verifying the Title Update...");
  const fs::path unpacked = temp_ / kXexp;
  // The order matters: FixFileNameCase works on the folder before the other two checks look for
  // the file under its exact name, and a failure skips them.
  if (!(FixFileNameCase(temp_, kXexp) && IsPlainFile(unpacked) && IsSupportedTitleUpdateFile(unpacked))) {
    const std::string version = ReadXexVersion(unpacked);
    InstallResult r = Result(InstallCode::TitleUpdateUnsupported);
    r.title_update_version = version;
    std::error_code size_error;
    r.file_size = Exists(unpacked) ? uint64_t(fs::file_size(unpacked, size_error)) : 0;
    // On an error file_size returns the largest possible number, which must not reach the message.
    if (size_error) r.file_size = 0;
    r.detail = Exists(unpacked) ? "default.xexp for version " + (version.empty() ? std::string("?") : version)
                                : "no default.xexp in the package";
    return r;
  }
  if (!GoOn()) return Result(InstallCode::Cancelled);

  Step("Finishing...");
  std::error_code ec;
  // The game folder may not exist yet, since a Title Update can be installed before the game.
  fs::create_directories(game_, ec);
  if (ec) return Result(InstallCode::WriteFailed, "cannot create " + game_.string() + ": " + ec.message());

  const fs::path installed = game_ / kXexp;
  const fs::path previous = game_ / (std::string(kXexp) + kPreviousSuffix);
  const bool had_previous = Exists(installed);
  // A leftover from an earlier run is cleared. An error is ignored here, because a leftover that
  // blocks the way makes the next rename fail and be reported.
  fs::remove(previous, ec);
  if (had_previous && !RenameWithRetry(installed, previous, env_)) {
    return Result(InstallCode::WriteFailed, "cannot move aside " + installed.string());
  }
  if (!RenameWithRetry(unpacked, installed, env_)) {
    // Puts the old update back. The result is not checked, as the installation is reported as
    // failed either way.
    if (had_previous) RenameWithRetry(previous, installed, env_);
    return Result(InstallCode::WriteFailed, "cannot activate " + installed.string());
  }
  // The old file goes only once the new one is in place, so until then there is something to
  // return to.
  fs::remove(previous, ec);

  InstallResult r = Result(InstallCode::Installed);
  r.bytes = GetExpectedGameFiles().xexp_size;
  r.files = 1;
  r.title_id = package_.title_id();
  r.title_update = true;
  return r;
}

// Replaces the game folder as a whole: the verified temporary folder is renamed into its place.
// Apart from a supported Title Update, nothing in the old folder is carried over, so other files
// there are deleted with the backup.
InstallResult Installer::InstallGamePackage() {
  InstallResult begun = Begin();
  if (begun.code != InstallCode::Installed) return begun;
  TempFolderGuard guard(temp_);
  const fs::path backup = parent_ / kBackupName;

  Step("Extracting game files...");
  InstallResult extracted = Extract();
  if (extracted.code != InstallCode::Installed) return extracted;

  // A supported Title Update already installed is carried over; an unsupported one is dropped.
  const fs::path installed_update = game_ / kXexp;
  // Copied and not moved, so the old folder stays complete if a later step fails or is cancelled.
  // It is done before the verification, so that the check sees the folder as it will be installed.
  if (IsPlainFile(installed_update) && IsSupportedTitleUpdateFile(installed_update)) {
    const std::error_code ec = CopyFileThrough(installed_update, temp_ / kXexp, Writer(env_));
    if (ec) return Result(InstallCode::WriteFailed, std::string("cannot keep ") + kXexp + ": " + ec.message());
  }

  Step("Verifying installation...");
  const GameFilesStatus status = CheckGameFiles(temp_);
  // The carried-over update can be the only known file present, so TitleUpdateOnly also means that
  // the package lacked the game. States not listed here do not stop the installation.
  switch (status.state) {
    case PackageIncomplete:
    case TitleUpdateOnly:
      return Result(InstallCode::GameFilesMissing);
    case ExecutableWrong: {
      // The detail says what differs: the version, or the size or checksum of an executable of the right version.
      const ExecutableMismatch mismatch = FindExecutableMismatch(temp_);
      InstallResult r = Result(InstallCode::WrongGameVersion, mismatch.reason);
      r.game_version = status.xex_version;
      r.executable_difference = mismatch.difference;
      // The size is passed on only when it is what differs; otherwise the field keeps its default.
      if (mismatch.difference == ExecutableDifference::Size) r.file_size = status.xex_size;
      return r;
    }
    default:
      break;
  }
  if (!GoOn()) return Result(InstallCode::Cancelled);

  Step("Finishing...");
  std::error_code ec;
  const bool had_game = Exists(game_);
  if (had_game) {
    // A folder cannot be renamed onto one that still has files in it, so an old backup must go
    // first. An error here shows up as a failed rename below.
    fs::remove_all(backup, ec);
    if (!RenameWithRetry(game_, backup, env_)) {
      return Result(InstallCode::WriteFailed, "cannot move aside " + game_.string());
    }
    // The new folder takes the rights the old one had, not the owner-only rights of the workspace.
    const auto old_perms = fs::status(backup, ec).permissions();
    // If the old rights cannot be read or set, the installation still goes on.
    if (!ec) fs::permissions(temp_, old_perms, ec);
  }
  // Up to here the old game is whole in the backup. If this rename fails, the backup is moved back
  // and the guard clears the temporary folder.
  if (!RenameWithRetry(temp_, game_, env_)) {
    if (had_game) RenameWithRetry(backup, game_, env_);
    return Result(InstallCode::WriteFailed, "cannot activate " + game_.string());
  }
  // The temporary folder is now the game folder, so the guard has nothing left to remove.
  guard.Disarm();
  // Failing to delete the backup does not undo a finished installation; the next one tries again
  // before it needs the name.
  if (had_game) fs::remove_all(backup, ec);

  InstallResult r = Result(InstallCode::Installed);
  r.bytes = package_.total_file_bytes();
  r.files = package_.file_count();
  r.title_id = package_.title_id();
  return r;
}

}  // namespace

// Guards against replacing a folder that holds something else: it must be a real folder, not a
// link, and either be empty or hold at least one of the three game files. A folder full of
// pictures is refused, and so is one that cannot be read.
bool IsReplaceableGameFolder(const fs::path& folder) {
  std::error_code ec;
  const auto link = fs::symlink_status(folder, ec);
  if (ec || link.type() != fs::file_type::directory) return false;
  fs::directory_iterator it(folder, ec);
  if (ec) return false;
  if (it == fs::directory_iterator()) return true;
  for (const char* name : {kXex, kFpg, kXexp}) {
    // One file is enough, so an incomplete installation can be repaired by installing over it.
    if (Exists(folder / name)) return true;
  }
  return false;
}

// Makes up to ten attempts and waits after each failure, so a lasting error blocks the caller for
// about ten times rename_retry_wait. With a wait of 100 ms that is one second. The system's reason
// for the failure is not passed on.
bool RenameWithRetry(const fs::path& from, const fs::path& to, const InstallEnvironment& env) {
  for (int attempt = 0; attempt < kRenameAttempts; ++attempt) {
    if (!RenameOnce(from, to, env)) return true;
    std::this_thread::sleep_for(env.rename_retry_wait);
  }
  return false;
}

namespace {

// The game folder made absolute and lexically normal, without a trailing separator, and its parent; empty when
// there is no usable game folder (none given, or a root).
std::pair<fs::path, fs::path> GameAndParent(const fs::path& folder) {
  if (folder.empty()) return {};
  std::error_code ec;
  fs::path game = fs::absolute(folder, ec);
  if (ec || game.empty()) return {};
  // "/g/x/../game/" becomes "/g/game/" here and "/g/game" on the next line, which gives the parent
  // "/g".
  game = game.lexically_normal();
  if (!game.has_filename()) game = game.parent_path();  // a trailing separator
  fs::path parent = game.parent_path();
  // A root is its own parent, so "/" ends here with an empty pair. Callers test the parent to see
  // whether there is a usable folder.
  if (parent.empty() || parent == game) return {};
  return {std::move(game), std::move(parent)};
}

// The file systems of the system's own state (its processes, devices, control groups...): they take no folders of
// a user's whoever asks, root too, though their folders may say they are writable.
const char* SystemFileSystemName(const fs::path& folder) {
  struct statfs info {};
  // When the file system cannot be asked, the folder is not taken for a system one, and the later
  // checks decide.
  if (::statfs(folder.c_str(), &info) != 0) return nullptr;
  struct Kind {
    unsigned long type;
    const char* name;
  };
  static constexpr Kind kKinds[] = {
      {PROC_SUPER_MAGIC, "proc"},          {SYSFS_MAGIC, "sysfs"},         {DEVPTS_SUPER_MAGIC, "devpts"},
      {CGROUP_SUPER_MAGIC, "cgroup"},      {CGROUP2_SUPER_MAGIC, "cgroup2"}, {DEBUGFS_MAGIC, "debugfs"},
      {TRACEFS_MAGIC, "tracefs"},          {SECURITYFS_MAGIC, "securityfs"}, {BPF_FS_MAGIC, "bpf"},
      {PSTOREFS_MAGIC, "pstore"},          {EFIVARFS_MAGIC, "efivarfs"},    {SELINUX_MAGIC, "selinuxfs"},
      {NSFS_MAGIC, "nsfs"},
  };
  for (const Kind& kind : kKinds) {
    // The type of f_type differs between platforms and can be signed, so both sides are compared
    // as unsigned long.
    if (static_cast<unsigned long>(info.f_type) == kind.type) return kind.name;
  }
  return nullptr;
}

// Why nothing can be made or written in an existing folder, or empty. Only looks: the folder is judged by the file
// system it is on (the system's own, or mounted read-only, for every user) and then by its permissions for this
// user, so that a path on a drive that is not connected is never made to find out.
std::string WhyNotWritable(const fs::path& folder) {
  // Comes before the permission check because root passes access() on these file systems, whatever
  // can really be made there.
  if (const char* kind = SystemFileSystemName(folder)) {
    return folder.string() + " is in the system's " + kind + " file system, which holds no folders of a user's";
  }
  struct statvfs volume {};
  if (::statvfs(folder.c_str(), &volume) == 0 && (volume.f_flag & ST_RDONLY) != 0) {
    return folder.string() + " is on a disk mounted read-only";
  }
  // Making an entry in a folder needs the right to write to it and the right to pass through it,
  // so both are asked for.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    return folder.string() + " is not writable (" + std::error_code(errno, std::generic_category()).message() + ")";
  }
  return {};
}

}  // namespace

// Walks up from the folder to the nearest thing that exists, creating nothing. For "/mnt/d/games"
// with only "/mnt" present, `missing` holds "/mnt/d" and "/mnt/d/games", and `existing` is "/mnt".
// A non-empty `problem` says why the missing folders cannot be made there.
MissingFolders FindMissingFolders(const fs::path& folder) {
  MissingFolders out;
  std::error_code ec;
  fs::path path = fs::absolute(folder, ec);
  if (ec || path.empty()) path = folder;
  path = path.lexically_normal();
  // With a trailing separator the first step up would give the same folder again, and it would be
  // listed twice.
  if (!path.has_filename() && path.has_parent_path() && path.parent_path() != path) path = path.parent_path();
  for (fs::path at = path; !at.empty(); at = at.parent_path()) {
    const fs::file_status status = fs::status(at, ec);
    // These two errors only mean that nothing is there yet, so the walk goes on. Any other, such
    // as a denied permission, leaves it unknown whether the folder exists and ends the search.
    if (ec && ec != std::errc::no_such_file_or_directory && ec != std::errc::not_a_directory) {
      out.existing = at;
      out.problem = at.string() + " cannot be read (" + ec.message() + ")";
      break;
    }
    if (fs::exists(status)) {
      out.existing = at;
      // For "/a/file/x", where "/a/file" is an ordinary file, "x" is listed as missing and the
      // walk ends here.
      if (!fs::is_directory(status)) {
        out.problem = at.string() + " is not a folder";
      } else {
        out.problem = WhyNotWritable(at);
      }
      break;
    }
    // Inserted at the front, so the outermost folder comes first, in the order in which they would
    // have to be created.
    out.missing.insert(out.missing.begin(), at);
    // A root is its own parent; without this the loop would never end.
    if (at.parent_path() == at) break;
  }
  return out;
}

// Returns true only when something was there and is now gone; nothing to remove gives false. It
// uses the same path as a running installation, so it must not be called during one.
bool RemoveLeftoverInstallTemp(const fs::path& game_folder) {
  const auto [game, parent] = GameAndParent(game_folder);
  if (parent.empty()) return false;
  const fs::path temp = parent / kTempName;
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(temp, ec);
  if (ec || !fs::exists(status)) return false;
  // A link is removed itself, never what it points to.
  fs::remove_all(temp, ec);
  return !ec;
}

// Goes from the cheapest check to the dearest: folder, package header, file table, and only then
// the Installer. No check made here writes to the disk, so a wrong package leaves everything as it
// was.
InstallResult InstallFromPackage(const fs::path& package_path, const fs::path& folder, InstallKind kind,
                                 const InstallHooks& hooks, const InstallEnvironment& env) {
  const auto [game, parent] = GameAndParent(folder);
  if (parent.empty()) return Result(InstallCode::NoGameFolder);

  if (hooks.status) hooks.status(LocalizeUiText("Reading package..."));
  StfsPackage package;
  const StfsResult opened = package.Open(package_path);
  if (!opened.ok()) return FromStfs(opened);

  const std::optional<uint32_t> title_id = GetExpectedGameFiles().title_id;
  // The title is compared only when an expected one is set; otherwise a package of any title
  // passes this check.
  if (title_id && package.title_id() != *title_id) {
    InstallResult r = Result(InstallCode::WrongPackage, fmt::format("title ID {:08X}", package.title_id()));
    r.title_id = package.title_id();
    return r;
  }
  const uint32_t type = package.content_type();
  if (type != kTitleUpdateContentType && type != kArcadeGameContentType) {
    return Result(InstallCode::NotGamePackage, fmt::format("content type {:08X}", type));
  }
  // A package of the other accepted kind gets its own code, so the message can differ from that
  // for an unrelated content type.
  if (kind == InstallKind::GamePackage && type == kTitleUpdateContentType) {
    return Result(InstallCode::IsTitleUpdatePackage);
  }
  if (kind == InstallKind::TitleUpdate && type == kArcadeGameContentType) return Result(InstallCode::IsGamePackage);

  // Must succeed before the Installer is used, since extraction goes through the entries of this
  // table.
  const StfsResult table = package.ReadFileTable();
  if (!table.ok()) return FromStfs(table);

  Installer installer(package, game, parent, hooks, env);
  return kind == InstallKind::TitleUpdate ? installer.InstallTitleUpdate() : installer.InstallGamePackage();
}

// Deletes the update file only in the three states named below and otherwise touches nothing.
// `after` comes from a fresh check in every case, so it describes the folder even when nothing was
// removed.
TitleUpdateRemoval RemoveTitleUpdate(const fs::path& game_folder) {
  TitleUpdateRemoval out;
  const GameFilesStatus before = CheckGameFiles(game_folder);
  if (before.state == Ready || before.state == UnsupportedTitleUpdate || before.state == TitleUpdateOnly) {
    std::error_code ec;
    // remove returns false without an error when there is no such file, so a Ready game without an
    // update leaves `removed` false.
    out.removed = fs::remove(game_folder / kXexp, ec) && !ec;
  }
  out.after = CheckGameFiles(game_folder);
  return out;
}

}  // namespace pugil
