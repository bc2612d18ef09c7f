// The reset of a lobby slot record's statistics, one engine with a member per image: the Title Update's record
// also keeps four received bytes, cleared with the rest.
#pragma once

#include <cstdint>

#include "guest/game/lobby/slot_record_layout.h"

namespace guest::game_lobby {

struct SlotRecordReset {
  uint32_t received_bytes;  // the offset of the four received bytes (0: the record has none)
};
inline constexpr SlotRecordReset kReleaseSlotRecordReset{kReleaseSlotRecords.received};
inline constexpr SlotRecordReset kTitleUpdateSlotRecordReset{kTitleUpdateSlotRecords.received};

void ResetSlotRecord(uint8_t* base, uint32_t record, const SlotRecordReset& reset);

}  // namespace guest::game_lobby
