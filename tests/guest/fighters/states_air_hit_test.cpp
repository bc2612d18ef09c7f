// The airborne-hit steps and the corner push on a synthetic player record, a synthetic opponent and a
// synthetic push script.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/common/routines.h"
#include "guest/fighters/states/routines.h"
#include "tests/guest/fighters/player_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::PlayerTest;

// The steps under test run for real while the routines they call are recording stubs, so a test
// seeds bytes of the player record, runs one step with Call, then compares the record and the
// order of the calls. Each Call starts a new list of calls, which lets the frame loops compare
// against a single frame. Movement and animation do not really happen here, so a test that needs
// another velocity in mid-flight has to write it itself.
class AirHitTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    InstallTable(guest::routine_lists::fighters_states);
    StubAll({addr::Player_SetAnimation, addr::Player_SetAnimationFirst, addr::CurObj_StepAnimation,
             addr::CurObj_AccelerateAndMove, addr::Player_PlayFighterSound, addr::Obj_SpawnType35AtPlayer});
    Stub(addr::CurObj_CheckLanding, [this](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetFR(landed_); });
  }
  // The landing stub reads this at the time of the call, so a test can let a flight run for some
  // frames and then set it to 1 to land.
  int32_t landed_ = 0;
};

// By kind, kind 0 takes the animation word at +0x128, and the other kinds take 0x2C with a pose of
// their own: 3 for kind 1, 6 for kind 3 and 4 for kinds 2 and 9. The plain entry ignores the kind:
// its row has kind 3 but still gets 0x0042 with pose 0, and it leaves the height at 0x28 where the
// others end at 0x38.
TEST_F(AirHitTest, TheEntriesPickTheReactionAnimation) {
  const struct {
    uint32_t routine;
    uint8_t kind;
    uint16_t animation;
    uint8_t pose, marker;
    uint16_t height;
  } cases[] = {
      {addr::Player_StartAirHitByKind, 0, 0x0042, 0 + 2, 0xFF, 0x38}, {addr::Player_StartAirHitByKind, 1, 0x2C, 3, 0xFF, 0x38},
      {addr::Player_StartAirHitByKind, 3, 0x2C, 6, 0xFF, 0x38},       {addr::Player_StartAirHitByKind, 2, 0x2C, 4, 0xFF, 0x38},
      {addr::Player_StartAirHitByKind, 9, 0x2C, 4, 0xFF, 0x38},       {addr::Player_StartAirHit, 3, 0x0042, 0, 0xFE, 0x28},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    // The bytes that must change are seeded with a different value in each pass, so a result left
    // by the previous case cannot satisfy the next one.
    PutU8(kPlayer + 0x05, 2);
    PutU8(kPlayer + 0x190, c.kind);
    PutU16(kPlayer + 0x128, 0x0042);
    PutU8(kPlayer + 0x1FE, 2);
    PutU16(kPlayer + 0x0C, 0x28);
    PutU8(kPlayer + 0x120, 1);
    PutU8(kPlayer + 0x145, 5);
    Call(c.routine);
    EXPECT_EQ(U8(kPlayer + 0x05), 4u);
    EXPECT_EQ(U8(kPlayer + 0x121), 1u);
    EXPECT_EQ(U8(kPlayer + 0x120), 0u);
    EXPECT_EQ(U8(kPlayer + 0x145), 0u);
    EXPECT_EQ(U8(kPlayer + 0x181), c.marker);
    EXPECT_EQ(U16(kPlayer + 0x0C), c.height);
    // This has to stop the test on a mismatch, because the next lines index the first recorded
    // call.
    ASSERT_EQ(Called(), std::vector<uint32_t>{addr::Player_SetAnimation});
    EXPECT_EQ(Calls()[0].d[1] & 0xFFFF, c.animation);
    EXPECT_EQ(Calls()[0].d[0] & 0xFF, c.pose);
  }
}

// The wait byte is counted down before it is tested: 0 becomes 255 on the first call and 1 on the
// 255th, and the 256th brings it to 0 and launches. While waiting, a frame only steps the
// animation. The four words from +0x108 go to +0x3C, +0x3E, +0x40 and +0x42 in that order.
TEST_F(AirHitTest, TheSecondSetLaunchWaitsThenLaunches) {
  PutU16(kPlayer + 0x108, 0x0300);
  PutU16(kPlayer + 0x10A, 0x0400);
  PutU16(kPlayer + 0x10C, 0xFFF0);
  PutU16(kPlayer + 0x10E, 0x0050);
  PutU16(kPlayer + 0x128, 0x44);
  PutU8(kPlayer + 0x1FE, 1);
  PutU8(kPlayer + 0x1A, 0);  // wraps: 255 frames of waiting
  for (int frame = 0; frame < 255; ++frame) {
    Call(addr::Player_LaunchFromSecondSet);
    ASSERT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  }
  Call(addr::Player_LaunchFromSecondSet);
  ASSERT_EQ(Called(), std::vector<uint32_t>{addr::Player_SetAnimation});
  EXPECT_EQ(U8(kPlayer + 0x05), 2u);
  EXPECT_EQ(U16(kPlayer + 0x3C), 0xFD00u);  // push direction 0 mirrors the velocity
  EXPECT_EQ(U16(kPlayer + 0x40), 0xFFF0u);  // but not the deceleration
  EXPECT_EQ(U16(kPlayer + 0x3E), 0x0400u);
  EXPECT_EQ(U16(kPlayer + 0x42), 0x0050u);
  EXPECT_EQ(U8(kPlayer + 0x181), 1u);
  EXPECT_EQ(Calls()[0].d[0] & 0xFF, 3u);
  EXPECT_EQ(Calls()[0].d[1] & 0xFFFF, 0x44u);
}

// The flight is one sequence and its parts depend on each other: the stop writes 12 to +0x145,
// eleven calls count it down to 1, and the next brings it to 0 and moves again. The wall byte at
// +0x48 stays set throughout, which is what shows that the stop is not repeated.
TEST_F(AirHitTest, AWallWhileRisingHoldsTwelveFramesThenTheFlightLands) {
  PutU16(kPlayer + 0x3C, 0x0200);
  PutU16(kPlayer + 0x3E, 0x0100);
  PutU8(kPlayer + 0x48, 1);
  Call(addr::Player_AirHitFlyUntilLanding);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::Player_PlayFighterSound,
                                             addr::CurObj_StepAnimation}));
  EXPECT_EQ(U16(kPlayer + 0x3C), 0u);
  EXPECT_EQ(U16(kPlayer + 0x3E), 0u);
  EXPECT_EQ(U8(kPlayer + 0x145), 12u);
  for (int frame = 0; frame < 11; ++frame) {
    Call(addr::Player_AirHitFlyUntilLanding);
    ASSERT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  }
  // The twelfth moves again; the stop is not taken twice in one flight.
  PutU16(kPlayer + 0x3E, 0xFF00);
  Call(addr::Player_AirHitFlyUntilLanding);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding,
                                             addr::CurObj_StepAnimation}));
  EXPECT_EQ(U8(kPlayer + 0x145), 0u);
  landed_ = 1;
  PutU16(kPlayer + 0x128, 0x30);
  PutU8(kPlayer + 0x1FE, 2);
  PutU8(kPlayer + 0x181, 1);
  // On the landing frame the new animation is started and not stepped as well, so
  // CurObj_StepAnimation is missing from the list.
  Call(addr::Player_AirHitFlyUntilLanding);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding,
                                             addr::Obj_SpawnType35AtPlayer, addr::Player_PlayFighterSound,
                                             addr::Player_SetAnimation}));
  EXPECT_EQ(U8(kPlayer + 0x05), 2u);
  EXPECT_EQ(U8(kPlayer + 0x1A), 4u);
  EXPECT_EQ(U8(kPlayer + 0x181), 0u);
  EXPECT_EQ(Calls().back().d[0] & 0xFF, 3u);
}

// Here the contact comes from +0x5B with +0x48 not set, so either byte starts the twelve-frame
// hold. The vertical velocity 0xFE00 is negative, and unlike a rising one it survives the stop.
TEST_F(AirHitTest, AWallWhileFallingKeepsTheFall) {
  PutU16(kPlayer + 0x3E, 0xFE00);
  PutU8(kPlayer + 0x5B, 2);
  Call(addr::Player_AirHitFlyUntilLanding);
  EXPECT_EQ(U16(kPlayer + 0x3E), 0xFE00u);
  EXPECT_EQ(U8(kPlayer + 0x145), 12u);
}

// The 7 in +0x125 shows that an old count does not carry over into a new struggle.
TEST_F(AirHitTest, TheStruggleEntry) {
  PutU8(kPlayer + 0x125, 7);
  Call(addr::Player_StartStruggle);
  EXPECT_EQ(U8(kPlayer + 0x05), 2u);
  EXPECT_EQ(U8(kPlayer + 0x124), 1u);
  EXPECT_EQ(U8(kPlayer + 0x125), 0u);
  ASSERT_EQ(Called(), std::vector<uint32_t>{addr::Player_SetAnimationFirst});
  EXPECT_EQ(Calls()[0].d[1] & 0xFFFF, 0x2Au);
}

// The sign of the travel word selects the wall bit that counts: negative needs bit 1 and pushes by
// plus the script byte, positive needs bit 2 and pushes by minus it. With byte 3, the opponent
// goes from 100 to 103 or to 97. Without a matching wall the script still advances by one. The
// byte 0xF0, a set +0x19F or step 2 leave both the position and the script pointer alone.
TEST_F(AirHitTest, TheCornerPush) {
  constexpr uint32_t kScript = 0x41000000u;
  const struct {
    uint8_t no_push, step;
    uint16_t travel;
    uint8_t wall, block;
    uint8_t byte;
    int16_t moved;
    uint32_t advanced;
  } cases[] = {
      {0, 4, 0xFE00, 1, 0, 3, 3, 1},  {0, 4, 0x0200, 2, 0, 3, -3, 1}, {0, 4, 0x0200, 1, 0, 3, 0, 1},
      {0, 6, 0xFE00, 0, 1, 3, 3, 1},  {0, 4, 0xFE00, 0, 0, 3, 0, 1},  {0, 4, 0xFE00, 1, 0, 0xF0, 0, 0},
      {1, 4, 0xFE00, 1, 0, 3, 0, 0},  {0, 2, 0xFE00, 1, 0, 3, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(&c - cases);
    PutU8(kPlayer + 0x19F, c.no_push);
    PutU8(kPlayer + 0x05, c.step);
    PutU16(kPlayer + 0x12A, c.travel);
    PutU8(kPlayer + 0x48, c.wall);
    PutU8(kPlayer + 0x5B, c.block);
    PutU8(kScript, c.byte);
    PutU32(kPlayer + 0x118, kScript);
    PutU16(kOpponent + 0x08, 100);
    // Taken after the seeding, so that only writes made by the routine are compared.
    const auto before = Snapshot();
    Call(addr::Player_PushOpponentByScript);
    // This list permits writes and does not demand them, so the position and the pointer are
    // checked separately below.
    ExpectOnlyWrote(before, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}, {kPlayer + 0x118, 4},
                             {kOpponent + 0x08, 2}});
    EXPECT_EQ(int16_t(U16(kOpponent + 0x08)), 100 + c.moved);
    EXPECT_EQ(U32(kPlayer + 0x118), kScript + c.advanced);
  }
}

}  // namespace
