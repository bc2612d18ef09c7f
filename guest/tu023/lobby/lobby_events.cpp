// The Title Update's answer to the lobby layer's events: the release handling on the larger slot records and
// ratings, keeping the local player's own ratings when a session opens, counting the match starts of a local
// first player, naming the events it has no case for, and its own popups of a lost session.
#include "guest/core/stack_frame.h"
#include "guest/game/match/lobby_events.h"
#include "guest/tu023/lobby/routines.h"
#include "guest/tu023/lobby/stats_tables.h"

namespace guest {

namespace tu023 {

namespace {

constexpr lobby_events::LobbyEventsLayout kLobbyEvents{
    .slot_record_size = kSlotStatsRecordSize,
    .side_setting = 0x25A,
    .rating_slot_stride = kRatingSlotStride,
    .rating_size = kRatingSize,
    .local_player_slot = addr::Lobby_LocalPlayerSlot,
    .event_name = addr::LobbyEvent_GetName,
    .counts_local_starts = true,
    .zone_result_level = 100,
    .popup_after_leaving = true,
};

}  // namespace

// r3 = the lobby event code, r4 = its argument (a value or the address of the event's record).
PPC_FUNC(GameLobby_HandleEvent) {
  const uint32_t code = ctx.r3.u32, argument = ctx.r4.u32;
  Caller call(ctx, base, addr::GameLobby_OnLobbyEvent);
  StackFrame<0x60> frame(ctx, base, 0x10);
  lobby_events::Handle(call, base, frame.Local(0), kLobbyEvents, code, argument);
}

}  // namespace tu023

}  // namespace guest
