// The Online page's ties to the running program (the process-wide online service, its clock, the core log and the
// system clipboard), the launcher's per-frame hand-over of the online settings to the service, and the Connection
// test bookkeeping: the stored result of the last finished test and whether a test is still needed.
#include <string>
#include <utility>
#include <vector>

#include "launcher_kit/launcher_kit.h"
#include "launcher_kit/settings_store.h"
#include "runtime/vela/logging.h"
#include "src/launcher/online_page.h"
#include "src/launcher/online_seams.h"
#include "src/online/online_service.h"
#include "src/online_runtime/online_runtime.h"

namespace pugil {

namespace {

constexpr const char* kConnectionTestKey = "pugil_online_connection_test";

void CoreLog(const std::string& line) {
  vela::LogFrom("core", spdlog::level::info, "src/launcher", "pugil::OnlinePage", "{}", line);
}

}  // namespace

OnlinePage::OnlinePage()
    : service_([]() -> online::OnlineService& { return OnlineServiceInstance(); }),
      clock_(&OnlineClockNow),
      log_(&CoreLog),
      copier_(&CopyToSystemClipboard) {
  add_field_.clipboard_reader = &ReadSystemClipboard;
}

std::string UdpConfigurationText(uint16_t primary, uint16_t fallback) {
  return "udp " + std::to_string(primary) + "," + std::to_string(fallback);
}

std::string UdpConfigurationText() {
  // The ports the game socket binds, its primary first.
  const GameSocketBinder binder;
  return UdpConfigurationText(binder.ports.at(0), binder.ports.at(1));
}

bool OnlinePlayAvailable() { return online::LobbyServiceUsable(); }

bool OnlinePlayOn(const lumo::SettingsStore& store) {
  return store.GetBool("pugil_online_enabled", false) && OnlinePlayAvailable();
}

bool ConnectionTestRequired(const lumo::SettingsStore& store, online::OnlineService& service) {
  const std::string expected = UdpConfigurationText();
  const online::Snapshot snapshot = service.TakeSnapshot();
  const bool online = OnlinePlayOn(store);
  if (online && !snapshot.test_running) return store.Get(kConnectionTestKey, "") != expected;
  return online;
}

std::vector<std::string> OnlinePage::Apply(lumo::SettingsStore& store) {
  // Without a usable lobby service online play is off: nothing waits for a Connection test that can only fail and
  // nothing online is reached. The stored choice and the stored test stay as they are for a start that names one.
  const bool available = OnlinePlayAvailable();
  online::OnlineSettings settings;
  settings.enabled = OnlinePlayOn(store);
  settings.name = store.Get("pugil_online_name", "Player");
  settings.lobby_visible = store.GetBool("pugil_online_lobby_visible", false);
  // Turning online play on shows the Settings tab first.
  if (settings.enabled && !online_was_on_) tab_ = kOnlineSettingsTab;
  online_was_on_ = settings.enabled;
  std::vector<std::string> notices;

  if (settings.enabled && store.GetBool("pugil_infinite_time", false)) {
    store.Set("pugil_infinite_time", "false");
    infinite_time_turned_off_ = true;
    notices.emplace_back(lumo::Tr(kInfiniteTimeTurnedOffText));
  }

  online::OnlineService& service = Service();
  service.ApplySettings(settings);
  service.Pump(clock_());
  for (std::string& notice : service.TakeNotices()) notices.push_back(std::move(notice));

  // Turning online play off forgets the last test.
  const bool online = OnlinePlayOn(store);
  if (available && !online && !store.Get(kConnectionTestKey, "").empty()) store.Set(kConnectionTestKey, "");

  const online::Snapshot snapshot = service.TakeSnapshot();
  if (snapshot.tests_completed != seen_test_completions_) {
    seen_test_completions_ = snapshot.tests_completed;
    const std::string value = UdpConfigurationText();
    bool saved = false;
    if (online) {
      store.Set(kConnectionTestKey, value);
      // Into the settings file at once, even if the player never presses Play.
      saved = persist_setting_ ? persist_setting_(kConnectionTestKey, value) : true;
    }
    if (saved) Log("online connection test completion saved " + value);
  }
  return notices;
}

}  // namespace pugil
