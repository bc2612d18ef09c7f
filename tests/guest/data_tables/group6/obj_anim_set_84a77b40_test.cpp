// The object animation set at 0x84A77B40 and its 23 frame-extras records, built on synthetic read-only data
// and data section.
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

// Row order is the index in the pointer table at kExtrasTable, and the script frames below name a
// record by that index, so rows cannot be reordered on their own. The records lie back to back:
// 0x84A77D50 plus 10 bytes gives 0x84A77D5A. Rows 9 and 14 read the same source yet each has its
// own destination.
const std::vector<RecordRow> kRecords = {
    {0x84A77D50u, 10, 0x820CE79Cu, 0},
    {0x84A77D5Au, 10, 0x820CE79Cu, 0},
    {0x84A77D64u, 10, 0x820CE790u, 0},
    {0x84A77D6Eu, 10, 0x820CE784u, 0},
    {0x84A77D78u, 10, 0x820CE784u, 0},
    {0x84A77D82u, 10, 0x820CE778u, 0},
    {0x84A77D8Cu, 18, 0x820CE764u, 0},
    {0x84A77D9Eu, 18, 0x820CE750u, 0},
    {0x84A77DB0u, 18, 0x820CE73Cu, 0},
    {0x84A77DC2u, 30, 0x820CE69Cu, 0},
    {0x84A77DE0u, 30, 0x820CE71Cu, 0},
    {0x84A77DFEu, 30, 0x820CE6FCu, 0},
    {0x84A77E1Cu, 30, 0x820CE6DCu, 0},
    {0x84A77E3Au, 30, 0x820CE6BCu, 0},
    {0x84A77E58u, 30, 0x820CE69Cu, 0},
    {0x84A77E76u, 30, 0x820CE67Cu, 0},
    {0x84A77E94u, 30, 0x820CE65Cu, 0},
    {0x84A77EB2u, 10, 0x820CE650u, 0},
    {0x84A77EBCu, 10, 0x820CE644u, 0},
    {0x84A77EC6u, 10, 0x820CE638u, 0},
    {0x84A77ED0u, 10, 0x820CE62Cu, 0},
    {0x84A77EDAu, 14, 0x820CE61Cu, 0},
    {0x84A77EE8u, 14, 0x820CE60Cu, 0},
};

// Rows 0 and 1 are lists of 16-bit offsets, each counted from the list's own start: 0x84A77B40 +
// 0x001C is 0x84A77B5C, item 2. The other rows are scripts. Their frame column starts at the
// second frame, because the first frame's record index stands just before it. A script takes 8
// bytes per frame, plus 4 when the last column names an item: item 8 has 1 + 3 frames, so 32 + 4 =
// 36 bytes.
std::vector<SetRow> Items() {
  std::vector<SetRow> rows = {
      {0, 0x84A77B40u, 14, 0x84A77F08u, true, {2, 5, 8, 10, 13, 15, 17}, {0x001C, 0x004C, 0x007C, 0x00C4, 0x0164, 0x019C, 0x01D4}, 0, 0, {}, -1},
      {1, 0x84A77B4Eu, 14, 0x84A77EF8u, true, {4, 7, 9, 11, 14, 16, 18}, {0x002A, 0x005A, 0x0092, 0x010A, 0x017A, 0x01B2, 0x01EA}, 0, 0, {}, -1},
    {2, 0x84A77B5Cu, 8, 0x83B4421Cu, false, {}, {}, 1, 0, {}, -1},
    {3, 0x84A77B64u, 20, 0x83B44208u, false, {}, {}, 1, 1, {{12, 0x8000, 1, 2}}, 3},
    {4, 0x84A77B78u, 20, 0x83B441F4u, false, {}, {}, 1, 1, {{7, 0x8000, 1, 2}}, 4},
    {5, 0x84A77B8Cu, 8, 0x83B441ECu, false, {}, {}, 1, 3, {}, -1},
    {6, 0x84A77B94u, 20, 0x83B441D8u, false, {}, {}, 1, 4, {{12, 0x8000, 1, 5}}, 6},
    {7, 0x84A77BA8u, 20, 0x83B441C4u, false, {}, {}, 1, 4, {{7, 0x8000, 1, 5}}, 7},
    {8, 0x84A77BBCu, 36, 0x83B441A0u, false, {}, {}, 1, 6, {{10, 0x0000, 1, 7}, {10, 0x0000, 1, 8}, {9, 0x8000, 1, 7}}, 8},
    {9, 0x84A77BE0u, 36, 0x83B4417Cu, false, {}, {}, 1, 6, {{8, 0x0000, 1, 7}, {8, 0x0000, 1, 8}, {8, 0x8000, 1, 7}}, 9},
    {10, 0x84A77C04u, 84, 0x83B44128u, false, {}, {}, 1, 14, {{6, 0x0000, 1, 15}, {6, 0x0000, 1, 16}, {6, 0x0000, 1, 15}, {6, 0x0000, 1, 16}, {90, 0x0000, 1, 14}, {6, 0x0000, 1, 15}, {6, 0x0000, 1, 16}, {6, 0x0000, 1, 15}, {6, 0x8000, 1, 16}}, 10},
    {11, 0x84A77C58u, 24, 0x83B44110u, false, {}, {}, 1, 9, {{8, 0x0000, 1, 10}, {28, 0x0000, 1, 11}}, -1},
    {12, 0x84A77C70u, 52, 0x83B440DCu, false, {}, {}, 1, 12, {{8, 0x0000, 1, 13}, {8, 0x0000, 1, 12}, {8, 0x0000, 1, 13}, {8, 0x0000, 1, 12}, {90, 0x8000, 1, 11}}, 12},
    {13, 0x84A77CA4u, 36, 0x83B440B8u, false, {}, {}, 1, 17, {{12, 0x0000, 1, 18}, {90, 0x0000, 1, 17}, {11, 0x8000, 1, 18}}, 13},
    {14, 0x84A77CC8u, 20, 0x83B440A4u, false, {}, {}, 1, 17, {{8, 0x8000, 1, 18}}, 14},
    {15, 0x84A77CDCu, 36, 0x83B44080u, false, {}, {}, 1, 19, {{8, 0x0000, 1, 20}, {8, 0x0000, 1, 19}, {8, 0x8000, 1, 20}}, 15},
    {16, 0x84A77D00u, 20, 0x83B4406Cu, false, {}, {}, 1, 19, {{8, 0x8000, 1, 20}}, 16},
    {17, 0x84A77D14u, 36, 0x83B44048u, false, {}, {}, 1, 21, {{8, 0x0000, 1, 22}, {8, 0x0000, 1, 21}, {8, 0x8000, 1, 22}}, 17},
    {18, 0x84A77D38u, 20, 0x83B44034u, false, {}, {}, 1, 21, {{8, 0x8000, 1, 22}}, 18},
  };
  return rows;
}

// Nineteen 4-byte entries end at 0x83B44034, where the lowest staged script begins.
constexpr uint32_t kSetTable = 0x83B43FE8u;
// Twenty-three entries end exactly at kSetTable.
constexpr uint32_t kExtrasTable = 0x83B43F8Cu;

class ObjAnimSet84A77B40Test : public data_tables_test::Group6Test {
 protected:
  void SetUp() override {
    Group6Test::SetUp();
    PutScriptHeads(Items());
  }
  // Lists the expected copies with the records first and the items after them, each item going
  // from its staged address to its final one.
  static std::vector<ExpectedCopy> Copies() {
    std::vector<ExpectedCopy> out;
    // ExpectedCopy takes destination, source, size, while the rows above are written address,
    // size, source.
    for (const RecordRow& r : kRecords) out.push_back({r.address, r.source, r.size});
    AddStagedCopies(out, Items());
    return out;
  }
};

TEST_F(ObjAnimSet84A77B40Test, OneCallCopiesTheRecordsAndStagesBothListsAndEveryScript) {
  // Taken before the build, so that the later change check compares against untouched memory.
  const auto before = Snapshot();
  Build(addr::ObjAnimSet84A77B40_Build);
  ExpectCopies(1, Copies());
  for (size_t i = 0; i < kRecords.size(); ++i) EXPECT_EQ(U32(kExtrasTable + 4 * uint32_t(i)), kRecords[i].address) << i;
  // The record pool stops two bytes short of the staged second list at 0x84A77EF8.
  EXPECT_EQ(kRecords.back().address + kRecords.back().size, 0x84A77EF6u);
  const auto items = Items();
  // The position in this table list is the number that rows and frames use: a frame ending in 1, 2
  // refers to entry 2 of kExtrasTable.
  ExpectSet(kSetTable, items, {kSetTable, kExtrasTable});
  EXPECT_EQ(items.back().address + items.back().size, 0x84A77D4Cu);
  // 0x7FFFF is 19 set bits, matching the 19 items.
  EXPECT_EQ(U32(0x84A77F18u), 0x7FFFFu);
  // The set's frame is 176 bytes and the records' builder's 192, below it.
  EXPECT_EQ(U32(kStackTop - 176), kStackTop);
  // The word at the bottom of a stack frame holds the caller's stack pointer, so the nested
  // builder's frame must point back to the set's frame.
  EXPECT_EQ(U32(kStackTop - 176 - 192), kStackTop - 176);
  // The first range runs from the extras table to the end of the highest staged script, 0x83B4421C
  // + 8. The second runs from list 0 through the word checked above.
  const auto changes = ChangesOutsideA(before, {{kExtrasTable, 0x83B44224u}, {0x84A77B40u, 0x84A77F1Cu}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  // Item 11 started at its second frame runs 8/10, 28/11 and into item 12.
  EXPECT_EQ(U16(0x84A77C58u + 8), 8);
  // Item 11 has no closing word, so its end must be the address the set table gives for item 12.
  EXPECT_EQ(0x84A77C58u + 24, U32(kSetTable + 4 * 12));

  const auto pool = Bytes(0x84A77B40u, 0x84A77F1Cu - 0x84A77B40u);
  // Spoils the record pointer in item 2's first frame, and then the first record. The second build
  // has to restore both, or the final comparison with the saved pool fails.
  PutU32(0x84A77B5Cu + 4, 0);
  PutU16(0x84A77D50u, 0);
  ClearCalls();
  const auto second = Snapshot();
  Build(addr::ObjAnimSet84A77B40_Build);
  // The copies still run in full on the second call; only the staging is left out.
  ExpectCopies(1, Copies());
  for (const auto& c : second.Changes()) {
    // Neither the staged scripts nor the staged lists and the word after them may be written
    // again.
    EXPECT_FALSE(c.address >= 0x83B44034u && c.address < 0x83B44224u) << std::hex << c.address;
    EXPECT_FALSE(c.address >= 0x84A77EF8u && c.address < 0x84A77F1Cu) << std::hex << c.address;
  }
  EXPECT_EQ(Bytes(0x84A77B40u, 0x84A77F1Cu - 0x84A77B40u), pool);
}

TEST(ObjAnimSet84A77B40Image, TitleUpdateSourcesOfEveryRecord) {
  pugil::testing::ImageScope scope(guest::Image::TitleUpdate023);
  for (uint32_t i = 0; i < kRecords.size(); ++i) {
    const uint32_t a = kRecords[i].source;
    // The distance is chosen by record index, with later lines overriding this default. Record 0
    // moves from 0x820CE79C to 0x820CE9E8.
    uint32_t b = a + 0x24C;
    if (i >= 10 && i <= 13) b = a + 0x22C;
    if (i == 9 || i == 14) b = a + 0x2CC;
    if (i >= 20) b = a + 0x258;
    // This record lies below its base address instead of above it, so it is given as a plain
    // address.
    if (i == 19) b = 0x820CE2A4u;
    EXPECT_EQ(guest::GA(a), b) << i;
    // Checking the last byte as well as the first shows that the whole record moved by one
    // distance.
    EXPECT_EQ(guest::GA(a + kRecords[i].size - 1), b + kRecords[i].size - 1) << i;
  }
}

}  // namespace
