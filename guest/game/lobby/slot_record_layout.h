// The lobby's slot records in each image: their size, the places of their groups and the offsets of the
// fields the lobby routines read. The release record is 608 bytes. The Title Update's is 616: four received
// bytes follow the per-fighter tables at +444, every field the release keeps from +444 to +599 lies 4 bytes
// higher, and the owner's player id moves from +600 to +608. The Title Update also keeps the local player's
// copy of its record directly before the slot records. Group places are image A's (GA gives the running
// image's); a record of a group lies at its group's place plus the image's record size times its index.
#pragma once

#include <cstdint>

#include "guest/core/image.h"
#include "guest/game/lobby/lobby_common.h"

namespace guest::game_lobby {

struct SlotRecordLayout {
  uint32_t size;
  // The eight records by lobby entry (the copies the results screens read), the two by side outside a
  // lobby, and the eight by lobby slot.
  uint32_t lobby_records;
  uint32_t side_records;
  uint32_t slot_records;
  // The local player's copy lies directly before the slot records (the release has none).
  bool local_copy;
  // The four received bytes (0: the record has none).
  uint32_t received;
  // The fields the release keeps from +444 on: the per-fighter count texts, the name, the join and side
  // settings, and the owner's player id.
  uint32_t count_texts;
  uint32_t name;
  uint32_t join_setting;
  uint32_t side_setting;
  uint32_t id;

  uint32_t SlotRecord(uint32_t slot) const { return GA(slot_records) + size * slot; }
  uint32_t LobbyRecord(uint32_t entry) const { return GA(lobby_records) + size * entry; }
  uint32_t SideRecord(uint32_t side) const { return GA(side_records) + size * side; }
  // The local player's copy, 0 in an image without one.
  uint32_t LocalCopy() const { return local_copy ? GA(slot_records) - size : 0; }
};

inline constexpr SlotRecordLayout kReleaseSlotRecords{
    .size = kRecordSize,
    .lobby_records = kLobbyTable,
    .side_records = kLocalTable,
    .slot_records = kSlotTable,
    .local_copy = false,
    .received = 0,
    .count_texts = kRecCountTexts,
    .name = kRecordName,
    .join_setting = kRecordJoinSetting,
    .side_setting = kRecordSideSetting,
    .id = kRecordId,
};

inline constexpr uint32_t kTitleUpdateReceived = 444, kTitleUpdateFieldShift = 4;
inline constexpr SlotRecordLayout kTitleUpdateSlotRecords{
    .size = 616,
    .lobby_records = kLobbyTable,
    .side_records = kLocalTable,
    .slot_records = kSlotTable,
    .local_copy = true,
    .received = kTitleUpdateReceived,
    .count_texts = kRecCountTexts + kTitleUpdateFieldShift,
    .name = kRecordName + kTitleUpdateFieldShift,
    .join_setting = kRecordJoinSetting + kTitleUpdateFieldShift,
    .side_setting = kRecordSideSetting + kTitleUpdateFieldShift,
    .id = 608,
};

static_assert(kReleaseSlotRecords.count_texts == kTitleUpdateReceived, "the received bytes take the texts' place");
static_assert(kTitleUpdateSlotRecords.id + 8 == kTitleUpdateSlotRecords.size, "the id ends the record");
static_assert(kReleaseSlotRecords.id + 8 == kReleaseSlotRecords.size, "the id ends the record");

}  // namespace guest::game_lobby
