// The twelfth initialiser: a five-frame `AnimFrameEx` record whose table entries lie one byte below their items.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/data_tables/group12/seventh_group_test_support.h"

namespace seventh_test {
namespace {

constexpr uint32_t kTable = 0x83B53804u;
constexpr uint32_t kPool = 0x84AD9068u;
// The record follows the seven table entries, 0x83B53804 + 28. The pool holds 2 + 44 + 5 * 774 =
// 3916 bytes and ends at the guard word.
constexpr uint32_t kRecord = 0x83B53820u;
constexpr uint32_t kGuard = 0x84AD9FB4u;

class TwelfthInitialiserTest : public SeventhGroupTest {};

TEST_F(TwelfthInitialiserTest, BuildsItsRecordAndCopiesItsBlocksInEitherImage) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    ImageScope scope(image);
    const bool b = image != guest::Image::Base013;
    SCOPED_TRACE(b ? "image B" : "image A");
    Prepare();
    // The initialiser leaves this first word as loaded, so the test supplies it, and the change
    // ranges below start at `kRecord + 4`.
    PutU32(In(kRecord), 0x00040001u);
    const auto before = Snapshot();
    Build(addr::DataTables7_Init12);
    EXPECT_EQ(Table(kTable, 7), InImage({0x84AD9068u, 0x84AD9069u, 0x84AD9095u, 0x84AD939Bu, 0x84AD96A1u,
                                         0x84AD99A7u, 0x84AD9CADu}));
    // Item 0 by two byte copies, then six copies: the record and the five blocks.
    std::vector<ExpectedCopy> copies = {{kPool + 2, kRecord, 44}};
    // The destinations rise by 774 while the sources fall by 776, so neither address can be worked
    // out from the other by a fixed shift.
    for (uint32_t i = 0; i < 5; ++i) copies.push_back({kPool + 46 + 774 * i, 0x820DC6A8u - 776 * i, 774});
    ExpectCopies(2, copies);
    if (b) {
      EXPECT_EQ(Calls()[3].r4(), 0x820DC348u);
      EXPECT_EQ(Bytes(In(kPool), 2), Bytes(0x820DCA68u, 2));
    } else {
      EXPECT_EQ(Bytes(kPool, 2), Bytes(0x820BCE48u, 2));
    }
    const uint32_t r = In(kRecord);
    EXPECT_EQ(U32(r), 0x00040001u);
    // The pointers hold the table's values, one byte below the blocks: the first block is copied
    // to 0x84AD9096, but the record names 0x84AD9095.
    EXPECT_EQ(U32(r + 4), In(0x84AD9095u));
    // Frames are 8 bytes apart, a word and then a pointer, and the continue address follows the
    // fifth frame at 40.
    for (const uint32_t at : {8u, 16u, 24u}) EXPECT_EQ(U32(r + at), 0x00060000u) << at;
    EXPECT_EQ(U32(r + 32), 0x00068000u);
    EXPECT_EQ(U32(r + 12), In(0x84AD939Bu));
    EXPECT_EQ(U32(r + 36), In(0x84AD9CADu));
    EXPECT_EQ(U32(r + 40), In(0x84AD9069u));
    EXPECT_EQ(U32(In(kGuard)), 1u);
    const auto changes = ChangesOutside(before, {{kTable, kRecord}, {kRecord + 4, kRecord + 44},
                                                 {kPool, kPool + 3916}, {kGuard, kGuard + 4}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

TEST_F(TwelfthInitialiserTest, GuardBitSetKeepsTheRecordAndTheGuardWord) {
  Prepare();
  // Bit 0 marks the record as built. The extra high bit would reveal a plain store of 1 to the
  // guard word.
  PutU32(kGuard, 0x80000001u);
  PutU32(kRecord + 4, 0xDEADBEEFu);
  Build(addr::DataTables7_Init12);
  EXPECT_EQ(U32(kGuard), 0x80000001u);
  EXPECT_EQ(U32(kRecord + 4), 0xDEADBEEFu);
  // The copy to the pool is not guarded, so the staging area's altered word arrives there
  // unchanged.
  EXPECT_EQ(U32(kPool + 2 + 4), 0xDEADBEEFu);
  EXPECT_EQ(Bytes(kPool + 2, 44), Bytes(kRecord, 44));
}

}  // namespace
}  // namespace seventh_test
