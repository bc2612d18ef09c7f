// Further requests of the lobby's queue and their ends: the wait for the remote players' connections (8), the
// session's end (10), the arbitration registration (28), the player records sent to every peer (29), the
// routines that end a request when the lobby is leaving or a wait has run out (7, 8, 11, 27, 30), and the
// game's request for the invite screen.
#include "generated/base/pugil_hd_port_pch.h"
#include "guest/console/crt_alloc/routines.h"
#include "guest/console/kernel/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/network/lobby/lobby_state.h"
#include "guest/network/lobby/routines.h"

namespace guest {

namespace lobby_commands {

// The player-update packet: type 14, the record's index, the index of the last record, the 80-byte record.
inline constexpr uint32_t kPlayerUpdateType = 14, kPlayerUpdateSize = 83, kRecordSize = 80;
// The session record's arbitration nonce.
inline constexpr uint32_t kSessionArbitration = 184;
inline constexpr uint32_t kInviteRequest = 11, kRecordsAnswer = 31;

}  // namespace lobby_commands

// Request 8: the wait for every remote player's connection, finished by the all-connected test.
PPC_FUNC(Lobby_CmdWaitConnections) {
  lobby_state::SetDeadlineAfter(base, lobby_state::kState35Time);
  lobby_state::SetLobbyState(base, 8);
}

PPC_FUNC(Lobby_AbandonWaitConnections) { lobby_state::SetLobbyState(base, 0); }

PPC_FUNC(Lobby_AbandonPlayerList) {
  using namespace lobby_state;
  SetLobbyState(base, 0);
  ClearLobbyFlags(base, kFlagJoining);
  SetLobbyWord(base, kQuickMatch, 0);
}

// Request 10: a started session is ended through the lobby's request record; a call that does not run on
// leaves the lobby idle.
PPC_FUNC(Lobby_CmdEndSession) {
  using namespace lobby_state;
  Caller call(ctx, base, addr::Lobby_CmdEndSession);
  if (!LobbyFlagSet(base, kFlagSession)) return;
  SetLobbyState(base, 0);
  if (!LobbyFlagSet(base, kFlagStarted)) return;
  const uint32_t handle = LobbyWord(base, kSession);
  if (handle == uint32_t(-1)) return;
  const uint32_t overlapped = call(addr::Lobby_PrepareOverlapped, {GA(kRequest)});
  if (call(addr::Console_XSessionEnd, {handle, overlapped}) == kIoPending) SetLobbyState(base, 10);
}

PPC_FUNC(Lobby_OnInviteUiDone) { lobby_state::SetLobbyState(base, 0); }

PPC_FUNC(Lobby_AbandonSearch) { lobby_state::EndWait(base, lobby_state::kAllAnswered); }

PPC_FUNC(Lobby_SearchTimedOut) { lobby_state::SetLobbyState(base, 0); }

// Request 28: the size of the registration's results is asked first, then the registration runs into a fresh
// buffer, which its completion reads and frees. A registration that does not run on has no completion, so its
// buffer is freed here.
PPC_FUNC(Lobby_CmdRegisterArbitration) {
  using namespace lobby_state;
  Caller call(ctx, base, addr::Lobby_CmdRegisterArbitration);
  const uint32_t handle = LobbyWord(base, kSession);
  const uint32_t nonce = GA(kSession) + lobby_commands::kSessionArbitration, size = GA(kArbitrationSize);
  SetLobbyWord(base, kArbitrationSize, 0);
  call(addr::Console_XSessionArbitrationRegister, {handle, 0, nonce, size, 0, 0});
  const uint32_t buffer = call(addr::Console_malloc, {LobbyWord(base, kArbitrationSize)});
  SetLobbyWord(base, kArbitrationResults, buffer);
  vela::Store32(base, buffer, 0);
  const uint32_t overlapped = call(addr::Lobby_PrepareOverlapped, {GA(kRequest)});
  if (call(addr::Console_XSessionArbitrationRegister, {handle, 0, nonce, size, buffer, overlapped}) == kIoPending) {
    SetLobbyState(base, 28);
    return;
  }
  call(addr::Console_free, {buffer});
  SetLobbyWord(base, kArbitrationResults, 0);
}

// Request 29: every player record of the lobby, in join order, to every peer; then the wait for each peer's
// acknowledgement.
PPC_FUNC(Lobby_CmdSendPlayerUpdates) {
  using namespace lobby_state;
  namespace lc = lobby_commands;
  Caller call(ctx, base, addr::Lobby_CmdSendPlayerUpdates);
  StackFrame<0x60> frame(ctx, base, 96);
  if (LobbyByte(base, kOpen) == 0) return;
  const uint32_t session = GA(kSession), packet = frame.Local(0);
  const int32_t count = int32_t(vela::Load32(base, session + kSessionCount));
  uint32_t player = call(addr::PlayerList_First, {session});
  for (int32_t i = 0; i < count; ++i) {
    vela::Store8(base, packet, lc::kPlayerUpdateType);
    vela::Store8(base, packet + 1, uint8_t(i));
    vela::Store8(base, packet + 2, uint8_t(count - 1));
    vela::GuestCopy(base, packet + 3, player, lc::kRecordSize);
    call(addr::NetConnPool_SendAll, {GA(kConnectionTable), packet, lc::kPlayerUpdateSize, 1});
    player = call(addr::PlayerList_Next, {session, player});
  }
  SetDeadlineAfter(base, kPeerWaitTimeOut);
  ClearPeerWords(base, kAllAcknowledged, kAcknowledged);
  SetLobbyState(base, 29);
}

// State 30's end: the host's records are in, and the answer to the host is queued.
PPC_FUNC(Lobby_Command30TimedOut) {
  Caller call(ctx, base, addr::Lobby_Command30TimedOut);
  lobby_state::SetLobbyState(base, 0);
  call(addr::LobbyMsg_PutTag, {GA(lobby_state::kQueue), lobby_commands::kRecordsAnswer});
}

// The game's request for the invite screen: r3 and r4 must both be 0. 5 without an open lobby, 1 for other
// arguments, else 0 with request 11 queued.
PPC_FUNC(Lobby_RequestInviteUi) {
  Caller call(ctx, base, addr::Lobby_RequestInviteUi);
  if (lobby_state::LobbyByte(base, lobby_state::kOpen) == 0) {
    ctx.r3.u64 = 5;
    return;
  }
  if (ctx.r3.u32 != 0 || ctx.r4.u32 != 0) {
    ctx.r3.u64 = 1;
    return;
  }
  call(addr::LobbyMsg_PutTag, {GA(lobby_state::kQueue), lobby_commands::kInviteRequest});
  ctx.r3.u64 = 0;
}

}  // namespace guest
