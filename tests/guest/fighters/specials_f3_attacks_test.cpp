// File F3's normal attacks: the variant selectors by range, stick, reach and strength, the animation by
// group and kind, the chain window, the air attack's landing, the slide; the attack-button stubs, the
// attack entries and the state dispatch stubs with their delay.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/specials_f3_support.h"

namespace pugil::testing {
namespace specials_f3_attacks_test {

namespace addr = guest::addr;
// The tests here expect sound values from 0 to 2, so -1 can stand for no request without being
// mistaken for one.
constexpr int32_t kNoSound = -1;

// Adds the strength sound to the move fixture. Call starts a new record of stub calls, so Called
// and Sound speak of the latest routine alone, unlike a record that grows over a test. Starts
// reads the counter that goes up by one for each attack begun.
class F3Attacks : public F3MoveTest {
 protected:
  // The one strength sound requested (its whole D0), or kNoSound.
  int32_t Sound() const {
    // A second request fails the test here, whichever value the caller then compares. Comparing
    // the whole of D0 also catches leftovers in its upper part.
    const auto sounds = CallsTo(addr::SoundCmd_PlayStrengthSound);
    EXPECT_LE(sounds.size(), 1u);
    return sounds.empty() ? kNoSound : int32_t(sounds[0].d[0]);
  }
};

TEST_F(F3Attacks, RangeSelectorsTakeTheNearVariantOnlyBelowTheirLimit) {
  struct Case {
    uint32_t routine;
    uint16_t range, d6;
    uint8_t variant;
    int32_t sound;
    uint16_t d6_after;
  };
  // Each limit is tried at its value and one below: 40 gives the far variant and 39 the near one.
  // A range of 0xFFFF still counts as far, so the comparison is unsigned. In the last selector D6
  // is masked only in the near case: 0x0031 becomes 1 and 0x0038 becomes 8, both giving variant 6,
  // while 0x0034 becomes 0 and gives variant 1. At 40 the 0x0F30 comes back untouched.
  const Case cases[] = {
      {addr::F3_SelectVariant3Or0At40, 40, 0, 3, 0, 0},      {addr::F3_SelectVariant3Or0At40, 39, 0, 0, 0, 0},
      {addr::F3_SelectVariant3Or0At40, 0xFFFF, 0, 3, 0, 0},  {addr::F3_SelectVariant3Or0At43, 43, 0, 3, 0, 0},
      {addr::F3_SelectVariant3Or0At43, 42, 0, 0, 0, 0},      {addr::F3_SelectVariant4Or1At46, 46, 0, 4, 1, 0},
      {addr::F3_SelectVariant4Or1At46, 45, 0, 1, 1, 0},      {addr::F3_SelectVariant5, 0, 0, 5, 2, 0},
      {addr::F3_SelectVariant4Or6At40, 40, 0, 4, 0, 0},      {addr::F3_SelectVariant4Or6At40, 40, 0x0F30, 4, 0, 0x0F30},
      {addr::F3_SelectVariant4Or6At40, 39, 0x0031, 6, 0, 1}, {addr::F3_SelectVariant4Or6At40, 39, 0x0038, 6, 0, 8},
      {addr::F3_SelectVariant4Or6At40, 39, 0x0034, 1, 0, 0},
  };
  for (const Case& c : cases) {
    Put16(0x182, c.range);
    arc().SetDL(6, c.d6);
    Call(c.routine);
    EXPECT_EQ(P8(0x180), c.variant) << std::hex << c.routine << " " << c.range << " " << c.d6;
    EXPECT_EQ(Sound(), c.sound) << std::hex << c.routine;
    EXPECT_EQ(arc().DW(6), c.d6_after) << std::hex << c.routine << " " << c.d6;
  }
}

TEST_F(F3Attacks, ReachSelectorThrowsOnlyWithTheStickAndTheOpponentInReach) {
  int32_t in_reach = 0;
  // Answer keeps a reference to the variable, so setting in_reach inside the loop changes what the
  // stub returns for that case.
  Answer(addr::Player_GrabReachCheck, in_reach);
  struct Case {
    uint64_t rules;
    uint16_t d6;
    int32_t reach;
    bool tried;
    uint8_t variant;
    int32_t sound;
  };
  // Bit 6 of the rules changes which stick direction asks for the throw: without it 1 and 8 lead
  // to the reach check, with it 2 does and 8 does not. The check alone is not enough either: stick
  // 1 with a failed check falls back to variant 5 and its sound, as if no throw had been tried.
  for (const Case& c : {Case{0, 0x0000, 1, false, 5, 2}, Case{0, 0x0008, 1, true, 7, kNoSound},
                        Case{0, 0x0001, 0, true, 5, 2}, Case{1u << 6, 0x0008, 1, false, 5, 2},
                        Case{1u << 6, 0x0002, 1, true, 7, kNoSound}, Case{0, 0x0034, 1, false, 5, 2}}) {
    rules_ = c.rules;
    in_reach = c.reach;
    arc().SetDL(6, c.d6);
    // D0 starts dirty because the reach record is passed in it. The routine has to clear the word
    // itself for the check to receive record 0.
    arc().SetDL(0, 0xFFFF);
    Call(addr::F3_SelectVariantReach7);
    const auto checks = CallsTo(addr::Player_GrabReachCheck);
    ASSERT_EQ(checks.size(), c.tried ? 1u : 0u) << c.rules << " " << c.d6;
    if (c.tried) EXPECT_EQ(checks[0].d[0], 0u);  // reach record 0
    EXPECT_EQ(P8(0x180), c.variant) << c.rules << " " << c.d6;
    EXPECT_EQ(Sound(), c.sound);
  }
}

TEST_F(F3Attacks, StrengthSelectorTakesTheStickVariantOnlyForTheHeavyButtonOfTheFirstVersion) {
  struct Case {
    uint8_t strength, version;
    uint16_t stick;
    uint8_t variant;
    int32_t sound;
  };
  // Strength comes as 0, 2 or 4 and normally gives half of it as variant and sound. Stick 2
  // changes that only for strength 4 with version 0, giving variant 3 without a strength sound;
  // with strength 2 or version 1 the same stick has no effect.
  for (const Case& c : {Case{0, 0, 0x0002, 0, 0}, Case{2, 0, 0x0002, 1, 1}, Case{4, 0, 0x0001, 2, 2},
                        Case{4, 0, 0x0002, 3, kNoSound}, Case{4, 1, 0x0002, 2, 2}}) {
    Put8(0x187, c.strength);
    Put8(0x3B6, c.version);
    Put16(0x3A4, c.stick);
    arc().SetDL(0, 0);
    Call(addr::F3_SelectVariantByStrength);
    EXPECT_EQ(P8(0x180), c.variant) << int(c.strength) << int(c.version) << c.stick;
    EXPECT_EQ(Sound(), c.sound);
  }
}

TEST_F(F3Attacks, AnimationComesFromTheWordOfGroupAndKind) {
  // The byte offset into this table is twice the group plus the kind. Group 2 with kind 2 gives 4
  // + 2 = 6, the fourth word, 0x43; group 4 with kind 2 gives 10, the sixth word, 0x45.
  for (uint32_t i = 0; i < 6; ++i) PutU16(0x83A2EA14u + 2 * i, uint16_t(0x40 + i));
  struct Case {
    uint8_t group, kind;
    uint32_t animation;
  };
  for (const Case& c : {Case{0, 0, 0x40}, Case{0, 2, 0x41}, Case{2, 0, 0x42}, Case{2, 2, 0x43}, Case{4, 2, 0x45}}) {
    ClearCalls();
    Put8(0x188, c.group);
    Put8(0x186, c.kind);
    // The variant does not take part in the table lookup; it is passed on as the animation's
    // sub-index.
    Put8(0x180, 5);
    arc().SetDL(0, 0);
    Call(addr::F3_StartAttackAnimation);
    ExpectAnimation(c.animation, 5);
  }
}

// Sets up an attack whose follow-up is ready except for the button press. Each test adds a press
// or takes away one condition, so a result can be traced to that single change.
class F3Chain : public F3Attacks {
 protected:
  void SetUp() override {
    F3Attacks::SetUp();
    // The stub reads guard_ at the time of the call, so a test can switch the guard answer on
    // after SetUp.
    Answer(addr::Player_UpdateState127, guard_);
    Put8(0x9F, 1);
    Put8(0x15, 1);
    // 0xA4 is the mask of buttons that may chain, here 0x10 and 0x20. 0xA0 is the range limit,
    // with 0xA2 giving the variant below it and 0xA3 the one from the limit on.
    Put16(0xA4, 0x0030);
    Put16(0xA0, 50);
    Put8(0xA2, 6);
    Put8(0xA3, 2);
    Put8(0x188, 2);
    Put8(0x186, 0);
    // Group 2 and kind 0 give byte offset 4 in the animation table, so a follow-up shows as
    // animation 0x48.
    PutU16(0x83A2EA14u + 4, 0x48);
    PutU8(kOpponent + 0x4A, 9);
  }
  int32_t guard_ = 0;
};

TEST_F(F3Chain, LastFrameEndsTheAttack) {
  // This word sets the last-frame bit and leaves cue 1 in its low byte. With a new chain button as
  // well, the follow-up would be possible, yet the end of the attack is tested first and nothing
  // else is called.
  Put16(0x14, 0x8001);
  Put16(0x390, 0x0010);
  Call(addr::F3_RunAttackWithChain);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_ResetByFrameFlag});
}

TEST_F(F3Chain, NewPressOfAChainButtonStartsTheFollowUpByRange) {
  struct Case {
    uint16_t range;
    uint8_t variant;
  };
  for (const Case& c : {Case{49, 6}, Case{50, 2}}) {
    ClearCalls();
    Put16(0x182, c.range);
    // Only buttons that are down now and were up one frame earlier count. Here 0x20 is new, and
    // the 0x10 held before does not get in its way.
    Put16(0x390, 0x0020);
    Put16(0x392, 0x0010);
    const uint16_t starts = Starts();
    // Any nonzero value will do: a follow-up has to clear this opponent byte, and the check below
    // needs to see the change in both rounds.
    PutU8(kOpponent + 0x4A, 9);
    Call(addr::F3_RunAttackWithChain);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_UpdateState127, addr::Player_SetAnimation}));
    EXPECT_EQ(P8(0x180), c.variant);
    ExpectAnimation(0x48, c.variant);
    EXPECT_EQ(Starts(), starts + 1);
    EXPECT_EQ(U8(kOpponent + 0x4A), 0);
  }
}

TEST_F(F3Chain, NoFollowUpWithoutANewPressACueOrThePermission) {
  struct Case {
    uint8_t allowed, cue;
    uint16_t held, last;
  };
  // One condition is broken per row: the button was already down, the button is outside the mask
  // 0x30, the permission in 0x9F is missing, or there is no cue.
  for (const Case& c :
       {Case{1, 1, 0x0010, 0x0010}, Case{1, 1, 0x0100, 0}, Case{0, 1, 0x0010, 0}, Case{1, 0, 0x0010, 0}}) {
    Put8(0x9F, c.allowed);
    Put8(0x15, c.cue);
    Put16(0x390, c.held);
    Put16(0x392, c.last);
    // Neither 6 nor 2, the two follow-up variants, so a variant chosen by mistake would show.
    Put8(0x180, 4);
    Call(addr::F3_RunAttackWithChain);
    EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation}) << c.held << " " << c.last;
    EXPECT_EQ(P8(0x180), 4);
  }
}

TEST_F(F3Chain, ANewGuardStateTakesOverFromTheFollowUp) {
  guard_ = 1;
  Put16(0x390, 0x0010);
  // The guard state is updated before the follow-up is begun. When it reports a change, control
  // passes to that state's dispatch, and the variant and the start counter keep their values.
  Put8(0x180, 4);
  const uint16_t starts = Starts();
  Call(addr::F3_RunAttackWithChain);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_UpdateState127, addr::CurObj_DispatchByte127}));
  EXPECT_EQ(P8(0x180), 4);
  EXPECT_EQ(Starts(), starts);
}

TEST_F(F3Attacks, AirAttackEndsOnlyOnALandingWhileFalling) {
  // The landing check would succeed from the start. The rows with velocity 0 and 0x100 therefore
  // prove that it is not even asked unless the attack is falling, that is, while 0x3E is negative.
  int32_t landed = 1;
  Answer(addr::CurObj_CheckLanding, landed);
  struct Case {
    int16_t vy;
    uint8_t rules;
    std::vector<uint32_t> calls;
  };
  const std::vector<uint32_t> moved{addr::CurObj_StepAnimation, addr::CurObj_AccelerateAndMove};
  auto with = [&](std::initializer_list<uint32_t> more) {
    std::vector<uint32_t> out = moved;
    out.insert(out.end(), more);
    return out;
  };
  // The animation and the movement come before the landing check. After a landing, the byte at
  // 0x382 chooses the state entered: 0 leads to EnterState4Sub4 and 1 to EnterState4.
  for (const Case& c : {Case{0, 0, moved}, Case{0x100, 0, moved},
                        Case{-1, 0, with({addr::CurObj_CheckLanding, addr::Player_EnterState4Sub4})},
                        Case{-1, 1, with({addr::CurObj_CheckLanding, addr::Player_EnterState4})}}) {
    Put16(0x3E, uint16_t(c.vy));
    Put8(0x382, c.rules);
    Call(addr::F3_RunAirAttack);
    EXPECT_EQ(Called(), c.calls) << c.vy;
  }
  // Falling without ground below: the check is made, but the attack goes on.
  landed = 0;
  Put16(0x3E, 0xFF00);
  Call(addr::F3_RunAirAttack);
  EXPECT_EQ(Called(), with({addr::CurObj_CheckLanding}));
}

TEST_F(F3Attacks, SlideStartsOnTheCueWithItsSoundAndMotionByFacing) {
  Put8(0x04, 2);
  Put8(0x15, 0);
  Call(addr::F3_SlideOnCue);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  EXPECT_EQ(P8(0x04), 2);
  for (uint8_t facing : {0, 1}) {
    // The state is put back for each facing because the slide moves it from 2 to 4. Cue 3 shows
    // that the value need not be 1.
    Put8(0x04, 2);
    Put8(0x15, 3);
    Put8(0x12, facing);
    Call(addr::F3_SlideOnCue);
    EXPECT_EQ(P8(0x04), 4);
    const StubCall sound = Only(addr::SoundCmd_PlaySideVariant);
    EXPECT_EQ(sound.d[0] & 0xFF, facing ^ 1u);
    EXPECT_EQ(sound.d[1], 0x01A30195u);
    EXPECT_EQ(sound.d[3] & 0xFFFF, 0x00A0u);
    // Speed and acceleration take the same sign, positive for facing 1, so the slide speeds up the
    // way the player faces. The sound gets the facing inverted as its side.
    EXPECT_EQ(S16(kPlayer + 0x3C), facing ? 0x0900 : -0x0900);
    EXPECT_EQ(S16(kPlayer + 0x40), facing ? 0x0090 : -0x0090);
  }
}

// The attack-button stubs and entries.
class F3Buttons : public F3Attacks {
 protected:
  // Handlers 0..2 in the table at `table`.
  void Table(uint32_t table, uint32_t first, uint32_t count) {
    // Entries are 32-bit guest addresses, four bytes apart. Different values of `first` give each
    // table its own handlers, so the recorded address tells which table and which entry was used.
    for (uint32_t i = 0; i < count; ++i) PutU32(table + 4 * i, Handler(first + i));
  }
};

TEST_F(F3Buttons, StrengthStubsCallTheirTablesRoutineByStrength) {
  struct Case {
    uint32_t routine, table;
  };
  for (const Case& c :
       {Case{addr::F3_RunStrengthRoutineA, 0x83A2EAB0u}, Case{addr::F3_RunStrengthRoutineB, 0x83A2EABCu}}) {
    Table(c.table, 0, 3);
    for (uint8_t strength : {0, 2, 4}) {
      Put8(0x187, strength);
      // The upper half of D0 is dirty and the lower half is clear. The routines put the strength
      // into the low part and must index with the word alone; strength 4 then reaches the third
      // handler.
      arc().SetDL(0, 0xFFFF0000u);
      Call(c.routine);
      EXPECT_EQ(Called(), std::vector<uint32_t>{Handler(strength / 2)}) << std::hex << c.routine;
    }
  }
}

TEST_F(F3Buttons, AttackByKindReportsAStartWhateverItsRoutineDid) {
  Table(0x83A2EAC8u, 0, 2);
  // The handler reports failure on purpose, with 0 in D0 and in the flag. The caller must still
  // return 1 in both, because it sets its own result after the handler has run.
  Stub(Handler(1), [](vela::PPCContext&, uint8_t* b) {
    guest::Arc arc(b);
    arc.SetDL(0, 0);
    arc.SetFR(0);
  });
  Put8(0x186, 2);
  arc().SetDL(0, 0xFFFFFF00u);  // D0 cleared before the kind goes in
  const uint16_t starts = Starts();
  Call(addr::F3_StartAttackByKind);
  EXPECT_EQ(Called(), std::vector<uint32_t>{Handler(1)});
  EXPECT_EQ(P8(0x188), 2);
  EXPECT_EQ(Starts(), starts + 1);
  EXPECT_EQ(arc().DL(0), 1u);
  EXPECT_EQ(arc().FR(), 1);
  EXPECT_EQ(arc().FA(), 0);
}

TEST_F(F3Buttons, AnimatedStubsUseTheVariantTheirRoutineChose) {
  struct Case {
    uint32_t routine, table, animation;
    bool clears_chain;
  };
  for (const Case& c : {Case{addr::F3_StartAttackAnim48, 0x83A2EAD0u, 0x48, true},
                        Case{addr::F3_StartAttackAnim4A, 0x83A2EADCu, 0x4A, false}}) {
    Table(c.table, 0, 3);
    // The handler changes the variant from 1 to 6. Animation sub-index 6 then proves that the
    // variant is read after the handler returns.
    Stub(Handler(2), [this](vela::PPCContext&, uint8_t*) { Put8(0x180, 6); });
    Put8(0x187, 4);
    Put8(0x180, 1);
    Put8(0x9F, 1);
    arc().SetDL(0, 0);
    Call(c.routine);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{Handler(2), addr::Player_SetAnimation}));
    ExpectAnimation(c.animation, 6);
    EXPECT_EQ(P8(0x9F), c.clears_chain ? 0 : 1);
  }
}

TEST_F(F3Buttons, StepStubsAdvanceAndStartTheirAnimation) {
  // Group 2 and kind 2 give byte offset 6 in the animation table, which is why this word is the
  // one that starts.
  PutU16(0x83A2EA14u + 6, 0x4E);
  Put8(0x188, 2);
  Put8(0x186, 2);
  Put8(0x180, 3);
  Put8(0x04, 2);
  arc().SetDL(0, 0);
  Call(addr::F3_AdvanceAttackStep);
  EXPECT_EQ(P8(0x04), 4);
  ExpectAnimation(0x4E, 3);

  ClearCalls();
  // No cue is set, so the second stub's call to the step routine does not depend on one: it starts
  // its animation and steps it in the same call, with the state going from 4 to 6.
  Put8(0x15, 0);
  Call(addr::F3_StartAttackAnim44);
  EXPECT_EQ(P8(0x04), 6);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::CurObj_StepAnimation}));
  ExpectAnimation(0x44, 3);
}

TEST_F(F3Buttons, EntriesStartTheirGroupOnlyOnANewPress) {
  int32_t pressed = 0;
  Answer(addr::Player_ReadAttackButton, pressed);
  Table(0x83A2EAC8u, 0, 2);
  Table(0x83A2EB0Cu, 2, 2);
  Table(0x83A2EB14u, 4, 2);
  struct Case {
    uint32_t entry;
    uint8_t group;
    uint32_t handler;
    bool clears_chain;
  };
  // Kind 2 selects the second entry of each table, hence handlers 1, 3 and 5 from tables that
  // begin at 0, 2 and 4.
  for (const Case& c : {Case{addr::F3_AttackEntryGroup2, 2, 1, false}, Case{addr::F3_AttackEntryGroup0, 0, 3, true},
                        Case{addr::F3_AttackEntryGroup4, 4, 5, false}}) {
    pressed = 0;
    // 9 is none of the groups, so an entry that wrote its group without a press would be noticed.
    // The 5 put into D0 serves the same purpose for the result, which must come back as 0.
    Put8(0x188, 9);
    Put8(0x9F, 1);
    const uint16_t starts = Starts();
    arc().SetDL(0, 5);
    Call(c.entry);
    EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_ReadAttackButton});
    EXPECT_EQ(arc().DL(0), 0u);
    EXPECT_EQ(P8(0x188), 9);

    pressed = 1;
    Put8(0x186, 2);
    Put16(0x390, 0x0204);
    std::vector<uint16_t> seen_d6;
    // Group 0 and group 4 hand their routine the word of 0x390 in D6, which the variant selectors
    // read as the stick. For group 2 the content of D6 is not checked.
    Stub(Handler(c.handler), [&seen_d6](vela::PPCContext&, uint8_t* b) { seen_d6.push_back(guest::Arc(b).DW(6)); });
    Call(c.entry);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ReadAttackButton, Handler(c.handler)}))
        << std::hex << c.entry;
    EXPECT_EQ(P8(0x188), c.group);
    EXPECT_EQ(Starts(), starts + 1);
    EXPECT_EQ(arc().DL(0), 1u);
    EXPECT_EQ(P8(0x9F), c.clears_chain ? 0 : 1);
    if (c.group != 2) EXPECT_EQ(seen_d6, std::vector<uint16_t>{0x0204});
  }
}

TEST_F(F3Buttons, GroupFourCountsBeforeItsRoutine) {
  Table(0x83A2EB14u, 4, 2);
  Table(0x83A2EB0Cu, 2, 2);
  std::vector<uint16_t> seen;
  for (uint32_t h : {2u, 4u})
    Stub(Handler(h), [this, &seen](vela::PPCContext&, uint8_t*) { seen.push_back(Starts()); });
  Put8(0x186, 0);
  const uint16_t starts = Starts();
  Call(addr::F3_StartAttackGroup4);
  Call(addr::F3_StartAttackGroup0);
  // Both handlers see the same number for different reasons. Group 4 raises the counter before its
  // handler runs, so it sees starts + 1. Group 0 raises it afterwards, so its handler still sees
  // the count left by group 4, and the total reaches starts + 2 only at the end.
  EXPECT_EQ(seen, (std::vector<uint16_t>{uint16_t(starts + 1), uint16_t(starts + 1)}));
  EXPECT_EQ(Starts(), starts + 2);
}

TEST_F(F3Buttons, DispatchStubsReachTheirTablesEntries) {
  struct Case {
    uint32_t routine, byte, table;
    bool doubled;
  };
  const Case cases[] = {
      {addr::F3_DispatchSub5A, 0x05, 0x83A2EAF0u, false},    {addr::F3_DispatchSub4A, 0x04, 0x83A2EB1Cu, false},
      {addr::F3_DispatchSub5B, 0x05, 0x83A2EB24u, false},    {addr::F3_DispatchVariantA, 0x180, 0x83A2EB30u, true},
      {addr::F3_DispatchSub4B, 0x04, 0x83A2EB48u, false},    {addr::F3_DispatchVariantB, 0x180, 0x83A2EB58u, true},
      {addr::F3_DispatchVariantC, 0x180, 0x83A2EC14u, true}, {addr::F3_DispatchVariantD, 0x180, 0x83A2EC34u, true},
      {addr::F3_DispatchKindA, 0x186, 0x83A2EC60u, false},   {addr::F3_DispatchKindB, 0x186, 0x83A2EC68u, false},
      {addr::F3_DelayThenSub4A, 0x04, 0x83A2EB64u, false},   {addr::F3_DelayThenSub4B, 0x04, 0x83A2EB88u, false},
      {addr::F3_DelayThenSub4C, 0x04, 0x83A2EB9Cu, false},   {addr::F3_DelayThenSub4D, 0x04, 0x83A2EC44u, false},
  };
  // With no delay left, the four delay stubs dispatch at once and can share the loop with the
  // plain ones.
  Put8(0xAE, 0);
  for (const Case& c : cases) {
    Table(c.table, 10, 2);
    // Either value ends as 2 in D0: a state or kind byte is already 2, and a variant of 1 is
    // doubled by its stub. The entry lies at twice that, byte offset 4, which is handler 11.
    const uint8_t value = c.doubled ? 1 : 2;
    Put8(c.byte, value);
    arc().SetDL(0, 0);
    std::vector<uint16_t> d0;
    Stub(Handler(11), [&d0](vela::PPCContext&, uint8_t* b) { d0.push_back(guest::Arc(b).DW(0)); });
    Call(c.routine);
    EXPECT_EQ(Called(), std::vector<uint32_t>{Handler(11)}) << std::hex << c.routine;
    EXPECT_EQ(d0, std::vector<uint16_t>{2}) << std::hex << c.routine;  // the variant stubs leave it doubled
    Put8(c.byte, 0);
  }
  // The stubs that do not clear D0 index with the high byte of D0.w as the caller left it.
  PutU32(0x83A2EAF0u + 0x200, Handler(20));
  Put8(0x05, 0);
  // The byte at 0x05 replaces only the low byte of D0, so the word stays 0x0100. Doubled, it gives
  // byte offset 0x200, where handler 20 was placed.
  arc().SetDL(0, 0x0100);
  Call(addr::F3_DispatchSub5A);
  EXPECT_EQ(Called(), std::vector<uint32_t>{Handler(20)});
}

TEST_F(F3Buttons, DelayHoldsTheStateProgramsBackForTheHandedOverFreeze) {
  Table(0x83A2EB64u, 0, 1);
  Put8(0x04, 0);
  Put8(0xAE, 3);
  // A delay of 3 costs three calls, which leave 2, 1 and 0 and dispatch nothing. The handler runs
  // on the fourth call, once the delay is found at 0.
  for (uint8_t left : {2, 1, 0}) {
    Call(addr::F3_DelayThenSub4A);
    EXPECT_TRUE(Called().empty());
    EXPECT_EQ(P8(0xAE), left);
  }
  Call(addr::F3_DelayThenSub4A);
  EXPECT_EQ(Called(), std::vector<uint32_t>{Handler(0)});
}

TEST_F(F3Buttons, SecondVersionDispatchesAtOnceInTheVersionStub) {
  Table(0x83A2EB9Cu, 0, 1);
  Table(0x83A2EB88u, 1, 1);
  Put8(0x04, 0);
  Put8(0xAE, 3);
  Put8(0x3B6, 1);
  // Two calls show that version 1 neither waits nor uses up the delay: 0xAE stays 3. Stub 4B then
  // takes it to 2 in spite of the version, and 4C takes it to 1 once the version is 0 again.
  for (int call = 0; call < 2; ++call) {
    Call(addr::F3_DelayThenSub4C);
    EXPECT_EQ(Called(), std::vector<uint32_t>{Handler(0)});
    EXPECT_EQ(P8(0xAE), 3);
  }
  Call(addr::F3_DelayThenSub4B);  // the others wait whatever the version
  EXPECT_TRUE(Called().empty());
  EXPECT_EQ(P8(0xAE), 2);
  Put8(0x3B6, 0);
  Call(addr::F3_DelayThenSub4C);
  EXPECT_TRUE(Called().empty());
  EXPECT_EQ(P8(0xAE), 1);
}

TEST_F(F3Buttons, ArmFlagSetsTheFlagAndItsTime) {
  Call(addr::F3_ArmFlag4D);
  EXPECT_EQ(P8(0x4D), 1);
  EXPECT_EQ(P8(0x4E), 60);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Arcade_ClearD0});
}

}  // namespace specials_f3_attacks_test
}  // namespace pugil::testing
