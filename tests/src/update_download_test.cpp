/*
 * Takes an UpdateController from a chosen release through download, verification and staging to
 * the hand-over to the update helper, and checks the job file that the helper is given. The
 * fixture writes the Available state straight into the controller; StartDownload then begins a
 * job, RunToEnd polls until the job number is 0, and ApplyUpdate or Retry follows. Packages come
 * from a local test server, the installation is a temporary folder, and the config's log callback
 * collects lines in a shared list. Results are read from the controller's fields, the workspace
 * files and the requests the server saw. The tests without the fixture call the free functions
 * directly and need no server.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "launcher_kit/update_controller.h"
#include "launcher_kit/update_handover.h"
#include "os/sha256.h"
#include "tests/src/support/release_server.h"
#include "tests/src/support/temp_folder.h"
#include "tests/src/support/zip_builder.h"
#include "tests/support/case_names.h"
#include "tests/support/child_processes.h"

namespace lumo::update {
namespace {

namespace fs = std::filesystem;
using pugil::testing::ReadFile;
using pugil::testing::ReleaseServer;
using pugil::testing::ScopedTempDir;
using pugil::testing::TempFolder;
using pugil::testing::WriteFile;
using pugil::testing::WriteZip;
using pugil::testing::ZipEntry;

// Both paths lie under the downloadUrlPrefix that Config() builds from the same server.
constexpr char kPackagePath[] = "/owner/repo/releases/download/v0.5.0/Pkg-v0.5.0.zip";
constexpr char kChecksumPath[] = "/owner/repo/releases/download/v0.5.0/Pkg-v0.5.0.sha256";

// The cast to unsigned char is needed because std::toupper is undefined for negative values, which
// a plain char can hold.
std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// A controller that a check has left in Available, with a release of the test server, an installation folder
// that holds the update helper, and the package served with its checksum file.
class UpdateDownloadTest : public ::testing::Test {
 protected:
  // Start() returns an empty string on success. A failed ASSERT in SetUp makes GoogleTest skip the
  // test body, so no test runs against a server that is not there.
  void SetUp() override {
    ASSERT_EQ(server_.Start(), "");
    WriteFile(install_ / kUpdateHelperName, "#!/bin/sh\nexit 0\n");
    // The execute bit matters beyond this stub: the test that checks how the helper is started
    // writes another script over it and does not set the mode again.
    fs::permissions(install_ / kUpdateHelperName, fs::perms::owner_all);
    // The entries are deliberately out of order, so that the sorted manifest in the first test
    // shows the sorting: A.txt, assets/b.txt, pugil_hd_port.
    SetPackage({{"pugil_hd_port", "new program"}, {"assets/b.txt", "b"}, {"A.txt", "a"}});
  }

  // Serves a new package and a checksum file that agrees with it, and keeps the bytes in package_
  // for later comparison. Call it before Available(), which copies the package's size into the
  // asset; a controller made earlier keeps the old size and has to be corrected by hand.
  void SetPackage(const std::vector<ZipEntry>& entries) {
    TempFolder build;
    ASSERT_TRUE(WriteZip(build / "p.zip", entries));
    package_ = ReadFile(build / "p.zip");
    server_.Set(kPackagePath, {200, package_, {}, nullptr});
    // The usual sha256sum layout: 64 hex digits, two spaces, the file name and a line break.
    server_.Set(kChecksumPath, {200, pugil::Sha256Hex(package_) + "  Pkg-v0.5.0.zip\n", {}, nullptr});
  }

  // Returns a fresh config by value, so a test can change a field before it passes the config to
  // Available().
  UpdateConfig Config() {
    UpdateConfig config;
    config.currentVersion = "0.4.0";
    config.allowedHosts = {server_.authority()};
    config.downloadUrlPrefix = server_.Url("/owner/repo/releases/download/");
    config.userAgent = "PugilonHD-Updater/0.4.0";
    config.installDir = install_.path();
    config.programPath = install_ / "pugil_hd_port";
    // The empty argument in the middle has to survive the whole way: as a bare "arg=" line in the
    // job file, and as two spaces in a row where the restarted program prints its arguments.
    config.restartArguments = {"--fullscreen", "", "--pugil_launcher=true"};
    config.requiredFiles = {"pugil_hd_port"};
    config.helperAvailable = true;
    config.caFile = server_.ca_file();
    // The callback holds its own share of the list and not a pointer to the fixture, so the list
    // lives as long as the callback does.
    config.log = [lines = lines_](const std::string& text) { lines->push_back(text); };
    return config;
  }

  // As the check leaves it: the release, the package and (unless told otherwise) the checksum file chosen.
  std::unique_ptr<UpdateController> Available(UpdateConfig config, bool with_checksum = true) {
    auto controller = std::make_unique<UpdateController>(std::move(config));
    // No check is run to get here, so the server has seen no request before StartDownload and the
    // tests can count requests exactly.
    controller->release = ReleaseInfo{"v0.5.0", *SemanticVersion::Parse("0.5.0"), false, false, "", {}};
    // The size has to be that of the package being served. The tests for short and long downloads
    // shift it by one byte to provoke their errors.
    controller->packageAsset =
        ReleaseAsset{"Pkg-v0.5.0.zip", server_.Url(kPackagePath), "", static_cast<int64_t>(package_.size())};
    // Without this the checksumAsset stays empty, which is how the digest table describes a
    // release that publishes no checksum file.
    if (with_checksum) controller->checksumAsset = ReleaseAsset{"Pkg-v0.5.0.sha256", server_.Url(kChecksumPath), "", 80};
    controller->status.state = UpdateState::Available;
    controller->status.newVersionText = "0.5.0";
    return controller;
  }

  // Polls until the job number is 0, for at most 30 seconds, and returns at once when no job is
  // running. The ASSERT leaves only this function and not the calling test, so after a timeout the
  // caller goes on and reports its own failures as well.
  static void RunToEnd(UpdateController& controller) {
    // The steady clock keeps the deadline right when the system time is changed during the test.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (controller.job != 0 && std::chrono::steady_clock::now() < deadline) {
      controller.Poll();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    ASSERT_EQ(controller.job, 0) << "the download did not end";
  }

  // The hand-over runs in a process of its own that ends right after it, as the program does; the helper waits
  // for that process to end before it touches the installation. The restarted program's note, once it is there.
  std::string HandOverAndAwaitRestart(UpdateController& controller) {
    // ApplyUpdate runs in the child's copy of the controller, so the parent sees none of the
    // fields it sets; what comes back is the exit code, and the files on the disk.
    const pid_t program = ::fork();
    if (program == 0) {
      // The child leaves through _exit, which runs no destructors and no exit handlers. A normal
      // return would have it clean up the fixture's folders and carry on with the remaining tests
      // beside the parent.
      pugil::testing::SetChildSignals();
      ::_exit(controller.ApplyUpdate() ? 0 : 1);
    }
    // The child's hand-over did not change this copy of the controller. Without this line the
    // parent would still count as the owner and remove the workspace while the helper works in it.
    controller.stagingFolder.owned = false;  // the workspace is the helper's now
    int status = -1;
    // Collecting the child also removes its zombie entry, so its process number no longer exists
    // for a helper that waits for it to go.
    EXPECT_EQ(::waitpid(program, &status, 0), program);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Waits up to 1000 times 10 ms, so 10 seconds, and relies on ReadFile giving an empty string
    // while the note does not exist yet. After a timeout the result is empty and the caller's
    // comparison fails.
    for (int i = 0; i < 1000 && ReadFile(install_ / "restarted.txt").empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return ReadFile(install_ / "restarted.txt");
  }

  // The workspaces lying directly in the temporary folder. Tests use it to show that a failed or
  // refused download leaves none behind.
  std::vector<fs::path> Workspaces() const {
    std::vector<fs::path> found;
    // rfind with position 0 can match only at the start, so this is a prefix test that does not
    // search the rest of the name.
    for (const auto& entry : fs::directory_iterator(temp_.path())) {
      if (entry.path().filename().string().rfind("lumo-update-", 0) == 0) found.push_back(entry.path());
    }
    return found;
  }

  // The folder in which the controller makes its workspaces, as the first test checks through
  // parent_path(). Being the first member, it is destroyed after the others.
  ScopedTempDir temp_;
  TempFolder install_;
  ReleaseServer server_;
  std::string package_;
  std::shared_ptr<std::vector<std::string>> lines_ = std::make_shared<std::vector<std::string>>();
};

TEST_F(UpdateDownloadTest, AVerifiedPackageIsStagedWithItsManifest) {
  auto controller = Available(Config());
  controller->StartDownload();
  // No Poll has happened yet: StartDownload itself sets the state and creates the workspace with
  // its backup folder before it returns.
  EXPECT_EQ(controller->status.state, UpdateState::Downloading);
  EXPECT_EQ(controller->status.progress, 0.0f);
  // Copied, because the path is still needed after the controller is gone.
  const fs::path workspace = controller->workspacePath;
  const std::string name = workspace.filename().string();
  EXPECT_EQ(name.rfind("lumo-update-" + std::to_string(::getpid()) + "-", 0), 0u) << name;
  EXPECT_EQ(workspace.parent_path(), temp_.path());
  EXPECT_TRUE(fs::is_directory(workspace / "backup"));
  RunToEnd(*controller);

  EXPECT_EQ(controller->status.state, UpdateState::Ready) << controller->status.message;
  EXPECT_EQ(controller->status.progress, 1.0f);
  EXPECT_EQ(controller->stagingPath, workspace / "staging");
  EXPECT_EQ(controller->downloadPath, workspace / "update.zip");
  EXPECT_EQ(ReadFile(workspace / "update.zip"), package_);
  EXPECT_EQ(ReadFile(workspace / "staging" / "pugil_hd_port"), "new program");
  // The manifest lists paths with forward slashes in byte order, where upper case comes before
  // lower case: "A.txt" before "assets/b.txt", although the package has them the other way round.
  EXPECT_EQ(ReadFile(workspace / "manifest.txt"), "A.txt\nassets/b.txt\npugil_hd_port\n");
  EXPECT_EQ(lines_->back(), "Update downloaded and verified: 0.5.0");
  // The package was fetched after its checksum file, with the updater's agent.
  const std::vector<std::string> heads = server_.Heads();
  ASSERT_EQ(heads.size(), 2u);
  EXPECT_EQ(heads[0].rfind(std::string("GET ") + kChecksumPath, 0), 0u);
  EXPECT_NE(heads[1].find("User-Agent: PugilonHD-Updater/0.4.0"), std::string::npos);

  // The workspace goes with the controller unless it has been handed over.
  controller.reset();
  EXPECT_FALSE(fs::exists(workspace));
}

TEST_F(UpdateDownloadTest, ThePackageStreamsToTheWorkspaceAsItArrives) {
  // Four MiB, stored uncompressed in the zip below, so the archive is a little larger than that
  // and a quarter of it is about 1 MiB.
  std::string noise(4 << 20, '\0');
  uint32_t state = 12345;
  // A fixed seed gives the same bytes on each run. The unsigned arithmetic wraps around by
  // definition, and the shift takes the top byte because the low bits of such a generator repeat
  // after short periods.
  for (char& c : noise) c = static_cast<char>((state = state * 1103515245u + 12345u) >> 24);
  SetPackage({{"pugil_hd_port", "new program"}, {"noise.bin", noise, ZIP_CM_STORE}});
  const auto pause = std::make_shared<std::atomic<bool>>(true);
  // While the shared flag is true the server holds back the second half of the body. The test
  // keeps the flag as well, so it can let the server go on later.
  server_.Set(kPackagePath, {200, package_, {}, nullptr, pause});
  auto controller = Available(Config());
  controller->StartDownload();
  // The name the package has while it is arriving. At the end this file is gone and the content is
  // in update.zip.
  const fs::path part = controller->workspacePath / "update.zip.part";
  // Half of the package has been sent: it is on the disk already, not held in memory until the end.
  uintmax_t on_disk = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Polls until a quarter of the package is on the disk or 10 seconds have passed; the size is
  // checked after the loop, so a timeout shows as a failure there.
  while (on_disk < package_.size() / 4 && std::chrono::steady_clock::now() < deadline) {
    controller->Poll();
    std::error_code ec;
    // The error_code overloads keep a file that vanishes between the two calls from throwing.
    // file_size would then give the largest uintmax_t, which ends the loop and fails the upper
    // bound below.
    on_disk = fs::exists(part, ec) ? fs::file_size(part, ec) : 0;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  // The server has to be released before RunToEnd, which would otherwise wait for the half that is
  // being held back.
  pause->store(false);
  // With about 4 MiB in all, between 1 and 2 MiB must be on the disk: the lower bound shows that
  // data is written as it arrives, the upper one that the server really had stopped halfway.
  EXPECT_GE(on_disk, package_.size() / 4);
  EXPECT_LE(on_disk, package_.size() / 2);
  RunToEnd(*controller);
  ASSERT_EQ(controller->status.state, UpdateState::Ready) << controller->status.message;
  EXPECT_EQ(ReadFile(controller->stagingPath / "noise.bin"), noise);
  EXPECT_FALSE(fs::exists(part));
}

// These are two separate constants. If only one were changed, a size accepted for the download
// could be refused at the unpacking, or the other way round.
TEST(PackageLimits, TheCheckTheDownloadAndTheUnpackingShareOneLimit) {
  EXPECT_EQ(kPackageArchiveLimits.maxArchiveBytes, static_cast<uint64_t>(kMaxPackageBytes));
}

TEST_F(UpdateDownloadTest, APackageStatedLargerThanTheLimitIsNotFetched) {
  auto controller = Available(Config());
  // Only the stated size is too large; the served package stays small. The error therefore comes
  // from the release data alone, and not even the checksum file is requested.
  controller->packageAsset->size = kMaxPackageBytes + 1;
  controller->StartDownload();
  RunToEnd(*controller);
  EXPECT_EQ(controller->status.message, "The update package has an invalid size.");
  EXPECT_TRUE(server_.Heads().empty());
}

TEST_F(UpdateDownloadTest, AWrappedPackageStagesItsInnerFolder) {
  // All entries lie in one top folder. Staging then points into that folder and the manifest is
  // relative to it, so "PugilonHD/x/y.txt" is listed as "x/y.txt"; the folder entry itself gets no
  // line.
  SetPackage({{"PugilonHD/", ""}, {"PugilonHD/pugil_hd_port", "p"}, {"PugilonHD/x/y.txt", "y"}});
  auto controller = Available(Config());
  controller->StartDownload();
  RunToEnd(*controller);
  ASSERT_EQ(controller->status.state, UpdateState::Ready) << controller->status.message;
  EXPECT_EQ(controller->stagingPath, controller->workspacePath / "staging" / "PugilonHD");
  EXPECT_EQ(ReadFile(controller->manifestPath), "pugil_hd_port\nx/y.txt\n");
}

// One row of the table: the digests on offer, and the outcome. An empty error means that the
// download must reach Ready. The rows show the order of precedence: the test digest, then the
// package's published digest, then the checksum file.
struct DigestCase {
  const char* title;
  std::string test_digest;      // "{P}" / "{p}": the package's digest in upper / lower case
  std::string package_digest;
  bool checksum_file;
  std::string checksum_text;    // served as the checksum file; "{p}" as above
  std::string checksum_digest;  // the checksum asset's own published digest; "{c}": the right one
  std::string error;
  // Counts both files: 0 when the download is refused before anything is fetched, 1 when just one
  // of the two files is requested, 2 when the checksum file decides and the package follows.
  int requests;  // to the test server
};

// GoogleTest finds this function by argument lookup and prints the title in failure messages
// instead of the raw bytes of the struct.
void PrintTo(const DigestCase& c, std::ostream* os) { *os << c.title; }

class TrustedDigest : public UpdateDownloadTest, public ::testing::WithParamInterface<DigestCase> {
 protected:
  // Fills in the digest of the package being served at the time of the call. The loops end because
  // the replacement is plain hex and never brings in a new marker. "{c}" is not handled here,
  // since it depends on the finished checksum text.
  std::string Expand(std::string text) const {
    const std::string lower = pugil::Sha256Hex(package_);
    for (size_t at; (at = text.find("{P}")) != std::string::npos;) text.replace(at, 3, Upper(lower));
    for (size_t at; (at = text.find("{p}")) != std::string::npos;) text.replace(at, 3, lower);
    return text;
  }
};

TEST_P(TrustedDigest, DecidesWhatTheDownloadIsCheckedAgainst) {
  const DigestCase& c = GetParam();
  UpdateConfig config = Config();
  if (!c.test_digest.empty()) config.testAssetSha256 = Expand(c.test_digest);
  // Expanded before anything is hashed: "{c}" below stands for the digest of exactly the bytes
  // that are served, not of the text with its markers.
  const std::string checksum_text = Expand(c.checksum_text);
  server_.Set(kChecksumPath, {200, checksum_text, {}, nullptr});
  auto controller = Available(std::move(config), c.checksum_file);
  controller->packageAsset->digest = Expand(c.package_digest);
  // Available() leaves checksumAsset empty when the row has no checksum file, and an empty
  // optional must not be dereferenced.
  if (c.checksum_file) {
    controller->checksumAsset->digest =
        c.checksum_digest == "{c}" ? "sha256:" + pugil::Sha256Hex(checksum_text) : c.checksum_digest;
  }
  controller->StartDownload();
  RunToEnd(*controller);
  if (c.error.empty()) {
    EXPECT_EQ(controller->status.state, UpdateState::Ready) << controller->status.message;
  } else {
    EXPECT_EQ(controller->status.state, UpdateState::Error);
    EXPECT_EQ(controller->status.message, c.error);
    // A failed verification repeats the download and not the check, and is not marked as a check
    // error.
    EXPECT_EQ(controller->retryAction, RetryAction::Download);
    EXPECT_FALSE(controller->status.checkError);
    EXPECT_TRUE(Workspaces().empty()) << "a failed download leaves its workspace behind";
  }
  EXPECT_EQ(static_cast<int>(server_.Heads().size()), c.requests);
}

// 64 hex digits, so well formed as a SHA-256 digest: rows that use it fail at the comparison and
// not at the format. One more digit makes the 65 that the format test needs.
const std::string kWrong(64, 'a');

// A "nonsense" checksum file together with one request shows that the file was never fetched,
// because a digest of higher rank had already decided. In the last row the package is fetched
// first and then found not to match.
INSTANTIATE_TEST_SUITE_P(
    Table, TrustedDigest,
    ::testing::Values(
        DigestCase{"test digest wins over everything", "{P}", "sha256:" + kWrong, true, "nonsense", "", "", 1},
        DigestCase{"test digest must be hex", "xyz", "", true, "{p}", "", "The update test checksum is not valid.", 0},
        DigestCase{"test digest must be 64 digits", kWrong + "a", "", true, "{p}", "",
                   "The update test checksum is not valid.", 0},
        DigestCase{"published digest in upper case", "", "sha256:{P}", true, "nonsense", "", "", 1},
        DigestCase{"published digest of another algorithm falls to the file", "", "md5:abc", true, "{p}  pkg.zip\n",
                   "", "", 2},
        DigestCase{"checksum file with its own matching digest", "", "", true, "{p}\n", "{c}", "", 2},
        DigestCase{"checksum file against its own digest", "", "", true, "{p}\n", "sha256:" + kWrong,
                   "The published checksum file does not match its own digest.", 1},
        DigestCase{"checksum word of 63 digits", "", "", true, std::string(63, 'a') + "  p.zip", "",
                   "The published checksum file is not valid.", 1},
        DigestCase{"checksum word of 65 digits", "", "", true, std::string(65, 'a'), "",
                   "The published checksum file is not valid.", 1},
        DigestCase{"no digest at all fetches nothing", "", "", false, "", "",
                   "The release does not provide a trusted SHA-256 checksum.", 0},
        DigestCase{"a wrong digest", "", "sha256:" + kWrong, true, "", "",
                   "The downloaded update does not match its SHA-256 checksum.", 1}),
    [](const ::testing::TestParamInfo<DigestCase>& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, so "checksum word
      // of 63 digits" becomes "checksum_word_of_63_digits". Titles must still differ from one
      // another after this replacement.
      std::string name;
      for (const char* p = info.param.title; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
      return name;
    });

TEST_F(UpdateDownloadTest, APackageShorterThanDeclaredIsIncomplete) {
  auto controller = Available(Config());
  // The server sends the whole package, one byte less than the release states. The failed download
  // also clears workspacePath.
  controller->packageAsset->size += 1;
  controller->StartDownload();
  RunToEnd(*controller);
  EXPECT_EQ(controller->status.message, "The update download is incomplete.");
  EXPECT_TRUE(controller->workspacePath.empty());
}

TEST_F(UpdateDownloadTest, APackageLongerThanDeclaredSaysSo) {
  auto controller = Available(Config());
  // One byte too many gets a message that points to the release data, unlike the far larger excess
  // in the next test.
  controller->packageAsset->size -= 1;
  controller->StartDownload();
  RunToEnd(*controller);
  EXPECT_EQ(controller->status.message, "The update download is larger than the release says it is.");
  EXPECT_TRUE(controller->workspacePath.empty());
}

TEST_F(UpdateDownloadTest, APackageFarLongerThanDeclaredIsCutOff) {
  auto controller = Available(Config());
  // 2097162 bytes against a stated 10. An excess of this size is reported as the server's doing,
  // where a single extra byte is measured against the release's statement.
  server_.Set(kPackagePath, {200, std::string(2 * 1048576 + 10, 'x'), {}, nullptr});
  controller->packageAsset->size = 10;
  controller->StartDownload();
  RunToEnd(*controller);
  EXPECT_EQ(controller->status.message, "The server sent more data than expected.");
}

TEST_F(UpdateDownloadTest, ABadArchiveFailsWithItsOwnMessageAndRetryStartsAfresh) {
  // The checksum matches this package, so the failure comes from the archive's content: a path
  // under logs/ is protected.
  SetPackage({{"pugil_hd_port", "p"}, {"logs/x.txt", "x"}});
  auto controller = Available(Config());
  controller->StartDownload();
  // Taken before the job ends, because a failure clears workspacePath.
  const fs::path first = controller->workspacePath;
  RunToEnd(*controller);
  EXPECT_EQ(controller->status.message, "The update archive contains a protected path: logs/x.txt.");
  EXPECT_FALSE(fs::exists(first));
  EXPECT_EQ(lines_->back(), "Update error: The update archive contains a protected path: logs/x.txt.");

  SetPackage({{"pugil_hd_port", "p"}});
  // The asset still has the size of the first package; the retry would fail on the length before
  // it came to the content.
  controller->packageAsset->size = static_cast<int64_t>(package_.size());
  // The false is no failure here: the download has been started again, as the new workspace in the
  // next line shows.
  EXPECT_FALSE(controller->Retry());
  EXPECT_NE(controller->workspacePath, first);
  RunToEnd(*controller);
  EXPECT_EQ(controller->status.state, UpdateState::Ready) << controller->status.message;
}

TEST_F(UpdateDownloadTest, APackageWithoutTheProgramIsRefused) {
  // The archive is sound, but it lacks the name listed in requiredFiles.
  SetPackage({{"readme.txt", "r"}});
  auto controller = Available(Config());
  controller->StartDownload();
  RunToEnd(*controller);
  EXPECT_EQ(controller->status.message, "The update does not contain pugil_hd_port.");
}

TEST_F(UpdateDownloadTest, WithoutTheHelperNoDownloadStarts) {
  UpdateConfig config = Config();
  config.helperAvailable = false;
  config.helperMissingMessage = "The helper is gone.";
  // Passed as a copy, because the second half of the test changes the same config and uses it
  // again.
  auto controller = Available(config);
  controller->StartDownload();
  EXPECT_EQ(controller->status.state, UpdateState::Error);
  EXPECT_EQ(controller->status.message, "The helper is gone.");
  // Retrying starts from the check, unlike the failures during a download. No job was started, so
  // there is nothing to poll.
  EXPECT_EQ(controller->retryAction, RetryAction::Check);
  EXPECT_EQ(controller->job, 0);
  // With an empty message from the config, the controller falls back to its own text.
  config.helperMissingMessage.clear();
  controller = Available(config);
  controller->StartDownload();
  EXPECT_EQ(controller->status.message, "Automatic installation is not available in this build.");
  EXPECT_TRUE(Workspaces().empty());
}

TEST_F(UpdateDownloadTest, TheWorkspaceMayNotLieInTheInstallation) {
  UpdateConfig config = Config();
  // The workspace is made directly in the temporary folder, so naming that folder as the
  // installation puts the one inside the other. The refusal comes from StartDownload itself,
  // without a job.
  config.installDir = temp_.path();
  auto controller = Available(config);
  controller->StartDownload();
  EXPECT_EQ(controller->status.message, "The update workspace cannot be inside the installation.");
  EXPECT_EQ(controller->retryAction, RetryAction::Download);
  // This installation lies under a folder whose name starts like a workspace's, but the new
  // workspace stands beside it and not inside, so the download is allowed. The folder is never
  // created, and staging does not need it.
  config.installDir = temp_.path() / "lumo-update-x" / "install";
  controller = Available(config);
  controller->StartDownload();
  RunToEnd(*controller);
  EXPECT_EQ(controller->status.state, UpdateState::Ready);
}

TEST_F(UpdateDownloadTest, WithoutATemporaryFolderNothingStarts) {
  // Has to be set before StartDownload, which looks for the temporary folder, and replaces the one
  // the fixture arranged until the end of the test.
  pugil::testing::ScopedEnv no_temp("TMPDIR", std::string("/nonexistent-temporary-folder"));
  auto controller = Available(Config());
  controller->StartDownload();
  EXPECT_EQ(controller->status.message, "Cannot find a temporary folder for the update.");
  EXPECT_EQ(controller->retryAction, RetryAction::Download);
}

TEST_F(UpdateDownloadTest, StartDownloadNeedsAChosenPackageAndNoRunningJob) {
  auto controller = Available(Config());
  controller->packageAsset.reset();
  controller->StartDownload();
  EXPECT_EQ(controller->status.state, UpdateState::Available);
  controller = Available(Config());
  // Any number other than 0 counts as a running job, so StartDownload leaves the state as it was.
  controller->job = 1;
  controller->StartDownload();
  EXPECT_EQ(controller->status.state, UpdateState::Available);
  // No job with that number was ever started, so the controller must not be destroyed while it
  // still claims one.
  controller->job = 0;
}

TEST(MakeWorkspaceFolder, MakesAFreshFolderOfThisUserAlone) {
  TempFolder temp;
  // Names an attacker could have guessed and prepared beforehand: a folder of the old form, a link to elsewhere.
  fs::create_directory(temp / "lumo-update-17-1234");
  fs::create_directory_symlink(temp.path(), temp / "lumo-update-17-1234-0");
  std::vector<fs::path> made;
  // The same two numbers each time: the folders have to differ through their last part alone.
  for (int i = 0; i < 3; ++i) {
    const std::optional<fs::path> folder = MakeWorkspaceFolder(temp.path(), 17, 1234);
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->parent_path(), temp.path());
    const std::string name = folder->filename().string();
    EXPECT_EQ(name.rfind("lumo-update-17-1234-", 0), 0u) << name;
    // Six characters follow the two numbers, chosen anew for each folder.
    EXPECT_EQ(name.size(), std::string("lumo-update-17-1234-").size() + 6) << name;
    struct stat info {};
    // lstat does not follow links, so a link to a folder would fail the S_ISDIR check instead of
    // passing for the folder it points to.
    ASSERT_EQ(::lstat(folder->c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    // The mask 07777 also covers the set-user, set-group and sticky bits, so the mode must be
    // exactly 0700 and not merely include it.
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(info.st_uid, ::geteuid());
    EXPECT_TRUE(fs::is_empty(*folder));
    made.push_back(*folder);
  }
  EXPECT_NE(made[0], made[1]);
  EXPECT_NE(made[1], made[2]);
  // A missing parent folder is not created; the result is empty.
  EXPECT_EQ(MakeWorkspaceFolder(temp / "missing", 17, 1234), std::nullopt);
}

TEST_F(UpdateDownloadTest, TheWorkspaceIsPrivateToThisUser) {
  auto controller = Available(Config());
  controller->StartDownload();
  const fs::path workspace = controller->workspacePath;
  // Read while the job is still running, so the folder is private from the start and not only once
  // the package is complete.
  EXPECT_EQ(fs::status(workspace).permissions(), fs::perms::owner_all);
  RunToEnd(*controller);
  ASSERT_EQ(controller->status.state, UpdateState::Ready) << controller->status.message;
}

// The text after the last dot is kept if it has at most 11 letters or digits: "abcdefghijk" has 11
// and stays, "abcdefghijkl" has 12 and becomes "bin". "p.tar.gz" gives "update.gz", and a name
// that ends in a dot keeps an empty extension. The rest of the name is never used.
TEST(PackageFileName, KeepsOnlyAShortPlainLastExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"PugilonHD-v0.5.0-windows-x64.zip", "update.zip"}, {"p.tar.gz", "update.gz"},
      {"noextension", "update.bin"},                      {"p.abcdefghijk", "update.abcdefghijk"},
      {"p.abcdefghijkl", "update.bin"},                   {"p.a-b", "update.bin"},
      {"p.a_b", "update.bin"},                            {"p.", "update."},
      {"", "update.bin"}};
  for (const auto& [name, file] : cases) EXPECT_EQ(PackageFileName(name), file) << name;
}

// ---- The hand-over ----

TEST_F(UpdateDownloadTest, TheHandOverStartsTheHelperWithItsJob) {
  // The helper writes down how it was started.
  WriteFile(install_ / kUpdateHelperName, "#!/bin/sh\npwd > started.txt\necho \"$@\" >> started.txt\n");
  auto controller = Available(Config());
  controller->StartDownload();
  RunToEnd(*controller);
  ASSERT_EQ(controller->status.state, UpdateState::Ready) << controller->status.message;
  const fs::path workspace = controller->workspacePath;

  // Called in this process, because the script does not wait for its parent to end as the real
  // helper does.
  EXPECT_TRUE(controller->ApplyUpdate());
  EXPECT_TRUE(controller->handedOver);
  EXPECT_EQ(lines_->back(), "Update helper started");
  // The whole text is compared, so the order of the keys counts as well. The empty restart
  // argument has its own "arg=" line.
  EXPECT_EQ(ReadFile(workspace / "job.txt"),
            "format=1\nparent_pid=" + std::to_string(::getpid()) + "\ninstall_dir=" + install_.path().string() +
                "\nstaging_dir=" + (workspace / "staging").string() + "\nbackup_dir=" + (workspace / "backup").string() +
                "\nmanifest=" + (workspace / "manifest.txt").string() + "\nrestart=" +
                (install_ / "pugil_hd_port").string() + "\nlog=" + (workspace / "lumo-updater.log").string() +
                "\narg=--fullscreen\narg=\narg=--pugil_launcher=true\n");
  // The script writes to a relative path, so finding the file here shows that the helper was
  // started with the workspace as its working directory.
  const fs::path started = workspace / "started.txt";
  // The script writes its two lines with separate commands. The first and last line break are at
  // the same place while there is only one, or none because the file is missing, so the loop waits
  // for the second, for up to 5 seconds.
  for (int i = 0; i < 500 && ReadFile(started).find('\n') == ReadFile(started).rfind('\n'); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(ReadFile(started), workspace.string() + "\n--job " + (workspace / "job.txt").string() + "\n");

  // From now on the workspace is the helper's.
  controller->DiscardWorkspace();
  EXPECT_TRUE(fs::exists(workspace / "job.txt"));
  controller.reset();
  EXPECT_TRUE(fs::exists(workspace / "job.txt"));
  // Nothing else removes the workspace here, since the controller has given it up and the stub
  // helper does not clean up.
  fs::remove_all(workspace);
}

TEST_F(UpdateDownloadTest, FromDownloadToRestartWithTheRealHelper) {
  // The installation as it ships: the program and the update helper beside it.
  fs::copy_file(PUGIL_LUMO_UPDATER, install_ / kUpdateHelperName, fs::copy_options::overwrite_existing);
  // The old program writes "old" and the new one "new", so the note tells which of them was
  // restarted. Its relative path appears in the installation only if the program is started there.
  WriteFile(install_ / "pugil_hd_port", "#!/bin/sh\necho old \"$*\" > restarted.txt\n");
  fs::permissions(install_ / "pugil_hd_port", fs::perms::owner_all);
  WriteFile(install_ / "A.txt", "old a");
  SetPackage({{"pugil_hd_port", "#!/bin/sh\necho new \"$*\" > restarted.txt\n"}, {"A.txt", "new a"}});
  auto controller = Available(Config());
  controller->StartDownload();
  RunToEnd(*controller);
  ASSERT_EQ(controller->status.state, UpdateState::Ready) << controller->status.message;
  const fs::path workspace = controller->workspacePath;

  // "$*" joins the arguments with single spaces, so the empty one in the middle shows as two
  // spaces in a row.
  EXPECT_EQ(HandOverAndAwaitRestart(*controller), "new --fullscreen  --pugil_launcher=true\n")
      << ReadFile(workspace / "lumo-updater.log");
  EXPECT_EQ(ReadFile(install_ / "A.txt"), "new a");
  EXPECT_EQ(ReadFile(workspace / "backup" / "A.txt"), "old a");
  // The two files are pugil_hd_port and A.txt.
  EXPECT_NE(ReadFile(workspace / "lumo-updater.log").find("Update applied: 2 files"), std::string::npos);
  fs::remove_all(workspace);
}

TEST_F(UpdateDownloadTest, AProgramThatTheUpdateAddsCanRun) {
  fs::copy_file(PUGIL_LUMO_UPDATER, install_ / kUpdateHelperName, fs::copy_options::overwrite_existing);
  // Calls a tool that this installation does not have yet, so a note can appear only after the
  // update has put the tool in place.
  WriteFile(install_ / "pugil_hd_port", "#!/bin/sh\ntools/added-tool \"$*\"\n");
  fs::permissions(install_ / "pugil_hd_port", fs::perms::owner_all);
  // The new program calls a tool that the update brings along.
  SetPackage({{"pugil_hd_port", "#!/bin/sh\ntools/added-tool \"$*\"\n", ZIP_CM_DEFLATE, 0100755},
              {"tools/added-tool", "#!/bin/sh\necho added \"$*\" > restarted.txt\n", ZIP_CM_DEFLATE, 0100755},
              {"tools/notes.txt", "not a program", ZIP_CM_DEFLATE, 0100644}});
  auto controller = Available(Config());
  controller->StartDownload();
  RunToEnd(*controller);
  ASSERT_EQ(controller->status.state, UpdateState::Ready) << controller->status.message;
  const fs::path workspace = controller->workspacePath;
  EXPECT_EQ(HandOverAndAwaitRestart(*controller), "added --fullscreen  --pugil_launcher=true\n")
      << ReadFile(workspace / "lumo-updater.log");
  // The package gives the tool the Unix mode 0100755 and the notes 0100644, where 0100000 marks a
  // regular file. The owner's execute bit has to pass through staging and installation for the one
  // and stay off for the other.
  EXPECT_EQ(fs::status(install_ / "tools" / "added-tool").permissions() & fs::perms::owner_exec, fs::perms::owner_exec);
  EXPECT_EQ(fs::status(install_ / "tools" / "notes.txt").permissions() & fs::perms::owner_exec, fs::perms::none);
  fs::remove_all(workspace);
}

TEST_F(UpdateDownloadTest, AHelperGoneAtTheHandOverIsReportedWithRetry) {
  auto controller = Available(Config());
  controller->StartDownload();
  RunToEnd(*controller);
  ASSERT_EQ(controller->status.state, UpdateState::Ready);
  // The config still says that the helper is available, so it is the hand-over that has to notice
  // the missing file.
  fs::remove(install_ / kUpdateHelperName);
  EXPECT_FALSE(controller->ApplyUpdate());
  EXPECT_EQ(controller->status.state, UpdateState::Error);
  EXPECT_EQ(controller->status.message, "The update helper is missing from this installation.");
  // With Install as the action, Retry repeats the hand-over and does not download the package
  // again.
  EXPECT_EQ(controller->retryAction, RetryAction::Install);
  EXPECT_TRUE(controller->status.retryOffered);
  EXPECT_FALSE(fs::exists(controller->workspacePath / "job.txt"));

  // The retry runs the hand-over again; a helper that cannot run is the system's error.
  WriteFile(install_ / kUpdateHelperName, "not a program");
  // The file is there this time but has no execute bit, so the failure comes from the system. Its
  // text differs between systems, which is why only the start of the message is compared.
  fs::permissions(install_ / kUpdateHelperName, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_FALSE(controller->Retry());
  EXPECT_EQ(controller->status.message.rfind("Could not start the program (", 0), 0u) << controller->status.message;
  EXPECT_EQ(controller->retryAction, RetryAction::Install);
  EXPECT_FALSE(controller->handedOver);
  // A failed hand-over leaves the workspace to outlive the program.
  const fs::path workspace = controller->workspacePath;
  controller.reset();
  EXPECT_TRUE(fs::exists(workspace));
  fs::remove_all(workspace);
}

// Files this process writes may grow to `bytes` while it lives: a write past that fails as on a full disk.
class FileSizeLimit {
 public:
  // The limit holds for the whole process, including other files it writes, so an instance should
  // live only for the call under test.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // By default SIGXFSZ ends the process. With the signal ignored, the write fails with EFBIG
    // instead and the code under test can handle it.
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the soft
    // one again without special rights.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit is lifted before the signal handler returns, so no write can hit the limit while the
  // signal would end the process.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, old_handler_);
  }

 private:
  rlimit saved_{};
  void (*old_handler_)(int) = nullptr;
};

TEST_F(UpdateDownloadTest, AFullDiskAtTheHandOverIsToldAsSuch) {
  auto controller = Available(Config());
  controller->StartDownload();
  RunToEnd(*controller);
  ASSERT_EQ(controller->status.state, UpdateState::Ready);
  {
    // Four bytes are too few for the files of the hand-over. The block ends before the checks, so
    // the limit does not affect the test's own reporting.
    const FileSizeLimit full(4);
    EXPECT_FALSE(controller->ApplyUpdate());
  }
  EXPECT_EQ(controller->status.state, UpdateState::Error);
  EXPECT_EQ(controller->status.message, kDiskFullMessage);
  EXPECT_EQ(controller->retryAction, RetryAction::Install);
  EXPECT_TRUE(controller->status.retryOffered);
  EXPECT_FALSE(fs::exists(controller->workspacePath / "job.txt"));

  // Room for the helper but not for the whole job file.
  {
    // The stub helper has 17 bytes, so files may grow to 33. The job file needs more: its format
    // and process lines take at least 22 bytes, and a number of full paths follow.
    const FileSizeLimit full(fs::file_size(install_ / kUpdateHelperName) + 16);
    EXPECT_FALSE(controller->Retry());
  }
  EXPECT_EQ(controller->status.message, kDiskFullMessage);
  EXPECT_FALSE(controller->handedOver);
  // After a failed hand-over the controller leaves the workspace in place, so the test keeps the
  // path and removes the folder itself.
  const fs::path workspace = controller->workspacePath;
  controller.reset();
  fs::remove_all(workspace);
}

TEST(DiskFullError, TellsARoomErrorFromTheOthers) {
  // EDQUOT means a used-up quota, and EFBIG is what a write past RLIMIT_FSIZE gives; both are told
  // to the player as a full disk. The same numbers must be recognized in either category.
  for (const int number : {ENOSPC, EDQUOT, EFBIG}) {
    EXPECT_TRUE(IsDiskFullError(std::error_code(number, std::generic_category()))) << number;
    EXPECT_TRUE(IsDiskFullError(std::error_code(number, std::system_category()))) << number;
  }
  for (const int number : {0, ENOENT, EACCES, EIO, EROFS}) {
    EXPECT_FALSE(IsDiskFullError(std::error_code(number, std::generic_category()))) << number;
  }
  // An error of a category whose numbers are not errno values, so the number alone must not
  // decide.
  EXPECT_FALSE(IsDiskFullError(std::make_error_code(std::future_errc::no_state)));
}

TEST_F(UpdateDownloadTest, TheHandOverActsOnlyWhenReadyOrAfterAFailedHandOver) {
  auto controller = Available(Config());
  EXPECT_FALSE(controller->ApplyUpdate());
  EXPECT_EQ(controller->status.state, UpdateState::Available);
  // The controller is in Error, but over a download. ApplyUpdate accepts an error state only if
  // the hand-over was what failed.
  controller->ReportError("x", RetryAction::Download, false);
  EXPECT_FALSE(controller->ApplyUpdate());

  UpdateConfig config = Config();
  config.helperAvailable = false;
  controller = Available(config);
  // Set by hand without a download, to pass the state check and reach the checks of the config
  // behind it.
  controller->status.state = UpdateState::Ready;
  EXPECT_FALSE(controller->ApplyUpdate());
  EXPECT_EQ(controller->status.state, UpdateState::Error);
  EXPECT_EQ(controller->status.message, "Automatic installation is not available in this build.");
  // Trying again cannot help when the config offers no helper, so no retry is offered.
  EXPECT_FALSE(controller->status.retryOffered);

  config = Config();
  config.packageKind = 1;
  controller = Available(config);
  controller->status.state = UpdateState::Ready;
  EXPECT_FALSE(controller->ApplyUpdate());
  EXPECT_EQ(controller->status.message, "Automatic updates are only available in the Linux AppImage build.");
  EXPECT_EQ(controller->retryAction, RetryAction::Install);
}

TEST_F(UpdateDownloadTest, RetryRunsTheFailedPhaseAgain) {
  auto controller = Available(Config());
  EXPECT_FALSE(controller->Retry());  // not in Error
  controller->ReportError("x", RetryAction::Check, true);
  // The message is no longer "x", which shows that Retry really ran the check; it ends at once,
  // without a Poll.
  EXPECT_FALSE(controller->Retry());
  // No release address is configured: the player's check says so.
  EXPECT_EQ(controller->status.message, "Updates are not configured for this build.");
  EXPECT_FALSE(controller->status.retryOffered);
}

// ---- The job file ----

UpdateJob SampleJob() {
  // The fields are set by position, so their order must follow the struct. The values are chosen
  // to be awkward: paths with a space, an argument with a second "=" and a space, and an empty
  // one. None of the paths needs to exist.
  return UpdateJob{4242,
                   "/opt/pugil on",
                   "/tmp/ws/staging",
                   "/tmp/ws/backup",
                   "/tmp/ws/manifest.txt",
                   "/opt/pugil on/pugil_hd_port",
                   "/tmp/ws/lumo-updater.log",
                   {"--a=b c", "", "--pugil_launcher=true"}};
}

TEST(UpdateJobFile, WritesAndReadsBackEveryField) {
  TempFolder temp;
  // Old text in the variable, to show that a successful write clears it.
  std::string error = "stale";
  ASSERT_TRUE(WriteUpdateJob(temp / "job.txt", SampleJob(), error));
  EXPECT_EQ(error, "");
  const std::string text = ReadFile(temp / "job.txt");
  EXPECT_EQ(text,
            "format=1\nparent_pid=4242\ninstall_dir=/opt/pugil on\nstaging_dir=/tmp/ws/staging\n"
            "backup_dir=/tmp/ws/backup\nmanifest=/tmp/ws/manifest.txt\nrestart=/opt/pugil on/pugil_hd_port\n"
            "log=/tmp/ws/lumo-updater.log\narg=--a=b c\narg=\narg=--pugil_launcher=true\n");
  // "arg=--a=b c" must be split at the first "=" only, or the argument would lose its value.
  const std::optional<UpdateJob> job = ParseUpdateJob(text, error);
  ASSERT_TRUE(job) << error;
  EXPECT_EQ(job->parentPid, 4242u);
  EXPECT_EQ(job->installDir, "/opt/pugil on");
  EXPECT_EQ(job->log, "/tmp/ws/lumo-updater.log");
  EXPECT_EQ(job->restartArguments, SampleJob().restartArguments);
  // The writer does not create missing folders; it reports the failure.
  EXPECT_FALSE(WriteUpdateJob(temp / "missing" / "job.txt", SampleJob(), error));
  EXPECT_EQ(error, "Cannot write the update job.");
}

TEST(UpdateJobFile, RefusesLineBreaksAndEmptyPaths) {
  std::string error;
  UpdateJob job = SampleJob();
  // The format has one value per line, so a line break in a path would turn its rest, here "b",
  // into a line of its own.
  job.backupDir = "/tmp/a\nb";
  EXPECT_FALSE(FormatUpdateJob(job, error));
  EXPECT_EQ(error, "The update job contains an invalid path.");
  job = SampleJob();
  // An empty path is refused, while an empty restart argument is allowed, as SampleJob() has one.
  job.log.clear();
  EXPECT_FALSE(FormatUpdateJob(job, error));
  EXPECT_EQ(error, "The update job contains an invalid path.");
  job = SampleJob();
  // A carriage return counts as a line break too, and arguments have their own message.
  job.restartArguments.push_back("a\rb");
  EXPECT_FALSE(FormatUpdateJob(job, error));
  EXPECT_EQ(error, "The update job contains an invalid argument.");
}

TEST(UpdateJobFile, TheReaderTakesOnlyTheExactFormat) {
  std::string error;
  const std::string good = *FormatUpdateJob(SampleJob(), error);
  // Takes a line out of a copy of the good text. The line must occur in it: otherwise find gives
  // npos and erase throws.
  const auto without = [&](const std::string& line) {
    std::string text = good;
    text.erase(text.find(line), line.size());
    return text;
  };
  // Each row spoils one thing. substr(8) skips "format=1" and substr(9) its line break as well;
  // "4242" is first found in the parent_pid line, and 14 is the length of "/tmp/ws/backup". The
  // process number takes plain digits only: no sign, no leading zero, and nothing as large as
  // 99999999999, which does not fit in 32 bits.
  const std::string broken[] = {
      "",
      good.substr(0, good.size() - 1),  // the last line not ended
      "format=2" + good.substr(8),
      without("parent_pid=4242\n"),
      without("log=/tmp/ws/lumo-updater.log\n"),
      "format=1\r\n" + good.substr(9),
      good + "extra=1\n",
      std::string(good).replace(good.find("4242"), 4, "-1"),
      std::string(good).replace(good.find("4242"), 4, "+4"),
      std::string(good).replace(good.find("4242"), 4, "04242"),
      std::string(good).replace(good.find("4242"), 4, "99999999999"),
      std::string(good).replace(good.find("/tmp/ws/backup"), 14, ""),
  };
  for (const std::string& text : broken) {
    EXPECT_FALSE(ParseUpdateJob(text, error)) << text;
    EXPECT_NE(error, "");
  }
}

}  // namespace
}  // namespace lumo::update
