// The small units of the first start-up group, in both images: the three cell banks, the fighter word tables,
// the fighter record blocks, both palette bank tables, the object data blocks and the random-choice tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/data_tables/arcade_segments/routines.h"
#include "guest/data_tables/group1/routines.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace group1_small_units_test {

using data_tables_test::Piece;
using data_tables_test::UnitCase;
using data_tables_test::kDataInitHookPoint;
namespace addr = guest::addr;
namespace addr_b = guest::addr_b;

// Pairs the three lists by index into plain copy pieces. The address list sets the count, so the
// other two must be at least as long.
std::vector<Piece> Copies(const std::vector<uint32_t>& at, const std::vector<uint32_t>& sizes,
                          const std::vector<uint32_t>& sources) {
  std::vector<Piece> p;
  for (size_t k = 0; k < at.size(); ++k) p.push_back({at[k], sizes[k], sources[k]});
  return p;
}

// The tests below pick cases by position: 0 to 2 are cell banks 3, 2 and 0, and 3 is the fighter
// word tables. A new case must therefore go after these. None of the nine units has a guard word,
// so their last lists are empty.
std::vector<UnitCase> Cases() {
  std::vector<UnitCase> cases;
  cases.push_back({"cell bank 3",
                   {addr::CellBank3_Init, addr_b::CellBank3_Init, &guest::CellBank3_Init},
                   {},
                   {kDataInitHookPoint},
                   {{0x83B3C8FCu, {0x849FC650u, 0x84A04A50u}}},
                   Copies({0x849FC650u, 0x84A04A50u}, {33792, 1024}, {0x8206E450u, 0x8206E050u}),
                   {{0x849FC650u, 0x84A04E50u - 0x849FC650u}},
                   {}});
  cases.push_back({"cell bank 2",
                   {addr::CellBank2_Init, addr_b::CellBank2_Init, &guest::CellBank2_Init},
                   {{addr::Labels_TileBankB, addr_b::Labels_TileBankB, &guest::Labels_TileBankB}},
                   {addr::Labels_TileBankB, kDataInitHookPoint},
                   {{0x83B3C904u, {0x84A04E50u}}},
                   Copies({0x84A04E50u}, {33792}, {0x82076850u}),
                   {{0x84A04E50u, 0x84A0D250u - 0x84A04E50u}},
                   {}});
  // The four sources also run downward without a gap. For example 0x820871F0 + 17,824 =
  // 0x8208B790, where the first piece's source begins.
  cases.push_back({"cell bank 0",
                   {addr::CellBank0_Init, addr_b::CellBank0_Init, &guest::CellBank0_Init},
                   {},
                   {kDataInitHookPoint},
                   {{0x83B3C918u, {0x84A157B0u, 0x84A1B9F0u, 0x84A1FF90u, 0x84A1FFB0u}}},
                   Copies({0x84A157B0u, 0x84A1B9F0u, 0x84A1FF90u, 0x84A1FFB0u}, {25152, 17824, 32, 32},
                          {0x8208B790u, 0x820871F0u, 0x820871D0u, 0x820871B0u}),
                   {{0x84A157B0u, 0x84A1FFD0u - 0x84A157B0u}},
                   {}});
  {
    UnitCase c{"fighter word tables",
               {addr::FighterWordTables_Init, addr_b::FighterWordTables_Init, &guest::FighterWordTables_Init},
               {{addr::Labels_BlockRun5, addr_b::Labels_BlockRun5, &guest::Labels_BlockRun5}},
               {addr::Labels_BlockRun5},
               {{0x83B3D2DCu, {0x84A2FAE8u, 0x84A2FB2Cu, 0x84A2FB70u, 0x84A2FBB4u, 0x84A2FBF8u}}},
               {},
               {{0x84A2FAE8u, 340}},
               {}};
    // Tables 1 to 4 share one source. The two sources lie 72 bytes apart, since a 68-byte block is
    // padded to a multiple of 8.
    for (uint32_t k = 0; k < 5; ++k) c.pieces.push_back({0x84A2FAE8u + 68 * k, 68, k == 0 ? 0x8209BD60u : 0x8209BD18u});
    cases.push_back(c);
  }
  {
    UnitCase c{"fighter record blocks",
               {addr::FighterRecordBlocks_Init, addr_b::FighterRecordBlocks_Init, &guest::FighterRecordBlocks_Init},
               {},
               {},
               {{0x83B3D37Cu, {}}},
               {},
               {{0x84A2FD18u, 2048}},
               {}};
    // Only two source blocks stand behind the sixteen records: the first four copy one and the
    // other twelve copy the other. Each record still has its own 128 bytes in the pool.
    for (uint32_t k = 0; k < 16; ++k) {
      c.tables[0].second.push_back(0x84A2FD18u + 128 * k);
      c.pieces.push_back({0x84A2FD18u + 128 * k, 128, k < 4 ? 0x82143798u : 0x82143718u});
    }
    cases.push_back(c);
  }
  const std::vector<uint32_t> banks_a = {0x820A1D18u, 0x8209EB18u, 0x8209E618u, 0x820A1818u, 0x8209E118u, 0x8209DC18u,
                                         0x8209D718u, 0x820A0918u, 0x820A0418u, 0x8209D218u, 0x8209FF18u, 0x8209CD18u,
                                         0x8209C818u, 0x8209F518u, 0x8209C318u, 0x8209BE18u};
  // The two tables share twelve source banks and differ only in banks 5, 6, 11 and 14. Each pool
  // still gets its own full copy of all sixteen.
  std::vector<uint32_t> banks_b = banks_a;
  banks_b[5] = 0x820A1318u;
  banks_b[6] = 0x820A0E18u;
  banks_b[11] = 0x8209FA18u;
  banks_b[14] = 0x8209F018u;
  // Pool B begins where pool A ends: 0x84A30518 + 16 * 0x500 = 0x84A35518. B's pool is 128 bytes
  // larger to hold its extra block.
  for (int t = 0; t < 2; ++t) {
    const uint32_t pool = t == 0 ? 0x84A30518u : 0x84A35518u;
    UnitCase c{t == 0 ? "palette banks A" : "palette banks B",
               t == 0 ? data_tables_test::Routine{addr::PaletteBanksA_Init, addr_b::PaletteBanksA_Init,
                                                  &guest::PaletteBanksA_Init}
                      : data_tables_test::Routine{addr::PaletteBanksB_Init, addr_b::PaletteBanksB_Init,
                                                  &guest::PaletteBanksB_Init},
               {},
               {kDataInitHookPoint},
               {{t == 0 ? 0x83B3D3BCu : 0x83B3D3FCu, {}}},
               {},
               {{pool, t == 0 ? 20480u : 20608u}},
               {}};
    for (uint32_t s = 0; s < 16; ++s) {
      c.tables[0].second.push_back(pool + 0x500 * s);
      c.pieces.push_back({pool + 0x500 * s, 0x500, (t == 0 ? banks_a : banks_b)[s]});
    }
    if (t == 1) {
      // The extra block read for palette numbers 10 and up lies right after bank 15.
      c.tables[0].second.push_back(0x84A3A518u);
      c.pieces.push_back({0x84A3A518u, 128, 0x82132B00u});
    }
    cases.push_back(c);
  }
  // The second block is 26 bytes long, but its source lies 28 bytes below the first one's, leaving
  // two bytes of padding that are not copied.
  cases.push_back({"object data blocks",
                   {addr::ObjectDataBlocks_Init, addr_b::ObjectDataBlocks_Init, &guest::ObjectDataBlocks_Init},
                   {},
                   {kDataInitHookPoint},
                   {{0x83B3D660u, {0x84A4064Cu, 0x84A4066Cu}}},
                   Copies({0x84A4064Cu, 0x84A4066Cu}, {32, 26}, {0x820A7A1Cu, 0x820A7A00u}),
                   {{0x84A4064Cu, 58}},
                   {}});
  {
    UnitCase c{"random-choice tables",
               {addr::RandomChoiceTables_Init, addr_b::RandomChoiceTables_Init, &guest::RandomChoiceTables_Init},
               {},
               {},
               {{0x83B3D668u, {}}},
               {},
               {{0x84A40688u, 640}},
               {}};
    const uint32_t sources[5] = {0x820A7C40u, 0x820A7BC0u, 0x820A7B40u, 0x820A7AC0u, 0x820A7A40u};
    // The pool addresses rise by 128 while the sources fall by 128, so table 0 comes from the
    // highest source block.
    for (uint32_t k = 0; k < 5; ++k) {
      c.tables[0].second.push_back(0x84A40688u + 128 * k);
      c.pieces.push_back({0x84A40688u + 128 * k, 128, sources[k]});
    }
    cases.push_back(c);
  }
  return cases;
}

class Group1SmallUnitsTest : public data_tables_test::UnitTest {};

TEST_F(Group1SmallUnitsTest, EachUnitStoresItsTableAndCopiesItsPiecesInPoolOrder) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    pugil::testing::ImageScope scope(image);
    for (const UnitCase& c : Cases()) {
      SCOPED_TRACE(c.name + (image == guest::Image::Base013 ? " (image A)" : " (image B)"));
      // Each unit's pieces fill its pool without a gap.
      uint32_t total = 0;
      // The sum can be compared with the whole writable range because these pools hold nothing but
      // copied pieces, with no statics or guard word. For the object data blocks it is 32 + 26 =
      // 58.
      for (const Piece& p : c.pieces) total += p.size;
      EXPECT_EQ(total, c.writable[0].size);
      RunCase(c);
    }
  }
}

// The cell banks lie back to back from bank 3 to bank 0's side blocks, with bank 1's unit between banks 2 and
// 0: readers reach past the end of a bank into the next.
TEST_F(Group1SmallUnitsTest, CellBankPoolsLieBackToBack) {
  const std::vector<UnitCase> cases = Cases();
  // This compares only the addresses in the cases and runs no builder. Bank 3 ends at 0x84A04A50 +
  // 1,024 = 0x84A04E50, which is bank 2's start.
  EXPECT_EQ(cases[0].writable[0].start + cases[0].writable[0].size, cases[1].writable[0].start);
  EXPECT_EQ(cases[1].writable[0].start + cases[1].writable[0].size, 0x84A0D250u);  // bank 1's unit
  // Bank 1 has no case here, so its two edges are given as plain addresses. They leave it
  // 0x84A157B0 - 0x84A0D250 = 0x8560 bytes.
  EXPECT_EQ(cases[2].writable[0].start, 0x84A157B0u);                              // right after bank 1's
}

// Tables 1 to 4 of the fighter word tables are one 68-byte block four times over until the last start-up
// initialiser rewrites them; table 0 is a block of its own.
TEST_F(Group1SmallUnitsTest, FighterWordTablesOneToFourStartEqual) {
  // Index 3 relies on the order in which Cases pushes its units.
  const UnitCase c = Cases()[3];
  Prepare(c);
  Build(c);
  const std::vector<uint8_t> table1 = Bytes(0x84A2FAE8u + 68, 68);
  for (uint32_t k = 2; k < 5; ++k) EXPECT_EQ(Bytes(0x84A2FAE8u + 68 * k, 68), table1) << k;
  // Table 0 must differ, or the equality above would also hold if every table were copied from one
  // source.
  EXPECT_NE(Bytes(0x84A2FAE8u, 68), table1);
}

}  // namespace group1_small_units_test
