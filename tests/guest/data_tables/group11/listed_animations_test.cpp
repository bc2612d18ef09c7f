// Object-data unit 16 (the listed animations) on synthetic memory: the three offset tables, the 28 frame
// records and block set E; the builders of sets A to D copy sources the executable gives, so the fixture's
// stand-ins only store their tables, as those builders do first.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "guest/data_tables/group10/routines.h"
#include "guest/data_tables/group11/routines.h"
#include "tests/guest/data_tables/group11/object_data_test_support.h"

namespace group11_listed_animations_test {

using data_tables_test::Longs;
using data_tables_test::Piece;
using data_tables_test::UnitCase;
using data_tables_test::Words;
using data_tables_test::kDataInitHookPoint;
using object_data_test::AddCopies;
using object_data_test::Step;
namespace addr = guest::addr;

std::vector<uint32_t> Sizes(char set) {
  std::vector<uint32_t> s;
  switch (set) {
    case 'A':
      s = {40, 40, 40, 40, 40, 62, 62, 2, 14, 18, 24, 18, 24, 24, 24, 2, 14, 18, 24, 18, 24, 24, 24, 20};
      s.insert(s.end(), 16, 12);
      break;
    case 'B':
      s = {100, 14, 14, 14, 14, 14, 14, 18, 14, 18, 14, 18, 12, 18, 22, 12};
      break;
    case 'C':
      s = {22, 36, 54};
      s.insert(s.end(), 20, 12);
      break;
    case 'D':
      s = {150, 150, 150, 46, 18, 14, 46};
      break;
    default:
      s = {202, 202, 210, 186, 186, 18, 18, 18, 18, 18, 18, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 18};
  }
  return s;
}

// The pool order is the reverse of the letters: E lies lowest and A highest. A letter other than A
// to D gives set E, as in Sizes.
uint32_t SetPool(char set) {
  switch (set) {
    case 'A': return 0x84AC3138u;
    case 'B': return 0x84AC2FE8u;
    case 'C': return 0x84AC2E88u;
    case 'D': return 0x84AC2C48u;
    default: return 0x84AC2760u;
  }
}

// The five tables form one run of longs, so each start is the sum of the earlier counts: 40 blocks
// in A, 16 in B, 23 in C, 7 in D and 22 in E. The run ends at index 108, address 0x83B4EB24, where
// the unit's own table begins.
uint32_t SetTable(char set) { return 0x83B4E974u + 4 * uint32_t(set == 'A' ? 0 : set == 'B' ? 40 : set == 'C' ? 56 : set == 'D' ? 79 : 86); }

// The letter picks the set and the number indexes its packed addresses: D1 is 0x84AC2C48 + 150 =
// 0x84AC2CDE. The index is not range-checked, so a row must name a block its set has.
uint32_t Block(const std::string& name) {
  return data_tables_test::Packed(SetPool(name[0]), Sizes(name[0]))[std::stoul(name.substr(1))];
}

// The records as the unit lists them: frame 0's block, then duration,image block per later frame.
struct Row {
  // The record is put together at the staged address and then copied to the pool address.
  uint32_t staged, pool;
  // When true, the record closes with a long holding its own pool address; when false it ends
  // after its last frame.
  bool loops;
  std::string frames;
};

// Yields 22 frames, E5 and 21 more of duration 1, with 0x8000 on the last alone. The record takes
// 4 + 20 + 21 * 24 + 4 = 532 bytes, which leads from 0x84AC2176 to the next row at 0x84AC238A.
std::string Entry17() {
  std::string s = "E5";
  const char* blocks[21] = {"E9", "E6", "E7", "E10", "E8", "E9", "E10", "E5", "E6", "E9", "E7",
                            "E10", "E8", "E9", "E5", "E9", "E6", "E10", "E7", "E8", "E10"};
  for (int j = 0; j < 21; ++j) s += std::string("; 1,") + (j == 20 ? "0x8000 " : "0 ") + blocks[j];
  return s;
}

// Row order carries meaning: row n becomes entry 3 + n of the unit's table and also gets 3 + n in
// its head. The list is built once and returned by reference, so references to its rows stay
// valid.
const std::vector<Row>& Rows() {
  static const std::vector<Row> r = {
      {0x83B4F404u, 0x84AC1EEEu, true, "C0"},
      {0x83B4F3E8u, 0x84AC1F0Au, true, "C1"},
      {0x83B4F3CCu, 0x84AC1F26u, true, "C2"},
      {0x83B4F380u, 0x84AC1F42u, true, "D0; 8,0 D1; 6,0x8000 D2"},
      {0x83B4F2E8u, 0x84AC1F8Eu, true, "E0; 8,0 E1; 8,0 E2; 8,0 E0; 8,0 E3; 8,0x8000 E4"},
      {0x83B4F2CCu, 0x84AC2022u, true, "D3"},
      {0x83B4F2B0u, 0x84AC203Eu, true, "D4"},
      {0x83B4F294u, 0x84AC205Au, true, "B0"},
      {0x83B4F264u, 0x84AC2076u, false, "C5; 6,0 C4"},
      {0x83B4F230u, 0x84AC20A6u, true, "C3; 6,0x8000 C4"},
      {0x83B4F200u, 0x84AC20DAu, false, "C5; 8,0 C6"},
      {0x83B4F1CCu, 0x84AC210Au, true, "C7; 8,0x8000 C6"},
      {0x83B4F1B0u, 0x84AC213Eu, true, "D5"},
      {0x83B4F194u, 0x84AC215Au, true, "D6"},
      {0x83B4EF80u, 0x84AC2176u, true, Entry17()},
      {0x83B4EF64u, 0x84AC238Au, true, "B1"},
      {0x83B4EEE8u, 0x84AC23A6u, true, "B1; 4,0 B2; 4,0 B3; 3,0 B2; 1,0x8001 B2"},
      {0x83B4EE98u, 0x84AC2422u, true, "B1; 59,0 B4; 1,0x8001 B4"},
      {0x83B4EE80u, 0x84AC246Eu, false, "B12"},
      {0x83B4EE20u, 0x84AC2486u, false, "B5; 6,0 B6; 6,0 B7; 6,0 B8"},
      {0x83B4EDD0u, 0x84AC24E6u, true, "B9; 6,0 B10; 6,0x8000 B11"},
      {0x83B4EDB4u, 0x84AC2532u, true, "B12"},
      {0x83B4ED38u, 0x84AC254Eu, true, "B12; 6,0 B13; 6,0 B14; 5,0 B13; 1,0x8001 B13"},
      {0x83B4ECE8u, 0x84AC25CAu, true, "B12; 59,0 B15; 1,0x8001 B15"},
      {0x83B4ECCCu, 0x84AC2616u, true, "A23"},
      {0x83B4EC50u, 0x84AC2632u, true, "E11; 4,0 E12; 4,0 E13; 3,0 E14; 1,0x8001 E14"},
      {0x83B4EBF0u, 0x84AC26AEu, false, "E15; 6,0 E16; 6,0 E17; 6,0x0001 E18"},
      {0x83B4EBA0u, 0x84AC270Eu, true, "E19; 4,0 E20; 6,0x8002 E21"},
  };
  return r;
}

std::vector<uint8_t> Head(uint32_t n) { return {0x00, uint8_t(n), 0x00, 0x00}; }

// Example: "D0; 8,0 D1; 6,0x8000 D2" with loops set gives the head, D0's long at offset 4, the
// bytes 00 08 00 00 at 24, D1 at 28, 00 06 80 00 at 48, D2 at 52 and the record's own address at
// 72, 76 bytes in all. The offsets 4, 28, 52 and 72 are kept as the places that hold addresses.
Piece Record(uint32_t n, const Row& r) {
  std::vector<uint8_t> b = Head(n);
  std::vector<uint32_t> words;
  std::stringstream in(r.frames);
  std::string frame;
  // Frame 0 is written without a duration and image word, because the head already fills those
  // four bytes.
  bool first = true;
  while (std::getline(in, frame, ';')) {
    std::stringstream f(frame);
    std::string a, block;
    if (first) {
      f >> block;
    } else {
      f >> a >> block;
      const size_t comma = a.find(',');
      const uint32_t duration = uint32_t(std::stoul(a.substr(0, comma)));
      // Base 0 lets the listing mix plain 0 with hexadecimal such as 0x8001; the duration above is
      // read as decimal.
      const uint32_t image = uint32_t(std::stoul(a.substr(comma + 1), nullptr, 0));
      b.insert(b.end(), {uint8_t(duration >> 8), uint8_t(duration), uint8_t(image >> 8), uint8_t(image)});
    }
    first = false;
    // Taken before the append, so it is the offset of the block address and not of the frame's
    // end.
    words.push_back(uint32_t(b.size()));
    const std::vector<uint8_t> tail = Longs({Block(block), 0, 0, 0, 0});
    b.insert(b.end(), tail.begin(), tail.end());
  }
  if (r.loops) {
    words.push_back(uint32_t(b.size()));
    const std::vector<uint8_t> self = Longs({r.pool});
    b.insert(b.end(), self.begin(), self.end());
  }
  return {r.pool, uint32_t(b.size()), 0, b, r.staged, words};
}

// The steps refer to pieces by index into c.pieces, so the two must be built and passed on
// together.
struct Built {
  UnitCase c;
  std::vector<Step> steps;
};

Built Unit16() {
  Built u;
  UnitCase& c = u.c;
  c.name = "unit 16";
  c.builder = {addr::ObjData16_Build, 0, &guest::ObjData16_Build};
  c.routines = {{addr::ObjData16_FillPointers, 0, &guest::ObjData16_FillPointers},
                {addr::ObjData16_BuildBlocksE, 0, &guest::ObjData16_BuildBlocksE},
                {addr::ObjData16_FillBlockPointersE, 0, &guest::ObjData16_FillBlockPointersE}};
  // Three offset tables and then 28 records make 31 entries, the same number as the guard bits set
  // below.
  std::vector<uint32_t> own = {0x84AC1EC0u, 0x84AC1EC6u, 0x84AC1ECCu};
  for (const Row& r : Rows()) own.push_back(r.pool);
  c.tables = {{0x83B4EB24u, own}};
  // Set E has to come last: its addresses are read back further down with c.tables.back().
  for (const char set : {'A', 'B', 'C', 'D', 'E'}) {
    c.tables.push_back({SetTable(set), data_tables_test::Packed(SetPool(set), Sizes(set))});
  }
  u.steps = object_data_test::CallsTo({addr::ObjData16_FillPointers, kDataInitHookPoint, kDataInitHookPoint,
                                       addr::ObjData16_BuildBlocksE, addr::ObjData16_FillBlockPointersE});
  const uint32_t e_sources[22] = {0x820D6720u, 0x820D6650u, 0x820D6578u, 0x820D64B8u, 0x820D63F8u, 0x820D63E0u,
                                  0x820D63CCu, 0x820D63B8u, 0x820D63A4u, 0x820D6390u, 0x820D637Cu, 0x820D636Cu,
                                  0x820D635Cu, 0x820D634Cu, 0x820D633Cu, 0x820D632Cu, 0x820D631Cu, 0x820D630Cu,
                                  0x820D62FCu, 0x820D62ECu, 0x820D62DCu, 0x820D62C8u};
  const std::vector<uint32_t> e = c.tables.back().second;
  // Set E goes in first because AddCopies follows piece order: 22 blocks, then the offset tables,
  // then the records.
  for (uint32_t k = 0; k < 22; ++k) c.pieces.push_back({e[k], Sizes('E')[k], e_sources[k]});
  // Offsets count from the table's own start: 0x84AC1EC0 + 0x04E6 = 0x84AC23A6, the first row that
  // begins with B1 and has further frames.
  c.pieces.push_back({0x84AC1EC0u, 6, 0, Words({0x04E6, 0x0562, 0x05AE}), 0x84AC34A4u});
  c.pieces.push_back({0x84AC1EC6u, 6, 0, Words({0x0688, 0x0704, 0x05C0}), 0x84AC349Cu});
  // Entries 6 and 7 are both 0x172, so they share the record at 0x84AC203E.
  c.pieces.push_back({0x84AC1ECCu, 34, 0,
                      Words({0x22, 0x3E, 0x5A, 0x76, 0xC2, 0x156, 0x172, 0x172, 0x18E, 0x1AA, 0x272, 0x28E, 0x2AA,
                             0x4BE, 0x666, 0x74A, 0x766}),
                      0x84AC3478u});
  for (uint32_t n = 0; n < Rows().size(); ++n) {
    const Row& r = Rows()[n];
    c.pieces.push_back(Record(3 + n, r));
    c.preset.push_back({r.staged, Head(3 + n)});
    // The size comes from the piece just added, so this must stay after the push of the record.
    c.writable.push_back({r.staged, c.pieces.back().size});
  }
  AddCopies(u.steps, c, 0, c.pieces.size());
  // The range stops at 0x84AC275A, which keeps the six bytes before set E under the check for
  // stray writes.
  c.writable.push_back({0x84AC1EC0u, 0x84AC275Au - 0x84AC1EC0u});
  c.writable.push_back({0x84AC2760u, 1252});
  c.writable.push_back({0x84AC3478u, 34});
  c.writable.push_back({0x84AC349Cu, 6});
  c.writable.push_back({0x84AC34A4u, 6});
  c.writable.push_back({0x84AC34ACu, 4});
  c.guards = {{0x84AC34ACu, 0x7FFFFFFFu}};
  return u;
}

// Each instantiation is a plain function of the signature Install takes, with its set fixed at
// compile time.
template <uint32_t Set>
void FillSet(vela::PPCContext& ctx, uint8_t* base) {
  if constexpr (Set == 0) guest::StartupTable239_Copy2_Fill(ctx, base);
  if constexpr (Set == 1) guest::StartupTable239_Copy3_Fill(ctx, base);
  if constexpr (Set == 2) guest::StartupTable239_Copy4_Fill(ctx, base);
  if constexpr (Set == 3) guest::StartupTable239_Copy5_Fill(ctx, base);
}

class ListedAnimationsTest : public object_data_test::ObjectDataTest {
 protected:
  void SetUp() override {
    ObjectDataTest::SetUp();
    Install(0x83756470u, &FillSet<0>);
    Install(0x83756A70u, &FillSet<1>);
    Install(0x83756CD0u, &FillSet<2>);
    Install(0x83757028u, &FillSet<3>);
  }
};

TEST_F(ListedAnimationsTest, BuildsOffsetTablesRecordsAndSetE) {
  const Built u = Unit16();
  RunSteps(u.c, u.steps);
  // The records lie back to back up to the 6 unwritten bytes before set E.
  EXPECT_EQ(Rows().back().pool + u.c.pieces.back().size, 0x84AC275Au);
  uint32_t records = 0;
  // Pieces 0 to 21 are set E's blocks and 22 to 24 the offset tables, so the records start at 25.
  for (size_t k = 25; k < u.c.pieces.size(); ++k) records += u.c.pieces[k].size;
  EXPECT_EQ(records + 46, 2202u);  // with the three offset tables
  // The first record's closing long, at 0x84AC1EEE + 24, must hold its own address; the next check
  // does the same for a three-frame record, at offset 72.
  EXPECT_EQ(U32(0x84AC1F06u), 0x84AC1EEEu);
  EXPECT_EQ(U32(0x84AC1F8Au), 0x84AC1F42u);
}

// The block sets' tables: set sizes, the sets' order in the pool and the rows the unit names.
TEST_F(ListedAnimationsTest, BlockSetTables) {
  const std::vector<std::pair<char, uint32_t>> totals = {{'A', 832}, {'B', 330}, {'C', 352}, {'D', 574}, {'E', 1252}};
  for (const auto& [set, bytes] : totals) {
    uint32_t total = 0;
    for (const uint32_t s : Sizes(set)) total += s;
    EXPECT_EQ(total, bytes) << set;
  }
  // The set is a template argument and cannot be the loop variable, hence the chain that picks an
  // instantiation.
  for (uint32_t s = 0; s < 4; ++s) {
    (s == 0 ? FillSet<0> : s == 1 ? FillSet<1> : s == 2 ? FillSet<2> : FillSet<3>)(ctx(), base());
  }
  guest::ObjData16_FillBlockPointersE(ctx(), base());
  // Blocks 0 to 7 of set A take 5 * 40 + 2 * 62 + 2 = 326 bytes, and 0x84AC3138 + 326 =
  // 0x84AC327E.
  EXPECT_EQ(U32(0x83B4E974u + 4 * 8), 0x84AC327Eu);
  EXPECT_EQ(U32(0x83B4E974u + 4 * 16), 0x84AC3312u);
  EXPECT_EQ(U32(0x83B4E974u + 4 * 23), 0x84AC33A4u);
  EXPECT_EQ(U32(0x83B4E974u + 4 * 39), 0x84AC346Cu);
  EXPECT_EQ(U32(SetTable('C') + 4 * 8), 0x84AC2F34u);
  // The last 12-byte block of set C ends exactly where set B starts.
  EXPECT_EQ(U32(SetTable('C') + 4 * 22) + 12, 0x84AC2FE8u);
  EXPECT_EQ(U32(SetTable('D') + 4 * 6), 0x84AC2E58u);
  EXPECT_EQ(U32(SetTable('E') + 4 * 21), 0x84AC2C32u);
}

}  // namespace group11_listed_animations_test
