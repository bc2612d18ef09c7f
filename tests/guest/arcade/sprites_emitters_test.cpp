// The sprite emitters on a synthetic layout: the entry stream's commands, the placement of a tile plain and
// mirrored each way, sized entries, the group reports, the stop rules, and the per-tile palette by side.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "tests/guest/arcade/sprite_stream_fixture.h"

namespace {

using pugil::testing::SpriteStreamTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

// Runs the sprite emitters on small hand-written streams and checks the sprite table entries, the
// reports and the registers they leave. A test writes tile words and commands to the stream and x,
// y pairs to the placements, then Emit loads the origin, attribute and count and runs one emitter.
// The reporting routine and the debug sink are stubs that record calls, and so are the two
// emitters mirrored both ways, so handing over to them shows as a call and writes no entries.
class SpriteEmitterTest : public SpriteStreamTest {
 protected:
  static constexpr uint32_t kYMask = 0x83C19FF8u, kLayoutX = 0x83C1A010u, kLayoutY = 0x83C1A00Cu;
  static constexpr uint32_t kCells = 0x83A35B08u;

  void SetUp() override {
    SpriteStreamTest::SetUp();
    StubAll({addr::ArcadePosToCell, addr::DebugOutputSink, addr::Sprite_EmitHVMirrored,
             addr::Sprite_EmitTileAttrHVMirrored});
    // Keeps y to ten bits. The y flags set by the base fixture are added after masking.
    PutU16(kYMask, 0x03FF);
    // At 1, tiles keep the palette in their own attribute; the test of the side palettes sets this
    // byte to 0.
    PutU8(kObject + 0x22, 1);
  }
};

TEST_F(SpriteEmitterTest, PlainPlacesATileAtItsOffsetFromTheOrigin) {
  Stream({0x0123});
  Placements({8, -4});
  const auto before = Snapshot();
  Emit(addr::Sprite_EmitPlain, 100, 50, 0x0005, 1);
  EXPECT_EQ(At(0), (Entry{108, 0x4000 | 46, 0x0123, 0x0005}));
  ExpectOneTileTaken();
  const auto reports = CallsTo(addr::ArcadePosToCell);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(reports[0].r3(), kFirst + 2);
  EXPECT_EQ(reports[0].r4(), 1u);
  // With a single tile, the eight bytes of its entry are the only memory written outside the
  // registers and the stack.
  const auto changes = before.ChangesOutside({{kFirst, 8}, Registers(), Stack()});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

// A zero tile uses up a placement but no entry. 0xF200 brings offsets of 4 and -2 for the next
// tile, so 100 + 20 becomes 124 and 118. 0xFF03 passes three placements. None of these counts
// towards the three tiles.
TEST_F(SpriteEmitterTest, SkipsOffsetsAndPlacementSkips) {
  Stream({0x0000, 0x0011, 0xF200, 4, 0xFFFE, 0x0022, 0xFF03, 0x0033});
  Placements({1, 1, 10, 10, 20, 20, 0, 0, 0, 0, 0, 0, 30, 30});
  Emit(addr::Sprite_EmitPlain, 100, 100, 0, 3);
  EXPECT_EQ(At(0), (Entry{110, 0x4000 | 110, 0x0011, 0}));  // the skip moved past the first placement
  EXPECT_EQ(At(1), (Entry{124, 0x4000 | 118, 0x0022, 0}));  // the one-shot offsets move only this one
  EXPECT_EQ(At(2), (Entry{130, 0x4000 | 130, 0x0033, 0}));  // three placements skipped
  const auto reports = CallsTo(addr::ArcadePosToCell);
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0].r4(), 3u);
  // The report names the slot of the run's last entry: with three tiles that is two entries, or 16
  // bytes, below the first.
  EXPECT_EQ(reports[0].r3(), kFirst + 2 - 16);
  EXPECT_EQ(reports[2].r4(), 1u);
}

// 100 - 120 is -20, which is 0x3EC in ten bits, and 50 - 60 is -10, or 0x3F6. The flags are
// combined after the wrap, so the borrow cannot disturb them.
TEST_F(SpriteEmitterTest, XAndYWrapIntoTheirMasksWithTheFlags) {
  PutU16(kXFlags, 0x8000);
  Stream({0x0001});
  Placements({-120, -60});
  Emit(addr::Sprite_EmitPlain, 100, 50, 0, 1);
  EXPECT_EQ(At(0).x, 0x8000 | 0x3EC);
  EXPECT_EQ(At(0).y, 0x4000 | 0x3F6);
}

// The layout's x offset is added to the origin, 180 + 20 = 200, and then the placement and the
// width come off. The 3 in 0x0320 gives a width of (3 + 1) * 16 = 64, so x is 126. On the axis not
// mirrored, y is 50 + 5 + 3 = 58.
TEST_F(SpriteEmitterTest, MirroredTakesTheWidthOffTheMirroredOffset) {
  PutU16(kLayoutX, 20);
  PutU16(kLayoutY, 5);
  Stream({0x0001});
  Placements({10, 3});
  Emit(addr::Sprite_EmitMirrored, 180, 50, 0x0320, 1);
  EXPECT_EQ(At(0).x, (200 - 10 - 64) & 0x3FF);
  EXPECT_EQ(At(0).y, 0x4000 | 58);
  EXPECT_EQ(arc().DW(5), 64);
  EXPECT_EQ(Count(addr::DebugOutputSink), 0u);
}

// Here both layout offsets are subtracted, giving an origin of 100, 50. The top digit of 0x1040
// makes the height 32, and taking off a placement of -4 adds 4, so y is 22.
TEST_F(SpriteEmitterTest, VMirroredTakesTheHeightOffTheMirroredOffset) {
  PutU16(kLayoutX, 20);
  PutU16(kLayoutY, 5);
  Stream({0x0001});
  Placements({8, -4});
  Emit(addr::Sprite_EmitVMirrored, 120, 55, 0x1040, 1);
  EXPECT_EQ(At(0).x, 108);
  EXPECT_EQ(At(0).y, 0x4000 | (50 + 4 - 32));
  EXPECT_EQ(arc().DW(6), 32);
  EXPECT_EQ(CallsTo(addr::ArcadePosToCell)[0].r3(), kFirst);  // a tile reports before its x word
}

// 0x0060 holds the horizontal bit 0x20 and the vertical bit 0x40 together.
TEST_F(SpriteEmitterTest, BothMirrorBitsHandOver) {
  Emit(addr::Sprite_EmitMirrored, 0, 0, 0x0060, 1);
  EXPECT_EQ(Count(addr::Sprite_EmitHVMirrored), 1u);
  Emit(addr::Sprite_EmitTileAttrMirrored, 0, 0, 0x0060, 1);
  EXPECT_EQ(Count(addr::Sprite_EmitTileAttrHVMirrored), 1u);
  // This byte is 1 after the handovers and 0 after a per-tile run mirrored only horizontally.
  EXPECT_EQ(U8(0x83C19FECu), 1);
}

// 0xF000 is followed by the size and attribute, the tile and the number of placements to skip. The
// high byte 0x11 also selects the cell count, here 3, and its low digit makes the tile 32 wide.
TEST_F(SpriteEmitterTest, SizedEntriesCarryTheirOwnAttributeAndCellCount) {
  PutU8(kCells + 0x11, 3);
  const struct {
    uint32_t emitter;
    uint16_t x;
  } cases[] = {{addr::Sprite_EmitPlain, 110}, {addr::Sprite_EmitMirrored, uint16_t(100 - 10 - 32)}};
  for (const auto& c : cases) {
    // Each case starts from a fresh set-up, so the registers and counts of the first emitter
    // cannot leak into the second.
    SetUp();
    PutU8(kCells + 0x11, 3);
    Stream({0xF000, 0x1100, 0x0077, 2, 0x0088});
    Placements({10, 0, 0, 0, 0, 0, 5, 5});
    arc().SetDL(5, 0xAAAA0010u);
    Emit(c.emitter, 100, 100, 0x0025, 5);
    EXPECT_EQ(At(0).x, c.x);
    EXPECT_EQ(At(0).tile, 0x0077);
    // The entry's 0x1100 joins the sprite's 0x0025. The plain emitter passes the mirror bit on
    // too, but still places the tile unmirrored.
    EXPECT_EQ(At(0).attribute, 0x1125);
    EXPECT_EQ(At(1).tile, 0x0088);  // two placements skipped, then the next
    EXPECT_EQ(At(1).attribute, 0x0025);
    EXPECT_EQ(arc().DW(2), 0x0025);
    EXPECT_EQ(arc().A(6), kCells);
    if (c.emitter == addr::Sprite_EmitMirrored) EXPECT_EQ(arc().DW(5), 16);  // the object's width returns
    EXPECT_EQ(arc().DWs(3), -1);  // 4 - 3 for the sized entry, - 1 after each of the two entries
  }
}

// D3 starts at 2 and drops by 8 to below zero, which ends the run: the tile 0x0088 is never
// written.
TEST_F(SpriteEmitterTest, ASizedEntryPastTheCountStopsAfterIt) {
  PutU8(kCells + 0x11, 8);
  Stream({0xF000, 0x1100, 0x0077, 0, 0x0088});
  Emit(addr::Sprite_EmitPlain, 0, 0, 0, 3);
  EXPECT_EQ(At(0).tile, 0x0077);
  EXPECT_EQ(arc().A(0), kFirst - 8);
}

// Two slots for three tiles. D3 ends at 1, not 0, because the check for free slots comes before
// the second count down. The horizontally mirrored emitter stops without calling the sink.
TEST_F(SpriteEmitterTest, RunningOutOfSlotsStopsAfterTheLastOne) {
  const struct {
    uint32_t emitter;
    size_t sinks;
  } cases[] = {{addr::Sprite_EmitPlain, 1}, {addr::Sprite_EmitVMirrored, 1}, {addr::Sprite_EmitMirrored, 0}};
  for (const auto& c : cases) {
    SetUp();
    Stream({1, 2, 3});
    arc().SetDW(7, 2);
    Emit(c.emitter, 0, 0, 0, 3);
    EXPECT_EQ(arc().DW(7), 0);
    EXPECT_EQ(arc().A(0), kFirst - 16);
    EXPECT_EQ(arc().DW(3), 1);
    EXPECT_EQ(Count(addr::DebugOutputSink), c.sinks);
  }
}

TEST_F(SpriteEmitterTest, TileAttributeFormReportsOnceAndTogglesEachTilesAttribute) {
  PutU8(kObject + 0x22, 0);
  PutU8(kObject + 0x381, 1);
  PutU8(kObject + 0x39D, 5);
  // Pairs of tile and attribute. The attribute 0x9999 beside the empty tile is stepped over along
  // with its placement.
  Stream({0x0011, 0x0003, 0x0000, 0x9999, 0x0022, 0x0104});
  Placements({0, 0, 0, 0, 4, 4});
  Emit(addr::Sprite_EmitTileAttrMirrored, 100, 100, 0x0020, 2);
  EXPECT_EQ(At(0), (Entry{100 - 16, 0x4000 | 100, 0x0011, 0x0030}));  // palette 16 for side 1, mirror bit
  EXPECT_EQ(At(1).tile, 0x0022);
  // 0x0104 gets palette 16, making 0x0110, and toggling the sprite's 0x20 then gives 0x0130.
  EXPECT_EQ(At(1).attribute, 0x0130);
  EXPECT_EQ(At(1).x, 100 - 4 - 16);
  // The per-tile form reports once for the whole run, although two entries were written.
  EXPECT_EQ(CallsTo(addr::ArcadePosToCell).size(), 1u);
  EXPECT_EQ(U8(0x83C19FECu), 0);
}

// For type 0x8F the palette comes from the object's word at 0x16: 0x0203 becomes 0x0209, then
// 0x0229 with the mirror bit. The sprite's own palette 7 is cleared, leaving 0x0020 in D2.
TEST_F(SpriteEmitterTest, TileAttributeTypeWithItsOwnPalette) {
  PutU8(kObject + 0x20, 0x8F);
  PutU16(kObject + 0x16, 0x0009);
  Stream({0x0011, 0x0203});
  Emit(addr::Sprite_EmitTileAttrMirrored, 100, 100, 0x0027, 1);
  EXPECT_EQ(At(0).attribute, 0x0229);
  EXPECT_EQ(arc().DW(2), 0x0020);
}

TEST_F(SpriteEmitterTest, TilePaletteBySideAndFighter) {
  const struct {
    uint8_t fighter, side;
    uint16_t attribute, after;
  } cases[] = {
      {5, 0, 0x0107, 0x0101}, {5, 1, 0x0107, 0x0110}, {6, 0, 0x000E, 0x0002}, {3, 1, 0x000E, 0x0011},
      {6, 1, 0x000F, 0x0010}, {4, 0, 0x000E, 0x000E}, {4, 1, 0x000F, 0x000F}, {4, 1, 0x0003, 0x0010},
      {8, 0, 0x0011, 0x0002}, {8, 1, 0x0011, 0x0011},
      {8, 0, 0x0003, 0xFFF4},  // the borrow of 3 - 15 reaches the bits above the palette
      {14, 0, 0x001F, 0x001F}, {14, 1, 0x0012, 0x0010},
  };
  for (const auto& c : cases) {
    PutU8(kObject + 0x39D, c.fighter);
    PutU8(kObject + 0x381, c.side);
    // D4 is both input and result. Bits above the palette normally stay, as when 0x0107 becomes
    // 0x0101 or 0x0110 depending on the side.
    arc().SetDW(4, c.attribute);
    // A marker value, to show that the routine leaves D2 as its caller had it.
    arc().SetDW(2, 0x1234);
    Run(addr::Sprite_TilePaletteForSide);
    EXPECT_EQ(arc().DW(4), c.after) << int(c.fighter) << " " << int(c.side) << " " << std::hex << c.attribute;
    EXPECT_EQ(arc().DW(2), 0x1234);
  }
}

}  // namespace
