// Module 12's normal attacks, jump attacks and hold throws on a synthetic player and synthetic hold records:
// each attack's sub-index by distance, throw flag and sideways motion, the close moves of the throw attempt,
// and the hold from its start to its release, hits and end.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/attacks_m12_fixture.h"

namespace attacks_m12_attacks_test {
namespace {

namespace addr = guest::addr;
using attacks_m12::M12Test;

namespace m12 = guest::m12;

// The standing attacks without a caught throw: sub-index by distance (the light punch by the throw flag),
// animation and strength sound.
TEST_F(M12Test, TheStandingAttacksPickTheirSubIndex) {
  // Neighbouring distances on either side of a change pin the cutoffs: the heavy punch gives
  // sub-index 4 at 39 and 5 at 40, the heavy kick 4 at 71 and 5 at 72. The light punch stays at
  // distance 0, so its two rows differ by the throw flag alone.
  const struct {
    m12::Routine* routine;
    uint8_t throw_flag;
    uint16_t distance;
    uint32_t animation;
    uint8_t sub_index;
    uint32_t sound;
    bool reach_tested;
  } cases[] = {
      {m12::M12_PunchLight, 0, 0, 66, 1, 0, false},    {m12::M12_PunchLight, 1, 0, 66, 0, 0, false},
      {m12::M12_PunchMedium, 0, 47, 66, 2, 1, false},  {m12::M12_PunchMedium, 1, 48, 66, 3, 1, true},
      {m12::M12_PunchHeavy, 0, 39, 66, 4, 2, false},   {m12::M12_PunchHeavy, 0, 40, 66, 5, 2, false},
      {m12::M12_KickLight, 1, 39, 68, 0, 0, false},    {m12::M12_KickLight, 0, 40, 68, 1, 0, false},
      {m12::M12_KickMedium, 0, 39, 68, 2, 1, false},   {m12::M12_KickMedium, 1, 40, 68, 3, 1, false},
      {m12::M12_KickHeavy, 1, 71, 68, 4, 2, true},     {m12::M12_KickHeavy, 0, 72, 68, 5, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "animation " << c.animation << " flag " << int(c.throw_flag) << " distance "
                                    << c.distance);
    // Cleared for each row, because the routine leaves 2 here and the previous row's 2 would
    // otherwise satisfy the check below.
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x146, c.throw_flag);
    PutU16(kPlayer + 0x182, c.distance);
    // The reach test fails, so even the rows that try a throw fall through to the ordinary attack.
    reach_ = 0;
    Run(c.routine);
    std::vector<uint32_t> expected{addr::Player_SetAnimation, addr::SoundCmd_PlayStrengthSound};
    // The reach test has to come before the animation, since its answer decides between the close
    // move and the ordinary attack.
    if (c.reach_tested) expected.insert(expected.begin(), addr::GorrathFixMoveHelperHook);
    EXPECT_EQ(Called(), expected);
    ExpectAnimation(c.animation, c.sub_index);
    EXPECT_EQ(Only(addr::SoundCmd_PlayStrengthSound).d[0], c.sound);
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
    EXPECT_EQ(U8(kPlayer + 0x180), c.sub_index);
  }
}

// A caught throw attempt: no sound, +0x04 = 6, the close entry or the hold with its sub-index.
TEST_F(M12Test, TheThrowAttemptsStartTheirCloseMoves) {
  // The first half-word is the hold length, here 1. The starting routine also runs the hold's
  // first frame, so the count reaches 0 and the release happens within the same Run.
  PutWords(0x83A2C63Cu, {0x00010000, 0, 0, 0, 0});
  PutWords(0x83A2C650u, {0x00010000, 0, 0, 0, 0});
  const struct {
    m12::Routine* routine;
    uint8_t kind;
    uint32_t reach, animation;
    uint8_t sub_index;
    bool hold;
  } cases[] = {
      {m12::M12_PunchMedium, 0, 0, 66, 6, false},
      {m12::M12_PunchHeavy, 0, 1, 66, 7, true},
      {m12::M12_KickHeavy, 2, 2, 68, 6, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "reach " << c.reach);
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x146, 1);
    PutU8(kPlayer + 0x186, c.kind);
    // Together with the throw flag set above, a successful reach turns the attack into its close
    // move.
    reach_ = 1;
    escaped_ = 0;
    Run(c.routine);
    EXPECT_EQ(CallsTo(addr::GorrathFixMoveHelperHook)[0].d[0], c.reach);
    EXPECT_TRUE(CallsTo(addr::SoundCmd_PlayStrengthSound).empty());
    // Index 0 is the attack's own animation. The punch hold sets a second one when it releases, so
    // a check for a single call would fail here.
    EXPECT_EQ(CallsTo(addr::Player_SetAnimation)[0].d[1], c.animation);
    EXPECT_EQ(CallsTo(addr::Player_SetAnimation)[0].d[0] & 0xFF, c.sub_index);
    // The release animation's sub-index 8 is not stored: after the punch hold has released, this
    // byte still reads 7.
    EXPECT_EQ(U8(kPlayer + 0x180), c.sub_index);
    // A hold of length 1 releases on its first frame: the punch to +0x04 = 8, the kick by reset.
    if (!c.hold) {
      EXPECT_EQ(U8(kPlayer + 0x04), 6);
    } else if (c.kind == 0) {
      EXPECT_EQ(U8(kPlayer + 0x04), 8);
      EXPECT_EQ(CallsTo(addr::Player_SetAnimation)[1].d[0] & 0xFF, 8u);
    } else {
      EXPECT_EQ(U8(kPlayer + 0x04), 6);
      EXPECT_EQ(CallsTo(addr::CurObj_ResetByFrameFlag).size(), 1u);
    }
  }
}

TEST_F(M12Test, TheJumpAttacksPickTheirSubIndexBySidewaysMotion) {
  // The -9 row shows that motion to either side counts. While moving, the throw flag splits the
  // heavy punch: 6 with it set, 5 with it clear.
  const struct {
    m12::Routine* routine;
    int16_t vx;
    uint8_t throw_flag;
    uint8_t sub_index;
    uint32_t sound;
  } cases[] = {
      {m12::M12_JumpPunchLight, 0, 1, 0, 0},  {m12::M12_JumpPunchLight, 9, 1, 3, 0},
      {m12::M12_JumpPunchMedium, 0, 1, 1, 1}, {m12::M12_JumpPunchMedium, -9, 1, 4, 1},
      {m12::M12_JumpPunchMedium, 9, 0, 7, 1}, {m12::M12_JumpPunchHeavy, 0, 0, 2, 2},
      {m12::M12_JumpPunchHeavy, 9, 1, 6, 2},  {m12::M12_JumpPunchHeavy, 9, 0, 5, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "vx " << c.vx << " flag " << int(c.throw_flag) << " sound " << c.sound);
    // Seeded with 6 and expected to stay 6: unlike the standing attacks, the jump attacks leave
    // the sub-state alone.
    PutU8(kPlayer + 0x04, 6);
    PutU16(kPlayer + 0x3C, uint16_t(c.vx));
    PutU8(kPlayer + 0x146, c.throw_flag);
    Run(c.routine);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::SoundCmd_PlayStrengthSound}));
    ExpectAnimation(74, c.sub_index);
    EXPECT_EQ(U8(kPlayer + 0x180), c.sub_index);
    // The sound number must still be in D0 when the routine returns, not just when the sound call
    // is made.
    EXPECT_EQ(arc().DL(0), c.sound);
    EXPECT_EQ(U8(kPlayer + 0x04), 6);
  }
  // The kick plays its sound before setting the animation, the reverse of the punches. Sideways
  // motion changes the animation's sub-index from 2 to 5, but +0x180 keeps 2 either way, and D0
  // and FR return as 0.
  for (int16_t vx : {0, 9}) {
    PutU8(kPlayer + 0x187, 4);
    PutU16(kPlayer + 0x3C, uint16_t(vx));
    Run(m12::M12_JumpKick);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayStrengthSound, addr::Player_SetAnimation}));
    EXPECT_EQ(Calls()[0].d[0], 2u);
    ExpectAnimation(76, vx ? 5 : 2);
    EXPECT_EQ(U8(kPlayer + 0x180), 2);
    EXPECT_EQ(arc().DL(0), 0u);
    EXPECT_EQ(arc().FR(), 0);
  }
}

class M12HoldTest : public M12Test {
 protected:
  void SetUp() override {
    M12Test::SetUp();
    // Length, player timer, opponent timer, unused, D2, D3, D4, D5, D6: punch then kick.
    PutWords(0x83A2C63Cu, {0x00050011, 0x00220000, 0x000B0002, 0x0010FFF8, 0x01110061});
    // The offsets are signed half-words: 0xFFF0 in D4 is -16, and the punch's 0xFFF8 in D5 is -8.
    // The two records differ in every field used, so reading the wrong one shows up.
    PutWords(0x83A2C650u, {0x01000033, 0x00440000, 0x000C0003, 0xFFF00008, 0x01120062});
  }
};

TEST_F(M12HoldTest, TheHoldStartsWithItsRecordAndRunsItsFirstFrame) {
  for (uint8_t kind : {0, 2}) {
    SCOPED_TRACE(int(kind));
    PutU8(kPlayer + 0x04, 4);
    PutU8(kPlayer + 0x186, kind);
    // The start takes its animation sub-index from this byte, which the attack routine stored
    // beforehand.
    PutU8(kPlayer + 0x180, 7);
    // With no mark on the first frame, no held hit appears among the expected calls.
    PutU8(kPlayer + 0x15, 0);
    escaped_ = 0;
    Run(m12::M12_HoldThrowStart);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::Opponent_SetRandomTimer,
                                               addr::CurObj_SetRandomTimer, addr::Opponent_CountDownWord7C,
                                               addr::CurObj_CountDownWord7C, addr::CurObj_StepAnimation}));
    ExpectAnimation(kind ? 68 : 66, 7);
    // The record's address is kept here for the later frames; the step reads its hit values
    // through it.
    EXPECT_EQ(U32(kPlayer + 0x80), kind ? 0x83A2C650u : 0x83A2C63Cu);
    EXPECT_EQ(Calls()[1].d[0] & 0xFFFF, kind ? 0x44u : 0x22u);
    EXPECT_EQ(Calls()[2].d[1] & 0xFFFF, kind ? 0x33u : 0x11u);
    EXPECT_EQ(Calls()[2].d[0] & 0xFFFF, 12u);
    // The hold time: the record's low byte, less the first frame (a low byte of 0 runs 256 frames).
    EXPECT_EQ(U8(kPlayer + 0x1A), kind ? 255 : 4);
    EXPECT_EQ(U8(kPlayer + 0x04), 6);
  }
}

TEST_F(M12HoldTest, TheHoldHitsOnMarkedFramesUntilItsRelease) {
  // The order of the checks shows in the call lists. A time of 1 runs out before either countdown
  // is called, while an escape ends the hold right after the opponent's countdown, before the
  // player's.
  const struct {
    uint8_t kind, time, mark, facing;
    int32_t escaped, paced, knocked_out;
    std::vector<uint32_t> called;
    uint8_t sub_state;
  } cases[] = {
      // Hold on: a marked frame's hit, the punch's sound, the step.
      {0, 5, 3, 1, 0, 0, 0,
       {addr::Opponent_CountDownWord7C, addr::CurObj_CountDownWord7C, addr::Player_ApplyHeldHit,
        addr::SoundCmd_PlayObjectSound, addr::CurObj_StepAnimation},
       6},
      {2, 5, 3, 0, 0, 1, 0,
       {addr::Opponent_CountDownWord7C, addr::CurObj_CountDownWord7C, addr::Player_ApplyHeldHit,
        addr::CurObj_StepAnimation},
       6},
      {0, 5, 0, 0, 0, 0, 0, {addr::Opponent_CountDownWord7C, addr::CurObj_CountDownWord7C, addr::CurObj_StepAnimation},
       6},
      // A knock-out hit resets.
      {0, 5, 3, 0, 0, 0, 1,
       {addr::Opponent_CountDownWord7C, addr::CurObj_CountDownWord7C, addr::Player_ApplyHeldHit,
        addr::CurObj_ResetByFrameFlag},
       6},
      // The release: by the time running out or the opponent's escape.
      {0, 1, 3, 0, 0, 0, 0, {addr::Player_SetAnimation}, 8},
      {0, 5, 3, 0, 1, 0, 0, {addr::Opponent_CountDownWord7C, addr::Player_SetAnimation}, 8},
      {2, 1, 3, 1, 0, 0, 0, {addr::Opponent_EnterHeldState, addr::CurObj_ResetByFrameFlag}, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " time " << int(c.time) << " mark " << int(c.mark)
                                    << " escaped " << c.escaped << " knocked out " << c.knocked_out);
    PutU8(kPlayer + 0x04, 6);
    PutU8(kPlayer + 0x186, c.kind);
    PutU8(kPlayer + 0x1A, c.time);
    PutU8(kPlayer + 0x15, c.mark);
    PutU8(kPlayer + 0x12, c.facing);
    // A seed of 9 tells the two outcomes apart: a paced frame overwrites it with 1, any other
    // leaves it.
    PutU16(kPlayer + 0x18, 9);
    // The step runs here without the start, so the test supplies the record pointer itself.
    PutU32(kPlayer + 0x80, c.kind ? 0x83A2C650u : 0x83A2C63Cu);
    escaped_ = c.escaped;
    paced_ = c.paced;
    knocked_out_ = c.knocked_out;
    Run(m12::M12_HoldThrowStep);
    EXPECT_EQ(Called(), c.called);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
    EXPECT_EQ(U16(kPlayer + 0x18), c.paced ? 1 : 9);
    if (!CallsTo(addr::Player_ApplyHeldHit).empty()) {
      const auto hit = Only(addr::Player_ApplyHeldHit);
      EXPECT_EQ(hit.d[2] & 0xFFFF, c.kind ? 0x0Cu : 0x0Bu);
      EXPECT_EQ(hit.d[3] & 0xFFFF, c.kind ? 3u : 2u);
      const int16_t x = c.kind ? -16 : 16;
      // Facing 1 negates the sideways offset, so the punch's 16 becomes -16. The D5 offset is
      // passed on unmirrored.
      EXPECT_EQ(int16_t(hit.d[4]), c.facing == 1 ? -x : x);
      EXPECT_EQ(hit.d[5] & 0xFFFF, c.kind ? 8u : 0xFFF8u);
      EXPECT_EQ(hit.d[6], c.kind ? 0x01120062u : 0x01110061u);
      // The hit consumes its mark, even when it knocks out; otherwise the same mark would hit
      // again on the next frame.
      EXPECT_EQ(U8(kPlayer + 0x15), 0);
    }
    if (c.sub_state == 8) ExpectAnimation(66, 8);
    // The knock-out row is also a punch but has no sound, because the reset ends the frame first.
    if (!CallsTo(addr::SoundCmd_PlayObjectSound).empty()) {
      EXPECT_EQ(Only(addr::SoundCmd_PlayObjectSound).d[1], 0x0172009Cu);
    }
    if (!CallsTo(addr::Opponent_EnterHeldState).empty()) {
      // The kick's release hands the player's facing to the opponent; its row uses 1, so a
      // register left at 0 would fail.
      EXPECT_EQ(Only(addr::Opponent_EnterHeldState).d[1] & 0xFF, c.facing);
    }
  }
}

}  // namespace
}  // namespace attacks_m12_attacks_test
