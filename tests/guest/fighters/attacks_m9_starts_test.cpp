// Module M9's attack starters and variant selectors on a synthetic player: each attack's choice by the gap
// word, the strength, the kind and the motion, the throw attempts, the animation, sound, meter and speeds
// each start writes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/attacks_m9_fixture.h"

namespace attacks_m9_starts_test {
namespace {

using attacks_m9_fixture::M9AttackTest;
namespace addr = guest::addr;

class M9StartTest : public M9AttackTest {
 protected:
  // The sound asked for (D0.b) by the one strength-sound call, or -1 for none.
  int Sound() const {
    const auto calls = CallsTo(addr::SoundCmd_PlayStrengthSound);
    EXPECT_LE(calls.size(), 1u);
    return calls.empty() ? -1 : int(calls[0].d[0] & 0xFF);
  }
  uint32_t Meter() const {
    const auto calls = CallsTo(addr::Player_AddSuperMeter);
    EXPECT_LE(calls.size(), 1u);
    return calls.empty() ? 0 : calls[0].d[0];
  }
};

// The direct starters: the sub-state moves on, the animation and its sub-index, the sound and the meter.
TEST_F(M9StartTest, TheDirectStartersChooseTheirAnimation) {
  const struct {
    const char* name;
    uint32_t routine;
    uint8_t kind, strength;
    uint16_t gap;
    uint32_t animation, sub_index;
    int sound;
    uint32_t meter;
    uint8_t variant;
  } cases[] = {
      {"46 light punch", addr::M9_AttackStart46, 0, 0, 0, 0x46, 0, 0, 0, 0},
      {"46 heavy punch", addr::M9_AttackStart46, 0, 4, 0, 0x46, 2, 2, 0, 2},
      {"46 medium kick", addr::M9_AttackStart46, 2, 2, 0, 0x4E, 1, 1, 0, 1},
      {"42 close", addr::M9_AttackStart42ByDistance, 0, 4, 41, 0x42, 0, 0, 0, 0},
      {"42 at the threshold", addr::M9_AttackStart42ByDistance, 0, 4, 42, 0x42, 1, 0, 0, 1},
      {"42 far past the sign", addr::M9_AttackStart42ByDistance, 0, 4, 0x8000, 0x42, 1, 0, 0, 1},
      {"4A punch", addr::M9_AttackStart4AWithMeter, 0, 4, 0, 0x4A, 0, -1, 5, 0x77},
      {"4A kick", addr::M9_AttackStart4AWithMeter, 2, 0, 0, 0x4A, 1, -1, 5, 0x77},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    PutU8(kPlayer + 0x186, c.kind);
    PutU8(kPlayer + 0x187, c.strength);
    PutU16(kPlayer + 0x182, c.gap);
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x180, 0x77);
    const auto before = Snapshot();
    Call(c.routine);
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
    ExpectAnimation(c.animation, c.sub_index);
    EXPECT_EQ(Sound(), c.sound);
    EXPECT_EQ(Meter(), c.meter);
    EXPECT_EQ(U8(kPlayer + 0x180), c.variant);
    ExpectOnlyWrote(before, {{kPlayer + 0x04, 1},
                             {kPlayer + 0x180, 1},
                             {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// The launch of animation 0x4C: its sound pair, 7 of meter, the count of 8 and the strength's speeds as
// read, whatever the facing.
TEST_F(M9StartTest, TheLaunch4CLoadsItsSpeedsAsRead) {
  PutWords(0x83A2BDE0u + 16, {0x01000020u, 0x03000040u});
  for (uint8_t facing : {0, 1}) {
    ClearCalls();
    PutU8(kPlayer + 0x12, facing);
    PutU8(kPlayer + 0x187, 4);
    PutU8(kPlayer + 0x04, 2);
    Call(addr::M9_LaunchStart4C);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_AddSuperMeter, addr::SoundCmd_PlayObjectSound,
                                               addr::Player_SetAnimation}));
    EXPECT_EQ(Meter(), 7u);
    EXPECT_EQ(D(addr::SoundCmd_PlayObjectSound, 1), 0x01670091u);
    EXPECT_EQ(U8(kPlayer + 0x04), 4);
    EXPECT_EQ(U16(kPlayer + 0x1A), 8);
    EXPECT_EQ(Motion(), (std::vector<int16_t>{0x0100, 0x0020, 0x0300, 0x0040}));
    ExpectAnimation(0x4C, 2);
    EXPECT_EQ(arc().A(0), 0x83A2BDE0u);
  }
}

// The launch of animation 0x54: the speeds of the rule set in their own order, the horizontal ones turned
// for facing 0; the meter by the rule set; no sound.
TEST_F(M9StartTest, TheLaunch54TurnsOnlyTheHorizontalSpeeds) {
  PutWords(0x83A2BFD8u + 8, {0x01000300u, 0x00200040u});
  PutWords(0x83A2BFF0u + 8, {0x02000400u, 0x00100030u});
  const struct {
    uint8_t rule_set, facing;
    std::vector<int16_t> motion;
    uint32_t meter;
  } cases[] = {{0, 1, {0x0100, 0x0020, 0x0300, 0x0040}, 5},
               {0, 0, {-0x0100, -0x0020, 0x0300, 0x0040}, 5},
               {1, 1, {0x0200, 0x0010, 0x0400, 0x0030}, 3}};
  for (const auto& c : cases) {
    ClearCalls();
    RuleSet(c.rule_set);
    PutU8(kPlayer + 0x12, c.facing);
    PutU8(kPlayer + 0x187, 2);
    Call(addr::M9_LaunchStart54);
    EXPECT_EQ(Motion(), c.motion);
    EXPECT_EQ(Meter(), c.meter);
    ExpectAnimation(0x54, 1);
    EXPECT_EQ(Sound(), -1);
  }
}

// The selector starters run the strength's selector from their table, start their animation at the
// variant it chose and step the first frame at once.
TEST_F(M9StartTest, TheSelectorStartersRunTheStrengthsSelector) {
  const struct {
    uint32_t routine, table;
    uint8_t kind;
    uint32_t animation;
  } cases[] = {{addr::M9_AttackStart40, 0x83A2C008u, 0, 0x40}, {addr::M9_AttackStart42, 0x83A2C014u, 2, 0x42},
               {addr::M9_AttackStart44, 0x83A2C020u, 2, 0x44}, {addr::M9_AttackStart44, 0x83A2C020u, 0, 0x46}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.routine << " kind " << int(c.kind));
    const uint32_t selector = Handler(7);
    Stub(selector, [](vela::PPCContext&, uint8_t* b) { vela::Store8(b, kPlayer + 0x180, 5); });
    PutWords(c.table, {Handler(0), Handler(1), selector});
    PutU8(kPlayer + 0x186, c.kind);
    PutU8(kPlayer + 0x187, 4);
    PutU8(kPlayer + 0x04, 0);
    Call(c.routine);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{selector, addr::Player_SetAnimation, addr::CurObj_StepAnimation}));
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
    EXPECT_EQ(Only(addr::Player_SetAnimation).d[1] & 0xFFFF, c.animation);
    EXPECT_EQ(Only(addr::Player_SetAnimation).d[0] & 0xFF, 5u);
  }
}

// The variant selectors by distance, with their throw attempts: the variant, the sound (none after a caught
// throw) and whether the reach test ran.
TEST_F(M9StartTest, TheVariantSelectorsChooseByTheGapWord) {
  const struct {
    const char* name;
    uint32_t routine;
    uint16_t gap;
    uint8_t throw_flag;
    int32_t reach;
    uint8_t variant;
    int sound;
    bool tried;
  } cases[] = {
      {"A far", addr::M9_SelectVariantThrowA, 41, 1, 1, 4, 1, false},
      {"A close, no throw flag", addr::M9_SelectVariantThrowA, 40, 0, 1, 2, 1, false},
      {"A close, out of reach", addr::M9_SelectVariantThrowA, 40, 1, 0, 2, 1, true},
      {"A close, caught", addr::M9_SelectVariantThrowA, 40, 1, 1, 5, -1, true},
      {"B far", addr::M9_SelectVariantThrowB, 31, 1, 1, 3, 2, false},
      {"B far past the sign", addr::M9_SelectVariantThrowB, 0x8000, 1, 1, 3, 2, false},
      {"B close, no throw flag", addr::M9_SelectVariantThrowB, 30, 0, 1, 1, 1, false},
      {"B close, caught", addr::M9_SelectVariantThrowB, 30, 1, 1, 6, -1, true},
      {"by distance far", addr::M9_SelectVariantByDistance, 31, 1, 1, 3, 1, false},
      {"by distance close", addr::M9_SelectVariantByDistance, 30, 1, 1, 1, 1, false},
      {"heavy by distance far", addr::M9_PickHeavyByDistance, 41, 1, 1, 4, 2, false},
      {"heavy by distance close", addr::M9_PickHeavyByDistance, 40, 1, 1, 2, 2, false},
      {"medium", addr::M9_PickMedium, 0, 1, 1, 1, 1, false},
      {"heavy", addr::M9_PickHeavy, 0, 1, 1, 2, 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    PutU16(kPlayer + 0x182, c.gap);
    PutU8(kPlayer + 0x146, c.throw_flag);
    reach_ = c.reach;
    const auto before = Snapshot();
    Call(c.routine);
    EXPECT_EQ(U8(kPlayer + 0x180), c.variant);
    EXPECT_EQ(Sound(), c.sound);
    EXPECT_EQ(CallsTo(addr::Player_GrabReachCheck).size(), c.tried ? 1u : 0u);
    if (c.tried) EXPECT_EQ(D(addr::Player_GrabReachCheck, 0), 0u);
    ExpectOnlyWrote(before, {{kPlayer + 0x180, 1}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// The selectors by motion and the selector with a step: the variant by the x speed, the step speed by the
// throw and air flags turned by the facing, and the sound.
TEST_F(M9StartTest, TheMotionSelectorsChooseByTheSpeed) {
  const struct {
    const char* name;
    uint32_t routine;
    int16_t speed;
    uint8_t kind, throw_flag, air_flag, facing;
    uint8_t variant;
    int16_t speed_after;
    int sound;
  } cases[] = {
      {"by motion standing", addr::M9_SelectVariantByMotion, 0, 0, 0, 0, 1, 0, 0, 0},
      {"by motion moving", addr::M9_SelectVariantByMotion, -1, 0, 0, 0, 1, 3, -1, 0},
      {"medium by motion standing", addr::M9_PickMediumByMotion, 0, 0, 0, 0, 1, 1, 0, 1},
      {"medium by motion moving", addr::M9_PickMediumByMotion, 0x100, 0, 0, 0, 1, 4, 0x100, 1},
      {"step moving", addr::M9_SelectVariantStep, 0x40, 0, 1, 0, 1, 5, 0x40, 2},
      {"step standing, kind 2", addr::M9_SelectVariantStep, 0, 2, 1, 1, 1, 2, 0, 2},
      {"step standing, no flag", addr::M9_SelectVariantStep, 0, 0, 0, 0, 1, 2, 0, 2},
      {"step forward, facing 1", addr::M9_SelectVariantStep, 0, 0, 1, 1, 1, 2, 0x0180, 2},
      {"step forward, facing 0", addr::M9_SelectVariantStep, 0, 0, 1, 0, 0, 2, -0x0180, 2},
      {"step back, facing 1", addr::M9_SelectVariantStep, 0, 0, 0, 1, 1, 2, -0x0180, 2},
      {"step back, facing 0", addr::M9_SelectVariantStep, 0, 0, 0, 1, 0, 2, 0x0180, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    PutU16(kPlayer + 0x3C, uint16_t(c.speed));
    PutU8(kPlayer + 0x186, c.kind);
    PutU8(kPlayer + 0x146, c.throw_flag);
    PutU8(kPlayer + 0x14D, c.air_flag);
    PutU8(kPlayer + 0x12, c.facing);
    const auto before = Snapshot();
    Call(c.routine);
    EXPECT_EQ(U8(kPlayer + 0x180), c.variant);
    EXPECT_EQ(S16(kPlayer + 0x3C), c.speed_after);
    EXPECT_EQ(Sound(), c.sound);
    ExpectOnlyWrote(before, {{kPlayer + 0x180, 1}, {kPlayer + 0x3C, 2},
                             {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

}  // namespace
}  // namespace attacks_m9_starts_test
