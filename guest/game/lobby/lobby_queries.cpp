// Whether the active user is in the current game session, the lobby's QoS refresh and pump, and the read
// access to the slot records by position: wins, the picture, the per-fighter count texts, a copy's
// statistics cleared, and the fighter name of a side.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/lobby/lobby_common.h"
#include "guest/game/lobby/routines.h"
#include "guest/game/lobby/slot_record_routines.h"
#include "guest/network/lobby/seat_rules.h"
#include "guest/network/lobby/tournament.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_lobby_queries_detail {

constexpr uint32_t kLobbyRole = 0x847D8D54u;          // 0 while this console hosts the session
constexpr uint32_t kCountFormat = 0x82003504u;        // the format of one count
constexpr uint32_t kSideRecords = 0x83C23570u, kSideRecordSize = 6, kSideFlag = 5;
constexpr uint32_t kUnknownFighterName = 0x82008558u;  // key of the text shown for a side without a fighter
constexpr uint32_t kSide0Kept = 0x83C3392Cu;

// The lobby layer's QoS refresh: while lobby flag 1 is set and this console hosts, its listener data is
// published again.
void Lobby_RefreshQosListener(Caller& call, const uint8_t* base) {
  if (call(addr::Lobby_TestFlagThunk, {1}) == 0 || vela::Load32(base, GA(kLobbyRole)) != 0) return;
  call(addr::Lobby_UpdateQosListen, {0, 1});
}

// The fighter of side 0 in a listed session: the side's fighter byte unless it is 255 (or while the kept
// byte is set); 255 when there is none.
uint32_t Side0_FighterFromSession(const uint8_t* base) {
  const uint8_t fighter = vela::Load8(base, GA(kSideRecords));
  return fighter != 255 || vela::Load8(base, GA(kSide0Kept)) != 0 ? fighter : 255u;
}

}  // namespace game_lobby_queries_detail

PPC_FUNC(GameLobby_InLobby) {
  namespace l = game_lobby;
  ctx.r3.u64 = 0;
  if (guest_values::SignedWord(base, l::kActiveUser) == -1) return;
  Caller call(ctx, base, addr::GameLobby_InLobby);
  StackFrame<0x50> frame(ctx, base);
  ctx.r3.u64 = 0;
  if (call(addr::Lobby_TestFlagThunk, {1}) == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t player = l::LobbyCalls(call).ActiveLocalPlayer(base);
  if (int32_t(call(addr::GameLobby_PlayerCount)) < 1) {
    ctx.r3.u64 = 0;
    return;
  }
  const int32_t index = l::Listed(base)
                            ? int32_t(call(addr::ListedSessionRef_FindPlayer, {GA(l::ListedSessionRef), player}))
                            : int32_t(call(addr::SessionRef_FindInBothLists, {GA(l::PlayerSessionRef), player}));
  ctx.r3.u64 = index != -1 ? 1 : 0;
}

PPC_FUNC(GameLobby_RefreshQosListener) {
  Caller call(ctx, base, addr::GameLobby_RefreshQosListener);
  StackFrame<0x50> frame(ctx, base);
  if (call(addr::GameLobby_InLobby) != 1 || !game_lobby::ByteSet(call(addr::GameLobby_LocalPlayerIsFirst))) return;
  game_lobby_queries_detail::Lobby_RefreshQosListener(call, base);
}

// r3 = the mode byte; the lobby layer's step runs once the online layer is up.
PPC_FUNC(GameLobby_PumpLobby) {
  if (guest_values::Byte(base, game_lobby::OnlineReadyFlag) == 0) return;
  Caller call(ctx, base, addr::GameLobby_PumpLobby);
  call.Tail(addr::Lobby_Pump, {ctx.r3.u32 & 0xFFu});
}

// In an online match, the session reference's answer for the local player's slot: the listed session's or
// the player session's sync barrier (0 outside an online match).
PPC_FUNC(OnlineMode_QuerySessionSlot) {
  namespace l = game_lobby;
  ctx.r3.u64 = 0;
  if (guest_values::Byte(base, l::GameModeByte) != l::kOnlineMode) return;
  Caller call(ctx, base, addr::OnlineMode_QuerySessionSlot);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t slot = uint32_t(int32_t(int8_t(guest_values::Byte(base, l::LocalSlotByte))));
  if (l::Listed(base)) {
    ctx.r3.u64 = tournament::Tournament_ConsumeSync(call, base, GA(l::ListedSessionRef), slot);
  } else {
    ctx.r3.u64 = seat_roster::SessionRef_ConsumeSync(call, base, GA(l::PlayerSessionRef), slot) != 0 ? 1 : 0;
  }
}

PPC_FUNC(Record_GetWord48) { ctx.r3.u64 = vela::Load32(base, ctx.r3.u32 + 48); }

// r3 = position; the live record's wins, or -1 when the position selects no record.
void slot_records::LobbySlot_GetWins(vela::PPCContext& ctx, uint8_t* base, const SlotRecordLayout& records) {
  const int32_t position = ctx.r3.s32;
  Caller call(ctx, base, addr::LobbySlot_GetWins);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t record =
      game_lobby::PositionRecord(call, position, records.slot_records, records.side_records, records.size);
  ctx.r3.u64 = record ? vela::Load32(base, record + game_lobby::kRecWins) : 0xFFFFFFFFu;
}

PPC_FUNC(LobbySlot_GetWins) { slot_records::LobbySlot_GetWins(ctx, base, game_lobby::kReleaseSlotRecords); }

// r3 = position; the live record's picture texture while the record is in use, else 0.
void slot_records::LobbySlot_GetValue(vela::PPCContext& ctx, uint8_t* base, const SlotRecordLayout& records) {
  namespace l = game_lobby;
  const int32_t position = ctx.r3.s32;
  Caller call(ctx, base, addr::LobbySlot_GetValue);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t record = l::PositionRecord(call, position, records.slot_records, records.side_records, records.size);
  ctx.r3.u64 = record && vela::Load8(base, record + l::kRecordInUse) ? vela::Load32(base, record + l::kRecordPicture)
                                                                    : 0;
}

PPC_FUNC(LobbySlot_GetValue) { slot_records::LobbySlot_GetValue(ctx, base, game_lobby::kReleaseSlotRecords); }

// r3 = position; the win and loss count texts of every fighter written into the selected record copy's
// buffers, and r3 = the address of its table of buffer addresses (0 when no record is selected).
void slot_records::LobbySlotCopy_FormatFighterCounts(vela::PPCContext& ctx, uint8_t* base,
                                                     const SlotRecordLayout& records) {
  namespace d = game_lobby_queries_detail;
  namespace l = game_lobby;
  const int32_t position = ctx.r3.s32;
  Caller call(ctx, base, addr::LobbySlotCopy_FormatFighterCounts);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t record =
      l::PositionRecord(call, position, records.lobby_records, records.side_records, records.size);
  if (record == 0) {
    ctx.r3.u64 = 0;
    return;
  }
  const uint32_t texts = record + records.count_texts;
  for (uint32_t f = 0; f < l::kFighters; ++f) {
    call(addr::FormatString, {vela::Load32(base, texts + 8 * f), GA(d::kCountFormat),
                              vela::Load32(base, record + l::kRecFighterWins + 4 * f)});
    call(addr::FormatString, {vela::Load32(base, texts + 8 * f + 4), GA(d::kCountFormat),
                              vela::Load32(base, record + l::kRecFighterLosses + 4 * f)});
  }
  ctx.r3.u64 = texts;
}

PPC_FUNC(LobbySlotCopy_FormatFighterCounts) {
  slot_records::LobbySlotCopy_FormatFighterCounts(ctx, base, game_lobby::kReleaseSlotRecords);
}

void slot_records::LobbySlotCopy_ClearStats(vela::PPCContext& ctx, uint8_t* base, const SlotRecordLayout& records) {
  const int32_t position = ctx.r3.s32;
  Caller call(ctx, base, addr::LobbySlotCopy_ClearStats);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t record =
      game_lobby::PositionRecord(call, position, records.lobby_records, records.side_records, records.size);
  if (record) call(addr::LobbySlotRecord_ClearStats, {record});
}

PPC_FUNC(LobbySlotCopy_ClearStats) {
  slot_records::LobbySlotCopy_ClearStats(ctx, base, game_lobby::kReleaseSlotRecords);
}

// r3 = side 0 or 1; the name text of the side's fighter, the text for a side that shows no fighter, or the
// empty text.
PPC_FUNC(Side_GetFighterNameText) {
  namespace d = game_lobby_queries_detail;
  namespace l = game_lobby;
  const uint32_t side = ctx.r3.u32;
  Caller call(ctx, base, addr::Side_GetFighterNameText);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t record = GA(d::kSideRecords) + d::kSideRecordSize * side;
  const int8_t fighter = int8_t(vela::Load8(base, record));
  if (fighter >= 0) {
    call(addr::Leaderboard_EntryText, {uint32_t(fighter)});
    return;
  }
  if (vela::Load8(base, record + d::kSideFlag) != 0) {
    const int32_t id = int32_t(call(addr::StringTable_FindId, {call(addr::HashName, {GA(d::kUnknownFighterName)})}));
    if (id == -1) {
      ctx.r3.u64 = GA(l::kEmptyText);
      return;
    }
    call(addr::StringTable_GetText, {S(id)});
    return;
  }
  if (side == 0 && call(addr::LobbyPlayerRef_GetNameOfFirst, {GA(l::ListedSessionRef)}) != 0) {
    const uint32_t first = d::Side0_FighterFromSession(base);
    if (first != 255) {
      call(addr::Leaderboard_EntryText, {first});
      return;
    }
  }
  ctx.r3.u64 = GA(l::kEmptyText);
}

}  // namespace guest
