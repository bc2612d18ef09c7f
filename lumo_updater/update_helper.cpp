#include "lumo_updater/update_helper.h"

#include <signal.h>

#include <cerrno>
#include <climits>
#include <ctime>
#include <fstream>
#include <iostream>
#include <iterator>
#include <stdexcept>
#include <system_error>
#include <thread>
#include <unordered_set>

#include "launcher_kit/update_paths.h"
#include "os/process.h"

namespace lumo::updater {

namespace {

namespace fs = std::filesystem;

// The new content of a file is written beside it under this suffix and then moved over it in one step.
constexpr char kNewSuffix[] = ".lumo-new";

// At most limit bytes of the file; nothing when it cannot be read or is larger.
std::optional<std::string> ReadSmallFile(const fs::path& path, size_t limit) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text(limit + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.bad() || static_cast<size_t>(in.gcount()) > limit) return std::nullopt;
  text.resize(static_cast<size_t>(in.gcount()));
  return text;
}

// A process that has ended but was not yet collected by its parent counts as gone.
bool IsZombie(uint32_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return false;
  const size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'Z';
}

// Copies source to target through a file beside the target that is then moved over it, so the target is
// always either its old or its new content. With rights, the new file gets them.
bool ReplaceFile(const fs::path& source, const fs::path& target, std::optional<fs::perms> rights) {
  fs::path temporary = target;
  temporary += kNewSuffix;
  std::error_code ec;
  fs::copy_file(source, temporary, fs::copy_options::overwrite_existing, ec);
  if (!ec && rights) fs::permissions(temporary, *rights, ec);
  if (!ec) fs::rename(temporary, target, ec);
  if (ec) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    return false;
  }
  return true;
}

// One applied file: where it went and whether it replaced one that is now in the backup.
struct AppliedFile {
  std::string relative;
  fs::path target;
  fs::path backup;  // empty: the file is new
};

// Creates the folders between the installation and a target's parent, noting the ones it made. False when one
// of them exists as something other than a folder, or cannot be made.
bool MakeParents(const fs::path& install, const fs::path& relative_parent, std::vector<fs::path>& made) {
  fs::path folder = install;
  for (const fs::path& element : relative_parent) {
    folder /= element;
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(folder, ec);
    if (status.type() == fs::file_type::directory) continue;
    if (status.type() != fs::file_type::not_found) return false;
    if (!fs::create_directory(folder, ec) || ec) return false;
    made.push_back(folder);
  }
  return true;
}

void PutBack(const std::vector<AppliedFile>& applied, const std::vector<fs::path>& made, const LogLine& log) {
  for (auto it = applied.rbegin(); it != applied.rend(); ++it) {
    std::error_code ec;
    if (it->backup.empty()) {
      fs::remove(it->target, ec);
      log((ec ? "Could not remove the new file " : "Removed the new file ") + it->relative);
    } else {
      const bool restored = ReplaceFile(it->backup, it->target, std::nullopt);
      log((restored ? "Restored " : "Could not restore ") + it->relative + " from the backup");
    }
  }
  for (auto it = made.rbegin(); it != made.rend(); ++it) {
    std::error_code ec;
    fs::remove(*it, ec);  // only when empty
  }
}

}  // namespace

std::optional<std::vector<std::string>> ParseManifest(std::string_view text, std::string& error) {
  error.clear();
  std::vector<std::string> files;
  std::unordered_set<std::string> seen;
  std::vector<std::string_view> lines;
  if (!update::SplitEndedLines(text, lines)) {
    error = "The manifest's last line is not ended.";
    return std::nullopt;
  }
  for (const std::string_view line : lines) {
    std::string normalized;
    bool plain_text = true;
    try {
      update::Utf8ToPath(line);
    } catch (const std::invalid_argument&) {
      plain_text = false;
    }
    if (!plain_text || !update::NormalizeRelativePath(line, normalized) || normalized != line ||
        update::IsProtectedUpdatePath(normalized)) {
      error = "The manifest lists an unsafe path: " + std::string(line) + ".";
      return std::nullopt;
    }
    if (!seen.insert(normalized).second) {
      error = "The manifest lists a path twice: " + normalized + ".";
      return std::nullopt;
    }
    files.push_back(std::move(normalized));
  }
  if (files.empty()) {
    error = "The manifest lists no file.";
    return std::nullopt;
  }
  return files;
}

std::optional<std::vector<std::string>> ReadManifest(const fs::path& manifest, std::string& error) {
  const std::optional<std::string> text = ReadSmallFile(manifest, kMaxManifestBytes);
  if (!text) {
    error = "Cannot read the manifest " + manifest.string() + ".";
    return std::nullopt;
  }
  return ParseManifest(*text, error);
}

bool WaitForProcessEnd(uint32_t pid, std::chrono::milliseconds limit) {
  // No process has the id 0, and ids beyond the signed range would name process groups.
  if (pid == 0 || pid > static_cast<uint32_t>(INT_MAX)) return true;
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (true) {
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return true;
    if (IsZombie(pid)) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

bool ApplyStagedFiles(const update::UpdateJob& job, const std::vector<std::string>& files, const LogLine& log,
                      std::string& error) {
  error.clear();
  std::vector<AppliedFile> applied;
  std::vector<fs::path> made;
  const auto fail = [&](std::string text) {
    log(text);
    PutBack(applied, made, log);
    error = std::move(text);
    return false;
  };
  for (const std::string& relative : files) {
    const fs::path relative_path = update::Utf8ToPath(relative);
    const fs::path source = job.stagingDir / relative_path;
    const fs::path target = job.installDir / relative_path;
    if (!update::IsPlainFile(source)) return fail("The staged file " + relative + " is missing.");
    if (!MakeParents(job.installDir, relative_path.parent_path(), made) ||
        !update::IsPathWithin(target, job.installDir)) {
      return fail("Cannot make the folder for " + relative + ".");
    }
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(target, ec);
    AppliedFile file{relative, target, {}};
    std::optional<fs::perms> rights;
    if (status.type() != fs::file_type::not_found) {
      if (status.type() != fs::file_type::regular) return fail("Cannot replace " + relative + ": it is no plain file.");
      file.backup = job.backupDir / relative_path;
      fs::create_directories(file.backup.parent_path(), ec);
      if (ec || !fs::copy_file(target, file.backup, fs::copy_options::overwrite_existing, ec) || ec) {
        return fail("Cannot back up " + relative + ".");
      }
      rights = status.permissions();
    }
    if (!ReplaceFile(source, target, rights)) return fail("Cannot write " + relative + ".");
    log((file.backup.empty() ? "Added " : "Replaced ") + relative);
    applied.push_back(std::move(file));
  }
  return true;
}

int RunUpdateHelper(const std::vector<std::string>& arguments, std::chrono::milliseconds waitLimit) {
  if (arguments.size() != 2 || arguments[0] != "--job") {
    std::cerr << "usage: lumo-updater --job <job file>\n";
    return 1;
  }
  std::string error;
  const std::optional<std::string> text = ReadSmallFile(arguments[1], kMaxJobFileBytes);
  std::optional<update::UpdateJob> job;
  if (text) job = update::ParseUpdateJob(*text, error);
  if (!job) {
    std::cerr << "lumo-updater: cannot read the job " << arguments[1] << (error.empty() ? "" : ": " + error) << "\n";
    return 1;
  }

  std::ofstream log_file(job->log, std::ios::app);
  const LogLine log = [&log_file](const std::string& line) {
    const std::time_t now = std::time(nullptr);
    char stamp[32] = {};
    std::strftime(stamp, sizeof(stamp), "%Y-%m-%d %H:%M:%S", std::gmtime(&now));
    log_file << stamp << " " << line << "\n";
    log_file.flush();
  };
  log("Update job " + arguments[1] + " for " + job->installDir.string());

  if (!WaitForProcessEnd(job->parentPid, waitLimit)) {
    log("The program (process " + std::to_string(job->parentPid) + ") is still running; nothing was changed.");
    return 1;
  }
  bool applied = false;
  if (const std::optional<std::vector<std::string>> files = ReadManifest(job->manifest, error)) {
    applied = ApplyStagedFiles(*job, *files, log, error);
    log(applied ? "Update applied: " + std::to_string(files->size()) + " files"
                : "Update not applied; the installation is as it was");
  } else {
    log(error);
  }

  std::vector<std::string> restart{job->restart.string()};
  restart.insert(restart.end(), job->restartArguments.begin(), job->restartArguments.end());
  const int code = pugil::os::StartIndependentProcess(restart, job->installDir.string());
  log(code == 0 ? "Started " + job->restart.string()
                : "Could not start " + job->restart.string() + " (" + std::to_string(code) + ")");
  return applied ? 0 : 1;
}

}  // namespace lumo::updater
