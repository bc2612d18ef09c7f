// The lobby's static state block: the fields the lobby's request queue, state machine, asynchronous request
// record and packet handlers share, by their image A guest addresses (every access goes through GA), and the
// constants of the game's data they compare with.
#pragma once

#include <cstdint>

#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::lobby_state {

// The block itself.
inline constexpr uint32_t kInitialised = 0x847D45EFu;     // byte: set by the lobby's initialisation
inline constexpr uint32_t kRemoveHook = 0x847D45F0u;      // word: a routine the player removal calls first
inline constexpr uint32_t kClock = 0x847D4600u;           // float, lobby seconds
inline constexpr uint32_t kRequest = 0x847D4604u;         // the asynchronous request record (44 bytes)
inline constexpr uint32_t kRequestResult = 0x847D4628u;   // its result word (+36)
inline constexpr uint32_t kExtendedError = 0x847D462Cu;   // its extended error word (+40)
inline constexpr uint32_t kIdArgument = 0x847D4678u;      // u64: the player id handed to session calls
inline constexpr uint32_t kLiveStatus = 0x847D49A4u;      // the last Live connection status notified
inline constexpr uint32_t kCurrentUser = 0x847D49ACu;     // signed, -1 = none
inline constexpr uint32_t kState = 0x847D4D28u;           // the state (request) word, 0..36
inline constexpr uint32_t kDeadline = 0x847D4D2Cu;        // float, the current request's deadline
inline constexpr uint32_t kQueue = 0x847D4D30u;           // the request queue
inline constexpr uint32_t kEventHandler = 0x847D8D38u;    // the game's lobby event routine
inline constexpr uint32_t kFirstStep = 0x847D8D3Cu;       // byte: the first lobby step has run
inline constexpr uint32_t kOpen = 0x847D8D3Du;            // byte: the lobby is open (active)
inline constexpr uint32_t kReadyCheck = 0x847D8D40u;      // word: the all-ready test looks at the players
inline constexpr uint32_t kFlags = 0x847D8D44u;           // the lobby flag word
inline constexpr uint32_t kPayloadRoutine = 0x847D8D48u;  // the game's payload routine
inline constexpr uint32_t kSession = 0x847D8D50u;         // the session record with its player list
inline constexpr uint32_t kConnectionTable = 0x847D90E0u; // the lobby's connection table
inline constexpr uint32_t kQuickMatch = 0x847F6EBCu;      // the quick-match word
inline constexpr uint32_t kQuickSearchA = 0x847F6EC0u;    // the kept quick-match search words
inline constexpr uint32_t kQuickSearchB = 0x847F6EC4u;
inline constexpr uint32_t kQuickSearchList = 0x847F7048u; // the kept quick-match property list
inline constexpr uint32_t kQuickDeadline = 0x847F7054u;   // float
inline constexpr uint32_t kArbitrationSize = 0x847F7058u;    // the size of the arbitration results
inline constexpr uint32_t kArbitrationResults = 0x847F705Cu; // the arbitration results buffer
inline constexpr uint32_t kAllAnswered = 0x847F7060u;     // every peer answered packet 12
inline constexpr uint32_t kAnswers = 0x847F7064u;         // 8 words: each peer's answer
inline constexpr uint32_t kAllAcknowledged = 0x847F7084u; // every peer sent packet 15
inline constexpr uint32_t kAcknowledged = 0x847F7088u;    // 8 words: each peer's acknowledgement
inline constexpr uint32_t kPlayerRecordsIn = 0x847F70A8u; // the host's player records arrived
inline constexpr uint32_t kRoundStarted = 0x847F70ACu;    // the host's start-of-round packet arrived
inline constexpr uint32_t kMigrationByte = 0x847F72C8u;   // byte: requests 35 and 36 run
inline constexpr uint32_t kAccepted = 0x847F73E9u;        // byte: the host answered the connection wait
inline constexpr uint32_t kSessionReady = 0x847F73EAu;    // byte: game data is delivered at once
inline constexpr uint32_t kStatsEnabled = 0x847F7BF0u;    // byte
inline constexpr uint32_t kPeerWaitTimeOut = 0x847F7E58u; // float
inline constexpr uint32_t kListPhase = 0x847F88B0u;       // the player-list sending phase 0..3
inline constexpr uint32_t kListPeer = 0x847F85E0u;        // the next peer index of the player-list send
inline constexpr uint32_t kListPacket = 0x847F85E8u;      // the 706-byte player-list packet
inline constexpr uint32_t kListTypeWritten = 0x847F88ACu; // bit 0: its type byte is written
inline constexpr uint32_t kRoundTrips = 0x847F89B8u;      // 16 floats, one per peer
inline constexpr uint32_t kUserListener = 0x847F8B48u;    // the user-notification listener handle

// Session record fields (offsets).
inline constexpr uint32_t kSessionRole = 4, kSessionWord = 60, kSessionHostSlot = 120, kSessionInfo = 124,
                          kSessionNonce = 184, kSessionOrder = 228, kSessionPlayers = 264, kSessionCount = 904;
// The connection table's words the lobby reads: the joined-peer count and the slot count.
inline constexpr uint32_t kTableJoined = 32, kTableSlots = 36;
// A table slot's state word, and its connected state.
inline constexpr uint32_t kSlotState = 2512, kSlotConnected = 5;

// A table slot's owner word: its connection index while active (state 3 and above).
inline constexpr uint32_t kSlotOwner = 2524, kSlotActive = 3;

// Request record fields (offsets).
inline constexpr uint32_t kReqBusy = 0, kReqOverlapped = 4, kReqCallback = 32, kReqResult = 36, kReqError = 40;

// Lobby flag bits.
inline constexpr uint32_t kFlagSession = 0x01, kFlagHosting = 0x02, kFlagStarted = 0x04, kFlagTearDown = 0x08,
                          kFlagHostLost = 0x10, kFlagLeaving = 0x20, kFlagLiveLost = 0x40, kFlagJoining = 0x100,
                          kFlag512 = 0x200, kFlagSearching = 0x400, kFlagUserListener = 0x800;
inline constexpr uint32_t kStopBits = kFlagTearDown | kFlagLeaving;

// Constants of the game's data.
inline constexpr uint32_t kNoDeadline = 0x82000A2Cu;      // float
inline constexpr uint32_t kZero = 0x82000AA0u;            // float
inline constexpr uint32_t kRequestTimeOut = 0x8200D73Cu;  // float
inline constexpr uint32_t kConnectWaitTime = 0x82000C3Cu; // float
inline constexpr uint32_t kState35Time = 0x82000CF4u;     // float

// The console's overlapped answers.
inline constexpr uint32_t kIoPending = 997, kIoIncomplete = 996;

inline uint8_t LobbyByte(const uint8_t* base, uint32_t address) { return vela::Load8(base, GA(address)); }
inline void SetLobbyByte(uint8_t* base, uint32_t address, uint8_t v) { vela::Store8(base, GA(address), v); }
inline uint32_t LobbyWord(const uint8_t* base, uint32_t address) { return vela::Load32(base, GA(address)); }
inline void SetLobbyWord(uint8_t* base, uint32_t address, uint32_t v) { vela::Store32(base, GA(address), v); }
inline float LobbyFloat(const uint8_t* base, uint32_t address) { return vela::LoadFloat(base, GA(address)); }
inline void SetLobbyFloat(uint8_t* base, uint32_t address, float v) { vela::StoreFloat(base, GA(address), v); }

inline uint32_t LobbyFlags(const uint8_t* base) { return LobbyWord(base, kFlags); }
inline bool LobbyFlagSet(const uint8_t* base, uint32_t mask) { return (LobbyFlags(base) & mask) != 0; }
inline void ClearLobbyFlags(uint8_t* base, uint32_t bits) { SetLobbyWord(base, kFlags, LobbyFlags(base) & ~bits); }
inline void SetLobbyFlags(uint8_t* base, uint32_t bits) { SetLobbyWord(base, kFlags, LobbyFlags(base) | bits); }
inline void SetLobbyState(uint8_t* base, uint32_t state) { SetLobbyWord(base, kState, state); }
// The connection index of a table slot, -1 below its active states.
inline int32_t SlotConnectionIndex(const uint8_t* base, uint32_t slot) {
  return int32_t(vela::Load32(base, slot + kSlotState)) >= int32_t(kSlotActive) ? int32_t(vela::Load32(base, slot + kSlotOwner))
                                                                              : -1;
}
// A request's end: the lobby goes back to state 0 and the word its wait watched is cleared.
inline void EndWait(uint8_t* base, uint32_t word) {
  SetLobbyState(base, 0);
  SetLobbyWord(base, word, 0);
}
// A wait for every peer's answer: its all-answered word and the eight per-peer words after it are cleared.
inline void ClearPeerWords(uint8_t* base, uint32_t all, uint32_t each) {
  SetLobbyWord(base, all, 0);
  for (uint32_t i = 0; i < 8; ++i) SetLobbyWord(base, each + 4 * i, 0);
}
// The deadline of a wait that starts now: the lobby clock plus a time-out of the game's data.
inline void SetDeadlineAfter(uint8_t* base, uint32_t time_out) {
  SetLobbyFloat(base, kDeadline, LobbyFloat(base, kClock) + LobbyFloat(base, time_out));
}

}  // namespace guest::lobby_state
