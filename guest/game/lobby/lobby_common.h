// The game lobby's shared state: the session references, the 608-byte player records in their three tables,
// the local side and the words that choose between them; and the lobby steps every routine here repeats.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/game/lobby/routines.h"
#include "guest/network/lobby/seat_roster.h"
#include "guest/network/lobby/tournament.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::game_lobby {

inline constexpr uint32_t kMatchType = 0x83C24DACu;    // 0: session reference A, else reference B
inline constexpr uint32_t kSessionRefA = 0x8481A240u;  // lists at +4 and +8, pending results at +32
inline constexpr uint32_t kSessionRefB = 0x8481A264u;
inline constexpr uint32_t kRankedMatch = 0x83C31F68u;  // 1 while a ranked match is sought or played
inline constexpr uint32_t kRankedMode = 0x83C31F6Cu;   // the rule set, 0 or 1
inline constexpr uint32_t kLocalSide = 0x83C9FFE7u;    // byte: 1 or 2, 255 = not determined
inline constexpr uint32_t kActiveUser = 0x83A38770u;
inline constexpr uint32_t kMatchSetting = 0x83C24DBFu;  // byte: the match setting of a type-0 session
inline constexpr uint32_t kNotedSlot = 0x83A37934u;     // byte: the local player's lobby slot
inline constexpr uint32_t kEmptyText = 0x8200354Bu;

// The player records: 608 bytes each, by lobby entry, by side (outside a lobby) and by lobby slot.
inline constexpr uint32_t kRecordSize = 608;
inline constexpr uint32_t kLobbyTable = 0x83C22248u, kLocalTable = 0x83C235D0u, kSlotTable = 0x83C23A90u;
inline constexpr uint32_t kLobbyRecords = 8, kSides = 2;
inline constexpr uint32_t kRecordInUse = 0, kRecordPicture = 4, kRecordName = 580, kRecordId = 600;
inline constexpr uint32_t kRecordJoinSetting = 597, kRecordSideSetting = 598;
inline uint32_t SlotRecord(uint32_t slot) { return GA(kSlotTable) + kRecordSize * slot; }

// Error codes and levels of the game lobby's popups.
inline constexpr uint32_t kLevelNotice = 150, kLevelFailure = 200, kLevelFatal = 300;

// The game-lobby information block, with the session's settings copied from its properties.
inline constexpr uint32_t GameLobbyInfo = 0x83C24D90u;
inline constexpr uint32_t kInfoSessionWord = 0x00, kInfoWord04 = 0x04, kInfoWord08 = 0x08, kInfoCapacity = 0x0C,
                          kInfoCheckEnd = 0x10, kInfoMatchSetting = 0x14, kInfoWord18 = 0x18,
                          kInfoUsesListedSession = 0x1C, kInfoWord20 = 0x20, kInfoWord24 = 0x24,
                          kInfoOnlineReady = 0x2C, kInfoLobbyMarksAlt = 0x2E, kInfoFightCounter = 0x2F,
                          kInfoSlotValueHolder = 0x40;
inline constexpr uint32_t UsesListedSession = GameLobbyInfo + kInfoUsesListedSession;
inline constexpr uint32_t OnlineReadyFlag = GameLobbyInfo + kInfoOnlineReady;
inline constexpr uint32_t LobbyMarksAlt = GameLobbyInfo + kInfoLobbyMarksAlt;
inline constexpr uint32_t PendingWinnerNotice = GameLobbyInfo + 0x3A;
inline constexpr uint32_t PlayerSessionRef = kSessionRefA, ListedSessionRef = kSessionRefB;

// The two session references' set-up and end and the listed session's local index: the lobby layer's seat
// roster (the player session) and tournament record (the listed session), whose operations have no guest address
// of their own and are called directly.
// The player session: its capacity word is passed but not used; the seat, queue and overflow lists hold 2, 6, 2.
inline void PlayerSessionRef_Create(Caller& call, uint8_t* base, uint32_t capacity) {
  (void)capacity;
  seat_roster::SessionRef_Init(call, base, GA(kSessionRefA), 2, 6, 2);
}
inline void PlayerSessionRef_End(Caller& call, uint8_t* base) {
  seat_roster::SessionRef_Release(call, base, GA(kSessionRefA));
}
// The listed session with room for `capacity` entrants (at most 8), the node callback and its argument; a
// non-zero `keep_started` keeps the started word.
inline void ListedSessionRef_Create(Caller& call, uint8_t* base, uint32_t capacity, uint32_t callback,
                                    uint32_t context, uint32_t keep_started) {
  tournament::Tournament_Init(call, base, GA(kSessionRefB), capacity, callback, context, keep_started);
}
inline void ListedSessionRef_End(Caller& call, uint8_t* base) {
  tournament::Tournament_Clear(call, base, GA(kSessionRefB), 0);
}
// The local lobby player's index in the listed session, -1 when it is not there.
inline int32_t SessionRef_LocalIndex(Caller& call, const uint8_t* base) {
  return tournament::Tournament_LocalIndex(call, base, GA(kSessionRefB));
}

// The slot records of the lobby's slots, of the two sides outside a lobby, and their copies the results
// screens read; a record's fields.
inline constexpr uint32_t LobbySlotRecords = kSlotTable, OfflineSlotRecords = kLocalTable,
                          LobbySlotRecordCopies = kLobbyTable;
inline constexpr uint32_t kFighters = 17;
inline constexpr uint32_t kRecStatsLoaded = 1, kRecWins = 8, kRecLosses = 12, kRecLastFighter = 16,
                          kRecFighterWins = 20, kRecFighterLosses = 88, kRecTotal1 = 156, kRecTotal2 = 160,
                          kRecTotal4 = 164, kRecBest3 = 168, kRecFighterStat1 = 172, kRecFighterStat2 = 240,
                          kRecFighterStat4 = 308, kRecFighterBest3 = 376, kRecCountTexts = 444;
inline constexpr uint32_t SessionOrderSlots = 0x83C22228u, kSessionOrderCount = 0x83C23568u;
inline constexpr uint32_t SlotPlayerTable = 0x83C23548u;

// The skill ratings: 8 slots of 4 kinds of 28-byte records.
inline constexpr uint32_t SkillRatingTable = 0x83C318C8u, kRatingSlotStride = 112, kRatingSize = 28;
inline constexpr uint32_t kRatingValid = 0, kRatingShown = 4, kRatingMean = 8, kRatingDeviation = 12,
                          kRatingWins = 16, kRatingLosses = 20;
inline uint32_t SkillRating(uint32_t slot, uint32_t kind) {
  return GA(SkillRatingTable) + kRatingSlotStride * slot + kRatingSize * kind;
}

// The words of the session and of its match.
inline constexpr uint32_t SessionRuleSet = kRankedMode, RatedMatchFlag = kRankedMatch;
inline constexpr uint32_t MatchInProgressFlag = 0x83C31F70u;
inline constexpr uint32_t LocalSlotByte = kNotedSlot;
inline constexpr uint32_t WinnerDeclaredByte = 0x83C22221u, LeavingSessionByte = 0x83C22222u;
inline constexpr uint32_t MatchWinnerIndex = 0x83C133F4u;
inline constexpr uint32_t SideFighterWords[2] = {0x83C133F0u, 0x83C133ECu};
// Statistics 1 to 4 of the arcade program, position 0 then position 1.
inline constexpr uint32_t SideMatchStats[4][2] = {
    {0x83E09DB4u, 0x83E09DB8u}, {0x83E09DBCu, 0x83E09DC0u}, {0x83E09DC4u, 0x83E09DC8u}, {0x83E09DCCu, 0x83E09DD0u}};
inline constexpr uint32_t GameModeByte = 0x83CA294Fu, kOnlineMode = 3;

// A 24-byte statistics or session property: id, data type, value.
inline constexpr uint32_t kPropertySize = 24, kPropertyId = 0, kPropertyType = 8, kPropertyValue = 16;
inline constexpr uint8_t kTypeInt32 = 1, kTypeInt64 = 2, kTypeDouble = 3;

// The session reference that holds the current game lobby.
inline uint32_t CurrentSessionRef(const uint8_t* base) {
  return GA(guest_values::Word(base, UsesListedSession) ? ListedSessionRef : PlayerSessionRef);
}
inline bool Listed(const uint8_t* base) { return guest_values::Word(base, UsesListedSession) != 0; }

// A property laid out in a frame slot: its id, its data type and its value (a 32-bit value in the first four
// bytes of the value field, or eight bytes); the other bytes are zero.
inline void StoreProperty(uint8_t* base, uint32_t at, uint32_t id, uint8_t type, uint64_t value) {
  vela::GuestFill(base, at, 0, kPropertySize);
  vela::Store32(base, at + kPropertyId, id);
  vela::Store8(base, at + kPropertyType, type);
  if (type == kTypeInt32) {
    vela::Store32(base, at + kPropertyValue, uint32_t(value));
  } else {
    vela::Store64(base, at + kPropertyValue, value);
  }
}

inline uint32_t MatchType(const uint8_t* base) { return guest_values::Word(base, kMatchType); }
inline bool ByteSet(uint32_t r3) { return (r3 & 0xFFu) != 0; }

// The slot record a position selects: in a game lobby the record of slot 0..7 of `lobby_table` (the live
// records or their copies), outside a lobby side 0 or 1 of the offline records; 0 for any other position.
inline uint32_t PositionRecord(Caller& call, int32_t position, uint32_t lobby_table,
                               uint32_t side_table = OfflineSlotRecords, uint32_t record_size = kRecordSize) {
  const bool in_lobby = call(addr::GameLobby_InLobby) != 0;
  const uint32_t count = in_lobby ? kLobbyRecords : kSides;
  if (position < 0 || uint32_t(position) >= count) return 0;
  return GA(in_lobby ? lobby_table : side_table) + record_size * uint32_t(position);
}

// The lobby steps the routines here share, each a call of the routine's own.
class LobbyCalls {
 public:
  LobbyCalls(Caller& call) : call_(call) {}
  bool Valid(uint32_t player) { return call_(addr::LobbyPlayer_IsValid, {player}) != 0; }
  bool Local(uint32_t player) { return call_(addr::LobbyPlayer_IsLocal, {player}) != 0; }
  int32_t Slot(uint32_t player) { return int32_t(call_(addr::LobbyPlayer_GetSlot, {player})); }
  uint32_t First() { return call_(addr::Lobby_FirstPlayer); }
  uint32_t Next(uint32_t player) { return call_(addr::Lobby_NextPlayer, {player}); }
  bool Flag(uint32_t mask) { return call_(addr::Lobby_TestFlag, {mask}) != 0; }
  uint32_t ActiveLocalPlayer(const uint8_t* base) {
    return call_(addr::Lobby_FindLocalPlayerByUser, {guest_values::Word(base, kActiveUser)});
  }
  void Error(uint32_t code, uint32_t level) { call_(addr::SetError, {code, level}); }
  uint32_t Send(uint32_t player, uint32_t message, uint32_t size, uint32_t a, uint32_t b) {
    return call_(addr::Lobby_SendToPlayer, {player, message, size, a, b});
  }

 private:
  Caller& call_;
};

}  // namespace guest::game_lobby
