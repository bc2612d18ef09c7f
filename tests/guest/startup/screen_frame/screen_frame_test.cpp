// The screen frame and its two wrappers, with every callee stubbed (the vector helpers with the behaviour
// their descriptions give): the order of the frame's steps in each mode, the camera matrices it builds, the
// frame-time clamp and the wrappers' frame counts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "guest/startup/screen_frame/routines.h"
#include "guest/startup/vector_math/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::GuestTest;

// Runs the frame routine and its two wrappers on guest memory, then judges them by the recorded
// calls and the words they leave behind. The flag open_ links the stubs: the mode-flag stub
// reports it, the present stub clears it and the tick stub sets it, so a step taken out of order
// meets a different frame state. A test sets guest words and fixture fields, calls Run, then reads
// Targets, Count or CallsTo. A run that presents leaves the frame closed, so a test that renders
// again must set open_ first.
constexpr uint32_t kModeHandler = 0x83C1A820u, kPresentation = 0x83A2130Cu;
constexpr uint32_t kGate1 = 0x83A2127Du, kGate2 = 0x83E09DB0u, kDrawGate = 0x83A3876Cu;
constexpr uint32_t kMatrixA = 0x83E38210u, kMatrixB = 0x83E381D0u, kGuard = 0x83E38250u;
constexpr uint32_t kViewWord = 0x8480BC90u, kView = 0x40000000u, kSnapshot = 0x8481A370u;
constexpr uint32_t kRoot = 0x40100000u, kUiInputWord = 0x8480BD80u, kUiInput = 0x40200000u;

// Drops the low four address bits, as the guest's vector store does: a vector put at 0x1008 lands
// at 0x1000 to 0x100F.
void PutVector(uint8_t* b, uint32_t at, float x, float y, float z, float w) {
  const float v[4] = {x, y, z, w};
  for (int i = 0; i < 4; ++i) vela::StoreFloat(b, (at & ~15u) + 4 * i, v[i]);
}

class ScreenFrameTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::startup_vector_math);
    InstallTable(guest::routine_lists::startup_screen_frame);
    for (const uint32_t callee :
         {addr::FightArea_Layout, addr::GameFrame_PreUpdate, addr::GameUI_Update, addr::GameLobby_Update,
          addr::Game_RelaunchTitle, addr::OverlayPass_Render, addr::GameTick, addr::BootLogo_Update,
          addr::NotificationPump, addr::RunFrameCallbacks, addr::Render_EnableDepthTest,
          addr::Render_DisableDepthTest, addr::Render_Clear, addr::Display_Present, addr::RenderViewStack_Pop,
          addr::RenderViewStack_Push, addr::JobQueue_Tick, addr::UIRoot_DrawStack, addr::UiRoot_DrawOverlay,
          addr::UiInput_Dispatch, addr::ParticleBatch_Reset, addr::UI_RenderFrame, addr::Engine_UpdateView,
          addr::ScriptEventQueues_Commit, addr::UIObject_SetWordsB, addr::InputState_Update,
          addr::FrameUpdate_RunOnUIThread, addr::ScreenPass_Render}) {
      Stub(callee);
    }
    // Answers from open_ at the time of the call, so a query made after a present within the same
    // routine already sees the frame closed.
    Stub(addr::Display_GetModeFlag, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = open_ ? 1 : 0; });
    // The present and the tick are also in the plain list above. These later stubs must take their
    // place, as the wrapper tests depend on the change to open_.
    Stub(addr::Display_Present, [this](vela::PPCContext&, uint8_t*) { open_ = false; });
    Stub(addr::GameTick, [this](vela::PPCContext&, uint8_t*) { open_ = true; });
    // The lap goes back in f1, where the guest's calling convention returns a floating-point
    // value.
    Stub(addr::Timer_LapSeconds, [this](vela::PPCContext& c, uint8_t*) { c.f1.f64 = lap_; });
    Stub(addr::Engine_GetStateWord, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = leaving_; });
    // A recognisable address, so the test can see that UiInput_Dispatch is handed the result of
    // this call.
    Stub(addr::GetGameGlobal847FAF4C, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kRoot; });
    // Row 0 becomes 10, 20, 30, 40 and row 3 becomes 13, 23, 30, 40. The differing rows and
    // columns show up a swapped row or a transposed matrix.
    Stub(addr::Matrix_LoadDefault, [](vela::PPCContext& c, uint8_t* b) {
      for (uint32_t row = 0; row < 4; ++row) PutVector(b, c.r3.u32 + 16 * row, 10.0f + row, 20.0f + row, 30, 40);
    });
    Stub(addr::Vec_SetConstDB60, [](vela::PPCContext& c, uint8_t* b) { PutVector(b, c.r3.u32, 0, 0, 1, 0); });
    // The expected matrix holds just the 7 of this vector; with four different floats, picking the
    // wrong one changes the result.
    Stub(addr::Vec_SetConstDB10, [](vela::PPCContext& c, uint8_t* b) { PutVector(b, c.r3.u32, 7, 8, 9, 6); });
    // Takes its floats from f1 to f3 and writes three of them, leaving the fourth word of the
    // target as it was. The address is not rounded down here.
    Stub(addr::Vec3Set, [](vela::PPCContext& c, uint8_t* b) {
      for (int i = 0; i < 3; ++i) vela::StoreFloat(b, c.r3.u32 + 4 * i, float(c.fpr(1 + i).f64));
    });
    // Both addresses are rounded down to 16, and whole words are moved, so the float bits arrive
    // unchanged.
    Stub(addr::Vec4Copy, [](vela::PPCContext& c, uint8_t* b) {
      for (uint32_t i = 0; i < 16; i += 4) vela::Store32(b, (c.r3.u32 & ~15u) + i, vela::Load32(b, (c.r4.u32 & ~15u) + i));
    });
    // r4, r5 and r6 are three separate addresses with one float read from each, not one address of
    // a vector.
    Stub(addr::Vec3_SetFromPointers, [](vela::PPCContext& c, uint8_t* b) {
      vela::Store32(b, c.r3.u32, vela::Load32(b, c.r4.u32));
      vela::Store32(b, c.r3.u32 + 4, vela::Load32(b, c.r5.u32));
      vela::Store32(b, c.r3.u32 + 8, vela::Load32(b, c.r6.u32));
    });
    PutVector(base(), 0x8200DAF0u, 3, 4, 5, 1);  // the stored vector
    // Two rather than one, since a scale of one would let a routine that forgets to scale pass the
    // matrix test.
    PutFloat(0x82000A30u, 2.0f);                  // the unit, as camera scale
    PutFloat(0x82000AA0u, 0.0f);
    // With the zero above, this matches the bounds the clamp test expects: a lap of 0.5 is pumped
    // as 0.1f and a lap of -1 as 0.
    PutFloat(0x82000D08u, 0.1f);
    PutFloat(0x820084A4u, 1.0f / 60);
    // These words hold addresses. The tests expect the routines to pass on kView and kUiInput
    // themselves, not the places where they are stored.
    PutU32(kViewWord, kView);
    PutU32(kUiInputWord, kUiInput);
  }
  // Clears the record first, so counts belong to this run alone, and resets r1 so that every run
  // uses the same stack area below kStackTop.
  void Run(uint32_t routine) {
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    CallGuest(routine);
  }
  // Leaves out the mode-flag queries, so the expected orders do not depend on how often a routine
  // asks whether a frame is open.
  std::vector<uint32_t> Targets() const {
    std::vector<uint32_t> out;
    for (const auto& c : Calls()) {
      if (c.target != addr::Display_GetModeFlag) out.push_back(c.target);
    }
    return out;
  }
  size_t Count(uint32_t target) const { return CallsTo(target).size(); }

  // The defaults describe an ordinary frame: one is open, the lap lies within the clamp and no
  // state word asks to leave.
  bool open_ = true;
  double lap_ = 0.016;
  uint32_t leaving_ = 0;
};

TEST_F(ScreenFrameTest, WithNoFrameOpenNothingIsDrawn) {
  open_ = false;
  const auto before = Snapshot();
  Run(addr::ScreenFrame_Render);
  EXPECT_TRUE(Targets().empty());
  // The 0x1000 bytes just below kStackTop are excused because the routine may use its stack; a
  // changed byte anywhere else in the snapshot fails the test.
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - 0x1000u, 0x1000u}}).empty());
}

TEST_F(ScreenFrameTest, WithoutAModeHandlerTheSceneIsDrawnInPassB) {
  Run(addr::ScreenFrame_Render);
  const std::vector<uint32_t> head = {addr::Timer_LapSeconds, addr::NotificationPump, addr::GameFrame_PreUpdate,
                                      addr::GameLobby_Update, addr::OverlayPass_Render, addr::Render_EnableDepthTest,
                                      addr::GetGameGlobal847FAF4C, addr::UiInput_Dispatch, addr::UIRoot_DrawStack,
                                      addr::UiRoot_DrawOverlay, addr::Render_DisableDepthTest,
                                      addr::FrameUpdate_RunOnUIThread, addr::JobQueue_Tick};
  const auto targets = Targets();
  // Has to stop the test on failure, since the next line forms a range of head.size() entries and
  // would run past the end of a shorter list.
  ASSERT_GE(targets.size(), head.size());
  EXPECT_EQ(std::vector<uint32_t>(targets.begin(), targets.begin() + long(head.size())), head);
  const std::vector<uint32_t> tail = {addr::RenderViewStack_Push, addr::Engine_UpdateView, addr::Engine_UpdateView,
                                      addr::Render_Clear, addr::UI_RenderFrame,
                                      addr::ParticleBatch_Reset, addr::ScreenPass_Render, addr::RenderViewStack_Pop,
                                      addr::Display_Present, addr::RunFrameCallbacks, addr::Engine_GetStateWord};
  std::vector<uint32_t> last;
  for (const uint32_t t : targets) {
    // Collecting starts at the first push and then goes on to the end. Vec4Copy is dropped, so the
    // number of vector copies made while filling the view does not matter.
    if ((t == addr::RenderViewStack_Push || !last.empty()) && t != addr::Vec4Copy) last.push_back(t);
  }
  EXPECT_EQ(last, tail) << "the view copy (not stubbed) runs between the view updates and the clear";
  EXPECT_EQ(Count(addr::OverlayPass_Render), 1u);
  EXPECT_EQ(Count(addr::FightArea_Layout), 0u);
  EXPECT_EQ(Count(addr::BootLogo_Update), 0u);
  // Pass B leaves 2 here, while the mode-handler test expects 1 from pass A, so the value tells
  // which pass built its matrix.
  EXPECT_EQ(U32(kGuard), 2u);
  EXPECT_EQ(CallsTo(addr::GameLobby_Update)[0].r4(), 1u);
  EXPECT_EQ(CallsTo(addr::Render_Clear)[0].r3(), 4u);
  EXPECT_EQ(CallsTo(addr::Render_Clear)[0].r4(), 0xFF000000u);
  EXPECT_EQ(CallsTo(addr::UiInput_Dispatch)[0].r3(), kRoot);
  EXPECT_EQ(CallsTo(addr::RenderViewStack_Push)[0].r3(), kView);
  EXPECT_EQ(CallsTo(addr::FrameUpdate_RunOnUIThread)[0].r3(), 0x847FAFB8u);
  EXPECT_EQ(CallsTo(addr::JobQueue_Tick)[0].r3(), 0x847CBFB0u);
}

TEST_F(ScreenFrameTest, TheCameraMatrixIsBuiltScaledAndCopiedIntoTheView) {
  Run(addr::ScreenFrame_Render);
  // Row 0 and 3 from the default matrix, row 1 the DB60 constant, row 2 the first floats of the stored vector,
  // the DB10 vector and the stored vector (fourth float 0); every column scaled by the unit.
  const float expected[4][4] = {{20, 40, 60, 80}, {0, 0, 2, 0}, {6, 14, 6, 0}, {26, 46, 60, 80}};
  // Row 3 starts as 13, 23, 30, 40 and doubles to 26, 46, 60, 80; row 2 starts as 3, 7, 3, 0 and
  // doubles to 6, 14, 6, 0. Small whole numbers are exact as floats, so plain equality is enough.
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) {
      EXPECT_EQ(Float(kMatrixB + 16 * row + 4 * col), expected[row][col]) << row << "," << col;
      EXPECT_EQ(Float(kView + 16 * row + 4 * col), expected[row][col]) << row << "," << col;
    }
  }
  // The 64 bytes are the four matrix rows of 16 bytes at the start of the view.
  EXPECT_EQ(Bytes(kSnapshot, 64), Bytes(kView, 64)) << "pass B keeps a copy of the whole view";
}

TEST_F(ScreenFrameTest, WithAModeHandlerPassAAndTheSecondOverlayRun) {
  // The matrix needs both numbered gates, and drawing needs the draw gate as well: with gates 1,
  // 1, 0 the matrix is still built but no view is pushed.
  const struct {
    const char* name;
    uint8_t gate1, gate2, draw;
    bool matrix, drawn;
  } cases[] = {
      {"every gate open", 1, 1, 1, true, true},
      {"the draw gate closed", 1, 1, 0, true, false},
      {"the first gate closed", 0, 1, 1, false, false},
      {"the second gate closed", 1, 0, 1, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU32(kModeHandler, addr::FightArea_Layout);  // any installed mode handler
    PutU8(kGate1, c.gate1);
    PutU8(kGate2, c.gate2);
    PutU8(kDrawGate, c.draw);
    // Cleared for every case; otherwise the 1 left by the first case would still be there when a
    // closed gate is expected to leave 0.
    PutU32(kGuard, 0);
    // The present in the previous case closed the frame, and without this the routine would return
    // before doing anything.
    open_ = true;
    Run(addr::ScreenFrame_Render);
    EXPECT_EQ(U32(kGuard), c.matrix ? 1u : 0u);
    EXPECT_EQ(Count(addr::Matrix_LoadDefault), c.matrix ? 1u : 0u);
    EXPECT_EQ(Count(addr::RenderViewStack_Push), c.drawn ? 1u : 0u);
    EXPECT_EQ(Count(addr::View_CopyRecord), 0u) << "pass B is skipped";
    EXPECT_EQ(Count(addr::FrameUpdate_RunOnUIThread), 0u);
    EXPECT_EQ(Count(addr::OverlayPass_Render), 2u);
    // Stops here if the call is missing, because find would then return the end and the next check
    // would look at the last call instead.
    ASSERT_EQ(Count(addr::FightArea_Layout), 1u);
    const auto targets = Targets();
    const auto layout = std::find(targets.begin(), targets.end(), addr::FightArea_Layout);
    EXPECT_EQ(*(layout - 1), addr::OverlayPass_Render);
    // The frame is presented even when a closed gate kept the scene from being drawn.
    EXPECT_EQ(Count(addr::Display_Present), 1u);
  }
}

TEST_F(ScreenFrameTest, TheBootLogosAreDrawnOnlyWhileThePresentationWordIsOne) {
  // The 10 shows that being nonzero is not enough; the logos need exactly 1.
  for (const uint32_t word : {0u, 1u, 10u}) {
    PutU32(kPresentation, word);
    open_ = true;
    Run(addr::ScreenFrame_Render);
    EXPECT_EQ(Count(addr::BootLogo_Update), word == 1 ? 1u : 0u) << word;
  }
}

TEST_F(ScreenFrameTest, TheFrameTimeIsClampedBeforeItIsPumped) {
  // The expected values pass through float because the frame time is narrowed on its way: 0.016 as
  // a double differs slightly from double(float(0.016)), and the comparison is exact.
  const struct {
    double lap, pumped;
  } cases[] = {{0.016, double(float(0.016))}, {0.5, double(0.1f)}, {-1.0, 0.0}};
  for (const auto& c : cases) {
    lap_ = c.lap;
    open_ = true;
    Run(addr::ScreenFrame_Render);
    ASSERT_EQ(Count(addr::NotificationPump), 1u);
    EXPECT_EQ(CallsTo(addr::NotificationPump)[0].f[0], c.pumped) << c.lap;
  }
}

TEST_F(ScreenFrameTest, AnEngineStateWordLeavesToTheSystem) {
  leaving_ = 1;
  Run(addr::ScreenFrame_Render);
  // With a zero state word the run ends on Engine_GetStateWord, as the pass B test lists; a
  // nonzero word adds this call after it.
  EXPECT_EQ(Targets().back(), addr::Game_RelaunchTitle);
}

TEST_F(ScreenFrameTest, EachWrapperTicksOnceAndPresentsItsFrames) {
  // With no frame open, the tick opens one and it is then presented. With one open, both wrappers
  // present it before ticking; the tick frame stops there, leaving the new frame open, while the
  // UI frame presents that one too, hence its two presents.
  const struct {
    const char* name;
    uint32_t routine;
    bool open;
    size_t presents;
    std::vector<uint32_t> order;  // the ticks and the presents, in order
  } cases[] = {
      {"tick frame, none open", addr::TickFrame_Run, false, 1, {addr::GameTick, addr::Display_Present}},
      {"tick frame, one open", addr::TickFrame_Run, true, 1, {addr::Display_Present, addr::GameTick}},
      {"UI frame, none open", addr::UiFrame_Run, false, 1, {addr::GameTick, addr::Display_Present}},
      {"UI frame, one open", addr::UiFrame_Run, true, 2,
       {addr::Display_Present, addr::GameTick, addr::Display_Present}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open_ = c.open;
    Run(c.routine);
    std::vector<uint32_t> order;
    for (const uint32_t t : Targets()) {
      if (t == addr::GameTick || t == addr::Display_Present) order.push_back(t);
    }
    EXPECT_EQ(order, c.order);
    // The counts agree because a render that finds no frame open returns before it takes a lap, as
    // the first test shows.
    EXPECT_EQ(Count(addr::Timer_LapSeconds), c.presents) << "one frame-time lap per presented frame";
  }
  // Starting with no frame open gives a run with one tick and one present, on which the arguments
  // of the UI steps are checked.
  open_ = false;
  Run(addr::UiFrame_Run);
  EXPECT_EQ(CallsTo(addr::ScriptEventQueues_Commit)[0].r3(), kUiInput);
  EXPECT_EQ(CallsTo(addr::UIObject_SetWordsB)[0].r3(), kUiInput);
  EXPECT_EQ(CallsTo(addr::GameUI_Update)[0].r4(), 0u);
  EXPECT_EQ(Count(addr::InputState_Update), 1u);
}

}  // namespace
