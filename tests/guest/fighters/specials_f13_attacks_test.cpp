// Fighter file F13's attacks: the set-ups by the gap or the throw test, the crouching set-up, the attack's
// animation and its frame routine with the repeat, the throws, the attack starters with the jumping set-ups,
// the special-move runner and the state dispatchers.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/guest/fighters/specials_test_support.h"

namespace specials_f13_attacks_test {

using pugil::testing::SpecialsTest;
namespace addr = guest::addr;

// Runs one guest routine at a time on a prepared player, opponent and RAM, with helpers that the
// attacks call replaced by stubs. Results are read back from the player's bytes, the registers and
// the list of stubbed calls. The three answers steer the posture change, the near-ground test and
// the jumping throw's reach check; a test sets them after SetUp and before CallGuest.
class F13AttacksTest : public SpecialsTest {
 protected:
  // Tests with a case table call this again inside their loop, so it has to put back what a case
  // may have changed. The member initialisers run once per test object and would leave the
  // previous case's answers in place.
  void SetUp() override {
    SpecialsTest::SetUp();
    StubAll({addr::Player_ResetByFrameFlag, addr::CurObj_DispatchByte127, addr::F13_AlignToOpponent,
             addr::F13_ApplyFrameShiftX});
    changed_ = 0;
    near_ground_ = 0;
    caught_ = 0;
    Answer(addr::Player_UpdateState127, changed_);
    Answer(addr::CurObj_NearGroundTest, near_ground_, Reply::Register);
    Answer(addr::Player_ReachCheckMode1, caught_, Reply::Register);
  }
  // This word goes from 0 to 1 when an attack starts or repeats. A 0 is just as useful to the
  // tests: it shows that the routine left before it began anything.
  uint16_t Counter() const { return U16(kRam + 0x594); }
  int32_t changed_ = 0, near_ground_ = 0, caught_ = 0;
};

// A light set-up picks variant 0 below its gap limit and variant 1 from the limit on: with limit
// 0x14, gap 0x13 gives 0 and 0x14 gives 1. The gap 0xFFFF must give 1 as well, so the comparison
// is unsigned; read as -1 it would fall below the limit.
TEST_F(F13AttacksTest, LightStandingSetUpsKeepTheirRepeatRecord) {
  const struct {
    uint32_t routine;
    uint16_t gap;
    uint16_t mask;
    // Stored at 0x9E beside the far variant at 0x9D. The punch keeps 1 and the kick 0xFF, and that
    // value decides in F13_AttackFrame how a far repeat restarts its animation.
    uint8_t far_mark;
    uint16_t limit;
    uint8_t variant;
  } cases[] = {
      {addr::F13_StandSetup10, 0x13, 0x10, 1, 0x14, 0},   {addr::F13_StandSetup10, 0x14, 0x10, 1, 0x14, 1},
      {addr::F13_StandSetup100, 7, 0x100, 0xFF, 8, 0},    {addr::F13_StandSetup100, 8, 0x100, 0xFF, 8, 1},
      {addr::F13_StandSetup100, 0xFFFF, 0x100, 0xFF, 8, 1},
  };
  for (const auto& c : cases) {
    SetUp();
    SetP16(0x182, c.gap);
    CallGuest(c.routine);
    EXPECT_EQ(P8(0x86), 1);
    EXPECT_EQ(P16(0x80), c.mask);
    EXPECT_EQ(P8(0x9B), 0);
    EXPECT_EQ(P8(0x9C), 1);
    EXPECT_EQ(P8(0x9D), 1);
    EXPECT_EQ(P8(0x9E), c.far_mark);
    EXPECT_EQ(P16(0x84), c.limit);
    EXPECT_EQ(P8(0x180), c.variant) << std::hex << c.routine << " gap " << c.gap;
    // 0x9F remembers the variant last used. The frame routine compares it with the variant of the
    // next repeat, so it has to start out equal to 0x180.
    EXPECT_EQ(P8(0x9F), c.variant);
    EXPECT_EQ(Only(addr::SoundCmd_PlayStrengthSound).d[0], 0u);
  }
}

// A medium or heavy set-up asks for a throw when D6 holds left or right. If the reach check
// answers 1, the variant is 6 and no attack sound plays. Otherwise the gap picks the variant: 2 or
// 3 for medium, 4 or 5 for heavy. A failed check falls back to the gap too, as in "punch missed",
// where gap 0x10 gives variant 2.
TEST_F(F13AttacksTest, MediumAndHeavySetUpsTryTheThrowWithAHorizontalDirection) {
  const struct {
    const char* name;
    uint32_t routine;
    uint8_t version;
    uint16_t d6, buttons, gap;
    int32_t reach;
    int record;  // the reach record asked, -1 none
    // Punch throws face 0 with left held and 1 without it, while kick throws do the reverse. The
    // direction comes from the button word at 0x390 and not from D6: the last kick throw has both
    // direction bits in D6 but none in the buttons, and faces 0.
    uint8_t variant, facing;
    int sound;  // -1 none
  } cases[] = {
      {"punch neutral", addr::F13_StandSetup20, 0, 0x0C, 0, 0x3F, 1, -1, 2, 9, 1},
      {"punch far", addr::F13_StandSetup20, 0, 0, 0, 0x40, 1, -1, 3, 9, 1},
      {"punch thrown left", addr::F13_StandSetup20, 0, 2, 0x02, 0, 1, 0, 6, 0, -1},
      {"punch thrown right", addr::F13_StandSetup20, 0, 1, 0x01, 0, 1, 0, 6, 1, -1},
      {"punch missed", addr::F13_StandSetup20, 0, 1, 0x01, 0x10, 0, 0, 2, 9, 1},
      {"heavy punch near", addr::F13_StandSetup40, 0, 0, 0, 3, 0, -1, 4, 9, 2},
      {"heavy punch at the limit", addr::F13_StandSetup40, 0, 0, 0, 4, 0, -1, 5, 9, 2},
      {"heavy punch thrown", addr::F13_StandSetup40, 1, 2, 0x02, 0, 1, 0, 6, 0, -1},
      {"kick thrown left", addr::F13_StandSetup200, 0, 2, 0x02, 0, 1, 4, 6, 1, -1},
      {"kick thrown right, version", addr::F13_StandSetup200, 1, 1, 0x01, 0, 1, 0, 6, 0, -1},
      {"kick at the limit", addr::F13_StandSetup200, 0, 0, 0, 0x18, 1, -1, 3, 9, 1},
      {"heavy kick thrown", addr::F13_StandSetup400, 0, 3, 0x02, 0, 1, 0, 6, 1, -1},
      {"heavy kick thrown, version", addr::F13_StandSetup400, 1, 3, 0x00, 0, 1, 4, 6, 0, -1},
      {"heavy kick near", addr::F13_StandSetup400, 0, 0, 0, 0x17, 1, -1, 4, 9, 2},
  };
  for (const auto& c : cases) {
    SetUp();
    // The repeat flag starts set to show that these set-ups clear it. Left set, it would let the
    // frame routine repeat a medium or heavy attack like a light one.
    SetP8(0x86, 1);
    // 9 is neither facing, so finding it again afterwards proves that the path without a throw did
    // not touch the byte.
    SetP8(0x12, 9);
    SetP8(0x3B6, c.version);
    SetP16(0x390, c.buttons);
    SetP16(0x182, c.gap);
    // The high half of D6 is filled to show that the direction test works on the low word. In
    // "punch neutral" D6 ends in 0x0C, which leaves nothing after the mask of 3; a test of the
    // whole register would still see bits and ask for a throw.
    arc().SetDL(6, 0x12340000u | c.d6);
    reach_ = c.reach;
    CallGuest(c.routine);
    EXPECT_EQ(P8(0x86), 0) << c.name;
    EXPECT_EQ(P8(0x180), c.variant) << c.name;
    EXPECT_EQ(P8(0x12), c.facing) << c.name;
    EXPECT_EQ(arc().DW(6), c.d6 & 3) << c.name;
    // The throw test goes through this helper, which answers with reach_. D0 carries the number of
    // the reach record: the punches ask for 0, while the kicks ask for 0 or 4 depending on the
    // button and the byte at 0x3B6.
    const auto asked = CallsTo(addr::GorrathFixMoveHelperHook);
    ASSERT_EQ(asked.size(), c.record < 0 ? 0u : 1u) << c.name;
    if (c.record >= 0) EXPECT_EQ(asked[0].d[0], uint32_t(c.record)) << c.name;
    const auto sounds = CallsTo(addr::SoundCmd_PlayStrengthSound);
    ASSERT_EQ(sounds.size(), c.sound < 0 ? 0u : 1u) << c.name;
    if (c.sound >= 0) EXPECT_EQ(sounds[0].d[0], uint32_t(c.sound)) << c.name;
  }
}

// The crouching set-up takes half the strength as its variant: 0, 2 and 4 give 0, 1 and 2.
// Strength 0 alone turns the repeat on and stores the mask of its group, 0x10 for kind 0 and 0x100
// for kind 2. For the stronger buttons the old mask stays in place, harmless because the flag at
// 0x86 is 0.
TEST_F(F13AttacksTest, CrouchingSetUpRepeatsOnlyTheLightButtonOfItsGroup) {
  const struct {
    uint8_t kind, strength;
    uint8_t repeat;
    uint16_t mask;
    uint8_t variant;
  } cases[] = {{0, 0, 1, 0x10, 0}, {2, 0, 1, 0x100, 0}, {0, 2, 0, 0xAAAA, 1}, {2, 4, 0, 0xAAAA, 2}};
  for (const auto& c : cases) {
    SetUp();
    SetP8(0x186, c.kind);
    SetP8(0x187, c.strength);
    // The filler values separate the fields that are written from those that are left: 0xAAAA must
    // survive in the mask of a stronger button, while the limit and both marks must be cleared in
    // each case.
    SetP16(0x80, 0xAAAA);
    SetP16(0x84, 0x5555);
    SetP8(0x9C, 7);
    SetP8(0x9E, 7);
    arc().SetDL(0, 0x55660001u);
    CallGuest(addr::F13_CrouchSetup);
    EXPECT_EQ(P8(0x188), 2);
    EXPECT_EQ(P8(0x86), c.repeat);
    EXPECT_EQ(P16(0x80), c.mask);
    // The near variant at 0x9B and the far variant at 0x9D get the same number, so a crouching
    // repeat keeps its variant whatever the gap is.
    for (uint32_t byte : {0x180u, 0x9Fu, 0x9Bu, 0x9Du}) EXPECT_EQ(P8(byte), c.variant) << std::hex << byte;
    EXPECT_EQ(P8(0x9C), 0);
    EXPECT_EQ(P8(0x9E), 0);
    EXPECT_EQ(P16(0x84), 0);
    // The 0x5566 from the register set-up is still in the high word, because the variant is
    // written to D0 as a word. The call list records the register as it stood at the call, before
    // the routine puts its result 1 there.
    EXPECT_EQ(Only(addr::SoundCmd_PlayStrengthSound).d[0], 0x55660000u | c.variant);
    EXPECT_EQ(Counter(), 1);
    EXPECT_EQ(arc().DL(0), 1u);
    EXPECT_NE(arc().FR(), 0);
  }
}

// The word at offset 6 of the table belongs to posture 2 with group 2. The animation number is
// also kept at 0x82, from where a repeat restarts the same animation without another look at the
// table. The sub-state moves on by 2, and the new animation is not stepped in the frame that
// starts it.
TEST_F(F13AttacksTest, AttackAnimationComesFromThePostureAndGroupTable) {
  SetP8(0x04, 2);
  SetP8(0x188, 2);
  SetP8(0x186, 2);
  SetP8(0x180, 5);
  PutU16(0x83A30B4Cu + 6, 0x0046);
  arc().SetDL(0, 0);
  CallGuest(addr::F13_AttackAnimByPosture);
  EXPECT_EQ(P8(0x04), 4);
  EXPECT_EQ(P16(0x82), 0x46);
  ExpectAnimation(0x46, 5);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
}

// Puts the player in the middle of a light attack in which every condition for a repeat holds.
// Each test then takes one condition away or changes the gap, so that a different result can be
// traced to that change.
class F13AttackFrameTest : public F13AttacksTest {
 protected:
  // A light punch running at variant `last` with a new press of its button on a cue frame.
  void Running(uint16_t mask, uint8_t last, uint16_t gap) {
    // The word at 0x14 holds two things: its top bit marks the end frame, and its low byte, read
    // elsewhere as 0x15, is the cue. 0x0001 is therefore a cue frame that does not end the attack.
    SetP16(0x14, 0x0001);
    SetP8(0x86, 1);
    SetP16(0x80, mask);
    SetP16(0x82, 0x4A);
    SetP16(0x84, 0x14);
    SetP8(0x9B, 0);
    SetP8(0x9C, 1);
    SetP8(0x9D, 1);
    SetP8(0x9E, mask == 0x100 ? 0xFF : 1);
    SetP8(0x9F, last);
    SetP8(0x180, last);
    SetP8(0x187, 0);
    SetP16(0x182, gap);
    // A press counts as new when its bit is set here and clear in the word at 0x392. The other
    // button bits are set too, so that a test can see which of them a routine removes.
    SetP16(0x390, 0x0F70 | mask);
    SetP16(0x392, 0);
    PutU8(kOpponent + 0x4A, 9);
    // 5 is a timer value that a repeat either leaves alone or cuts to 1, which tells the two ways
    // of restarting apart.
    SetP16(0x18, 5);
  }
};

// 0x8001 is an end frame and a cue frame at once, with a fresh press waiting. The end is tested
// first, so the reset is the single call and the press is dropped.
TEST_F(F13AttackFrameTest, EndFrameEndsTheAttackEvenWithAPress) {
  Running(0x10, 0, 0);
  SetP16(0x14, 0x8001);
  CallGuest(addr::F13_AttackFrame);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ResetByFrameFlag}));
}

TEST_F(F13AttackFrameTest, WithoutCueOrRepeatOrPressTheAnimationSteps) {
  for (int gate = 0; gate < 3; ++gate) {
    SetUp();
    Running(0x10, 0, 0);
    // In 0x0100 the set bit lies in the high byte, so the cue byte at 0x15 reads 0 and the repeat
    // is refused.
    if (gate == 0) SetP16(0x14, 0x0100);
    if (gate == 1) SetP8(0x86, 0);
    // The button was already down in the frame before, so holding it does not count as a press.
    if (gate == 2) SetP16(0x392, 0x0010);
    CallGuest(addr::F13_AttackFrame);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation})) << gate;
    EXPECT_EQ(Counter(), 0);
  }
}

// With a cue and a new press in place, the posture is brought up to date before any repeat. If it
// changed, the dispatcher takes over and the counter stays 0. The kick also masks the buttons with
// 0x070F: 0x0F70 becomes 0x0700, so the punch bits are gone when the dispatcher runs.
TEST_F(F13AttackFrameTest, PostureChangeHandsOverAndTheKickDropsTheOtherButtons) {
  for (uint16_t mask : {uint16_t(0x10), uint16_t(0x100)}) {
    SetUp();
    Running(mask, 0, 0);
    changed_ = 1;
    const uint16_t before = P16(0x390);
    CallGuest(addr::F13_AttackFrame);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_UpdateState127, addr::CurObj_DispatchByte127}));
    EXPECT_EQ(P16(0x390), mask == 0x100 ? (before & 0x070F) : before);
    EXPECT_EQ(Counter(), 0);
  }
}

// The repeat compares the present gap with the limit 0x14 and takes the near or the far variant.
// If that equals the last one, the animation restarts and its first frame is passed over; if it
// differs, as when the gap grows from 0x13 to 0x14, the first frame is shown in full. The far kick
// with mark 0xFF is the exception: it restarts at sub-index 7 and skips nothing, even when its
// variant is unchanged.
TEST_F(F13AttackFrameTest, RepeatTakesTheVariantByTheGapAndItsMark) {
  const struct {
    const char* name;
    uint16_t mask;
    uint8_t last;
    uint16_t gap;
    uint8_t variant, sub_index;
    bool skips;
  } cases[] = {
      {"punch near again", 0x10, 0, 0x13, 0, 0, true},
      {"punch far again", 0x10, 1, 0x14, 1, 1, true},
      {"punch crosses the limit", 0x10, 0, 0x14, 1, 1, false},
      {"kick far again", 0x100, 1, 0x14, 1, 7, false},
      {"kick near again", 0x100, 0, 0x13, 0, 0, true},
  };
  for (const auto& c : cases) {
    SetUp();
    Running(c.mask, c.last, c.gap);
    // The strength is raised from 0 to 2 so that the sound number can be recognised: the routine
    // passes half of it, 1.
    SetP8(0x187, 2);
    CallGuest(addr::F13_AttackFrame);
    EXPECT_EQ(Counter(), 1) << c.name;
    EXPECT_EQ(U8(kOpponent + 0x4A), 0) << c.name;
    EXPECT_EQ(Only(addr::SoundCmd_PlayStrengthSound).d[0] & 0xFF, 1u) << c.name;
    EXPECT_EQ(P8(0x180), c.variant) << c.name;
    EXPECT_EQ(P8(0x9F), c.variant) << c.name;
    ExpectAnimation(0x4A, c.sub_index);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), c.skips ? 1u : 0u) << c.name;
    // To skip a frame the routine sets its timer to 1 and steps once, which uses the frame up at
    // once. Without a skip the 5 stays and no step is made.
    EXPECT_EQ(P16(0x18), c.skips ? 1 : 5) << c.name;
    EXPECT_EQ(P8(0x04), 0) << c.name;
  }
}

// Both slams do the same work and differ in where they count and what they send: one advances the
// sub-state at 0x04 and hits with code 0x0B, the other advances 0x05 and hits with 0x8B. Thrower
// and opponent both get a pause of 12, which holds the move before the hop begins.
TEST_F(F13AttacksTest, SlamsHitBehindTheThrowerAndHop) {
  for (uint32_t routine : {addr::F13_SlamHop, addr::F13_SlamHopB}) {
    for (uint8_t facing : {0, 1}) {
      SetUp();
      SetP8(0x12, facing);
      CallGuest(routine);
      EXPECT_EQ(P8(0x04), routine == addr::F13_SlamHop ? 2 : 0);
      EXPECT_EQ(P8(0x05), routine == addr::F13_SlamHop ? 0 : 2);
      EXPECT_EQ(P8(0x47), 12);
      EXPECT_EQ(U8(kOpponent + 0x47), 12);
      const auto hit = Only(addr::Player_ApplyHitCEntry);
      EXPECT_EQ(hit.d[0], 2u);
      EXPECT_EQ(hit.d[1] & 0xFF, uint32_t(facing ^ 1));
      EXPECT_EQ(hit.d[2] & 0xFF, routine == addr::F13_SlamHop ? 0x0Bu : 0x8Bu);
      EXPECT_EQ(hit.d[3] & 0xFF, 2u);
      // The hit lies behind the thrower: facing 1 puts it at -0x16 and facing 0 at 0x16. The value
      // is a signed word, so only the low half of D4 is compared.
      EXPECT_EQ(int16_t(hit.d[4]), facing ? -0x16 : 0x16);
      EXPECT_EQ(hit.d[5] & 0xFFFF, 0x0Bu);
      EXPECT_EQ(hit.d[6], 0x01180050u);
      EXPECT_EQ(Count(addr::SpawnObjectType36), 1u);
      const int16_t sign = facing ? 1 : -1;
      // The motion words are the x speed, its change, the y speed and its change. Facing 1 is the
      // positive x direction, so the hop goes forward, away from the hit behind.
      EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(sign * 0x130), 0, 0x800, 0xB0}));
      EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
    }
  }
}

// A hop landing has three paths. Without a cue it steps the animation and moves. On a cue frame it
// holds the picture and just moves while the hop rises. Once it falls on a cue frame, it also asks
// for the landing and, if landed, plays the sound and goes on.
TEST_F(F13AttacksTest, HopLandingsPassFramesWithoutCueAndLandOnlyFalling) {
  for (uint32_t routine : {addr::F13_HopLand, addr::F13_HopLandB}) {
    SetUp();
    SetP8(0x15, 0);
    SetP16(0x18, 4);
    PutMotion(0, 0, 0x100, 0);
    landed_ = 1;
    CallGuest(routine);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::CurObj_AccelerateAndMove}));
    // The timer drops from 4 to 1 before the step, so a frame without a cue lasts one call and the
    // animation runs quickly to its cue.
    EXPECT_EQ(P16(0x18), 1);
    SetUp();
    SetP8(0x15, 3);
    PutMotion(0, 0, -1, 0);
    // The ground test would say yes here as well, so its absence from the call list comes from the
    // rising speed.
    landed_ = 1;
    CallGuest(routine);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding,
                                               addr::SoundCmd_PlayCommonSound, addr::CurObj_StepAnimation}));
    EXPECT_EQ(P8(routine == addr::F13_HopLand ? 0x04 : 0x05), 2);
    EXPECT_EQ(P16(0x18), 1);
    // A cue frame holds while the hop rises, even below the ground.
    SetUp();
    SetP8(0x15, 3);
    PutMotion(0, 0, 0x100, 0);
    landed_ = 1;
    CallGuest(routine);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove}));
  }
}

// The two air throws turn opposite ways for the same held direction, and no direction counts as
// right. The first keeps the motion of the jump it came from; the second stops it and sets a fall
// of its own with 0x40 as the y change. The second also pauses the opponent for 8, like the
// thrower.
TEST_F(F13AttacksTest, AirThrowBeginsTurnByTheHeldDirection) {
  const struct {
    uint32_t routine;
    uint8_t facing_left, facing_right, opponent_pause;
    uint32_t sound;
    std::vector<int16_t> motion;
  } cases[] = {
      {addr::F13_AirThrowA_Begin, 0, 1, 0, 0x017E00A8u, {0x123, 4, 0x200, 0x30}},
      {addr::F13_AirThrowB_Begin, 1, 0, 8, 0x017F00A9u, {0, 0, 0, 0x40}},
  };
  for (const auto& c : cases) {
    for (uint16_t buttons : {uint16_t(0), uint16_t(2)}) {
      SetUp();
      SetP16(0x390, buttons);
      PutMotion(0x123, 4, 0x200, 0x30);
      CallGuest(c.routine);
      EXPECT_EQ(P8(0x04), 2);
      EXPECT_EQ(P8(0x12), buttons ? c.facing_left : c.facing_right);
      EXPECT_EQ(P8(0x47), 8);
      EXPECT_EQ(U8(kOpponent + 0x47), c.opponent_pause);
      EXPECT_EQ(Only(addr::SoundCmd_PlayObjectSound).d[1], c.sound);
      EXPECT_EQ(Motion(), c.motion);
    }
  }
}

// The carry can end in two ways, and each sends the opponent off with its own kind and code: a cue
// in the air moves to sub-state 2, a cue frame at the landing goes to 6. Without a cue nothing is
// released, even if the ground has been reached.
TEST_F(F13AttacksTest, FirstAirThrowReleasesInTheAirOrWithTheLanding) {
  // In the air on a cue frame: kind 8, code 0x0E.
  SetP8(0x12, 1);
  SetP8(0x15, 1);
  PutMotion(0, 0, 0x100, 0);
  CallGuest(addr::F13_AirThrowA_Carry);
  EXPECT_EQ(P8(0x04), 2);
  // This byte is set together with the release in the air.
  EXPECT_EQ(P8(0x1BE), 1);
  auto thrown = Only(addr::Opponent_EnterState20);
  EXPECT_EQ(thrown.d[0], 8u);
  EXPECT_EQ(thrown.d[1] & 0xFF, 1u);
  EXPECT_EQ(thrown.d[2] & 0xFF, 0x0Eu);
  // In the air without a cue: the animation steps and the opponent stays held.
  SetUp();
  SetP8(0x15, 0);
  PutMotion(0, 0, 0x100, 0);
  CallGuest(addr::F13_AirThrowA_Carry);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}));
  EXPECT_EQ(P8(0x04), 0);
  // Landing on a frame without a cue: only the airborne flag and the landing sound.
  SetUp();
  // The airborne flag is set beforehand so that its clearing can be seen. The sub-state does not
  // advance in this case; the release waits for a cue.
  SetP8(0x181, 1);
  SetP8(0x15, 0);
  PutMotion(0, 0, -1, 0);
  landed_ = 1;
  CallGuest(addr::F13_AirThrowA_Carry);
  EXPECT_EQ(P8(0x181), 0);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding,
                                             addr::SoundCmd_PlayCommonSound, addr::CurObj_StepAnimation}));
  // Landing on a cue frame: sub-state 6, kind 0x0C, code 0x0C.
  SetUp();
  SetP8(0x12, 0);
  SetP8(0x15, 2);
  PutMotion(0, 0, -1, 0);
  landed_ = 1;
  CallGuest(addr::F13_AirThrowA_Carry);
  EXPECT_EQ(P8(0x04), 6);
  thrown = Only(addr::Opponent_EnterState20);
  EXPECT_EQ(thrown.d[0], 0x0Cu);
  EXPECT_EQ(thrown.d[2] & 0xFF, 0x0Cu);
  EXPECT_EQ(Count(addr::SoundCmd_PlayCommonSound), 0u);
}

// This slam needs the ground and a cue in the same frame. It does not need a fall: the loop lands
// with the y speed still at 0x100 and the slam happens all the same, unlike in the hop landings.
TEST_F(F13AttacksTest, SecondAirThrowSlamsOnlyOnALandingCueFrame) {
  SetP8(0x15, 0);
  landed_ = 1;
  CallGuest(addr::F13_AirThrowB_DropSlam);
  EXPECT_EQ(P8(0x04), 0);
  EXPECT_EQ(Count(addr::Player_ApplyHitCEntry), 0u);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  for (uint8_t facing : {0, 1}) {
    SetUp();
    SetP8(0x12, facing);
    SetP8(0x15, 4);
    SetP8(0x18B, 1);
    PutMotion(0, 0, 0x100, 0x40);
    landed_ = 1;
    CallGuest(addr::F13_AirThrowB_DropSlam);
    EXPECT_EQ(P8(0x04), 2);
    EXPECT_EQ(P8(0x18B), 0);
    // The cue is consumed by the slam, so the phase that follows does not act on the same cue
    // again.
    EXPECT_EQ(P8(0x15), 0);
    EXPECT_EQ(P8(0x181), 1);
    // The thrower is held for 16 and the opponent for 12, so here the two do not start moving
    // again together.
    EXPECT_EQ(P8(0x47), 16);
    EXPECT_EQ(U8(kOpponent + 0x47), 12);
    EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(facing ? 0x200 : -0x200), 0, 0x800, 0x60}));
    EXPECT_EQ(Only(addr::Player_ApplyHitCEntry).d[2] & 0xFF, 0x0Cu);
    EXPECT_EQ(Count(addr::SpawnObjectType36), 1u);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
  }
}

// Covers three small phases. F13_StepToEnd steps first and then tests the end bit, so the reset
// comes in the same call. F13_ThrowHold steps and shifts on both paths, and aligns with the
// opponent while there is no cue. F13_ThrowAnimStart starts animation 0x42 with the variant from
// 0x180.
TEST_F(F13AttacksTest, StepToEndAndThrowHold) {
  SetP16(0x14, 0x8000);
  CallGuest(addr::F13_StepToEnd);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::Player_ResetByFrameFlag}));
  SetUp();
  SetP8(0x15, 0);
  CallGuest(addr::F13_ThrowHold);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::F13_ApplyFrameShiftX,
                                             addr::F13_AlignToOpponent}));
  SetUp();
  SetP8(0x15, 1);
  // The height 0x90 is replaced by the ground level from RAM, 0x28. On the cue the hold puts the
  // player on the ground and no longer aligns him with the opponent.
  SetP16(0x0C, 0x90);
  PutU16(kRam + 0x48E, 0x28);
  CallGuest(addr::F13_ThrowHold);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::F13_ApplyFrameShiftX,
                                             addr::SoundCmd_PlayObjectSound}));
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(P8(0x15), 0);
  EXPECT_EQ(P16(0x0C), 0x28);
  EXPECT_EQ(Only(addr::SoundCmd_PlayObjectSound).d[1], 0x017E00A8u);
  SetUp();
  SetP8(0x180, 6);
  CallGuest(addr::F13_ThrowAnimStart);
  EXPECT_EQ(P8(0x04), 2);
  ExpectAnimation(0x42, 6);
}

// A standing or jumping entry first asks for a new press. Without one it returns 0 and touches
// nothing. With one it stores the posture, 0 or 4, loads the buttons into D6 for the throw tests
// of the set-ups, and calls the handler of its group.
TEST_F(F13AttacksTest, EntriesStartOnlyOnANewButton) {
  for (auto [entry, start] : {std::pair{addr::F13_StandAttackEntry, 0x83A30D2Cu},
                              std::pair{addr::F13_JumpAttackEntry, 0x83A30E68u}}) {
    SetUp();
    pressed_ = 0;
    // D0 is filled with 0x77 so that the 0 after the call must have been written by the entry
    // itself.
    arc().SetDL(0, 0x77);
    CallGuest(entry);
    EXPECT_EQ(arc().DL(0), 0u);
    EXPECT_EQ(arc().FR(), 0);
    EXPECT_EQ(Counter(), 0);
    SetUp();
    pressed_ = 1;
    SetP8(0x186, 2);
    SetP16(0x390, 0x0201);
    // The group byte 2 selects the second long of the start table, at offset 4.
    PutU32(start + 4, Handler(0));
    CallGuest(entry);
    EXPECT_EQ(Count(Handler(0)), 1u);
    EXPECT_EQ(Counter(), 1);
    EXPECT_EQ(arc().DW(6), 0x0201);
    EXPECT_EQ(P8(0x188), entry == addr::F13_StandAttackEntry ? 0 : 4);
    EXPECT_EQ(arc().DL(0), 1u);
  }
  // Crouching has no handler table in this test: the entry goes straight to its set-up, which
  // turns strength 4 into variant 2.
  SetUp();
  pressed_ = 1;
  SetP8(0x187, 4);
  CallGuest(addr::F13_CrouchAttackEntry);
  EXPECT_EQ(P8(0x188), 2);
  EXPECT_EQ(P8(0x180), 2);
  EXPECT_EQ(Counter(), 1);
}

// The repeat flag is cleared before the set-up runs, so a set-up that wants a repeat must set it
// itself. Strength 4 selects the third long, at offset 8, and the animation then starts with the
// variant the set-up left at 0x180.
TEST_F(F13AttacksTest, StandingGroupsSetUpByStrengthThenAnimate) {
  for (auto [routine, table, animation] : {std::tuple{addr::F13_StandAttack4A, 0x83A30D34u, 0x4Au},
                                           std::tuple{addr::F13_StandAttack4C, 0x83A30D40u, 0x4Cu}}) {
    SetUp();
    SetP8(0x86, 1);
    SetP8(0x187, 4);
    SetP8(0x180, 3);
    PutU32(table + 8, Handler(2));
    CallGuest(routine);
    EXPECT_EQ(P8(0x86), 0);
    EXPECT_EQ(Count(Handler(2)), 1u);
    ExpectAnimation(animation, 3);
  }
}

// Follows the whole chain: the entry finds F13_JumpAttackStrengthA by group 0, that finds the
// medium set-up by strength 2 at offset 4, and the set-up catches. The entry then changes the
// state at 0x03 to 0x0A instead of starting an attack.
TEST_F(F13AttacksTest, JumpingStartBecomesTheAirThrowWhenASetUpCaught) {
  pressed_ = 1;
  SetP8(0x186, 0);
  SetP8(0x187, 2);
  SetP8(0x3B6, 0);
  SetP16(0x390, 0x0024);
  PutU32(0x83A30E68u, addr::F13_JumpAttackStrengthA);
  PutU32(0x83A30C48u + 4, addr::F13_JumpSetupMediumReach2);
  near_ground_ = 1;
  caught_ = 1;
  CallGuest(addr::F13_JumpAttackEntry);
  EXPECT_EQ(P8(0x8B), 1);
  EXPECT_EQ(P8(0x180), 6);
  EXPECT_EQ(P8(0x03), 0x0A);
  // A low byte of 0xFF with negative flags tells the caller that a throw took over. This differs
  // from the 1 of a started attack and the 0 of no press.
  EXPECT_EQ(arc().DB(0), 0xFF);
  EXPECT_LT(arc().FR(), 0);
  EXPECT_EQ(Counter(), 1);
  EXPECT_EQ(Only(addr::Player_ReachCheckMode1).d[0] & 0xFF, 2u);
  EXPECT_EQ(Count(addr::SoundCmd_PlayStrengthSound), 0u);
}

// A jumping throw needs a held direction other than up alone, a yes from the near-ground test and
// a yes from the reach check. The medium set-ups also need 0x3B6 to be 0; the heavy one throws
// with 1 there. Without a throw the x speed decides: 0 gives the still variant 1 or 2, and any
// other speed, -3 as well as 5, gives 4 or 5.
TEST_F(F13AttacksTest, JumpingSetUpsChooseTheThrowOrTheStillOrMovingVariant) {
  const struct {
    const char* name;
    uint32_t routine;
    uint8_t version;
    int32_t near_ground;
    uint16_t d6;
    int32_t caught;
    int16_t vx;
    // -1 also shows the order of the tests: in those cases an earlier condition failed, so the
    // reach check must not be called at all.
    int record;  // -1: no reach check
    uint8_t variant, thrown;
    int sound;
  } cases[] = {
      {"medium thrown", addr::F13_JumpSetupMediumReach2, 0, 1, 0x04, 1, 0, 2, 6, 1, -1},
      {"medium, version", addr::F13_JumpSetupMediumReach2, 1, 1, 0x04, 1, 0, -1, 1, 0, 1},
      {"medium, in the band", addr::F13_JumpSetupMediumReach1, 0, 0, 0x01, 1, 0x100, -1, 4, 0, 1},
      {"medium, up only", addr::F13_JumpSetupMediumReach1, 0, 1, 0x08, 1, 0, -1, 1, 0, 1},
      {"medium missed", addr::F13_JumpSetupMediumReach1, 0, 1, 0x02, 0, -3, 1, 4, 0, 1},
      {"heavy thrown, version", addr::F13_JumpSetupHeavyReach2, 1, 1, 0x02, 1, 0, 2, 6, 1, -1},
      {"heavy still", addr::F13_JumpSetupHeavyReach1, 0, 1, 0, 1, 0, -1, 2, 0, 2},
      {"heavy moving", addr::F13_JumpSetupHeavyReach1, 0, 1, 0x01, 0, 5, 1, 5, 0, 2},
  };
  for (const auto& c : cases) {
    SetUp();
    SetP8(0x3B6, c.version);
    SetP16(0x3C, uint16_t(c.vx));
    arc().SetDL(6, c.d6);
    near_ground_ = c.near_ground;
    caught_ = c.caught;
    CallGuest(c.routine);
    EXPECT_EQ(P8(0x180), c.variant) << c.name;
    EXPECT_EQ(P8(0x8B), c.thrown) << c.name;
    const auto checks = CallsTo(addr::Player_ReachCheckMode1);
    ASSERT_EQ(checks.size(), c.record < 0 ? 0u : 1u) << c.name;
    if (c.record >= 0) EXPECT_EQ(checks[0].d[0] & 0xFF, uint32_t(c.record)) << c.name;
    const auto sounds = CallsTo(addr::SoundCmd_PlayStrengthSound);
    ASSERT_EQ(sounds.size(), c.sound < 0 ? 0u : 1u) << c.name;
    if (c.sound >= 0) EXPECT_EQ(sounds[0].d[0], uint32_t(c.sound)) << c.name;
  }
}

// The tables hold longs, but the state bytes count in steps of 2, so a byte of 2 means offset 4.
// The variant and pose bytes count in steps of 1 and are doubled first, so a 1 there reaches the
// same entry.
TEST_F(F13AttacksTest, DispatchersIndexTheirTablesWithTheByteInD0) {
  const struct {
    uint32_t routine, byte, table;
    bool doubled;
  } cases[] = {
      {addr::F13_JumpAttackStrengthA, 0x187, 0x83A30C48, false}, {addr::F13_JumpAttackStrengthB, 0x187, 0x83A30C54, false},
      {addr::F13_SubStateRun1, 0x04, 0x83A30C60, false},         {addr::F13_SubStateRun2, 0x04, 0x83A30C68, false},
      {addr::F13_SubStateRun3, 0x04, 0x83A30C80, false},         {addr::F13_SubStateRun4, 0x04, 0x83A30C90, false},
      {addr::F13_SubStateRun5, 0x04, 0x83A30CF4, false},         {addr::F13_SubStateRun6, 0x04, 0x83A30D7C, false},
      {addr::F13_SubStateRun7, 0x04, 0x83A30D8C, false},         {addr::F13_SubStateRun8, 0x04, 0x83A30DAC, false},
      {addr::F13_SubStateRun9, 0x04, 0x83A30DD4, false},         {addr::F13_SubStateRun10, 0x04, 0x83A30DE8, false},
      {addr::F13_SubSubStateRun1, 0x05, 0x83A30CA0, false},      {addr::F13_SubSubStateRun2, 0x05, 0x83A30CB4, false},
      {addr::F13_SubSubStateRun3, 0x05, 0x83A30CC4, false},      {addr::F13_SubSubStateRun4, 0x05, 0x83A30CD0, false},
      {addr::F13_SubSubStateRun5, 0x05, 0x83A30E00, false},      {addr::F13_AttackVariantRun1, 0x180, 0x83A30D4C, true},
      {addr::F13_AttackVariantRun2, 0x180, 0x83A30D68, true},    {addr::F13_AttackVariantRun3, 0x180, 0x83A30E70, true},
      {addr::F13_AttackGroupRun, 0x186, 0x83A30D74, false},      {addr::F13_PoseVariantRun, 0x9A, 0x83A30D04, true},
      {addr::F13_MatchupStepRun, 0x8A, 0x83A30D0C, false},
  };
  for (const auto& c : cases) {
    SetUp();
    SetP8(c.byte, c.doubled ? 1 : 2);
    PutU32(c.table + 4, Handler(0));
    arc().SetDL(0, 0xABCD0000u);
    CallGuest(c.routine);
    EXPECT_EQ(Count(Handler(0)), 1u) << std::hex << c.routine;
    // The 0xABCD in the high word must come through, because the dispatcher writes the index to D0
    // as a word.
    EXPECT_EQ(Only(Handler(0)).d[0], 0xABCD0002u) << std::hex << c.routine;  // the byte (doubled) in D0.w
  }
}

// The runner counts the pause at 0x47 down and skips the move for as many frames as the pause
// holds. A count that is still above 0 after the step is copied to 0xA0, the byte the flying
// attack reads as contact. A pause of 1 reaches 0 at once and so leaves no trace there.
TEST_F(F13AttacksTest, SpecialMoveRunHoldsTheMoveForTheHitPause) {
  // Kind 8 lies at byte 16 of the table, since kinds step by 2 and entries are longs.
  PutU32(0x83A30E8Cu + 8 * 2, Handler(3));
  SetP8(0x90, 8);
  // A pause of 1 holds one frame and leaves the contact byte.
  SetP8(0x47, 1);
  SetP8(0xA0, 0);
  CallGuest(addr::F13_SpecialMoveRun);
  EXPECT_EQ(P8(0x47), 0);
  EXPECT_EQ(P8(0xA0), 0);
  EXPECT_EQ(Count(Handler(3)), 0u);
  CallGuest(addr::F13_SpecialMoveRun);
  EXPECT_EQ(Count(Handler(3)), 1u);
  // A pause of 3: the remaining counts 2 and 1 go to the contact byte; the move runs on the fourth frame.
  SetUp();
  PutU32(0x83A30E8Cu + 4 * 2, Handler(2));
  SetP8(0x90, 4);
  SetP8(0x47, 3);
  std::vector<uint8_t> contact;
  for (int frame = 0; frame < 3; ++frame) {
    CallGuest(addr::F13_SpecialMoveRun);
    contact.push_back(P8(0xA0));
  }
  // The third frame counts from 1 to 0 and writes nothing, so the 1 of the second frame is still
  // there.
  EXPECT_EQ(contact, (std::vector<uint8_t>{2, 1, 1}));
  EXPECT_EQ(Count(Handler(2)), 0u);
  arc().SetDL(0, 0);
  CallGuest(addr::F13_SpecialMoveRun);
  EXPECT_EQ(Count(Handler(2)), 1u);
}

}  // namespace specials_f13_attacks_test
