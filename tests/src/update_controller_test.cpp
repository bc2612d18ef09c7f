#include "launcher_kit/update_controller.h"

#include <gtest/gtest.h>

#include <atomic>
#include <boost/asio.hpp>
#include <boost/asio/ssl.hpp>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>
#include <optional>
#include <vector>

#include "launcher_kit/update_job.h"
#include "launcher_kit/update_journal.h"
#include "tests/src/support/release_server.h"
#include "tests/src/support/scoped_env.h"
#include "tests/src/support/temp_folder.h"

namespace lumo::update {
namespace {

namespace asio = boost::asio;
namespace fs = std::filesystem;
using pugil::testing::ReleaseServer;
using pugil::testing::ScopedTempDir;
using pugil::testing::TempFolder;
using pugil::testing::WriteFile;

std::string Asset(const std::string& name, const std::string& url, int64_t size) {
  return R"({"name":")" + name + R"(","browser_download_url":")" + url + R"(","size":)" + std::to_string(size) + "}";
}

class UpdateControllerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(server_.Start(), ""); }

  // A configuration as the program builds it, aimed at the test server.
  UpdateConfig Config(const std::string& version = "0.4.0") {
    UpdateConfig config;
    config.currentVersion = version;
    config.releaseUrl = server_.Url("/repos/owner/repo/releases/latest");
    config.allowedHosts = {"api.example.com", server_.authority()};
    config.downloadUrlPrefix = server_.Url("/owner/repo/releases/download/");
    config.userAgent = "PugilonHD-Updater/0.4.0";
    config.packageAssetName = [](const SemanticVersion& v) { return "Pkg-v" + v.CoreString() + ".zip"; };
    config.checksumAssetName = [](const SemanticVersion& v) { return "Pkg-v" + v.CoreString() + ".sha256"; };
    config.helperAvailable = true;
    config.caFile = server_.ca_file();
    config.log = [lines = lines_](const std::string& text) { lines->push_back("Updater: " + text); };
    return config;
  }

  std::string Download(const std::string& file) const {
    return server_.Url("/owner/repo/releases/download/v0.5.0/" + file);
  }

  std::string Release(const std::string& tag, const std::string& assets, const std::string& extra = "") const {
    return R"({"tag_name":")" + tag + R"(","html_url":")" + server_.Url("/owner/repo/releases/" + tag) + R"(")" +
           extra + R"(,"assets":[)" + assets + "]}";
  }

  std::string GoodRelease() const {
    return Release("v0.5.0", Asset("Pkg-v0.5.0.zip", Download("Pkg-v0.5.0.zip"), 1234) + "," +
                                 Asset("Pkg-v0.5.0.sha256", Download("Pkg-v0.5.0.sha256"), 90));
  }

  void Serve(const std::string& body) { server_.Set("/repos/owner/repo/releases/latest", {200, body, {}, nullptr}); }

  // Polls as the launcher does, once a frame, until the job has been collected.
  static void RunToEnd(UpdateController& controller) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (controller.job != 0 && std::chrono::steady_clock::now() < deadline) {
      controller.Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(controller.job, 0) << "the check did not end";
  }

  ScopedTempDir temp_;
  ReleaseServer server_;
  std::shared_ptr<std::vector<std::string>> lines_ = std::make_shared<std::vector<std::string>>();
};

TEST_F(UpdateControllerTest, AnUnreadableLocalVersionDisablesTheCheck) {
  UpdateController controller(Config("dev"));
  EXPECT_EQ(controller.status.state, UpdateState::Error);
  EXPECT_EQ(controller.status.message, "This build's version could not be read.");
  EXPECT_FALSE(controller.status.retryOffered);
  EXPECT_FALSE(controller.status.checkError);
  EXPECT_EQ(controller.status.currentVersionText, "dev");
  EXPECT_EQ(*lines_, std::vector<std::string>{"Updater: Update check disabled: invalid local version"});
  controller.StartCheck(true);
  EXPECT_EQ(controller.job, 0);
  EXPECT_EQ(controller.status.state, UpdateState::Error);
  EXPECT_TRUE(server_.Heads().empty());
}

// After an update the helper did not apply, the restarted launcher's banner says what happened and what to do,
// and its own check leaves that in place until the player presses RETRY.
TEST_F(UpdateControllerTest, AnUpdateTheHelperDidNotApplyIsShownInTheBanner) {
  Serve(GoodRelease());
  const std::string said =
      "The update could not be installed and the program is as it was. Press RETRY to try again. (Cannot write a.)";
  std::optional<UpdateController> controller;
  {
    pugil::testing::ScopedEnv outcome(kUpdateOutcomeVariable, said);
    controller.emplace(Config());
    EXPECT_EQ(std::getenv(kUpdateOutcomeVariable), nullptr) << "the program's children would see it again";
  }
  EXPECT_TRUE(controller->status.BannerVisible());
  EXPECT_EQ(controller->status.state, UpdateState::Error);
  EXPECT_EQ(controller->status.message, said);
  EXPECT_FALSE(controller->status.checkError);
  EXPECT_TRUE(controller->status.retryOffered);
  controller->StartCheck(false);
  EXPECT_EQ(controller->job, 0);
  EXPECT_EQ(controller->status.message, said);
  controller->StartCheck(true);  // RETRY
  RunToEnd(*controller);
  EXPECT_EQ(controller->status.state, UpdateState::Available);
}

// An earlier update left unsettled in the installation: the banner says so and no update is offered.
TEST_F(UpdateControllerTest, AnUnsettledEarlierUpdateIsShownAndBlocksUpdates) {
  Serve(GoodRelease());
  TempFolder install;
  fs::create_directories(install / kRecoveryFolderName / "backup");
  UpdateConfig config = Config();
  config.installDir = install.path();
  UpdateController controller(config);
  EXPECT_TRUE(controller.status.BannerVisible());
  EXPECT_EQ(controller.status.message, kUnsettledUpdateMessage);
  EXPECT_LE(std::string(kUnsettledUpdateMessage).size(), kMaxBannerTextBytes);
  EXPECT_FALSE(controller.status.retryOffered);
  controller.StartCheck(false);
  controller.StartCheck(true);
  EXPECT_EQ(controller.job, 0);
  EXPECT_TRUE(server_.Heads().empty());
  // Settled, the next start checks as ever.
  fs::remove_all(install / kRecoveryFolderName);
  UpdateController next(config);
  next.StartCheck(false);
  RunToEnd(next);
  EXPECT_EQ(next.status.state, UpdateState::Available);
}

// An earlier update that cannot be undone for what it lost or for what stands among its backups: the banner says
// which file and what stands where, and what the player can do.
TEST_F(UpdateControllerTest, AnUnsettledUpdateSaysWhatStandsInTheWay) {
  TempFolder install;
  WriteFile(install / "data.txt", "new");
  UpdateJournal journal{JournalState::BackedUp, {{"data.txt", true}, {"other.txt", true}}, {}};
  journal.checked = true;
  fs::create_directories(RecoveryFolder(install.path()));
  std::string error;
  ASSERT_TRUE(WriteUpdateJournal(install.path(), journal, error)) << error;
  UpdateConfig config = Config();
  config.installDir = install.path();
  const std::string lost = std::string(kLostBackupsMessage) + " (data.txt)";
  EXPECT_EQ(UpdateController(config).status.message, lost);
  EXPECT_LE(lost.size(), kMaxBannerTextBytes);
  // Its backup back, but a link stands among the backups.
  WriteFile(RecoveryBackupPath(install.path(), "data.txt"), "old");
  fs::create_symlink(install / "data.txt", RecoveryBackupPath(install.path(), "linked.txt"));
  const std::string foreign =
      std::string(kForeignBackupMessage) + " (a link at lumo-update-recovery/backup/linked.txt)";
  EXPECT_EQ(UpdateController(config).status.message, foreign);
  EXPECT_LE(foreign.size(), kMaxBannerTextBytes);
  EXPECT_FALSE(UpdateController(config).status.retryOffered);
}

// Started while the update helper applies an update (it holds the installation's lock), the banner says that an
// update is being installed, not that an earlier one could not be undone; and no update is offered meanwhile.
TEST_F(UpdateControllerTest, AnUpdateBeingAppliedRightNowIsToldAsSuch) {
  Serve(GoodRelease());
  TempFolder install;
  fs::create_directories(install / kRecoveryFolderName / "backup");
  UpdateConfig config = Config();
  config.installDir = install.path();
  {
    InstallationLock applying;
    ASSERT_TRUE(applying.TryLock(install.path()));
    UpdateController controller(config);
    EXPECT_TRUE(controller.status.BannerVisible());
    EXPECT_EQ(controller.status.message, kUpdateRunningMessage);
    EXPECT_LE(std::string(kUpdateRunningMessage).size(), kMaxBannerTextBytes);
    EXPECT_FALSE(controller.status.retryOffered);
    controller.StartCheck(true);
    EXPECT_EQ(controller.job, 0);
    EXPECT_TRUE(server_.Heads().empty());
  }
  // The apply ended with its folder still there: that one is unsettled.
  UpdateController after(config);
  EXPECT_EQ(after.status.message, kUnsettledUpdateMessage);
  // And the controller's own look at the lock leaves it free for the helper.
  InstallationLock helper;
  EXPECT_TRUE(helper.TryLock(install.path()));
}

TEST_F(UpdateControllerTest, FindsANewerReleaseOverHttps) {
  Serve(GoodRelease());
  UpdateConfig config = Config();
  config.helperAvailable = false;
  config.helperMissingMessage = "no helper";
  UpdateController controller(std::move(config));
  EXPECT_EQ(controller.status.state, UpdateState::Idle);
  EXPECT_FALSE(controller.status.helperAvailable);
  EXPECT_EQ(controller.status.helperMessage, "no helper");

  controller.StartCheck(false);
  EXPECT_EQ(controller.status.state, UpdateState::Checking);
  EXPECT_EQ(controller.job, 1);
  RunToEnd(controller);

  EXPECT_EQ(controller.status.state, UpdateState::Available);
  EXPECT_EQ(controller.status.newVersionText, "0.5.0");
  EXPECT_EQ(controller.status.packageName, "Pkg-v0.5.0.zip");
  EXPECT_EQ(controller.status.releasePageUrl, server_.Url("/owner/repo/releases/v0.5.0"));
  EXPECT_TRUE(controller.status.message.empty());
  EXPECT_EQ(controller.status.progress, -1.0f);
  ASSERT_TRUE(controller.release && controller.packageAsset && controller.checksumAsset);
  EXPECT_EQ(controller.release->tag, "v0.5.0");
  EXPECT_EQ(controller.packageAsset->size, 1234);
  EXPECT_EQ(controller.checksumAsset->name, "Pkg-v0.5.0.sha256");
  EXPECT_EQ(controller.checkOutcome, nullptr);
  EXPECT_EQ(*lines_, std::vector<std::string>{"Updater: Update available: 0.5.0 (current 0.4.0)"});

  // One request, with the updater's own headers.
  const auto heads = server_.Heads();
  ASSERT_EQ(heads.size(), 1u);
  EXPECT_EQ(heads[0].rfind("GET /repos/owner/repo/releases/latest HTTP/1.1\r\n", 0), 0u) << heads[0];
  EXPECT_NE(heads[0].find("User-Agent: PugilonHD-Updater/0.4.0\r\n"), std::string::npos) << heads[0];
  EXPECT_NE(heads[0].find("Accept: application/vnd.github+json\r\n"), std::string::npos) << heads[0];
  EXPECT_NE(heads[0].find("X-GitHub-Api-Version: 2022-11-28\r\n"), std::string::npos) << heads[0];

  // Available is final for this launcher: no second check.
  controller.StartCheck(true);
  EXPECT_EQ(controller.job, 0);
  EXPECT_EQ(controller.status.state, UpdateState::Available);
}

TEST_F(UpdateControllerTest, AReleasePageOffTheAllowedHostsIsNotShown) {
  Serve(R"({"tag_name":"v0.5.0","html_url":"https://evil.example.org/page","assets":[)" +
        Asset("Pkg-v0.5.0.zip", Download("Pkg-v0.5.0.zip"), 10) + "]}");
  UpdateController controller(Config());
  controller.StartCheck(false);
  RunToEnd(controller);
  EXPECT_EQ(controller.status.state, UpdateState::Available);
  EXPECT_EQ(controller.status.releasePageUrl, "");
  EXPECT_FALSE(controller.checksumAsset);  // none published: still offered
}

TEST_F(UpdateControllerTest, NoNewerReleaseIsUpToDate) {
  Serve(Release("v0.4.0", Asset("Pkg-v0.4.0.zip", Download("Pkg-v0.4.0.zip"), 10)));
  UpdateController controller(Config());
  controller.StartCheck(false);
  RunToEnd(controller);
  EXPECT_EQ(controller.status.state, UpdateState::UpToDate);
  ASSERT_TRUE(controller.release);
  EXPECT_FALSE(controller.packageAsset);
  EXPECT_EQ(*lines_, std::vector<std::string>{"Updater: No update available"});
  controller.StartCheck(true);
  EXPECT_EQ(controller.job, 0);
  EXPECT_EQ(controller.status.state, UpdateState::UpToDate);
}

TEST_F(UpdateControllerTest, AnAutomaticCheckThatFailsLeavesOnlyALogLine) {
  server_.Set("/repos/owner/repo/releases/latest", {503, "busy", {}, nullptr});
  UpdateController controller(Config());
  controller.StartCheck(false);
  RunToEnd(controller);
  EXPECT_EQ(controller.status.state, UpdateState::Idle);
  EXPECT_TRUE(controller.status.message.empty());
  EXPECT_FALSE(controller.status.retryOffered);
  EXPECT_EQ(*lines_, std::vector<std::string>{"Updater: Update check failed: The server answered 503."});
}

TEST_F(UpdateControllerTest, ACheckThePlayerStartedReportsItsFailure) {
  // No server listens on this port: as good as no network.
  UpdateConfig config = Config();
  config.releaseUrl = "https://127.0.0.1:1/latest";
  config.allowedHosts.push_back("127.0.0.1:1");
  UpdateController controller(std::move(config));
  controller.StartCheck(true);
  EXPECT_TRUE(controller.status.userInitiated);
  RunToEnd(controller);
  EXPECT_EQ(controller.status.state, UpdateState::Error);
  EXPECT_EQ(controller.status.message, "Could not reach the server. Check your internet connection and try again.");
  EXPECT_TRUE(controller.status.retryOffered);
  EXPECT_TRUE(controller.status.checkError);
  EXPECT_FALSE(controller.status.userInitiated);
  EXPECT_EQ(controller.retryAction, RetryAction::Check);
  EXPECT_EQ(controller.status.progress, -1.0f);
  EXPECT_EQ(*lines_, std::vector<std::string>{"Updater: Update error: " + controller.status.message});

  // From Error a new check may start, and it clears the error while it runs.
  controller.StartCheck(true);
  EXPECT_EQ(controller.status.state, UpdateState::Checking);
  EXPECT_TRUE(controller.status.message.empty());
  EXPECT_FALSE(controller.status.retryOffered);
  EXPECT_FALSE(controller.status.checkError);
  RunToEnd(controller);
}

TEST_F(UpdateControllerTest, TheServersCertificateIsVerified) {
  // Without the test authority the server is a stranger, and the check must not read its answer.
  Serve(GoodRelease());
  UpdateConfig config = Config();
  config.caFile.clear();
  UpdateController controller(std::move(config));
  controller.StartCheck(true);
  RunToEnd(controller);
  EXPECT_EQ(controller.status.state, UpdateState::Error);
  EXPECT_EQ(controller.status.message, "Could not reach the server. Check your internet connection and try again.");
  EXPECT_FALSE(controller.release);
}

TEST_F(UpdateControllerTest, ARedirectOffTheAllowedHostsEndsTheCheck) {
  server_.Set("/repos/owner/repo/releases/latest",
              {302, "", {"Location: https://elsewhere.example.org/latest"}, nullptr});
  UpdateController controller(Config());
  controller.StartCheck(true);
  RunToEnd(controller);
  EXPECT_EQ(controller.status.message, "The download address is not allowed.");
  EXPECT_EQ(server_.Heads().size(), 1u);
}

TEST_F(UpdateControllerTest, AnOversizedAnswerIsRefused) {
  Serve(GoodRelease() + std::string(kMaxReleaseResponseBytes, ' '));
  UpdateController controller(Config());
  controller.StartCheck(true);
  RunToEnd(controller);
  EXPECT_EQ(controller.status.state, UpdateState::Error);
  EXPECT_EQ(controller.status.message, "The server sent more data than expected.");
}

TEST_F(UpdateControllerTest, StartCheckIsIgnoredWhileACheckRuns) {
  auto hold = std::make_shared<std::atomic<bool>>(true);
  server_.Set("/repos/owner/repo/releases/latest", {200, GoodRelease(), {}, hold});
  UpdateController controller(Config());
  controller.StartCheck(false);
  for (int i = 0; i < 20; ++i) {
    controller.Poll();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(controller.status.state, UpdateState::Checking);
  EXPECT_EQ(controller.job, 1);
  const auto outcome = controller.checkOutcome;
  controller.StartCheck(true);
  EXPECT_EQ(controller.checkOutcome, outcome);
  EXPECT_FALSE(controller.status.userInitiated);
  hold->store(false);
  RunToEnd(controller);
  EXPECT_EQ(controller.status.state, UpdateState::Available);
  EXPECT_EQ(server_.Heads().size(), 1u);
}

TEST_F(UpdateControllerTest, ClosingDuringACheckCancelsIt) {
  auto hold = std::make_shared<std::atomic<bool>>(true);
  server_.Set("/repos/owner/repo/releases/latest", {200, GoodRelease(), {}, hold});
  std::weak_ptr<UpdateController::CheckOutcome> outcome;
  {
    UpdateController controller(Config());
    controller.StartCheck(false);
    outcome = controller.checkOutcome;
    std::thread release_later([hold] {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      hold->store(false);
    });
    release_later.detach();
  }
  // The worker has been joined and both sides have let go of the outcome.
  EXPECT_TRUE(outcome.expired());
}

TEST_F(UpdateControllerTest, ACancelledCheckWithoutMessageFails) {
  UpdateController controller(Config());
  controller.status.userInitiated = true;
  controller.checkOutcome = std::make_shared<UpdateController::CheckOutcome>();
  controller.FinishCheck(Cancelled, "");
  EXPECT_EQ(controller.status.state, UpdateState::Error);
  EXPECT_EQ(controller.status.message, "The update check failed.");
  EXPECT_TRUE(controller.status.checkError);
  EXPECT_EQ(controller.checkOutcome, nullptr);

  // A finished task whose outcome has no release is a failure too.
  controller.status.userInitiated = true;
  controller.checkOutcome = std::make_shared<UpdateController::CheckOutcome>();
  controller.FinishCheck(Succeeded, "");
  EXPECT_EQ(controller.status.message, "The update check failed.");
  controller.FinishCheck(Succeeded, "");  // no outcome at all
  EXPECT_EQ(controller.status.state, UpdateState::Idle);
  EXPECT_EQ(lines_->back(), "Updater: Update check failed: The update check failed.");
}

TEST_F(UpdateControllerTest, ReportErrorKeepsTheRetryAction) {
  UpdateController controller(Config());
  controller.status.userInitiated = true;
  controller.ReportError("The update download failed.", RetryAction::Download, false);
  EXPECT_EQ(controller.status.state, UpdateState::Error);
  EXPECT_EQ(controller.status.message, "The update download failed.");
  EXPECT_EQ(controller.retryAction, RetryAction::Download);
  EXPECT_TRUE(controller.status.retryOffered);
  EXPECT_FALSE(controller.status.checkError);
  EXPECT_FALSE(controller.status.userInitiated);
  EXPECT_EQ(lines_->back(), "Updater: Update error: The update download failed.");
}

TEST_F(UpdateControllerTest, StaleStagingFoldersAreRemovedAtStart) {
  const auto now = fs::file_time_type::clock::now();
  const fs::path old_folder = temp_.path() / "lumo-update-old";
  const fs::path young_folder = temp_.path() / "lumo-update-young";
  const fs::path old_file = temp_.path() / "lumo-update-file";
  const fs::path other_folder = temp_.path() / "other-update-old";
  const fs::path target = temp_.path() / "target";
  const fs::path link = temp_.path() / "lumo-update-link";
  fs::create_directories(old_folder / "inner");
  TempFolder::Write((old_folder / "inner" / "f").string(), "x");
  fs::create_directory(young_folder);
  fs::create_directory(other_folder);
  fs::create_directory(target);
  TempFolder::Write((target / "keep").string(), "x");
  TempFolder::Write(old_file.string(), "x");
  fs::create_directory_symlink(target, link);
  for (const fs::path& p : {old_folder, other_folder, target}) fs::last_write_time(p, now - std::chrono::hours(25));
  fs::last_write_time(old_file, now - std::chrono::hours(25));
  fs::last_write_time(young_folder, now - std::chrono::hours(23));

  UpdateController controller(Config());
  EXPECT_FALSE(fs::exists(old_folder));
  EXPECT_TRUE(fs::exists(young_folder));
  EXPECT_TRUE(fs::exists(old_file));
  EXPECT_TRUE(fs::exists(other_folder));
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_TRUE(fs::exists(target / "keep"));
}

TEST_F(UpdateControllerTest, AnOwnedStagingFolderGoesWithTheController) {
  const fs::path owned = temp_.path() / "lumo-update-owned";
  const fs::path borrowed = temp_.path() / "lumo-update-borrowed";
  fs::create_directories(owned / "sub");
  fs::create_directories(borrowed);
  {
    UpdateController controller(Config());
    controller.stagingFolder.path = owned;
    controller.stagingFolder.owned = true;
  }
  {
    UpdateController controller(Config());
    controller.stagingFolder.path = borrowed;
  }
  EXPECT_FALSE(fs::exists(owned));
  EXPECT_TRUE(fs::exists(borrowed));
}

// ---- The check itself, on release fixtures ----

struct CheckCase {
  const char* name;
  std::string local;
  std::string release;  // JSON, with {D} standing for the download prefix and {S} for the server
  std::string error;
  bool skipped, not_newer, found, checksum;
};

void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

class ReleaseCheck : public UpdateControllerTest, public ::testing::WithParamInterface<CheckCase> {
 protected:
  std::string Expand(std::string text) const {
    for (size_t at; (at = text.find("{D}")) != std::string::npos;) {
      text.replace(at, 3, server_.Url("/owner/repo/releases/download/"));
    }
    for (size_t at; (at = text.find("{S}")) != std::string::npos;) text.replace(at, 3, server_.authority());
    return text;
  }
};

std::string A(const std::string& name, const std::string& url, int64_t size) { return Asset(name, url, size); }

const std::string kPkg = A("Pkg-v0.5.0.zip", "{D}v0.5.0/Pkg-v0.5.0.zip", 100);
const std::string kSum = A("Pkg-v0.5.0.sha256", "{D}v0.5.0/Pkg-v0.5.0.sha256", 80);

TEST_P(ReleaseCheck, DecidesFromTheFixture) {
  const CheckCase& c = GetParam();
  const TempFolder fixtures;
  const std::string file = fixtures.File("release.json");
  TempFolder::Write(file, Expand(c.release));
  UpdateConfig config = Config(c.local);
  config.testReleaseJson = file;
  config.releaseUrl = "http://not.used.example/";  // a fixture replaces the request and its address check

  Task task;
  UpdateController::CheckOutcome outcome;
  const auto local = SemanticVersion::Parse(c.local);
  ASSERT_TRUE(local);
  EXPECT_EQ(RunReleaseCheck(task, config, *local, outcome), c.error);
  EXPECT_EQ(outcome.skipped, c.skipped);
  EXPECT_EQ(outcome.notNewer, c.not_newer);
  EXPECT_EQ(outcome.found, c.found);
  // What the check had settled before it failed stays in the outcome.
  const bool package_chosen = c.found || c.error == "The checksum address is not secure.";
  EXPECT_EQ(outcome.packageAsset.has_value(), package_chosen);
  EXPECT_EQ(outcome.checksumAsset.has_value(), c.checksum);
  EXPECT_TRUE(server_.Heads().empty());
}

std::string Rel(const std::string& tag, const std::string& assets, const std::string& extra = "") {
  return R"({"tag_name":")" + tag + R"(")" + extra + R"(,"assets":[)" + assets + "]}";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ReleaseCheck,
    ::testing::Values(
        CheckCase{"Newer", "0.4.0", Rel("v0.5.0", kPkg + "," + kSum), "", false, false, true, true},
        CheckCase{"NoChecksumAsset", "0.4.0", Rel("v0.5.0", kPkg), "", false, false, true, false},
        CheckCase{"Draft", "0.4.0", Rel("v0.5.0", kPkg, R"(,"draft":true)"), "", true, false, false, false},
        CheckCase{"FlaggedPreRelease", "0.4.0", Rel("v0.5.0", kPkg, R"(,"prerelease":true)"), "", true, false, false,
                  false},
        CheckCase{"ReleaseCandidateTag", "0.4.0", Rel("v0.5.0-rc.1", kPkg), "", true, false, false, false},
        CheckCase{"SameVersion", "0.5.0", Rel("v0.5.0", kPkg), "", false, true, false, false},
        CheckCase{"SameVersionOtherBuild", "0.5.0+local", Rel("v0.5.0+ci.7", kPkg), "", false, true, false, false},
        CheckCase{"Older", "0.6.0", Rel("v0.5.0", kPkg), "", false, true, false, false},
        CheckCase{"LocalPreRelease", "0.5.0-rc.2", Rel("v0.5.0", kPkg), "", false, false, true, false},
        CheckCase{"PackageMissing", "0.4.0", Rel("v0.5.0", A("pkg-v0.5.0.zip", "{D}v0.5.0/p.zip", 1)),
                  "The latest release does not include Pkg-v0.5.0.zip.", false, false, false, false},
        CheckCase{"PackageOutsidePrefix", "0.4.0",
                  Rel("v0.5.0", A("Pkg-v0.5.0.zip", "https://{S}/other/repo/releases/download/p.zip", 1)),
                  "The update package address is not secure.", false, false, false, false},
        CheckCase{"PackageOffTheHosts", "0.4.0",
                  Rel("v0.5.0", A("Pkg-v0.5.0.zip", "https://evil.example.org/p.zip", 1)),
                  "The update package address is not secure.", false, false, false, false},
        CheckCase{"PackageOverHttp", "0.4.0", Rel("v0.5.0", A("Pkg-v0.5.0.zip", "http://{S}/owner/p.zip", 1)),
                  "The update package address is not secure.", false, false, false, false},
        CheckCase{"PackageEmpty", "0.4.0", Rel("v0.5.0", A("Pkg-v0.5.0.zip", "{D}p.zip", 0)),
                  "The update package has an invalid size.", false, false, false, false},
        CheckCase{"PackageTooLarge", "0.4.0", Rel("v0.5.0", A("Pkg-v0.5.0.zip", "{D}p.zip", 1073741825)),
                  "The update package has an invalid size.", false, false, false, false},
        CheckCase{"PackageLargest", "0.4.0", Rel("v0.5.0", A("Pkg-v0.5.0.zip", "{D}p.zip", 1073741824)), "", false,
                  false, true, false},
        CheckCase{"ChecksumOffTheHosts", "0.4.0",
                  Rel("v0.5.0", kPkg + "," + A("Pkg-v0.5.0.sha256", "https://evil.example.org/s", 1)),
                  "The checksum address is not secure.", false, false, false, false},
        CheckCase{"FirstOfTwoPackagesCounts", "0.4.0",
                  Rel("v0.5.0", A("Pkg-v0.5.0.zip", "{D}a.zip", 5) + "," + A("Pkg-v0.5.0.zip", "https://evil/", 5)),
                  "", false, false, true, false},
        CheckCase{"NotJson", "0.4.0", "<html>", "invalid JSON number", false, false, false, false},
        CheckCase{"BadTag", "0.4.0", Rel("latest", kPkg), "The release tag is not a semantic version: latest.", false,
                  false, false, false}),
    [](const ::testing::TestParamInfo<CheckCase>& info) { return std::string(info.param.name); });

TEST_F(UpdateControllerTest, CheckNeedsThePackageName) {
  const TempFolder fixtures;
  TempFolder::Write(fixtures.File("r.json"), Release("v0.5.0", ""));
  UpdateConfig config = Config();
  config.testReleaseJson = fixtures.File("r.json");
  Task task;
  for (int variant = 0; variant < 2; ++variant) {
    config.packageAssetName = variant ? std::function<std::string(const SemanticVersion&)>(
                                            [](const SemanticVersion&) { return std::string(); })
                                      : nullptr;
    UpdateController::CheckOutcome outcome;
    EXPECT_EQ(RunReleaseCheck(task, config, *SemanticVersion::Parse("0.4.0"), outcome),
              "The updater has no package name for this build.");
    EXPECT_TRUE(outcome.release);  // what was read stays in the outcome
  }
}

TEST_F(UpdateControllerTest, FixtureLimits) {
  const TempFolder fixtures;
  UpdateConfig config = Config();
  Task task;
  const auto local = *SemanticVersion::Parse("0.4.0");
  UpdateController::CheckOutcome outcome;

  config.testReleaseJson = fixtures.File("missing.json");
  EXPECT_EQ(RunReleaseCheck(task, config, local, outcome), "Cannot read the release fixture.");

  const std::string release = Release("v0.4.0", "");
  TempFolder::Write(fixtures.File("full.json"), release + std::string(kMaxReleaseResponseBytes - release.size(), '\n'));
  config.testReleaseJson = fixtures.File("full.json");
  EXPECT_EQ(RunReleaseCheck(task, config, local, outcome), "");
  EXPECT_TRUE(outcome.notNewer);

  TempFolder::Write(fixtures.File("over.json"),
                    release + std::string(kMaxReleaseResponseBytes - release.size() + 1, '\n'));
  config.testReleaseJson = fixtures.File("over.json");
  UpdateController::CheckOutcome over;
  EXPECT_EQ(RunReleaseCheck(task, config, local, over), "The release response is too large.");
  EXPECT_FALSE(over.release);
  EXPECT_TRUE(server_.Heads().empty());
}

TEST_F(UpdateControllerTest, TheReleaseAddressMustBeSecure) {
  Task task;
  UpdateController::CheckOutcome outcome;
  for (const std::string& url : {server_.Url("/x").replace(0, 5, "http"), std::string("https://api.example.com:8443/"),
                                 std::string("https://evil.example.org/latest")}) {
    UpdateConfig config = Config();
    config.releaseUrl = url;
    EXPECT_EQ(RunReleaseCheck(task, config, *SemanticVersion::Parse("0.4.0"), outcome),
              "The update address is not secure.")
        << url;
  }
  EXPECT_TRUE(server_.Heads().empty());
}

}  // namespace
}  // namespace lumo::update
