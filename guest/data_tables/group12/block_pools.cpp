// The block pools of 131 items: four builders, one for each of the initialisers that draw their frames' blocks
// from such a pool, copy the same 131 blocks of read-only data in the same order into a pool of their own,
// after their filler has stored every item's address. Items 53 and 72 are the one shared 2-byte block, copied
// a byte at a time.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group12/block_pools.h"
#include "guest/data_tables/group12/routines.h"
#include "guest/data_tables/group12/seventh_group.h"

namespace guest::data_tables::seventh {

namespace {

// Fills four separate pools from one description of 131 blocks. The two arrays below pair up by
// index into a block list that is made on first use and then shared. A member record supplies the
// addresses: its filler turns the list into item addresses for the member's table, and its builder
// turns the same list into copies into the member's pool. Because both start from one list, stored
// addresses and copied data agree item by item. The guest entry points at the end only pick the
// member.
constexpr uint16_t kLengths[kBlockPoolItems] = {
    256, 626, 626, 626, 190, 190, 194, 142, 142, 142, 106, 38, 64, 78, 86, 50,
    34, 56, 18, 70, 58, 44, 66, 12, 12, 16, 18, 20, 22, 22, 22, 14,
    12, 18, 20, 20, 20, 18, 26, 42, 42, 12, 12, 12, 12, 682, 374, 12,
    12, 70, 12, 12, 12, 2, 12, 12, 12, 12, 12, 12, 12, 12, 12, 12,
    12, 12, 182, 44, 44, 44, 94, 466, 2, 12, 12, 12, 12, 12, 12, 50,
    50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50,
    50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50, 50,
    50, 50, 50, 12, 12, 12, 12, 12, 12, 12, 12, 12, 44, 16, 48, 32,
    68, 54, 16,};

// Entry k belongs to kLengths[k], so adding, moving or removing an item means changing both arrays
// and kBlockPoolItems together. Too many values fail to compile, but too few are padded with 0
// without an error.
constexpr uint32_t kSources[kBlockPoolItems] = {
    0x820D9250u, 0x820D99D0u, 0x820D8FD8u, 0x820D8810u, 0x820D9570u, 0x820D2948u, 0x820D9908u, 0x820D46E8u,
    0x820D28B8u, 0x820D9878u, 0x820D87A0u, 0x820CF248u, 0x820DE268u, 0x820D8750u, 0x820CF1F0u, 0x820D9844u,
    0x820D9820u, 0x820D46ACu, 0x820D8738u, 0x820D2870u, 0x820D97E4u, 0x820D2844u, 0x820D8F90u, 0x820CF1E4u,
    0x820D46A0u, 0x820D955Cu, 0x820D2830u, 0x820D9548u, 0x820CF65Cu, 0x820D8720u, 0x820D4688u, 0x820CF1D4u,
    0x820D467Cu, 0x820CF648u, 0x820DE254u, 0x820D9534u, 0x820CF1C0u, 0x820CF1ACu, 0x820D8704u, 0x820DE228u,
    0x820D9508u, 0x820D97D8u, 0x820D2824u, 0x820D8F80u, 0x820CF1A0u, 0x820D43D0u, 0x820DE0B0u, 0x820CF194u,
    0x820D8F74u, 0x820D4388u, 0x820D8F68u, 0x820D97CCu, 0x820CF188u, 0x820BCE48u, 0x820D94FCu, 0x820D8F5Cu,
    0x820D437Cu, 0x820D97C0u, 0x820D2818u, 0x820CF63Cu, 0x820D86F8u, 0x820D8F50u, 0x820D86ECu, 0x820D94F0u,
    0x820D97B4u, 0x820CF630u, 0x820D8E98u, 0x820D8E6Cu, 0x820D8E40u, 0x820D8E14u, 0x820D27B8u, 0x820D8C40u,
    0x820BCE48u, 0x820D4370u, 0x820D97A8u, 0x820DE0A0u, 0x820CF17Cu, 0x820CF624u, 0x820D4364u, 0x820D8C08u,
    0x820D8BD4u, 0x820D2780u, 0x820CF5F0u, 0x820DE06Cu, 0x820D94BCu, 0x820D86B8u, 0x820D274Cu, 0x820D9774u,
    0x820CF148u, 0x820D8684u, 0x820CF114u, 0x820D8BA0u, 0x820CF0E0u, 0x820DE038u, 0x820CF5BCu, 0x820D2718u,
    0x820CF588u, 0x820D8B6Cu, 0x820D8B38u, 0x820CF0ACu, 0x820CF078u, 0x820DE004u, 0x820CF044u, 0x820D9488u,
    0x820D8650u, 0x820CF554u, 0x820CF010u, 0x820D9740u, 0x820D8B04u, 0x820D970Cu, 0x820CF520u, 0x820CF4ECu,
    0x820D861Cu, 0x820D9454u, 0x820D96D8u, 0x820DDFF8u, 0x820DDFECu, 0x820D9448u, 0x820CF004u, 0x820D96CCu,
    0x820D96C0u, 0x820D270Cu, 0x820D8AF8u, 0x820D8610u, 0x820D8ACCu, 0x820D8ABCu, 0x820CEFD4u, 0x820D9428u,
    0x820CEF90u, 0x820D8A84u, 0x820D8600u,};

}  // namespace

// Each row is builder, filler, pool, table. All four are uint32_t, so swapped values still
// compile. Row 3 belongs to Init07, not to an Init06. A pool needs 8792 (0x2258) bytes: row 0 ends
// at 0x84AC8F18 + 0x2258 = 0x84ACB170, below row 1's pool at 0x84ACB4F8.
const BlockPoolMember kBlockPoolMembers[4] = {
    {addr::DataTables7_Init03_BlockPool_Build, addr::DataTables7_Init03_BlockPool_FillPointers, 0x84AC8F18u,
     0x83B50F0Cu},
    {addr::DataTables7_Init04_BlockPool_Build, addr::DataTables7_Init04_BlockPool_FillPointers, 0x84ACB4F8u,
     0x83B512DCu},
    {addr::DataTables7_Init05_BlockPool_Build, addr::DataTables7_Init05_BlockPool_FillPointers, 0x84ACDA28u,
     0x83B517A4u},
    {addr::DataTables7_Init07_BlockPool_Build, addr::DataTables7_Init07_BlockPool_FillPointers, 0x84AD0120u,
     0x83B51F80u},
};

const std::vector<Block>& BlockPoolBlocks() {
  // Built by the first caller and kept for the rest of the run, so the returned reference stays
  // valid.
  static const std::vector<Block> blocks = [] {
    std::vector<Block> b;
    for (uint32_t k = 0; k < kBlockPoolItems; ++k) b.push_back({kLengths[k], kSources[k]});
    return b;
  }();
  return blocks;
}

// An item's address is the pool start plus the lengths before it. For member 0, item 2 lies at
// 0x84AC8F18 + 256 + 626 = 0x84AC928A. The lengths add up to kBlockPoolBytes, so there is no
// padding between items.
void BlockPool_FillPointers(uint8_t* base, const BlockPoolMember& member) {
  InitPair_FillTable(base, member.table, PackedBlocks(member.pool, BlockPoolBlocks()));
}

void BlockPool_Build(vela::PPCContext& ctx, uint8_t* base, const BlockPoolMember& member) {
  // Made anew on each call because the builder, filler and pool differ by member. The table
  // address is not passed here; it reaches the table only through the member's filler.
  const StartupUnit unit = BlockBuilder(member.builder, kBlockPoolFrame, member.filler, member.pool, BlockPoolBlocks());
  RunStartupUnit(ctx, base, unit);
}

}  // namespace guest::data_tables::seventh

namespace guest {

namespace bp = data_tables::seventh;

// The index must match the one in the Build entry point of the same initialiser, since that
// member's filler address names this routine.
PPC_FUNC(DataTables7_Init03_BlockPool_FillPointers) { bp::BlockPool_FillPointers(base, bp::kBlockPoolMembers[0]); }
PPC_FUNC(DataTables7_Init04_BlockPool_FillPointers) { bp::BlockPool_FillPointers(base, bp::kBlockPoolMembers[1]); }
PPC_FUNC(DataTables7_Init05_BlockPool_FillPointers) { bp::BlockPool_FillPointers(base, bp::kBlockPoolMembers[2]); }
PPC_FUNC(DataTables7_Init07_BlockPool_FillPointers) { bp::BlockPool_FillPointers(base, bp::kBlockPoolMembers[3]); }
PPC_FUNC(DataTables7_Init03_BlockPool_Build) { bp::BlockPool_Build(ctx, base, bp::kBlockPoolMembers[0]); }
PPC_FUNC(DataTables7_Init04_BlockPool_Build) { bp::BlockPool_Build(ctx, base, bp::kBlockPoolMembers[1]); }
PPC_FUNC(DataTables7_Init05_BlockPool_Build) { bp::BlockPool_Build(ctx, base, bp::kBlockPoolMembers[2]); }
PPC_FUNC(DataTables7_Init07_BlockPool_Build) { bp::BlockPool_Build(ctx, base, bp::kBlockPoolMembers[3]); }

}  // namespace guest
