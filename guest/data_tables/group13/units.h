// The eighth start-up group's units and the pointer tables their fillers store (image A addresses), for the
// entry routines and their tests.
#pragma once

#include <cstdint>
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

}  // namespace guest::data_tables::group13
