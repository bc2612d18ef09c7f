// What several lobby routines do alike through the function table.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "guest/network/lobby/lobby_state.h"
#include "guest/network/lobby/routines.h"

namespace guest::lobby_calls {

// A creation or join that failed: the join flag goes, the game hears the event and the session is left.
inline void AbandonJoin(Caller& call, uint8_t* base, uint32_t event) {
  lobby_state::ClearLobbyFlags(base, lobby_state::kFlagJoining);
  call(addr::Lobby_PostEvent, {event, 0});
  call(addr::Lobby_LeaveOrClear);
}

// Unless a stop bit is set: the session is left (from a session the lobby's leave, waiting for it; outside one
// requests 19 and 15), the migration ends and the started and host-lost flags go. True when it was left.
inline bool LeaveSession(Caller& call, uint8_t* base) {
  using namespace lobby_state;
  if (LobbyFlagSet(base, kStopBits)) return false;
  if (LobbyFlagSet(base, kFlagSession)) {
    call(addr::Lobby_Leave, {1});
  } else {
    call(addr::LobbyMsg_PutTag, {GA(kQueue), 19});
    call(addr::LobbyMsg_PutTag, {GA(kQueue), 15});
  }
  SetLobbyByte(base, kMigrationByte, 0);
  ClearLobbyFlags(base, kFlagHostLost | kFlagStarted);
  return true;
}

}  // namespace guest::lobby_calls
