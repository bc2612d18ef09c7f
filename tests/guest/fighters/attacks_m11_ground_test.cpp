// Module 11's ground attacks and standing throws on a synthetic player: each attack's near or far choice
// by the distance, the light restarts, the throw attempt of the medium and heavy attacks (caught, missed,
// not tried), the attacks by strength, the two throw starts and the punch throw's release.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/attacks_m11_fixture.h"

namespace attacks_m11_ground_test {
namespace {

namespace addr = guest::addr;
using attacks_m11::M11Test;

using guest::m11::Routine;

// The standing attacks by distance, the throw flag clear: animation, sub-index, sound and flags.
TEST_F(M11Test, TheStandingAttacksPickNearOrFarByTheDistance) {
  // Each attack's rows sit on either side of its limit: 20 for the light and medium punch, 32 for
  // the heavy punch, 8 for the light kick, 24 for the other kicks. Near takes an even sub-index
  // and far the odd one after it. The rows with 0xFFF0 pin the comparison as unsigned, because
  // read as a signed word it would be -16 and count as near.
  const struct {
    Routine* routine;
    uint16_t distance;
    uint32_t animation;
    uint8_t sub_index;
    uint32_t sound;
    uint8_t flags;  // +0x81 and +0x83
  } cases[] = {
      {guest::m11::M11_StandPunchLightEntry, 19, 66, 0, 0, 1},
      {guest::m11::M11_StandPunchLightEntry, 20, 66, 1, 0, 1},
      {guest::m11::M11_StandPunchLightEntry, 0xFFF0, 66, 1, 0, 1},
      {guest::m11::M11_StandKickLightEntry, 7, 68, 0, 0, 1},
      {guest::m11::M11_StandKickLightEntry, 8, 68, 1, 0, 1},
      {guest::m11::M11_StandPunchMediumEntry, 19, 66, 2, 1, 0},
      {guest::m11::M11_StandPunchMediumEntry, 20, 66, 3, 1, 0},
      {guest::m11::M11_StandPunchHeavyEntry, 31, 66, 4, 2, 0},
      {guest::m11::M11_StandPunchHeavyEntry, 32, 66, 5, 2, 0},
      {guest::m11::M11_StandKickMediumEntry, 23, 68, 2, 1, 0},
      {guest::m11::M11_StandKickMediumEntry, 24, 68, 3, 1, 0},
      {guest::m11::M11_StandKickHeavyEntry, 23, 68, 4, 2, 0},
      {guest::m11::M11_StandKickHeavyEntry, 0xFFF0, 68, 5, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "animation " << c.animation << " distance " << c.distance);
    PutU8(kPlayer + 0x04, 0);
    // With +0x146 clear no reach test is made, which is why the call list below can be just the
    // animation and the sound.
    PutU8(kPlayer + 0x146, 0);
    PutU16(kPlayer + 0x182, c.distance);
    // 0x55 is neither of the values the entries store, so a flag that was not written at all fails
    // the checks for 0 as well as those for 1.
    PutU8(kPlayer + 0x81, 0x55);
    PutU8(kPlayer + 0x83, 0x55);
    Run(c.routine);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::SoundCmd_PlayStrengthSound}));
    ExpectAnimation(c.animation, c.sub_index);
    // The sound argument follows the button strength, 0 light, 1 medium and 2 heavy, and does not
    // change with the distance.
    EXPECT_EQ(Calls()[1].d[0] & 0xFF, c.sound);
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
    EXPECT_EQ(U8(kPlayer + 0x180), c.sub_index);
    EXPECT_EQ(U8(kPlayer + 0x81), c.flags);
    EXPECT_EQ(U8(kPlayer + 0x83), c.flags);
  }
}

// The light kick leaves 0 in +0x82 for the near kick and 1 for the far one. The light kick restart
// reads that byte to choose its animation, so the two must agree on its meaning.
TEST_F(M11Test, TheLightKickKeepsItsVariant) {
  for (uint16_t distance : {7, 8}) {
    PutU16(kPlayer + 0x182, distance);
    Run(guest::m11::M11_StandKickLightEntry);
    EXPECT_EQ(U8(kPlayer + 0x82), distance < 8 ? 0 : 1);
  }
}

// The light punch restart: +0x04 set to 2, the animation started on its second frame, +0x81 and +0x83 kept.
TEST_F(M11Test, TheLightPunchRestartStartsOnTheSecondFrame) {
  for (uint16_t distance : {19, 20}) {
    SCOPED_TRACE(distance);
    PutU8(kPlayer + 0x04, 6);
    PutU8(kPlayer + 0x81, 0x55);
    PutU16(kPlayer + 0x182, distance);
    // The 9 is a planted value: the restart has to replace it with 1 along with its extra
    // animation step, and a restart from the first frame would leave it alone.
    PutU16(kPlayer + 0x18, 9);
    const auto before = Snapshot();
    Run(guest::m11::M11_StandPunchLightRestart);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::CurObj_StepAnimation,
                                               addr::SoundCmd_PlayStrengthSound}));
    ExpectAnimation(66, distance < 20 ? 0 : 1);
    EXPECT_EQ(U16(kPlayer + 0x18), 1);
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
    EXPECT_EQ(Calls()[2].d[0], 0u);
    // The list of permitted writes leaves out +0x81 and +0x83, so this check is what proves that
    // they are kept. The sub-index byte +0x180 is listed, since the near or far choice is made
    // afresh.
    ExpectOnlyWrote(before, {{kPlayer + 0x04, 1}, {kPlayer + 0x18, 2}, {kPlayer + 0x180, 1}, kRegisters});
  }
}

// The light kick restart by distance and the variant of the kick before it.
TEST_F(M11Test, TheLightKickRestartFollowsThePreviousKick) {
  // Only near after near starts on the second frame. Far after far has a sub-index of its own, 7,
  // and a change of distance plays the ordinary near (0) or far (1) kick from its first frame.
  const struct {
    uint16_t distance;
    uint8_t previous;
    uint8_t sub_index;
    bool second_frame;
  } cases[] = {{7, 0, 0, true}, {7, 1, 0, false}, {8, 1, 7, false}, {8, 0, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.distance << " after " << int(c.previous));
    PutU8(kPlayer + 0x04, 8);
    PutU8(kPlayer + 0x81, 0);
    PutU8(kPlayer + 0x82, c.previous);
    PutU16(kPlayer + 0x182, c.distance);
    PutU16(kPlayer + 0x18, 9);
    Run(guest::m11::M11_StandKickLightRestart);
    ExpectAnimation(68, c.sub_index);
    EXPECT_EQ(CallsTo(addr::CurObj_StepAnimation).size(), c.second_frame ? 1u : 0u);
    EXPECT_EQ(U16(kPlayer + 0x18), c.second_frame ? 1 : 9);
    // The variant is stored by distance and not by sub-index: a far kick after a far kick plays 7
    // and puts 7 in +0x180, but +0x82 still gets 1, so the next restart sees a far kick again.
    EXPECT_EQ(U8(kPlayer + 0x82), c.distance < 8 ? 0 : 1);
    EXPECT_EQ(U8(kPlayer + 0x180), c.sub_index);
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
    // The kick restart sets +0x81 itself, where the punch restart leaves the byte as it finds it.
    EXPECT_EQ(U8(kPlayer + 0x81), 1);
    EXPECT_EQ(Only(addr::SoundCmd_PlayStrengthSound).d[0] & 0xFF, 0u);
  }
}

// The throw attempt of the medium and heavy attacks: caught, the throw starts at +0x04 = 6 without a sound
// and with the facing from +0x1AF; missed, the attack by distance; the flag clear, no reach test.
TEST_F(M11Test, TheThrowCapableAttacksTryTheirThrowFirst) {
  // The punches pass 0 to the reach test and the kicks 4. With +0x1AF at 1 a caught punch throw
  // turns the player to the opposite value, 0, while a caught kick throw takes the 1 unchanged.
  const struct {
    Routine* routine;
    uint32_t reach;
    uint32_t animation;
    uint8_t caught_facing;  // +0x1AF is 1
  } cases[] = {
      {guest::m11::M11_StandPunchMediumEntry, 0, 66, 0},
      {guest::m11::M11_StandPunchHeavyEntry, 0, 66, 0},
      {guest::m11::M11_StandKickMediumEntry, 4, 68, 1},
      {guest::m11::M11_StandKickHeavyEntry, 4, 68, 1},
  };
  for (const auto& c : cases) {
    for (int32_t caught : {1, 0}) {
      SCOPED_TRACE(testing::Message() << "animation " << c.animation << " caught " << caught);
      PutU8(kPlayer + 0x04, 0);
      PutU8(kPlayer + 0x146, 1);
      PutU8(kPlayer + 0x1AF, 1);
      PutU8(kPlayer + 0x12, 0x55);
      PutU8(kPlayer + 0x81, 0x55);
      // A distance of 100 lies beyond every near limit, so a missed attempt ends in the far
      // attack.
      PutU16(kPlayer + 0x182, 100);
      reach_ = caught;
      Run(c.routine);
      EXPECT_EQ(Only(addr::Player_GrabReachCheck).d[0], c.reach);
      // The catch leads straight to the throw's value 6 in +0x04. None of the ordinary attack's
      // work is done then, so there is no strength sound and +0x81 keeps its 0x55.
      EXPECT_EQ(U8(kPlayer + 0x04), caught ? 6 : 2);
      EXPECT_EQ(CallsTo(addr::SoundCmd_PlayStrengthSound).size(), caught ? 0u : 1u);
      EXPECT_EQ(U8(kPlayer + 0x81), caught ? 0x55 : 0);
      EXPECT_EQ(U8(kPlayer + 0x12), caught ? c.caught_facing : 0x55);
      // After a miss the animation is compared with whatever sub-index the attack left in +0x180,
      // so this line checks that the two agree. The limits themselves belong to the distance test
      // above.
      ExpectAnimation(c.animation, caught ? 6 : U8(kPlayer + 0x180));
      if (caught) EXPECT_EQ(U8(kPlayer + 0x180), 6);
    }
  }
  // The check is on the call itself and not on its answer: with the flag clear the reach test must
  // not be reached at all.
  PutU8(kPlayer + 0x146, 0);
  Run(guest::m11::M11_StandKickHeavyEntry);
  EXPECT_TRUE(CallsTo(addr::Player_GrabReachCheck).empty());
}

TEST_F(M11Test, TheAttacksByStrengthTakeTheirAnimationByKind) {
  const struct {
    uint8_t kind, strength;
    uint32_t animation;
    uint8_t flag_a, flag_b;
  } cases[] = {{0, 0, 70, 0, 1}, {0, 2, 70, 0x55, 0x55}, {2, 4, 72, 0x55, 0x55}, {2, 0, 72, 0, 1}};
  // Only strength 0 writes the two flags, and it gives them different values, +0x81 = 0 and +0x83
  // = 1, unlike the standing light attacks, which set both to 1. Strengths 2 and 4 leave the
  // planted 0x55 in place.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.kind) << "/" << int(c.strength));
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x186, c.kind);
    PutU8(kPlayer + 0x187, c.strength);
    PutU8(kPlayer + 0x81, 0x55);
    PutU8(kPlayer + 0x83, 0x55);
    Run(guest::m11::M11_StrengthAttackEntry);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayStrengthSound, addr::Player_SetAnimation}));
    // The strength byte counts in twos, so 0, 2 and 4 are halved to 0, 1 and 2, and the same
    // number serves as sound argument and sub-index. The sound is asked for before the animation
    // here, the reverse of the standing attacks.
    EXPECT_EQ(Calls()[0].d[0], uint32_t(c.strength / 2));
    ExpectAnimation(c.animation, c.strength / 2);
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
    EXPECT_EQ(U8(kPlayer + 0x81), c.flag_a);
    EXPECT_EQ(U8(kPlayer + 0x83), c.flag_b);
  }
}

// The punch throw: stepped (with the frame's shift) until its marked frame, which releases the opponent.
TEST_F(M11Test, ThePunchThrowReleasesOnItsMarkedFrame) {
  PutU8(kPlayer + 0x04, 6);
  PutU16(kPlayer + 0x14, 0x0000);
  Run(guest::m11::M11_PunchThrowStep);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::F13_ApplyFrameStep}));
  EXPECT_EQ(U8(kPlayer + 0x04), 6);
  for (uint8_t facing : {0, 1}) {
    SCOPED_TRACE(int(facing));
    PutU8(kPlayer + 0x04, 6);
    PutU8(kPlayer + 0x12, facing);
    // A low byte other than 0 marks the frame. On it the routine neither steps the animation nor
    // applies the frame's shift, it only releases, so the two expected call lists have nothing in
    // common.
    PutU16(kPlayer + 0x14, 0x0003);
    const auto before = Snapshot();
    Run(guest::m11::M11_PunchThrowStep);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ApplyHitCEntry, addr::SpawnObjectType36}));
    const auto hit = Calls()[0];
    EXPECT_EQ(hit.d[0], 2u);
    EXPECT_EQ(hit.d[1] & 0xFF, facing);
    EXPECT_EQ(hit.d[2] & 0xFF, 11u);
    EXPECT_EQ(hit.d[3] & 0xFF, 2u);
    // The sideways offset is mirrored with the facing, 50 for facing 1 and -50 for facing 0. It
    // travels in the low word of the register, hence the signed cast.
    EXPECT_EQ(int16_t(hit.d[4]), facing ? 50 : -50);
    EXPECT_EQ(hit.d[5] & 0xFFFF, 8u);
    EXPECT_EQ(hit.d[6], 0x01180050u);
    EXPECT_EQ(U8(kPlayer + 0x04), 8);
    // Both fighters get the same 12 in +0x47, the byte the attack state counts down as its freeze,
    // so they are held for equally long.
    EXPECT_EQ(U8(kPlayer + 0x47), 12);
    EXPECT_EQ(U8(kOpponent + 0x47), 12);
    ExpectOnlyWrote(before, {{kPlayer + 0x04, 1}, {kPlayer + 0x47, 1}, {kOpponent + 0x47, 1}, kRegisters});
  }
}

TEST_F(M11Test, TheThrowStartsTurnByTheThrowSide) {
  for (uint8_t side : {0, 1}) {
    PutU8(kPlayer + 0x1AF, side);
    PutU8(kPlayer + 0x04, 4);
    // 6 is the sub-index a caught throw leaves in +0x180. The punch throw then faces opposite to
    // the side in +0x1AF, and the kick throw faces the side itself.
    PutU8(kPlayer + 0x180, 6);
    Run(guest::m11::M11_PunchThrowStart);
    ExpectAnimation(66, 6);
    EXPECT_EQ(U8(kPlayer + 0x12), side ^ 1);
    EXPECT_EQ(U8(kPlayer + 0x04), 6);
    // The punch throw's start has just left 6 here, so without this reset the kick throw's own
    // write of 6 would go unnoticed.
    PutU8(kPlayer + 0x04, 4);
    Run(guest::m11::M11_KickThrowStart);
    ExpectAnimation(68, 6);
    EXPECT_EQ(U8(kPlayer + 0x12), side);
    EXPECT_EQ(U8(kPlayer + 0x04), 6);
    EXPECT_TRUE(CallsTo(addr::SoundCmd_PlayStrengthSound).empty());
  }
}

}  // namespace
}  // namespace attacks_m11_ground_test
