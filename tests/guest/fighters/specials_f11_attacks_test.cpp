// Fighter file F11's normal-attack set-ups, its attack-button entries, its class 0 and class 4 attack
// entries and the attack state that counts the hit stop down before it dispatches by the sub-index.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <vector>

#include "guest/fighters/specials/routines.h"
#include "tests/guest/fighters/specials_test_support.h"

namespace specials_f11_attacks_test {

namespace addr = guest::addr;
using pugil::testing::SpecialsTest;

// Follows one fighter's attacks and special moves from the button press to the last frame, one
// guest routine at a time. An entry decodes the button and picks a set-up, the set-up writes the
// sub-index and the chain fields, and the attack states then read those fields. The special moves
// keep their progress in record bytes that one routine writes and a later one reads, such as the
// start pixel, the travel limit and the spawn counter. The fixtures build on one another, each
// adding the stub answers its tests need, and Run() clears the call log before every call.
constexpr uint32_t kLowerSetUps = 0x83A3067Cu, kUpperSetUps = 0x83A30644u, kAttackStates = 0x83A30688u;

// Covers the entries and the dispatch, so the routines behind them are replaced. `start_` and
// `heavy_` are read when the stubs are called, which lets a test change an answer after SetUp().
class F11AttackTest : public SpecialsTest {
 protected:
  void SetUp() override {
    SpecialsTest::SetUp();
    Answer(addr::F11_AttackStartFromButton, start_, Reply::Register);
    Answer(addr::F11_AttackStandingHeavyCheck, heavy_, Reply::Register);
    StubAll({addr::F11_AirAttackSteerAndLand});
    // The handler numbers tell the tables apart: 0 to 2 are the lower set-ups, 3 to 5 the upper
    // ones, and 8 to 15 the attack states.
    for (uint32_t i = 0; i < 3; ++i) {
      PutU32(kLowerSetUps + 4 * i, Handler(i));
      PutU32(kUpperSetUps + 4 * i, Handler(3 + i));
    }
    for (uint32_t i = 0; i < 8; ++i) PutU32(kAttackStates + 4 * i, Handler(8 + i));
  }
  // Clearing the log first makes each count refer to this one call, so a test can run several
  // calls in a row without a new SetUp().
  void Run(uint32_t routine) {
    ClearCalls();
    CallGuest(routine);
  }
  int32_t start_ = 1, heavy_ = 0;
};

TEST_F(F11AttackTest, EntriesWithoutANewButtonAnswerZeroAndWriteNothing) {
  for (uint32_t entry : {addr::F11_AttackButtonEntryClass0, addr::F11_AttackButtonEntryClass2,
                         addr::F11_AttackButtonEntryClass4}) {
    for (bool rules : {false, true}) {
      SCOPED_TRACE(testing::Message() << std::hex << entry << " rules " << rules);
      PutU8(kRuleSet, rules ? 1 : 0);
      pressed_ = 0;
      // D0 starts nonzero so that the zero answer is known to have been written by the entry.
      arc().SetDL(0, 0x77u);
      // The comparison leaves out the registers and the stack, so any write to the player record
      // or to other guest memory would show up as a change.
      const auto before = Snapshot();
      Run(entry);
      EXPECT_EQ(arc().DL(0), 0u);
      EXPECT_EQ(arc().FR(), 0);
      EXPECT_EQ(arc().FA(), 0);
      EXPECT_EQ(before.ChangesOutside({Registers(), Stack()}).size(), 0u);
      // With the rule byte set, the entry decodes the input without calling the stubbed reader.
      EXPECT_EQ(Count(addr::Player_ReadAttackButton), rules ? 0u : 1u);
    }
  }
}

TEST_F(F11AttackTest, Class0EntryTakesTheSetUpOfTheGroupAndButton) {
  struct Case {
    uint8_t kind, index;
    uint32_t handler;
  };
  // The kind picks the table and half the index picks the entry. Kind 2 with index 4 is upper
  // entry 2, which is handler 3 + 2 = 5.
  for (const Case& c : {Case{0, 0, 0}, Case{0, 4, 2}, Case{2, 2, 4}, Case{2, 4, 5}}) {
    SCOPED_TRACE(testing::Message() << int(c.kind) << " " << int(c.index));
    pressed_ = 1;
    SetP8(0x186, c.kind);
    SetP8(0x187, c.index);
    // The 9 makes the write of class 0 visible.
    SetP8(0x188, 9);
    PutU16(kRam + 0x594, 0);
    Run(addr::F11_AttackButtonEntryClass0);
    EXPECT_EQ(Count(Handler(c.handler)), 1u);
    EXPECT_EQ(P8(0x188), 0);
    EXPECT_EQ(U16(kRam + 0x594), 1);
    EXPECT_EQ(arc().DL(0), 1u);
    EXPECT_EQ(arc().FR(), 1);
  }
}

TEST_F(F11AttackTest, Class2EntryHandsTheDecodedButtonOnUnderEitherRuleSet) {
  pressed_ = 1;
  Run(addr::F11_AttackButtonEntryClass2);
  EXPECT_EQ(Count(addr::F11_AttackStartFromButton), 1u);
  EXPECT_EQ(arc().FR(), 1);
  // Under the second rule set the filtered decode reads the input words itself.
  PutU8(kRuleSet, 1);
  // The stubbed reader would now report no press, so a start can come from the input words alone.
  // The bit 0x0200 is new against the previous word and decodes to kind 2, index 2.
  pressed_ = 0;
  SetP16(0x390, 0x0200);
  SetP16(0x392, 0x0000);
  Run(addr::F11_AttackButtonEntryClass2);
  EXPECT_EQ(Count(addr::Player_ReadAttackButton), 0u);
  EXPECT_EQ(Count(addr::F11_AttackStartFromButton), 1u);
  EXPECT_EQ(P8(0x186), 2);
  EXPECT_EQ(P8(0x187), 2);
}

TEST_F(F11AttackTest, AirEntryPicksTheSubIndexByStrengthAndMotion) {
  struct Case {
    uint8_t kind, index;
    uint16_t speed;
    uint8_t sub_index;
    uint16_t animation;
  };
  // The sub-index is half the button index, plus 3 when the player has horizontal speed: index 2
  // gives 1 at rest and 4 when moving. The speed 0xFF00 is negative and counts as moving too. The
  // kind chooses the animation alone.
  const Case cases[] = {{2, 2, 0x0100, 4, 0x004A}, {0, 2, 0, 1, 0x0048}, {0, 4, 0xFF00, 5, 0x0048},
                        {2, 0, 0, 0, 0x004A}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.kind) << " " << int(c.index) << " " << c.speed);
    pressed_ = 1;
    SetP8(0x186, c.kind);
    SetP8(0x187, c.index);
    SetP16(0x3C, c.speed);
    SetP8(0xA0, 1);
    Run(addr::F11_AttackButtonEntryClass4);
    EXPECT_EQ(P8(0x180), c.sub_index);
    EXPECT_EQ(P8(0x188), 4);
    EXPECT_EQ(P8(0xA0), 0);
    EXPECT_EQ(Only(addr::SoundCmd_PlayStrengthSound).d[0] & 0xFF, uint32_t(c.index / 2));
    ExpectAnimation(c.animation, c.sub_index);
    EXPECT_EQ(Count(addr::F11_AttackStandingHeavyCheck), 1u);
    EXPECT_EQ(arc().DL(0), 1u);
  }
}

TEST_F(F11AttackTest, AirEntryStopsWhenTheStandingHeavyCheckStartedItsAttack) {
  pressed_ = 1;
  // A nonzero answer means the check has already started an attack. The entry must pass the -1 on
  // and set no animation of its own, which would replace the one just started.
  heavy_ = -1;
  Run(addr::F11_AttackButtonEntryClass4);
  EXPECT_EQ(arc().DL(0), 0xFFFFFFFFu);
  EXPECT_EQ(arc().FR(), -1);
  EXPECT_EQ(Count(addr::Player_SetAnimation), 0u);
  // The other version skips the check.
  SetP8(0x3B6, 1);
  Run(addr::F11_AttackButtonEntryClass4);
  EXPECT_EQ(Count(addr::F11_AttackStandingHeavyCheck), 0u);
  EXPECT_EQ(Count(addr::Player_SetAnimation), 1u);
  EXPECT_EQ(arc().DL(0), 1u);
}

TEST_F(F11AttackTest, HitStopCountsDownThenTheAttackStateRuns) {
  // A count of 1 uses up the first call: it reaches zero without calling anything, and the state
  // runs on the next call.
  SetP8(0x47, 1);
  SetP8(0x180, 2);
  SetP8(0x188, 0);
  arc().SetDL(0, 0);
  Run(addr::F11_HitStopThenDispatch180);
  EXPECT_EQ(P8(0x47), 0);
  EXPECT_TRUE(Calls().empty());
  Run(addr::F11_HitStopThenDispatch180);
  EXPECT_EQ(Count(Handler(8 + 2)), 1u);
  // A class 4 attack of the first version runs through the air handler; of the other, by its sub-index.
  SetP8(0x188, 4);
  arc().SetDL(0, 0);
  Run(addr::F11_HitStopThenDispatch180);
  EXPECT_EQ(Count(addr::F11_AirAttackSteerAndLand), 1u);
  SetP8(0x3B6, 1);
  SetP8(0x180, 5);
  arc().SetDL(0, 0);
  Run(addr::F11_HitStopThenDispatch180);
  EXPECT_EQ(Count(Handler(8 + 5)), 1u);
  EXPECT_EQ(Count(addr::F11_AirAttackSteerAndLand), 0u);
}

// The normal-attack set-ups, the class 2 start from a decoded button and the standing heavy check.
class F11SetUpTest : public SpecialsTest {
 protected:
  void SetUp() override {
    SpecialsTest::SetUp();
    // The rule test answers with the bit's own value, 0x40, so a caller has to test for nonzero
    // and not for 1.
    Stub(addr::RuleFlags_TestBit, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = narrow_ ? 0x40 : 0; });
  }
  void Run(uint32_t routine) {
    ClearCalls();
    CallGuest(routine);
  }
  bool narrow_ = false;
};

TEST_F(F11SetUpTest, LightSetUpsSetTheChainWindowAndSubIndexZero) {
  for (bool chain : {true, false}) {
    // These starting values separate a write from no write. The plain light set-up must leave the
    // chain mask at 0x1234, while both set-ups write 0x40 to 0xA2.
    SetP8(0xA0, 7);
    SetP16(0xA4, 0x1234);
    SetP8(0x180, 9);
    // With D0 full of ones, a sound number written to its low byte or word alone would fail the
    // full 32-bit comparison with zero.
    arc().SetDL(0, 0xFFFFFFFFu);
    Run(chain ? addr::F11_AttackSetupLightChain : addr::F11_AttackSetupLight);
    EXPECT_EQ(P8(0xA0), chain ? 1 : 0);
    EXPECT_EQ(P16(0xA4), chain ? 0x0010 : 0x1234);
    EXPECT_EQ(P16(0xA2), 0x40);
    EXPECT_EQ(P8(0x180), 0);
    EXPECT_EQ(Only(addr::SoundCmd_PlayStrengthSound).d[0], 0u);
  }
}

// One row for a set-up call: `range` and `held` go into the record, `narrow` and `reach` are stub
// answers, and the rest is expected. `reach_test` says whether the reach helper is asked at all,
// which is separate from what it would answer.
struct SetUpCase {
  uint32_t routine;
  uint16_t range, held;
  bool narrow;
  int32_t reach;
  uint8_t sub_index;
  bool reach_test;
  int sound;  // -1: none
};
TEST_F(F11SetUpTest, SetUpsPickFarCloseOrGrab) {
  // The limits belong to the close attack: 30 for medium and 40 for heavy, with one more giving
  // the far one. A grab needs close range, an accepted direction and a positive reach answer.
  // Medium accepts 0x0001 and 0x0002; heavy also accepts 0x0008 unless the rule bit narrows it.
  // When the reach test fails, the close attack starts with its usual sound.
  const SetUpCase cases[] = {
      {addr::F11_AttackSetupMedium, 31, 0x0003, false, 1, 3, false, 1},
      {addr::F11_AttackSetupMedium, 30, 0x0003, false, 1, 1, false, 1},
      {addr::F11_AttackSetupHeavy, 41, 0, false, 0, 4, false, 2},
      {addr::F11_AttackSetupHeavy, 40, 0, false, 0, 2, false, 2},
      {addr::F11_AttackSetupMediumOrGrab, 10, 0x0000, false, 1, 1, false, 1},
      {addr::F11_AttackSetupMediumOrGrab, 10, 0x0001, false, 1, 6, true, -1},
      {addr::F11_AttackSetupMediumOrGrab, 10, 0x0008, false, 1, 1, false, 1},
      {addr::F11_AttackSetupMediumOrGrab, 10, 0x0002, false, 0, 1, true, 1},
      {addr::F11_AttackSetupMediumOrGrab, 40, 0x0002, false, 1, 3, false, 1},
      {addr::F11_AttackSetupHeavyOrGrab, 10, 0x0008, false, 1, 5, true, -1},
      {addr::F11_AttackSetupHeavyOrGrab, 10, 0x0008, true, 1, 2, false, 2},
      {addr::F11_AttackSetupHeavyOrGrab, 10, 0x0002, true, 1, 5, true, -1},
      {addr::F11_AttackSetupHeavyOrGrab, 41, 0x0002, true, 1, 4, false, 2},
  };
  for (const SetUpCase& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine << std::dec << " range " << c.range << " held "
                                    << c.held << " narrow " << c.narrow);
    SetP16(0x182, c.range);
    SetP16(0x390, c.held);
    SetP8(0xA0, 1);
    narrow_ = c.narrow;
    reach_ = c.reach;
    Run(c.routine);
    EXPECT_EQ(P8(0x180), c.sub_index);
    // The chain permission is cleared on every path, grabs included, so a value left by an earlier
    // light attack cannot open a chain here.
    EXPECT_EQ(P8(0xA0), 0);
    EXPECT_EQ(Count(addr::GorrathFixMoveHelperHook), c.reach_test ? 1u : 0u);
    // The helper takes an argument in D0, and the whole register must be zero.
    if (c.reach_test) EXPECT_EQ(Only(addr::GorrathFixMoveHelperHook).d[0], 0u);
    if (c.sound < 0) {
      EXPECT_EQ(Count(addr::SoundCmd_PlayStrengthSound), 0u);
    } else {
      EXPECT_EQ(Only(addr::SoundCmd_PlayStrengthSound).d[0] & 0xFF, uint32_t(c.sound));
    }
  }
}

TEST_F(F11SetUpTest, StartFromButtonCountsAndOpensTheChainOfTheLightestLowerButton) {
  struct Case {
    uint8_t kind, index, chain;
  };
  // The expected 7 is the value set before the call: an upper button leaves the chain byte alone.
  // The lightest lower button opens the chain with 1, and the stronger lower ones close it with 0.
  for (const Case& c : {Case{0, 0, 1}, Case{0, 2, 0}, Case{0, 4, 0}, Case{2, 0, 7}}) {
    SCOPED_TRACE(testing::Message() << int(c.kind) << " " << int(c.index));
    SetP8(0x186, c.kind);
    SetP8(0x187, c.index);
    SetP8(0xA0, 7);
    SetP16(0xA4, 0);
    SetP16(0xA2, 0);
    // Starting from 5 shows that the counter is incremented and not just set to 1.
    PutU16(kRam + 0x594, 5);
    Run(addr::F11_AttackStartFromButton);
    EXPECT_EQ(P8(0xA0), c.chain);
    EXPECT_EQ(P16(0xA4), c.chain == 1 ? 0x0010 : 0);
    EXPECT_EQ(P16(0xA2), c.chain == 1 ? 0x44 : 0);
    EXPECT_EQ(P8(0x188), 2);
    EXPECT_EQ(P8(0x180), c.index / 2);
    EXPECT_EQ(U16(kRam + 0x594), 6);
    EXPECT_EQ(Only(addr::SoundCmd_PlayStrengthSound).d[0] & 0xFF, uint32_t(c.index / 2));
    EXPECT_EQ(arc().DL(0), 1u);
    EXPECT_EQ(arc().FR(), 1);
  }
}

TEST_F(F11SetUpTest, StandingHeavyCheckStartsOnlyTheStrongestLowerButtonStandingStill) {
  struct Case {
    uint16_t speed;
    uint8_t kind, index;
    bool starts;
  };
  // The first row meets all three conditions. Each later row breaks one of them: the player moves,
  // the button is an upper one, or it is not the strongest.
  for (const Case& c : {Case{0, 0, 4, true}, Case{0x0100, 0, 4, false}, Case{0, 2, 4, false}, Case{0, 0, 2, false}}) {
    SCOPED_TRACE(testing::Message() << c.speed << " " << int(c.kind) << " " << int(c.index));
    SetP16(0x3C, c.speed);
    SetP8(0x186, c.kind);
    SetP8(0x187, c.index);
    SetP8(0x03, 4);
    // A refused check must have no side effects, because its caller goes on to set up a different
    // attack in the same call.
    const auto before = Snapshot();
    Run(addr::F11_AttackStandingHeavyCheck);
    EXPECT_EQ(arc().FA(), 0);
    if (c.starts) {
      ExpectAnimation(0x48, 2);
      EXPECT_EQ(P8(0x03), 10);
      EXPECT_EQ(arc().DL(0), 0xFFFFFFFFu);
      EXPECT_EQ(arc().FR(), -1);
    } else {
      EXPECT_TRUE(Calls().empty());
      EXPECT_EQ(arc().DL(0), 0u);
      EXPECT_EQ(arc().FR(), 0);
      EXPECT_EQ(before.ChangesOutside({Registers(), Stack()}).size(), 0u);
    }
  }
}

// The attack states: the animation start, the run state with its chain window, and the air handler.
class F11AttackStateTest : public F11SetUpTest {
 protected:
  void SetUp() override {
    F11SetUpTest::SetUp();
    StubAll({addr::CurObj_DispatchByte127, addr::Player_ResetByFrameFlag, addr::Player_EnterState4,
             addr::SpawnObjectType4D_B});
    Answer(addr::Player_UpdateState127, cancel_, Reply::Register);
  }
  int32_t cancel_ = 0;
};

TEST_F(F11AttackStateTest, AnimationStartTakesTheAnimationOfKindAndClass) {
  struct Case {
    uint8_t kind, cls;
    uint16_t animation;
  };
  for (const Case& c : {Case{0, 0, 0x40}, Case{2, 0, 0x42}, Case{0, 2, 0x44}, Case{2, 4, 0x46}}) {
    SetP8(0x04, 0);
    SetP8(0x186, c.kind);
    SetP8(0x188, c.cls);
    // The sub-index is passed on unchanged as the animation's index, while kind and class choose
    // the animation number.
    SetP8(0x180, 3);
    Run(addr::F11_AttackAnimationStart);
    EXPECT_EQ(P8(0x04), 2);
    ExpectAnimation(c.animation, 3);
  }
}

TEST_F(F11AttackStateTest, RunStateEndsStepsCancelsOrChains) {
  const uint32_t opponent = kOpponent;
  // Writes the complete input of one frame, since the run itself changes the buttons, the
  // opponent's byte and the counter. Without this, each case would depend on the one before.
  auto frame = [&](uint16_t word, uint16_t now, uint16_t last, uint16_t mask, uint8_t enable) {
    SetP16(0x14, word);
    SetP16(0x390, now);
    SetP16(0x392, last);
    SetP16(0xA4, mask);
    SetP8(0xA0, enable);
    SetP16(0xA2, 0x0052);
    SetP8(0x180, 1);
    SetP8(0x187, 4);
    PutU8(opponent + 0x4A, 9);
    PutU16(kRam + 0x594, 0);
    Run(addr::F11_AttackRunChainWindow);
  };
  frame(0x8001, 0x0010, 0, 0x0010, 1);  // the last frame ends the attack even with a new press
  EXPECT_EQ(Targets({addr::Player_ResetByFrameFlag, addr::CurObj_StepAnimation, addr::Player_SetAnimation}),
            (std::vector<uint32_t>{addr::Player_ResetByFrameFlag}));
  // Each row fails one condition for a chain: no mark in the low byte, a button that was already
  // held, a closed chain, and a press outside the mask. The state update must not be asked in any
  // of them.
  for (auto [word, now, last, enable] : {std::tuple{0x0100, 0x0010, 0x0000, 1}, std::tuple{0x0101, 0x0010, 0x0010, 1},
                                         std::tuple{0x0101, 0x0010, 0x0000, 0}, std::tuple{0x0101, 0x0020, 0x0000, 1}}) {
    frame(uint16_t(word), uint16_t(now), uint16_t(last), 0x0010, uint8_t(enable));
    EXPECT_EQ(Targets({addr::CurObj_StepAnimation, addr::Player_SetAnimation, addr::Player_UpdateState127}),
              (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
  }
  frame(0x0101, 0x0013, 0x0000, 0x0010, 1);  // a new press on a flagged frame chains
  ExpectAnimation(0x0052, 1);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
  EXPECT_EQ(U8(opponent + 0x4A), 0);
  EXPECT_EQ(U16(kRam + 0x594), 1);
  EXPECT_EQ(Only(addr::SoundCmd_PlayStrengthSound).d[0] & 0xFF, 2u);
  // The chain stays open after it has been used, so a later marked frame can chain again.
  EXPECT_EQ(P8(0xA0), 1);
  cancel_ = 1;
  frame(0x0101, 0x0F13, 0x0000, 0x0010, 1);  // a cancel with the lower chain button keeps the input
  EXPECT_EQ(Count(addr::CurObj_DispatchByte127), 1u);
  EXPECT_EQ(P16(0x390), 0x0F13);
  // The mask 0x0100 now selects the other group, and 0x0F13 & 0x070F leaves 0x0703.
  frame(0x0101, 0x0F13, 0x0000, 0x0100, 1);  // with the upper one the bits outside 0x070F go
  EXPECT_EQ(Count(addr::CurObj_DispatchByte127), 1u);
  EXPECT_EQ(P16(0x390), 0x0703);
  EXPECT_EQ(Count(addr::Player_SetAnimation), 0u);
}

TEST_F(F11AttackStateTest, AirHandlerLandsOrSteers) {
  struct Case {
    int16_t vy;
    int32_t landed;
    uint16_t word, input;
    int32_t dx;
    bool lands;
  };
  // Landing is checked only while the player falls, so the second row keeps flying although the
  // check would answer yes. With both direction bits held, 0x0002 wins and moves x by -0x18000,
  // one and a half pixels in 16.16. The fourth row has the frame word's top bit set and does not
  // steer.
  const Case cases[] = {
      {-0x100, 1, 0x0000, 0x0003, 0, true},       {0x100, 1, 0x0000, 0x0003, -0x18000, false},
      {-0x100, 0, 0x0000, 0x0001, 0x18000, false}, {-0x100, 0, 0x8000, 0x0002, 0, false},
      {0, 0, 0x0000, 0x0000, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.vy << " " << c.landed << " " << c.word << " " << c.input);
    SetP16(0x3E, uint16_t(c.vy));
    landed_ = c.landed;
    SetP16(0x14, c.word);
    SetP16(0x390, c.input);
    PutU32(kPlayer + 0x08, 0x00500000u);
    // All three bytes must be cleared by the landing, so they start at 1.
    for (uint32_t b : {0x181u, 0x18Bu, 0x1B2u}) SetP8(b, 1);
    Run(addr::F11_AirAttackSteerAndLand);
    EXPECT_EQ(Count(addr::CurObj_CheckLanding), c.vy < 0 ? 1u : 0u);
    if (c.lands) {
      EXPECT_EQ(Targets({addr::SoundCmd_PlayCommonSound, addr::Player_EnterState4, addr::CurObj_StepAnimation}),
                (std::vector<uint32_t>{addr::SoundCmd_PlayCommonSound, addr::Player_EnterState4}));
      for (uint32_t b : {0x181u, 0x18Bu, 0x1B2u}) EXPECT_EQ(P8(b), 0);
    } else {
      EXPECT_EQ(Targets({addr::CurObj_StepAnimation, addr::CurObj_AccelerateAndMove, addr::Player_EnterState4}),
                (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::CurObj_AccelerateAndMove}));
      EXPECT_EQ(U32(kPlayer + 0x08), uint32_t(0x00500000 + c.dx));
      EXPECT_EQ(P8(0x181), 1);
    }
  }
}

// The grab hold.
class F11GrabTest : public F11AttackStateTest {
 protected:
  void SetUp() override {
    F11AttackStateTest::SetUp();
    Answer(addr::Opponent_CountDownWord7C, escaped_, Reply::Register);
    Answer(addr::CurObj_CountDownWord7C, paced_, Reply::Register);
    Answer(addr::Player_ApplyHeldHit, knocked_out_, Reply::Register);
  }
  int32_t escaped_ = 0, paced_ = 0, knocked_out_ = 0;
};

TEST_F(F11GrabTest, StartSetsTheTimersTheLengthAndTheAnimation) {
  for (auto [rules, version, hits, length] :
       {std::tuple{false, false, 8u, 210}, std::tuple{true, false, 5u, 210}, std::tuple{false, true, 8u, 300}}) {
    PutU8(kRuleSet, rules ? 1 : 0);
    SetP8(0x3B6, version ? 1 : 0);
    SetP8(0x04, 0);
    SetP8(0x180, 6);
    Run(addr::F11_GrabHoldStart);
    EXPECT_EQ(P8(0x04), 2);
    EXPECT_EQ(Only(addr::Opponent_SetRandomTimer).d[0] & 0xFFFF, 0x23u);
    const auto timer = Only(addr::CurObj_SetRandomTimer);
    EXPECT_EQ(timer.d[0] & 0xFF, 12u);
    EXPECT_EQ(timer.d[1] & 0xFFFF, hits);
    EXPECT_EQ(P16(0x94), length);
    ExpectAnimation(0x40, 6);
  }
}

TEST_F(F11GrabTest, HoldReleasesWhenItsLengthRunsOutOrTheOpponentBreaksFree) {
  // In the first row the length drops from 1 to 0, which releases the hold before the opponent's
  // count is asked. In the second there are 49 frames left, but the opponent breaks free.
  for (auto [length, escaped] : {std::pair{1, 0}, std::pair{50, 1}}) {
    SetP16(0x94, uint16_t(length));
    SetP8(0x12, 1);
    SetP8(0x1BE, 9);
    // A hit flag is waiting as well, yet no hit may be applied: the release is decided first.
    SetP8(0x15, 1);
    escaped_ = escaped;
    Run(addr::F11_GrabHoldRun);
    EXPECT_EQ(P16(0x94), length - 1);
    EXPECT_EQ(Only(addr::Opponent_EnterHeldState).d[1] & 0xFF, 1u);
    EXPECT_EQ(Count(addr::Player_ResetByFrameFlag), 1u);
    EXPECT_EQ(Count(addr::Player_ApplyHeldHit), 0u);
    EXPECT_EQ(Count(addr::Opponent_CountDownWord7C), length == 1 ? 0u : 1u);
    EXPECT_EQ(P8(0x1BE), 1);
  }
}

TEST_F(F11GrabTest, HoldHitsOnFlaggedFramesAndStepsOtherwise) {
  SetP16(0x94, 50);
  SetP8(0x15, 0);
  SetP16(0x18, 9);
  // A nonzero answer shortens word 0x18 from 9 to 1 before the animation is stepped.
  paced_ = 1;
  Run(addr::F11_GrabHoldRun);
  EXPECT_EQ(P16(0x18), 1);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  for (uint8_t facing : {0, 1}) {
    SetP8(0x12, facing);
    SetP8(0x15, 2);
    SetP8(0x187, 4);
    paced_ = 0;
    knocked_out_ = 0;
    Run(addr::F11_GrabHoldRun);
    EXPECT_EQ(P8(0x15), 0);
    const auto hit = Only(addr::Player_ApplyHeldHit);
    EXPECT_EQ(hit.d[2] & 0xFFFF, 10u);
    EXPECT_EQ(hit.d[3] & 0xFF, 2u);
    // The horizontal offset of the hit is 23 pixels, negated for facing 0.
    EXPECT_EQ(int16_t(hit.d[4] & 0xFFFF), facing ? 23 : -23);
    EXPECT_EQ(hit.d[5] & 0xFFFF, 84u);
    EXPECT_EQ(hit.d[6], 0x0111004Du);
    EXPECT_EQ(Only(addr::SoundCmd_PlayObjectSound).d[1], 0x015F0089u);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
    // The flag is used up: the next frame steps the animation.
    Run(addr::F11_GrabHoldRun);
    EXPECT_EQ(Count(addr::Player_ApplyHeldHit), 0u);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  }
  SetP8(0x15, 1);
  SetP8(0x12, 1);
  // After a knockout the hold ends at once. The opponent is not put into the held state again and
  // the hit sound is left out.
  knocked_out_ = 1;
  Run(addr::F11_GrabHoldRun);
  EXPECT_EQ(Count(addr::Player_ResetByFrameFlag), 1u);
  EXPECT_EQ(Count(addr::Opponent_EnterHeldState), 0u);
  EXPECT_EQ(Count(addr::SoundCmd_PlayObjectSound), 0u);
  EXPECT_EQ(P8(0x1BE), 1);
}

// The jump move of code 6.
TEST_F(F11AttackStateTest, JumpStartLoadsTheRowOfItsStrengthTurnedByTheFacing) {
  // Each word holds its own position in the table, so a stored value tells which word was read.
  // The two tables start from different values to show which rule set was used.
  for (uint32_t i = 0; i < 12; ++i) {
    PutU16(0x83A305A8u + 2 * i, uint16_t(0x0100 + i));
    PutU16(0x83A305C0u + 2 * i, uint16_t(0x0200 + i));
  }
  for (auto [rules, facing] : {std::pair{false, 1}, std::pair{true, 0}}) {
    PutU8(kRuleSet, rules ? 1 : 0);
    SetP8(0x12, uint8_t(facing));
    SetP8(0x04, 0);
    // Strength 2 selects the row of words 8 to 11, as a row has four words. They go to 0x3C, 0x3E,
    // 0x40 and 0x42 in that order, and the two horizontal ones are negated for facing 0.
    SetP8(0xC6, 2);
    arc().SetDL(0, 0);
    Run(addr::F11_JumpMoveStart);
    const uint16_t at = rules ? 0x0200 : 0x0100;
    const int16_t sign = facing ? 1 : -1;
    EXPECT_EQ(S16(kPlayer + 0x3C), int16_t(sign * int16_t(at + 8)));
    EXPECT_EQ(P16(0x3E), at + 9);
    EXPECT_EQ(S16(kPlayer + 0x40), int16_t(sign * int16_t(at + 10)));
    EXPECT_EQ(P16(0x42), at + 11);
    EXPECT_EQ(P8(0x04), 2);
    ExpectAnimation(0x54, 2);
  }
}

TEST_F(F11AttackStateTest, JumpTakesOffOnAFlaggedFrameAndStopsAtTheApex) {
  SetP8(0x04, 2);
  // Without a flag the take-off state waits, and the player must not move yet.
  SetP8(0x15, 0);
  Run(addr::F11_JumpMoveTakeOff);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(Count(addr::CurObj_AccelerateAndMove), 0u);
  SetP8(0x15, 1);
  Run(addr::F11_JumpMoveTakeOff);
  EXPECT_EQ(P8(0x04), 4);
  EXPECT_EQ(P8(0x181), 1);
  // Rising: a negative flag byte holds the frame while the player moves.
  PutMotion(0x0300, 0x10, 0x0400, 0x48);
  SetP8(0x15, 0x80);
  Run(addr::F11_JumpMoveRise);
  EXPECT_EQ(Targets({addr::CurObj_StepAnimation, addr::CurObj_AccelerateAndMove}),
            (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove}));
  EXPECT_EQ(P8(0x04), 4);
  // Past the apex: the motion stops, the fall's acceleration is set and the animation steps twice.
  SetP16(0x3E, 0xFFF0);
  SetP8(0x15, 0);
  SetP16(0x18, 7);
  Run(addr::F11_JumpMoveRise);
  EXPECT_EQ(P8(0x04), 6);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{0, 0, 0, 0x0070}));
  EXPECT_EQ(P16(0x18), 1);
  // The order is a normal rising frame, step and move, and then one more step to reach the first
  // falling frame.
  EXPECT_EQ(Targets({addr::CurObj_StepAnimation, addr::CurObj_AccelerateAndMove}),
            (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::CurObj_AccelerateAndMove,
                                   addr::CurObj_StepAnimation}));
}

// The lunge move of code 4.
TEST_F(F11AttackStateTest, LungeStartDrawsTheDelayAndPlaysTheVoiceOfTheLevel) {
  // The table has 32 bytes, so the random word is cut to five bits: 0x0025 & 0x1F is 5, and entry
  // 5 holds 45.
  for (uint32_t i = 0; i < 32; ++i) PutU8(0x83A305E8u + i, uint8_t(40 + i));
  struct Case {
    uint8_t level, side;
    uint32_t voice;
  };
  // Level 7 has one voice for both sides. The lower levels choose theirs by the side as well as by
  // the level.
  for (const Case& c : {Case{7, 0, 0x01FC00BEu}, Case{7, 1, 0x01FC00BEu}, Case{3, 0, 0x01F301ECu},
                        Case{3, 1, 0x01F601E9u}, Case{0, 0, 0x01F301E9u}}) {
    SCOPED_TRACE(testing::Message() << int(c.level) << " side " << int(c.side));
    SetP8(0xBC, c.level);
    SetP8(0x381, c.side);
    SetP8(0x04, 0);
    // Byte 0xB4 is the spawner's counter. Clearing it here makes the first spawning call of the
    // lunge produce an object.
    SetP8(0xB4, 5);
    random_ = 0x0025;  // entry 5
    arc().SetDL(1, 0);  // the animation number goes into D1.w alone
    Run(addr::F11_LungeMoveStart);
    EXPECT_EQ(P8(0x04), 2);
    EXPECT_EQ(P8(0xB4), 0);
    EXPECT_EQ(P8(0x1A), 45);
    ExpectAnimation(0x4C, c.level);
    EXPECT_EQ(Only(addr::SoundCmd_PlayObjectSound).d[1], c.voice);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  }
}

TEST_F(F11AttackStateTest, LungeLaunchHoldsTheFlaggedFrameForTheDelay) {
  for (uint32_t i = 0; i < 8; ++i) {
    // A row is a speed followed by an acceleration, and level 6 reads 0x0306 and 0x0016.
    PutU16(0x83A30608u + 4 * i, uint16_t(0x0300 + i));
    PutU16(0x83A30608u + 4 * i + 2, uint16_t(0x0010 + i));
  }
  for (uint8_t facing : {0, 1}) {
    SetP8(0x04, 2);
    SetP8(0x12, facing);
    SetP8(0xBC, 6);
    SetP8(0x1A, 2);
    // On an unflagged frame the animation steps and the delay is left alone, so it still starts
    // from 2 below.
    SetP8(0x15, 0);
    Run(addr::F11_LungeMoveLaunch);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
    SetP8(0x15, 1);
    // The delay counts 2, 1, 0 over two calls that do nothing else. The launch comes on the call
    // that finds it at zero.
    for (uint8_t left : {1, 0}) {
      Run(addr::F11_LungeMoveLaunch);
      EXPECT_EQ(P8(0x1A), left);
      EXPECT_TRUE(Calls().empty());
    }
    // Nonzero motion is put in first to show that the launch clears the vertical speed and
    // acceleration too.
    PutMotion(1, 2, 3, 4);
    Run(addr::F11_LungeMoveLaunch);
    EXPECT_EQ(P8(0x04), 4);
    const int16_t sign = facing ? 1 : -1;
    EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(sign * 0x0306), int16_t(sign * 0x0016), 0, 0}));
    EXPECT_EQ(P8(0xB5), facing);
    EXPECT_EQ(Only(addr::SoundCmd_PlayStrengthSound).d[0] & 0xFF, 2u);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  }
}

// The super move of code 8.
TEST_F(F11AttackStateTest, SuperStartFlashesAndStartsItsAnimation) {
  SetP8(0x04, 0);
  Run(addr::F11_SuperStart);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(P8(0x62), 6);
  EXPECT_EQ(P8(0x70), 8);
  EXPECT_EQ(P8(0x1FA), 1);
  EXPECT_EQ(Count(addr::Player_StartSuperMove), 1u);
  // Index 10 comes right after the indexes 0 to 9 that the hops use with the same animation.
  ExpectAnimation(0x56, 10);
}

TEST_F(F11AttackStateTest, HopSetUpTakesTheRowOfHopAndVariant) {
  // The rows are 8 bytes apart, and the test fills the three words that the set-up reads: the
  // speed, the braking acceleration and the travel limit.
  for (uint32_t i = 0; i < 10; ++i) {
    PutU16(0x83A30558u + 8 * i, uint16_t(0x0400 + i));
    PutU16(0x83A30558u + 8 * i + 2, uint16_t(0x0020 + i));
    PutU16(0x83A30558u + 8 * i + 4, uint16_t(0x0060 + i));
  }
  // The hop counter moves by two and the variant is 0 or 1, so their sum is the row: hop 2 with
  // variant 1 reads row 3.
  for (auto [hop, variant, facing] : {std::tuple{2, 1, 0}, std::tuple{0, 0, 1}}) {
    SetP8(0xCC, uint8_t(hop));
    SetP8(0xC9, uint8_t(variant));
    SetP8(0x12, uint8_t(facing));
    SetP8(0xCD, 1);
    PutMotion(1, 2, 3, 4);
    PutU32(kPlayer + 0x08, 0x01230000u);
    arc().SetDL(1, 0);
    Run(addr::F11_SuperHopSetup);
    const uint32_t row = uint32_t(hop + variant);
    const int16_t sign = facing ? 1 : -1;
    ExpectAnimation(0x56, row);
    // The acceleration word stays zero here. The row's value waits in 0xD0 until the hop starts to
    // brake, so the hop first travels at an even speed.
    EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(sign * int16_t(0x0400 + row)), 0, 0, 0}));
    EXPECT_EQ(S16(kPlayer + 0xD0), int16_t(sign * int16_t(0x0020 + row)));
    EXPECT_EQ(P16(0xCE), 0x0060 + row);
    EXPECT_EQ(P8(0x04), 4);
    EXPECT_EQ(P8(0xCC), hop + 2);
    EXPECT_EQ(P8(0xCD), 0);
    // The pixel part of x is kept as the start of the hop, from which the travel is measured
    // later.
    EXPECT_EQ(P16(0xD2), 0x0123);
    const auto sound = Only(addr::SoundCmd_PlaySideVariant);
    EXPECT_EQ(sound.d[0] & 0xFF, uint32_t(facing ^ 1));
    EXPECT_EQ(sound.d[1], 0x0160008Au);
    EXPECT_EQ(sound.d[3] & 0xFFFF, 0x0080u);
  }
  // The final phase: no sound, the lunge set-up next.
  SetP8(0xCC, 8);
  SetP8(0xC9, 1);
  SetP8(0xB4, 3);
  Run(addr::F11_SuperHopSetup);
  EXPECT_EQ(P8(0x04), 8);
  EXPECT_EQ(P8(0xCC), 8);
  EXPECT_EQ(P8(0x62), 14);
  EXPECT_EQ(P8(0x70), 14);
  EXPECT_EQ(P8(0xB4), 0);
  EXPECT_EQ(P8(0xCB), 1);
  EXPECT_EQ(Count(addr::SoundCmd_PlaySideVariant), 0u);
}

TEST_F(F11AttackStateTest, VariantReadTakesTheHeldGroupAndLatchesAChange) {
  struct Case {
    uint16_t held;
    uint8_t in, before, variant, changed;
  };
  // A button of the lower group gives variant 0 and one of the upper group gives 1. In the last
  // row the held button decides although D0 holds 1.
  const Case cases[] = {{0x0110, 0, 1, 0, 1}, {0x0200, 0, 0, 1, 1}, {0x0000, 0, 1, 0, 1},
                        {0x0000, 0, 0, 0, 0}, {0x0040, 1, 0, 0, 0}};
  for (const Case& c : cases) {
    SetP16(0x390, c.held);
    SetP8(0xC9, c.before);
    arc().SetDB(0, c.in);
    Run(addr::F11_SuperReadVariant);
    EXPECT_EQ(P8(0xC9), c.variant) << std::hex << c.held;
    // Byte 0xCD is not reset between the cases, so the zero expected after a one shows that the
    // routine writes it both ways.
    EXPECT_EQ(P8(0xCD), c.changed) << std::hex << c.held;
  }
}

TEST_F(F11AttackStateTest, LungeSetUpHoldsAFrameThenLungesAndTheRunSpawnsEveryFrame) {
  for (uint8_t facing : {0, 1}) {
    SetP8(0x04, 8);
    SetP8(0x12, facing);
    // The hold byte uses up the first call, and the second one sets the speed and moves the state
    // on from 8 to 10.
    SetP8(0xCB, 1);
    SetP8(0x15, 1);
    Run(addr::F11_SuperLungeSetup);
    EXPECT_EQ(P8(0xCB), 0);
    EXPECT_EQ(P8(0x04), 8);
    Run(addr::F11_SuperLungeSetup);
    EXPECT_EQ(P8(0x04), 10);
    EXPECT_EQ(S16(kPlayer + 0x3C), facing ? 0x0800 : -0x0800);
    EXPECT_EQ(S16(kPlayer + 0x40), facing ? 0x0060 : -0x0060);
    EXPECT_EQ(P8(0xB5), facing);
    EXPECT_EQ(Count(addr::SoundCmd_PlaySideVariant), 1u);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
  }
  SetP16(0x14, 0x0001);
  Run(addr::F11_SuperLungeRun);
  EXPECT_EQ(Targets({addr::SpawnObjectType4D_B, addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}),
            (std::vector<uint32_t>{addr::SpawnObjectType4D_B, addr::CurObj_AccelerateAndMove,
                                   addr::CurObj_StepAnimation}));
  // The top bit ends the move before the spawn, so the last frame leaves no new object.
  SetP16(0x14, 0x8001);
  Run(addr::F11_SuperLungeRun);
  EXPECT_EQ(Count(addr::Player_ResetByFrameFlag), 1u);
  EXPECT_EQ(Count(addr::SpawnObjectType4D_B), 0u);
}

// The dashes.
TEST_F(F11AttackStateTest, DashStartsLoadTheRowOfTheMovesStrength) {
  // Five tables with separate value ranges make it clear from which one a stored number came.
  for (uint32_t i = 0; i < 3; ++i) {
    PutU16(0x83A305E0u + 2 * i, uint16_t(0x0500 + i));
    PutU16(0x83A305D8u + 2 * i, uint16_t(100 + i));
    PutU16(0x83A30544u + 2 * i, uint16_t(0x0600 + i));
    PutU16(0x83A3053Cu + 2 * i, uint16_t(200 + i));
    PutU16(0x83A30534u + 2 * i, uint16_t(300 + i));
  }
  struct Case {
    uint32_t routine;
    uint8_t code, facing;
    uint16_t speed, limit;
    uint32_t limit_at;
    uint16_t animation;
  };
  // Each code has its own strength byte: 0 reads 0x86, 2 reads 0x8E, 10 reads 0xDC and 12 reads
  // 0xE3. The second code of each pair therefore loads row 2 and the first row 1. The pairs also
  // keep their travel limit in different words, 0x90 and 0xE4.
  const Case cases[] = {
      {addr::F11_DashStartCodes0And2, 0, 1, 0x0501, 101, 0x90, 0x4E},
      {addr::F11_DashStartCodes0And2, 2, 0, 0x0502, 102, 0x90, 0x50},
      {addr::F11_DashStartCodes10And12, 10, 1, 0x0601, 201, 0xE4, 0x58},
      {addr::F11_DashStartCodes10And12, 12, 0, 0x0602, 202, 0xE4, 0x5A},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << int(c.code) << " facing " << int(c.facing));
    SetP8(0x86, 1);
    SetP8(0x8E, 2);
    SetP8(0xDC, 1);
    SetP8(0xE3, 2);
    SetP8(0x87, c.code);
    SetP8(0x12, c.facing);
    SetP8(0x04, 0);
    SetP8(0xB4, 3);
    PutMotion(1, 2, 3, 4);
    PutU32(kPlayer + 0x08, 0x00770000u);
    arc().SetDL(0, 0);
    arc().SetDL(1, 0);
    Run(c.routine);
    EXPECT_EQ(P8(0x04), 2);
    EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(c.facing ? c.speed : -c.speed), 0, 0, 0}));
    EXPECT_EQ(P16(c.limit_at), c.limit);
    // Codes 10 and 12 load a second travel limit, which their run state compares with the distance
    // covered.
    if (c.code >= 10) EXPECT_EQ(P16(0xE6), 300 + (c.code == 12 ? 2 : 1));
    // The start pixel is saved for the stop tests, which measure the travel from it.
    EXPECT_EQ(P16(0x92), 0x77);
    EXPECT_EQ(P8(0xB4), 0);
    ExpectAnimation(c.animation, c.code == 0 || c.code == 10 ? 1 : 2);
    EXPECT_EQ(Only(addr::SoundCmd_PlayStrengthSound).d[0] & 0xFF, 2u);
    EXPECT_EQ(Only(addr::SoundCmd_PlaySideVariant).d[1], 0x0160008Au);
    EXPECT_EQ(Count(addr::CurObj_AccelerateAndMove), 1u);
  }
}

TEST_F(F11AttackStateTest, DashBrakesUntilTheVelocityTurnsAgainstTheFacing) {
  for (uint32_t i = 0; i < 3; ++i) PutU16(0x83A3054Cu + 2 * i, uint16_t(0x0030 + i));
  SetP8(0x87, 12);
  // Strength 1 reads 0x0031, and facing 0 stores it negated.
  SetP8(0xE3, 1);
  SetP8(0x12, 0);
  Run(addr::F11_DashBrakeEnter);
  EXPECT_EQ(P8(0x04), 6);
  EXPECT_EQ(P16(0x18), 1);
  EXPECT_EQ(S16(kPlayer + 0x40), -0x0031);
  struct Case {
    uint8_t facing;
    int16_t speed;
    bool stopped;
  };
  // Zero speed is not treated alike: it counts as turned for facing 0 but still as forward for
  // facing 1.
  for (const Case& c : {Case{0, 0, true}, Case{0, -1, false}, Case{1, 0, false}, Case{1, -1, true}}) {
    SetP8(0x12, c.facing);
    SetP16(0x3C, uint16_t(c.speed));
    SetP16(0x14, 0x8000);
    Run(addr::F11_DashBrakeRun);
    EXPECT_EQ(Count(addr::Player_ResetByFrameFlag), c.stopped ? 1u : 0u) << int(c.facing) << " " << c.speed;
    EXPECT_EQ(Count(addr::CurObj_AccelerateAndMove), c.stopped ? 0u : 1u);
  }
  SetP8(0x12, 0);
  SetP16(0x3C, 0);
  // The speed has turned, but this is not the last frame, so the brake goes on stepping the
  // animation. The dash ends when both conditions hold.
  SetP16(0x14, 0x0001);
  Run(addr::F11_DashBrakeRun);
  EXPECT_EQ(Targets({addr::CurObj_StepAnimation, addr::Player_ResetByFrameFlag}),
            (std::vector<uint32_t>{addr::CurObj_StepAnimation}));
}

TEST_F(F11AttackStateTest, DashStopTestsMeasureTheForwardTravel) {
  struct Case {
    uint8_t facing;
    uint16_t x;
    uint16_t range;
    uint32_t range_stop, travel_stop;
  };
  // Start pixel 100, limits 20 (first) and 30 (second).
  const Case cases[] = {
      {1, 119, 200, 0, 0}, {1, 120, 200, 1, 0}, {1, 130, 200, 1, 1}, {0, 81, 200, 0, 0},
      {0, 80, 200, 1, 0},  {1, 110, 88, 1, 0},  {1, 110, 89, 0, 0},  {1, 99, 200, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.facing) << " x " << c.x << " range " << c.range);
    SetP8(0x12, c.facing);
    SetP16(0x08, c.x);
    SetP16(0x92, 100);
    SetP16(0xE4, 20);
    SetP16(0xE6, 30);
    SetP16(0x182, c.range);
    Run(addr::F11_DashRangeStopTest);
    EXPECT_EQ(arc().DL(1), c.range_stop);
    EXPECT_EQ(arc().FR(), int32_t(c.range_stop));
    Run(addr::F11_DashTravelStopTest);
    EXPECT_EQ(arc().DL(1), c.travel_stop);
    EXPECT_EQ(arc().FA(), 0);
  }
}

TEST_F(F11AttackStateTest, SpawnerSpawnsOnEveryFourthCall) {
  // From zero the counter spawns on the first call and then waits for three, giving calls 1, 5 and
  // 9.
  SetP8(0xB4, 0);
  std::vector<int> spawned;
  for (int i = 1; i <= 9; ++i) {
    Run(addr::Fighter_SpawnFromOffset180);
    if (Count(addr::SpawnObjectType4D_B) == 1) spawned.push_back(i);
  }
  EXPECT_EQ(spawned, (std::vector<int>{1, 5, 9}));
}

// The run states.
TEST_F(F11AttackStateTest, Dash10And12RunBrakesAtTheEdgeOrRangeAndCoastsPastItsLimit) {
  // Sets up a dash that began at pixel 100 facing 1, with limits of 50 and 20 pixels, so a case
  // differs only in the edge, the position and the range.
  auto run = [&](uint32_t routine, uint8_t edge, uint16_t x, uint16_t range) {
    SetP8(0x12, 1);
    SetP8(0x48, edge);
    SetP8(0x04, 2);
    SetP8(0x87, 10);
    SetP16(0x08, x);
    SetP16(0x92, 100);
    SetP16(0xE4, 50);
    SetP16(0xE6, 20);
    SetP16(0x182, range);
    SetP8(0x15, 0);
    Run(routine);
  };
  run(addr::F11_DashRunCodes10And12, 2, 101, 200);  // the edge ahead
  EXPECT_EQ(P8(0x04), 6);
  run(addr::F11_DashRunCodes10And12, 1, 101, 88);  // the opponent close
  EXPECT_EQ(P8(0x04), 6);
  // The travel is 25 pixels: past the second limit of 20 but short of the first one of 50, so the
  // dash coasts and does not brake.
  run(addr::F11_DashRunCodes10And12, 1, 125, 200);  // past the second limit: the coast
  EXPECT_EQ(P8(0x04), 4);
  EXPECT_EQ(P16(0x18), 1);
  EXPECT_EQ(Targets({addr::CurObj_StepAnimation, addr::SpawnObjectType4D_B, addr::CurObj_AccelerateAndMove}),
            (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::SpawnObjectType4D_B,
                                   addr::CurObj_AccelerateAndMove}));
  // Coasting returns to the run state and moves the player without stepping the animation.
  run(addr::F11_DashCoastCodes10And12, 0, 125, 200);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
  EXPECT_EQ(Count(addr::CurObj_AccelerateAndMove), 1u);
  run(addr::F11_DashCoastCodes10And12, 0, 99, 200);  // pushed back behind the start
  EXPECT_EQ(P8(0x04), 6);
}

TEST_F(F11AttackStateTest, Dash0And2RunBrakesByEdgeTravelOrRange) {
  for (uint32_t i = 0; i < 3; ++i) PutU16(0x83A30674u + 2 * i, uint16_t(0x0040 + i));
  struct Case {
    uint8_t version, edge;
    uint16_t x, range;
    bool brakes;
  };
  // Edge value 2 lies ahead for facing 1 and stops the dash in both rows' settings of 0x3B6, while
  // value 1 stops it when that byte is set. The other rows test the limits: 30 pixels of travel
  // brakes and 29 does not, a range of 80 brakes and 81 does not, and being behind the start
  // brakes too.
  const Case cases[] = {{0, 1, 105, 200, false}, {1, 1, 105, 200, true}, {0, 2, 105, 200, true},
                        {0, 0, 130, 200, true},  {0, 0, 129, 200, false}, {0, 0, 105, 80, true},
                        {0, 0, 105, 81, false},  {0, 0, 99, 200, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.version) << " " << int(c.edge) << " " << c.x << " " << c.range);
    SetP8(0x3B6, c.version);
    SetP8(0x48, c.edge);
    SetP8(0x12, 1);
    SetP8(0x04, 2);
    SetP8(0x87, 2);
    SetP8(0x8E, 2);
    SetP16(0x08, c.x);
    SetP16(0x92, 100);
    SetP16(0x90, 30);
    SetP16(0x182, c.range);
    SetP16(0x40, 0);
    SetP8(0xB4, 0);  // the spawner's next call spawns
    Run(addr::F11_DashRunCodes0And2);
    EXPECT_EQ(P8(0x04), c.brakes ? 4 : 2);
    // The braking acceleration, row 2 of the planted table, is written when the brake starts and
    // not before.
    EXPECT_EQ(P16(0x40), c.brakes ? 0x0042 : 0);
    EXPECT_EQ(Count(addr::SpawnObjectType4D_B) + Count(addr::CurObj_StepAnimation), c.brakes ? 1u : 2u);
  }
}

TEST_F(F11AttackStateTest, SuperFlashWaitStartsTheFirstHopOnceTheFlashIsOver) {
  SetP8(0x04, 2);
  SetP8(0x2AD, 1);
  Run(addr::F11_SuperFlashWait);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_TRUE(Calls().empty());
  SetP8(0x2AD, 0);
  SetP8(0x1FA, 1);
  // The old counter of 6 must be dropped: the wait restarts the hops from zero, and the hop set-up
  // in the same call adds 2.
  SetP8(0xCC, 6);
  SetP8(0xC9, 0);
  SetP8(0x12, 1);
  Run(addr::F11_SuperFlashWait);
  EXPECT_EQ(P8(0x1FA), 0);
  EXPECT_EQ(P8(0x2B5), 1);
  EXPECT_EQ(P8(0xCC), 2);  // the first hop set up
  EXPECT_EQ(P8(0x04), 4);
}

TEST_F(F11AttackStateTest, SuperHopsTravelBrakeAndEndEarly) {
  // Prepares a hop that began at pixel 100 with a limit of 40. It leaves the speed alone, so the
  // braking cases set word 0x3C before they use it.
  auto hop = [&](uint32_t routine, uint16_t x, uint16_t range, uint8_t edge, uint8_t flag) {
    SetP8(0x12, 1);
    SetP8(0x04, routine == addr::F11_SuperHopTravel ? 4 : 6);
    SetP8(0xCC, 2);
    SetP8(0xC9, 0);
    SetP16(0x08, x);
    SetP16(0xD2, 100);
    SetP16(0xCE, 40);
    SetP16(0xD0, 0x0025);
    SetP16(0x182, range);
    SetP8(0x48, edge);
    PutU8(kRam + 0x584, flag);
    Run(routine);
  };
  hop(addr::F11_SuperHopTravel, 110, 48, 0, 0);
  EXPECT_EQ(P8(0x04), 4);
  EXPECT_EQ(Count(addr::SpawnObjectType4D_B) + Count(addr::CurObj_StepAnimation), 2u);
  // A range of 48 still travels and 47 brakes. Braking copies the acceleration saved in 0xD0 into
  // word 0x40.
  hop(addr::F11_SuperHopTravel, 110, 47, 0, 0);
  EXPECT_EQ(P8(0x04), 6);
  EXPECT_EQ(P16(0x40), 0x0025);
  // The travel is exactly 40 pixels, which already meets the limit.
  hop(addr::F11_SuperHopTravel, 140, 200, 0, 0);
  EXPECT_EQ(P8(0x04), 6);
  hop(addr::F11_SuperHopTravel, 110, 200, 0, 1);  // the fight flag: the final phase at once, unmoved
  EXPECT_EQ(P8(0x04), 8);
  EXPECT_EQ(Count(addr::CurObj_AccelerateAndMove), 0u);
  hop(addr::F11_SuperHopTravel, 110, 200, 2, 0);  // the edge ahead
  EXPECT_EQ(P8(0x04), 8);
  // Braking: forward velocity (0 counts as forward for facing 1) reads the variant and steps.
  SetP16(0x3C, 0);
  SetP8(0xCD, 0);
  // The upper button 0x0200 gives variant 1, and since the variant was 0 the change is noted in
  // 0xCD.
  SetP16(0x390, 0x0200);
  hop(addr::F11_SuperHopBrake, 110, 200, 0, 0);
  EXPECT_EQ(P8(0x04), 6);
  EXPECT_EQ(P8(0xC9), 1);
  EXPECT_EQ(P8(0xCD), 1);
  SetP16(0x3C, 0xFFFF);
  hop(addr::F11_SuperHopBrake, 110, 200, 0, 0);  // turned: the next hop
  EXPECT_EQ(P8(0x04), 4);
  EXPECT_EQ(P8(0xCC), 4);
  // The hop started by the previous call loaded a new speed, so the turned speed has to be set
  // again.
  SetP16(0x3C, 0xFFFF);
  hop(addr::F11_SuperHopBrake, 110, 200, 2, 0);  // turned at the edge: the final phase
  EXPECT_EQ(P8(0x04), 8);
}

TEST_F(F11AttackStateTest, LungeRunSpawnsMovesAndEndsOnTheLastFrame) {
  SetP16(0x14, 0x0002);
  // With the counter at zero this call is one that spawns, which lets the test check the order of
  // spawn, move and step.
  SetP8(0xB4, 0);
  Run(addr::F11_LungeRun);
  EXPECT_EQ(Targets({addr::SpawnObjectType4D_B, addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}),
            (std::vector<uint32_t>{addr::SpawnObjectType4D_B, addr::CurObj_AccelerateAndMove,
                                   addr::CurObj_StepAnimation}));
  // The top bit is tested before the move, so the last frame ends the lunge with the player where
  // it stands.
  SetP16(0x14, 0x8002);
  Run(addr::F11_LungeRun);
  EXPECT_EQ(Count(addr::Player_ResetByFrameFlag), 1u);
  EXPECT_EQ(Count(addr::CurObj_AccelerateAndMove), 0u);
}

}  // namespace specials_f11_attacks_test
