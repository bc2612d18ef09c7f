// The shared layout of the 506 frame blocks of table sets 2 to 5 and 7, told by the member's table and pool.
#include "guest/data_tables/group8/frame_block_tables.h"

#include "guest/data_tables/group8/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest {

namespace frame_block_tables {

// Gives the frame block sets one shared list of block offsets, and each set its own filler, table
// and pool addresses. A caller finds a set's row through SetOf, and Block in the header then adds
// BlockOffset(k) to that row's pool. Because the five rows share the offsets, changing one length
// moves the later blocks of every pool. The set numbers skip 6 and differ from the array index
// (set 3 is row 1), so rows are matched on their first field.
const FrameBlockSet kFrameBlockSets[5] = {
    {2, addr::FrameBlockSet2_FillTable, 0x83B4523Cu, 0x84A7E2C8u},
    {3, addr::FrameBlockSet3_FillTable, 0x83B45D44u, 0x84A82830u},
    {4, addr::FrameBlockSet4_FillTable, 0x83B469F8u, 0x84A86B38u},
    {5, addr::FrameBlockSet5_FillTable, 0x83B47F60u, 0x84A8D8A8u},
    {7, addr::FrameBlockSet7_FillTable, 0x83B49EB8u, 0x84A9D708u},
};

// A number with no row falls through to row 0: SetOf(6) returns set 2's addresses and reports
// nothing, so callers must pass 2, 3, 4, 5 or 7.
const FrameBlockSet& SetOf(uint32_t set) {
  for (const FrameBlockSet& s : kFrameBlockSets) {
    if (s.set == set) return s;
  }
  return kFrameBlockSets[0];
}

namespace {

// The block lengths in table order: set 1's slice (entries 0 to 251), then the slices of sets 6, 3, 4, 8 and
// 11, 5, 7, 14, 9, 15, 16, 13, 10, 2, 17 and 12.
const std::vector<uint32_t>& Offsets() {
  static const std::vector<uint32_t> offsets = [] {
    // Each pair is a count and then a length, and Packed turns the lengths into running start
    // offsets without padding. From {1, 2}, {4, 34}, {8, 42}, block 0 starts at 0, block 1 at 2,
    // block 2 at 36 and block 5 at 138.
    std::vector<uint32_t> o = data_tables::Packed(
        0, data_tables::ExpandRuns({{1, 2}, {4, 34}, {8, 42}, {4, 34}, {8, 42}, {2, 26}, {10, 34}, {8, 38}, {1, 42},
                                    {92, 34}, {1, 42}, {3, 34}, {3, 42}, {4, 34}, {1, 38}, {1, 34}, {1, 42}, {3, 34},
                                    {3, 42}, {1, 34}, {1, 26}, {1, 38}, {1, 42}, {2, 34}, {1, 38}, {4, 42}, {1, 34},
                                    {1, 42}, {1, 50}, {1, 38}, {1, 42}, {1, 50}, {1, 34}, {2, 38}, {2, 34}, {1, 42},
                                    {1, 34}, {1, 50}, {1, 46}, {2, 42}, {1, 38}, {2, 42}, {1, 46}, {1, 34}, {1, 42},
                                    {1, 30}, {1, 38}, {2, 42}, {1, 34}, {1, 30}, {1, 38}, {1, 42}, {1, 46}, {1, 42},
                                    {1, 38}, {1, 42}, {1, 34}, {1, 26}, {1, 42}, {1, 26}, {1, 42}, {1, 50}, {1, 34},
                                    {1, 42}, {1, 50}, {1, 26}, {1, 50}, {2, 42}, {1, 34}, {2, 42}, {1, 34}, {2, 38},
                                    {1, 34}, {4, 42}, {2, 26}, {1, 42}, {1, 34}, {1, 42}, {1, 34}, {1, 50}, {2, 42},
                                    {1, 38}, {1, 26}, {4, 42}, {1, 46}, {1, 50}, {1, 42}, {1, 46}, {1, 42}, {1, 46},
                                    {1, 42}, {2, 34}, {17, 18}, {2, 26}, {1, 14}, {2, 18}, {1, 26}, {1, 14}, {2, 18},
                                    {2, 22}, {1, 36}, {1, 42}, {1, 40}, {4, 12}, {4, 14}, {1, 18}, {1, 14}, {1, 18},
                                    {1, 14}, {16, 34}, {1, 32}, {1, 20}, {18, 12}, {1, 18}, {8, 12}, {1, 40}, {2, 42},
                                    {1, 40}, {1, 46}, {2, 40}, {1, 46}, {2, 44}, {1, 42}, {1, 46}, {5, 18}, {2, 14},
                                    {1, 2}, {1, 14}, {3, 16}, {1, 14}, {4, 16}, {4, 14}, {1, 16}, {1, 14}, {1, 16},
                                    {2, 14}, {2, 12}, {2, 14}, {4, 16}, {2, 12}, {2, 14}, {4, 16}, {2, 14}, {3, 18},
                                    {16, 12}, {1, 22}, {1, 18}, {2, 14}, {1, 22}, {1, 18}, {2, 14}, {1, 94}, {1, 122},
                                    {1, 202}, {2, 12}, {6, 26}, {6, 12}, {6, 26}, {1, 2}, {14, 12}, {1, 38}, {1, 24},
                                    {1, 38}, {1, 2}, {1, 104}, {1, 90}, {1, 106}, {1, 104}, {1, 102}, {2, 104}, {1, 96},
                                    {2, 104}, {7, 12}, {1, 28}, {2, 32}, {2, 24}, {1, 34}, {1, 50}, {1, 28}, {1, 38},
                                    {1, 20}, {1, 22}, {1, 32}, {1, 20}, {1, 24}, {1, 36}, {1, 18}, {1, 28}, {1, 18},
                                    {1, 26}, {2, 18}, {1, 36}, {1, 38}, {1, 26}}));
    // Packed yields only the starts, so the end is added here as entry 506. It is a separate
    // constant: a change to the lengths above must be carried into kPoolSize too.
    o.push_back(kPoolSize);
    return o;
  }();
  return offsets;
}

}  // namespace

// The index is not range-checked; a k above 506 reads past the vector.
uint32_t BlockOffset(uint32_t k) { return Offsets()[k]; }

}  // namespace frame_block_tables

}  // namespace guest
