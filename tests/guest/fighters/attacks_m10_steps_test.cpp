// Module M10's routines of its tables on a synthetic player: the attack state with its hit freeze, the
// posture and special-kind dispatch and the dispatch stubs, the strike, slide and air throw entries, the
// sound-mark step, the aimed leap's flight and grab, and the leaps, hops and landings.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/fighters/attacks/m10.h"
#include "tests/guest/fighters/attacks_m10_fixture.h"

namespace attacks_m10_steps_test {
namespace {

using attacks_m10_fixture::M10AttackTest;
namespace addr = guest::addr;
namespace m10 = guest::m10;
using Routine = void (*)(guest::Caller&, uint8_t*);

constexpr uint32_t kMove = addr::CurObj_AccelerateAndMove, kStep = addr::CurObj_StepAnimation;
constexpr uint32_t kLand = addr::CurObj_CheckLanding, kLandSound = addr::SoundCmd_PlayCommonSound;

class M10StepTest : public M10AttackTest {};

// The hit freeze: 2 leaves 1 and the flag set; 1 leaves 0 and the flag alone; the attack runs on the third
// frame by the posture, or by the special kind on the special route.
TEST_F(M10StepTest, TheAttackStateWaitsOutTheHitFreeze) {
  PutWords(0x83A2C128u, {Handler(0), Handler(1), Handler(2)});
  PutWords(0x83A2C0FCu, {Handler(3), Handler(4), Handler(5), Handler(6)});
  PutU8(kPlayer + 0x47, 2);
  PutU8(kPlayer + 0x188, 4);
  PutU8(kPlayer + 0x186, 6);
  RunAreaRoutine(m10::M10_AttackState);
  EXPECT_TRUE(Called().empty());
  EXPECT_EQ(U8(kPlayer + 0x47), 1);
  EXPECT_EQ(U8(kPlayer + 0xD0), 1);
  PutU8(kPlayer + 0xD0, 0);
  RunAreaRoutine(m10::M10_AttackState);
  EXPECT_TRUE(Called().empty());
  EXPECT_EQ(U8(kPlayer + 0x47), 0);
  EXPECT_EQ(U8(kPlayer + 0xD0), 0);
  RunAreaRoutine(m10::M10_AttackState);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{Handler(2)}));
  PutU8(kPlayer + 0x148, 1);
  RunAreaRoutine(m10::M10_AttackState);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{Handler(6)}));
}

// Each stub dispatches by its byte alone through its own table.
TEST_F(M10StepTest, EachStubCallsTheEntryOfItsByteInItsTable) {
  const struct {
    const guest::fighters::SwitchTable& table;
    uint32_t key, address;
  } cases[] = {
      {m10::M10_StepsA, 0x04, 0x83A2C0D4u},      {m10::M10_StepsB, 0x04, 0x83A2C180u},
      {m10::M10_StepsC, 0x04, 0x83A2C188u},      {m10::M10_StepsD, 0x04, 0x83A2C1D8u},
      {m10::M10_StepsE, 0x04, 0x83A2C280u},      {m10::M10_DispatchByteC7, 0xC7, 0x83A2C0ECu},
      {m10::M10_InnerStepsA, 0x05, 0x83A2C118u}, {m10::M10_InnerStepsB, 0x05, 0x83A2C1A8u},
      {m10::M10_InnerStepsC, 0x05, 0x83A2C208u},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.address);
    PutU32(c.address + 4, Handler(1));
    PutU8(kPlayer + c.key, 2);
    arc().SetDL(0, 0xABCD0100u);
    RunTable(c.table);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{Handler(1)}));
  }
  PutU32(0x83A2C0FCu + 4, Handler(2));
  PutU8(kPlayer + 0x186, 2);
  RunAreaRoutine(m10::M10_DispatchSpecialKind);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{Handler(2)}));
}

// The strike by strength, the slide and the air throw's entry.
TEST_F(M10StepTest, TheEntriesStartTheirAnimations) {
  PutU8(kPlayer + 0x187, 4);
  PutU8(kPlayer + 0x04, 0);
  RunAreaRoutine(m10::M10_StrikeByStrengthEntry);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::SoundCmd_PlayStrengthSound}));
  ExpectAnimationWord(72, 2);
  EXPECT_EQ(U8(kPlayer + 0x180), 2);
  EXPECT_EQ(D(addr::SoundCmd_PlayStrengthSound, 0) & 0xFF, 2u);
  EXPECT_EQ(U8(kPlayer + 0x04), 2);
  for (uint8_t facing : {0, 1}) {
    PutU8(kPlayer + 0x12, facing);
    PutU8(kPlayer + 0x180, 3);
    PutU8(kPlayer + 0x04, 0);
    PutMotion(1, 2, 3, 4);
    RunAreaRoutine(m10::M10_SlideEntry);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::SoundCmd_PlayOnFacingSide}));
    const int16_t sign = facing ? 1 : -1;
    EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(sign * 0x0E00), int16_t(sign * 0x0100), 0, 0}));
    ExpectAnimationWord(74, 3);
    EXPECT_EQ(D(addr::SoundCmd_PlayOnFacingSide, 1), 0x01A30195u);
    EXPECT_EQ(D(addr::SoundCmd_PlayOnFacingSide, 3) & 0xFFFF, 192u);
  }
  PutU8(kPlayer + 0x1AF, 1);
  PutU8(kPlayer + 0x12, 0);
  PutU8(kPlayer + 0x04, 0);
  RunAreaRoutine(m10::M10_AirThrowEntry);
  ExpectAnimationWord(84, 0);
  EXPECT_EQ(U8(kPlayer + 0x12), 1);
  EXPECT_EQ(U8(kPlayer + 0x1BE), 1);
  EXPECT_EQ(U8(kPlayer + 0x255), 1);
  EXPECT_EQ(U8(kPlayer + 0x04), 2);
}

// The sound-mark step: a sound per marked frame, the word cleared; none on an end-bit frame.
TEST_F(M10StepTest, TheSoundMarkStepPlaysOncePerMarkedFrame) {
  const struct {
    uint16_t word;
    uint32_t sound;  // 0: none
    uint16_t word_after;
  } cases[] = {{0x0002, 0x008D008Du, 0}, {0x0003, 0x008E008Eu, 0}, {0x8001, 0, 0x8001}, {0, 0, 0}};
  for (const auto& c : cases) {
    PutU16(kPlayer + 0x14, c.word);
    PutU8(kPlayer + 0x1A0, 0);
    RunAreaRoutine(m10::M10_SoundMarkStep);
    EXPECT_EQ(U8(kPlayer + 0x1A0), 1);
    EXPECT_EQ(U16(kPlayer + 0x14), c.word_after);
    const auto sounds = CallsTo(addr::SoundCmd_PlayObjectSound);
    ASSERT_EQ(sounds.size(), c.sound ? 1u : 0u);
    if (c.sound) EXPECT_EQ(sounds[0].d[1], c.sound);
    EXPECT_EQ(Called().back(), kStep);
  }
}

// The aimed leap's flight: the landing ends it; the grab test only on unmarked frames.
TEST_F(M10StepTest, TheAimedLeapGrabsOnUnmarkedFrames) {
  const struct {
    int32_t landed, reach;
    uint8_t cue;
    std::vector<uint32_t> calls;
    uint8_t step;
  } cases[] = {{1, 1, 0, {kMove, kLand, addr::CurObj_ResetStateB}, 2},
               {0, 1, 1, {kMove, kLand, kStep}, 2},
               {0, 0, 0, {kMove, kLand, addr::Player_ReachCheckMode1, kStep}, 2},
               {0, 1, 0, {kMove, kLand, addr::Player_ReachCheckMode1, kStep}, 4}};
  for (const auto& c : cases) {
    landed_ = c.landed;
    reach_ = c.reach;
    PutU8(kPlayer + 0x15, c.cue);
    PutU8(kPlayer + 0x05, 2);
    PutU8(kPlayer + 0xA6, 5);
    PutU8(kPlayer + 0x2BF, 0);
    RunAreaRoutine(m10::M10_AimedLeapFlight);
    EXPECT_EQ(Called(), c.calls);
    EXPECT_EQ(U8(kPlayer + 0x05), c.step);
    EXPECT_EQ(U8(kPlayer + 0x2BF), c.step == 4 ? 1 : 0);
    EXPECT_EQ(U8(kPlayer + 0xA6), c.step == 4 ? 0 : 5);
  }
}

// The grab: held in the air at 64 and above; below it the ground slam marking both players, with its hop.
TEST_F(M10StepTest, TheGrabTurnsIntoTheSlamWhenLow) {
  PutU16(kRam + 0x48E, 0x28);
  const struct {
    uint16_t height;
    uint8_t step;
  } cases[] = {{64, 10}, {63, 12}, {0xFFF0, 10}};
  for (const auto& c : cases) {
    PutU16(kPlayer + 0x0C, c.height);
    PutU8(kPlayer + 0x1AF, 0);
    PutU8(kPlayer + 0x2B5, 0);
    PutU8(kOpponent + 0x2B5, 0);
    PutMotion(1, 2, 3, 4);
    RunAreaRoutine(m10::M10_AirGrabStart);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::SoundCmd_PlayObjectSound}));
    ExpectAnimationWord(88, 8);
    EXPECT_EQ(D(addr::SoundCmd_PlayObjectSound, 1), 0x0162008Cu);
    EXPECT_EQ(U8(kPlayer + 0x05), c.step);
    EXPECT_EQ(U8(kPlayer + 0x12), 0);
    const bool slam = c.step == 12;
    EXPECT_EQ(U8(kPlayer + 0x2B5), slam ? 1 : 0);
    EXPECT_EQ(U8(kOpponent + 0x2B5), slam ? 1 : 0);
    if (slam) {
      EXPECT_EQ(U16(kPlayer + 0x0C), 0x28);
      EXPECT_EQ(Motion(), (std::vector<int16_t>{-0x1000, 0, 0x0600, 0x0080}));
      EXPECT_EQ(U8(kPlayer + 0x1A), 8);
    } else {
      EXPECT_EQ(Motion(), (std::vector<int16_t>{1, 2, 3, 4}));
    }
  }
}

// The leap's launch on the first unmarked frame, with the strength's record mirrored for facing 0.
TEST_F(M10StepTest, TheLeapLaunchesOnTheFirstUnmarkedFrame) {
  PutWords(0x83A2C134u + 8, {0x03000010u, 0x07000040u});
  PutU8(kPlayer + 0x187, 2);
  PutU8(kPlayer + 0x12, 0);
  PutU8(kPlayer + 0x15, 1);
  PutU8(kPlayer + 0x04, 2);
  RunAreaRoutine(m10::M10_LeapLaunch);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{kStep}));
  EXPECT_EQ(U8(kPlayer + 0x04), 2);
  PutU8(kPlayer + 0x15, 0);
  RunAreaRoutine(m10::M10_LeapLaunch);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{kStep, addr::SoundCmd_PlayObjectSound}));
  EXPECT_EQ(Motion(), (std::vector<int16_t>{-0x0300, -0x0010, 0x0700, 0x0040}));
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
  EXPECT_EQ(U8(kPlayer + 0x181), 1);
}

// A hop move of strength s makes s + 1 hops; a marked frame counts as a landing, unmoved.
TEST_F(M10StepTest, TheHopMoveMakesOneHopMoreThanItsStrength) {
  PutU16(kRam + 0x48E, 0x28);
  for (uint8_t hops : {0, 2}) {
    PutU8(kPlayer + 0x96, hops);
    int landings = 0;
    landed_ = 1;
    PutU8(kPlayer + 0x15, 0);
    do {
      PutU8(kPlayer + 0x04, 4);
      PutU16(kPlayer + 0x0C, 0x50);
      PutU8(kPlayer + 0x181, 1);
      RunAreaRoutine(m10::M10_HopFlight);
      ++landings;
      EXPECT_EQ(U16(kPlayer + 0x0C), 0x28);
      EXPECT_EQ(U8(kPlayer + 0x181), 0);
    } while (U8(kPlayer + 0x04) == 2 && landings < 10);
    EXPECT_EQ(landings, hops + 1);
    EXPECT_EQ(U8(kPlayer + 0x04), 6);
    EXPECT_EQ(U8(kPlayer + 0x96), 0xFF);
  }
  // A marked frame: no motion, still a landing.
  PutU8(kPlayer + 0x96, 1);
  PutU8(kPlayer + 0x15, 3);
  PutU8(kPlayer + 0x04, 4);
  RunAreaRoutine(m10::M10_HopFlight);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{kStep}));
  EXPECT_EQ(U8(kPlayer + 0x04), 2);
  // In the air: moved and stepped.
  landed_ = 0;
  PutU8(kPlayer + 0x15, 0);
  PutU8(kPlayer + 0x04, 4);
  RunAreaRoutine(m10::M10_HopFlight);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{kMove, kLand, kStep}));
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
}

// The flights to the landing: unanimated, or holding on marks.
TEST_F(M10StepTest, TheFlightsLandWithTheCommonSound) {
  PutU16(kRam + 0x48E, 0x28);
  const struct {
    Routine routine;
    int32_t landed;
    uint8_t cue;
    std::vector<uint32_t> calls;
  } cases[] = {
      {m10::M10_FlyUntilLanding, 0, 0, {kMove, kLand}},
      {m10::M10_FlyUntilLanding, 1, 0, {kMove, kLand, kLandSound}},
      {m10::M10_FlyHoldingOnMarks, 0, 1, {kMove, kLand}},
      {m10::M10_FlyHoldingOnMarks, 1, 0, {kStep, kMove, kLand, kLandSound}},
  };
  for (const auto& c : cases) {
    landed_ = c.landed;
    PutU8(kPlayer + 0x15, c.cue);
    PutU8(kPlayer + 0x04, 4);
    PutU16(kPlayer + 0x0C, 0x50);
    PutU16(kPlayer + 0x3E, 0x100);
    RunAreaRoutine(c.routine);
    EXPECT_EQ(Called(), c.calls);
    EXPECT_EQ(U8(kPlayer + 0x04), c.landed ? 6 : 4);
    const bool grounded = c.landed && c.routine == m10::M10_FlyUntilLanding;
    EXPECT_EQ(U16(kPlayer + 0x0C), grounded ? 0x28 : 0x50);
    EXPECT_EQ(U16(kPlayer + 0x3E), grounded ? 0 : 0x100);
  }
}

// The turnaround leap: turned about, raised by 32, the record as stored, animation 90.
TEST_F(M10StepTest, TheTurnaroundLeapUsesItsRecordAsStored) {
  PutWords(0x83A2C14Cu + 16, {0x02000600u, 0x00100040u});
  PutU8(kPlayer + 0x187, 4);
  PutU8(kPlayer + 0x12, 0);
  PutU8(kPlayer + 0xA0, 1);
  PutU8(kPlayer + 0x98, 1);
  PutU16(kPlayer + 0x0C, 0x40);
  PutU8(kPlayer + 0x05, 2);
  RunAreaRoutine(m10::M10_TurnaroundLeap);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_AddSuperMeter, addr::Player_SetAnimation}));
  EXPECT_EQ(D(addr::Player_AddSuperMeter, 0), 8u);
  EXPECT_EQ(U8(kPlayer + 0x12), 1);
  EXPECT_EQ(U16(kPlayer + 0x0C), 0x60);
  EXPECT_EQ(U8(kPlayer + 0xA0), 0);
  EXPECT_EQ(U8(kPlayer + 0x98), 0);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{0x0200, 0x0010, 0x0600, 0x0040}));
  ExpectAnimationWord(90, 0);
  EXPECT_EQ(U8(kPlayer + 0x05), 4);
}

}  // namespace
}  // namespace attacks_m10_steps_test
