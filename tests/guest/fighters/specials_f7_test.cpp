// File F6's attack runner at the head of file F7 (the hit stop and its copy, then the handler of the
// posture), file F7's small state helpers (the facing turns the motion, the frame marker cleared) and its
// runners and dispatchers after the check list.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <vector>

#include "tests/guest/fighters/specials_test_support.h"

namespace pugil::testing::specials_f7_test {

namespace addr = guest::addr;

constexpr uint32_t kF6Handlers = 0x83A2F6A0u;

class F7Helpers : public SpecialsTest {
 protected:
  void SetUp() override {
    SpecialsTest::SetUp();
    handlers_ = {Handler(0), Handler(1), Handler(2)};
    PutTable(kF6Handlers, {handlers_[0], handlers_[1], handlers_[2]});
  }
  std::vector<uint32_t> handlers_;
};

TEST_F(F7Helpers, F6AttackStepRunsTheHandlerOfThePostureKeepingD0) {
  for (uint8_t posture : {0, 2, 4}) {
    SetP8(0x47, 0);
    SetP8(0x188, posture);
    arc().SetDL(0, 0x12340000u);
    ClearCalls();
    Call(addr::F6_AttackStep);
    const uint32_t handler = handlers_[posture / 2];
    EXPECT_EQ(Called(), (std::vector<uint32_t>{handler})) << int(posture);
    EXPECT_EQ(Only(handler).d[0], 0x12340000u | posture);
  }
}

TEST_F(F7Helpers, F6AttackStepIndexesByTheWholeLowWordOfD0) {
  // The byte goes into D0.b alone: what the caller left in bits 8 to 15 moves the entry as the game's does.
  const uint32_t far = Handler(3);
  PutU32(kF6Handlers + 0x200 + 4, far);
  SetP8(0x47, 0);
  SetP8(0x188, 2);
  arc().SetDL(0, 0x00000100u);
  ClearCalls();
  Call(addr::F6_AttackStep);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{far}));
}

TEST_F(F7Helpers, F6AttackStepCountsTheHitStopWithItsCopy) {
  struct Case {
    uint8_t stop, after, copy;
  };
  for (const Case& c : {Case{5, 4, 4}, Case{2, 1, 1}, Case{1, 0, 0x77}}) {
    SetP8(0x47, c.stop);
    SetP8(0x92, 0x77);
    SetP8(0x188, 0);
    ClearCalls();
    Call(addr::F6_AttackStep);
    EXPECT_EQ(P8(0x47), c.after) << int(c.stop);
    EXPECT_EQ(P8(0x92), c.copy) << int(c.stop);
    EXPECT_TRUE(CallsTo(handlers_[0]).empty()) << int(c.stop);
  }
  // The count at 0: the handler runs on the next frame.
  ClearCalls();
  Call(addr::F6_AttackStep);
  EXPECT_EQ(CallsTo(handlers_[0]).size(), 1u);
}

TEST_F(F7Helpers, FacingTurnsTheXMotionBeforeTheStep) {
  for (uint8_t facing : {0, 1}) {
    SetP8(0x12, facing);
    PutMotion(0x0180, -0x0020, 0x0300, -0x0040);
    ClearCalls();
    Call(addr::F7_FaceVelocityAndStep);
    const std::vector<int16_t> turned = {-0x0180, 0x0020, 0x0300, -0x0040};
    const std::vector<int16_t> kept = {0x0180, -0x0020, 0x0300, -0x0040};
    EXPECT_EQ(Motion(), facing == 0 ? turned : kept) << int(facing);
    EXPECT_EQ(CallsTo(addr::CurObj_StepAnimation).size(), 1u);
  }
}

TEST_F(F7Helpers, ClearFrameMarkerClearsOnlyTheMarker) {
  SetP16(0x14, 0x80FF);
  Call(addr::F7_ClearFrameMarker);
  EXPECT_EQ(P16(0x14), 0x8000);
}

// The runners and dispatchers after the check list: each on its byte and table.
TEST_F(F7Helpers, RunnersHoldTheMoveWhileTheHitFreezeCountsDown) {
  for (auto [runner, byte, table] : {std::tuple{addr::F7_RunSpecialMove, 0x96u, 0x83A2FB40u},
                                     {addr::F7_RunAttack, 0x188u, 0x83A2FB58u}}) {
    PutTable(table, {handlers_[0], handlers_[1], handlers_[2]});
    SetP8(byte, 4);
    SetP8(0x47, 3);
    arc().SetDL(0, 0);
    ClearCalls();
    for (int frame = 0; frame < 3; ++frame) Call(runner);
    EXPECT_TRUE(Called().empty()) << std::hex << runner;
    EXPECT_EQ(P8(0x47), 0);
    Call(runner);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{handlers_[2]})) << std::hex << runner;
  }
}

TEST_F(F7Helpers, DispatchersTakeTheirByteAndTable) {
  struct Case {
    uint32_t routine, byte, table;
    uint8_t value;
    uint32_t entry_offset;
  };
  for (const Case& c : {Case{addr::F7_PunchThrow, 0x04, 0x83A2FB10u, 4, 8},
                        Case{addr::F7_DispatchKickThrowStrength, 0x99, 0x83A2FB2Cu, 2, 8},
                        Case{addr::F7_DispatchKindC, 0x186, 0x83A2FB38u, 2, 4},
                        Case{addr::F7_DispatchVariantD, 0x180, 0x83A2FAF0u, 1, 4}}) {
    const uint32_t target = handlers_[1];
    PutU32(c.table + c.entry_offset, target);
    SetP8(0xA0, 0);
    SetP8(c.byte, c.value);
    arc().SetDL(0, 0);
    ClearCalls();
    Call(c.routine);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{target})) << std::hex << c.routine;
  }
}

TEST_F(F7Helpers, MissedPunchThrowGoesToItsMissDispatch) {
  Stub(addr::F7_PunchThrowMissDispatch);
  PutTable(0x83A2FB10u, {handlers_[0]});
  SetP8(0xA0, 1);
  SetP8(0x04, 0);
  ClearCalls();
  Call(addr::F7_PunchThrow);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::F7_PunchThrowMissDispatch}));
}

}  // namespace pugil::testing::specials_f7_test
