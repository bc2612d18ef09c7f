// Small steps of the online lobby's matches: the session position count, the shown-rating scale, the timing
// of the fighter status sends, the winner declared when an opponent leaves, the start of an online fight
// from the lobby, and the tournament bracket's node callback with its winner notice.
#include <cmath>
#include <cstdint>

#include "guest/console/crt_math/routines.h"
#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/lobby/lobby_common.h"
#include "guest/game/lobby/routines.h"
#include "guest/network/lobby/tournament.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_lobby_match_helpers_detail {

constexpr uint32_t kShownScale = 0x82000E98u;      // f32 of the game's data
constexpr uint32_t kStatusInterval = 0x82000AE0u;  // f32 of the game's data: seconds between status sends
constexpr uint32_t kFightStartEvent = 0x82008544u;  // name of the UI event posted when a fight starts
constexpr uint32_t kPopupWatchByte = 0x83C22220u;
constexpr uint32_t GameStartedWord = 0x83C275E0u;
constexpr uint32_t kWinnerNoticeKind = 13, kWinnerNoticeSize = 12;

}  // namespace game_lobby_match_helpers_detail

PPC_FUNC(SessionOrderSlots_Count) { ctx.r3.u64 = guest_values::Word(base, game_lobby::kSessionOrderCount); }

// f1 in single precision, scaled by the game's constant, rounded again and truncated toward zero.
PPC_FUNC(Rating_ToShown) {
  namespace d = game_lobby_match_helpers_detail;
  const double value = double(float(ctx.f1.f64));
  const float product = float(value * guest_values::Constant(base, d::kShownScale));
  ctx.r3.s64 = TruncToS32(double(product));
}

// 1 on one draw of the C runtime's generator in sixty, or once f1 seconds reach the send interval.
PPC_FUNC(StatusSend_IsDue) {
  namespace d = game_lobby_match_helpers_detail;
  const double elapsed = ctx.f1.f64;
  Caller call(ctx, base, addr::StatusSend_IsDue);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t r = call(addr::Console_rand);
  const bool due = r % 60 == 0 || !(elapsed < guest_values::Constant(base, d::kStatusInterval));
  ctx.r3.u64 = due ? 1 : 0;
}

// A departure decided the match for position r3 (0 or 1): recorded once, unless the local game is leaving.
PPC_FUNC(GameLobby_DeclareWinner) {
  namespace l = game_lobby;
  const int32_t position = ctx.r3.s32;
  if (position < 0 || position > 1 || guest_values::Byte(base, l::LeavingSessionByte) != 0 ||
      guest_values::Byte(base, l::WinnerDeclaredByte) != 0) {
    return;
  }
  guest_values::SetWord(base, l::MatchWinnerIndex, uint32_t(position));
  vela::Store8(base, GA(l::WinnerDeclaredByte), 1);
  Caller call(ctx, base, addr::GameLobby_DeclareWinner);
  call.Tail(addr::SetError, {2, l::kLevelNotice});
}

PPC_FUNC(GameLobby_BeginOnlineFight) {
  namespace d = game_lobby_match_helpers_detail;
  namespace l = game_lobby;
  Caller call(ctx, base, addr::GameLobby_BeginOnlineFight);
  StackFrame<0x50> frame(ctx, base);
  l::LobbyCalls lobby(call);
  call(addr::CallRegisteredHook, {call(addr::HashName, {GA(d::kFightStartEvent)}), 0, 0});
  vela::Store8(base, GA(d::kPopupWatchByte), 0);
  vela::Store8(base, GA(l::LobbyMarksAlt), 0);
  guest_values::SetWord(base, d::GameStartedWord, 1);
  if (l::Listed(base)) {
    const uint32_t player = lobby.ActiveLocalPlayer(base);
    if (!lobby.Valid(player)) return;
    const uint32_t opponent = call(addr::LobbyPlayerRef_GetEntry, {GA(l::ListedSessionRef), player});
    if (lobby.Valid(opponent) && call(addr::LobbyPlayer_Byte56, {opponent}) == 0) {
      call(addr::OnlineNative_StartFight);
    }
    return;
  }
  call(addr::PlayerSessionRef_PrepareFight, {GA(l::PlayerSessionRef)});
  call(addr::OnlineNative_StartFight);
  if (call(addr::SessionRef_FirstListFull, {GA(l::PlayerSessionRef)}) == 0) {
    const uint32_t player = lobby.ActiveLocalPlayer(base);
    const uint32_t position = call(addr::SessionRef_FindAndCall, {GA(l::PlayerSessionRef), player});
    call(addr::GameLobby_DeclareWinner, {S(int32_t(position))});
  }
}

// The bracket's node callback: r3 = the player of the other node of a pairing that a newly placed player
// passes. The first player of the lobby list tells everyone the pairing's winner and places it further up.
PPC_FUNC(ListedSession_AnnounceEntry) {
  namespace d = game_lobby_match_helpers_detail;
  namespace l = game_lobby;
  const uint32_t player = ctx.r3.u32;
  Caller call(ctx, base, addr::ListedSession_AnnounceEntry);
  StackFrame<0x50> frame(ctx, base, d::kWinnerNoticeSize);
  const uint32_t listed = GA(l::ListedSessionRef);
  const uint32_t opponent = call(addr::LobbyPlayerRef_GetEntry, {listed, player});
  const uint32_t slot = call(addr::LobbyPlayer_GetSlot, {opponent});
  const uint32_t position = call(addr::LobbyPlayerRef_QueryIndexed, {listed, player});
  if (!l::ByteSet(call(addr::GameLobby_LocalPlayerIsFirst))) return;
  const uint32_t notice = frame.Local(0);
  vela::GuestFill(base, notice, 0, d::kWinnerNoticeSize);
  vela::Store8(base, notice, d::kWinnerNoticeKind);
  vela::Store32(base, notice + 4, position);
  vela::Store32(base, notice + 8, slot);
  call(addr::Lobby_SendToRemotePlayers, {notice, d::kWinnerNoticeSize, 1, 1});
  if (opponent != 0 && call(addr::LobbyPlayerRef_GetName, {listed, position}) == 0) {
    tournament::Tournament_AdvanceAt(call, base, listed, int32_t(position), opponent);
    tournament::Tournament_TraceBracket(base, listed);
  }
}

}  // namespace guest
