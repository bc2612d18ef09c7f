// File F7's normal attacks: the attack-button entries and their row dispatchers (the count, the row, D6 and
// the table by kind), the air throw a row-4 selector makes, the dispatchers by strength, kind, variant,
// sub-state and pose step, the intro runner's gate and delay, and the leap attack's first two states.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <vector>

#include "tests/guest/fighters/specials_test_support.h"

namespace pugil::testing::specials_f7_attacks_test {

namespace addr = guest::addr;

class F7Attacks : public SpecialsTest {
 protected:
  void SetUp() override {
    SpecialsTest::SetUp();
    Stub(addr::F7_FaceVelocityAndStep);
    // GoogleTest builds a new fixture for each test, so the list starts empty and holds exactly
    // these four.
    for (uint32_t i = 0; i < 4; ++i) handlers_.push_back(Handler(i));
  }
  uint16_t Count() const { return U16(kRam + 0x594); }
  std::vector<uint32_t> handlers_;
};

// The entry stops after reading the button. The count, the row byte and 0x89 start with values
// that the row dispatchers would change, so an early write would show.
TEST_F(F7Attacks, EntriesWithoutANewButtonAnswerZeroAndTouchNothing) {
  for (uint32_t entry : {addr::F7_AttackEntryRow0, addr::F7_AttackEntryRow2, addr::F7_AttackEntryRow4}) {
    pressed_ = 0;
    PutU16(kRam + 0x594, 7);
    SetP8(0x188, 0x55);
    SetP8(0x89, 1);
    // D0 and the result flag start out nonzero, so the zeros checked below must come from the
    // entry itself.
    arc().SetDL(0, 0x1234);
    arc().SetFR(5);
    ClearCalls();
    Call(entry);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ReadAttackButton})) << std::hex << entry;
    EXPECT_EQ(arc().DL(0), 0u);
    EXPECT_EQ(arc().FR(), 0);
    EXPECT_EQ(arc().FA(), 0);
    EXPECT_EQ(Count(), 7);
    EXPECT_EQ(P8(0x188), 0x55);
    EXPECT_EQ(P8(0x89), 1);
  }
}

// Rows 0 and 2 add 1 to the count and clear 0x89; row 4 adds 2, taking 10 to 12, and leaves 0x89
// set.
TEST_F(F7Attacks, RowsCountRecordTheRowAndTakeTheSelectorOfTheKind) {
  struct Case {
    uint32_t entry, table;
    uint8_t row;
    uint16_t counted;
    bool disarms_repeat;
  };
  for (const Case& c : {Case{addr::F7_AttackEntryRow0, 0x83A2F910u, 0, 1, true},
                        Case{addr::F7_AttackEntryRow2, 0x83A2F918u, 2, 1, true},
                        Case{addr::F7_AttackEntryRow4, 0x83A2FA54u, 4, 2, false}}) {
    for (uint8_t kind : {0, 2}) {
      PutTable(c.table, {handlers_[0], handlers_[1]});
      pressed_ = 1;
      PutU16(kRam + 0x594, 10);
      SetP8(0x186, kind);
      SetP8(0x89, 1);
      SetP8(0x98, 0);
      SetP16(0x390, 0x0421);
      ClearCalls();
      Call(c.entry);
      // Kinds step by two and table entries are longs, so kind 2 is doubled to offset 4, the
      // second handler.
      const uint32_t handler = handlers_[kind / 2];
      EXPECT_EQ(Targets({handlers_[0], handlers_[1]}), (std::vector<uint32_t>{handler})) << int(c.row);
      EXPECT_EQ(Only(handler).d[6] & 0xFFFF, 0x0421u);
      // The selector gets the kind itself in D0's low word, not the doubled table offset.
      EXPECT_EQ(Only(handler).d[0] & 0xFFFF, kind);
      EXPECT_EQ(P8(0x188), c.row);
      EXPECT_EQ(P8(0x89), c.disarms_repeat ? 0 : 1) << int(c.row);
      EXPECT_EQ(Count(), 10 + c.counted) << int(c.row);
    }
  }
}

TEST_F(F7Attacks, OnlyTheStandingRowClearsD0BeforeItsTable) {
  // The row dispatcher called directly with a byte in D0 bits 8 to 15: rows 2 and 4 index with it.
  const uint32_t far = Handler(9);
  for (auto [row, table, cleared] : {std::tuple{addr::F7_AttackRow0, 0x83A2F910u, true},
                                     {addr::F7_AttackRow2, 0x83A2F918u, false},
                                     {addr::F7_AttackRow4, 0x83A2FA54u, false}}) {
    PutTable(table, {handlers_[0], handlers_[1]});
    // The kind replaces only the low byte of D0, so a leftover 0x0100 with kind 0 stays 0x0100 and
    // doubles to offset 0x200. Anything that calls rows 2 or 4 directly must clear bits 8 to 15
    // first.
    PutU32(table + 0x200, far);
    SetP8(0x186, 0);
    arc().SetDL(0, 0x00000100u);
    ClearCalls();
    Call(row);
    EXPECT_EQ(CallsTo(cleared ? handlers_[0] : far).size(), 1u) << std::hex << row;
  }
}

TEST_F(F7Attacks, RowFourAnswersOneOrMakesTheAirThrow) {
  PutTable(0x83A2FA54u, {handlers_[0]});
  for (bool caught : {false, true}) {
    Stub(handlers_[0], [caught](vela::PPCContext&, uint8_t* b) {
      if (caught) vela::Store8(b, kPlayer + 0x98, 1);
    });
    // A stale 1 from an earlier attack must not count: the row clears the byte before the selector
    // runs, or the round without a catch would end as a throw.
    SetP8(0x98, 1);
    SetP8(0x186, 0);
    SetP8(0x03, 4);
    arc().SetDL(0, 0x12340000u);
    ClearCalls();
    Call(addr::F7_AttackRow4);
    EXPECT_EQ(CallsTo(handlers_[0]).size(), 1u);
    EXPECT_EQ(arc().FA(), 0);
    if (!caught) {
      // Without a throw the whole long becomes 1, and the upper word 0x1234 is lost.
      EXPECT_EQ(arc().DL(0), 1u);
      EXPECT_EQ(arc().FR(), 1);
      EXPECT_EQ(P8(0x03), 4);
    } else {
      // The throw writes -1 to the low byte only, so 0x12340000 becomes 0x123400FF; the sign flag
      // follows that byte, and the state at 0x03 goes from 4 to 10.
      EXPECT_EQ(arc().DL(0), 0x123400FFu);
      EXPECT_LT(arc().FR(), 0);
      EXPECT_EQ(P8(0x03), 10);
    }
  }
}

TEST_F(F7Attacks, StrengthDispatchersRunTheHandlerThenTheAnimation) {
  struct Case {
    uint32_t routine, table;
    uint16_t animation;
    bool disarms_repeat;
  };
  for (const Case& c : {Case{addr::F7_DispatchStrengthAnim48, 0x83A2F920u, 0x48, true},
                        Case{addr::F7_DispatchStrengthAnim4A, 0x83A2F92Cu, 0x4A, false}}) {
    PutTable(c.table, {handlers_[0], handlers_[1], handlers_[2]});
    SetP8(0x187, 4);
    SetP8(0x180, 3);
    SetP8(0x89, 1);
    arc().SetDL(0, 0);
    ClearCalls();
    Call(c.routine);
    // The handler comes first, then the animation call, which takes the variant from 0x180 in D0
    // and the animation number in D1. Strength 4 doubles to offset 8, the third handler.
    EXPECT_EQ(Targets({handlers_[2], addr::Player_SetAnimation}),
              (std::vector<uint32_t>{handlers_[2], addr::Player_SetAnimation}));
    EXPECT_EQ(Only(addr::Player_SetAnimation).d[0] & 0xFF, 3u);
    EXPECT_EQ(Only(addr::Player_SetAnimation).d[1] & 0xFFFF, c.animation);
    EXPECT_EQ(arc().DL(0), 1u);
    EXPECT_EQ(arc().FR(), 1);
    EXPECT_EQ(P8(0x89), c.disarms_repeat ? 0 : 1);
  }
}

// Two scales are in use. Kind, state and pose bytes step by two and are doubled, so state 6 reads
// offset 12; variants step by one and are multiplied by four, so variant 3 also reads offset 12.
TEST_F(F7Attacks, OneLineDispatchersTakeTheirByteAndTable) {
  struct Case {
    uint32_t routine, byte, table;
    uint8_t value;
    uint32_t entry_offset;
  };
  for (const Case& c : {Case{addr::F7_DispatchKindA, 0x186, 0x83A2F97Cu, 2, 4},
                        Case{addr::F7_DispatchKindB, 0x186, 0x83A2FA5Cu, 2, 4},
                        Case{addr::F7_DispatchVariantA, 0x180, 0x83A2F940u, 3, 12},
                        Case{addr::F7_DispatchVariantB, 0x180, 0x83A2F960u, 1, 4},
                        Case{addr::F7_DispatchVariantC, 0x180, 0x83A2F970u, 2, 8},
                        Case{addr::F7_DispatchStateA, 0x04, 0x83A2F938u, 2, 4},
                        Case{addr::F7_DispatchStateB, 0x04, 0x83A2F984u, 2, 4},
                        Case{addr::F7_DispatchStateC, 0x04, 0x83A2F98Cu, 6, 12},
                        Case{addr::F7_DispatchStateD, 0x04, 0x83A2F9B8u, 2, 4},
                        Case{addr::F7_DispatchStateE, 0x04, 0x83A2F9C0u, 8, 16},
                        Case{addr::F7_DispatchStateF, 0x04, 0x83A2FAA4u, 4, 8},
                        Case{addr::F7_RunPoseSequence, 0x05, 0x83A2F9F0u, 10, 20}}) {
    const uint32_t target = handlers_[3];
    PutU32(c.table + c.entry_offset, target);
    SetP8(c.byte, c.value);
    // D0 starts at zero so that leftover high bits cannot shift the table index.
    arc().SetDL(0, 0);
    ClearCalls();
    Call(c.routine);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{target})) << std::hex << c.routine;
  }
}

TEST_F(F7Attacks, IntroRunsOnlyThroughItsGateAndAfterItsDelay) {
  PutTable(0x83A2F8D4u, {handlers_[0], handlers_[1]});
  SetP8(0x94, 2);
  // With this byte at 1 the gate is shut: no handler runs and the delay at 0x1A does not count
  // down.
  PutU8(kRam + 0x497, 1);
  SetP8(0x1A, 1);
  ClearCalls();
  Call(addr::F7_RunIntroSequence);
  EXPECT_TRUE(Called().empty());
  EXPECT_EQ(P8(0x1A), 1);
  PutU8(kRam + 0x497, 2);
  // The gate is now open, but this call only takes the delay from 1 to 0; the handler waits for
  // the next call.
  Call(addr::F7_RunIntroSequence);
  EXPECT_TRUE(Called().empty());
  EXPECT_EQ(P8(0x1A), 0);
  arc().SetDL(0, 0);
  Call(addr::F7_RunIntroSequence);
  // The log has not been cleared since the first call, so this also proves that the two earlier
  // calls ran nothing. The 2 at 0x94 doubles to offset 4, the second handler.
  EXPECT_EQ(Called(), (std::vector<uint32_t>{handlers_[1]}));
}

TEST_F(F7Attacks, LongLeapSetsTheMotionThenFacesAndSteps) {
  // The starting values differ from the leap's, so each of the four motion words has to be
  // written.
  PutMotion(1, 2, 3, 4);
  ClearCalls();
  Call(addr::F7_SetLongLeapAndStep);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{0x1200, 0x0010, 0x0480, 0x0060}));
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::F7_FaceVelocityAndStep}));
}

TEST_F(F7Attacks, LeapTakeOffWaitsForTheMarkerThenLeapsByTheVariant) {
  // Before the marker: the long leap's motion only, the state kept.
  SetP8(0x04, 2);
  SetP8(0x15, 0);
  SetP8(0x181, 0);
  SetP8(0x180, 0);
  PutMotion(0, 0, 0, 0);
  ClearCalls();
  Call(addr::F7_LeapAttackTakeOff);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{0x1200, 0x0010, 0x0480, 0x0060}));
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(P8(0x181), 0);
  // The step runs on waiting frames as well, not just on the one that leaps.
  EXPECT_EQ(CallsTo(addr::F7_FaceVelocityAndStep).size(), 1u);
  for (uint8_t variant : {0, 1, 2, 3}) {
    SetP8(0x04, 2);
    SetP8(0x15, 1);
    SetP8(0x181, 0);
    SetP8(0x180, variant);
    PutMotion(0, 0, 0, 0);
    ClearCalls();
    Call(addr::F7_LeapAttackTakeOff);
    // The low bit of the variant picks the leap: odd variants keep the long 0x1200, even ones get
    // 0x0A00, and the other three words are the same for both.
    const int16_t vx = (variant & 1) ? 0x1200 : 0x0A00;
    EXPECT_EQ(Motion(), (std::vector<int16_t>{vx, 0x0010, 0x0480, 0x0060})) << int(variant);
    EXPECT_EQ(P8(0x04), 4);
    // The marker is used up as the state moves from 2 to 4, so the next state does not find it
    // still set.
    EXPECT_EQ(P8(0x15), 0);
    EXPECT_EQ(P8(0x181), 1);
    EXPECT_EQ(CallsTo(addr::F7_FaceVelocityAndStep).size(), 1u);
  }
}

TEST_F(F7Attacks, LeapStartSetsItsAnimationAndTakesOffAtOnce) {
  SetP8(0x04, 0);
  SetP8(0x180, 1);
  // The marker is set beforehand because the take-off, run within the same call, would otherwise
  // keep waiting and not reach state 4.
  SetP8(0x15, 1);
  ClearCalls();
  Call(addr::F7_LeapAttackStart);
  // The take-off ran on the marker: the leap's animation step after the animation.
  EXPECT_EQ(Targets({addr::Player_SetAnimation, addr::F7_FaceVelocityAndStep}),
            (std::vector<uint32_t>{addr::Player_SetAnimation, addr::F7_FaceVelocityAndStep}));
  EXPECT_EQ(Only(addr::Player_SetAnimation).d[1] & 0xFFFF, 0x40u);
  EXPECT_EQ(Only(addr::Player_SetAnimation).d[0] & 0xFF, 1u);
  EXPECT_EQ(P8(0x04), 4);
  EXPECT_EQ(P8(0x181), 1);
}

}  // namespace pugil::testing::specials_f7_attacks_test
