// The engine's callbacks into the game: the UI event post, the scene slot test, the application object's word
// +40, and the small accessors.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/game/app/routines.h"
#include "tests/support/guest_fixture.h"

namespace engine_callbacks_test {

namespace addr = guest::addr;
using pugil::testing::GuestTest;

constexpr uint32_t kGameScene = 0x83C1A880u, kScene = 0x40000000u, kHolder = 0x40001000u;
constexpr uint32_t kUiRoot = 0x8480BD80u, kHost = 0x40002000u;
constexpr uint32_t kEngine = 0x847FAF4Cu, kSingleton = 0x40003000u, kSlotScene = 0x40004000u;

class EngineCallbacksTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::game_app);
    ctx().r1.u64 = kStackTop;
    PutU32(kGameScene, kScene);
    PutU32(kScene + 36, kHolder);
  }
  uint32_t Run(uint32_t routine, std::initializer_list<uint64_t> args = {}) {
    ClearCalls();
    int r = 3;
    for (const uint64_t a : args) ctx().gpr(r++).u64 = a;
    CallGuest(routine);
    return ctx().r3.u32;
  }
};

TEST_F(EngineCallbacksTest, AUiEventGoesToTheApplicationsUiHolderWithItsTwoArguments) {
  PutU32(kUiRoot, kHost);
  Stub(addr::UIScript_DispatchEvent);
  ctx().r5.u64 = 0xBBBB;
  Run(addr::Game_PostUiEvent, {0x12345678u, 0xAAAA, 0xBBBB});
  const auto calls = CallsTo(addr::UIScript_DispatchEvent);
  ASSERT_EQ(calls.size(), 1u);
  const uint64_t expected[8] = {kHost, kHolder, 0, 0x12345678u, 0xAAAA, 0xBBBB, 0, 0};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(calls[0].r[i], expected[i]) << "r" << i + 3;
}

TEST_F(EngineCallbacksTest, ASceneSlotHoldsASceneOfAnId) {
  PutU32(kEngine, kSingleton);
  PutU32(kSingleton + 140 + 4 * 2, kSlotScene);
  PutU32(kSlotScene, 0x77);
  EXPECT_EQ(Run(addr::Game_IsSceneAt, {2, 0x77}), 1u);
  EXPECT_EQ(Run(addr::Game_IsSceneAt, {2, 0x78}), 0u);
  const auto before = Snapshot();
  EXPECT_EQ(Run(addr::Game_IsSceneAt, {1, 0}), 0u);  // an empty slot: its scene is not read
  EXPECT_TRUE(before.Changes().empty());
}

TEST_F(EngineCallbacksTest, TheApplicationsWordFortyIsSetAndMarked) {
  const auto before = Snapshot();
  Run(addr::Game_SetAppWord40, {0xCAFE});
  EXPECT_EQ(U32(kScene + 40), 0xCAFEu);
  EXPECT_EQ(U8(kScene + 64), 1u);
  EXPECT_TRUE(before.ChangesOutside({{kScene + 40, 4}, {kScene + 64, 1}, {kStackTop - kStackSize, kStackSize}}).empty());
  EXPECT_EQ(Run(addr::ReadWordAt40, {kScene}), 0xCAFEu);
}

TEST_F(EngineCallbacksTest, TheSmallAccessors) {
  EXPECT_EQ(Run(addr::Pass_SecondArgument, {1, 0x99}), 0x99u);
  const auto before = Snapshot();
  Run(addr::Routine_DoNothing, {5});
  EXPECT_EQ(ctx().r3.u32, 5u);
  EXPECT_TRUE(before.Changes().empty());
  ctx().r1.u64 = kStackTop;
  const uint32_t record = 0x40005000u;
  Run(addr::HeapDescription_Init, {record, 1, 0x500000, 3, 4, 5, 6, uint64_t(-1)});
  EXPECT_EQ(U32(record + 24), 0x500000u);
}

TEST_F(EngineCallbacksTest, TheDebugFormatterFormatsIntoItsOwnFrame) {
  Stub(addr::FormatString);
  Run(addr::Game_FormatDebugText, {0x11, 0x22});
  const auto calls = CallsTo(addr::FormatString);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_LT(calls[0].r3(), uint32_t(kStackTop));
  EXPECT_GE(calls[0].r3() + 272, uint32_t(kStackTop) - 0x200);
  EXPECT_EQ(calls[0].r4(), 0x820083C8u);
  EXPECT_EQ(calls[0].r5(), 0x11u);
  EXPECT_EQ(uint32_t(calls[0].r[3]), 0x22u);
  EXPECT_EQ(ctx().r1.u64, uint64_t(kStackTop));
}

}  // namespace engine_callbacks_test
