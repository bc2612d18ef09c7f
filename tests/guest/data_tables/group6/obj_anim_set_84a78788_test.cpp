// The object animation set at 0x84A78788 and its twelve frame data blocks, built on synthetic read-only data
// and data section; the blocks in both images.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/data_tables/group6/routines.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace {

using pugil::testing::DescribeChanges;
using data_tables_test::ExpectedCopy;
using pugil::testing::ImageScope;
using data_tables_test::SetRow;
namespace addr = guest::addr;
namespace addr_b = guest::addr_b;

// Ten blocks of 12 bytes, then one of 84 and one of 58. The first ten end at 0x84A789F8 + 120 =
// 0x84A78A70, which is where the 84-byte block starts. Index i is also the block's entry in
// kDataTable.
std::vector<ExpectedCopy> BlockCopies() {
  const uint32_t sources[12] = {0x820CEA08u, 0x820CCB68u, 0x820CE9FCu, 0x820CE9F0u, 0x820CE9FCu, 0x820CE9E4u,
                                0x820CCB5Cu, 0x820CCB50u, 0x820CCB5Cu, 0x820CCB44u, 0x820CE990u, 0x820CE950u};
  std::vector<ExpectedCopy> out;
  for (uint32_t i = 0; i < 10; ++i) out.push_back({0x84A789F8u + 12 * i, sources[i], 12});
  out.push_back({0x84A78A70u, sources[10], 84});
  out.push_back({0x84A78AC4u, sources[11], 58});
  return out;
}

// Item 1 and item 4 have no closing word. Item 4's frames are added after the table: its first
// frame shows block 2, and the thirteen added below make fourteen, 14 * 24 = 336 bytes.
std::vector<SetRow> Items() {
  std::vector<SetRow> rows = {
      {0, 0x84A78788u, 6, 0x84A78B00u, true, {1, 3, 4}, {6, 0x9A, 0xFE}, 0, 0, {}, -1},
      {1, 0x84A7878Eu, 48, 0x83B4489Cu, false, {}, {}, 1, 0, {{32, 0, 1, 1}}, -1},
      {2, 0x84A787BEu, 100, 0x83B44838u, false, {}, {}, 1, 2, {{6, 0, 1, 3}, {6, 0, 1, 4}, {6, 0x8000, 1, 5}}, 2},
      {3, 0x84A78822u, 100, 0x83B447D0u, false, {}, {}, 1, 6, {{8, 0, 1, 7}, {8, 0, 1, 8}, {8, 0x8000, 1, 9}}, 3},
      {4, 0x84A78886u, 336, 0x83B44680u, false, {}, {}, 1, 2, {}, -1},
      {5, 0x84A789D6u, 28, 0x83B44664u, false, {}, {}, 1, 0, {}, 5},
  };
  // Together with the first frame's block 2, these eleven give the run 2, 3, 4, 5 three times
  // over. The two longer frames that follow use blocks 1 and 0.
  const uint32_t eleven[11] = {3, 4, 5, 2, 3, 4, 5, 2, 3, 4, 5};
  for (const uint32_t b : eleven) rows[4].frames.push_back({6, 0, 1, b});
  rows[4].frames.push_back({32, 0, 1, 1});
  rows[4].frames.push_back({48, 0, 1, 0});
  return rows;
}

constexpr uint32_t kSetTable = 0x83B4464Cu;
constexpr uint32_t kDataTable = 0x83B4461Cu;

class ObjAnimSet84A78788Test : public data_tables_test::StartupTablesTest {
 protected:
  // Must be called inside the image's scope and before any build. In the base image the whole
  // routine table is installed; in the other one only the two block routines are, so the set's own
  // builder can be run here just for the base image.
  void Prepare(guest::Image image) {
    if (image == guest::Image::Base013) {
      InstallTable(guest::routine_lists::data_tables_group6);
    } else {
      Install(addr_b::FrameData84A789F8_Build, &guest::FrameData84A789F8_Build);
      Install(addr_b::FrameData84A789F8_FillPointers, &guest::FrameData84A789F8_FillPointers);
    }
    StartupTablesTest::Prepare(addr::DataInitHookPoint, addr::DebugOutputSink, addr::Console_memcpy);
    PutScriptHeads(Items());
  }
  // Blocks come first, then the items in index order from their staged addresses.
  static std::vector<ExpectedCopy> Copies() {
    auto out = BlockCopies();
    for (const SetRow& r : Items()) out.push_back({r.address, r.staged, r.size});
    return out;
  }
};

TEST_F(ObjAnimSet84A78788Test, FrameDataBlocksInBothImages) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    ImageScope scope(image);
    Prepare(image);
    // Drops whatever was recorded during preparation, so that the call count below covers the
    // block builder alone.
    ClearCalls();
    const auto before = Snapshot();
    Build(addr::FrameData84A789F8_Build);
    const auto copies = BlockCopies();
    const auto calls = Calls();
    // Stops the test on a wrong count, since the loop indexes the calls by the expected length.
    ASSERT_EQ(calls.size(), copies.size());
    for (size_t i = 0; i < copies.size(); ++i) {
      // memcpy receives its destination in r3 and its size in r5 under the PowerPC calling
      // convention. In() gives the address that belongs to the current image.
      EXPECT_EQ(calls[i].r3(), In(copies[i].destination)) << i;
      EXPECT_EQ(calls[i].r5(), copies[i].size) << i;
      EXPECT_EQ(U32(In(kDataTable) + 4 * uint32_t(i)), In(copies[i].destination)) << i;
    }
    EXPECT_EQ(U32(In(kDataTable) + 4 * 11), In(0x84A78AC4u));
    // The twelve table entries take 48 bytes, and the last block ends at 0x84A78AC4 + 58 =
    // 0x84A78AFE.
    const auto changes = ChangesOutsideA(before, {{kDataTable, kDataTable + 48}, {0x84A789F8u, 0x84A78AFEu}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

TEST_F(ObjAnimSet84A78788Test, OneCallCopiesTheBlocksAndStagesTheListAndSequences) {
  Prepare(guest::Image::Base013);
  const auto before = Snapshot();
  Build(addr::ObjAnimSet84A78788_Build);
  ExpectCopies(1, Copies());
  const auto items = Items();
  ExpectSet(kSetTable, items, {kSetTable, kDataTable}, 24);
  // Six set bits for six items.
  EXPECT_EQ(U32(0x84A78B08u), 0x3Fu);
  EXPECT_EQ(items[1].address + 48, items[2].address);  // A1 runs on into A2
  EXPECT_EQ(items[4].address + 336, items[5].address);  // A4 into A5
  const auto changes = ChangesOutsideA(before, {{kDataTable, 0x83B448CCu}, {0x84A78788u, 0x84A78B0Cu}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);

  const auto pool = Bytes(0x84A78788u, 0x84A78B0Cu - 0x84A78788u);
  // Clears item 1's first block pointer and the start of block 0; the second build must restore
  // them from the staged script and the block source.
  PutU32(0x84A7878Eu + 4, 0);
  PutU16(0x84A789F8u, 0);
  ClearCalls();
  const auto second = Snapshot();
  Build(addr::ObjAnimSet84A78788_Build);
  ExpectCopies(1, Copies());
  for (const auto& c : second.Changes()) {
    // These bounds cover the staged scripts, and the next line the staged list and the word after
    // it. Both have to survive the second call unwritten.
    EXPECT_FALSE(c.address >= 0x83B44664u && c.address < 0x83B448CCu) << std::hex << c.address;
    EXPECT_FALSE(c.address >= 0x84A78B00u && c.address < 0x84A78B0Cu) << std::hex << c.address;
  }
  EXPECT_EQ(Bytes(0x84A78788u, 0x84A78B0Cu - 0x84A78788u), pool);
}

}  // namespace
