// The lobby flag word and its operations, the request deadline test, the delivery of game payloads to the
// game, the small setters the game calls, the start and end of the waits of states 6 and 35, the game-invite
// screen (request 11), the removal of a remote player from the session (request 13) and the end of the
// session's deletion (state 14).
#include "generated/base/pugil_hd_port_pch.h"
#include "guest/console/kernel/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/network/lobby/lobby_state.h"
#include "guest/network/lobby/routines.h"

namespace guest {

PPC_FUNC(Lobby_TestFlag) { ctx.r3.u64 = lobby_state::LobbyFlagSet(base, ctx.r3.u32) ? 1 : 0; }

PPC_FUNC(Lobby_SetFlag) {
  const uint32_t flags = lobby_state::LobbyFlags(base) | ctx.r3.u32;
  lobby_state::SetLobbyWord(base, lobby_state::kFlags, flags);
  ctx.r3.u64 = flags;
}

PPC_FUNC(Lobby_ClearFlag) {
  lobby_state::SetLobbyWord(base, lobby_state::kFlags, lobby_state::LobbyFlags(base) & ~ctx.r3.u32);
}

PPC_FUNC(Lobby_TestFlagThunk) { TailA(ctx, base, addr::Lobby_TestFlag); }

PPC_FUNC(Lobby_SetFlagThunk) { TailA(ctx, base, addr::Lobby_SetFlag); }

// A payload from a peer: one game message behind a first byte 2, else a run of records {type, u16 length L,
// L bytes}. A record whose header or data would reach past the payload ends the walk: nothing outside the
// payload is handed to the game.
PPC_FUNC(Lobby_DeliverGamePayload) {
  Caller call(ctx, base, addr::Lobby_DeliverGamePayload);
  const uint32_t payload = ctx.r3.u32;
  const int32_t length = int32_t(ctx.r4.u32);
  if (length <= 0) return;
  const uint32_t routine = lobby_state::LobbyWord(base, lobby_state::kPayloadRoutine);
  if (vela::Load8(base, payload) == 2) {
    call.At(routine, {payload + 1, uint64_t(length - 1)});
    return;
  }
  uint32_t record = payload;
  int32_t remaining = length;
  while (remaining > 0) {
    if (remaining < 3) return;
    const uint32_t size = vela::Load16(base, record + 1);
    if (int32_t(size) > remaining - 3) return;
    if (size != 0) call.At(routine, {record + 3, size});
    record += size + 3;
    remaining -= int32_t(size) + 3;
  }
}

PPC_FUNC(Lobby_StartConnectWait) {
  lobby_state::SetDeadlineAfter(base, lobby_state::kConnectWaitTime);
  lobby_state::SetLobbyState(base, 6);
}

PPC_FUNC(Lobby_AbortState6) {
  lobby_state::SetLobbyState(base, 0);
  lobby_state::SetLobbyWord(base, lobby_state::kFlags, lobby_state::LobbyFlags(base) & ~lobby_state::kFlagJoining);
}

PPC_FUNC(Lobby_StartState35) {
  using namespace lobby_state;
  SetDeadlineAfter(base, kState35Time);
  SetLobbyByte(base, kMigrationByte, 1);
  SetLobbyWord(base, kFlags, LobbyFlags(base) & ~kFlagHosting);
  SetLobbyState(base, 35);
}

PPC_FUNC(Lobby_AbortState35) {
  using namespace lobby_state;
  SetLobbyState(base, 0);
  SetLobbyWord(base, kFlags, LobbyFlags(base) & ~kFlagHostLost);
  SetLobbyByte(base, kMigrationByte, 0);
}

PPC_FUNC(Lobby_IsCommandPending) {
  Caller call(ctx, base, addr::Lobby_IsCommandPending);
  const uint32_t command = ctx.r3.u32;
  if (lobby_state::LobbyWord(base, lobby_state::kState) == command) {
    ctx.r3.u64 = 1;
    return;
  }
  ctx.r3.u64 = call(addr::LobbyMsg_ContainsTag, {GA(lobby_state::kQueue), command});
}

PPC_FUNC(Lobby_SetEventHandler) {
  lobby_state::SetLobbyWord(base, lobby_state::kEventHandler, ctx.r3.u32);
  ctx.r3.u64 = 0;
}

PPC_FUNC(Lobby_SetReadyCheck) { lobby_state::SetLobbyWord(base, lobby_state::kReadyCheck, ctx.r3.u32); }

PPC_FUNC(Lobby_Nop) {}

// 1 when the deadline is set (not below the zero of the game's data) and the clock has reached it.
PPC_FUNC(Lobby_DeadlinePassed) {
  using namespace lobby_state;
  const float zero = LobbyFloat(base, kZero), deadline = LobbyFloat(base, kDeadline);
  const float left = deadline - LobbyFloat(base, kClock);
  ctx.r3.u64 = !(deadline < zero) && !(left > zero) ? 1 : 0;
}

namespace lobby_flags {

// The leave notice the host sends its peers before a player leaves the session: type 7, the word 1 (unaligned)
// and the leaving player's record.
inline constexpr uint32_t kLeaveNoticeType = 7, kLeaveNoticeSize = 85, kRecordSize = 80;
inline constexpr uint32_t kPlayersState = lobby_state::kFlagSession | lobby_state::kFlagTearDown;

}  // namespace lobby_flags

PPC_FUNC(Lobby_StartInviteUi) {
  using namespace lobby_state;
  Caller call(ctx, base, addr::Lobby_StartInviteUi);
  call(addr::Console_XShowGameInviteUI, {LobbyWord(base, kCurrentUser), 0, 0, 0});
  SetLobbyState(base, 11);
}

// r3: the leaving player's record (the request's argument block).
PPC_FUNC(Lobby_StartRemovePlayer) {
  using namespace lobby_state;
  namespace lf = lobby_flags;
  Caller call(ctx, base, addr::Lobby_StartRemovePlayer);
  StackFrame<0x60> frame(ctx, base, 96);
  const uint32_t record = ctx.r3.u32;
  if (!LobbyFlagSet(base, lf::kPlayersState)) return;
  const uint32_t hook = LobbyWord(base, kRemoveHook);
  if (hook != 0) call.At(hook);
  const uint32_t session = GA(kSession);
  if (vela::Load32(base, session + kSessionRole) == 0 && int32_t(vela::Load32(base, session + kSessionCount)) > 0) {
    const uint32_t notice = frame.Local(0);
    vela::Store8(base, notice, lf::kLeaveNoticeType);
    const uint8_t one[4] = {0, 0, 0, 1};
    vela::GuestWrite(base, notice + 1, one, 4);
    vela::GuestCopy(base, notice + 5, record, lf::kRecordSize);
    call(addr::Lobby_SendToConnected, {GA(kConnectionTable), notice, lf::kLeaveNoticeSize, 1});
  }
  vela::Store64(base, GA(kIdArgument), vela::Load64(base, record + 8));
  const uint32_t overlapped = call(addr::LobbyRequest_Begin, {GA(kRequest)});
  if (call(addr::Console_XSessionLeaveRemote, {vela::Load32(base, session), 1, GA(kIdArgument), overlapped}) ==
      kIoPending) {
    SetLobbyState(base, 13);
  }
}

// The session's deletion ended (or there was no session): the session flags go, the voice engine is released
// and the handle closed. A handle that does not close is kept, so the next end of state 14 tries again.
PPC_FUNC(Lobby_FinishState14) {
  using namespace lobby_state;
  Caller call(ctx, base, addr::Lobby_FinishState14);
  SetLobbyState(base, 0);
  ClearLobbyFlags(base, kFlagSession | kFlagHosting | kFlag512);
  call(addr::Voice_DestroyEngine);
  const uint32_t handle = LobbyWord(base, kSession);
  if (handle == uint32_t(-1)) return;
  if (call(addr::Console_CloseHandle, {handle}) != 0) SetLobbyWord(base, kSession, uint32_t(-1));
}

}  // namespace guest
