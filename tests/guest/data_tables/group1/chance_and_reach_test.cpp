// The fighter chance tables and the player reach data, in both images: the offset headers built once under
// their guard bits, every row and record copied from its shared source block, and the sharing of blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/data_tables/arcade_segments/routines.h"
#include "guest/data_tables/group1/routines.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace group1_chance_and_reach_test {

using data_tables_test::Piece;
using data_tables_test::UnitCase;
using data_tables_test::Words;
namespace addr = guest::addr;
namespace addr_b = guest::addr_b;

constexpr uint8_t kRowBlocks[6][16] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    {1, 1, 1, 2, 1, 3, 2, 1, 4, 4, 4, 4, 4, 4, 4, 4},
    {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 5},
    {6, 7, 8, 9, 10, 11, 9, 9, 12, 12, 12, 12, 12, 12, 12, 12},
    {13, 14, 15, 16, 17, 18, 19, 16, 20, 21, 22, 23, 23, 23, 23, 23},
    {24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24, 24},
};
// Image B keeps these blocks at other places: block -> place.
uint32_t PlaceB(uint32_t b) {
  switch (b) {
    case 2: return 3;
    case 3: return 2;
    case 9: return 11;
    case 10: return 9;
    case 11: return 10;
    case 16: return 19;
    case 17: return 16;
    case 18: return 17;
    case 19: return 18;
    default: return b;
  }
}

UnitCase ChanceCase() {
  UnitCase c{"fighter chance tables",
             {addr::FighterChanceTables_Init, addr_b::FighterChanceTables_Init, &guest::FighterChanceTables_Init},
             {{addr::Labels_BlockRun102, addr_b::Labels_BlockRun102, &guest::Labels_BlockRun102}},
             {addr::Labels_BlockRun102},
             {{0x83B3D014u, {}}},
             {},
             {{0x84A2C248u, 0x84A2F3CCu - 0x84A2C248u}},  // the pool, the six statics and the guard word
             {{0x84A2F3C8u, 0x0000003Fu}}};
  std::vector<uint16_t> header;
  for (uint32_t f = 0; f < 16; ++f) header.push_back(uint16_t(0x20 + 0x80 * f));
  for (uint32_t s = 0; s < 6; ++s) {
    const uint32_t table = 0x84A2C248u + 2080 * s;
    c.tables[0].second.push_back(table);
    c.pieces.push_back({table, 32, 0, Words(header), 0x84A2F3A8u - 32 * s});
    for (uint32_t f = 0; f < 16; ++f) {
      c.tables[0].second.push_back(table + 32 + 128 * f);
      c.pieces.push_back({table + 32 + 128 * f, 128, 0x8209B948u - 128u * kRowBlocks[s][f]});
    }
  }
  return c;
}

UnitCase ReachCase() {
  UnitCase c{"reach data",
             {addr::ReachData_Init, addr_b::ReachData_Init, &guest::ReachData_Init},
             {{addr::Labels_ItemRun35, addr_b::Labels_ItemRun35, &guest::Labels_ItemRun35}},
             {addr::Labels_ItemRun35},
             {{0x83B3D2F0u, {0x84A2FC40u, 0x84A2FC80u}}},
             {{0x84A2FC40u, 64, 0x8209BDD8u}, {0x84A2FC80u, 16, 0x8209BDC4u}},
             {{0x84A2FC40u, 212}},
             {}};
  const uint32_t records[17] = {1, 5, 0, 0, 1, 2, 4, 6, 5, 3, 7, 5, 2, 6, 1, 0, 1};
  for (uint32_t n = 0; n < 33; ++n) {
    c.tables[0].second.push_back(0x84A2FC90u + 4 * n);
    c.pieces.push_back({0x84A2FC90u + 4 * n, 4, 0x8209BDA4u + 4 * records[n < 17 ? n : n - 17]});
  }
  return c;
}

class ChanceAndReachTest : public data_tables_test::UnitTest {};

TEST_F(ChanceAndReachTest, BuildInBothImages) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    pugil::testing::ImageScope scope(image);
    for (const UnitCase& c : {ChanceCase(), ReachCase()}) {
      SCOPED_TRACE(c.name + (image == guest::Image::Base013 ? " (image A)" : " (image B)"));
      RunCase(c);
    }
  }
}

// Image B keeps nine chance blocks at other places; each row still gets the masks of its own block.
TEST_F(ChanceAndReachTest, ImageBChanceBlocksComeFromTheirOwnPlaces) {
  pugil::testing::ImageScope scope(guest::Image::TitleUpdate023);
  const UnitCase c = ChanceCase();
  Prepare(c);
  // Lay the blocks out by their image B places with a value naming the block.
  for (uint32_t b = 0; b < 25; ++b) {
    for (uint32_t i = 0; i < 128; ++i) PutU8(0x8209BAD8u - 128 * PlaceB(b) + i, uint8_t(b + 1));
  }
  Build(c);
  for (uint32_t s = 0; s < 6; ++s) {
    for (uint32_t f = 0; f < 16; ++f) {
      const uint32_t row = In(0x84A2C268u + 2080 * s + 128 * f);
      EXPECT_EQ(U8(row), kRowBlocks[s][f] + 1) << s << " " << f;
      EXPECT_EQ(U8(row + 127), kRowBlocks[s][f] + 1) << s << " " << f;
    }
  }
}

// The header says where each fighter's row starts; the headers are built once and copied on every run, so
// a guard bit already set leaves its static unbuilt and copies its zeros.
TEST_F(ChanceAndReachTest, ChanceHeaderWithItsGuardBitSetCopiesItsStatic) {
  UnitCase c = ChanceCase();
  Prepare(c);
  PutU32(0x84A2F3C8u, 0x00000004u);  // table 2's bit
  Build(c);
  EXPECT_EQ(U32(0x84A2F3C8u), 0x0000003Fu);
  EXPECT_EQ(Bytes(0x84A2C248u + 2 * 2080, 32), std::vector<uint8_t>(32, 0));
  EXPECT_EQ(U16(0x84A2C248u + 2080), 0x0020u);
  EXPECT_EQ(U16(0x84A2C248u + 2080 + 30), 0x07A0u);
  // The pool ends where table 5's static begins; table 0's static ends before the guard word.
  EXPECT_EQ(U32(0x83B3D014u + 4 * 101) + 128, 0x84A2F308u);
}

// Records n and n + 17 of the body extents share a source; the hidden boss's proximity box is the first four
// bytes of the landing-lock table, which follows the sixteen boxes at once.
TEST_F(ChanceAndReachTest, ReachDataSharing) {
  const UnitCase c = ReachCase();
  Prepare(c);
  Build(c);
  for (uint32_t n = 0; n < 16; ++n) EXPECT_EQ(Bytes(0x84A2FC90u + 4 * n, 4), Bytes(0x84A2FC90u + 4 * (n + 17), 4)) << n;
  EXPECT_EQ(U32(0x83B3D2F0u) + 4 * 16, U32(0x83B3D2F0u + 4));
  EXPECT_EQ(Bytes(0x84A2FC40u + 64, 4), Bytes(0x8209BDC4u, 4));
}

// Image B keeps the eight body-extent source records in another order: its list names them by their places.
TEST_F(ChanceAndReachTest, ImageBBodyExtentsComeFromTheirOwnPlaces) {
  pugil::testing::ImageScope scope(guest::Image::TitleUpdate023);
  const UnitCase c = ReachCase();
  Prepare(c);
  for (uint32_t p = 0; p < 8; ++p) PutU32(0x8209BF34u + 4 * p, 0xB0B00000u + p);
  Build(c);
  const uint32_t places[17] = {7, 1, 6, 6, 7, 0, 5, 4, 1, 3, 2, 1, 0, 4, 7, 6, 7};
  for (uint32_t n = 0; n < 33; ++n) {
    EXPECT_EQ(U32(In(0x84A2FC90u) + 4 * n), 0xB0B00000u + places[n < 17 ? n : n - 17]) << n;
  }
  EXPECT_EQ(Bytes(In(0x84A2FC40u), 64), Bytes(0x8209BF68u, 64));
  EXPECT_EQ(Bytes(In(0x84A2FC80u), 16), Bytes(0x8209BF54u, 16));
}

}  // namespace group1_chance_and_reach_test
