// The sixth initialiser: an offset list and nine `AnimFrame` sequences over a pool of 23 data blocks, which
// its block builder fills first.
#include <cstdint>

#include "guest/core/call.h"
#include "guest/data_tables/group12/routines.h"
#include "guest/data_tables/group12/seventh_group.h"

namespace guest::data_tables::seventh::init06 {

// Describes two linked units: Build1 copies 23 blocks into one pool, and Unit stages an offset
// list and nine sequences that point at those blocks. Unit names Build1 as its nested builder,
// because its pointers are looked up through the block table. Fill1 handles the item table and
// Fill2 the block table. kBlocks feeds both Build1 and Fill2, which keeps the copied blocks and
// the table entries in the same order.
inline constexpr uint32_t kSetTable = 0x83B51CF0u;
inline constexpr uint32_t kBlocksTable = 0x83B51C94u;
// The blocks lie end to end here without padding: block 0 is 22 bytes, so block 1 starts at
// 0x84ACFF0E. All 23 take 352 bytes and end at 0x84AD0058, where the list's template begins, so a
// longer block would run into it.
inline constexpr uint32_t kBlocksPool = 0x84ACFEF8u;
inline constexpr uint32_t kGuard = 0x84AD0064u;

// Blocks 8 to 12 copy the sources of blocks 3 to 7 again.
inline constexpr Block kBlocks[] = {
    {22, 0x820D6064u}, {36, 0x820D969Cu}, {54, 0x820D602Cu}, {12, 0x820D6014u}, {12, 0x820D9690u}, {12, 0x820D9678u},
    {12, 0x820D6020u}, {12, 0x820D9684u}, {12, 0x820D6014u}, {12, 0x820D9690u}, {12, 0x820D9678u}, {12, 0x820D6020u},
    {12, 0x820D9684u}, {12, 0x820D6008u}, {12, 0x820D5FFCu}, {12, 0x820D966Cu}, {12, 0x820D9660u}, {12, 0x820D9654u},
    {12, 0x820D9648u}, {12, 0x820D963Cu}, {12, 0x820D5FF0u}, {12, 0x820D9630u}, {12, 0x820D5FE4u}};

inline constexpr uint32_t kItems[] = {0x84ACFC90u, 0x84ACFC9Cu, 0x84ACFCB4u, 0x84ACFCD0u, 0x84ACFCE8u,
                                      0x84ACFD34u, 0x84ACFD4Cu, 0x84ACFD98u, 0x84ACFDFCu, 0x84ACFE78u};

// Positions in u.tables: kSet for continue addresses, kB for blocks.
enum : uint8_t { kSet, kB };

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::DataTables7_Init06;
    u.frame = 128;
    u.filler = addr::DataTables7_Init06_Fill1;
    u.hook_calls = 1;
    u.nested = addr::DataTables7_Init06_Build1;
    u.tables = {kSetTable, kBlocksTable};
    u.guard_words = {kGuard};
    // Items 2, 4 and 6 are left out of the list because they are reached by running on from items
    // 1, 3 and 5, which have no continue address.
    u.Staged(kItems[0], 0x84AD0058u, 12, 0, OffsetList({1, 3, 5, 7, 8, 9}, 0));
    constexpr uint32_t kF = kAnimFrameSize;
    // Where a sequence ends in two frames of the same block, the second is a one-step frame
    // carrying the 0x8001 word. In item 4, block 9 lasts 7 + 1 = 8 in all.
    const Record records[] = {
        Sequence(kF, kB, 10, {}, kNoContinue),
        Sequence(kF, kB, 10, {}, 2),
        Sequence(kF, kB, 9, {}, kNoContinue),
        Sequence(kF, kB, 8, {{7, 0x0000, 9}, {1, 0x8001, 9}}, 4),
        Sequence(kF, kB, 11, {}, kNoContinue),
        Sequence(kF, kB, 12, {{7, 0x0000, 11}, {1, 0x8001, 11}}, 6),
        Sequence(kF, kB, 13, {{4, 0x0000, 14}, {3, 0x0000, 15}, {1, 0x8001, 15}}, 7),
        Sequence(kF, kB, 17, {{4, 0x0000, 16}, {4, 0x0000, 17}, {3, 0x0000, 18}, {1, 0x8001, 18}}, 8),
        Sequence(kF, kB, 19, {{4, 0x0000, 20}, {4, 0x0000, 21}, {4, 0x0000, 22}, {1, 0x8001, 22}}, 9),
    };
    // Template addresses for items 1 to 9, in item order although the addresses descend. Each must
    // match the record at the same index.
    const uint32_t at[] = {0x83B51F68u, 0x83B51F4Cu, 0x83B51F34u, 0x83B51EE8u, 0x83B51ECCu,
                           0x83B51E80u, 0x83B51E18u, 0x83B51D98u, 0x83B51D18u};
    for (uint16_t i = 0; i < 9; ++i) {
      u.Staged(kItems[i + 1], at[i], records[i].length(), uint16_t(i + 1), records[i].Fields());
    }
    return u;
  }();
  return unit;
}

const StartupUnit& Build1() {
  // The pool and block list must be the ones Fill2 uses, or the table words would not point at the
  // copied blocks.
  static const StartupUnit unit = BlockBuilder(addr::DataTables7_Init06_Build1, 192, addr::DataTables7_Init06_Fill2,
                                               kBlocksPool, kBlocks);
  return unit;
}

}  // namespace guest::data_tables::seventh::init06

namespace guest {

namespace i06 = data_tables::seventh::init06;

PPC_FUNC(DataTables7_Init06_Fill1) { InitPair_FillTable(base, i06::kSetTable, i06::kItems); }
PPC_FUNC(DataTables7_Init06_Fill2) {
  InitPair_FillTable(base, i06::kBlocksTable, data_tables::seventh::PackedBlocks(i06::kBlocksPool, i06::kBlocks));
}
PPC_FUNC(DataTables7_Init06_Build1) { data_tables::RunStartupUnit(ctx, base, i06::Build1()); }
PPC_FUNC(DataTables7_Init06) { data_tables::RunStartupUnit(ctx, base, i06::Unit()); }

}  // namespace guest
