// The choice stage, the per-side option stage and its stage steps, and the select screen's memory helpers.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/select/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
namespace addr = guest::addr;

constexpr uint32_t kGameMode = 0x83CA294Fu, kRuleSet = 0x83A3876Du, kSettings = 0x83CA6C74u;
// The option byte that the option stage uses when it is called with r3 = 1.
constexpr uint32_t kOption1 = 0x83CD5198u + 131 + 129;

class ChoiceStageTest : public ArcadeFlowTest {
 protected:
  // The stubs go in after the real select routines, because Select_PlayConfirmSound and
  // Select_RefreshPreview belong to that list and have to be replaced here. The choice stage finds
  // its side's record through A4; the option stage takes the side number in r3.
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_select);
    StubAll({addr::Menu_StepThreeWayCursor, addr::Select_PlayConfirmSound, addr::Select_RefreshPreview,
             addr::SoundCmd_PlayLeft, addr::SoundCmd_PlayRight, addr::ArcadePosToCell});
    arc().SetA(4, kSide1);
  }
  // The word at +0x392 holds the buttons of the frame before. With 0 there, all bits given count
  // as newly pressed.
  void Presses(uint16_t now) {
    PutU16(kSide1 + 0x390, now);
    PutU16(kSide1 + 0x392, 0);
  }
};

// Follows one side through the stage by its state byte at +0x88: 0 starts it, 1 reads input, 0xFF
// counts down after the confirm, and the end returns it to 0. The word at +0x1A serves both as
// time limit and as closing countdown.
TEST_F(ChoiceStageTest, ChoiceStageFromStartToDone) {
  Run(addr::Select_RunChoiceStage);
  EXPECT_EQ(B(0x700 + 0x88), 1);
  EXPECT_EQ(B(0x700 + 0x89), 1);
  EXPECT_EQ(W(0x700 + 0x1A), 600);
  Presses(0x0001);
  Run(addr::Select_RunChoiceStage);
  EXPECT_EQ(Count(addr::Menu_StepThreeWayCursor), 1u);
  EXPECT_EQ(B(0x700 + 0x88), 1);
  EXPECT_EQ(W(0x700 + 0x1A), 600);  // no time limit
  Presses(0x0041);                  // a direction and a button in one frame
  Run(addr::Select_RunChoiceStage);
  EXPECT_EQ(Count(addr::Menu_StepThreeWayCursor), 2u);
  EXPECT_EQ(B(0x700 + 0x88), 0xFF);
  EXPECT_EQ(W(0x700 + 0x1A), 20);
  EXPECT_EQ(Count(addr::Select_PlayConfirmSound), 1u);
  // The confirm set the countdown to 20, so 19 runs leave 1 and the done byte at +0x3C5 is still
  // 0; the twentieth run finishes.
  for (int frame = 0; frame < 19; ++frame) Run(addr::Select_RunChoiceStage);
  EXPECT_EQ(B(0x700 + 0x3C5), 0);
  Run(addr::Select_RunChoiceStage);
  EXPECT_EQ(B(0x700 + 0x3C5), 1);
  EXPECT_EQ(B(0x700 + 0x88), 0);
  // 0xFF equals no fighter number that was drawn, so the preview refresh sees a change and draws
  // again.
  EXPECT_EQ(B(0x700 + 0xA3), 0xFF);
  EXPECT_EQ(Count(addr::Select_RefreshPreview), 1u);
}

TEST_F(ChoiceStageTest, TheTimeLimitConfirmsTheChoice) {
  // This settings byte switches the time limit on; without it the stage above kept its timer at
  // 600. Here 2 becomes 1 on the first run and the second run confirms.
  PutU8(kSettings + 6, 1);
  SetB(0x700 + 0x88, 1);
  SetW(0x700 + 0x1A, 2);
  Run(addr::Select_RunChoiceStage);
  EXPECT_EQ(B(0x700 + 0x88), 1);
  Run(addr::Select_RunChoiceStage);
  EXPECT_EQ(B(0x700 + 0x88), 0xFF);
  EXPECT_EQ(Count(addr::Menu_StepThreeWayCursor), 1u);  // the timed-out frame reads no input
}

TEST_F(ChoiceStageTest, OptionStageStepsAndConfirms) {
  // A non-zero byte here makes the option selectable; the test that leaves it unset skips the
  // stage.
  PutU8(kSettings + 4, 1);
  // Step tables indexed by the current option: this one serves input bit 1, the next one bit 0.
  // From option 1 they lead to 2 and to 11. With both bits, bit 1 goes first: 1 becomes 2, and
  // entry 2 of the other table gives 12.
  PutBytes(0x83A2D3C4u, {1, 2, 3, 4, 5});
  PutBytes(0x83A2D3A4u, {10, 11, 12, 13, 14});
  const struct {
    uint16_t input;
    uint8_t before, after;
    bool step_sound, confirm;
  } cases[] = {{0x0002, 1, 2, true, false}, {0x0001, 1, 11, true, false}, {0x0003, 1, 12, true, false},
               {0x0000, 1, 1, false, false}, {0x0010, 1, 1, false, true}};
  for (const auto& c : cases) {
    ClearCalls();
    // Holds one confirm bit per side, 1 for side 0 and 2 for side 1. It must be cleared between
    // cases, since a confirmed side ignores its input.
    PutU8(0x83C133A7u, 0);
    PutU16(0x83C133B2u, c.input);
    PutU8(kOption1, c.before);
    ctx().r3.u64 = 1;
    Run(addr::Select_SideOptionStage);
    EXPECT_EQ(U8(kOption1), c.after);
    EXPECT_EQ(U8(0x83C133D9u), 1);
    EXPECT_EQ(U8(0x83C133DDu), c.confirm ? 1 : 0);
    EXPECT_EQ(U8(0x83C133A7u), c.confirm ? 2 : 0);
    std::vector<uint32_t> sounds;
    for (const auto& call : CallsTo(addr::SoundCmd_PlayRight)) sounds.push_back(call.d[1] & 0xFFFF);
    std::vector<uint32_t> want;
    if (c.step_sound) want.push_back(0x42);
    if (c.confirm) want.push_back(0x43);
    EXPECT_EQ(sounds, want);
  }
  // Once confirmed, a call only reports it.
  PutU16(0x83C133B2u, 0x0002);
  PutU8(kOption1, 1);
  Run(addr::Select_SideOptionStage);
  EXPECT_EQ(U8(kOption1), 1);
  EXPECT_EQ(U8(0x83C133DDu), 1);
}

TEST_F(ChoiceStageTest, TheOptionTimerConfirms) {
  PutU8(kSettings + 4, 1);
  PutU8(kSettings + 6, 1);
  PutU16(0x83C133B4u, 1);
  ctx().r3.u64 = 0;
  Run(addr::Select_SideOptionStage);
  // The expired timer acts by setting the confirm button's bit in the input word of side 0, the
  // same 0x10 that confirmed for side 1 above.
  EXPECT_EQ(U16(0x83C133B0u) & 0x10, 0x10);
  EXPECT_EQ(U8(0x83C133A7u), 1);
}

// With no option to choose, the stage stores 16 as the option, marks the side confirmed and moves
// its stage byte to 7 in a single call.
TEST_F(ChoiceStageTest, NoOptionJumpsToStageSeven) {
  ctx().r3.u64 = 1;
  Run(addr::Select_SideOptionStage);
  EXPECT_EQ(U8(kOption1), 16);
  EXPECT_EQ(U8(0x83C133C1u), 7);
  EXPECT_EQ(U8(0x83C133A7u), 2);
  // Mode 2: the chosen side asks to start.
  PutU8(kGameMode, 2);
  PutU8(0x83CA294Eu, 1);
  arc().SetA(4, kSide2);
  SetB(0xB00 + 0x381, 1);
  Run(addr::Select_SideOptionStage);
  EXPECT_EQ(B(0x490), 2);
}

// Advancing moves the stage from 3 to 4 under both rule sets, but raises the byte at 0x83C133E1
// only under the first.
TEST_F(ChoiceStageTest, StageSteps) {
  for (const uint8_t rules : {0, 1}) {
    PutU8(kRuleSet, rules);
    PutU8(0x83C133E1u, 0);
    PutU8(0x83C133C1u, 3);
    ctx().r3.u64 = 1;
    Run(addr::Select_SideStageAdvance);
    EXPECT_EQ(U8(0x83C133C1u), 4);
    EXPECT_EQ(U8(0x83C133E1u), rules ? 0 : 1);
  }
  // Counting down from 2 takes two calls: the first leaves 1 and the stage unchanged, the second
  // reaches 0, steps the stage and loads 300 into the side's timer.
  PutU8(0x83C133B8u, 2);
  PutU8(0x83C133C0u, 0);
  ctx().r3.u64 = 0;
  Run(addr::Select_SideStageCountDown);
  EXPECT_EQ(U8(0x83C133C0u), 0);
  EXPECT_EQ(U8(0x83C133B8u), 1);
  Run(addr::Select_SideStageCountDown);
  EXPECT_EQ(U8(0x83C133C0u), 1);
  EXPECT_EQ(U16(0x83C133B4u), 300);
  PutU8(0x83C133B8u, 0);  // 0 on entry becomes -1 and advances at once
  Run(addr::Select_SideStageCountDown);
  EXPECT_EQ(U8(0x83C133C0u), 2);
}

TEST_F(ChoiceStageTest, ScreenMemoryHelpers) {
  constexpr uint32_t kVideo = 0x40800000u;
  PutU32(0x83E09CC4u, kVideo);
  Run(addr::Select_WriteHeaderWords);
  EXPECT_EQ(U64(kVideo + 16), 0xE0C560110110070Dull);
  EXPECT_EQ(CallsTo(addr::ArcadePosToCell)[0].r3(), kVideo + 16);
  EXPECT_EQ(CallsTo(addr::ArcadePosToCell)[0].r4(), 1u);
  // Any side number other than 0 selects the second area, as side 7 shows.
  for (const auto& [side, area] : {std::pair{0u, 0x200u}, std::pair{1u, 0x300u}, std::pair{7u, 0x300u}}) {
    ctx().r3.u64 = side;
    Run(addr::Select_SideCellBase);
    EXPECT_EQ(ctx().r3.u64, kVideo + area);
  }
  ClearCalls();
  // Four bytes more than the 0x100 to be cleared, so a clear that runs one long too far is caught.
  PutBytes(kVideo + 0x300, std::vector<uint8_t>(0x104, 0x77));
  ctx().r3.u64 = 1;
  Run(addr::Select_ClearSideCells);
  EXPECT_EQ(Bytes(kVideo + 0x300, 0x100), std::vector<uint8_t>(0x100, 0));
  EXPECT_EQ(U32(kVideo + 0x400), 0x77777777u);
  const auto marks = CallsTo(addr::ArcadePosToCell);
  // One mark per cleared long, 0x100 / 4 = 64. The address passed is the one just after the long,
  // so the marks run from 0x304 to 0x400 and not from 0x300.
  ASSERT_EQ(marks.size(), 64u);
  EXPECT_EQ(marks[0].r3(), kVideo + 0x304);
  EXPECT_EQ(marks[63].r3(), kVideo + 0x400);
  EXPECT_EQ(marks[63].r4(), 0u);
}

// Covers enough room, room for one, and none. A refused first allocation ends the routine after
// one call; when only the second is refused, the first marker stays complete.
TEST_F(ChoiceStageTest, Markers) {
  for (const int free : {2, 1, 0}) {
    ClearCalls();
    int left = free;
    std::vector<uint32_t> made;
    Stub(addr::Obj_Alloc, [&](vela::PPCContext&, uint8_t*) {
      const bool ok = left-- > 0;
      arc().SetA(4, kRam + 0x2500 + 0xC0 * uint32_t(made.size()));
      if (ok) made.push_back(arc().A(4));
      // FR carries the result. A4 is set even on a refusal, so the routine has to test FR and not
      // the pointer.
      arc().SetFR(ok);
    });
    PutBytes(kRam + 0x2500, std::vector<uint8_t>(0x180, 0));
    Run(addr::Select_SpawnMarkers);
    EXPECT_EQ(made.size(), size_t(free));
    EXPECT_EQ(Count(addr::Obj_Alloc), free == 0 ? 1u : 2u);
    if (free >= 1) {
      EXPECT_EQ(U8(made[0] + 0x20), 0x1E);
      EXPECT_EQ(U8(made[0] + 0x21), 16);
      EXPECT_EQ(U16(made[0] + 0x0C), 208);
    }
    if (free == 2) {
      EXPECT_EQ(U8(made[1] + 0x21), 18);
      EXPECT_EQ(U16(made[1] + 0x08), 192);
      EXPECT_EQ(U16(made[1] + 0x0C), 192);
    }
  }
}

}  // namespace
