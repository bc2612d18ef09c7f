// The looping animation unit (the master initialiser's 192nd call): one sequence of eight 24-byte frames that
// continues with itself, over the first five blocks of its block pool.
#include "guest/data_tables/group7/routines.h"
#include "guest/data_tables/data_unit.h"

namespace guest {

namespace pool_obj_anim_loop {

using namespace startup_unit;

constexpr uint32_t kTable = 0x83B42C6Cu;
constexpr uint32_t kBlockTable = 0x83B42BFCu;
constexpr uint32_t kItem = 0x84A75258u;
constexpr uint32_t kBlockPool = 0x84A75320u;
constexpr uint32_t kTemplate = 0x83B42C70u;
constexpr uint32_t kGuardWord = 0x84A75550u;

// The blocks of the pool, in table order (the same layout as the fourth block table of the unit at place
// 190).
std::vector<uint16_t> BlockSizes() { return Sizes({{2}, {70, 4}, {18}, {12, 11}, {2}, {12, 6}, {14, 2}, {12, 2}}); }

const Unit& TheUnit() {
  static const Unit unit = [] {
    constexpr Ref kT0{0, 0};
    const auto B = [](uint16_t j) { return Ref{1, j}; };
    Unit u;
    u.self = addr::PoolObjAnimLoop_Init;
    u.calls = {addr::PoolObjAnimLoop_FillTable, addr::DataInitHookPoint, addr::PoolObjAnimLoop_CopyBlocks};
    u.tables = {kTable, kBlockTable};
    u.guards = {kGuardWord};
    u.Guarded(kItem, kTemplate, 196,
              Frames(24,
                     {{B(0)},
                      {B(1), 10, 0x0001},
                      {B(2), 12, 0x0002},
                      {B(3), 14, 0x0003},
                      {B(4), 16, 0x0004},
                      {B(3), 14, 0x0003},
                      {B(2), 12, 0x0002},
                      {B(1), 10, 0x8001}},
                     kT0));
    return std::move(u.Bind());
  }();
  return unit;
}

}  // namespace pool_obj_anim_loop

PPC_FUNC(PoolObjAnimLoop_FillTable) {
  const uint32_t entries[1] = {pool_obj_anim_loop::kItem};
  startup_unit::FillTable(base, pool_obj_anim_loop::kTable, entries);
}

PPC_FUNC(PoolObjAnimLoop_Init) {
  startup_unit::RunUnit(ctx, base, pool_obj_anim_loop::TheUnit(), addr::Console_memcpy);
}

}  // namespace guest
