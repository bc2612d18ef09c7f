// The menu flow's task screen and page screen and its small flag services.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/native_services/routines.h"
#include "tests/support/guest_fixture.h"

namespace menu_flow_test {

using namespace guest;
using pugil::testing::GuestTest;
using pugil::testing::Targets;

// The flow is a set of nested state bytes: the loop state picks the phase, the screen byte picks a
// handler from a table, and the step byte picks the work inside that screen. A screen advances by
// changing these bytes, and the next frame acts on them. The first tests drive single screens
// frame by frame. The later ones drive the frame loop, which keeps running while the task's
// continuation word still holds its own address.
constexpr uint32_t kScreen = 0x83CA07D6u, kStep = 0x83CA07D3u, kLoopState = 0x83CA07D7u, kLeave = 0x83CA06AFu;
constexpr uint32_t kTask = 0x40000000u, kFade = 0x83CA2980u;

class MenuFlowTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(routine_lists::native_services);
    Stub(addr::SoundCmd_SendFF07);
    // The task address is read when the stub runs, so a test can make the start fail by setting it
    // to 0.
    Stub(addr::PromptTask_Start, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = task_; });
    Stub(addr::NativeObj_StartTask);
    Stub(addr::NativeSvc_ResetWindows);
  }
  // Clearing the calls first means each check sees the calls of a single frame.
  void Screen() {
    ClearCalls();
    CallGuest(addr::MenuFlow_TaskScreen);
  }
  uint32_t task_ = kTask;
};

TEST_F(MenuFlowTest, TheTaskScreenMovesOn) {
  PutU8(kScreen, 3);
  Screen();
  EXPECT_EQ(U8(kStep), 1);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].target, addr::SoundCmd_SendFF07);
  EXPECT_EQ(Calls()[0].d[0], 0x888u);
  Screen();
  EXPECT_EQ(U8(kStep), 2);
  Screen();
  EXPECT_EQ(U8(kStep), 3);
  EXPECT_EQ(U8(kLeave), 1);
  // The task record receives the address of the step byte, not its value.
  EXPECT_EQ(U32(kTask + 0x10), kStep);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::PromptTask_Start, addr::NativeObj_StartTask}));
  Screen();
  EXPECT_EQ(U8(kStep), 3);
  EXPECT_TRUE(Calls().empty());
  // The screen does not leave step 3 by itself, so the test moves the step on, as a holder of the
  // stored address could.
  PutU8(kStep, 4);
  // Step 5 leaves the whole flow while this flag is set, so it has to be cleared to reach the next
  // screen.
  PutU8(kLeave, 0);
  Screen();
  EXPECT_EQ(U8(kStep), 5);
  // This fade has 1 in its second word, where the one started by the flow's start pass has 0.
  EXPECT_EQ(U32(kFade + 4), 1u);
  EXPECT_EQ(U32(kFade + 12), 10u);
  Screen();
  EXPECT_EQ(U8(kStep), 5);
  // Nothing in this test counts the fade down, so the end is written by hand; until then step 5
  // repeats.
  PutU32(kFade + 12, 0);
  Screen();
  EXPECT_EQ(U8(kStep), 0);
  EXPECT_EQ(U8(kScreen), 4);
  EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::NativeSvc_ResetWindows});
}

TEST_F(MenuFlowTest, TheTaskScreenLeavesTheFlowWhileItsFlagIsSet) {
  PutU8(kStep, 5);
  PutU8(kLeave, 1);
  Screen();
  // Loop state 2 is the phase that MenuFlow_Run uses to leave to the game.
  EXPECT_EQ(U8(kLoopState), 2);
  EXPECT_EQ(U8(kStep), 5);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(MenuFlowTest, WithoutATaskRecordNothingIsStored) {
  task_ = 0;
  PutU8(kStep, 2);
  const auto snapshot = Snapshot();
  Screen();
  // The step and flag bytes may change, but there must be no write at offset 0x10 of a zero
  // record.
  EXPECT_TRUE(snapshot.ChangesOutside({{kStep, 1}, {kLeave, 1}, {kStackTop - kStackSize, kStackSize}}).empty());
}

TEST_F(MenuFlowTest, StepsFromSixOnStayIdle) {
  PutU8(kStep, 6);
  const auto snapshot = Snapshot();
  Screen();
  EXPECT_TRUE(Calls().empty());
  EXPECT_TRUE(snapshot.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty());
}

TEST_F(MenuFlowTest, ThePageScreenRunsThePageOfTheScreenStep) {
  // Five pointers fill the table up to 0x83A369B4, where the screen table used by the loop begins.
  // Step 3 selects the entry at offset 12, hence the target 0x82F3000C.
  for (uint32_t i = 0; i < 5; ++i) {
    PutU32(0x83A369A0u + 4 * i, 0x82F30000u + 4 * i);
    Stub(0x82F30000u + 4 * i);
  }
  PutU8(kStep, 3);
  CallGuest(addr::MenuFlow_RunPage);
  EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{0x82F3000Cu});
}

TEST_F(MenuFlowTest, TheFlagServices) {
  CallGuest(addr::NativeSvc_SetFlag6CB2);
  EXPECT_EQ(U8(0x83CA6CB2u), 1);
  CallGuest(addr::NativeSvc_ClearFlag6CB2);
  EXPECT_EQ(U8(0x83CA6CB2u), 0);
  const auto snapshot = Snapshot();
  CallGuest(addr::NativeSvc_Nop);
  // Even the stack is included here, so the routine may not write at all.
  EXPECT_TRUE(snapshot.Changes().empty());
}

// The flow's frame loop: one pass per phase (the task's continuation is something else, so each call makes
// one pass), and the loop that runs while the flow is the continuation.
class MenuFlowLoopTest : public MenuFlowTest {
 protected:
  static constexpr uint32_t kWorkRam = 0x40100000u, kModeHandler = 0x83C1A820u;
  void SetUp() override {
    MenuFlowTest::SetUp();
    arc().SetA(5, kWorkRam);
    for (const uint32_t a : {addr::ArcadeData_LoadFile, addr::Stub_Args3, addr::SoundCmd_Play215, addr::ObjSystem_Reset,
                             addr::NativeSvc_CallTranslated, addr::Task_SetContinuation, addr::NativeSvc_StepRecord3328,
                             addr::NativeTaskList_Draw, addr::GlyphText_DrawQueue, addr::ServiceRecord_Update}) {
      Stub(a);
    }
    // The pump ends each pass, so it is the place to count frames. Clearing the continuation word
    // at the chosen frame is what lets the loop end. The default of -1 does not match, because the
    // count starts at 1.
    Stub(addr::FramePump_Run, [this](vela::PPCContext&, uint8_t*) {
      if (++frames_ == stop_after_) PutU32(kModeHandler, 0);
    });
    for (uint32_t i = 0; i < 0x18; ++i) PutU8(kWorkRam + i, 0xEE);
  }
  void Pass() {
    ClearCalls();
    CallGuest(addr::MenuFlow_Run);
  }
  // These calls close a pass in this order. The first four, two pairs of record step and list
  // drawing, are left out when the byte at 0x83C9F10E is set.
  std::vector<uint32_t> Tail() const {
    return {addr::NativeSvc_StepRecord3328, addr::NativeTaskList_Draw, addr::NativeSvc_StepRecord3328,
            addr::NativeTaskList_Draw,      addr::GlyphText_DrawQueue, addr::ServiceRecord_Update,
            addr::FramePump_Run};
  }
  int frames_ = 0, stop_after_ = -1;
};

TEST_F(MenuFlowLoopTest, TheStartPass) {
  // All seven are given a nonzero value so that the reset of each one shows.
  for (const uint32_t b : {0x83CA07CAu, 0x83CA07CBu, 0x83CA07CEu, 0x83CA07CFu, 0x83CA07D2u, 0x83CA07D3u, kScreen})
    PutU8(b, 5);
  Pass();
  EXPECT_EQ(U8(kLoopState), 1);
  for (const uint32_t b : {0x83CA07CAu, 0x83CA07CBu, 0x83CA07CEu, 0x83CA07CFu, 0x83CA07D2u, 0x83CA07D3u, kScreen})
    EXPECT_EQ(U8(b), 0) << std::hex << b;
  std::vector<uint32_t> expected{addr::FramePump_Run,  addr::ArcadeData_LoadFile,    addr::ArcadeData_LoadFile,
                                 addr::Stub_Args3,     addr::NativeSvc_ResetWindows, addr::SoundCmd_Play215};
  for (const uint32_t t : Tail()) expected.push_back(t);
  EXPECT_EQ(Targets(Calls()), expected);
  // The fade update is stubbed, so the record still holds what the start pass wrote.
  EXPECT_EQ(U32(kFade), 1u);
  EXPECT_EQ(U32(kFade + 4), 0u);
  EXPECT_EQ(U8(0x83CA6D66u), 1);
  EXPECT_EQ(U8(0x83CA6C9Fu), 1);
}

TEST_F(MenuFlowLoopTest, TheRunPassCallsTheCurrentScreen) {
  PutU8(kLoopState, 1);
  PutU8(kScreen, 2);
  // Screen 2 uses the third pointer, 8 bytes into the table.
  PutU32(0x83A369B4u + 8, 0x82F30010u);
  Stub(0x82F30010u);
  PutU8(0x83C9F10Eu, 1);
  Pass();
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{0x82F30010u, addr::GlyphText_DrawQueue,
                                                     addr::ServiceRecord_Update, addr::FramePump_Run}));
}

TEST_F(MenuFlowLoopTest, LeavingToTheGameWaitsForTheFade) {
  PutU8(kLoopState, 2);
  // While the count is nonzero the phase only runs the closing calls and keeps its state.
  PutU32(kFade + 12, 3);
  Pass();
  EXPECT_EQ(U8(kLoopState), 2);
  EXPECT_EQ(Targets(Calls()), Tail());
  PutU32(kFade + 12, 0);
  PutU8(kScreen, 4);
  Pass();
  EXPECT_EQ(U8(kLoopState), 0);
  EXPECT_EQ(U8(kScreen), 0);
  EXPECT_EQ(U16(kWorkRam + 0x00), 8);
  EXPECT_EQ(U16(kWorkRam + 0x04), 3);
  EXPECT_EQ(U16(kWorkRam + 0x08), 6);
  for (const uint32_t w : {0x02u, 0x06u, 0x0Au, 0x0Cu, 0x16u}) EXPECT_EQ(U16(kWorkRam + w), 0) << w;
  EXPECT_EQ(U8(kWorkRam + 0x18), 0);  // only the twelve words
  // Leaving to the game passes -1 to the loader, while a restart passes 1.
  EXPECT_EQ(CallsTo(addr::ArcadeData_LoadFile)[0].r3(), 0xFFFFFFFFu);
}

TEST_F(MenuFlowLoopTest, TheRestartPass) {
  PutU8(kLoopState, 3);
  PutU8(kScreen, 4);
  PutU8(0x83CA07D3u, 2);
  Pass();
  EXPECT_EQ(U8(kLoopState), 1);
  // A restart opens at screen 1, whereas the start pass opens at screen 0.
  EXPECT_EQ(U8(kScreen), 1);
  EXPECT_EQ(U8(0x83CA07D3u), 0);
  EXPECT_EQ(CallsTo(addr::ArcadeData_LoadFile)[0].r3(), 1u);
  EXPECT_EQ(CallsTo(addr::SoundCmd_Play215).size(), 1u);
}

TEST_F(MenuFlowLoopTest, LeavingToTheArcadeProgramInstallsItsContinuation) {
  PutU8(kLoopState, 4);
  // The flag and the two work RAM bytes start nonzero, so the zeros expected below must come from
  // this phase.
  PutU8(0x83CA6CB2u, 1);
  PutU8(kWorkRam + 0x490, 3);
  PutU8(kWorkRam + 0x3A2, 3);
  Pass();
  EXPECT_EQ(U8(kLoopState), 0);
  EXPECT_EQ(U8(0x83CA6D64u), 1);
  EXPECT_EQ(U8(0x83CA6CB2u), 0);
  EXPECT_EQ(U8(kWorkRam + 0x490), 0);
  EXPECT_EQ(U8(kWorkRam + 0x3A2), 0);
  EXPECT_EQ(U16(kWorkRam + 0x00), 0);
  const auto cont = CallsTo(addr::Task_SetContinuation);
  ASSERT_EQ(cont.size(), 1u);
  EXPECT_EQ(cont[0].r3(), addr::Title_Run);
}

TEST_F(MenuFlowLoopTest, PhasesFromFiveOnRunOnlyTheTail) {
  PutU8(kLoopState, 5);
  Pass();
  EXPECT_EQ(Targets(Calls()), Tail());
}

TEST_F(MenuFlowLoopTest, TheLoopRunsWhileTheFlowIsTheContinuation) {
  // Phase 5 has no work of its own and does not change the state, so each pass is alike and only
  // the continuation word decides when to stop.
  PutU8(kLoopState, 5);
  PutU32(kModeHandler, addr::MenuFlow_Run);
  stop_after_ = 7;
  Pass();
  EXPECT_EQ(frames_, 7);
}

}  // namespace menu_flow_test
