// The scene between two fights: scroll, stage scene start, voices, banner, blinking prompt, timers and the
// challenger check.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/flow/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
namespace addr = guest::addr;

// Runs single flow routines against planted work RAM and checks both the state they leave and the
// helpers they call. The fixture replaces those helpers with stubs that log target and registers,
// so a test proves which helper was asked for and with what, not what the helper does. Progress
// shows mainly in the words at 0x04 and 0x08, which a routine moves on when its step is over, and
// in the long at kPhase. The call log and the planted state outlive a run, so loops clear the log
// and plant again whatever the previous pass may have changed.
constexpr uint32_t kPhase = 0x83A2130Cu;

class StageSceneTest : public ArcadeFlowTest {
 protected:
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_flow);
    StubAll({addr::Backdrop_ScrollStep, addr::ObjPool_Run, addr::Match_RunFrameHelpers, addr::Arcade_InitGridFA8,
             addr::Fight_ApplyGlobal49A, addr::Match_SumWord49A, addr::FighterArt_ApplyState,
             addr::BackgroundPlanes_Update21, addr::Winner_ShowFighter, addr::SceneRecord_SetUp, addr::Task_Request,
             addr::SoundCmd_PlayVoice5000, addr::StreamThread_StartOnce, addr::SaveArcadeRegisters,
             addr::RestoreArcadeRegisters, addr::SoundCmd_RequestFromRegisters, addr::Grid_SelectSource,
             addr::TaskQueue_Reset, addr::Arcade_RunNativeRoutine, addr::TaskQueue_Push,
             addr::Arcade_RunTask0036UntilSignalled, addr::Select_RunFrame, addr::Fight_SpawnOpponentFigure});
    // Zero is the default answer, meaning that no challenger joins; the next-stage test switches
    // it to 1 for its first run.
    Answer(addr::Fight_CheckSideRequestWithSound, 0);
    Stub(addr::Obj_Alloc, [this](vela::PPCContext&, uint8_t*) {
      // The stub hands back an object at 0x2500 through A4, so the byte a test later reads at
      // 0x2520 is offset 0x20 of that object.
      arc().SetA(4, kRam + 0x2500);
      arc().SetFR(1);
    });
    // The low bits of this long are not part of the base: with 0x40600055 here, the stage scene
    // must clear the word at 0x40600000 + 0x142.
    PutU32(0x83E09CE8u, 0x40600055u);
  }
  // The calls of a frame in which the scene just keeps running. A test that expects exactly this
  // list also proves that no voice, task or challenger call was made.
  const std::vector<uint32_t> kScene{addr::Backdrop_ScrollStep, addr::ObjPool_Run, addr::Arcade_InitGridFA8};
};

TEST_F(StageSceneTest, ScrollStepEndsWhenTheTaskAndEffectAreDone) {
  // The step ends only when the word at 0x680 and the byte at 0x39E are both zero. Despite its
  // name, a nonzero `done` holds the step back.
  for (const auto& [done, busy, ends] : {std::tuple{0, 0, true}, std::tuple{1, 0, false}, std::tuple{0, 1, false}}) {
    ClearCalls();
    SetW(0x680, uint16_t(done));
    SetB(0x39E, uint8_t(busy));
    SetW(0x08, 2);
    SetB(0x501, 1);
    Run(addr::Versus_ScrollStep);
    EXPECT_EQ(W(0x08), ends ? 4 : 2);
    EXPECT_EQ(W(0x0E), ends ? 180 : 0);
    EXPECT_EQ(B(0x501), ends ? 0 : 1);
    EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Backdrop_ScrollStep, addr::ObjPool_Run, addr::Match_RunFrameHelpers}));
    // The first case leaves 180 here, and the two that follow expect 0 because they must not write
    // it.
    SetW(0x0E, 0);
  }
}

TEST_F(StageSceneTest, StageSceneStartsOnlyForItsSide) {
  const struct {
    uint8_t side, bits;
    // The side picks the bit that must be set in 0x4B6: side 0 needs bit 0 and side 1 needs bit 1.
    // Side 0x21 guards against a wrapped bit number, since 0x21 modulo 8 or 32 is 1 and would find
    // bit 1 set in 0b10.
    bool starts;
  } cases[] = {{0, 0b01, true}, {1, 0b10, true}, {1, 0b01, false}, {0x21, 0b10, false}};
  for (const auto& c : cases) {
    ClearCalls();
    SetB(0x54C, c.side);
    SetB(0x4B6, c.bits);
    SetW(0x08, 2);
    Run(addr::Fight_StartStageScene);
    // Phase 6 is expected whether or not the scene starts, whereas the word at 0x08 and the helper
    // calls depend on the side.
    EXPECT_EQ(U32(kPhase), 6u);
    EXPECT_EQ(W(0x08), c.starts ? 4 : 2);
    EXPECT_EQ(Calls().empty(), !c.starts);
  }
}

TEST_F(StageSceneTest, StageSceneSetsUpItsBackground) {
  SetB(0x4B6, 1);
  SetB(0x39F, 1);
  PutU16(0x40600000u + 0x142, 0x7777);
  // The scene record is set up for palette 9 but not for 10, and a nonzero word at 0x380
  // suppresses it even for palette 3. The other results are the same in all three cases.
  for (const auto& [palette, skip, record] : {std::tuple{9, 0, true}, std::tuple{10, 0, false}, std::tuple{3, 1, false}}) {
    ClearCalls();
    SetB(0x4DA, uint8_t(palette));
    SetW(0x380, uint16_t(skip));
    // The first case sets this byte to 1, so it has to be cleared for the other two to show that
    // it stays 0.
    PutU8(kRam + 0x5CA0, 0);
    Run(addr::Fight_StartStageScene);
    EXPECT_EQ(W(0x49A), 18);
    EXPECT_EQ(B(0x39F), 0);
    EXPECT_EQ(W(0x56), 4);
    EXPECT_EQ(W(0x0A), 8);
    EXPECT_EQ(U8(kRam + 0x2520), 0x1B);
    EXPECT_EQ(W(0x1008), 32);
    EXPECT_EQ(U16(0x40600000u + 0x142), 0);
    EXPECT_EQ(U8(kRam + 0x5CA0), record ? 1 : 0);
    EXPECT_EQ(Count(addr::SceneRecord_SetUp), record ? 1u : 0u);
    EXPECT_EQ(CallsTo(addr::SoundCmd_PlayVoice5000)[0].d[0] & 0xFFFF, 0x37u);
    EXPECT_EQ(CallsTo(addr::Task_Request)[0].d[0] & 0xFFFF, 2u);
  }
}

TEST_F(StageSceneTest, OpponentVoices) {
  // Each long holds two 16-bit voice numbers, so index 3 from 0x49D selects the low half of the
  // second long: 0x103 here and 0x203 in the table below. A nonzero byte at 0x4FE bypasses both
  // tables and gives 365 and 350 instead.
  PutWords(0x83A2CF20u, {0x01000101u, 0x01020103u});
  PutWords(0x83A2CF54u, {0x02000201u, 0x02020203u});
  SetB(0x49D, 3);
  for (const uint8_t fixed : {0, 1}) {
    ClearCalls();
    SetB(0x4FE, fixed);
    Run(addr::Fight_PlayOpponentVoice);
    EXPECT_EQ(U32(kPhase), 7u);
    const auto voice = CallsTo(addr::SoundCmd_RequestFromRegisters);
    ASSERT_EQ(voice.size(), 1u);
    EXPECT_EQ(voice[0].d[1] & 0xFFFF, fixed ? 365u : 0x103u);
    EXPECT_EQ(voice[0].d[2], 0x00071000u);
    EXPECT_EQ(voice[0].d[3], 0u);
    ClearCalls();
    SetW(0x04, 2);
    // With no side bits, no presses and no voice asked for, the step takes its ordinary path; the
    // next test covers the other ones.
    SetB(0x4B6, 0);
    SetB(0x490, 0);
    SetB(0x700 + 0x3A9, 0);
    SetB(0x3A9, 0);
    Run(addr::Fight_OpponentVoiceStep);
    EXPECT_EQ(W(0x04), 4);
    EXPECT_EQ(B(0x3A9), 1);
    EXPECT_EQ(CallsTo(addr::SoundCmd_RequestFromRegisters)[0].d[1] & 0xFFFF, fixed ? 350u : 0x203u);
  }
}

TEST_F(StageSceneTest, OpponentVoiceStepPaths) {
  const struct {
    const char* name;
    uint8_t side_bits, presses, side, voiced;
    // At most one of these is set in a row. With neither set, the step must only run the scene and
    // leave the word at 0x04 alone.
    bool challenger, voice_state;
  } cases[] = {
      {"side bits and a challenger", 1, 1, 0, 0, true, false},
      {"side bits, no challenger", 1, 0, 0, 0, false, false},
      {"player 2 asked for the voice", 0, 1, 1, 1, false, true},
      {"challenger", 0, 2, 0, 0, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    SetB(0x4B6, c.side_bits);
    SetB(0x490, c.presses);
    SetB(0x54C, c.side);
    // This is the second side's copy of the byte, 0x400 above the first side's at 0x700 + 0x3A9.
    // Only the row with side 1 needs it nonzero.
    SetB(0xB00 + 0x3A9, c.voiced);
    SetW(0x04, 2);
    SetW(0x08, 2);
    Run(addr::Fight_OpponentVoiceStep);
    if (c.challenger) {
      EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::TaskQueue_Reset, addr::Arcade_RunNativeRoutine,
                                                  addr::Arcade_RunTask0036UntilSignalled}));
      EXPECT_EQ(W(0x04), 12);
      EXPECT_EQ(W(0x08), 4);
    } else if (c.voice_state) {
      EXPECT_EQ(W(0x08), 4);
      EXPECT_EQ(W(0x0E), 64);
      EXPECT_EQ(Count(addr::SoundCmd_RequestFromRegisters), 1u);
    } else {
      EXPECT_EQ(Targets(), kScene);
      EXPECT_EQ(W(0x04), 2);
    }
  }
}

TEST_F(StageSceneTest, BannerWhenReady) {
  // A value of 1 is not yet enough: the routine must return without a single call until the byte
  // reaches 2.
  SetB(0x4B8, 1);
  Run(addr::Fight_StartBannerWhenReady);
  EXPECT_TRUE(Calls().empty());
  SetB(0x4B8, 2);
  SetW(0x08, 2);
  Run(addr::Fight_StartBannerWhenReady);
  EXPECT_EQ(U8(0x83CA6C9Bu), 1);
  EXPECT_EQ(W(0x08), 4);
  EXPECT_EQ(W(0x0E), 150);
  EXPECT_EQ(B(0x4E4), 1);
  EXPECT_EQ(CallsTo(addr::Grid_SelectSource)[0].d[0] & 0xFFFF, 21u);
  EXPECT_EQ(CallsTo(addr::SoundCmd_PlayVoice5000)[0].d[0] & 0xFFFF, 0x39u);
}

TEST_F(StageSceneTest, PromptBlinksEverySixthPassUntilItsLengthRunsOut) {
  // The word at 0x0A is the total length and 0x0E the interval. Counting down from 6 and starting
  // again gives changes on passes 6, 12 and 18, which is three within the 19 passes of the loop.
  SetW(0x0A, 20);
  SetW(0x0E, 6);
  SetW(0x12, 0);
  std::vector<std::vector<uint32_t>> blinks;
  for (int pass = 0; pass < 19; ++pass) {
    ClearCalls();
    Run(addr::Fight_BlinkPromptStep);
    std::vector<uint32_t> sources;
    for (const auto& call : CallsTo(addr::Grid_SelectSource)) sources.push_back(call.d[0] & 0xFFFF);
    // Passes without a grid call are dropped, so the comparison checks the number and order of the
    // changes and not the pass on which each falls.
    if (!sources.empty()) blinks.push_back(sources);
  }
  EXPECT_EQ(blinks, (std::vector<std::vector<uint32_t>>{{27, 28}, {25, 26}, {27, 28}}));
  ClearCalls();
  SetW(0x08, 2);
  Run(addr::Fight_BlinkPromptStep);  // the 20th pass ends the blink
  EXPECT_EQ(W(0x08), 4);
  EXPECT_EQ(B(0x667), 1);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::TaskQueue_Reset, addr::Arcade_RunNativeRoutine, addr::TaskQueue_Push}));
  EXPECT_EQ(CallsTo(addr::TaskQueue_Push)[0].d[0] & 0xFFFF, 0x0C1Cu);
}

TEST_F(StageSceneTest, CpuSetupResetAndTaskRequest) {
  SetW(0x04, 8);
  // The byte at 0x491 has not been set yet, so this run must leave the word at 0x04 as it is.
  Run(addr::Match_CpuSetupReset);
  EXPECT_EQ(W(0x04), 8);
  SetB(0x491, 1);
  SetW(0x08, 6);
  PutU32(kPhase, 3);
  Run(addr::Match_CpuSetupReset);
  EXPECT_EQ(W(0x04), 4);
  EXPECT_EQ(W(0x08), 0);
  EXPECT_EQ(U32(kPhase), 0u);
  // The log is not cleared between the two runs, so the count of 2 covers the run without a reset
  // as well.
  EXPECT_EQ(Count(addr::Select_RunFrame), 2u);
  SetW(0x0C, 2);
  Run(addr::Round_RequestTask0C1C);
  EXPECT_EQ(W(0x0C), 4);
  EXPECT_EQ(B(0x667), 1);
  EXPECT_EQ(CallsTo(addr::Task_Request)[0].d[0] & 0xFFFF, 0x0C1Cu);
  EXPECT_EQ(CallsTo(addr::Task_Request)[0].d[1], 2u);
}

TEST_F(StageSceneTest, SceneTimer) {
  // A count of 2 gives one plain scene frame, which leaves 1, and then a second pass that reaches
  // zero, moves the state on and clears 0x3A3.
  SetW(0x0A, 2);
  SetW(0x08, 2);
  SetB(0x3A3, 1);
  Run(addr::Fight_CountDownSceneTimer);
  EXPECT_EQ(Targets(), kScene);
  EXPECT_EQ(W(0x08), 2);
  Run(addr::Fight_CountDownSceneTimer);
  EXPECT_EQ(W(0x08), 4);
  EXPECT_EQ(B(0x3A3), 0);
}

TEST_F(StageSceneTest, NextStageUnlessAChallengerJoins) {
  SetW(0x04, 2);
  SetW(0x08, 6);
  // A challenger must win over the next stage: the state goes back to its start and no task is
  // requested.
  Answer(addr::Fight_CheckSideRequestWithSound, 1);
  Run(addr::Fight_NextStageSetUp);
  EXPECT_EQ(W(0x04), 4);
  EXPECT_EQ(W(0x08), 0);
  EXPECT_EQ(Count(addr::Task_Request), 0u);
  ClearCalls();
  Answer(addr::Fight_CheckSideRequestWithSound, 0);
  Run(addr::Fight_NextStageSetUp);
  EXPECT_EQ(B(0x3A9), 1);
  EXPECT_EQ(W(0x49A), 18);
  EXPECT_EQ(Count(addr::Fight_SpawnOpponentFigure), 1u);
  // Voice 0x37 and the 18 in 0x49A are the same values that the stage scene start uses.
  EXPECT_EQ(CallsTo(addr::SoundCmd_PlayVoice5000)[0].d[0] & 0xFFFF, 0x37u);
}

}  // namespace
