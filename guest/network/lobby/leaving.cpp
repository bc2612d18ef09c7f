// The loss of a console of the session and the host migration it starts, the completions of the migration
// states, the lobby's error leave (which the port's fatal-error hook runs) and its plain leave.
#include "generated/base/pugil_hd_port_pch.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/network/lobby/lobby_calls.h"
#include "guest/network/lobby/lobby_state.h"
#include "guest/network/lobby/routines.h"

namespace guest {

namespace lobby_leaving {


}  // namespace lobby_leaving

// Handles a console that has dropped out, given by its address. Its players are removed first,
// because the player who is then first in the list decides who hosts next. If that player is
// local, this console takes over the session and queues tag 34; otherwise it queues tag 35 and
// waits for the new host.
PPC_FUNC(Lobby_OnPeerLost) {
  using namespace lobby_state;
  using namespace lobby_leaving;
  Caller call(ctx, base, addr::Lobby_OnPeerLost);
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t lost = ctx.r3.u32;
  const uint32_t queue = GA(kQueue), session = GA(kSession);
  call(addr::Lobby_DropPlayersAtAddress, {lost});
  for (uint32_t p = call(addr::Lobby_FirstPlayer); call(addr::LobbyPlayer_IsValid, {p}) != 0;
       p = call(addr::Lobby_NextPlayer, {p})) {
    // Byte 55 is cleared for the players who remain, even when the code below finds no session to
    // migrate.
    vela::Store8(base, p + 55, 0);
  }
  if (!LobbyFlagSet(base, kFlagSession) || LobbyFlagSet(base, kStopBits)) return;
  lobby_state::SetLobbyFlags(base, kFlagHostLost);
  vela::Store32(base, frame.Local(0), lost);
  call(addr::Lobby_PostEvent, {12, frame.Local(0)});
  const uint32_t first = call(addr::PlayerList_First, {session});
  if (call(addr::LobbyPlayer_AddressIsLocal, {first}) != 0) {
    // A wait for another host may be active or queued from an earlier loss. It is ended, since
    // this console is now the host itself.
    if (LobbyWord(base, kState) == 35) SetLobbyState(base, 0);
    call(addr::LobbyMsg_RemoveTag, {queue, 35});
    vela::Store32(base, session + kSessionRole, 0);
    SetLobbyByte(base, kMigrationByte, 1);
    lobby_state::ClearLobbyFlags(base, kFlagHosting);
    call(addr::Lobby_UpdateQosListen, {0});
    call(addr::LobbyMsg_PutTag, {queue, 34});
  } else if (call(addr::Lobby_IsCommandPending, {35}) == 0) {
    SetLobbyByte(base, kMigrationByte, 1);
    lobby_state::ClearLobbyFlags(base, kFlagHosting);
    call(addr::LobbyMsg_PutTag, {queue, 35});
  }
}

// Completes tag 34 on both sides, told apart by the session role: nonzero for a joiner, 0 for the
// console that Lobby_OnPeerLost made the host. The joiner adopts the new host's details and is
// finished. The new host goes on to tag 36, with kMigrationByte and kFlagHostLost left untouched
// here.
PPC_FUNC(Lobby_OnMigrationDone) {
  using namespace lobby_state;
  using namespace lobby_leaving;
  Caller call(ctx, base, addr::Lobby_OnMigrationDone);
  SetLobbyState(base, 0);
  if (LobbyWord(base, kExtendedError) != 0) {
    call(addr::Lobby_LeaveOnError, {S(-1997)});
    return;
  }
  const uint32_t session = GA(kSession);
  if (vela::Load32(base, session + kSessionRole) != 0) {
    SetLobbyByte(base, kMigrationByte, 0);
    lobby_state::ClearLobbyFlags(base, kFlagHostLost);
    const uint32_t host = call(addr::PlayerList_First, {session});
    if (host == 0) {
      call(addr::Lobby_LeaveOnError, {S(-2000)});
      return;
    }
    call(addr::LobbySession_SetName, {session, host + 60});
    call(addr::LobbySession_SetId, {session, vela::Load64(base, host + 8)});
    // The slot byte is sign-extended, so 0xFF, the mark of a record without a slot, would be
    // stored as -1.
    vela::Store32(base, session + kSessionHostSlot, S(int8_t(vela::Load8(base, host))));
    call(addr::Lobby_PostEvent, {11, host});
    return;
  }
  lobby_state::ClearLobbyFlags(base, kFlagHosting);
  call(addr::Lobby_UpdateQosListen, {0});
  call(addr::LobbyMsg_PutTag, {GA(kQueue), 36});
}

PPC_FUNC(Lobby_OnMigrationWaitDone) {
  using namespace lobby_state;
  Caller call(ctx, base, addr::Lobby_OnMigrationWaitDone);
  SetLobbyState(base, 0);
  // Lobby_OnPeerLost set this byte to 1 when the wait began; if it is 0 by now, the session is
  // left with -1997.
  if (LobbyByte(base, kMigrationByte) == 0) call(addr::Lobby_LeaveOnError, {S(-1997)});
}

// The port's fatal-error hook runs this body: the session is withdrawn from joining, left, and the game hears
// event 15 with the error code; while a stop bit is set only the withdrawal happens.
PPC_FUNC(Lobby_LeaveOnError) {
  using namespace lobby_state;
  using namespace lobby_leaving;
  Caller call(ctx, base, addr::Lobby_LeaveOnError);
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t code = frame.Local(0);
  // The code is saved before the first call, which may overwrite r3, and event 15 later receives
  // its address in the frame.
  vela::Store32(base, code, ctx.r3.u32);
  lobby_state::ClearLobbyFlags(base, kFlagHosting | kFlag512);
  call(addr::Lobby_UpdateQosListen, {0});
  if (!lobby_calls::LeaveSession(call, base)) return;
  call(addr::Lobby_PostEvent, {15, code});
}

// Leaves the session if there is one. Otherwise it clears the marks that a join, a quick match or
// a migration may have left, so that a later attempt does not start from them.
PPC_FUNC(Lobby_LeaveOrClear) {
  using namespace lobby_state;
  using namespace lobby_leaving;
  Caller call(ctx, base, addr::Lobby_LeaveOrClear);
  if (LobbyFlagSet(base, kFlagSession)) {
    call(addr::Lobby_Leave, {0});
    return;
  }
  lobby_state::ClearLobbyFlags(base, kFlagJoining);
  SetLobbyByte(base, kMigrationByte, 0);
  SetLobbyWord(base, kQuickMatch, 0);
  lobby_state::ClearLobbyFlags(base, kFlagHostLost);
}

}  // namespace guest
