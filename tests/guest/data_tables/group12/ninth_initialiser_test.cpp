// The ninth initialiser: two offset lists and ten items of `AnimFrameEx` frames over six small block pools.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/data_tables/group12/seventh_group_test_support.h"

namespace seventh_test {
namespace {

// Checks an initialiser that runs six small pool builders and then copies twelve items: two lists
// of distances and ten sequences of 8-byte frames. `kPairs` describes the pools and `Rows` the
// items, and the test walks the recorded calls in order against both. The frames refer to a pool
// by its table number, so the order of `kPairs` is part of the expectation. The guard word starts
// with unrelated bits set, which must survive.
constexpr uint32_t kTable = 0x83B5252Cu;
constexpr uint32_t kGuard = 0x84AD2DD8u;
// Block pointer tables 1 to 6, their pools, block counts and lengths, first sources and steps.
constexpr uint32_t kPairs[6][6] = {
    {0x83B524ECu, 0x84AD2AB8u, 3, 258, 0x820D9FE0u, 264}, {0x83B524F8u, 0x84AD2A58u, 3, 30, 0x820DA124u, 32},
    {0x83B52504u, 0x84AD28C0u, 3, 134, 0x820DA258u, 136}, {0x83B52510u, 0x84AD27D0u, 3, 78, 0x820DA380u, 80},
    {0x83B5251Cu, 0x84AD27BCu, 2, 10, 0x820DA3DCu, 12},   {0x83B52524u, 0x84AD27ACu, 2, 8, 0x820DA3F0u, 8}};

// Frames are 8 bytes here, a word and a block pointer, so item 6 takes 4 * 8 + 4 = 36 bytes.
// Distances count from the list that holds them: the closing 0xAC reaches item 10 from list 0 but
// item 11 from list 1, which lies 12 bytes further on.
const std::vector<SetRow>& Rows() {
  static const std::vector<SetRow> rows = {
      {0, 0x84AD26E8u, 12, 0x84AD2DCCu, true, {2, 4, 6, 7, 8, 10}, {0x18, 0x34, 0x50, 0x74, 0x98, 0xAC}, 0, 0, {}, -1},
      {1, 0x84AD26F4u, 12, 0x84AD2DC0u, true, {2, 4, 6, 7, 8, 11}, {0x0C, 0x28, 0x44, 0x68, 0x8C, 0xAC}, 0, 0, {}, -1},
      {2, 0x84AD2700u, 16, 0x83B525F8u, false, {}, {}, 1, 0, {{8, 0, 1, 1}}, -1},
      {3, 0x84AD2710u, 12, 0x83B525ECu, false, {}, {}, 1, 2, {}, 3},
      {4, 0x84AD271Cu, 16, 0x83B525DCu, false, {}, {}, 2, 0, {{8, 0, 2, 1}}, -1},
      {5, 0x84AD272Cu, 12, 0x83B525D0u, false, {}, {}, 2, 2, {}, 5},
      {6, 0x84AD2738u, 36, 0x83B525ACu, false, {}, {}, 3, 0, {{8, 0, 3, 1}, {0x32, 0, 3, 2}, {8, 0x8000, 3, 1}}, 6},
      {7, 0x84AD275Cu, 36, 0x83B52588u, false, {}, {}, 4, 0, {{8, 0, 4, 1}, {0x32, 0, 4, 2}, {8, 0x8000, 4, 1}}, 7},
      {8, 0x84AD2780u, 8, 0x83B52580u, false, {}, {}, 5, 0, {}, -1},
      {9, 0x84AD2788u, 12, 0x83B52574u, false, {}, {}, 5, 1, {}, 9},
      {10, 0x84AD2794u, 12, 0x83B52568u, false, {}, {}, 6, 0, {}, 10},
      {11, 0x84AD27A0u, 12, 0x83B5255Cu, false, {}, {}, 6, 1, {}, 11},
  };
  return rows;
}

class NinthInitialiserTest : public SeventhGroupTest {};

TEST_F(NinthInitialiserTest, BuildsListsAndFramesOverSixBlockPools) {
  Prepare();
  const uint32_t builders[6] = {addr::DataTables7_Init09_Build1, addr::DataTables7_Init09_Build2,
                                addr::DataTables7_Init09_Build3, addr::DataTables7_Init09_Build4,
                                addr::DataTables7_Init09_Build5, addr::DataTables7_Init09_Build6};
  vela::PPCFunc* const bodies[6] = {&guest::DataTables7_Init09_Build1, &guest::DataTables7_Init09_Build2,
                                    &guest::DataTables7_Init09_Build3, &guest::DataTables7_Init09_Build4,
                                    &guest::DataTables7_Init09_Build5, &guest::DataTables7_Init09_Build6};
  // The builders still run their real bodies; recording them makes their calls visible between the
  // copies.
  for (uint32_t n = 0; n < 6; ++n) Record(builders[n], bodies[n]);
  PutScriptHeads(Rows());
  // These bits lie above the twelve item bits, so the final 0x00F0FFF shows that the build adds
  // its bits and does not overwrite the word.
  PutU32(kGuard, 0x00F0000u);
  const auto before = Snapshot();
  Build(addr::DataTables7_Init09);
  // Hook, then each builder followed by its copies, then twelve item copies.
  ASSERT_EQ(Calls().size(), 1u + 6 + 16 + 12);
  // Call 0 is the hook. The index then moves on past a builder and its two or three copies, so a
  // missing or extra copy puts the later checks out of step.
  size_t call = 1;
  for (uint32_t n = 0; n < 6; ++n) {
    const auto& p = kPairs[n];
    EXPECT_EQ(Calls()[call++].target, builders[n]) << n;
    for (uint32_t j = 0; j < p[2]; ++j, ++call) {
      EXPECT_EQ(U32(p[0] + 4 * j), p[1] + p[3] * j) << n << " " << j;
      EXPECT_EQ(Calls()[call].r3(), p[1] + p[3] * j) << n << " " << j;
      // Sources go down while destinations go up, and the step can exceed the length: block 1 of
      // pool 1 is 258 bytes from 0x820D9FE0 - 264 = 0x820D9ED8.
      EXPECT_EQ(Calls()[call].r4(), p[4] - p[5] * j) << n << " " << j;
      EXPECT_EQ(Calls()[call].r5(), p[3]) << n << " " << j;
      ExpectCopied(p[1] + p[3] * j, p[4] - p[5] * j, p[3]);
    }
  }
  // The item table takes index 0, so table numbers 1 to 6 in the rows select the matching entry of
  // `kPairs`.
  std::vector<uint32_t> tables = {kTable};
  for (const auto& p : kPairs) tables.push_back(p[0]);
  ExpectSet(kTable, Rows(), tables, 8);
  // Item 6 from its second word on, since the first was seeded. Block 1 of pool 3 is 0x84AD28C0 +
  // 134 = 0x84AD2946, and it is shown twice; the last word links back to the item itself.
  const std::vector<uint32_t> item6 = {0x84AD28C0u, 0x00080000u, 0x84AD2946u, 0x00320000u, 0x84AD29CCu,
                                       0x00088000u, 0x84AD2946u, 0x84AD2738u};
  for (uint32_t i = 0; i < item6.size(); ++i) EXPECT_EQ(U32(0x84AD2738u + 4 + 4 * i), item6[i]) << i;
  EXPECT_EQ(U32(kGuard), 0x00F0FFFu);
  const auto changes = ChangesOutside(before, {{0x83B524ECu, 0x83B5255Cu},
                                               {0x84AD26E8u, 0x84AD28BAu},
                                               {0x84AD28C0u, 0x84AD2A52u},
                                               {0x84AD2A58u, 0x84AD2AB2u},
                                               {0x84AD2AB8u, 0x84AD2DBEu},
                                               {0x84AD2DC0u, 0x84AD2DDCu}});
  bool records_only_past_given = true;
  for (const auto& c : changes) {
    bool past_given = false;
    for (const auto& r : Rows()) {
      // Staged sequences may change only after their first word. For item 11, staged at 0x83B5255C
      // with 12 bytes, that means from 0x83B52560 to 0x83B52567.
      past_given = past_given || (!r.list && c.address >= r.staged + 4 && c.address < r.staged + r.size);
    }
    records_only_past_given = records_only_past_given && past_given;
  }
  EXPECT_TRUE(records_only_past_given) << DescribeChanges(changes);
}

}  // namespace
}  // namespace seventh_test
