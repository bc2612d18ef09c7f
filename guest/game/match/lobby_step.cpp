// The game's per-frame lobby step in its three passes (network manager, session entries, lobby screen, the
// lobby layer's service and the lobby tasks), and the sweep of the lobby request queue.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/match/match_common.h"
#include "guest/game/match/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace match_lobby_step_detail {

constexpr uint32_t kBusy = 0x83C2737Cu;
constexpr uint32_t kEndScreenHash = 0x83C27374u, kEndScreenHashReady = 0x83C27378u, kEndScreenName = 0x820084FCu;
constexpr uint32_t kLobbyScreenName = 0x820087CCu;
constexpr uint32_t kAppObject = 0x83C1A880u;
constexpr uint32_t kRequestQueue = 0x83C24F88u, kQueueRing = 4;
constexpr uint32_t kInSessionFlag = 0x01, kEndingFlags = 0x28;

// A queued lobby request.
constexpr uint32_t kStamp = 0, kSize = 4, kData = 8, kPlayer = 12, kKeepOnFailure = 16, kSendFlag = 17;
constexpr uint32_t kNotReady = 0x82000AA0u;   // the stamp of a request that is not ready
constexpr uint32_t kClock = 0x84817D7Cu;      // the engine's running clock
constexpr uint32_t kAgeLimit = 0x83E384A4u;

// Passes 0 and 2 with the online layer up: the network manager, the end-screen test, and the game's view of
// the session's entries and the lobby screen.
void OnlinePass(Caller& call, uint8_t* base, int32_t pass) {
  namespace m = game_match;
  m::MatchCalls match(call);
  call(addr::Net_FrameStep, {uint32_t(pass)});
  const uint32_t ready = guest_values::Word(base, kEndScreenHashReady);
  if ((ready & 1u) == 0) {
    guest_values::SetWord(base, kEndScreenHashReady, ready | 1u);
    guest_values::SetWord(base, kEndScreenHash, call(addr::HashName, {GA(kEndScreenName)}));
  }
  const uint32_t app = guest_values::Word(base, kAppObject);
  if (app != 0) {
    const uint32_t holder = call(addr::Record_GetWord36, {app});
    const uint32_t screen = call(addr::Record_GetWord48, {vela::Load32(base, holder)});
    if (screen == guest_values::Word(base, kEndScreenHash) && match.Flag(kInSessionFlag) &&
        !match.Flag(kEndingFlags)) {
      call(addr::GameLobby_LeaveSession);
    }
  }
  if (call(addr::GameLobby_InLobby) == 0) {
    m::SetByte(base, m::kMarksAlt, 0);
    return;
  }
  if (m::Listed(base)) {
    const uint32_t ref = GA(m::kSessionRefB);
    for (uint32_t i = 0; i < call(addr::SessionRef_Forward40, {ref}); ++i) {
      const uint32_t entry = call(addr::SessionRef_Lookup, {ref, i});
      if (!match.Valid(entry)) {
        const uint32_t first = call(addr::GameLobby_LocalPlayerIsFirst) & 0xFFu;
        call(addr::SessionRef_UpdateEntry, {ref, entry, first});
      }
    }
    return;
  }
  const uint32_t ref = GA(m::kSessionRefA);
  for (int32_t i = 0; i < int32_t(call(addr::SessionRef_CountPlayers, {ref})); ++i) {
    const uint32_t entry = match.Indexed(uint32_t(i));
    if (!match.Valid(entry)) call(addr::GameLobby_RemovePlayer, {entry});
  }
  const uint32_t lobby_screen = call(addr::HashName, {GA(kLobbyScreenName)});
  if (call(addr::ScreenStack_Contains, {lobby_screen}) == 0) return;
  if (guest_values::Byte(base, m::kMarksAlt) == 0) {
    call(addr::LobbyHud_Reset);
  } else {
    call(addr::LobbyScreen_Refresh);
  }
}

}  // namespace match_lobby_step_detail

PPC_FUNC(GameLobby_Update) {
  namespace d = match_lobby_step_detail;
  namespace m = game_match;
  if (guest_values::Byte(base, d::kBusy) != 0) return;
  m::SetByte(base, d::kBusy, 1);
  const int32_t pass = ctx.r4.s32;
  const double step = ctx.f1.f64;
  Caller call(ctx, base, addr::GameLobby_Update);
  StackFrame<0x60> frame(ctx, base, 0x10);
  const bool online = guest_values::Byte(base, m::kOnlineReady) != 0;
  if ((pass == 0 || pass == 2) && online) d::OnlinePass(call, base, pass);
  if (pass == 1) {
    call(addr::GameLobby_PumpLobby, {1});
    call(addr::LobbyRequestQueue_Sweep, {GA(d::kRequestQueue), 0});
    call.FloatsOnly(addr::Lobby_Service, {step});
    vela::Store32(base, frame.Local(0), ctx.r3.u32);  // kept in the frame, not used
    if (guest_values::Byte(base, m::kOnlineReady) != 0) call(addr::Net_FrameStep, {1});
  }
  call(addr::DeferredSend_RunNext, {GA(m::kTaskList)});
  m::SetByte(base, d::kBusy, 0);
}

PPC_FUNC(LobbyRequestQueue_Head) {
  const uint32_t ring = ctx.r3.u32;
  Caller call(ctx, base, addr::LobbyRequestQueue_Head);
  StackFrame<0x50> frame(ctx, base);
  ctx.r3.u64 = call(addr::LobbyRing_At, {ring, vela::Load32(base, ring)});
}

// A request that keeps failing to go out to a player that stays valid is kept at the head and tried again on
// the next sweep, so a sweep always ends.
PPC_FUNC(LobbyRequestQueue_Sweep) {
  namespace d = match_lobby_step_detail;
  namespace m = game_match;
  const uint32_t ring = ctx.r3.u32 + d::kQueueRing;
  int32_t budget = ctx.r4.s32;
  Caller call(ctx, base, addr::LobbyRequestQueue_Sweep);
  StackFrame<0x60> frame(ctx, base);
  m::MatchCalls match(call);
  uint32_t entry = call(addr::LobbyRequestQueue_Head, {ring});
  if (entry == 0) return;
  const double not_ready = guest_values::FloatAt(base, GA(d::kNotReady));
  const double clock = guest_values::FloatAt(base, GA(d::kClock));
  const double limit = guest_values::FloatAt(base, GA(d::kAgeLimit));
  for (;;) {
    const double stamp = guest_values::FloatAt(base, entry + d::kStamp);
    if (stamp == not_ready) return;
    const double age = double(float(clock - stamp));
    if (!(age > limit) && budget == 0) return;
    if (budget != 0) budget = WrapSub(budget, 1);
    const uint32_t player = vela::Load32(base, entry + d::kPlayer);
    const uint32_t keep = vela::Load8(base, entry + d::kKeepOnFailure);
    bool failed = false;
    if (match.Valid(player)) {
      failed = call(addr::Lobby_SendToPlayer, {player, vela::Load32(base, entry + d::kData),
                                               vela::Load32(base, entry + d::kSize), keep,
                                               vela::Load8(base, entry + d::kSendFlag)}) != 0;
      if (failed && keep != 0 && match.Valid(player)) return;
    }
    call(addr::Mem_Free, {vela::Load32(base, entry + d::kData)});
    call(addr::LobbyRing_PopFront, {ring});
    entry = call(addr::LobbyRequestQueue_Head, {ring});
    if (entry == 0) return;
  }
}

}  // namespace guest
