// The object animation set at 0x84A760D8 and its four frame-extras pools, built on synthetic read-only data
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

// Rows hold the pool address, the size, the base source and the Title Update source. Some sources
// serve two records: 1 and 3, 10 and 12, 14 and 16, 17 and 19. The Title Update does not keep the
// base order: record 10 reads from below record 11 in the base image, 0x820CE07C against
// 0x820CE088, but from above it in the update, 0x820CE238 against 0x820CE22C.
const std::vector<RecordRow> kR1 = {
    {0x84A76608u, 10, 0x820CE0F4u, 0x820CE2B0u},
    {0x84A76612u, 10, 0x820CE638u, 0x820CE2A4u},
    {0x84A7661Cu, 10, 0x820CE0E8u, 0x820CE298u},
    {0x84A76626u, 10, 0x820CE638u, 0x820CE2A4u},
    {0x84A76630u, 10, 0x820CE0DCu, 0x820CE28Cu},
    {0x84A7663Au, 10, 0x820CE0D0u, 0x820CE280u},
    {0x84A76644u, 14, 0x820CE0C0u, 0x820CE270u},
    {0x84A76652u, 14, 0x820CE0B0u, 0x820CE260u},
    {0x84A76660u, 14, 0x820CE0A0u, 0x820CE250u},
    {0x84A7666Eu, 10, 0x820CE094u, 0x820CE244u},
    {0x84A76678u, 10, 0x820CE07Cu, 0x820CE238u},
    {0x84A76682u, 10, 0x820CE088u, 0x820CE22Cu},
    {0x84A7668Cu, 10, 0x820CE07Cu, 0x820CE238u},
    {0x84A76696u, 8, 0x820CE074u, 0x820CE224u},
    {0x84A7669Eu, 8, 0x820CE06Cu, 0x820CE21Cu},
    {0x84A766A6u, 8, 0x820CE064u, 0x820CD7B4u},
    {0x84A766AEu, 8, 0x820CE06Cu, 0x820CE21Cu},
    {0x84A766B6u, 10, 0x820CE058u, 0x820CE204u},
    {0x84A766C0u, 10, 0x820CE04Cu, 0x820CE210u},
    {0x84A766CAu, 10, 0x820CE058u, 0x820CE204u},
    {0x84A766D4u, 10, 0x820CE040u, 0x820CE1F8u},
    {0x84A766DEu, 8, 0x820CE038u, 0x820CD7ACu},
    {0x84A766E6u, 8, 0x820CE030u, 0x820CE1F0u},
    {0x84A766EEu, 8, 0x820CE028u, 0x820CE1E8u},
    {0x84A766F6u, 8, 0x820CE020u, 0x820CE1E0u},
    {0x84A766FEu, 8, 0x820CE018u, 0x820CE1D8u},
    {0x84A76706u, 8, 0x820CE010u, 0x820CE1D0u},
};
// Records 4 to 7 use two sources in the order A, B, B, A, and records 12 to 15 do the same with
// another pair. The first pair swaps places in the Title Update, where A moves by 0x1B0 and B by
// 0x1D0, so both sources are listed for each row.
const std::vector<RecordRow> kR2 = {
    {0x84A76710u, 18, 0x820CDFFCu, 0x820CE1BCu},
    {0x84A76722u, 18, 0x820CDFE8u, 0x820CE1A8u},
    {0x84A76734u, 22, 0x820CDFD0u, 0x820CE190u},
    {0x84A7674Au, 22, 0x820CDFB8u, 0x820CE178u},
    {0x84A76760u, 14, 0x820CDFA8u, 0x820CE158u},
    {0x84A7676Eu, 14, 0x820CDF98u, 0x820CE168u},
    {0x84A7677Cu, 14, 0x820CDF98u, 0x820CE168u},
    {0x84A7678Au, 14, 0x820CDFA8u, 0x820CE158u},
    {0x84A76798u, 10, 0x820CDF8Cu, 0x820CE14Cu},
    {0x84A767A2u, 10, 0x820CDF80u, 0x820CE140u},
    {0x84A767ACu, 22, 0x820CDF68u, 0x820CE128u},
    {0x84A767C2u, 22, 0x820CDF50u, 0x820CE110u},
    {0x84A767D8u, 38, 0x820CDF00u, 0x820CE0C0u},
    {0x84A767FEu, 38, 0x820CDF28u, 0x820CE0E8u},
    {0x84A76824u, 38, 0x820CDF28u, 0x820CE0E8u},
    {0x84A7684Au, 38, 0x820CDF00u, 0x820CE0C0u},
};

// Builds six records packed upward in the pool while their sources step downward by the padded
// size, 104 for 102 bytes and 208 for 202. In both pools made this way the Title Update source
// lies 0x1C0 higher.
std::vector<RecordRow> Descending(uint32_t pool, uint32_t size, uint32_t source, uint32_t step) {
  std::vector<RecordRow> out;
  for (uint32_t i = 0; i < 6; ++i) out.push_back({pool + size * i, size, source - step * i, source + 0x1C0 - step * i});
  return out;
}
const std::vector<RecordRow> kR3 = Descending(0x84A76870u, 102, 0x820CDE98u, 104);
const std::vector<RecordRow> kR4 = Descending(0x84A76AD8u, 202, 0x820CDBC0u, 208);

// Rows follow pool order. A list gives its targets and their offsets from its own start, not
// necessarily rising: S0's first entry is 0x84A760D8 + 0x34 = 0x84A7610C, which is S3. A script
// without a continue address has -1 and is four bytes shorter. S1 is such a script: its 32 bytes
// end at 0x84A76100, so it runs straight on into S2, a single frame that continues to itself. S3,
// S5 and S7 run into S4, S6 and S8 the same way.
const std::vector<SetRow> kItems = {
    {0, 0x84A760D8u, 8, 0x84A76FE8u, true, {3, 1, 7, 5}, {0x0034, 0x0008, 0x008C, 0x0060}, 0, 0, {}, -1},
    {1, 0x84A760E0u, 32, 0x83B43974u, false, {}, {}, 4, 0, {{12, 0x0000, 4, 1}, {40, 0x0001, 4, 2}, {12, 0x0000, 4, 1}}, -1},
    {2, 0x84A76100u, 12, 0x83B43968u, false, {}, {}, 4, 0, {}, 2},
    {3, 0x84A7610Cu, 32, 0x83B43948u, false, {}, {}, 4, 3, {{12, 0x0000, 4, 4}, {40, 0x0001, 4, 5}, {12, 0x0000, 4, 4}}, -1},
    {4, 0x84A7612Cu, 12, 0x83B4393Cu, false, {}, {}, 4, 3, {}, 4},
    {5, 0x84A76138u, 32, 0x83B4391Cu, false, {}, {}, 3, 0, {{12, 0x0000, 3, 1}, {40, 0x0001, 3, 2}, {12, 0x0000, 3, 1}}, -1},
    {6, 0x84A76158u, 12, 0x83B43910u, false, {}, {}, 3, 0, {}, 6},
    {7, 0x84A76164u, 32, 0x83B438F0u, false, {}, {}, 3, 3, {{12, 0x0000, 3, 4}, {40, 0x0001, 3, 5}, {12, 0x0000, 3, 4}}, -1},
    {8, 0x84A76184u, 12, 0x83B438E4u, false, {}, {}, 3, 3, {}, 8},
    {9, 0x84A76190u, 8, 0x84A76FE0u, true, {11, 10, 13, 12}, {0x002C, 0x0008, 0x0074, 0x0050}, 0, 0, {}, -1},
    {10, 0x84A76198u, 36, 0x83B438C0u, false, {}, {}, 4, 0, {{12, 0x0000, 4, 1}, {40, 0x0001, 4, 2}, {12, 0x8000, 4, 1}}, 10},
    {11, 0x84A761BCu, 36, 0x83B4389Cu, false, {}, {}, 4, 3, {{12, 0x0000, 4, 4}, {40, 0x0101, 4, 5}, {12, 0x8000, 4, 4}}, 11},
    {12, 0x84A761E0u, 36, 0x83B43878u, false, {}, {}, 3, 0, {{12, 0x0000, 3, 1}, {40, 0x0001, 3, 2}, {12, 0x8000, 3, 1}}, 12},
    {13, 0x84A76204u, 36, 0x83B43854u, false, {}, {}, 3, 3, {{12, 0x0000, 3, 4}, {40, 0x0001, 3, 5}, {12, 0x8000, 3, 4}}, 13},
    {14, 0x84A76228u, 32, 0x84A76FC0u, true, {16, 18, 20, 22, 24, 26, 26, 28, 30, 31, 32, 33, 34, 35, 36, 37}, {0x0040, 0x0088, 0x00D0, 0x0138, 0x0160, 0x0198, 0x0198, 0x01E0, 0x0228, 0x024C, 0x0260, 0x0274, 0x0288, 0x029C, 0x02B0, 0x02C4}, 0, 0, {}, -1},
    {15, 0x84A76248u, 32, 0x84A76FA0u, true, {17, 19, 21, 23, 25, 26, 27, 29, 30, 31, 32, 33, 34, 35, 36, 37}, {0x0054, 0x009C, 0x00F4, 0x012C, 0x015C, 0x0178, 0x019C, 0x01E4, 0x0208, 0x022C, 0x0240, 0x0254, 0x0268, 0x027C, 0x0290, 0x02A4}, 0, 0, {}, -1},
    {16, 0x84A76268u, 52, 0x83B43820u, false, {}, {}, 2, 0, {{10, 0x0000, 2, 1}, {10, 0x0000, 2, 0}, {10, 0x0000, 2, 1}, {10, 0x0000, 2, 0}, {10, 0x8000, 2, 1}}, 16},
    {17, 0x84A7629Cu, 20, 0x83B4380Cu, false, {}, {}, 2, 0, {{8, 0x8000, 2, 1}}, 17},
    {18, 0x84A762B0u, 52, 0x83B437D8u, false, {}, {}, 2, 2, {{10, 0x0000, 2, 3}, {10, 0x0000, 2, 2}, {10, 0x0000, 2, 3}, {10, 0x0000, 2, 2}, {10, 0x8000, 2, 3}}, 18},
    {19, 0x84A762E4u, 20, 0x83B437C4u, false, {}, {}, 2, 2, {{8, 0x8000, 2, 3}}, 19},
    {20, 0x84A762F8u, 68, 0x83B43780u, false, {}, {}, 1, 0, {{12, 0x0000, 1, 1}, {12, 0x0000, 1, 2}, {12, 0x0000, 1, 3}, {12, 0x0000, 1, 0}, {12, 0x0000, 1, 1}, {12, 0x0000, 1, 2}, {12, 0x8000, 1, 3}}, 20},
    {21, 0x84A7633Cu, 36, 0x83B43758u, false, {}, {}, 1, 0, {{8, 0x0000, 1, 1}, {8, 0x0000, 1, 2}, {8, 0x8000, 1, 3}}, 21},
    {22, 0x84A76360u, 20, 0x83B43744u, false, {}, {}, 1, 4, {{12, 0x8000, 1, 5}}, 22},
    {23, 0x84A76374u, 20, 0x83B43730u, false, {}, {}, 1, 4, {{10, 0x8000, 1, 5}}, 23},
    {24, 0x84A76388u, 28, 0x83B43714u, false, {}, {}, 1, 6, {{4, 0x0000, 1, 7}, {12, 0x8000, 1, 8}}, 24},
    {25, 0x84A763A4u, 28, 0x83B436F8u, false, {}, {}, 1, 6, {{4, 0x0000, 1, 7}, {12, 0x8000, 1, 8}}, 25},
    {26, 0x84A763C0u, 36, 0x83B436D4u, false, {}, {}, 1, 9, {{12, 0x0000, 1, 10}, {12, 0x0000, 1, 11}, {12, 0x8000, 1, 12}}, 26},
    {27, 0x84A763E4u, 36, 0x83B436B0u, false, {}, {}, 1, 9, {{12, 0x0000, 1, 10}, {12, 0x0000, 1, 11}, {12, 0x8000, 1, 12}}, 27},
    {28, 0x84A76408u, 36, 0x83B4368Cu, false, {}, {}, 1, 13, {{12, 0x0000, 1, 14}, {12, 0x0000, 1, 15}, {12, 0x8000, 1, 16}}, 28},
    {29, 0x84A7642Cu, 36, 0x83B43668u, false, {}, {}, 1, 13, {{12, 0x0000, 1, 14}, {12, 0x0000, 1, 15}, {12, 0x8000, 1, 16}}, 29},
    {30, 0x84A76450u, 36, 0x83B43644u, false, {}, {}, 1, 17, {{12, 0x0000, 1, 18}, {12, 0x0000, 1, 19}, {24, 0x8000, 1, 20}}, 30},
    {31, 0x84A76474u, 20, 0x83B43630u, false, {}, {}, 2, 4, {{16, 0x8000, 2, 5}}, 31},
    {32, 0x84A76488u, 20, 0x83B4361Cu, false, {}, {}, 2, 6, {{16, 0x8000, 2, 7}}, 32},
    {33, 0x84A7649Cu, 20, 0x83B43608u, false, {}, {}, 2, 8, {{16, 0x8000, 2, 9}}, 33},
    {34, 0x84A764B0u, 20, 0x83B435F4u, false, {}, {}, 2, 10, {{16, 0x8000, 2, 11}}, 34},
    {35, 0x84A764C4u, 20, 0x83B435E0u, false, {}, {}, 2, 12, {{16, 0x8000, 2, 13}}, 35},
    {36, 0x84A764D8u, 20, 0x83B435CCu, false, {}, {}, 2, 14, {{16, 0x8000, 2, 15}}, 36},
    {37, 0x84A764ECu, 100, 0x83B43568u, false, {}, {}, 1, 21, {{4, 0x0000, 1, 22}, {4, 0x0000, 1, 23}, {4, 0x0000, 1, 22}, {4, 0x0000, 1, 23}, {4, 0x0000, 1, 22}, {4, 0x0000, 1, 23}, {99, 0x0000, 1, 21}, {4, 0x0000, 1, 22}, {4, 0x0000, 1, 23}, {4, 0x0000, 1, 22}, {4, 0x8000, 1, 23}}, 37},
    {38, 0x84A76550u, 6, 0x84A76F94u, true, {39, 40, 41}, {0x0006, 0x002A, 0x005E}, 0, 0, {}, -1},
    {39, 0x84A76556u, 36, 0x83B43540u, false, {}, {}, 1, 25, {{3, 0x0000, 1, 26}, {2, 0x0000, 1, 25}, {1, 0x8000, 1, 24}}, 39},
    {40, 0x84A7657Au, 52, 0x83B4350Cu, false, {}, {}, 1, 25, {{3, 0x0000, 1, 26}, {5, 0x0000, 1, 25}, {3, 0x0000, 1, 26}, {2, 0x0000, 1, 25}, {1, 0x8000, 1, 24}}, 40},
    {41, 0x84A765AEu, 84, 0x83B434B8u, false, {}, {}, 1, 25, {{3, 0x0000, 1, 26}, {3, 0x0000, 1, 25}, {3, 0x0000, 1, 24}, {3, 0x0000, 1, 25}, {3, 0x0000, 1, 26}, {3, 0x0000, 1, 25}, {3, 0x0000, 1, 26}, {2, 0x0000, 1, 25}, {1, 0x8000, 1, 24}}, 41},
};

constexpr uint32_t kSetTable = 0x83B4340Cu;
// Pool p's pointer table (p = 1 to 4; 0 is the set's own).
const std::vector<uint32_t> kPoolTables = {kSetTable, 0x83B433A0u, 0x83B43360u, 0x83B43348u, 0x83B43330u};

class ObjAnimSet84A760D8Test : public data_tables_test::Group6Test {
 protected:
  // The base class has to set up its memory first, since the script heads are written into it.
  void SetUp() override {
    Group6Test::SetUp();
    PutScriptHeads(kItems);
  }

  // Gives the copies of one set call in order: 55 pool records from R4 back to R1, then the 42
  // items from their staged records. The pools come in the reverse of their address order.
  static std::vector<ExpectedCopy> Copies() {
    std::vector<ExpectedCopy> out;
    for (const auto* pool : {&kR4, &kR3, &kR2, &kR1}) {
      for (const RecordRow& r : *pool) out.push_back({r.address, r.source, r.size});
    }
    AddStagedCopies(out, kItems);
    return out;
  }

  // Checks that entry i of a pointer table holds the address of record i. The table address goes
  // into the failure message because several pools are checked in a row.
  void ExpectPoolTable(uint32_t table, const std::vector<RecordRow>& records) {
    for (size_t i = 0; i < records.size(); ++i) EXPECT_EQ(U32(table + 4 * uint32_t(i)), records[i].address) << std::hex << table << " " << i;
  }
};

// Covers the first call on fresh memory: every copy, every pointer table, the staged items, the
// guard words and the limits of what may be written.
TEST_F(ObjAnimSet84A760D8Test, OneCallFillsTheFourPoolsAndStagesEveryItem) {
  const auto before = Snapshot();
  Build(addr::ObjAnimSet84A760D8_Build);
  ExpectCopies(1, Copies());
  ExpectPoolTable(0x83B433A0u, kR1);
  ExpectPoolTable(0x83B43360u, kR2);
  ExpectPoolTable(0x83B43348u, kR3);
  ExpectPoolTable(0x83B43330u, kR4);
  ExpectSet(kSetTable, kItems, kPoolTables);
  // Each item has a guard bit. Items 0 to 31 fill this word, and the remaining ten give 0x3FF in
  // the word at 0x84A76F9C.
  EXPECT_EQ(U32(0x84A76FF0u), 0xFFFFFFFFu);
  EXPECT_EQ(U32(0x84A76F9Cu), 0x3FFu);
  // The pools: 27, 16, 6 and 6 records packed back to back; the set pool's 42 items end at 0x84A76602.
  EXPECT_EQ(kR1.back().address + kR1.back().size, 0x84A7670Eu);
  // R2 ends exactly where R3 begins, whereas R1 stops two bytes short of R2 at 0x84A76710.
  EXPECT_EQ(kR2.back().address + kR2.back().size, 0x84A76870u);
  EXPECT_EQ(kItems.back().address + kItems.back().size, 0x84A76602u);
  // The first range starts at R4's pointer table and ends after S1's staged script. The second
  // runs from S0 to the end of the upper guard word.
  const auto changes = ChangesOutsideA(before, {{0x83B43330u, 0x83B43994u}, {0x84A760D8u, 0x84A76FF4u}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  // Lists S14 and S15: entries 5 and 6 of S14 both lead to S26; S15 has S26 and S27 there.
  EXPECT_EQ(U16(0x84A76228u + 10), U16(0x84A76228u + 12));
  // S15's two offsets are 0x0178 and 0x019C, which lead to 0x84A763C0 and 0x84A763E4.
  EXPECT_NE(U16(0x84A76248u + 10) + 0x84A76248u, U16(0x84A76248u + 12) + 0x84A76248u);
}

// Damages two pool values and one staged value between the calls. The pool values must come back,
// while the staged one must stay damaged, because staging happens only on the first call.
TEST_F(ObjAnimSet84A760D8Test, SecondCallStagesNothingAndRestoresThePool) {
  Build(addr::ObjAnimSet84A760D8_Build);
  const auto pool = Bytes(0x84A760D8u, 0x84A76FF4u - 0x84A760D8u);
  // The staged scripts run from S41's at the bottom to S1's at the top.
  const auto staged = Bytes(0x83B434B8u, 0x83B43994u - 0x83B434B8u);
  PutU32(0x84A76100u, 0);             // S2
  // Record 3 starts 3 * 202 = 606 bytes into R4, at 0x84A76D36.
  PutU16(0x84A76AD8u + 202 * 3, 0);   // R4.3
  // This is the pointer to R4's record 0 in S1's first frame. Staging it again would restore the
  // pointer, so a zero that survives shows that the step was skipped.
  PutU32(0x83B43974u + 4, 0);         // S1's staged first record, kept as it is now
  ClearCalls();
  // The snapshot follows the damage, so the repairs are seen as changes, but only at addresses
  // that the loop below permits.
  const auto before = Snapshot();
  Build(addr::ObjAnimSet84A760D8_Build);
  ExpectCopies(1, Copies());
  // No staged record, offset record or guard word is written again.
  for (const auto& c : before.Changes()) {
    EXPECT_FALSE(c.address >= 0x83B434B8u && c.address < 0x83B43994u) << std::hex << c.address;
    // This range covers the list sources and both guard words.
    EXPECT_FALSE(c.address >= 0x84A76F94u && c.address < 0x84A76FF4u) << std::hex << c.address;
  }
  // S1 is still copied from its staged script, so the zero planted there has now reached the pool.
  EXPECT_EQ(U32(0x84A760E0u + 4), 0u);
  // Puts the pointer back in the staged script and in its pool copy, using the first entry of R4's
  // table. Without these two writes both comparisons below would fail on the planted zero.
  PutU32(0x83B43974u + 4, U32(0x83B43330u));
  PutU32(0x84A760E0u + 4, U32(0x83B43330u));
  EXPECT_EQ(Bytes(0x84A760D8u, 0x84A76FF4u - 0x84A760D8u), pool);
  EXPECT_EQ(Bytes(0x83B434B8u, 0x83B43994u - 0x83B434B8u), staged);
}

// Calls the four pool builders directly, without the set builder. They have no run-once part: the
// second call must make the same copies as the first and repair the record damaged in between.
TEST_F(ObjAnimSet84A760D8Test, FrameExtrasBuildersCopyTheirRecordsAgainOnEveryCall) {
  const struct {
    uint32_t builder;
    uint32_t table;
    const std::vector<RecordRow>* records;
  } kPools[] = {{addr::FrameExtras84A76AD8_Build, 0x83B43330u, &kR4},
                {addr::FrameExtras84A76870_Build, 0x83B43348u, &kR3},
                {addr::FrameExtras84A76710_Build, 0x83B43360u, &kR2},
                {addr::FrameExtras84A76608_Build, 0x83B433A0u, &kR1}};
  for (const auto& p : kPools) {
    std::vector<ExpectedCopy> copies;
    for (const RecordRow& r : *p.records) copies.push_back({r.address, r.source, r.size});
    for (int call = 0; call < 2; ++call) {
      ClearCalls();
      // On the second pass this snapshot includes the 0xFFFF from the end of the first.
      const auto before = Snapshot();
      Build(p.builder);
      ExpectCopies(0, copies);
      ExpectPoolTable(p.table, *p.records);
      const RecordRow& last = p.records->back();
      // The table and the records are the only places a pool builder may change. The records are
      // contiguous, so the first address and the end of the last one bound them.
      const auto changes = ChangesOutsideA(before, {{p.table, p.table + 4 * uint32_t(p.records->size())},
                                                   {p.records->front().address, last.address + last.size}});
      EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
      // Overwrites the start of the first record, so the next call passes the copy check only if
      // it writes the record again. After the second call the damage stays, which does not matter
      // to the checks below.
      PutU16(p.records->front().address, 0xFFFF);
    }
  }
  // Records that share one source hold the same bytes at their own addresses.
  EXPECT_EQ(Bytes(0x84A7676Eu, 14), Bytes(0x84A7677Cu, 14));
  // Records 5 and 6 share a source, but their pointers are 14 bytes apart, one record length, so
  // the table does not merge them.
  EXPECT_EQ(U32(0x83B43360u + 4 * 6) - U32(0x83B43360u + 4 * 5), 14u);
  // The second record starts one unpadded size after the first: 0x84A76AD8 + 202 here, and
  // 0x84A76870 + 102 for R3 on the next line.
  EXPECT_EQ(U32(0x83B43330u + 4), 0x84A76BA2u);
  EXPECT_EQ(U32(0x83B43348u + 4), 0x84A768D6u);
}

}  // namespace

namespace {

// The Title Update's frame-extras sources of this set follow no one shift: each record's source is its own.
TEST(ObjAnimSet84A760D8Image, TitleUpdateSourcesOfEveryRecord) {
  // The scope makes the Title Update the active image, so GA translates base addresses into that
  // image.
  pugil::testing::ImageScope scope(guest::Image::TitleUpdate023);
  for (const auto* pool : {&kR1, &kR2, &kR3, &kR4}) {
    for (const RecordRow& r : *pool) {
      EXPECT_EQ(guest::GA(r.source), r.source_b) << std::hex << r.source;
      // The last byte must move by the same distance as the first, or the record would be split in
      // the Title Update.
      EXPECT_EQ(guest::GA(r.source + r.size - 1), r.source_b + r.size - 1) << std::hex << r.source;
    }
  }
  // Destinations move by other distances than the sources: the pool by 0x520 and the pointer table
  // by 0x80.
  EXPECT_EQ(guest::GA(0x84A76AD8u), 0x84A76FF8u);
  EXPECT_EQ(guest::GA(0x83B433A0u), 0x83B43420u);
}

}  // namespace
