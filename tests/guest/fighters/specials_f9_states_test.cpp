// Fighter file F9's attack end states (the throw's grab, the slide, the end at the last frame) and the states
// of moves 6 and 0: move 6's leap, rise with its turn toward the target, descent and recovery; move 0's start.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/specials/routines.h"
#include "tests/guest/fighters/specials_test_support.h"

namespace specials_f9_states_test {

namespace addr = guest::addr;
using pugil::testing::SpecialsTest;

class F9StatesTest : public SpecialsTest {
 protected:
  void SetUp() override {
    SpecialsTest::SetUp();
    StubAll({addr::Player_ResetToState2, addr::Player_ResetByFrameFlag, addr::Player_ResetMoveFields,
             addr::Player_EnterState4});
  }
};

// The grab waits for the cued frame, then plays its sound pair and throws the opponent toward the back.
TEST_F(F9StatesTest, TheThrowGrabsOnTheCuedFrameTowardThePlayersBack) {
  for (uint8_t facing : {0, 1}) {
    SetUp();
    SetP8(0x04, 2);
    SetP8(0x12, facing);
    SetP8(0x15, 0);
    ClearCalls();
    Run(guest::F9_ThrowGrab);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
    EXPECT_EQ(P8(0x04), 2);

    SetP8(0x15, 3);
    arc().SetDL(2, 0xABCD0000u);
    ClearCalls();
    Run(guest::F9_ThrowGrab);
    ASSERT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayObjectSound, addr::Opponent_EnterState20}));
    EXPECT_EQ(Calls()[0].d[1], 0x016D0097u);
    EXPECT_EQ(Calls()[1].d[0], 0u);
    EXPECT_EQ(Calls()[1].d[1], uint32_t(facing ^ 1));
    EXPECT_EQ(Calls()[1].d[2], 0xABCD000Bu);
    EXPECT_EQ(P8(0x04), 4);
  }
}

// The slide pushes until the x speed is 0 and then takes the next AnimFrame record without an animation step.
TEST_F(F9StatesTest, TheSlideTakesTheNextFrameOnceItStops) {
  PutU32(kPlayer + 0x1C, kFrame);
  PutU16(kFrame + 24, 9);
  PutU16(kFrame + 26, 0x8123);
  SetP16(0x18, 2);
  SetP16(0x14, 0x0004);
  SetP8(0x04, 2);
  SetP16(0x3C, 0x0100);
  ClearCalls();
  Run(guest::F9_SlideUntilStopped);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_PushForward}));
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(U32(kPlayer + 0x1C), kFrame);
  // Already stopped on entry: one push, then the next frame at once.
  SetP16(0x3C, 0);
  const auto before = Snapshot();
  ClearCalls();
  Run(guest::F9_SlideUntilStopped);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_PushForward}));
  EXPECT_EQ(P8(0x04), 4);
  EXPECT_EQ(U32(kPlayer + 0x1C), kFrame + 24);
  EXPECT_EQ(P16(0x18), 9);
  EXPECT_EQ(P16(0x14), 0x8123);
  EXPECT_EQ(arc().A(0), kFrame + 24);
  EXPECT_EQ(DescribeChanges(before.ChangesOutside({PlayerBytes(0x04, 1), PlayerBytes(0x14, 2), PlayerBytes(0x18, 2),
                                                   PlayerBytes(0x1C, 4), Registers(), Stack()})),
            "");
}

TEST_F(F9StatesTest, TheLastFrameEndsTheAttackInStateTwo) {
  for (uint16_t image : {0x0000, 0x7FFF, 0x8000, 0xFF01}) {
    SetUp();
    SetP16(0x14, image);
    ClearCalls();
    Run(guest::F9_FinishAtEndFrame);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{image & 0x8000 ? addr::Player_ResetToState2
                                                               : addr::CurObj_StepAnimation}))
        << std::hex << image;
  }
}

// Move 6's leap: the opponent's x as target, the x motion of the gap's index, the y motion of the strength.
TEST_F(F9StatesTest, MoveSixLeapsByTheGapAndTheStrength) {
  struct Case {
    uint16_t gap;
    uint32_t index;  // byte offset into the gap tables
  };
  for (Case c : {Case{0x0000, 0}, Case{0x000F, 0}, Case{0x001F, 0}, Case{0x0020, 2}, Case{0x01E0, 30},
                 Case{0x01FF, 30}, Case{0x0200, 0}, Case{0x0250, 4}}) {
    SetUp();
    for (uint32_t i = 0; i < 16; ++i) {
      PutU16(0x83A2FF90u + 2 * i, uint16_t(0x0100 + i));
      PutU16(0x83A2FF70u + 2 * i, uint16_t(0x0200 + i));
    }
    PutWords(0x83A2FF68u, {0x03000301u, 0x03020000u});
    PutWords(0x83A2FF60u, {0x00400041u, 0x00420000u});
    SetP16(0x182, c.gap);
    SetP8(0xAF, 4);
    PutU16(kOpponent + 0x08, 321);
    arc().SetDL(0, 0x12340000u);
    ClearCalls();
    Run(guest::F9_Move6Launch);
    EXPECT_EQ(P8(0x04), 2);
    EXPECT_EQ(P16(0xA4), 321);
    EXPECT_EQ(P16(0x3C), 0x0100 + c.index / 2) << std::hex << c.gap;
    EXPECT_EQ(P16(0x40), 0x0200 + c.index / 2);
    EXPECT_EQ(P16(0x3E), 0x0302);
    EXPECT_EQ(P16(0x42), 0x0042);
    ExpectAnimation(90, 2);
  }
}

// Once the forward speed runs out the rise turns toward the target, 32 pixels short of it (beyond it for
// facing 1), in 20 frames: the signed quotient toward zero, its low byte the speed's whole pixels, D0 keeping
// the remainder in its upper word.
TEST_F(F9StatesTest, MoveSixRisesThenTurnsTowardTheTarget) {
  struct Case {
    uint8_t facing;
    uint16_t x, target;
    uint16_t speed;
    uint32_t d0;  // as the animation start sees it (D0.b the sub-index 4)
  };
  for (Case c : {Case{1, 100, 300, 0x0B00, 0x000C0B04u},    // 232: 11 r 12
                 Case{0, 100, 131, 0x0000, 0xFFFF0004u},    // -1: 0 r -1, a fall straight down
                 Case{0, 0, 2632, 0x8200, 0x00008204u},     // 2600: 130 becomes -126 pixels
                 Case{0, 200, 100, 0xFA00, 0xFFF4FA04u}}) {  // -132: -6 r -12
    SetUp();
    SetP8(0x12, c.facing);
    SetP16(0x08, c.x);
    SetP16(0xA4, c.target);
    SetP8(0xAF, 2);
    SetP8(0x04, 2);
    PutMotion(-1, 0x0010, 0x0200, 0x0020);
    ClearCalls();
    Run(guest::F9_Move6Rise);
    const std::string label = std::to_string(c.facing) + "/" + std::to_string(c.target);
    ASSERT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::Player_SetAnimation})) << label;
    EXPECT_EQ(P8(0x04), 4);
    EXPECT_EQ(P16(0x3C), c.speed) << label;
    EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(c.speed), 0, 0x0200, 0x0020})) << label;
    EXPECT_EQ(Calls()[1].d[0], c.d0) << label;
    EXPECT_EQ(Calls()[1].d[1] & 0xFFFF, 90u);
  }
}

TEST_F(F9StatesTest, MoveSixsRiseMirrorsTheMotionForFacingZero) {
  uint16_t seen_vx = 0, seen_ax = 0;
  Stub(addr::CurObj_AccelerateAndMove, [&](vela::PPCContext&, uint8_t*) {
    seen_vx = P16(0x3C);
    seen_ax = P16(0x40);
  });
  for (uint8_t facing : {0, 1}) {
    SetP8(0x12, facing);
    SetP8(0x04, 2);
    PutMotion(0x0300, 0x0010, 0, 0);
    ClearCalls();
    Run(guest::F9_Move6Rise);
    EXPECT_EQ(seen_vx, facing ? 0x0300 : 0xFD00);
    EXPECT_EQ(seen_ax, facing ? 0x0010 : 0xFFF0);
    EXPECT_EQ(P16(0x3C), 0x0300);
    EXPECT_EQ(P16(0x40), 0x0010);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}));
    EXPECT_EQ(P8(0x04), 2);
  }
}

// The edge the player moves toward ends the move before any speed test; the other edge does not.
TEST_F(F9StatesTest, MoveSixsRiseEndsAtTheFacedEdge) {
  struct Case {
    uint8_t facing, contact;
    bool ends;
  };
  for (Case c : {Case{0, 1, true}, Case{0, 2, false}, Case{1, 2, true}, Case{1, 1, false}, Case{1, 3, true}}) {
    SetUp();
    SetP8(0x12, c.facing);
    SetP8(0x5B, c.contact);
    SetP8(0x04, 2);
    PutMotion(-0x0100, 0, 0, 0);
    ClearCalls();
    Run(guest::F9_Move6Rise);
    if (c.ends) {
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::Player_ResetMoveFields}));
      EXPECT_EQ(P8(0x04), 2);
    } else {
      EXPECT_EQ(Called().back(), addr::Player_SetAnimation);
      EXPECT_EQ(P8(0x04), 4);
    }
  }
}

// The descent holds a cued frame, lands into the recovery and clears the airborne flag.
TEST_F(F9StatesTest, MoveSixDescendsUntilItLands) {
  for (uint8_t cue : {0, 1}) {
    for (int32_t landed : {0, 1}) {
      SetUp();
      SetP8(0x15, cue);
      SetP8(0x04, 4);
      SetP8(0x181, 1);
      landed_ = landed;
      ClearCalls();
      Run(guest::F9_Move6Descend);
      std::vector<uint32_t> expected;
      if (cue == 0) expected.push_back(addr::CurObj_StepAnimation);
      expected.push_back(addr::CurObj_AccelerateAndMove);
      expected.push_back(addr::CurObj_CheckLanding);
      EXPECT_EQ(Called(), expected);
      EXPECT_EQ(P8(0x04), landed ? 6 : 4);
      EXPECT_EQ(P8(0x181), landed ? 0 : 1);
    }
  }
}

TEST_F(F9StatesTest, MoveSixRecoversAtTheLastFrame) {
  for (uint8_t image : {0x00, 0x7F, 0x80}) {
    SetUp();
    SetP8(0x14, image);
    ClearCalls();
    Run(guest::F9_Move6Recover);
    EXPECT_EQ(Called(), image & 0x80 ? (std::vector<uint32_t>{addr::CurObj_StepAnimation,
                                                               addr::SoundCmd_PlayCommonSound,
                                                               addr::Player_ResetByFrameFlag})
                                     : std::vector<uint32_t>{addr::CurObj_StepAnimation});
  }
}

// Move 0's start: the animation of the strength at sub-index 0, kept in +0xA0; without the version flag the
// flag +0x29D and the word +0x29E = 104.
TEST_F(F9StatesTest, MoveZeroStartsTheAnimationOfItsStrength) {
  for (uint8_t version : {0, 1}) {
    for (uint8_t strength : {0, 1, 2}) {
      SetUp();
      PutWords(0x83A2FFB0u, {0x00500051u, 0x00520000u});
      SetP8(0x3B6, version);
      SetP8(0x86, strength);
      arc().SetDL(0, 0xFFFFFFFFu);
      const auto before = Snapshot();
      ClearCalls();
      Run(guest::F9_Move0Start);
      ASSERT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimationFirst}));
      EXPECT_EQ(Calls()[0].d[1] & 0xFFFF, 0x50u + strength);
      EXPECT_EQ(Calls()[0].d[0], 2u * strength);
      EXPECT_EQ(P16(0xA0), 0x50 + strength);
      EXPECT_EQ(P8(0x04), 2);
      EXPECT_EQ(P8(0x29D), version ? 0 : 1);
      EXPECT_EQ(P16(0x29E), version ? 0 : 104);
      EXPECT_EQ(DescribeChanges(before.ChangesOutside({PlayerBytes(0x04, 1), PlayerBytes(0xA0, 2),
                                                       PlayerBytes(0x29D, 3), Registers(), Stack()})),
                "");
    }
  }
}

}  // namespace specials_f9_states_test
