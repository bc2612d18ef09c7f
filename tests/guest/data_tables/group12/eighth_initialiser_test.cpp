// The eighth initialiser: three offset lists reaching 33 one-frame records over 33 ten-byte blocks, with a
// second guard word for the records past the 32nd.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/data_tables/group12/seventh_group_test_support.h"

namespace seventh_test {
namespace {

constexpr uint32_t kTable = 0x83B522D0u;
constexpr uint32_t kBlocksTable = 0x83B5224Cu;
constexpr uint32_t kGuard1 = 0x84AD26E4u;
constexpr uint32_t kGuard2 = 0x84AD269Cu;

// Item 0 is a 2-byte list, items 1 and 2 are 32-byte lists, and items 3 to 35 are 12-byte records
// packed from 0x84AD23C2, so item 35 ends at 0x84AD254E.
uint32_t Item(uint32_t k) {
  return k == 0 ? 0x84AD2380u : k == 1 ? 0x84AD2382u : k == 2 ? 0x84AD23A2u : 0x84AD23C2u + 12 * (k - 3);
}
// Valid for k from 3 to 35 only. The staged records run downwards: item 3 is at 0x83B524E0 and
// item 35 at 0x83B52360, directly behind the item table.
uint32_t Template(uint32_t k) { return 0x83B524E0u - 12 * (k - 3); }

class EighthInitialiserTest : public SeventhGroupTest {};

TEST_F(EighthInitialiserTest, BuildsListsAndRecordsOverItsBlocks) {
  {
    Prepare();
    Record(addr::DataTables7_Init08_Build1, &guest::DataTables7_Init08_Build1);
    // Gives each record a different first word, which the builder must keep; the check on Longs3
    // below expects it back in the item.
    for (uint32_t k = 3; k < 36; ++k) PutU32(In(Template(k)), 0x00010000u + k);
    // The upper half is filled in so that the later check for 0xABCD000F shows the builder sets
    // its four bits without clearing others.
    PutU32(In(kGuard2), 0xABCD0000u);
    // Taken after the presets, so that they don't count as changes made by the initialiser.
    const auto before = Snapshot();
    Build(addr::DataTables7_Init08);
    // Filler, hook, the builder and its 33 copies, then 35 copies (item 0 goes a byte at a time).
    ASSERT_EQ(Calls().size(), 1u + 1 + 33 + 35);
    for (uint32_t j = 0; j < 33; ++j) {
      EXPECT_EQ(U32(In(kBlocksTable) + 4 * j), In(0x84AD2550u + 10 * j)) << j;
      // The builder's copies are Calls()[2] to Calls()[34], with the source in r4. Sources are 12
      // bytes apart, but the 10-byte blocks are packed without gaps in the pool.
      EXPECT_EQ(Calls()[2 + j].r4(), In(0x820D9DC4u - 12 * j)) << j;
      ExpectCopied(0x84AD2550u + 10 * j, 0x820D9DC4u - 12 * j, 10);
    }
    for (uint32_t k = 0; k < 36; ++k) EXPECT_EQ(U32(In(kTable) + 4 * k), In(Item(k))) << k;
    // Offsets count from the list that holds them: 0x84AD2380 + 0x42 is item 3.
    EXPECT_EQ(U16(In(Item(0))), 0x0042u);
    for (uint32_t i = 0; i < 16; ++i) {
      // From item 1 at 0x84AD2382, 0x4C reaches item 4 and the last entry item 19; from item 2 at
      // 0x84AD23A2, 0xEC reaches item 20 and the last entry item 35. With item 0's single entry
      // that makes 33 records.
      EXPECT_EQ(U16(In(Item(1)) + 2 * i), 0x004C + 12 * i) << i;
      EXPECT_EQ(U16(In(Item(2)) + 2 * i), 0x00EC + 12 * i) << i;
    }
    EXPECT_EQ(Bytes(In(Item(1)), 32), Bytes(In(0x84AD26C0u), 32));
    EXPECT_EQ(Bytes(In(Item(2)), 32), Bytes(In(0x84AD26A0u), 32));
    for (uint32_t k = 3; k < 36; ++k) {
      EXPECT_EQ(Longs3(In(Item(k))), (std::vector<uint32_t>{0x00010000u + k, In(0x84AD2550u + 10 * (k - 3)),
                                                             In(Item(k))}))
          << k;
    }
    // Items 0 to 31 use up all the bits of the first word; items 32 to 35 take the low four of the
    // second.
    EXPECT_EQ(U32(In(kGuard1)), 0xFFFFFFFFu);
    EXPECT_EQ(U32(In(kGuard2)), 0xABCD000Fu);
    const auto changes = ChangesOutside(before, {{0x83B5224Cu, 0x83B52360u},
                                                 {0x84AD2380u, 0x84AD254Eu},
                                                 {0x84AD2550u, 0x84AD269Au},
                                                 {0x84AD269Cu, 0x84AD26E2u},
                                                 {0x84AD26E4u, 0x84AD26E8u}});
    bool records_only_past_given = true;
    for (const auto& c : changes) {
      // The staged records are left out of the ranges above, so their changes arrive here. Only
      // bytes 4 to 11 of a record may change, as the first four were given. An address below the
      // records wraps to a huge unsigned value and fails the bound.
      const uint32_t at = c.address - In(0x83B52360u);
      records_only_past_given = records_only_past_given && at < 33 * 12 && at % 12 >= 4;
    }
    EXPECT_TRUE(records_only_past_given) << DescribeChanges(changes);
  }
}

TEST_F(EighthInitialiserTest, RecordWhoseBitIsSetReachesItsItemUnbuilt) {
  Prepare();
  const std::vector<uint8_t> given = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  PutBytes(Template(3), given);
  PutBytes(Template(35), given);
  // Bit 3 stands for item 3, so its staged bytes must reach the item unchanged.
  PutU32(kGuard1, 0x8u);
  PutU32(kGuard2, 0x4u);  // item 34's bit
  Build(addr::DataTables7_Init08);
  EXPECT_EQ(Bytes(Item(3), 12), given);
  // Item 35 has bit 3 of the second word, which is clear, so its record is built and the given
  // last long is replaced by the item's own address.
  EXPECT_EQ(U32(Item(35) + 8), Item(35));
  EXPECT_EQ(U32(kGuard2), 0xFu);
}

}  // namespace
}  // namespace seventh_test
