// `ReachDataPool`: the `ProximityBoxTable` (one 4-byte box per fighter id), the `LandingLockTable` (16 bytes)
// and the `BodyExtentTable` (33 records of two words, one per fighter selector), whose records share eight
// read-only source records.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/data_tables/group1/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::reach_data {

constexpr uint32_t ProximityBoxTable = 0x84A2FC40u;
constexpr uint32_t LandingLockTable = 0x84A2FC80u;
constexpr uint32_t BodyExtentTable = 0x84A2FC90u;
constexpr uint32_t kRecordSources = 0x8209BDA4u;  // source record s at + 4 s
// The source record of each body-extent record: fighter ids 0 to 15, the hidden boss, then the second
// versions of ids 0 to 15.
constexpr uint8_t kBodyExtentSources[16] = {1, 5, 0, 0, 1, 2, 4, 6, 5, 3, 7, 5, 2, 6, 1, 0};
constexpr uint8_t kHiddenBossSource = 1;

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::ReachData_Init;
    u.frame = 0x1F0;
    u.filler = addr::Labels_ItemRun35;
    u.Fixed(ProximityBoxTable, 0x8209BDD8u, 64);
    u.Fixed(LandingLockTable, 0x8209BDC4u, 16);
    for (uint32_t n = 0; n < 33; ++n) {
      const uint32_t s = n == 16 ? kHiddenBossSource : kBodyExtentSources[n % 17];
      u.Fixed(BodyExtentTable + 4 * n, kRecordSources + 4 * s, 4);  // one byte at a time
    }
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::reach_data

namespace guest {

PPC_FUNC(ReachData_Init) { data_tables::RunStartupUnit(ctx, base, data_tables::reach_data::Unit()); }

}  // namespace guest
