// The animation set over block pool A (the master initialiser's 216th call): a list of seven entries, out of
// table order, and six looping one-frame sequences over blocks 42 to 47 of the pool.
#include "guest/data_tables/group8/routines.h"
#include "guest/data_tables/data_unit.h"

namespace guest {

namespace block_pool_a_anims {

using namespace startup_unit;

constexpr uint32_t kTable = 0x83B48A74u;
constexpr uint32_t kBlockPoolATable = 0x83B488E8u;
constexpr uint32_t kPool = 0x84A915E0u;

const Unit& TheUnit() {
  static const Unit unit = [] {
    Unit u;
    u.self = addr::BlockPoolAAnims_Init;
    u.calls = {addr::BlockPoolAAnims_FillTable, addr::DataInitHookPoint, addr::DataInitHookPoint,
               addr::BlockPoolA_CopyBlocks};
    u.tables = {kTable, kBlockPoolATable};
    u.guards = {0x84A941A8u};
    u.Guarded(kPool, 0x84A94198u, 14, Offsets(0, 0, {1, 2, 3, 5, 6, 4}, true));
    for (uint16_t j = 1; j <= 6; ++j) {
      u.Guarded(kPool + 14 + 28 * (j - 1), 0x83B48B1Cu - 28 * (j - 1), 28,
                Frames(24, {{Ref{1, uint16_t(41 + j)}}}, Ref{0, j}));
    }
    return std::move(u.Bind());
  }();
  return unit;
}

}  // namespace block_pool_a_anims

PPC_FUNC(BlockPoolAAnims_FillTable) {
  startup_unit::FillTable(base, block_pool_a_anims::kTable,
                          startup_unit::Packed(block_pool_a_anims::kPool, {{14}, {28, 6}}));
}

PPC_FUNC(BlockPoolAAnims_Init) {
  startup_unit::RunUnit(ctx, base, block_pool_a_anims::TheUnit(), addr::Console_memcpy);
}

}  // namespace guest
