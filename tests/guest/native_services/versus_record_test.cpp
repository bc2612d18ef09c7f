// The versus record and its record screen: the result counters, the online streaks, the screen's steps, its
// menu, its counter tables and the cells it writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <vector>

#include "tests/guest/native_services/native_services_test_support.h"

namespace versus_record_test {

namespace addr = guest::addr;
using pugil::testing::GuestTest;
using pugil::testing::Targets;

using native_services_test::kWorkRam;
// The two fighters' blocks in work RAM. The same offset has the same meaning in both.
constexpr uint32_t kP1 = kWorkRam + 0x700, kP2 = kWorkRam + 0xB00;
constexpr uint32_t kMode = 0x83CA294Fu, kOnline = 0x83CA6C68u;
// The blocks of the two sides are 0x83 bytes apart. Each has four bytes per fighter, with wins,
// losses and draws in the first three, then the total wins at 0x80 and the current streak at 0x82.
constexpr uint32_t kSide1 = 0x83CD5198u, kSide2 = 0x83CD521Bu, kSnapshot = 0x83C1A3E8u;
// The cursor is byte 2 of the snapshot area, so a test that sets one also changes the other.
constexpr uint32_t kCursor = 0x83C1A3EAu, kMenuInput = 0x83C13428u;
constexpr uint32_t kTextLayer = 0x40400000u, kGrid = 0x40500000u;

// Runs the record code against work RAM, with the sound, task and drawing calls replaced by stubs
// that only record their arguments. Text and grid cells written directly by the code under test
// can be read back at kTextLayer and kGrid.
class VersusRecordTest : public native_services_test::NativeServicesTest {
 protected:
  void SetUp() override {
    NativeServicesTest::SetUp();
    for (const uint32_t callee :
         {addr::ColourRam_SetFlagBits16, addr::ColourBlocks_LoadSet49A, addr::TextLayer_Clear,
          addr::Fight_ApplyGlobal49A, addr::Fight_UpdateBackgroundPlanes, addr::BackgroundPlanes_Update21,
          addr::SoundCmd_SendFF00, addr::SoundCmd_Send66, addr::SoundCmd_Send67, addr::TaskQueue_Push,
          addr::ObjSystem_Reset, addr::Task_Request, addr::RecordScreen_CopyArtWord, addr::RecordScreen_DrawText,
          addr::RecordScreen_WriteGrid, addr::PaletteGroups_Assign}) {
      Stub(callee);
    }
    // The game's two-digit number format.
    Stub(addr::FormatString, [](vela::PPCContext& c, uint8_t* m) {
      char text[8];
      // Numbers below ten get a leading space, so 7 becomes " 7". The remainder keeps the text at
      // two characters, and with the end mark three bytes are written.
      std::snprintf(text, sizeof text, "%2u", c.r5.u32 % 100);
      vela::Store8(m, c.r3.u32, uint8_t(text[0]));
      vela::Store8(m, c.r3.u32 + 1, uint8_t(text[1]));
      vela::Store8(m, c.r3.u32 + 2, 0);
    });
    // The code finds the text layer and the grid through these two pointers, so they must be set
    // before a screen function runs.
    PutU32(kWorkRam + 0xB0, kTextLayer);
    PutU32(0x83E09CC4u, kGrid);
    // Mode 1 is local play, in which the full counters are kept. The online test changes it to 3.
    PutU8(kMode, 1);
  }
  void Fighters(int8_t f1, int8_t f2) {
    PutU8(kP1 + 0x39D, uint8_t(f1));
    PutU8(kP2 + 0x39D, uint8_t(f2));
  }
};

TEST_F(VersusRecordTest, LocalResultsCountWinsLossesDrawsAndStreaks) {
  Fighters(3, 5);
  PutU8(kP1 + 0x382, 1);
  PutU8(kP2 + 0x3B1, 7);
  PutU8(kP1 + 0x3B6, 9);
  // Result 0 is a win for side 1. Fighter 3's counters start at 4 * 3 = 12 and fighter 5's at 20;
  // the winner adds to byte 0 of its group and the loser to byte 1.
  Call(addr::MatchStats_RecordResult, {0});
  EXPECT_EQ(U8(kSide1 + 12), 1);       // fighter 3 wins
  EXPECT_EQ(U8(kSide1 + 0x80), 1);
  EXPECT_EQ(U8(kSide2 + 20 + 1), 1);   // fighter 5 losses
  EXPECT_EQ(U8(kSide1 + 0x82), 1);
  // The snapshot gathers single bytes from both fighters' blocks: 0x382 of the first goes to byte
  // 0, 0x3B1 of the second to byte 5 and 0x3B6 of the first to byte 12.
  EXPECT_EQ(U8(kSnapshot + 0), 1);
  EXPECT_EQ(U8(kSnapshot + 5), 7);
  EXPECT_EQ(U8(kSnapshot + 12), 9);
  // Result 5 is a win for side 2. Its streak starts at 1 and the streak of side 1 falls back to 0.
  Call(addr::MatchStats_RecordResult, {5});
  EXPECT_EQ(U8(kSide1 + 12 + 1), 1);
  EXPECT_EQ(U8(kSide2 + 20), 1);
  EXPECT_EQ(U8(kSide2 + 0x80), 1);
  EXPECT_EQ(U8(kSide1 + 0x82), 0);
  EXPECT_EQ(U8(kSide2 + 0x82), 1);
  // A draw adds to byte 2 for both fighters and ends the running streak. The cast sign-extends -1
  // over the 64-bit register.
  Call(addr::MatchStats_RecordResult, {uint64_t(-1)});
  EXPECT_EQ(U8(kSide1 + 12 + 2), 1);
  EXPECT_EQ(U8(kSide2 + 20 + 2), 1);
  EXPECT_EQ(U8(kSide2 + 0x82), 0);
}

TEST_F(VersusRecordTest, CountersStopAt99AndTheExtraFighterTakesRow16) {
  Fighters(3, 5);
  // With this flag set, the fighter number 3 is not used for counting. The counters are those of
  // row 16, at 4 * 16 = 64, and row 3 at byte 12 stays 0.
  PutU8(kP1 + 0x3C1, 1);
  PutU8(kSide1 + 64, 99);
  PutU8(kSide1 + 0x80, 99);
  PutU8(kSide1 + 0x82, 99);
  // The loser's streak still resets while the winner's counters are held at 99.
  PutU8(kSide2 + 0x82, 4);
  Call(addr::MatchStats_RecordResult, {0});
  EXPECT_EQ(U8(kSide1 + 64), 99);
  EXPECT_EQ(U8(kSide1 + 0x80), 99);
  EXPECT_EQ(U8(kSide1 + 0x82), 99);
  EXPECT_EQ(U8(kSide2 + 0x82), 0);
  EXPECT_EQ(U8(kSide1 + 12), 0);
  EXPECT_EQ(U8(kSnapshot + 8), 1);
}

TEST_F(VersusRecordTest, OnlineKeepsStreaksOnlyAndOtherModesNothing) {
  PutU8(kMode, 3);
  const auto before = Snapshot();
  // Online there is one streak byte per side. Two wins bring side 1 to 2; result 1, a win for side
  // 2, clears that and starts the other; -3 ends the streak of side 2 as well.
  Call(addr::MatchStats_RecordResult, {0});
  Call(addr::MatchStats_RecordResult, {0});
  EXPECT_EQ(U8(kOnline), 2);
  EXPECT_EQ(U8(kOnline + 1), 0);
  Call(addr::MatchStats_RecordResult, {1});
  EXPECT_EQ(U8(kOnline), 0);
  EXPECT_EQ(U8(kOnline + 1), 1);
  Call(addr::MatchStats_RecordResult, {uint64_t(-3)});
  EXPECT_EQ(U8(kOnline + 1), 0);
  // The counters of both sides and the snapshot must stay untouched in this mode.
  EXPECT_TRUE(before.ChangesOutside({{kOnline, 2}}).empty());
  PutU8(kMode, 2);
  const auto other = Snapshot();
  Call(addr::MatchStats_RecordResult, {0});
  EXPECT_TRUE(other.Changes().empty());
}

TEST_F(VersusRecordTest, MenuWrapsTheCursorAndConfirmsAfterThirtyCalls) {
  // Bit 0x2 moves up and bit 0x1 down over three entries: 0 goes to 2, and from 2 back to 0.
  PutU32(kMenuInput, 0x2);
  Call(addr::RecordScreen_Menu);
  EXPECT_EQ(U8(kCursor), 2);
  EXPECT_EQ(CallsTo(addr::SoundCmd_Send66).size(), 1u);
  PutU32(kMenuInput, 0x1);
  Call(addr::RecordScreen_Menu);
  EXPECT_EQ(U8(kCursor), 0);
  EXPECT_EQ(U16(kGrid + 16 + 4), 414);
  PutU32(kMenuInput, 0x200);
  Call(addr::RecordScreen_Menu);
  EXPECT_EQ(CallsTo(addr::SoundCmd_Send67).size(), 1u);
  // Confirming sets a flag at 0x0C and a countdown of 30 at 0x0E; the menu acts only when the
  // countdown runs out.
  EXPECT_EQ(U16(kWorkRam + 0x0C), 1);
  EXPECT_EQ(U16(kWorkRam + 0x0E), 30);
  PutU32(kMenuInput, 0);
  // 29 calls use up all but the last frame of the wait, so the step index is still 0 and no task
  // has been pushed.
  for (int i = 0; i < 29; ++i) Call(addr::RecordScreen_Menu);
  EXPECT_EQ(U16(kWorkRam + 0x08), 0);
  EXPECT_TRUE(CallsTo(addr::TaskQueue_Push).empty());
  Call(addr::RecordScreen_Menu);
  // The step index moves in twos, so 2 is the step after 0.
  EXPECT_EQ(U16(kWorkRam + 0x08), 2);
  EXPECT_EQ(U8(kWorkRam + 0x667), 1);
  ASSERT_EQ(CallsTo(addr::TaskQueue_Push).size(), 1u);
  EXPECT_EQ(CallsTo(addr::TaskQueue_Push)[0].d[0] & 0xFFFF, 0x0C1Cu);
  EXPECT_EQ(CallsTo(addr::TaskQueue_Push)[0].d[1] & 0xFFFF, 2u);
  EXPECT_EQ(U16(kGrid + 16 + 4), 430);
  EXPECT_EQ(CallsTo(addr::Fight_UpdateBackgroundPlanes).size(), 1u);
  // This word rises once per menu call: two moves, one confirm, 29 waiting calls and the last one
  // make 33.
  EXPECT_EQ(U16(kWorkRam + 0x1000 + 0x0C), 33);
}

TEST_F(VersusRecordTest, CursorCells) {
  // The low bits of the argument choose a halfword of this table, so 2 reads offset 4. The cell
  // keeps its value with 0xE000 added: 0x0123 becomes 0xE123.
  PutU16(0x83A372E8u + 4, 0x0123);
  Call(addr::RecordScreen_DrawCursor, {0x82});
  EXPECT_EQ(U16(kGrid + 16), 0xE123);
  EXPECT_EQ(U16(kGrid + 18), 0x60D3);
  // The menu test finds the same 430 after the confirm, against 414 while the cursor moves.
  EXPECT_EQ(U16(kGrid + 20), 430);
  EXPECT_EQ(U16(kGrid + 22), 0x0012);
}

TEST_F(VersusRecordTest, CounterTableRowsAre512BytesApart) {
  PutU8(kSide1 + 4 * 2 + 0, 7);
  PutU8(kSide1 + 4 * 2 + 1, 42);
  PutU8(kSide1 + 4 * 16 + 2, 99);
  Call(addr::RecordScreen_DrawCounterTable, {kSide1, 100, 2});
  // The second argument is a byte offset into the text layer. Row 2 starts at 100 + 2 * 512 =
  // 1124.
  const uint32_t row2 = kTextLayer + 100 + 2 * 512;
  EXPECT_EQ(U16(row2 + 0), ' ');
  // Each digit takes four bytes, a character and then its attribute. The counters start 12 bytes
  // apart, so 42 has its digits at 12 and 16 and the third counter begins at 24.
  EXPECT_EQ(U16(row2 + 2), 0x1F);
  EXPECT_EQ(U16(row2 + 4), '7');
  EXPECT_EQ(U16(row2 + 6), 0x1F);
  EXPECT_EQ(U16(row2 + 12), '4');
  EXPECT_EQ(U16(row2 + 16), '2');
  const uint32_t row16 = kTextLayer + 100 + 16 * 512;
  EXPECT_EQ(U16(row16 + 24), '9');
  // The counter at 99 has attribute 0x1E, while the lower ones have 0x1F.
  EXPECT_EQ(U16(row16 + 26), 0x1E);
  // 17 rows of three counters, with row 16 for the extra fighter.
  EXPECT_EQ(CallsTo(addr::FormatString).size(), 51u);
  EXPECT_EQ(CallsTo(addr::FormatString)[0].r4(), 0x82003524u);
}

TEST_F(VersusRecordTest, NameEntryStopsAtItsEndMark) {
  PutU32(0x83B64FE0u, 0x40600000u);
  // A table of halfwords gives the offset of each entry, and entry 3 is at 0x20. The entry's first
  // halfword, 40, is the place in the text layer where drawing starts.
  PutU16(0x40600000u + 2 * 3, 0x20);
  PutU16(0x40600020u, 40);
  // 0x7F ends the name, so the C behind it must not appear. The literal is split because C is a
  // hex digit and would otherwise be read as part of the escape.
  PutString(0x40600023u, "AB\x7F" "C");
  Call(addr::TextLayer_DrawEntry, {3});
  // The attribute comes before the character here, the reverse of the counter tables.
  EXPECT_EQ(U16(kTextLayer + 40), 0x1F);
  EXPECT_EQ(U16(kTextLayer + 42), 'A');
  EXPECT_EQ(U16(kTextLayer + 46), 'B');
  EXPECT_EQ(U32(kTextLayer + 48), 0u);
}

TEST_F(VersusRecordTest, DrawShowsBothSidesWithTheExtraFighterInRow16) {
  PutU8(0x83CD628Cu, 4);
  PutU8(0x83CD628Du, 6);
  // Marks the second side's fighter as the extra one. Its table is therefore drawn with row 16
  // selected, not row 6.
  PutU8(kSnapshot + 9, 1);
  PutU16(kWorkRam + 0x380, 1);
  // These four are stubbed so that only their order and arguments are checked here; other tests
  // run the real ones.
  Stub(addr::TextLayer_DrawEntry);
  Stub(addr::RecordScreen_DrawCounterTable);
  Stub(addr::TextLayer_DrawNumber);
  Stub(addr::RecordScreen_LoadPalettes);
  Call(addr::RecordScreen_Draw);
  EXPECT_EQ(Targets(Calls()),
            (std::vector<uint32_t>{addr::RecordScreen_DrawText, addr::RecordScreen_DrawText,
                                   addr::RecordScreen_LoadPalettes, addr::TextLayer_DrawEntry,
                                   addr::TextLayer_DrawEntry, addr::RecordScreen_DrawCounterTable,
                                   addr::RecordScreen_DrawCounterTable, addr::TextLayer_DrawNumber,
                                   addr::TextLayer_DrawNumber, addr::RecordScreen_WriteGrid}));
  EXPECT_EQ(Calls()[1].r3(), 18u);
  EXPECT_EQ(Calls()[3].r3(), 4u);
  EXPECT_EQ(Calls()[4].r3(), 48u);
  EXPECT_EQ(Calls()[6].r3(), kSide2);
  EXPECT_EQ(Calls()[6].r4(), 3688u);
  EXPECT_EQ(Calls()[6].r5(), 16u);
  EXPECT_EQ(Calls()[8].r4(), 12928u);
  // Drawing also moves the screen on to its next step.
  EXPECT_EQ(U16(kWorkRam + 0x08), 2);
}

TEST_F(VersusRecordTest, EnterSetsUpTheScreen) {
  // A cursor left over from an earlier visit must return to 0.
  PutU8(kCursor, 2);
  Call(addr::RecordScreen_Enter);
  EXPECT_EQ(Targets(Calls()),
            (std::vector<uint32_t>{addr::RecordScreen_CopyArtWord, addr::SoundCmd_SendFF00, addr::ObjSystem_Reset,
                                   addr::Fight_ApplyGlobal49A, addr::ColourBlocks_LoadSet49A,
                                   addr::ColourRam_SetFlagBits16, addr::TextLayer_Clear,
                                   addr::BackgroundPlanes_Update21, addr::Task_Request}));
  EXPECT_EQ(U16(kWorkRam + 0x08), 14);
  EXPECT_EQ(U8(kCursor), 0);
  EXPECT_EQ(U16(kWorkRam + 0x49A), 18);
  EXPECT_EQ(U16(kWorkRam + 0x32), 256);
  EXPECT_EQ(U16(kWorkRam + 0x4E), 2497);
  EXPECT_EQ(U16(kWorkRam + 0x54), 18000);
  EXPECT_EQ(U16(kWorkRam + 0x318), 0xE000);
  EXPECT_EQ(U16(kWorkRam + 0x1008), 32);
  EXPECT_EQ(arc().A(6), kWorkRam + 0x1000);
  // The task request is the last call, made after the sound, the objects, the colours and the text
  // layer have been reset.
  EXPECT_EQ(Calls().back().d[0] & 0xFFFF, 2u);
  EXPECT_EQ(Calls().back().d[1], 2u);
}

TEST_F(VersusRecordTest, DispatchRunsTheStepOfTheStepIndex) {
  PutU16(kWorkRam + 0x08, 4);
  // The step index counts in twos and the table holds four-byte addresses, so index 4 reads offset
  // 8, the third entry.
  PutU32(0x83A372F0u + 8, 0x82600000u);
  Stub(0x82600000u);
  Call(addr::RecordScreen_Dispatch);
  EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{0x82600000u});
  Call(addr::RecordScreen_StepResetCursor);
  EXPECT_EQ(U16(kWorkRam + 0x08), 6);
  // This long word covers both the confirm flag at 0x0C and the countdown at 0x0E that the menu
  // uses, so one write clears the two together.
  PutU32(kWorkRam + 0x0C, 0x00010005u);
  Call(addr::RecordScreen_StepClearTimer);
  EXPECT_EQ(U32(kWorkRam + 0x0C), 0u);
  EXPECT_EQ(U16(kWorkRam + 0x08), 8);
}

TEST_F(VersusRecordTest, GridClearAndPalettes) {
  PutU32(kGrid + 16, 5);
  Call(addr::BackgroundGrid_Clear);
  EXPECT_EQ(U32(kGrid + 16), 0u);
  // The clear also sets 1024 words here to 1. Word 1023 is the last, and word 1024 stays 0.
  EXPECT_EQ(U32(0x83BE48D8u), 1u);
  EXPECT_EQ(U32(0x83BE48D8u + 4 * 1023), 1u);
  EXPECT_EQ(U32(0x83BE48D8u + 4 * 1024), 0u);
  // The address is deliberately uneven. It is rounded up to 0x40700040, and the two palettes go
  // 0x200 and 0x700 beyond that.
  PutU32(0x83E09CE8u, 0x40700033u);
  PutU32(0x83B3C91Cu, 0x40800000u);
  PutU32(0x83B3C914u, 0x40810000u);
  // The test values sit at 28 and 188, the last words of 32 and 192 bytes, so a copy that ended
  // early would leave them out.
  PutU32(0x40800000u + 28, 0xAA);
  PutU32(0x40810000u + 188, 0xBB);
  Call(addr::RecordScreen_LoadPalettes);
  EXPECT_EQ(U32(0x40700240u + 28), 0xAAu);
  EXPECT_EQ(U32(0x40700740u + 188), 0xBBu);
}

}  // namespace versus_record_test
