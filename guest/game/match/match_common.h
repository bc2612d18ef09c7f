// The online match's shared state: the game-lobby information block and its words, the lobby receive ring,
// the per-match words, the lobby's message kinds; and the steps every routine of the match repeats.
#pragma once

#include <cstdint>

#include "guest/core/call.h"
#include "guest/core/guest_values.h"
#include "guest/core/image.h"
#include "guest/game/lobby/lobby_common.h"
#include "guest/game/match/routines.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::game_match {

using game_lobby::kActiveUser;
using game_lobby::kRecordSize;
using game_lobby::kSessionRefA;  // the player session (two player lists)
using game_lobby::kSessionRefB;  // the listed session (the tournament's entries)
using game_lobby::kSlotTable;
using game_lobby::ListedSessionRef_Create;
using game_lobby::ListedSessionRef_End;
using game_lobby::PlayerSessionRef_Create;
using game_lobby::PlayerSessionRef_End;
using game_lobby::SessionRef_LocalIndex;
using game_lobby::SlotRecord;

// The game-lobby information block and the words it holds.
inline constexpr uint32_t kLobbyInfo = 0x83C24D90u;
inline constexpr uint32_t kSessionWord = kLobbyInfo + 0x00, kCapacity = kLobbyInfo + 0x0C;
inline constexpr uint32_t kUsesListedSession = kLobbyInfo + 0x1C;  // the same word as game_lobby::kMatchType
inline constexpr uint32_t kOnlineReady = kLobbyInfo + 0x2C, kMarksAlt = kLobbyInfo + 0x2E;
inline constexpr uint32_t kMatchCounter = kLobbyInfo + 0x2F;  // the fight counter and the roster's byte 1
inline constexpr uint32_t kConnectionWord = kLobbyInfo + 0x30, kSlotPictures = kLobbyInfo + 0x40;
inline constexpr uint32_t kSocketRecord = kLobbyInfo + 0x50;
inline constexpr uint32_t kPendingNotice = 0x83C24DCAu, kPendingEntry = 0x83C24DD4u, kPendingSlot = 0x83C24DD8u;
inline constexpr uint32_t kRatingTable = 0x83C318C8u, kRatingSlotSize = 112, kRatingSize = 28;

inline constexpr uint32_t kModeHandler = 0x83C1A820u, kGameMode = 0x83CA294Fu, kOnlineMode = 3;
inline constexpr uint32_t kFirstUser = 0x83A38628u, kSideUser0 = 0x83A37C08u;
inline constexpr uint32_t kNoUser = 0xFFFFFFFFu;

// The per-match words.
inline constexpr uint32_t kMatchInProgress = 0x83C31F70u, kWinnerDeclared = 0x83C22221u;
inline constexpr uint32_t kLeavingSession = 0x83C22222u, kRatedMatch = 0x83C31F68u;
inline constexpr uint32_t kMatchWinner = 0x83C133F4u;       // session position of the winner, -1 = none
inline constexpr uint32_t kSlotPlayers = 0x83C23548u;       // 8 words: lobby player by slot
inline constexpr uint32_t kSessionOrder = 0x83C22228u;      // 8 words: slot by session position, -1 = empty
inline constexpr uint32_t kSessionOrderCount = 0x83C23568u;
inline constexpr uint32_t kRecordCopies = 0x83C22248u;      // the slot records' copies kept for the results
inline constexpr uint32_t kFightStarted = 0x83C235CAu, kMatchRunning = 0x83C22220u;
inline constexpr uint32_t kSlotPictureValue = 0x83C2356Cu;

// The lobby's task list and its receive ring over a 16 KiB buffer.
inline constexpr uint32_t kTaskList = 0x83C1E0FCu;
inline constexpr uint32_t kReceiveRing = 0x83C22110u, kReceiveBuffer = 0x83C1E110u, kReceiveSize = 0x4000u;

// A lobby player record's fields the match reads.
inline constexpr uint32_t kPlayerName = 60, kPlayerTakesPart = 56;
inline constexpr uint32_t kRecordIdField = 600;

// The presence context and its values.
inline constexpr uint32_t kPresenceContext = 0x8001u;
inline constexpr uint32_t kPresenceInSession = 6, kPresenceSignedIn = 2, kPresenceTournament = 11;

// Lobby messages between the games of one session: the first byte is the kind.
enum MessageKind : uint8_t {
  kRoster = 0,
  kNetMatchData = 1,
  kSlotStatus = 2,
  kRating = 3,
  kStartRequest = 4,
  kStartReply = 5,
  kProcessPlayers = 6,
  kMatchResult = 7,
  kFighterStatus0 = 8,
  kFighterStatus1 = 9,
  kSessionOrderKind = 10,
  kListedMatch = 11,
  kWinnerToHost = 12,
  kWinnerFromHost = 13,
  kPairReset = 14,
  kPairSet = 15,
};
inline constexpr uint32_t kNoticeSize = 12;

// Error codes and levels.
inline constexpr uint32_t kLevelNotice = 150, kLevelFailure = 200, kLevelFatal = 300;

inline bool Listed(const uint8_t* base) { return guest_values::Word(base, kUsesListedSession) != 0; }
inline bool Low(uint32_t r3) { return (r3 & 0xFFu) != 0; }
inline uint32_t ActiveUser(const uint8_t* base) { return guest_values::Word(base, kActiveUser); }
inline void SetByte(uint8_t* base, uint32_t address, uint8_t value) { vela::Store8(base, GA(address), value); }

// The steps the match's routines share, each a call of the routine's own.
class MatchCalls {
 public:
  explicit MatchCalls(Caller& call) : call_(call) {}
  bool Valid(uint32_t player) { return Low(call_(addr::LobbyPlayer_IsValid, {player})); }
  bool Local(uint32_t player) { return Low(call_(addr::LobbyPlayer_IsLocal, {player})); }
  int32_t Slot(uint32_t player) { return int32_t(int8_t(call_(addr::LobbyPlayer_GetSlot, {player}))); }
  bool Flag(uint32_t mask) { return Low(call_(addr::Lobby_TestFlagThunk, {mask})); }
  uint32_t ActiveLocalPlayer(const uint8_t* base) {
    return call_(addr::Lobby_FindLocalPlayerByUser, {ActiveUser(base)});
  }
  bool LocalIsFirst() { return Low(call_(addr::GameLobby_LocalPlayerIsFirst)); }
  uint32_t Indexed(uint32_t position) { return call_(addr::SessionRef_GetIndexed, {GA(kSessionRefA), position}); }
  void Error(uint32_t code, uint32_t level) { call_(addr::SetError, {code, level}); }
  // A named UI event: the hash of the name at `name` to the registered UI event routine.
  void PostEvent(uint32_t name) {
    const uint32_t hash = call_(addr::HashName, {GA(name)});
    call_(addr::CallRegisteredHook, {hash, 0, 0});
  }
  void Presence(uint32_t user, uint32_t value) {
    call_(addr::Console_XUserSetContext, {user, kPresenceContext, value});
  }
  void ResetReceiveRing() {
    call_(addr::NetAddrRecord_Set, {GA(kReceiveRing), GA(kReceiveBuffer), kReceiveSize});
  }
  uint32_t SendTo(uint32_t player, uint32_t message, uint32_t size) {
    return call_(addr::Lobby_SendToPlayer, {player, message, size, 1, 1});
  }
  uint32_t SendToRemotes(uint32_t message, uint32_t size) {
    return call_(addr::Lobby_SendToRemotePlayers, {message, size, 1, 1});
  }

 private:
  Caller& call_;
};

// A winner notice (kinds 12 and 13): the bracket entry and the winner's slot behind three unset bytes.
void BuildWinnerNotice(uint8_t* base, uint32_t message, uint8_t kind, uint32_t entry, uint32_t slot);

}  // namespace guest::game_match
