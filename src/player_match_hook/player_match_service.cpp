#include "src/player_match_hook/player_match_service.h"

#include <atomic>

#include "runtime/vela/cvar.h"

namespace pugil::player_match {
namespace {
std::atomic<PlayerMatchService*> g_service{nullptr};
}  // namespace

void SetPlayerMatchService(PlayerMatchService* service) { g_service.store(service); }
PlayerMatchService* CurrentPlayerMatchService() { return g_service.load(); }

bool OnlineEnabled() { return vela::cvar::ParseBool(vela::cvar::GetFlagByName("pugil_online_enabled")); }

bool ServiceHasActiveMatch() {
  PlayerMatchService* service = CurrentPlayerMatchService();
  return service != nullptr && service->HasActiveMatch();
}

}  // namespace pugil::player_match
