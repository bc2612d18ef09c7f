// The object animation set at 0x84A78DA0 and its 21 frame-extras records, built on synthetic read-only data
// and data section.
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

// Items 0 and 1 are offset lists and the rest are scripts with 8-byte frames. The first frame is
// given by the record index before the column: item 2 has 1 + 11 frames and a 4-byte close, 96 + 4
// = 100 bytes. Both lists name items 10 to 13 in their last four entries and differ in the first
// four, where list 0 takes the even items and list 1 the odd ones.
const std::vector<SetRow> kItems = {
    {0, 0x84A78DA0u, 16, 0x84A794F8u, true, {2, 4, 6, 8, 10, 11, 12, 13}, {0x0020, 0x00A8, 0x0118, 0x01A8, 0x01F0, 0x0204, 0x0220, 0x0234}, 0, 0, {}, -1},
    {1, 0x84A78DB0u, 16, 0x84A794E8u, true, {3, 5, 7, 9, 10, 11, 12, 13}, {0x0074, 0x00E4, 0x0174, 0x01BC, 0x01E0, 0x01F4, 0x0210, 0x0224}, 0, 0, {}, -1},
    {2, 0x84A78DC0u, 100, 0x83B44B68u, false, {}, {}, 1, 0, {{12, 0x0000, 1, 1}, {12, 0x0000, 1, 2}, {12, 0x0000, 1, 1}, {62, 0x0000, 1, 0}, {12, 0x0000, 1, 1}, {12, 0x0000, 1, 2}, {12, 0x0000, 1, 1}, {12, 0x0000, 1, 0}, {12, 0x0000, 1, 1}, {12, 0x0000, 1, 2}, {12, 0x8000, 1, 1}}, 2},
    {3, 0x84A78E24u, 36, 0x83B44B44u, false, {}, {}, 1, 0, {{10, 0x0000, 1, 1}, {10, 0x0000, 1, 2}, {10, 0x8000, 1, 1}}, 3},
    {4, 0x84A78E48u, 76, 0x83B44AF8u, false, {}, {}, 1, 3, {{10, 0x0000, 1, 4}, {10, 0x0000, 1, 5}, {10, 0x0000, 1, 4}, {10, 0x0000, 1, 3}, {10, 0x0000, 1, 4}, {10, 0x0000, 1, 5}, {10, 0x0000, 1, 4}, {77, 0x8000, 1, 3}}, 4},
    {5, 0x84A78E94u, 36, 0x83B44AD4u, false, {}, {}, 1, 3, {{8, 0x0000, 1, 4}, {8, 0x0000, 1, 5}, {8, 0x8000, 1, 4}}, 5},
    {6, 0x84A78EB8u, 108, 0x83B44A68u, false, {}, {}, 1, 6, {{1, 0x0001, 1, 6}, {7, 0x0000, 1, 7}, {7, 0x0000, 1, 8}, {7, 0x0000, 1, 7}, {7, 0x0000, 1, 6}, {7, 0x0000, 1, 7}, {7, 0x0000, 1, 8}, {7, 0x0000, 1, 7}, {7, 0x0000, 1, 6}, {7, 0x0000, 1, 7}, {7, 0x0000, 1, 8}, {7, 0x8000, 1, 7}}, 6},
    {7, 0x84A78F24u, 36, 0x83B44A40u, false, {}, {}, 1, 6, {{7, 0x0000, 1, 7}, {7, 0x0000, 1, 8}, {7, 0x8000, 1, 7}}, 7},
    {8, 0x84A78F48u, 36, 0x83B44A1Cu, false, {}, {}, 1, 9, {{13, 0x0000, 1, 10}, {13, 0x0000, 1, 11}, {13, 0x8000, 1, 10}}, 8},
    {9, 0x84A78F6Cu, 36, 0x83B449F8u, false, {}, {}, 1, 9, {{10, 0x0000, 1, 10}, {10, 0x0000, 1, 11}, {10, 0x8000, 1, 10}}, 9},
    {10, 0x84A78F90u, 20, 0x83B449E4u, false, {}, {}, 1, 12, {{12, 0x8000, 1, 13}}, 10},
    {11, 0x84A78FA4u, 28, 0x83B449C8u, false, {}, {}, 1, 14, {{8, 0x0000, 1, 15}, {8, 0x8000, 1, 16}}, 11},
    {12, 0x84A78FC0u, 20, 0x83B449B4u, false, {}, {}, 1, 17, {{50, 0x8000, 1, 18}}, 12},
    {13, 0x84A78FD4u, 20, 0x83B449A0u, false, {}, {}, 1, 19, {{50, 0x8000, 1, 20}}, 13},
};

// X0 to X20: count, size, first address, first source, source step.
std::vector<ExpectedCopy> ExtrasCopies() {
  // The five runs hold 6 + 3 + 8 + 2 + 2 = 21 records. Their destinations join without a gap:
  // 0x84A78FE8 + 6 * 126 is 0x84A792DC, the start of the second run.
  const uint32_t runs[][5] = {{6, 126, 0x84A78FE8u, 0x820CEF10u, 128}, {3, 18, 0x84A792DCu, 0x820CEC7Cu, 20},
                              {8, 30, 0x84A79312u, 0x820CEC34u, 32},   {2, 48, 0x84A79402u, 0x820CEB24u, 48},
                              {2, 66, 0x84A79462u, 0x820CEAB0u, 72}};
  std::vector<ExpectedCopy> out;
  for (const auto& r : runs) {
    // Destinations go up by the record size while sources go down by the step, which can be larger
    // than the size. Record 1 is written to 0x84A79066 and read from 0x820CEF10 - 128 =
    // 0x820CEE90.
    for (uint32_t i = 0; i < r[0]; ++i) out.push_back({r[2] + r[1] * i, r[3] - r[4] * i, r[1]});
  }
  return out;
}

// Fourteen entries end at 0x83B449A0, the staged address of item 13.
constexpr uint32_t kSetTable = 0x83B44968u;
// Twenty-one entries end at kSetTable.
constexpr uint32_t kExtrasTable = 0x83B44914u;

class ObjAnimSet84A78DA0Test : public data_tables_test::Group6Test {
 protected:
  void SetUp() override {
    Group6Test::SetUp();
    PutScriptHeads(kItems);
  }
  // Records first, then the items, in the order the build is expected to copy them.
  static std::vector<ExpectedCopy> Copies() {
    auto out = ExtrasCopies();
    AddStagedCopies(out, kItems);
    return out;
  }
};

TEST_F(ObjAnimSet84A78DA0Test, OneCallCopiesTheRecordsAndStagesBothListsAndEveryScript) {
  const auto before = Snapshot();
  Build(addr::ObjAnimSet84A78DA0_Build);
  ExpectCopies(1, Copies());
  const auto extras = ExtrasCopies();
  for (size_t i = 0; i < extras.size(); ++i) EXPECT_EQ(U32(kExtrasTable + 4 * uint32_t(i)), extras[i].destination) << i;
  // The records end two bytes before the staged second list at 0x84A794E8.
  EXPECT_EQ(extras.back().destination + extras.back().size, 0x84A794E6u);
  ExpectSet(kSetTable, kItems, {kSetTable, kExtrasTable});
  // Fourteen set bits for fourteen items.
  EXPECT_EQ(U32(0x84A79508u), 0x3FFFu);
  // The last script ends where the first record begins.
  EXPECT_EQ(kItems.back().address + kItems.back().size, 0x84A78FE8u);
  // The upper bounds are the end of item 2's staged script, 0x83B44B68 + 100, and the end of the
  // word checked above.
  const auto changes = ChangesOutsideA(before, {{kExtrasTable, 0x83B44BCCu}, {0x84A78DA0u, 0x84A7950Cu}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  // Entries 4 to 7 name the same scripts from both lists, 0x10 apart.
  for (uint32_t e = 4; e < 8; ++e) EXPECT_EQ(U16(0x84A78DA0u + 2 * e) - U16(0x84A78DB0u + 2 * e), 0x10) << e;

  // A second call stages nothing and ends the same.
  const auto pool = Bytes(0x84A78DA0u, 0x84A7950Cu - 0x84A78DA0u);
  // Spoils the record pointer in item 2's first frame and the first record; the closing comparison
  // passes only if the second call writes both again.
  PutU32(0x84A78DC0u + 4, 0);
  PutU16(0x84A78FE8u, 0);
  ClearCalls();
  const auto second = Snapshot();
  Build(addr::ObjAnimSet84A78DA0_Build);
  ExpectCopies(1, Copies());
  for (const auto& c : second.Changes()) {
    // The set table and the extras table lie below this range and are not checked here; the range
    // covers the staged scripts alone.
    EXPECT_FALSE(c.address >= 0x83B449A0u && c.address < 0x83B44BCCu) << std::hex << c.address;
    EXPECT_FALSE(c.address >= 0x84A794E8u && c.address < 0x84A7950Cu) << std::hex << c.address;
  }
  EXPECT_EQ(Bytes(0x84A78DA0u, 0x84A7950Cu - 0x84A78DA0u), pool);
}

TEST(ObjAnimSet84A78DA0Image, TitleUpdateSourcesLie0x1C0Higher) {
  pugil::testing::ImageScope scope(guest::Image::TitleUpdate023);
  // One distance holds for all 21 records, so no choice by index is needed. The first and last
  // bytes are both translated, to catch a record whose end moved differently from its start.
  for (const ExpectedCopy& c : ExtrasCopies()) {
    EXPECT_EQ(guest::GA(c.source), c.source + 0x1C0) << std::hex << c.source;
    EXPECT_EQ(guest::GA(c.source + c.size - 1), c.source + c.size - 1 + 0x1C0) << std::hex << c.source;
  }
}

}  // namespace
