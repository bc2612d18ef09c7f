// The pool-object animation set unit (the master initialiser's 196th call): two animation lists of eight
// entries and the sixteen sequences of 8-byte frames they index, over a block pool and a wide-block pool.
#include "guest/data_tables/group7/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest {

namespace pool_obj_anim_set {

using namespace data_tables;

// Builds 18 items in one pool: two offset lists of eight entries, then the sixteen sequences they
// point to. Each sequence is written as a row of block and duration pairs, which is turned into
// 8-byte frames on the first call and kept. The filler and the item list both take their addresses
// from the same sizes, so the pointer table and the built items agree. The init routine passes
// these to the shared builder along with the two nested block copies.
constexpr uint32_t kWideBlockTable = 0x83B43C58u;
constexpr uint32_t kBlockTable = 0x83B43C68u;
constexpr uint32_t kTable = 0x83B43CC0u;
constexpr uint32_t kPool = 0x84A77568u;
constexpr uint32_t kList2Temporary = 0x84A77B18u;
constexpr uint32_t kList1Temporary = 0x84A77B28u;
constexpr uint32_t kGuardWord = 0x84A77B38u;

// The first two sizes are the lists, eight 2-byte offsets each. A sequence takes 8 bytes a frame
// and 4 for its continuation, so the seven frames of item 2 need 60 and the fourteen of item 8
// need 116; adding a frame means changing the size here too.
std::vector<uint16_t> ItemSizes() {
  return ExpandRuns({{1, 16}, {1, 16}, {1, 60}, {1, 20}, {1, 68}, {1, 20}, {1, 36}, {1, 20}, {1, 116}, {1, 20}, {1, 68},
                     {1, 36}, {1, 68}, {1, 28}, {4, 20}});
}

// One sequence: its template, its frames as (block, duration) with the block table chosen by `wide`, and
// the item it continues with.
struct Sequence {
  uint32_t at;
  bool wide;
  std::vector<std::pair<uint16_t, uint16_t>> frames;
  uint16_t next;
};

const ItemList& Items() {
  static const ItemList built = [] {
    // Row s describes item s + 2, and the last number in a row is an item number, not a row
    // number. Each row continues with itself except the sixth, item 7, which goes on to item 6.
    // The template addresses are written out because they do not step down evenly: item 13's 28
    // bytes sit in a 32-byte slot.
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
    ItemList l;
    // The lists split the sequences into neighbouring pairs: entry 0 is item 2 here and item 3 in
    // the second list, entry 1 is items 4 and 5, and so on.
    l.Guarded(items[0], kList1Temporary, 16, OffsetTable({2, 4, 6, 8, 10, 12, 14, 16}, 0));
    l.Guarded(items[1], kList2Temporary, 16, OffsetTable({3, 5, 7, 9, 11, 13, 15, 17}, 1));
    for (size_t s = 0; s < sequences.size(); ++s) {
      const Sequence& q = sequences[s];
      std::vector<SequenceFrame> frames;
      for (size_t i = 0; i < q.frames.size(); ++i) {
        // Only the closing frame of a sequence carries 0x8000. Item 3, for example, gets durations
        // 0 and 8, with the bit on the second.
        const bool last = i + 1 == q.frames.size();
        frames.push_back({q.frames[i].first, uint8_t(q.wide ? 2 : 1),
                          FrameWord(q.frames[i].second, uint16_t(last ? 0x8000 : 0x0000))});
      }
      const uint32_t k = uint32_t(s) + 2;
      l.Guarded(items[k], q.at, sizes[k], ShortFrameSequence(frames, q.next));
    }
    return l;
  }();
  return built;
}

}  // namespace pool_obj_anim_set

PPC_FUNC(PoolObjAnimSet_FillTable) {
  const std::vector<uint16_t> sizes = pool_obj_anim_set::ItemSizes();
  InitPair_FillTable(base, pool_obj_anim_set::kTable, data_tables::Packed(pool_obj_anim_set::kPool, sizes));
}

PPC_FUNC(PoolObjAnimSet_Init) {
  static constexpr uint32_t kNested[] = {addr::PoolObjAnimSet_CopyWideBlocks, addr::PoolObjAnimSet_CopyBlocks};
  // The wide table has to stay at position 2 and the plain one at position 1, because the frames
  // store those numbers.
  static constexpr uint32_t kTables[] = {pool_obj_anim_set::kTable,
                                         pool_obj_anim_set::kBlockTable,
                                         pool_obj_anim_set::kWideBlockTable};
  static constexpr uint32_t kGuards[] = {pool_obj_anim_set::kGuardWord};
  data_tables::RunBuilder(ctx, base,
                          {.builder = addr::PoolObjAnimSet_Init,
                           .frame = 0,
                           .filler = addr::PoolObjAnimSet_FillTable,
                           .hook_calls = 1,
                           .nested = kNested,
                           .tables = kTables,
                           .guard_words = kGuards,
                           .items = pool_obj_anim_set::Items().items()});
}

}  // namespace guest
