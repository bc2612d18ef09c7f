// The block pool of the unit at the master initialiser's 189th call: eleven blocks of 22 or 18 bytes.
#include "guest/data_tables/group7/routines.h"
#include "guest/data_tables/data_unit.h"

namespace guest {

using startup_unit::Packed;

namespace {

std::vector<uint16_t> Unit189BlockSizes() { return startup_unit::Sizes({{22, 3}, {18, 3}, {22, 3}, {18, 2}}); }
constexpr uint32_t kUnit189BlockPool = 0x84A73A70u;

}  // namespace

PPC_FUNC(Unit189_FillBlockTable) {
  const std::vector<uint16_t> sizes = Unit189BlockSizes();
  startup_unit::FillTable(base, 0x83B41E14u, Packed(kUnit189BlockPool, sizes));
}

// Block 0's template lies highest; each next one lies directly below, in a slot of its size rounded up to 4.
PPC_FUNC(Unit189_CopyBlocks) {
  static const startup_unit::BlockPool pool = [] {
    startup_unit::BlockPool p{addr::Unit189_CopyBlocks, addr::Unit189_FillBlockTable, {}, Unit189BlockSizes(), {}};
    p.blocks = Packed(kUnit189BlockPool, p.sizes);
    p.sources = startup_unit::Downward(0x820CCB2Cu, p.sizes, 4);
    return p;
  }();
  startup_unit::CopyBlocks(ctx, base, pool, addr::Console_memcpy);
}

}  // namespace guest
