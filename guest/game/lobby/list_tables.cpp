// The lobby screens' two list tables, built on first use; a slot record's statistics cleared; the entries of
// the slot status message the host sends every player, and the lobby task that sends it player by player.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/lobby/lobby_common.h"
#include "guest/game/lobby/routines.h"
#include "guest/game/lobby/slot_record_reset.h"
#include "guest/game/lobby/slot_record_routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_lobby_list_tables_detail {

constexpr uint32_t kListTableA = 0x83C25540u, kListTableAGuard = 0x83C25AC8u;
constexpr uint32_t kListTableB = 0x83C26B10u, kListTableBGuard = 0x83C27358u;

// The entry of one slot: wins, losses, the record's join byte, the slot's list position and its status byte.
constexpr uint32_t kEntryWins = 0, kEntryLosses = 4, kEntryJoin = 8, kEntryPosition = 9, kEntryStatus = 10;
constexpr uint32_t kMessageSize = 100, kCursor = 100, kStallResult = 7;

// A static table: built by its constructor the first time, with bit 1 of its guard word kept from then on.
void Instance(vela::PPCContext& ctx, uint8_t* base, uint32_t self, uint32_t table, uint32_t guard,
              uint32_t constructor) {
  Caller call(ctx, base, self);
  StackFrame<0x50> frame(ctx, base);
  const uint32_t word = vela::Load32(base, GA(guard));
  if ((word & 1) == 0) {
    vela::Store32(base, GA(guard), word | 1);
    call(constructor, {GA(table)});
  }
  ctx.r3.u64 = GA(table);
}

}  // namespace game_lobby_list_tables_detail

PPC_FUNC(ListTableA_Instance) {
  namespace d = game_lobby_list_tables_detail;
  d::Instance(ctx, base, addr::ListTableA_Instance, d::kListTableA, d::kListTableAGuard, addr::RankBoard_Construct);
}

PPC_FUNC(ListTableB_Instance) {
  namespace d = game_lobby_list_tables_detail;
  d::Instance(ctx, base, addr::ListTableB_Instance, d::kListTableB, d::kListTableBGuard,
              addr::SessionSearch_Construct);
}

// The statistics of a slot record: wins and losses, the per-fighter counts, the loaded mark, the totals and
// the per-fighter statistics.
void game_lobby::ResetSlotRecord(uint8_t* base, uint32_t record, const game_lobby::SlotRecordReset& reset) {
  namespace l = game_lobby;
  vela::Store32(base, record + l::kRecWins, 0);
  vela::Store32(base, record + l::kRecLosses, 0);
  vela::GuestFill(base, record + l::kRecFighterWins, 0, 4 * l::kFighters);
  vela::GuestFill(base, record + l::kRecFighterLosses, 0, 4 * l::kFighters);
  vela::Store8(base, record + l::kRecStatsLoaded, 0);
  for (const uint32_t total : {l::kRecTotal1, l::kRecTotal2, l::kRecTotal4, l::kRecBest3}) {
    vela::Store32(base, record + total, 0);
  }
  for (const uint32_t table : {l::kRecFighterStat1, l::kRecFighterStat2, l::kRecFighterStat4, l::kRecFighterBest3}) {
    vela::GuestFill(base, record + table, 0, 4 * l::kFighters);
  }
  if (reset.received_bytes != 0) {
    for (uint32_t i = 0; i < 4; ++i) vela::Store8(base, record + reset.received_bytes + i, 0);
  }
}

PPC_FUNC(LobbySlotRecord_ClearStats) {
  game_lobby::ResetSlotRecord(base, ctx.r3.u32, game_lobby::kReleaseSlotRecordReset);
}

// r3 = entry, r4 = slot record, r5 = slot.
void slot_records::SlotStatusEntry_Fill(vela::PPCContext& ctx, uint8_t* base, const SlotRecordLayout& records) {
  namespace d = game_lobby_list_tables_detail;
  namespace l = game_lobby;
  const uint32_t entry = ctx.r3.u32, record = ctx.r4.u32, slot = ctx.r5.u32;
  Caller call(ctx, base, addr::SlotStatusEntry_Fill);
  StackFrame<0x50> frame(ctx, base);
  vela::Store32(base, entry + d::kEntryWins, vela::Load32(base, record + l::kRecWins));
  vela::Store32(base, entry + d::kEntryLosses, vela::Load32(base, record + l::kRecLosses));
  vela::Store8(base, entry + d::kEntryJoin, vela::Load8(base, record + records.join_setting));
  vela::Store8(base, entry + d::kEntryStatus, vela::Load8(base, record + records.side_setting));
  uint32_t position;
  if (l::Listed(base)) {
    position = call(addr::Lobby_SlotOrderIndex, {slot});
  } else {
    const uint32_t player = call(addr::Lobby_GetPlayerBySlot, {slot});
    position = call(addr::SessionRef_FindInBothLists, {GA(l::PlayerSessionRef), player});
  }
  vela::Store8(base, entry + d::kEntryPosition, uint8_t(position));
}

PPC_FUNC(SlotStatusEntry_Fill) {
  slot_records::SlotStatusEntry_Fill(ctx, base, game_lobby::kReleaseSlotRecords);
}

PPC_FUNC(SlotStatusEntry_Clear) {
  namespace d = game_lobby_list_tables_detail;
  const uint32_t entry = ctx.r3.u32;
  vela::Store32(base, entry + d::kEntryWins, 0);
  vela::Store32(base, entry + d::kEntryLosses, 0);
  vela::Store8(base, entry + d::kEntryJoin, 0);
  vela::Store8(base, entry + d::kEntryStatus, 0);
  vela::Store8(base, entry + d::kEntryPosition, 255);
}

// The lobby task that sends the slot status message (the first 100 bytes of its data) to each player from
// the one at +100 on: r3 = 1 once every player has it, 0 to run again when the send room or a send stalls.
PPC_FUNC(SlotStatus_SendTask) {
  namespace d = game_lobby_list_tables_detail;
  const uint32_t data = ctx.r3.u32;
  Caller call(ctx, base, addr::SlotStatus_SendTask);
  StackFrame<0x50> frame(ctx, base);
  game_lobby::LobbyCalls lobby(call);
  for (;;) {
    const uint32_t player = vela::Load32(base, data + d::kCursor);
    if (!lobby.Valid(player)) {
      ctx.r3.u64 = 1;
      return;
    }
    if (call(addr::Lobby_HasSendSpace, {d::kMessageSize, 0}) == 0 ||
        lobby.Send(player, data, d::kMessageSize, 1, 1) == d::kStallResult) {
      ctx.r3.u64 = 0;
      return;
    }
    vela::Store32(base, data + d::kCursor, lobby.Next(player));
  }
}

}  // namespace guest
