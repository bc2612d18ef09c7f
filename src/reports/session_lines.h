// The lines that frame every session log: the two banner lines that name the build, written once logging is set
// up, and the clean-exit line with the session's uptime. Their leading texts ("Pugilon port ", "Build:",
// "Execution complete: clean exit") are what the minimal session log keeps.
#pragma once

#include <string>
#include <string_view>

namespace pugil {

struct BuildInfo {
  std::string product_name;
  std::string version;
  std::string build_type;
  std::string architecture;
  std::string sdk_version;
  std::string graphics_api;
};

// This build's facts: "Pugilon", the port's version, "Release", "x86-64", the Vela SDK version, "Direct3D 12".
BuildInfo ThisBuildInfo();

// "Pugilon port 0.4.0"
std::string FormatProductBanner(const BuildInfo& info);
// "Build: Release x86-64 | Vela SDK 0.10.0 | Direct3D 12"
std::string FormatBuildBanner(const BuildInfo& info);
// "Execution complete: clean exit, uptime " and the uptime text.
std::string FormatCleanExitLine(std::string_view uptime);

}  // namespace pugil
