// Module 7's switches of range M6, its air-attack entry with the air grab, and its ground attack starts
// with their throws and follow-up steps, on a synthetic player record and synthetic jump tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/attacks_m6_fixture.h"

namespace m6 {
namespace {

// Exercises the M6 switches and attack starts by putting selector bytes and jump tables, running
// one guest routine and checking the recorded service calls, the player's bytes and the answer
// registers. Some tests put recording handlers into the tables, while others link the real
// switches and starts, so that a single call runs from the kind down to the animation. The
// services are stubs whose answers come from fixture members read at call time, so storing to
// reach_ or guard_ steers the next call. The starts read the animation words put by SetUp, and
// NewAttack resets the sub-state to 0, which a start itself moves on.
class M6Module7Test : public M6AttackTest {
 protected:
  void SetUp() override {
    M6AttackTest::SetUp();
    // The standing and crouching animation numbers of the posture and kind.
    PutU16(0x83A2B788u, 0x40);
    // The word is found at 2 * posture + kind: posture 0 with kind 2 reads offset 2 and gets 0x42,
    // posture 2 with kind 0 reads offset 4 and gets 0x44.
    PutU16(0x83A2B78Au, 0x42);
    PutU16(0x83A2B78Cu, 0x44);
    PutU16(0x83A2B78Eu, 0x46);
  }
  // The start of the attack state for a new attack.
  void NewAttack(uint8_t posture, uint8_t kind, uint8_t strength, uint16_t distance) {
    // The sub-state switches reach the starts through entry 0, and a start leaves 2 or more here,
    // so a case that skipped this would run a later step instead.
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x188, posture);
    PutU8(kPlayer + 0x186, kind);
    PutU8(kPlayer + 0x187, strength);
    PutU16(kPlayer + 0x182, distance);
  }
};

TEST_F(M6Module7Test, TheSwitchesOfTheRangeReadTheirOwnTables) {
  // The outside value is the first whose entry lies beyond the table's extent. For
  // M6_SubStateSwitchB, 8 gives 0x83A2B820 + 16 = 0x83A2B830, the table that the air-attack entry
  // reads.
  const struct {
    uint32_t sw, table, field;
    uint8_t value, outside;
  } cases[] = {
      {addr::M6_StrengthSwitchE, 0x83A2B7F8u, 0x187, 4, 6},   {addr::M6_SubStateSwitchA, 0x83A2B810u, 0x04, 6, 8},
      {addr::M6_SubStateSwitchB, 0x83A2B820u, 0x04, 2, 8},    {addr::M6_KindSwitchD, 0x83A2B838u, 0x186, 2, 4},
      {addr::M6_SubStateSwitchC, 0x83A2B840u, 0x04, 20, 22},  {addr::M6_SubStateSwitchD, 0x83A2B86Cu, 0x04, 2, 4},
      {addr::M6_SubStateSwitchE, 0x83A2B874u, 0x04, 4, 6},    {addr::M6_StepSwitchA, 0x83A2B880u, 0x05, 16, 18},
      {addr::M6_SubStateSwitchF, 0x83A2B8A4u, 0x04, 2, 4},    {addr::M6_SubStateSwitchG, 0x83A2B8ACu, 0x04, 18, 20},
      {addr::M6_SubStateSwitchH, 0x83A2B8D4u, 0x04, 0, 4},    {addr::M6_SubStateSwitchI, 0x83A2B8DCu, 0x04, 12, 14},
      {addr::M6_SubStateSwitchJ, 0x83A2B8F8u, 0x04, 8, 10},   {addr::M6_SubStateSwitchK, 0x83A2B90Cu, 0x04, 2, 4},
      {addr::M6_SubStateSwitchL, 0x83A2B914u, 0x04, 8, 10},   {addr::M6_SubStateSwitchM, 0x83A2B928u, 0x04, 6, 10},
      {addr::M6_SubStateSwitchN, 0x83A2B93Cu, 0x04, 2, 4},    {addr::M6_SubStateSwitchO, 0x83A2B94Cu, 0x04, 20, 22},
      {addr::M6_StrengthSwitchG, 0x83A2B978u, 0x187, 2, 6},   {addr::M6_StrengthSwitchH, 0x83A2B984u, 0x187, 4, 6},
      {addr::M6_AltSubStateSwitch, 0x83A2B990u, 0x04, 12, 14}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.sw << " value " << int(c.value));
    const uint32_t handler = Handler(uint32_t(&c - cases));
    // Selector values are even and entries take 4 bytes, so twice the value is the byte offset:
    // value 20 reads table + 40, the eleventh entry.
    PutU32(c.table + 2u * c.value, handler);
    PutU8(kPlayer + c.field, c.value);
    arc().SetDL(0, 0);
    Call(c.sw);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{handler}));
    PutU32(c.table + 2u * c.outside, Handler(60));  // past the room: the switches make no bounds check
    PutU8(kPlayer + c.field, c.outside);
    Call(c.sw);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{Handler(60)}));
  }
}

TEST_F(M6Module7Test, OneStrengthSwitchAnswersNothingWhateverItsRoutineAnswered) {
  PutTable(0x83A2B804u, {Handler(0), Handler(1), Handler(2)});
  // The handler leaves a different non-zero trace in D0, FR and FA, so the zeros checked below can
  // only come from the switch clearing all three after the handler returns.
  Stub(kHandler + 4, [](vela::PPCContext&, uint8_t* b) {
    guest::Arc arc(b);
    arc.SetDL(0, 1);
    arc.SetFR(1);
    arc.SetFA(7);
  });
  PutU8(kPlayer + 0x187, 2);
  Call(addr::M6_StrengthSwitchF);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{kHandler + 4}));
  EXPECT_EQ(arc().DL(0), 0u);
  EXPECT_EQ(arc().FR(), 0);
  EXPECT_EQ(arc().FA(), 0);
}

TEST_F(M6Module7Test, TheCatchSpecialFollowsTheAlternativeTableWhileItsFlagIsSet) {
  PutTable(0x83A2B874u, {Handler(0), Handler(1), Handler(2)});
  PutTable(0x83A2B990u, {Handler(10), Handler(11), Handler(12)});
  // Sub-state 4 picks entry 2 of either table. The handler numbers tell the tables apart: 2 from
  // the one M6_SubStateSwitchE reads when +0xBE is set, 12 from the switch's own when it is clear.
  for (uint8_t alt : {0, 1}) {
    PutU8(kPlayer + 0xBE, alt);
    PutU8(kPlayer + 0x04, 4);
    Call(addr::M6_AltSubStateSwitch);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{kHandler + 4 * (alt ? 2 : 12)}));
  }
}

// The air attack by kind and strength, from the air-attack entry through the real switches to the jump
// attack starts.
TEST_F(M6Module7Test, AnAirAttackIsChosenByKindAndStrength) {
  // Kind 0 leads to the punch strengths and kind 2 to the kick strengths. The real switches stand
  // in the table, so the starts are reached by the same two dispatches as in play.
  PutTable(0x83A2B830u, {addr::M6_StrengthSwitchE, addr::M6_StrengthSwitchF});
  PutTable(0x83A2B7F8u, {addr::M6_JumpPunchStartL, addr::M6_JumpPunchStartM, addr::M6_JumpPunchStartH});
  PutTable(0x83A2B804u, {addr::M6_JumpKickStartL, addr::M6_JumpKickStartM, addr::M6_JumpKickStartH});
  // Sub-index and sound do not simply follow the strength: the medium punch takes sub-index 8 and
  // the heavy one 3, and the heavy kick plays sound 0 where the heavy punch plays 2.
  const struct {
    uint8_t kind, strength;
    uint32_t animation, sub_index, sound;
  } cases[] = {{0, 0, 0x48, 0, 0}, {0, 2, 0x48, 8, 1}, {0, 4, 0x48, 3, 2},
               {2, 0, 0x4A, 0, 0}, {2, 2, 0x4A, 1, 1}, {2, 4, 0x4A, 2, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " strength " << int(c.strength));
    PutU8(kPlayer + 0x186, c.kind);
    PutU8(kPlayer + 0x187, c.strength);
    // With the throw flag clear the grab test makes no reach check, so the animation is the first
    // service recorded.
    PutU8(kPlayer + 0x146, 0);
    // A non-zero D0 beforehand makes the zero answer below something the entry has to write.
    arc().SetDL(0, 0x55);
    const auto before = Snapshot();
    Call(addr::M6_AirAttackEntry);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::SoundCmd_PlayStrengthSound}));
    EXPECT_EQ(Only(addr::Player_SetAnimation).d[1] & 0xFFFF, c.animation);
    EXPECT_EQ(Only(addr::Player_SetAnimation).d[0], c.sub_index);
    EXPECT_EQ(Only(addr::SoundCmd_PlayStrengthSound).d[0], c.sound);
    EXPECT_EQ(arc().DL(0), 0u);
    EXPECT_EQ(arc().FR(), 0);
    // Unlike the ground starts, an air start stores nothing in the player record itself; sub-state
    // and parameter bytes stay as they were.
    ExpectOnlyWrote(before, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

TEST_F(M6Module7Test, TheAirGrabCatchesOnlyAMediumOrHeavyPunchNearTheGround) {
  // The reach check needs kind 0, the throw flag, a non-zero strength and a position near the
  // ground; each of the last four cases takes one of these away. Strength 2 asks with record 6,
  // while 4 and the out-of-range 6 both ask with record 9.
  const struct {
    uint8_t kind, throw_flag, strength;
    int32_t near_ground, reach;
    int expected_record;  // -1: no reach check
    int32_t answer;
  } cases[] = {{0, 1, 2, 1, 1, 6, -1}, {0, 1, 4, 1, 1, 9, -1}, {0, 1, 6, 1, 1, 9, -1}, {0, 1, 2, 1, 0, 6, 0},
               {0, 1, 0, 1, 1, -1, 0}, {2, 1, 4, 1, 1, -1, 0}, {0, 0, 4, 1, 1, -1, 0}, {0, 1, 4, 0, 1, -1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " throw " << int(c.throw_flag) << " strength "
                                    << int(c.strength) << " near " << c.near_ground << " reach " << c.reach);
    PutU8(kPlayer + 0x186, c.kind);
    PutU8(kPlayer + 0x146, c.throw_flag);
    PutU8(kPlayer + 0x187, c.strength);
    PutU8(kPlayer + 0x03, 4);
    // The word covers +0x04 and +0x05, so one comparison shows that a catch changes +0x03 and
    // leaves both sub-state and step alone.
    PutU16(kPlayer + 0x04, 0x0602);
    near_ground_ = c.near_ground;
    reach_ = c.reach;
    arc().SetFA(5);
    const auto before = Snapshot();
    Call(addr::M6_AirGrabTest);
    const auto checks = CallsTo(addr::Player_ReachCheckMode1);
    ASSERT_EQ(checks.size(), c.expected_record < 0 ? 0u : 1u);
    if (c.expected_record >= 0) EXPECT_EQ(checks[0].d[0], uint32_t(c.expected_record));
    // The answer is given twice, in D0 and in FR; a catch is -1, which reads as 0xFFFFFFFF in the
    // unsigned D0.
    EXPECT_EQ(arc().DL(0), uint32_t(c.answer));
    EXPECT_EQ(arc().FR(), c.answer);
    EXPECT_EQ(arc().FA(), 0);
    EXPECT_EQ(U8(kPlayer + 0x03), c.answer < 0 ? 0x0A : 4);
    EXPECT_EQ(U16(kPlayer + 0x04), 0x0602);
    ExpectOnlyWrote(before, {{kPlayer + 0x03, 1}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// The entry runs the grab test first and returns its -1 straight away, so the kind table is not
// consulted after a catch. When the reach fails, the same call goes on to the kind's handler and
// answers 0.
TEST_F(M6Module7Test, ACaughtAirGrabStartsNoJumpAttack) {
  PutTable(0x83A2B830u, {Handler(0), Handler(1)});
  PutU8(kPlayer + 0x146, 1);
  PutU8(kPlayer + 0x187, 4);
  reach_ = 1;
  Call(addr::M6_AirAttackEntry);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_NearGroundTest, addr::Player_ReachCheckMode1}));
  EXPECT_EQ(arc().FR(), -1);
  EXPECT_EQ(arc().DL(0), 0xFFFFFFFFu);
  reach_ = 0;
  Call(addr::M6_AirAttackEntry);
  EXPECT_EQ(CallsTo(kHandler).size(), 1u);
  EXPECT_EQ(arc().FR(), 0);
}

// A ground attack by kind and strength: the kind switch, the strength switches and the sub-state switches
// of the range lead to the starts, which start the near or far animation of the distance.
TEST_F(M6Module7Test, AGroundAttackIsChosenByKindStrengthAndDistance) {
  // The chain is kind, strength, sub-state, start. The Handler entries stand behind sub-state 0,
  // so a dispatch with a wrong sub-state would show up as an extra recorded call.
  PutTable(0x83A2B838u, {addr::M6_StrengthSwitchG, addr::M6_StrengthSwitchH});
  PutTable(0x83A2B978u, {addr::M6_SubStateSwitchA, addr::M6_SubStateSwitchB, addr::M6_SubStateSwitchC});
  PutTable(0x83A2B984u, {addr::M6_SubStateSwitchD, addr::M6_SubStateSwitchF, addr::M6_SubStateSwitchH});
  PutTable(0x83A2B810u, {addr::M6_StandPunchStartL, Handler(0)});
  PutTable(0x83A2B820u, {addr::M6_StandPunchStartM, Handler(1)});
  PutTable(0x83A2B840u, {addr::M6_StandPunchStartH, Handler(2)});
  PutTable(0x83A2B86Cu, {addr::M6_StandKickStartL, Handler(3)});
  PutTable(0x83A2B8A4u, {addr::M6_StandKickStartM, Handler(4)});
  PutTable(0x83A2B8D4u, {addr::M6_StandKickStartH, Handler(5)});
  // The distances sit on both sides of each threshold, and a distance equal to it already counts
  // as far: the light punch takes sub-index 0 at 0x2F and 1 at 0x30. The heavy kick has the higher
  // index near, 5 at 0x25 and 4 at 0x26. Medium and heavy punches store threshold 0 and one index,
  // tried at distances 0 and 0xFFFF.
  const struct {
    uint8_t kind, strength;
    uint16_t distance;
    uint32_t animation;
    uint8_t sub_index, sound, repeat;
    uint16_t threshold;
  } cases[] = {{0, 0, 0x2F, 0x40, 0, 0, 1, 0x30}, {0, 0, 0x30, 0x40, 1, 0, 1, 0x30}, {0, 2, 0x00, 0x40, 2, 1, 0, 0},
               {0, 4, 0xFFFF, 0x40, 3, 2, 0, 0},  {2, 0, 0x1F, 0x42, 0, 0, 0, 0x20}, {2, 0, 0x20, 0x42, 1, 0, 0, 0x20},
               {2, 2, 0x37, 0x42, 2, 1, 0, 0x38}, {2, 2, 0x38, 0x42, 3, 1, 0, 0x38}, {2, 4, 0x25, 0x42, 5, 2, 0, 0x26},
               {2, 4, 0x26, 0x42, 4, 2, 0, 0x26}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " strength " << int(c.strength) << " distance "
                                    << c.distance);
    NewAttack(0, c.kind, c.strength, c.distance);
    // The medium and heavy starts look for a throw while this flag is set; clearing it leads them
    // straight to the attack by distance.
    PutU8(kPlayer + 0x146, 0);
    arc().SetDL(0, 0);
    const auto before = Snapshot();
    Call(addr::M6_KindSwitchD);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayStrengthSound, addr::Player_SetAnimation}));
    EXPECT_EQ(Only(addr::SoundCmd_PlayStrengthSound).d[0], c.sound);
    EXPECT_EQ(Only(addr::Player_SetAnimation).d[1] & 0xFFFF, c.animation);
    EXPECT_EQ(Only(addr::Player_SetAnimation).d[0], c.sub_index);
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
    EXPECT_EQ(U8(kPlayer + 0x180), c.sub_index);
    EXPECT_EQ(U8(kPlayer + 0x8B), c.repeat);
    EXPECT_EQ(U16(kPlayer + 0x8C), c.threshold);
    // The five bytes from +0x89 are the parameters that the repeat step reads later: near index,
    // far index, repeat flag and the threshold word.
    ExpectOnlyWrote(before, {{kPlayer + 0x04, 1},
                             {kPlayer + 0x89, 5},
                             {kPlayer + 0x180, 1},
                             {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

TEST_F(M6Module7Test, CrouchingAttacksStartByStrength) {
  const struct {
    uint32_t start;
    uint8_t strength, sub_index, repeat, sound;
    uint32_t animation;
  } cases[] = {{addr::M6_CrouchPunchStartL, 0, 0, 1, 0, 0x44}, {addr::M6_CrouchPunchStartM, 2, 1, 0, 1, 0x44},
               {addr::M6_CrouchPunchStartH, 4, 2, 0, 2, 0x44}, {addr::M6_CrouchKickStart, 0, 0, 1, 0, 0x46},
               {addr::M6_CrouchKickStart, 2, 1, 0, 1, 0x46},   {addr::M6_CrouchKickStart, 4, 2, 0, 2, 0x46}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.start << " strength " << int(c.strength));
    // The kind is derived from the expected animation, 0x46 for kicks. One kick start serves all
    // three strengths and reads the strength byte, whereas the punches have a start for each.
    NewAttack(2, c.animation == 0x46 ? 2 : 0, c.strength, 0x10);
    PutU8(kPlayer + 0x146, 0);
    Call(c.start);
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
    // Near and far index are the same and the threshold is 0, so the distance makes no difference
    // to a crouching attack.
    EXPECT_EQ(U8(kPlayer + 0x89), c.sub_index);
    EXPECT_EQ(U8(kPlayer + 0x8A), c.sub_index);
    EXPECT_EQ(U8(kPlayer + 0x8B), c.repeat);
    EXPECT_EQ(U16(kPlayer + 0x8C), 0);
    EXPECT_EQ(Only(addr::SoundCmd_PlayStrengthSound).d[0], c.sound);
    EXPECT_EQ(Only(addr::Player_SetAnimation).d[1] & 0xFFFF, c.animation);
    EXPECT_EQ(Only(addr::Player_SetAnimation).d[0], c.sub_index);
  }
}

// A throw or hold throw caught: sub-state 4, the throw's sub-index and animation, its sound and stores; the
// start's parameter bytes and the alternative request are left alone.
TEST_F(M6Module7Test, ACaughtThrowStartsTheThrowAnimation) {
  // Throws with a sound leave the word at +0x8E alone, and hold throws play none and store their
  // variant there. Both crouching starts share record 8, sub-index 3 and variant 2.
  const struct {
    uint32_t start;
    uint8_t posture, kind;
    uint32_t record;
    uint8_t sub_index;
    uint32_t animation, sound;
    int hold_variant;  // -1: +0x8E kept
    bool keeps_side;
  } cases[] = {{addr::M6_StandPunchStartM, 0, 0, 0, 4, 0x40, 0x015A0084, -1, true},
               {addr::M6_StandPunchStartH, 0, 0, 3, 5, 0x40, 0, 0, false},
               {addr::M6_StandKickStartM, 0, 2, 4, 9, 0x42, 0x01580082, -1, false},
               {addr::M6_StandKickStartH, 0, 2, 1, 6, 0x42, 0, 1, false},
               {addr::M6_CrouchPunchStartM, 2, 0, 8, 3, 0x44, 0, 2, false},
               {addr::M6_CrouchPunchStartH, 2, 0, 8, 3, 0x44, 0, 2, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.start);
    NewAttack(c.posture, c.kind, 2, 0x10);
    PutU8(kPlayer + 0x146, 1);
    // The alternative is requested as well, so the cases also show that a catch takes precedence
    // over it.
    PutU8(kPlayer + 0x2B2, 1);
    PutU8(kPlayer + 0x1AF, 1);
    PutU8(kPlayer + 0xB9, 0);
    // A marker no start stores, so that a kept word can be told from a stored variant 0.
    PutU16(kPlayer + 0x8E, 0x7777);
    PutU8(kPlayer + 0x12, 0);
    reach_ = 1;
    const auto before = Snapshot();
    Call(c.start);
    EXPECT_EQ(Only(addr::Player_GrabReachCheck).d[0], c.record);
    EXPECT_EQ(U8(kPlayer + 0x04), 4);
    EXPECT_EQ(U8(kPlayer + 0x180), c.sub_index);
    EXPECT_EQ(Only(addr::Player_SetAnimation).d[1], c.animation);
    EXPECT_EQ(Only(addr::Player_SetAnimation).d[0], c.sub_index);
    const auto sounds = CallsTo(addr::SoundCmd_PlayObjectSound);
    ASSERT_EQ(sounds.size(), c.sound != 0 ? 1u : 0u);
    if (c.sound != 0) EXPECT_EQ(sounds[0].d[1], c.sound);
    EXPECT_TRUE(CallsTo(addr::SoundCmd_PlayStrengthSound).empty());
    EXPECT_EQ(U16(kPlayer + 0x8E), c.hold_variant < 0 ? 0x7777 : c.hold_variant);
    EXPECT_EQ(U8(kPlayer + 0xB9), c.keeps_side ? 1 : 0);
    EXPECT_EQ(U8(kPlayer + 0x12), 0);  // module 7's throws keep the facing
    ExpectOnlyWrote(before, {{kPlayer + 0x04, 1},
                             {kPlayer + 0x180, 1},
                             {kPlayer + 0x8E, 2},
                             {kPlayer + 0xB9, 1},
                             {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// A missed throw (or the throw flag clear, or the throw block) goes on in the same frame: the alternative
// version where requested, else the attack by distance.
TEST_F(M6Module7Test, AMissedThrowTakesTheAlternativeOrTheOrdinaryAttack) {
  // Just the medium and heavy standing punches have an alternative: they move to sub-state 0x0C or
  // 0x0A and set no animation in this frame. The kicks, the crouching punch and the light punch
  // ignore the request and start as usual.
  const struct {
    uint32_t start;
    uint8_t throw_flag, alternative;
    uint8_t sub_state, sub_index;
    bool started;
  } cases[] = {{addr::M6_StandPunchStartM, 1, 1, 0x0C, 6, false}, {addr::M6_StandPunchStartH, 1, 1, 0x0A, 7, false},
               {addr::M6_StandPunchStartM, 0, 1, 0x0C, 6, false}, {addr::M6_StandPunchStartM, 1, 0, 2, 2, true},
               {addr::M6_StandPunchStartH, 0, 0, 2, 3, true},     {addr::M6_StandKickStartM, 1, 1, 2, 3, true},
               {addr::M6_StandKickStartH, 1, 1, 2, 4, true},      {addr::M6_CrouchPunchStartM, 1, 1, 2, 1, true},
               {addr::M6_StandPunchStartL, 1, 1, 2, 1, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.start << " throw " << int(c.throw_flag) << " alt "
                                    << int(c.alternative));
    // Distance 0x40 lies beyond the thresholds in use, so the ordinary starts take their far
    // index: 3 for the medium kick (threshold 0x38), 4 for the heavy one (0x26) and 1 for the
    // light punch (0x30).
    NewAttack(c.start == addr::M6_CrouchPunchStartM ? 2 : 0, 0, 2, 0x40);
    PutU8(kPlayer + 0x146, c.throw_flag);
    PutU8(kPlayer + 0x2B2, c.alternative);
    reach_ = 0;
    Call(c.start);
    // The light punch start has no throw, so it makes no reach check even with the flag set.
    const bool has_throw = c.start != addr::M6_StandPunchStartL;
    EXPECT_EQ(CallsTo(addr::Player_GrabReachCheck).size(), c.throw_flag && has_throw ? 1u : 0u);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
    EXPECT_EQ(U8(kPlayer + 0x180), c.sub_index);
    EXPECT_EQ(CallsTo(addr::Player_SetAnimation).size(), c.started ? 1u : 0u);
    EXPECT_EQ(CallsTo(addr::SoundCmd_PlayStrengthSound).size(), c.started ? 1u : 0u);
  }
}

TEST_F(M6Module7Test, TheComputerPlayerRepeatsALightAttackOnACueFrame) {
  // Each case passes one more test than the last: final frame, cue bits, repeat flag, random
  // choice, guard. The guard update is asked after the choice, and a guard sends the player to the
  // dispatch instead of a new attack.
  const struct {
    uint16_t frame_word;
    uint8_t repeat;
    int32_t chosen, guard;
    std::vector<uint32_t> called;
  } cases[] = {
      {0x8003, 1, 1, 0, {addr::CurObj_ResetByFrameFlag}},
      {0x0000, 1, 1, 0, {addr::CurObj_StepAnimation}},
      {0x0003, 0, 1, 0, {addr::CurObj_StepAnimation}},
      {0x0003, 1, 0, 0, {addr::Player_RandomChoice, addr::CurObj_StepAnimation}},
      {0x0003, 1, 1, 1, {addr::Player_RandomChoice, addr::Player_UpdateGuardState, addr::CurObj_DispatchByte127B}},
      {0x0003,
       1,
       1,
       0,
       {addr::Player_RandomChoice, addr::Player_UpdateGuardState, addr::SoundCmd_PlayStrengthSound,
        addr::Player_SetAnimation}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << "frame word " << c.frame_word << " repeat " << int(c.repeat)
                                    << " chosen " << c.chosen << " guard " << c.guard);
    PutU8(kPlayer + 0x04, 2);
    PutU8(kPlayer + 0x187, 4);
    PutU16(kPlayer + 0x14, c.frame_word);
    PutU8(kPlayer + 0x8B, c.repeat);
    // The parameter bytes are put by hand, as a start would have left them. The repeat compares
    // the present distance with them again: 0x40 is not below 0x30, so it takes the far index 1
    // and not the near 0.
    PutU8(kPlayer + 0x89, 0);
    PutU8(kPlayer + 0x8A, 1);
    PutU16(kPlayer + 0x8C, 0x30);
    PutU16(kPlayer + 0x182, 0x40);
    repeat_ = c.chosen;
    guard_ = c.guard;
    Call(addr::M6_AttackStepRepeat);
    EXPECT_EQ(Called(), c.called);
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
    EXPECT_EQ(U16(kPlayer + 0x14), c.frame_word);
    if (!CallsTo(addr::SoundCmd_PlayStrengthSound).empty()) {
      EXPECT_EQ(Only(addr::SoundCmd_PlayStrengthSound).d[0], 2u);
      EXPECT_EQ(U8(kPlayer + 0x180), 1);  // far afresh
    }
  }
}

TEST_F(M6Module7Test, TheFollowUpStepsEndTheAttack) {
  // Stepping first: the step that puts the last frame on show ends the attack.
  Stub(addr::CurObj_StepAnimation, [](vela::PPCContext&, uint8_t* b) { vela::Store16(b, kPlayer + 0x14, 0x8000); });
  Call(addr::M6_StepToEnd);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::CurObj_ResetByFrameFlag}));
  Stub(addr::CurObj_StepAnimation, [](vela::PPCContext&, uint8_t* b) { vela::Store16(b, kPlayer + 0x14, 0x0001); });
  Call(addr::M6_StepToEnd);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
  // The recovery counts +0x88 down without stepping.
  PutU8(kPlayer + 0x88, 2);
  // The count goes from 2 to 1 here and nothing is called; the second call takes it to 0 and ends
  // the attack in that same frame.
  Call(addr::M6_RecoveryCountdown);
  EXPECT_TRUE(Called().empty());
  Call(addr::M6_RecoveryCountdown);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_ResetByFrameFlag}));
  EXPECT_EQ(U8(kPlayer + 0x88), 0);
  // The fall ends on a landing while falling; rising never tests the landing.
  landed_ = 1;
  // The landing stub answers yes throughout, so the velocity alone decides. Zero still counts as
  // rising: the test of the ground begins at -1.
  for (int16_t vy : {0x100, 0, -1}) {
    PutU16(kPlayer + 0x3E, uint16_t(vy));
    Call(addr::M6_FallToLandReset);
    if (vy < 0) {
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding,
                                                 addr::Player_EnterState4Sub4}));
    } else {
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove}));
    }
  }
}

}  // namespace
}  // namespace m6
