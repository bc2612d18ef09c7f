// The tenth initialiser: two animation lists and 44 `AnimFrame` runs over seven block pools, 46 guard bits over
// two guard words.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/data_tables/group12/seventh_group_test_support.h"

namespace seventh_test {
namespace {

// The seven builder tables lie back to back just below this one: the last starts at 0x83B526F4
// with two entries, so it ends at 0x83B526FC, where these 46 entries begin.
constexpr uint32_t kTable = 0x83B526FCu;
constexpr uint32_t kGuard1 = 0x84AD511Cu;
// This word follows the first builder's pool directly, 0x84AD3CD8 + 5100 = 0x84AD50C4. The staged
// copies of the two lists fill the space from here to the other guard word.
constexpr uint32_t kGuard2 = 0x84AD50C4u;
// Builder tables, pools, block counts and bytes in all.
constexpr uint32_t kPools[7][4] = {{0x83B52608u, 0x84AD3CD8u, 16, 5100}, {0x83B52648u, 0x84AD3A70u, 5, 616},
                                   {0x83B5265Cu, 0x84AD39A0u, 4, 204},   {0x83B5266Cu, 0x84AD3770u, 7, 554},
                                   {0x83B52688u, 0x84AD3678u, 4, 244},   {0x83B52698u, 0x84AD34C8u, 23, 430},
                                   {0x83B526F4u, 0x84AD3390u, 2, 308}};

// Gives the address of item k. The items are packed, but the first eight differ in size because
// their runs hold different numbers of frames. Items 8 to 24 are 28 bytes each, so item 24 is at
// 0x84AD3118 and ends at 0x84AD3134, where the 40-byte second list, item 25, begins.
uint32_t Item(uint32_t k) {
  constexpr uint32_t kFirst[8] = {0x84AD2DE0u, 0x84AD2E0Cu, 0x84AD2E54u, 0x84AD2E88u,
                                  0x84AD2EA0u, 0x84AD2EBCu, 0x84AD2F08u, 0x84AD2F24u};
  return k < 8 ? kFirst[k] : k < 25 ? 0x84AD2F58u + 28 * (k - 8) : k == 25 ? 0x84AD3134u : 0x84AD315Cu + 28 * (k - 26);
}
// Gives the staging address of run k; these addresses fall as k rises. Items 0 and 25 are lists
// and have no entry here: k = 25 wraps round to 0x83B529E4, which is run 24's address, so callers
// have to skip it.
uint32_t Template(uint32_t k) {
  constexpr uint32_t kFirst[8] = {0, 0x83B52CC8u, 0x83B52C90u, 0x83B52C78u, 0x83B52C5Cu, 0x83B52C10u, 0x83B52BF4u,
                                  0x83B52BC0u};
  return k < 8 ? kFirst[k] : k < 25 ? 0x83B52BA4u - 28 * (k - 8) : 0x83B529C8u - 28 * (k - 26);
}

class TenthInitialiserTest : public SeventhGroupTest {};

TEST_F(TenthInitialiserTest, BuildsBothListsAndEveryRun) {
  Prepare();
  const uint32_t builders[7] = {addr::DataTables7_Init10_Build1, addr::DataTables7_Init10_Build2,
                                addr::DataTables7_Init10_Build3, addr::DataTables7_Init10_Build4,
                                addr::DataTables7_Init10_Build5, addr::DataTables7_Init10_Build6,
                                addr::DataTables7_Init10_Build7};
  vela::PPCFunc* const bodies[7] = {&guest::DataTables7_Init10_Build1, &guest::DataTables7_Init10_Build2,
                                    &guest::DataTables7_Init10_Build3, &guest::DataTables7_Init10_Build4,
                                    &guest::DataTables7_Init10_Build5, &guest::DataTables7_Init10_Build6,
                                    &guest::DataTables7_Init10_Build7};
  for (uint32_t n = 0; n < 7; ++n) Record(builders[n], bodies[n]);
  // A different first word in each run's staging area shows later that the initialiser keeps the
  // loaded word and that no two runs are swapped. The seeds go in before the snapshot, so they do
  // not count as changes.
  for (uint32_t k = 1; k < 46; ++k) {
    if (k != 25) PutU32(Template(k), 0x00050000u + k);
  }
  const auto before = Snapshot();
  Build(addr::DataTables7_Init10);
  // Three hook calls, each builder with its copies (61 blocks), then 46 item copies.
  ASSERT_EQ(Calls().size(), 3u + 7 + 61 + 46);
  // The index walks the recorded calls in step with the pools and stops at 3 + 7 + 61 = 71, the
  // first item copy. The later checks rely on that value, with item k's copy at `call + k`.
  size_t call = 3;
  for (uint32_t n = 0; n < 7; ++n) {
    const auto& p = kPools[n];
    EXPECT_EQ(Calls()[call++].target, builders[n]) << n;
    uint32_t at = p[1];
    for (uint32_t j = 0; j < p[2]; ++j, ++call) {
      EXPECT_EQ(U32(p[0] + 4 * j), at) << n << " " << j;
      EXPECT_EQ(Calls()[call].r3(), at) << n << " " << j;
      ExpectCopied(at, Calls()[call].r4(), Calls()[call].r5());
      at += Calls()[call].r5();
    }
    EXPECT_EQ(at, p[1] + p[3]) << n;
  }
  EXPECT_EQ(Calls()[3 + 1].r4(), 0x820DAC30u);
  EXPECT_EQ(Calls()[3 + 1 + 15].r4(), 0x820DA3F8u);
  for (uint32_t k = 0; k < 46; ++k) {
    EXPECT_EQ(U32(kTable + 4 * k), Item(k)) << k;
    EXPECT_EQ(Calls()[call + k].r3(), Item(k)) << k;
  }
  EXPECT_EQ(Item(45) + 28, 0x84AD338Cu);
  // List 1: items 1, 3 and 5 to 24; list 2: items 26 to 45 from item 25.
  const std::vector<uint16_t> list1_head = {0x002C, 0x00A8, 0x00DC, 0x0128, 0x0144};
  // Each list entry is a 16-bit offset from the list's own start. For example, 0x84AD2DE0 + 0x00A8
  // = 0x84AD2E88, which is item 3.
  for (uint32_t n = 0; n < 22; ++n) {
    const uint16_t expected = n < 5 ? list1_head[n] : uint16_t(0x0178 + 0x1C * (n - 5));
    EXPECT_EQ(U16(Item(0) + 2 * n), expected) << n;
  }
  for (uint32_t n = 0; n < 20; ++n) EXPECT_EQ(U16(Item(25) + 2 * n), 0x0028 + 0x1C * n) << n;
  EXPECT_EQ(Bytes(Item(0), 44), Bytes(0x84AD50F0u, 44));
  EXPECT_EQ(Bytes(Item(25), 40), Bytes(0x84AD50C8u, 40));
  // The runs: item 1's three frames with no continue address, item 2 after it, block 3 of builder 3 twice.
  const uint32_t b3 = 0x84AD39A0u;
  // Frames lie 24 bytes apart, with the block pointer 4 bytes into each, so offsets 24 and 48
  // start the second and third frames.
  EXPECT_EQ(U32(Item(1)), 0x00050001u);
  EXPECT_EQ(U32(Item(1) + 4), b3);
  EXPECT_EQ(U32(Item(1) + 24), 0x00080000u);
  EXPECT_EQ(U32(Item(1) + 28), b3 + 66);
  EXPECT_EQ(U32(Item(1) + 48), 0x00800000u);
  EXPECT_EQ(U32(Item(1) + 52), b3 + 66 + 46 + 46);
  EXPECT_EQ(U32(Item(2) + 4), U32(Item(1) + 52));
  EXPECT_EQ(U32(Item(2) + 24), 0x00028000u);
  EXPECT_EQ(U32(Item(2) + 48), Item(2));
  EXPECT_EQ(U32(Item(3) + 4), 0x84AD3678u);
  // Item 3 is one 24-byte frame without a continue address, so it runs straight on into item 4.
  EXPECT_EQ(Item(3) + 24, Item(4));
  EXPECT_EQ(U32(Item(7) + 24), 0x00048000u);
  EXPECT_EQ(U32(Item(7) + 28), 0x84AD3678u + 80 + 108 + 28);
  EXPECT_EQ(U32(Item(11) + 4), 0x84AD3390u);
  EXPECT_EQ(U32(Item(17) + 4), 0x84AD3390u + 154);
  EXPECT_EQ(U32(Item(14) + 4), U32(0x83B526E8u));
  for (uint32_t k = 26; k <= 45; ++k) EXPECT_EQ(U32(Item(k) + 4), U32(0x83B52698u + 4 * (k - 26))) << k;
  for (uint32_t k = 1; k < 46; ++k) {
    if (k == 25) continue;
    const uint32_t length = Calls()[call + k].r5();
    EXPECT_EQ(Calls()[call + k].r4(), Template(k)) << k;
    EXPECT_EQ(Bytes(Item(k), length), Bytes(Template(k), length)) << k;
    EXPECT_EQ(U32(Item(k)), 0x00050000u + k) << k;
    // The last word of a run is its continue address, and these runs loop to their own start.
    // Items 1 and 3 have no such word.
    if (k != 1 && k != 3) EXPECT_EQ(U32(Item(k) + length - 4), Item(k)) << k;
    // The bound takes whole frames and so leaves out a trailing continue address: a length of 52
    // gives f = 0 and 24.
    for (uint32_t f = 0; f + 24 <= length; f += 24) {
      EXPECT_EQ(Bytes(Item(k) + f + 8, 16), std::vector<uint8_t>(16, 0)) << k << " " << f;
    }
  }
  EXPECT_EQ(U32(kGuard1), 0xFFFFFFFFu);
  EXPECT_EQ(U32(kGuard2), 0x3FFFu);
  // Tables and records, the pools, scratch areas and guard words; nothing between the pools.
  const auto changes = ChangesOutside(before, {{0x83B52608u, 0x83B527B4u},
                                               {0x83B527B4u, 0x83B52CC4u},
                                               {0x83B52CCCu, 0x83B52D10u},
                                               {0x84AD2DE0u, 0x84AD338Cu},
                                               {0x84AD3390u, 0x84AD34C4u},
                                               {0x84AD34C8u, 0x84AD3676u},
                                               {0x84AD3678u, 0x84AD376Cu},
                                               {0x84AD3770u, 0x84AD399Au},
                                               {0x84AD39A0u, 0x84AD3A6Cu},
                                               {0x84AD3A70u, 0x84AD3CD8u},
                                               {0x84AD3CD8u, 0x84AD5120u}});
  // The ranges leave out the word at 0x83B52CC8, so a write that altered run 1's seeded first word
  // would show up here.
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

}  // namespace
}  // namespace seventh_test
