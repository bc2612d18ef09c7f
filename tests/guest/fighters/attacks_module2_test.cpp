// Module 2's attack program on a synthetic player record and synthetic jump tables: its attack-state entry
// with the hit-freeze gate of its special kinds, the switches of range M2, and its normal attack starts
// with the computer player's throw and hold attempts.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/attacks/routines.h"
#include "tests/guest/fighters/attacks_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::AttackTest;


// Runs attack routines on a player record in guest memory and compares the fields they change and
// the calls they make with expected values. A test fills the jump tables and fields a routine
// reads, runs it with Call, then reads the fields back and asks Called, Calls or CallsTo what left
// the code under test. Those records cover the latest Call alone, so they must be read before the
// next one. The reach, landing and countdown helpers are stubs that answer through the members
// below, which lets a test steer a branch by assigning a value.
class Module2Test : public AttackTest<0x82F20000u> {
 protected:
  void SetUp() override {
    AttackTest::SetUp();
    Answer(addr::Player_GrabReachCheck, reach_);
    Answer(addr::CurObj_CheckLanding, landed_);
    for (uint32_t test : {addr::Opponent_TestState, addr::Opponent_CountDownWord7C, addr::CurObj_CountDownWord7C,
                          addr::Player_ApplyHeldHit}) {
      // The subscript creates the entry with answer 0, so a test that sets nothing gets "no" from
      // each of these helpers.
      Answer(test, answers_[test]);
    }
  }
  // Held in a map because references to its elements stay valid when others are added; the stubs
  // keep using these elements after set-up. Change the values in place, and don't erase or clear
  // entries.
  std::map<uint32_t, int32_t> answers_;
  int32_t landed_ = 0;
  int32_t reach_ = 0;
};

// The entry's posture table leads to the kind switch, the kind to a strength switch, the strength to an
// attack's start, as the game image's tables connect them.
TEST_F(Module2Test, KindAndStrengthChooseTheAttack) {
  // The selecting fields count in twos and the entries are 4 bytes, so a value is doubled to a
  // byte offset: strength 4 reads offset 8, the third entry. The tables stand back to back. The
  // kind table at 0x83A2B058 has room for two entries before the posture table at 0x83A2B060, and
  // a third would overwrite the first posture entry.
  PutTable(0x83A2B060u, {addr::M2_KindSwitch, Handler(90)});
  PutTable(0x83A2B058u, {addr::M2_StrengthSwitchA, addr::M2_StrengthSwitchB});
  PutTable(0x83A2B02Cu, {addr::M1_LightPunchStart, addr::M1_MediumPunchStart, addr::M1_HeavyPunchStart});
  PutTable(0x83A2B04Cu, {addr::M1_LightKickStart, addr::M1_MediumKickStart, addr::M1_HeavyKickStart});
  // The sound is half the strength, but the sub-index is not: at this distance the punches give 0,
  // 1 and 7, the kicks 3, 4 and 5.
  const struct {
    uint8_t kind, strength;
    uint32_t animation, sub_index, sound;
  } cases[] = {{0, 0, 0x40, 0, 0}, {0, 2, 0x40, 1, 1}, {0, 4, 0x40, 7, 2},
               {2, 0, 0x42, 3, 0}, {2, 2, 0x42, 4, 1}, {2, 4, 0x42, 5, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " strength " << int(c.strength));
    // The routines advance this sub-state themselves, so it goes back to 0 before each case;
    // otherwise a later case would pass on the 2 left by an earlier one.
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x186, c.kind);
    PutU8(kPlayer + 0x187, c.strength);
    PutU16(kPlayer + 0x182, 0x80);  // far
    arc().SetDL(0, 0);
    const auto before = Snapshot();
    Call(addr::M2_AttackEntry);
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
    EXPECT_EQ(U8(kPlayer + 0x180), c.sub_index);
    const auto animation = CallsTo(addr::Player_SetAnimation);
    // ASSERT and not EXPECT, because the next lines index the first call and must not run on an
    // empty list.
    ASSERT_EQ(animation.size(), 1u);
    EXPECT_EQ(animation[0].d[1], c.animation);
    // The sub-index is compared as a byte, since the upper bits of D0 are no part of the
    // expectation.
    EXPECT_EQ(animation[0].d[0] & 0xFF, c.sub_index);
    const auto sound = CallsTo(addr::SoundCmd_PlayStrengthSound);
    ASSERT_EQ(sound.size(), 1u);
    EXPECT_EQ(sound[0].d[0], c.sound);
    // The register block is on the list because running a routine changes the arc registers, which
    // are kept in guest memory too.
    ExpectOnlyWrote(before, {{kPlayer + 0x04, 1}, {kPlayer + 0x180, 1}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
  // Posture 2 selects the second entry of the posture table, so the kind and strength tables are
  // passed by and just the placeholder handler is reached.
  PutU8(kPlayer + 0x188, 2);
  Call(addr::M2_AttackEntry);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{kHandler + 4 * 90}));
}

// A plain attack loses every step that begins with a freeze count, even the one that brings it
// from 1 to 0. A special kind runs in that same step, and while it is still held it also copies
// the remaining count to 0x8A.
TEST_F(Module2Test, TheHitFreezeGateHoldsAttacksAndSpecialKindsDifferently) {
  PutTable(0x83A2B060u, {Handler(0), Handler(1)});
  PutTable(0x83A2B038u, {Handler(10), Handler(11), Handler(12), Handler(13), Handler(14)});
  // Worked through for a count of 3: both sorts store 2 and call nothing, but the special one also
  // leaves 2 in 0x8A where the plain one keeps 0x55. The row with 0x80 and 0xFF shows that both
  // bytes are tested against zero and not by sign.
  const struct {
    uint8_t special, freeze;
    uint8_t freeze_after, left_after;
    std::vector<uint32_t> calls;
  } cases[] = {
      {0, 0, 0, 0x55, {kHandler}},          {0, 1, 0, 0x55, {}},
      {0, 3, 2, 0x55, {}},                  {1, 0, 0, 0x55, {kHandler + 4 * 13}},
      {1, 1, 0, 0x55, {kHandler + 4 * 13}}, {1, 3, 2, 2, {}},
      {0x80, 0xFF, 0xFE, 0xFE, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "special " << int(c.special) << " freeze " << int(c.freeze));
    PutU8(kPlayer + 0x148, c.special);
    // Kind 6 becomes byte offset 12 in the special kinds' table, its fourth entry, which is
    // Handler(13). The plain rows stop at the posture table's first handler and do not use the
    // kind.
    PutU8(kPlayer + 0x186, 6);
    PutU8(kPlayer + 0x47, c.freeze);
    // A marker value that no row's freeze count can produce, so a 0x55 afterwards means that the
    // field was left alone.
    PutU8(kPlayer + 0x8A, 0x55);
    Call(addr::M2_AttackEntry);
    EXPECT_EQ(Called(), c.calls);
    EXPECT_EQ(U8(kPlayer + 0x47), c.freeze_after);
    EXPECT_EQ(U8(kPlayer + 0x8A), c.left_after);
  }
}

// Each row names the highest value its table is laid out for. The handler differs from row to row,
// so a switch that reads another row's table or field is caught by the wrong address.
TEST_F(Module2Test, TheSwitchesOfTheRangeReadTheirOwnTables) {
  const struct {
    uint32_t sw, table, field;
    uint8_t value;
  } cases[] = {{addr::M2_SubStateSwitchA, 0x83A2AFC8u, 0x04, 2},   {addr::M2_SubSubStateSwitch, 0x83A2AFDCu, 0x05, 2},
               {addr::M2_SubStateSwitchG, 0x83A2B008u, 0x04, 10},  {addr::M2_StrengthSwitchA, 0x83A2B02Cu, 0x187, 4},
               {addr::M2_SubStateSwitchT, 0x83A2B184u, 0x04, 10},  {addr::M2_StrengthSwitchD, 0x83A2B1B0u, 0x187, 4},
               {addr::M2_SubStateSwitchI, 0x83A2B0F0u, 0x04, 8},   {addr::M2_SubStateSwitchO, 0x83A2B14Cu, 0x04, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.sw);
    const uint32_t handler = Handler(uint32_t(&c - cases));
    // Value 10 lands at byte 20, the sixth 4-byte entry.
    PutU32(c.table + 2u * c.value, handler);
    PutU8(kPlayer + c.field, c.value);
    arc().SetDL(0, 0);
    Call(c.sw);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{handler}));
    // No switch checks its range. For M2_StrengthSwitchA, value 6 gives 0x83A2B02C + 12 =
    // 0x83A2B038, the first entry of the special kinds' table, and the switch must follow it.
    // Adding a bounds check would change that behaviour.
    PutU8(kPlayer + c.field, uint8_t(c.value + 2));  // the next entry lies past the table's room
    PutU32(c.table + 2u * (c.value + 2u), Handler(60));
    Call(c.sw);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{Handler(60)}));  // read as the arcade program reads it
  }
}

// Zero selects the table at 0x83A2B0F0 and any other tested value the one at 0x83A2B104; 0x80 is
// included to show that a byte with its top bit set counts as nonzero.
TEST_F(Module2Test, TheVariantByteChoosesTheSubStateTable) {
  PutU32(0x83A2B0F0u, Handler(0));
  PutU32(0x83A2B104u, Handler(1));
  for (uint8_t variant : {0, 1, 0x80}) {
    PutU8(kPlayer + 0x149, variant);
    PutU8(kPlayer + 0x04, 0);
    arc().SetDL(0, 0);
    Call(addr::M2_SubStateSwitchByVariant);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{kHandler + (variant ? 4u : 0u)}));
  }
  // This routine has no table of its own here: it hands straight over to the switch of another
  // range, which is stubbed and so appears in the record.
  Call(addr::M2_SpecialFileSubState);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::F3_SubSubStateSwitch}));
}

// One ground start and what it should leave behind. Sub-state 2 is an ordinary attack and 4 a
// throw or hold that caught.
struct StartCase {
  uint32_t start;
  uint8_t throw_flag, alt;
  // The answer the reach check gives. It matters only in rows where the check is made, which is
  // what reach_record tells.
  int32_t reach;
  uint16_t distance;
  uint8_t sub_state, sub_index;
  uint32_t animation;  // 0: none
  int sound;           // -1: none
  // Punches set the animation and then the sound, kicks the other way round, so the order is
  // checked along with the calls.
  bool sound_first;
  // Expected D0 of the reach check: 0 for the medium punch, 1 for the heavy punch, 2 for the heavy
  // kick.
  int reach_record;  // -1: no check
};

TEST_F(Module2Test, GroundStartsPickBySubIndexThrowAndHold) {
  // Rows come in pairs on either side of a distance limit: the light punch changes between 0x1F
  // and 0x20, the heavy punch between 0x2F and 0x30, the light kick between 0x38 and 0x39. With
  // the throw flag set, the medium punch, heavy punch and heavy kick first ask for reach; a
  // refusal falls back to the ordinary attack. The light attacks and the medium kick don't ask,
  // though the flag moves the medium kick to sub-indexes 6 and 4. A set alt byte makes the heavy
  // kick skip the check and take 5, even at distance 0x10.
  const StartCase cases[] = {
      {addr::M1_LightPunchStart, 0, 0, 0, 0x1F, 2, 5, 0x40, 0, false, -1},
      {addr::M1_LightPunchStart, 1, 0, 1, 0x20, 2, 0, 0x40, 0, false, -1},
      {addr::M1_MediumPunchStart, 0, 0, 0, 0x1F, 2, 6, 0x40, 1, false, -1},
      {addr::M1_MediumPunchStart, 1, 0, 0, 0x1F, 2, 6, 0x40, 1, false, 0},
      {addr::M1_MediumPunchStart, 1, 0, 1, 0x90, 4, 3, 0x40, -1, false, 0},
      {addr::M1_HeavyPunchStart, 0, 0, 0, 0x2F, 2, 2, 0x40, 2, false, -1},
      {addr::M1_HeavyPunchStart, 0, 0, 0, 0x30, 2, 7, 0x40, 2, false, -1},
      {addr::M1_HeavyPunchStart, 1, 0, 1, 0x10, 4, 4, 0, -1, false, 1},
      {addr::M1_LightKickStart, 0, 0, 0, 0x38, 2, 0, 0x42, 0, true, -1},
      {addr::M1_LightKickStart, 0, 0, 0, 0x39, 2, 3, 0x42, 0, true, -1},
      {addr::M1_MediumKickStart, 0, 0, 0, 0x45, 2, 1, 0x42, 1, true, -1},
      {addr::M1_MediumKickStart, 1, 0, 1, 0x45, 2, 6, 0x42, 1, true, -1},
      {addr::M1_MediumKickStart, 1, 0, 1, 0x46, 2, 4, 0x42, 1, true, -1},
      {addr::M1_HeavyKickStart, 0, 0, 0, 0x45, 2, 2, 0x42, 2, true, -1},
      {addr::M1_HeavyKickStart, 1, 0, 1, 0x45, 4, 7, 0, -1, false, 2},
      {addr::M1_HeavyKickStart, 1, 0, 0, 0x45, 2, 2, 0x42, 2, true, 2},
      {addr::M1_HeavyKickStart, 1, 1, 1, 0x10, 2, 5, 0x42, 2, true, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    PutU8(kPlayer + 0x04, 0);
    // No row expects 0x33, so a start that forgets to store its sub-index fails.
    PutU8(kPlayer + 0x180, 0x33);
    PutU8(kPlayer + 0x146, c.throw_flag);
    PutU8(kPlayer + 0x2B2, c.alt);
    PutU16(kPlayer + 0x182, c.distance);
    // Both bytes begin at 1, so a turn shows up as a 0 in 0x12.
    PutU8(kPlayer + 0x12, 1);
    PutU8(kPlayer + 0x1AF, 1);
    reach_ = c.reach;
    Call(c.start);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
    EXPECT_EQ(U8(kPlayer + 0x180), c.sub_index);
    const auto reach = CallsTo(addr::Player_GrabReachCheck);
    // The count is asserted first, for a missing check as well as a made one, which keeps the
    // index on the next line within the list.
    ASSERT_EQ(reach.size(), c.reach_record < 0 ? 0u : 1u);
    if (c.reach_record >= 0) EXPECT_EQ(reach[0].d[0], uint32_t(c.reach_record));
    // Rebuilds the expected call order from the row. The reach check was examined above and is
    // filtered out of the actual list below, leaving the animation and sound to be compared in
    // sequence. A caught medium punch has an animation without a sound; the other two catches have
    // neither.
    std::vector<uint32_t> shown;
    if (c.sound >= 0 && c.sound_first) shown.push_back(addr::SoundCmd_PlayStrengthSound);
    if (c.animation != 0) shown.push_back(addr::Player_SetAnimation);
    if (c.sound >= 0 && !c.sound_first) shown.push_back(addr::SoundCmd_PlayStrengthSound);
    std::vector<uint32_t> called;
    for (uint32_t t : Called()) {
      if (t != addr::Player_GrabReachCheck) called.push_back(t);
    }
    EXPECT_EQ(called, shown);
    for (const auto& a : CallsTo(addr::Player_SetAnimation)) {
      EXPECT_EQ(a.d[1], c.animation);
      EXPECT_EQ(a.d[0] & 0xFF, c.sub_index);
    }
    for (const auto& s : CallsTo(addr::SoundCmd_PlayStrengthSound)) EXPECT_EQ(s.d[0], uint32_t(c.sound));
    // Only the caught throw turns the player away from the throw side.
    const bool thrown = c.start == addr::M1_MediumPunchStart && c.sub_state == 4;
    EXPECT_EQ(U8(kPlayer + 0x12), thrown ? 0 : 1);
  }
}

// Crouching attacks have no near or far form: the sub-index and the sound are both half the
// strength, and the kind decides just the animation, 0x44 for punches and 0x46 for kicks. The
// sound comes first for both kinds.
TEST_F(Module2Test, CrouchingAttacksTakeTheStrengthIndex) {
  for (uint8_t kind : {0, 2}) {
    for (uint8_t strength : {0, 2, 4}) {
      PutU8(kPlayer + 0x04, 0);
      PutU8(kPlayer + 0x186, kind);
      PutU8(kPlayer + 0x187, strength);
      Call(addr::M1_CrouchAttackStart);
      EXPECT_EQ(U8(kPlayer + 0x04), 2);
      EXPECT_EQ(U8(kPlayer + 0x180), strength / 2);
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayStrengthSound, addr::Player_SetAnimation}));
      EXPECT_EQ(Calls()[0].d[0], uint32_t(strength / 2));
      EXPECT_EQ(Calls()[1].d[1], kind == 0 ? 0x44u : 0x46u);
    }
  }
}

// The sub-index is half the strength, plus 3 when the player has horizontal velocity: strength 4
// at 0x200 gives 2 + 3 = 5. The exception is the medium kick, which takes 6 instead of 4 when the
// variant is set.
TEST_F(Module2Test, JumpAttacksPickTheirSubIndexAndDrift) {
  const struct {
    uint8_t kind, strength, throw_flag, variant, facing;
    uint16_t velocity;
    uint8_t sub_index;
    uint32_t animation;
    uint16_t velocity_after;
  } cases[] = {
      {0, 0, 0, 0, 1, 0, 0, 0x48, 0},           {0, 4, 0, 0, 1, 0x200, 5, 0x48, 0x200},
      {2, 2, 0, 0, 1, 0x200, 4, 0x4A, 0x200},   {2, 2, 0, 1, 1, 0x200, 6, 0x4A, 0x200},
      {2, 0, 0, 1, 1, 0x200, 3, 0x4A, 0x200},   {2, 4, 0, 1, 1, 0x200, 5, 0x4A, 0x200},
      {0, 4, 1, 1, 1, 0, 2, 0x48, 0x180},       {0, 4, 1, 0, 0, 0, 2, 0x48, 0xFE80},
      {0, 4, 0, 1, 1, 0, 2, 0x48, 0xFE80},      {0, 4, 0, 1, 0, 0, 2, 0x48, 0x180},
      {0, 2, 1, 0, 1, 0, 1, 0x48, 0},           {2, 4, 1, 0, 1, 0, 2, 0x4A, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    PutU8(kPlayer + 0x04, 6);
    PutU8(kPlayer + 0x186, c.kind);
    PutU8(kPlayer + 0x187, c.strength);
    PutU8(kPlayer + 0x146, c.throw_flag);
    PutU8(kPlayer + 0x14D, c.variant);
    PutU8(kPlayer + 0x12, c.facing);
    PutU16(kPlayer + 0x3C, c.velocity);
    // A nonzero pattern in all four bytes, so the zero expected below shows that the routine sets
    // the whole of D0 and not just its low part.
    arc().SetDL(0, 0x12345678u);
    Call(addr::M1_AirAttackStart);
    // An air attack leaves the sub-state as it found it, unlike the ground starts, which move it
    // on.
    EXPECT_EQ(U8(kPlayer + 0x04), 6);
    EXPECT_EQ(U8(kPlayer + 0x180), c.sub_index);
    EXPECT_EQ(U16(kPlayer + 0x3C), c.velocity_after);
    const auto animation = CallsTo(addr::Player_SetAnimation);
    ASSERT_EQ(animation.size(), 1u);
    EXPECT_EQ(animation[0].d[1], c.animation);
    EXPECT_EQ(animation[0].d[0] & 0xFF, c.sub_index);
    EXPECT_EQ(arc().DL(0), 0u);
    EXPECT_EQ(arc().FR(), 0);
    EXPECT_EQ(arc().FA(), 0);
  }
}

TEST_F(Module2Test, TheCarryThrowGrabsCarriesAndTurnsAbout) {
  // The phase byte at 0x05 selects the entry and counts in twos: 0 grabs, 2 carries, 4 finishes.
  PutTable(0x83A2AF6Cu, {addr::M1_ThrowGrab, addr::M1_ThrowCarry, addr::M1_ThrowFinish});
  PutU8(kPlayer + 0x12, 1);
  PutU8(kPlayer + 0x05, 0);
  // A one-shot sound cue: the sound once, no advance.
  PutU8(kPlayer + 0x15, 0x81);
  Call(addr::M1_ThrowPhaseSwitch);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayObjectSound, addr::CurObj_StepAnimation}));
  EXPECT_EQ(Calls()[0].d[1], 0x014C0076u);
  EXPECT_EQ(U8(kPlayer + 0x15), 0);
  EXPECT_EQ(U8(kPlayer + 0x05), 0);
  // A positive cue throws the opponent away from the player's facing.
  PutU8(kPlayer + 0x15, 1);
  Call(addr::M1_ThrowPhaseSwitch);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Opponent_EnterState20, addr::CurObj_StepAnimation}));
  EXPECT_EQ(Calls()[0].d[0], 0u);
  // The player faces 1, so the opponent is given the opposite side, 0.
  EXPECT_EQ(Calls()[0].d[1] & 0xFF, 0u);
  EXPECT_EQ(Calls()[0].d[2], 0x0Du);
  EXPECT_EQ(U8(kPlayer + 0x05), 2);
  // The carry: an edge cuts the frame short, not below 1.
  const struct {
    // The timer loses 2 but stops at 1: 5 becomes 3, while 2 and 1 both end as 1 and never reach
    // 0.
    uint16_t timer, after;
  } timers[] = {{1, 1}, {2, 1}, {5, 3}};
  for (const auto& t : timers) {
    PutU8(kPlayer + 0x05, 2);
    // The cue byte at 0x15 is the low half of this word. 0x8001 therefore has the last-frame bit
    // and cue 1 together: the cue moves the phase on to 4, and the throw does not end yet.
    PutU16(kPlayer + 0x14, 0x8001);
    PutU16(kPlayer + 0x18, t.timer);
    answers_[addr::Opponent_TestState] = 1;
    Call(addr::M1_ThrowPhaseSwitch);
    EXPECT_EQ(U16(kPlayer + 0x18), t.after);
    EXPECT_EQ(U8(kPlayer + 0x05), 4);
  }
  // Only the frame word 0x8000 ends the throw, turning about a step of 0x28 the new way.
  for (uint16_t word : {0x8001, 0x8100}) {
    PutU16(kPlayer + 0x14, word);
    Call(addr::M1_ThrowFinish);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
  }
  // The step follows the new facing: from 0x0100, turning to 0 gives 0x00D8 and turning to 1 gives
  // 0x0128. The carry phase is listed too because it ends the throw in the same way when it meets
  // the word 0x8000.
  const struct {
    uint32_t routine;
    uint8_t facing, facing_after;
    uint16_t x_after;
  } ends[] = {{addr::M1_ThrowFinish, 1, 0, 0x0100 - 0x28}, {addr::M1_ThrowCarry, 0, 1, 0x0100 + 0x28}};
  for (const auto& e : ends) {
    PutU16(kPlayer + 0x14, 0x8000);
    PutU16(kPlayer + 0x08, 0x0100);
    PutU8(kPlayer + 0x12, e.facing);
    // A marker that must survive the end of the throw.
    PutU8(kPlayer + 0x1BE, 9);
    Call(e.routine);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_ResetStateA}));
    EXPECT_EQ(U8(kPlayer + 0x12), e.facing_after);
    EXPECT_EQ(U16(kPlayer + 0x08), e.x_after);
    EXPECT_EQ(U8(kPlayer + 0x1BE), 9);
  }
}

TEST_F(Module2Test, AHoldStartsItsCountersAndRunsItsFirstStep) {
  PutU8(kPlayer + 0x04, 4);
  PutU8(kPlayer + 0x05, 0);
  PutU8(kPlayer + 0x180, 7);
  PutU8(kPlayer + 0x186, 2);
  // An answer of 1 makes the loop's first step release the opponent, so the record shows both the
  // start and that step.
  answers_[addr::Opponent_CountDownWord7C] = 1;  // the round is decided at once
  Call(addr::M1_HoldStart);
  EXPECT_EQ(U8(kPlayer + 0x05), 2);
  // The start loads 0x82 and the loop step that runs in the same call takes one off. A start that
  // did not run on into the loop would leave 0x82.
  EXPECT_EQ(U8(kPlayer + 0x1A), 0x81);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::Opponent_SetRandomTimer,
                                             addr::CurObj_SetRandomTimer, addr::Opponent_CountDownWord7C,
                                             addr::Opponent_EnterHeldState, addr::CurObj_ResetStateA}));
  EXPECT_EQ(Calls()[0].d[1], 0x42u);
  EXPECT_EQ(Calls()[0].d[0] & 0xFF, 7u);
  // The opponent's timer is set up with 0x23, the player's with 0x0C and 6.
  EXPECT_EQ(Calls()[1].d[0] & 0xFFFF, 0x23u);
  EXPECT_EQ(Calls()[2].d[0] & 0xFFFF, 0x0Cu);
  EXPECT_EQ(Calls()[2].d[1] & 0xFFFF, 6u);
}

TEST_F(Module2Test, AHoldHitsOnCueFramesUntilReleaseOrKnockOut) {
  // The inputs are the remaining time, the cue and the three stub answers; the call list shows how
  // far the step got before it left.
  struct HoldCase {
    uint8_t time, cue, facing;
    int32_t escaped, paced, knocked_out;
    std::vector<uint32_t> calls;
    uint16_t spark_x, spark_y;
    uint32_t sound;
  };
  // The tests come in a fixed order. Time is taken off first, and reaching 0 releases before any
  // countdown is asked. An escape releases next. After that the player's own countdown may shorten
  // the frame, then a nonzero cue hits, and a knock-out resets the player in place of the
  // animation step. Cue 2 differs from cue 1 by an extra sound before the hit and by its own spark
  // position and sound.
  const HoldCase cases[] = {
      {1, 1, 0, 0, 0, 0, {addr::Opponent_EnterHeldState, addr::CurObj_ResetStateA}, 0, 0, 0},
      {9, 1, 0, 1, 0, 0, {addr::Opponent_CountDownWord7C, addr::Opponent_EnterHeldState, addr::CurObj_ResetStateA}, 0, 0, 0},
      {9, 0, 0, 0, 1, 0, {addr::Opponent_CountDownWord7C, addr::CurObj_CountDownWord7C, addr::CurObj_StepAnimation}, 0, 0, 0},
      {9, 1, 0, 0, 0, 0,
       {addr::Opponent_CountDownWord7C, addr::CurObj_CountDownWord7C, addr::Player_ApplyHeldHit, addr::CurObj_StepAnimation},
       0xFFC7, 0x40, 0x0111004D},
      {9, 1, 1, 0, 0, 1,
       {addr::Opponent_CountDownWord7C, addr::CurObj_CountDownWord7C, addr::Player_ApplyHeldHit, addr::CurObj_ResetStateA},
       0x39, 0x40, 0x0111004D},
      {9, 2, 0, 0, 0, 0,
       {addr::Opponent_CountDownWord7C, addr::CurObj_CountDownWord7C, addr::SaveArcadeRegisters,
        addr::SoundCmd_PlayAtObjectVariant, addr::Player_ApplyHeldHit, addr::CurObj_StepAnimation},
       0xFFD8, 0x4D, 0x014D0077},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    PutU8(kPlayer + 0x1A, c.time);
    PutU8(kPlayer + 0x15, c.cue);
    PutU8(kPlayer + 0x12, c.facing);
    PutU16(kPlayer + 0x18, 7);
    answers_[addr::Opponent_CountDownWord7C] = c.escaped;
    answers_[addr::CurObj_CountDownWord7C] = c.paced;
    answers_[addr::Player_ApplyHeldHit] = c.knocked_out;
    Call(addr::M1_HoldLoop);
    EXPECT_EQ(Called(), c.calls);
    EXPECT_EQ(U8(kPlayer + 0x1A), c.time - 1);
    // When the player's countdown answers 1, the frame timer is cut to one tick; otherwise it
    // stays at 7.
    EXPECT_EQ(U16(kPlayer + 0x18), c.paced ? 1 : 7);
    const auto release = CallsTo(addr::Opponent_EnterHeldState);
    if (!release.empty()) EXPECT_EQ(release[0].d[1] & 0xFF, c.facing);
    const auto hit = CallsTo(addr::Player_ApplyHeldHit);
    // The remaining checks describe a hit, so rows that release or merely step end here.
    if (hit.empty()) continue;
    EXPECT_EQ(hit[0].d[2], 0x0Au);
    EXPECT_EQ(hit[0].d[3], 2u);
    EXPECT_EQ(hit[0].d[4] & 0xFFFF, c.spark_x);
    EXPECT_EQ(hit[0].d[5] & 0xFFFF, c.spark_y);
    EXPECT_EQ(hit[0].d[6], c.sound);
    EXPECT_EQ(U8(kPlayer + 0x15), c.cue);  // the cue is not cleared
  }
  // A hold never broken ends by release after 130 loop steps.
  PutU8(kPlayer + 0x1A, 0x82);
  PutU8(kPlayer + 0x15, 0);
  for (auto& [routine, answer] : answers_) answer = 0;  // the stubs answer through these very values
  int steps = 0;
  do {
    Call(addr::M1_HoldLoop);
    ++steps;
  } while (CallsTo(addr::Opponent_EnterHeldState).empty() && steps < 200);
  EXPECT_EQ(steps, 130);
}

// The flurry's sequences by its starting stage p and repeat count n: every last tick changes sequence.
TEST_F(Module2Test, TheFlurryRepeatsThenRunsTheStagesItsLevelLeaves) {
  // With s as half the strength, the loop plays 4 + s for each repeat, then the stages above p,
  // which are 4 + s for stage 1 and 8 + s for stage 2, then the finishing sequence. Level 0, two
  // repeats and strength 2 give 5, 5, then 5, 9, then 0x31. Level 2 with no repeats goes straight
  // to the finish.
  const struct {
    uint8_t level, repeats, strength;
    std::vector<uint32_t> sequences;  // sub-indexes after the opening; the last is the finishing one
  } cases[] = {{0, 2, 2, {5, 5, 5, 9, 0x31}}, {1, 1, 0, {4, 8, 0x30}}, {2, 0, 4, {0x32}},
               {0x80, 1, 0, {4, 0x30}},     {200, 0, 2, {0x31}}};
  // The finishing sub-indexes come from a table of words, one per strength; 0x30 + s makes them
  // easy to tell from the computed ones.
  for (uint8_t s = 0; s < 3; ++s) PutU16(0x83A2AF5Cu + 2u * s, uint16_t(0x30 + s));
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "level " << int(c.level) << " repeats " << int(c.repeats));
    PutU8(0x83A2AF20u + c.strength / 2, c.repeats);
    // The high word is the horizontal speed and the low word its acceleration. Facing 0 negates
    // both, so 0x0200 becomes 0xFE00 and 0xFFF0 becomes 0x0010 in the checks below.
    PutU32(0x83A2AF14u + 2u * c.strength, 0x0200FFF0u);
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x149, c.level);
    PutU8(kPlayer + 0x187, c.strength);
    PutU8(kPlayer + 0x12, 0);
    Call(addr::M1_FlurryStart);
    // The level is capped at 2 by an unsigned comparison: 0x80 and 200 end as 2 and are not taken
    // for negative numbers.
    EXPECT_EQ(U8(kPlayer + 0x94), c.level > 2 ? 2 : c.level);
    EXPECT_EQ(CallsTo(addr::Player_SetAnimation)[0].d[0] & 0xFF, uint32_t(c.strength / 2));
    // Arming waits for the frame word: 0 leaves the sub-state at 2, and 0x0100 moves it to 4.
    PutU16(kPlayer + 0x14, 0x0000);
    Call(addr::M1_FlurryArm);
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
    PutU16(kPlayer + 0x14, 0x0100);
    Call(addr::M1_FlurryArm);
    EXPECT_TRUE(Called().empty());  // no animation step on arming
    EXPECT_EQ(U8(kPlayer + 0x04), 4);
    EXPECT_EQ(U16(kPlayer + 0x3C), 0xFE00);
    EXPECT_EQ(U16(kPlayer + 0x40), 0x0010);
    // Every loop step finds the last frame with one tick left.
    PutU16(kPlayer + 0x14, 0x8000);
    PutU16(kPlayer + 0x18, 1);
    std::vector<uint32_t> sequences;
    for (int step = 0; step < 10 && U8(kPlayer + 0x04) == 4; ++step) {
      Call(addr::M1_FlurryLoop);
      for (const auto& a : CallsTo(addr::Player_SetAnimation)) sequences.push_back(a.d[0] & 0xFFFF);
      EXPECT_EQ(CallsTo(addr::SoundCmd_PlayObjectSound).size(), 1u);
    }
    EXPECT_EQ(sequences, c.sequences);
    EXPECT_EQ(U8(kPlayer + 0x04), 6);
  }
}

TEST_F(Module2Test, TheFlurryFinishesAtOnceWhenTheRoundIsDecided) {
  // Either flag alone must end the flurry. Both are cleared first so that the second pass does not
  // succeed on the flag of the first.
  for (uint32_t flag : {0x584u, 0x587u}) {
    PutU8(kRam + 0x584, 0);
    PutU8(kRam + 0x587, 0);
    PutU8(kRam + flag, 1);
    PutU8(kPlayer + 0x04, 4);
    PutU8(kPlayer + 0x187, 0);
    Call(addr::M1_FlurryLoop);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::F2_SlideStep, addr::Player_SetAnimation}));
    EXPECT_EQ(U8(kPlayer + 0x04), 6);
  }
  // A step that does not end a sequence changes nothing more.
  PutU8(kRam + 0x587, 0);
  PutU8(kPlayer + 0x04, 4);
  // Two ticks are left, so the sequence isn't over and the step just slides and animates.
  PutU16(kPlayer + 0x18, 2);
  Call(addr::M1_FlurryLoop);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::F2_SlideStep, addr::CurObj_StepAnimation}));
  EXPECT_EQ(arc().DL(0), 0u);
  // The finishing sequence: one-shot landing sound on a cue, the finish at the last frame.
  PutU16(kPlayer + 0x14, 0x0003);
  Call(addr::M1_FlurryFinish);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayCommonSound, addr::CurObj_StepAnimation}));
  EXPECT_EQ(U8(kPlayer + 0x15), 0);
  PutU16(kPlayer + 0x14, 0x8000);
  Call(addr::M1_FlurryFinish);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_ResetByFrameFlag}));
}

TEST_F(Module2Test, TheHopTakesOffOnACueAndHoldsItsCueFrameUntilLanding) {
  // An entry takes 8 bytes, so strength 4 starts at offset 16. Its first long holds the horizontal
  // speed and acceleration, its second the vertical pair. Facing 0 negates the first, 0x0100 to
  // 0xFF00 and 0x0020 to 0xFFE0, and leaves the vertical values as they are.
  PutU32(0x83A2AEFCu + 16, 0x01000020u);
  PutU32(0x83A2AEFCu + 20, 0x06000050u);
  PutU8(kPlayer + 0x04, 0);
  PutU8(kPlayer + 0x187, 4);
  PutU8(kPlayer + 0x12, 0);
  Call(addr::M1_HopStart);
  EXPECT_EQ(U8(kPlayer + 0x04), 2);
  EXPECT_EQ(CallsTo(addr::Player_AddSuperMeter)[0].d[0], 9u);
  EXPECT_EQ(CallsTo(addr::Player_SetAnimation)[0].d[1], 0x52u);
  EXPECT_EQ(CallsTo(addr::Player_SetAnimation)[0].d[0] & 0xFF, 2u);
  EXPECT_EQ(U16(kPlayer + 0x3C), 0xFF00);
  EXPECT_EQ(U16(kPlayer + 0x40), 0xFFE0);
  EXPECT_EQ(U16(kPlayer + 0x3E), 0x0600);
  EXPECT_EQ(U16(kPlayer + 0x42), 0x0050);

  // Without a cue the take-off just animates and stays in its sub-state.
  PutU8(kPlayer + 0x15, 0);
  Call(addr::M1_HopTakeOff);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
  PutU8(kPlayer + 0x15, 1);
  Call(addr::M1_HopTakeOff);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayOnFacingSide, addr::CurObj_StepAnimation}));
  EXPECT_EQ(Calls()[0].d[1], 0x014C0076u);
  EXPECT_EQ(Calls()[0].d[3] & 0xFFFF, 0xA0u);
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
  EXPECT_EQ(U8(kPlayer + 0x181), 1);

  // The cue is still 1 from the take-off, so the flight moves and looks for the ground without an
  // animation step. Once it is 0, the animation goes on.
  landed_ = 0;
  Call(addr::M1_HopFly);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding}));
  PutU8(kPlayer + 0x15, 0);
  Call(addr::M1_HopFly);
  EXPECT_EQ(Called().back(), addr::CurObj_StepAnimation);
  // Landing clears the airborne mark at 0x181 that the take-off set, and moves on to sub-state 6.
  landed_ = 1;
  Call(addr::M1_HopFly);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding,
                                             addr::SoundCmd_PlayCommonSound, addr::CurObj_StepAnimation}));
  EXPECT_EQ(U8(kPlayer + 0x04), 6);
  EXPECT_EQ(U8(kPlayer + 0x181), 0);
  // The two ending routines behave alike: the last-frame word resets the player without a further
  // step, and any earlier frame just steps.
  for (uint32_t end : {addr::M1_StepToEndResetA, addr::M1_StepToEndResetB}) {
    PutU16(kPlayer + 0x14, 0x8000);
    Call(end);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_ResetStateA}));
    PutU16(kPlayer + 0x14, 0x0000);
    Call(end);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
  }
}

TEST_F(Module2Test, AFailedCatchEndsTheSlamAtOnce) {
  // With the reach refused, the slam writes no player field, not even the sub-state; leaving the
  // attack is left to the reset call.
  reach_ = 0;
  PutU8(kPlayer + 0x04, 0);
  const auto before = Snapshot();
  Call(addr::M1_SlamCatch);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_GrabReachCheck, addr::CurObj_ResetByFrameFlag}));
  EXPECT_EQ(Calls()[0].d[0], 3u);
  ExpectOnlyWrote(before, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
}

TEST_F(Module2Test, TheSlamCatchesHitsLeapsLandsWithAHitAndBounces) {
  const uint8_t strength = 2;
  // These tables have 2 bytes per strength, so the strength itself is the byte offset. The first
  // three values belong to the first hit, the next three to the landing hit, and each hit must
  // take its own set.
  PutU16(0x83A2AF2Cu + strength, 0x0A0B);
  PutU8(0x83A2AF24u + strength, 0x21);
  PutU8(0x83A2AF25u + strength, 0x22);
  PutU16(0x83A2AF3Cu + strength, 0x0C0D);
  PutU8(0x83A2AF34u + strength, 0x31);
  PutU8(0x83A2AF35u + strength, 0x32);
  for (uint8_t facing : {0, 1}) {
    // Both facings run the whole slam, since the spark, the leap's position and the velocities are
    // mirrored. The phases are called in order on one record, so each depends on the fields the
    // one before it left.
    SCOPED_TRACE(testing::Message() << "facing " << int(facing));
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x12, facing);
    PutU8(kPlayer + 0x187, strength);
    PutU16(kPlayer + 0x08, 0x0200);
    PutU16(kPlayer + 0x0C, 0x0010);
    reach_ = 1;
    Call(addr::M1_SlamCatch);
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
    EXPECT_EQ(U8(kPlayer + 0x2BF), 1);
    EXPECT_EQ(CallsTo(addr::Player_AddSuperMeter)[0].d[0], 12u);
    EXPECT_EQ(CallsTo(addr::Player_SetAnimation)[0].d[1], 0x56u);
    EXPECT_EQ(CallsTo(addr::SoundCmd_PlayObjectSound)[0].d[1], 0x014C0076u);

    PutU8(kPlayer + 0x15, 0);
    Call(addr::M1_SlamFirstHit);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
    // A cue of 0 has just been shown to animate and nothing more; a nonzero one brings the hit in
    // place of the animation step.
    PutU8(kPlayer + 0x15, 5);
    Call(addr::M1_SlamFirstHit);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ApplyHitCEntryB, addr::SpawnObjectType36}));
    const auto hit = Calls()[0];
    EXPECT_EQ(hit.d[2] & 0xFFFF, 0x0A0Bu);
    EXPECT_EQ(hit.d[0] & 0xFF, 0x10u);
    EXPECT_EQ(hit.d[1] & 0xFF, facing);
    EXPECT_EQ(hit.d[3] & 0xFF, 2u);
    // The spark lies 0x5D in front of the player, and 0xFFA3 is -0x5D; the vertical 0xFFF8 is -8.
    EXPECT_EQ(hit.d[4] & 0xFFFF, facing ? 0x5Du : 0xFFA3u);
    EXPECT_EQ(hit.d[5] & 0xFFFF, 0xFFF8u);
    EXPECT_EQ(hit.d[6], 0x01180050u);
    EXPECT_EQ(U8(kPlayer + 0x28F), 0x21);
    EXPECT_EQ(U8(kPlayer + 0x290), 0x22);
    // This is the freeze count that the entry's gate takes down, so the slam is held for some
    // steps after each hit: 12 here and 18 on landing.
    EXPECT_EQ(U8(kPlayer + 0x47), 12);
    EXPECT_EQ(arc().A(3), kOpponent);
    EXPECT_EQ(U8(kPlayer + 0x04), 4);

    // The leap tests the cue after its step.
    Stub(addr::CurObj_StepAnimation, [](vela::PPCContext&, uint8_t* b) { vela::Store8(b, kPlayer + 0x15, 2); });
    Call(addr::M1_SlamLeap);
    Stub(addr::CurObj_StepAnimation);
    EXPECT_EQ(U8(kPlayer + 0x04), 6);
    EXPECT_EQ(U8(kPlayer + 0x181), 1);
    // The player jumps to where the hit was: 0x0010 + 0x17 = 0x0027 in height, and 0x0200 plus or
    // minus 0x5D, which is 0x025D or 0x01A3, across.
    EXPECT_EQ(U16(kPlayer + 0x0C), 0x0027);
    EXPECT_EQ(U16(kPlayer + 0x08), facing ? 0x025D : 0x01A3);
    EXPECT_EQ(U16(kPlayer + 0x3C), facing ? 0x0240 : 0xFDC0);
    EXPECT_EQ(U16(kPlayer + 0x3E), 0x0800);
    EXPECT_EQ(U16(kPlayer + 0x42), 0x0080);

    // Rising: no landing test; the frame cued 3 is held.
    landed_ = 1;
    PutU8(kPlayer + 0x15, 3);
    Call(addr::M1_SlamLandingHit);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove}));
    // A negative vertical velocity means falling, and now the landing counts. The frame timer is
    // cut from 6 to 1 so that the held frame gives way quickly.
    PutU16(kPlayer + 0x3E, 0xFF00);
    PutU16(kPlayer + 0x18, 6);
    Call(addr::M1_SlamLandingHit);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding,
                                               addr::Player_ApplyHitB, addr::CurObj_StepAnimation,
                                               addr::SpawnObjectType36}));
    EXPECT_EQ(CallsTo(addr::Player_ApplyHitB)[0].d[2] & 0xFFFF, 0x0C0Du);
    EXPECT_EQ(CallsTo(addr::Player_ApplyHitB)[0].d[4] & 0xFFFF, 0u);
    EXPECT_EQ(U8(kPlayer + 0x28F), 0x31);
    EXPECT_EQ(U8(kPlayer + 0x290), 0x32);
    EXPECT_EQ(U8(kPlayer + 0x47), 18);
    EXPECT_EQ(U16(kPlayer + 0x18), 1);
    EXPECT_EQ(U8(kPlayer + 0x04), 8);

    Call(addr::M1_SlamBounceStart);
    EXPECT_EQ(U8(kPlayer + 0x04), 10);
    EXPECT_EQ(U16(kPlayer + 0x3C), facing ? 0x0300 : 0xFD00);
    EXPECT_EQ(U16(kPlayer + 0x42), 0x0060);
    // The bounce selects sub-index 1 in its first call.
    EXPECT_EQ(Calls()[0].d[0] & 0xFF, 1u);
    landed_ = 1;
    Call(addr::M1_SlamBounceLand);  // still rising
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}));
    // The fall is again set by hand because the movement call is a stub and changes no velocity.
    PutU16(kPlayer + 0x3E, 0xFF00);
    Call(addr::M1_SlamBounceLand);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding,
                                               addr::Player_EnterState4Sub4}));
  }
}

TEST_F(Module2Test, TheDashClearsAnOldContactWindsUpAndRuns) {
  PutU16(0x83A2AF64u + 2, 0x0500);
  PutU8(kPlayer + 0x04, 0);
  PutU8(kPlayer + 0x187, 2);
  PutU8(kPlayer + 0x12, 0);
  // A contact left over from an earlier move, with cue 1 already showing. The start must clear it
  // before its wind-up runs in the same call; the second half of this test shows that a contact
  // there leads to 0x0A and not to the run.
  PutU8(kPlayer + 0x8A, 3);
  PutU8(kPlayer + 0x15, 1);
  Call(addr::M1_DashStart);
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
  EXPECT_EQ(U8(kPlayer + 0x29D), 1);
  EXPECT_EQ(U16(kPlayer + 0x29E), 0x48);
  // The speed 0x0500 is the table's second word, at byte offset 2 for strength 2, negated for
  // facing 0.
  EXPECT_EQ(U16(kPlayer + 0x3C), 0xFB00);
  EXPECT_EQ(U8(kPlayer + 0x92), 40);
  EXPECT_EQ(U8(kPlayer + 0x181), 1);
  EXPECT_EQ(CallsTo(addr::Player_AddSuperMeter)[0].d[0], 9u);
  const auto sound = CallsTo(addr::SoundCmd_PlaySideVariant);
  ASSERT_EQ(sound.size(), 1u);
  EXPECT_EQ(sound[0].d[0] & 0xFF, 1u);
  EXPECT_EQ(sound[0].d[1], 0x014E0078u);
  EXPECT_EQ(sound[0].d[3] & 0xFFFF, 0xA0u);
  // Contact during the wind-up ends the dash without a step.
  PutU8(kPlayer + 0x04, 2);
  PutU8(kPlayer + 0x8A, 1);
  Call(addr::M1_DashWindUp);
  EXPECT_TRUE(Called().empty());
  EXPECT_EQ(U8(kPlayer + 0x04), 0x0A);
  EXPECT_EQ(U8(kPlayer + 0x8A), 0);
}

TEST_F(Module2Test, TheDashRunStopsAtTheEdgeOrTimerAndRecoilsOnContact) {
  // Contact or overlap is tested first and recoils without moving or counting the timer. Otherwise
  // the dash moves and looks for an edge ahead, edge 2 for facing 1 and edge 1 for facing 0, which
  // stops it with the timer still at 5. Then the timer is counted, and 1 going to 0 stops it as
  // well.
  const struct {
    uint16_t overlap;
    uint8_t contact, edge, facing, timer;
    uint8_t sub_state, timer_after;
    uint16_t velocity_after;
    std::vector<uint32_t> calls;
  } cases[] = {
      {0, 0, 0, 1, 5, 4, 4, 0x0500, {addr::CurObj_MoveByVelocity}},
      {0, 0, 0, 1, 1, 0x0A, 0, 0, {addr::CurObj_MoveByVelocity}},
      {0, 0, 2, 1, 5, 0x0A, 5, 0, {addr::CurObj_MoveByVelocity}},
      {0, 0, 1, 1, 5, 4, 4, 0x0500, {addr::CurObj_MoveByVelocity}},  // the edge behind
      {0, 0, 1, 0, 5, 0x0A, 5, 0, {addr::CurObj_MoveByVelocity}},
      {0, 2, 0, 1, 5, 8, 5, 0xFC00, {}},
      {1, 0, 0, 0, 5, 8, 5, 0x0400, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "case " << (&c - cases));
    PutU16(kRam + 0x6D0, c.overlap);
    PutU8(kPlayer + 0x04, 4);
    PutU8(kPlayer + 0x8A, c.contact);
    PutU8(kPlayer + 0x48, c.edge);
    PutU8(kPlayer + 0x12, c.facing);
    PutU8(kPlayer + 0x92, c.timer);
    PutU16(kPlayer + 0x3C, 0x0500);
    Call(addr::M1_DashRunGate);
    EXPECT_EQ(Called(), c.calls);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state);
    EXPECT_EQ(U8(kPlayer + 0x92), c.timer_after);
    EXPECT_EQ(U16(kPlayer + 0x3C), c.velocity_after);
    // The recoil runs against the facing, and its acceleration opposes it, so the slide slows
    // down: facing 1 gets velocity 0xFC00 with acceleration 0x0020.
    if (c.sub_state == 8) EXPECT_EQ(U16(kPlayer + 0x40), c.facing ? 0x0020 : 0xFFE0);
  }
  // The recoil slides to cue 2; the stop ends standing.
  PutU8(kPlayer + 0x04, 8);
  PutU8(kPlayer + 0x15, 2);
  Call(addr::M1_SlideToCue2);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::SoundCmd_PlayCommonSound,
                                             addr::CurObj_StepAnimation}));
  EXPECT_EQ(U8(kPlayer + 0x04), 0x0A);
  PutU16(kPlayer + 0x14, 0x8000);
  // Both marks are set by hand, so that the zeros below prove the ending clears them along with
  // the velocity.
  PutU8(kPlayer + 0x181, 1);
  PutU8(kPlayer + 0x8A, 1);
  Call(addr::M1_StepToEndThenStop);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_ResetStateA}));
  EXPECT_EQ(U16(kPlayer + 0x3C), 0);
  EXPECT_EQ(U8(kPlayer + 0x181), 0);
  EXPECT_EQ(U8(kPlayer + 0x8A), 0);
}

TEST_F(Module2Test, TheRushStartsTheSuperOnCue2AndFliesToContactOrTheEdge) {
  PutU8(kPlayer + 0x04, 0);
  PutU8(kPlayer + 0x12, 0);
  // With no cue the start goes as far as one animation step and waits in sub-state 2 for cue 2.
  PutU8(kPlayer + 0x15, 0);
  Call(addr::M1_RushStart);
  EXPECT_EQ(U8(kPlayer + 0x04), 2);
  EXPECT_EQ(U8(kPlayer + 0x70), 6);
  EXPECT_EQ(U8(kPlayer + 0x62), 0x0E);
  EXPECT_EQ(U8(kPlayer + 0x1FA), 1);
  EXPECT_EQ(U8(kPlayer + 0x1A), 0x3A);
  EXPECT_EQ(U16(kPlayer + 0x3C), 0xF600);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::CurObj_StepAnimation}));
  PutU8(kPlayer + 0x15, 2);
  Call(addr::M1_SuperFlashOnCue2);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_StartSuperMove}));
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
  // A take-off that finds an old contact ends the flight in the same step.
  PutU8(kPlayer + 0x15, 1);
  PutU8(kPlayer + 0x8A, 1);
  Call(addr::M1_RushTakeOff);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlaySideVariant, addr::CurObj_AccelerateAndMove,
                                             addr::Player_SetAnimation}));
  EXPECT_EQ(U8(kPlayer + 0x04), 0x10);
  EXPECT_EQ(CallsTo(addr::Player_SetAnimation)[0].d[0] & 0xFF, 1u);

  // M1_RushFly goes to 0x10 for contact and edge alike. M1_FlyUntilContact sends contact to 8 and
  // the edge to 0x10, and its last row shows that contact wins when both are present.
  const struct {
    uint32_t routine;
    uint8_t contact, edge;
    uint8_t sub_state;
  } flights[] = {{addr::M1_RushFly, 0, 0, 6},         {addr::M1_RushFly, 0, 1, 0x10},
                 {addr::M1_RushFly, 1, 0, 0x10},      {addr::M1_FlyUntilContact, 0, 0, 6},
                 {addr::M1_FlyUntilContact, 0, 1, 0x10}, {addr::M1_FlyUntilContact, 1, 1, 8}};
  for (const auto& f : flights) {
    SCOPED_TRACE(testing::Message() << "flight " << (&f - flights));
    PutU8(kPlayer + 0x04, 6);
    PutU8(kPlayer + 0x8A, f.contact);
    PutU8(kPlayer + 0x48, f.edge);
    Call(f.routine);
    EXPECT_EQ(U8(kPlayer + 0x04), f.sub_state);
    EXPECT_EQ(Called().front(), addr::CurObj_AccelerateAndMove);
    // A flight holds its frame, whether it goes on or ends.
    EXPECT_EQ(CallsTo(addr::CurObj_StepAnimation).size(), 0u);
  }
  PutU8(kPlayer + 0x04, 4);
  // An old contact is planted to show that this take-off drops it; left in place, it would end the
  // following flight at its first step.
  PutU8(kPlayer + 0x8A, 1);
  PutU8(kPlayer + 0x15, 1);
  Call(addr::M1_TakeOffOnCue1);
  EXPECT_EQ(U8(kPlayer + 0x04), 6);
  EXPECT_EQ(U8(kPlayer + 0x8A), 0);
  EXPECT_EQ(Called().back(), addr::CurObj_StepAnimation);
  // Landing on cue 2 clears the airborne mark and the contact, and makes no animation step in that
  // call.
  PutU8(kPlayer + 0x04, 8);
  PutU8(kPlayer + 0x15, 2);
  PutU8(kPlayer + 0x8A, 1);
  Call(addr::M1_LandOnCue2);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayCommonSound}));
  EXPECT_EQ(U8(kPlayer + 0x04), 10);
  EXPECT_EQ(U8(kPlayer + 0x181), 0);
  EXPECT_EQ(U8(kPlayer + 0x8A), 0);
}

}  // namespace
