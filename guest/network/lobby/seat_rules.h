// The seat roster's seating rules (adding, removing and moving players), the seat snapshot of a match and
// the per-player sync tokens with their barrier. Those with a guest address are routines of the lists as
// well (the barrier and the moves between seats have none).
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::seat_roster {

inline constexpr uint32_t kSnapUsed = 0, kSnapSlot = 4, kSnapId = 8, kSnapSize = 16;

int32_t SessionRef_InsertInList(uint8_t* base, uint32_t list, int32_t capacity, uint32_t player, uint8_t mark);
int32_t SessionRef_AddPlayer(uint8_t* base, uint32_t roster, uint32_t player, uint32_t queue_flag);
void SessionRef_RemovePlayer(uint8_t* base, uint32_t roster, uint32_t player);
void SessionRef_SeatPlayer(uint8_t* base, uint32_t roster, int32_t seat, uint32_t player);
void SessionRef_TakeSnapshot(Caller& call, uint8_t* base, uint32_t roster);
// Calls the guest callback (address of the 8-byte player id, lobby slot, context) for each used snapshot
// entry until a result whose low byte is 0.
void SessionRef_ForEachSnapshot(Caller& call, uint8_t* base, uint32_t roster, uint32_t callback, uint32_t context);
uint32_t SessionRef_SnapshotValid(const uint8_t* base, uint32_t roster);
void SessionRef_ClearSnapshot(uint8_t* base, uint32_t roster);
void SessionRef_BumpTokenBySlot(Caller& call, uint8_t* base, uint32_t roster, uint32_t slot);
void SessionRef_ClearTokens(uint8_t* base, uint32_t roster);
int32_t SessionRef_ConsumeSync(Caller& call, uint8_t* base, uint32_t roster, uint32_t slot);

}  // namespace guest::seat_roster
