// The mixed animation unit (the master initialiser's 195th call): frame runs that fall through into one-frame
// sequences, a sequence of 8-byte frames, two animation lists and an offset table, four 42-byte items, and
// the two block pools its frames name.
#include "guest/data_tables/group7/routines.h"
#include "guest/data_tables/startup_unit.h"

namespace guest {

namespace pool_obj_anim_mix {

using namespace data_tables;

// Describes 17 items packed into one pool and hands them to the shared builder, together with two
// nested block-pool copies and three pointer tables. The items refer to each other by table
// position: a sequence names the item it continues with, an offset table names its targets, and a
// frame names a block by table and entry. Sizes, positions and these numbers therefore have to
// change together. The item list is built on the first call and reused afterwards.
constexpr uint32_t kExBlockTable = 0x83B43994u;
constexpr uint32_t kBlockTable = 0x83B439A0u;
constexpr uint32_t kTable = 0x83B439FCu;
constexpr uint32_t kPool = 0x84A76FF8u;
constexpr uint32_t kBlockPool = 0x84A772C0u;
constexpr uint32_t kExBlockPool = 0x84A774D0u;
constexpr uint32_t kGuardWord = 0x84A77560u;
constexpr uint32_t kExBlockSource = 0x820CE158u;    // X0's; each next 44 bytes lower
constexpr uint32_t kPlainItemSource = 0x820CE2B4u;  // item 13's; each next 44 bytes lower

std::vector<uint16_t> ItemSizes() {
  return ExpandRuns({{1, 120}, {1, 28}, {1, 8}, {1, 8}, {1, 20}, {1, 4}, {1, 4}, {1, 96}, {1, 28}, {1, 96}, {1, 28},
                     {1, 72}, {1, 28}, {4, 42}});
}

const ItemList& Items() {
  static const ItemList built = [] {
    // The middle value, 1 here and 2 in X below, is a position in the kTables array of the init
    // routine: 1 is the block table and 2 the ex-block table.
    const auto B = [](uint16_t j, uint16_t duration = 0, uint16_t image = 0) {
      return SequenceFrame{j, 1, FrameWord(duration, image)};
    };
    const auto X = [](uint16_t j, uint16_t duration = 0, uint16_t image = 0) {
      return SequenceFrame{j, 2, FrameWord(duration, image)};
    };
    const std::vector<uint16_t> sizes = ItemSizes();
    const std::vector<uint32_t> items = Packed(kPool, sizes);
    ItemList l;
    // Five 24-byte frames fill all 120 bytes and leave no continuation word, so play runs on into
    // item 1, which must stay directly behind. Items 7, 9 and 11 lead into 8, 10 and 12 in the
    // same way, and item 3 into item 4.
    l.Guarded(items[0], 0x83B43BE0u, 120,
              FrameSequence({B(3), B(4, 10, 0x0002), B(5, 10, 0x0004), B(6, 10, 0x0006), B(5, 5, 0x0004)}));
    // One 24-byte frame and a 4-byte continuation make 28 bytes; the 1 is this item's own number,
    // so the sequence loops on itself.
    l.Guarded(items[1], 0x83B43BC4u, 28, FrameSequence({B(4)}, 1));
    l.Guarded(items[2], 0x84A77558u, 8, OffsetTable({13, 14, 15, 16}, 2));
    l.Guarded(items[3], 0x83B43BBCu, 8, ShortFrameSequence({X(0)}, kNoContinue));
    l.Guarded(items[4], 0x83B43BA8u, 20, ShortFrameSequence({X(1), X(2, 18, 0x8000)}, 4));
    l.Guarded(items[5], 0x84A77554u, 4, OffsetTable({7, 9}, 5));
    l.Guarded(items[6], 0x84A77550u, 4, OffsetTable({11, 11}, 6));
    l.Guarded(items[7], 0x83B43B48u, 96,
              FrameSequence({B(7), B(8, 8, 0x0000), B(9, 8, 0x0001), B(10, 8, 0x0000)}));
    l.Guarded(items[8], 0x83B43B28u, 28, FrameSequence({B(11)}, 8));
    l.Guarded(items[9], 0x83B43AC8u, 96,
              FrameSequence({B(7), B(8, 8, 0x0000), B(15, 8, 0x0001), B(16, 8, 0x0000)}));
    l.Guarded(items[10], 0x83B43AA8u, 28, FrameSequence({B(17)}, 10));
    l.Guarded(items[11], 0x83B43A60u, 72, FrameSequence({B(12), B(13, 8, 0x0000), B(14, 8, 0x0000)}));
    l.Guarded(items[12], 0x83B43A40u, 28, FrameSequence({B(14)}, 12));
    // The sources step down by 44, not 42, because each template takes a slot rounded up to 4
    // bytes: item 14 is read from 0x820CE288.
    for (uint32_t k = 13; k < 17; ++k) l.Fixed(items[k], kPlainItemSource - 44 * (k - 13), 42);
    return l;
  }();
  return built;
}

}  // namespace pool_obj_anim_mix

PPC_FUNC(PoolObjAnimMix_Init) {
  static const uint32_t kNested[] = {addr::PoolObjAnimMix_CopyExBlocks, addr::PoolObjAnimMix_CopyBlocks};
  // The order matters, since frames pick their table by position; it is not the order of the
  // nested copies above, where the ex blocks come first.
  static const uint32_t kTables[] = {pool_obj_anim_mix::kTable,
                                     pool_obj_anim_mix::kBlockTable,
                                     pool_obj_anim_mix::kExBlockTable};
  static const uint32_t kGuards[] = {pool_obj_anim_mix::kGuardWord};
  data_tables::RunBuilder(ctx, base,
                          {.builder = addr::PoolObjAnimMix_Init,
                           .frame = 0,
                           .filler = addr::PoolObjAnimMix_FillTable,
                           .hook_calls = 1,
                           .nested = kNested,
                           .tables = kTables,
                           .guard_words = kGuards,
                           .items = pool_obj_anim_mix::Items().items()});
}

}  // namespace guest
