/*
 * Assembles the values the updater works with and supplies the helpers around it: environment
 * look-ups, command-line arguments and quoting. MakeUpdateConfig starts with the fixed release
 * values, then adds the paths and restart arguments of this installation and checks for the
 * helper. The test overrides come last because they replace a value set earlier. The naming and
 * logging callbacks capture nothing, so they stay usable after the function has returned.
 */
#include "src/update_config.h"

#include "src/project_links.h"

#include <cstdlib>
#include <iterator>
#include <system_error>

#include "runtime/vela/logging.h"
#include "src/port_version.h"
#include "src/relaunch.h"

namespace pugil {

namespace {

namespace fs = std::filesystem;

// The program and its update helper carry the host's own executable names.
#ifdef _WIN32
constexpr char kProgramName[] = "pugil_hd_port.exe";
#else
constexpr char kProgramName[] = "pugil_hd_port";
#endif
constexpr const char* kHelperName = lumo::update::kUpdateHelperName;
constexpr char kHelperMissing[] =
    "The update helper is missing from this installation. Reinstall this release to enable automatic updates.";

// The port's releases are published on its repository's release page; the service answers the API host, offers
// its pages on the web host and hands the files out from its two download hosts.
const char* const kAllowedHosts[] = {"api.github.com", "github.com", "objects.githubusercontent.com",
                                     "release-assets.githubusercontent.com"};

spdlog::logger* CoreLogger() {
  // The category is registered on the first call only. The logger itself is looked up each time
  // and may be null, so callers test it.
  static const vela::LogCategoryId id = vela::RegisterLogCategory("core");
  return vela::GetLoggerRaw(id);
}

bool TestModeOn() {
  const std::optional<std::string> value = ReadEnvironmentVariable("PUGIL_UPDATE_TEST");
  return value && *value == "1";
}

bool IsLauncherSwitch(const std::string& argument) {
  for (const std::string name : {"--pugil_launcher", "--pugil_skip_launcher"}) {
    // Matches the bare switch and its "=value" form: "--pugil_launcher=false" is a launcher
    // switch, "--pugil_launcher_size" is not.
    if (argument == name || argument.rfind(name + "=", 0) == 0) return true;
  }
  return false;
}

// "Not there" in any of its forms is an answer; anything else (a link loop, a refused look-up) is an error.
bool HelperExists(const fs::path& helper) {
  std::error_code ec;
  const bool exists = fs::exists(helper, ec);
  // A file that is simply absent leaves ec clear, so a set ec means the look-up itself failed. Of
  // those failures only an overlong path is taken as "not there".
  if (ec && ec != std::errc::filename_too_long) throw fs::filesystem_error("exists", helper, ec);
  return exists && !ec;
}

std::string FileName(const lumo::update::SemanticVersion& version, const char* ending) {
  return "PugilonHD-v" + version.CoreString() + ending;
}

}  // namespace

std::optional<std::string> ReadEnvironmentVariable(const char* name) {
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return std::string(value);
}

std::vector<std::string> CommandLineArguments() {
  std::vector<std::string> arguments = OwnCommandLine();
  // The first entry is the program name. The test matters because erasing from an empty vector is
  // undefined.
  if (!arguments.empty()) arguments.erase(arguments.begin());
  return arguments;
}

std::wstring QuoteCommandLineArgument(std::wstring_view argument) {
  if (argument.empty() || argument.find_first_of(L" \t\n\v\"") == std::wstring_view::npos) {
    return std::wstring(argument);
  }
  std::wstring out = L"\"";
  size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes are special only in front of a double quote. One backslash before a quote
    // becomes three (two for itself, one for the quote), while one before a letter stays single.
    out.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    out.push_back(c);
    backslashes = 0;
  }
  out.append(2 * backslashes, L'\\');
  out.push_back(L'"');
  return out;
}

std::vector<std::string> UpdateRestartArguments(const std::vector<std::string>& arguments) {
  std::vector<std::string> kept;
  for (const std::string& argument : arguments) {
    if (!IsLauncherSwitch(argument)) kept.push_back(argument);
  }
  kept.emplace_back("--pugil_launcher=true");
  return kept;
}

lumo::update::UpdateConfig MakeUpdateConfig(const fs::path& installDir) {
  lumo::update::UpdateConfig config;
  config.allowedHosts.assign(std::begin(kAllowedHosts), std::end(kAllowedHosts));
  config.currentVersion = kPortVersion;
  config.releaseUrl = kReleaseUrl;
  config.downloadUrlPrefix = kReleaseDownloadUrlPrefix;
  config.userAgent = std::string("PugilonHD-Updater/") + kPortVersion;
  config.packageKind = 0;

  // When CoreString gives 1.2.3, the name is "PugilonHD-v1.2.3-windows-x64.zip"; the checksum file
  // differs only in its ending.
  config.packageAssetName = [](const lumo::update::SemanticVersion& v) { return FileName(v, "-windows-x64.zip"); };
  config.checksumAssetName = [](const lumo::update::SemanticVersion& v) {
    return FileName(v, "-windows-x64.sha256");
  };

  config.installDir = installDir;
  config.programPath = installDir / kProgramName;
  config.restartArguments = UpdateRestartArguments(CommandLineArguments());
  config.requiredFiles = {kProgramName};

  // May throw, which ends the whole build of the configuration. A helper that is merely absent
  // gives a message instead.
  config.helperAvailable = HelperExists(installDir / kHelperName);
  if (!config.helperAvailable) config.helperMissingMessage = kHelperMissing;

  config.log = [](const std::string& text) {
    spdlog::logger* logger = CoreLogger();
    if (!logger || !logger->should_log(spdlog::level::info)) return;
    logger->info("Updater: {}", text);
  };

  // Without test mode the other test variables are not read at all.
  if (TestModeOn()) {
    if (std::optional<std::string> version = ReadEnvironmentVariable("PUGIL_UPDATE_TEST_CURRENT_VERSION")) {
      config.currentVersion = *version;
      if (spdlog::logger* logger = CoreLogger()) logger->warn("Updater test mode: reporting version {}", *version);
    }
    if (std::optional<std::string> file = ReadEnvironmentVariable("PUGIL_UPDATE_TEST_RELEASE_JSON")) {
      // The variable's bytes are taken as UTF-8, not in the host's narrow encoding, so that other
      // alphabets in the path survive.
      config.testReleaseJson = fs::path(std::u8string(file->begin(), file->end()));
    }
    config.testAssetSha256 = ReadEnvironmentVariable("PUGIL_UPDATE_TEST_ASSET_SHA256");
  }
  return config;
}

}  // namespace pugil
