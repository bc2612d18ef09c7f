// Object-data unit 4 (the per-fighter images) on synthetic memory: both offset tables, the sixteen looping
// records and the sixteen frame-data blocks; and a run with only some guard bits set.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/data_tables/group10/routines.h"
#include "guest/data_tables/group11/routines.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace group11_fighter_images_test {

using data_tables_test::Longs;
using data_tables_test::UnitCase;
using data_tables_test::Words;
using data_tables_test::kDataInitHookPoint;
namespace addr = guest::addr;

// Describes in one UnitCase what the build routine must leave in memory, then runs it in full and
// once more with four guard bits already set. Unit4 lists the pieces in memory order: two tables
// of 16-bit offsets, sixteen 28-byte records and sixteen blocks, each with either a fixed source
// or a staged copy. The arrays here share the index k, which also numbers the record that points
// at block k. The blocks lie back to back, so an address plus its size gives the next: 0x84AA838A
// + 18 = 0x84AA839C.
constexpr uint32_t kBlocks[16] = {0x84AA838Au, 0x84AA839Cu, 0x84AA83B2u, 0x84AA83C8u, 0x84AA83DCu, 0x84AA83EEu,
                                  0x84AA8404u, 0x84AA841Au, 0x84AA8430u, 0x84AA8444u, 0x84AA8458u, 0x84AA846Eu,
                                  0x84AA8484u, 0x84AA8498u, 0x84AA84ACu, 0x84AA84C2u};
constexpr uint32_t kSizes[16] = {18, 22, 22, 20, 18, 22, 22, 22, 20, 20, 22, 22, 20, 20, 22, 22};
constexpr uint32_t kSources[16] = {0x820D3DC4u, 0x820D3DACu, 0x820D3D94u, 0x820D3D80u, 0x820D3D6Cu, 0x820D3D54u,
                                   0x820D3D3Cu, 0x820D3D24u, 0x820D3D10u, 0x820D3CFCu, 0x820D3CE4u, 0x820D3CCCu,
                                   0x820D3CB8u, 0x820D3CA4u, 0x820D3C8Cu, 0x820D3C74u};

std::vector<uint8_t> Head(uint32_t k) { return {0x00, uint8_t(k + 1), 0x80, 0x40}; }

UnitCase Unit4() {
  UnitCase c;
  c.name = "unit 4";
  c.builder = {addr::ObjData04_Build, 0, &guest::ObjData04_Build};
  c.routines = {{addr::ObjData04_FillPointers, 0, &guest::StartupTable225_Fill1}};
  c.calls = {addr::ObjData04_FillPointers, kDataInitHookPoint, kDataInitHookPoint, kDataInitHookPoint};
  std::vector<uint32_t> table = {0x84AA8188u, 0x84AA81A8u};
  for (uint32_t k = 0; k < 16; ++k) table.push_back(0x84AA81CAu + 28 * k);
  table.insert(table.end(), kBlocks, kBlocks + 16);
  c.tables = {{0x83B4B718u, table}};
  // An entry is the distance from the table's own start: 0x84AA8188 + 0x42 = 0x84AA81CA, record 0,
  // and each further entry adds 28.
  c.pieces.push_back({0x84AA8188u, 32, 0,
                      Words({0x42, 0x5E, 0x7A, 0x96, 0xB2, 0xCE, 0xEA, 0x106, 0x122, 0x13E, 0x15A, 0x176, 0x192,
                             0x1AE, 0x1CA, 0x1E6}),
                      0x84AA84FCu});
  // Entries 8 to 11 leave the record order: 0x13A, 0x11E, 0x156 and 0x102 lead to records 10, 9,
  // 11 and 8.
  c.pieces.push_back({0x84AA81A8u, 34, 0,
                      Words({0x22, 0x3E, 0x5A, 0x76, 0x92, 0xAE, 0xCA, 0xE6, 0x13A, 0x11E, 0x156, 0x102, 0x172,
                             0x18E, 0x1AA, 0x1C6, 0}),
                      0x84AA84D8u});
  for (uint32_t k = 0; k < 16; ++k) {
    std::vector<uint8_t> b = Head(k);
    const std::vector<uint8_t> tail = Longs({kBlocks[k], 0, 0, 0, 0, 0x84AA81CAu + 28 * k});
    b.insert(b.end(), tail.begin(), tail.end());
    // The record ends in its own address, which makes it loop. Offsets 4 and 24 mark the two longs
    // that hold addresses.
    c.pieces.push_back({0x84AA81CAu + 28 * k, 28, 0, b, 0x83B4B944u - 28 * k, {4, 24}});
    c.preset.push_back({0x83B4B944u - 28 * k, Head(k)});
  }
  for (uint32_t k = 0; k < 16; ++k) c.pieces.push_back({kBlocks[k], kSizes[k], kSources[k]});
  // The two bytes at 0x84AA84FA, between the staged offset tables, are left out on purpose, so a
  // write there counts as outside.
  c.writable = {{0x84AA8188u, 0x84AA84D8u - 0x84AA8188u}, {0x84AA84D8u, 34}, {0x84AA84FCu, 36},
                {0x83B4B7A0u, 448}};
  // Eighteen bits: two offset tables, then sixteen records.
  c.guards = {{0x84AA851Cu, 0x3FFFFu}};
  return c;
}

class FighterImagesDataTest : public data_tables_test::UnitTest {};

TEST_F(FighterImagesDataTest, BuildsOffsetTablesRecordsAndBlocks) {
  const UnitCase c = Unit4();
  RunCase(c);
  uint32_t blocks = 0;
  for (const uint32_t s : kSizes) blocks += s;
  EXPECT_EQ(blocks, 334u);
  EXPECT_EQ(kBlocks[15] + kSizes[15], 0x84AA84D8u);
  EXPECT_EQ(U16(0x84AA84FAu), 0u);
}

// With only the record bits of frame records 0 to 3 set, those four are copied from their staged records as
// they stand; everything else is built.
TEST_F(FighterImagesDataTest, PartlySetGuardBuildsOnlyTheClearItems) {
  const UnitCase c = Unit4();
  Prepare(c);
  // Bits 0 and 1 belong to the offset tables, so records 0 to 3 have bits 2 to 5, which is 0x3C.
  PutU32(0x84AA851Cu, 0x3Cu);
  const std::vector<uint8_t> stale(28, 0x77);
  // This has to follow Prepare, because the case's presets cover the first four bytes of these
  // same staged records.
  for (uint32_t k = 0; k < 4; ++k) PutBytes(0x83B4B944u - 28 * k, stale);
  Build(c);
  for (uint32_t k = 0; k < 4; ++k) EXPECT_EQ(Bytes(0x84AA81CAu + 28 * k, 28), stale) << k;
  EXPECT_EQ(U32(0x84AA81CAu + 28 * 4 + 4), kBlocks[4]);
  EXPECT_EQ(U16(0x84AA8188u + 10), 0xCEu);
  EXPECT_EQ(U16(0x84AA81A8u + 16), 0x13Au);
  EXPECT_EQ(U32(0x84AA851Cu), 0x3FFFFu);
}

}  // namespace group11_fighter_images_test
