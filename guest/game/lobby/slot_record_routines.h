// The lobby routines that step through the slot records or read their fields: each is one engine over an
// image's slot record layout. The release routine runs it with the release layout and the Title Update's
// routine with its own; both make their calls from the release routine's address (in image B its place
// there), so the engine is the routine's whole body.
#pragma once

#include <cstdint>

#include "guest/game/lobby/slot_record_layout.h"
#include "runtime/vela/ppc/context.h"

namespace guest::slot_records {

using game_lobby::SlotRecordLayout;

void SlotStatusEntry_Fill(vela::PPCContext& ctx, uint8_t* base, const SlotRecordLayout& records);
void LobbyRecord_CopyWordA(vela::PPCContext& ctx, uint8_t* base, const SlotRecordLayout& records);
void LobbyRecord_CopyWordB(vela::PPCContext& ctx, uint8_t* base, const SlotRecordLayout& records);
void LobbyRecord_Name(vela::PPCContext& ctx, uint8_t* base, const SlotRecordLayout& records);
void LobbySlotCopy_GetWord600(vela::PPCContext& ctx, uint8_t* base, const SlotRecordLayout& records);
void ArcadeOnlineBridge_CopySideBytes(vela::PPCContext& ctx, uint8_t* base, const SlotRecordLayout& records);
void ArcadeOnlineBridge_Update(vela::PPCContext& ctx, uint8_t* base, const SlotRecordLayout& records);
void GameLobby_AddPlayerFromSlot(vela::PPCContext& ctx, uint8_t* base, const SlotRecordLayout& records);
void GameLobby_OnPlayerJoined(vela::PPCContext& ctx, uint8_t* base, const SlotRecordLayout& records);
void MatchResults_Record(vela::PPCContext& ctx, uint8_t* base, const SlotRecordLayout& records);
void LobbySlot_GetWins(vela::PPCContext& ctx, uint8_t* base, const SlotRecordLayout& records);
void LobbyRecord_Word12(vela::PPCContext& ctx, uint8_t* base, const SlotRecordLayout& records);
void LobbySlotCopy_FormatFighterCounts(vela::PPCContext& ctx, uint8_t* base, const SlotRecordLayout& records);
void LobbySlot_GetValue(vela::PPCContext& ctx, uint8_t* base, const SlotRecordLayout& records);
void LobbySlotCopy_ClearStats(vela::PPCContext& ctx, uint8_t* base, const SlotRecordLayout& records);
void GameLobby_RemovePlayer(vela::PPCContext& ctx, uint8_t* base, const SlotRecordLayout& records);
void GameLobby_EndMatchOnError(vela::PPCContext& ctx, uint8_t* base, const SlotRecordLayout& records);
void GameLobby_OnMessage(vela::PPCContext& ctx, uint8_t* base, const SlotRecordLayout& records);

}  // namespace guest::slot_records
