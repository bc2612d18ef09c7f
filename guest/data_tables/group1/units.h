// The first start-up group's fillers that have no address of their own (each is run by its builder in place)
// and the pointer tables they store, for the builders and their tests.
#pragma once

#include <cstdint>
#include <span>

#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables {

const PointerTable& CellBank3Pointers();
const PointerTable& CellBank0Pointers();
const PointerTable& FighterRecordBlockPointers();
const PointerTable& PaletteBanksAPointers();
const PointerTable& PaletteBanksBPointers();
const PointerTable& ObjectDataBlockPointers();
const PointerTable& RandomChoiceTablePointers();

void CellBank3_InitPointers(uint8_t* base);
void CellBank0_InitPointers(uint8_t* base);
void FighterRecordBlocks_InitPointers(uint8_t* base);
void PaletteBanksA_InitPointers(uint8_t* base);
void PaletteBanksB_InitPointers(uint8_t* base);
void ObjectDataBlocks_InitPointers(uint8_t* base);
void RandomChoiceTables_InitPointers(uint8_t* base);

// The fighter messages: 111 messages whose lengths only the executable gives.
inline constexpr uint32_t kFighterMessageCount = 111;
// The table their filler stores, on the messages' lengths in bytes, message 0's first.
PointerTable FighterMessagePointers(std::span<const uint16_t> lengths);
// The builder's unit on those lengths (messages past the lengths given are left out).
StartupUnit FighterMessagesUnit(std::span<const uint16_t> lengths);

// The stage object lists: 19 lists of 202 entries in all, whose 12 bytes each only the executable gives.
inline constexpr uint32_t kStageObjectListCount = 19;
inline constexpr uint32_t kStageObjectEntryCount = 202;
inline constexpr uint8_t kStageObjectListEntries[kStageObjectListCount] = {3,  11, 35, 8,  13, 9, 3, 3, 10, 2,
                                                                            29, 19, 11, 18, 7,  10, 1, 8, 2};
// The builder's unit on the 2,424 entry bytes, list 1's first entry first.
StartupUnit StageObjectListsUnit(std::span<const uint8_t> entry_bytes);
// Runs the stage object lists' builder on those bytes.
void StageObjectLists_Build(vela::PPCContext& ctx, uint8_t* base, const StartupUnit& unit);

}  // namespace guest::data_tables
