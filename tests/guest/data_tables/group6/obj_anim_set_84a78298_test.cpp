// The object animation set at 0x84A78298 and its 40 frame data blocks, built on synthetic read-only data and
// data section.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/data_tables/group6/routines.h"
#include "tests/guest/data_tables/group6/set_test_support.h"

namespace {

using pugil::testing::DescribeChanges;
using data_tables_test::ExpectedCopy;
using data_tables_test::RecordRow;
using data_tables_test::SetRow;
namespace addr = guest::addr;

// The order is the block's index in the table at kBlockTable. Blocks 7 and 15 are two-byte pairs
// from one shared source, and the size 2 is what marks them as filled without a memcpy call.
// Blocks 25 and 27 also share a source, but each is copied to its own place.
const std::vector<RecordRow> kBlocks = {
    {0x84A78438u, 40, 0x820D7CF4u, 0},
    {0x84A78460u, 40, 0x820D7CCCu, 0},
    {0x84A78488u, 40, 0x820D5E54u, 0},
    {0x84A784B0u, 40, 0x820CCCE0u, 0},
    {0x84A784D8u, 40, 0x820CCCB8u, 0},
    {0x84A78500u, 62, 0x820CCC78u, 0},
    {0x84A7853Eu, 62, 0x820CCC38u, 0},
    {0x84A7857Cu, 2, 0x820BCE48u, 0},
    {0x84A7857Eu, 14, 0x820D5E44u, 0},
    {0x84A7858Cu, 18, 0x820D5E30u, 0},
    {0x84A7859Eu, 24, 0x820CCC20u, 0},
    {0x84A785B6u, 18, 0x820CE93Cu, 0},
    {0x84A785C8u, 24, 0x820D5E18u, 0},
    {0x84A785E0u, 24, 0x820CE924u, 0},
    {0x84A785F8u, 24, 0x820CE90Cu, 0},
    {0x84A78610u, 2, 0x820BCE48u, 0},
    {0x84A78612u, 14, 0x820CCC10u, 0},
    {0x84A78620u, 18, 0x820D5E04u, 0},
    {0x84A78632u, 24, 0x820D7CB4u, 0},
    {0x84A7864Au, 18, 0x820CE8F8u, 0},
    {0x84A7865Cu, 24, 0x820D5DECu, 0},
    {0x84A78674u, 24, 0x820D5DD4u, 0},
    {0x84A7868Cu, 24, 0x820CE8E0u, 0},
    {0x84A786A4u, 20, 0x820CE8CCu, 0},
    {0x84A786B8u, 12, 0x820CE8C0u, 0},
    {0x84A786C4u, 12, 0x820CCC04u, 0},
    {0x84A786D0u, 12, 0x820CCBF8u, 0},
    {0x84A786DCu, 12, 0x820CCC04u, 0},
    {0x84A786E8u, 12, 0x820CCBECu, 0},
    {0x84A786F4u, 12, 0x820D5DC8u, 0},
    {0x84A78700u, 12, 0x820CE8B4u, 0},
    {0x84A7870Cu, 12, 0x820D5DC8u, 0},
    {0x84A78718u, 12, 0x820CE8A8u, 0},
    {0x84A78724u, 12, 0x820CE89Cu, 0},
    {0x84A78730u, 12, 0x820CE890u, 0},
    {0x84A7873Cu, 12, 0x820CE89Cu, 0},
    {0x84A78748u, 12, 0x820CCBE0u, 0},
    {0x84A78754u, 12, 0x820D5DBCu, 0},
    {0x84A78760u, 12, 0x820D7CA8u, 0},
    {0x84A7876Cu, 12, 0x820CE884u, 0},
};

// List offsets count from the list itself: 0x84A78298 + 0x006A is 0x84A78302, item 2. Each script
// has one more frame than its column shows, as the first is given by the block index before it.
// Item 1 therefore has four 24-byte frames and a 4-byte close, 100 bytes, and uses blocks 24 to
// 27.
const std::vector<SetRow> kItems = {
    {0, 0x84A78298u, 6, 0x84A78778u, true, {1, 2, 3}, {0x0006, 0x006A, 0x00CE}, 0, 0, {}, -1},
    {1, 0x84A7829Eu, 100, 0x83B445B8u, false, {}, {}, 1, 24, {{7, 0x0000, 1, 25}, {7, 0x0000, 1, 26}, {7, 0x8000, 1, 27}}, 1},
    {2, 0x84A78302u, 100, 0x83B44550u, false, {}, {}, 1, 28, {{7, 0x0000, 1, 29}, {7, 0x0000, 1, 30}, {7, 0x8000, 1, 31}}, 2},
    {3, 0x84A78366u, 100, 0x83B444E8u, false, {}, {}, 1, 32, {{7, 0x0000, 1, 33}, {7, 0x0000, 1, 34}, {7, 0x8000, 1, 35}}, 3},
    {4, 0x84A783CAu, 52, 0x83B444B0u, false, {}, {}, 1, 36, {{10, 0x8000, 1, 37}}, 4},
    {5, 0x84A783FEu, 52, 0x83B4447Cu, false, {}, {}, 1, 38, {{10, 0x8000, 1, 39}}, 5},
};

// Six entries end at 0x83B4447C, the staged address of item 5.
constexpr uint32_t kSetTable = 0x83B44464u;
// Forty entries end at kSetTable.
constexpr uint32_t kBlockTable = 0x83B443C4u;

class ObjAnimSet84A78298Test : public data_tables_test::Group6Test {
 protected:
  void SetUp() override {
    Group6Test::SetUp();
    PutScriptHeads(kItems);
  }
  // Expected copies in order: the blocks, then the items from their staged addresses.
  static std::vector<ExpectedCopy> Copies() {
    std::vector<ExpectedCopy> out;
    for (const RecordRow& b : kBlocks) {
      // Keeps the two pairs out of the expected calls; the byte comparison in the test covers them
      // instead.
      if (b.size != 2) out.push_back({b.address, b.source, b.size});
    }
    AddStagedCopies(out, kItems);
    return out;
  }
};

TEST_F(ObjAnimSet84A78298Test, OneCallFillsTheBlocksAndStagesTheListAndScripts) {
  const auto before = Snapshot();
  Build(addr::ObjAnimSet84A78298_Build);
  ExpectCopies(1, Copies());
  for (size_t i = 0; i < kBlocks.size(); ++i) {
    EXPECT_EQ(U32(kBlockTable + 4 * uint32_t(i)), kBlocks[i].address) << i;
    // Compares contents and not only pointers, which is the one check here on the pairs at blocks
    // 7 and 15.
    EXPECT_EQ(Bytes(kBlocks[i].address, kBlocks[i].size), Bytes(kBlocks[i].source, kBlocks[i].size)) << i;
  }
  // The last block ends where the staged list starts.
  EXPECT_EQ(kBlocks.back().address + kBlocks.back().size, 0x84A78778u);
  ExpectSet(kSetTable, kItems, {kSetTable, kBlockTable}, 24);
  // 24-byte frames: 16 zero bytes behind every block pointer.
  for (const SetRow& r : kItems) {
    // A list holds 16-bit offsets, so the frame layout does not apply to it.
    if (r.list) continue;
    // The bound is inclusive because the first frame is not in the column: item 1 has three listed
    // frames and f runs from 0 to 3. Adding 8 steps over the frame's first word and its block
    // pointer, leaving 16 of the 24 bytes.
    for (uint32_t f = 0; f <= r.frames.size(); ++f) EXPECT_EQ(Bytes(r.address + 24 * f + 8, 16), std::vector<uint8_t>(16, 0));
  }
  // Six set bits for six items.
  EXPECT_EQ(U32(0x84A78780u), 0x3Fu);
  const auto changes = ChangesOutsideA(before, {{kBlockTable, 0x83B4461Cu}, {0x84A78298u, 0x84A78784u}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);

  const auto pool = Bytes(0x84A78298u, 0x84A78784u - 0x84A78298u);
  // Clears the block pointer in item 1's first frame and the start of block 0, so an unchanged
  // pool at the end proves that both were written again.
  PutU32(0x84A7829Eu + 4, 0);
  PutU16(0x84A78438u, 0);
  ClearCalls();
  const auto second = Snapshot();
  Build(addr::ObjAnimSet84A78298_Build);
  ExpectCopies(1, Copies());
  for (const auto& c : second.Changes()) {
    // Staged scripts lie in this range and the staged list in the next one; the second call must
    // leave both alone, although it repeats all the copies.
    EXPECT_FALSE(c.address >= 0x83B4447Cu && c.address < 0x83B4461Cu) << std::hex << c.address;
    EXPECT_FALSE(c.address >= 0x84A78778u && c.address < 0x84A78784u) << std::hex << c.address;
  }
  EXPECT_EQ(Bytes(0x84A78298u, 0x84A78784u - 0x84A78298u), pool);
}

}  // namespace
