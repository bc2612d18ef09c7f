// The 17 frame data sets: their fillers, the block layout they share, and a member run on a synthetic list of
// block sources.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "guest/data_tables/group5/frame_data_sets.h"
#include "guest/data_tables/group5/routines.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace {

using guest::kFrameDataSetBlocks;
using guest::kFrameDataSetMembers;
using pugil::testing::DescribeChanges;
using data_tables_test::ExpectedCopy;
namespace addr = guest::addr;

// Checks three layers of the frame data sets against each other: the computed block layout, the
// fillers that turn the layout into pointer tables, and the full run that also copies the block
// contents. The layout is checked first by plain arithmetic; the later tests then use its offsets
// and sizes to work out the expected pointers and copies. SetUp must come before a filler or
// member runs, because it installs the group 5 routines and prepares the copy routine whose calls
// are compared. Each member has its own table and pool, while the layout is common to them.
class FrameDataSetsTest : public data_tables_test::StartupTablesTest {
 protected:
  void SetUp() override {
    StartupTablesTest::SetUp();
    InstallTable(guest::routine_lists::data_tables_group5);
    Prepare(addr::DataInitHookPoint, addr::DebugOutputSink, addr::Console_memcpy);
  }

  // A source list as the executable might give it: the telling sources where known, the others 4-byte
  // aligned places of the read-only data, two blocks sharing a source.
  static std::array<uint32_t, kFrameDataSetBlocks> Sources() {
    std::array<uint32_t, kFrameDataSetBlocks> s{};
    // Steps of 0xC8 (200) bytes keep the generated sources 4-byte aligned and apart from each
    // other: the blocks without a known source are at most 106 bytes long.
    for (uint32_t i = 0; i < kFrameDataSetBlocks; ++i) s[i] = 0x820BD000u + 0xC8u * i;
    const std::map<uint32_t, uint32_t> known = {{1, 0x820D5240u},   {2, 0x820E0028u},   {251, 0x820DE79Cu},
                                                {252, 0x820D5604u}, {424, 0x820D3870u}, {425, 0x820DB6F0u},
                                                {465, 0x820DE648u}, {505, 0x820DE2A8u}};
    // Runs after the loop above so that the known addresses replace the generated ones.
    for (const auto& [block, source] : known) s[block] = source;
    // Blocks 3 and 4 are both 34 bytes long, so one source must give two equal copies in the pool.
    s[4] = s[3];
    return s;
  }

  // Calls the host function directly with a chosen source list, so the stack pointer and return
  // address that it expects are set by hand first. Both must hold the same values afterwards. The
  // index counts from 0: index 0 is the member that other comments call member 1.
  void RunMember(uint32_t member, const std::array<uint32_t, kFrameDataSetBlocks>& sources) {
    ctx().r1.u64 = kStackTop;
    ctx().lr = kTestReturn;
    guest::FrameDataSet_Run(ctx(), base(), kFrameDataSetMembers[member], sources);
    EXPECT_EQ(ctx().r1.u64, kStackTop);
    EXPECT_EQ(ctx().lr, kTestReturn);
  }
};

TEST_F(FrameDataSetsTest, BlockLayoutIsTheOneOfEveryMember) {
  std::map<uint32_t, uint32_t> counts;
  // Running sum of the sizes. It proves that blocks lie back to back without padding, and after
  // the loop it holds the pool size that the last range below needs.
  uint32_t offset = 0;
  for (uint32_t i = 0; i < kFrameDataSetBlocks; ++i) {
    EXPECT_EQ(guest::FrameDataSet_BlockOffset(i), offset) << i;
    ++counts[guest::FrameDataSet_BlockSize(i)];
    offset += guest::FrameDataSet_BlockSize(i);
  }
  EXPECT_EQ(offset, guest::kFrameDataSetPoolBytes);
  // Size in bytes to number of blocks. The counts add up to 506, and comparing whole maps also
  // fails on a size that is not listed.
  const std::map<uint32_t, uint32_t> expected = {
      {2, 4},   {12, 79}, {14, 29}, {16, 17}, {18, 38}, {20, 3}, {22, 5},  {24, 4},  {26, 26}, {28, 3},
      {30, 2},  {32, 4},  {34, 157}, {36, 3}, {38, 25}, {40, 5}, {42, 69}, {44, 2},  {46, 9},  {50, 9},
      {90, 1},  {94, 1},  {96, 1},  {102, 1}, {104, 6}, {106, 1}, {122, 1}, {202, 1}};
  EXPECT_EQ(counts, expected);
  // These four are the only 2-byte blocks, which a member stores inline instead of through the
  // copy routine.
  for (const uint32_t pair : {0u, 359u, 446u, 464u}) EXPECT_EQ(guest::FrameDataSet_BlockSize(pair), 2u) << pair;
  // The telling rows and the ranges that the parents use.
  const std::map<uint32_t, std::pair<uint32_t, uint32_t>> rows = {
      {1, {2, 34}},          {2, {36, 34}},         {251, {9226, 34}},    {252, {9260, 18}},
      {424, {12638, 122}},   {425, {12760, 202}},   {465, {13642, 104}},  {505, {15388, 26}}};
  for (const auto& [block, row] : rows) {
    EXPECT_EQ(guest::FrameDataSet_BlockOffset(block), row.first) << block;
    EXPECT_EQ(guest::FrameDataSet_BlockSize(block), row.second) << block;
  }
  const uint32_t ranges[][3] = {{0, 251, 9260},    {252, 286, 694},  {287, 310, 664}, {311, 351, 894},
                                {352, 358, 118},   {359, 371, 184},  {372, 402, 450}, {403, 414, 144},
                                {415, 422, 136},   {423, 424, 216},  {425, 425, 202}, {426, 445, 408},
                                {446, 463, 270},   {464, 474, 1020}, {475, 481, 84},  {482, 505, 670}};
  for (const auto& r : ranges) {
    // A range ends where the next block starts. Block 505 has no successor, so the last range ends
    // at the pool size: 15414 - 14744 = 670.
    const uint32_t end = r[1] + 1 < kFrameDataSetBlocks ? guest::FrameDataSet_BlockOffset(r[1] + 1) : offset;
    EXPECT_EQ(end - guest::FrameDataSet_BlockOffset(r[0]), r[2]) << r[0];
  }
  // Every member's parent uses one of these ranges; the parents of members 8 and 11 the same one.
  EXPECT_EQ(kFrameDataSetMembers[7].first_used, kFrameDataSetMembers[10].first_used);
  EXPECT_EQ(kFrameDataSetMembers[0].first_used, 0u);
  EXPECT_EQ(kFrameDataSetMembers[0].last_used, 251u);
}

TEST_F(FrameDataSetsTest, EveryFillerStoresItsOwnPoolsBlocks) {
  for (uint32_t m = 0; m < 17; ++m) {
    const guest::FrameDataSetMember& member = kFrameDataSetMembers[m];
    const auto before = Snapshot();
    CallGuest(member.filler);
    const auto table = Table(member.table, kFrameDataSetBlocks);
    for (uint32_t i = 0; i < kFrameDataSetBlocks; ++i) {
      // Stops at the first wrong entry, since one wrong size would shift all the pointers after
      // it.
      ASSERT_EQ(table[i], member.pool + guest::FrameDataSet_BlockOffset(i)) << m << " " << i;
    }
    EXPECT_EQ(member.pool % 4, 0u) << m;
    // The table takes 506 pointers of 4 bytes, 2024 bytes in all. The pool is left out of the
    // permitted range, so a filler that wrote block contents would fail here.
    const auto changes = ChangesOutsideA(before, {{member.table, member.table + 2024}});
    EXPECT_TRUE(changes.empty()) << m << DescribeChanges(changes);
  }
  EXPECT_TRUE(Calls().empty());
  // Member 1's telling entries.
  EXPECT_EQ(U32(0x83B3EF50u), 0x84A5EA98u);
  // Blocks 0 and 1 are 2 and 34 bytes long, so entries 1 and 2 lie 2 and 36 bytes into the pool.
  EXPECT_EQ(U32(0x83B3EF54u), 0x84A5EA9Au);
  EXPECT_EQ(U32(0x83B3EF58u), 0x84A5EABCu);
  EXPECT_EQ(U32(0x83B3EF50u + 4 * 505), 0x84A626B4u);
  // The last block starts at offset 15388 and is 26 bytes long, which ends the pool at 15414
  // bytes.
  EXPECT_EQ(0x84A626B4u + 26, 0x84A5EA98u + guest::kFrameDataSetPoolBytes);
}

TEST_F(FrameDataSetsTest, MemberCopiesEveryBlockInOrderAndThePairsInline) {
  const auto sources = Sources();
  const guest::FrameDataSetMember& member = kFrameDataSetMembers[0];
  const auto before = Snapshot();
  RunMember(0, sources);
  std::vector<ExpectedCopy> copies;
  for (uint32_t i = 0; i < kFrameDataSetBlocks; ++i) {
    const uint32_t at = member.pool + guest::FrameDataSet_BlockOffset(i);
    const uint32_t size = guest::FrameDataSet_BlockSize(i);
    // A pair takes its bytes from the common pair source, whatever the list holds for that index,
    // and must not appear among the recorded copies.
    if (size == 2) {
      EXPECT_EQ(Bytes(at, 2), Bytes(guest::kFrameDataSetPairSource, 2)) << i;
      continue;
    }
    copies.push_back({at, sources[i], size});
  }
  // 506 blocks less the four inline pairs.
  EXPECT_EQ(copies.size(), 502u);
  ExpectCopies(0, copies);
  EXPECT_EQ(Bytes(member.pool + 70, 34), Bytes(member.pool + 104, 34));  // blocks 3 and 4 share a source
  const auto changes = ChangesOutsideA(before, {{member.table, member.table + 2024},
                                               {member.pool, member.pool + guest::kFrameDataSetPoolBytes}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);

  // A second call restores changed blocks and ends as the first.
  const auto first = Bytes(member.pool, guest::kFrameDataSetPoolBytes);
  // The two changes cover both ways of filling: offset 0 is an inline pair, and the four bytes
  // before offset 11630 are the end of block 358, which is copied.
  PutU16(member.pool, 0xFFFF);
  PutU32(member.pool + 11630 - 4, 0);
  RunMember(0, sources);
  EXPECT_EQ(Bytes(member.pool, guest::kFrameDataSetPoolBytes), first);
}

TEST_F(FrameDataSetsTest, TwoMembersHoldTheSamePoolAtTheirOwnAddresses) {
  const auto sources = Sources();
  RunMember(0, sources);
  RunMember(1, sources);
  const guest::FrameDataSetMember& one = kFrameDataSetMembers[0];
  const guest::FrameDataSetMember& two = kFrameDataSetMembers[1];
  EXPECT_EQ(Bytes(one.pool, guest::kFrameDataSetPoolBytes), Bytes(two.pool, guest::kFrameDataSetPoolBytes));
  for (uint32_t i = 0; i < kFrameDataSetBlocks; ++i) {
    // Compares distances instead of addresses: an entry's offset into its pool must be the same
    // for both members.
    ASSERT_EQ(U32(two.table + 4 * i) - U32(one.table + 4 * i), two.pool - one.pool) << i;
  }
  // Blocks 373 and 375 are filled although no parent refers to them.
  EXPECT_EQ(Bytes(two.pool + guest::FrameDataSet_BlockOffset(373), 12), Bytes(sources[373], 12));
  EXPECT_EQ(Bytes(two.pool + guest::FrameDataSet_BlockOffset(375), 12), Bytes(sources[375], 12));
}

}  // namespace
