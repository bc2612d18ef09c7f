// The arcade game-start service and the training dummy's per-frame control.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/native_services/native_services_test_support.h"

namespace dummy_control_test {

namespace addr = guest::addr;
using pugil::testing::GuestTest;
using pugil::testing::Targets;

using native_services_test::kWorkRam;
constexpr uint32_t kP1 = kWorkRam + 0x700, kP2 = kWorkRam + 0xB00;
constexpr uint32_t kSettings = 0x83CD5128u, kLocalSide = 0x83CA294Eu, kFlags = 0x83CA6CA0u;
constexpr uint32_t kSignIn = 0x83A37C08u, kSignedInUser = 0x83A38770u;
constexpr uint32_t kFrame = 0x40100000u;
constexpr uint32_t kArcA4 = guest::kArcA0 - 16, kArcA6 = guest::kArcA0 - 24;

class DummyControlTest : public native_services_test::NativeServicesTest {
 protected:
  void SetUp() override {
    NativeServicesTest::SetUp();
    Stub(addr::EffectSystem_Clear);
    // This stub and the next read the fixture's members at call time, so a test can change the
    // pressing user or the sign-in answer between frames.
    Stub(addr::Input_FindUserPressingAny, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = user_; });
    Stub(addr::Live_RequireSignIn, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = signed_in_; });
    PutU32(kP1 + 0x1C, kFrame);
    PutU32(kP2 + 0x1C, kFrame);
    // 144 is the full value the control refills this word to; starting both objects there means
    // that no hit is pending.
    PutU16(kP1 + 0x2C, 144);
    PutU16(kP2 + 0x2C, 144);
    // One word per side holds the signed-in user's number, and all ones means that no user has
    // been assigned yet.
    PutU32(kSignIn, 0xFFFFFFFFu);
    PutU32(kSignIn + 4, 0xFFFFFFFFu);
    PutU32(kSignedInUser, 0);
  }
  // Runs one frame with an empty call record and a fresh stack pointer, so counts refer to that
  // frame alone while guest memory carries over from frame to frame.
  void Frame() {
    ClearCalls();
    ctx().r1.u64 = kStackTop;
    CallGuest(addr::DummyControl_Update);
  }
  uint32_t user_ = 2, signed_in_ = 1;
};

TEST_F(DummyControlTest, LocalSideChoosesTheControlledObject) {
  PutU8(kSettings + 4, 1);
  Frame();
  EXPECT_EQ(arc().A(6), kP1);
  EXPECT_EQ(arc().A(4), kP2);
  EXPECT_EQ(U8(kP2 + 0x382), 1);
  // The local side's object goes into A6 and the other, controlled one into A4, so changing this
  // byte swaps the two registers.
  PutU8(kLocalSide, 1);
  Frame();
  EXPECT_EQ(arc().A(6), kP2);
  EXPECT_EQ(arc().A(4), kP1);
}

TEST_F(DummyControlTest, HeldInputsByMode) {
  const struct {
    uint8_t mode;
    uint16_t buttons;
  } cases[] = {{1, 0}, {2, 0x0004}, {3, 0x0008}};
  for (const auto& c : cases) {
    PutU8(kSettings + 4, c.mode);
    // Both input words start with stray bits, which shows that the control overwrites them and
    // does not merely add its own button.
    PutU16(kP2 + 0x390, 0xF0F0);
    PutU16(kP2 + 0x3A4, 0x0F0F);
    Frame();
    EXPECT_EQ(U16(kP2 + 0x390), c.buttons) << int(c.mode);
    EXPECT_EQ(U16(kP2 + 0x3A4), 0) << int(c.mode);
  }
}

TEST_F(DummyControlTest, LocalObjectIsRefilledEveryCall) {
  // The word at +0x2C returns to 144 on both calls. The one at +0x2E goes from 20 to 144 on the
  // first and from 144 to 0 on the second.
  PutU16(kP1 + 0x2C, 20);
  PutU16(kP1 + 0x2E, 20);
  Frame();
  EXPECT_EQ(U16(kP1 + 0x2C), 144);
  EXPECT_EQ(U16(kP1 + 0x2E), 144);
  PutU16(kP1 + 0x2C, 20);
  Frame();
  EXPECT_EQ(U16(kP1 + 0x2E), 0);
  EXPECT_EQ(U16(kP1 + 0x2C), 144);
}

TEST_F(DummyControlTest, ControlledObjectIsRefilled60CallsAfterItsLastHit) {
  PutU8(kSettings + 4, 1);
  // Falling below 144 marks the hit and loads the countdown with 60; state 0x020E keeps reloading
  // it. Once the state is 0x0208, 59 frames bring it to 1 with the word still at 100, and the 60th
  // refills it and clears the pending byte.
  PutU16(kP2 + 0x2C, 100);  // hit
  PutU16(kP2 + 0x02, 0x020E);
  Frame();
  EXPECT_EQ(U8(kSettings + 0x10), 1);
  EXPECT_EQ(U8(kSettings + 0x11), 60);
  Frame();  // still in its hit state: the countdown is reloaded
  EXPECT_EQ(U8(kSettings + 0x11), 60);
  PutU16(kP2 + 0x02, 0x0208);
  for (int i = 0; i < 59; ++i) Frame();
  EXPECT_EQ(U16(kP2 + 0x2C), 100);
  EXPECT_EQ(U8(kSettings + 0x11), 1);
  Frame();
  EXPECT_EQ(U16(kP2 + 0x2C), 144);
  EXPECT_EQ(U8(kSettings + 0x10), 0);
}

TEST_F(DummyControlTest, BestComboStopsAt99) {
  PutU8(kSettings + 4, 1);
  PutU8(kP2 + 0x1F4, 12);
  Frame();
  EXPECT_EQ(int16_t(U16(kSettings + 0x14)), 12);
  EXPECT_EQ(int16_t(U16(kSettings + 0x16)), 12);
  // The current count at +0x14 follows the object up to 120, while the best at +0x16 is held at
  // 99. A later count of 5 must not lower the best.
  PutU8(kP2 + 0x1F4, 120);
  Frame();
  EXPECT_EQ(int16_t(U16(kSettings + 0x14)), 120);
  EXPECT_EQ(int16_t(U16(kSettings + 0x16)), 99);
  PutU8(kP2 + 0x1F4, 5);
  Frame();
  EXPECT_EQ(int16_t(U16(kSettings + 0x16)), 99);
}

TEST_F(DummyControlTest, AlternativeModeFallsBackWhenTheObjectIsTheAlternativeVersion) {
  PutU8(kSettings + 4, 4);
  // Both low bits are set beforehand: mode 4 clears them, and the fallback to mode 0 in the second
  // half sets bit 0 again.
  PutU32(kFlags, 0x3);
  PutU8(kSettings + 0x18, 0);
  Frame();
  EXPECT_EQ(U8(kSettings + 4), 4);
  EXPECT_EQ(U8(kP2 + 0x382), 0);
  EXPECT_EQ(U32(kFlags), 0u);
  PutU8(kP2 + 0x3B6, 1);
  PutU8(kSettings + 0x18, 1);
  Frame();
  EXPECT_EQ(U8(kSettings + 4), 0);
  EXPECT_EQ(U8(kP2 + 0x382), 1);
  EXPECT_EQ(U32(kFlags), 1u);
}

TEST_F(DummyControlTest, ModeZeroSignsInTheControlledSidesUser) {
  Frame();
  ASSERT_EQ(CallsTo(addr::Live_RequireSignIn).size(), 1u);
  // The local side is 0, so the sign-in is for side 1: the pressing user, 2, goes into the second
  // word and the first stays unassigned.
  EXPECT_EQ(CallsTo(addr::Live_RequireSignIn)[0].r3(), 0u);
  EXPECT_EQ(CallsTo(addr::Live_RequireSignIn)[0].r4(), 2u);
  EXPECT_EQ(U32(kSignIn + 4), 2u);
  EXPECT_EQ(U32(kSignIn), 0xFFFFFFFFu);
  Frame();  // signed in: no question asked
  EXPECT_TRUE(CallsTo(addr::Input_FindUserPressingAny).empty());
  PutU32(kSignIn + 4, 0xFFFFFFFFu);
  // The pressing user is already the signed-in one, so no sign-in may be requested for the other
  // side.
  user_ = 0;  // the signed-in user
  Frame();
  EXPECT_TRUE(CallsTo(addr::Live_RequireSignIn).empty());
  user_ = 3;
  // A refused sign-in must leave the side unassigned, so that a later frame can ask again.
  signed_in_ = 0;
  Frame();
  EXPECT_EQ(U32(kSignIn + 4), 0xFFFFFFFFu);
}

TEST_F(DummyControlTest, RecoveryHoldsTheButtonOnItsMoves) {
  PutU8(kSettings + 4, 1);
  PutU8(kSettings + 5, 1);
  PutU16(kP2 + 0x02, 0x0208);
  // The frame's byte at +0x17 indexes a byte table, and a nonzero entry means the button is held:
  // entry 5 is set, so 0x0004 appears. The value 0x85, tried next, must not pass for 5.
  PutU8(kFrame + 0x17, 5);
  PutU8(0x83A37378u + 5, 1);
  Frame();
  EXPECT_EQ(U16(kP2 + 0x390), 0x0004);
  EXPECT_EQ(arc().A(0), kFrame);
  EXPECT_EQ(U32(kFlags) & 2, 0u);
  PutU8(kFrame + 0x17, 0x85);
  Frame();
  EXPECT_EQ(U16(kP2 + 0x390), 0);
  PutU8(kSettings + 5, 2);
  Frame();
  EXPECT_EQ(U32(kFlags) & 2, 2u);
  PutU8(kSettings + 5, 1);
  // Back in the hit state, the recovery countdown is loaded with 30. The flag bit that setting 2
  // turned on is still set after these frames.
  PutU16(kP2 + 0x02, 0x020E);
  Frame();
  EXPECT_EQ(U8(kSettings + 0x0A), 30);
  Frame();
  EXPECT_EQ(U8(kSettings + 0x0A), 30);  // counted down, then reloaded in the hit state
  EXPECT_EQ(U32(kFlags) & 2, 2u);
}

TEST_F(DummyControlTest, RestartPutsTheArcadeProgramInItsGameStartState) {
  // The restart rewrites 0x18 bytes, six words and three longs, so all of them start as 0xAA to
  // reveal one left out.
  for (uint32_t i = 0; i < 0x18; ++i) PutU8(kWorkRam + i, 0xAA);
  PutU8(kWorkRam + 0x50B, 1);
  PutU8(kWorkRam + 0x2E, 1);
  PutU8(kSettings + 4, 4);
  PutU8(kLocalSide, 0);
  ctx().r1.u64 = kStackTop;
  CallGuest(addr::NativeSvc_RestartArcade);
  const uint16_t words[] = {2, 0, 4, 0, 16, 0};
  for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(U16(kWorkRam + 2 * i), words[i]) << i;
  for (uint32_t at = 0x0C; at < 0x18; at += 4) EXPECT_EQ(U32(kWorkRam + at), 0u);
  EXPECT_EQ(U8(kWorkRam + 0x50B), 0);
  EXPECT_EQ(U8(kWorkRam + 0x2E), 0);
  EXPECT_EQ(U8(kP1 + 0x382), 1);
  EXPECT_EQ(U8(kP2 + 0x382), 0);  // mode 4: the other side's player plays under rule 0
  const auto trees = CallsTo(addr::EffectSystem_Clear);
  // Two effect trees are cleared, each by its own call, and the order is fixed.
  ASSERT_EQ(trees.size(), 2u);
  EXPECT_EQ(trees[0].r3(), 0x847FAFB8u);
  EXPECT_EQ(trees[1].r3(), 0x83E37FD8u);
}

}  // namespace dummy_control_test
