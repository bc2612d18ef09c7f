/*
 * Builds the achievement list for the launcher, from a runtime it sets up itself or from a manager
 * the caller already holds. The runtime path is setup, image load, definition source, then the
 * read of the manager; a failed setup or load logs a warning and frees the runtime. The definition
 * source is shared by the whole process behind a mutex and is looked up during construction, so it
 * has to be installed before that.
 */
#include "src/launcher_achievements.h"

#include <mutex>
#include <system_error>

#include "runtime/vela/cvar.h"
#include "runtime/vela/kernel/kernel_state.h"
#include "runtime/vela/logging.h"
#include "runtime/vela/runtime.h"
#include "runtime/vela/ui/drawers.h"

namespace pugil {

namespace {

constexpr const char* kSource = "src/launcher_achievements";
constexpr const char* kFunction = "pugil::LauncherAchievements::LauncherAchievements";

std::mutex& SourceMutex() {
  static std::mutex mutex;
  return mutex;
}
AchievementDefinitionSource& SourceSlot() {
  static AchievementDefinitionSource source;
  return source;
}

// The top two bits of a status give its severity, so only values with both clear pass; 0x40000000
// and above count as failure, warnings included.
bool Succeeded(uint32_t status) { return status < 0x40000000u; }

// The error_code overload reports a failed lookup without throwing; the path is then used as
// given.
std::filesystem::path Absolute(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return ec ? path : absolute;
}

}  // namespace

void SetAchievementDefinitionSource(AchievementDefinitionSource source) {
  std::lock_guard lock(SourceMutex());
  SourceSlot() = std::move(source);
}

LauncherAchievements::LauncherAchievements(const std::filesystem::path& game_folder,
                                           const std::filesystem::path& user_data_folder, int32_t language_id,
                                           vela::ui::ImmediateDrawer* immediate_drawer)
    : language(language_id) {
  runtime = std::make_unique<vela::Runtime>(Absolute(game_folder), Absolute(user_data_folder), "", "", "");
  vela::cvar::SetFlagByName("user_language", std::to_string(language_id));
  vela::RuntimeConfig config;
  config.headless = true;
  if (!Succeeded(runtime->Setup(nullptr, std::move(config)))) {
    vela::LogFrom("core", spdlog::level::warn, kSource, kFunction, "Launcher achievements: runtime setup failed");
    Release();
    return;
  }
  if (!Succeeded(runtime->LoadXexImage("game:\\default.xex"))) {
    vela::LogFrom("core", spdlog::level::warn, kSource, kFunction,
                  "Launcher achievements: default.xex could not be loaded");
    Release();
    return;
  }
  AchievementDefinitionSource source;
  {
    // The source is copied under the lock and called after its release, so a source that installs
    // another one does not deadlock.
    std::lock_guard lock(SourceMutex());
    source = SourceSlot();
  }
  if (source) source(*runtime);
  // The records are a snapshot, so the source must have filled the manager by now.
  records = ReadAchievementRecords(runtime->kernel_state()->achievement_manager());
  icons = std::make_unique<vela::ui::AchievementIconCache>(immediate_drawer, runtime.get());
  ok = !records.empty();
}

// Members are initialised in the order they are declared, which puts records before ok, so the
// emptiness test sees the filled list.
LauncherAchievements::LauncherAchievements(const vela::system::AchievementManager& manager, int32_t language_id)
    : records(ReadAchievementRecords(manager)), language(language_id), ok(!records.empty()) {}

LauncherAchievements::~LauncherAchievements() { Release(); }

void LauncherAchievements::Release() {
  // The icon cache was given a raw pointer to the runtime, so it has to go while the runtime still
  // exists. Both resets do nothing on null, which lets the destructor repeat a release the
  // constructor already made.
  icons.reset();
  runtime.reset();
  if (!ok) records.clear();
}

}  // namespace pugil
