// The thirteenth initialiser: two four-entry animation lists and the frame records of eight animations over
// items 426 to 445 of table pool 13, which the thirteenth per-fighter table builder fills first. Every frame
// holds 200 in its word at +12.
#include <cstdint>
#include <initializer_list>

#include "guest/core/call.h"
#include "guest/data_tables/group12/routines.h"
#include "guest/data_tables/group12/seventh_group.h"

namespace guest::data_tables::seventh::init13 {

inline constexpr uint32_t kTable = 0x83B54034u;
inline constexpr uint32_t kTablePool13Table = 0x83B5384Cu;
inline constexpr uint32_t kGuard = 0x84ADDED0u;
inline constexpr uint32_t kItems[] = {0x84AD9FB8u, 0x84AD9FC0u, 0x84AD9FC8u, 0x84ADA010u, 0x84ADA02Cu, 0x84ADA074u,
                                      0x84ADA090u, 0x84ADA0D8u, 0x84ADA0F4u, 0x84ADA13Cu, 0x84ADA158u, 0x84ADA1A0u,
                                      0x84ADA1BCu, 0x84ADA204u, 0x84ADA220u, 0x84ADA238u, 0x84ADA254u, 0x84ADA26Cu};
inline constexpr uint32_t kFrameWord12 = 200;

enum : uint8_t { kOwn, kTablePool13 };

// A three-frame record: frames 2 and 3 take the durations given and image word 0.
Record ThreeFrames(uint16_t first, uint16_t second_duration, uint16_t third_duration) {
  Record record(3 * kAnimFrameSize);
  const uint16_t durations[3] = {0, second_duration, third_duration};
  for (uint32_t f = 0; f < 3; ++f) {
    if (f > 0) record.Word(kAnimFrameSize * f, uint32_t(durations[f]) << 16);
    record.Pointer(kAnimFrameSize * f + 4, kTablePool13, uint16_t(first + f));
    record.Word(kAnimFrameSize * f + 12, kFrameWord12);
  }
  return record;
}

// A single frame, looping into itself (item `self`) when `loops`.
Record OneFrame(uint16_t entry, bool loops, uint16_t self) {
  Record record(kAnimFrameSize + (loops ? 4 : 0));
  record.Pointer(4, kTablePool13, entry);
  record.Word(12, kFrameWord12);
  if (loops) record.Pointer(kAnimFrameSize, kOwn, self);
  return record;
}

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::DataTables7_Init13;
    u.frame = 160;
    u.filler = addr::DataTables7_Init13_Fill1;
    u.hook_calls = 2;
    u.nested = addr::FrameDataSet13_Build;
    u.tables = {kTable, kTablePool13Table};
    u.guard_words = {kGuard};
    u.Staged(kItems[0], 0x84ADDEC8u, 8, 0, OffsetList({2, 4, 6, 6}, 0));
    u.Staged(kItems[1], 0x84ADDEC0u, 8, 1, OffsetList({8, 10, 12, 12}, 1));
    // Each animation of four frames: its first entry and the durations of its frames 2 and 3.
    const uint16_t animations[6][3] = {{434, 13, 14}, {428, 9, 8}, {440, 6, 10},
                                       {437, 12, 13}, {431, 8, 9}, {443, 8, 8}};
    const uint32_t at[16] = {0x83B54308u, 0x83B542E8u, 0x83B542A0u, 0x83B54280u, 0x83B54238u, 0x83B54218u,
                             0x83B541D0u, 0x83B541B0u, 0x83B54168u, 0x83B54148u, 0x83B54100u, 0x83B540E4u,
                             0x83B540CCu, 0x83B540B0u, 0x83B54098u, 0x83B5407Cu};
    for (uint16_t a = 0; a < 6; ++a) {
      const uint16_t k = uint16_t(2 + 2 * a);
      const Record three = ThreeFrames(animations[a][0], animations[a][1], animations[a][2]);
      const Record loop = OneFrame(uint16_t(animations[a][0] + 2), true, uint16_t(k + 1));
      u.Staged(kItems[k], at[k - 2], three.length(), k, three.Fields());
      u.Staged(kItems[k + 1], at[k - 1], loop.length(), uint16_t(k + 1), loop.Fields());
    }
    for (uint16_t a = 0; a < 2; ++a) {
      const uint16_t k = uint16_t(14 + 2 * a);
      const Record single = OneFrame(uint16_t(426 + a), false, k);
      const Record loop = OneFrame(uint16_t(426 + a), true, uint16_t(k + 1));
      u.Staged(kItems[k], at[k - 2], single.length(), k, single.Fields());
      u.Staged(kItems[k + 1], at[k - 1], loop.length(), uint16_t(k + 1), loop.Fields());
    }
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::seventh::init13

namespace guest {

namespace i13 = data_tables::seventh::init13;

PPC_FUNC(DataTables7_Init13_Fill1) { InitPair_FillTable(base, i13::kTable, i13::kItems); }
PPC_FUNC(DataTables7_Init13) { data_tables::RunStartupUnit(ctx, base, i13::Unit()); }

}  // namespace guest
