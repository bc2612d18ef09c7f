// The 230-byte cell-block table on synthetic memory, in both images: its labels (stored by its filler, stood
// in for here), both offset tables, every block copied from its own source, the guard bits, the calls in
// order and nothing written outside the table.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/data_tables/group4/routines.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace cell_block_table230_test {

using pugil::testing::DescribeChanges;
using pugil::testing::ImageScope;
using data_tables_test::ExpectedCopy;
using data_tables_test::In;

constexpr uint32_t kLabels = 0x83B3EEBCu;
constexpr uint32_t kImage = 0x84A5ABB8u;
constexpr uint32_t kSize = 64 + 34 * 230;
constexpr uint32_t kStaging0 = 0x84A5CAA4u, kStaging1 = 0x84A5CA84u, kGuard = 0x84A5CAC4u;

// The blocks' sources, as the table gives them (image B: the Title Update's own list).
uint32_t Source(uint32_t k, bool b) {
  if (k == 2) return b ? 0x820BCCA8u : 0x820BCAD8u;
  if (k == 3) return b ? 0x820A7AA8u : 0x820A7918u;
  return (b ? 0x820BCBC0u : 0x820BC9F0u) - 232 * (k - 4);
}

uint32_t Item(uint32_t k) { return k < 2 ? kImage + 32 * k : kImage + 64 + 230 * (k - 2); }

class CellBlockTable230Test : public data_tables_test::BuilderTest {
 protected:
  void SetUp() override {
    BuilderTest::SetUp();
    // The synthetic Title Update keeps the label filler 0x758 above its release place.
    static const guest::CodeRelocation kFiller[] = {
        {guest::addr::PaletteBlocksB_FillPointers, guest::addr::PaletteBlocksB_FillPointers + 4, 0x758}};
    guest::SetCodeRelocations({kFiller, 1});
  }
  void Prepare(bool b) {
    ClearCalls();
    InstallTable(guest::routine_lists::data_tables_group4);
    Install(guest::addr_b::CellBlockTable230_Build, &guest::CellBlockTable230_Build);
    // The label filler stores the two offset tables' and the 34 blocks' addresses.
    Stub(In(guest::addr::PaletteBlocksB_FillPointers), [](vela::PPCContext&, uint8_t* m) {
      for (uint32_t k = 0; k < 36; ++k) vela::Store32(m, In(kLabels) + 4 * k, In(Item(k)));
    });
    StubServices(guest::addr::DataInitHookPoint, guest::addr::Console_memcpy);
    for (uint32_t k = 2; k < 36; ++k) PatternAt(Source(k, b), 230);
  }
};

TEST_F(CellBlockTable230Test, BuildsBothOffsetTablesAndCopiesEveryBlock) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    ImageScope scope(image);
    const bool b = image != guest::Image::Base013;
    SCOPED_TRACE(b ? "image B" : "image A");
    Prepare(b);
    const auto before = Snapshot();
    CallGuest(b ? guest::addr_b::CellBlockTable230_Build : guest::addr::CellBlockTable230_Build);
    // Index j names blocks 4 + 2j and 5 + 2j, each table measured from its own item.
    for (uint32_t j = 0; j < 16; ++j) {
      EXPECT_EQ(U16(In(kImage) + 2 * j), 0x020C + 460 * j) << j;
      EXPECT_EQ(U16(In(kImage) + 32 + 2 * j), 0x02D2 + 460 * j) << j;
      EXPECT_EQ(Item(0) + U16(In(kImage) + 2 * j), Item(4 + 2 * j)) << j;
      EXPECT_EQ(Item(1) + U16(In(kImage) + 32 + 2 * j), Item(5 + 2 * j)) << j;
    }
    EXPECT_EQ(U16(In(kImage) + 62), 0x1DC6u);
    EXPECT_EQ(U32(In(kGuard)), 3u);
    // The filler, one hook-point call, then the two tables and the 34 blocks in item order.
    ASSERT_GE(Calls().size(), 2u);
    EXPECT_EQ(Calls()[0].target, In(guest::addr::PaletteBlocksB_FillPointers));
    EXPECT_EQ(Calls()[1].target, In(guest::addr::DataInitHookPoint));
    std::vector<ExpectedCopy> copies = {{Item(0), In(kStaging0), 32}, {Item(1), In(kStaging1), 32}};
    for (uint32_t k = 2; k < 36; ++k) copies.push_back({Item(k), Source(k, b), 230});
    ExpectCopies(2, guest::addr::Console_memcpy, copies);
    ExpectPatternCopied(std::vector<ExpectedCopy>(copies.begin() + 2, copies.end()));
    EXPECT_EQ(Item(35) + 230, kImage + kSize);
    const auto changes = ChangesOutside(before, {{In(kLabels), 144}, {In(kImage), kSize}, {In(kStaging1), 68}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

// The select screen's lookup: with the choice flag set index j takes block 4 + 2j through the first table,
// with it clear block 5 + 2j, the block after it. A second run leaves the table as it was.
TEST_F(CellBlockTable230Test, IndexesLeadToNeighbouringBlocks) {
  Prepare(false);
  CallGuest(guest::addr::CellBlockTable230_Build);
  const auto block = [this](bool choice, uint32_t j) {
    const uint32_t table = U32(kLabels + (choice ? 0 : 4));
    return table + uint32_t(int32_t(int16_t(U16(table + 2 * j))));
  };
  for (uint32_t j = 0; j < 16; ++j) {
    EXPECT_EQ(block(true, j), Item(4 + 2 * j)) << j;
    EXPECT_EQ(block(false, j), block(true, j) + 230) << j;
  }
  const auto image = Bytes(kImage, kSize);
  PutU16(kStaging0, 0xBEEF);  // a guarded section that ran again would overwrite this
  CallGuest(guest::addr::CellBlockTable230_Build);
  EXPECT_EQ(U16(kImage), 0xBEEFu);
  PutU16(kStaging0, 0x020C);
  CallGuest(guest::addr::CellBlockTable230_Build);
  EXPECT_EQ(Bytes(kImage, kSize), image);
}

}  // namespace cell_block_table230_test
