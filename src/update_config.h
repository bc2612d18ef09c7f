// The updater's configuration for this program: its version, the release service and hosts it trusts, the names
// of its update files, how it restarts, and the test-mode overrides taken from the environment.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "launcher_kit/update_controller.h"

namespace pugil {

// Built once per launcher on the UI thread, for the program installed in installDir. Throws
// std::filesystem::filesystem_error when the presence of the update helper cannot be tested.
lumo::update::UpdateConfig MakeUpdateConfig(const std::filesystem::path& installDir);

// A process environment variable; unset and empty both count as absent.
std::optional<std::string> ReadEnvironmentVariable(const char* name);

// The program's command-line arguments after the program name, as UTF-8; empty when they cannot be read.
std::vector<std::string> CommandLineArguments();

// One argument as it stands on a command line that is split by the Windows rules (CommandLineToArgvW): unchanged
// when empty or free of blanks, tabs, line breaks, vertical tabs and double quotes; otherwise quoted, with the
// backslashes before a double quote or the closing quote doubled.
std::wstring QuoteCommandLineArgument(std::wstring_view argument);

// The arguments for starting the program again after an update: the given ones without any launcher switch,
// then "--pugil_launcher=true", so the restarted program opens the launcher whatever this run was told.
std::vector<std::string> UpdateRestartArguments(const std::vector<std::string>& arguments);

}  // namespace pugil
