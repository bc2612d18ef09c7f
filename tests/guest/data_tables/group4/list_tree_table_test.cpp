// The list-tree table on synthetic memory, in both images: the labels of its 210 objects, the root, branch
// and list tables, every item copied from its own place (items sharing a place hold the same bytes), the
// short objects copied a byte at a time, the scratch copies and both guard words, and nothing written outside
// the labels, the image and the scratch area.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "guest/data_tables/group4/routines.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace list_tree_table_test {

using pugil::testing::DescribeChanges;
using pugil::testing::ImageScope;
using data_tables_test::In;

constexpr uint32_t kBuildB = 0x83675B88u;  // the Title Update's twin, 0x758 above
constexpr uint32_t kLabels = 0x83B416BCu;
constexpr uint32_t kImage = 0x84A628F0u;
constexpr uint32_t kImageSize = 2204;
constexpr uint32_t kScratch = 0x84A6318Cu;
constexpr uint32_t kScratchEnd = 0x84A633B8u;

// The objects' lengths in label order: the root, branch 0's table, its 18 list tables and 56 items, and so
// on for branches 1 and 2.
std::vector<uint32_t> ObjectLengths() {
  static const uint8_t kLists[3][18] = {{3, 3, 3, 4, 3, 3, 3, 3, 3, 3, 2, 3, 5, 5, 4, 3, 6, 3},
                                        {3, 3, 3, 3, 3, 3, 3, 3, 3, 3, 2, 3, 4, 3, 2, 3, 6, 3},
                                        {3, 2, 3, 3, 3, 3, 3, 3, 3, 3, 2, 3, 4, 4, 2, 3, 6, 3}};
  static const uint8_t kItems[152] = {
      8,  2,  8,  6,  10, 8,  6,  10, 10, 14, 8,  10, 6,  6,  6,  10, 8,  8,  12, 10, 8,  4,  6,  6,  6,  4,  8,  6,
      6,  6,  8,  6,  8,  4,  16, 4,  14, 4,  18, 14, 6,  6,  4,  8,  14, 4,  6,  8,  8,  6,  6,  8,  4,  6,  8,  4,
      18, 12, 16, 34, 28, 10, 6,  22, 30, 20, 10, 12, 20, 26, 18, 10, 24, 14, 10, 4,  10, 8,  6,  6,  8,  8,  8,  16,
      6,  8,  8,  4,  30, 6,  20, 4,  22, 14, 8,  6,  36, 16, 12, 10, 4,  14, 4,  4,  18, 10, 12, 32, 24, 10, 6,  22,
      30, 20, 8,  14, 20, 30, 18, 10, 24, 14, 10, 4,  10, 8,  6,  6,  10, 10, 8,  14, 6,  8,  8,  4,  36, 6,  20, 4,
      22, 16, 8,  6,  38, 16, 12, 10, 4,  18, 6,  4};
  static const uint32_t kItemCounts[3] = {56, 48, 48};
  std::vector<uint32_t> lengths = {10};
  size_t item = 0;
  for (uint32_t b = 0; b < 3; ++b) {
    lengths.push_back(36);
    for (const uint8_t entries : kLists[b]) lengths.push_back(2u * entries);
    for (uint32_t i = 0; i < kItemCounts[b]; ++i) lengths.push_back(kItems[item++]);
  }
  return lengths;
}

class ListTreeTableTest : public data_tables_test::BuilderTest {
 protected:
  void SetUp() override {
    BuilderTest::SetUp();
    // The synthetic Title Update keeps the label filler 0x758 above its release place.
    static const guest::CodeRelocation kFiller[] = {
        {guest::addr::Pool84A628F0_FillPointers, guest::addr::Pool84A628F0_FillPointers + 4, 0x758}};
    guest::SetCodeRelocations({kFiller, 1});
  }
  void Prepare(bool b) {
    ClearCalls();
    Install(b ? kBuildB : guest::addr::ListTreeTable_Build, &guest::ListTreeTable_Build);
    // The label filler stores every object's address, back to back from the image start.
    Stub(In(guest::addr::Pool84A628F0_FillPointers), [](vela::PPCContext&, uint8_t* m) {
      uint32_t at = kImage, k = 0;
      for (const uint32_t length : ObjectLengths()) {
        vela::Store32(m, In(kLabels) + 4 * k++, In(at));
        at += length;
      }
    });
    StubServices(guest::addr::DataInitHookPoint, guest::addr::Console_memcpy);
    if (b) {
      PatternAt(0x820BD388u, 0x820BDAC0u - 0x820BD388u);
    } else {
      PatternAt(0x820BD144u, 0x820BD87Cu - 0x820BD144u);
    }
  }
  uint32_t Label(uint32_t k) const { return U32(In(kLabels) + 4 * k); }
  // The label of the object that entry j of the table at label k names.
  uint32_t Named(uint32_t k, uint32_t j) const {
    const uint32_t target = Label(k) + U16(Label(k) + 2 * j);
    for (uint32_t i = 0; i < 210; ++i) {
      if (Label(i) == target) return i;
    }
    return 0xFFFF;
  }
};

TEST_F(ListTreeTableTest, BuildsTheTreeAndCopiesEveryItem) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    ImageScope scope(image);
    const bool b = image != guest::Image::Base013;
    SCOPED_TRACE(b ? "image B" : "image A");
    Prepare(b);
    const auto before = Snapshot();
    CallGuest(b ? kBuildB : guest::addr::ListTreeTable_Build);
    // Labels of the objects the tables give.
    const std::map<uint32_t, uint32_t> given = {{0, 0x84A628F0u},   {1, 0x84A628FAu},   {2, 0x84A6291Eu},
                                                {12, 0x84A6295Cu},  {19, 0x84A62994u},  {20, 0x84A6299Au},
                                                {76, 0x84A62B46u},  {77, 0x84A62B6Au},  {94, 0x84A62BD4u},
                                                {95, 0x84A62BDAu},  {134, 0x84A62DFAu}, {143, 0x84A62E64u},
                                                {144, 0x84A62E88u}, {161, 0x84A62EF2u}, {162, 0x84A62EF8u},
                                                {209, 0x84A63188u}};
    for (const auto& [k, value] : given) EXPECT_EQ(Label(k), In(value)) << "label " << k;
    EXPECT_EQ(Label(72), In(0x84A62B30u));
    // The root and the branches.
    EXPECT_EQ(ReadWords(In(kImage), 5), (std::vector<uint16_t>{0x000A, 0x0256, 0x0256, 0x0574, 0x0256}));
    EXPECT_EQ(ReadWords(Label(1), 18),
              (std::vector<uint16_t>{0x24, 0x2A, 0x30, 0x36, 0x3E, 0x44, 0x4A, 0x50, 0x56, 0x5C, 0x62, 0x66, 0x6C,
                                     0x76, 0x80, 0x88, 0x8E, 0x9A}));
    EXPECT_EQ(ReadWords(Label(76), 18),
              (std::vector<uint16_t>{0x24, 0x2A, 0x30, 0x36, 0x3C, 0x42, 0x48, 0x4E, 0x54, 0x5A, 0x60, 0x64, 0x6A,
                                     0x72, 0x78, 0x7C, 0x82, 0x8E}));
    EXPECT_EQ(ReadWords(Label(143), 18),
              (std::vector<uint16_t>{0x24, 0x2A, 0x2E, 0x34, 0x3A, 0x40, 0x46, 0x4C, 0x52, 0x58, 0x5E, 0x62, 0x68,
                                     0x70, 0x78, 0x7C, 0x82, 0x8E}));
    // List tables: what some of their entries name.
    EXPECT_EQ(ReadWords(Label(18), 6), (std::vector<uint16_t>{U16(Label(18)), 0x01A8, 0x01A8, 0x01A8, 0x01A8, 0x01A8}));
    EXPECT_EQ(Named(18, 0), 71u);
    EXPECT_EQ(U16(Label(3) + 4), 0x0098u);
    EXPECT_EQ(U16(Label(4)), 0x0092u);
    EXPECT_EQ(Named(3, 2), 25u);
    EXPECT_EQ(Named(4, 0), 25u);
    for (uint32_t j = 0; j < 3; ++j) {
      EXPECT_EQ(Named(94, j), 142u);
      EXPECT_EQ(Named(161, j), 209u);
    }
    EXPECT_EQ(Named(19, 0), 73u);
    EXPECT_EQ(Named(19, 2), 75u);
    for (uint32_t j = 1; j < 6; ++j) {
      EXPECT_EQ(Named(93, j), 141u);
      EXPECT_EQ(Named(160, j), 208u);
    }
    EXPECT_EQ(Named(91, 0), 135u);  // item 134 is skipped
    // Copies: 52 tables and 131 items through the memory copy; the short objects byte by byte.
    const auto copies = CallsTo(In(guest::addr::Console_memcpy));
    EXPECT_EQ(copies.size(), 183u);
    ASSERT_GE(Calls().size(), 2u);
    EXPECT_EQ(Calls()[0].target, In(guest::addr::Pool84A628F0_FillPointers));
    EXPECT_EQ(Calls()[1].target, In(guest::addr::DataInitHookPoint));
    std::set<uint32_t> copied;
    for (const auto& c : copies) {
      EXPECT_GE(c.r5(), 6u);
      copied.insert(c.r3());
      if (c.r4() < 0x84000000u) EXPECT_EQ(Bytes(c.r3(), c.r5()), PatternBytes(c.r4(), c.r5()));
    }
    for (const uint32_t k : {12u, 87u, 91u, 145u, 154u, 158u, 21u, 41u, 142u, 193u, 209u}) {
      EXPECT_EQ(copied.count(Label(k)), 0u) << k;
    }
    // The items' places: given ones, and the items that share a place.
    const std::map<uint32_t, uint32_t> sources_a = {{20, 0x820BD874u}, {21, 0x820BD870u}, {22, 0x820BD868u},
                                                    {110, 0x820BD2D0u}, {111, 0x820BD2B8u}, {177, 0x820BD2D0u},
                                                    {178, 0x820BD2B8u}, {116, 0x820BD534u}, {188, 0x820BD534u},
                                                    {142, 0x820BD400u}, {193, 0x820BD400u}, {209, 0x820BD144u}};
    const std::map<uint32_t, uint32_t> sources_b = {{20, 0x820BDAB8u}, {110, 0x820BD518u}, {111, 0x820BD500u},
                                                    {177, 0x820BD518u}, {178, 0x820BD500u}, {116, 0x820BD778u},
                                                    {188, 0x820BD778u}, {142, 0x820BD478u}, {193, 0x820BD478u},
                                                    {209, 0x820BD388u}};
    for (const auto& [k, source] : b ? sources_b : sources_a) {
      const uint32_t length = k == 209 ? 4 : Label(k + 1) - Label(k);
      EXPECT_EQ(Bytes(Label(k), length), PatternBytes(source, length)) << "item " << k;
    }
    // Scratch copies and guard words.
    EXPECT_EQ(U32(In(0x84A633B4u)), 0xFFFFFFFFu);
    EXPECT_EQ(U32(In(0x84A63270u)), 0x03FFFFFFu);
    const std::map<uint32_t, uint32_t> scratch = {{0, 0x84A633A8u}, {1, 0x84A63384u}, {2, 0x84A6337Cu},
                                                  {87, 0x84A63274u}, {88, 0x84A63268u}, {161, 0x84A6318Cu}};
    for (const auto& [k, at] : scratch) {
      const uint32_t length = Label(k + 1) - Label(k);
      EXPECT_EQ(Bytes(In(at), length), Bytes(Label(k), length)) << "table " << k;
    }
    EXPECT_EQ(U16(In(0x84A6337Cu) + 6), 0u);  // behind the 3-entry table 2
    const auto changes = ChangesOutside(before, {{In(kLabels), 840}, {In(kImage), kImageSize},
                                                 {In(kScratch), kScratchEnd - kScratch}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

// The objects lie back to back, every entry names an object behind its own table, and a second run leaves
// the table as it was.
TEST_F(ListTreeTableTest, ObjectsBackToBackAndSecondRunUnchanged) {
  Prepare(false);
  CallGuest(guest::addr::ListTreeTable_Build);
  EXPECT_EQ(Label(209) + 4, kImage + kImageSize);
  for (uint32_t k = 0; k + 1 < 210; ++k) {
    EXPECT_GT(Label(k + 1), Label(k));
    EXPECT_EQ((Label(k + 1) - Label(k)) % 2, 0u);
  }
  uint16_t largest = 0;
  for (uint32_t j = 0; j < 5; ++j) largest = std::max(largest, U16(kImage + 2 * j));
  EXPECT_EQ(largest, 0x0574u);
  const auto image = Bytes(kImage, kImageSize);
  PutU16(0x84A63384u, 0xBEEF);
  CallGuest(guest::addr::ListTreeTable_Build);
  EXPECT_EQ(U16(Label(1)), 0xBEEFu);
  PutU16(0x84A63384u, 0x0024);
  CallGuest(guest::addr::ListTreeTable_Build);
  EXPECT_EQ(Bytes(kImage, kImageSize), image);
}

}  // namespace list_tree_table_test
