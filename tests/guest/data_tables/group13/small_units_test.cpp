// The eighth start-up group's units of fixed items round at most one offset header: the 512-byte block
// unit, the 36-record table, the one-header unit, the plain units of four and two items, the seven-item
// packed pool and the 64-record table.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/data_tables/group13/routines.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace group13_small_units_test {

using data_tables_test::Packed;
using data_tables_test::Piece;
using data_tables_test::Routine;
using data_tables_test::UnitCase;
using data_tables_test::Words;
using data_tables_test::kDataInitHookPoint;
namespace addr = guest::addr;
namespace addr_b = guest::addr_b;

// Item 0 is a plain 146-byte copy, item 1 the header and the other 17 items the blocks. The pool
// ends at 0x84B018BC, where the header's staging area starts; two bytes of padding follow that
// area before the guard word at 0x84B018E0.
UnitCase BlockCase() {
  std::vector<uint32_t> at = {0x84AFF608u, 0x84AFF69Au};
  for (uint32_t j = 0; j < 17; ++j) at.push_back(0x84AFF6BCu + 0x200 * j);
  std::vector<uint16_t> header;
  // Offsets count from the header's own start. The first is 0x22, the length of 17 two-byte
  // entries, and the last is 0x2022.
  for (uint16_t j = 0; j < 17; ++j) header.push_back(uint16_t(0x0022 + 0x200 * j));
  UnitCase c{"512-byte blocks",
             {addr::DataInit_837F2A20, addr_b::DataInit_837F2A20, &guest::DataInit_837F2A20},
             {{addr::DataInit_837F28A0, addr_b::DataInit_837F28A0, &guest::DataInit_837F28A0}},
             {addr::DataInit_837F28A0},
             {{0x83B57DE0u, at}},
             {{at[0], 146, 0x820E2280u}, {at[1], 34, 0, Words(header), 0x84B018BCu}},
             {{0x84AFF608u, 0x84B018E4u - 0x84AFF608u}},
             {{0x84B018E0u, 1}}};
  // All 17 blocks are copies of one 512-byte source, so their contents can't tell one block from
  // another; the table and the header check their places.
  for (uint32_t j = 0; j < 17; ++j) c.pieces.push_back({at[j + 2], 512, 0x820E2080u});
  return c;
}

// Item 0 lies in front of the header and no entry names it. The 36 entries name the 18 records
// behind the header, some more than once.
UnitCase RecordTableCase() {
  const std::vector<uint32_t> sizes = {288, 72, 48, 48, 16, 32, 32, 80, 16, 16, 48, 32, 48, 32, 48, 64, 16, 32, 32};
  const uint32_t sources[19] = {0x820E2528u, 0,           0x820E24F8u, 0x820E24C8u, 0x820E24B8u,
                                0x820E2498u, 0x820E2478u, 0x820E2428u, 0x820E2418u, 0x820E2408u,
                                0x820E23D8u, 0x820E2314u, 0x820E24C8u, 0x820E23B8u, 0x820E2388u,
                                0x820E2348u, 0x820E2334u, 0x820E2314u, 0x820E2314u};
  // Item 2 starts 0x168 bytes into the pool and the header at 0x120, which gives the first entry,
  // 0x0048. The entries don't follow item order: 0x0288, item 17, comes before 0x0198, item 11.
  const std::vector<uint32_t> at = Packed(0x84B018E8u, sizes);
  const std::vector<uint16_t> header = {
      0x0048, 0x0078, 0x00A8, 0x00A8, 0x00B8, 0x00D8, 0x00F8, 0x0148, 0x0158, 0x0158, 0x0158, 0x0158,
      0x0158, 0x0158, 0x0158, 0x0168, 0x0288, 0x0198, 0x01B8, 0x01E8, 0x01E8, 0x01E8, 0x0208, 0x0238,
      0x0278, 0x0278, 0x0278, 0x0278, 0x0278, 0x0278, 0x0278, 0x0278, 0x0288, 0x0158, 0x0278, 0x02A8};
  UnitCase c{"36-record table",
             {addr::DataInit_837F30F0, addr_b::DataInit_837F30F0, &guest::DataInit_837F30F0},
             {{addr::DataInit_837F2F70, addr_b::DataInit_837F2F70, &guest::DataInit_837F2F70}},
             {addr::DataInit_837F2F70, kDataInitHookPoint},
             {{0x83B57E2Cu, at}},
             {},
             {{0x84B018E8u, 0x84B01D1Cu - 0x84B018E8u}},
             {{0x84B01D18u, 1}}};
  for (uint32_t k = 0; k < 19; ++k) {
    // Item 1 has no read-only source: its 72 bytes are assembled in the staging area at 0x84B01CD0
    // and copied from there, hence the zero in the source list.
    if (k == 1) {
      c.pieces.push_back({at[1], 72, 0, Words(header), 0x84B01CD0u});
    } else {
      c.pieces.push_back({at[k], sizes[k], sources[k]});
    }
  }
  return c;
}

// Seven entries hold the same offset, 0x000E, the header's own length, so all name the one 65-byte
// item behind it. That item ends at the odd address 0x84B14A9F, and the staging area starts one
// byte later.
UnitCase OneHeaderCase() {
  return {"one header",
          {addr::DataInit_83800AF8, addr_b::DataInit_83800AF8, &guest::DataInit_83800AF8},
          {{addr::DataInit_83800AD0, addr_b::DataInit_83800AD0, &guest::DataInit_83800AD0}},
          {addr::DataInit_83800AD0},
          {{0x83B58754u, {0x84B14A50u, 0x84B14A5Eu}}},
          {{0x84B14A50u, 14, 0, Words(std::vector<uint16_t>(7, 0x000E)), 0x84B14AA0u}, {0x84B14A5Eu, 65, 0x820F3448u}},
          {{0x84B14A50u, 0x84B14AB4u - 0x84B14A50u}},
          {{0x84B14AB0u, 1}}};
}

// Items follow each other with no alignment: 2263 bytes from 0x84AFD5E8 end at 0x84AFDEBF, an odd
// address where the next item starts. The sizes add up to the 3711 writable bytes, so a last copy
// rounded up would be noticed. Nothing is staged, so no guard word is listed.
UnitCase PackedCase() {
  return {"seven packed items",
          {addr::DataInit_837F2688, addr_b::DataInit_837F2688, &guest::DataInit_837F2688},
          {{addr::DataInit_837F25F8, addr_b::DataInit_837F25F8, &guest::DataInit_837F25F8}},
          {addr::DataInit_837F25F8, kDataInitHookPoint},
          {{0x83B57DB4u,
            {0x84AFD5E8u, 0x84AFDEBFu, 0x84AFDEC8u, 0x84AFDEE5u, 0x84AFDF45u, 0x84AFDFADu, 0x84AFDFE5u}}},
          {{0x84AFD5E8u, 2263, 0x820E0608u},
           {0x84AFDEBFu, 9, 0x820E05F8u},
           {0x84AFDEC8u, 29, 0x820E05D8u},
           {0x84AFDEE5u, 96, 0x820E0578u},
           {0x84AFDF45u, 104, 0x820E0510u},
           {0x84AFDFADu, 56, 0x820E04D4u},
           {0x84AFDFE5u, 1154, 0x820E0050u}},
          {{0x84AFD5E8u, 3711}},
          {}};
}

// The builder's second address is 0, as the case is run in image A only. The items fill the pool
// without gaps up to 0x84AFF608, where the 512-byte block unit's pool begins.
UnitCase FourItemCase() {
  return {"four items",
          {addr::DataInit_837F27F8, 0, &guest::DataInit_837F27F8},
          {{addr::DataInit_837F27A8, addr_b::DataInit_837F27A8, &guest::DataInit_837F27A8}},
          {addr::DataInit_837F27A8, kDataInitHookPoint},
          {{0x83B57DD0u, {0x84AFE468u, 0x84AFE488u, 0x84AFE508u, 0x84AFE608u}}},
          {{0x84AFE468u, 32, 0x820E2060u},
           {0x84AFE488u, 128, 0x820E1FE0u},
           {0x84AFE508u, 256, 0x820E1EE0u},
           {0x84AFE608u, 4096, 0x820E0EE0u}},
          {{0x84AFE468u, 0x84AFF608u - 0x84AFE468u}},
          {}};
}

// The two sources lie in the reverse order of the items: the second item's 512 bytes from
// 0x820E2648 end where the first item's begin.
UnitCase TwoItemCase() {
  return {"two items",
          {addr::DataInit_837F3918, 0, &guest::DataInit_837F3918},
          {{addr::DataInit_837F38F0, addr_b::DataInit_837F38F0, &guest::DataInit_837F38F0}},
          {addr::DataInit_837F38F0},
          {{0x83B57E78u, {0x84B01D20u, 0x84B01F20u}}},
          {{0x84B01D20u, 512, 0x820E2848u}, {0x84B01F20u, 512, 0x820E2648u}},
          {{0x84B01D20u, 1024}},
          {}};
}

// Thirty-two source records fill 64 places, each used twice. Place 1 takes source 18, at
// 0x820E2A48 + 160 * 18 = 0x820E3588, and place 33 takes the same one.
UnitCase Record64Case() {
  const uint8_t order[32] = {18, 17, 16, 31, 15, 14, 13, 30, 12, 11, 10, 29, 28, 27, 26, 25,
                             9,  24, 8,  7,  6,  23, 22, 21, 20, 5,  4,  3,  19, 2,  1,  0};
  std::vector<uint32_t> at = {0x84B02120u};
  std::vector<uint16_t> header;
  for (uint32_t k = 1; k <= 64; ++k) {
    at.push_back(0x84B021A0u + 160 * (k - 1));
    header.push_back(uint16_t(0x0080 + 0x00A0 * (k - 1)));
  }
  UnitCase c{"64 records",
             {addr::DataInit_837F3E98, addr_b::DataInit_837F3E98, &guest::DataInit_837F3E98},
             {{addr::DataInit_837F3980, addr_b::DataInit_837F3980, &guest::DataInit_837F3980}},
             {addr::DataInit_837F3980},
             {{0x83B57E80u, at}},
             {{0x84B02120u, 128, 0, Words(header), 0x84B049A0u}},
             {{0x84B02120u, 0x84B04A24u - 0x84B02120u}},
             {{0x84B04A20u, 1}}};
  for (uint32_t k = 1; k <= 64; ++k) c.pieces.push_back({at[k], 160, 0x820E2A48u + 160u * order[(k - 1) % 32]});
  return c;
}

class Group13SmallUnitsTest : public data_tables_test::UnitTest {
 protected:
  // The whole check, and r3 left at the destination of the last copy.
  void RunWithResult(const UnitCase& c, uint32_t last) {
    // RunCase comes first because r3 is read from what its run leaves. The expected address is
    // written for image A, and In turns it into the running image's.
    RunCase(c);
    EXPECT_EQ(ctx().r3.u32, In(last));
  }
};

TEST_F(Group13SmallUnitsTest, UnitsWithImageBSourcesBuildInBothImages) {
  for (const guest::Image image : pugil::testing::kBothImages) {
    pugil::testing::ImageScope scope(image);
    const char* name = image == guest::Image::Base013 ? " (image A)" : " (image B)";
    {
      SCOPED_TRACE(std::string("512-byte blocks") + name);
      RunWithResult(BlockCase(), 0x84B016BCu);
    }
    {
      SCOPED_TRACE(std::string("36-record table") + name);
      RunWithResult(RecordTableCase(), 0x84B01CB0u);
    }
    {
      SCOPED_TRACE(std::string("one header") + name);
      RunWithResult(OneHeaderCase(), 0x84B14A5Eu);
    }
    {
      SCOPED_TRACE(std::string("seven packed items") + name);
      RunWithResult(PackedCase(), 0x84AFDFE5u);
    }
  }
}

TEST_F(Group13SmallUnitsTest, UnitsBuiltInImageA) {
  {
    SCOPED_TRACE("four items");
    RunWithResult(FourItemCase(), 0x84AFE608u);
  }
  {
    SCOPED_TRACE("two items");
    RunWithResult(TwoItemCase(), 0x84B01F20u);
  }
  {
    SCOPED_TRACE("64 records");
    RunWithResult(Record64Case(), 0x84B04900u);
  }
}

// Image B takes each item's bytes from its own read-only place: the sources given for the title update.
TEST_F(Group13SmallUnitsTest, ImageBCopiesFromItsOwnSources) {
  pugil::testing::ImageScope scope(guest::Image::TitleUpdate023);
  const UnitCase c = RecordTableCase();
  Prepare(c);
  // No single shift leads from image A's sources to these: item 0 moves by 0x1A0, item 11 by
  // 0x244, items 13 and 16 by 0x180.
  const struct {
    uint32_t item, source_b, size;
  } rows[] = {{0, 0x820E26C8u, 288}, {11, 0x820E2558u, 32}, {13, 0x820E2538u, 32}, {16, 0x820E24B4u, 16}};
  for (const auto& r : rows) {
    // Written after Prepare, so these bytes stand in the sources when the build reads them. The
    // seed includes the item number: item 11 starts with 0x5C and item 13 with 0x5E, so a mixed-up
    // source shows.
    for (uint32_t i = 0; i < r.size; ++i) PutU8(r.source_b + i, uint8_t(0x51 + r.item + 3 * i));
  }
  Build(c);
  for (const auto& r : rows) {
    EXPECT_EQ(Bytes(In(c.pieces[r.item].address), r.size), Bytes(r.source_b, r.size)) << r.item;
  }
  // Items 11, 17 and 18 share one source.
  EXPECT_EQ(Bytes(In(c.pieces[17].address), 32), Bytes(0x820E2558u, 32));
  EXPECT_EQ(Bytes(In(c.pieces[18].address), 32), Bytes(0x820E2558u, 32));
}

// With the guard bit set before the first call, the header is never staged: the pool takes the staging
// area as it stands.
TEST_F(Group13SmallUnitsTest, ASetGuardBitLeavesTheStagingAreaAlone) {
  const UnitCase c = Record64Case();
  Prepare(c);
  // Has to come after Prepare and before Build, as the bit decides in the builder whether the
  // header is assembled.
  PutU32(0x84B04A20u, 1);
  Build(c);
  EXPECT_EQ(Bytes(0x84B02120u, 128), std::vector<uint8_t>(128, 0));
  EXPECT_EQ(Bytes(0x84B049A0u, 128), std::vector<uint8_t>(128, 0));
  // The second half of the pool repeats the first.
  EXPECT_EQ(Bytes(0x84B021A0u, 5120), Bytes(0x84B035A0u, 5120));
}

// A filler called alone rewrites its table and nothing else, and keeps r3.
TEST_F(Group13SmallUnitsTest, FillersStoreOnlyTheirTables) {
  const struct {
    Routine filler;
    uint32_t table, entries;
  } fillers[] = {
      {{addr::DataInit_837F27A8, addr_b::DataInit_837F27A8, &guest::DataInit_837F27A8}, 0x83B57DD0u, 4},
      {{addr::DataInit_837F38F0, addr_b::DataInit_837F38F0, &guest::DataInit_837F38F0}, 0x83B57E78u, 2},
      {{addr::DataInit_83800AD0, addr_b::DataInit_83800AD0, &guest::DataInit_83800AD0}, 0x83B58754u, 2},
      {{addr::DataInit_837F3980, addr_b::DataInit_837F3980, &guest::DataInit_837F3980}, 0x83B57E80u, 65},
  };
  for (const guest::Image image : pugil::testing::kBothImages) {
    pugil::testing::ImageScope scope(image);
    for (const auto& f : fillers) {
      const bool b = image != guest::Image::Base013;
      Install(b ? f.filler.b : f.filler.a, f.filler.fn);
      const auto before = Snapshot();
      // A marker value: a filler that used r3 as scratch, or returned something in it, would
      // change it.
      ctx().r3.u64 = 0x1234u;
      CallGuest(b ? f.filler.b : f.filler.a);
      EXPECT_EQ(ctx().r3.u64, 0x1234u);
      for (const auto& change : before.Changes()) {
        EXPECT_TRUE(change.address >= In(f.table) && change.address < In(f.table) + 4 * f.entries)
            << std::hex << change.address;
      }
    }
  }
  // The image B places of the 65-entry table: 0x80 higher, each pointer 0x520 higher.
  pugil::testing::ImageScope scope(guest::Image::TitleUpdate023);
  Install(addr_b::DataInit_837F3980, &guest::DataInit_837F3980);
  CallGuest(addr_b::DataInit_837F3980);
  EXPECT_EQ(U32(0x83B57F00u), 0x84B02640u);
  // Entry 64 is the last record: 0x80 for the header, then 63 records of 160 bytes.
  EXPECT_EQ(U32(0x83B57F00u + 4 * 64), 0x84B02640u + 0x80 + 160 * 63);
}

}  // namespace group13_small_units_test
