// The screen-memory clears: the long fills, the sprite-table and window clears with their marks, and the two
// whole-screen clears.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/screen/sprites.h"
#include "tests/guest/arcade/screen_fixture.h"

namespace {

using pugil::testing::DescribeChanges;
using pugil::testing::ScreenTest;
namespace addr = guest::addr;
namespace s = guest::arcade::screen;

// Fills the screen memory with nonzero patterns, runs the clearing routines, and checks what
// became zero and what kept its pattern. SetUp points the guest's pointer words at test buffers:
// the sprite table with its 200-entry window, the mirror of that window, and the text and other
// screen regions. Snapshots taken before a run let several tests confirm that nothing outside the
// named ranges changed. Marks and timer requests are stubbed, so Marks and MarkedWithZero read
// them from the recorded calls.
class ClearsTest : public ScreenTest {
 protected:
  // The window begins at byte 0xFB0, which is entry 502 of 8 bytes each, and its 200 entries run
  // up to entry 702 at byte 0x15F0, where the clears are expected to leave 0x80008000.
  static constexpr uint32_t kTable = 0x40160000u, kMirror = 0x40170000u, kWindow = kTable + 0xFB0;
  static constexpr uint32_t kText = 0x40180000u, kRegion2 = 0x40190000u, kRegion3 = 0x401A0000u;
  static constexpr uint32_t kBlocks = 0x401B0000u;  // four 2-KB blocks, 4 KB apart
  void SetUp() override {
    ScreenTest::SetUp();
    StubAll({addr::ArcadePosToCell, addr::Arcade_RequestTimer31A});
    PutU32(s::kSpriteTableWord, kTable | 0x34);  // the low 8 bits carry nothing
    PutU32(s::kSpriteMirrorWord, kMirror | 0x01);
    PutU32(0x83E09D00u, kText);
    PutU32(0x83E09D08u, kRegion2);
    PutU32(0x83E09D10u, kRegion3);
    const uint32_t block_words[4] = {0x83E09CC8u, 0x83E09CD0u, 0x83E09CD8u, 0x83E09CE0u};
    for (uint32_t b = 0; b < 4; ++b) PutU32(block_words[b], kBlocks + 0x1000 * b);
  }
  void Fill(uint32_t at, uint32_t bytes, uint8_t v) { PutBytes(at, std::vector<uint8_t>(bytes, v)); }
  void FillScreen() {
    // The table's fill runs past byte 0x15F4 and the blocks' fill covers the gaps between them, so
    // a clear that goes too far shows up as lost pattern bytes.
    Fill(kTable, 0x2000, 0xAB);
    Fill(kMirror, 200 * 8, 0xAB);
    Fill(kText, 0x8000, 0xCD);
    Fill(kRegion2, 0x4000, 0xCD);
    Fill(kRegion3, 0x4000, 0xCD);
    Fill(kBlocks, 0x4000, 0xCD);
    PutU16(0x83BE849Cu, 0x1234);
    SetW(0x314, 0x5555);
    SetW(0x316, 0x5555);
  }
  // Compares whole longs, so bytes must be a multiple of 4 or the last read goes past the range.
  bool Zero(uint32_t at, uint32_t bytes) const {
    for (uint32_t i = 0; i < bytes; i += 4)
      if (U32(at + i) != 0) return false;
    return true;
  }
  bool EntryZero(uint32_t entry) const { return U32(entry) == 0 && U32(entry + 4) == 0; }
  size_t Marks() const { return CallsTo(addr::ArcadePosToCell).size(); }
  // Judges by the first mark recorded for the entry and gives false when there is none, so a false
  // answer covers both an unmarked entry and one first marked with another value.
  bool MarkedWithZero(uint32_t entry) const {
    for (const auto& c : CallsTo(addr::ArcadePosToCell))
      if (c.r3() == entry) return c.r4() == 0;
    return false;
  }
};

TEST_F(ClearsTest, LongFillsWriteTheirRunsWithTheSignExtendedLowWord) {
  struct Case {
    uint32_t routine, longs_per_run;
    uint16_t count, high, low;
    uint32_t value;
  };
  // The count is one less than the number of runs: count 2 with four longs per run writes 3 * 4 =
  // 12 longs. The low word is sign-extended and added to the high half, so 0x0020 and 0xFFFF give
  // 0x00200000 - 1 = 0x001FFFFF.
  const Case cases[] = {
      {addr::VideoRam_FillLongs, 1, 0, 0x0020, 0xFFFF, 0x001FFFFF},
      {addr::VideoRam_FillLongs, 1, 9, 0x0020, 0x0000, 0x00200000},
      {addr::VideoRam_FillLongs4, 4, 0, 0x0020, 0xFFFF, 0x001FFFFF},
      {addr::VideoRam_FillLongs4, 4, 2, 0x1234, 0x7FFF, 0x12347FFF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.routine << " " << c.count);
    Fill(kRegion2, 0x100, 0xEE);
    arc().SetA(0, kRegion2);
    arc().SetDW(0, c.count);
    arc().SetDW(1, c.high);
    arc().SetDW(2, c.low);
    const uint32_t longs = (c.count + 1u) * c.longs_per_run;
    const auto before = Snapshot();
    Run(c.routine);
    for (uint32_t i = 0; i < longs; ++i) EXPECT_EQ(U32(kRegion2 + 4 * i), c.value) << i;
    EXPECT_EQ(U32(kRegion2 + 4 * longs), 0xEEEEEEEEu);
    EXPECT_EQ(arc().A(0), kRegion2 + 4 * longs);
    EXPECT_EQ(arc().DW(0), 0xFFFF);
    const auto changes = before.ChangesOutside({{kRegion2, 4 * longs}, Registers()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

TEST_F(ClearsTest, TableClearsZeroEveryEntryAndMarkByTheirRule) {
  struct Case {
    uint32_t routine;
    bool marks_mirror;
  };
  for (const Case& c : {Case{addr::Sprite_ClearTable, false}, Case{addr::Sprite_ClearTableMarked, true}}) {
    SCOPED_TRACE(c.routine);
    ClearCalls();
    FillScreen();
    SetB(s::kRamTableCleared, 0);
    const auto before = Snapshot();
    Run(c.routine);
    EXPECT_TRUE(Zero(kTable, 702 * 8));
    EXPECT_EQ(U32(kTable + 0x15F0), 0x80008000u);
    EXPECT_EQ(U32(kTable + 0x15F4), 0xABABABABu);  // entry 702's second half and beyond stay
    EXPECT_TRUE(Zero(kMirror, 200 * 8));
    // 702 table entries, plus the 200 mirror entries when the routine marks those too.
    EXPECT_EQ(Marks(), c.marks_mirror ? 902u : 702u);
    EXPECT_TRUE(MarkedWithZero(kTable));
    EXPECT_TRUE(MarkedWithZero(kTable + 701 * 8));
    EXPECT_EQ(MarkedWithZero(kMirror + 199 * 8), c.marks_mirror);
    EXPECT_EQ(B(s::kRamTableCleared), 1);
    EXPECT_EQ(CallsTo(addr::Arcade_RequestTimer31A).size(), 1u);
    const auto changes = before.ChangesOutside(
        {{kTable, 0x15F4}, {kMirror, 200 * 8}, {kRam + s::kRamTableCleared, 1}, Registers(), Stack()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

TEST_F(ClearsTest, KeepPlayersClearLeavesAShownPlayersBlock) {
  struct Case {
    uint8_t player1, player2;
  };
  for (const Case& c : {Case{0, 1}, Case{1, 0}, Case{0, 0}, Case{1, 1}}) {
    SCOPED_TRACE(testing::Message() << int(c.player1) << int(c.player2));
    ClearCalls();
    FillScreen();
    SetB(0xA80, c.player1);
    SetB(0xE80, c.player2);
    Run(addr::Sprite_ClearTableKeepPlayers);
    for (uint32_t i = 0; i < 200; ++i) {
      // A zero byte at 0xA80 or 0xE80 keeps that player's seven entries: 0 to 6 for the first, 7
      // to 13 for the second. Kept entries are spared in both the window and the mirror and get no
      // zero mark.
      const bool kept = (i < 7 && c.player1 == 0) || (i >= 7 && i < 14 && c.player2 == 0);
      EXPECT_EQ(EntryZero(kWindow + 8 * i), !kept) << i;
      EXPECT_EQ(EntryZero(kMirror + 8 * i), !kept) << i;
      EXPECT_EQ(MarkedWithZero(kWindow + 8 * i), !kept) << i;
      EXPECT_EQ(MarkedWithZero(kMirror + 8 * i), !kept) << i;
    }
    EXPECT_TRUE(Zero(kTable, 502 * 8));
    EXPECT_EQ(U32(kTable + 0x15F0), 0x80008000u);
    EXPECT_EQ(B(s::kRamTableCleared), 1);
    EXPECT_EQ(CallsTo(addr::Arcade_RequestTimer31A).size(), 1u);
  }
}

TEST_F(ClearsTest, WindowClearLeavesTheTableBelowTheWindow) {
  FillScreen();
  SetB(s::kRamTableCleared, 0);
  const auto before = Snapshot();
  Run(addr::Sprite_ClearWindow);
  EXPECT_EQ(U8(0x83C19CD4u), 1);
  EXPECT_TRUE(Zero(kWindow, 200 * 8));
  EXPECT_TRUE(Zero(kMirror, 200 * 8));
  EXPECT_EQ(U32(kTable + 0x15F0), 0x80008000u);
  EXPECT_EQ(Marks(), 0u);
  EXPECT_EQ(CallsTo(addr::Arcade_RequestTimer31A).size(), 1u);
  // kRamTableCleared, zeroed above, is absent from the allowed ranges, so this also checks that
  // the window clear leaves that flag alone. The extra 4 bytes are the 0x80008000 long after the
  // last entry.
  const auto changes =
      before.ChangesOutside({{kWindow, 200 * 8 + 4}, {kMirror, 200 * 8}, {0x83C19CD4u, 1}, Registers(), Stack()});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(ClearsTest, WholeScreenClearsBlankEveryRegion) {
  struct Case {
    uint32_t routine;
    bool resets_presentation_word;
  };
  for (const Case& c : {Case{addr::Arcade_ClearVideoRam, true}, Case{addr::Arcade_ClearVideoRamKeepPlayers, false}}) {
    SCOPED_TRACE(c.routine);
    ClearCalls();
    FillScreen();
    // With both bytes nonzero the player-keeping variant has no block to spare, so the same zero
    // checks hold for both routines.
    SetB(0xA80, 1);
    SetB(0xE80, 1);
    Run(c.routine);
    for (uint32_t i = 0; i < 8192; ++i) ASSERT_EQ(U32(kText + 4 * i), 0x00200000u) << i;  // code 0x20, attribute 0
    EXPECT_TRUE(Zero(kRegion2, 0x4000));
    EXPECT_TRUE(Zero(kRegion3, 0x4000));
    for (uint32_t b = 0; b < 4; ++b) {
      EXPECT_TRUE(Zero(kBlocks + 0x1000 * b, 0x800)) << b;
      EXPECT_EQ(U32(kBlocks + 0x1000 * b + 0x800), 0xCDCDCDCDu) << b;  // the half between the blocks stays
    }
    EXPECT_EQ(U16(0x83BE849Cu), c.resets_presentation_word ? 0 : 0x1234);
    EXPECT_EQ(W(0x314), 0);
    EXPECT_EQ(W(0x316), 0);
    EXPECT_TRUE(Zero(kTable, 702 * 8));
    EXPECT_TRUE(Zero(kMirror, 200 * 8));
    EXPECT_EQ(U32(kTable + 0x15F0), 0x80008000u);
  }
}

}  // namespace
