// The match, search and side settings natives: the menus' window on the player-match and match-search
// settings words (getters, toggles and steppers that wrap at the ends of a fixed range), the side users, the
// sides' fighters and a few flag bytes; the player-match and search slot steppers; the per-slot value of a
// lobby position; and the kept script word and the rated-match flag.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/convert.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/natives/natives.h"
#include "guest/game/natives/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_match_settings_detail {

constexpr uint32_t kPlayerMatch = 0x83A3862Cu, kMatchSearch = 0x83A38658u;
constexpr uint32_t kPlayerMatchSlots = kPlayerMatch + 0x0C, kPlayerMatchPrivateSlots = kPlayerMatch + 0x10;
constexpr uint32_t kPlayerMatchEightSlots = kPlayerMatch + 0x1C;
constexpr uint32_t kMatchSearchSlots = kMatchSearch + 0x08, kMatchSearchEightSlots = kMatchSearch + 0x18;
constexpr uint32_t kSessionRuleSet = 0x83C31F6Cu;
constexpr uint32_t kRatedMatchFlag = 0x83C31F68u;
constexpr uint32_t kScriptKeptWord = 0x83C275DCu;
constexpr uint32_t kFlag5B = 0x83E37F5Bu, kSceneFlag = 0x83BE5B9Au, kVideoModeFlag = 0x83C1A828u;
// The sides' player objects in the arcade program's work memory, and their fighter bytes.
constexpr uint32_t kSidePlayer[2] = {0x700, 0xB00};
constexpr uint32_t kFighterId = 0x39D, kCountsAsLastFighter = 0x3C1;
constexpr uint32_t kLastFighter = 16;
// The slot records a lobby position or an offline side answers from.
constexpr uint32_t kLobbyPositions = 8, kOfflineSides = 2;

int32_t Get(const uint8_t* base, uint32_t global) { return guest_values::SignedWord(base, global); }
void Set(uint8_t* base, uint32_t global, int32_t v) { guest_values::SetWord(base, global, uint32_t(v)); }

// Up with wrap from `high` to `low`, and down with wrap from `low` to `high`: compared before the step.
template <uint32_t kGlobal, int32_t kLow, int32_t kHigh>
void StepUp(vela::PPCContext&, uint8_t* base) {
  const int32_t v = Get(base, kGlobal);
  Set(base, kGlobal, v == kHigh ? kLow : WrapAdd(v, 1));
}
template <uint32_t kGlobal, int32_t kLow, int32_t kHigh>
void StepDown(vela::PPCContext&, uint8_t* base) {
  const int32_t v = Get(base, kGlobal);
  Set(base, kGlobal, v == kLow ? kHigh : WrapSub(v, 1));
}
template <uint32_t kGlobal>
void Toggle(vela::PPCContext&, uint8_t* base) {
  Set(base, kGlobal, Get(base, kGlobal) == 0 ? 1 : 0);
}
template <uint32_t kGlobal>
void ReturnByte(vela::PPCContext& ctx, uint8_t* base) {
  ctx.r3.u64 = guest_values::Byte(base, kGlobal);
}
template <uint32_t kGlobal, uint8_t kValue>
void StoreByte(vela::PPCContext&, uint8_t* base) {
  vela::Store8(base, GA(kGlobal), kValue);
}

// The player slots one step up or down: past the range's end they wrap to its other end, then they are clamped
// to it; the private slots are set again so that they stay below them.
void StepPlayerSlots(Caller& call, uint8_t* base, int32_t step) {
  int32_t v = WrapAdd(Get(base, kPlayerMatchSlots), step);
  const bool eight = Get(base, kPlayerMatchEightSlots) != 0;
  const int32_t low = eight ? 4 : 2, high = eight ? 8 : 6;
  if (step > 0 && v > high) v = low;
  if (step < 0 && v < low) v = high;
  Set(base, kPlayerMatchSlots, int32_t(call(addr::Arcade_ClampInt, {S(v), S(low), S(high)})));
  call(addr::PlayerMatch_SetPrivateSlots, {guest_values::Word(base, kPlayerMatchPrivateSlots)});
}

}  // namespace game_match_settings_detail

// The kept script word, the rated-match flag and the session's rule set.
PPC_FUNC(LobbyNative_IsRatedMatch) {
  game_natives::ReturnWord<game_match_settings_detail::kRatedMatchFlag>(ctx, base);
}
PPC_FUNC(ScriptNative_GetKeptWord) {
  game_natives::ReturnWord<game_match_settings_detail::kScriptKeptWord>(ctx, base);
}
PPC_FUNC(ScriptNative_SetKeptWord) {
  game_natives::StoreWord<game_match_settings_detail::kScriptKeptWord>(ctx, base);
}
PPC_FUNC(MatchNative_GetSessionRuleSet) {
  game_natives::ReturnWord<game_match_settings_detail::kSessionRuleSet>(ctx, base);
}

// The player-match settings.
PPC_FUNC(PlayerMatchNative_PrevWord00) {
  namespace d = game_match_settings_detail;
  const int32_t v = WrapSub(d::Get(base, d::kPlayerMatch), 1);
  d::Set(base, d::kPlayerMatch, v < 0 ? 1 : v);
}
PPC_FUNC(PlayerMatchNative_PrevWord00Wrapped) {
  Caller call(ctx, base, addr::PlayerMatchNative_PrevWord00Wrapped);
  call.Tail(addr::PlayerMatchNative_PrevWord00);
}
PPC_FUNC(PlayerMatchNative_NormalizeWord00) {
  namespace d = game_match_settings_detail;
  const int32_t v = d::Get(base, d::kPlayerMatch);
  if (v != 0 && v != 1) d::Set(base, d::kPlayerMatch, 0);
}
PPC_FUNC(PlayerMatchNative_NextWord08) {
  namespace d = game_match_settings_detail;
  const int32_t v = WrapAdd(d::Get(base, d::kPlayerMatch + 0x08), 1);
  d::Set(base, d::kPlayerMatch + 0x08, v > 4 ? 0 : v);
}
PPC_FUNC(PlayerMatchNative_PrevWord08) {
  namespace d = game_match_settings_detail;
  const int32_t v = WrapSub(d::Get(base, d::kPlayerMatch + 0x08), 1);
  d::Set(base, d::kPlayerMatch + 0x08, v < 0 ? 4 : v);
}
PPC_FUNC(PlayerMatchNative_GetWord08) {
  game_natives::ReturnWord<game_match_settings_detail::kPlayerMatch + 0x08>(ctx, base);
}
PPC_FUNC(PlayerMatchNative_FlipWord18) {
  namespace d = game_match_settings_detail;
  d::Set(base, d::kPlayerMatch + 0x18, WrapSub(1, d::Get(base, d::kPlayerMatch + 0x18)));
}
PPC_FUNC(PlayerMatchNative_GetPrivateSlots) {
  game_natives::ReturnWord<game_match_settings_detail::kPlayerMatchPrivateSlots>(ctx, base);
}
PPC_FUNC(PlayerMatchNative_GetPlayerSlots) {
  game_natives::ReturnWord<game_match_settings_detail::kPlayerMatchSlots>(ctx, base);
}
PPC_FUNC(PlayerMatchNative_ToggleWord14) {
  game_match_settings_detail::Toggle<game_match_settings_detail::kPlayerMatch + 0x14>(ctx, base);
}
PPC_FUNC(PlayerMatchNative_ToggleWord20) {
  game_match_settings_detail::Toggle<game_match_settings_detail::kPlayerMatch + 0x20>(ctx, base);
}
PPC_FUNC(PlayerMatchNative_GetWord20) {
  game_natives::ReturnWord<game_match_settings_detail::kPlayerMatch + 0x20>(ctx, base);
}
PPC_FUNC(PlayerMatchNative_GetWord24) {
  game_natives::ReturnWord<game_match_settings_detail::kPlayerMatch + 0x24>(ctx, base);
}

// The match-search settings.
PPC_FUNC(MatchSearchNative_NextWord00) {
  game_match_settings_detail::StepUp<game_match_settings_detail::kMatchSearch, 0, 1>(ctx, base);
}
PPC_FUNC(MatchSearchNative_NextWord00Wrapped) {
  Caller call(ctx, base, addr::MatchSearchNative_NextWord00Wrapped);
  call.Tail(addr::MatchSearchNative_NextWord00);
}
PPC_FUNC(MatchSearchNative_NextWord14) {
  game_match_settings_detail::StepUp<game_match_settings_detail::kMatchSearch + 0x14, 0, 2>(ctx, base);
}
PPC_FUNC(MatchSearchNative_NextWord1C) {
  game_match_settings_detail::StepUp<game_match_settings_detail::kMatchSearch + 0x1C, 0, 2>(ctx, base);
}
PPC_FUNC(MatchSearchNative_PrevWord1C) {
  game_match_settings_detail::StepDown<game_match_settings_detail::kMatchSearch + 0x1C, 0, 2>(ctx, base);
}
PPC_FUNC(MatchSearchNative_NextWord20) {
  game_match_settings_detail::StepUp<game_match_settings_detail::kMatchSearch + 0x20, 0, 2>(ctx, base);
}
PPC_FUNC(MatchSearchNative_GetWord20) {
  game_natives::ReturnWord<game_match_settings_detail::kMatchSearch + 0x20>(ctx, base);
}
PPC_FUNC(MatchSearchNative_PrevWord04) {
  game_match_settings_detail::StepDown<game_match_settings_detail::kMatchSearch + 0x04, -1, 4>(ctx, base);
}
PPC_FUNC(MatchSearchNative_GetSlots) {
  game_natives::ReturnWord<game_match_settings_detail::kMatchSearchSlots>(ctx, base);
}
PPC_FUNC(MatchSearchNative_NextWord10) {
  game_match_settings_detail::StepUp<game_match_settings_detail::kMatchSearch + 0x10, 0, 2>(ctx, base);
}
PPC_FUNC(MatchSearchNative_GetWord10) {
  game_natives::ReturnWord<game_match_settings_detail::kMatchSearch + 0x10>(ctx, base);
}

// The sides, the users and the flag bytes.
PPC_FUNC(VersusNative_GetSide0User) { game_natives::ReturnWord<game_natives::kSideUsers>(ctx, base); }
PPC_FUNC(VersusNative_GetSide1User) { game_natives::ReturnWord<game_natives::kSideUsers + 4>(ctx, base); }
PPC_FUNC(VersusNative_SwapSideUsers) {
  const int32_t side0 = game_natives::SideUser(base, 0);
  game_natives::SetSideUser(base, 0, game_natives::SideUser(base, 1));
  game_natives::SetSideUser(base, 1, side0);
}
PPC_FUNC(VersusNative_GetSideUser) {
  const uint32_t side = ctx.r3.u32;
  ctx.r3.u64 = side <= 1 ? uint32_t(game_natives::SideUser(base, side)) : 0u;
}
PPC_FUNC(UserNative_GetActiveUser) { game_natives::ReturnWord<game_natives::kActiveUser>(ctx, base); }
PPC_FUNC(VersusNative_GetSideFighter) {
  namespace d = game_match_settings_detail;
  const uint32_t player = guest_values::Word(base, game_natives::kArcadeWorkRamWord) + d::kSidePlayer[ctx.r3.u32 != 0 ? 1 : 0];
  ctx.r3.u64 = vela::Load8(base, player + d::kCountsAsLastFighter) != 0
                   ? d::kLastFighter
                   : uint32_t(int32_t(int8_t(vela::Load8(base, player + d::kFighterId))));
}
PPC_FUNC(GameNative_SetFlag5B) { game_match_settings_detail::StoreByte<game_match_settings_detail::kFlag5B, 1>(ctx, base); }
PPC_FUNC(GameNative_ClearFlag5B) {
  game_match_settings_detail::StoreByte<game_match_settings_detail::kFlag5B, 0>(ctx, base);
}
PPC_FUNC(GameNative_BlockInput) { game_match_settings_detail::StoreByte<game_natives::kInputBlock, 1>(ctx, base); }
PPC_FUNC(GameNative_IsInputBlockSet) { game_match_settings_detail::ReturnByte<game_natives::kInputBlock>(ctx, base); }
PPC_FUNC(GameNative_ToggleSceneFlag) {
  namespace d = game_match_settings_detail;
  vela::Store8(base, GA(d::kSceneFlag), guest_values::Byte(base, d::kSceneFlag) == 0 ? 1 : 0);
}
PPC_FUNC(GameNative_GetSceneFlag) { game_match_settings_detail::ReturnByte<game_match_settings_detail::kSceneFlag>(ctx, base); }
PPC_FUNC(GameNative_GetVideoModeFlag) {
  game_match_settings_detail::ReturnByte<game_match_settings_detail::kVideoModeFlag>(ctx, base);
}

// The slot steppers: the player slots run 2..6 (4..8 in lobbies of eight), the private slots stay below them.
PPC_FUNC(PlayerMatchNative_NextPlayerSlots) {
  Caller call(ctx, base, addr::PlayerMatchNative_NextPlayerSlots);
  StackFrame<0x60> frame(ctx, base);
  game_match_settings_detail::StepPlayerSlots(call, base, 1);
}
PPC_FUNC(PlayerMatchNative_PrevPlayerSlots) {
  Caller call(ctx, base, addr::PlayerMatchNative_PrevPlayerSlots);
  StackFrame<0x60> frame(ctx, base);
  game_match_settings_detail::StepPlayerSlots(call, base, -1);
}
PPC_FUNC(PlayerMatchNative_PrevPrivateSlots) {
  namespace d = game_match_settings_detail;
  Caller call(ctx, base, addr::PlayerMatchNative_PrevPrivateSlots);
  StackFrame<0x60> frame(ctx, base);
  const int32_t p = d::Get(base, d::kPlayerMatchPrivateSlots);
  call(addr::PlayerMatch_SetPrivateSlots, {S(WrapSub(p != 0 ? p : d::Get(base, d::kPlayerMatchSlots), 1))});
}
PPC_FUNC(MatchSearchNative_PrevSlots) {
  namespace d = game_match_settings_detail;
  Caller call(ctx, base, addr::MatchSearchNative_PrevSlots);
  StackFrame<0x60> frame(ctx, base);
  const int32_t v = d::Get(base, d::kMatchSearchSlots);
  int32_t next;
  if (d::Get(base, d::kMatchSearchEightSlots) != 0) {
    next = v == 1 ? 8 : v == 4 ? 1 : int32_t(call(addr::Arcade_ClampInt, {S(WrapSub(v, 1)), 4, 8}));
  } else {
    next = v == 1 ? 6 : WrapSub(v, 1);
  }
  d::Set(base, d::kMatchSearchSlots, next);
}

// The value of a lobby position's slot record (of a side's offline record outside a lobby). Where the
// game's routine leaves the answer register as its last call left it, the native answers 0 (an empty slot).
PPC_FUNC(LobbyNative_GetSlotValue) {
  namespace d = game_match_settings_detail;
  Caller call(ctx, base, addr::LobbyNative_GetSlotValue);
  StackFrame<0x60> frame(ctx, base);
  const int32_t n = ctx.r3.s32;
  uint32_t value = 0;
  if (guest_values::Word(base, game_natives::kMatchType) != 0) {
    call(addr::SetError, {game_natives::kLobbyErrorCode, game_natives::kLobbyErrorLevel});
  } else if (call(addr::GameLobby_InLobby) != 0) {
    if (n >= 0 && n < int32_t(d::kLobbyPositions) && n < int32_t(call(addr::GameLobby_PlayerCount))) {
      const uint32_t player = call(addr::SessionRef_GetIndexed, {GA(game_natives::kPlayerSessionRef), S(n)});
      if (call(addr::LobbyPlayer_IsValid, {player}) != 0)
        value = call(addr::LobbySlot_GetValue, {call(addr::LobbyPlayer_GetSlot, {player})});
    }
  } else if (n >= 0 && n < int32_t(d::kOfflineSides)) {
    value = call(addr::LobbySlot_GetValue, {S(n)});
  }
  ctx.r3.u64 = value;
}

}  // namespace guest
