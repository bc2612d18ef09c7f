// The Title Update's lobby routines on its 616-byte slot records: the release engines with the Title Update's
// record layout. Their calls go by the release routines' addresses, which are the Title Update routines' places
// in image B.
#include "guest/game/lobby/slot_record_routines.h"
#include "guest/tu023/slot_records/routines.h"

namespace guest::tu023 {

// Each routine here hands its guest call straight on to the engine of the same name in
// slot_records, adding the one thing the engine can't read from the registers: the layout of the
// slot records. The arguments stay in ctx as they arrived, and no Caller or stack frame is set up
// at this level. The routines share their records through guest memory, so they must all pass the
// same layout, which is also the one behind SlotStatsRecord and LocalSlotStats in stats_tables.h.
PPC_FUNC(SlotStatusEntry_Fill) { slot_records::SlotStatusEntry_Fill(ctx, base, game_lobby::kTitleUpdateSlotRecords); }
// The slot_records qualifier is needed here and below: the bare name would find the two-argument
// routine being defined, not the three-argument engine.
PPC_FUNC(LobbyRecord_CopyWordA) { slot_records::LobbyRecord_CopyWordA(ctx, base, game_lobby::kTitleUpdateSlotRecords); }
PPC_FUNC(LobbyRecord_CopyWordB) { slot_records::LobbyRecord_CopyWordB(ctx, base, game_lobby::kTitleUpdateSlotRecords); }
PPC_FUNC(LobbyRecord_Name) { slot_records::LobbyRecord_Name(ctx, base, game_lobby::kTitleUpdateSlotRecords); }
PPC_FUNC(LobbySlotCopy_GetWord600) {
  slot_records::LobbySlotCopy_GetWord600(ctx, base, game_lobby::kTitleUpdateSlotRecords);
}
PPC_FUNC(ArcadeOnlineBridge_CopySideBytes) {
  slot_records::ArcadeOnlineBridge_CopySideBytes(ctx, base, game_lobby::kTitleUpdateSlotRecords);
}
PPC_FUNC(ArcadeOnlineBridge_Update) {
  slot_records::ArcadeOnlineBridge_Update(ctx, base, game_lobby::kTitleUpdateSlotRecords);
}
PPC_FUNC(GameLobby_AddPlayerFromSlot) {
  slot_records::GameLobby_AddPlayerFromSlot(ctx, base, game_lobby::kTitleUpdateSlotRecords);
}
PPC_FUNC(GameLobby_OnPlayerJoined) {
  slot_records::GameLobby_OnPlayerJoined(ctx, base, game_lobby::kTitleUpdateSlotRecords);
}
PPC_FUNC(LobbySlot_GetWins) { slot_records::LobbySlot_GetWins(ctx, base, game_lobby::kTitleUpdateSlotRecords); }
PPC_FUNC(LobbyRecord_Word12) { slot_records::LobbyRecord_Word12(ctx, base, game_lobby::kTitleUpdateSlotRecords); }
PPC_FUNC(LobbySlotCopy_FormatFighterCounts) {
  slot_records::LobbySlotCopy_FormatFighterCounts(ctx, base, game_lobby::kTitleUpdateSlotRecords);
}
PPC_FUNC(MatchResults_Record) { slot_records::MatchResults_Record(ctx, base, game_lobby::kTitleUpdateSlotRecords); }
PPC_FUNC(LobbySlot_GetValue) { slot_records::LobbySlot_GetValue(ctx, base, game_lobby::kTitleUpdateSlotRecords); }
PPC_FUNC(LobbySlotCopy_ClearStats) {
  slot_records::LobbySlotCopy_ClearStats(ctx, base, game_lobby::kTitleUpdateSlotRecords);
}
PPC_FUNC(GameLobby_RemovePlayer) {
  slot_records::GameLobby_RemovePlayer(ctx, base, game_lobby::kTitleUpdateSlotRecords);
}
PPC_FUNC(GameLobby_EndMatchOnError) {
  slot_records::GameLobby_EndMatchOnError(ctx, base, game_lobby::kTitleUpdateSlotRecords);
}
// A routine added here needs kTitleUpdateSlotRecords too: with another record size, the address of
// a higher slot would fall inside a different record.
PPC_FUNC(GameLobby_OnMessage) { slot_records::GameLobby_OnMessage(ctx, base, game_lobby::kTitleUpdateSlotRecords); }

}  // namespace guest::tu023
