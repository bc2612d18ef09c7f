#include "src/relaunch.h"

#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>

#include "os/process.h"
#include "runtime/vela/logging.h"
#include "src/log_policy.h"

namespace pugil {

namespace fs = std::filesystem;

namespace {

constexpr const char* kSource = "src/relaunch";
constexpr size_t kMaxLogPathLength = 32767;
constexpr size_t kMaxParentIdLength = 31;
constexpr int kParentWaitMs = 30000;

void WithdrawHandOver() {
  LogHandedOver.store(false);
  ::unsetenv(kSessionLogVariable);
  ::unsetenv(kSessionParentVariable);
}

// The program's own file, as the system knows it.
fs::path OwnProgramPath() {
  std::error_code ec;
  fs::path path = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : path;
}

// Waits until the process ends, at most `timeout_ms`. A process that cannot be opened (gone already, or not ours
// to see) is not waited for.
void WaitForProcessEnd(pid_t pid, int timeout_ms) {
  const long fd = ::syscall(SYS_pidfd_open, pid, 0);
  if (fd < 0) return;
  pollfd entry{static_cast<int>(fd), POLLIN, 0};
  while (::poll(&entry, 1, timeout_ms) < 0 && errno == EINTR) {
  }
  ::close(static_cast<int>(fd));
}

// Resolved to a canonical folder, allowing parts that do not exist; a trailing separator does not count.
fs::path ResolveFolder(const fs::path& folder, std::error_code& ec) {
  fs::path absolute = fs::absolute(folder, ec);
  if (ec) return {};
  fs::path resolved = fs::weakly_canonical(absolute, ec);
  if (ec) return {};
  if (!resolved.has_filename() && resolved.has_parent_path() && resolved != resolved.root_path()) {
    resolved = resolved.parent_path();
  }
  return resolved;
}

// The decimal value of the leading digits; 0 when there are none or the value is out of range.
pid_t ParseParentId(const std::string& text) {
  if (text.empty() || text.size() > kMaxParentIdLength) return 0;
  long long value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + (c - '0');
    if (value > 0x7FFFFFFF) return 0;
  }
  return static_cast<pid_t>(value);
}

}  // namespace

std::vector<std::string> OwnCommandLine() {
  std::vector<std::string> words;
  std::ifstream in("/proc/self/cmdline", std::ios::binary);
  const std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  size_t start = 0;
  while (start < all.size()) {
    const size_t end = all.find('\0', start);
    const size_t stop = end == std::string::npos ? all.size() : end;
    words.emplace_back(all, start, stop - start);
    start = stop + 1;
  }
  return words;
}

void PrepareSessionHandOver() {
  const fs::path log = CurrentLogFilePath();
  if (log.empty()) return;
  vela::FlushLogging();
  LogHandedOver.store(true);
  ::setenv(kSessionLogVariable, log.c_str(), 1);
  ::setenv(kSessionParentVariable, std::to_string(::getpid()).c_str(), 1);
}

bool RelaunchSelf(const std::vector<std::string>& extra_args) {
  PrepareSessionHandOver();
  const fs::path program = OwnProgramPath();
  if (program.empty()) {
    WithdrawHandOver();
    return false;
  }
  // The same arguments as this run; the program itself is named by its full path.
  std::vector<std::string> argv = OwnCommandLine();
  if (argv.empty()) argv.emplace_back();
  argv[0] = program.string();
  argv.insert(argv.end(), extra_args.begin(), extra_args.end());
  if (os::StartDetachedProcess(argv)) return true;
  const int error = ::access(program.c_str(), X_OK) == 0 ? 0 : errno;
  vela::Logger("core").log(spdlog::source_loc{kSource, __LINE__, "pugil::RelaunchSelf"}, spdlog::level::err,
                           "Relaunch failed ({})",
                           error ? std::string(std::strerror(error)) : "the program could not be started");
  WithdrawHandOver();
  return false;
}

std::optional<fs::path> TakeSessionHandOver(const std::vector<fs::path>& allowed_folders) {
  const char* log_value = std::getenv(kSessionLogVariable);
  const char* parent_value = std::getenv(kSessionParentVariable);
  const std::string log_text = log_value ? log_value : "";
  const std::string parent_text = parent_value ? parent_value : "";
  // Later children must not inherit the offer, whether it is taken or not.
  ::unsetenv(kSessionLogVariable);
  ::unsetenv(kSessionParentVariable);

  if (log_text.empty() || log_text.size() > kMaxLogPathLength) return std::nullopt;
  const pid_t parent = ParseParentId(parent_text);
  const fs::path log(log_text);
  if (!IsSessionLogFileName(log.filename().string())) return std::nullopt;
  // A link in a log folder could point the log anywhere; only the file itself is taken.
  std::error_code ec;
  const fs::file_status link_status = fs::symlink_status(log, ec);
  if (!ec && fs::is_symlink(link_status)) return std::nullopt;

  ec.clear();
  fs::path log_folder = fs::absolute(log, ec).parent_path();
  const fs::path folder = ec ? fs::path() : ResolveFolder(log_folder, ec);
  if (ec || allowed_folders.empty()) return std::nullopt;
  bool allowed = false;
  for (const fs::path& candidate : allowed_folders) {
    std::error_code candidate_ec;
    const fs::path resolved = ResolveFolder(candidate, candidate_ec);
    if (candidate_ec) continue;
    if (resolved == folder) {
      allowed = true;
      break;
    }
  }
  if (!allowed) return std::nullopt;
  if (parent != 0) WaitForProcessEnd(parent, kParentWaitMs);
  return log;
}

}  // namespace pugil
