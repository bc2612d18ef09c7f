// The game lobby's shared state: the session references, the 608-byte player records in their three tables,
// the local side and the words that choose between them; and the lobby steps every routine here repeats.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/game/lobby/routines.h"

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

inline uint32_t MatchType(const uint8_t* base) { return guest_values::Word(base, kMatchType); }
inline bool ByteSet(uint32_t r3) { return (r3 & 0xFFu) != 0; }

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
