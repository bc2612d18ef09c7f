// Tile-map cell addresses, the block writers with their transparent words, the block clear and the current
// object's blocks drawn inside its map's window.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "guest/arcade/tile_maps/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

class TileMapTest : public ArcadeFlowTest {
 protected:
  static constexpr uint32_t kRegion0 = 0x40100000u, kRegion2 = 0x40110000u, kRegion3 = 0x40118000u;
  static constexpr uint32_t kSource = 0x40010000u, kObject = kRam + 0x2000;
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_tile_maps);
    PutU32(0x83E09D00u, kRegion0 | 0x7F);  // the low 8 bits are not part of the base
    PutU32(0x83E09D08u, kRegion2);
    PutU32(0x83E09D10u, kRegion3);
    arc().SetA(6, kObject);
    Stub(addr::Arcade_SetD1True, [](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      a.SetDL(1, 1);
      a.SetFA(0);
      a.SetFR(1);
    });
    Stub(addr::ByteSwap16InPlace, [](vela::PPCContext& c, uint8_t* b) {
      const uint16_t v = vela::Load16(b, c.r3.u32);
      vela::Store16(b, c.r3.u32, uint16_t(v << 8 | v >> 8));
    });
  }
  void Source(std::initializer_list<uint16_t> words) {
    uint32_t at = kSource;
    for (uint16_t w : words) {
      PutU16(at, w);
      at += 2;
    }
  }
  void Block(uint32_t routine, uint32_t top_left, uint16_t columns, uint16_t rows) {
    arc().SetA(0, top_left);
    arc().SetA(1, kSource);
    arc().SetDW(3, columns);
    arc().SetDW(4, rows);
    Run(routine);
  }
};

TEST_F(TileMapTest, CellAddressesOfEachRegion) {
  const struct {
    uint32_t routine;
    uint16_t x, y;
    uint32_t address;
  } cases[] = {
      {addr::VideoRam_CellAddressRegion0, 0, 0xFFFF, kRegion0},
      {addr::VideoRam_CellAddressRegion0, 0x3FF, 0xFFFF, kRegion0 + (0x3F8 >> 1)},
      {addr::VideoRam_CellAddressRegion0, 0x3F8, 0xFFFF, kRegion0 + (0x3F8 >> 1)},
      {addr::VideoRam_CellAddressRegion0, 0xFC08, 0xFFFF, kRegion0 + 4},  // high x bits ignored
      {addr::VideoRam_CellAddressRegion0, 0, 0, kRegion0 + 63 * 512},      // y = 0 is the last row
      {addr::VideoRam_CellAddress, 0x10, 0xFFEF, kRegion2 + 4 + 256},
      {addr::VideoRam_CellAddressB, 0x20, 0xFFDF, kRegion3 + 4 + 256},
  };
  for (const auto& c : cases) {
    arc().SetDW(0, c.x);
    arc().SetDW(1, c.y);
    Run(c.routine);
    EXPECT_EQ(arc().A(0), c.address) << std::hex << c.routine << " " << c.x << " " << c.y;
  }
}

TEST_F(TileMapTest, BlocksAreWrittenInColumnOrderSkippingTransparentWords) {
  Source({0x0001, 0x8000, 0x0003, 0x0004});
  PutU16(kRegion0 + 512 + 2, 0x7777);
  const auto before = Snapshot();
  Block(addr::VideoRam_WriteTileBlock, kRegion0, 2, 2);
  EXPECT_EQ(U16(kRegion0 + 2), 0x0001);
  EXPECT_EQ(U16(kRegion0 + 512 + 2), 0x7777);  // transparent: unchanged
  EXPECT_EQ(U16(kRegion0 + 4 + 2), 0x0003);
  EXPECT_EQ(U16(kRegion0 + 4 + 512 + 2), 0x0004);
  EXPECT_EQ(arc().DL(0), 0u);
  EXPECT_EQ(arc().FR(), 0);
  EXPECT_EQ(arc().A(1), kSource + 8);
  const auto changes = before.ChangesOutside({{kRegion0, 8}, {kRegion0 + 512, 8}, Registers(), Stack()});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(TileMapTest, AttributeBlocksTakeTwoWordsPerCell) {
  Source({0x0011, 0x0A00, 0x9000, 0x0B00, 0x0033, 0x0C00});
  PutU32(kRegion0 + 512, 0x55556666u);
  Block(addr::VideoRam_WriteTileAttrBlock, kRegion0, 1, 3);
  EXPECT_EQ(U32(kRegion0), 0x0A000011u);
  EXPECT_EQ(U32(kRegion0 + 512), 0x55556666u);  // the attribute after a transparent tile is skipped too
  EXPECT_EQ(U32(kRegion0 + 1024), 0x0C000033u);
}

TEST_F(TileMapTest, OtherWritersAndTheClear) {
  Source({0x3412, 0x0080});
  Block(addr::VideoRam_WriteSwappedTileBlock, kRegion3, 1, 2);
  EXPECT_EQ(U16(kRegion3 + 2), 0x1234);
  EXPECT_EQ(U16(kRegion3 + 256 + 2), 0);  // 0x8000 after the swap: transparent
  Source({0x0042, 0x0043});
  Block(addr::VideoRam_WriteTileBlock256, kRegion2, 1, 2);
  EXPECT_EQ(U16(kRegion2), 0x0042);
  EXPECT_EQ(U16(kRegion2 + 256), 0x0043);
  for (uint32_t row = 0; row < 8; ++row)
    for (uint32_t column = 0; column < 9; ++column) PutU32(kRegion2 + 256 * row + 4 * column, 0xFFFFFFFFu);
  arc().SetA(0, kRegion2);
  Run(addr::VideoRam_ClearBlock8x7);
  for (uint32_t row = 0; row < 8; ++row)
    for (uint32_t column = 0; column < 9; ++column)
      EXPECT_EQ(U32(kRegion2 + 256 * row + 4 * column), (row < 7 && column < 8) ? 0u : 0xFFFFFFFFu);
}

TEST_F(TileMapTest, TheObjectsBlockIsDrawnInsideTheWindow) {
  SetW(0xF08, 100);
  SetW(0xF0C, 50);
  Source({0x0005, 0x0600});
  const struct {
    uint16_t x, y;
    bool drawn;
  } cases[] = {{100, 50, true}, {548, 50, true}, {549, 50, false}, {36, 50, true}, {35, 50, false},
               {100, 434, true}, {100, 435, false}};
  for (const auto& c : cases) {
    SetUp();
    SetW(0xF08, 100);
    SetW(0xF0C, 50);
    Source({0x0005, 0x0600});
    PutU16(kObject + 0x08, c.x);
    PutU16(kObject + 0x0C, c.y);
    arc().SetA(1, kSource);
    arc().SetDW(3, 1);
    arc().SetDW(4, 1);
    Run(addr::CurObj_DrawRegion0IfVisible);
    arc().SetDW(0, c.x);
    arc().SetDW(1, c.y);
    Run(addr::VideoRam_CellAddressRegion0);
    EXPECT_EQ(U32(arc().A(0)), c.drawn ? 0x06000005u : 0u) << c.x << " " << c.y;
  }
}

TEST_F(TileMapTest, OtherRegionsAskTheirOwnWindowTest) {
  for (const auto& [test, answer] : {std::pair<uint32_t, int32_t>{addr::CurObj_TestOutsideRegion2Window, 0},
                                     {addr::CurObj_TestOutsideRegion2Window, 1}}) {
    Stub(test, [answer](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetFR(answer); });
    Source({0x0009});
    PutU16(kRegion2, 0);
    arc().SetA(1, kSource);
    arc().SetDW(3, 1);
    arc().SetDW(4, 1);
    PutU16(kObject + 0x0C, 0xFFFF);
    Run(addr::CurObj_DrawRegion2IfVisible);
    EXPECT_EQ(U16(kRegion2), answer == 0 ? 9 : 0);
  }
  Stub(addr::CurObj_TestOutsideRegion3Window, [](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetFR(0); });
  Source({0x0900});
  arc().SetA(1, kSource);
  arc().SetDW(3, 1);
  arc().SetDW(4, 1);
  Run(addr::CurObj_DrawRegion3IfVisible);
  EXPECT_EQ(U16(kRegion3 + 2), 9);
}

}  // namespace
