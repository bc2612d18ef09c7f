// The first initialiser: one animation set of `AnimFrameEx` sequences (an offset list and five looping
// sequences) over two pools of frame data blocks, which its two block builders fill first.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/data_tables/group12/routines.h"
#include "guest/data_tables/group12/seventh_group.h"

namespace guest::data_tables::seventh {

namespace init01 {

// Describes one animation set as three start-up units: the set itself and the two block builders
// it lists as children. Each unit has a filler that stores item addresses into its table, and the
// set's records refer to blocks by table and entry number rather than by address. The three
// pointer tables lie back to back, 10, 4 and 6 entries long, so one more entry in any of them
// would run into the data behind it.
inline constexpr uint32_t kSetTable = 0x83B50E48u;
inline constexpr uint32_t kBlocks1Table = 0x83B50E10u;
inline constexpr uint32_t kBlocks2Table = 0x83B50E38u;
inline constexpr uint32_t kBlocks1Pool = 0x84AC85A8u;
inline constexpr uint32_t kBlocks2Pool = 0x84AC8568u;
inline constexpr uint32_t kGuard = 0x84AC8B30u;

// Entries 0 to 2, 3 to 5 and 6 to 9 serve sequences 3, 4 and 5. The lengths total 1402 bytes, so
// the pool ends at 0x84AC8B22, just below the staged offset list at 0x84AC8B24.
inline constexpr Block kBlocks1[] = {{318, 0x820D8238u}, {318, 0x820D80F8u}, {318, 0x820D7FB8u}, {136, 0x820D7F30u},
                                     {136, 0x820D7EA8u}, {136, 0x820D7E20u}, {10, 0x820D7E14u},  {10, 0x820D7E08u},
                                     {10, 0x820D7DFCu},  {10, 0x820D7DF0u}};
// These 64 bytes end exactly where kBlocks1Pool begins, so this pool has no room to grow.
inline constexpr Block kBlocks2[] = {{18, 0x820D83ACu}, {18, 0x820D8398u}, {14, 0x820D8388u}, {14, 0x820D8378u}};

// Item 0 is the offset list and items 1 to 5 are the sequences, 10, 30, 50, 78 and 106 bytes past
// it.
inline constexpr uint32_t kItems[] = {0x84AC84B8u, 0x84AC84C2u, 0x84AC84D6u, 0x84AC84EAu, 0x84AC8506u, 0x84AC8522u};

// The tables the records read: the set's own, then each builder's.
enum : uint8_t { kSet, kB1, kB2 };

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::DataTables7_Init01;
    u.frame = 112;
    u.filler = addr::DataTables7_Init01_Fill1;
    u.hook_calls = 2;
    u.children = {addr::DataTables7_Init01_Build1, addr::DataTables7_Init01_Build2};
    // The order must match kSet, kB1 and kB2, which the records use as indices into this list.
    u.tables = {kSetTable, kBlocks1Table, kBlocks2Table};
    u.guard_words = {kGuard};
    u.Staged(kItems[0], 0x84AC8B24u, 10, 0, OffsetList({1, 2, 3, 4, 5}, 0));
    // The last argument is the record's own item number, which makes it loop, so it must stay
    // equal to i + 1 below. Only the final frame of each sequence carries 0x8000.
    const Record records[] = {
        Sequence(kAnimFrameExSize, kB2, 0, {{0x000A, 0x8000, 1}}, 1),
        Sequence(kAnimFrameExSize, kB2, 2, {{0x000B, 0x8000, 3}}, 2),
        Sequence(kAnimFrameExSize, kB1, 0, {{0x0010, 0x0000, 1}, {0x0011, 0x8000, 2}}, 3),
        Sequence(kAnimFrameExSize, kB1, 3, {{0x000D, 0x0000, 4}, {0x000E, 0x8000, 5}}, 4),
        Sequence(kAnimFrameExSize, kB1, 6,
                 {{0x000D, 0x0000, 7},
                  {0x000D, 0x0000, 8},
                  {0x000E, 0x0000, 9},
                  {0x003C, 0x0000, 6},
                  {0x0008, 0x0000, 7},
                  {0x000A, 0x0000, 8},
                  {0x000C, 0x8000, 9}},
                 5),
    };
    // Staged addresses run downward, each record ending where the one before it starts: the
    // seven-frame record at 0x83B50E60 takes 68 bytes, up to 0x83B50EA4.
    const uint32_t at[] = {0x83B50EF0u, 0x83B50EDCu, 0x83B50EC0u, 0x83B50EA4u, 0x83B50E60u};
    for (uint16_t i = 0; i < 5; ++i) {
      u.Staged(kItems[i + 1], at[i], records[i].length(), uint16_t(i + 1), records[i].Fields());
    }
    return u;
  }();
  return unit;
}

const StartupUnit& Build1() {
  // Filler numbers run one ahead of builder numbers, because Fill1 belongs to the set: Build1 uses
  // Fill2 and Build2 uses Fill3.
  static const StartupUnit unit = BlockBuilder(addr::DataTables7_Init01_Build1, 128, addr::DataTables7_Init01_Fill2,
                                               kBlocks1Pool, kBlocks1);
  return unit;
}

const StartupUnit& Build2() {
  static const StartupUnit unit = BlockBuilder(addr::DataTables7_Init01_Build2, 112, addr::DataTables7_Init01_Fill3,
                                               kBlocks2Pool, kBlocks2);
  return unit;
}

}  // namespace init01

}  // namespace guest::data_tables::seventh

namespace guest {

namespace i01 = data_tables::seventh::init01;

PPC_FUNC(DataTables7_Init01_Fill1) { InitPair_FillTable(base, i01::kSetTable, i01::kItems); }
// Takes the same pool and block list as Build1, which keeps the stored addresses in step with the
// copies. Entry 3, for example, is 0x84AC85A8 + 3 * 318 = 0x84AC8962.
PPC_FUNC(DataTables7_Init01_Fill2) {
  InitPair_FillTable(base, i01::kBlocks1Table, data_tables::seventh::PackedBlocks(i01::kBlocks1Pool, i01::kBlocks1));
}
PPC_FUNC(DataTables7_Init01_Fill3) {
  InitPair_FillTable(base, i01::kBlocks2Table, data_tables::seventh::PackedBlocks(i01::kBlocks2Pool, i01::kBlocks2));
}
PPC_FUNC(DataTables7_Init01_Build1) { data_tables::RunStartupUnit(ctx, base, i01::Build1()); }
PPC_FUNC(DataTables7_Init01_Build2) { data_tables::RunStartupUnit(ctx, base, i01::Build2()); }
PPC_FUNC(DataTables7_Init01) { data_tables::RunStartupUnit(ctx, base, i01::Unit()); }

}  // namespace guest
