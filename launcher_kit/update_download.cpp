// The download side of the update controller: the workspace, the download task and its verification, and the
// states the banner shows while it runs.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <system_error>
#include <utility>

#include "launcher_kit/file_helpers.h"
#include "launcher_kit/update_archive.h"
#include "launcher_kit/update_controller.h"
#include "launcher_kit/update_paths.h"
#include "os/sha256.h"

namespace lumo::update {

namespace {

namespace fs = std::filesystem;

// RemoveStaleStagingFolders in update_controller.cpp looks for this same beginning, so the two
// texts have to change together.
constexpr char kWorkspacePrefix[] = "lumo-update-";

// Times are in milliseconds and sizes in bytes: the checksum file gets 20 seconds and 64 KiB, the
// package 30 minutes.
constexpr int32_t kChecksumTimeLimitMs = 20000;
constexpr int64_t kMaxChecksumBytes = 65536;
constexpr int32_t kPackageTimeLimitMs = 1800000;
// The package may run over its declared size by this much before the transfer is cut off.
constexpr int64_t kPackageSlackBytes = 1048576;

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Accepts exactly 64 hex digits and lowers them, because RunUpdateDownload compares digests as
// plain text.
std::optional<std::string> LowerSha256(std::string_view text) {
  if (text.size() != 64) return std::nullopt;
  std::string out(text);
  for (char& c : out) {
    if (!IsHexDigit(c)) return std::nullopt;
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

}  // namespace

std::optional<fs::path> MakeWorkspaceFolder(const fs::path& temp, int64_t processId, int64_t millis) {
  // mkdtemp replaces the six X with characters of its own choice and creates the folder only when nothing of
  // that name existed, for this user alone (0700): nobody can have prepared it or can look into it.
  std::string name = (temp / (kWorkspacePrefix + std::to_string(processId) + "-" + std::to_string(millis) + "-"))
                         .string() + "XXXXXX";
  // mkdtemp rewrites the buffer in place, so name holds the real folder only after the call, for
  // example "lumo-update-4242-1700000000000-" and six characters.
  if (::mkdtemp(name.data()) == nullptr) return std::nullopt;
  return fs::path(name);
}

namespace {

bool WriteManifest(const fs::path& path, const std::vector<std::string>& files) {
  std::FILE* file = OpenFileUtf8(path.string(), "wb");
  if (!file) return false;
  const std::string text = ManifestText(files);
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // Closing comes first in the condition so that the file is closed even after a short write. Its
  // result counts too, since buffered bytes may fail to reach the disk only at that point.
  return std::fclose(file) == 0 && written;
}

}  // namespace

std::string PackageFileName(std::string_view packageName) {
  const size_t dot = packageName.rfind('.');
  if (dot != std::string_view::npos) {
    const std::string_view extension = packageName.substr(dot);
    // The 12 characters include the dot: "lumo-2.1.zip" gives "update.zip" and "app.tar.gz" gives
    // "update.gz". Allowing only letters, digits and dots keeps path separators from the release's
    // asset name out of the workspace path.
    bool plain = extension.size() <= 12;
    for (char c : extension) plain = plain && (c == '.' || IsAsciiAlnum(c));
    if (plain) return "update" + std::string(extension);
  }
  return "update.bin";
}

std::string ManifestText(const std::vector<std::string>& files) {
  std::string text;
  // The last path gets its line feed too: "a" and "b/c" become "a\nb/c\n", and an empty list gives
  // an empty text.
  for (const std::string& file : files) text += file + "\n";
  return text;
}

std::optional<std::string> ChooseTrustedDigest(Task& task, const DownloadJob& job, std::string& error) {
  // A test digest that is set but malformed ends in an error; it does not fall back to the
  // published ones.
  if (job.config.testAssetSha256 && !job.config.testAssetSha256->empty()) {
    std::optional<std::string> digest = LowerSha256(*job.config.testAssetSha256);
    if (!digest) error = "The update test checksum is not valid.";
    return digest;
  }
  // A digest that ParseDigest cannot read is treated like a missing one, and the checksum file is
  // tried next.
  if (std::optional<std::string> published = ParseDigest(job.package.digest)) return published;
  if (!job.checksum) {
    error = "The release does not provide a trusted SHA-256 checksum.";
    return std::nullopt;
  }
  std::string text;
  error = HttpGet(job.checksum->url, text, &task, HttpOptionsFor(job.config, kChecksumTimeLimitMs, kMaxChecksumBytes));
  if (!error.empty()) return std::nullopt;
  // Without a readable digest of its own, the checksum file is used as it was fetched.
  if (std::optional<std::string> own = ParseDigest(job.checksum->digest)) {
    if (pugil::Sha256Hex(text) != *own) {
      error = "The published checksum file does not match its own digest.";
      return std::nullopt;
    }
  }
  std::optional<std::string> digest = ParseChecksumText(text);
  if (!digest) error = "The published checksum file is not valid.";
  return digest;
}

std::string RunUpdateDownload(Task& task, const DownloadJob& job) {
  // One limit on the package's size, before anything is fetched and again while it streams to the disk.
  if (job.package.size < 1 || job.package.size > kMaxPackageBytes) return "The update package has an invalid size.";
  std::string error;
  // Settled before the package is fetched, so a release without a usable digest fails before a
  // transfer of up to 1 GiB.
  const std::optional<std::string> trusted = ChooseTrustedDigest(task, job, error);
  if (!trusted) return error;

  HttpOptions options = HttpOptionsFor(job.config, kPackageTimeLimitMs, kMaxPackageBytes);
  // A stated size of 10000000 allows 11048576 bytes, while one close to 1 GiB is held at
  // kMaxPackageBytes. A slightly oversized file can thus finish and get the exact message below.
  options.max_bytes = std::min(job.package.size + kPackageSlackBytes, kMaxPackageBytes);
  options.expected_bytes = job.package.size;
  error = HttpDownloadFile(&task, job.package.url, job.downloadPath.string(), options);
  if (!error.empty()) return error;

  const int64_t downloaded = FileSizeUtf8(job.downloadPath.string());
  if (downloaded > job.package.size) return "The update download is larger than the release says it is.";
  if (downloaded != job.package.size) return "The update download is incomplete.";
  const std::string digest = pugil::HashFileSha256(job.downloadPath, error);
  if (!error.empty()) return error;
  if (digest != *trusted) return "The downloaded update does not match its SHA-256 checksum.";
  // Poll reads this flag on the UI thread to switch the banner from Downloading to Verifying.
  if (job.verifying) job.verifying->exchange(1);
  // An AppImage is itself the new program: nothing is unpacked, no manifest is written and
  // updateRoot stays empty.
  if (job.config.IsAppImage()) return std::string();

  // Unpacking has to stay behind the digest comparison, so that only bytes matching the expected
  // SHA-256 reach the archive code. The root found next is what the verification and the file list
  // work on.
  if (!ExtractUpdateArchive(job.downloadPath, job.stagingPath, kPackageArchiveLimits, error)) return error;
  fs::path root;
  if (!FindUpdateRoot(job.stagingPath, job.config.requiredFiles, root, error)) return error;
  if (!VerifyStagingFolder(root, job.config.requiredFiles, error)) return error;
  const std::vector<std::string> files = ListStagedFiles(root, error);
  if (!error.empty()) return error;
  // Handed over through the shared pointer; FinishDownload reads it after the task has ended and
  // ignores it if the manifest fails.
  if (job.updateRoot) *job.updateRoot = root;
  if (!WriteManifest(job.manifestPath, files)) return "Cannot write the update manifest.";
  return std::string();
}

void UpdateController::StartDownload() {
  // Needs a finished check that found a package, since release and packageAsset are set by
  // FinishCheck.
  if (job != 0 || !release || !packageAsset) return;
  if (!config.helperAvailable) {
    ReportError(config.helperMissingMessage.empty() ? "Automatic installation is not available in this build."
                                                    : config.helperMissingMessage,
                RetryAction::Check, false);
    return;
  }
  // Removes what an earlier attempt left, so a retry never mixes old and new files.
  DiscardWorkspace();
  const auto fail = [this](const char* message) { ReportError(message, RetryAction::Download, false); };

  std::error_code ec;
  const fs::path temp = fs::temp_directory_path(ec);
  if (ec || temp.empty()) return fail("Cannot find a temporary folder for the update.");
  const int64_t millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  const std::optional<fs::path> candidate = MakeWorkspaceFolder(temp, ::getpid(), millis);
  if (!candidate) return fail("Cannot create the update workspace.");
  // Checked both ways, so neither folder may contain the other. The new folder is still empty at
  // this point, so a plain remove is enough.
  if (IsPathWithin(*candidate, config.installDir) || IsPathWithin(config.installDir, *candidate)) {
    fs::remove(*candidate, ec);
    return fail("The update workspace cannot be inside the installation.");
  }
  fs::create_directory(*candidate / "staging", ec);
  if (!ec) fs::create_directory(*candidate / "backup", ec);
  if (ec) {
    // Nothing owns the folder yet, so each failure up to here has to remove it itself.
    fs::remove_all(*candidate, ec);
    return fail("Cannot create the update workspace.");
  }

  workspacePath = *candidate;
  stagingFolder.path = workspacePath;
  // From here on the StagingFolder destructor removes the workspace if the controller goes away
  // before the hand-over.
  stagingFolder.owned = true;
  downloadPath = workspacePath / PackageFileName(packageAsset->name);
  stagingPath = workspacePath / "staging";
  backupPath = workspacePath / "backup";
  manifestPath = workspacePath / "manifest.txt";
  updateRoot = std::make_shared<fs::path>();
  // Reset before the worker starts; a value left from an earlier download would make Poll show
  // Verifying straight away.
  verifying.store(0);

  status.state = UpdateState::Downloading;
  status.progress = 0.0f;
  status.message.clear();
  status.retryOffered = false;
  job = 2;

  // The worker works on copies, so the members can change while it runs. Only updateRoot and the
  // verifying flag are shared with it.
  DownloadJob copies{config,      *packageAsset, checksumAsset, downloadPath, stagingPath, manifestPath,
                     updateRoot, &verifying};
  bool started = false;
  try {
    started = task.Start("Downloading update...",
                         [copies = std::move(copies)](Task& running) { return RunUpdateDownload(running, copies); });
  } catch (const std::exception&) {
    started = false;
  }
  if (!started) {
    job = 0;
    DiscardWorkspace();
    fail("The update download could not start.");
  }
}

void UpdateController::FinishDownload(int taskStatus, const std::string& message) {
  status.userInitiated = false;
  if (taskStatus == Succeeded && message.empty()) {
    // The new files may lie in a folder inside "staging", so the path is narrowed to the root that
    // the task found.
    if (!config.IsAppImage() && updateRoot && !updateRoot->empty()) stagingPath = *updateRoot;
    status.state = UpdateState::Ready;
    status.progress = 1.0f;
    status.message.clear();
    status.retryOffered = false;
    Log("Update downloaded and verified: " + status.newVersionText);
    return;
  }
  // Runs before the error is shown: a failed download keeps no files, and RETRY starts over in a
  // new workspace.
  DiscardWorkspace();
  ReportError(message.empty() ? "The update download failed." : message, RetryAction::Download, false);
}

void UpdateController::DiscardWorkspace() {
  // After the hand-over the update helper works from these files, so neither the folder nor its
  // paths may be touched.
  if (handedOver) return;
  if (!workspacePath.empty()) {
    std::error_code ec;
    fs::remove_all(workspacePath, ec);
  }
  workspacePath.clear();
  downloadPath.clear();
  stagingPath.clear();
  backupPath.clear();
  manifestPath.clear();
  updateRoot.reset();
  stagingFolder.path.clear();
  // Ownership ends together with the paths, which leaves the destructor nothing to remove a second
  // time.
  stagingFolder.owned = false;
}

}  // namespace lumo::update
