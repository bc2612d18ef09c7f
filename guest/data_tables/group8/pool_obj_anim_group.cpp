// The pool-object animation group unit (the master initialiser's 212th call): a sequence of three 8-byte
// frames, two animation lists and twelve one-frame records in its frame pool, over six block pools.
#include "guest/data_tables/group8/routines.h"
#include "guest/data_tables/data_unit.h"

namespace guest {

namespace pool_obj_anim_group {

using namespace startup_unit;

constexpr uint32_t kBlockTables[6] = {0x83B47724u, 0x83B47730u, 0x83B4777Cu, 0x83B47784u, 0x83B47798u, 0x83B477ACu};
constexpr uint32_t kFrameTable = 0x83B477B4u;
constexpr uint32_t kFramePool = 0x84A8A850u;
constexpr uint32_t kGuardWord = 0x84A8B4D8u;

std::vector<uint16_t> Pool2Sizes() { return Sizes({{32}, {202}, {58}, {90}, {34, 6}, {50, 6}, {82, 3}}); }

const Unit& TheUnit() {
  static const Unit unit = [] {
    const auto T = [](uint16_t k) { return Ref{0, k}; };
    const auto P = [](uint8_t pool, uint16_t j) { return Ref{pool, j}; };  // block j of pool 1 to 6
    const std::vector<uint32_t> items = Packed(kFramePool, {{28}, {8}, {28, 2}, {24}, {28, 3}, {4}, {24, 2}, {28, 4}});
    Unit u;
    u.self = addr::PoolObjAnimGroup_Init;
    u.calls = {addr::PoolObjAnimGroup_FillTable,
               addr::DataInitHookPoint,
               addr::DataInitHookPoint,
               addr::PoolObjAnimGroup_CopyBlocks1,
               addr::PoolObjAnimGroup_CopyBlocks2,
               addr::PoolObjAnimGroup_CopyBlocks3,
               addr::PoolObjAnimGroup_CopyBlocks4,
               addr::PoolObjAnimGroup_CopyBlocks5,
               addr::PoolObjAnimGroup_CopyBlocks6};
    u.tables = {kFrameTable};
    u.tables.insert(u.tables.end(), std::begin(kBlockTables), std::end(kBlockTables));
    u.guards = {kGuardWord};
    u.Guarded(items[0], 0x83B47934u, 28, Frames(8, {{P(1, 0)}, {P(1, 1), 16, 0x0000}, {P(1, 2), 16, 0x8000}}, T(0)));
    u.Guarded(items[1], 0x84A8B4D0u, 8, Offsets(0, 1, {2, 3, 4, 6}, false));
    u.Guarded(items[2], 0x83B47918u, 28, Frames(24, {{P(3, 0)}}, T(2)));
    u.Guarded(items[3], 0x83B478FCu, 28, Frames(24, {{P(3, 1)}}, T(3)));
    u.Guarded(items[4], 0x83B478E4u, 24, Frames(24, {{P(5, 0)}}, std::nullopt));
    u.Guarded(items[5], 0x83B478C8u, 28, Frames(24, {{P(5, 1)}}, T(5)));
    u.Guarded(items[6], 0x83B478ACu, 28, Frames(24, {{P(6, 0)}}, T(6)));
    u.Guarded(items[7], 0x83B47890u, 28, Frames(24, {{P(6, 1)}}, T(7)));
    u.Guarded(items[8], 0x84A8B4CCu, 4, Offsets(0, 8, {9, 10}, false));
    u.Guarded(items[9], 0x83B47878u, 24, Frames(24, {{P(5, 2)}}, std::nullopt));
    u.Guarded(items[10], 0x83B47860u, 24, Frames(24, {{P(5, 3)}}, std::nullopt));
    u.Guarded(items[11], 0x83B47844u, 28, Frames(24, {{P(4, 0)}}, T(11)));
    u.Guarded(items[12], 0x83B47828u, 28, Frames(24, {{P(5, 4)}}, T(11)));
    u.Guarded(items[13], 0x83B4780Cu, 28, Frames(24, {{P(2, 0)}}, T(13)));
    u.Guarded(items[14], 0x83B477F0u, 28, Frames(24, {{P(2, 1)}}, T(14)));
    return std::move(u.Bind());
  }();
  return unit;
}

BlockPool Pool(uint32_t builder, uint32_t filler, uint32_t pool, std::vector<uint16_t> sizes,
               std::vector<uint32_t> sources) {
  BlockPool p{builder, filler, {}, std::move(sizes), std::move(sources)};
  p.blocks = Packed(pool, p.sizes);
  return p;
}

}  // namespace pool_obj_anim_group

PPC_FUNC(PoolObjAnimGroup_FillBlockTable1) {
  startup_unit::FillTable(base, pool_obj_anim_group::kBlockTables[0], startup_unit::Packed(0x84A8B3C8u, {{86, 3}}));
}

PPC_FUNC(PoolObjAnimGroup_FillBlockTable2) {
  const std::vector<uint16_t> sizes = pool_obj_anim_group::Pool2Sizes();
  startup_unit::FillTable(base, pool_obj_anim_group::kBlockTables[1], startup_unit::Packed(0x84A8AF58u, sizes));
}

PPC_FUNC(PoolObjAnimGroup_FillBlockTable3) {
  startup_unit::FillTable(base, pool_obj_anim_group::kBlockTables[2], startup_unit::Packed(0x84A8AE88u, {{166}, {42}}));
}

PPC_FUNC(PoolObjAnimGroup_FillBlockTable4) {
  startup_unit::FillTable(base, pool_obj_anim_group::kBlockTables[3],
                          startup_unit::Packed(0x84A8ACE0u, {{26}, {108}, {130, 2}, {26}}));
}

PPC_FUNC(PoolObjAnimGroup_FillBlockTable6) {
  startup_unit::FillTable(base, pool_obj_anim_group::kBlockTables[5], startup_unit::Packed(0x84A8A9C0u, {{28}, {114}}));
}

PPC_FUNC(PoolObjAnimGroup_CopyBlocks2) {
  static const startup_unit::BlockPool pool = pool_obj_anim_group::Pool(
      addr::PoolObjAnimGroup_CopyBlocks2, addr::PoolObjAnimGroup_FillBlockTable2, 0x84A8AF58u,
      pool_obj_anim_group::Pool2Sizes(),
      {0x820D0724u, 0x820D0CE0u, 0x820A87ACu, 0x820A8750u, 0x820A872Cu, 0x820A8708u, 0x820A86E4u, 0x820A86C0u,
       0x820D0CB8u, 0x820A869Cu, 0x820D06F0u, 0x820D06BCu, 0x820D0C84u, 0x820D0C50u, 0x820A8668u, 0x820D0C1Cu,
       0x820D0BC8u, 0x820D0668u, 0x820D0610u});
  startup_unit::CopyBlocks(ctx, base, pool, addr::Console_memcpy);
}

PPC_FUNC(PoolObjAnimGroup_CopyBlocks3) {
  static const startup_unit::BlockPool pool =
      pool_obj_anim_group::Pool(addr::PoolObjAnimGroup_CopyBlocks3, addr::PoolObjAnimGroup_FillBlockTable3, 0x84A8AE88u,
                                {166, 42}, {0x820D0770u, 0x820D0744u});
  startup_unit::CopyBlocks(ctx, base, pool, addr::Console_memcpy);
}

PPC_FUNC(PoolObjAnimGroup_CopyBlocks5) {
  static const startup_unit::BlockPool pool = pool_obj_anim_group::Pool(
      addr::PoolObjAnimGroup_CopyBlocks5, addr::PoolObjAnimGroup_FillBlockTable5, 0x84A8AA50u, {164, 164, 150, 150, 26},
      {0x820D0A90u, 0x820D09E8u, 0x820D0950u, 0x820D08B8u, 0x820D089Cu});
  startup_unit::CopyBlocks(ctx, base, pool, addr::Console_memcpy);
}

PPC_FUNC(PoolObjAnimGroup_Init) {
  startup_unit::RunUnit(ctx, base, pool_obj_anim_group::TheUnit(), addr::Console_memcpy);
}

}  // namespace guest
