// The object animation set at 0x84A74E58 and its 13 frame data blocks, built on synthetic read-only data and
// data section.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/data_tables/group6/routines.h"
#include "tests/guest/data_tables/group6/set_test_support.h"

namespace {

using pugil::testing::DescribeChanges;
using data_tables_test::ExpectedCopy;
using data_tables_test::SetRow;
namespace addr = guest::addr;

// Lists the 13 block copies in block order: destination, source, size. Destinations pack upward
// while sources step downward with padding, 0x60 for 90 bytes and 0x10 for 14. The two runs join
// without a gap, as 0x84A74FC0 + 6 * 90 is 0x84A751DC.
std::vector<ExpectedCopy> BlockCopies() {
  std::vector<ExpectedCopy> out;
  for (uint32_t r = 0; r < 6; ++r) out.push_back({0x84A74FC0u + 90 * r, 0x820CCFB8u - 0x60 * r, 90});
  for (uint32_t r = 6; r < 13; ++r) out.push_back({0x84A751DCu + 14 * (r - 6), 0x820CCDC8u - 0x10 * (r - 6), 14});
  return out;
}

// Row 0 has six frames of 24 bytes and a four-byte continue address, 148 bytes in all. Row 1 is a
// list whose offsets count from its own address: 0x84A74EEC + 0x10 is script 2, which its last
// entry reuses.
std::vector<SetRow> Items() {
  std::vector<SetRow> rows = {
      {0, 0x84A74E58u, 148, 0x83B42B68u, false, {}, {}, 1, 0, {{8, 0, 1, 1}, {8, 0, 1, 2}, {8, 0, 1, 3}, {8, 0, 1, 4}, {8, 0x8000, 1, 5}}, 0},
      {1, 0x84A74EECu, 16, 0x84A75240u, true, {2, 3, 4, 5, 6, 7, 8, 2}, {0x0010, 0x002C, 0x0048, 0x0064, 0x0080, 0x009C, 0x00B8, 0x0010}, 0, 0, {}, -1},
  };
  const uint32_t addresses[] = {0x84A74EFCu, 0x84A74F18u, 0x84A74F34u, 0x84A74F50u, 0x84A74F6Cu, 0x84A74F88u, 0x84A74FA4u};
  const uint32_t templates[] = {0x83B42B4Cu, 0x83B42B30u, 0x83B42B14u, 0x83B42AF8u, 0x83B42ADCu, 0x83B42AC0u, 0x83B42AA4u};
  // Each script is one 24-byte frame plus a continue address back to itself. Scripts 2 to 8 take
  // blocks 6 to 12, hence k + 4.
  for (uint32_t k = 2; k <= 8; ++k) rows.push_back({k, addresses[k - 2], 28, templates[k - 2], false, {}, {}, 1, k + 4, {}, int(k)});
  return rows;
}

constexpr uint32_t kSetTable = 0x83B42A80u;
constexpr uint32_t kDataTable = 0x83B42A4Cu;

class ObjAnimSet84A74E58Test : public data_tables_test::Group6Test {
 protected:
  void SetUp() override {
    Group6Test::SetUp();
    PutScriptHeads(Items());
    // The data section holds other bytes behind each template's first four; the builder writes zeros there.
    for (uint32_t a = 0x83B42AA4u; a < 0x83B42BFCu; ++a) {
      if (U8(a) == 0) PutU8(a, 0xA5);
    }
    // The filler also replaced any zero byte inside the heads, so they are written once more.
    PutScriptHeads(Items());
  }
  static std::vector<ExpectedCopy> Copies() {
    auto out = BlockCopies();
    AddStagedCopies(out, Items());
    return out;
  }
};

TEST_F(ObjAnimSet84A74E58Test, OneCallCopiesTheBlocksAndStagesTheListAndScripts) {
  const auto before = Snapshot();
  Build(addr::ObjAnimSet84A74E58_Build);
  ExpectCopies(1, Copies());
  const auto blocks = BlockCopies();
  for (size_t i = 0; i < blocks.size(); ++i) EXPECT_EQ(U32(kDataTable + 4 * uint32_t(i)), blocks[i].destination) << i;
  EXPECT_EQ(blocks[5].destination, 0x84A75182u);
  EXPECT_EQ(blocks[12].destination, 0x84A75230u);
  EXPECT_EQ(blocks[12].destination + 14, 0x84A7523Eu);
  const auto items = Items();
  ExpectSet(kSetTable, items, {kSetTable, kDataTable}, 24);
  for (const SetRow& r : items) {
    if (r.list) continue;
    // Sixteen zero bytes follow the first eight of each frame. The bound is inclusive because the
    // first frame is not counted in r.frames.
    for (uint32_t f = 0; f <= r.frames.size(); ++f) EXPECT_EQ(Bytes(r.address + 24 * f + 8, 16), std::vector<uint8_t>(16, 0));
  }
  // One bit for each of the nine items.
  EXPECT_EQ(U32(0x84A75250u), 0x1FFu);
  EXPECT_EQ(U32(kStackTop - 128), kStackTop);
  // Two nested stack frames, of 128 and 144 bytes, each hold the address of the frame above in
  // their lowest word.
  EXPECT_EQ(U32(kStackTop - 128 - 144), kStackTop - 128);
  const auto changes = ChangesOutsideA(before, {{kDataTable, 0x83B42BFCu}, {0x84A74E58u, 0x84A75254u}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);

  const auto pool = Bytes(0x84A74E58u, 0x84A75254u - 0x84A74E58u);
  PutU32(0x84A74E58u + 4, 0);
  PutU16(0x84A74FC0u, 0);
  ClearCalls();
  // Taken after the damage, so the repairs count as changes, and none may fall in the staged
  // scripts, the list source or the guard word.
  const auto second = Snapshot();
  Build(addr::ObjAnimSet84A74E58_Build);
  ExpectCopies(1, Copies());
  for (const auto& c : second.Changes()) {
    EXPECT_FALSE(c.address >= 0x83B42AA4u && c.address < 0x83B42BFCu) << std::hex << c.address;
    EXPECT_FALSE(c.address >= 0x84A75240u && c.address < 0x84A75254u) << std::hex << c.address;
  }
  EXPECT_EQ(Bytes(0x84A74E58u, 0x84A75254u - 0x84A74E58u), pool);
}

TEST(ObjAnimSet84A74E58Image, TitleUpdateSourcesLie0x2D0Higher) {
  pugil::testing::ImageScope scope(guest::Image::TitleUpdate023);
  for (const ExpectedCopy& c : BlockCopies()) {
    EXPECT_EQ(guest::GA(c.source), c.source + 0x2D0);
    // Checking the last byte as well shows that the shift holds across the whole block.
    EXPECT_EQ(guest::GA(c.source + c.size - 1), c.source + c.size - 1 + 0x2D0);
  }
  EXPECT_EQ(guest::GA(0x84A75250u), 0x84A75770u);
}

}  // namespace
