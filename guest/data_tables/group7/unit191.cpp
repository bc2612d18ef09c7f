// The item table and the block pool of the unit at the master initialiser's 191st call.
#include "guest/data_tables/group7/routines.h"
#include "guest/data_tables/data_unit.h"

namespace guest {

using startup_unit::Packed;

namespace {

std::vector<uint16_t> Unit191BlockSizes() { return startup_unit::Sizes({{90, 6}, {14, 7}}); }
constexpr uint32_t kUnit191BlockPool = 0x84A74FC0u;

}  // namespace

PPC_FUNC(Unit191_FillBlockTable) {
  const std::vector<uint16_t> sizes = Unit191BlockSizes();
  startup_unit::FillTable(base, 0x83B42A4Cu, Packed(kUnit191BlockPool, sizes));
}

PPC_FUNC(Unit191_FillTable) { startup_unit::FillTable(base, 0x83B42A80u, Packed(0x84A74E58u, {{148}, {16}, {28, 7}})); }

// Block 0's template lies highest; each next one lies directly below, in a slot of its size rounded up to 8.
PPC_FUNC(Unit191_CopyBlocks) {
  static const startup_unit::BlockPool pool = [] {
    startup_unit::BlockPool p{addr::Unit191_CopyBlocks, addr::Unit191_FillBlockTable, {}, Unit191BlockSizes(), {}};
    p.blocks = Packed(kUnit191BlockPool, p.sizes);
    p.sources = startup_unit::Downward(0x820CCFB8u, p.sizes, 8);
    return p;
  }();
  startup_unit::CopyBlocks(ctx, base, pool, addr::Console_memcpy);
}

}  // namespace guest
