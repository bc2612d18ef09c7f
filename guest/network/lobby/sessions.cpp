// The lobby's session life: opening the lobby and enabling statistics, the statistics value list, the end of
// a started session, the leave, the command handlers that start, leave and delete the console session and
// finish the leave, the wait for a list of players, and the completions that mark a session ready, start the
// lobby's transport and react to the session's end.
#include <algorithm>

#include "generated/base/pugil_hd_port_pch.h"
#include "guest/console/crt_alloc/routines.h"
#include "guest/console/kernel/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/network/lobby/lobby_calls.h"
#include "guest/network/lobby/lobby_state.h"
#include "guest/network/lobby/routines.h"
#include "guest/network/lobby/tag10.h"

namespace guest {

namespace lobby_sessions {

inline constexpr uint32_t kLeaveUsers = 0x847D4634u;       // the one-entry user array of the local leave
inline constexpr uint32_t kOpenWordA = 0x847D8D48u, kOpenWordB = 0x847D8D40u;
inline constexpr uint32_t kBufferAddress = 0x847E4308u, kBufferSize = 0x847E430Cu, kOverFull = 0x847E4304u;
inline constexpr uint32_t kPictureBuffer = 0x847F6DF0u, kSearchBuffer = 0x847F7260u, kWord22C5C = 0x847F725Cu;
inline constexpr uint32_t kPendingCount = 0x847F7264u, kPendingPlayers = 0x847F7268u;
inline constexpr uint32_t kStatsCacheByte = 0x847F7E24u, kStatsBuffer = 0x847F7E2Cu, kStatsHandle = 0x847F7E30u,
                          kStatsCancel = 0x847F7E34u;
inline constexpr uint32_t kConfigWords = 0x847F7E38u, kPoolTimes = 0x847F7E48u;
inline constexpr uint32_t kCommand7Time = 0x82000CF4u;
inline constexpr uint32_t kMultiplayerPrivilege = 254;
inline constexpr int16_t kBasePort = -20536;  // 45000 as the pool's unsigned port
inline constexpr uint32_t kMostPlayers = 8, kRecordSize = 80, kMostSpecs = 4, kMostColumns = 63;

uint32_t SessionHandle(const uint8_t* base) { return vela::Load32(base, GA(lobby_state::kSession)); }

}  // namespace lobby_sessions

PPC_FUNC(Lobby_Open) {
  using namespace lobby_state;
  using namespace lobby_sessions;
  Caller call(ctx, base, addr::Lobby_Open);
  const uint32_t word_a = ctx.r5.u32, word_b = ctx.r6.u32;
  ctx.r3.u64 = 0;
  if (LobbyByte(base, kOpen) != 0) return;
  if (call(addr::Lobby_CheckPrivilege, {LobbyWord(base, kCurrentUser), kMultiplayerPrivilege}) == 0) {
    ctx.r3.u64 = 4;
    return;
  }
  const uint32_t network = call(addr::Lobby_CheckNetwork);
  if (network != 0) {
    ctx.r3.u64 = network;
    return;
  }
  const uint32_t size = LobbyWord(base, kConfigWords + 12);
  SetLobbyWord(base, kBufferSize, size);
  const uint32_t buffer = call(addr::Console_malloc, {size});
  SetLobbyWord(base, kBufferAddress, buffer);
  if (buffer == 0) {
    SetLobbyWord(base, kBufferSize, 0);
    ctx.r3.u64 = 8;
    return;
  }
  SetLobbyWord(base, kOpenWordA, word_a);
  SetLobbyWord(base, kOpenWordB, word_b);
  SetLobbyFloat(base, kQuickDeadline, LobbyFloat(base, kZero));
  SetLobbyWord(base, kFlags, LobbyFlags(base) & ~0xFFFu);
  for (const uint32_t word : {kPictureBuffer, kQuickMatch, kWord22C5C, kSearchBuffer, kOverFull}) SetLobbyWord(base, word, 0);
  SetLobbyByte(base, kOpen, 1);
  ctx.r3.u64 = 0;
}

PPC_FUNC(Lobby_EnableStats) {
  using namespace lobby_state;
  using namespace lobby_sessions;
  Caller call(ctx, base, addr::Lobby_EnableStats);
  ctx.r3.u64 = 0;
  if (LobbyByte(base, kStatsEnabled) != 0) return;
  const uint32_t network = call(addr::Lobby_CheckNetwork);
  if (network != 0) {
    ctx.r3.u64 = network;
    return;
  }
  SetLobbyByte(base, kStatsCacheByte, 0);
  SetLobbyWord(base, kStatsBuffer, 0);
  SetLobbyWord(base, kStatsHandle, uint32_t(-1));
  SetLobbyByte(base, kStatsCancel, 0);
  SetLobbyByte(base, kStatsEnabled, 1);
  ctx.r3.u64 = 0;
}

// The statistics specs of a read (12 bytes each: view id, column count, address of the 16-bit column ids) and
// the four words of the read, queued as request 20 (after a friends enumeration, request 21, in mode 2).
PPC_FUNC(Lobby_SendValueList) {
  using namespace lobby_state;
  using namespace lobby_sessions;
  Caller call(ctx, base, addr::Lobby_SendValueList);
  StackFrame<0x70> frame(ctx, base, 32);
  const uint32_t specs = ctx.r3.u32, count = ctx.r4.u32;
  const uint32_t words[] = {ctx.r5.u32, ctx.r6.u32, ctx.r7.u32, ctx.r8.u32};
  if (LobbyByte(base, kStatsEnabled) == 0) {
    ctx.r3.u64 = 5;
    return;
  }
  if (count > kMostSpecs) {
    ctx.r3.u64 = 1;
    return;
  }
  for (uint32_t i = 0; i < count; ++i) {
    if (vela::Load32(base, specs + 12 * i + 4) > kMostColumns) {
      ctx.r3.u64 = 1;
      return;
    }
  }
  const uint32_t queue = GA(kQueue), word = frame.Local(0);
  const auto put_word = [&](uint32_t value) {
    vela::Store32(base, word, value);
    call(addr::LobbyMsg_PutBlob, {queue, word, 4});
  };
  if (words[0] == 2) call(addr::LobbyMsg_PutTag, {queue, 21});
  call(addr::LobbyMsg_PutTag, {queue, 20});
  put_word(count);
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t spec = specs + 12 * i;
    const uint32_t columns = vela::Load32(base, spec + 4);
    put_word(vela::Load32(base, spec));
    put_word(columns);
    if (columns != 0) call(addr::LobbyMsg_PutBlob, {queue, vela::Load32(base, spec + 8), 2 * columns});
  }
  for (const uint32_t w : words) put_word(w);
  ctx.r3.u64 = 0;
}

PPC_FUNC(Lobby_Leave) {
  using namespace lobby_state;
  using namespace lobby_sessions;
  Caller call(ctx, base, addr::Lobby_Leave);
  const uint32_t wait = ctx.r3.u32;
  const uint32_t queue = GA(kQueue);
  call(addr::Lobby_CancelStatsRead);
  if (LobbyByte(base, kOpen) == 0) {
    ctx.r3.u64 = 5;
    return;
  }
  const auto pending = [&](uint32_t command) { return call(addr::Lobby_IsCommandPending, {command}) != 0; };
  if (LobbyFlagSet(base, kFlagLeaving) || pending(17) || pending(18) || pending(19)) {
    call(addr::LobbyMsg_PutTag, {queue, 15});
  } else {
    lobby_state::SetLobbyFlags(base, kFlagLeaving);
    if (LobbyFlagSet(base, kFlagStarted) && !pending(10)) call(addr::LobbyMsg_PutTag, {queue, 10});
    call(addr::LobbyMsg_PutTag, {queue, 17});
    const bool session = LobbyFlagSet(base, kFlagSession | kFlagJoining);
    call(addr::LobbyMsg_PutTag, {queue, session ? 16u : 19u});
    call(addr::LobbyMsg_PutTag, {queue, session ? 18u : 15u});
  }
  if (wait != 0) call(addr::Lobby_RunUntilFlagsClear, {kFlagSession | kFlagTearDown | kFlagLeaving});
  call(addr::Lobby_CancelSearch);
  ctx.r3.u64 = 0;
}

// The end of a started session: unless request 10 already runs or waits, the host publishes its session again
// and request 10 is queued. 5 when no session is started.
uint32_t lobby_state::QueueTag10(Caller& call, uint8_t* base, bool publishes_qos) {
  if ((LobbyFlags(base) & (kFlagSession | kFlagStarted)) != (kFlagSession | kFlagStarted)) return 5;
  if (call(addr::Lobby_IsCommandPending, {10}) == 0) {
    if (publishes_qos) call(addr::Lobby_PublishQos, {1, 0});
    call(addr::LobbyMsg_PutTag, {GA(kQueue), 10});
  }
  return 0;
}

PPC_FUNC(Lobby_EndSession) {
  Caller call(ctx, base, addr::Lobby_EndSession);
  ctx.r3.u64 = lobby_state::QueueTag10(call, base, true);
}

// Command 7: the players the host listed, as found in the lobby's own list (at most eight), wait for their
// connections.
PPC_FUNC(Lobby_CmdPlayerList) {
  using namespace lobby_state;
  using namespace lobby_sessions;
  Caller call(ctx, base, addr::Lobby_CmdPlayerList);
  StackFrame<0x60> frame(ctx, base, kMostPlayers * kRecordSize + 16);
  const uint32_t queue = GA(kQueue), records = frame.Local(0);
  vela::Store32(base, GA(kPendingCount), 0);
  call(addr::LobbyMsg_GetBlob, {queue, GA(kPendingCount), 4});
  const uint32_t count = std::min(LobbyWord(base, kPendingCount), kMostPlayers);
  call(addr::LobbyMsg_GetBlob, {queue, records, kRecordSize * count});
  uint32_t k = 0;
  for (uint32_t i = 0; i < count; ++i) {
    const uint32_t found = call(addr::PlayerList_FindByRef, {GA(kSession), records + kRecordSize * i});
    if (found != 0) SetLobbyWord(base, kPendingPlayers + 4 * k++, found);
  }
  SetLobbyState(base, 7);
  SetDeadlineAfter(base, kCommand7Time);
  SetLobbyWord(base, kPendingCount, k);
}

PPC_FUNC(Lobby_CmdStartSession) {
  using namespace lobby_state;
  Caller call(ctx, base, addr::Lobby_CmdStartSession);
  if (LobbyFlagSet(base, kFlagStarted) || !LobbyFlagSet(base, kFlagSession)) return;
  const uint32_t overlapped = call(addr::Lobby_PrepareOverlapped, {GA(kRequest)});
  if (call(addr::Console_XSessionStart, {lobby_sessions::SessionHandle(base), 0, overlapped}) != kIoPending) return;
  SetLobbyState(base, 9);
  call(addr::Lobby_ClearLocalReady);
}

PPC_FUNC(Lobby_CmdLeaveLocal) {
  using namespace lobby_state;
  using namespace lobby_sessions;
  Caller call(ctx, base, addr::Lobby_CmdLeaveLocal);
  if (!LobbyFlagSet(base, kFlagTearDown)) return;
  call(addr::Lobby_ResetLocalPlayer);
  SetLobbyWord(base, kLeaveUsers, LobbyWord(base, kCurrentUser));
  const uint32_t overlapped = call(addr::Lobby_PrepareOverlapped, {GA(kRequest)});
  if (call(addr::Console_XSessionLeaveLocal, {SessionHandle(base), 1, GA(kLeaveUsers), overlapped}) == kIoPending) {
    SetLobbyState(base, 12);
  }
}

PPC_FUNC(Lobby_CmdDeleteSession) {
  using namespace lobby_state;
  using namespace lobby_sessions;
  Caller call(ctx, base, addr::Lobby_CmdDeleteSession);
  if (!LobbyFlagSet(base, kFlagTearDown)) return;
  lobby_state::ClearLobbyFlags(base, kFlagHosting);
  call(addr::Lobby_UpdateQosListen, {0, 0});
  const uint32_t handle = SessionHandle(base);
  if (handle == uint32_t(-1)) return;
  const uint32_t overlapped = call(addr::Lobby_PrepareOverlapped, {GA(kRequest)});
  if (call(addr::Console_XSessionDelete, {handle, overlapped}) == kIoPending) SetLobbyState(base, 14);
}

PPC_FUNC(Lobby_CmdFinishLeave) {
  using namespace lobby_state;
  using namespace lobby_sessions;
  Caller call(ctx, base, addr::Lobby_CmdFinishLeave);
  if (!LobbyFlagSet(base, kFlagTearDown)) call(addr::Voice_DestroyEngine);
  if (LobbyFlagSet(base, kFlagLiveLost)) {
    lobby_state::ClearLobbyFlags(base, kFlagSearching);
    call(addr::Lobby_Close);
    call(addr::Lobby_ClearSessionFlag);
  }
  SetLobbyWord(base, kQuickMatch, 0);
  SetLobbyByte(base, kMigrationByte, 0);
  lobby_state::ClearLobbyFlags(base, kFlagTearDown | kFlagLeaving | kFlagSession | kFlagHosting | kFlag512);
}

PPC_FUNC(Lobby_OnCreateWhileLeaving) {
  using namespace lobby_state;
  Caller call(ctx, base, addr::Lobby_OnCreateWhileLeaving);
  SetLobbyState(base, 0);
  lobby_state::ClearLobbyFlags(base, kFlagJoining);
  SetLobbyWord(base, kQuickMatch, 0);
  if (LobbyWord(base, kExtendedError) == 0) call(addr::Lobby_OnSessionReady, {1});
}

PPC_FUNC(Lobby_OnSessionReady) {
  using namespace lobby_state;
  Caller call(ctx, base, addr::Lobby_OnSessionReady);
  const uint32_t skip_transport = ctx.r3.u32;
  lobby_state::SetLobbyFlags(base, kFlagSession | kFlagJoining | kFlagHosting | kFlag512);
  SetLobbyByte(base, kSessionReady, 0);
  if (skip_transport != 0) return;
  call(addr::Lobby_SetupTransport);
  if (vela::Load32(base, GA(kSession) + 12) != 0) {
    call(addr::Voice_CreateEngine);
    call(addr::Talkers_UpdateLocal);
    call(addr::Lobby_SetLocalVoiceActive, {1});
  }
}

// Opens the lobby's connection pool as a datagram pool on the address 0.0.0.0 from base port 45000, with the
// four time-outs and the three words the lobby's initialisation was given, and hands it the transport buffer.
PPC_FUNC(Lobby_SetupTransport) {
  using namespace lobby_state;
  using namespace lobby_sessions;
  Caller call(ctx, base, addr::Lobby_SetupTransport);
  StackFrame<0x60> frame(ctx, base, 48);
  const uint32_t address = frame.Local(0), text = frame.Local(16);
  vela::GuestFill(base, address, 0, 16);
  vela::Store16(base, address, 2);
  call(addr::NetAddr_FormatText, {address, text});
  const uint32_t pool = GA(kConnectionTable);
  call(addr::NetHost_Open, {pool, 0, text, S(kBasePort)});
  const double times[] = {LobbyFloat(base, kPoolTimes), LobbyFloat(base, kPoolTimes + 4),
                          LobbyFloat(base, kPoolTimes + 8), LobbyFloat(base, kPoolTimes + 12)};
  call(addr::NetHost_SetTimeouts, {pool}, {times[0], times[1], times[2], times[3]});
  ctx.r3.u64 = call(addr::NetHost_AttachBuffers,
                    {pool, LobbyWord(base, kBufferAddress), LobbyWord(base, kBufferSize),
                     LobbyWord(base, kConfigWords + 4), LobbyWord(base, kConfigWords + 8), LobbyWord(base, kConfigWords)});
}

namespace lobby_sessions {

// The end of the session when the Live connection is lost (A while statistics are on: event 17; B while the
// lobby is open: event 16), with the ending's result word kept in the caller's parameter area.
void OnSessionEnded(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t event) {
  using namespace lobby_state;
  Caller call(ctx, base, self);
  const uint32_t result_word = uint32_t(ctx.r1.u64) + 0x14;  // the caller's slot for r3
  vela::Store32(base, result_word, ctx.r3.u32);
  lobby_state::ClearLobbyFlags(base, kFlagHosting | kFlag512);
  if (vela::Load32(base, GA(kSession) + kSessionRole) == 0) call(addr::Lobby_UpdateQosListen, {0, 0});
  if (!lobby_calls::LeaveSession(call, base)) return;
  call(addr::Lobby_PostEvent, {event, result_word});
}

}  // namespace lobby_sessions

PPC_FUNC(Lobby_OnSessionEndedA) { lobby_sessions::OnSessionEnded(ctx, base, addr::Lobby_OnSessionEndedA, 17); }

PPC_FUNC(Lobby_OnSessionEndedB) { lobby_sessions::OnSessionEnded(ctx, base, addr::Lobby_OnSessionEndedB, 16); }

// Every remote player of the lobby's list has a connected pool slot, or the wait's deadline has passed.
PPC_FUNC(Lobby_RemotePlayersConnected) {
  using namespace lobby_state;
  Caller call(ctx, base, addr::Lobby_RemotePlayersConnected);
  bool all = true;
  for (uint32_t p = call(addr::Lobby_FirstPlayer); p != 0; p = call(addr::Lobby_NextPlayer, {p})) {
    if (call(addr::LobbyPlayer_AddressIsLocal, {p}) != 0) continue;
    const uint32_t slot = call(addr::LobbyPlayer_FindSlot, {p});
    if (slot != 0 && vela::Load32(base, slot + kSlotState) == kSlotConnected) continue;
    all = false;
    break;
  }
  ctx.r3.u64 = all ? 1 : (call(addr::Lobby_DeadlinePassed) != 0 ? 1 : 0);
}

PPC_FUNC(Lobby_CancelStatsRead) {
  using namespace lobby_state;
  Caller call(ctx, base, addr::Lobby_CancelStatsRead);
  if (LobbyWord(base, kState) == 20) SetLobbyByte(base, lobby_sessions::kStatsCancel, 1);
  call(addr::LobbyMsg_RemoveTag, {GA(kQueue), 20});
  ctx.r3.u64 = 0;
}

}  // namespace guest
