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

constexpr uint32_t kScreen = 0x83CA07D6u, kStep = 0x83CA07D3u, kLoopState = 0x83CA07D7u, kLeave = 0x83CA06AFu;
constexpr uint32_t kTask = 0x40000000u, kFade = 0x83CA2980u;

class MenuFlowTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(routine_lists::native_services);
    Stub(addr::SoundCmd_SendFF07);
    Stub(addr::PromptTask_Start, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = task_; });
    Stub(addr::NativeObj_StartTask);
    Stub(addr::NativeSvc_ResetWindows);
  }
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
  EXPECT_EQ(U32(kTask + 0x10), kStep);
  EXPECT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::PromptTask_Start, addr::NativeObj_StartTask}));
  Screen();
  EXPECT_EQ(U8(kStep), 3);
  EXPECT_TRUE(Calls().empty());
  PutU8(kStep, 4);
  PutU8(kLeave, 0);
  Screen();
  EXPECT_EQ(U8(kStep), 5);
  EXPECT_EQ(U32(kFade + 4), 1u);
  EXPECT_EQ(U32(kFade + 12), 10u);
  Screen();
  EXPECT_EQ(U8(kStep), 5);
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
  EXPECT_EQ(U8(kLoopState), 2);
  EXPECT_EQ(U8(kStep), 5);
  EXPECT_TRUE(Calls().empty());
}

TEST_F(MenuFlowTest, WithoutATaskRecordNothingIsStored) {
  task_ = 0;
  PutU8(kStep, 2);
  const auto snapshot = Snapshot();
  Screen();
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
  EXPECT_TRUE(snapshot.Changes().empty());
}

}  // namespace menu_flow_test
