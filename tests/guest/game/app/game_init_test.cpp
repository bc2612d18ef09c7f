// The game's initialisation, its game update and its user-interface step, with every callee stubbed: the
// order of the steps and their arguments, the mode handler loop and what the UI step writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/game/app/routines.h"
#include "tests/support/guest_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::GuestTest;
using pugil::testing::StubCall;

constexpr uint32_t kModeHandler = 0x83C1A820u, kUiEnable = 0x83E37F57u, kUiSuppress = 0x83E38488u;
constexpr uint32_t kUiRootWord = 0x8480BD80u, kUiRoot = 0x40000000u, kTimeStep = 0x820084A4u;
constexpr uint32_t kPendingKey = 0x83C1A840u, kPending = 0x83C1A844u, kReady = 0x83A378BCu;
// The UI scene is reached in two steps: kSceneWord holds the scene, and the scene's word at +36
// holds the UI scene.
constexpr uint32_t kEarly = 0x83C1A8A4u, kSceneWord = 0x83C1A880u, kEventEachStep = 0x83C1A8A8u;
constexpr uint32_t kScene = 0x40100000u, kUiScene = 0x40200000u;
constexpr uint32_t kStrideWord = 0x84817E7Cu, kStateWord = 0x83C1A8B8u, kState = 0x40300000u;
constexpr uint32_t kHandler = 0x82300000u;  // a mode handler somewhere in the code

using pugil::testing::Targets;

// Replaces the callees with recording stubs, so the order of Calls() is the order of the routine's
// steps. The engine state stub decides how long the update loop lasts, and each test sets the
// globals that steer the branches.
class GameInitTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::game_app);
    for (const uint32_t callee :
         {addr::FrameTiming_Reset, addr::Game_CreateEngineServices, addr::RenderPassTable_Init,
          addr::Engine_RestoreViewSize, addr::Scene_BeginCamera, addr::MarkupToken_Register,
          addr::NativeSignatureTable_Init, addr::NativeTable_Clear, addr::RegisterAllNatives,
          addr::RegisterGameNatives, addr::BracketNatives_Register, addr::Game_RunStartup,
          addr::Arcade_StartProgram, addr::GameTick, addr::InputState_Update, addr::ScriptEventQueues_Commit,
          addr::UIObject_SetWordsB, addr::ScreenFrame_Render, addr::ScreenFlow_Update, addr::UiEvent_SendHash,
          addr::BootScript_Lookup, addr::BootScript_OpenEntry}) {
      Stub(callee);
    }
    Stub(addr::GameState_SlotStride, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x2A0; });
    Stub(addr::GameState_Create, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = created_; });
    // A result of 1 means stopped. With stop_after_ = 3 the answers are 0, 0, 0, 1, and it keeps
    // answering 1 after that.
    Stub(addr::Engine_GetStateWord, [this](vela::PPCContext& c, uint8_t*) {
      c.r3.u64 = stop_after_ == 0 ? 1 : 0;
      if (stop_after_ > 0) --stop_after_;
    });
    Stub(kHandler);
    PutFloat(kTimeStep, 0.25f);
    PutU32(kUiRootWord, kUiRoot);
    PutU32(kSceneWord, kScene);
    PutU32(kScene + 36, kUiScene);
  }
  // Leaves r3, r4 and f1 alone, so a test sets its arguments just before calling this.
  void Run(uint32_t routine) {
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    CallGuest(routine);
  }

  uint32_t created_ = kState;
  int stop_after_ = 0;  // passes of the update loop before the engine reports a stop
};

TEST_F(GameInitTest, InitialisationRunsEveryStepInOrder) {
  // Taken before the run, so that the last check can find any write outside the listed ranges.
  const auto before = Snapshot();
  Run(addr::GameInit);
  const std::vector<uint32_t> expected = {
      addr::FrameTiming_Reset,     addr::Game_CreateEngineServices, addr::RenderPassTable_Init,
      addr::Engine_RestoreViewSize, addr::Scene_BeginCamera,        addr::MarkupToken_Register,
      addr::GameState_SlotStride,  addr::GameState_Create,          addr::NativeSignatureTable_Init,
      addr::NativeTable_Clear,     addr::RegisterAllNatives,        addr::RegisterGameNatives,
      addr::BracketNatives_Register, addr::Game_RunStartup,         addr::Arcade_StartProgram};
  ASSERT_EQ(Targets(Calls()), expected);
  EXPECT_EQ(Calls()[2].r3(), 0x82008528u) << "the UI resource name";
  const StubCall& camera = Calls()[4];
  EXPECT_EQ(camera.r3(), 0x83A4EB40u);
  // The matrix address must be a multiple of 16, because vector loads and stores on this processor
  // ignore the low four address bits.
  EXPECT_EQ(camera.r4() % 16, 0u) << "the default matrix on the routine's stack";
  EXPECT_EQ(Bytes(camera.r4(), 16), Bytes(0x8200DB40u, 16));
  EXPECT_EQ(Calls()[5].r3(), 0x83A37C78u);
  EXPECT_EQ(Calls()[8].r3(), 0u) << "no extra signature callback";
  EXPECT_EQ(U32(kStrideWord), 0x2A0u);
  EXPECT_EQ(U32(kStateWord), kState);
  EXPECT_EQ(U32(kState + 8), 2u);
  // Besides its own stack area, initialisation may write just three words: the stride, the state
  // pointer and the word at +8 of the new state.
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - 0x1000u, 0x1000u}, {kStrideWord, 4}, {kStateWord, 4},
                                     {kState + 8, 4}}).empty());
}

TEST_F(GameInitTest, InitialisationWithoutAGameStateStoresNone) {
  created_ = 0;
  // A stale pointer is placed first, so the 0 found later must have been stored by this run.
  PutU32(kStateWord, 0x1234);
  const auto before = Snapshot();
  Run(addr::GameInit);
  EXPECT_EQ(U32(kStateWord), 0u);
  EXPECT_EQ(CallsTo(addr::Arcade_StartProgram).size(), 1u) << "the start-up goes on";
  // The state's +8 is absent from this list, so a store through the null state, which would land
  // at address 8, fails the test.
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - 0x1000u, 0x1000u}, {kStrideWord, 4}, {kStateWord, 4}}).empty());
}

TEST_F(GameInitTest, UpdateWithTheEngineStoppedRunsOneTick) {
  // A handler left from before must not run: the update puts the start-up handler in its place,
  // and the stopped engine ends the loop before any handler is called.
  PutU32(kModeHandler, kHandler);
  PutU8(kUiEnable, 1);
  Run(addr::GameFrameUpdate);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::GameTick, addr::Engine_GetStateWord}));
  EXPECT_EQ(U32(kModeHandler), addr::Startup_ModeHandler);
}

TEST_F(GameInitTest, UpdatePassesRunTheUiStepAndTheHandler) {
  // The three passes run the start-up handler, then kHandler, then no handler at all. The engine
  // state is read four times: once before the loop and once at the end of each pass.
  stop_after_ = 3;
  PutU8(kUiEnable, 1);
  // The mode start hands over to a handler of its own, which clears the word.
  Stub(addr::Startup_ModeHandler, [](vela::PPCContext&, uint8_t* b) { vela::Store32(b, kModeHandler, kHandler); });
  // Clearing the word is what sends the third pass down the branch without a handler.
  Stub(kHandler, [](vela::PPCContext&, uint8_t* b) { vela::Store32(b, kModeHandler, 0); });
  // This routine belongs to the table under test, so without a stub its own calls would appear in
  // the expected list.
  Stub(addr::Game_UpdateUiScene);
  Run(addr::GameFrameUpdate);
  const std::vector<uint32_t> ui_step = {addr::InputState_Update, addr::ScriptEventQueues_Commit,
                                         addr::Game_UpdateUiScene, addr::UIObject_SetWordsB};
  std::vector<uint32_t> expected = {addr::GameTick, addr::Engine_GetStateWord};
  for (const uint32_t handler : {addr::Startup_ModeHandler, kHandler}) {
    expected.insert(expected.end(), ui_step.begin(), ui_step.end());
    expected.push_back(handler);
    expected.push_back(addr::Engine_GetStateWord);
  }
  expected.insert(expected.end(), ui_step.begin(), ui_step.end());
  // With no handler set, the pass renders a frame and runs a game tick where the handler call
  // would have been.
  expected.insert(expected.end(), {addr::ScreenFrame_Render, addr::GameTick, addr::Engine_GetStateWord});
  ASSERT_EQ(Targets(Calls()), expected);
  const StubCall& ui = CallsTo(addr::Game_UpdateUiScene)[0];
  EXPECT_EQ(ui.r4(), 0u) << "a pending boot entry opens";
  // f[0] is guest register f1. The step is stored as a single float, and 0.25 converts to double
  // exactly.
  EXPECT_DOUBLE_EQ(ui.f[0], 0.25);
  EXPECT_EQ(CallsTo(addr::ScriptEventQueues_Commit)[0].r3(), kUiRoot);
  EXPECT_EQ(CallsTo(addr::UIObject_SetWordsB)[0].r3(), kUiRoot);
}

// The suppress byte wins over the enable byte: all four UI calls drop out, while the handler and
// the state check stay.
TEST_F(GameInitTest, SuppressedUiStepLeavesOnlyTheHandler) {
  stop_after_ = 1;
  PutU8(kUiEnable, 1);
  PutU8(kUiSuppress, 1);
  Stub(addr::Startup_ModeHandler);
  Run(addr::GameFrameUpdate);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::GameTick, addr::Engine_GetStateWord,
                                                     addr::Startup_ModeHandler, addr::Engine_GetStateWord}));
}

// kReady is not set here, so the step skips the scene update and the event and writes 1 to kEarly.
// The pending entry is still looked up, and its word is cleared.
TEST_F(GameInitTest, UiStepBeforeTheContextOnlyNotesIt) {
  PutU32(kPendingKey, 7);
  PutU32(kPending, 0x40400000u);
  const auto before = Snapshot();
  ctx().f1.f64 = 0.5;
  ctx().r4.u64 = 0;
  Run(addr::Game_UpdateUiScene);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::BootScript_Lookup}));
  // The argument is the word from kPending, not the 7 stored at kPendingKey, which must also stay
  // unchanged.
  EXPECT_EQ(CallsTo(addr::BootScript_Lookup)[0].r4(), 0x40400000u) << "the pending entry is the key";
  EXPECT_EQ(U32(kPending), 0u);
  EXPECT_EQ(U32(kEarly), 1u);
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - 0x1000u, 0x1000u}, {kPending, 4}, {kEarly, 4}}).empty());
}

TEST_F(GameInitTest, UiStepKeepsAPendingEntryWhenAsked) {
  PutU32(kPending, 0x40400000u);
  PutU32(kReady, 1);
  ctx().r4.u64 = 0x80;
  Run(addr::Game_UpdateUiScene);
  // The low byte of 0x101 is 1, so it keeps the entry just as 0x80 does.
  ctx().r4.u64 = 0x101;  // the flag is a byte
  Run(addr::Game_UpdateUiScene);
  // Run drops earlier records, so this covers the second call. The pending word below covers both,
  // since a lookup goes with clearing it.
  EXPECT_TRUE(CallsTo(addr::BootScript_Lookup).empty());
  EXPECT_EQ(U32(kPending), 0x40400000u);
}

TEST_F(GameInitTest, UiStepUpdatesTheSceneAndSendsTheStepEvent) {
  PutU32(kReady, 1);
  // This word turns on the event that follows the scene update.
  PutU32(kEventEachStep, 1);
  const auto before = Snapshot();
  ctx().f1.f64 = 0.125;
  ctx().r4.u64 = 0;
  Run(addr::Game_UpdateUiScene);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::ScreenFlow_Update, addr::UiEvent_SendHash}));
  EXPECT_EQ(Calls()[0].r3(), kScene);
  EXPECT_EQ(Calls()[0].r4(), 0u);
  EXPECT_DOUBLE_EQ(Calls()[0].f[0], 0.125);
  EXPECT_EQ(Calls()[1].r3(), 0x753F3A21u);
  EXPECT_EQ(Calls()[1].r4(), 0u);
  EXPECT_EQ(Calls()[1].r5(), 0u);
  // The flag goes to the UI scene found through the scene's +36, not to the scene that
  // ScreenFlow_Update receives.
  EXPECT_EQ(U32(kUiScene + 92), 1u);
  EXPECT_TRUE(before.ChangesOutside({{kStackTop - 0x1000u, 0x1000u}, {kUiScene + 92, 4}}).empty());
}

TEST_F(GameInitTest, DefaultRowsGoToTheAlignedMatrix) {
  // Every source word gets its own value, so a row taken from the wrong table shows up. The second
  // table has only four words, hence i % 4, which rewrites the same values.
  for (uint32_t i = 0; i < 16; ++i) {
    PutU32(0x8200DB40u + 4 * i, 0x100 + i);
    PutU32(0x8200DAF0u + 4 * (i % 4), 0x200 + i % 4);
  }
  // The address lies 8 bytes past a 16-byte boundary. The rows must land at 0x40500000, while r3
  // comes back unchanged.
  ctx().r3.u64 = 0x40500008u;
  Run(addr::Matrix_LoadDefaultRows);
  EXPECT_EQ(ctx().r3.u32, 0x40500008u);
  EXPECT_EQ(Bytes(0x40500000u, 48), Bytes(0x8200DB40u, 48));
  // The fourth row comes from the other table: the first table holds 0x10C onwards at that place,
  // this one 0x200 onwards.
  EXPECT_EQ(Bytes(0x40500030u, 16), Bytes(0x8200DAF0u, 16));
  // Nothing is written past the 64 bytes of the matrix.
  EXPECT_EQ(U32(0x40500040u), 0u);
}

}  // namespace
