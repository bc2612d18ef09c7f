// The lobby's tournament record (56 bytes): +0 active, +4 started, +8 capacity (at most 8), +12 start
// count, +16 node count, +20 node storage, +24 the node ring header, +40 the entrant holder {+40 capacity,
// +44 entries}, +48 elimination callback, +52 its context. An entrant is 40 bytes: +0 used, +4 player,
// +8 sync tokens, +12 name (20 bytes), +32 player id (8 bytes). Used entrants occupy indexes 0 to n - 1.
// Once started, the record holds a single-elimination bracket: 2m - 1 BracketNodes of 20 bytes for m
// entrants in its node ring, node k's children at nodes 2k + 1 and 2k + 2, the leaves last:
//   +0 parent, +4 first child, +8 second child, +12 occupant (the match's winner, 0 while undecided),
//   +16 out mark (1 once the occupant has lost or left).
// The operations with a guest address are routines of the lists too, whose bodies are the helpers here.
#pragma once

#include <cstdint>

#include "guest/core/call.h"

namespace guest::tournament {

inline constexpr uint32_t kActive = 0, kStarted = 4, kCapacity = 8, kStartCount = 12, kNodeCount = 16,
                          kNodeStorage = 20, kNodeRing = 24, kEntrants = 40, kCallback = 48, kContext = 52;
inline constexpr uint32_t kEntUsed = 0, kEntPlayer = 4, kEntTokens = 8, kEntName = 12, kEntId = 32, kEntSize = 40;
inline constexpr uint32_t kNameSize = 20, kMostEntrants = 8;
inline constexpr uint32_t kLobbyTournament = 0x8481A264u;
inline constexpr uint32_t kNodeParent = 0, kNodeFirst = 4, kNodeSecond = 8, kNodeOccupant = 12, kNodeOut = 16,
                          kNodeSize = 20;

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
void EntrantArray_Compact(uint8_t* base, uint32_t entries, int32_t capacity);
void EntrantArray_RemovePlayer(uint8_t* base, uint32_t holder, uint32_t player);
int32_t EntrantArray_HasToken(const uint8_t* base, uint32_t holder, uint32_t player);
void EntrantArray_DropToken(uint8_t* base, uint32_t holder, uint32_t player);
uint32_t EntrantArray_NameOf(const uint8_t* base, uint32_t holder, uint32_t player);
int32_t SessionRef_CountUsed40(const uint8_t* base, uint32_t entries, int32_t capacity);
int32_t SessionRef_CountUsedInArray40(const uint8_t* base, uint32_t holder);
uint32_t SessionRef_EntryIdAt(const uint8_t* base, uint32_t holder, int32_t index);
int32_t SessionRef_FindInArray40(const uint8_t* base, uint32_t holder, uint32_t player);

// The bracket's nodes.
void BracketNode_Clear(uint8_t* base, uint32_t node);
void BracketNode_Link(uint8_t* base, uint32_t parent, uint32_t first, uint32_t second);
int32_t BracketNode_HasChildren(const uint8_t* base, uint32_t node);
uint32_t BracketNode_IsOut(const uint8_t* base, uint32_t node);
uint32_t ListPair_Other(const uint8_t* base, uint32_t node);
int32_t ListNode_IsTailNotHead(const uint8_t* base, uint32_t node);
// Carries the player upward from the node: into each undecided node, past every match whose other side is
// out (telling the callback, when given, of that side's occupant).
void NodeList_ForEachMarked(Caller& call, uint8_t* base, uint32_t node, uint32_t player, uint32_t callback,
                            uint32_t context);
void BracketNode_Eliminate(Caller& call, uint8_t* base, uint32_t node, uint32_t callback, uint32_t context,
                           uint32_t carry_on);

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
// The index of the first used entrant whose key word (the player word) equals `key`; -1 when none or when the
// record holds no session.
int32_t LobbyPlayerRef_GetNameChecked(const uint8_t* base, uint32_t t, uint32_t key);
void Tournament_ForEachEntrant(Caller& call, uint8_t* base, uint32_t t, uint32_t callback, uint32_t context);
void Tournament_ClearTokens(uint8_t* base, uint32_t t);
void Tournament_BumpTokenBySlot(Caller& call, uint8_t* base, uint32_t t, uint32_t slot);

// The bracket. ctx is the calling routine's register file: the seeding keeps its generator on its stack.
uint32_t Tournament_Start(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint32_t t, uint32_t shuffle);
void Tournament_BuildBracket(uint8_t* base, uint32_t t);
void Tournament_SeedBracket(vela::PPCContext& ctx, Caller& call, uint8_t* base, uint32_t t, uint32_t shuffle);
void Tournament_TraceBracket(const uint8_t* base, uint32_t t);
uint32_t Tournament_FindNodeOf(const uint8_t* base, uint32_t t, uint32_t player);
uint32_t Tournament_FindLocalNode(Caller& call, const uint8_t* base, uint32_t t);
uint32_t Tournament_NodeAtPosition(const uint8_t* base, uint32_t t, int32_t position);
uint32_t Tournament_HasNodeAt(const uint8_t* base, uint32_t t, int32_t position);
uint32_t Tournament_OccupantAt(const uint8_t* base, uint32_t t, int32_t position);
uint32_t Tournament_NameAt(const uint8_t* base, uint32_t t, int32_t position);
uint64_t Tournament_IdAt(const uint8_t* base, uint32_t t, int32_t position);
int32_t Tournament_EntrantIndexAt(const uint8_t* base, uint32_t t, int32_t position);
uint32_t Tournament_IsOutAt(const uint8_t* base, uint32_t t, int32_t position);
uint32_t Tournament_HasChampion(const uint8_t* base, uint32_t t);
int32_t Tournament_PositionOf(const uint8_t* base, uint32_t t, uint32_t player);
int32_t Tournament_ParentPositionOf(const uint8_t* base, uint32_t t, uint32_t player);
int32_t Tournament_LocalPosition(Caller& call, const uint8_t* base, uint32_t t);
int32_t Tournament_LocalParentPosition(Caller& call, const uint8_t* base, uint32_t t);
int32_t Tournament_SideOf(const uint8_t* base, uint32_t t, uint32_t player);
int32_t Tournament_LocalIndex(Caller& call, const uint8_t* base, uint32_t t);
uint32_t Tournament_OpponentOf(const uint8_t* base, uint32_t t, uint32_t player);
uint32_t Tournament_LocalMatchPlayer(Caller& call, const uint8_t* base, uint32_t t, int32_t side);
void Tournament_AdvanceAt(Caller& call, uint8_t* base, uint32_t t, int32_t position, uint32_t player);
void Tournament_DropPlayer(Caller& call, uint8_t* base, uint32_t t, uint32_t player, uint32_t carry_on);
uint32_t Tournament_ConsumeSync(Caller& call, uint8_t* base, uint32_t t, uint32_t slot);

}  // namespace guest::tournament
