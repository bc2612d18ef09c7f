/*
 * Owns the process's online service, the punch object it uses and the configuration it is built
 * from, and steps the service once per present. PumpOnlineService does nothing until
 * ConfigureOnlineRuntime has recorded the folder and image. The service is built on first use, by
 * OnlineServiceInstance through MakeConfigLocked. One non-recursive mutex in Runtime() guards the
 * configuration and that creation, so code holding it must not call another function that locks
 * it. OnlineMatchEnvironment gives the match runtimes callbacks into the same service.
 */
#include "src/online_runtime/online_runtime.h"

#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string_view>
#include <thread>
#include <utility>

#include <fmt/format.h>

#include "runtime/vela/logging.h"
#include "src/online/connection_check.h"
#include "src/online/game_socket_punch.h"
#include "src/online/identity.h"
#include "src/online/ipv4.h"
#include "src/online/lobby_link.h"
#include "src/player_match_hook/match_input_owner.h"
#include "src/port_flags.h"

namespace pugil {

namespace {

// The text is passed as an argument to "{}", so braces in a name or URL are not read as format
// fields. Without a logger, or with info switched off, the line is dropped.
void LogInfo(const char* function, std::string_view text) {
  static const auto category = vela::RegisterLogCategory("core");
  spdlog::logger* core = vela::GetLoggerRaw(category);
  if (!core || !core->should_log(spdlog::level::info)) return;
  core->log(spdlog::source_loc{"src/online_runtime", 0, function}, spdlog::level::info, "{}", text);
}


// Members are destroyed from the bottom up, which is why game_socket stands above service; keep
// that order.
struct OnlineRuntimeState {
  std::mutex mutex;
  std::filesystem::path user_data_folder;
  int32_t image_index = 0;
  bool configured = false;
  // The game socket as the service drives it; it goes after the service that uses it.
  std::unique_ptr<online::GameSocketPunch> game_socket;
  std::unique_ptr<online::OnlineService> service;
  std::unique_ptr<online::OnlineInstanceLock> instance_lock;
  // Pump latches, touched only by the pump on the presenting thread.
  bool begin_logged = false;
  bool last_signed_in = false;
  GameSocketBinder binder;
};

OnlineRuntimeState& Runtime() {
  // Destroyed at exit with the service before the game socket, which was constructed first.
  static OnlineRuntimeState state;
  return state;
}

// Copies the folder and releases the mutex before the lookup, which is given a sleep function and
// may pause; holding the mutex would stall the pump and OnlineServiceInstance.
online::Identity ResolveIdentity() {
  OnlineRuntimeState& runtime = Runtime();
  std::filesystem::path folder;
  {
    const std::lock_guard<std::mutex> lock(runtime.mutex);
    folder = runtime.user_data_folder;
  }
  return online::ResolveIdentity(
      folder, runtime.instance_lock, [](std::chrono::milliseconds pause) { std::this_thread::sleep_for(pause); },
      [](const std::string& line) { LogInfo("pugil::(anonymous namespace)::ResolveIdentity", line); });
}

}  // namespace

const char* ImageIdText(int32_t image_index) { return image_index == 1 ? "tu023" : "base013"; }

// The first call sets the origin and returns nearly 0; 1,500,000,000 ns later the result is 1.5.
// GameSocketBinder starts with next_bind_time 0, so its first attempt is not delayed.
double OnlineClockNow() {
  static const auto start = std::chrono::steady_clock::now();
  return double(std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start)
                    .count()) /
         1e9;
}

netplay::OnlineGameSocket& ProcessGameSocket() {
  static netplay::OnlineGameSocket socket;
  return socket;
}

namespace {
// The game socket exists, closed, from static initialisation on, and outlives the runtime state.
[[maybe_unused]] netplay::OnlineGameSocket& g_game_socket = ProcessGameSocket();
}  // namespace

// May run before or after the service is made: an existing one is told the image here, a later one
// gets it from MakeConfigLocked. The 3 equals config.build there, so change both together.
void ConfigureOnlineRuntime(const std::filesystem::path& user_data_folder, int32_t image_index) {
  OnlineRuntimeState& runtime = Runtime();
  const std::lock_guard<std::mutex> lock(runtime.mutex);
  runtime.user_data_folder = user_data_folder;
  runtime.image_index = image_index;
  runtime.configured = true;
  if (runtime.service) runtime.service->SetGuestImage(ImageIdText(image_index), 3);
}

bool OnlineRuntimeConfigured() {
  OnlineRuntimeState& runtime = Runtime();
  const std::lock_guard<std::mutex> lock(runtime.mutex);
  return runtime.configured;
}

// Unset and empty variables leave the caller's value in place. The UPnP text is compared, not
// parsed, so PUGIL_UPNP=false still turns it on.
void ApplyServiceEnvironment(online::ServiceConfig& config, const std::function<const char*(const char*)>& getenv) {
  if (const char* lobby = getenv("PUGIL_LOBBY"); lobby && *lobby) config.lobby_url = lobby;
  if (const char* stun = getenv("PUGIL_STUN"); stun && *stun) config.stun_servers = stun;
  if (const char* upnp = getenv("PUGIL_UPNP"); upnp && *upnp) config.upnp = std::string_view(upnp) != "0";
}

namespace {

// Built under the runtime mutex.
online::ServiceConfig MakeConfigLocked(OnlineRuntimeState& runtime) {
  online::ServiceConfig config;
  // The port publishes no lobby service and no STUN servers of its own: online play reaches them only when
  // PUGIL_LOBBY and PUGIL_STUN name them.
  config.lobby_url.clear();
  config.stun_servers.clear();
  config.upnp = true;
  config.relay_enabled = true;
  config.telemetry_enabled = true;
  // Must come after the defaults above, or they would overwrite what the environment supplies.
  ApplyServiceEnvironment(config, [](const char* name) { return std::getenv(name); });
  config.image = ImageIdText(runtime.image_index);
  config.build = 3;
  config.version = "0.4.0";
  config.platform = "Windows";
  // GameSocketBinder, which does the actual bind, has the same two ports as its defaults; change
  // both places together.
  config.udp_port = 7001;
  config.udp_fallback_port = 7002;
  config.lan_addresses = online::LanIpv4Addresses();
  config.open_channel = [](const std::string& url) { return online::OpenLobbyLink(url); };
  config.run_connection_test = &online::RunConnectionTest;
  // Made once and reused: config.udp is a plain pointer, so a later MakeConfig call must not
  // replace the object that a running service uses.
  if (!runtime.game_socket) {
    runtime.game_socket = std::make_unique<online::GameSocketPunch>(ProcessGameSocket(), [](const std::string& line) {
      LogInfo("pugil::(anonymous namespace)::MakeConfig()::(lambda)::operator()", line);
    });
  }
  config.udp = runtime.game_socket.get();
  config.resolve_identity = &ResolveIdentity;
  config.secret_capabilities = &LocalSecretCapabilities;
  config.log = [](const std::string& line) {
    LogInfo("pugil::(anonymous namespace)::MakeConfig()::(lambda)::operator()", line);
  };
  return config;
}

}  // namespace

online::ServiceConfig MakeConfig() {
  OnlineRuntimeState& runtime = Runtime();
  const std::lock_guard<std::mutex> lock(runtime.mutex);
  return MakeConfigLocked(runtime);
}

online::OnlineService& OnlineServiceInstance() {
  OnlineRuntimeState& runtime = Runtime();
  const std::lock_guard<std::mutex> lock(runtime.mutex);
  // The constructor runs with the mutex held, so it must not call ResolveIdentity on this thread,
  // which locks the same mutex. Once made, the service is not replaced, and the returned reference
  // stays valid until exit.
  if (!runtime.service) runtime.service = std::make_unique<online::OnlineService>(MakeConfigLocked(runtime));
  return *runtime.service;
}

// Both lists use the same order of entries. The flag is read on each call, so a change to it shows
// in the next result.
online::SecretCapabilities LocalSecretCapabilities() {
  online::SecretCapabilities capabilities;
  capabilities.supports = {true, true, true};
  // The extra fighters' asset check has not landed: until it reports them ready they count as not enabled.
  capabilities.enabled = {cvars::pugil_enable_gorrath, false, false};
  return capabilities;
}

// A failure at 12.0 s sets the next try to 17.0 s, and calls in between return at once. Success
// leaves next_bind_time in the past, so a socket that is closed later is tried again on the next
// call.
void GameSocketBinder::Ensure(netplay::OnlineGameSocket& socket, double now) {
  if (socket.IsOpen() || now < next_bind_time) return;
  if (socket.OpenOnFirstPort(ports, loopback_only)) {
    LogInfo("pugil::EnsureOnlineGameSocket",
            fmt::format("udp socket bound local={}:{}", loopback_only ? "127.0.0.1" : "0.0.0.0", socket.BoundPort()));
    return;
  }
  next_bind_time = now + 5.0;
  if (!failure_logged) {
    failure_logged = true;
    std::string list;
    for (const uint16_t port : ports) list += (list.empty() ? "" : ",") + std::to_string(port);
    LogInfo("pugil::EnsureOnlineGameSocket", "udp socket bind failed ports=" + list);
  }
}

void PumpOnlineService() {
  OnlineRuntimeState& runtime = Runtime();
  int32_t image_index = 0;
  {
    const std::lock_guard<std::mutex> lock(runtime.mutex);
    if (!runtime.configured) return;
    // Copied so that the mutex is free again before OnlineServiceInstance locks it.
    image_index = runtime.image_index;
  }
  online::OnlineSettings settings;
  settings.enabled = cvars::pugil_online_enabled;
  settings.name = cvars::pugil_online_name;
  settings.lobby_visible = cvars::pugil_online_lobby_visible;
  if (settings.enabled && !runtime.begin_logged) {
    runtime.begin_logged = true;
    LogInfo("pugil::PumpOnlineService",
            fmt::format("online runtime reconnect begin guest={}", ImageIdText(image_index)));
  }
  // Comes before the service's step, so that the step can already use a socket bound in this
  // present.
  if (settings.enabled) runtime.binder.Ensure(ProcessGameSocket(), OnlineClockNow());
  online::OnlineService& service = OnlineServiceInstance();
  service.ApplySettings(settings);
  service.Pump(OnlineClockNow());
  // Turning online play off counts as signed out even while the snapshot still reports status 2.
  const bool signed_in = settings.enabled && service.TakeSnapshot().status == 2;
  // Only a change is logged: pumps that see false, true, true, false log at the second and the
  // fourth.
  if (signed_in == runtime.last_signed_in) return;
  runtime.last_signed_in = signed_in;
  if (signed_in) LogInfo("pugil::PumpOnlineService", "online runtime connected");
  LogInfo("pugil::PumpOnlineService", fmt::format("online runtime signed in={}", signed_in ? "true" : "false"));
}

// The callbacks fetch the service and the socket when they run and capture only the image name and
// the running flag, so building an environment does not itself create the service.
netplay::MatchEnvironment OnlineMatchEnvironment(std::string image_name, bool running_image) {
  netplay::MatchEnvironment env;
  env.resolve = [image = std::move(image_name), running_image](netplay::MatchConfig& cfg) {
    const std::string role = cvars::pugil_netplay_role;
    const std::string peer = cvars::pugil_netplay_peer_address;
    netplay::MatchSources sources;
    sources.active_match = OnlineServiceInstance().ActiveMatch();
    sources.image_name = image;
    // Both images' runtimes are pumped; a developer match belongs to the image that runs, so that the other
    // runtime never opens a second session on the same port.
    sources.developer = running_image && netplay::DeveloperMode();
    sources.role = role;
    sources.peer_address = peer;
    return netplay::ResolveMatchConfig(sources, cfg);
  };
  env.game_socket = []() -> netplay::OnlineGameSocket* { return &ProcessGameSocket(); };
  env.leave_match = [] { OnlineServiceInstance().LeaveMatch(); };
  env.lobby_session = [] { return OnlineServiceInstance().LobbySessionInfo(); };
  env.report_link = [](uint32_t link, std::optional<uint32_t> rtt) {
    OnlineServiceInstance().SetNetplayLink(link, rtt);
  };
  env.end_match_input = [](const char* reason) { EndMatchInput(reason); };
  env.secret_mask = [] { return OnlineServiceInstance().TakeSnapshot().effective_secret; };
  env.report_sink = [](const online::FightReport& report) { return OnlineServiceInstance().QueueFightReport(report); };
  return env;
}

}  // namespace pugil
