// The launch set-ups on synthetic player records: each member's motion sets, animation, flags and runner,
// its start (at once, after a delay, after a countdown), and the member-specific tests.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/common/routines.h"
#include "tests/guest/fighters/player_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::PlayerTest;

constexpr uint32_t kStream = 0x41000000u;

// A launch set-up writes motion sets, animation and state bytes into the player record and then
// hands over to another routine. The runners are stubbed, so a hand-over is recorded and the
// record stays as the set-up left it.
class LaunchSetupTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    StubAll({addr::Player_EndHitCount, addr::Player_RequestFighterSound, addr::Player_StartOrbitEffect,
             addr::CurObj_StepAnimation, addr::Player_SetAnimationFirst, addr::Player_DispatchSubSubState296E4,
             addr::Player_PushOpponentFromTable, addr::Player_LaunchRunThenWait, addr::Player_LaunchRunThenWaitB,
             addr::Player_LaunchRunThenFlag1A0, addr::Player_LaunchFinishCheck});
    // This word holds the stream pointer. Members that use the stream copy it to the player's
    // 0x118, which the tests compare with kStream.
    PutU32(0x83B3D1B8u, kStream);
  }
  // Three sets of four halfwords, at 0x100, 0x108 and 0x110, are joined into one list of twelve.
  // They are read as signed so that backward speeds compare as negative numbers.
  std::vector<int16_t> Sets() const {
    std::vector<int16_t> out;
    for (uint32_t set : {0x100u, 0x108u, 0x110u}) {
      for (uint32_t word : {0u, 2u, 4u, 6u}) out.push_back(int16_t(U16(kPlayer + set + word)));
    }
    return out;
  }
};

// x velocity, y velocity, x acceleration, y acceleration of the launch, relaunch and bounce sets.
using Sets12 = std::vector<int16_t>;
// This is the plain forward flight. Member 76F8 below is its exact mirror: the x velocities and x
// accelerations change sign and the y values stay.
const Sets12 kForward = {0x200, 0x600, 0, 0x48, 0x280, 0x280, 0, 0x48, 0x100, 0, 0x14, 0};

TEST_F(LaunchSetupTest, EachMemberLoadsItsFlight) {
  const struct {
    const char* name;
    uint32_t routine;
    Sets12 sets;
    uint16_t animation;
    // A false stream means 0x118 keeps the zero written before the call. The other two flags
    // expect exactly one call when true and none when false.
    bool stream, sound, end_hits;
    uint32_t runner;
  } cases[] = {
      {"72A8", addr::Player_LaunchSetup72A8, kForward, 50, true, false, false, addr::Player_LaunchRunThenWait},
      {"74A0", addr::Player_LaunchSetup74A0, {0x180, 0x380, 0, 0x48, 0x180, 0x280, 0, 0x48, 0x100, 0, 0x14, 0}, 50, true,
       false, false, addr::Player_LaunchRunThenWait},
      {"76F8", addr::Player_LaunchSetup76F8, {-0x200, 0x600, 0, 0x48, -0x280, 0x280, 0, 0x48, -0x100, 0, -0x14, 0}, 52,
       true, false, true, addr::Player_LaunchRunThenWait},
      {"81C0", addr::Player_LaunchSetup81C0, {-0x300, 0x700, 0, 0x48, -0x280, 0x300, 0, 0x48, -0x100, 0, -0x14, 0}, 52,
       false, true, true, addr::Player_LaunchRunThenFlag1A0},
      {"8300", addr::Player_LaunchSetup8300, {0x200, 0x600, 0, 0x58, 0x280, 0x280, 0, 0x48, 0x100, 0, 0x14, 0}, 54,
       false, true, false, addr::Player_LaunchRunThenFlag1A0},
      {"89A0", addr::Player_LaunchSetup89A0, {0x200, 0x500, 0, 0x48, 0x280, 0x280, 0, 0x48, 0x100, 0, 0x14, 0}, 38,
       true, false, true, addr::Player_LaunchRunThenWait},
      {"8C68", addr::Player_LaunchSetup8C68, {0x420, 0x500, 0, 0x48, 0x380, 0x280, 0, 0x48, 0x200, 0, 0x28, 0}, 38,
       true, false, true, addr::Player_LaunchRunThenWaitB},
      {"9B90", addr::Player_LaunchSetup9B90, {0x300, 0x700, 0, 0x48, 0x280, 0x300, 0, 0x48, 0x100, 0, 0x14, 0}, 38,
       false, true, true, addr::Player_LaunchRunThenFlag1A0},
      {"A148", addr::Player_LaunchSetupA148, {0x380, 0x380, 0, 0x48, 0x280, 0x280, 0, 0x48, 0x100, 0, 0x14, 0}, 48,
       false, false, false, addr::Player_LaunchFinishCheck},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The bytes from 0x03 are reset for each row, with nonzero values at 0x04 and 0x05, so the
    // expected 4 and 0 must come from the set-up. Reaction 0 and a zero at 0x123 keep the special
    // cases and the orbit effect, tested separately below, out of these rows.
    PutBytes(kPlayer + 0x03, {0, 2, 6});
    PutU32(kPlayer + 0x118, 0);
    PutU8(kPlayer + 0x55, 0);
    PutU8(kPlayer + 0x123, 0);
    Call(c.routine);
    EXPECT_EQ(U8(kPlayer + 0x04), 4u);
    EXPECT_EQ(U8(kPlayer + 0x05), 0u);
    EXPECT_EQ(Sets(), c.sets);
    EXPECT_EQ(U16(kPlayer + 0x128), c.animation);
    EXPECT_EQ(U32(kPlayer + 0x118), c.stream ? kStream : 0u);
    EXPECT_EQ(CallsTo(addr::Player_RequestFighterSound).size(), c.sound ? 1u : 0u);
    EXPECT_EQ(CallsTo(addr::Player_EndHitCount).size(), c.end_hits ? 1u : 0u);
    // Some members make sound or hit-count calls first, so only the last call is compared: the
    // runner must come after the other work.
    EXPECT_EQ(Called().back(), c.runner);
  }
}

// Reactions 0x50 and 0x48 both move 72A8 from animation 50 to 38, but in 74A0 just 0x48 does so;
// 0x50 keeps 50 and sets the offset to 4. 89A0 picks its take-off value from the reaction, 9B90
// from the state byte: state 2 gives 1, state 12 gives 2.
TEST_F(LaunchSetupTest, TheReactionAndStateTests) {
  const struct {
    const char* name;
    uint32_t routine;
    uint8_t reaction, state;
    uint8_t offset, take_off;
    uint16_t animation;
  } cases[] = {
      {"72A8 reaction 0x50", addr::Player_LaunchSetup72A8, 0x50, 0, 0, 3, 38},
      {"72A8 reaction 0x48", addr::Player_LaunchSetup72A8, 0x48, 0, 0, 3, 38},
      {"74A0 reaction 0x50", addr::Player_LaunchSetup74A0, 0x50, 0, 4, 9, 50},
      {"74A0 reaction 0x48", addr::Player_LaunchSetup74A0, 0x48, 0, 0, 3, 38},
      {"89A0 reaction 0x18", addr::Player_LaunchSetup89A0, 0x18, 0, 0, 1, 38},
      {"89A0 reaction 0x22", addr::Player_LaunchSetup89A0, 0x22, 0, 0, 2, 38},
      {"89A0 other reaction", addr::Player_LaunchSetup89A0, 0x19, 0, 0, 9, 38},
      {"8C68 reaction 0x3A", addr::Player_LaunchSetup8C68, 0x3A, 0, 0, 1, 38},
      {"9B90 state 0", addr::Player_LaunchSetup9B90, 0, 0, 0, 9, 38},
      {"9B90 state 2", addr::Player_LaunchSetup9B90, 0, 2, 0, 1, 38},
      {"9B90 state 12", addr::Player_LaunchSetup9B90, 0, 12, 0, 2, 38},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kPlayer + 0x55, c.reaction);
    PutU8(kPlayer + 0x03, c.state);
    // Both seeds are values no set-up here writes. A 9 in the take_off column therefore means the
    // byte was left alone, while the 7 must be replaced in every row, by 0 or 4.
    PutU8(kPlayer + 0x190, 9);
    PutU8(kPlayer + 0x1FE, 7);
    Call(c.routine);
    EXPECT_EQ(U8(kPlayer + 0x1FE), c.offset);
    EXPECT_EQ(U8(kPlayer + 0x190), c.take_off);
    EXPECT_EQ(U16(kPlayer + 0x128), c.animation);
  }
}

// The byte at 0x123 decides the orbit effect for these four members: 1 starts it once, 0 not at
// all.
TEST_F(LaunchSetupTest, TheOrbitCheck) {
  for (uint32_t routine : {addr::Player_LaunchSetup72A8, addr::Player_LaunchSetup76F8, addr::Player_LaunchSetup89A0,
                           addr::Player_LaunchSetup8C68}) {
    for (uint8_t orbit : {0, 1}) {
      PutU8(kPlayer + 0x123, orbit);
      Call(routine);
      EXPECT_EQ(CallsTo(addr::Player_StartOrbitEffect).size(), orbit ? 1u : 0u) << routine;
    }
  }
}

// A delay of 3 at 0x47 gives three calls that do nothing visible, and the set-up happens on the
// fourth. Member 9590 also depends on the fighter id: fighter 7 rises at 0x760 with animation 82,
// fighter 0 at 0x600 with animation 48.
TEST_F(LaunchSetupTest, TheDelayMembersWaitTheirDelay) {
  const struct {
    uint32_t routine;
    uint8_t fighter;
    int16_t rise;
    uint16_t animation;
  } cases[] = {{addr::Player_LaunchSetup8F90, 0, 0x600, 54}, {addr::Player_LaunchSetup9128, 0, 0x400, 48},
               {addr::Player_LaunchSetup92C0, 0, 0x600, 54}, {addr::Player_LaunchSetup9590, 0, 0x600, 48},
               {addr::Player_LaunchSetup9590, 7, 0x760, 82}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine << " fighter " << int(c.fighter));
    PutU8(kPlayer + 0x39D, c.fighter);
    // The delay is used up by the calls of each row, so it has to be loaded again, together with
    // the state byte and the 1 at 0x12E that the set-up clears.
    PutU8(kPlayer + 0x47, 3);
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x12E, 1);
    for (int call = 1; call <= 3; ++call) {
      Call(c.routine);
      EXPECT_TRUE(Called().empty()) << call;
    }
    EXPECT_EQ(U8(kPlayer + 0x04), 0u);
    Call(c.routine);  // the fourth call sets up
    // These members move to state 2, not the 4 of the immediate ones, and hand over to the finish
    // check within the same call.
    EXPECT_EQ(U8(kPlayer + 0x04), 2u);
    EXPECT_EQ(int16_t(U16(kPlayer + 0x102)), c.rise);
    EXPECT_EQ(U16(kPlayer + 0x128), c.animation);
    EXPECT_EQ(U8(kPlayer + 0x12E), 0u);
    EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_LaunchFinishCheck});
  }
}

// The count at 0x1A ends one call earlier than the delay above: 3 gives two waiting calls, each
// stepping the animation, and the set-up on the third, which no longer steps it.
TEST_F(LaunchSetupTest, TheCountdownMembersRunTheFirstStepAndWait) {
  for (uint32_t routine : {addr::Player_LaunchSetup6CF8, addr::Player_LaunchSetup7CE0}) {
    SCOPED_TRACE(routine);
    const bool first = routine == addr::Player_LaunchSetup6CF8;
    PutU8(kPlayer + 0x1A, 3);
    PutU8(kPlayer + 0x04, 0);
    // The 5 here does not lengthen the wait; the set-up just clears it.
    PutU8(kPlayer + 0x47, 5);
    PutU16(kPlayer + 0x3C, 0x100);
    PutU16(kPlayer + 0x3E, 0x100);
    PutU8(kPlayer + 0x123, 1);
    PutU32(kPlayer + 0x118, 0);
    for (int call = 1; call <= 2; ++call) {
      Call(routine);
      EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
    }
    Call(routine);  // the third call sets up
    EXPECT_EQ(U8(kPlayer + 0x04), 4u);
    EXPECT_EQ(U16(kPlayer + 0x128), 38u);
    EXPECT_EQ(U8(kPlayer + 0x47), 0u);
    EXPECT_EQ(U16(kPlayer + 0x3E), 0u);
    // Both members stop the vertical motion, but 6CF8 also stops the horizontal one, while 7CE0
    // keeps its 0x100.
    EXPECT_EQ(U16(kPlayer + 0x3C), first ? 0u : 0x100u);
    EXPECT_EQ(U32(kPlayer + 0x118), first ? kStream : 0u);
    // The order is part of the check. The byte at 0x123 is 1 for both members, yet only 6CF8
    // starts the orbit effect and then pushes the opponent.
    std::vector<uint32_t> expected{addr::Player_DispatchSubSubState296E4, addr::Player_SetAnimationFirst};
    if (first) expected.insert(expected.end(), {addr::Player_StartOrbitEffect, addr::Player_PushOpponentFromTable});
    EXPECT_EQ(Called(), expected);
    // Two animations are involved: 46 is set at once through this call, while 38 is just stored at
    // 0x128.
    EXPECT_EQ(CallsTo(addr::Player_SetAnimationFirst)[0].d[1] & 0xFFFF, 46u);
  }
}

}  // namespace
