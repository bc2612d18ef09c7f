// File F7's row-4 strength dispatchers and its medium and heavy airborne selectors: the air-throw test
// (near the ground, a horizontal or the down bit, the opponent in reach) and the plain variants by the x
// velocity and the stick.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "tests/guest/fighters/specials_test_support.h"

namespace pugil::testing::specials_f7_air_selectors_test {

namespace addr = guest::addr;

// Runs F7's strength dispatchers and row-4 selectors against canned answers for the near-ground
// and reach tests, then reads the outcome from the player bytes at 0x98 (throw taken) and 0x180
// (variant) and from the recorded sound calls. Run lays out the inputs, resets both bytes and the
// call log, and calls one selector, so the checks after it see that call alone. near_ and
// in_reach_ keep their values from one Run to the next, so a case sets them first.
class F7AirSelectors : public SpecialsTest {
 protected:
  void SetUp() override {
    SpecialsTest::SetUp();
    Answer(addr::CurObj_NearGroundTest, near_, Reply::Register);
    Answer(addr::Player_ReachCheckMode1, in_reach_);
  }
  // Stands in for the row dispatcher, which passes its selector the word at 0x390 in D6; both
  // copies must agree, or a selector could see two different sticks.
  void Run(uint32_t selector, uint16_t buttons, int16_t vx) {
    SetP16(0x390, buttons);
    SetP16(0x3C, uint16_t(vx));
    arc().SetDL(6, buttons);
    SetP8(0x98, 0);
    // No case expects variant 0x77, so finding it afterwards means the selector wrote no variant.
    SetP8(0x180, 0x77);
    ClearCalls();
    Call(selector);
  }
  std::vector<uint32_t> SoundsPlayed() const {
    std::vector<uint32_t> out;
    for (const auto& c : CallsTo(addr::SoundCmd_PlayStrengthSound)) out.push_back(c.d[0]);
    return out;
  }
  int32_t near_ = 0, in_reach_ = 0;
};

TEST_F(F7AirSelectors, StrengthDispatchersTakeTheirTables) {
  const uint32_t target = Handler(2);
  for (auto [routine, table] : {std::pair{addr::F7_DispatchStrengthA, 0x83A2F858u},
                                {addr::F7_DispatchStrengthB, 0x83A2F864u},
                                {addr::F7_DispatchStrengthC, 0x83A2F870u}}) {
    // The strength byte counts in twos and is doubled into a table of longs: 4 gives offset 8, the
    // third entry.
    PutU32(table + 8, target);
    SetP8(0x187, 4);
    arc().SetDL(0, 0);
    ClearCalls();
    Call(routine);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{target})) << std::hex << routine;
  }
}

TEST_F(F7AirSelectors, TheAirThrowNeedsTheGroundTheStickAndTheReach) {
  struct Case {
    uint32_t selector, record;
    uint8_t variant;
  };
  for (const Case& c : {Case{addr::F7_SelectRow4MediumA, 6, 9}, Case{addr::F7_SelectRow4HeavyA, 6, 9},
                        Case{addr::F7_SelectRow4MediumB, 9, 8}, Case{addr::F7_SelectRow4HeavyB, 9, 8}}) {
    near_ = 1;
    in_reach_ = 1;
    // With the ground and reach answers both at 1, each of these bits is enough on its own to get
    // the throw.
    for (uint16_t stick : {0x0001, 0x0002, 0x0004}) {
      Run(c.selector, stick, 0);
      EXPECT_EQ(P8(0x98), 1) << std::hex << c.selector << " " << stick;
      EXPECT_EQ(P8(0x180), c.variant);
      EXPECT_TRUE(SoundsPlayed().empty());
      EXPECT_EQ(Only(addr::Player_ReachCheckMode1).d[0], c.record);
    }
    // Only up held, or nothing: no reach test, the plain variant.
    for (uint16_t stick : {0x0008, 0x0000}) {
      Run(c.selector, stick, 0);
      EXPECT_EQ(P8(0x98), 0) << std::hex << c.selector << " " << stick;
      EXPECT_TRUE(CallsTo(addr::Player_ReachCheckMode1).empty());
      EXPECT_NE(P8(0x180), 0x77);
    }
    // A refused reach leads back to the plain variants, with 0x98 left clear.
    in_reach_ = 0;
    Run(c.selector, 0x0001, 0);
    EXPECT_EQ(P8(0x98), 0);
    // The ground test comes before the reach test: reach would now answer yes, yet it is not even
    // asked.
    near_ = 0;
    in_reach_ = 1;
    Run(c.selector, 0x0001, 0);
    EXPECT_EQ(P8(0x98), 0);
    EXPECT_TRUE(CallsTo(addr::Player_ReachCheckMode1).empty());
  }
}

// Velocity and stick choose together. For F7_SelectRow4HeavyA at velocity 0x100, stick 0 gives
// variant 5 with sound 2, while stick 0x000C gives variant 6 in silence. A velocity of -1 already
// counts as moving: with stick 0x0004 it turns F7_SelectRow4MediumB's variant 1 into 7.
TEST_F(F7AirSelectors, PlainVariantsByTheXVelocityAndTheStick) {
  struct Case {
    uint32_t selector;
    uint16_t buttons;
    int16_t vx;
    uint8_t variant;
    std::vector<uint32_t> sounds;
  };
  for (const Case& c : {Case{addr::F7_SelectRow4MediumA, 0x0000, 0, 8, {1}},
                        Case{addr::F7_SelectRow4MediumA, 0x0008, 0, 2, {}},
                        Case{addr::F7_SelectRow4MediumA, 0x0008, -0x100, 1, {1}},
                        Case{addr::F7_SelectRow4HeavyA, 0x0000, 0, 3, {2}},
                        Case{addr::F7_SelectRow4HeavyA, 0x0008, 0, 4, {}},
                        Case{addr::F7_SelectRow4HeavyA, 0x0000, 0x100, 5, {2}},
                        Case{addr::F7_SelectRow4HeavyA, 0x000C, 0x100, 6, {}},
                        Case{addr::F7_SelectRow4MediumB, 0x0004, 0, 1, {1}},
                        Case{addr::F7_SelectRow4MediumB, 0x0000, 0x100, 4, {1}},
                        Case{addr::F7_SelectRow4MediumB, 0x0004, -1, 7, {1}},
                        Case{addr::F7_SelectRow4HeavyB, 0x0000, 0, 2, {2}},
                        Case{addr::F7_SelectRow4HeavyB, 0x0000, -0x200, 5, {2}}}) {
    // Away from the ground the throw is ruled out, so sticks such as 0x0004 that would otherwise
    // qualify reach the plain choice.
    near_ = 0;
    Run(c.selector, c.buttons, c.vx);
    EXPECT_EQ(P8(0x180), c.variant) << std::hex << c.selector << " " << c.buttons << " " << c.vx;
    EXPECT_EQ(SoundsPlayed(), c.sounds) << std::hex << c.selector << " " << c.buttons << " " << c.vx;
    EXPECT_EQ(P8(0x98), 0);
  }
}

}  // namespace pugil::testing::specials_f7_air_selectors_test
