// The item table and the block pool of the unit at the master initialiser's 202nd call.
#include "guest/data_tables/group7/routines.h"
#include "guest/data_tables/data_unit.h"

namespace guest {

using startup_unit::Packed;

namespace {

std::vector<uint16_t> Unit202BlockSizes() {
  return startup_unit::Sizes({{126, 6}, {18, 3}, {30, 8}, {48, 2}, {66, 2}});
}
constexpr uint32_t kUnit202BlockPool = 0x84A78FE8u;

}  // namespace

PPC_FUNC(Unit202_FillBlockTable) {
  const std::vector<uint16_t> sizes = Unit202BlockSizes();
  startup_unit::FillTable(base, 0x83B44914u, Packed(kUnit202BlockPool, sizes));
}

PPC_FUNC(Unit202_FillTable) {
  startup_unit::FillTable(base, 0x83B44968u,
                          Packed(0x84A78DA0u, {{16, 2}, {100}, {36}, {76}, {36}, {108}, {36, 3}, {20}, {28}, {20, 2}}));
}

// Block 0's template lies highest and each next one directly below it, in a slot of its size rounded up to 4,
// except the last, 72 bytes below the one before it.
PPC_FUNC(Unit202_CopyBlocks) {
  static const startup_unit::BlockPool pool = [] {
    startup_unit::BlockPool p{addr::Unit202_CopyBlocks, addr::Unit202_FillBlockTable, {}, Unit202BlockSizes(), {}};
    p.blocks = Packed(kUnit202BlockPool, p.sizes);
    p.sources = startup_unit::Downward(0x820CEF10u, p.sizes, 4);
    p.sources.back() -= 4;
    return p;
  }();
  startup_unit::CopyBlocks(ctx, base, pool, addr::Console_memcpy);
}

}  // namespace guest
