// The lobby's asynchronous request record (one overlapped console call at a time) and its completion test,
// the per-frame lobby update that polls, collects and steps, the lobby events posted to the game, the network
// log line and the session set-up record.
#include "generated/base/pugil_hd_port_pch.h"
#include "guest/console/kernel/routines.h"
#include "guest/core/call.h"
#include "guest/core/stack_frame.h"
#include "guest/network/lobby/lobby_state.h"
#include "guest/network/lobby/routines.h"
#include "runtime/vela/ppc/posted_word.h"

namespace guest {

namespace async_request {

inline constexpr uint32_t kOverlappedSize = 28;
// The log formats of the record's completion callback.
inline constexpr uint32_t kCancelledFormat = 0x820204D8u, kFinishedFormat = 0x820204F8u;
// Event names: 30 words, and the text for any other event.
inline constexpr uint32_t kEventNames = 0x83A4E9D0u, kOtherEventName = 0x820219D0u;
inline constexpr uint32_t kQuickMatchGaveUp = 20;
// The network log line: 256 bytes, the text cut to 255 characters and its terminator.
inline constexpr uint32_t kLogLine = 0x847F88B8u, kLogLineRoom = 255;
// The caller's argument area: r3's slot at +0x10, the eight-byte slots of r4.. after it.
inline constexpr uint32_t kArgumentSlots = 0x10, kArgumentSlotSize = 8, kNinthArgument = 0x54;
// The session set-up record's property set.
inline constexpr uint32_t kSetupProperties = 16;

}  // namespace async_request

PPC_FUNC(LobbyRequest_Init) {
  const uint32_t record = ctx.r3.u32;
  vela::Store8(base, record + lobby_state::kReqBusy, 0);
  vela::Store32(base, record + lobby_state::kReqCallback, 0);
  vela::GuestFill(base, record + lobby_state::kReqOverlapped, 0, async_request::kOverlappedSize);
}

PPC_FUNC(Lobby_PrepareOverlapped) {
  using namespace lobby_state;
  const uint32_t record = ctx.r3.u32;
  vela::GuestFill(base, record + kReqOverlapped, 0, async_request::kOverlappedSize);
  vela::Store32(base, record + kReqResult, 0);
  vela::Store32(base, record + kReqError, kIoIncomplete);
  vela::Store8(base, record + kReqBusy, 1);
  ctx.r3.u64 = record + kReqOverlapped;
}

PPC_FUNC(Lobby_CancelOverlapped) {
  using namespace lobby_state;
  Caller call(ctx, base, addr::Lobby_CancelOverlapped);
  const uint32_t record = ctx.r3.u32;
  if (vela::Load8(base, record + kReqBusy) == 0) return;
  if (call(addr::Console_XCancelOverlapped, {record + kReqOverlapped, ctx.r4.u64}) != 0) return;
  vela::GuestFill(base, record + kReqOverlapped, 0, async_request::kOverlappedSize);
  vela::Store8(base, record + kReqBusy, 0);
  call.At(vela::Load32(base, record + kReqCallback), {S(-1), S(-1)});
}

PPC_FUNC(Lobby_PollOverlapped) {
  using namespace lobby_state;
  Caller call(ctx, base, addr::Lobby_PollOverlapped);
  StackFrame<0x60> frame(ctx, base, 16);
  const uint32_t record = ctx.r3.u32;
  if (vela::Load8(base, record + kReqBusy) == 0) return;
  if (vela::LoadAcquire32(base, record + kReqOverlapped) == kIoPending) return;
  const uint32_t result_word = frame.Local(0);
  vela::Store32(base, result_word, 0);
  call(addr::Console_XGetOverlappedResult, {record + kReqOverlapped, result_word, 0});
  const uint32_t error = call(addr::Console_XGetOverlappedExtendedError, {record + kReqOverlapped});
  const uint32_t result = vela::Load32(base, result_word);
  vela::Store8(base, record + kReqBusy, 0);
  vela::Store32(base, record + kReqError, error);
  vela::Store32(base, record + kReqResult, result);
  call.At(vela::Load32(base, record + kReqCallback), {result, error});
}

// Done when the record is idle; a call still running past a set deadline is cancelled and counts as done.
PPC_FUNC(Lobby_AsyncDone) {
  using namespace lobby_state;
  Caller call(ctx, base, addr::Lobby_AsyncDone);
  const uint32_t record = GA(kRequest);
  ctx.r3.u64 = 1;
  if (vela::Load8(base, record + kReqBusy) == 0) return;
  ctx.r3.u64 = 0;
  const float deadline = LobbyFloat(base, kDeadline), none = LobbyFloat(base, kNoDeadline);
  if (deadline == none) return;  // an unordered comparison counts as different
  if (call(addr::Lobby_DeadlinePassed) == 0) return;
  call(addr::Lobby_CancelOverlapped, {record, 0});
  ctx.r3.u64 = 1;
}

PPC_FUNC(Lobby_NetLogCallback) {
  Caller call(ctx, base, addr::Lobby_NetLogCallback);
  const uint32_t result = ctx.r3.u32, error = ctx.r4.u32;
  if (result == uint32_t(-1)) {
    call(addr::NetPrintf, {GA(async_request::kCancelledFormat)});
  } else {
    call(addr::NetPrintf, {GA(async_request::kFinishedFormat), result, error});
  }
}

// The session-lost codes of the console's session calls.
PPC_FUNC(Lobby_CheckSessionLost) {
  Caller call(ctx, base, addr::Lobby_CheckSessionLost);
  const uint32_t code = ctx.r3.u32;
  if (code == 0x80155101u || code == 0x80155115u || code == 0x8015511Eu || code == 0x80159002u) {
    call(addr::Lobby_PostEvent, {26, 0});
  }
}

PPC_FUNC(Lobby_EventName) {
  const int32_t event = int32_t(ctx.r3.u32);
  ctx.r3.u64 = event >= 0 && event <= 29 ? vela::Load32(base, GA(async_request::kEventNames) + 4 * uint32_t(event))
                                         : vela::Load32(base, GA(async_request::kOtherEventName));
}

// The network log line: r3 the format, r4.. the values. The values in r4..r10 go to their slots of the
// caller's argument area, where any further ones already follow them, and the argument list starts at the
// slot of r4. Names of other consoles' players are among the values, so the text is cut to the line's room
// (and terminated there). r3 = the length of the line.
PPC_FUNC(NetPrintf) {
  namespace ar = async_request;
  const uint32_t sp = ctx.r1.u32;
  const uint32_t format = ctx.r3.u32;
  for (int r = 4; r <= 10; ++r) {
    vela::Store64(base, sp + ar::kArgumentSlots + ar::kArgumentSlotSize * uint32_t(r - 3), ctx.gpr(r).u64);
  }
  const uint32_t line = GA(ar::kLogLine);
  Caller call(ctx, base, addr::NetPrintf);
  const KeepReturnAddress keep(ctx);
  const uint32_t written = call(addr::Console_vsnprintf,
                                {line, ar::kLogLineRoom, format, sp + ar::kArgumentSlots + ar::kArgumentSlotSize});
  if (int32_t(written) < 0 || written >= ar::kLogLineRoom) {
    vela::Store8(base, line + ar::kLogLineRoom, 0);
    ctx.r3.u64 = ar::kLogLineRoom;
    return;
  }
  ctx.r3.u64 = written;
}

// The session set-up record: r3 the record, r4..r10 and the ninth argument its words, with an empty property
// set at +16. The words go to +0, +4, +8, +12, then r9 to +28 before r8 to +32, r10 to +36 and the ninth to +40.
PPC_FUNC(SessionSetup_Init) {
  namespace ar = async_request;
  const uint32_t record = ctx.r3.u32;
  const uint32_t words[] = {ctx.r4.u32, ctx.r5.u32, ctx.r6.u32, ctx.r7.u32};
  const uint32_t r8 = ctx.r8.u32, r9 = ctx.r9.u32, r10 = ctx.r10.u32;
  const uint32_t ninth = vela::Load32(base, ctx.r1.u32 + ar::kNinthArgument);
  Caller call(ctx, base, addr::SessionSetup_Init);
  const KeepReturnAddress keep(ctx);
  call(addr::SmallRecord_Clear, {record + ar::kSetupProperties});
  for (uint32_t i = 0; i < 4; ++i) vela::Store32(base, record + 4 * i, words[i]);
  vela::Store32(base, record + 28, r9);
  vela::Store32(base, record + 32, r8);
  vela::Store32(base, record + 36, r10);
  vela::Store32(base, record + 40, ninth);
}

PPC_FUNC(Lobby_Update) {
  using namespace lobby_state;
  Caller call(ctx, base, addr::Lobby_Update);
  StackFrame<0x60> frame(ctx, base, 16);
  const double elapsed = ctx.f1.f64;
  ctx.r3.u64 = 0;
  if (LobbyByte(base, kInitialised) == 0) return;
  if (LobbyByte(base, kFirstStep) == 0) {
    call(addr::Live_PollSigninChanges);
    SetLobbyByte(base, kFirstStep, 1);
  }
  call.FloatsOnly(addr::Lobby_PollNotifications, {elapsed});
  if ((call.FloatsOnly(addr::Lobby_PollUserNotifications, {elapsed}) & 8) != 0) {
    ctx.r3.u64 = 3;
    return;
  }
  const bool open = LobbyByte(base, kOpen) != 0, stats = LobbyByte(base, kStatsEnabled) != 0;
  if (!LobbyFlagSet(base, kFlagTearDown) && (open || stats) && LobbyWord(base, kLiveStatus) != 0) {
    const uint32_t result_word = frame.Local(0);
    vela::Store32(base, result_word, 0);
    const uint32_t record = call(addr::LocalUser_GetRecord, {LobbyWord(base, kCurrentUser)});
    uint32_t signed_out = 0;
    if (record != 0) signed_out = call(addr::Console_XamUserGetSigninState, {vela::Load8(base, record + 53)}) == 0;
    const uint32_t lost = call(addr::Live_CheckConnectionStatus, {result_word, record, signed_out});
    SetLobbyWord(base, kLiveStatus, 0);
    if (lost != 0 && !LobbyFlagSet(base, kFlagLiveLost)) {
      SetLobbyWord(base, kFlags, LobbyFlags(base) | kFlagLiveLost);
      if (open) call(addr::Lobby_OnSessionEndedB, {vela::Load32(base, result_word)});
      if (stats) call(addr::Lobby_OnSessionEndedA, {vela::Load32(base, result_word)});
      SetLobbyWord(base, kFlags, LobbyFlags(base) & ~(kFlagStarted | kFlagHosting | kFlag512));
    }
  }
  call(addr::Lobby_PollOverlapped, {GA(kRequest)});
  call(addr::Lobby_StepStateMachine);
  SetLobbyFloat(base, kClock, float(double(LobbyFloat(base, kClock)) + elapsed));
  ctx.r3.u64 = 0;
}

// Every report of the lobby to the game. While a quick match is pending, search results become a join of
// the first result (or a new search until the quick-match deadline), and the end of the quick match is
// reported as event 20.
PPC_FUNC(Lobby_PostEvent) {
  using namespace lobby_state;
  Caller call(ctx, base, addr::Lobby_PostEvent);
  const uint32_t event = ctx.r3.u32, data = ctx.r4.u32;
  const auto handler = [&](uint32_t e, uint32_t d) {
    // With no handler installed there is nobody to tell (a call to address 0 would leave the guest).
    const uint32_t routine = LobbyWord(base, kEventHandler);
    if (routine != 0) call.At(routine, {e, d});
  };
  if (LobbyWord(base, kQuickMatch) != 0) {
    bool give_up = false;
    if (event == 0) {
      if (int32_t(vela::Load32(base, data)) > 0) {
        if (call(addr::Lobby_JoinSearchResult, {0}) == 0) return;
        give_up = true;
      } else if (LobbyFloat(base, kClock) > LobbyFloat(base, kQuickDeadline)) {
        give_up = true;
      } else {
        const uint32_t queued = call(addr::Lobby_SearchSessions, {LobbyWord(base, kQuickSearchA),
                                                                LobbyWord(base, kQuickSearchB), GA(kQuickSearchList)});
        if (queued == 0) return;
        give_up = true;
      }
    } else if (event == 1 || event == 20 || event == 21 || event == 22) {
      SetLobbyWord(base, kQuickMatch, 0);
    }
    if (give_up) {
      SetLobbyWord(base, kQuickMatch, 0);
      SetLobbyWord(base, kFlags, LobbyFlags(base) & ~kFlagJoining);
      handler(async_request::kQuickMatchGaveUp, 0);
      return;
    }
  }
  handler(event, data);
}

}  // namespace guest

namespace guest {

namespace async_request {

inline constexpr uint32_t kUserNotificationAreas = 3;

}  // namespace async_request

// Takes at most one notification of the users' areas for the local user records, creating the listener the
// first time (8 when it cannot be had).
PPC_FUNC(Lobby_PollUserNotifications) {
  using namespace lobby_state;
  Caller call(ctx, base, addr::Lobby_PollUserNotifications);
  StackFrame<0x60> frame(ctx, base, 16);
  const double elapsed = ctx.f1.f64;
  const auto none = [](uint32_t handle) { return handle == 0 || handle == uint32_t(-1); };
  if (none(LobbyWord(base, kUserListener))) {
    SetLobbyWord(base, kUserListener,
                 call(addr::Console_XNotifyCreateListener, {async_request::kUserNotificationAreas}));
    if (none(LobbyWord(base, kUserListener))) {
      ctx.r3.u64 = 8;
      return;
    }
    SetLobbyWord(base, kFlags, LobbyFlags(base) | kFlagUserListener);
    call(addr::LocalUsers_Refresh);
  }
  const uint32_t id = frame.Local(0), parameter = frame.Local(4);
  vela::Store32(base, id, 0);
  vela::Store32(base, parameter, 0);
  if (call(addr::XNotifyGetNext, {LobbyWord(base, kUserListener), 0, id, parameter}) == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  ctx.r3.u64 = call(addr::LocalUsers_OnNotification, {vela::Load32(base, id), vela::Load32(base, parameter)}, {elapsed});
}

}  // namespace guest
