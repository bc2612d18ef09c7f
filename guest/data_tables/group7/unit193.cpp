// Three block tables and a block pool of the unit at the master initialiser's 193rd call.
#include "guest/data_tables/group7/routines.h"
#include "guest/data_tables/data_unit.h"

namespace guest {

using startup_unit::Packed;

namespace {

std::vector<uint16_t> Unit193BlockSizes3() { return startup_unit::Sizes({{14, 9}, {10, 3}, {8, 3}, {10, 3}, {8, 2}}); }
constexpr uint32_t kUnit193BlockPool3 = 0x84A75D38u;

}  // namespace

PPC_FUNC(Unit193_FillBlockTable2) { startup_unit::FillTable(base, 0x83B42D40u, Packed(0x84A75E1Cu, {{18, 3}})); }

PPC_FUNC(Unit193_FillBlockTable3) {
  const std::vector<uint16_t> sizes = Unit193BlockSizes3();
  startup_unit::FillTable(base, 0x83B42D4Cu, Packed(kUnit193BlockPool3, sizes));
}

PPC_FUNC(Unit193_FillBlockTable4) {
  startup_unit::FillTable(base, 0x83B42D9Cu,
                          Packed(0x84A75B90u, {{12, 4}, {8, 6}, {24, 5}, {8, 2}, {38, 3}, {14, 2}, {8, 6}}));
}

// Block 0's template lies highest and each next one directly below it, in a slot of its size rounded up to 4;
// block 14's template lies elsewhere, and block 15's goes on below block 13's.
PPC_FUNC(Unit193_CopyBlocks3) {
  static const startup_unit::BlockPool pool = [] {
    startup_unit::BlockPool p{addr::Unit193_CopyBlocks3, addr::Unit193_FillBlockTable3, {}, Unit193BlockSizes3(), {}};
    p.blocks = Packed(kUnit193BlockPool3, p.sizes);
    p.sources = startup_unit::Downward(0x820CD49Cu, p.sizes, 4);
    for (size_t k = 15; k < p.sources.size(); ++k) p.sources[k] += 8;
    p.sources[14] = 0x820CE074u;
    return p;
  }();
  startup_unit::CopyBlocks(ctx, base, pool, addr::Console_memcpy);
}

}  // namespace guest
