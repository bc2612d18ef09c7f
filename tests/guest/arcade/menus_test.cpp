// The arcade program's menu helpers, the button set-up rows, the menu backdrop and the screen exits, on
// synthetic per-side input records and a synthetic work RAM with the neighbours stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/setup/routines.h"
#include "guest/core/arc.h"
#include "tests/guest/arcade/fight_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::FightTest;

// Checks the menu helpers by filling a side's input record, running one guest routine and
// comparing its result, the guest memory it wrote and the stubbed routines it called. The record's
// kind decides which buttons confirm, which the confirm helpers and the button rows both depend
// on. The exit sequence and the native screen entry are stepped by repeated calls and keep their
// progress in work RAM words, so the steps in those tests must stay in order. The call log covers
// one run at a time.
constexpr uint32_t kRecords = 0x83CD62F0u, kRecordSize = 156;
// There is one cursor byte per side at kRows and eight set-up bytes per side at kSetup. The event
// mask lies past both sides' bytes and has one bit per side.
constexpr uint32_t kRows = 0x83C19BF8u, kSetup = 0x83CD5158u, kEventMask = 0x83CD516Eu;

class MenusTest : public FightTest {
 protected:
  // The table of real routines is installed before the stubs, so that the stubs replace their
  // neighbours and the code under test stays in place.
  void SetUp() override {
    FightTest::SetUp();
    InstallTable(guest::routine_lists::arcade_setup);
    StubAll({addr::SoundCmd_Send66, addr::SoundCmd_Send67, addr::SoundCmd_Send68, addr::SoundCmd_Send69,
             addr::EventFlag_Raise, addr::Match_SumWord49A, addr::Screen_SetUpStage20, addr::Arcade_ClearVideoRam,
             addr::FramePump_Run, addr::Task_SetContinuation, addr::Fight_ApplyGlobal49A,
             addr::BackgroundPlanes_Update21, addr::TaskQueue_Push, addr::ObjSystem_Reset, addr::NativeSvc_EmptyStub,
             addr::NativeSvc_SetPointerPair, addr::FighterArt_ApplyState, addr::NativeSvc_ResetWindows});
    Stub(addr::NativeSvc_ReadScratch, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = scratch_; });
    // The left/right stepper stands in as "value plus one".
    Stub(addr::Menu_StepLeftRight, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r4.u32 + 1; });
  }
  // Arguments go to r3, r4, r5 and r6 in turn, and four is the limit, since a fifth would index
  // past the array. Registers without an argument keep what the last run left in them.
  uint64_t Run(uint32_t routine, std::initializer_list<uint64_t> args) {
    uint64_t* regs[] = {&ctx().r3.u64, &ctx().r4.u64, &ctx().r5.u64, &ctx().r6.u64};
    size_t i = 0;
    for (uint64_t a : args) *regs[i++] = a;
    Call(routine);
    return ctx().r3.u64;
  }
  // Every call writes all three fields, so Press(1, 0) also puts the kind and the repeat word back
  // to 0. The side is used as a plain record index and may be 2.
  void Press(uint32_t side, uint32_t pressed, uint32_t kind = 0, uint16_t repeat = 0) {
    PutU32(kRecords + kRecordSize * side, kind);
    PutU32(kRecords + kRecordSize * side + 0x10, pressed);
    PutU16(kRecords + kRecordSize * side + 0x1C, repeat);
  }
  uint32_t scratch_ = 0;
};

// Kind 2 accepts 0x200 as well as 0x80, hence 0x280, while kinds 0 and 3 accept 0x80 alone.
TEST_F(MenusTest, TheConfirmMaskFollowsTheRecordKind) {
  EXPECT_EQ(Run(addr::SideRecord_ValueByKind, {0}), 0x80u);
  Press(1, 0, 2);
  EXPECT_EQ(Run(addr::SideRecord_ValueByKind, {1}), 0x280u);
  Press(1, 0, 3);
  EXPECT_EQ(Run(addr::SideRecord_ValueByKind, {1}), 0x80u);
}

TEST_F(MenusTest, AConfirmOnEitherSideCountsAndSoundsOnlyWhenAsked) {
  EXPECT_EQ(Run(addr::Menu_ConfirmPressed, {1}), 0u);
  EXPECT_TRUE(Called().empty());
  Press(1, 0x200);  // kind 0: only 0x80 counts
  EXPECT_EQ(Run(addr::Menu_ConfirmPressed, {1}), 0u);
  Press(1, 0x200, 2);
  EXPECT_EQ(Run(addr::Menu_ConfirmPressed, {1}), 1u);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::SoundCmd_Send67});
  // The same press counts again with the sound flag at 0, but nothing is sent.
  EXPECT_EQ(Run(addr::Menu_ConfirmPressed, {0}), 1u);
  EXPECT_TRUE(Called().empty());
  // Side 1 is released first, so the next confirm can come only from side 0. The other variant
  // differs in the sound it sends.
  Press(1, 0);
  Press(0, 0x80);
  EXPECT_EQ(Run(addr::Menu_ConfirmPressedAlt, {1}), 1u);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::SoundCmd_Send69});
}

TEST_F(MenusTest, TheSideConfirmReadsOnlyThatSide) {
  Press(0, 0x80);
  // The first argument asks for the sound and the second picks the side, so the press on side 0 is
  // not seen from side 1.
  EXPECT_EQ(Run(addr::Menu_SideConfirmPressed, {1, 1}), 0u);
  EXPECT_TRUE(Called().empty());
  EXPECT_EQ(Run(addr::Menu_SideConfirmPressed, {1, 0}), 1u);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::SoundCmd_Send67});
  // Another index reads the record past the two sides' records, as the game does.
  EXPECT_EQ(Run(addr::Menu_SideConfirmPressed, {0, 2}), 0u);
  // Index 2 lands 312 bytes after the first record, at 2 * 156.
  Press(2, 0x80);
  EXPECT_EQ(Run(addr::Menu_SideConfirmPressed, {0, 2}), 1u);
  EXPECT_TRUE(Called().empty());
}

TEST_F(MenusTest, TheValueSteppersReadTheScratchInput) {
  scratch_ = 0x12345;
  // The last argument is cut to a byte, so 0x103 asks the scratch reader for 3. The answer 0x12345
  // is cut to 16 bits before it reaches the stepper, which returns 4 + 1.
  EXPECT_EQ(Run(addr::Menu_StepByteValue, {4, 7, 0x103}), 5u);
  ASSERT_EQ(Calls().size(), 2u);
  EXPECT_EQ(Calls()[0].r3(), 3u);
  EXPECT_EQ(Calls()[1].r3(), 0x2345u);
  EXPECT_EQ(Calls()[1].r4(), 4u);
  EXPECT_EQ(Calls()[1].r5(), 7u);
  EXPECT_EQ(Calls()[1].r6(), 0u);
  // Same path, but the stepper's fourth argument is 4 instead of 0.
  EXPECT_EQ(Run(addr::Menu_StepValueAlt, {4, 7, 2}), 5u);
  EXPECT_EQ(Calls()[1].r6(), 4u);
}

// Input 8 steps back and 4 steps forward; both together cancel out, and other bits are ignored.
// With a count of 9 the values run from 0 to 8, so stepping back from 0 gives 8. Flag 1 stops at
// the ends instead of wrapping, and flag 2 moves without a sound.
TEST_F(MenusTest, TheCursorWrapsClampsAndStaysSilentByFlags) {
  const struct {
    uint32_t input;
    int32_t value, count;
    uint32_t flags;
    int32_t result;
    bool sound;
  } cases[] = {
      {8, 3, 9, 0, 2, true},   {4, 3, 9, 0, 4, true},   {8, 0, 9, 0, 8, true},  {4, 8, 9, 0, 0, true},
      {8, 0, 9, 1, 0, false},  {4, 8, 9, 1, 8, false},  {8, 3, 9, 2, 2, false}, {4, 8, 9, 3, 8, false},
      {0xC, 3, 9, 0, 3, false}, {0x18, 3, 9, 0, 2, true}, {0, 3, 9, 0, 3, false}, {1, 3, 9, 0, 3, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.input << " " << c.value << " " << c.flags);
    EXPECT_EQ(int32_t(Run(addr::Menu_MoveCursorByInput, {c.input, uint64_t(c.value), uint64_t(c.count), c.flags})),
              c.result);
    EXPECT_EQ(Called(), c.sound ? std::vector<uint32_t>{addr::SoundCmd_Send66} : std::vector<uint32_t>{});
  }
}

TEST_F(MenusTest, AButtonRowStepsItsValue) {
  PutU8(kRows + 1, 2);
  // The byte belongs to side 1, row 2: the set-up base plus 8 * 1 + 2.
  PutU8(kSetup + 8 + 2, 5);
  Press(1, 0x1, 0, 0);  // right: the cursor stays
  // The snapshot has to follow all the set-up writes, or they would count as writes of the
  // routine. The cursor byte is not on the allowed list, so writing it would fail the test.
  const auto before = Snapshot();
  Run(addr::ButtonConfig_RunSide, {1});
  EXPECT_EQ(U8(kRows + 1), 2u);
  EXPECT_EQ(U8(kSetup + 8 + 2), 6u);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Menu_StepLeftRight});
  EXPECT_EQ(Calls()[0].r3(), 1u);
  EXPECT_EQ(Calls()[0].r4(), 5u);
  EXPECT_EQ(Calls()[0].r5(), 8u);
  ExpectOnlyWrote(before, {{kSetup + 8 + 2, 1}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
}

TEST_F(MenusTest, TheRepeatInputMovesTheCursor) {
  PutU8(kRows, 0);
  // The pressed word stays 0, so the move can come only from the repeat word. Wrapping from 0 to 8
  // shows that there are nine rows.
  Press(0, 0, 0, 0x0008);  // up from row 0 wraps to the last row, which does nothing
  Run(addr::ButtonConfig_RunSide, {0});
  EXPECT_EQ(U8(kRows), 8u);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::SoundCmd_Send66});
}

TEST_F(MenusTest, TheEventRowTogglesTheSideBitAndRaisesOnlyWhenSet) {
  PutU8(kRows + 1, 6);
  Press(1, 0x1);
  Run(addr::ButtonConfig_RunSide, {1});
  // Side 1 owns bit 1, so the mask goes from 0 to 2. The event is raised with the side and the
  // value 8.
  EXPECT_EQ(U8(kEventMask), 2u);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_Send68, addr::EventFlag_Raise}));
  EXPECT_EQ(Calls()[1].r3(), 1u);
  EXPECT_EQ(Calls()[1].r4(), 8u);
  Press(1, 0x80);  // confirm clears it with the confirm sound, and raises nothing
  Run(addr::ButtonConfig_RunSide, {1});
  EXPECT_EQ(U8(kEventMask), 0u);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::SoundCmd_Send67});
  // Without input the row must not toggle again, or the bit would flip on each frame.
  Press(1, 0);
  Run(addr::ButtonConfig_RunSide, {1});
  EXPECT_EQ(U8(kEventMask), 0u);
  EXPECT_TRUE(Called().empty());
}

TEST_F(MenusTest, TheDefaultsRowRestoresTheSideOnConfirm) {
  PutU8(kRows, 7);
  // No default is 7, so each of the eight bytes shows whether it was restored. The two 9s belong
  // to side 1, and the first must survive.
  PutBytes(kSetup, {7, 7, 7, 7, 7, 7, 7, 7, 9, 9});
  PutU8(kEventMask, 3);
  // Right does nothing on this row; the defaults need a confirm.
  Press(0, 0x1);
  Run(addr::ButtonConfig_RunSide, {0});
  EXPECT_EQ(U8(kSetup), 7u);
  Press(0, 0x80);
  Run(addr::ButtonConfig_RunSide, {0});
  const uint8_t expected[] = {0, 1, 2, 3, 4, 5, 3, 0};
  for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(U8(kSetup + i), expected[i]) << i;
  EXPECT_EQ(U8(kSetup + 8), 9u);
  // Restoring side 0 clears bit 0 and keeps side 1's bit, so 3 becomes 2.
  EXPECT_EQ(U8(kEventMask), 2u);
}

TEST_F(MenusTest, TheBackdropResetsTheVideoWords) {
  // These two words are expected to end at 0, so they start with another value to make the write
  // visible.
  PutU16(kRam + 0x56, 0x7777);
  PutU16(kRam + 0x1008, 0x7777);
  Run(addr::MenuBackdrop_Reset, {});
  EXPECT_EQ(U16(kRam + 0x4E), 0x12CFu);
  EXPECT_EQ(U16(kRam + 0x54), 0x4570u);
  EXPECT_EQ(U16(kRam + 0x56), 0u);
  EXPECT_EQ(U16(kRam + 0x318), 0xC000u);
  EXPECT_EQ(U16(kRam + 0x49A), 0x0011u);
  EXPECT_EQ(U16(kRam + 0x1008), 0u);
  EXPECT_EQ(U16(kRam + 0x100C), 0x20u);
  // A6 is left at work RAM + 0x1000, so the words at 0x1008 and 0x100C are at offsets 8 and 0x0C
  // from it.
  EXPECT_EQ(arc().A(6), kRam + 0x1000);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::FighterArt_ApplyState, addr::ObjSystem_Reset,
                                             addr::Fight_ApplyGlobal49A, addr::BackgroundPlanes_Update21,
                                             addr::Match_SumWord49A}));
}

// The word at 0x0C holds the step. Step 0 queues a task and sets the byte at 0x667, step 1 waits
// until that byte is 0, and step 2 clears the state and sets up the next screen.
TEST_F(MenusTest, TheExitSequenceWaitsForItsTask) {
  Run(addr::Menu_RunExitSequence, {});
  EXPECT_EQ(U16(kRam + 0x0C), 1u);
  EXPECT_EQ(U8(kRam + 0x667), 1u);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::TaskQueue_Push});
  EXPECT_EQ(Calls()[0].d[0] & 0xFFFF, 0x0C1Cu);
  EXPECT_EQ(Calls()[0].d[1], 2u);
  Run(addr::Menu_RunExitSequence, {});
  EXPECT_EQ(U16(kRam + 0x0C), 1u);
  EXPECT_TRUE(Called().empty());
  // The queued task is a stub, so the test clears the byte in its place to let the wait end.
  PutU8(kRam + 0x667, 0);
  Run(addr::Menu_RunExitSequence, {});
  EXPECT_EQ(U16(kRam + 0x0C), 2u);
  for (uint32_t w = 0; w <= 0x16; w += 2) PutU16(kRam + w, 0x5555);
  // The fill loop has just overwritten the step word, so it must be set to 2 again before the run.
  PutU16(kRam + 0x0C, 2);
  // The first word past the cleared range 0x00 to 0x16 must keep its value.
  PutU16(kRam + 0x18, 0x5555);
  Run(addr::Menu_RunExitSequence, {});
  for (uint32_t w = 0; w <= 0x16; w += 2) EXPECT_EQ(U16(kRam + w), 0u) << w;
  EXPECT_EQ(U16(kRam + 0x18), 0x5555u);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::NativeSvc_ResetWindows, addr::ObjSystem_Reset,
                                             addr::Arcade_ClearVideoRam, addr::FramePump_Run,
                                             addr::NativeSvc_SetPointerPair, addr::Screen_SetUpStage20}));
  EXPECT_EQ(Calls()[3].r3(), 1u);
}

// The word at 0x12 selects the work: at 0 the call sets the screen up, at 1 it writes nothing but
// registers, and at 2 it moves on.
TEST_F(MenusTest, TheNativeScreenEntryGoesByTheCountdown) {
  PutU16(kRam + 0x4E, 0x1234);
  PutU8(0x83CA07CAu, 9);
  PutU8(0x83CA07D7u, 9);
  PutU8(0x83CA07D8u, 9);
  Run(addr::Menu_EnterNativeScreen, {});
  EXPECT_EQ(U16(kRam + 0x4E), 0u);
  EXPECT_EQ(U8(0x83CA07CAu), 0u);
  EXPECT_EQ(U8(0x83CA07D7u), 0u);
  // The cleared bytes end at 0x83CA07D7, so this next one keeps its 9.
  EXPECT_EQ(U8(0x83CA07D8u), 9u);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Arcade_ClearVideoRam, addr::NativeSvc_EmptyStub,
                                             addr::Task_SetContinuation}));
  PutU16(kRam + 0x12, 1);
  const auto before = Snapshot();
  Run(addr::Menu_EnterNativeScreen, {});
  EXPECT_TRUE(Called().empty());
  ExpectOnlyWrote(before, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  PutU16(kRam + 0x12, 2);
  PutU8(kRam + 0x3A2, 1);
  PutU16(kRam + 0x0C, 7);
  Run(addr::Menu_EnterNativeScreen, {});
  EXPECT_EQ(U8(kRam + 0x3A2), 0u);
  // Moving on stores 5 in the word at 0x08 and restarts the word at 0x0C from 0, whatever it held.
  EXPECT_EQ(U16(kRam + 0x08), 5u);
  EXPECT_EQ(U16(kRam + 0x0C), 0u);
}

}  // namespace
