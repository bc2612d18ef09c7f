// The seat roster: a 36-byte record {+0 active, +4 seat list, +8 queue list, +12 overflow list, +16/+20/+24
// their capacities, +28 the seat snapshot array, +32 snapshot valid} over lists of 16-byte entries
// {+0 used byte, +4 player (a LobbyPlayer address), +8 wants-seat mark, +12 sync tokens}. The seats and
// the queue share one roster index: seat i, then queue entry i - seat capacity.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::seat_roster {

inline constexpr uint32_t kActive = 0, kSeats = 4, kQueue = 8, kOverflow = 12, kSeatCapacity = 16,
                          kQueueCapacity = 20, kOverflowCapacity = 24, kSnapshot = 28, kSnapshotValid = 32;
inline constexpr uint32_t kEntryUsed = 0, kEntryPlayer = 4, kEntryWantsSeat = 8, kEntryTokens = 12, kEntrySize = 16;
// The one roster of the game.
inline constexpr uint32_t kLobbyRoster = 0x8481A240u;

// Field and entry access shared by the roster's operations.
namespace roster_detail {
inline uint32_t Word(const uint8_t* base, uint32_t roster, uint32_t field) { return vela::Load32(base, roster + field); }
inline int32_t Signed(const uint8_t* base, uint32_t roster, uint32_t field) { return int32_t(Word(base, roster, field)); }
inline bool Active(const uint8_t* base, uint32_t roster) { return Word(base, roster, kActive) != 0; }
inline uint32_t Entry(uint32_t list, int32_t i) { return list + kEntrySize * uint32_t(i); }
inline bool Used(const uint8_t* base, uint32_t entry) { return vela::Load8(base, entry + kEntryUsed) != 0; }
}  // namespace roster_detail

void SessionRef_Construct(uint8_t* base, uint32_t roster);
void SessionRef_Init(Caller& call, uint8_t* base, uint32_t roster, int32_t seats, int32_t queue, int32_t overflow);
void SessionRef_Release(Caller& call, uint8_t* base, uint32_t roster);
int32_t SessionRef_FindInList(const uint8_t* base, uint32_t list, int32_t capacity, uint32_t key);
int32_t SessionRef_FindInSeats(const uint8_t* base, uint32_t roster, uint32_t key);
int32_t SessionRef_FindInQueue(const uint8_t* base, uint32_t roster, uint32_t key);
int32_t SessionRef_FindInOverflow(const uint8_t* base, uint32_t roster, uint32_t key);
int32_t SessionRef_FindInBothLists(const uint8_t* base, uint32_t roster, uint32_t key);
uint32_t SessionRef_Indexed(const uint8_t* base, uint32_t roster, int32_t index);
int32_t SessionRef_CountUsedInList(const uint8_t* base, uint32_t list, int32_t capacity);
int32_t SessionRef_CountSeated(const uint8_t* base, uint32_t roster);
int32_t SessionRef_CountQueued(const uint8_t* base, uint32_t roster);
int32_t SessionRef_SeatsFull(const uint8_t* base, uint32_t roster);
// Calls the guest callback (slot, player, is-seat, is-first, context) for each used entry; 0 when a result
// whose low byte is 0 stopped the walk, else 1.
int32_t SessionRef_ForEachInList(Caller& call, uint8_t* base, uint32_t list, int32_t capacity, uint32_t is_seat,
                                 uint32_t callback, uint32_t context);
void SessionRef_CompactList(uint8_t* base, uint32_t list, int32_t capacity);

}  // namespace guest::seat_roster
