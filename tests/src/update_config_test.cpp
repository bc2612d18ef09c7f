/*
 * Checks the settings that the game hands to its updater, and the rules for addresses, versions
 * and arguments that go with them. Most configuration tests call MakeUpdateConfig on a temporary
 * installation folder and read the result, changing beforehand what it depends on: environment
 * variables, the helper file or the log level. The address rules are tested as plain functions
 * over a table, then through the configuration with and without a download prefix. Environment and
 * log level belong to the process, so a test that changes them must put them back.
 */
#include "src/update_config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "runtime/vela/logging.h"
#include "tests/src/support/log_capture.h"
#include "tests/src/support/scoped_env.h"
#include "tests/src/support/temp_folder.h"
#include "tests/support/case_names.h"

namespace pugil {
namespace {

namespace fs = std::filesystem;
using lumo::update::IsAllowedUrl;
using lumo::update::SemanticVersion;
using lumo::update::UpdateConfig;
using testing::LogLines;
using testing::ScopedEnv;

// Unsets the four test-mode variables before the test body runs, so values from the surrounding
// shell cannot change the expected results. A test that wants one sets it again in its own scope.
class UpdateConfigTest : public ::testing::Test {
 protected:
  ScopedEnv test_{"PUGIL_UPDATE_TEST", std::nullopt};
  ScopedEnv version_{"PUGIL_UPDATE_TEST_CURRENT_VERSION", std::nullopt};
  ScopedEnv json_{"PUGIL_UPDATE_TEST_RELEASE_JSON", std::nullopt};
  ScopedEnv sha_{"PUGIL_UPDATE_TEST_ASSET_SHA256", std::nullopt};
  testing::TempFolder install_;
};

TEST_F(UpdateConfigTest, DescribesThisBuild) {
  const UpdateConfig config = MakeUpdateConfig(install_.path());
  EXPECT_EQ(config.currentVersion, "0.4.0");
  EXPECT_EQ(config.userAgent, "PugilonHD-Updater/0.4.0");
  EXPECT_EQ(config.packageKind, 0);
  EXPECT_EQ(config.installDir, install_.path());
  EXPECT_TRUE(config.extraPath.empty());
  EXPECT_EQ(config.programPath, install_.path() / "pugil_hd_port");
  // The program is required under the same name as programPath ends in, relative to the
  // installation folder.
  EXPECT_EQ(config.requiredFiles, std::vector<std::string>{"pugil_hd_port"});
  EXPECT_FALSE(config.testReleaseJson);
  EXPECT_FALSE(config.testAssetSha256);
  EXPECT_TRUE(config.caFile.empty());

  // The project publishes no release service yet: no address is asked, and without a prefix the host rule alone
  // decides a download address.
  ASSERT_EQ(config.allowedHosts.size(), 4u);
  // An empty release address and an empty prefix mean different things: the first leaves nothing
  // to ask, the second only drops the prefix test, so any repository on a listed host passes
  // below.
  EXPECT_TRUE(config.releaseUrl.empty());
  EXPECT_TRUE(config.downloadUrlPrefix.empty());
  EXPECT_TRUE(config.IsAllowedDownloadUrl("https://github.com/any/repo/releases/download/v0.5.0/x.zip"));
  EXPECT_FALSE(config.IsAllowedDownloadUrl("https://downloads.example.org/v0.5.0/x.zip"));
}

TEST_F(UpdateConfigTest, FileNamesUseTheVersionCoreOnly) {
  const UpdateConfig config = MakeUpdateConfig(install_.path());
  // Carries both a pre-release and a build part, to show that neither reaches the file names: only
  // 1.2.3 does.
  const auto version = SemanticVersion::Parse("1.2.3-beta.1+7");
  ASSERT_TRUE(version);
  // Calling an empty std::function throws, so both callbacks are checked before they are used.
  ASSERT_TRUE(config.packageAssetName && config.checksumAssetName);
  EXPECT_EQ(config.packageAssetName(*version), "PugilonHD-v1.2.3-windows-x64.zip");
  EXPECT_EQ(config.checksumAssetName(*version), "PugilonHD-v1.2.3-windows-x64.sha256");

  // A copy carries working callbacks of its own.
  UpdateConfig copy = config;
  EXPECT_EQ(copy.packageAssetName(*SemanticVersion::Parse("0.5.0")), "PugilonHD-v0.5.0-windows-x64.zip");
}

// One row of the table: the arguments the process was started with, and those it should be
// restarted with.
struct RestartCase {
  std::vector<std::string> arguments;
  std::vector<std::string> restart;
};

// Prints the argument list, so a failing row can be recognised in the test output.
void PrintTo(const RestartCase& c, std::ostream* os) { *os << ::testing::PrintToString(c.arguments); }

class RestartArguments : public ::testing::TestWithParam<RestartCase> {};

// The function depends on its input alone, which lets the table try argument lists that this test
// process was not started with.
TEST_P(RestartArguments, DropLauncherSwitchesAndAskForTheLauncher) {
  EXPECT_EQ(UpdateRestartArguments(GetParam().arguments), GetParam().restart);
}

// Both launcher switches are dropped, with or without a value and whatever the value is, and one
// "--pugil_launcher=true" is added at the end. The name must match exactly: a longer name, a
// single dash or upper case makes it another argument, which is kept. Kept arguments hold their
// order, and an empty one survives. Two switches in one list still give a single new one.
INSTANTIATE_TEST_SUITE_P(
    Table, RestartArguments,
    ::testing::Values(
        RestartCase{{}, {"--pugil_launcher=true"}},
        RestartCase{{"--pugil_skip_launcher=true", "--foo"}, {"--foo", "--pugil_launcher=true"}},
        RestartCase{{"--pugil_launcher=false"}, {"--pugil_launcher=true"}},
        RestartCase{{"--pugil_launcher", "--pugil_skip_launcher"}, {"--pugil_launcher=true"}},
        RestartCase{{"--pugil_launcherx", "--pugil_skip_launcher_now", "-pugil_launcher=true"},
                    {"--pugil_launcherx", "--pugil_skip_launcher_now", "-pugil_launcher=true", "--pugil_launcher=true"}},
        RestartCase{{"b", "--pugil_launcher=", "a", "", "--PUGIL_LAUNCHER=1"},
                    {"b", "a", "", "--PUGIL_LAUNCHER=1", "--pugil_launcher=true"}}), ::pugil::testing::CaseName());

TEST_F(UpdateConfigTest, RestartArgumentsComeFromThisProcess) {
  const std::vector<std::string> own = CommandLineArguments();
  const UpdateConfig config = MakeUpdateConfig(install_.path());
  EXPECT_EQ(config.restartArguments, UpdateRestartArguments(own));
  // Guards the next line, since back() on an empty vector is undefined.
  ASSERT_FALSE(config.restartArguments.empty());
  EXPECT_EQ(config.restartArguments.back(), "--pugil_launcher=true");
}

TEST_F(UpdateConfigTest, HelperPresence) {
  {
    // No helper has been put into the folder yet, so this reads as an incomplete installation and
    // the message tells the player how to repair it.
    const UpdateConfig config = MakeUpdateConfig(install_.path());
    EXPECT_FALSE(config.helperAvailable);
    EXPECT_EQ(config.helperMissingMessage,
              "The update helper is missing from this installation. Reinstall this release to enable automatic "
              "updates.");
  }
  {
    // An installation folder that is not there at all reads as a missing helper too.
    const UpdateConfig config = MakeUpdateConfig(install_.path() / "gone" / "deeper");
    EXPECT_FALSE(config.helperAvailable);
  }
  // Any file of this name counts as the helper here; its content is not a program. The presence is
  // read when the configuration is made, so it has to be built again afterwards.
  testing::TempFolder::Write(install_.File("lumo-updater"), "helper");
  const UpdateConfig config = MakeUpdateConfig(install_.path());
  EXPECT_TRUE(config.helperAvailable);
  EXPECT_TRUE(config.helperMissingMessage.empty());
}

TEST_F(UpdateConfigTest, AFailingHelperTestIsRaised) {
  // A link to itself cannot be resolved: that is no "not there", and the caller must hear of it.
  fs::create_symlink("lumo-updater", install_.path() / "lumo-updater");
  // Written out as try and catch because the exception's text and path are examined. If nothing is
  // thrown, FAIL ends the test at once.
  try {
    MakeUpdateConfig(install_.path());
    FAIL() << "no error raised";
  } catch (const fs::filesystem_error& e) {
    EXPECT_NE(std::string(e.what()).find("exists"), std::string::npos) << e.what();
    // The path in the exception tells that the test for the helper failed, and not some other file
    // access.
    EXPECT_EQ(e.path1(), install_.path() / "lumo-updater");
  }
}

TEST_F(UpdateConfigTest, LogWritesUpdaterLinesToTheCoreCategoryAtInformationLevel) {
  // Made before the configuration, so that lines written while it is being built would be counted
  // as well. The single entry below shows that building it outside test mode logs nothing.
  LogLines capture;
  const UpdateConfig config = MakeUpdateConfig(install_.path());
  ASSERT_TRUE(config.log);
  config.log("No update available");
  auto lines = capture.Entries("core");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "Updater: No update available");
  EXPECT_EQ(lines[0].level, spdlog::level::info);

  spdlog::logger* core = vela::GetLoggerRaw(vela::RegisterLogCategory("core"));
  ASSERT_NE(core, nullptr);
  // The logger is shared by the whole process. Its level is kept here and put back right after the
  // one quiet line, before the check, so that a failure cannot leave it changed.
  const auto level = core->level();
  core->set_level(spdlog::level::warn);
  config.log("quiet");
  core->set_level(level);
  // Still the one line from before: at warning level the logger drops the information line, so the
  // updater's log obeys the category's level.
  EXPECT_EQ(capture.Entries("core").size(), 1u);
}

TEST_F(UpdateConfigTest, TestModeOverrides) {
  // Replaces the unset value from the fixture for the length of this test.
  ScopedEnv on("PUGIL_UPDATE_TEST", "1");
  ScopedEnv version("PUGIL_UPDATE_TEST_CURRENT_VERSION", "dev");
  // The name holds a two-byte UTF-8 character, which has to survive the way from the variable into
  // a path.
  ScopedEnv json("PUGIL_UPDATE_TEST_RELEASE_JSON", install_.File("release \xC3\xA9.json"));
  // The text is plainly no checksum and is still passed on as it is. Its form is not examined at
  // this stage.
  ScopedEnv sha("PUGIL_UPDATE_TEST_ASSET_SHA256", "not validated here");
  LogLines capture;
  const UpdateConfig config = MakeUpdateConfig(install_.path());
  EXPECT_EQ(config.currentVersion, "dev");
  // Only the reported version is overridden. The user agent goes on naming the version of the
  // build.
  EXPECT_EQ(config.userAgent, "PugilonHD-Updater/0.4.0");
  ASSERT_TRUE(config.testReleaseJson);
  EXPECT_EQ(*config.testReleaseJson, install_.path() / "release \xC3\xA9.json");
  EXPECT_EQ(config.testAssetSha256, "not validated here");
  const auto lines = capture.Entries("core");
  // Test mode announces itself with one line, at warning level, so it stands out from the
  // updater's ordinary information lines.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].text, "Updater test mode: reporting version dev");
  EXPECT_EQ(lines[0].level, spdlog::level::warn);
}

TEST_F(UpdateConfigTest, TestModeOnlyForExactlyOne) {
  ScopedEnv version("PUGIL_UPDATE_TEST_CURRENT_VERSION", "9.9.9");
  ScopedEnv json("PUGIL_UPDATE_TEST_RELEASE_JSON", "/tmp/release.json");
  ScopedEnv sha("PUGIL_UPDATE_TEST_ASSET_SHA256", std::string(64, 'a'));
  // The value is compared as a whole string: other words for yes, a leading zero and a space on
  // either side all leave test mode off. The three overrides are set during the loop, so they
  // would show at once if the switch were read loosely.
  for (const char* value : {"true", "01", "1 ", " 1", "yes", "", "0"}) {
    ScopedEnv mode("PUGIL_UPDATE_TEST", value);
    const UpdateConfig config = MakeUpdateConfig(install_.path());
    EXPECT_EQ(config.currentVersion, "0.4.0") << '"' << value << '"';
    EXPECT_FALSE(config.testReleaseJson) << '"' << value << '"';
    EXPECT_FALSE(config.testAssetSha256) << '"' << value << '"';
  }
  ScopedEnv mode("PUGIL_UPDATE_TEST", "1");
  ScopedEnv empty_version("PUGIL_UPDATE_TEST_CURRENT_VERSION", "");
  // The overrides are independent of each other: the empty version falls back to the build's own,
  // while the release file is still taken over.
  const UpdateConfig config = MakeUpdateConfig(install_.path());
  EXPECT_EQ(config.currentVersion, "0.4.0");  // an empty override counts as none
  EXPECT_TRUE(config.testReleaseJson);
}

TEST(ReadEnvironmentVariable, EmptyCountsAsAbsent) {
  // Each of the three objects changes the same variable on top of the one before. They are
  // destroyed in reverse order, so the settings are undone one by one.
  ScopedEnv set("PUGIL_UPDATE_CONFIG_TEST_VAR", "value");
  EXPECT_EQ(ReadEnvironmentVariable("PUGIL_UPDATE_CONFIG_TEST_VAR"), "value");
  ScopedEnv empty("PUGIL_UPDATE_CONFIG_TEST_VAR", "");
  EXPECT_FALSE(ReadEnvironmentVariable("PUGIL_UPDATE_CONFIG_TEST_VAR"));
  ScopedEnv unset("PUGIL_UPDATE_CONFIG_TEST_VAR", std::nullopt);
  EXPECT_FALSE(ReadEnvironmentVariable("PUGIL_UPDATE_CONFIG_TEST_VAR"));
}

// ---- Address policy ----

struct UrlCase {
  // A plain pointer is enough, because the table rows are string literals that live as long as the
  // program.
  const char* url;
  bool allowed;
};

// Names a failing row by its address in the output.
void PrintTo(const UrlCase& c, std::ostream* os) { *os << c.url; }

class AddressPolicy : public ::testing::TestWithParam<UrlCase> {};

// Host names only, in lower case and without a scheme. The last entry includes a port, which the
// table treats differently from the others.
const std::vector<std::string> kHosts = {"api.example.com", "example.com", "dl.example.net", "127.0.0.1:8443"};

TEST_P(AddressPolicy, AllowsOnlyHttpsToListedHosts) {
  EXPECT_EQ(IsAllowedUrl(GetParam().url, kHosts), GetParam().allowed) << GetParam().url;
}

// Scheme and host are compared without regard to case, and the host must equal an entry in full: a
// subdomain, a longer name or a final dot is refused. For an entry without a port, ":443" is the
// one port accepted, spelled exactly so; "0443" and an empty port fail. User names before an @ are
// refused even when the real host is listed. So are backslashes, which some URL readers treat as
// slashes and would then see another host.
INSTANTIATE_TEST_SUITE_P(
    Table, AddressPolicy,
    ::testing::Values(UrlCase{"https://example.com/", true}, UrlCase{"https://example.com", true},
                      UrlCase{"HTTPS://EXAMPLE.COM/a", true}, UrlCase{"https://Api.Example.Com?x=1", true},
                      UrlCase{"https://dl.example.net#frag", true}, UrlCase{"https://example.com:443/a", true},
                      UrlCase{"https://example.com:8443/a", false}, UrlCase{"https://example.com:/a", false},
                      UrlCase{"https://example.com:0443/a", false}, UrlCase{"https://example.com:443:443/", false},
                      UrlCase{"http://example.com/", false}, UrlCase{"ftp://example.com/", false},
                      UrlCase{"https://", false}, UrlCase{"https://x", false}, UrlCase{"https:/", false},
                      UrlCase{"", false}, UrlCase{"https:///path", false},
                      UrlCase{"https://user@example.com/", false}, UrlCase{"https://example.com@evil.test/", false},
                      UrlCase{"https://evil.test\\@example.com/", false},
                      UrlCase{"https://example.com\\.evil.test/", false},
                      UrlCase{"https://sub.example.com/", false}, UrlCase{"https://example.com.evil.test/", false},
                      UrlCase{"https://xexample.com/", false}, UrlCase{"https://example.co/", false},
                      UrlCase{"https://example.com./", false}, UrlCase{" https://example.com/", false},
                      // An entry with its own port allows that host and port only.
                      UrlCase{"https://127.0.0.1:8443/release", true}, UrlCase{"https://127.0.0.1/release", false},
                      UrlCase{"https://127.0.0.1:443/release", false}, UrlCase{"https://127.0.0.1:8444/", false}),
    ::pugil::testing::CaseName());

TEST(AddressPolicy, EmptyHostMatchesOnlyAnEmptyEntry) {
  // Three slashes leave nothing between scheme and path, so the host is empty. It is compared like
  // any other name and matches only an empty entry.
  EXPECT_FALSE(IsAllowedUrl("https:///x", {"example.com"}));
  EXPECT_TRUE(IsAllowedUrl("https:///x", {""}));
  // An empty list allows no address at all; it does not mean that every host is accepted.
  EXPECT_FALSE(IsAllowedUrl("https://example.com/", {}));
}

TEST(AddressPolicy, DownloadAddressesMustLieUnderThePrefix) {
  UpdateConfig config;
  config.allowedHosts = kHosts;
  // Ends with a slash, so that a longer last folder name does not count as lying under it.
  config.downloadUrlPrefix = "https://example.com/owner/repo/releases/download/";
  EXPECT_TRUE(config.IsAllowedDownloadUrl("https://example.com/owner/repo/releases/download/v1/a.zip"));
  EXPECT_FALSE(config.IsAllowedDownloadUrl("https://example.com/owner/other/releases/download/v1/a.zip"));
  // The host rule would accept this spelling and the ":443" in the next line, but the prefix is
  // compared byte by byte. An address must therefore repeat it exactly.
  EXPECT_FALSE(config.IsAllowedDownloadUrl("https://EXAMPLE.com/owner/repo/releases/download/v1/a.zip"));
  EXPECT_FALSE(config.IsAllowedDownloadUrl("https://example.com:443/owner/repo/releases/download/v1/a.zip"));
  EXPECT_FALSE(config.IsAllowedDownloadUrl("http://example.com/owner/repo/releases/download/v1/a.zip"));
  // Without a prefix the host rule alone decides.
  config.downloadUrlPrefix.clear();
  EXPECT_TRUE(config.IsAllowedDownloadUrl("https://example.com/owner/other/releases/download/v1/a.zip"));
  // The form refused above because of its port now passes, which shows that it was the prefix that
  // stopped it. The host and https requirements remain, as the last two checks show.
  EXPECT_TRUE(config.IsAllowedDownloadUrl("https://example.com:443/anything"));
  EXPECT_FALSE(config.IsAllowedDownloadUrl("https://other.example.org/anything"));
  EXPECT_FALSE(config.IsAllowedDownloadUrl("http://example.com/anything"));
}

TEST(AddressPolicy, AssetAddressRuleIsTheDownloadRule) {
  UpdateConfig config;
  config.allowedHosts = kHosts;
  config.downloadUrlPrefix = "https://example.com/owner/repo/releases/download/";
  // The free function must give the same answers as the configuration's own method, here one
  // address under the prefix and one beside it on the same host.
  EXPECT_TRUE(lumo::update::IsAllowedAssetUrl(config, "https://example.com/owner/repo/releases/download/v1/a.zip"));
  EXPECT_FALSE(lumo::update::IsAllowedAssetUrl(config, "https://example.com/owner/x/a.zip"));
}

TEST(VersionText, ParseSemanticVersionReadsTheVersionGrammar) {
  const std::optional<SemanticVersion> v = lumo::update::ParseSemanticVersion("v1.4.0-rc.1+build.5");
  ASSERT_TRUE(v.has_value());
  // The leading "v" of a release tag is accepted but not kept, while the pre-release and build
  // parts come back unchanged.
  EXPECT_EQ(v->ToString(), "1.4.0-rc.1+build.5");
  // Two numbers are not enough; the patch number is not filled in with zero.
  EXPECT_FALSE(lumo::update::ParseSemanticVersion("1.4").has_value());
}

TEST(CommandLineQuoting, QuotedByTheWindowsSplittingRules) {
  struct Case {
    const wchar_t* in;
    const wchar_t* out;
  };
  // On Windows a backslash is ordinary unless a quote follows, and then each one must be doubled.
  // Otherwise the last row's closing quote would be read as part of the text and the argument
  // would run on into the next one.
  const Case cases[] = {
      {L"", L""},
      {L"plain", L"plain"},
      {L"C:\\path\\x", L"C:\\path\\x"},  // backslashes alone need no quotes
      {L"two words", L"\"two words\""},
      {L"tab\there", L"\"tab\there\""},
      {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
      {L"a\\\"b", L"\"a\\\\\\\"b\""},         // one backslash before a quote: three, then the quote
      {L"dir name\\", L"\"dir name\\\\\""},  // a trailing backslash doubled before the closing quote
  };
  for (const Case& c : cases) EXPECT_EQ(QuoteCommandLineArgument(c.in), c.out);
}

}  // namespace
}  // namespace pugil
