// The start-up of the online glue: every hook of the online menus, the player matches and the rollback netplay
// in the running image's function table, the two images' match runtimes, the services the hooks answer from,
// and the per-present netplay pump.
#pragma once

#include <cstdint>

#include "guest/core/image.h"
#include "src/netplay_hook/code_check.h"
#include "src/netplay_hook/match_runtime.h"

namespace pugil {

// The registration of each hook folder; each places its hooks of `image` in front of the routines the table
// holds at their addresses.
namespace online_menu {
void RegisterOnlineMenuHooks(uint8_t* base, guest::Image image);
}
namespace player_match {
void RegisterPlayerMatchHooks(uint8_t* base, guest::Image image);
}
namespace player_match_net {
void RegisterPlayerMatchNetHooks(uint8_t* base, guest::Image image);
}
namespace player_match_lobby {
void RegisterPlayerMatchLobbyHooks(uint8_t* base, guest::Image image);
}

// Every hook of the online glue for `image`: the online menus, the player matches (console identity, invites,
// sign-in, zone and slot hooks, console sessions and search, the game's lobby layer, the secure network, QoS,
// game lobby and guest socket hooks) and the rollback netplay.
void RegisterOnlineGlueHooks(uint8_t* base, guest::Image image);

// Start-up, before the guest runs: the hooks, the two images' match runtimes (made once), the service the
// player-match hooks answer from, the guest sockets' lobby link, and the launcher's view of the online service.
void StartOnlineGlue(uint8_t* base, guest::Image image);

// The match runtime of an image once the glue has started; null before.
netplay::MatchRuntime* MatchRuntimeOf(netplay::NetplayImage image);

// Once per present, on the presenting guest thread: the online service's step, then image A's and image B's
// match (start or end, the fight left, the waiting host's keep-alive, the session's tick, the logs, the link).
void NetplayPresentPump(uint8_t* base);

}  // namespace pugil
