// Per-slot facts carried between the slot records and the two session references: the slot values handed to
// the session's value holder, the second-list test, a record copy's player id, the list flag of each
// session player, a pairing's winner placed in the bracket and the slot at a session position.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/lobby/lobby_common.h"
#include "guest/game/lobby/routines.h"
#include "guest/game/lobby/slot_record_routines.h"
#include "guest/network/lobby/tournament.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace game_lobby_slot_values_detail {

constexpr uint32_t kPositions = 8;

bool InSlots(int32_t slot) { return slot >= 0 && uint32_t(slot) < game_lobby::kLobbyRecords; }

}  // namespace game_lobby_slot_values_detail

PPC_FUNC(GameLobby_FillSlotValues) {
  namespace d = game_lobby_slot_values_detail;
  namespace l = game_lobby;
  if (guest_values::Word(base, l::GameLobbyInfo + l::kInfoSlotValueHolder) == 0) return;
  Caller call(ctx, base, addr::GameLobby_FillSlotValues);
  StackFrame<0x50> frame(ctx, base);
  if (l::Listed(base)) {
    call(addr::ListedSessionRef_ForEachEntry, {GA(l::ListedSessionRef), GA(addr::SlotValue_ListedCallback), 0});
    return;
  }
  l::LobbyCalls lobby(call);
  for (uint32_t i = 0; i < d::kPositions; ++i) {
    const uint32_t player = call(addr::SessionRef_GetIndexed, {GA(l::PlayerSessionRef), i});
    if (lobby.Valid(player)) call(addr::SlotValue_StoreByPosition, {i, S(lobby.Slot(player))});
  }
}

// The listed reference's entry callback (slot, player, first, argument) passed on to the player lists'
// five-argument shape with the list flag 1.
PPC_FUNC(SlotValue_ListedCallback) {
  const uint64_t first = ctx.r5.u32 & 0xFFu, argument = ctx.r6.u64;
  Caller call(ctx, base, addr::SlotValue_ListedCallback);
  call.Tail(addr::SlotValue_StoreBySlot, {ctx.r3.u64, ctx.r4.u64, 1, first, argument});
}

// r3 = slot; 1 when the slot's player sits in the player session's second list.
PPC_FUNC(GameLobby_SlotInSecondList) {
  namespace d = game_lobby_slot_values_detail;
  namespace l = game_lobby;
  const int32_t slot = ctx.r3.s32;
  ctx.r3.u64 = 0;
  if (!d::InSlots(slot) || l::Listed(base)) return;
  Caller call(ctx, base, addr::GameLobby_SlotInSecondList);
  StackFrame<0x50> frame(ctx, base);
  l::LobbyCalls lobby(call);
  const uint32_t player = call(addr::Lobby_GetPlayerBySlot, {uint32_t(slot)});
  if (!lobby.Valid(player)) {
    ctx.r3.u64 = 0;
    return;
  }
  const int32_t index = int32_t(call(addr::SessionRef_FindInSecondList, {GA(l::PlayerSessionRef), player}));
  ctx.r3.u64 = index >= 0 ? 1 : 0;
}

// r3 = slot; the 64-bit player id kept in the slot's record copy, 0 outside the slots.
void slot_records::LobbySlotCopy_GetWord600(vela::PPCContext& ctx, uint8_t* base, const SlotRecordLayout& records) {
  const int32_t slot = ctx.r3.s32;
  ctx.r3.u64 = game_lobby_slot_values_detail::InSlots(slot)
                   ? vela::Load64(base, records.LobbyRecord(uint32_t(slot)) + records.id)
                   : 0;
}

PPC_FUNC(LobbySlotCopy_GetWord600) {
  slot_records::LobbySlotCopy_GetWord600(ctx, base, game_lobby::kReleaseSlotRecords);
}

// The player walk's callback (slot, player, in the first list, first call, argument): the player's list
// flag becomes 0 for the first list and 1 for the second; an invalid player ends the walk.
PPC_FUNC(SessionPlayer_SetListFlagCallback) {
  const uint32_t player = ctx.r4.u32;
  const uint32_t flag = game_lobby::ByteSet(ctx.r5.u32) ? 0 : 1;
  Caller call(ctx, base, addr::SessionPlayer_SetListFlagCallback);
  StackFrame<0x50> frame(ctx, base);
  if (!game_lobby::LobbyCalls(call).Valid(player)) {
    ctx.r3.u64 = 0;
    return;
  }
  call(addr::Lobby_SetSlotListFlag, {player, flag});
  ctx.r3.u64 = 1;
}

// r3 = listed position e, r4 = the winner's slot s: the error popup is brought up to date when e is this
// console's own position while the active user still has an opponent; the slot's player takes a free e.
PPC_FUNC(ListedSession_PlaceWinner) {
  namespace l = game_lobby;
  const uint32_t position = ctx.r3.u32, slot = ctx.r4.u32;
  Caller call(ctx, base, addr::ListedSession_PlaceWinner);
  StackFrame<0x50> frame(ctx, base);
  l::LobbyCalls lobby(call);
  const uint32_t listed = GA(l::ListedSessionRef);
  if (call(addr::LobbyPlayerRef_GetEntryAt, {listed, slot}) == position) {
    const uint32_t local = lobby.ActiveLocalPlayer(base);
    if (lobby.Valid(local) && lobby.Valid(call(addr::LobbyPlayerRef_GetEntry, {listed, local}))) {
      call(addr::ErrorPopup_Update);
    }
  }
  const uint32_t player = call(addr::Lobby_GetPlayerBySlot, {slot});
  if (lobby.Valid(player) && call(addr::LobbyPlayerRef_GetName, {listed, position}) == 0) {
    tournament::Tournament_AdvanceAt(call, base, listed, int32_t(position), player);
  }
}

// r3 = session position; the slot shown there, -1 (empty) for a position outside the eight.
PPC_FUNC(SessionOrderSlots_At) {
  const int32_t position = ctx.r3.s32;
  const bool listed = position >= 0 && uint32_t(position) < game_lobby_slot_values_detail::kPositions;
  ctx.r3.s64 = listed ? int32_t(vela::Load32(base, GA(game_lobby::SessionOrderSlots) + 4 * uint32_t(position))) : -1;
}

}  // namespace guest
