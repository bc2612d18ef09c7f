// `PlayerMotionDataPool`: the `SequenceStream`, the seven `PushStream`s behind their `PushStreamOffsets`, the
// `RandomTimerTable` and the per-selector `MotionStartTable` and `SelectorRecordTable`, whose records share
// their read-only sources.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group1/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables::player_motion_data {

// Lays out 76 pieces in one pool, stores their addresses through the filler, and writes them
// through a start-up unit. Only item 1, the offset table, is staged; all the others are copies of
// read-only blocks. Item numbers are fixed by the order in `PieceSizes`: streams and small tables
// are 0 to 9, motion starts 10 to 42 and selector records 43 to 75. Inserting a piece shifts all
// later numbers used in `Unit`.
constexpr uint32_t PlayerMotionDataPointers = 0x83B3D1ACu;
constexpr uint32_t PlayerMotionDataPool = 0x84A2F3D0u;
constexpr uint32_t kOffsetStatic = 0x84A2FAD4u;
constexpr uint32_t kGuardWord = 0x84A2FAE4u;

constexpr uint32_t kMotionStartSources[16] = {0x8209BAC8u, 0x8209BC28u, 0x8209BC08u, 0x8209BAA8u,
                                              0x8209BAC8u, 0x8209BBE8u, 0x8209BBC8u, 0x8209BBA8u,
                                              0x8209BA88u, 0x8209BB88u, 0x8209BB68u, 0x8209BB48u,
                                              0x8209BB28u, 0x8209BB08u, 0x8209BAE8u, 0x8209BAC8u};
constexpr uint32_t kMotionStartBossSource = 0x8209BAC8u;
constexpr uint32_t kSelectorRecordSources[16] = {0x8209B9C8u, 0x8209BA78u, 0x8209BA68u, 0x8209BA18u,
                                                 0x8209BA08u, 0x8209BA28u, 0x8209B9F8u, 0x8209B9E8u,
                                                 0x8209BA28u, 0x8209BA58u, 0x8209BA48u, 0x8209BA38u,
                                                 0x8209B9D8u, 0x8209B9C8u, 0x8209BA28u, 0x8209B9C8u};
constexpr uint32_t kSelectorRecordBossSource = 0x8209B9C8u;

// The sizes add up to 1,794 bytes (0x702), so the pool ends at 0x84A2FAD2, two bytes before
// `kOffsetStatic`.
std::vector<uint32_t> PieceSizes() {
  std::vector<uint32_t> sizes = {24, 14, 12, 18, 22, 22, 22, 22, 22, 32};
  sizes.insert(sizes.end(), 33, 32);
  sizes.insert(sizes.end(), 33, 16);
  return sizes;
}

const PointerTable& Pointers() {
  static const PointerTable table{PlayerMotionDataPointers, Packed(PlayerMotionDataPool, PieceSizes())};
  return table;
}

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::PlayerMotionData_Init;
    u.frame = 0x190;
    u.filler = addr::PlayerMotionData_InitPointers;
    u.tables = {PlayerMotionDataPointers};
    u.guard_words = {kGuardWord};
    const std::vector<uint32_t>& at = Pointers().entries;
    u.Fixed(at[0], 0x8209BD00u, 24);
    // Names the seven streams, items 2 to 8, relative to item 1 itself. Stream 0 starts 14 bytes
    // after the table and stream 1, after 12 more, at 26.
    u.Staged(at[1], kOffsetStatic, 14, 0, OffsetTable({2, 3, 4, 5, 6, 7, 8}, 1));
    u.Fixed(at[2], 0x8209BCF4u, 12);
    u.Fixed(at[3], 0x8209BCE0u, 18);
    // The sources are 24 bytes apart although only 22 bytes are copied, so the step must not be
    // replaced by the item size.
    for (uint32_t i = 0; i < 5; ++i) u.Fixed(at[4 + i], 0x8209BCC8u - 24 * i, 22);
    u.Fixed(at[9], 0x8209BC48u, 32);
    for (uint32_t n = 0; n < 33; ++n) {
      // Selectors 0 to 15 and 17 to 32 give the same indexes 0 to 15, so 20 reads entry 3, as
      // selector 3 does. Selector 16 would give index 16, past the end of the array, and so has a
      // source of its own.
      u.Fixed(at[10 + n], n == 16 ? kMotionStartBossSource : kMotionStartSources[n % 17], 32);
    }
    for (uint32_t n = 0; n < 33; ++n) {
      // Items start at 43 because the 33 motion-start records take 10 to 42.
      u.Fixed(at[43 + n], n == 16 ? kSelectorRecordBossSource : kSelectorRecordSources[n % 17], 16);
    }
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::player_motion_data

namespace guest {

PPC_FUNC(PlayerMotionData_InitPointers) {
  (void)ctx;
  data_tables::FillPointers(base, data_tables::player_motion_data::Pointers());
}

PPC_FUNC(PlayerMotionData_Init) {
  data_tables::RunStartupUnit(ctx, base, data_tables::player_motion_data::Unit());
}

}  // namespace guest
