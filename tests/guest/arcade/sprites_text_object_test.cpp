// The text object drawn as a row of sprites: line headers, characters, raw tiles, large glyphs and the
// budget and slot stops.
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>

#include "guest/arcade/sprites/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

// Runs the guest routine that turns a stream of 16-bit text codes into sprite entries, and checks
// what it writes and why it stops. SetUp activates one text object, points it at the stream and
// fills the glyph tables; a test then writes a stream, runs the routine and reads the entries
// back. Entries are laid downward from kEntry, 8 bytes each, while the budget word at 0x312 and
// the slot count in D7 drop by one per sprite drawn.
class TextObjectTest : public ArcadeFlowTest {
 protected:
  static constexpr uint32_t kText = kRam + 0x5CA0, kStream = 0x40010000u, kEntry = 0x40020100u;
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_sprites);
    StubAll({addr::ArcadePosToCell, addr::DebugOutputSink});
    PutU8(kText, 1);
    PutU32(kText + 0x1C, kStream);
    SetW(0x312, 704);
    SetW(0x318, 0x0400);
    arc().SetA(0, kEntry);
    arc().SetDW(7, 100);
    // Code 0x0012 serves directly as the byte offset into this table, so drawing it must give tile
    // 0x0777.
    PutU16(0x83A361C0u + 0x12, 0x0777);
    PutU16(0x83A36300u + 2 * 3, 40);
    // Glyph 3 has a 32-byte block of four rows: x offset, y offset, tile, attribute. Its width of
    // 40 lies in a separate table of words.
    for (uint32_t k = 0; k < 4; ++k) {
      const uint32_t row = 0x83A36310u + 32 * 3 + 8 * k;
      PutU16(row, uint16_t(16 * k));
      PutU16(row + 2, uint16_t(k));
      PutU16(row + 4, uint16_t(0x900 + k));
      PutU16(row + 6, 0x0021);
    }
  }
  void Stream(std::initializer_list<uint16_t> words) {
    uint32_t at = kStream;
    for (uint16_t w : words) {
      PutU16(at, w);
      at += 2;
    }
  }
  // The n-th sprite drawn, counted from 0. From the top word down it holds x, y, tile and
  // attribute.
  uint64_t Entry(uint32_t n) const { return (uint64_t(U32(kEntry - 8 * n)) << 32) | U32(kEntry - 8 * n + 4); }
};

TEST_F(TextObjectTest, ACharacterAtTheLineHeader) {
  Stream({0x0010, 0x0020, 0x0012, 0x007F});
  Run(addr::Sprite_DrawTextObject);
  // The header's x of 0x10 lands at 0x0450. Its y is negated in the low byte: the complement of
  // 0x20 is 0xDF, plus 1 is 0xE0, under 0x6000.
  EXPECT_EQ(Entry(0), (uint64_t(0x0450) << 48) | (uint64_t(0x60E0) << 32) | (0x0777u << 16) | 0x000Du);
  EXPECT_EQ(U16(kText + 0x08), 0x045A);
  EXPECT_EQ(W(0x312), 703);
  EXPECT_EQ(arc().DW(7), 99);
  EXPECT_EQ(arc().A(0), kEntry - 8);
  EXPECT_EQ(CallsTo(addr::ArcadePosToCell).size(), 1u);
}

TEST_F(TextObjectTest, HeadersRawTilesAndNewLines) {
  // 0x007C makes the next two words a new header, so the second tile starts at x 0x0448 and not
  // after the first one. Codes such as 0x8123 go into the entry unchanged as the tile.
  Stream({0x0000, 0x0000, 0x8123, 0x007C, 0x0008, 0x00F0, 0x8124, 0x007F});
  Run(addr::Sprite_DrawTextObject);
  EXPECT_EQ(U32(kEntry), 0x04406100u);  // y 0: the complement 0xFF plus 1 carries
  EXPECT_EQ(U32(kEntry + 4), 0x8123000Du);
  EXPECT_EQ(U32(kEntry - 8), 0x04486010u);
  EXPECT_EQ(U16(kText + 0x08), 0x0448 + 12);
}

TEST_F(TextObjectTest, ALargeGlyphIsFourSprites) {
  Stream({0x0010, 0x0020, 0x007E, 3, 0x007F});
  Run(addr::Sprite_DrawTextObject);
  for (uint32_t k = 0; k < 4; ++k) {
    EXPECT_EQ(U16(kEntry - 8 * k), uint16_t((0x0450 + 16 * k) | 0x0400));
    EXPECT_EQ(U16(kEntry - 8 * k + 2), uint16_t((0x60E0 + k) | 0x6000));
    EXPECT_EQ(U16(kEntry - 8 * k + 4), 0x900 + k);
    EXPECT_EQ(U16(kEntry - 8 * k + 6), 0x0021);
  }
  // The next x comes from the width table (40), not from the 64 pixels the four 16-pixel steps
  // would suggest.
  EXPECT_EQ(U16(kText + 0x08), 0x0450 + 40);
  EXPECT_EQ(W(0x312), 700);
  EXPECT_EQ(arc().DW(7), 96);
}

TEST_F(TextObjectTest, StopsForBudgetSlotsOrAnInactiveObject) {
  const struct {
    const char* name;
    uint8_t active;
    uint16_t budget, slots;
    uint16_t code;
    uint16_t budget_after, slots_after;
  } cases[] = {
      {"inactive", 0, 704, 100, 0x8123, 704, 100},
      {"no budget left", 1, 0, 100, 0x8123, 0, 100},
      {"no slot", 1, 704, 0, 0x8123, 703, 0},
      {"three slots for a glyph", 1, 704, 3, 0x007E, 700, 0},
  };
  // The budget is charged before the slots are checked: with no slot it still falls from 704 to
  // 703, and a glyph that finds three slots costs 4 and uses up all three. A0 stays at kEntry in
  // each case, so no entry counts as drawn.
  for (const auto& c : cases) {
    SetUp();
    PutU8(kText, c.active);
    SetW(0x312, c.budget);
    arc().SetDW(7, c.slots);
    Stream({0x0010, 0x0020, c.code, 3, 0x007F});
    const auto before = Snapshot();
    Run(addr::Sprite_DrawTextObject);
    EXPECT_EQ(W(0x312), c.budget_after) << c.name;
    EXPECT_EQ(arc().DW(7), c.slots_after) << c.name;
    EXPECT_EQ(arc().A(0), kEntry) << c.name;
    EXPECT_EQ(Count(addr::DebugOutputSink), 1u) << c.name;
    EXPECT_TRUE(before.ChangesOutside({{kRam + 0x312, 2}, {kText + 8, 8}, Registers(), Stack()}).empty()) << c.name;
  }
}

}  // namespace
