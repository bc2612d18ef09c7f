/*
 * Hands a staged update to a separate helper process. ApplyUpdate copies the helper from the
 * installation into the workspace, writes a job file beside it and starts the copy through
 * LaunchExternalUpdater. The order matters: the workspace is released from this program's
 * ownership before the job is written, and the hand-over is marked as done only once the helper
 * has started. Retry leads a failed hand-over back into ApplyUpdate.
 */
#include "launcher_kit/update_handover.h"

#include <unistd.h>

#include <system_error>

#include "launcher_kit/update_controller.h"
#include "launcher_kit/update_paths.h"
#include "os/process.h"

namespace lumo::update {

namespace {

namespace fs = std::filesystem;

constexpr char kHelperMissing[] = "The update helper is missing from this installation.";

}  // namespace

bool LaunchExternalUpdater(const fs::path& helper, const fs::path& jobFile, std::string& error) {
  error.clear();
  // One message covers both files, so a missing job file is also told as a missing helper.
  if (!IsPlainFile(helper) || !IsPlainFile(jobFile)) {
    error = kHelperMissing;
    return false;
  }
  const int code =
      pugil::os::StartIndependentProcess({helper.string(), "--job", jobFile.string()}, jobFile.parent_path().string());
  if (code != 0) {
    error = "Could not start the program (" + std::to_string(code) + ").";
    return false;
  }
  return true;
}

bool UpdateController::ApplyUpdate() {
  const bool ready = status.state == UpdateState::Ready;
  // After a failed hand-over the state is Error and no longer Ready; without this second way in,
  // Retry would do nothing for RetryAction::Install.
  const bool failed_hand_over = status.state == UpdateState::Error && retryAction == RetryAction::Install;
  if (!ready && !failed_hand_over) return false;
  if (!config.helperAvailable) {
    status.state = UpdateState::Error;
    status.message = config.helperMissingMessage.empty() ? "Automatic installation is not available in this build."
                                                         : config.helperMissingMessage;
    status.retryOffered = false;
    return false;
  }
  const auto fail = [this](const std::string& message) {
    ReportError(message, RetryAction::Install, false);
    return false;
  };
  if (config.IsAppImage()) return fail("Automatic updates are only available in the Linux AppImage build.");

  const fs::path helper = workspacePath / kUpdateHelperName;
  std::error_code ec;
  // The empty check must come first: helper would then be a bare file name and the copy would land
  // in the current directory. ec is still clear in that case, so the message is kHelperMissing.
  if (workspacePath.empty() ||
      !fs::copy_file(config.installDir / kUpdateHelperName, helper, fs::copy_options::overwrite_existing, ec) || ec) {
    // A helper that is there but cannot be copied for want of room is not missing.
    if (IsDiskFullError(ec)) {
      // The cut-off copy is removed to give its room back; a failure to remove it does not change
      // what is reported.
      std::error_code ignored;
      fs::remove(helper, ignored);
      return fail(kDiskFullMessage);
    }
    return fail(kHelperMissing);
  }
  // The copy keeps its rights to run.
  fs::permissions(helper, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                  fs::perm_options::add, ec);

  UpdateJob update_job;
  update_job.parentPid = static_cast<uint32_t>(::getpid());
  update_job.installDir = config.installDir;
  update_job.stagingDir = stagingPath;
  update_job.backupDir = backupPath;
  update_job.manifest = manifestPath;
  update_job.restart = config.programPath;
  update_job.log = workspacePath / "lumo-updater.log";
  update_job.restartArguments = config.restartArguments;

  // From here on the workspace outlives this program, whatever happens next.
  stagingFolder.owned = false;
  const fs::path job_file = workspacePath / "job.txt";
  std::string error;
  if (!WriteUpdateJob(job_file, update_job, error)) return fail(error);
  if (!LaunchExternalUpdater(helper, job_file, error)) return fail(error);
  handedOver = true;
  Log("Update helper started");
  return true;
}

// True only when a hand-over succeeded. The download and the check are merely started here, so
// both return false.
bool UpdateController::Retry() {
  if (status.state != UpdateState::Error) return false;
  switch (retryAction) {
    case RetryAction::Install:
      return ApplyUpdate();
    case RetryAction::Download:
      StartDownload();
      return false;
    case RetryAction::Check:
      StartCheck(true);
      return false;
  }
  return false;
}

}  // namespace lumo::update
