// Fighter file F1's normal attacks and program entries: the variant selectors by stick, reach and
// distance, the class starts, the attack states (animation start, stepping attack with its trail, the
// catch), the per-frame programs with their freeze, and the state dispatchers' tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/specials_test_support.h"

namespace specials_f1_attacks_test {

using pugil::testing::DescribeChanges;
using pugil::testing::SpecialsTest;
namespace addr = guest::addr;

// Exercises the F1 attack routines by putting a state in the player's bytes and the guest
// registers, calling one routine by address, and reading back what it wrote and which services it
// called. The tests follow an attack's course: a try reads the button and records class and
// counters, a selector chooses the variant, an animation or step start moves the sub-state on, and
// a program dispatches through tables. Case loops run SetUp again where leftovers or earlier calls
// would disturb the checks. Kind, strength and state bytes hold doubled indexes, so value 4 means
// table entry 2, while the variant byte is a plain index.
class F1AttacksTest : public SpecialsTest {};

// The reach helper's answer ranks first: a reach of 1 gives throw variant 6 without a strength
// sound. Otherwise A and B can step, as variants 7 and 8, and what remains goes by distance. The
// near limits are inclusive: 30 for A, 40 for B and 55 for C, so A at 30 gives variant 2 and at 31
// gives 3. A stick with neither of its two low bits set, such as 0x0004, does not ask for the
// reach at all.
TEST_F(F1AttacksTest, SelectorsChooseThrowStepOrDistanceVariant) {
  const struct {
    const char* name;
    uint32_t selector;
    uint16_t stick;
    int32_t reach;
    uint16_t distance;
    uint8_t variant;
    bool reach_tested;
    uint32_t sound;  // 0xFF: none
  } cases[] = {
      {"A near", addr::F1_AttackSelectA, 0x0000, 1, 30, 2, false, 1},
      {"A far", addr::F1_AttackSelectA, 0x0004, 1, 31, 3, false, 1},
      {"A far, unsigned", addr::F1_AttackSelectA, 0x0000, 0, 0x8000, 3, false, 1},
      {"A throw", addr::F1_AttackSelectA, 0x0001, 1, 10, 6, true, 0xFF},
      {"A step toward the facing", addr::F1_AttackSelectA, 0x0002, 0, 10, 7, true, 1},
      {"A away from the facing: by distance", addr::F1_AttackSelectA, 0x0001, 0, 40, 3, true, 1},
      {"B near", addr::F1_AttackSelectB, 0x0000, 0, 40, 4, false, 2},
      {"B far", addr::F1_AttackSelectB, 0x0000, 0, 41, 5, false, 2},
      {"B throw", addr::F1_AttackSelectB, 0x0003, 1, 10, 6, true, 0xFF},
      {"B step", addr::F1_AttackSelectB, 0x0003, 0, 10, 8, true, 2},
      {"C near", addr::F1_AttackSelectC, 0x0002, 0, 55, 4, true, 2},
      {"C far", addr::F1_AttackSelectC, 0x0002, 0, 56, 5, true, 2},
      {"C throw", addr::F1_AttackSelectC, 0x0001, 1, 56, 6, true, 0xFF},
  };
  for (const auto& c : cases) {
    SetUp();
    reach_ = c.reach;
    SetP16(0x3A4, c.stick);
    // The extra bits 0xF0 must be gone from D6 afterwards, since the selector leaves just the two
    // low stick bits there.
    arc().SetDW(6, c.stick | 0xF0);
    SetP16(0x182, c.distance);
    SetP16(0x80, 0xFFFF);
    SetP8(0x87, 9);
    CallGuest(c.selector);
    EXPECT_EQ(P8(0x180), c.variant) << c.name;
    const auto reach = CallsTo(addr::GorrathFixMoveHelperHook);
    ASSERT_EQ(reach.size(), c.reach_tested ? 1u : 0u) << c.name;
    // Selector C hands the helper a 1 in D0 where A and B hand it 0, so the three are not
    // interchangeable even when the stick is the same.
    if (c.reach_tested) EXPECT_EQ(reach[0].d[0], c.selector == addr::F1_AttackSelectC ? 1u : 0u) << c.name;
    const auto sounds = CallsTo(addr::SoundCmd_PlayStrengthSound);
    ASSERT_EQ(sounds.size(), c.sound == 0xFF ? 0u : 1u) << c.name;
    if (c.sound != 0xFF) EXPECT_EQ(sounds[0].d[0], c.sound) << c.name;
    EXPECT_EQ(P8(0x87), 0) << c.name;
    EXPECT_EQ(arc().DW(6), c.stick & 3) << c.name;
  }
}

// The word at 0x84 is not the near limit for every selector. A and B store the first far distance,
// 31 and 41, but C stores 40 although its own distance choice changes between 55 and 56. The byte
// at 0x86 holds the selector's far variant.
TEST_F(F1AttacksTest, SelectorsWriteTheirFollowUpFields) {
  const struct {
    uint32_t selector;
    uint16_t bit;
    uint8_t variant;
    uint16_t value;
  } cases[] = {{addr::F1_AttackSelectA, 0x0020, 3, 31},
               {addr::F1_AttackSelectB, 0x0040, 5, 41},
               {addr::F1_AttackSelectC, 0x0400, 5, 40}};
  for (const auto& c : cases) {
    CallGuest(c.selector);
    EXPECT_EQ(P16(0x80), c.bit);
    EXPECT_EQ(P8(0x86), c.variant);
    EXPECT_EQ(P16(0x84), c.value);
  }
}

TEST_F(F1AttacksTest, TriesWithoutANewPressChangeNothing) {
  for (const uint32_t attempt : {addr::F1_TryAttackClass0, addr::F1_TryAttackClass2, addr::F1_TryAttackClass4}) {
    SetUp();
    pressed_ = 0;
    // D0 starts as 7 so that the 0 read back shows a result really written by the try, not one
    // left over.
    arc().SetDL(0, 7);
    const auto before = Snapshot();
    CallGuest(attempt);
    EXPECT_EQ(arc().DL(0), 0u);
    EXPECT_EQ(arc().FR(), 0);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ReadAttackButton}));
    // The guest registers and stack are working space and may differ; any other changed byte means
    // that a refused try has already begun the attack.
    const auto changes = before.ChangesOutside({Registers(), Stack()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

// Only strength 0 sets the light byte at 0x87 and replaces the follow-up bit, with 0x0010 for kind
// 0 and 0x0100 for kind 2. The stronger cases must leave the marker 0xABCD in place. Variant,
// follow-up variant and sound all take strength / 2, so strength 4 gives 2.
TEST_F(F1AttacksTest, Class2StartTakesTheStrengthIndex) {
  const struct {
    uint8_t strength, kind;
    uint16_t follow_up_bit;
    uint8_t light;
  } cases[] = {{0, 0, 0x0010, 1}, {0, 2, 0x0100, 1}, {2, 0, 0xABCD, 0}, {4, 2, 0xABCD, 0}};
  for (const auto& c : cases) {
    SetUp();
    pressed_ = 1;
    SetP8(0x187, c.strength);
    SetP8(0x186, c.kind);
    SetP16(0x80, 0xABCD);
    SetP16(0x84, 0x1111);
    // Starting the counter at 41 tells an increment, which gives 42, from a plain store of 1.
    PutU16(kRam + 0x594, 41);
    CallGuest(addr::F1_TryAttackClass2);
    EXPECT_EQ(arc().DL(0), 1u);
    EXPECT_EQ(arc().FR(), 1);
    EXPECT_EQ(P8(0x188), 2);
    EXPECT_EQ(P8(0x87), c.light);
    EXPECT_EQ(P16(0x80), c.follow_up_bit) << int(c.strength) << " " << int(c.kind);
    EXPECT_EQ(P8(0x180), c.strength / 2);
    EXPECT_EQ(P8(0x86), c.strength / 2);
    EXPECT_EQ(P16(0x84), 0);
    EXPECT_EQ(Only(addr::SoundCmd_PlayStrengthSound).d[0] & 0xFFFF, c.strength / 2u);
    EXPECT_EQ(U16(kRam + 0x594), 42);
    // This start leaves the animation to a later state, unlike the class 4 start, which sets it at
    // once.
    EXPECT_TRUE(CallsTo(addr::Player_SetAnimation).empty());
  }
}

// The variant is the strength itself, not its half, with the low bit added when the horizontal
// speed is not zero. Strength 4 with speed 0xFF00, which is -256, gives 5; strength 2 standing
// still gives 2. The sound still takes strength / 2, and the kind picks animation 0x48 or 0x4A.
TEST_F(F1AttacksTest, Class4StartTakesAnOddVariantWhileMoving) {
  const struct {
    uint8_t strength, kind;
    uint16_t vx;
    uint8_t variant;
    uint32_t animation;
  } cases[] = {{0, 0, 0, 0, 0x48}, {2, 0, 0x0100, 3, 0x48}, {4, 2, 0xFF00, 5, 0x4A}, {2, 2, 0, 2, 0x4A}};
  for (const auto& c : cases) {
    SetUp();
    pressed_ = 1;
    SetP8(0x187, c.strength);
    SetP8(0x186, c.kind);
    SetP16(0x3C, c.vx);
    SetP8(0x87, 1);
    CallGuest(addr::F1_TryAttackClass4);
    EXPECT_EQ(arc().DL(0), 1u);
    EXPECT_EQ(P8(0x188), 4);
    EXPECT_EQ(P8(0x87), 0);
    EXPECT_EQ(P8(0x180), c.variant);
    const auto started = Only(addr::Player_SetAnimation);
    EXPECT_EQ(started.d[1] & 0xFFFF, c.animation);
    EXPECT_EQ(started.d[0] & 0xFF, c.variant);
    EXPECT_EQ(Only(addr::SoundCmd_PlayStrengthSound).d[0] & 0xFFFF, c.strength / 2u);
    EXPECT_EQ(U16(kRam + 0x594), 1);
  }
}

TEST_F(F1AttacksTest, Class0StartHandsTheStickToTheKindRoutine) {
  pressed_ = 1;
  const uint32_t punch = Handler(0), kick = Handler(1);
  // Kind 2 is a doubled index, so it must reach the second entry, the kick.
  PutTable(0x83A2E580u, {punch, kick});
  SetP16(0x3A4, 0x0012);
  SetP8(0x188, 4);
  SetP8(0x186, 2);
  CallGuest(addr::F1_TryAttackClass0);
  const auto call = Only(kick);
  // The stick word arrives whole as 0x0012; cutting it down to its two low bits is left to the
  // selectors.
  EXPECT_EQ(call.d[6] & 0xFFFF, 0x0012u);
  EXPECT_EQ(call.d[0], 2u) << "D0 cleared before the kind";
  EXPECT_EQ(P8(0x188), 0);
  EXPECT_EQ(U16(kRam + 0x594), 1);
  EXPECT_EQ(arc().DL(0), 1u);
  EXPECT_EQ(arc().FR(), 1);
}

// The word index is the class plus kind / 2, which makes the byte offset 2 * class + kind. Class 2
// with kind 2 gives offset 6 and so animation 0x46.
TEST_F(F1AttacksTest, AttackAnimationByClassAndKind) {
  constexpr uint32_t kAnimations = 0x83A2E4C8u;
  PutU16(kAnimations, 0x40);
  PutU16(kAnimations + 2, 0x42);
  PutU16(kAnimations + 4, 0x44);
  PutU16(kAnimations + 6, 0x46);
  const struct {
    uint8_t cls, kind;
    uint16_t animation;
  } cases[] = {{0, 0, 0x40}, {0, 2, 0x42}, {2, 0, 0x44}, {2, 2, 0x46}};
  for (const auto& c : cases) {
    SetUp();
    // The table is written again after SetUp, so the case does not depend on what SetUp leaves in
    // guest memory.
    PutU16(kAnimations, 0x40);
    PutU16(kAnimations + 2, 0x42);
    PutU16(kAnimations + 4, 0x44);
    PutU16(kAnimations + 6, 0x46);
    arc().SetDL(0, 0);
    SetP8(0x188, c.cls);
    SetP8(0x186, c.kind);
    SetP8(0x180, 3);
    CallGuest(addr::F1_StartAttackAnimation);
    EXPECT_EQ(P8(0x04), 2);
    EXPECT_EQ(P16(0x82), c.animation);
    const auto started = Only(addr::Player_SetAnimation);
    EXPECT_EQ(started.d[1] & 0xFFFF, c.animation);
    EXPECT_EQ(started.d[0] & 0xFF, 3u);
  }
}

TEST_F(F1AttacksTest, StepAttackPushesTowardTheFacingUntilItTurns) {
  const struct {
    uint8_t variant, facing;
    // Facing 0 negates both words: 0x0600 becomes 0xFA00 and 0x00C0 becomes 0xFF40. Variant 7 has
    // its own pair of values, while 8 and 3 share the faster one.
    uint16_t vx, dx;
  } cases[] = {{7, 1, 0x0600, 0x00C0}, {7, 0, 0xFA00, 0xFF40}, {8, 1, 0x0B20, 0x00F0}, {3, 0, 0xF4E0, 0xFF10}};
  for (const auto& c : cases) {
    SetUp();
    SetP8(0x180, c.variant);
    SetP8(0x12, c.facing);
    // The two trail bytes and both vertical words start with leftovers, because a stale countdown
    // or vertical speed would carry over into the step if the start did not clear them.
    SetP8(0xE5, 3);
    SetP8(0xE6, 1);
    SetP16(0x3E, 0x100);
    SetP16(0x42, 0x10);
    CallGuest(addr::F1_StartStepAttack);
    EXPECT_EQ(P8(0x04), 2);
    EXPECT_EQ(P8(0xE5), 0);
    EXPECT_EQ(P8(0xE6), 0);
    EXPECT_EQ(P16(0x3C), c.vx);
    EXPECT_EQ(P16(0x40), c.dx);
    EXPECT_EQ(P16(0x3E), 0);
    EXPECT_EQ(P16(0x42), 0);
    const auto started = Only(addr::Player_SetAnimation);
    EXPECT_EQ(started.d[1] & 0xFFFF, 0x40u);
    EXPECT_EQ(started.d[0] & 0xFF, c.variant);
  }
  // The move service is only recorded here, so the speed stays as set and the slide judges that
  // value. The two facings differ at zero: facing 1 goes on until the speed is negative, while
  // facing 0 already ends at 0.
  const struct {
    uint8_t facing;
    uint16_t vx;
    bool advances;
  } slides[] = {{1, 0x0010, false}, {1, 0x0000, false}, {1, 0xFFF0, true},
                {0, 0xFFF0, false}, {0, 0x0000, true},  {0, 0x0010, true}};
  for (const auto& s : slides) {
    SetUp();
    SetP8(0x04, 2);
    SetP8(0x12, s.facing);
    SetP16(0x3C, s.vx);
    SetP8(0xE5, 2);
    CallGuest(addr::F1_StepAttackSlide);
    EXPECT_EQ(P8(0x04), s.advances ? 4 : 2) << int(s.facing) << " " << s.vx;
    EXPECT_EQ(P8(0xE5), 1) << "the trail counted down";
    // The list is exact, so it also shows that no trail object is spawned while the countdown is
    // still running.
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}));
  }
}

TEST_F(F1AttacksTest, TrailSpawnsEverySixthFrameAlternatingItsParameter) {
  for (const uint8_t variant : {uint8_t(7), uint8_t(3)}) {
    SetUp();
    SetP8(0x180, variant);
    std::vector<std::pair<int, uint32_t>> spawns;
    // SetUp stays outside this loop because the countdown and the alternation live in the player's
    // bytes and must last from frame to frame.
    for (int frame = 1; frame <= 13; ++frame) {
      const size_t before = CallsTo(addr::SpawnObjectType4D).size();
      CallGuest(addr::F1_SpawnStepTrail);
      const auto calls = CallsTo(addr::SpawnObjectType4D);
      if (calls.size() > before) spawns.push_back({frame, calls.back().d[2]});
    }
    // Variant 7 therefore spawns with 30, 28, 30 and variant 3 with 34, 32, 34; the higher value
    // comes first.
    const uint32_t low = variant == 7 ? 28 : 32;
    EXPECT_EQ(spawns, (std::vector<std::pair<int, uint32_t>>{{1, low + 2}, {7, low}, {13, low + 2}}));
  }
}

// The cue byte has two meanings. 0xFE plays the sound and is cleared, so it cannot sound again on
// the next frame, while 1 and 3 make the catch and stay as they are. The catch puts the opponent
// in state 20 with the facing reversed and moves the sub-state from 2 to 4.
TEST_F(F1AttacksTest, CatchConsumesASoundCueAndCatchesOnAnActionCue) {
  const struct {
    uint8_t cue, facing;
    bool sound, catches;
    uint8_t cue_after;
  } cases[] = {{0, 1, false, false, 0}, {0xFE, 1, true, false, 0}, {3, 1, false, true, 3}, {1, 0, false, true, 1}};
  for (const auto& c : cases) {
    SetUp();
    SetP8(0x04, 2);
    SetP8(0x15, c.cue);
    SetP8(0x12, c.facing);
    CallGuest(addr::F1_CatchOnCue);
    EXPECT_EQ(Called().back(), addr::CurObj_StepAnimation);
    EXPECT_EQ(P8(0x15), c.cue_after);
    EXPECT_EQ(Count(addr::SoundCmd_PlayOnFacingSide), c.sound ? 1u : 0u);
    if (c.sound) {
      const auto s = Only(addr::SoundCmd_PlayOnFacingSide);
      EXPECT_EQ(s.d[1], 0x01390063u);
      EXPECT_EQ(s.d[3] & 0xFFFF, 0x0080u);
    }
    EXPECT_EQ(P8(0x04), c.catches ? 4 : 2);
    EXPECT_EQ(Count(addr::Opponent_EnterState20), c.catches ? 1u : 0u);
    if (c.catches) {
      const auto e = Only(addr::Opponent_EnterState20);
      EXPECT_EQ(e.d[0], 0u);
      EXPECT_EQ(e.d[1] & 0xFF, uint32_t(c.facing ^ 1));
      EXPECT_EQ(e.d[2], 11u);
    }
  }
}

// The frame that brings the freeze from 1 to 0 is still held. A count of 3 thus costs three calls,
// and the fourth is the first to dispatch.
TEST_F(F1AttacksTest, ProgramsWaitOutTheFreezeThenDispatch) {
  const struct {
    uint32_t program, table, selector;
  } programs[] = {{addr::F1_RunSpecialMove, 0x83A2E674u, 0x88}, {addr::F1_RunAttack, 0x83A2E698u, 0x188}};
  for (const auto& p : programs) {
    SetUp();
    const uint32_t a = Handler(0), b = Handler(1), c = Handler(2);
    PutTable(p.table, {a, b, c});
    SetP8(p.selector, 4);
    SetP8(0x47, 3);
    std::vector<uint8_t> counts;
    for (int frame = 0; frame < 3; ++frame) {
      CallGuest(p.program);
      counts.push_back(P8(0x47));
    }
    EXPECT_EQ(counts, (std::vector<uint8_t>{2, 1, 0}));
    EXPECT_TRUE(Called().empty()) << "held for three frames";
    CallGuest(p.program);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{c}));
  }
}

// A zero byte at 0x9C selects the ground table and a nonzero one the air table, both indexed by
// the same sub-state. The calls are not cleared in between, so the last check also proves the
// order.
TEST_F(F1AttacksTest, Move2ProgramRunsTheGroundOrTheAirStates) {
  const uint32_t ground = Handler(0), air = Handler(1);
  PutTable(0x83A2E5D8u, {0, ground});
  PutTable(0x83A2E60Cu, {0, air});
  SetP8(0x04, 2);
  CallGuest(addr::F1_Move2Program);
  SetP8(0x9C, 1);
  CallGuest(addr::F1_Move2Program);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{ground, air}));
}

// Each dispatcher's selector byte and table: the entry for each selector value.
TEST_F(F1AttacksTest, DispatchersReadTheirTables) {
  const struct {
    uint32_t dispatcher, selector, table, room;
    bool variant;
  } cases[] = {
      {addr::F1_KindDispatch, 0x186, 0x83A2E66Cu, 2, false},
      {addr::F1_StrengthDispatchA, 0x187, 0x83A2E500u, 3, false},
      {addr::F1_StrengthDispatchB, 0x187, 0x83A2E50Cu, 3, false},
      {addr::F1_SubStateDispatchA, 0x04, 0x83A2E518u, 3, false},
      {addr::F1_SubStateDispatchB, 0x04, 0x83A2E524u, 2, false},
      {addr::F1_SubStateDispatchC, 0x04, 0x83A2E52Cu, 5, false},
      {addr::F1_SubStateDispatchD, 0x04, 0x83A2E540u, 3, false},
      {addr::F1_SubSubStateDispatch, 0x05, 0x83A2E55Cu, 2, false},
      {addr::F1_VariantDispatchA, 0x180, 0x83A2E588u, 7, true},
      {addr::F1_VariantDispatchB, 0x180, 0x83A2E5A4u, 3, true},
      {addr::F1_SubStateDispatchE, 0x04, 0x83A2E5B0u, 4, false},
      {addr::F1_SubStateDispatchF, 0x04, 0x83A2E5C0u, 6, false},
      {addr::F1_Move2GroundStates, 0x04, 0x83A2E5D8u, 4, false},
      {addr::F1_VariantDispatchC, 0x180, 0x83A2E5E8u, 9, true},
      {addr::F1_Move2Program, 0x04, 0x83A2E60Cu, 3, false},
  };
  for (const auto& c : cases) {
    for (uint32_t entry = 0; entry < c.room; ++entry) {
      SetUp();
      SetP8(0x9C, 1);  // the air version of move 2
      const uint32_t h = Handler(entry);
      // Just the entry under test is filled in, so a dispatcher that scales its selector wrongly
      // does not reach the handler.
      PutU32(c.table + 4 * entry, h);
      arc().SetDL(0, 0);
      // Entry 3 is selected by the value 3 in a variant byte but by 6 in a state, kind or strength
      // byte.
      SetP8(c.selector, uint8_t(c.variant ? entry : 2 * entry));
      CallGuest(c.dispatcher);
      EXPECT_EQ(Called(), (std::vector<uint32_t>{h})) << std::hex << c.dispatcher << " " << entry;
    }
  }
}

}  // namespace specials_f1_attacks_test
