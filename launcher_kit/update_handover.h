// The hand-over of a staged update to the update helper: the start of the helper with its job file (see
// update_job.h). The controller's side of it is UpdateController::ApplyUpdate.
#pragma once

#include <filesystem>
#include <string>

#include "launcher_kit/update_job.h"

namespace lumo::update {

// Starts the helper as `helper --job <job file>` in the job file's folder. False with error set when either is no
// plain file or the program cannot be started.
bool LaunchExternalUpdater(const std::filesystem::path& helper, const std::filesystem::path& jobFile,
                           std::string& error);

}  // namespace lumo::update
