// The game lobby's records and sides: the record accessors, the local side, the players' list marks, the
// player count, the error popups of lobby results, the local player's ready state, the broadcast to the
// session's players and the reset when a game lobby ends.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/core/stack_frame.h"
#include "guest/game/lobby/lobby_common.h"
#include "guest/game/lobby/routines.h"
#include "guest/game/lobby/slot_record_routines.h"
#include "guest/game/lobby/stats_rows.h"
#include "runtime/vela/ppc/memory.h"

namespace guest {

namespace lobby_records_detail {

constexpr uint32_t kResultA = 8, kResultB = 12, kResultC = 16;
constexpr uint32_t kByteRing = 0x83C22110u, kByteRingStorage = 0x83C1E110u, kByteRingSize = 0x4000u;
constexpr uint32_t kSkipPendingResult = 0x83C275D9u, kLobbyEnded = 0x83C22222u;

// The result codes of lobby operations and the popup each raises; any other non-zero code raises error 1.
struct ErrorFor {
  int32_t result;
  uint32_t code;
  uint32_t level;
};
constexpr ErrorFor kErrors[] = {
    {-1985, 3, 300}, {-1986, 2, 200}, {-1987, 3, 300}, {-1989, 3, 300},
    {-1990, 7, 300}, {-1991, 8, 300}, {-1994, 10, 300}, {-1999, 12, 300},
};

}  // namespace lobby_records_detail

namespace stats_rows {

void PositionWord(Caller& call, vela::PPCContext& ctx, uint8_t* base, const RatedStatsLayout& layout,
                  uint32_t offset, uint32_t refused) {
  const int32_t index = ctx.r3.s32;
  StackFrame<0x50> frame(ctx, base);
  const uint32_t record = game_lobby::PositionRecord(call, index, layout.lobby_records, layout.side_records,
                                                     layout.slot_record_size);
  ctx.r3.u64 = record ? vela::Load32(base, record + offset) : refused;
}

}  // namespace stats_rows

void slot_records::LobbyRecord_Name(vela::PPCContext& ctx, uint8_t*, const SlotRecordLayout& records) {
  namespace l = game_lobby;
  const int32_t entry = ctx.r3.s32;
  const bool listed = entry >= 0 && uint32_t(entry) < l::kLobbyRecords;
  ctx.r3.u64 = listed ? records.LobbyRecord(uint32_t(entry)) + records.name : GA(l::kEmptyText);
}

PPC_FUNC(LobbyRecord_Name) { slot_records::LobbyRecord_Name(ctx, base, game_lobby::kReleaseSlotRecords); }

PPC_FUNC(LobbyRecord_Word8) {
  Caller call(ctx, base, addr::LobbyRecord_Word8);
  stats_rows::PositionWord(call, ctx, base, stats_rows::kReleaseRatedStats, lobby_records_detail::kResultA,
                           0xFFFFFFFFu);
}

// The word +12 of a position's live record: the slot records in a lobby, the sides' outside.
void slot_records::LobbyRecord_Word12(vela::PPCContext& ctx, uint8_t* base, const SlotRecordLayout& records) {
  Caller call(ctx, base, addr::LobbyRecord_Word12);
  stats_rows::RatedStatsLayout layout = stats_rows::kReleaseRatedStats;
  layout.lobby_records = records.slot_records;
  layout.side_records = records.side_records;
  layout.slot_record_size = records.size;
  stats_rows::PositionWord(call, ctx, base, layout, lobby_records_detail::kResultB, 0xFFFFFFFFu);
}

PPC_FUNC(LobbyRecord_Word12) { slot_records::LobbyRecord_Word12(ctx, base, game_lobby::kReleaseSlotRecords); }

PPC_FUNC(LobbyRecord_Word16) {
  Caller call(ctx, base, addr::LobbyRecord_Word16);
  stats_rows::PositionWord(call, ctx, base, stats_rows::kReleaseRatedStats, lobby_records_detail::kResultC, 0);
}

// The side of the active user's lobby player: 1 or 2 by its place in the session, 255 when not listed.
PPC_FUNC(GameLobby_UpdateLocalSide) {
  namespace l = game_lobby;
  Caller call(ctx, base, addr::GameLobby_UpdateLocalSide);
  StackFrame<0x50> frame(ctx, base);
  l::LobbyCalls lobby(call);
  const uint32_t player = lobby.ActiveLocalPlayer(base);
  if (!lobby.Valid(player)) return;
  uint8_t side;
  if (l::MatchType(base)) {
    side = call(addr::LobbyPlayerRef_FindPlayer, {GA(l::kSessionRefB), player}) ? 2 : 1;
  } else {
    const int32_t index = int32_t(call(addr::SessionRef_FindInBothLists, {GA(l::kSessionRefA), player}));
    side = index == 0 ? 1 : index == 1 ? 2 : 255;
  }
  vela::Store8(base, GA(l::kLocalSide), side);
}

PPC_FUNC(GameLobby_VisitSessionPlayers) {
  namespace l = game_lobby;
  if (l::MatchType(base)) return;
  Caller call(ctx, base, addr::GameLobby_VisitSessionPlayers);
  call.Tail(addr::SessionRef_ForEachPlayer, {GA(l::kSessionRefA), GA(addr::GameLobby_MarkSessionPlayer), 0});
}

PPC_FUNC(GameLobby_RefreshSides) {
  Caller call(ctx, base, addr::GameLobby_RefreshSides);
  StackFrame<0x50> frame(ctx, base);
  call(addr::GameLobby_UpdateLocalSide);
  call(addr::GameLobby_VisitSessionPlayers);
}

PPC_FUNC(GameLobby_PlayerCount) {
  namespace l = game_lobby;
  Caller call(ctx, base, addr::GameLobby_PlayerCount);
  if (l::MatchType(base)) {
    call.Tail(addr::SessionRef_Forward40, {GA(l::kSessionRefB)});
  } else {
    call.Tail(addr::SessionRef_CountPlayers, {GA(l::kSessionRefA)});
  }
}

// Script native: 1 when lobby flag 41 is set.
PPC_FUNC(Lobby_IsFlag41Set) {
  Caller call(ctx, base, addr::Lobby_IsFlag41Set);
  StackFrame<0x50> frame(ctx, base);
  ctx.r3.u64 = game_lobby::LobbyCalls(call).Flag(41) ? 1 : 0;
}

// The popup a lobby operation's result code raises; 0 raises nothing.
PPC_FUNC(GameLobby_ShowErrorForCode) {
  namespace d = lobby_records_detail;
  const int32_t result = ctx.r3.s32;
  if (result == 0) return;
  uint32_t code = 1, level = game_lobby::kLevelFatal;
  for (const d::ErrorFor& e : d::kErrors) {
    if (e.result == result) code = e.code, level = e.level;
  }
  Caller call(ctx, base, addr::GameLobby_ShowErrorForCode);
  call.Tail(addr::SetError, {code, level});
}

// In a type-0 session the active user's player tells the lobby it is ready, once.
PPC_FUNC(GameLobby_EnsureLocalReady) {
  namespace l = game_lobby;
  if (l::MatchType(base)) return;
  Caller call(ctx, base, addr::GameLobby_EnsureLocalReady);
  StackFrame<0x50> frame(ctx, base);
  l::LobbyCalls lobby(call);
  const uint32_t player = lobby.ActiveLocalPlayer(base);
  if (!lobby.Valid(player) || call(addr::LobbyPlayer_Flag55, {player})) return;
  if (call(addr::Lobby_SetLocalReady)) lobby.Error(1, l::kLevelFailure);
}

// A message to every player of the lobby list that takes part (byte +56); r3 = the size, or 0 when there
// is no first player (an error when the lobby is in a session) or the session is not of type 0.
PPC_FUNC(GameLobby_Broadcast) {
  namespace l = game_lobby;
  const uint32_t message = ctx.r3.u32, size = ctx.r4.u32, a = ctx.r5.u32 & 0xFFu, b = ctx.r6.u32 & 0xFFu;
  ctx.r3.u64 = 0;
  if (l::MatchType(base)) return;
  Caller call(ctx, base, addr::GameLobby_Broadcast);
  StackFrame<0x50> frame(ctx, base);
  l::LobbyCalls lobby(call);
  uint32_t player = lobby.First();
  if (!lobby.Valid(player)) {
    if (lobby.Flag(1)) lobby.Error(1, l::kLevelFatal);
    ctx.r3.u64 = 0;
    return;
  }
  for (; lobby.Valid(player); player = lobby.Next(player)) {
    if (call(addr::LobbyPlayer_Byte56, {player})) lobby.Send(player, message, size, a, b);
  }
  ctx.r3.u64 = size;
}

// The end of a game lobby: the pending result applied, the session left, the match flag cleared, the lobby
// byte ring emptied and both session references reset.
PPC_FUNC(GameLobby_Reset) {
  namespace d = lobby_records_detail;
  namespace l = game_lobby;
  Caller call(ctx, base, addr::GameLobby_Reset);
  StackFrame<0x50> frame(ctx, base);
  l::LobbyCalls lobby(call);
  const uint32_t player = guest_values::Byte(base, d::kSkipPendingResult) ? 0 : lobby.ActiveLocalPlayer(base);
  call(addr::MatchResults_ApplyForPlayer, {player});
  vela::Store8(base, GA(d::kLobbyEnded), 1);
  call(addr::Lobby_RequestLeave, {0});
  call(addr::NetMatch_ClearRunning);
  call(addr::NetAddrRecord_Set, {GA(d::kByteRing), GA(d::kByteRingStorage), d::kByteRingSize});
  call(addr::LobbyPlayerRef_Reset, {GA(l::kSessionRefB), 0});
  call(addr::SessionRef_Reset, {GA(l::kSessionRefA)});
}

}  // namespace guest
