// Players joining and leaving the game lobby: the record and profile of a joined player with the join
// notice to the host, a received join notice with the player table for the other consoles, the pair
// message, a leaving player, and the session's picture array from the slot records.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/lobby/lobby_common.h"
#include "guest/game/lobby/routines.h"
#include "guest/game/lobby/slot_record_routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace player_join_detail {

constexpr uint32_t kJoinedFormat = 0x82008564u;
constexpr uint8_t kJoinNotice = 2, kPairMessage = 14;
constexpr uint32_t kJoinNoticeSize = 4, kPairSize = 12;
constexpr uint32_t kPlayerTableSize = 104, kTableEntries = 4, kTableEntrySize = 12, kTableFirstPlayer = 100;
constexpr uint32_t kDeferredPool = 0x83C1E0FCu, kPlayerTableRoom = 100;
constexpr uint32_t kLastProfileResult = 8;  // a session reference's index of a listed player: 0 to 8
constexpr uint32_t kModeHandler = 0x83C1A820u;
constexpr uint32_t kPairedByteA = 0x83C24DBEu, kPairedByteB = 0x83C235CAu;
constexpr uint32_t kPictureArrayOwner = 0x83C24DD0u;
constexpr uint32_t kPictureSlots = 9;

bool Listed(uint32_t result) { return result <= kLastProfileResult; }

// The requests that read the player's profile settings and load its gamer picture into its slot record's
// picture object.
void QueueProfile(Caller& call, uint8_t* base, const game_lobby::SlotRecordLayout& records,
                  game_lobby::LobbyCalls& lobby, uint32_t player) {
  const uint32_t record = records.SlotRecord(uint32_t(lobby.Slot(player)));
  const uint32_t picture = vela::Load32(base, record + game_lobby::kRecordPicture);
  call(addr::Lobby_PutTags32And33, {uint32_t(picture + 4), player, 1});
}

// Element n of the session's picture array takes the picture object of slot record s, when it is in use.
void CopyPicture(Caller& call, uint8_t* base, const game_lobby::SlotRecordLayout& records, uint32_t n,
                 uint32_t slot) {
  const uint32_t record = records.SlotRecord(slot);
  if (!vela::Load8(base, record + game_lobby::kRecordInUse)) return;
  const uint32_t array = guest_values::Word(base, kPictureArrayOwner) + 4;
  const uint32_t element = call(addr::DynArray_At, {array, n});
  if (element) vela::Store32(base, element, vela::Load32(base, record + game_lobby::kRecordPicture));
}

}  // namespace player_join_detail

// One joined player (queued as a deferred send with its address as data): its slot record made ready, its
// ranked rows asked for, and for the active user's own player the join notice to the host or, once the
// local player is in the session, its profile. r3 = 1: the deferred entry is released.
void slot_records::GameLobby_OnPlayerJoined(vela::PPCContext& ctx, uint8_t* base,
                                            const SlotRecordLayout& records) {
  namespace d = player_join_detail;
  namespace l = game_lobby;
  const uint32_t player = vela::Load32(base, ctx.r3.u32);
  Caller call(ctx, base, addr::GameLobby_OnPlayerJoined);
  StackFrame<0x50> frame(ctx, base, d::kJoinNoticeSize);
  l::LobbyCalls lobby(call);
  // Every way out releases the deferred entry.
  [&] {
    call(addr::Text_FormatShared, {GA(d::kJoinedFormat), call(addr::LobbyPlayer_Field60, {player})});
    if (!lobby.Valid(player)) return;
    const uint32_t slot = uint32_t(lobby.Slot(player));
    const uint32_t record = records.SlotRecord(slot);
    call(addr::LobbyRecord_ClearResults, {record});
    vela::Store8(base, record + l::kRecordInUse, 0);
    vela::GuestCopy(base, record + records.id, call(addr::LobbyPlayer_IdPtr, {player}), 8);
    call(addr::RankedStats_RequestRead, {player});
    if (!lobby.Local(player)) return;
    const uint32_t local = lobby.ActiveLocalPlayer(base);
    if (!lobby.Valid(local) || local != player) return;
    vela::Store8(base, GA(l::kNotedSlot), uint8_t(lobby.Slot(local)));
    if (!call(addr::GameLobby_LocalPlayer)) {
      const uint32_t notice = frame.Local(0);
      const uint32_t noted_record = records.SlotRecord(guest_values::Byte(base, l::kNotedSlot));
      vela::Store8(base, notice + 0, d::kJoinNotice);
      vela::Store8(base, notice + 1, guest_values::Byte(base, l::kNotedSlot));
      vela::Store8(base, notice + 2, vela::Load8(base, noted_record + records.join_setting));
      vela::Store8(base, notice + 3, vela::Load8(base, noted_record + records.side_setting));
      const uint32_t host = call(addr::Lobby_FirstPlayerThunk);
      if (lobby.Valid(host)) {
        lobby.Send(host, notice, d::kJoinNoticeSize, 1, 1);
      } else {
        lobby.Error(1, l::kLevelFatal);
      }
    } else if (call(addr::GameLobby_LocalPlayer)) {
      if (l::MatchType(base)) {
        if (d::Listed(call(addr::SessionRef_FindPlayerEntry, {GA(l::kSessionRefB), player}))) {
          d::QueueProfile(call, base, records, lobby, player);
        } else {
          lobby.Error(1, l::kLevelFailure);
        }
      } else if (d::Listed(call(addr::SessionRef_AddPlayer, {GA(l::kSessionRefA), player, 0}))) {
        d::QueueProfile(call, base, records, lobby, player);
        call(addr::GameLobby_RefreshQos);
      } else {
        lobby.Error(1, l::kLevelFailure);
      }
    }
  }();
  ctx.r3.u64 = 1;
}

PPC_FUNC(GameLobby_OnPlayerJoined) {
  slot_records::GameLobby_OnPlayerJoined(ctx, base, game_lobby::kReleaseSlotRecords);
}

// A received join notice {2, slot, join setting, side setting}: the joining player registered, then the
// player table of every slot queued for the other consoles. The slot comes from the other console: one
// outside the lobby's eight is taken for an empty slot.
void slot_records::GameLobby_AddPlayerFromSlot(vela::PPCContext& ctx, uint8_t* base,
                                               const SlotRecordLayout& records) {
  namespace d = player_join_detail;
  namespace l = game_lobby;
  const uint32_t notice = ctx.r3.u32;
  Caller call(ctx, base, addr::GameLobby_AddPlayerFromSlot);
  StackFrame<0x50> frame(ctx, base, d::kPlayerTableSize);
  l::LobbyCalls lobby(call);
  if (!call(addr::GameLobby_LocalPlayer)) return;
  const uint8_t slot = vela::Load8(base, notice + 1);
  const uint8_t join_setting = vela::Load8(base, notice + 2);
  const uint32_t joining = call(addr::Lobby_GetPlayerBySlot, {slot});
  if (joining && slot < l::kLobbyRecords) {
    const uint32_t record = records.SlotRecord(slot);
    vela::Store8(base, record + records.join_setting, join_setting);
    vela::Store8(base, record + records.side_setting, vela::Load8(base, notice + 3));
    if (l::MatchType(base)) {
      if (!d::Listed(call(addr::SessionRef_FindPlayerEntry, {GA(l::kSessionRefB), joining}))) {
        return lobby.Error(1, l::kLevelFailure);
      }
      d::QueueProfile(call, base, records, lobby, joining);
    } else {
      const uint32_t second_list = join_setting ? 1 : 0;
      if (!d::Listed(call(addr::SessionRef_AddPlayer, {GA(l::kSessionRefA), joining, second_list}))) {
        return lobby.Error(1, l::kLevelFailure);
      }
      d::QueueProfile(call, base, records, lobby, joining);
      call(addr::GameLobby_RefreshQos);
    }
  }
  const uint32_t table = frame.Local(0);
  vela::GuestFill(base, table, 0, d::kPlayerTableSize);
  vela::Store8(base, table + 1, guest_values::Byte(base, l::kMatchSetting));
  for (uint32_t k = 0; k < l::kLobbyRecords; ++k) {
    call(addr::PlayerTableEntry_Init, {table + d::kTableEntries + d::kTableEntrySize * k});
  }
  for (uint32_t player = lobby.First(); lobby.Valid(player); player = lobby.Next(player)) {
    const int32_t s = lobby.Slot(player);
    if (s < 0 || uint32_t(s) >= l::kLobbyRecords) continue;
    const uint32_t entry = table + d::kTableEntries + d::kTableEntrySize * uint32_t(s);
    call(addr::SlotStatusEntry_Fill, {entry, records.SlotRecord(uint32_t(s)), uint32_t(s)});
  }
  const uint32_t first = lobby.First();
  if (!lobby.Valid(first)) return lobby.Error(1, l::kLevelFailure);
  vela::Store32(base, table + d::kTableFirstPlayer, first);
  call(addr::PlayerTable_Finish, {table});
  call(addr::DeferredSend_Queue,
       {GA(d::kDeferredPool), d::kPlayerTableRoom, GA(addr::PlayerTable_Send), table, d::kPlayerTableSize});
}

PPC_FUNC(GameLobby_AddPlayerFromSlot) {
  slot_records::GameLobby_AddPlayerFromSlot(ctx, base, game_lobby::kReleaseSlotRecords);
}

// The pair message of two lobby players, with their values in the second session reference.
PPC_FUNC(GameLobby_SendPlayerPair) {
  namespace d = player_join_detail;
  namespace l = game_lobby;
  const uint32_t first = ctx.r3.u32, second = ctx.r4.u32;
  Caller call(ctx, base, addr::GameLobby_SendPlayerPair);
  StackFrame<0x50> frame(ctx, base, d::kPairSize);
  l::LobbyCalls lobby(call);
  if (!lobby.Valid(first) || !lobby.Valid(second)) return;
  const uint32_t message = frame.Local(0);
  vela::Store8(base, message, d::kPairMessage);
  vela::Store32(base, message + 4, call(addr::LobbyPlayerRef_Query, {GA(l::kSessionRefB), first}));
  vela::Store32(base, message + 8, call(addr::LobbyPlayerRef_Query, {GA(l::kSessionRefB), second}));
  call(addr::Lobby_SendToRemotePlayers, {message, d::kPairSize, 1, 1});
}

// A leaving player taken out of its slot record and the session reference, with the lobby's entry
// bookkeeping, the pending result of a ranked match and the session's pictures brought up to date.
void slot_records::GameLobby_RemovePlayer(vela::PPCContext& ctx, uint8_t* base, const SlotRecordLayout& records) {
  namespace d = player_join_detail;
  namespace l = game_lobby;
  const uint32_t player = ctx.r3.u32;
  Caller call(ctx, base, addr::GameLobby_RemovePlayer);
  StackFrame<0x50> frame(ctx, base);
  l::LobbyCalls lobby(call);
  const bool valid = lobby.Valid(player);
  const bool second_kind = l::MatchType(base) != 0;
  if (valid) {
    const uint32_t record = records.SlotRecord(uint32_t(lobby.Slot(player)));
    if (vela::Load8(base, record + l::kRecordInUse)) vela::Store8(base, record + l::kRecordInUse, 0);
    if (lobby.Flag(4)) {
      const int32_t index = int32_t(second_kind ? call(addr::LobbyPlayerRef_FindPlayer, {GA(l::kSessionRefB), player})
                                                : call(addr::SessionRef_FindAndCall, {GA(l::kSessionRefA), player}));
      if (index != -1) {
        bool left = true;
        if (second_kind) {
          const uint32_t current = call(addr::LobbyPlayerRef_GetEntryAt, {GA(l::kSessionRefB)});
          left = current == call(addr::LobbyPlayerRef_QueryIndexed, {GA(l::kSessionRefB), player}) &&
                 guest_values::Word(base, d::kModeHandler) != 0;
        }
        if (left) call(addr::GameLobby_OnEntryLeft, {index == 0 ? 1u : 0u});
      }
    }
  }
  if (second_kind) {
    const uint32_t local = call(addr::GameLobby_LocalPlayer);
    call(addr::SessionRef_UpdateEntry, {GA(l::kSessionRefB), player, local & 0xFFu});
  } else {
    if (guest_values::Word(base, l::kRankedMatch) == 1) {
      const uint32_t applied = lobby.Local(player) ? 0 : lobby.ActiveLocalPlayer(base);
      call(addr::MatchResults_ApplyForPlayer, {applied});
    } else if (call(addr::SessionRef_FindAndCall, {GA(l::kSessionRefA), player}) <= 1) {
      vela::Store8(base, GA(d::kPairedByteA), 0);
      vela::Store8(base, GA(d::kPairedByteB), 0);
    }
    call(addr::SessionRef_RemovePlayer, {GA(l::kSessionRefA), player});
  }
  if (!valid) return;
  call(addr::GameLobby_RefreshSessionArray);
  if (!second_kind && !lobby.Local(player)) call(addr::GameLobby_RefreshQos);
}

PPC_FUNC(GameLobby_RemovePlayer) {
  slot_records::GameLobby_RemovePlayer(ctx, base, game_lobby::kReleaseSlotRecords);
}

// Slot r3's picture object into element r3 of the session's picture array; r3 = 1 for a slot 0 to 7.
void slot_records::LobbyRecord_CopyWordA(vela::PPCContext& ctx, uint8_t* base, const SlotRecordLayout& records) {
  const int32_t slot = ctx.r3.s32;
  ctx.r3.u64 = 0;
  if (slot < 0 || uint32_t(slot) >= game_lobby::kLobbyRecords) return;
  Caller call(ctx, base, addr::LobbyRecord_CopyWordA);
  StackFrame<0x50> frame(ctx, base);
  player_join_detail::CopyPicture(call, base, records, uint32_t(slot), uint32_t(slot));
  ctx.r3.u64 = 1;
}

PPC_FUNC(LobbyRecord_CopyWordA) {
  slot_records::LobbyRecord_CopyWordA(ctx, base, game_lobby::kReleaseSlotRecords);
}

// Slot r4's picture object into element r3 (0 to 8) of the session's picture array.
void slot_records::LobbyRecord_CopyWordB(vela::PPCContext& ctx, uint8_t* base, const SlotRecordLayout& records) {
  const int32_t index = ctx.r3.s32;
  const uint32_t slot = ctx.r4.u32;
  if (index < 0 || uint32_t(index) >= player_join_detail::kPictureSlots) return;
  Caller call(ctx, base, addr::LobbyRecord_CopyWordB);
  StackFrame<0x50> frame(ctx, base);
  player_join_detail::CopyPicture(call, base, records, uint32_t(index), slot);
}

PPC_FUNC(LobbyRecord_CopyWordB) {
  slot_records::LobbyRecord_CopyWordB(ctx, base, game_lobby::kReleaseSlotRecords);
}

}  // namespace guest
