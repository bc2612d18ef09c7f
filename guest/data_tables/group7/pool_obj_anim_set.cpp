// The pool-object animation set unit (the master initialiser's 196th call): two animation lists of eight
// entries and the sixteen sequences of 8-byte frames they index, over a block pool and a wide-block pool.
#include "guest/data_tables/group7/routines.h"
#include "guest/data_tables/data_unit.h"

namespace guest {

namespace pool_obj_anim_set {

using namespace startup_unit;

constexpr uint32_t kWideBlockTable = 0x83B43C58u;
constexpr uint32_t kBlockTable = 0x83B43C68u;
constexpr uint32_t kTable = 0x83B43CC0u;
constexpr uint32_t kPool = 0x84A77568u;
constexpr uint32_t kBlockPool = 0x84A77808u;
constexpr uint32_t kWideBlockPool = 0x84A77980u;
constexpr uint32_t kList2Temporary = 0x84A77B18u;
constexpr uint32_t kList1Temporary = 0x84A77B28u;
constexpr uint32_t kGuardWord = 0x84A77B38u;
constexpr uint32_t kWideBlockSource = 0x820CE418u;  // W0's; the others below it
constexpr uint32_t kBlockSource = 0x820CE600u;      // B0's; the others below it

std::vector<uint16_t> BlockSizes() { return Sizes({{12, 7}, {24, 3}, {10, 4}, {22, 8}}); }
std::vector<uint16_t> WideBlockSizes() { return Sizes({{102, 4}}); }
std::vector<uint16_t> ItemSizes() {
  return Sizes({{16}, {16}, {60}, {20}, {68}, {20}, {36}, {20}, {116}, {20}, {68}, {36}, {68}, {28}, {20, 4}});
}

// One sequence: its template, its frames as (block, duration) with the block table chosen by `wide`, and
// the item it continues with.
struct Sequence {
  uint32_t at;
  bool wide;
  std::vector<std::pair<uint16_t, uint16_t>> frames;
  uint16_t next;
};

const Unit& TheUnit() {
  static const Unit unit = [] {
    const std::vector<Sequence> sequences = {
        {0x83B43F50u, false, {{2, 0}, {0, 16}, {3, 15}, {2, 16}, {1, 15}, {0, 16}, {3, 14}}, 2},
        {0x83B43F3Cu, false, {{0, 0}, {1, 8}}, 3},
        {0x83B43EF8u, false, {{4, 0}, {5, 16}, {6, 16}, {5, 16}, {6, 16}, {5, 16}, {6, 16}, {4, 16}}, 4},
        {0x83B43EE4u, false, {{5, 0}, {6, 8}}, 5},
        {0x83B43EC0u, false, {{7, 0}, {8, 16}, {9, 16}, {8, 16}}, 6},
        {0x83B43EACu, false, {{8, 0}, {9, 8}}, 6},
        {0x83B43E38u,
         false,
         {{10, 0},
          {11, 18},
          {10, 12},
          {11, 10},
          {10, 11},
          {11, 24},
          {12, 45},
          {13, 10},
          {12, 10},
          {13, 8},
          {10, 15},
          {11, 27},
          {12, 13},
          {13, 14}},
         8},
        {0x83B43E24u, false, {{10, 0}, {11, 11}}, 9},
        {0x83B43DE0u, false, {{14, 0}, {15, 16}, {16, 16}, {19, 16}, {18, 16}, {19, 16}, {20, 16}, {15, 16}}, 10},
        {0x83B43DBCu, false, {{17, 0}, {16, 8}, {15, 8}, {17, 16}}, 11},
        {0x83B43D78u, false, {{18, 0}, {19, 16}, {20, 16}, {15, 16}, {14, 16}, {15, 16}, {16, 16}, {19, 16}}, 12},
        {0x83B43D58u, false, {{20, 0}, {19, 8}, {21, 48}}, 13},
        {0x83B43D44u, true, {{0, 0}, {1, 12}}, 14},
        {0x83B43D30u, true, {{0, 0}, {1, 8}}, 15},
        {0x83B43D1Cu, true, {{2, 0}, {3, 12}}, 16},
        {0x83B43D08u, true, {{2, 0}, {3, 8}}, 17},
    };
    const std::vector<uint16_t> sizes = ItemSizes();
    const std::vector<uint32_t> items = Packed(kPool, sizes);
    Unit u;
    u.self = addr::PoolObjAnimSet_Init;
    u.calls = {addr::PoolObjAnimSet_FillTable, addr::DataInitHookPoint, addr::PoolObjAnimSet_CopyWideBlocks,
               addr::PoolObjAnimSet_CopyBlocks};
    u.tables = {kTable, kBlockTable, kWideBlockTable};
    u.guards = {kGuardWord};
    u.Guarded(items[0], kList1Temporary, 16, Offsets(0, 0, {2, 4, 6, 8, 10, 12, 14, 16}, false));
    u.Guarded(items[1], kList2Temporary, 16, Offsets(0, 1, {3, 5, 7, 9, 11, 13, 15, 17}, false));
    for (size_t s = 0; s < sequences.size(); ++s) {
      const Sequence& q = sequences[s];
      std::vector<Frame> frames;
      for (size_t i = 0; i < q.frames.size(); ++i) {
        const bool last = i + 1 == q.frames.size();
        frames.push_back(
            {Ref{uint8_t(q.wide ? 2 : 1), q.frames[i].first}, q.frames[i].second, uint16_t(last ? 0x8000 : 0x0000)});
      }
      const uint32_t k = uint32_t(s) + 2;
      u.Guarded(items[k], q.at, sizes[k], Frames(8, frames, Ref{0, q.next}));
    }
    return std::move(u.Bind());
  }();
  return unit;
}

startup_unit::BlockPool Pool(uint32_t builder, uint32_t filler, uint32_t pool, std::vector<uint16_t> sizes,
                             uint32_t source) {
  startup_unit::BlockPool p{builder, filler, {}, std::move(sizes), {}};
  p.blocks = startup_unit::Packed(pool, p.sizes);
  p.sources = startup_unit::Downward(source, p.sizes, 4);
  return p;
}

}  // namespace pool_obj_anim_set

PPC_FUNC(PoolObjAnimSet_FillTable) {
  const std::vector<uint16_t> sizes = pool_obj_anim_set::ItemSizes();
  startup_unit::FillTable(base, pool_obj_anim_set::kTable, startup_unit::Packed(pool_obj_anim_set::kPool, sizes));
}

PPC_FUNC(PoolObjAnimSet_Init) { startup_unit::RunUnit(ctx, base, pool_obj_anim_set::TheUnit(), addr::Console_memcpy); }

}  // namespace guest
