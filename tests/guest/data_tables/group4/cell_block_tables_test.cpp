// The two cell-block tables on synthetic memory: their labels, both offset tables, every block copied from
// its own source (the 230-byte table in both images), the guard bits, the calls in order and nothing written
// outside the tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "guest/data_tables/group4/routines.h"
#include "tests/guest/data_tables/table_test_support.h"

namespace cell_block_tables_test {

using pugil::testing::DescribeChanges;
using pugil::testing::ImageScope;
using table_test::Copy;
using table_test::In;

struct Table {
  std::string name;
  uint32_t build, build_b, fill, fill_b;
  vela::PPCFunc* build_fn;
  vela::PPCFunc* fill_fn;
  uint32_t labels, image, length, staging0, staging1, guard;
  uint16_t first0, first1, step;  // the offset tables' first entries and their step
};

const Table kTables[2] = {
    {"230-byte", guest::addr::CellBlockTable230_Build, guest::addr_b::CellBlockTable230_Build,
     guest::addr::CellBlockTable230_FillLabels, guest::addr_b::CellBlockTable230_FillLabels,
     &guest::CellBlockTable230_Build, &guest::CellBlockTable230_FillLabels, 0x83B3EEBCu, 0x84A5ABB8u, 230,
     0x84A5CAA4u, 0x84A5CA84u, 0x84A5CAC4u, 0x020C, 0x02D2, 460},
    {"202-byte", guest::addr::CellBlockTable202_Build, guest::addr_b::CellBlockTable202_Build,
     guest::addr::CellBlockTable202_FillLabels, guest::addr_b::CellBlockTable202_FillLabels,
     &guest::CellBlockTable202_Build, &guest::CellBlockTable202_FillLabels, 0x83B3EE2Cu, 0x84A59060u, 202,
     0x84A5AB94u, 0x84A5AB74u, 0x84A5ABB4u, 0x01D4, 0x027E, 404},
};

// The blocks' sources, as the tables give them (image B: the 230-byte table's own list).
uint32_t Source(const Table& t, uint32_t k, bool b) {
  if (t.length == 202) return 0x820BAD08u - 208 * (k - 2);
  if (k == 2) return b ? 0x820BCCA8u : 0x820BCAD8u;
  if (k == 3) return b ? 0x820A7AA8u : 0x820A7918u;
  return (b ? 0x820BCBC0u : 0x820BC9F0u) - 232 * (k - 4);
}

class CellBlockTablesTest : public table_test::TableTest {
 protected:
  void Prepare(const Table& t, bool b) {
    ClearCalls();
    Install(b ? t.build_b : t.build, t.build_fn);
    StubAsItself(b ? t.fill_b : t.fill, t.fill_fn);
    StubServices(guest::addr::DataInitHookPoint, guest::addr::Console_memcpy);
    for (uint32_t k = 2; k < 36; ++k) PatternAt(Source(t, k, b), t.length);
  }
  void Check(const Table& t, bool b) {
    const auto before = Snapshot();
    CallGuest(b ? t.build_b : t.build);
    const uint32_t size = 64 + 34 * t.length;
    // Labels: the two offset tables, then the blocks back to back.
    std::vector<uint32_t> labels = {In(t.image), In(t.image + 32)};
    for (uint32_t k = 2; k < 36; ++k) labels.push_back(In(t.image + 64 + t.length * (k - 2)));
    EXPECT_EQ(Longs(In(t.labels), 36), labels);
    // Index j names blocks 4 + 2j and 5 + 2j, each table measured from its own item.
    for (uint32_t j = 0; j < 16; ++j) {
      EXPECT_EQ(U16(In(t.image) + 2 * j), t.first0 + t.step * j) << j;
      EXPECT_EQ(U16(In(t.image + 32) + 2 * j), t.first1 + t.step * j) << j;
      EXPECT_EQ(labels[0] + U16(In(t.image) + 2 * j), labels[4 + 2 * j]) << j;
      EXPECT_EQ(labels[1] + U16(In(t.image + 32) + 2 * j), labels[5 + 2 * j]) << j;
    }
    EXPECT_EQ(U32(In(t.guard)), 3u);
    ASSERT_GE(Calls().size(), 2u);
    EXPECT_EQ(Calls()[0].target, b ? t.fill_b : t.fill);
    EXPECT_EQ(Calls()[1].target, In(guest::addr::DataInitHookPoint));
    std::vector<Copy> copies = {{t.image, In(t.staging0), 32}, {t.image + 32, In(t.staging1), 32}};
    for (uint32_t k = 2; k < 36; ++k) copies.push_back({t.image + 64 + t.length * (k - 2), Source(t, k, b), t.length});
    ExpectCopies(2, guest::addr::Console_memcpy, copies);
    ExpectPatternCopied(std::vector<Copy>(copies.begin() + 2, copies.end()));
    const auto changes = ChangesOutside(before, {{In(t.labels), 144},
                                                 {In(t.image), size},
                                                 {In(t.staging1), 64},
                                                 {In(t.guard), 4}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
};

TEST_F(CellBlockTablesTest, BuildersLabelIndexAndCopyEveryBlock) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    ImageScope scope(image);
    const bool b = image != guest::Image::Base013;
    SCOPED_TRACE(b ? "image B" : "image A");
    Prepare(kTables[0], b);
    Check(kTables[0], b);
  }
  // The 202-byte table's Title Update sources are not known here: it is checked in the release image.
  SCOPED_TRACE(kTables[1].name);
  Prepare(kTables[1], false);
  Check(kTables[1], false);
  EXPECT_EQ(U32(0x83B3EEB8u), 0x84A5AAAAu);
}

// The select screen's lookup: with the choice flag set index j takes block 4 + 2j through the first table,
// with it clear block 5 + 2j, the block after it; the last entry of the second table is 0x1DC6.
TEST_F(CellBlockTablesTest, IndexesLeadToNeighbouringBlocks) {
  const Table& t = kTables[0];
  Prepare(t, false);
  CallGuest(t.build);
  const auto block = [this, &t](bool choice, uint32_t j) {
    const uint32_t table = U32(t.labels + (choice ? 0 : 4));
    return table + uint32_t(int32_t(int16_t(U16(table + 2 * j))));
  };
  for (uint32_t j = 0; j < 16; ++j) {
    EXPECT_EQ(block(true, j), U32(t.labels + 4 * (4 + 2 * j))) << j;
    EXPECT_EQ(block(false, j), block(true, j) + 230) << j;
  }
  EXPECT_EQ(U16(t.image + 32 + 30), 0x1DC6u);
  EXPECT_EQ(U32(0x83B3EF48u), 0x84A5C99Eu);
  // A second run leaves the table as it was.
  const auto image = Bytes(t.image, 64 + 34 * 230);
  CallGuest(t.build);
  EXPECT_EQ(Bytes(t.image, 64 + 34 * 230), image);
}

}  // namespace cell_block_tables_test
