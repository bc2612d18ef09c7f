// The two lines the Play page shows after an install or a Title Update removal: a title and a sentence of advice.
#pragma once

#include <cstdint>
#include <string>

#include "src/install/game_files.h"
#include "src/install/package_installer.h"

namespace pugil {

struct InstallMessage {
  std::string title;
  std::string detail;  // may be empty
};

InstallMessage InstallResultText(InstallCode code);
// InstallResultText of the result's code, with the detected and expected versions for a wrong game version or an
// unsupported Title Update.
InstallMessage DescribeInstallResult(const InstallResult& result);
// `state_after`: what a fresh CheckGameFiles of the game data folder found after the install.
InstallMessage DescribeInstallSuccess(const InstallResult& result, int32_t state_after);
InstallMessage DescribeTitleUpdateRemoval(const TitleUpdateRemoval& removal);

}  // namespace pugil
