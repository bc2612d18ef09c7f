// The eighth start-up group's units and the pointer tables their fillers store (image A addresses), for the
// entry routines and their tests.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::group13 {

inline constexpr uint32_t kBlockPool = 0x84AFF608u;
inline constexpr uint32_t kRecordTablePool = 0x84B018E8u;
inline constexpr uint32_t kPackedPool = 0x84AFD5E8u;
inline constexpr uint32_t kRecord64Pool = 0x84B02120u;
inline constexpr uint32_t kRecord64Sources = 0x820E2A48u;  // 32 source records of 160 bytes

const PointerTable& BlockUnitPointers();
const StartupUnit& BlockUnit();
const std::vector<uint16_t>& RecordTableHeaderItems();  // the item each of the 36 header entries names
const PointerTable& RecordTableUnitPointers();
const StartupUnit& RecordTableUnit();
const PointerTable& OneHeaderUnitPointers();
const StartupUnit& OneHeaderUnit();
const PointerTable& FourItemUnitPointers();
const StartupUnit& FourItemUnit();
const PointerTable& TwoItemUnitPointers();
const StartupUnit& TwoItemUnit();
const PointerTable& PackedUnitPointers();
const StartupUnit& PackedUnit();
const std::vector<uint8_t>& RecordSourceOrder();  // source record of pool records 1 to 32
const PointerTable& Record64UnitPointers();
const StartupUnit& Record64Unit();

// The frame-item tables: 99 pointers to items back to back from the pool's start.
inline constexpr uint32_t kFrameItems = 99;
PointerTable FrameItemTable(uint32_t table, uint32_t pool);
uint32_t FrameItemSize(uint32_t item);
const PointerTable& FrameItemTable1();  // the sixteen-frame list's
const PointerTable& FrameItemTable2();  // the first twin's
const PointerTable& FrameItemTable3();  // the three-frame unit's
const PointerTable& FrameItemTable4();  // the second twin's

const PointerTable& SixteenFramePointers();
const StartupUnit& SixteenFrameUnit();
const PointerTable& FirstTwinPointers();
const PointerTable& ThreeFramePointers();
const PointerTable& SecondTwinPointers();
const StartupUnit& FirstTwinUnit();
const StartupUnit& ThreeFrameUnit();
const StartupUnit& SecondTwinUnit();
const PointerTable& LoopFrameAItems();
const StartupUnit& LoopFrameAItemBuilder();
const PointerTable& LoopFrameASlot();
const PointerTable& LoopFrameBSlot();
const StartupUnit& LoopFrameAUnit();
const StartupUnit& LoopFrameBUnit();
const PointerTable& TwelveFramePointers();
const std::vector<uint16_t>& TwelveFrameHeaderRecords();  // the record each of header entries 0 to 31 names
const StartupUnit& TwelveFrameUnit();
const PointerTable& LeadInPointers();
const StartupUnit& LeadInUnit();
const PointerTable& TwoFrameItems();
const StartupUnit& TwoFrameItemBuilder();
const PointerTable& TwoFrameSlots();
const StartupUnit& TwoFrameUnit();
const PointerTable& EightItems();
const StartupUnit& EightItemBuilder();
const PointerTable& OneFrameListSlots();
const StartupUnit& OneFrameListUnit();
const PointerTable& SixItems();
const StartupUnit& SixItemBuilder();
const PointerTable& TenItems();
const StartupUnit& TenItemBuilder();
const PointerTable& TwentyEightItems();
const StartupUnit& TwentyEightItemBuilder();
const PointerTable& NineItemsB();
const PointerTable& TwoListRecords();
const StartupUnit& TwoListUnit();
const PointerTable& LoopRecordSlot();
const PointerTable& ThreeRecordSlots();
const PointerTable& EightItemSlots();

// An effect-object offset block member: a 10-byte header over a first and a second item, then the
// 32-byte item that no header entry names.
struct EffectBlockMember {
  uint32_t entry, filler;
  uint32_t table, pool;
  uint32_t first_size, first_source;
  uint32_t second_size, second_source;
  bool large_first;  // entries 0 to 3 name the first item (else entries 0, 1, 2 and 4)
};
const std::vector<EffectBlockMember>& EffectBlockMembers();  // the one-block members, in address order
PointerTable EffectBlockPointers(const EffectBlockMember& m);
uint32_t EffectBlockStaging(const EffectBlockMember& m);  // the guard word lies 12 bytes above it
StartupUnit EffectBlockUnit(const EffectBlockMember& m);
const PointerTable& TwoBlockPointers();
const StartupUnit& TwoBlockUnit();
const PointerTable& DirectoryPointers();
const StartupUnit& DirectoryUnit();

const PointerTable& SequenceFramePointers();
const PointerTable& SequenceNineItems();
const StartupUnit& SequenceUnit();
const StartupUnit& SequenceNineItemBuilder();
const PointerTable& TwoListLoopRecords();
const PointerTable& TwoListLoopItems();
const StartupUnit& TwoListLoopItemBuilder();
const StartupUnit& TwoListLoopUnit();

// A record bank: its builder and filler, pointer table, bank start, staged header and guard word, the
// builder's frame, the records' sizes (record 1 first) and the record each header entry names.
struct RecordBank {
  uint32_t entry, filler;
  uint32_t table, start, staging, guard;
  uint32_t frame;
  std::vector<uint32_t> sizes;
  std::vector<uint16_t> header;
};
const std::vector<RecordBank>& RecordBanks();  // banks 0 to 3
PointerTable RecordBankPointers(const RecordBank& bank);
// The bank's builder on the records' sources (record 1's first), which only the executable gives.
StartupUnit RecordBankUnit(const RecordBank& bank, std::span<const uint32_t> sources);

// A twin unit with a pointer list over three offset headers.
struct PointerListTwin {
  uint32_t entry, filler;
  uint32_t table, pool;
  uint32_t item7_source;
};
const std::vector<PointerListTwin>& PointerListTwins();  // the twin at 0x84B37618, then at 0x84B1A638
PointerTable PointerListTwinPointers(const PointerListTwin& twin);
// The twin's entry routine on the sources of items 11 to 23, which only the executable gives.
StartupUnit PointerListTwinUnit(const PointerListTwin& twin, std::span<const uint32_t> sources_11_to_23);

}  // namespace guest::data_tables::group13
