// The lobby's tournament record (56 bytes): +0 active, +4 started, +8 capacity (at most 8), +12 start
// count, +16 node count, +20 node storage, +24 the node ring header, +40 the entrant holder {+40 capacity,
// +44 entries}, +48 elimination callback, +52 its context. An entrant is 40 bytes: +0 used, +4 player,
// +8 sync tokens, +12 name (20 bytes), +32 player id (8 bytes). Used entrants occupy indexes 0 to n - 1.
// None of these operations has a known guest address.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::tournament {

inline constexpr uint32_t kActive = 0, kStarted = 4, kCapacity = 8, kStartCount = 12, kNodeCount = 16,
                          kNodeStorage = 20, kNodeRing = 24, kEntrants = 40, kCallback = 48, kContext = 52;
inline constexpr uint32_t kEntUsed = 0, kEntPlayer = 4, kEntTokens = 8, kEntName = 12, kEntId = 32, kEntSize = 40;
inline constexpr uint32_t kNameSize = 20, kMostEntrants = 8;
inline constexpr uint32_t kLobbyTournament = 0x8481A264u;

// The entrant holder {+0 capacity, +4 entries}.
void EntrantArray_Alloc(Caller& call, uint8_t* base, uint32_t holder, int32_t capacity);
void EntrantArray_Release(Caller& call, uint8_t* base, uint32_t holder);
int32_t EntrantArray_FindOrAdd(Caller& call, uint8_t* base, uint32_t entries, int32_t capacity, uint32_t player);
int32_t EntrantArray_AddPlayer(Caller& call, uint8_t* base, uint32_t holder, uint32_t player);
int32_t SessionRef_FindInList40(const uint8_t* base, uint32_t entries, int32_t capacity, uint32_t player);
void EntrantArray_ForEach(Caller& call, uint8_t* base, uint32_t holder, uint32_t callback, uint32_t context);
void EntrantArray_ClearTokens(uint8_t* base, uint32_t holder);
void EntrantArray_BumpToken(uint8_t* base, uint32_t holder, uint32_t player);
uint32_t EntrantArray_NameAt(const uint8_t* base, uint32_t holder, int32_t index);
uint64_t EntrantArray_IdAt(const uint8_t* base, uint32_t holder, int32_t index);

void Tournament_Construct(uint8_t* base, uint32_t t);
void Tournament_Init(Caller& call, uint8_t* base, uint32_t t, uint32_t most, uint32_t callback, uint32_t context,
                     uint32_t keep_started);
void Tournament_Clear(Caller& call, uint8_t* base, uint32_t t, uint32_t keep_started);
uint32_t Tournament_IsStarted(const uint8_t* base, uint32_t t);
int32_t Tournament_StartCount(const uint8_t* base, uint32_t t);
int32_t Tournament_EntrantCount(const uint8_t* base, uint32_t t);
uint32_t Tournament_EntrantPlayerAt(const uint8_t* base, uint32_t t, int32_t index);
uint32_t Tournament_EntrantNameAt(const uint8_t* base, uint32_t t, int32_t index);
uint64_t Tournament_EntrantIdAt(const uint8_t* base, uint32_t t, int32_t index);
int32_t Tournament_AddEntrant(Caller& call, uint8_t* base, uint32_t t, uint32_t player);
int32_t Tournament_FindEntrant(const uint8_t* base, uint32_t t, uint32_t player);
void Tournament_ForEachEntrant(Caller& call, uint8_t* base, uint32_t t, uint32_t callback, uint32_t context);
void Tournament_ClearTokens(uint8_t* base, uint32_t t);
void Tournament_BumpTokenBySlot(Caller& call, uint8_t* base, uint32_t t, uint32_t slot);

}  // namespace guest::tournament
