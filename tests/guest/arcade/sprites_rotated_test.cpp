// The emitters of turned and scaled objects on a synthetic layout and matrix table: the scale about the tile's
// centre, the matrix row by angle with its rounding, skips in both stream forms, the shared form's clamp to
// the screen, the per-tile attribute, the group reports, the stop rules, and a turned object reached through
// the layout dispatch.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/core/routines.h"
#include "tests/guest/arcade/sprite_stream_fixture.h"

namespace {

using pugil::testing::SpriteStreamTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

// Runs two emitters that place an object's tiles through a scale and a 2 x 2 matrix, and compares
// the sprite entries, registers and scratch words they leave. A test fills a matrix row, the
// object's angle and scale, a tile stream and a list of placements, then calls an emitter with an
// origin, an attribute and a count. A second call in the same test needs Rewind first, since a
// call moves the stream, placement and entry pointers on. The fixture at the end starts one level
// higher, at the layout routines, and checks the positions that come out.
class RotatedEmitterTest : public SpriteStreamTest {
 protected:
  static constexpr uint32_t kMatrices = 0x83A36200u, kScaledX = 0x83C1A240u, kScaledY = 0x83C1A23Cu;

  // Keeps the entry's y word as it stood at each report, because the word has changed again by the
  // time the emitter returns.
  std::vector<uint16_t> y_at_report;

  void SetUp() override {
    SpriteStreamTest::SetUp();
    Stub(addr::ArcadePosToCell, [this](vela::PPCContext& c, uint8_t*) { y_at_report.push_back(U16(uint32_t(c.r3.u64))); });
    Stub(addr::DebugOutputSink);
    PutU16(kXFlags, 0);
    // Row 0 is the identity: 256 stands for 1.0, as the products are shifted right by 8.
    Row(0, 256, 0, 0, 256);
    PutU8(kObject + 0x13, 0x80);
  }
  // A row is four signed words, so angle 2 starts at kMatrices + 16. With the scaled offsets sx
  // and sy, x gains (sx * m0 >> 8) + (sy * m2 >> 8) and y gains (sx * m1 >> 8) + (sy * m3 >> 8).
  void Row(uint8_t angle, int16_t m0, int16_t m1, int16_t m2, int16_t m3) {
    const uint32_t row = kMatrices + 8u * angle;
    PutU16(row, uint16_t(m0));
    PutU16(row + 2, uint16_t(m1));
    PutU16(row + 4, uint16_t(m2));
    PutU16(row + 6, uint16_t(m3));
  }
  // The scale counts sixteenths on top of full size: 0 keeps the size, 16 doubles it and -8 halves
  // it.
  void Object(uint8_t angle, int16_t scale) {
    PutU8(kObject + 0x11, angle);
    PutU16(kObject + 0x16, uint16_t(scale));
  }
};

// The offset of the tile's centre is what gets scaled and turned. Here 8 + 8 = 16 and -4 + 8 = 4
// go through unchanged, and the 8 comes off again at the end: x = 100 + 16 - 8 = 108, y = 50 + 4 -
// 8 = 46.
TEST_F(RotatedEmitterTest, NoScaleAndTheIdentityRowPlaceATileAtItsOffset) {
  Object(0, 0);
  Stream({0x0123});
  Placements({8, -4});
  const auto before = Snapshot();
  Emit(addr::Sprite_EmitRotated, 100, 50, 0x0005, 1);
  EXPECT_EQ(At(0), (Entry{108, 0x4000 | 46, 0x0123, 0x0005}));
  ExpectOneTileTaken();
  EXPECT_EQ(arc().A(6), kMatrices);
  EXPECT_EQ(arc().DW(5), 0);
  EXPECT_EQ(U16(kScaledX), 16);
  EXPECT_EQ(U16(kScaledY), 4);
  const auto reports = CallsTo(addr::ArcadePosToCell);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].r3(), kFirst + 2);
  EXPECT_EQ(reports[0].r4(), 1u);
  // The report comes before the turned y part is added.
  EXPECT_EQ(y_at_report, (std::vector<uint16_t>{50}));
  EXPECT_EQ(Count(addr::DebugOutputSink), 0u);
  const auto changes = before.ChangesOutside(
      {{kFirst, 8}, {kScaledY, 2}, {kScaledX, 2}, Registers(), Stack()});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

// Each product is shifted on its own before the sum. In the eighth turn sx = 16 and sy = 4, so y
// gains (2896 >> 8) + (724 >> 8) = 11 + 2 = 13, where shifting the sum would give 3620 >> 8 = 14.
TEST_F(RotatedEmitterTest, PlacementsAreScaledAndTurned) {
  struct Case {
    const char* what;
    uint8_t angle;
    int16_t m0, m1, m2, m3, scale, px, py;
    uint16_t x, y, sx, sy;
  };
  const Case cases[] = {
      {"double size", 0, 256, 0, 0, 256, 16, 8, -4, 100 + 2 * 8 + 8, 50 + 2 * -4 + 8, 32, 8},
      {"half size", 0, 256, 0, 0, 256, -8, 8, 0, 100 + 8 - 8, 50 + 4 - 8, 8, 4},
      {"quarter turn", 2, 0, 256, -256, 0, 0, 8, -4, 100 - 4 - 8, 50 + 16 - 8, 16, 4},
      // 181 / 256 is about a half turn's cosine: the shifted products round towards minus infinity.
      {"eighth turn", 5, 181, 181, -181, 181, 0, 8, -4, 100 + 11 - 3 - 8, 50 + 11 + 2 - 8, 16, 4},
      // The scale's shift works on the product's low word: 0x7FFF x 16 = 0x7FFF0 gives 0xFFF0 >> 4 = -1.
      {"product low word", 0, 256, 0, 0, 256, 0x7FFF, 8, 8, 100 + 15 - 8, 50 + 15 - 8, 15, 15},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Row(c.angle, c.m0, c.m1, c.m2, c.m3);
    Object(c.angle, c.scale);
    Stream({0x0001});
    Placements({c.px, c.py});
    Rewind();
    Emit(addr::Sprite_EmitRotated, 100, 50, 0, 1);
    EXPECT_EQ(At(0).x, c.x);
    EXPECT_EQ(At(0).y, 0x4000 | c.y);
    EXPECT_EQ(U16(kScaledX), c.sx);
    EXPECT_EQ(U16(kScaledY), c.sy);
    EXPECT_EQ(arc().A(6), kMatrices + 8u * c.angle);
    // This form leaves the scale in D5, while the per-tile form leaves a matrix word there.
    EXPECT_EQ(arc().DW(5), uint16_t(c.scale));
  }
}

TEST_F(RotatedEmitterTest, ZeroWordsSkipTheirPlacementInBothForms) {
  Object(0, 0);
  Stream({0x0000, 0x0000, 0x0042});
  Placements({1, 1, 2, 2, 30, 20});
  // The count is 1, yet three stream words are read: a zero word does not use up the count. It
  // still consumes its placement, so the tile takes (30, 20).
  Emit(addr::Sprite_EmitRotated, 100, 100, 7, 1);
  EXPECT_EQ(At(0), (Entry{130, 0x4000 | 120, 0x0042, 7}));
  EXPECT_EQ(arc().A(2), kStream + 6);
  EXPECT_EQ(arc().A(3), kPlacements + 12);

  // The per-tile form skips the tile and its attribute together.
  Stream({0x0000, 0x1111, 0x0000, 0x2222, 0x0042, 0x0300});
  Rewind();
  Emit(addr::Sprite_EmitTileAttrRotated, 100, 100, 0x0021, 1);
  EXPECT_EQ(At(0), (Entry{130, 0x4000 | 120, 0x0042, 0x0321}));
  EXPECT_EQ(arc().A(2), kStream + 12);
  EXPECT_EQ(arc().A(3), kPlacements + 12);
}

// The shared form turns a coordinate outside 0 to 0x1FF into 0 instead of holding it at the nearer
// edge: x 0x200 becomes 0x8000, the flags alone. The per-tile form just ORs the flags in, so 0x200
// becomes 0x8200.
TEST_F(RotatedEmitterTest, OnlyTheSharedFormClampsToTheScreen) {
  PutU16(kXFlags, 0x8000);
  Object(0, 0);
  struct Case {
    uint16_t x0, y0;
    uint16_t shared_x, shared_y, own_x, own_y;
  };
  // With px = py = 0 the tile lands at the origin itself.
  const Case cases[] = {
      {0xFFFD, 50, 0x8000, 0x4000 | 50, 0xFFFD, 0x4000 | 50},
      {0x01FF, 0x01FF, 0x8000 | 0x1FF, 0x4000 | 0x1FF, 0x8000 | 0x1FF, 0x4000 | 0x1FF},
      {0x0200, 0x0200, 0x8000, 0x4000, 0x8200, 0x4200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x0);
    Placements({0, 0});
    Stream({0x0001});
    Rewind();
    Emit(addr::Sprite_EmitRotated, c.x0, c.y0, 0, 1);
    EXPECT_EQ(At(0).x, c.shared_x);
    EXPECT_EQ(At(0).y, c.shared_y);
    Stream({0x0001, 0x0000});
    Rewind();
    Emit(addr::Sprite_EmitTileAttrRotated, c.x0, c.y0, 0, 1);
    EXPECT_EQ(At(0).x, c.own_x);
    EXPECT_EQ(At(0).y, c.own_y);
  }
}

// The quarter turn swaps the axes: x gains -sy and y gains sx. The caller's attribute is combined
// with the one beside each tile, 0x0101 and 0x0060 giving 0x0161.
TEST_F(RotatedEmitterTest, TheTileAttributeFormTogglesEachTilesOwnAttribute) {
  Row(1, 0, 256, -256, 0);
  Object(1, 16);
  Stream({0x0010, 0x0101, 0x0020, 0x0202});
  Placements({0, 0, 8, 8});
  Emit(addr::Sprite_EmitTileAttrRotated, 100, 50, 0x0060, 2);
  // sx = sy = 16 for the first tile and 32 for the second.
  EXPECT_EQ(At(0), (Entry{100 - 16 - 8, 0x4000 | (50 + 16 - 8), 0x0010, 0x0161}));
  EXPECT_EQ(At(1), (Entry{100 - 32 - 8, 0x4000 | (50 + 32 - 8), 0x0020, 0x0262}));
  // D5 ends with the last matrix word read.
  EXPECT_EQ(arc().DW(5), 0);
  EXPECT_EQ(arc().A(6), kMatrices + 8);
  EXPECT_EQ(arc().DW(7), 98);
  EXPECT_EQ(arc().A(0), kFirst - 16);
  const auto reports = CallsTo(addr::ArcadePosToCell);
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1].r3(), kFirst - 8 + 2);
  EXPECT_EQ(reports[1].r4(), 1u);
}

// The stream offers four tiles for a count of three, so an overrun would show in the fourth entry.
// D3 runs as the count less one and ends at -1.
TEST_F(RotatedEmitterTest, TheEntriesRunDownwardsUntilTheCountEnds) {
  Object(0, 0);
  Stream({0x0001, 0x0002, 0x0003, 0x0004});
  Placements({0, 0, 16, 0, 32, 0, 48, 0});
  Emit(addr::Sprite_EmitRotated, 100, 50, 0, 3);
  EXPECT_EQ(At(0).x, 100);
  EXPECT_EQ(At(1).x, 116);
  EXPECT_EQ(At(2).x, 132);
  EXPECT_EQ(At(3), (Entry{0, 0, 0, 0}));
  EXPECT_EQ(arc().DWs(3), -1);
  EXPECT_EQ(arc().DW(7), 97);
  EXPECT_EQ(Count(addr::ArcadePosToCell), 3u);
  EXPECT_EQ(Count(addr::DebugOutputSink), 0u);
}

TEST_F(RotatedEmitterTest, TheLastFreeSlotStopsTheEmitterAtTheDebugSink) {
  for (uint32_t emitter : {addr::Sprite_EmitRotated, addr::Sprite_EmitTileAttrRotated}) {
    ClearCalls();
    Object(0, 0);
    // The same words suit both forms: the shared form meets tile 1 first, and the per-tile form
    // reads the pairs (1, 0) and (2, 0).
    Stream({0x0001, 0x0000, 0x0002, 0x0000});
    Placements({0, 0, 16, 0});
    Rewind();
    // With one free slot left, the first tile takes D7 to 0 and the emitter stops there, before D3
    // is counted down from 4.
    arc().SetDW(7, 1);
    PutU16(kFirst - 8 + 4, 0);
    Emit(emitter, 100, 50, 0, 5);
    EXPECT_EQ(At(0).tile, 0x0001) << emitter;
    EXPECT_EQ(At(1).tile, 0) << emitter;
    EXPECT_EQ(arc().DW(7), 0) << emitter;
    EXPECT_EQ(arc().DW(3), 4) << emitter;
    EXPECT_EQ(Count(addr::DebugOutputSink), 1u) << emitter;
    EXPECT_EQ(Count(addr::ArcadePosToCell), 1u) << emitter;
  }
}

}  // namespace

namespace {

using pugil::testing::SpriteStreamTest;
namespace addr = guest::addr;

// Installs the real core routines and stubs just the cell report and the debug sink, so the path
// from the layout routine to the entry is the real one.
class RotatedLayoutTest : public SpriteStreamTest {
 protected:
  void SetUp() override {
    SpriteStreamTest::SetUp();
    InstallTable(guest::routine_lists::arcade_core);
    StubAll({addr::ArcadePosToCell, addr::DebugOutputSink});
    // Sets the two diagonal words of matrix row 0 to 1.0, which makes the turn an identity.
    PutU16(0x83A36200u, 256);
    PutU16(0x83A36206u, 256);
    PutU16(0x83C1A010u, 10);  // the layout's x and y offsets
    PutU16(0x83C1A00Cu, 20);
    SetW(0x318, 0x0C00);      // the x flags of the frame
    PutU8(kObject + 0x13, 0x80);
  }
};

TEST_F(RotatedLayoutTest, ATurnedObjectIsDrawnThroughTheLayoutDispatch) {
  for (const bool shared : {true, false}) {
    SCOPED_TRACE(shared);
    Rewind();
    if (shared) Stream({0x0031, 0x0032}); else Stream({0x0031, 0x0100, 0x0032, 0x0200});
    Placements({4, 2, 20, 6});
    arc().SetDW(0, 100);
    arc().SetDW(1, 50);
    arc().SetDW(2, 0x0003);
    // D3 holds the count less one, so 1 draws two tiles.
    arc().SetDW(3, 1);
    Run(shared ? addr::Sprite_EmitLayout : addr::Sprite_EmitTileAttrLayout);
    // The x offset is subtracted and the y offset added: 100 + 4 - 10 = 94 and 50 + 2 + 20 = 72.
    // The frame's x flags are then ORed into the x word.
    EXPECT_EQ(At(0), (Entry{0x0C00 | 94, 0x4000 | 72, 0x0031, uint16_t(shared ? 0x0003 : 0x0103)}));
    EXPECT_EQ(At(1), (Entry{0x0C00 | 110, 0x4000 | 76, 0x0032, uint16_t(shared ? 0x0003 : 0x0203)}));
    EXPECT_EQ(arc().A(0), kFirst - 16);
  }
}

}  // namespace
