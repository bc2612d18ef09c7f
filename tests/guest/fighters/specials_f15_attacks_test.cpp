// File F15's normal attacks and throws: each set-up's choice (near or far by the gap word, the throw in
// reach, the hop and directional kicks, the moving air variants), the entries and starts by posture, the
// air throw's start into the attack state, the attack frame's repeat and hand-over, the hit-pausing
// dispatchers, the air throw's height test and hold, the placing at the opponent and the hop attack.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "tests/guest/fighters/specials_test_support.h"

namespace pugil::testing {
namespace specials_f15_attacks_test {

namespace addr = guest::addr;

// The tests change catch_, hand_over_ and shift_ after SetUp has run and expect the stubs to
// follow, so the stubs have to read the members when they are called. Each default of 0 is the
// quiet case: no air throw in reach, no hand-over, no shift.
class F15Attacks : public SpecialsTest {
 protected:
  void SetUp() override {
    SpecialsTest::SetUp();
    Answer(addr::Player_ReachCheckMode1, catch_);
    Answer(addr::Player_UpdateState127, hand_over_);
    StubAll({addr::Player_ResetByFrameFlag, addr::CurObj_DispatchByte127, addr::Player_ResetMoveFields});
  }
  // The strength sounds played (their D0).
  std::vector<uint32_t> Sounds() const {
    // Several tests loop over rows and compare this with a single sound after each Call. That
    // works because the record covers just the latest Call and does not grow from row to row.
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(addr::SoundCmd_PlayStrengthSound)) out.push_back(c.d[0]);
    return out;
  }
  // catch_ answers the reach test of the air throws, while the ground throws are answered through
  // reach_. shift_ is the word that the stubbed animation step writes to 0x14 in the
  // step-with-shift test.
  int32_t catch_ = 0, hand_over_ = 0;
  uint16_t shift_ = 0;
};

// One set-up and what it must leave behind: the repeat flag at 0x84, the own button at 0x80, the
// animation at 0x82, the variant at 0x180 and D0 of the strength sound.
struct Plain {
  uint32_t setup;
  uint8_t repeat;
  uint16_t button, animation;
  uint8_t variant;
  uint32_t sound;
};

TEST_F(F15Attacks, PlainSetupsWriteTheirRecord) {
  for (const Plain& s : std::vector<Plain>{{addr::F15_Setup46Strength0, 1, 0x0010, 0x46, 0, 0},
                                           {addr::F15_Attack46S2, 0, 0x0020, 0x46, 1, 1},
                                           {addr::F15_Attack46S4, 0, 0x0040, 0x46, 2, 2},
                                           {addr::F15_Attack48S0, 1, 0x0100, 0x48, 0, 0},
                                           {addr::F15_Setup48Strength1, 0, 0x0200, 0x48, 1, 1},
                                           {addr::F15_Setup48Strength2, 0, 0x0400, 0x48, 2, 2}}) {
    // The 0xEE shows that the repeat flag is written even when its value is 0. Without it, the
    // rows expecting 0 could pass on a byte that was zero beforehand.
    SetP8(0x84, 0xEE);
    Call(s.setup);
    EXPECT_EQ(P8(0x84), s.repeat) << std::hex << s.setup;
    EXPECT_EQ(P16(0x80), s.button) << std::hex << s.setup;
    EXPECT_EQ(P16(0x82), s.animation) << std::hex << s.setup;
    EXPECT_EQ(P8(0x180), s.variant) << std::hex << s.setup;
    EXPECT_EQ(Sounds(), std::vector<uint32_t>{s.sound}) << std::hex << s.setup;
  }
}

// variant is the value with no sideways speed. throw_test marks the set-ups that ask for an air
// throw before settling on a normal attack.
struct Jump {
  uint32_t setup;
  uint16_t animation;
  uint8_t variant;
  bool throw_test;
};

TEST_F(F15Attacks, AirSetupsAddThreeWhileMovingAndTheMediumAndHeavyPunchesMayThrow) {
  for (const Jump& s : std::vector<Jump>{{addr::F15_Attack4AS0, 0x4A, 0, false},
                                         {addr::F15_Attack4CS0, 0x4C, 0, false},
                                         {addr::F15_Setup4CStrength1, 0x4C, 1, false},
                                         {addr::F15_Setup4CStrength2, 0x4C, 2, false},
                                         {addr::F15_Attack4AS2, 0x4A, 1, true},
                                         {addr::F15_Attack4AS4, 0x4A, 2, true}}) {
    // 0xFE00 is a negative speed, so the test is for non-zero and not for greater than zero.
    // Variant 1 stays 1 at speed 0 and becomes 4 at 0xFE00, while the sound goes by the strength
    // and stays 1.
    for (uint16_t vx : {uint16_t(0), uint16_t(0xFE00)}) {
      SetP16(0x3C, vx);
      SetP16(0x80, 0x1234);
      SetP8(0x84, 0x55);
      Call(s.setup);
      EXPECT_EQ(P16(0x82), s.animation);
      EXPECT_EQ(P8(0x180), s.variant + (vx != 0 ? 3 : 0)) << std::hex << s.setup;
      EXPECT_EQ(Sounds(), std::vector<uint32_t>{s.variant});
      EXPECT_EQ(P16(0x80), 0x1234);  // the air set-ups leave the repeat alone
      EXPECT_EQ(P8(0x84), 0x55);
    }
    // In reach, high enough, forward held: the medium and heavy punches throw.
    catch_ = 1;
    // A height of 200 clears the air throw's limit whether the player rises or falls. The speed is
    // still 0xFE00 from the loop above, which is why the set-ups without a throw give variant plus
    // 3 here.
    SetP16(0x0C, 200);
    SetP16(0x3A4, 0x0002);
    SetP8(0xB9, 0);
    Call(s.setup);
    EXPECT_EQ(P8(0x180), s.throw_test ? 6 : s.variant + 3) << std::hex << s.setup;
    EXPECT_EQ(P8(0xB9), s.throw_test ? 1 : 0);
    EXPECT_EQ(Sounds().empty(), s.throw_test);
    // Both are put back so that the next row's plain calls do not turn into throws.
    catch_ = 0;
    SetP16(0x3A4, 0);
  }
}

// Inputs first, then what is expected. Of d6 the two low bits mean a direction held, gap goes to
// 0x182, stick to 0x3A4, and reach is the answer of the reach test. hop_forward is the expected
// byte at 0xBA and counts just for the rows that hop or use the heavy kick.
struct Ground {
  const char* name;
  uint32_t setup;
  uint16_t d6, gap, stick, ram480;
  uint8_t version;
  int32_t reach;
  uint8_t variant;
  std::vector<uint32_t> sounds;
  uint8_t hop_forward;
};

// The order of choice matters. With a direction held, a throw in reach wins over the hop and the
// directional kick, and near or far is settled after those are ruled out. A throw, hop or
// directional kick plays no strength sound.
TEST_F(F15Attacks, StandingSetupsChooseThrowCommandKickOrNearAndFar) {
  // The normal variant is twice the strength, plus 1 from the far limit on. The limits are 29 and
  // 48 for the punches, 36 and 40 for the kicks: strength 1 at gap 28 gives 2 and at 29 gives 3,
  // strength 2 at gap 47 gives 4 and at 48 gives 5. The throw ignores the gap, as the row with gap
  // 100 shows. The directional kick needs a direction in d6, stick 2 and a zero word at 0x480;
  // otherwise the gap decides.
  for (const Ground& g : std::vector<Ground>{
           {"punch far", addr::F15_Setup42Strength1, 0, 29, 0, 0, 0, 0, 3, {1}, 0},
           {"punch near", addr::F15_Setup42Strength1, 0, 28, 0, 0, 0, 1, 2, {1}, 0},
           {"punch throw", addr::F15_Setup42Strength1, 2, 100, 0, 0, 0, 1, 6, {}, 0},
           {"punch out of reach", addr::F15_Setup42Strength1, 1, 10, 0, 0, 0, 0, 2, {1}, 0},
           {"heavy punch far", addr::F15_Setup42Strength2, 0, 48, 0, 0, 0, 0, 5, {2}, 0},
           {"heavy punch near", addr::F15_Setup42Strength2, 0x0100, 47, 0, 0, 0, 1, 4, {2}, 0},
           {"kick far", addr::F15_Setup44Strength1, 0, 36, 0, 0, 0, 0, 3, {1}, 0},
           {"kick near", addr::F15_Setup44Strength1, 0, 35, 0, 0, 0, 0, 2, {1}, 0},
           {"kick throw", addr::F15_Setup44Strength1, 1, 0, 0, 0, 0, 1, 6, {}, 0},
           {"hop forward", addr::F15_Setup44Strength1, 1, 0, 2, 0, 0, 0, 7, {}, 1},
           {"hop in place", addr::F15_Setup44Strength1, 2, 0, 1, 0, 0, 0, 7, {}, 0},
           {"other version hop", addr::F15_Setup44Strength1, 1, 0, 2, 0, 1, 0, 7, {}, 0},
           {"other version throw", addr::F15_Setup44Strength1, 1, 0, 2, 0, 1, 1, 6, {}, 0},
           {"heavy kick throw", addr::F15_Setup44Strength2, 1, 0, 2, 0, 0, 1, 6, {}, 0xEE},
           {"directional kick", addr::F15_Setup44Strength2, 2, 0, 2, 0, 0, 0, 8, {}, 0xEE},
           {"kept out", addr::F15_Setup44Strength2, 2, 40, 2, 0x1F, 0, 0, 5, {2}, 0xEE},
           {"no forward", addr::F15_Setup44Strength2, 2, 39, 1, 0, 0, 0, 4, {2}, 0xEE},
           {"heavy kick far", addr::F15_Setup44Strength2, 0, 40, 2, 0, 0, 0, 5, {2}, 0xEE}}) {
    arc().SetDL(6, g.d6);
    SetP16(0x182, g.gap);
    SetP16(0x3A4, g.stick);
    PutU16(kRam + 0x480, g.ram480);
    SetP8(0x3B6, g.version);
    // The marker shows which set-ups write 0xBA: the hop sets it to 0 or 1, the heavy kick has to
    // leave it alone.
    SetP8(0xBA, 0xEE);
    reach_ = g.reach;
    Call(g.setup);
    EXPECT_EQ(P8(0x180), g.variant) << g.name;
    EXPECT_EQ(Sounds(), g.sounds) << g.name;
    EXPECT_EQ(P8(0x84), 0) << g.name;
    // The hop goes forward just for stick 2 in the first version. Stick 1, or the other version
    // with stick 2, still hops but with 0 here, and the take-off reads that as a hop in place.
    if (g.setup == addr::F15_Setup44Strength1 && g.d6 != 0 && g.variant == 7) {
      EXPECT_EQ(P8(0xBA), g.hop_forward) << g.name;
    }
    if (g.setup == addr::F15_Setup44Strength2) EXPECT_EQ(P8(0xBA), 0xEE) << g.name;
    // The reach test is asked only with a direction held, of box 0 for the punches and 1 for the kicks.
    const auto asked = CallsTo(addr::GorrathFixMoveHelperHook);
    // The question is put once even when the answer is no, and not at all when both low bits of d6
    // are clear. The row with d6 0x0100 covers this: reach is 1 there, yet no throw comes out.
    EXPECT_EQ(asked.size(), g.d6 & 3 ? 1u : 0u) << g.name;
    if (!asked.empty()) {
      const bool punch = g.setup == addr::F15_Setup42Strength1 || g.setup == addr::F15_Setup42Strength2;
      EXPECT_EQ(asked[0].d[0], punch ? 0u : 1u) << g.name;
    }
  }
}

TEST_F(F15Attacks, GroundStartsRecordThePostureAndCountTheAttack) {
  const uint32_t handler = Handler(0);
  // The two tables lie 8 bytes apart, so the two entries put here fill the first one exactly. The
  // byte at 0x186 counts in twos and picks four-byte entries: 2 takes the second entry of the
  // standing table, 0 the first of the crouching one.
  PutTable(0x83A314D4, {Handler(1), handler});
  PutTable(0x83A314DC, {handler, Handler(2)});
  SetP8(0x186, 2);
  SetP16(0x390, 0x0203);
  Call(addr::F15_AttackStart0);
  // The standing set-ups choose by D6, so the start has to load it from 0x390 before the dispatch.
  // The crouching start further down leaves D6 as the caller had it, hence the 0x7777.
  EXPECT_EQ(Only(handler).d[6] & 0xFFFF, 0x0203u);
  EXPECT_EQ(P8(0x188), 0);
  EXPECT_EQ(U16(kRam + 0x594), 1);
  EXPECT_EQ(arc().DL(0), 1u);
  EXPECT_NE(arc().FR(), 0);
  SetP8(0x186, 0);
  arc().SetDL(6, 0x7777);
  Call(addr::F15_CrouchingAttackBegin);
  EXPECT_EQ(Only(handler).d[6], 0x7777u);  // the crouching set-ups get no buttons
  EXPECT_EQ(P8(0x188), 2);
  EXPECT_EQ(U16(kRam + 0x594), 2);
}

TEST_F(F15Attacks, EntriesStartOnlyOnANewAttackButton) {
  Stub(addr::F15_AttackStart0);
  Stub(addr::F15_CrouchingAttackBegin);
  Stub(addr::F15_AttackStart4);
  for (auto [entry, start] : {std::pair{addr::F15_AttackEntry0, addr::F15_AttackStart0},
                              {addr::F15_AttackEntry2, addr::F15_CrouchingAttackBegin},
                              {addr::F15_AttackEntry4, addr::F15_AttackStart4}}) {
    pressed_ = 0;
    // The 0x99 shows that an entry clears D0 itself when no button is new, so its caller does not
    // read a stale value as a started attack.
    arc().SetDL(0, 0x99);
    Call(entry);
    EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_ReadAttackButton});
    EXPECT_EQ(arc().DL(0), 0u);
    EXPECT_EQ(arc().FR(), 0);
    pressed_ = 1;
    Call(entry);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ReadAttackButton, start}));
  }
}

TEST_F(F15Attacks, AirStartTurnsAThrowIntoTheAttackStateForTheFirstVersionOnly) {
  const uint32_t setup = Handler(0);
  // This stands in for a set-up that found a throw: it leaves 1 at 0xB9 and variant 6, the same
  // marks F15_AirThrowCheck makes. Both table entries lead here, so the kind at 0x186 does not
  // matter.
  Stub(setup, [this](vela::PPCContext&, uint8_t*) {
    SetP8(0xB9, 1);
    SetP8(0x180, 6);
    SetP16(0x82, 0x4A);
  });
  PutTable(0x83A31664, {setup, setup});
  SetP8(0x84, 1);
  Call(addr::F15_AttackStart4);
  EXPECT_EQ(P8(0x188), 4);
  EXPECT_EQ(P8(0x84), 0);
  EXPECT_EQ(P8(0x03), 0x0A);
  // A throw returns 0xFF with a negative flag and a plain start returns 1 with a positive one, so
  // a caller can tell by the sign that the state at 0x03 has already been changed.
  EXPECT_EQ(arc().DL(0) & 0xFF, 0xFFu);
  EXPECT_LT(arc().FR(), 0);
  ExpectAnimation(0x4A, 6);
  EXPECT_EQ(U16(kRam + 0x594), 1);
  // The state byte is cleared so that the second call would show a fresh write. The stub marks a
  // throw again, but with 0x3B6 set the start treats it as a plain attack.
  SetP8(0x03, 0);
  SetP8(0x3B6, 1);
  SetP8(0x84, 1);
  Call(addr::F15_AttackStart4);
  EXPECT_EQ(P8(0x03), 0);
  EXPECT_EQ(P8(0x84), 1);  // the other version keeps its repeat flag
  EXPECT_EQ(arc().DL(0), 1u);
  EXPECT_GT(arc().FR(), 0);
}

TEST_F(F15Attacks, AttackFrameEndsStepsRepeatsOrHandsOver) {
  // The top bit of the frame word ends the attack before anything else: the animation is not
  // stepped and no press is looked at.
  SetP16(0x14, 0x8000);
  Call(addr::F15_AttackFrame);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_ResetByFrameFlag});
  // A new press of the own button on a cue frame of a repeatable attack; held, or without the cue, it steps.
  SetP16(0x14, 0x0001);
  SetP8(0x84, 1);
  SetP16(0x80, 0x0020);
  SetP16(0x390, 0x0020);
  SetP16(0x392, 0x0020);
  Call(addr::F15_AttackFrame);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  // Now the press is new, since the button is in 0x390 but not in 0x392. The cleared repeat flag
  // alone keeps the attack from starting over.
  SetP16(0x392, 0);
  SetP8(0x84, 0);
  Call(addr::F15_AttackFrame);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  SetP8(0x84, 1);
  SetP8(0x187, 4);
  SetP16(0x82, 0x46);
  SetP8(0x180, 1);
  SetP8(0x85, 7);
  // 0x85 holds the far variant and 0x86 the far limit. A gap of 30 reaches the limit of 30 and
  // gives variant 7; the gap of 29 below falls one short and gives variant 1.
  SetP16(0x86, 30);
  SetP16(0x182, 30);
  PutU8(kOpponent + 0x4A, 9);
  Call(addr::F15_AttackFrame);
  // A repeat counts as another attack, just like a start. It also clears the opponent's byte at
  // 0x4A and plays sound 2, half of the 4 at 0x187.
  EXPECT_EQ(U16(kRam + 0x594), 1);
  EXPECT_EQ(U8(kOpponent + 0x4A), 0);
  EXPECT_EQ(Sounds(), std::vector<uint32_t>{2});
  ExpectAnimation(0x46, 7);  // from the far limit the far variant
  EXPECT_TRUE(CallsTo(addr::CurObj_StepAnimation).empty());
  SetP16(0x182, 29);
  SetP8(0x180, 1);
  Call(addr::F15_AttackFrame);
  ExpectAnimation(0x46, 1);
  // Handed over: the light kick drops the punches and the high bits first.
  hand_over_ = 1;
  for (uint16_t mask : {uint16_t(0x0100), uint16_t(0x0020)}) {
    SetP16(0x80, mask);
    SetP16(0x390, uint16_t(0xF870 | mask));
    Call(addr::F15_AttackFrame);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_UpdateState127, addr::CurObj_DispatchByte127,
                                               addr::Player_ResetByFrameFlag}));
    // With own button 0x0100 the word 0xF970 shrinks to 0x0100. With 0x0020 the word 0xF870 stays
    // whole.
    EXPECT_EQ(P16(0x390), mask == 0x0100 ? 0x0100 : 0xF870 | mask) << std::hex << mask;
  }
}

TEST_F(F15Attacks, PausingDispatchersOnlyCountThePauseDown) {
  const uint32_t run = Handler(0);
  PutTable(0x83A31684, {Handler(1), Handler(2), run});
  SetP8(0x188, 4);
  // The call that counts the pause from 1 to 0 still runs nothing; the dispatch comes with the
  // next call. Dispatching at once would shorten each pause by a frame.
  SetP8(0x47, 1);
  Call(addr::F15_AttackRun);
  EXPECT_TRUE(Called().empty());
  EXPECT_EQ(P8(0x47), 0);
  Call(addr::F15_AttackRun);
  EXPECT_EQ(Called(), std::vector<uint32_t>{run});
  // The sequencer that ends the move for the other version, once the pause ran out.
  PutTable(0x83A3147C, {run});
  SetP8(0x04, 0);
  SetP8(0x3B6, 1);
  // The pause comes before the version test too: the other version's move may not end while 0x47
  // is still counting.
  SetP8(0x47, 2);
  Call(addr::F15_SequenceRunC);
  EXPECT_TRUE(Called().empty());
  SetP8(0x47, 0);
  Call(addr::F15_SequenceRunC);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_ResetByFrameFlag});
  SetP8(0x3B6, 0);
  Call(addr::F15_SequenceRunC);
  EXPECT_EQ(Called(), std::vector<uint32_t>{run});
  PutTable(0x83A314F0, {Handler(3), run});
  SetP8(0x04, 2);
  Call(addr::F15_StateDispatchB);
  EXPECT_EQ(Called(), std::vector<uint32_t>{run});
  SetP8(0x3B6, 1);
  Call(addr::F15_StateDispatchB);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_ResetMoveFields});
}

// offset is the byte offset of the expected entry, written out rather than worked out from value,
// so a wrong scale in a routine shows up.
struct Switch {
  uint32_t routine, table, byte;
  uint8_t value;
  uint32_t offset;
};

TEST_F(F15Attacks, SwitchesTakeTheirEntryByTheirByte) {
  // The variant at 0x180 counts in ones and is scaled by four: variant 3 reads offset 12. The
  // other bytes count in twos and are scaled by two, so 6 at 0x04 also reads offset 12. An odd
  // value in one of those would point into the middle of an entry.
  for (const Switch& s : std::vector<Switch>{{addr::F15_SpecialMoveRun, 0x83A316A4, 0x98, 6, 12},
                                             {addr::F15_AttackByStrengthA, 0x83A31430, 0x187, 4, 8},
                                             {addr::F15_AttackByStrengthB, 0x83A3143C, 0x187, 2, 4},
                                             {addr::F15_AttackByStrengthC, 0x83A31448, 0x187, 4, 8},
                                             {addr::F15_AttackByStrengthD, 0x83A31454, 0x187, 2, 4},
                                             {addr::F15_AttackByStrengthE, 0x83A314E4, 0x187, 4, 8},
                                             {addr::F15_AttackByStrengthF, 0x83A315EC, 0x187, 2, 4},
                                             {addr::F15_AttackByKindA, 0x83A315F8, 0x186, 2, 4},
                                             {addr::F15_AttackByKindB, 0x83A3166C, 0x186, 2, 4},
                                             {addr::F15_AttackByVariantA, 0x83A31500, 0x180, 2, 8},
                                             {addr::F15_AttackByVariantB, 0x83A3150C, 0x180, 1, 4},
                                             {addr::F15_AttackVariantRunC, 0x83A31600, 0x180, 3, 12},
                                             {addr::F15_AttackByVariantD, 0x83A3161C, 0x180, 8, 32},
                                             {addr::F15_SequenceRunA, 0x83A31460, 0x04, 2, 4},
                                             {addr::F15_StateDispatchA, 0x83A31468, 0x04, 8, 16},
                                             {addr::F15_StateDispatchB, 0x83A314F0, 0x04, 6, 12},
                                             {addr::F15_StateDispatchC, 0x83A31518, 0x04, 6, 12},
                                             {addr::F15_StateDispatchD, 0x83A31528, 0x04, 4, 8},
                                             {addr::F15_SequenceRunC, 0x83A3147C, 0x04, 8, 16},
                                             {addr::F15_HitStopDispatchA, 0x83A31498, 0x04, 8, 16},
                                             {addr::F15_SequenceRunH, 0x83A31534, 0x04, 6, 12},
                                             {addr::F15_SequenceRunI, 0x83A31544, 0x04, 26, 52},
                                             {addr::F15_SubStepDispatchA, 0x83A31590, 0x05, 4, 8},
                                             {addr::F15_SubStepDispatchB, 0x83A31650, 0x05, 8, 16},
                                             {addr::F15_AttackRun, 0x83A31684, 0x188, 2, 4}}) {
    const uint32_t target = Handler(7);
    // Just the expected entry is filled. The rows leave 0x47 and 0x3B6 alone, because a pause or
    // the other version would send some of these routines elsewhere.
    PutU32(s.table + s.offset, target);
    SetP8(s.byte, s.value);
    arc().SetDL(0, 0);
    Call(s.routine);
    EXPECT_EQ(Called(), std::vector<uint32_t>{target}) << std::hex << s.routine;
  }
  // The strength switches of the other version give up the repeat first.
  PutTable(0x83A314E4, {Handler(8)});
  SetP8(0x187, 0);
  SetP8(0x84, 1);
  Call(addr::F15_AttackByStrengthE);
  EXPECT_EQ(P8(0x84), 1);
  SetP8(0x3B6, 1);
  Call(addr::F15_AttackByStrengthE);
  EXPECT_EQ(P8(0x84), 0);
}

struct Height {
  uint16_t y;
  int16_t vy;
  uint32_t high;
};

TEST_F(F15Attacks, AirThrowHeightIsSixteenMoreWhileFalling) {
  // The limit is 104 when rising or at speed 0, and 120 when falling, so 119 passes at speed 0 and
  // fails at speed -1. The row with 39 depends on an unsigned compare, where the wrapped
  // difference is very large; a signed compare would turn its answer round.
  for (const Height& h : std::vector<Height>{{104, 0, 1},
                                             {103, 0, 0},
                                             {104, 0x100, 1},
                                             {119, -1, 0},
                                             {120, -1, 1},
                                             {39, -1, 1}}) {  // below the ground the difference wraps
    SetP16(0x0C, h.y);
    SetP16(0x3E, uint16_t(h.vy));
    Call(addr::F15_AirThrowHeightCheck);
    EXPECT_EQ(arc().DL(0), h.high) << h.y << " " << h.vy;
    EXPECT_EQ(arc().FR() != 0, h.high != 0);
  }
}

TEST_F(F15Attacks, AirThrowNeedsTheFirstVersionADirectionButUpAndTheReach) {
  catch_ = 1;
  SetP16(0x0C, 200);
  // One of the bits 1, 2 and 4 is enough, and the up bit does no harm beside them: 9 is up plus 1
  // and throws. Up alone, 8, and a centred stick, 0, are refused below.
  for (uint16_t stick : {1, 2, 4, 5, 6, 9}) {
    SetP16(0x3A4, stick);
    SetP8(0xB9, 0);
    Call(addr::F15_AirThrowCheck);
    EXPECT_EQ(arc().DL(0), 1u) << stick;
    EXPECT_EQ(P8(0xB9), 1);
    EXPECT_EQ(P8(0x180), 6);
    // Box 2 belongs to the air throw; the ground punches ask with box 0 and the kicks with box 1.
    EXPECT_EQ(Only(addr::Player_ReachCheckMode1).d[0], 2u);
  }
  for (uint16_t stick : {0, 8}) {
    SetP16(0x3A4, stick);
    SetP8(0xB9, 0);
    Call(addr::F15_AirThrowCheck);
    EXPECT_EQ(arc().DL(0), 0u) << stick;
    EXPECT_EQ(arc().FR(), 0);
    EXPECT_EQ(P8(0xB9), 0);
  }
  // From here each case takes away one condition and keeps the others: first the reach, then the
  // version, then the height. The version and the height are tested before the reach, as neither
  // refusal calls the reach test.
  SetP16(0x3A4, 2);
  catch_ = 0;
  Call(addr::F15_AirThrowCheck);
  EXPECT_EQ(arc().DL(0), 0u);
  catch_ = 1;
  SetP8(0x3B6, 1);
  Call(addr::F15_AirThrowCheck);
  EXPECT_EQ(arc().DL(0), 0u);
  EXPECT_TRUE(Called().empty());
  SetP8(0x3B6, 0);
  SetP16(0x0C, 100);
  Call(addr::F15_AirThrowCheck);
  EXPECT_EQ(arc().DL(0), 0u);
  EXPECT_TRUE(CallsTo(addr::Player_ReachCheckMode1).empty());
}

TEST_F(F15Attacks, ThrowerIsPlacedAtTheOpponentLessTheFramesOffset) {
  // The offset is found in steps: the pointer at 0x83B3D740 leads to a record, its 0x38 to a
  // directory, and the word at twice the fighter number gives the list's offset in that directory.
  // The frame's byte at 0x10 picks an entry of 8 bytes, so entry 2 starts at 16, with x first and
  // y two bytes on.
  constexpr uint32_t kRecord = kRam + 0x3000, kDirectory = kRam + 0x3100, kAnimFrame = kRam + 0x3400;
  PutU32(0x83B3D740, kRecord);
  PutU32(kRecord + 0x38, kDirectory);
  PutU8(kOpponent + 0x39D, 3);
  PutU16(kDirectory + 6, 0x40);                // fighter 3's list
  PutU32(kPlayer + 0x1C, kAnimFrame);
  PutU8(kAnimFrame + 0x10, 2);
  PutU16(kDirectory + 0x40 + 16, uint16_t(-12));  // record 2: x -12, y 5
  PutU16(kDirectory + 0x40 + 18, 5);
  PutU16(kOpponent + 0x08, 100);
  PutU16(kOpponent + 0x0C, 60);
  PutU16(kPlayer + 0x0A, 0x1234);
  SetP8(0x12, 1);
  Call(addr::F15_PlaceAtOpponentOffset);
  // Facing 1 adds the x offset: 100 + (-12) = 88. Facing 0 mirrors it: 100 - (-12) = 112. The y
  // offset is subtracted whichever way the player faces: 60 - 5 = 55.
  EXPECT_EQ(P16(0x08), 88);
  EXPECT_EQ(P16(0x0C), 55);
  EXPECT_EQ(P16(0x0A), 0x1234);  // the fraction stays
  SetP8(0x12, 0);
  Call(addr::F15_PlaceAtOpponentOffset);
  EXPECT_EQ(P16(0x08), 112);
}

TEST_F(F15Attacks, AirThrowHoldActsByTheCue) {
  // With the placing stubbed, a change of the height at 0x0C can come from the hold itself alone.
  Stub(addr::F15_PlaceAtOpponentOffset);
  PutU16(kRam + 0x48E, 40);
  struct Cue {
    uint8_t cue;
    std::vector<uint32_t> calls;
  };
  // The animation is stepped first for each cue. 0x80 releases the opponent and moves the
  // sub-state on to 4, 0x21 plays a sound and is then cleared so that it does not sound again, and
  // 0x05 places the thrower at the opponent.
  for (const Cue& c : std::vector<Cue>{
           {0x80, {addr::CurObj_StepAnimation, addr::Opponent_EnterState20}},
           {0, {addr::CurObj_StepAnimation}},
           {0x21, {addr::CurObj_StepAnimation, addr::SoundCmd_PlayObjectSound}},
           {0x05, {addr::CurObj_StepAnimation, addr::F15_PlaceAtOpponentOffset}}}) {
    SetP8(0x04, 2);
    SetP8(0x15, c.cue);
    SetP16(0x0C, 70);
    SetP8(0x12, 1);
    Call(addr::F15_AirThrow_Hold);
    EXPECT_EQ(Called(), c.calls) << int(c.cue);
    if (c.cue == 0x80) {
      EXPECT_EQ(P8(0x04), 4);
      const auto release = Only(addr::Opponent_EnterState20);
      EXPECT_EQ(release.d[0], 0u);
      EXPECT_EQ(release.d[1] & 0xFF, 1u);
      EXPECT_EQ(release.d[2], 11u);
    } else if (c.cue == 0x21) {
      EXPECT_EQ(P8(0x15), 0);
      EXPECT_EQ(Only(addr::SoundCmd_PlayObjectSound).d[1], 0x017700A1u);
    } else if (c.cue == 0x05) {
      // After the placing the height is overwritten with the word at 0x48E, 40, so the thrower
      // does not keep the 70. The placing must therefore come first.
      EXPECT_EQ(P16(0x0C), 40);
    }
  }
}

TEST_F(F15Attacks, AirThrowCarryHoldsToTheOpponentUntilTheLanding) {
  Stub(addr::F15_PlaceAtOpponentOffset);
  SetP16(0x3E, 0x0100);  // rising: no landing test
  SetP8(0x15, 3);
  Call(addr::F15_AirThrowCarry);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::F15_PlaceAtOpponentOffset, addr::CurObj_AccelerateAndMove}));
  // Speed 0 is on the falling side here, whereas the height test counts it as not falling.
  SetP16(0x3E, 0);  // still counts as falling
  SetP8(0x15, 0);
  Call(addr::F15_AirThrowCarry);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_CheckLanding, addr::CurObj_StepAnimation,
                                             addr::F15_PlaceAtOpponentOffset, addr::CurObj_AccelerateAndMove}));
  // The landing moves the sub-state on to 2, clears the byte at 0x181 and plays the same sound as
  // the hold's cue 0x21.
  landed_ = 1;
  SetP8(0x181, 1);
  SetP8(0x04, 0);
  Call(addr::F15_AirThrowCarry);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(P8(0x181), 0);
  EXPECT_EQ(P16(0x18), 1);
  EXPECT_EQ(Only(addr::SoundCmd_PlayObjectSound).d[1], 0x017700A1u);
}

TEST_F(F15Attacks, HopAttackTakesOffOnItsCueAndLandsWithoutSteppingInTheAir) {
  Call(addr::F15_HopAttack_Takeoff);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  struct Hop {
    uint8_t facing, forward, version;
    std::vector<int16_t> motion;
  };
  // The first two motion words need both the forward flag at 0xBA and the first version, and
  // change sign with the facing. The last two are the same in each row, so a hop in place rises
  // just like a forward one.
  for (const Hop& h : std::vector<Hop>{{1, 1, 0, {0x200, 4, 0x300, 0x38}},
                                       {0, 1, 0, {-0x200, -4, 0x300, 0x38}},
                                       {1, 0, 0, {0, 0, 0x300, 0x38}},
                                       {1, 1, 1, {0, 0, 0x300, 0x38}}}) {
    SetP8(0x04, 2);
    SetP8(0x15, 1);
    SetP8(0x12, h.facing);
    SetP8(0xBA, h.forward);
    SetP8(0x3B6, h.version);
    // The nines show that the take-off writes all four words: a hop in place has to clear the
    // first two and not merely leave them.
    PutMotion(9, 9, 9, 9);
    Call(addr::F15_HopAttack_Takeoff);
    EXPECT_EQ(Motion(), h.motion);
    EXPECT_EQ(P8(0x04), 4);
    EXPECT_EQ(P8(0x15), 0);
    EXPECT_EQ(P8(0x181), 1);
    EXPECT_EQ(Sounds(), std::vector<uint32_t>{1});
  }
  SetP16(0x3E, 0x0100);
  Call(addr::F15_HopKickLand);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_AccelerateAndMove});
  SetP16(0x3E, uint16_t(-0x100));
  Call(addr::F15_HopKickLand);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding}));
  landed_ = 1;
  // Landing clears the motion and the byte at 0x181 that the take-off set. The animation is
  // stepped after that, as the last call; the two calls in the air do not step it.
  Call(addr::F15_HopKickLand);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{0, 0, 0, 0}));
  EXPECT_EQ(P8(0x04), 6);
  EXPECT_EQ(P8(0x181), 0);
  EXPECT_EQ(P16(0x18), 1);
  EXPECT_EQ(Count(addr::SoundCmd_PlayCommonSound), 1u);
  EXPECT_EQ(Calls().back().target, addr::CurObj_StepAnimation);
}

TEST_F(F15Attacks, AnimationStartsTurnTheThrowsRoundOnBack) {
  for (auto [routine, animation, turns] : {std::tuple{addr::F15_StartAnim44, 0x44u, false},
                                           {addr::F15_StartAnim42Turn, 0x42u, true},
                                           {addr::F15_StartAnim44Turn, 0x44u, true}}) {
    SetP8(0x04, 0);
    SetP8(0x180, 6);
    SetP8(0x12, 1);
    SetP8(0x1BE, 0);
    // Two direction bits are set, so the turn has to test a bit: comparing the whole word with a
    // single direction would miss it. A turn flips the facing at 0x12 and leaves 1 at 0x1BE.
    SetP16(0x3A4, 0x0005);
    Call(routine);
    EXPECT_EQ(P8(0x04), 2);
    ExpectAnimation(animation, 6);
    EXPECT_EQ(P8(0x12), turns ? 0 : 1);
    EXPECT_EQ(P8(0x1BE), turns ? 1 : 0);
  }
  // The animation is a word chosen by posture and kind together: posture 2 and kind 2 read byte
  // offset 6, which fits rows of two words, 4 for the posture and 2 for the kind.
  PutU16(0x83A31284 + 6, 0x4E);  // crouching kick
  SetP8(0x188, 2);
  SetP8(0x186, 2);
  SetP8(0x180, 1);
  SetP8(0x04, 0);
  Call(addr::F15_AttackAnimByPosture);
  EXPECT_EQ(P8(0x04), 2);
  ExpectAnimation(0x4E, 1);
}

TEST_F(F15Attacks, StepWithShiftMovesByTheFrameWordInTheFacingDirection) {
  // The stub writes the frame word during the step, so the routine has to read 0x14 after
  // stepping. Reading it before would use the shift of the previous frame.
  Stub(addr::CurObj_StepAnimation, [this](vela::PPCContext&, uint8_t*) { SetP16(0x14, shift_); });
  for (auto [facing, shift, x] : {std::tuple{1, 3, 103}, {0, 3, 97}, {1, 0, 100}}) {
    SetP16(0x08, 100);
    SetP8(0x12, uint8_t(facing));
    shift_ = uint16_t(shift);
    Call(addr::F15_AttackStepWithShift);
    EXPECT_EQ(P16(0x08), x);
    // The low byte of the frame word is cleared once used; otherwise a later call on the same
    // frame could add the shift again.
    EXPECT_EQ(P8(0x15), 0);
  }
  // The end bit goes before the shift: the low byte still holds 3, but the position stays at 100
  // and the attack is reset instead.
  shift_ = 0x8003;
  SetP16(0x08, 100);
  Call(addr::F15_AttackStepWithShift);
  EXPECT_EQ(P16(0x08), 100);
  EXPECT_EQ(Count(addr::Player_ResetByFrameFlag), 1u);
}

TEST_F(F15Attacks, VoiceOfTheFirstSubStateThenTheDispatcher) {
  Stub(addr::F15_SequenceRunA);
  SetP8(0x381, 1);
  SetP8(0x04, 0);
  Call(addr::F15_SoundThenDispatch);
  // The registers are saved and restored around the sound request, so the dispatcher gets them as
  // the caller left them. Sub-state 2 skips all of this and goes straight to the dispatcher.
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SaveArcadeRegisters, addr::SoundCmd_ObjectPan,
                                             addr::SoundCmd_RequestFromRegisters, addr::RestoreArcadeRegisters,
                                             addr::F15_SequenceRunA}));
  EXPECT_EQ(Only(addr::SoundCmd_RequestFromRegisters).d[1] & 0xFFFF, 0x0176u);
  SetP8(0x04, 2);
  Call(addr::F15_SoundThenDispatch);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::F15_SequenceRunA});
}

TEST_F(F15Attacks, PauseFacesTheWayThePlayerMoves) {
  // The sign of the speed gives the facing, and speed 0 keeps the old one, here the marker 7. The
  // 8 put at 0x47 is the pause that the pausing dispatchers count down.
  for (auto [vx, facing] : {std::pair{int16_t(5), 1}, {int16_t(-5), 0}, {int16_t(0), 7}}) {
    SetP8(0x12, 7);
    SetP16(0x3C, uint16_t(vx));
    SetP8(0x04, 0);
    Call(addr::F15_PauseAndFaceMotion);
    EXPECT_EQ(P8(0x12), facing);
    EXPECT_EQ(P8(0x47), 8);
    EXPECT_EQ(P8(0x04), 2);
  }
  SetP8(0x15, 0);
  Call(addr::F15_ThrowReleaseOnCue);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  // With a cue the opponent is released and the animation is not stepped in that call, unlike in
  // the hold, which steps before it looks at its cue.
  SetP8(0x15, 1);
  Call(addr::F15_ThrowReleaseOnCue);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Opponent_EnterState20});
}

}  // namespace specials_f15_attacks_test
}  // namespace pugil::testing
