// Fighter file F9's dispatchers: the table and index byte of each, D0's upper bytes kept, the hit pause
// (resumed on the frame it runs out or a frame later, mirrored or not), the attack by kind and sub-index,
// and the attack-button entry.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <utility>
#include <string>
#include <vector>

#include "guest/core/arc.h"
#include "guest/fighters/specials/f9.h"
#include "guest/fighters/specials/routines.h"
#include "tests/guest/fighters/specials_test_support.h"

namespace specials_f9_dispatch_test {

namespace addr = guest::addr;
namespace f9 = guest::fighters::specials::f9;
using pugil::testing::SpecialsTest;

class F9DispatchTest : public SpecialsTest {
 protected:
  // Table `table` holds handler i at entry i (8 entries).
  void PutHandlers(uint32_t table) {
    for (uint32_t i = 0; i < 8; ++i) PutU32(table + 4 * i, Handler(i));
  }
  std::vector<uint32_t> HandlersCalled() const {
    std::vector<uint32_t> out;
    for (const auto& c : Calls())
      if (c.target >= kHandler && c.target < kHandler + 0x20) out.push_back((c.target - kHandler) / 4);
    return out;
  }
};

TEST_F(F9DispatchTest, EachDispatcherReadsItsByteAndTableAndKeepsTheRestOfD0) {
  struct Case {
    vela::PPCFunc* routine;
    uint32_t table, byte;
  };
  for (Case c : {Case{guest::F9_DispatchMoveCode, f9::kByMoveCode, 0x98},
                 Case{guest::F9_SubStateStubA, f9::kSubStatesA, 0x04},
                 Case{guest::F9_SubStateStubB, f9::kSubStatesB, 0x04},
                 Case{guest::F9_DispatchButtonIndex, f9::kByButtonIndex, 0x187},
                 Case{guest::F9_DispatchStateA, f9::kStatesA, 0x04},
                 Case{guest::F9_DispatchFlightStep, f9::kFlightSteps, 0xA7},
                 Case{guest::F9_DispatchStrengthB, f9::kStrengthsB, 0x187},
                 Case{guest::F9_DispatchAttackState, f9::kAttackStates, 0x04}}) {
    SetUp();
    PutHandlers(c.table);
    SetP8(c.byte, 6);
    arc().SetDL(0, 0x12340000u);
    Run(c.routine);
    EXPECT_EQ(HandlersCalled(), std::vector<uint32_t>{3}) << std::hex << c.table;
    EXPECT_EQ(arc().DL(0), 0x12340006u);
  }
}

// With the pause at 3 every dispatcher counts it to 2; at 1 only the first three run the state at once; at 0
// every one runs it. The sub-sub-state dispatcher keeps no copy of the pause.
TEST_F(F9DispatchTest, TheHitPauseHoldsTheStateAndResumesItOnTheRightFrame) {
  struct Case {
    vela::PPCFunc* routine;
    uint32_t table, byte;
    bool same_frame, mirror;
  };
  for (Case c : {Case{guest::F9_HitStopThenDispatchA, f9::kPausedStatesA, 0x04, true, true},
                 Case{guest::F9_HitStopThenDispatchB, f9::kPausedStatesB, 0x04, true, true},
                 Case{guest::F9_HitStopThenDispatchC, f9::kPausedStatesC, 0x04, true, true},
                 Case{guest::F9_HitStopOrDispatch05, f9::kPausedSubSubStates, 0x05, false, false},
                 Case{guest::F9_HitStopDispatchByVersion, f9::kPausedStatesFirst, 0x04, false, true},
                 Case{guest::F9_RunMoveStatesA, f9::kPausedStatesVersion, 0x04, false, true}}) {
    for (uint8_t pause : {3, 1, 0}) {
      SetUp();
      PutHandlers(c.table);
      SetP8(c.byte, 2);
      SetP8(0x47, pause);
      SetP8(0xA6, 0x99);
      arc().SetDL(0, 0);
      Run(c.routine);
      const bool runs = pause == 0 || (pause == 1 && c.same_frame);
      EXPECT_EQ(HandlersCalled(), runs ? std::vector<uint32_t>{1} : std::vector<uint32_t>{})
          << std::hex << c.table << " " << int(pause);
      EXPECT_EQ(P8(0x47), pause == 0 ? 0 : pause - 1);
      EXPECT_EQ(P8(0xA6), pause == 3 && c.mirror ? 2 : 0x99);
    }
  }
}

TEST_F(F9DispatchTest, TheVersionFlagHandsThePausedStatesToTheTwin) {
  Stub(addr::F9_RunMoveStatesA);
  PutHandlers(f9::kPausedStatesFirst);
  SetP8(0x3B6, 1);
  SetP8(0x47, 2);
  Run(guest::F9_HitStopDispatchByVersion);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::F9_RunMoveStatesA});
  EXPECT_EQ(P8(0x47), 2);
}

TEST_F(F9DispatchTest, TheAttackIsChosenByKindThenSubIndex) {
  for (uint8_t kind : {0, 2}) {
    SetUp();
    PutHandlers(f9::kLowerAttacks);
    for (uint32_t i = 0; i < 4; ++i) PutU32(f9::kUpperAttacks + 4 * i, Handler(4 + i));
    SetP8(0x186, kind);
    SetP8(0x180, 1);
    arc().SetDL(0, 0);
    Run(guest::F9_AttackByKindAndStrength);
    EXPECT_EQ(HandlersCalled(), std::vector<uint32_t>{kind ? 5u : 1u}) << int(kind);
    EXPECT_EQ(arc().A(1), kind ? f9::kUpperAttacks : f9::kLowerAttacks);
  }
}

TEST_F(F9DispatchTest, TheAttackButtonEntryStartsTheStanceTwoAttackOnlyOnANewButton) {
  Stub(addr::F9_Stance2AttackEntry, [](vela::PPCContext&, uint8_t* b) {
    guest::Arc(b).SetDL(0, 1);
    guest::Arc(b).SetFR(1);
  });
  arc().SetDL(0, 0x55u);
  const auto before = Snapshot();
  Run(guest::F9_AttackButtonEntry);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_ReadAttackButton});
  EXPECT_EQ(arc().DL(0), 0u);
  EXPECT_EQ(arc().FR(), 0);
  EXPECT_EQ(arc().FA(), 0);
  ExpectOnlyWrote(before, {Registers()});
  pressed_ = 1;
  ClearCalls();
  Run(guest::F9_AttackButtonEntry);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ReadAttackButton, addr::F9_Stance2AttackEntry}));
  EXPECT_EQ(arc().FR(), 1);
}

}  // namespace specials_f9_dispatch_test

namespace specials_f9_dispatch_test {

// The normal attacks' dispatchers count the pause down and run the state only on a later frame; the stance
// dispatcher clears D0 first, the +0x92 one keeps its upper bytes.
TEST_F(F9DispatchTest, TheAttackStatesWaitOutThePauseThenRunTheirByte) {
  struct Case {
    vela::PPCFunc* routine;
    uint32_t table, byte, d0_after;
  };
  for (Case c : {Case{guest::F9_HitStopThenDispatch188, f9::kAttacksByStance, 0x188, 0x00000004u},
                 Case{guest::F9_HitStopThenDispatch92, f9::kStatesBy92, 0x92, 0x12340004u},
                 Case{guest::F9_AttackStep, f9::kAttackSteps, 0x188, 0x12340004u}}) {
    for (uint8_t pause : {2, 1, 0}) {
      SetUp();
      PutHandlers(c.table);
      SetP8(c.byte, 4);
      SetP8(0x47, pause);
      arc().SetDL(0, 0x12340000u);
      const auto before = Snapshot();
      Run(c.routine);
      const bool runs = pause == 0;
      EXPECT_EQ(HandlersCalled(), runs ? std::vector<uint32_t>{2} : std::vector<uint32_t>{})
          << std::hex << c.table << " " << int(pause);
      EXPECT_EQ(Calls().size(), runs ? 1u : 0u);
      EXPECT_EQ(P8(0x47), pause == 0 ? 0 : pause - 1);
      if (runs) EXPECT_EQ(arc().DL(0), c.d0_after);
      EXPECT_EQ(DescribeChanges(before.ChangesOutside({PlayerBytes(0x47, 1), Registers(), Stack()})), "");
    }
  }
}

}  // namespace specials_f9_dispatch_test

namespace specials_f9_dispatch_test {

// The standing entries: the repeat block (or its enable cleared), the far index at or beyond the threshold
// and the near one below it, and the strength sound.
TEST_F(F9DispatchTest, EachStandingEntrySetsItsRepeatBlockIndexAndSound) {
  struct Case {
    vela::PPCFunc* routine;
    bool repeats;
    uint8_t bit;
    uint16_t repeat_distance, repeat_animation;
    uint8_t far, near;
    uint16_t threshold;
    uint32_t strength;
  };
  for (Case c : {Case{guest::F9_StandKind0Strength0, true, 4, 42, 68, 1, 0, 42, 0},
                 Case{guest::F9_StandKind0Strength2, false, 0, 0, 0, 5, 4, 53, 2},
                 Case{guest::F9_StandKind2Strength0, true, 8, 24, 70, 1, 0, 24, 0},
                 Case{guest::F9_StandKind2Strength1, false, 0, 0, 0, 3, 2, 16, 1},
                 Case{guest::F9_ChooseMediumVariant, false, 0, 0, 0, 3, 2, 29, 1},
                 Case{guest::F9_ChooseHeavyVariant, false, 0, 0, 0, 5, 4, 53, 2}}) {
    for (uint16_t distance : {uint16_t(c.threshold - 1), c.threshold}) {
      SetUp();
      Stub(addr::SoundCmd_PlayStrengthSound);
      SetP16(0x182, distance);
      for (uint32_t i = 0xB0; i < 0xB8; ++i) SetP8(i, 0x77);
      arc().SetDL(6, 0);
      const auto before = Snapshot();
      Run(c.routine);
      ASSERT_EQ(Called(), std::vector<uint32_t>{addr::SoundCmd_PlayStrengthSound});
      EXPECT_EQ(Calls()[0].d[0], c.strength);
      EXPECT_EQ(P8(0x180), distance < c.threshold ? c.near : c.far) << c.threshold << " " << distance;
      EXPECT_EQ(P8(0xB0), c.repeats ? 1 : 0);
      if (c.repeats) {
        EXPECT_EQ(P8(0xB1), 0);
        EXPECT_EQ(P8(0xB2), 1);
        EXPECT_EQ(P8(0xB3), c.bit);
        EXPECT_EQ(P16(0xB4), c.repeat_distance);
        EXPECT_EQ(P16(0xB6), c.repeat_animation);
      }
      EXPECT_EQ(DescribeChanges(before.ChangesOutside(
                    {PlayerBytes(0xB0, c.repeats ? 8 : 1), PlayerBytes(0x180, 1), Registers(), Stack()})),
                "");
    }
  }
}

// The standing heavy punch tries the close throw only with direction bit 0 or 1 held; a throw in reach takes
// index 7 and the facing of bit 1 of the buttons-now word, without a sound.
TEST_F(F9DispatchTest, TheStandingHeavyPunchThrowsInReachWithADirectionHeld) {
  struct Case {
    uint16_t buttons;
    int32_t reach;
    bool tested, throws;
    uint8_t facing;
  };
  for (Case c : {Case{0x0070, 1, false, false, 0x55}, Case{0x0001, 0, true, false, 0x55},
                 Case{0x0001, 1, true, true, 0}, Case{0x0002, 1, true, true, 1}, Case{0x0003, 1, true, true, 1}}) {
    SetUp();
    Stub(addr::SoundCmd_PlayStrengthSound);
    reach_ = c.reach;
    SetP16(0x390, c.buttons);
    SetP8(0x12, 0x55);
    SetP16(0x182, 10);
    arc().SetDL(6, 0xABCD0000u | c.buttons);
    arc().SetDL(0, 0x99);
    Run(guest::F9_StandKind0Strength2);
    if (c.tested) {
      ASSERT_EQ(Count(addr::GorrathFixMoveHelperHook), 1u) << c.buttons;
      EXPECT_EQ(CallsTo(addr::GorrathFixMoveHelperHook)[0].d[0], 0u);
    } else {
      EXPECT_EQ(Count(addr::GorrathFixMoveHelperHook), 0u) << c.buttons;
    }
    EXPECT_EQ(arc().DL(6), 0xABCD0000u | (c.buttons & 3));
    EXPECT_EQ(P8(0x180), c.throws ? 7 : 4);
    EXPECT_EQ(P8(0x12), c.facing);
    EXPECT_EQ(Count(addr::SoundCmd_PlayStrengthSound), c.throws ? 0u : 1u);
    EXPECT_EQ(P8(0xB0), 0);
  }
}

}  // namespace specials_f9_dispatch_test

namespace specials_f9_dispatch_test {

// The stance-2 entry: stance 2, the index of the strength and the start counted; the upper group's heavy
// attack plays its side sound (index 3 with stick bit 1 under the second rule set) and keeps +0xB0; every other
// plays the strength sound, the light kind-0 attack setting the repeat block. D0 = FR = 1.
TEST_F(F9DispatchTest, TheStanceTwoEntryChoosesItsIndexSoundAndRepeat) {
  struct Case {
    uint8_t kind, strength, rules;
    uint16_t stick;
    uint8_t facing, index;
    bool side_sound, repeats;
  };
  for (Case c : {Case{0, 0, 0, 0, 0, 0, false, true}, Case{2, 0, 0, 0, 0, 0, false, false},
                 Case{0, 2, 0, 0, 0, 1, false, false}, Case{0, 4, 1, 2, 0, 2, false, false},
                 Case{2, 4, 0, 2, 0, 2, true, false}, Case{2, 4, 1, 2, 1, 3, true, false},
                 Case{2, 4, 1, 1, 1, 2, true, false}}) {
    SetUp();
    StubAll({addr::SoundCmd_PlayStrengthSound, addr::SoundCmd_PlaySideVariant});
    SetP8(0x186, c.kind);
    SetP8(0x187, c.strength);
    SetP8(0x12, c.facing);
    SetP16(0x3A4, c.stick);
    PutU8(kRuleSet, c.rules);
    SetP8(0xB0, 0x77);
    PutU16(kRam + 0x594, 9);
    arc().SetDL(0, 0xAABB0000u);
    arc().SetDL(6, 0x55550000u);
    const auto before = Snapshot();
    Run(guest::F9_Stance2AttackEntry);
    const std::string label = std::to_string(c.kind) + "/" + std::to_string(c.strength);
    EXPECT_EQ(U16(kRam + 0x594), 10) << label;
    EXPECT_EQ(P8(0x188), 2);
    EXPECT_EQ(P8(0x180), c.index) << label;
    if (c.side_sound) {
      ASSERT_EQ(Called(), std::vector<uint32_t>{addr::SoundCmd_PlaySideVariant}) << label;
      EXPECT_EQ(Calls()[0].d[0] & 0xFF, uint32_t(c.facing ^ 1));
      EXPECT_EQ(Calls()[0].d[1], 0x01A30195u);
      EXPECT_EQ(Calls()[0].d[3] & 0xFFFF, 0x00B0u);
      EXPECT_EQ(P8(0xB0), 0x77);
      EXPECT_EQ(arc().DL(6), c.rules != 0 ? 0x55550000u | (c.stick & 2) : 0x55550000u);
    } else {
      ASSERT_EQ(Called(), std::vector<uint32_t>{addr::SoundCmd_PlayStrengthSound}) << label;
      EXPECT_EQ(Calls()[0].d[0], 0xAABB0000u | (c.strength >> 1));
      EXPECT_EQ(P8(0xB0), c.repeats ? 1 : 0);
    }
    if (c.repeats) {
      EXPECT_EQ(P8(0xB3), 4);
      EXPECT_EQ(P8(0xB1), 0);
      EXPECT_EQ(P8(0xB2), 0);
      EXPECT_EQ(P16(0xB4), 0);
      EXPECT_EQ(P16(0xB6), 72);
    }
    EXPECT_EQ(arc().DL(0), 1u);
    EXPECT_EQ(arc().FR(), 1);
    EXPECT_EQ(arc().FA(), 0);
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({PlayerBytes(0xB0, c.repeats ? 8 : 1), PlayerBytes(0x180, 1),
                                                     PlayerBytes(0x188, 1), {kRam + 0x594, 2}, Registers(),
                                                     Stack()})),
              "");
  }
}

// The airborne entry: stance 4, the index of the strength (3 more while moving), the strength sound and the
// animation of the kind; a moving kind-0 medium attack without the version flag becomes state 10 and answers -1.
TEST_F(F9DispatchTest, TheAirborneEntryAnimatesItsAttackOrTurnsIntoStateTen) {
  struct Case {
    uint8_t kind, strength;
    uint16_t vx;
    uint8_t version;
    uint16_t animation;
    uint8_t index;
    int32_t answer;
  };
  for (Case c : {Case{0, 0, 0, 0, 76, 0, 1}, Case{2, 4, 0, 0, 78, 2, 1}, Case{2, 2, 0x0100, 0, 78, 4, 1},
                 Case{0, 2, 0, 0, 76, 1, 1}, Case{0, 2, 0xFF00, 0, 76, 4, -1}, Case{0, 2, 0xFF00, 1, 76, 4, 1}}) {
    SetUp();
    StubAll({addr::SoundCmd_PlayStrengthSound, addr::Player_SetAnimation});
    SetP8(0x186, c.kind);
    SetP8(0x187, c.strength);
    SetP16(0x3C, c.vx);
    SetP8(0x3B6, c.version);
    SetP8(0x03, 4);
    PutU16(kRam + 0x594, 1);
    arc().SetDL(1, 0x77770000u);
    const auto before = Snapshot();
    Run(guest::F9_AirAttackEntry);
    const std::string label = std::to_string(c.kind) + "/" + std::to_string(c.strength) + "/" + std::to_string(c.vx);
    ASSERT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayStrengthSound, addr::Player_SetAnimation}))
        << label;
    EXPECT_EQ(Calls()[0].d[0] & 0xFF, uint32_t(c.strength >> 1));
    EXPECT_EQ(Calls()[1].d[1], 0x77770000u | c.animation) << label;
    EXPECT_EQ(Calls()[1].d[0] & 0xFF, c.index);
    EXPECT_EQ(P8(0x180), c.index);
    EXPECT_EQ(P8(0x188), 4);
    EXPECT_EQ(U16(kRam + 0x594), 2);
    EXPECT_EQ(P8(0x03), c.answer < 0 ? 10 : 4) << label;
    EXPECT_EQ(int32_t(arc().DL(0)), c.answer);
    EXPECT_EQ(arc().FR(), c.answer);
    EXPECT_EQ(arc().FA(), 0);
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({PlayerBytes(0x03, 1), PlayerBytes(0x180, 1),
                                                     PlayerBytes(0x188, 1), {kRam + 0x594, 2}, Registers(),
                                                     Stack()})),
              "");
  }
}

}  // namespace specials_f9_dispatch_test

namespace specials_f9_dispatch_test {

// The attack's variant has an entry of its own for every attack index; D0 keeps the doubled index.
TEST_F(F9DispatchTest, TheAttackVariantIsChosenFourBytesPerIndex) {
  PutHandlers(f9::kAttackVariants);
  SetP8(0x180, 3);
  arc().SetDL(0, 0);
  Run(guest::F9_DispatchAttackVariant);
  EXPECT_EQ(HandlersCalled(), std::vector<uint32_t>{3});
  EXPECT_EQ(CallsTo(Handler(3))[0].d[0], 6u);
}

// The attack entries start their attack on a new button and return its answer; without one they answer 0. The
// standing attack puts the buttons in D6.w, stance 0, runs the entry of the kind and counts the start.
TEST_F(F9DispatchTest, TheAttackEntriesStartTheirAttackOnANewButton) {
  for (auto [entry, start] : {std::pair{&guest::F9_AttackEntryStanding, addr::F9_StandingAttack},
                              std::pair{&guest::F9_AttackEntryAirborne, addr::F9_AirAttackEntry}}) {
    for (int32_t pressed : {0, 1}) {
      SetUp();
      Stub(start, [](vela::PPCContext&, uint8_t* b) {
        guest::Arc(b).SetDL(0, uint32_t(-1));
        guest::Arc(b).SetFR(-1);
      });
      pressed_ = pressed;
      Run(entry);
      if (pressed != 0) {
        EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_ReadAttackButton, start}));
        EXPECT_EQ(arc().FR(), -1);
      } else {
        EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_ReadAttackButton});
        EXPECT_EQ(arc().DL(0), 0u);
        EXPECT_EQ(arc().FR(), 0);
      }
    }
  }
  SetUp();
  PutHandlers(f9::kStandingByKind);
  SetP8(0x186, 2);
  SetP8(0x188, 4);
  SetP16(0x390, 0x0123);
  PutU16(kRam + 0x594, 1);
  arc().SetDL(0, 0x12340000u);
  arc().SetDL(6, 0xABCD0000u);
  const auto before = Snapshot();
  Run(guest::F9_StandingAttack);
  EXPECT_EQ(HandlersCalled(), std::vector<uint32_t>{1});
  EXPECT_EQ(CallsTo(Handler(1))[0].d[6], 0xABCD0123u);
  EXPECT_EQ(CallsTo(Handler(1))[0].d[0], 2u);
  EXPECT_EQ(P8(0x188), 0);
  EXPECT_EQ(U16(kRam + 0x594), 2);
  EXPECT_EQ(arc().DL(0), 1u);
  EXPECT_EQ(arc().FR(), 1);
  EXPECT_EQ(DescribeChanges(before.ChangesOutside({PlayerBytes(0x188, 1), {kRam + 0x594, 2}, Registers(), Stack()})),
            "");
}

}  // namespace specials_f9_dispatch_test

namespace specials_f9_dispatch_test {

// The medium chooser's throw takes index 6; the heavy chooser never tries one.
TEST_F(F9DispatchTest, TheMediumChooserThrowsWithIndexSixAndTheHeavyOneNever) {
  for (auto [routine, index, tested] : {std::tuple{&guest::F9_ChooseMediumVariant, 6, true},
                                        std::tuple{&guest::F9_ChooseHeavyVariant, 4, false}}) {
    SetUp();
    Stub(addr::SoundCmd_PlayStrengthSound);
    reach_ = 1;
    SetP16(0x390, 0x0002);
    SetP16(0x182, 10);
    arc().SetDL(6, 0x0002);
    Run(routine);
    EXPECT_EQ(Count(addr::GorrathFixMoveHelperHook), tested ? 1u : 0u);
    EXPECT_EQ(P8(0x180), index);
    EXPECT_EQ(P8(0x12), tested ? 1 : 0);
    EXPECT_EQ(Count(addr::SoundCmd_PlayStrengthSound), tested ? 0u : 1u);
  }
}

}  // namespace specials_f9_dispatch_test
