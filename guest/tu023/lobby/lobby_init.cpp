// The Title Update's start-up of the online lobby: the release start-up on the Title Update's records.
#include "guest/core/stack_frame.h"
#include "guest/game/match/lobby_setup.h"
#include "guest/tu023/lobby/routines.h"
#include "guest/tu023/lobby/stats_tables.h"

namespace guest {

namespace tu023 {

namespace {

constexpr lobby_setup::LobbySetupLayout kLobbySetup{kSlotStatsRecordSize, 0x1C0, kLocalViewRecordSize, true};

}  // namespace

PPC_FUNC(GameLobby_Init) {
  Caller call(ctx, base, addr::OnlineLobby_Init);
  StackFrame<0x60> frame(ctx, base);
  lobby_setup::SetUp(call, base, kLobbySetup);
}

}  // namespace tu023

}  // namespace guest
