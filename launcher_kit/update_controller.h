// The program's self-update as the launcher drives it: the updater's configuration and address policy, and the
// controller that checks for a newer release in the background and keeps the state the update banner shows.
#pragma once

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher_kit/http_download.h"
#include "launcher_kit/update_archive.h"
#include "launcher_kit/update_journal.h"
#include "launcher_kit/release_reader.h"
#include "launcher_kit/task.h"

namespace lumo {
struct Theme;
struct Fonts;
}  // namespace lumo

namespace lumo::update {

// The updater's address rule: only "https://" (any case) to one of the hosts, on no port or on port 443, with
// no user information and no backslash before the path. A subdomain of a listed host does not pass. An entry
// that names a port itself ("127.0.0.1:8443", a local test server) allows exactly that host and port.
bool IsAllowedUrl(std::string_view url, const std::vector<std::string>& hosts);

// Everything the updater needs to know about this program. A plain value: copies carry every text and callback.
struct UpdateConfig {
  std::string currentVersion;
  std::string releaseUrl;                 // the release service's "latest release" answer (JSON)
  std::vector<std::string> allowedHosts;  // the only hosts the updater talks to
  std::string downloadUrlPrefix;          // package and checksum addresses must begin with it (when not empty)
  std::string userAgent;
  int32_t packageKind = 0;  // 0: a zip archive that the update helper installs; 1: a Linux AppImage
  std::function<std::string(const SemanticVersion&)> packageAssetName;
  std::function<std::string(const SemanticVersion&)> checksumAssetName;
  std::filesystem::path installDir;
  std::filesystem::path extraPath;
  std::filesystem::path programPath;
  std::vector<std::string> restartArguments;
  std::vector<std::string> requiredFiles;  // names an update package must contain
  bool helperAvailable = false;
  std::string helperMissingMessage;
  std::optional<std::filesystem::path> testReleaseJson;  // test mode: read the release answer from this file
  std::optional<std::string> testAssetSha256;            // test mode: the package's expected SHA-256
  std::function<void(const std::string&)> log;            // one updater log line
  // PEM file of the authorities the updater's requests trust instead of the system's; empty: the system's.
  // Peers are verified either way.
  std::string caFile;

  // IsAllowedUrl on allowedHosts, and the address begins with downloadUrlPrefix byte for byte when that is set.
  bool IsAllowedDownloadUrl(std::string_view url) const;
  bool IsAppImage() const { return packageKind == 1; }
};

// The address rule of the package and checksum files.
inline bool IsAllowedAssetUrl(const UpdateConfig& config, std::string_view url) {
  return config.IsAllowedDownloadUrl(url);
}

// The answer of the release service is read into memory up to this size.
inline constexpr int64_t kMaxReleaseResponseBytes = 4194304;
// An update package larger than this is refused: by the check from its stated size, by the download while it
// streams, and by the unpacking.
inline constexpr int64_t kMaxPackageBytes = 1073741824;
// The unpacking's limits on a downloaded package.
inline constexpr UpdateArchiveLimits kPackageArchiveLimits{1073741824, 4096, static_cast<uint64_t>(kMaxPackageBytes)};
// The update helper's file name in the installation folder and in the workspace is kUpdateHelperName
// (update_journal.h).

// The request options of every updater request: the release service's JSON headers, the updater's user agent,
// and the address rule applied to the first address and to every redirect.
HttpOptions HttpOptionsFor(const UpdateConfig& config, int32_t max_duration_ms, int64_t max_bytes);

enum class UpdateState : int32_t {
  Idle = 0,
  Checking = 1,
  UpToDate = 2,
  Available = 3,
  Downloading = 4,
  Verifying = 5,
  Ready = 6,
  Error = 7,
};

// What a retry in the Error state does.
enum class RetryAction : int32_t {
  Check = 0,
  Download = 1,
  Install = 2,
};

// The part of the controller the update banner reads.
struct UpdateStatus {
  UpdateState state = UpdateState::Idle;
  std::string currentVersionText;
  std::string newVersionText;
  std::string releasePageUrl;  // only an address that passes the address rule
  std::string packageName;
  std::string message;  // the Error state's text; empty otherwise
  std::string helperMessage;
  float progress = -1.0f;  // 0 to 1; -1 when not known
  bool helperAvailable = false;
  bool retryOffered = false;
  bool checkError = false;     // the error came from a check
  bool userInitiated = false;  // the running check was asked for by the player

  // The banner shows from Available to Error, and while a check the player asked for runs.
  bool BannerVisible() const;
  // Draws the update banner in the launcher's frame: 0 when no button was pressed, 1 UPDATE NOW, 2 RETRY,
  // 3 RESTART TO UPDATE.
  int DrawUpdateBanner(const Theme& theme, const Fonts& fonts) const;
};

// An updater message in the player's language; a message that ends in a name, a number or a reason has its
// fixed beginning translated and the rest kept.
std::string LocalizeUpdateMessage(const std::string& message);
// A text the banner shows is cut to at most this many bytes: the UI library draws a window's texts into one list
// of limited size.
inline constexpr size_t kMaxBannerTextBytes = 240;
// At most kMaxBannerTextBytes of a text, cut before a whole character and then ended by "...".
std::string BannerText(std::string_view text);
// The banner's width on a viewport of this width at this scale.
float UpdateBannerWidth(float viewportWidth, float scale);
// The banner's line while downloading: the whole percentage, rounded half up, or no number while unknown.
std::string DownloadingText(float progress);

// The update workspace a download made; removed with its contents when owned and the holder goes away. The
// hand-over disowns it: from then on it belongs to the update helper.
struct StagingFolder {
  StagingFolder() = default;
  ~StagingFolder();
  StagingFolder(const StagingFolder&) = delete;
  StagingFolder& operator=(const StagingFolder&) = delete;

  std::filesystem::path path;
  bool owned = false;
};

class UpdateController {
 public:
  // Filled by the check job on the worker thread; read on the UI thread only after the job has been joined.
  struct CheckOutcome {
    std::optional<ReleaseInfo> release;
    std::optional<ReleaseAsset> packageAsset;
    std::optional<ReleaseAsset> checksumAsset;
    bool skipped = false;  // draft, flagged pre-release, or a version with pre-release identifiers
    bool notNewer = false;
    bool found = false;  // an installable update: packageAsset is set
  };

  // Removes staging folders that earlier runs left in the temporary folder for more than a day, and reads the
  // running build's version; without a readable version the controller never checks. An update the helper did not
  // apply (its outcome in the environment), one left unsettled in the installation, or one being applied by
  // another process right now, is shown in the banner from the start; while one is unsettled or being applied the
  // controller never checks.
  explicit UpdateController(UpdateConfig config);
  ~UpdateController();
  UpdateController(const UpdateController&) = delete;
  UpdateController& operator=(const UpdateController&) = delete;

  // Starts a background check from Idle or Error; ignored in every other state and while a job runs. Without a
  // release address (and outside the test mode) a check the player asked for reports that updates are not
  // configured; the launcher's own check does nothing.
  void StartCheck(bool userInitiated);
  // Downloads, verifies and stages the package the last check chose, in a fresh workspace in the system's
  // temporary folder. Failures go into the status.
  void StartDownload();
  // Takes the ended download's result (the task's final state and message).
  void FinishDownload(int taskStatus, const std::string& message);
  // Removes the workspace and forgets its paths; never once the update helper has been started.
  void DiscardWorkspace();
  // In Ready, or in Error after a failed hand-over: hands the staged update to the update helper, which replaces
  // the installed files once this program has ended and starts it again. True when the helper was started.
  bool ApplyUpdate();
  // The retry of the Error state: the check, the download or the hand-over again. True only when it started the
  // update helper.
  bool Retry();
  // Once per frame on the UI thread: follows the running job and collects it when it has ended.
  void Poll();
  // Takes the ended check's result (the task's final state and message).
  void FinishCheck(int taskStatus, const std::string& message);
  // A failed check: shown to the player only when the player asked for it.
  void FailCheck(const std::string& message, bool userInitiated);
  void ReportError(const std::string& message, RetryAction action, bool checkError);

  // Destroyed in reverse order: the assets, the release and the outcome go first, then the task joins its worker,
  // then the staging folder is removed.
  UpdateConfig config;
  std::optional<SemanticVersion> localVersion;
  UpdateStatus status;
  StagingFolder stagingFolder;
  Task task;
  int32_t job = 0;  // 0 none, 1 check, 2 download
  RetryAction retryAction = RetryAction::Check;
  std::shared_ptr<CheckOutcome> checkOutcome;
  std::optional<ReleaseInfo> release;
  std::optional<ReleaseAsset> packageAsset;
  std::optional<ReleaseAsset> checksumAsset;
  // The download's workspace and what lies in it.
  std::filesystem::path workspacePath;
  std::filesystem::path downloadPath;
  std::filesystem::path stagingPath;  // after a good download: the folder inside it that holds the new files
  std::filesystem::path backupPath;
  std::filesystem::path manifestPath;
  std::shared_ptr<std::filesystem::path> updateRoot;  // set by the download task before it returns
  std::atomic<int32_t> verifying{0};                  // set by the download task once the digest matched
  bool handedOver = false;
  bool noticeHeld = false;     // the banner shows what became of the last update until the player moves on
  bool updateBlocked = false;  // an earlier update of the installation is not settled

 private:
  void Log(const std::string& text) const;
};

// The body of a check: fetches the latest release (or reads the test fixture), parses it and decides whether it
// is an installable update for the local version. Writes only to the outcome. Empty on success, whatever it
// found; otherwise the reason the check failed.
std::string RunReleaseCheck(Task& task, const UpdateConfig& config, const SemanticVersion& localVersion,
                            UpdateController::CheckOutcome& outcome);

// What the download task works on: its own copies, taken when it starts.
struct DownloadJob {
  UpdateConfig config;
  ReleaseAsset package;
  std::optional<ReleaseAsset> checksum;
  std::filesystem::path downloadPath;
  std::filesystem::path stagingPath;
  std::filesystem::path manifestPath;
  std::shared_ptr<std::filesystem::path> updateRoot;
  std::atomic<int32_t>* verifying = nullptr;
};

// The body of a download: settles the SHA-256 it trusts, downloads the package, checks its size and digest,
// unpacks and checks it and writes the manifest. Empty on success, otherwise the reason.
std::string RunUpdateDownload(Task& task, const DownloadJob& job);

// The SHA-256 the download trusts, in lower case: the test digest, else the package's published digest, else the
// one its checksum file gives (fetched and checked against the file's own digest when it has one). Nothing, with
// error set, when none can be trusted.
std::optional<std::string> ChooseTrustedDigest(Task& task, const DownloadJob& job, std::string& error);

// The file name the package is saved under in the workspace: "update" and the package's extension when that is
// short and plain, else "update.bin".
std::string PackageFileName(std::string_view packageName);

// Creates a new update workspace in the temporary folder, for this user only: "lumo-update-" + process id + "-" +
// milliseconds + "-" and six characters chosen when it is made. Nothing when it cannot be created.
std::optional<std::filesystem::path> MakeWorkspaceFolder(const std::filesystem::path& temp, int64_t processId,
                                                         int64_t millis);

// The manifest's text: each path followed by a line feed.
std::string ManifestText(const std::vector<std::string>& files);

}  // namespace lumo::update
