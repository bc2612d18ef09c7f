// The lobby and session natives: what the lobby and versus screens ask about the players of the current game
// lobby (readiness, presence, wins, losses, a slot copy's word), the mode test, the per-user lobby
// operations, the first user test, the lobby's state-20 post and the start request; and the per-player walk
// callback that finds the local player.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/lobby/lobby_common.h"
#include "guest/game/natives/natives.h"
#include "guest/game/natives/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_lobby_session_detail {

constexpr uint32_t kModeHandler = 0x83C1A820u;
constexpr int32_t kLastPosition = 7;
// The slot records: the lobby's live records, their copies and the two offline sides' records.
constexpr uint32_t kLobbySlotRecords = 0x83C23A90u, kSlotCopies = 0x83C22248u, kOfflineSlotRecords = 0x83C235D0u;
constexpr uint32_t kSlotRecordBytes = 608, kLossesWord = 12, kField16 = 16;
// The lobby slot shown at each session position, and their count.
constexpr uint32_t kSessionOrderSlots = 0x83C22228u, kSessionOrderCount = 0x83C23568u;
// The lobby layer's local user word and the lobby flag the per-user operations need.
constexpr uint32_t kLobbyLocalUser = 0x847D49ACu, kLobbyFlagActive = 1;
constexpr uint8_t kStartRequest = 6;

bool Listed(const uint8_t* base) { return guest_values::Word(base, game_natives::kMatchType) != 0; }

void LobbyError(Caller& call) {
  call(addr::SetError, {game_natives::kLobbyErrorCode, game_natives::kLobbyErrorLevel});
}

// A lobby counter of a position: the session player's slot in a lobby, the side outside one; -1 without one.
template <typename Counter>
int32_t PositionCounter(Caller& call, const uint8_t* base, int32_t position, Counter counter) {
  if (Listed(base)) {
    LobbyError(call);
    return -1;
  }
  if (call(addr::GameLobby_InLobby) != 0) {
    if (position < 0 || position > kLastPosition || position >= int32_t(call(addr::GameLobby_PlayerCount))) return -1;
    const uint32_t player = call(addr::SessionRef_GetIndexed, {GA(game_natives::kPlayerSessionRef), uint32_t(position)});
    if (call(addr::LobbyPlayer_IsValid, {player}) == 0) return -1;
    return counter(call(addr::LobbyPlayer_GetSlot, {player}));
  }
  return position == 0 || position == 1 ? counter(uint32_t(position)) : -1;
}

// The slot record a position reads: the lobby's (slots 0..7) in a lobby, the offline side's (0..1) outside.
uint32_t SlotRecord(Caller& call, uint32_t lobby_records, uint32_t slot) {
  if (call(addr::GameLobby_InLobby) != 0)
    return int32_t(slot) >= 0 && int32_t(slot) <= kLastPosition ? GA(lobby_records) + kSlotRecordBytes * slot : 0;
  return slot <= 1 ? GA(kOfflineSlotRecords) + kSlotRecordBytes * slot : 0;
}

// The per-user list queries of the lobby layer on a lobby player, for the lobby's local user.
uint32_t ApplyUserOp(Caller& call, uint8_t* base, uint32_t player, uint32_t query) {
  if (call(addr::LobbyPlayer_IsValid, {player}) == 0 || call(addr::Lobby_TestFlagThunk, {kLobbyFlagActive}) == 0)
    return 0;
  const int32_t user = guest_values::SignedWord(base, kLobbyLocalUser);
  if (user < 0) return 0;
  return call(query, {uint32_t(user), vela::Load64(base, player + 8)}) & 0xFFu;
}

}  // namespace game_lobby_session_detail

namespace game_natives {

// The losses word of a position's slot record, -1 without one.
uint32_t LobbySlot_GetLosses(Caller& call, uint8_t* base, uint32_t slot) {
  namespace d = game_lobby_session_detail;
  const uint32_t record = d::SlotRecord(call, d::kLobbySlotRecords, slot);
  return record != 0 ? vela::Load32(base, record + d::kLossesWord) : 0xFFFFFFFFu;
}

// Word +16 of a slot's record copy in a lobby, of the offline side's record outside one; 0 without one.
uint32_t SlotCopy_GetField16(Caller& call, uint8_t* base, uint32_t slot) {
  namespace d = game_lobby_session_detail;
  const uint32_t record = d::SlotRecord(call, d::kSlotCopies, slot);
  return record != 0 ? vela::Load32(base, record + d::kField16) : 0;
}

uint32_t LobbyPlayer_ApplyUserOpA(Caller& call, uint8_t* base, uint32_t player) {
  return game_lobby_session_detail::ApplyUserOp(call, base, player, addr::Talker_IsTalking);
}
uint32_t LobbyPlayer_ApplyUserOpB(Caller& call, uint8_t* base, uint32_t player) {
  return game_lobby_session_detail::ApplyUserOp(call, base, player, addr::Talker_IsMutedByUser);
}

}  // namespace game_natives

PPC_FUNC(LobbyNative_IsPositionReady) {
  namespace d = game_lobby_session_detail;
  Caller call(ctx, base, addr::LobbyNative_IsPositionReady);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t position = ctx.r3.u32;
  if (d::Listed(base)) {
    ctx.r3.u64 = 1;
    return;
  }
  const uint32_t player = call(addr::SessionRef_GetIndexed, {GA(game_natives::kPlayerSessionRef), position});
  ctx.r3.u64 = call(addr::LobbyPlayer_IsValid, {player}) != 0 ? call(addr::LobbyPlayer_Flag55, {player}) : 0;
}

PPC_FUNC(GameNative_IsModeRunning) {
  ctx.r3.u64 = guest_values::Word(base, game_lobby_session_detail::kModeHandler) != 0 ? 1 : 0;
}

// The lobby's players are processed unless a listed session already holds its object.
PPC_FUNC(LobbyNative_ProcessPlayers) {
  namespace d = game_lobby_session_detail;
  Caller call(ctx, base, addr::LobbyNative_ProcessPlayers);
  StackFrame<0x60> frame(ctx, base);
  if (d::Listed(base) && call(addr::SessionRef_GetWord4, {GA(game_natives::kListedSessionRef)}) != 0) return;
  call(addr::Lobby_ProcessPlayers);
}

// r4 = a lobby player, r7 = the result word: a valid local player is stored and ends the walk (0).
PPC_FUNC(Lobby_FindLocalPlayerCb) {
  Caller call(ctx, base, addr::Lobby_FindLocalPlayerCb);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t player = ctx.r4.u32, result = ctx.r7.u32;
  if (call(addr::LobbyPlayer_IsValid, {player}) != 0 && call(addr::LobbyPlayer_IsLocal, {player}) != 0) {
    vela::Store32(base, result, player);
    ctx.r3.u64 = 0;
    return;
  }
  ctx.r3.u64 = 1;
}

// The local player's position: its index in the listed session (-1 when not listed), or across the player
// session's two lists (-1 when absent; 0 when no valid local player is found at all).
PPC_FUNC(LobbyNative_GetLocalPosition) {
  namespace d = game_lobby_session_detail;
  Caller call(ctx, base, addr::LobbyNative_GetLocalPosition);
  StackFrame<0x60> frame(ctx, base);
  if (d::Listed(base)) {
    ctx.r3.u64 = uint32_t(game_lobby::SessionRef_LocalIndex(call, base));
    return;
  }
  const uint32_t local = frame.Local(0);
  vela::Store32(base, local, 0);
  call(addr::SessionRef_ForEachPlayer,
       {GA(game_natives::kPlayerSessionRef), GACode(addr::Lobby_FindLocalPlayerCb), local});
  const uint32_t player = vela::Load32(base, local);
  int32_t position = 0;
  if (player != 0 && call(addr::LobbyPlayer_IsValid, {player}) != 0) {
    position = int32_t(call(addr::SessionRef_FindInBothLists, {GA(game_natives::kPlayerSessionRef), player}));
  }
  ctx.r3.u64 = uint32_t(position);
}

PPC_FUNC(LobbyNative_IsPositionPresent) {
  namespace d = game_lobby_session_detail;
  Caller call(ctx, base, addr::LobbyNative_IsPositionPresent);
  StackFrame<0x60> frame(ctx, base);
  const int32_t position = ctx.r3.s32;
  uint32_t present = 0;
  if (position >= 0 && position <= d::kLastPosition) {
    const uint32_t player =
        d::Listed(base) ? call(addr::SessionRef_Lookup, {GA(game_natives::kListedSessionRef), uint32_t(position)})
                        : call(addr::SessionRef_GetIndexed, {GA(game_natives::kPlayerSessionRef), uint32_t(position)});
    if (player != 0 && call(addr::LobbyPlayer_IsValid, {player}) != 0) present = call(addr::LobbyPlayer_Lookup, {player});
  }
  ctx.r3.u64 = present;
}

PPC_FUNC(LobbyNative_GetPositionWins) {
  namespace d = game_lobby_session_detail;
  Caller call(ctx, base, addr::LobbyNative_GetPositionWins);
  StackFrame<0x60> frame(ctx, base);
  const int32_t wins = d::PositionCounter(call, base, ctx.r3.s32,
                                          [&](uint32_t slot) { return int32_t(call(addr::LobbySlot_GetWins, {slot})); });
  ctx.r3.u64 = uint32_t(wins < 0 ? 0 : wins);
}

PPC_FUNC(LobbyNative_GetPositionLosses) {
  namespace d = game_lobby_session_detail;
  Caller call(ctx, base, addr::LobbyNative_GetPositionLosses);
  StackFrame<0x60> frame(ctx, base);
  const int32_t losses = d::PositionCounter(
      call, base, ctx.r3.s32, [&](uint32_t slot) { return int32_t(game_natives::LobbySlot_GetLosses(call, base, slot)); });
  ctx.r3.u64 = uint32_t(losses < 0 ? 0 : losses);
}

PPC_FUNC(LobbyNative_GetPositionField16) {
  namespace d = game_lobby_session_detail;
  Caller call(ctx, base, addr::LobbyNative_GetPositionField16);
  StackFrame<0x60> frame(ctx, base);
  const int32_t position = ctx.r3.s32;
  int32_t value = -1;
  if (d::Listed(base)) {
    d::LobbyError(call);
  } else if (call(addr::GameLobby_InLobby) != 0) {
    if (position >= 0 && position <= d::kLastPosition &&
        position < guest_values::SignedWord(base, d::kSessionOrderCount)) {
      const uint32_t slot = guest_values::Word(base, d::kSessionOrderSlots + 4 * uint32_t(position));
      value = int32_t(game_natives::SlotCopy_GetField16(call, base, slot));
    }
  } else if (position == 0 || position == 1) {
    value = int32_t(game_natives::SlotCopy_GetField16(call, base, uint32_t(position)));
  }
  ctx.r3.u64 = uint32_t(value < 0 ? 0 : value);
}

PPC_FUNC(LobbyNative_ApplyUserOpA) {
  Caller call(ctx, base, addr::LobbyNative_ApplyUserOpA);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t player = call(addr::Lobby_FindLocalPlayerByUser, {ctx.r3.u32});
  ctx.r3.u64 = game_natives::LobbyPlayer_ApplyUserOpA(call, base, player);
}

PPC_FUNC(LobbyNative_ApplyUserOpB) {
  Caller call(ctx, base, addr::LobbyNative_ApplyUserOpB);
  StackFrame<0x60> frame(ctx, base);
  const uint32_t player = call(addr::Lobby_FindLocalPlayerByUser, {ctx.r3.u32});
  ctx.r3.u64 = game_natives::LobbyPlayer_ApplyUserOpB(call, base, player);
}

PPC_FUNC(LobbyNative_IsFirstUserActive) {
  Caller call(ctx, base, addr::LobbyNative_IsFirstUserActive);
  StackFrame<0x60> frame(ctx, base);
  if (call(addr::GameLobby_InLobby) != 0) {
    ctx.r3.u64 = 0;
    return;
  }
  ctx.r3.u64 = guest_values::Word(base, game_natives::kActiveUser) == guest_values::Word(base, game_natives::kPrimaryUser)
                   ? 1
                   : 0;
}

// One step of the lobby layer's state machine, then the state-20 read given up with its queued requests.
PPC_FUNC(LobbyNative_UpdateLobby) {
  Caller call(ctx, base, addr::LobbyNative_UpdateLobby);
  StackFrame<0x50> frame(ctx, base);
  call(addr::Lobby_StepStateMachine);
  call(addr::Lobby_FlushMessages, {0});
}

PPC_FUNC(LobbyNative_PostState20) {
  Caller call(ctx, base, addr::LobbyNative_PostState20);
  call.Tail(addr::Lobby_PostState20);
}

// The start request: the first player processes the lobby's players itself, any other player asks the first.
PPC_FUNC(LobbyNative_RequestStart) {
  namespace d = game_lobby_session_detail;
  Caller call(ctx, base, addr::LobbyNative_RequestStart);
  StackFrame<0x60> frame(ctx, base, 8);
  const uint32_t local = call(addr::Lobby_FindLocalPlayerByUser, {guest_values::Word(base, game_natives::kActiveUser)});
  if (call(addr::LobbyPlayer_IsValid, {local}) == 0) {
    d::LobbyError(call);
    return;
  }
  if (int32_t(call(addr::SessionRef_FindAndCall, {GA(game_natives::kPlayerSessionRef), local})) == -1) return;
  if (call(addr::GameLobby_CanStart) == 0) return;
  if (call(addr::Lobby_IsFirstPlayer, {local}) != 0) {
    call(addr::LobbyNative_ProcessPlayers);
    return;
  }
  const uint32_t first = call(addr::Lobby_FirstPlayerThunk);
  const uint32_t message = frame.Local(0);
  vela::Store8(base, message, d::kStartRequest);
  if (call(addr::Lobby_SendToPlayer, {first, message, 1, 1, 1}) != 0) d::LobbyError(call);
}

}  // namespace guest
