// Object-data unit 3 (the path follower) on synthetic memory: the two paths, both offset tables and the seven
// frames, whose blocks come from the unit's own copy of the shared block set (its builder stubbed, its table's
// slice laid out by the fixture).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/data_tables/group10/routines.h"
#include "guest/data_tables/group11/routines.h"
#include "tests/guest/data_tables/support/unit_test_support.h"

namespace group11_path_follower_test {

using data_tables_test::Longs;
using data_tables_test::Piece;
using data_tables_test::UnitCase;
using data_tables_test::Words;
using data_tables_test::kDataInitHookPoint;
namespace addr = guest::addr;

constexpr uint32_t kFrames[7] = {0x84AA446Cu, 0x84AA4484u, 0x84AA449Cu, 0x84AA44B4u,
                                 0x84AA44CCu, 0x84AA44E8u, 0x84AA4500u};
constexpr uint32_t kStaged[7] = {0x83B4B700u, 0x83B4B6E8u, 0x83B4B6D0u, 0x83B4B6B8u,
                                 0x83B4B69Cu, 0x83B4B684u, 0x83B4B668u};
// Blocks 352 to 358 of copy 8, as its table holds them.
constexpr uint32_t kBlocks[7] = {0x84AA7218u, 0x84AA722Au, 0x84AA723Cu, 0x84AA724Eu,
                                 0x84AA7260u, 0x84AA7272u, 0x84AA7280u};

std::vector<uint8_t> Head(uint32_t k) { return {0x00, uint8_t(3 + k), uint8_t(k == 4 || k == 6 ? 0x80 : 0x00), 0x11}; }

UnitCase Unit3() {
  UnitCase c;
  c.name = "unit 3";
  c.builder = {addr::ObjData03_Build, 0, &guest::ObjData03_Build};
  c.routines = {{addr::ObjData03_FillPointers, 0, &guest::StartupTable224_Fill1}};
  c.calls = {addr::ObjData03_FillPointers, kDataInitHookPoint, kDataInitHookPoint, 0x8371DD18u};
  c.tables = {{0x83B4B63Cu,
               {0x84AA43B8u, 0x84AA441Cu, 0x84AA4444u, 0x84AA445Eu, 0x84AA446Cu, 0x84AA4484u, 0x84AA449Cu,
                0x84AA44B4u, 0x84AA44CCu, 0x84AA44E8u, 0x84AA4500u}}};
  c.pieces.push_back({0x84AA43B8u, 100, 0x820D3C10u});
  c.pieces.push_back({0x84AA441Cu, 40, 0x820D3BE4u});
  c.pieces.push_back({0x84AA4444u, 26, 0,
                      Words({0x28, 0x28, 0x40, 0x58, 0x70, 0x88, 0xA4, 0xA4, 0xA4, 0xBC, 0xBC, 0xBC, 0}),
                      0x84AA8168u});
  c.pieces.push_back({0x84AA445Eu, 14, 0, Words({0x8A, 0x8A, 0x8A, 0xA2, 0xA2, 0xA2, 0}), 0x84AA8158u});
  for (uint32_t k = 0; k < 7; ++k) {
    std::vector<uint8_t> b = Head(k);
    const std::vector<uint8_t> block = Longs({kBlocks[k]});
    b.insert(b.end(), block.begin(), block.end());
    b.insert(b.end(), 16, 0);
    std::vector<uint32_t> words = {4};
    if (k == 4 || k == 6) {
      const std::vector<uint8_t> next = Longs({k == 4 ? 0x84AA44CCu : 0x84AA44E8u});
      b.insert(b.end(), next.begin(), next.end());
      words.push_back(24);
    }
    c.pieces.push_back({kFrames[k], uint32_t(b.size()), 0, b, kStaged[k], words});
    c.preset.push_back({kStaged[k], Head(k)});
  }
  c.preset.push_back({0x83B4AE54u + 4 * 352, Longs(std::vector<uint32_t>(kBlocks, kBlocks + 7))});
  // The pool's own items, the staging slots with their gaps and the guard word; the staged records.
  c.writable = {{0x84AA43B8u, 0x84AA451Cu - 0x84AA43B8u}, {0x84AA8158u, 14}, {0x84AA8168u, 26},
                {0x84AA8184u, 4}, {0x83B4B668u, 0x83B4B718u - 0x83B4B668u}};
  c.guards = {{0x84AA8184u, 0x1FFu}};
  return c;
}

class PathFollowerDataTest : public data_tables_test::UnitTest {};

TEST_F(PathFollowerDataTest, BuildsPathsOffsetTablesAndFrames) {
  const UnitCase c = Unit3();
  Stub(0x8371DD18u);  // copy 8's shared block-table builder
  RunCase(c);
  // The pool's own items end where the 4 unwritten bytes before the block copy begin.
  EXPECT_EQ(c.pieces.back().address + c.pieces.back().size, 0x84AA451Cu);
  // Entries 0 and 1 of offset table A both lead to F0; entry 0 of table B leads to F5.
  EXPECT_EQ(0x84AA4444u + U16(0x84AA4444u), kFrames[0]);
  EXPECT_EQ(0x84AA4444u + U16(0x84AA4446u), kFrames[0]);
  EXPECT_EQ(0x84AA445Eu + U16(0x84AA445Eu), kFrames[5]);
  // F4 holds on itself, F6 goes back to F5.
  EXPECT_EQ(U32(0x84AA44CCu + 24), 0x84AA44CCu);
  EXPECT_EQ(U32(0x84AA4500u + 24), 0x84AA44E8u);
}

}  // namespace group11_path_follower_test
