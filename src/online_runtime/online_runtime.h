// The online runtime: the one online service of the process with the configuration it is created from, the
// process-wide game socket it shares with the netplay session, the online clock, and the per-present pump that
// hands the player's settings to the service and keeps the game socket bound while online play is on.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "src/netplay/transport.h"
#include "src/netplay_hook/match_runtime.h"
#include "src/online/online_service.h"

namespace pugil {

// "tu023" for image index 1, "base013" for every other value.
const char* ImageIdText(int32_t image_index);

// Seconds of the steady clock since the first call in the process.
double OnlineClockNow();

// Records the user-data folder and the running image; tells an existing service the image.
void ConfigureOnlineRuntime(const std::filesystem::path& user_data_folder, int32_t image_index);
bool OnlineRuntimeConfigured();

// The process-wide service, created on the first call.
online::OnlineService& OnlineServiceInstance();

// The process-wide game socket, closed until the pump binds it.
netplay::OnlineGameSocket& ProcessGameSocket();

// The service's configuration as the environment changes it: PUGIL_LOBBY and PUGIL_STUN replace the built-in
// values when set and not empty; PUGIL_UPNP, when set and not empty, turns UPnP off for exactly "0" and on for
// any other text.
void ApplyServiceEnvironment(online::ServiceConfig& config, const std::function<const char*(const char*)>& getenv);
online::ServiceConfig MakeConfig();

online::SecretCapabilities LocalSecretCapabilities();

// Binds `socket` to the first free port of `ports` unless it is open; after a failure the next attempt waits 5 s
// of the online clock. The bind is logged, and only the process's first failure.
struct GameSocketBinder {
  std::vector<uint16_t> ports = {7001, 7002};
  bool loopback_only = false;
  double next_bind_time = 0;
  bool failure_logged = false;
  void Ensure(netplay::OnlineGameSocket& socket, double now);
};

// What a fight runtime's match comes from in the running program: the process service's active match for
// `image_name` or, for the running image only, the developer flags; the process game socket; the service's match,
// lobby session, secret capabilities and fight-report queue; and the match input owner.
netplay::MatchEnvironment OnlineMatchEnvironment(std::string image_name, bool running_image);

// Once per present: settings to the service, game socket bound while online play is on, one service step.
void PumpOnlineService();

}  // namespace pugil
