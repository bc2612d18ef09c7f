// The fourth initialiser: three animation lists, five `AnimFrame` sequences over items 37 to 44 of block pool
// 2 (which its block-pool builder fills first), two 12-byte records and two blocks of read-only data.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group12/routines.h"
#include "guest/data_tables/group12/seventh_group.h"

namespace guest::data_tables::seventh::init04 {

inline constexpr uint32_t kTable = 0x83B514E8u;
inline constexpr uint32_t kPool2Table = 0x83B512DCu;
inline constexpr uint32_t kGuard = 0x84ACD764u;
inline constexpr uint32_t kItems[] = {0x84ACB180u, 0x84ACB188u, 0x84ACB190u, 0x84ACB1A8u, 0x84ACB1C0u, 0x84ACB1D8u,
                                      0x84ACB1F4u, 0x84ACB404u, 0x84ACB408u, 0x84ACB414u, 0x84ACB420u, 0x84ACB480u};

enum : uint8_t { kOwn, kPool2 };

// Item 6: 22 one-frame steps over pool-2 items 37 to 40, the last marked.
Record Item6() {
  constexpr uint16_t kEntries[22] = {37, 37, 37, 37, 38, 37, 38, 37, 38, 37, 38,
                                     39, 38, 39, 38, 39, 40, 39, 40, 39, 40, 39};
  std::vector<Frame> later;
  for (uint32_t f = 1; f < 22; ++f) later.push_back({1, uint16_t(f == 21 ? 0x8000 : 0x0000), kEntries[f]});
  return Sequence(kAnimFrameSize, kPool2, kEntries[0], later, kNoContinue);
}

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::DataTables7_Init04;
    u.frame = 144;
    u.filler = addr::DataTables7_Init04_Fill1;
    u.hook_calls = 2;
    u.nested = addr::DataTables7_Init04_BlockPool_Build;
    u.tables = {kTable, kPool2Table};
    u.guard_words = {kGuard};
    constexpr uint32_t kF = kAnimFrameSize;
    u.Staged(kItems[0], 0x84ACD75Cu, 8, 0, OffsetList({5, 4, 3, 2}, 0));
    u.Staged(kItems[1], 0x84ACD754u, 8, 1, OffsetList({4, 3, 2, 2}, 0));
    const Record frames[] = {
        Sequence(kF, kPool2, 41, {}, kNoContinue),
        Sequence(kF, kPool2, 42, {}, kNoContinue),
        Sequence(kF, kPool2, 43, {}, kNoContinue),
        Sequence(kF, kPool2, 44, {}, 5),
        Item6(),
    };
    const uint32_t at[] = {0x83B5178Cu, 0x83B51774u, 0x83B5175Cu, 0x83B51740u, 0x83B51530u};
    for (uint16_t i = 0; i < 5; ++i) {
      u.Staged(kItems[i + 2], at[i], frames[i].length(), uint16_t(i + 2), frames[i].Fields());
    }
    u.Staged(kItems[7], 0x84ACD750u, 4, 7, OffsetList({8, 9}, 7));
    // The 12-byte records: a given word, a copied block's address, the record's own address.
    const Record item8 = Record(12).Pointer(4, kOwn, 10).Pointer(8, kOwn, 8);
    const Record item9 = Record(12).Pointer(4, kOwn, 11).Pointer(8, kOwn, 9);
    u.Staged(kItems[8], 0x83B51524u, 12, 8, item8.Fields());
    u.Staged(kItems[9], 0x83B51518u, 12, 9, item9.Fields());
    u.Fixed(kItems[10], 0x820D93C8u, 96);
    u.Fixed(kItems[11], 0x820D9350u, 118);
    return u;
  }();
  return unit;
}

}  // namespace guest::data_tables::seventh::init04

namespace guest {

namespace i04 = data_tables::seventh::init04;

PPC_FUNC(DataTables7_Init04_Fill1) { InitPair_FillTable(base, i04::kTable, i04::kItems); }
PPC_FUNC(DataTables7_Init04) { data_tables::RunStartupUnit(ctx, base, i04::Unit()); }

}  // namespace guest
