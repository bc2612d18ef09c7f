// The frame data set family: one engine, the member table and the 17 fillers.
#include "guest/data_tables/group5/frame_data_sets.h"

#include <array>
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/core/init_pair.h"
#include "guest/data_tables/group5/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest {

namespace frame_data_sets_detail {

using data_tables::SizeRun;

// The sizes of blocks 0 to 505, in runs of equal sizes.
constexpr SizeRun kBlockRuns[] = {
    {1, 2}, {4, 34}, {8, 42}, {4, 34}, {8, 42}, {2, 26}, {10, 34}, {8, 38}, {1, 42}, {92, 34}, {1, 42}, {3, 34},
    {3, 42}, {4, 34}, {1, 38}, {1, 34}, {1, 42}, {3, 34}, {3, 42}, {1, 34}, {1, 26}, {1, 38}, {1, 42}, {2, 34},
    {1, 38}, {4, 42}, {1, 34}, {1, 42}, {1, 50}, {1, 38}, {1, 42}, {1, 50}, {1, 34}, {2, 38}, {2, 34}, {1, 42},
    {1, 34}, {1, 50}, {1, 46}, {2, 42}, {1, 38}, {2, 42}, {1, 46}, {1, 34}, {1, 42}, {1, 30}, {1, 38}, {2, 42},
    {1, 34}, {1, 30}, {1, 38}, {1, 42}, {1, 46}, {1, 42}, {1, 38}, {1, 42}, {1, 34}, {1, 26}, {1, 42}, {1, 26},
    {1, 42}, {1, 50}, {1, 34}, {1, 42}, {1, 50}, {1, 26}, {1, 50}, {2, 42}, {1, 34}, {2, 42}, {1, 34}, {2, 38},
    {1, 34}, {4, 42}, {2, 26}, {1, 42}, {1, 34}, {1, 42}, {1, 34}, {1, 50}, {2, 42}, {1, 38}, {1, 26}, {4, 42},
    {1, 46}, {1, 50}, {1, 42}, {1, 46}, {1, 42}, {1, 46}, {1, 42}, {2, 34}, {17, 18}, {2, 26}, {1, 14}, {2, 18},
    {1, 26}, {1, 14}, {2, 18}, {2, 22}, {1, 36}, {1, 42}, {1, 40}, {4, 12}, {4, 14}, {1, 18}, {1, 14}, {1, 18},
    {1, 14}, {16, 34}, {1, 32}, {1, 20}, {18, 12}, {1, 18}, {8, 12}, {1, 40}, {2, 42}, {1, 40}, {1, 46}, {2, 40},
    {1, 46}, {2, 44}, {1, 42}, {1, 46}, {5, 18}, {2, 14}, {1, 2}, {1, 14}, {3, 16}, {1, 14}, {4, 16}, {4, 14},
    {1, 16}, {1, 14}, {1, 16}, {2, 14}, {2, 12}, {2, 14}, {4, 16}, {2, 12}, {2, 14}, {4, 16}, {2, 14}, {3, 18},
    {16, 12}, {1, 22}, {1, 18}, {2, 14}, {1, 22}, {1, 18}, {2, 14}, {1, 94}, {1, 122}, {1, 202}, {2, 12}, {6, 26},
    {6, 12}, {6, 26}, {1, 2}, {14, 12}, {1, 38}, {1, 24}, {1, 38}, {1, 2}, {1, 104}, {1, 90}, {1, 106}, {1, 104},
    {1, 102}, {2, 104}, {1, 96}, {2, 104}, {7, 12}, {1, 28}, {2, 32}, {2, 24}, {1, 34}, {1, 50}, {1, 28}, {1, 38},
    {1, 20}, {1, 22}, {1, 32}, {1, 20}, {1, 24}, {1, 36}, {1, 18}, {1, 28}, {1, 18}, {1, 26}, {2, 18}, {1, 36},
    {1, 38}, {1, 26},
};

// Expands the runs on the first call and keeps the result, so every later call returns the same
// vector. A run is a count, then a size: {1, 2}, {4, 34}, {8, 42} make block 0 2 bytes long,
// blocks 1 to 4 34 bytes and blocks 5 to 12 42 bytes. The counts must add up to 506, because
// callers index the result by block number.
const std::vector<uint16_t>& Sizes() {
  static const std::vector<uint16_t> sizes = data_tables::ExpandRuns(kBlockRuns);
  return sizes;
}

const std::vector<uint32_t>& Offsets() {
  // Packing from 0 gives each block the sum of the sizes before it, relative to a pool start, so
  // one list serves all 17 members. Block 1 lies at 2, block 5 at 2 + 4 * 34 = 138 and block 13 at
  // 138 + 8 * 42 = 474. Changing one run moves every later block in every pool. All sizes are
  // even, which keeps the offsets even, but not always multiples of 4.
  static const std::vector<uint32_t> offsets = data_tables::Packed(0, Sizes());
  return offsets;
}

}  // namespace frame_data_sets_detail

// The order matters: the fillers below pick their member by position, set N standing at index N -
// 1. The last two numbers of a row are a first and last block number, both inclusive. Together the
// rows cover blocks 0 to 505, with 352 to 358 appearing in both the eighth and the eleventh row.
// The first row's label table is also the one the held-frame table takes its image addresses from,
// by block numbers 0 to 251, so renumbering those blocks changes what its records show.
const FrameDataSetMember kFrameDataSetMembers[17] = {
    {addr::FrameDataSet_Build, addr::FrameDataSet_FillPointers, addr::FighterTableParent_1, 0x83B3EF50u, 0x84A5EA98u, 0, 251},
    {addr::FrameDataSet2_Build, addr::FrameDataSet2_FillPointers, addr::FighterTableParent_2, 0x83B4523Cu, 0x84A7E2C8u, 464, 474},
    {addr::FrameDataSet3_Build, addr::FrameDataSet3_FillPointers, addr::FighterTableParent_3, 0x83B45D44u, 0x84A82830u, 287, 310},
    {addr::FrameDataSet4_Build, addr::FrameDataSet4_FillPointers, addr::FighterTableParent_4, 0x83B469F8u, 0x84A86B38u, 311, 351},
    {addr::FrameDataSet5_Build, addr::FrameDataSet5_FillPointers, addr::FighterTableParent_5, 0x83B47F60u, 0x84A8D8A8u, 359, 371},
    {addr::FrameDataSet6_Build, addr::FrameDataSet6_FillPointers, addr::FighterTableParent_6, 0x83B4928Cu, 0x84A996D0u, 252, 286},
    {addr::FrameDataSet7_Build, addr::FrameDataSet7_FillPointers, addr::FighterTableParent_7, 0x83B49EB8u, 0x84A9D708u, 372, 402},
    {addr::FrameDataSet8_Build, addr::FrameDataSet8_FillPointers, addr::FighterTableParent_8, 0x83B4AE54u, 0x84AA4520u, 352, 358},
    {addr::FrameDataSet9_Build, addr::FrameDataSet9_FillPointers, addr::FighterTableParent_9, 0x83B4B960u, 0x84AA85F0u, 415, 422},
    {addr::FrameDataSet10_Build, addr::FrameDataSet10_FillPointers, addr::FighterTableParent_10, 0x83B4CFDCu, 0x84AB4898u, 446, 463},
    {addr::FrameDataSet11_Build, addr::FrameDataSet11_FillPointers, addr::FighterTableParent_11, 0x83B4DDACu, 0x84ABB688u, 352, 358},
    {addr::FrameDataSet12_Build, addr::FrameDataSet12_FillPointers, addr::FighterTableParent_12, 0x83B52D10u, 0x84AD53F8u, 482, 505},
    {addr::FrameDataSet13_Build, addr::FrameDataSet13_FillPointers, addr::FighterTableParent_13, 0x83B5384Cu, 0x84ADA288u, 426, 445},
    {addr::FrameDataSet14_Build, addr::FrameDataSet14_FillPointers, addr::FighterTableParent_14, 0x83B553D0u, 0x84AEC148u, 403, 414},
    {addr::FrameDataSet15_Build, addr::FrameDataSet15_FillPointers, addr::FighterTableParent_15, 0x83B55D80u, 0x84AF0090u, 423, 424},
    {addr::FrameDataSet16_Build, addr::FrameDataSet16_FillPointers, addr::FighterTableParent_16, 0x83B56734u, 0x84AF44F0u, 425, 425},
    {addr::FrameDataSet17_Build, addr::FrameDataSet17_FillPointers, addr::FighterTableParent_17, 0x83B57504u, 0x84AF99A8u, 475, 481},
};

// The block number must be below 506, as the lookup does no range check; the same holds for the
// offset below.
uint32_t FrameDataSet_BlockSize(uint32_t block) { return frame_data_sets_detail::Sizes()[block]; }
uint32_t FrameDataSet_BlockOffset(uint32_t block) { return frame_data_sets_detail::Offsets()[block]; }

// Stores the address of every block in the member's label table, one 32-bit word per block in
// block order. It only writes addresses and copies no block data, so it needs nothing but the
// member's two constants.
void FrameDataSet_Fill(uint8_t* base, const FrameDataSetMember& member) {
  const uint32_t table = GA(member.table);
  const uint32_t pool = GA(member.pool);
  for (uint32_t i = 0; i < kFrameDataSetBlocks; ++i) {
    // For the first member, entry 1 goes to 0x83B3EF54 and holds 0x84A5EA98 + 2 = 0x84A5EA9A.
    vela::Store32(base, table + 4 * i, pool + FrameDataSet_BlockOffset(i));
  }
}

// Turns the shared layout and one member's sources into a list of 506 plain copies and hands it to
// the common builder. The sources are indexed by block number, and the span's fixed extent makes
// their count part of the type. The list is made anew on each call, since both the pool and the
// sources differ between members.
void FrameDataSet_Run(vela::PPCContext& ctx, uint8_t* base, const FrameDataSetMember& member,
                      std::span<const uint32_t, kFrameDataSetBlocks> sources) {
  // Each block's address is the member's own constant, the same as the entry its filler stored.
  std::array<InitItem, kFrameDataSetBlocks> items{};
  for (uint32_t i = 0; i < kFrameDataSetBlocks; ++i) {
    const uint32_t size = FrameDataSet_BlockSize(i);
    // The 2-byte blocks (0, 359, 446 and 464) are picked out by size alone and all copy from one
    // common source, so their entries in sources are ignored. Any block newly given size 2 would
    // take that source too.
    items[i] = data_tables::CopyItem(member.pool + FrameDataSet_BlockOffset(i),
                                     size == 2 ? kFrameDataSetPairSource : sources[i], size);
  }
  // No label tables or guard words are passed: each item already carries its full target address,
  // so none has to be looked up through a label. The item array is local and has to stay alive
  // until this call returns.
  data_tables::RunBuilder(ctx, base,
                          {.builder = member.routine,
                           .link = data_tables::LinkSave::kCallerFrame,
                           .filler = member.filler,
                           .items = items});
}

// Every filler has the same form, with the table and pool of its own member.
#define PUGIL_FRAME_DATA_SET_FILLER(name, member)   \
  PPC_FUNC(name) {                                  \
    (void)ctx;                                      \
    FrameDataSet_Fill(base, kFrameDataSetMembers[member]); \
  }
// The number is the zero-based index into the member table, one less than the set number in the
// name. A wrong index would write another set's label table and leave this set's own unfilled,
// while the copies would still go to the right pool.
PUGIL_FRAME_DATA_SET_FILLER(FrameDataSet_FillPointers, 0)
PUGIL_FRAME_DATA_SET_FILLER(FrameDataSet2_FillPointers, 1)
PUGIL_FRAME_DATA_SET_FILLER(FrameDataSet3_FillPointers, 2)
PUGIL_FRAME_DATA_SET_FILLER(FrameDataSet4_FillPointers, 3)
PUGIL_FRAME_DATA_SET_FILLER(FrameDataSet5_FillPointers, 4)
PUGIL_FRAME_DATA_SET_FILLER(FrameDataSet6_FillPointers, 5)
PUGIL_FRAME_DATA_SET_FILLER(FrameDataSet7_FillPointers, 6)
PUGIL_FRAME_DATA_SET_FILLER(FrameDataSet8_FillPointers, 7)
PUGIL_FRAME_DATA_SET_FILLER(FrameDataSet9_FillPointers, 8)
PUGIL_FRAME_DATA_SET_FILLER(FrameDataSet10_FillPointers, 9)
PUGIL_FRAME_DATA_SET_FILLER(FrameDataSet11_FillPointers, 10)
PUGIL_FRAME_DATA_SET_FILLER(FrameDataSet12_FillPointers, 11)
PUGIL_FRAME_DATA_SET_FILLER(FrameDataSet13_FillPointers, 12)
PUGIL_FRAME_DATA_SET_FILLER(FrameDataSet14_FillPointers, 13)
PUGIL_FRAME_DATA_SET_FILLER(FrameDataSet15_FillPointers, 14)
PUGIL_FRAME_DATA_SET_FILLER(FrameDataSet16_FillPointers, 15)
PUGIL_FRAME_DATA_SET_FILLER(FrameDataSet17_FillPointers, 16)
#undef PUGIL_FRAME_DATA_SET_FILLER

}  // namespace guest
