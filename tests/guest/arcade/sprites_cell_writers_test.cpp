// The emitters mirrored both ways and the per-tile emitters placed plain or mirrored vertically, on synthetic
// streams: where each places a tile, the one-shot offsets, the skips, the free slots running out, sized entries
// and the registers they leave, the palette of the type that carries its own, and the reports of every run.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "tests/guest/arcade/sprite_stream_fixture.h"

namespace sprites_cell_writers_test {

using pugil::testing::DescribeChanges;
using pugil::testing::SpriteStreamTest;
namespace addr = guest::addr;

class CellWriterTest : public SpriteStreamTest {
 protected:
  static constexpr uint32_t kYMask = 0x83C19FF8u, kLayoutX = 0x83C1A010u, kLayoutY = 0x83C1A00Cu;
  static constexpr uint32_t kOneShotY = 0x83C19FFCu, kOneShotX = 0x83C1A000u, kSavedAttribute = 0x83C1A004u;
  static constexpr uint32_t kCells = 0x83A35B08u;

  void SetUp() override {
    SpriteStreamTest::SetUp();
    StubAll({addr::ArcadePosToCell, addr::DebugOutputSink});
    PutU16(kYMask, 0x03FF);
    PutU8(kObject + 0x22, 1);
  }
  // The r3 and r4 of every report, in order.
  std::vector<std::pair<uint32_t, uint32_t>> Reports() const {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const auto& c : CallsTo(addr::ArcadePosToCell)) out.push_back({c.r3(), c.r4()});
    return out;
  }
};

using Reported = std::vector<std::pair<uint32_t, uint32_t>>;

TEST_F(CellWriterTest, PerTilePlainWritesTheWorkedExample) {
  PutU16(kXFlags, 0x0800);
  Stream({0x1234, 0x0F01, 0x2345, 0x0002});
  Placements({3, 4, 30, 40});
  arc().SetDW(7, 10);
  const auto before = Snapshot();
  Emit(addr::SpriteCells_WritePairs, 100, 50, 0x0003, 2);
  EXPECT_EQ(At(0), (Entry{0x0867, 0x4036, 0x1234, 0x0F02}));
  EXPECT_EQ(At(1), (Entry{0x0882, 0x405A, 0x2345, 0x0001}));
  EXPECT_EQ(Reports(), (Reported{{kFirst - 6, 2}, {kFirst - 6, 1}}));
  EXPECT_EQ(arc().A(0), kFirst - 16);
  EXPECT_EQ(arc().DWs(3), -1);
  EXPECT_EQ(arc().DW(7), 8);
  EXPECT_EQ(arc().A(2), kStream + 8);
  EXPECT_EQ(arc().A(3), kPlacements + 8);
  EXPECT_EQ(arc().DW(0), 100);  // no offsets of its own
  EXPECT_EQ(arc().DW(1), 50);
  EXPECT_EQ(Count(addr::DebugOutputSink), 0u);
  const auto changes = before.ChangesOutside({{kFirst - 8, 16}, {kOneShotY, 8}, Registers(), Stack()});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(CellWriterTest, EachWriterPlacesItsTileByItsMirroring) {
  // Layout offsets 20 and 5; offsets (8, 4); a 32 by 32 word-form tile (D5 from the caller), 16 by 16 per-tile.
  const struct {
    const char* name;
    uint32_t writer;
    uint16_t attribute, x, y, d0, d1;
  } cases[] = {
      {"words, both ways", addr::SpriteCells_WriteWordsFlipXY, 0x1160, 120 - 8 - 32, 45 - 4 - 32, 120, 45},
      {"per-tile, plain", addr::SpriteCells_WritePairs, 0x0000, 100 + 8, 50 + 4, 100, 50},
      {"per-tile, vertically", addr::SpriteCells_WritePairsFlipY, 0x0040, 80 + 8, 45 - 4 - 16, 80, 45},
      {"per-tile, both ways", addr::SpriteCells_WritePairsFlipXY, 0x0060, 120 - 8 - 16, 45 - 4 - 16, 120, 45},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    PutU16(kLayoutX, 20);
    PutU16(kLayoutY, 5);
    const bool words = c.writer == addr::SpriteCells_WriteWordsFlipXY;
    if (words) {
      Stream({0x0011, 0x0022});
    } else {
      Stream({0x0011, 0x0000, 0x0022, 0x0000});
    }
    Placements({8, 4, 8, 4});
    arc().SetDW(5, 32);
    Emit(c.writer, 100, 50, c.attribute, 2);
    EXPECT_EQ(At(0).x, c.x);
    EXPECT_EQ(At(0).y, 0x4000 | c.y);
    EXPECT_EQ(At(0).tile, 0x0011);
    EXPECT_EQ(At(1).tile, 0x0022);
    EXPECT_EQ(At(0).attribute, c.attribute);
    EXPECT_EQ(arc().DW(0), c.d0);  // the start's offsets stay in the origin
    EXPECT_EQ(arc().DW(1), c.d1);
    if (words) EXPECT_EQ(arc().DW(6), 32);
    // Every entry is reported, two bytes into it, naming the slot of the run's last entry.
    EXPECT_EQ(Reports(), (Reported{{kFirst + 2 - 8, 2}, {kFirst + 2 - 8, 1}}));
    EXPECT_EQ(Count(addr::DebugOutputSink), 0u);
  }
}

TEST_F(CellWriterTest, OneShotOffsetsMoveOnlyTheNextWrittenTile) {
  // Past an empty tile, added when not mirrored and taken off when mirrored.
  const struct {
    const char* name;
    uint32_t writer;
    uint16_t attribute, x0, y0, x1, y1;
  } cases[] = {
      {"plain", addr::SpriteCells_WritePairs, 0x0000, 100 + 3, 50 + 2, 100, 50},
      {"both ways", addr::SpriteCells_WritePairsFlipXY, 0x0060, 100 - 16 - 3, 50 - 16 - 2, 100 - 16, 50 - 16},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Stream({0xF200, 3, 2, 0x0000, 0x0000, 0x0011, 0x0000, 0x0022, 0x0000});
    Placements({99, 99, 0, 0, 0, 0});
    Emit(c.writer, 100, 50, c.attribute, 2);
    EXPECT_EQ(At(0).x, c.x0);
    EXPECT_EQ(At(0).y, 0x4000 | c.y0);
    EXPECT_EQ(At(1).x, c.x1);
    EXPECT_EQ(At(1).y, 0x4000 | c.y1);
    EXPECT_EQ(U16(kOneShotX), 0);
    EXPECT_EQ(U16(kOneShotY), 0);
    EXPECT_EQ(arc().A(2), kStream + 18);
    EXPECT_EQ(arc().A(3), kPlacements + 12);  // the empty tile took one placement
    EXPECT_EQ(arc().DW(7), 98);               // and no free slot
  }
}

TEST_F(CellWriterTest, APlacementSkipIsNotMasked) {
  Stream({0xFF81, 0x0011, 0x0000});
  PutU16(kPlacements + 516, 7);
  Emit(addr::SpriteCells_WritePairs, 100, 50, 0, 1);
  EXPECT_EQ(At(0).x, 107);
  EXPECT_EQ(arc().A(3), kPlacements + 516 + 4);
}

TEST_F(CellWriterTest, ARunOfOneReportsNoFurtherEntries) {
  Stream({0x0011, 0x0000});
  Emit(addr::SpriteCells_WritePairsFlipY, 100, 50, 0x0040, 0);  // D3 = -1
  EXPECT_EQ(At(0).tile, 0x0011);
  EXPECT_EQ(At(1), (Entry{0, 0, 0, 0}));
  EXPECT_EQ(Reports(), (Reported{{kFirst + 10, 0}}));
}

TEST_F(CellWriterTest, RunningOutOfFreeSlotsStopsAtTheSink) {
  for (uint32_t writer : {addr::SpriteCells_WriteWordsFlipXY, addr::SpriteCells_WritePairs,
                          addr::SpriteCells_WritePairsFlipY, addr::SpriteCells_WritePairsFlipXY}) {
    SCOPED_TRACE(writer);
    SetUp();
    Stream({0x0011, 0x0011, 0x0011, 0x0011, 0x0011, 0x0011});
    arc().SetDW(7, 2);
    Emit(writer, 100, 50, 0x0060, 3);
    EXPECT_EQ(Count(addr::DebugOutputSink), 1u);
    EXPECT_EQ(Count(addr::ArcadePosToCell), 2u);
    EXPECT_EQ(arc().DW(3), 1);
    EXPECT_EQ(arc().DW(7), 0);
    EXPECT_EQ(arc().A(0), kFirst - 16);
    EXPECT_EQ(At(2), (Entry{0, 0, 0, 0}));
  }
}

TEST_F(CellWriterTest, ASizedTileStandsForFurtherCellsAndLeavesItsSize) {
  // Size byte 0x21 stands for two further cells: met with D3 = 2 it is the run's last entry.
  const struct {
    const char* name;
    uint32_t writer;
    uint16_t attribute;
    uint32_t d5, d6;
    uint16_t x, y;
  } cases[] = {
      // The word form keeps the sprite's own size in the low words and the sized tile's in the high ones.
      {"words, both ways", addr::SpriteCells_WriteWordsFlipXY, 0x0060, 0x00300010u, 0x00400010u, 100 - 1 - 48,
       100 - 1 - 64},
      {"per-tile, plain", addr::SpriteCells_WritePairs, 0x0000, 0xAAAA0010u, 0xBBBB0010u, 101, 101},
      {"per-tile, vertically", addr::SpriteCells_WritePairsFlipY, 0x0040, 0xAAAA0010u, 0xBBBB0040u, 101, 100 - 1 - 64},
      {"per-tile, both ways", addr::SpriteCells_WritePairsFlipXY, 0x0060, 0xAAAA0030u, 0xBBBB0040u, 100 - 1 - 48,
       100 - 1 - 64},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    PutU8(kCells + 0x32, 2);
    const bool words = c.writer == addr::SpriteCells_WriteWordsFlipXY;
    if (words) {
      Stream({0xF000, 0x3200, 0x0077, 3, 0x0088});
    } else {
      Stream({0xF000, 0x3200, 0x0077, 0x0005, 3, 0x0088, 0x0000});
    }
    Placements({1, 1});
    arc().SetDL(5, 0xAAAA0010u);
    arc().SetDL(6, 0xBBBB0010u);
    arc().SetA(6, 0x12345678u);
    Emit(c.writer, 100, 100, c.attribute | 0x0003, 3);
    EXPECT_EQ(At(0).x, c.x);
    EXPECT_EQ(At(0).y, 0x4000 | c.y);
    EXPECT_EQ(At(0).tile, 0x0077);
    EXPECT_EQ(At(0).attribute, words ? (0x3200 | c.attribute | 3) : (0x0005 ^ (0x3200 | c.attribute | 3)));
    EXPECT_EQ(At(1), (Entry{0, 0, 0, 0}));  // the run ended after it
    EXPECT_EQ(Reports(), (Reported{{kFirst + 2, 1}}));
    EXPECT_EQ(arc().DWs(3), -1);
    EXPECT_EQ(arc().DW(2), c.attribute | 3);
    EXPECT_EQ(U16(kSavedAttribute), c.attribute | 3);
    EXPECT_EQ(arc().A(6), kCells);
    EXPECT_EQ(arc().A(3), kPlacements + 4 + 12);  // its count word skipped three placements
    EXPECT_EQ(arc().DL(5), c.d5);
    EXPECT_EQ(arc().DL(6), c.d6);
  }
}

// A sized tile's count word is signed: a negative count moves the placements back.
TEST_F(CellWriterTest, ASizedTilesNegativeCountStepsThePlacementsBack) {
  for (uint32_t writer : {addr::SpriteCells_WriteWordsFlipXY, addr::SpriteCells_WritePairs}) {
    SCOPED_TRACE(writer);
    SetUp();
    PutU8(kCells + 0x32, 2);
    if (writer == addr::SpriteCells_WriteWordsFlipXY) {
      Stream({0xF000, 0x3200, 0x0077, 0xFFFE, 0x0088});
    } else {
      Stream({0xF000, 0x3200, 0x0077, 0x0005, 0xFFFE, 0x0088, 0x0000});
    }
    Placements({1, 1});
    Emit(writer, 100, 100, 0x0003, 3);
    EXPECT_EQ(At(0).tile, 0x0077);
    EXPECT_EQ(arc().DWs(3), -1);
    EXPECT_EQ(arc().A(3), kPlacements + 4 - 8);  // its own placement, then two back
    EXPECT_EQ(arc().DW(4), 0xFFF8);
  }
}

TEST_F(CellWriterTest, WithoutASizedTileA6IsKept) {
  Stream({0x0011, 0x0000});
  arc().SetA(6, 0x12345678u);
  Emit(addr::SpriteCells_WritePairsFlipXY, 100, 50, 0x0060, 1);
  EXPECT_EQ(arc().A(6), 0x12345678u);
}

TEST_F(CellWriterTest, TheOwnPaletteTypeClearsThePaletteOfEveryLaterTile) {
  PutU8(kObject + 0x20, 0x8F);
  PutU16(kObject + 0x16, 0x0007);
  PutU8(kCells + 0x11, 0);
  Stream({0x0011, 0x0F01, 0xF000, 0x1100, 0x0022, 0x0002, 0});
  Emit(addr::SpriteCells_WritePairs, 100, 50, 0x0003, 2);
  EXPECT_EQ(At(0).attribute, 0x0F07);
  EXPECT_EQ(At(1).attribute, 0x1107);  // the saved copy lost its palette too
  EXPECT_EQ(arc().DW(2), 0x0000);
  EXPECT_EQ(U16(kSavedAttribute), 0x0000);
}

TEST_F(CellWriterTest, ASidePaletteObjectHasEveryTileRecoloured) {
  PutU8(kObject + 0x22, 0);
  PutU8(kObject + 0x381, 1);
  Stream({0x0011, 0x0F05, 0x0022, 0x0F06});
  Emit(addr::SpriteCells_WritePairsFlipY, 100, 50, 0x0040, 2);
  EXPECT_EQ(At(0).attribute, 0x0F10 ^ 0x0040);
  EXPECT_EQ(At(1).attribute, 0x0F10 ^ 0x0040);
}

TEST_F(CellWriterTest, AMirroredXBelowZeroWrapsIntoTenBits) {
  PutU16(kXFlags, 0x0800);
  Stream({0x0011, 0x0000});
  Placements({9, 0});
  Emit(addr::SpriteCells_WritePairsFlipXY, 20, 50, 0x0060, 1);
  EXPECT_EQ(At(0).x, 0x03FB | 0x0800);
}

}  // namespace sprites_cell_writers_test
