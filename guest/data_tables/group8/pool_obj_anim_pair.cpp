// The pool-object animation pair unit (the master initialiser's 205th call): an animation list of two entries
// and the two looping one-frame sequences it indexes.
#include "guest/data_tables/group8/routines.h"
#include "guest/data_tables/data_unit.h"

namespace guest {

namespace pool_obj_anim_pair {

using namespace startup_unit;

constexpr uint32_t kBlockTable = 0x83B44F98u;
constexpr uint32_t kTable = 0x83B44FC0u;
constexpr uint32_t kBlockPool = 0x84A7BB90u;
constexpr uint32_t kGuardWord = 0x84A7BD00u;

const Unit& TheUnit() {
  static const Unit unit = [] {
    const auto T = [](uint16_t k) { return Ref{0, k}; };
    const auto F = [](uint16_t j) { return Ref{1, j}; };
    Unit u;
    u.self = addr::PoolObjAnimPair_Init;
    u.calls = {addr::PoolObjAnimPair_FillTable, addr::DataInitHookPoint, addr::PoolObjAnimPair_CopyBlocks};
    u.tables = {kTable, kBlockTable};
    u.guards = {kGuardWord};
    u.Guarded(0x84A7BB50u, 0x84A7BCFCu, 4, Offsets(0, 0, {1, 2}, false));
    u.Guarded(0x84A7BB54u, 0x83B44FE8u, 28, Frames(24, {{F(0)}}, T(1)));
    u.Guarded(0x84A7BB70u, 0x83B44FCCu, 28, Frames(24, {{F(1)}}, T(2)));
    return std::move(u.Bind());
  }();
  return unit;
}

}  // namespace pool_obj_anim_pair

PPC_FUNC(PoolObjAnimPair_FillBlockTable) {
  startup_unit::FillTable(base, pool_obj_anim_pair::kBlockTable,
                          startup_unit::Packed(pool_obj_anim_pair::kBlockPool, {{20}, {74}, {12, 5}, {70, 3}}));
}

PPC_FUNC(PoolObjAnimPair_Init) {
  startup_unit::RunUnit(ctx, base, pool_obj_anim_pair::TheUnit(), addr::Console_memcpy);
}

}  // namespace guest
