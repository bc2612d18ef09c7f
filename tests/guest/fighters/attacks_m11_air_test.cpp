// Module 11's jump attacks, air throws, air grab and held-opponent steps on a synthetic player and opponent:
// the air throw's tests in their order, the jump attack's sub-index, the two air throws to their release and
// slam, the falls, the grab's miss, catch and two holds, the take-off from a hold and the release hit.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/attacks_m11_fixture.h"

namespace attacks_m11_air_test {
namespace {

namespace addr = guest::addr;
using attacks_m11::M11Test;

// The air throw takes hold only with the flag, a heavy button, the height and the opponent in reach
// (record 1 for a kick, 2 for a punch); otherwise the jump attack starts.
TEST_F(M11Test, TheAirAttackTriesTheThrowThenStartsTheJumpAttack) {
  // Each row that fails breaks one condition, and its list of tests ends where the routine gives
  // up: strength 2 or a clear flag asks nothing, a near-ground answer of 0 stops before the reach
  // test. The sub-index is half the strength, plus 3 when the horizontal speed is not 0, so
  // strength 4 gives 2 at rest and 5 at speed 5 or -1. The animation is 76 for a kick and 74 for a
  // punch. Caught rows leave both columns at 0, unread.
  const struct {
    uint8_t flag, kind, strength;
    int32_t near_ground, reach;
    int16_t vx;
    bool caught;
    std::vector<uint32_t> tests;
    uint32_t animation;
    uint8_t sub_index;
  } cases[] = {
      {1, 2, 4, 1, 1, 0, true, {addr::CurObj_NearGroundTest, addr::Player_ReachCheckMode1}, 0, 0},
      {1, 0, 4, 1, 1, 0, true, {addr::CurObj_NearGroundTest, addr::Player_ReachCheckMode1}, 0, 0},
      {1, 2, 4, 0, 1, 0, false, {addr::CurObj_NearGroundTest}, 76, 2},
      {1, 2, 4, 1, 0, 5, false, {addr::CurObj_NearGroundTest, addr::Player_ReachCheckMode1}, 76, 5},
      {1, 0, 2, 1, 1, 0, false, {}, 74, 1},
      {0, 0, 4, 1, 1, -1, false, {}, 74, 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " strength " << int(c.strength) << " flag "
                                    << int(c.flag) << " near " << c.near_ground << " reach " << c.reach);
    // Starting from 4 tells the outcomes apart: a catch moves this byte to 10, a jump attack must
    // leave it as it was.
    PutU8(kPlayer + 0x03, 4);
    PutU8(kPlayer + 0x146, c.flag);
    PutU8(kPlayer + 0x186, c.kind);
    PutU8(kPlayer + 0x187, c.strength);
    PutU16(kPlayer + 0x3C, uint16_t(c.vx));
    near_ground_ = c.near_ground;
    reach_ = c.reach;
    // D0 starts with a value that is neither answer, so the routine has to write its own: a low
    // byte of 0xFF for a catch, or all 32 bits cleared for the jump attack. FR follows the answer,
    // negative or zero.
    arc().SetDL(0, 0x12345678);
    Run(guest::m11::M11_AirAttackEntry);
    std::vector<uint32_t> expected = c.tests;
    if (!c.caught) {
      expected.push_back(addr::SoundCmd_PlayStrengthSound);
      expected.push_back(addr::Player_SetAnimation);
    }
    EXPECT_EQ(Called(), expected);
    if (c.tests.size() == 2) EXPECT_EQ(CallsTo(addr::Player_ReachCheckMode1)[0].d[0], c.kind != 0 ? 1u : 2u);
    if (c.caught) {
      EXPECT_EQ(U8(kPlayer + 0x03), 10);
      EXPECT_EQ(arc().DB(0), 0xFF);
      EXPECT_LT(arc().FR(), 0);
    } else {
      EXPECT_EQ(U8(kPlayer + 0x03), 4);
      ExpectAnimation(c.animation, c.sub_index);
      EXPECT_EQ(CallsTo(addr::SoundCmd_PlayStrengthSound)[0].d[0] & 0xFF, uint32_t(c.strength / 2));
      EXPECT_EQ(U8(kPlayer + 0x180), c.strength / 2);
      EXPECT_EQ(arc().DL(0), 0u);
      EXPECT_EQ(arc().FR(), 0);
    }
  }
}

// The start runs once, then the carry is run frame by frame from sub-state 2. The start must leave
// 2 in +0x04 for that, and raises +0x255, which M11_ThrowEnd clears later.
TEST_F(M11Test, TheAirPunchThrowStartsAndReleasesInTheAirOrOnLanding) {
  PutU8(kPlayer + 0x04, 0);
  PutU8(kPlayer + 0x1AF, 0);
  Run(guest::m11::M11_AirPunchThrowStart);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::SoundCmd_PlayObjectSound}));
  ExpectAnimation(74, 6);
  EXPECT_EQ(Calls()[1].d[1], 0x017E00A8u);
  EXPECT_EQ(U8(kPlayer + 0x04), 2);
  EXPECT_EQ(U8(kPlayer + 0x255), 1);
  EXPECT_EQ(U8(kPlayer + 0x47), 8);
  EXPECT_EQ(U8(kPlayer + 0x12), 1);

  // The vertical speed decides whether the landing is asked for at all: with speed 10 the landing
  // check is not called, even though it would answer yes. The mark then decides between stepping
  // the animation and releasing the opponent. A release in the air goes to sub-state 4 with
  // reaction 8, one on the landing frame to 6 with reaction 12. A landing on an unmarked frame
  // stays in sub-state 2 and keeps stepping.
  const struct {
    int16_t vy;
    int32_t landed;
    uint8_t mark, airborne;
    std::vector<uint32_t> called;
    uint8_t sub_state;
    uint32_t reaction;
  } frames[] = {
      {-5, 0, 0, 1, {addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, addr::CurObj_StepAnimation}, 2, 0},
      {10, 1, 0, 1, {addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}, 2, 0},
      {10, 0, 3, 1, {addr::CurObj_AccelerateAndMove, addr::Opponent_EnterState20}, 4, 8},
      {-5, 1, 3, 1,
       {addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, addr::SoundCmd_PlayCommonSound,
        addr::Opponent_EnterState20},
       6, 12},
      {-5, 1, 0, 0, {addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, addr::CurObj_StepAnimation}, 2, 0},
  };
  for (const auto& f : frames) {
    SCOPED_TRACE(testing::Message() << "vy " << f.vy << " landed " << f.landed << " mark " << int(f.mark));
    PutU8(kPlayer + 0x04, 2);
    PutU16(kPlayer + 0x3E, uint16_t(f.vy));
    PutU8(kPlayer + 0x15, f.mark);
    PutU8(kPlayer + 0x181, f.airborne);
    PutU8(kPlayer + 0x213, 1);
    PutU8(kPlayer + 0x12, 1);
    PutU8(kPlayer + 0x1BE, 0);
    landed_ = f.landed;
    Run(guest::m11::M11_AirPunchThrowCarry);
    EXPECT_EQ(Called(), f.called);
    EXPECT_EQ(U8(kPlayer + 0x04), f.sub_state);
    // A landing counts only while falling, so the row with speed 10 keeps its air flag although
    // the landing answer is 1.
    const bool landed = f.vy < 0 && f.landed;
    EXPECT_EQ(U8(kPlayer + 0x181), landed ? 0 : f.airborne);
    // The byte at +0x213 is cleared only on the frame that takes the air flag from 1 to 0. The
    // last row lands with the flag already 0 and must keep its 1.
    EXPECT_EQ(U8(kPlayer + 0x213), landed && f.airborne ? 0 : 1);
    // Reaction 0 stands for a row without a release, where there is no call to look up.
    if (f.reaction != 0) {
      const auto thrown = Only(addr::Opponent_EnterState20);
      EXPECT_EQ(thrown.d[0], f.reaction);
      EXPECT_EQ(thrown.d[1] & 0xFF, 1u);
      EXPECT_EQ(thrown.d[2] & 0xFF, 14u);
      EXPECT_EQ(U8(kPlayer + 0x1BE), 1);
    }
  }
}

TEST_F(M11Test, TheAirKickThrowFallsWithTheOpponentAndSlamsOnAMarkedLanding) {
  PutU8(kPlayer + 0x04, 0);
  PutU8(kPlayer + 0x1AF, 1);
  // Nonzero motion beforehand shows that the start stops the player: three words must come back as
  // 0 and the last as 64, so the fall begins from rest.
  PutMotion(100, 5, 300, 7);
  Run(guest::m11::M11_AirKickThrowStart);
  ExpectAnimation(76, 6);
  EXPECT_EQ(Only(addr::SoundCmd_PlayObjectSound).d[1], 0x017F00A9u);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{0, 0, 0, 64}));
  EXPECT_EQ(U8(kPlayer + 0x12), 1);
  EXPECT_EQ(U8(kPlayer + 0x47), 8);
  EXPECT_EQ(U8(kOpponent + 0x47), 8);
  EXPECT_EQ(U8(kPlayer + 0x255), 1);

  // Landed on an unmarked frame: no slam; not landed on a marked frame: no slam, no step.
  for (const auto& [mark, landed] : {std::pair<uint8_t, int32_t>{0, 1}, {4, 0}}) {
    PutU8(kPlayer + 0x04, 2);
    PutU8(kPlayer + 0x15, mark);
    landed_ = landed;
    Run(guest::m11::M11_AirKickThrowSlam);
    std::vector<uint32_t> expected{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding};
    // Here the animation steps before the move, while the punch throw's carry steps after it; the
    // expected order keeps the two apart.
    if (mark == 0) expected.insert(expected.begin(), addr::CurObj_StepAnimation);
    EXPECT_EQ(Called(), expected);
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
  }
  // Facing mirrors the horizontal values: facing 0 strikes at offset 22 and rebounds at -512,
  // facing 1 at -22 and 512. The side passed in D1 is the opposite of the facing, unlike in
  // M11_JumpThrowRelease, which passes the facing itself.
  for (uint8_t facing : {0, 1}) {
    SCOPED_TRACE(int(facing));
    PutU8(kPlayer + 0x04, 2);
    PutU8(kPlayer + 0x15, 4);
    PutU8(kPlayer + 0x12, facing);
    // Both bytes start at the opposite of their expected result, so the slam has to clear +0x18B
    // and set the air flag again for its rebound.
    PutU8(kPlayer + 0x18B, 1);
    PutU8(kPlayer + 0x181, 0);
    landed_ = 1;
    Run(guest::m11::M11_AirKickThrowSlam);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding,
                                               addr::Player_ApplyHitCEntry, addr::SpawnObjectType36}));
    const auto hit = Calls()[2];
    EXPECT_EQ(hit.d[0], 2u);
    EXPECT_EQ(hit.d[1] & 0xFF, facing ^ 1u);
    EXPECT_EQ(hit.d[2] & 0xFF, 11u);
    EXPECT_EQ(hit.d[3] & 0xFF, 2u);
    EXPECT_EQ(int16_t(hit.d[4]), facing ? -22 : 22);
    EXPECT_EQ(hit.d[5] & 0xFFFF, 11u);
    EXPECT_EQ(hit.d[6], 0x00AA004Fu);
    EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(facing ? 512 : -512), 0, 2048, 96}));
    EXPECT_EQ(U8(kPlayer + 0x04), 4);
    // The mark must be cleared here: M11_FallToLanding, tested below from this same sub-state 4,
    // steps the animation only when the mark is 0, so a mark left at 4 would hold it still.
    EXPECT_EQ(U8(kPlayer + 0x15), 0);
    EXPECT_EQ(U8(kPlayer + 0x18B), 0);
    EXPECT_EQ(U8(kPlayer + 0x181), 1);
    EXPECT_EQ(U8(kPlayer + 0x47), 16);
    EXPECT_EQ(U8(kOpponent + 0x47), 12);
  }
}

TEST_F(M11Test, TheFallToLandingLandsAtRestOrFalling) {
  // Speed 0 already allows the landing here; only a rising player, as at speed 5, passes over it.
  // The mark has no say in the landing, it only holds the animation: the row with mark 2 lands
  // without a step.
  const struct {
    int16_t vy;
    uint8_t mark;
    int32_t landed;
    bool lands;
  } cases[] = {{0, 0, 1, true}, {-3, 2, 1, true}, {5, 0, 1, false}, {-3, 0, 0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.vy << " " << int(c.mark) << " " << c.landed);
    PutU8(kPlayer + 0x04, 4);
    PutU8(kPlayer + 0x181, 1);
    PutU8(kPlayer + 0x15, c.mark);
    PutU16(kPlayer + 0x3E, uint16_t(c.vy));
    landed_ = c.landed;
    Run(guest::m11::M11_FallToLanding);
    EXPECT_EQ(CallsTo(addr::CurObj_StepAnimation).size(), c.mark == 0 ? 1u : 0u);
    EXPECT_EQ(U8(kPlayer + 0x04), c.lands ? 6 : 4);
    EXPECT_EQ(U8(kPlayer + 0x181), c.lands ? 0 : 1);
    EXPECT_EQ(CallsTo(addr::SoundCmd_PlayCommonSound).size(), c.lands ? 1u : 0u);
  }
  PutU8(kPlayer + 0x213, 1);
  PutU8(kPlayer + 0x255, 1);
  Run(guest::m11::M11_ThrowEnd);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_ResetMoveState});
  EXPECT_EQ(U8(kPlayer + 0x213), 0);
  EXPECT_EQ(U8(kPlayer + 0x255), 0);
}

TEST_F(M11Test, TheAirGrabTakesItsHeightGapByTheOpponentsFighter) {
  // The table is read as 16-bit entries, two to each of these words with the high half first.
  // Fighter 3 therefore takes the fourth entry, the low half of 0x00300040, which is the 0x40
  // expected in +0x86.
  PutWords(0x83A2C330u, {0x00100020, 0x00300040, 0x00500060});
  PutU8(kOpponent + 0x39D, 3);
  PutU8(kPlayer + 0x04, 0);
  PutMotion(300, 0, 200, 0);
  // Taken after the seeds, so that only the routine's own writes show. The range of 4 bytes at
  // +0x84 covers both gap words, and a change to the motion set above would fail the test.
  const auto before = Snapshot();
  Run(guest::m11::M11_AirGrabEntry);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_SetAnimation});
  ExpectAnimation(88, 0);
  EXPECT_EQ(U16(kPlayer + 0x84), 16);
  EXPECT_EQ(U16(kPlayer + 0x86), 0x40);
  ExpectOnlyWrote(before, {{kPlayer + 0x04, 1}, {kPlayer + 0x84, 4}, kRegisters});
}

// The grab's frames: the miss on landing, the height test (only while falling, at least +0x84 above 40),
// the reach test, the catch; otherwise the animation steps.
TEST_F(M11Test, TheAirGrabMissesCatchesOrFliesOn) {
  // The order of the tests matters in the second row: height and reach would both allow a catch,
  // yet the landing wins and gives the miss, with sub-state 12 and 9 for the meter. Height 55 is
  // 15 above 40, under the 16 in +0x84, so the reach is not asked; 56 is exactly 16 above and is
  // enough.
  const struct {
    int16_t vy;
    uint16_t height;
    int32_t landed, reach;
    std::vector<uint32_t> called;
    uint8_t sub_state, meter;
  } cases[] = {
      {5, 100, 1, 1, {addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}, 2, 0},
      {-5, 100, 1, 1, {addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, addr::Player_AddSuperMeter,
                       addr::Player_SetAnimation}, 12, 9},
      {-5, 55, 0, 1, {addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, addr::CurObj_StepAnimation}, 2, 0},
      {-5, 56, 0, 0, {addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, addr::Player_ReachCheckMode1,
                      addr::CurObj_StepAnimation}, 2, 0},
      {-5, 56, 0, 1, {addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, addr::Player_ReachCheckMode1,
                      addr::Player_AddSuperMeter, addr::Player_SetAnimation}, 8, 13},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "vy " << c.vy << " height " << c.height << " landed " << c.landed);
    PutU8(kPlayer + 0x04, 2);
    PutU8(kPlayer + 0x181, 1);
    PutU8(kPlayer + 0x2BF, 0);
    PutU16(kPlayer + 0x3E, uint16_t(c.vy));
    PutU16(kPlayer + 0x0C, c.height);
    PutU16(kPlayer + 0x84, 16);
    PutU16(kPlayer + 0x86, 0);
    PutU16(kOpponent + 0x0C, c.height);
    landed_ = c.landed;
    reach_ = c.reach;
    Run(guest::m11::M11_AirGrabStep);
    EXPECT_EQ(Called(), c.called);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
    if (c.meter != 0) EXPECT_EQ(Only(addr::Player_AddSuperMeter).d[0], c.meter);
    // These conditions pick out the one row that catches; the miss also adds to the meter but must
    // not be held to the grab's reach record 3.
    if (c.reach && c.called.size() == 5 && c.sub_state == 8) {
      EXPECT_EQ(CallsTo(addr::Player_ReachCheckMode1)[0].d[0], 3u);
      EXPECT_EQ(U8(kPlayer + 0x2BF), 1);
    }
    // Miss and catch alike clear the air flag; it stays set only while the grab flies on.
    EXPECT_EQ(U8(kPlayer + 0x181), c.sub_state == 2 ? 1 : 0);
  }
}

TEST_F(M11Test, TheAirGrabHeightTestAnswersWhileFallingHighEnough) {
  // With 16 in +0x84 the lowest passing height is 56. Speed 0 does not count as falling, so even
  // height 200 is refused.
  const struct {
    int16_t vy;
    uint16_t height;
    int32_t answer;
  } cases[] = {{-1, 56, 1}, {-1, 55, 0}, {0, 200, 0}, {-1, 30, 1}};  // 30 - 40 is far above as unsigned
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.vy << " " << c.height);
    PutU16(kPlayer + 0x3E, uint16_t(c.vy));
    PutU16(kPlayer + 0x0C, c.height);
    PutU16(kPlayer + 0x84, 16);
    Run(guest::m11::M11_AirGrabHeightTest);
    // The answer fills the whole of D0 and is repeated in FR, so both must agree.
    EXPECT_EQ(arc().DL(0), uint32_t(c.answer));
    EXPECT_EQ(arc().FR(), c.answer);
  }
}

// The catch's hold by the opponent's air flag, crouch byte and the height gap against +0x86.
TEST_F(M11Test, TheAirGrabCatchChoosesItsHold) {
  // An opponent in the air gives the second hold outright, even with the crouch byte set and a gap
  // of 200. On the ground it takes a crouch byte of 0 and a gap under 20: 110 - 100 = 10 passes
  // and 130 - 100 = 30 does not. A player below the opponent fails too, since 90 - 100 wraps to
  // 65526 as an unsigned word.
  const struct {
    uint8_t opponent_air, opponent_crouch;
    uint16_t player_y, opponent_y;
    bool second;
  } cases[] = {
      {1, 1, 200, 0, true},    {0, 1, 110, 100, false}, {0, 0, 110, 100, true},
      {0, 0, 130, 100, false}, {0, 0, 90, 100, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.opponent_air) << int(c.opponent_crouch) << " " << c.player_y);
    PutU8(kOpponent + 0x181, c.opponent_air);
    PutU8(kOpponentFrame + 0x12, c.opponent_crouch);
    PutU16(kPlayer + 0x0C, c.player_y);
    PutU16(kOpponent + 0x0C, c.opponent_y);
    PutU16(kPlayer + 0x86, 20);
    Run(guest::m11::M11_AirGrabCatch);
    ExpectAnimation(88, c.second ? 2 : 1);
    EXPECT_EQ(U8(kPlayer + 0x04), c.second ? 10 : 8);
    EXPECT_EQ(arc().DW(2), uint16_t(c.player_y - c.opponent_y));
  }
}

TEST_F(M11Test, TheHoldStepsKeepThePlayerAtTheOpponentUntilTheTakeOff) {
  // The two routines do the same work but advance different phase bytes. Both bytes are seeded
  // each time, so the test also catches a routine that advances the other one's byte.
  const struct {
    guest::m11::Routine* routine;
    uint32_t phase;
  } steps[] = {{guest::m11::M11_HoldThenJump, 0x04}, {guest::m11::M11_HoldThenJumpInner, 0x05}};
  for (const auto& s : steps) {
    PutU8(kPlayer + 0x04, 8);
    PutU8(kPlayer + 0x05, 0);
    PutU8(kPlayer + 0x15, 0);
    Run(s.routine);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::F13_PlaceNearOpponent}));
    for (uint8_t facing : {0, 1}) {
      SCOPED_TRACE(testing::Message() << std::hex << s.phase << " facing " << int(facing));
      PutU8(kPlayer + 0x04, 8);
      PutU8(kPlayer + 0x05, 0);
      // A marked frame ends the hold: the player is no longer placed at the opponent but takes
      // off, with the sound instead.
      PutU8(kPlayer + 0x15, 1);
      PutU8(kPlayer + 0x12, facing);
      Run(s.routine);
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::SoundCmd_PlayObjectSound}));
      EXPECT_EQ(Calls()[1].d[1], 0x017F00A9u);
      EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(facing ? -256 : 256), 0, 1024, 112}));
      EXPECT_EQ(U8(kPlayer + 0x04), s.phase == 0x04 ? 10 : 8);
      EXPECT_EQ(U8(kPlayer + 0x05), s.phase == 0x05 ? 2 : 0);
    }
  }
}

// The release advances +0x05 from 2 to 4 in the same call that strikes, which is what keeps the
// hit from being applied again on the next frame. Offset and hop are mirrored by the facing: -56
// and 512 for facing 0, 56 and -512 for facing 1.
TEST_F(M11Test, TheJumpThrowReleaseStrikesOnceAndHops) {
  for (uint8_t facing : {0, 1}) {
    SCOPED_TRACE(int(facing));
    PutU8(kPlayer + 0x05, 2);
    PutU8(kPlayer + 0x12, facing);
    Run(guest::m11::M11_JumpThrowRelease);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ApplyHitCEntry, addr::SpawnObjectType36}));
    const auto hit = Calls()[0];
    EXPECT_EQ(hit.d[0], 4u);
    EXPECT_EQ(hit.d[1] & 0xFF, facing);
    EXPECT_EQ(hit.d[2] & 0xFF, 139u);
    EXPECT_EQ(hit.d[3] & 0xFF, 2u);
    EXPECT_EQ(int16_t(hit.d[4]), facing ? 56 : -56);
    EXPECT_EQ(hit.d[5] & 0xFFFF, 4u);
    EXPECT_EQ(hit.d[6], 0x01180050u);
    EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(facing ? -512 : 512), 0, 1280, 60}));
    EXPECT_EQ(U8(kPlayer + 0x05), 4);
    EXPECT_EQ(U8(kPlayer + 0x47), 16);
    EXPECT_EQ(U8(kOpponent + 0x47), 16);
  }
}

TEST_F(M11Test, TheAirStepToLandingEntersTheLandingState) {
  // The mark moves the animation step: on a marked frame it comes before the move, with the word
  // at +0x18 cut from 5 to 1, and on an unmarked one it comes last. In the third row speed 4 is
  // rising, so the landing check is skipped and the landing state is not entered.
  const struct {
    uint8_t mark;
    int16_t vy;
    int32_t landed;
    std::vector<uint32_t> called;
  } cases[] = {
      {0, -1, 0, {addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, addr::CurObj_StepAnimation}},
      {1, -1, 1,
       {addr::CurObj_StepAnimation, addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding,
        addr::Player_EnterState4Sub4}},
      {0, 4, 1, {addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.mark) << " " << c.vy << " " << c.landed);
    PutU8(kPlayer + 0x15, c.mark);
    PutU16(kPlayer + 0x3E, uint16_t(c.vy));
    PutU16(kPlayer + 0x18, 5);
    landed_ = c.landed;
    Run(guest::m11::M11_AirStepToLanding);
    EXPECT_EQ(Called(), c.called);
    EXPECT_EQ(U16(kPlayer + 0x18), c.mark ? 1 : 5);
  }
}

}  // namespace
}  // namespace attacks_m11_air_test
