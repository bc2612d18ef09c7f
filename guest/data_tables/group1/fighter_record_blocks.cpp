// `FighterRecordBlocks`: 16 blocks of 16 eight-byte records, one per fighter id.
#include <cstdint>
#include <vector>

#include "guest/core/call.h"
#include "guest/data_tables/group1/routines.h"
#include "guest/data_tables/group1/units.h"
#include "guest/data_tables/startup_unit.h"

namespace guest::data_tables {

// Fills 16 adjoining 128-byte blocks from just two read-only sources and publishes the block
// addresses through a pointer table. The pool address and block size appear both here and in
// `Unit`, and the two must agree or the pointers miss the blocks.
const PointerTable& FighterRecordBlockPointers() {
  static const PointerTable table{0x83B3D37Cu, Packed(0x84A2FD18u, std::vector<uint32_t>(16, 0x80))};
  return table;
}

void FighterRecordBlocks_InitPointers(uint8_t* base) { FillPointers(base, FighterRecordBlockPointers()); }

namespace fighter_record_blocks {

const StartupUnit& Unit() {
  static const StartupUnit unit = [] {
    StartupUnit u;
    u.builder = addr::FighterRecordBlocks_Init;
    u.frame = 0xA0;
    u.host_filler = &FighterRecordBlocks_InitPointers;
    // Blocks 0 to 3 share one source and 4 to 15 the other. Block 4, for example, goes to
    // 0x84A2FD18 + 0x200 = 0x84A2FF18.
    for (uint32_t k = 0; k < 16; ++k) u.Fixed(0x84A2FD18u + 0x80u * k, k < 4 ? 0x82143798u : 0x82143718u, 0x80);
    return u;
  }();
  return unit;
}

}  // namespace fighter_record_blocks

}  // namespace guest::data_tables

namespace guest {

PPC_FUNC(FighterRecordBlocks_Init) { data_tables::RunStartupUnit(ctx, base, data_tables::fighter_record_blocks::Unit()); }

}  // namespace guest
