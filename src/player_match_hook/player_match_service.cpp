#include "src/player_match_hook/player_match_service.h"

#include <atomic>

namespace pugil::player_match {
namespace {
std::atomic<PlayerMatchService*> g_service{nullptr};
}  // namespace

void SetPlayerMatchService(PlayerMatchService* service) { g_service.store(service); }
PlayerMatchService* CurrentPlayerMatchService() { return g_service.load(); }

}  // namespace pugil::player_match
