/*
 * Decides which addresses the updater may contact, runs the release check on a worker thread and
 * turns its result into the status that the banner draws. StartCheck gives the task its own copies
 * of the configuration and the local version plus a shared CheckOutcome, which RunReleaseCheck
 * fills in. Poll notices that the task has ended and passes its final state to FinishCheck, which
 * moves the chosen assets into the members that StartDownload later needs. The job number is
 * nonzero from the start of a task until Poll collects it, so a second job cannot begin in between
 * and Poll has to keep being called. Failed checks go through FailCheck, which either shows them
 * or only logs them.
 */
#include "launcher_kit/update_controller.h"

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <system_error>
#include <utility>

#include "launcher_kit/update_job.h"
#include "launcher_kit/update_journal.h"

namespace lumo::update {

namespace {

namespace fs = std::filesystem;

// Must stay equal to kWorkspacePrefix in update_download.cpp: the clean-up finds old workspaces by
// this beginning, so changing one side alone would leave them on the disk.
constexpr char kStagingPrefix[] = "lumo-update-";
// Staging folders older than this are left-overs of earlier runs.
constexpr std::chrono::seconds kStaleStagingAge{86400};

constexpr int32_t kCheckTimeLimitMs = 30000;

// ASCII only and independent of the locale; bytes outside A to Z pass through unchanged.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualsIgnoreAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// Compares whole entries, so an empty list refuses every host. The host passed in has no colon,
// which means an entry that names a port cannot match here.
bool ListedHost(std::string_view host, const std::vector<std::string>& hosts) {
  for (const std::string& entry : hosts) {
    if (EqualsIgnoreAsciiCase(host, entry)) return true;
  }
  return false;
}

// Best effort: an error in the listing ends the scan, an error on one entry skips that entry, and
// neither is reported.
void RemoveStaleStagingFolders() {
  std::error_code ec;
  const fs::path temp = fs::temp_directory_path(ec);
  if (ec) return;
  fs::directory_iterator it(temp, ec);
  if (ec) return;
  const auto now = fs::file_time_type::clock::now();
  for (; it != fs::directory_iterator(); it.increment(ec)) {
    if (ec) return;
    const fs::directory_entry& entry = *it;
    const std::u8string name = entry.path().filename().u8string();
    // sizeof counts the terminating zero, hence the minus one: the first 12 characters are
    // compared. A name shorter than that compares unequal and is skipped.
    if (name.compare(0, sizeof(kStagingPrefix) - 1, reinterpret_cast<const char8_t*>(kStagingPrefix)) != 0) {
      continue;
    }
    std::error_code entry_ec;
    // Never a link or junction: removing through one would reach outside the temporary folder. Only this user's
    // own folders: the temporary folder is shared.
    struct stat info {};
    if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) continue;
    const auto written = fs::last_write_time(entry.path(), entry_ec);
    // The age comes from the folder's own modification time. A folder of exactly 86400 seconds is
    // kept, and so is one dated in the future, whose age is negative.
    if (entry_ec || now - written <= kStaleStagingAge) continue;
    fs::remove_all(entry.path(), entry_ec);
  }
}

// Reads at most limit + 1 bytes, enough to tell an oversized file.
bool ReadFixture(const fs::path& path, std::string& text) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.resize(static_cast<size_t>(kMaxReleaseResponseBytes) + 1);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  // A file shorter than the buffer ends the read with the end-of-file and fail bits set, which is
  // the normal case, so only the bad bit counts as an error.
  if (in.bad()) return false;
  // Trims the buffer to what was read: a 2000-byte fixture leaves 2000 characters, an oversized
  // one leaves limit + 1.
  text.resize(static_cast<size_t>(in.gcount()));
  return true;
}

}  // namespace

bool IsAllowedUrl(std::string_view url, const std::vector<std::string>& hosts) {
  if (url.size() <= 8 || !EqualsIgnoreAsciiCase(url.substr(0, 8), "https://")) return false;
  const std::string_view rest = url.substr(8);
  // The host part ends at the first slash, question mark or hash. If there is none, find_first_of
  // returns npos and the whole rest is taken.
  const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
  if (authority.find_first_of("@\\") != std::string_view::npos) return false;
  const size_t colon = authority.find(':');
  if (colon == std::string_view::npos) return ListedHost(authority, hosts);
  if (authority.substr(colon + 1) == "443") return ListedHost(authority.substr(0, colon), hosts);
  for (const std::string& entry : hosts) {
    if (entry.find(':') != std::string::npos && EqualsIgnoreAsciiCase(authority, entry)) return true;
  }
  return false;
}

// Unlike the host comparison, the prefix comparison is case-sensitive. An address shorter than the
// prefix fails it, because substr then returns just the short address.
bool UpdateConfig::IsAllowedDownloadUrl(std::string_view url) const {
  if (!IsAllowedUrl(url, allowedHosts)) return false;
  // Without a published prefix the host rule alone decides.
  return downloadUrlPrefix.empty() || url.substr(0, downloadUrlPrefix.size()) == downloadUrlPrefix;
}

HttpOptions HttpOptionsFor(const UpdateConfig& config, int32_t max_duration_ms, int64_t max_bytes) {
  HttpOptions options;
  options.headers = {{"Accept", "application/vnd.github+json"}, {"X-GitHub-Api-Version", "2022-11-28"}};
  options.user_agent = config.userAgent;
  options.connect_timeout_ms = 15000;
  options.receive_timeout_ms = 30000;
  options.max_duration_ms = max_duration_ms;
  options.max_bytes = max_bytes;
  // RunUpdateDownload overwrites this and max_bytes once it knows the package's stated size; the
  // check and the checksum request leave both as set here.
  options.expected_bytes = 0;
  // The callback holds its own copy of the host list, so the options do not depend on the
  // configuration staying alive.
  options.is_url_allowed = [hosts = config.allowedHosts](const std::string& url) { return IsAllowedUrl(url, hosts); };
  options.ca_file = config.caFile;
  return options;
}

// The returned text says only whether the check itself worked; the outcome's flags say what it
// found. A draft or an older release therefore returns an empty text, while a newer release
// without the expected package is an error.
std::string RunReleaseCheck(Task& task, const UpdateConfig& config, const SemanticVersion& localVersion,
                            UpdateController::CheckOutcome& outcome) {
  std::string text;
  if (config.testReleaseJson) {
    if (!ReadFixture(*config.testReleaseJson, text)) return "Cannot read the release fixture.";
    // ReadFixture stops one byte past the limit, so 4194305 characters here mean that the file is
    // too large.
    if (static_cast<int64_t>(text.size()) > kMaxReleaseResponseBytes) return "The release response is too large.";
  } else {
    if (!IsAllowedUrl(config.releaseUrl, config.allowedHosts)) return "The update address is not secure.";
    const std::string error =
        HttpGet(config.releaseUrl, text, &task, HttpOptionsFor(config, kCheckTimeLimitMs, kMaxReleaseResponseBytes));
    if (!error.empty()) return error;
  }

  std::string parse_error;
  std::optional<ReleaseInfo> parsed = ParseReleaseResponse(text, parse_error);
  if (!parsed) return parse_error.empty() ? "The update response could not be read." : parse_error;
  // Stored before any decision is made, because FinishCheck treats an outcome without a release as
  // a failed check, even when the release is merely skipped or not newer.
  outcome.release = std::move(parsed);
  const ReleaseInfo& release = *outcome.release;

  if (release.isDraft || release.isPrerelease || !release.version.preRelease.empty()) {
    outcome.skipped = true;
    return std::string();
  }
  // Equal versions count as not newer: with 1.4.0 installed, a release 1.4.0 compares as 0 and
  // stops here, while 1.5.0 goes on.
  if (SemanticVersion::Compare(release.version, localVersion) <= 0) {
    outcome.notNewer = true;
    return std::string();
  }

  const std::string package_name = config.packageAssetName ? config.packageAssetName(release.version) : std::string();
  if (package_name.empty()) return "The updater has no package name for this build.";
  const ReleaseAsset* package = release.FindAsset(package_name);
  if (!package) return "The latest release does not include " + package_name + ".";
  if (!config.IsAllowedDownloadUrl(package->url)) return "The update package address is not secure.";
  if (package->size < 1 || package->size > kMaxPackageBytes) return "The update package has an invalid size.";
  outcome.packageAsset = *package;

  const std::string checksum_name =
      config.checksumAssetName ? config.checksumAssetName(release.version) : std::string();
  if (!checksum_name.empty()) {
    // A missing checksum file does not fail the check. ChooseTrustedDigest then depends on the
    // digest published with the package. A file that is present but has a refused address does
    // fail it.
    if (const ReleaseAsset* checksum = release.FindAsset(checksum_name)) {
      if (!config.IsAllowedDownloadUrl(checksum->url)) return "The checksum address is not secure.";
      outcome.checksumAsset = *checksum;
    }
  }
  // Set last, so that each earlier return leaves it false and FinishCheck never offers a
  // half-checked package.
  outcome.found = true;
  return std::string();
}

StagingFolder::~StagingFolder() {
  if (!owned || path.empty()) return;
  std::error_code ec;
  fs::remove_all(path, ec);
}

UpdateController::UpdateController(UpdateConfig config_in) : config(std::move(config_in)) {
  RemoveStaleStagingFolders();
  status.currentVersionText = config.currentVersion;
  status.helperAvailable = config.helperAvailable;
  status.helperMessage = config.helperMissingMessage;
  localVersion = SemanticVersion::Parse(config.currentVersion);
  if (!localVersion) {
    status.state = UpdateState::Error;
    status.message = "This build's version could not be read.";
    Log("Update check disabled: invalid local version");
    return;
  }
  // What the update helper says of an update it did not apply, once: the program's own children never see it.
  const char* not_applied = std::getenv(kUpdateOutcomeVariable);
  // Copied before unsetenv, which may invalidate the text that getenv returned. Afterwards the
  // pointer is only tested for null.
  const std::string outcome = not_applied ? not_applied : "";
  ::unsetenv(kUpdateOutcomeVariable);
  // Takes precedence over the helper's message. Setting updateBlocked makes StartCheck return at
  // once, even for a check the player asks for.
  if (HasUnsettledUpdate(config.installDir)) {
    // No update can be installed until the earlier one is settled: the banner says so (and what stands in the way,
    // where that can be told) and offers nothing. While another process holds the installation's lock that one is
    // simply being applied (or settled) right now.
    status.state = UpdateState::Error;
    status.message =
        IsInstallationLocked(config.installDir) ? kUpdateRunningMessage : DescribeUnsettledUpdate(config.installDir);
    status.retryOffered = false;
    noticeHeld = true;
    updateBlocked = true;
    Log("Update error: " + status.message);
  } else if (not_applied) {
    // A variable that is set but empty still means that an update was not applied, so it gets the
    // general text.
    ReportError(outcome.empty() ? "The update could not be installed." : outcome, RetryAction::Check, false);
    noticeHeld = true;
  }
}

UpdateController::~UpdateController() {
  // The worker sees the flag at its next check; the task's own destructor then waits for it.
  task.cancel_requested.store(true);
}

void UpdateController::Log(const std::string& text) const {
  // The callback is optional, and calling an empty std::function would throw.
  if (config.log) config.log(text);
}

void UpdateController::StartCheck(bool userInitiated) {
  if (!localVersion || job != 0 || updateBlocked) return;
  // The launcher's own check leaves a notice of the last start in place; the player's RETRY moves on.
  if (noticeHeld && !userInitiated) return;
  noticeHeld = false;
  if (status.state != UpdateState::Idle && status.state != UpdateState::Error) return;
  // Without a release address (and outside the test mode) there is nothing to ask.
  if (config.releaseUrl.empty() && !config.testReleaseJson) {
    Log("Update check skipped: updates are not configured for this build");
    if (userInitiated) {
      status.state = UpdateState::Error;
      status.message = "Updates are not configured for this build.";
      status.progress = -1.0f;
      status.retryOffered = false;
      status.checkError = false;
    }
    return;
  }

  status.state = UpdateState::Checking;
  status.userInitiated = userInitiated;
  status.message.clear();
  status.progress = -1.0f;
  status.retryOffered = false;
  status.checkError = false;
  retryAction = RetryAction::Check;

  // Each check gets a fresh outcome, shared with the task's closure so that it lives as long as
  // either side needs it. The worker fills it while the UI thread leaves it alone until the task
  // has ended.
  checkOutcome = std::make_shared<CheckOutcome>();
  job = 1;
  bool started = false;
  try {
    started = task.Start("Checking for updates...",
                         [config_copy = config, local = *localVersion, outcome = checkOutcome](Task& running) {
                           return RunReleaseCheck(running, config_copy, local, *outcome);
                         });
  } catch (const std::exception&) {
    started = false;
  }
  // A start that returns false and one that throws end up here alike. Without resetting job, later
  // checks and downloads would be refused.
  if (!started) {
    job = 0;
    status.userInitiated = false;
    FailCheck("The update check could not start.", userInitiated);
  }
}

void UpdateController::Poll() {
  if (job == 0) return;
  std::string message;
  const int final_state = task.Finish(&message);
  if (final_state == 0) {
    if (job == 1) {
      status.state = UpdateState::Checking;
    } else {
      // The download worker raises this flag once the digest has matched, so Verifying covers the
      // unpacking and the checks after it.
      status.state = verifying.load() ? UpdateState::Verifying : UpdateState::Downloading;
    }
    status.progress = task.Progress();
    return;
  }
  const int32_t ended = job;
  // Cleared before the result is handled, so the controller can take a new job as soon as the
  // handler has set the state.
  job = 0;
  if (ended == 1) {
    FinishCheck(final_state, message);
  } else {
    FinishDownload(final_state, message);
  }
}

void UpdateController::FinishCheck(int taskStatus, const std::string& message) {
  const bool was_user_initiated = status.userInitiated;
  status.userInitiated = false;
  std::shared_ptr<CheckOutcome> outcome = std::move(checkOutcome);
  checkOutcome.reset();

  if (taskStatus == Failed || taskStatus == Cancelled || !outcome) {
    FailCheck(message.empty() ? "The update check failed." : message, was_user_initiated);
    return;
  }
  if (!outcome->release) {
    FailCheck("The update check failed.", was_user_initiated);
    return;
  }
  release = std::move(outcome->release);

  // A skipped release looks the same to the player as no update. Dropping the assets makes
  // StartDownload return without effect, since it needs a package.
  if (outcome->skipped || outcome->notNewer || !outcome->found) {
    packageAsset.reset();
    checksumAsset.reset();
    status.state = UpdateState::UpToDate;
    status.progress = -1.0f;
    status.message.clear();
    status.retryOffered = false;
    Log("No update available");
    return;
  }

  packageAsset = std::move(outcome->packageAsset);
  checksumAsset = std::move(outcome->checksumAsset);
  status.state = UpdateState::Available;
  status.newVersionText = release->version.ToString();
  // A refused page address only leaves the link empty; the update itself is still offered.
  status.releasePageUrl = IsAllowedUrl(release->pageUrl, config.allowedHosts) ? release->pageUrl : std::string();
  status.packageName = packageAsset ? packageAsset->name : std::string();
  status.progress = -1.0f;
  status.message.clear();
  status.retryOffered = false;
  Log("Update available: " + status.newVersionText + " (current " + status.currentVersionText + ")");
}

void UpdateController::FailCheck(const std::string& message, bool userInitiated) {
  if (userInitiated) {
    ReportError(message, RetryAction::Check, true);
    return;
  }
  // Back to Idle, from where a later StartCheck can try again.
  status.state = UpdateState::Idle;
  Log("Update check failed: " + message);
}

// Always offers a retry and records what it should repeat. Errors that must not offer one, such as
// the unsettled update in the constructor, set the status fields themselves.
void UpdateController::ReportError(const std::string& message, RetryAction action, bool checkError) {
  status.state = UpdateState::Error;
  status.userInitiated = false;
  status.message = message;
  status.progress = -1.0f;
  status.retryOffered = true;
  status.checkError = checkError;
  retryAction = action;
  Log("Update error: " + message);
}

}  // namespace lumo::update
