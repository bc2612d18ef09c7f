// The Title Update's rated-leaderboard tables: ratings of 40 bytes (the player's id at +32), slot records of
// 616 bytes (the id at +0x260), the local slot record directly before the lobby slots' records, and the local
// player's per-view records of 56 bytes. Places are image A's where the release has the table (GA gives image
// B's).
#pragma once

#include <cstdint>

#include "guest/core/image.h"
#include "guest/game/lobby/lobby_common.h"
#include "guest/game/lobby/slot_record_layout.h"
#include "guest/game/lobby/stats_rows.h"

namespace guest::tu023 {

inline constexpr uint32_t kRatingSize = 40, kRatingSlotStride = 4 * kRatingSize, kRatingId = 32;
inline constexpr uint32_t kSlotStatsRecordSize = game_lobby::kTitleUpdateSlotRecords.size,
                          kSlotStatsRecordId = game_lobby::kTitleUpdateSlotRecords.id;
inline constexpr uint32_t kLocalViewRecords = 0x83C31808u, kLocalViewRecordSize = 56, kLocalViewRating = 16;

inline constexpr stats_rows::RatedStatsLayout kStatsLayout{
    .ratings = game_lobby::SkillRatingTable,
    .rating_slot_stride = kRatingSlotStride,
    .rating_size = kRatingSize,
    .slot_records = game_lobby::kSlotTable,
    .slot_record_size = kSlotStatsRecordSize,
    .valid_needs_deviation = true,
    .fresh_on_flag = true,
    .rating_id = kRatingId,
    .slot_record_id = kSlotStatsRecordId,
    .write_guard = true,
    .update_needs_exactly_two = true,
    .lobby_records = game_lobby::kLobbyTable,
    .side_records = game_lobby::kLocalTable,
};

inline uint32_t SlotStatsRecord(uint32_t slot) { return game_lobby::kTitleUpdateSlotRecords.SlotRecord(slot); }
inline uint32_t LocalSlotStats() { return game_lobby::kTitleUpdateSlotRecords.LocalCopy(); }

}  // namespace guest::tu023
