#include "src/entry.h"

#include <SDL.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <mutex>
#include <string>

#include "launcher_kit/update_journal.h"
#include "os/com.h"
#include "runtime/vela/cvar.h"
#include "runtime/vela/filesystem.h"
#include "runtime/vela/logging.h"
#include "runtime/vela/ui/app_context.h"
#include "runtime/vela/ui/message_box.h"
#include "runtime/vela/ui/windowed_app.h"
#include "src/log_policy.h"
#include "src/pugil_hd_port_app.h"
#include "src/relaunch.h"

namespace pugil {

namespace {

std::mutex g_startup_lines_mutex;
std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> g_startup_lines;

}  // namespace

void KeepStartupLogLines() {
  std::lock_guard lock(g_startup_lines_mutex);
  if (g_startup_lines) return;
  g_startup_lines = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(256);
  vela::AddSink(g_startup_lines);
}

namespace {

std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> StopKeepingStartupLogLines() {
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> kept;
  {
    std::lock_guard lock(g_startup_lines_mutex);
    kept.swap(g_startup_lines);
  }
  if (kept) vela::RemoveSink(kept);
  return kept;
}

}  // namespace

void WriteStartupLinesToLogFile() {
  const std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> kept = StopKeepingStartupLogLines();
  if (!kept) return;
  std::shared_ptr<spdlog::sinks::sink> file = vela::GetFileSinkReplacement();
  if (!file) file = vela::GetFileSink();
  if (!file) return;
  for (const auto& line : kept->last_raw()) file->log(line);
  file->flush();
}

void WriteFailedStartLog(const std::filesystem::path& executable_folder) {
  std::filesystem::path file = vela::cvar::GetFlagByName("log_file");
  if (file.empty()) {
    const std::filesystem::path user = vela::cvar::GetFlagByName("user_data_root");
    file = ChooseSessionLogFile(executable_folder, user.empty() ? executable_folder / "user_data" : user).file;
  }
  if (file.empty()) return;  // no folder for logs: the console has had every line
  vela::InitLogging(vela::BuildLogConfig(file, vela::cvar::GetFlagByName("log_level"), {}));
  WriteStartupLinesToLogFile();
  vela::FlushLogging();
}

EntryServices DefaultEntryServices() {
  EntryServices s;
  s.make_context = [] { return std::make_unique<vela::ui::SDLWindowedAppContext>(); };
  s.co_initialize = [] { return os::CoInitializeApartment(); };
  s.co_uninitialize = [] { os::CoUninitialize(); };
  s.make_app = [](vela::ui::WindowedAppContext& context) -> std::unique_ptr<vela::ui::WindowedApp> {
    return CreatePugilonApp(context);
  };
  s.settle_update = [] {
    return SettleInterruptedUpdate(vela::filesystem::GetExecutableFolder(), [] { return RelaunchSelf({}); });
  };
  s.log_failed_start = [] { WriteFailedStartLog(vela::filesystem::GetExecutableFolder()); };
  return s;
}

namespace {

// Tells the player in a box why the program does not start. Nothing has started the video system this early: it is
// started for the box alone, where there is a display (without one no box shows).
void TellWhyTheProgramDoesNotStart(const std::string& text) {
  const bool started_here = SDL_WasInit(SDL_INIT_VIDEO) == 0 && SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
  vela::ShowSimpleMessageBox(vela::SimpleMessageBoxType::kError, text);
  if (started_here) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace

SettleOutcome SettleInterruptedUpdate(const std::filesystem::path& folder, const std::function<bool()>& relaunch) {
  const auto log = [](const std::string& line) {
    vela::LogFrom("core", spdlog::level::info, "src/entry", "pugil::SettleInterruptedUpdate", "Updater: {}", line);
  };
  const lumo::update::RecoveryOutcome outcome = lumo::update::RecoverInterruptedUpdate(folder, log);
  if (outcome == lumo::update::RecoveryOutcome::Busy) log("The installation is being updated right now");
  std::error_code ec;
  const bool recovery_folder = std::filesystem::is_directory(
      std::filesystem::symlink_status(lumo::update::RecoveryFolder(folder), ec));
  if (outcome == lumo::update::RecoveryOutcome::Failed && recovery_folder) {
    // The installation's files are partly an update's and partly not: the program does not start on them, and
    // tells what stands in the way and what to do.
    const std::string text = lumo::update::DescribeUnsettledUpdate(folder);
    vela::LogFrom("core", spdlog::level::err, "src/entry", "pugil::SettleInterruptedUpdate",
                  "Updater: The program does not start: {}", text);
    TellWhyTheProgramDoesNotStart(text);
    return SettleOutcome::Refused;
  }
  if (outcome != lumo::update::RecoveryOutcome::RolledBack) return SettleOutcome::GoOn;
  // This process may be running a program file the roll-back has just replaced: start over from the old one.
  return relaunch() ? SettleOutcome::StartedAgain : SettleOutcome::GoOn;
}

int RunEntry(const std::vector<std::string>& words, const EntryServices& services) {
  std::vector<const char*> pointers;
  pointers.reserve(words.size());
  for (const auto& w : words) pointers.push_back(w.c_str());
  // Logging first, so that refused flags and unknown ones on the command line or in the environment are told.
  vela::InitLoggingEarly();
  KeepStartupLogLines();
  // However start-up ends, lines are not kept past it (an application that never opened its log file).
  struct StopKeeping {
    ~StopKeeping() { StopKeepingStartupLogLines(); }
  } stop_keeping;
  const std::vector<std::string> positional = vela::cvar::Init(int(pointers.size()), pointers.data());
  vela::cvar::ApplyEnvironment();
  if (services.settle_update) {
    switch (services.settle_update()) {
      case SettleOutcome::GoOn:
        break;
      case SettleOutcome::StartedAgain:
        return 0;
      case SettleOutcome::Refused:
        return 1;  // as every start refused before the application opens
    }
  }

  std::unique_ptr<vela::ui::WindowedAppContext> context = services.make_context();
  if (!context || !context->Initialize()) {
    // Why the start ended (no display, one that did not open) is kept beyond the console.
    if (services.log_failed_start) services.log_failed_start();
    return 1;
  }
  if (services.co_initialize() < 0) return 1;

  std::unique_ptr<vela::ui::WindowedApp> app = services.make_app(*context);
  app->BindPositionalOptions(positional);
  int exit_code = 1;
  if (app->OnInitialize()) exit_code = context->RunMainMessageLoop();

  context->ExecutePendingFunctionsFromUIThread(false);
  app->OnDestroy();
  app.reset();
  context.reset();
  services.co_uninitialize();
  return exit_code;
}

}  // namespace pugil
