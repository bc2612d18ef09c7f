/*
 * Supplies this build's facts as one record and joins such facts, or an uptime text, into the
 * single lines that frame a session log; the functions keep no state and add no line break.
 */
#include "src/reports/session_lines.h"

#include "src/port_version.h"

namespace pugil {

BuildInfo ThisBuildInfo() { return {"Pugilon", std::string(kPortVersion), "Release", "x86-64", "0.10.0", "Direct3D 12"}; }

std::string FormatProductBanner(const BuildInfo& info) { return info.product_name + " port " + info.version; }

std::string FormatBuildBanner(const BuildInfo& info) {
  return "Build: " + info.build_type + " " + info.architecture + " | Vela SDK " + info.sdk_version + " | " +
         info.graphics_api;
}

std::string FormatCleanExitLine(std::string_view uptime) {
  return "Execution complete: clean exit, uptime " + std::string(uptime);
}

}  // namespace pugil
