// The pool-object animation bank unit (the master initialiser's 213th call): 21 sequences, an animation list
// of six two-frame sequences and seven cell blocks in its bank pool, over five block pools.
#include "guest/data_tables/group8/routines.h"
#include "guest/data_tables/data_unit.h"

namespace guest {

namespace pool_obj_anim_bank {

using namespace startup_unit;

constexpr uint32_t kBlockTables[5] = {0x83B47950u, 0x83B4799Cu, 0x83B479B0u, 0x83B479F0u, 0x83B47A14u};
constexpr uint32_t kTable = 0x83B47A1Cu;
constexpr uint32_t kPool = 0x84A8B4E0u;
constexpr uint32_t kBlockPool4 = 0x84A8BAE0u;
constexpr uint32_t kGuardWord = 0x84A8D730u;

std::vector<uint16_t> ItemSizes() {
  return Sizes({{28}, {148}, {28, 2}, {292}, {76}, {100, 2}, {32, 4}, {100}, {32}, {12}, {24},   {28},
                {24}, {28},  {24},    {28},  {24}, {28},     {24},    {28},  {24}, {28}, {32, 2}});
}
std::vector<uint16_t> Pool4Sizes() { return Sizes({{22}, {40}, {34}, {68}, {118}, {80}, {50}, {80, 2}}); }

const Unit& TheUnit() {
  static const Unit unit = [] {
    const auto T = [](uint16_t k) { return Ref{0, k}; };
    const auto B = [](uint8_t table, uint16_t j) { return Ref{table, j}; };  // Bm.j
    const std::vector<uint16_t> sizes = ItemSizes();
    const std::vector<uint32_t> items = Packed(kPool, sizes);
    Unit u;
    u.self = addr::PoolObjAnimBank_Init;
    u.calls = {addr::PoolObjAnimBank_FillTable,   addr::DataInitHookPoint,           addr::DataInitHookPoint,
               addr::DataInitHookPoint,           addr::PoolObjAnimBank_CopyBlocks1, addr::PoolObjAnimBank_CopyBlocks2,
               addr::PoolObjAnimBank_CopyBlocks3, addr::PoolObjAnimBank_CopyBlocks4, addr::PoolObjAnimBank_CopyBlocks5};
    u.tables = {kTable};
    u.tables.insert(u.tables.end(), std::begin(kBlockTables), std::end(kBlockTables));
    u.guards = {kGuardWord};
    const auto Seq = [&](uint16_t k, uint32_t at, std::vector<Frame> frames, bool loops) {
      u.Guarded(items[k], at, sizes[k], Frames(24, frames, loops ? std::optional<Ref>(T(k)) : std::nullopt));
    };
    Seq(0, 0x83B47F44u, {{B(2, 1)}}, true);
    Seq(1, 0x83B47EB0u, {{B(2, 2)}, {B(2, 3), 14}, {B(2, 2), 13}, {B(2, 3), 24}, {B(2, 2), 14}, {B(2, 3), 11, 0x8000}},
        true);
    Seq(2, 0x83B47E90u, {{B(5, 0)}}, true);
    Seq(3, 0x83B47E74u, {{B(5, 1)}}, true);
    Seq(4, 0x83B47D50u,
        {{B(1, 4)},
         {B(1, 5), 8},
         {B(1, 6), 8, 1},
         {B(1, 7), 8, 1},
         {B(1, 8), 8, 2},
         {B(1, 9), 8, 2},
         {B(1, 10), 8},
         {B(1, 11), 8},
         {B(1, 12), 8, 1},
         {B(1, 13), 8, 1},
         {B(1, 14), 8, 2},
         {B(1, 15), 8, 0x8002}},
        true);
    Seq(5, 0x83B47D00u, {{B(1, 16)}, {B(1, 17), 16}, {B(1, 18), 16, 0x8000}}, true);
    Seq(6, 0x83B47C98u, {{B(4, 0)}, {B(4, 1), 16}, {B(4, 0), 16}, {B(4, 2), 16, 0x8000}}, true);
    Seq(7, 0x83B47C30u, {{B(4, 3)}, {B(4, 4), 16}, {B(4, 3), 16}, {B(4, 5), 16, 0x8000}}, true);
    const uint32_t cells[4] = {0x820D1CC0u, 0x820D1CA0u, 0x820D1C80u, 0x820D1C80u};
    for (uint16_t c = 0; c < 4; ++c) u.Copied(items[8 + c], cells[c], 32);
    Seq(12, 0x83B47BC8u, {{B(4, 6)}, {B(4, 7), 16}, {B(4, 6), 16}, {B(4, 8), 16, 0x8000}}, true);
    u.Copied(items[13], 0x820D1C60u, 32);
    u.Guarded(items[14], 0x84A8D724u, 12, Offsets(0, 14, {15, 17, 19, 21, 23, 25}, false));
    for (uint16_t j = 0; j < 6; ++j) {
      const uint32_t at = 0x83B47BB0u - 52 * j;  // the first frame's template; the second's lies 28 below it
      Seq(uint16_t(15 + 2 * j), at, {{B(3, uint16_t(4 + 2 * j))}}, false);
      Seq(uint16_t(16 + 2 * j), at - 28, {{B(3, uint16_t(5 + 2 * j))}}, true);
    }
    u.Copied(items[27], 0x820D1C40u, 32);
    u.Copied(items[28], 0x820D1C20u, 32);
    return std::move(u.Bind());
  }();
  return unit;
}

}  // namespace pool_obj_anim_bank

PPC_FUNC(PoolObjAnimBank_FillBlockTable4) {
  const std::vector<uint16_t> sizes = pool_obj_anim_bank::Pool4Sizes();
  startup_unit::FillTable(base, pool_obj_anim_bank::kBlockTables[3],
                          startup_unit::Packed(pool_obj_anim_bank::kBlockPool4, sizes));
}

PPC_FUNC(PoolObjAnimBank_FillBlockTable5) {
  startup_unit::FillTable(base, pool_obj_anim_bank::kBlockTables[4], startup_unit::Packed(0x84A8BA88u, {{28}, {58}}));
}

PPC_FUNC(PoolObjAnimBank_FillTable) {
  const std::vector<uint16_t> sizes = pool_obj_anim_bank::ItemSizes();
  startup_unit::FillTable(base, pool_obj_anim_bank::kTable, startup_unit::Packed(pool_obj_anim_bank::kPool, sizes));
}

// The templates lie in the reverse of table order, each directly below the one before it.
PPC_FUNC(PoolObjAnimBank_CopyBlocks4) {
  static const startup_unit::BlockPool pool = [] {
    startup_unit::BlockPool p{addr::PoolObjAnimBank_CopyBlocks4,
                              addr::PoolObjAnimBank_FillBlockTable4,
                              {},
                              pool_obj_anim_bank::Pool4Sizes(),
                              {}};
    p.blocks = startup_unit::Packed(pool_obj_anim_bank::kBlockPool4, p.sizes);
    p.sources = {0x820D1BB0u, 0x820D1B88u, 0x820D1B64u, 0x820D1B20u, 0x820D1AA8u,
                 0x820D1A58u, 0x820D1A20u, 0x820D19D0u, 0x820D1980u};
    return p;
  }();
  startup_unit::CopyBlocks(ctx, base, pool, addr::Console_memcpy);
}

PPC_FUNC(PoolObjAnimBank_Init) {
  startup_unit::RunUnit(ctx, base, pool_obj_anim_bank::TheUnit(), addr::Console_memcpy);
}

}  // namespace guest
