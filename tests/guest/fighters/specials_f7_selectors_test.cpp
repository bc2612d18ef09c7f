// File F7's attack selectors (the variant by distance, stick and reach, the whoosh, the repeat armed), the
// attack animation by row and kind, and the repeated attack a re-press of its button restarts.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/specials_test_support.h"

namespace pugil::testing::specials_f7_selectors_test {

namespace addr = guest::addr;

class F7Selectors : public SpecialsTest {
 protected:
  // One selector run: the distance word, D6.w, the reach answer; the result's variant and sounds.
  void Run(uint32_t selector, uint16_t distance, uint16_t d6, int32_t reach) {
    SetP16(0x182, distance);
    arc().SetDL(6, d6);
    reach_ = reach;
    arc().SetDL(0, 0x55);
    ClearCalls();
    Call(selector);
  }
  std::vector<uint32_t> SoundsPlayed() const {
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(addr::SoundCmd_PlayStrengthSound)) out.push_back(c.d[0]);
    return out;
  }
  std::vector<uint32_t> ReachRecords() const {
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(addr::Player_GrabReachCheck)) out.push_back(c.d[0]);
    return out;
  }
  void Repeat(uint8_t enable, uint16_t threshold, uint8_t near, uint8_t far, uint16_t mask) {
    EXPECT_EQ(P8(0x89), enable);
    EXPECT_EQ(P16(0x8C), threshold);
    EXPECT_EQ(P8(0x8E), near);
    EXPECT_EQ(P8(0x8F), far);
    EXPECT_EQ(P16(0x8A), mask);
  }
};

using Sounds = std::vector<uint32_t>;

TEST_F(F7Selectors, StandingLightPunchPutsTheThresholdInTheCloseVariantAndArmsTheRepeat) {
  struct Case {
    uint8_t version;
    uint16_t distance;
    uint8_t variant;
  };
  for (const Case& c : {Case{0, 48, 0}, Case{0, 49, 1}, Case{1, 40, 0}, Case{1, 41, 1}}) {
    SetP8(0x3B6, c.version);
    Run(addr::F7_SelectRow0PunchLight, c.distance, 0, 0);
    EXPECT_EQ(P8(0x180), c.variant) << c.distance;
    EXPECT_EQ(SoundsPlayed(), Sounds{0});
    Repeat(1, c.version ? 40 : 48, 0, 1, 0x0010);
    EXPECT_EQ(arc().DL(0), 1u);
    EXPECT_EQ(arc().FR(), 1);
  }
}

TEST_F(F7Selectors, StandingMediumPunchByStickReachAndRules) {
  struct Case {
    uint16_t d6;
    int32_t reach;
    uint8_t version, rule_set;
    uint8_t variant;
    Sounds sounds;
    std::vector<uint32_t> records;
  };
  for (const Case& c : {Case{0x0000, 1, 0, 0, 2, {1}, {}}, Case{0x0002, 1, 0, 0, 4, {}, {0}},
                        Case{0x0001, 0, 0, 0, 6, {}, {0}}, Case{0x0001, 0, 1, 0, 2, {1}, {0}},
                        Case{0x0001, 0, 0, 1, 2, {1}, {0}}, Case{0x0010, 1, 0, 0, 2, {1}, {}}}) {
    SetP8(0x3B6, c.version);
    PutU8(kRuleSet, c.rule_set);
    Run(addr::F7_SelectRow0PunchMedium, 0, c.d6, c.reach);
    EXPECT_EQ(P8(0x180), c.variant) << c.d6 << " " << c.reach;
    EXPECT_EQ(SoundsPlayed(), c.sounds);
    EXPECT_EQ(ReachRecords(), c.records);
    EXPECT_EQ(arc().DL(0), 1u);
  }
}

TEST_F(F7Selectors, StandingHeavyPunchThrowsInReachOrTakesTheDirectionalVariant) {
  struct Case {
    uint16_t d6;
    int32_t reach;
    uint8_t version, rule_set, facing;
    uint8_t variant;
    uint16_t throw_index;
    Sounds sounds;
  };
  for (const Case& c : {Case{0x0000, 1, 0, 0, 1, 3, 9, {2}}, Case{0x0001, 1, 0, 0, 1, 5, 1, {}},
                        Case{0x0002, 0, 0, 0, 1, 7, 9, {}}, Case{0x0002, 0, 1, 0, 1, 3, 9, {2}},
                        // The other rule set: forward only (bit 1 when facing 0, bit 0 otherwise).
                        Case{0x0001, 0, 0, 1, 0, 3, 9, {2}}, Case{0x0002, 0, 0, 1, 0, 7, 9, {}},
                        Case{0x0001, 0, 0, 1, 1, 7, 9, {}}, Case{0x0002, 0, 0, 1, 1, 3, 9, {2}}}) {
    SetP8(0x3B6, c.version);
    PutU8(kRuleSet, c.rule_set);
    SetP8(0x12, c.facing);
    SetP16(0x92, 9);
    Run(addr::F7_SelectRow0PunchHeavy, 0, c.d6, c.reach);
    EXPECT_EQ(P8(0x180), c.variant) << c.d6 << " " << c.reach << " " << int(c.rule_set) << int(c.facing);
    EXPECT_EQ(P16(0x92), c.throw_index);
    EXPECT_EQ(SoundsPlayed(), c.sounds);
    EXPECT_EQ(ReachRecords(), c.d6 ? std::vector<uint32_t>{3} : std::vector<uint32_t>{});
    EXPECT_EQ(arc().DL(0), 1u);
  }
}

TEST_F(F7Selectors, KicksAndCrouchingPunchesByDistanceStickAndReach) {
  struct Case {
    uint32_t selector;
    uint16_t distance, d6;
    int32_t reach;
    uint8_t variant;
    Sounds sounds;
    std::vector<uint32_t> records;
    uint16_t throw_index;
  };
  for (const Case& c : {Case{addr::F7_SelectRow0KickLight, 32, 0, 0, 1, {0}, {}, 9},
                        Case{addr::F7_SelectRow0KickLight, 33, 0, 0, 0, {0}, {}, 9},
                        Case{addr::F7_SelectRow0KickMedium, 56, 0, 1, 2, {1}, {}, 9},
                        Case{addr::F7_SelectRow0KickMedium, 57, 1, 0, 3, {1}, {4}, 9},
                        Case{addr::F7_SelectRow0KickMedium, 57, 1, 1, 7, {}, {4}, 9},
                        Case{addr::F7_SelectRow0KickHeavy, 56, 0, 1, 5, {2}, {}, 9},
                        Case{addr::F7_SelectRow0KickHeavy, 57, 2, 0, 4, {2}, {1}, 9},
                        Case{addr::F7_SelectRow0KickHeavy, 57, 2, 1, 6, {}, {1}, 0},
                        Case{addr::F7_SelectRow2PunchMedium, 0, 4, 1, 3, {}, {8}, 2},
                        Case{addr::F7_SelectRow2PunchMedium, 0, 4, 0, 1, {1}, {8}, 9},
                        Case{addr::F7_SelectRow2PunchMedium, 0, 8, 1, 1, {1}, {}, 9},
                        Case{addr::F7_SelectRow2PunchHeavy, 0, 1, 1, 3, {}, {8}, 2},
                        Case{addr::F7_SelectRow2PunchHeavy, 0, 0, 1, 2, {2}, {}, 9}}) {
    SetP16(0x92, 9);
    SetP16(0x88, 0);
    Run(c.selector, c.distance, c.d6, c.reach);
    EXPECT_EQ(P8(0x180), c.variant) << std::hex << c.selector << std::dec << " " << c.distance << " " << c.d6;
    EXPECT_EQ(SoundsPlayed(), c.sounds) << std::hex << c.selector;
    EXPECT_EQ(ReachRecords(), c.records) << std::hex << c.selector;
    EXPECT_EQ(P16(0x92), c.throw_index) << std::hex << c.selector;
    EXPECT_EQ(P16(0x88), c.throw_index == 0 ? 180 : 0);
    EXPECT_EQ(arc().DL(0), 1u);
    EXPECT_EQ(arc().FR(), 1);
  }
}

TEST_F(F7Selectors, CrouchingLightPunchArmsTheRepeatTheLightKickLoadsItDisarmed) {
  SetP8(0x89, 0);
  Run(addr::F7_SelectRow2PunchLight, 0, 0, 0);
  EXPECT_EQ(P8(0x180), 0);
  EXPECT_EQ(SoundsPlayed(), Sounds{0});
  EXPECT_EQ(arc().DL(0), 1u);
  Repeat(1, 0, 0, 0, 0x0010);
  for (uint8_t strength : {0, 2, 4}) {
    SetP8(0x187, strength);
    SetP8(0x89, 1);
    SetP16(0x8A, 0x0010);
    Run(addr::F7_SelectRow2Kick, 0, 0, 0);
    EXPECT_EQ(P8(0x180), strength / 2);
    EXPECT_EQ(SoundsPlayed(), Sounds{uint32_t(strength / 2)});
    EXPECT_EQ(P8(0x89), 0);
    EXPECT_EQ(P16(0x8A), strength == 0 ? 0x0100 : 0x0010);
    EXPECT_EQ(arc().DL(0), 1u);
  }
}

TEST_F(F7Selectors, AirborneLightsTakeTheTravellingVariants) {
  struct Case {
    uint32_t selector;
    uint16_t vx, buttons;
    uint8_t variant;
  };
  for (const Case& c : {Case{addr::F7_SelectRow4PunchLight, 0, 0, 0}, Case{addr::F7_SelectRow4PunchLight, 0x100, 0, 7},
                        Case{addr::F7_SelectRow4KickLight, 0, 4, 0}, Case{addr::F7_SelectRow4KickLight, 0xFF00, 0, 3},
                        Case{addr::F7_SelectRow4KickLight, 0x0100, 4, 6}}) {
    SetP16(0x3C, c.vx);
    SetP16(0x390, c.buttons);
    Run(c.selector, 0, 0, 0);
    EXPECT_EQ(P8(0x180), c.variant) << std::hex << c.selector << " " << c.vx;
    EXPECT_EQ(SoundsPlayed(), Sounds{0});
  }
}

TEST_F(F7Selectors, AttackAnimationByRowAndKindAtTheVariant) {
  for (uint32_t i = 0; i < 6; ++i) PutU16(0x83A2F790u + 2 * i, uint16_t(0x60 + i));
  for (uint8_t row : {0, 2, 4})
    for (uint8_t kind : {0, 2}) {
      SetP8(0x188, row);
      SetP8(0x186, kind);
      SetP8(0x180, 5);
      arc().SetDL(1, 0xABCD0000u);
      ClearCalls();
      Call(addr::F7_StartAttackAnimation);
      const auto& c = Only(addr::Player_SetAnimation);
      EXPECT_EQ(c.d[1], 0xABCD0060u + (row * 2 + kind) / 2) << int(row) << int(kind);
      EXPECT_EQ(c.d[0] & 0xFF, 5u);
    }
}

class F7Repeat : public F7Selectors {
 protected:
  void SetUp() override {
    F7Selectors::SetUp();
    StubAll({addr::F7_StartAttackAnimation, addr::Player_ResetByFrameFlag, addr::CurObj_DispatchByte127});
    Answer(addr::Player_UpdateState127, new_state_);
    SetP16(0x14, 0x0001);
    SetP8(0x89, 1);
    SetP16(0x8A, 0x0010);
    SetP16(0x8C, 48);
    SetP8(0x8E, 0);
    SetP8(0x8F, 1);
    SetP8(0x186, 2);
    SetP16(0x390, 0x0010);
    SetP16(0x392, 0x0000);
  }
  int32_t new_state_ = 0;
};

TEST_F(F7Repeat, ARePressOnAMarkedFrameRestartsNearOrFar) {
  struct Case {
    uint16_t distance;
    uint8_t variant;
  };
  for (const Case& c : {Case{47, 0}, Case{48, 1}, Case{100, 1}}) {
    PutU16(kRam + 0x594, 3);
    SetP16(0x182, c.distance);
    ClearCalls();
    Call(addr::F7_RepeatableAttackStep);
    EXPECT_EQ(P8(0x180), c.variant) << c.distance;
    EXPECT_EQ(SoundsPlayed(), Sounds{1});
    EXPECT_EQ(U16(kRam + 0x594), 4);
    EXPECT_EQ(Targets({addr::SoundCmd_PlayStrengthSound, addr::F7_StartAttackAnimation}),
              (std::vector<uint32_t>{addr::SoundCmd_PlayStrengthSound, addr::F7_StartAttackAnimation}));
  }
}

TEST_F(F7Repeat, WithoutTheGateOrANewPressTheAnimationSteps) {
  struct Case {
    uint8_t enable, marker;
    uint16_t previous;
  };
  for (const Case& c : {Case{0, 1, 0}, Case{1, 0, 0}, Case{1, 1, 0x0010}}) {
    SetP8(0x89, c.enable);
    SetP8(0x15, c.marker);
    SetP16(0x392, c.previous);
    ClearCalls();
    Call(addr::F7_RepeatableAttackStep);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation})) << int(c.enable) << int(c.marker);
  }
  SetP16(0x14, 0x8000);
  ClearCalls();
  Call(addr::F7_RepeatableAttackStep);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ResetByFrameFlag}));
}

TEST_F(F7Repeat, ANewInputStateTakesOverDroppingThePunchesForTheKickMask) {
  new_state_ = 1;
  for (uint16_t mask : {0x0010, 0x0100}) {
    SetP16(0x8A, mask);
    SetP16(0x390, 0x0FFF);
    SetP16(0x392, 0);
    ClearCalls();
    Call(addr::F7_RepeatableAttackStep);
    EXPECT_EQ(Targets({addr::CurObj_DispatchByte127, addr::F7_StartAttackAnimation}),
              (std::vector<uint32_t>{addr::CurObj_DispatchByte127}));
    EXPECT_EQ(P16(0x390), mask == 0x0100 ? 0x070F : 0x0FFF);
  }
}

}  // namespace pugil::testing::specials_f7_selectors_test
