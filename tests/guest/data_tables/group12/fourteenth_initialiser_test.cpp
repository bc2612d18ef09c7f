// The fourteenth initialiser: a block list, two sequence tables, eighteen one-frame loops and 24 blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/data_tables/group12/seventh_group_test_support.h"

namespace seventh_test {
namespace {

// Runs the fourteenth initialiser in both images and compares the guest memory it leaves with a
// layout worked out here. `Item` and `Template` give the final and staged places of the records,
// and the expected copies, pointer table and links are built from them. The first word of a staged
// record is seeded before the snapshot, because the build must carry it over unchanged. A second
// test starts with one guard bit set, which skips the staging of that item but not its copy.
constexpr uint32_t kTable = 0x83B54350u;
constexpr uint32_t kGuard = 0x84ADE718u;
// Destination, length and source. The blocks lie end to end: 0x84ADE190 + 46 gives the next one,
// 0x84ADE1BE.
constexpr uint32_t kBlocks[24][3] = {
    {0x84ADE190u, 46, 0x820DD300u}, {0x84ADE1BEu, 56, 0x820DD2C8u}, {0x84ADE1F6u, 58, 0x820DD28Cu},
    {0x84ADE230u, 68, 0x820DD248u}, {0x84ADE274u, 46, 0x820DD218u}, {0x84ADE2A2u, 56, 0x820DD1E0u},
    {0x84ADE2DAu, 58, 0x820DD1A4u}, {0x84ADE314u, 68, 0x820DD160u}, {0x84ADE358u, 44, 0x820DD134u},
    {0x84ADE384u, 50, 0x820DD100u}, {0x84ADE3B6u, 36, 0x820DD0DCu}, {0x84ADE3DAu, 50, 0x820DD0A8u},
    {0x84ADE40Cu, 50, 0x820DD074u}, {0x84ADE43Eu, 50, 0x820DD040u}, {0x84ADE470u, 52, 0x820DD00Cu},
    {0x84ADE4A4u, 52, 0x820DCFD8u}, {0x84ADE4D8u, 44, 0x820DCFACu}, {0x84ADE504u, 50, 0x820DCF78u},
    {0x84ADE536u, 36, 0x820DCF54u}, {0x84ADE55Au, 50, 0x820DCF20u}, {0x84ADE58Cu, 50, 0x820DCEECu},
    {0x84ADE5BEu, 50, 0x820DCEB8u}, {0x84ADE5F0u, 52, 0x820DCE84u}, {0x84ADE624u, 52, 0x820DCE50u}};

// Items 3 to 20 are 28-byte records and end at 0x84ADDF98 + 28 * 18 = 0x84ADE190, where block item
// 21 starts.
uint32_t Item(uint32_t k) {
  if (k < 3) return k == 0 ? 0x84ADDED8u : k == 1 ? 0x84ADDEF8u : 0x84ADDF48u;
  return k < 21 ? 0x84ADDF98u + 28 * (k - 3) : kBlocks[k - 21][0];
}
// Valid for k from 3 to 20. Staged records lie in reverse order, so `Template(20)` is 0x83B54404,
// just past the 45 pointers.
uint32_t Template(uint32_t k) { return 0x83B545E0u - 28 * (k - 3); }

class FourteenthInitialiserTest : public SeventhGroupTest {};

TEST_F(FourteenthInitialiserTest, BuildsItsTablesLoopsAndBlocksInEitherImage) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    ImageScope scope(image);
    const bool b = image != guest::Image::Base013;
    SCOPED_TRACE(b ? "image B" : "image A");
    Prepare();
    for (uint32_t k = 3; k <= 20; ++k) PutU32(In(Template(k)), 0x00060000u + k);
    const auto before = Snapshot();
    Build(addr::DataTables7_Init14);
    // Two hook calls, then 45 copies: the 21 records and the 24 blocks.
    std::vector<ExpectedCopy> copies = {
        {Item(0), 0x84ADE6F8u, 32}, {Item(1), 0x84ADE6A8u, 80}, {Item(2), 0x84ADE658u, 80}};
    for (uint32_t k = 3; k <= 20; ++k) copies.push_back({Item(k), Template(k), 28});
    for (const auto& blk : kBlocks) copies.push_back({blk[0], blk[2], blk[1]});
    ExpectCopies(2, copies);
    if (b) {
      // The shift between the images is not uniform: 0x3E0 for item 21 but 0x3E4 for item 29, so
      // one constant cannot cover the sources.
      EXPECT_EQ(Calls()[2 + 21].r4(), 0x820DD300u - 0x3E0);
      EXPECT_EQ(Calls()[2 + 29].r4(), 0x820DD134u - 0x3E4);
    }
    for (uint32_t k = 0; k < 45; ++k) EXPECT_EQ(U32(In(kTable) + 4 * k), In(Item(k))) << k;
    EXPECT_EQ(Item(44) + 52, 0x84ADE658u);
    const uint32_t list[8] = {21, 25, 23, 27, 22, 26, 24, 28};
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(U32(In(Item(0)) + 4 * i), In(Item(list[i]))) << i;
    const uint32_t values[10] = {0, 0x3000, 0x1000, 0x1000, 0x10000, 0, 0, 0, 0, 0};
    // Entries are a pointer and a value, 8 bytes together. The second table takes the item after
    // the first one's: entry 4 names item 11, then item 12.
    const uint32_t sequences[10] = {3, 5, 7, 9, 11, 3, 13, 15, 17, 19};
    for (uint32_t t = 0; t < 2; ++t) {
      for (uint32_t e = 0; e < 10; ++e) {
        EXPECT_EQ(U32(In(Item(1 + t)) + 8 * e), In(Item(sequences[e] + t))) << t << " " << e;
        EXPECT_EQ(U32(In(Item(1 + t)) + 8 * e + 4), values[e]) << t << " " << e;
      }
    }
    EXPECT_EQ(U32(In(Item(3)) + 4), b ? 0x83C98770u : 0x83C98258u);
    EXPECT_EQ(U32(In(Item(4)) + 4), b ? 0x83C98670u : 0x83C98158u);
    for (uint32_t k = 3; k <= 20; ++k) {
      const uint32_t at = In(Item(k));
      EXPECT_EQ(U32(at), 0x00060000u + k) << k;
      // Items 21 to 28 are reached through the list, so records 5 to 20 show the remaining blocks,
      // 29 to 44.
      if (k >= 5) EXPECT_EQ(U32(at + 4), In(Item(k + 24))) << k;
      std::vector<uint8_t> tail(16, 0);
      // Byte 7 of the tail makes the big-endian word at +12 equal to 200.
      tail[7] = 0xC8;
      EXPECT_EQ(Bytes(at + 8, 16), tail) << k;
      EXPECT_EQ(U32(at + 24), at) << k;
    }
    EXPECT_EQ(U32(In(kGuard)), 0x1FFFFFu);
    const auto changes = ChangesOutside(before, {{kTable, 0x83B54404u}, {0x84ADDED8u, 0x84ADE71Cu}});
    bool records_only_past_given = true;
    for (const auto& c : changes) {
      // Unsigned on purpose: an address below the staged records wraps to a huge offset and fails
      // the range test.
      const uint32_t at = c.address - In(0x83B54404u);
      records_only_past_given = records_only_past_given && at < 18 * 28 && at % 28 >= 4;
    }
    EXPECT_TRUE(records_only_past_given) << DescribeChanges(changes);
  }
}

TEST_F(FourteenthInitialiserTest, GuardBitSetKeepsTheWordRecord) {
  Prepare();
  // Bit 1 belongs to item 1, so its staged bytes are left alone and the planted word reaches the
  // item.
  PutU32(kGuard, 0x2u);
  PutU32(0x84ADE6A8u, 0x12345678u);
  Build(addr::DataTables7_Init14);
  EXPECT_EQ(U32(Item(1)), 0x12345678u);
  EXPECT_EQ(U32(Item(2)), Item(4));
  EXPECT_EQ(U32(kGuard), 0x1FFFFFu);
}

}  // namespace
}  // namespace seventh_test
