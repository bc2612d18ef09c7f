// The fields of the lobby's state block that its online-profile work uses (leaderboard reads, achievements and
// the friends list), by their image A guest addresses; every access goes through GA.
#pragma once

#include <cstdint>

#include "guest/core/image.h"
#include "runtime/vela/ppc/memory.h"

namespace guest::live_profile {

// The lobby's asynchronous request record and the lobby's own words.
inline constexpr uint32_t kRequest = 0x847D4604u;        // its overlapped block is prepared by the lobby
inline constexpr uint32_t kRequestItems = 0x847D4628u;   // result: the items the request returned
inline constexpr uint32_t kExtendedError = 0x847D462Cu;  // the request's extended error
inline constexpr uint32_t kStatsIds = 0x847D4678u;       // 101 player ids of a statistics read
inline constexpr uint32_t kCurrentUser = 0x847D49ACu;
inline constexpr uint32_t kState = 0x847D4D28u;    // the lobby's request (state) word
inline constexpr uint32_t kChannel = 0x847D4D30u;  // the lobby's request queue

// Achievements.
inline constexpr uint32_t kAchievementSize = 0x847D49B0u;    // enumeration buffer size
inline constexpr uint32_t kAchievementBuffer = 0x847D49B4u;  // enumeration buffer
inline constexpr uint32_t kAchievementHandle = 0x847D49B8u;  // enumerator handle
inline constexpr uint32_t kAchievementUser = 0x847D49BCu;    // the user being read
inline constexpr uint32_t kEarned = 0x847D49C0u;             // 4 users x 12 earned bytes (ids 1..12)
inline constexpr uint32_t kAchievementsKnown = 0x847D49F0u;  // 4 bytes
inline constexpr uint32_t kAwardUser = 0x847D49F4u, kAwardId = 0x847D49F8u;
inline constexpr uint32_t kAchievementsPerUser = 12, kAchievementRecordSize = 36, kEarnedFlag = 0x00020000u;

// The friends list.
inline constexpr uint32_t kFriendHandle = 0x847D49FCu;
inline constexpr uint32_t kFriendCount = 0x847D4A00u;
inline constexpr uint32_t kFriendBuffer = 0x847D4A04u;
inline constexpr uint32_t kFriendIds = 0x847D4A08u;  // 100 ids, up to the state word
inline constexpr uint32_t kMaxFriends = 100, kFriendRecordSize = 196, kFriendPendingBits = 0xC0000000u;

// Leaderboard reads.
inline constexpr uint32_t kStatsRows = 0x847F7BF4u;       // rows wanted (the window length of kind 2)
inline constexpr uint32_t kStatsFirstRank = 0x847F7BF8u;  // first rank wanted, from 1
inline constexpr uint32_t kStatsSpecs = 0x847F7BFCu;      // 4 specs of 136 bytes
inline constexpr uint32_t kStatsKind = 0x847F7E1Cu;
inline constexpr uint32_t kStatsSpecCount = 0x847F7E20u;
inline constexpr uint32_t kStatsCached = 0x847F7E24u;  // byte
inline constexpr uint32_t kStatsCachedView = 0x847F7E28u;
inline constexpr uint32_t kStatsResults = 0x847F7E2Cu;
inline constexpr uint32_t kStatsHandle = 0x847F7E30u;
inline constexpr uint32_t kStatsCancel = 0x847F7E34u;     // byte
inline constexpr uint32_t kStatsValueText = 0x847F7EA4u;  // 40 bytes
inline constexpr uint32_t kSpecSize = 136, kViewSize = 16, kRowSize = 48;

// Requests and lobby events.
inline constexpr uint32_t kReadStats = 20, kReadFriends = 21, kReadAchievements = 22, kWriteAchievement = 23;
inline constexpr uint32_t kEventStatsView = 10, kEventStatsFailed = 24;

// The console's answers.
inline constexpr uint32_t kIoPending = 997, kInsufficientBuffer = 122;
inline constexpr uint32_t kNoHandle = 0xFFFFFFFFu;

inline uint32_t Word(const uint8_t* base, uint32_t address) { return vela::Load32(base, GA(address)); }
inline void SetWord(uint8_t* base, uint32_t address, uint32_t v) { vela::Store32(base, GA(address), v); }
inline uint8_t Byte(const uint8_t* base, uint32_t address) { return vela::Load8(base, GA(address)); }
inline void SetByte(uint8_t* base, uint32_t address, uint8_t v) { vela::Store8(base, GA(address), v); }

}  // namespace guest::live_profile
