// The lobby's whole operations for the game: the blocking wait for lobby flags, joining a search result or an
// accepted invite, starting a round, writing the session statistics and shutting the lobby down.
#include <iterator>

#include "generated/base/pugil_hd_port_pch.h"
#include "guest/console/kernel/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/network/lobby/lobby_state.h"
#include "guest/network/lobby/routines.h"

namespace guest {

namespace lobby_entry {

inline constexpr uint32_t kWaitByte = 0x847F88B4u, kWaitRoutine = 0x847D45F4u;
// Ten million milliseconds are 10,000 seconds, about 2 hours 47 minutes: a last resort, not a
// normal time-out.
inline constexpr double kWaitLimit = 10000000.0;  // milliseconds
inline constexpr uint32_t kSleepMicroseconds = 300;
// Used both for the test and as the mask of the wait, so the joins wait for exactly the bits that
// held them up.
inline constexpr uint32_t kBusyFlags = 0x29;
// A result has the layout of the session record, so it can be copied over it whole: result 2
// starts at kResults + 1824.
inline constexpr uint32_t kResultCount = 0x847F3490u, kResults = 0x847F3498u, kRecordSize = 912;
inline constexpr uint32_t kInvitePending = 0x847F6DF8u, kInviteUser = 0x847F6E00u, kInviteInfo = 0x847F6E04u;
inline constexpr uint32_t kJoinArgument = 0x847D8E2Cu, kSessionKind = 0x847D8E30u;
inline constexpr uint32_t kJoinInProgress = 0x847D8D60u, kSessionWord20 = 0x847D8D64u;
inline constexpr uint32_t kListener = 0x847D49A0u;
inline constexpr uint32_t kStatsWaiting = 0x847D45F8u, kStatsXuid = 0x847D3AE8u, kStatsView = 0x847D40F0u;
inline constexpr uint32_t kShutdownLimit = 0x82000AE0u, kShutdownPass = 0x820084A4u;


// Queues the join of the session now in the session record (after the probe of an invite's host when asked)
// with the local user's private-slot flag, and forgets any accepted invite.
void QueueJoin(Caller& call, uint8_t* base, uint32_t blob, uint32_t record, bool probe, uint32_t private_slot) {
  using namespace lobby_state;
  SetLobbyFlags(base, kFlagJoining);
  const uint32_t queue = GA(kQueue);
  // Requests run in the order queued: 26, 2, 4 with the probe, 2, 4 without. The session must
  // exist before the local user can join it.
  if (probe) call(addr::LobbyMsg_PutTag, {queue, 26});
  call(addr::LobbyMsg_PutTag, {queue, 2});
  call(addr::LobbyMsg_PutTag, {queue, 4});
  // The blob belongs to tag 4 and must follow it directly; the dispatcher hands it to
  // Lobby_JoinLocalUser as one word.
  vela::Store32(base, blob, private_slot);
  call(addr::LobbyMsg_PutBlob, {queue, blob, 4});
  SetLobbyWord(base, kInvitePending, 0);
  SetLobbyWord(base, kInviteUser, uint32_t(-1));
  vela::Store8(base, record + 54, uint8_t(private_slot));
}

}  // namespace lobby_entry

// Blocks the caller but keeps the lobby and the frame callbacks running, since the flags can
// change only if that work goes on. Answers 0 once the flags in r3 are clear and 8 if they are
// still set or a wait is already running.
PPC_FUNC(Lobby_WaitForFlags) {
  using namespace lobby_state;
  using namespace lobby_entry;
  Caller call(ctx, base, addr::Lobby_WaitForFlags);
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t mask = ctx.r3.u32, timer = frame.Local(0);
  call(addr::Timer_Start, {timer});
  // The routines called in the loop may come back here. Such a nested wait is refused with 8 and
  // leaves the byte to the outer wait.
  if (LobbyByte(base, kWaitByte) != 0) {
    ctx.r3.u64 = 8;
    return;
  }
  SetLobbyByte(base, kWaitByte, 1);
  double waited = 0.0;
  // If the flags are already clear, no pass is made and the answer is 0.
  while (LobbyFlagSet(base, mask) && waited < kWaitLimit) {
    call.FloatsOnly(addr::Lobby_Update, {0.0});
    call(addr::RunFrameCallbacks);
    // Read again on every pass, so a routine set or removed during the wait counts from the next
    // pass; 0 means none.
    const uint32_t routine = LobbyWord(base, kWaitRoutine);
    if (routine != 0) call.At(routine);
    call(addr::Thread_SleepMicroseconds, {kSleepMicroseconds});
    // The lap time comes back in f1. Adding the laps makes the limit apply to the whole wait,
    // sleep and callbacks included.
    call(addr::Timer_LapMilliseconds, {timer});
    waited += ctx.f1.f64;
  }
  SetLobbyByte(base, kWaitByte, 0);
  // Tests the flags, not the time, so flags that clear in the last pass still count as success.
  ctx.r3.u64 = LobbyFlagSet(base, mask) ? 8 : 0;
}

// Answers 5 when the lobby is closed or stays busy, 8 for a bad index or no local user record, and
// 0 when the join is queued. The 0 says nothing about the outcome: requests 2 and 4 do the work
// later.
PPC_FUNC(Lobby_JoinSearchResult) {
  using namespace lobby_state;
  using namespace lobby_entry;
  Caller call(ctx, base, addr::Lobby_JoinSearchResult);
  StackFrame<0x60> frame(ctx, base, 16);
  // Taken as signed so that the range check catches negative values, and saved before r3 receives
  // the first answer.
  const int32_t index = int32_t(ctx.r3.u32);
  ctx.r3.u64 = 5;
  if (LobbyByte(base, kOpen) == 0) return;
  if (LobbyFlagSet(base, kBusyFlags) && call(addr::Lobby_WaitForFlags, {kBusyFlags}) != 0) {
    ctx.r3.u64 = 5;
    return;
  }
  // Choosing a result by hand ends the quick-match mode that Lobby_StartSearch sets.
  SetLobbyWord(base, kQuickMatch, 0);
  if (index < 0 || index >= int32_t(LobbyWord(base, kResultCount))) {
    ctx.r3.u64 = 8;
    return;
  }
  const uint32_t session = GA(kSession);
  vela::GuestCopy(base, session, GA(kResults) + kRecordSize * uint32_t(index), kRecordSize);
  // Must follow the copy, which overwrites the whole record. Role 1 sends Lobby_OnSessionCreated
  // down the client path and makes Lobby_StartMatch answer 8.
  vela::Store32(base, session + kSessionRole, 1);
  const uint32_t record = call(addr::LocalUser_GetRecord, {LobbyWord(base, kCurrentUser)});
  if (record == 0) {
    lobby_state::ClearLobbyFlags(base, kFlagJoining);
    ctx.r3.u64 = 8;
    return;
  }
  QueueJoin(call, base, frame.Local(0), record, false, 0);
  ctx.r3.u64 = 0;
}

// An invite is good for one attempt: the pending word is cleared on success and also when the
// lobby is closed, stays busy or has no local user record.
PPC_FUNC(Lobby_JoinInvite) {
  using namespace lobby_state;
  using namespace lobby_entry;
  Caller call(ctx, base, addr::Lobby_JoinInvite);
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t argument = ctx.r3.u32;
  if (LobbyByte(base, kOpen) == 0) {
    SetLobbyWord(base, kInvitePending, 0);
    ctx.r3.u64 = 5;
    return;
  }
  SetLobbyWord(base, kQuickMatch, 0);
  if (LobbyFlagSet(base, kBusyFlags) && call(addr::Lobby_WaitForFlags, {kBusyFlags}) != 0) {
    SetLobbyWord(base, kInvitePending, 0);
    ctx.r3.u64 = 5;
    return;
  }
  // Tested after the wait, because the callbacks run there can change the pending word.
  if (LobbyWord(base, kInvitePending) == 0) {
    ctx.r3.u64 = 8;
    return;
  }
  SetLobbyWord(base, kInvitePending, 0);
  const uint32_t session = GA(kSession);
  // An invite brings 60 bytes of session info, not a full 912-byte record, so the rest must be
  // reset. The reset comes first as it writes over much of the same record.
  call(addr::PlayerList_Reset, {session});
  vela::GuestCopy(base, session + kSessionInfo, GA(kInviteInfo), 60);
  SetLobbyWord(base, kJoinArgument, argument);
  vela::Store32(base, session + kSessionRole, 1);
  SetLobbyWord(base, kSessionKind, call(addr::Lobby_IsNotOne, {0}));
  const uint32_t record = call(addr::LocalUser_GetRecord, {LobbyWord(base, kCurrentUser)});
  if (record == 0) {
    ctx.r3.u64 = 8;
    return;
  }
  // An invite's host is probed first (request 26), and the user takes a private slot.
  QueueJoin(call, base, frame.Local(0), record, true, 1);
  ctx.r3.u64 = 0;
}

// Queues the start of a round and nothing is queued until every check has passed. Answers 5 when
// the lobby is not in a fit state, 6 when not all players are ready and 8 for a player who joined
// another's session.
PPC_FUNC(Lobby_StartMatch) {
  using namespace lobby_state;
  using namespace lobby_entry;
  Caller call(ctx, base, addr::Lobby_StartMatch);
  const auto answer = [&](uint32_t code) { ctx.r3.u64 = code; };
  if (LobbyByte(base, kOpen) == 0) return answer(5);
  const auto ready = [&]() { return !LobbyFlagSet(base, 0x128) && LobbyFlagSet(base, kFlagSession); };
  // The wait can only tell that flags have cleared, not that a session exists, so ready is asked
  // again after it.
  if (!ready() && (call(addr::Lobby_WaitForFlags, {0x129}) != 0 || !ready())) return answer(5);
  const uint32_t session = GA(kSession);
  if (vela::Load32(base, session + kSessionRole) == 1) return answer(8);
  if (call(addr::Lobby_AllPlayersReady) == 0) return answer(6);
  // Request 9 still in the queue means a start is already on its way; a second one is refused.
  if (call(addr::Lobby_IsCommandPending, {9}) != 0) return answer(5);
  if (!LobbyFlagSet(base, kFlagStarted) && call(addr::Lobby_IsCommandPending, {10}) == 0) return answer(5);
  if (LobbyByte(base, kMigrationByte) != 0) return answer(5);
  if (LobbyWord(base, kJoinInProgress) == 0) {
    lobby_state::ClearLobbyFlags(base, kFlagHosting);
    call(addr::Lobby_UpdateQosListen, {0, 0});
  }
  if (LobbyWord(base, kSessionWord20) == 0) lobby_state::ClearLobbyFlags(base, kFlag512);
  const uint32_t queue = GA(kQueue);
  // The order is the order of work. The long start waits for the peers (8), collects their answers
  // (27), arbitrates (28), announces the players (29) and starts the session (9); the short one
  // goes from 8 straight to 9.
  static constexpr uint32_t kLongStart[] = {8, 27, 28, 29, 9}, kShortStart[] = {8, 9};
  const bool long_start = LobbyWord(base, kSessionKind) == 0;
  const uint32_t* requests = long_start ? kLongStart : kShortStart;
  const size_t count = long_start ? std::size(kLongStart) : std::size(kShortStart);
  for (size_t i = 0; i < count; ++i) call(addr::LobbyMsg_PutTag, {queue, requests[i]});
  // The walk ends at the first player that is not valid, so an empty list clears nothing.
  for (uint32_t p = call(addr::Lobby_FirstPlayer); call(addr::LobbyPlayer_IsValid, {p}) != 0;
       p = call(addr::Lobby_NextPlayer, {p})) {
    vela::Store8(base, p + 56, 0);
  }
  answer(0);
}

// Lets the queued requests run out before the listener is closed. It answers 0 even if the time
// limit ends the loop with requests still queued.
PPC_FUNC(Lobby_Shutdown) {
  using namespace lobby_state;
  using namespace lobby_entry;
  Caller call(ctx, base, addr::Lobby_Shutdown);
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t timer = frame.Local(0);
  call(addr::Timer_Start, {timer});
  double waited = 0.0;
  const double limit = LobbyFloat(base, kShutdownLimit), pass = LobbyFloat(base, kShutdownPass);
  // Both the limit and the laps are in seconds here, unlike the milliseconds of
  // Lobby_WaitForFlags.
  while (call(addr::LobbyMsg_IsEmpty, {GA(kQueue)}) == 0 && waited < limit) {
    call.FloatsOnly(addr::Lobby_Update, {pass});
    call(addr::RunFrameCallbacks);
    call(addr::Timer_LapSeconds, {timer});
    waited += ctx.f1.f64;
  }
  call(addr::Console_CloseHandle, {LobbyWord(base, kListener)});
  // Replaces the closed handle with -1 so that its old value is not used again.
  SetLobbyWord(base, kListener, uint32_t(-1));
  lobby_state::ClearLobbyFlags(base, 0x1000);
  SetLobbyByte(base, kInitialised, 0);
  ctx.r3.u64 = 0;
}

// The waiting byte is cleared only after a successful write, so after a failure, answered with 8,
// the statistics can be written by a later call.
PPC_FUNC(Lobby_WriteSessionStats) {
  using namespace lobby_state;
  using namespace lobby_entry;
  Caller call(ctx, base, addr::Lobby_WriteSessionStats);
  ctx.r3.u64 = 8;
  if (LobbyByte(base, kStatsEnabled) == 0 || LobbyByte(base, kStatsWaiting) == 0 ||
      LobbyWord(base, kStatsView + 4) == 0) {
    return;
  }
  // One view is written for one player. The last argument, the overlapped block, is 0, so the call
  // blocks and its result is final.
  if (call(addr::Console_XSessionWriteStats,
           {vela::Load32(base, GA(kSession)), vela::Load64(base, GA(kStatsXuid)), 1, GA(kStatsView), 0}) != 0) {
    ctx.r3.u64 = 8;
    return;
  }
  SetLobbyByte(base, kStatsWaiting, 0);
  call(addr::Lobby_PostEvent, {9, 0});
  ctx.r3.u64 = 0;
}

}  // namespace guest
