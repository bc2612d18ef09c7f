// The scene timeline: each routine's arm, count and partner shape with its state bytes, countdowns, scene
// step, word +0x32, colour-memory calls and sounds; and the waits counted from the arming step.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/fight_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::objects_fight::FightObjectsTest;
using pugil::testing::objects_fight::kObject;
using pugil::testing::objects_fight::kWorkRam;

constexpr uint32_t kTwo = addr::ColourRam_CopyTwoGroups, kThree = addr::ColourRam_CopyThreeGroups;
constexpr uint32_t kThreeB = addr::ColourRam_CopyThreeGroupsB;
constexpr uint32_t kRestore = addr::PaletteLevels_RestoreEffectGroups, kDim = addr::PaletteLevels_DimEffectGroups;
// The sound routines bracket their request with these: registers are saved before it and reloaded
// after it, since the request takes its arguments in D1 to D3.
constexpr uint32_t kSave = addr::SaveArcadeRegisters, kSound = addr::SoundCmd_RequestFromRegisters;
constexpr uint32_t kLoad = addr::RestoreArcadeRegisters;

// All that a timeline routine may change, gathered so that one comparison covers it: object bytes
// +0x02 to +0x04, the long countdown at +0x1A, the short one at +0x80, the scene step and work RAM
// word +0x32.
struct State {
  uint8_t routine, step, sub;
  uint16_t wait;
  uint8_t short_wait;
  uint8_t scene;
  uint16_t word32;
  bool operator==(const State&) const = default;
};

// Lets gtest print a state when a comparison fails. The casts matter: a uint8_t would be streamed
// as a character.
std::ostream& operator<<(std::ostream& os, const State& s) {
  return os << "{" << int(s.routine) << "," << int(s.step) << "," << int(s.sub) << "," << s.wait << ","
            << int(s.short_wait) << "," << int(s.scene) << "," << s.word32 << "}";
}

class FightSceneTimelineTest : public FightObjectsTest {
 protected:
  void SetUp() override {
    FightObjectsTest::SetUp();
    StubAll({kTwo, kThree, kThreeB, kRestore, kDim, kSave, kSound, kLoad});
  }
  // Put and Get must use the same addresses in the same order, or a case would compare one field
  // with another.
  void Put(const State& s) {
    PutU8(kObject + 0x02, s.routine);
    PutU8(kObject + 0x03, s.step);
    PutU8(kObject + 0x04, s.sub);
    PutU16(kObject + 0x1A, s.wait);
    PutU8(kObject + 0x80, s.short_wait);
    PutU8(kWorkRam + 0x497, s.scene);
    PutU16(kWorkRam + 0x32, s.word32);
  }
  State Get() const {
    return {U8(kObject + 0x02), U8(kObject + 0x03), U8(kObject + 0x04), U16(kObject + 0x1A), U8(kObject + 0x80),
            U8(kWorkRam + 0x497), U16(kWorkRam + 0x32)};
  }
};

TEST_F(FightSceneTimelineTest, EveryRoutineMovesItsStateAndDoesItsWork) {
  // A countdown of 1 ends in that run, a higher one just drops: the long pause goes from 2 to 1
  // and stays, then from 1 to step 2 with a new wait of 300. In the flash and strip routines the
  // sub-state rises by 2 while the count lasts and by 4 when it ends, as in 2 to 4 with 3 left but
  // 2 to 6 with 1 left. The 9 and 7 in the first rows are fillers that show the scene step and
  // word +0x32 left alone.
  const struct {
    uint32_t routine;
    State before, after;
    std::vector<uint32_t> called;
  } cases[] = {
      {addr::SceneTimeline_Init, {0, 0, 0, 0, 0, 9, 7}, {2, 0, 0, 1, 0, 9, 7}, {}},
      {addr::SceneTimeline_LongPause, {2, 0, 0, 2, 0, 9, 7}, {2, 0, 0, 1, 0, 9, 7}, {}},
      {addr::SceneTimeline_LongPause, {2, 0, 0, 1, 0, 9, 7}, {2, 2, 0, 300, 0, 9, 7}, {}},
      {addr::SceneTimeline_ArmSoundA, {2, 2, 0, 0, 0, 9, 7}, {2, 4, 0, 119, 0, 9, 7}, {}},
      {addr::SceneTimeline_SoundA, {2, 4, 0, 1, 0, 9, 7}, {2, 6, 0, 0, 0, 9, 7}, {kSave, kSound, kLoad}},
      {addr::SceneTimeline_SoundB, {2, 4, 0, 1, 0, 9, 7}, {2, 6, 0, 0, 0, 9, 7}, {kSave, kSound, kLoad}},
      {addr::SceneTimeline_ArmStepOne, {2, 6, 0, 0, 0, 9, 7}, {2, 8, 0, 119, 0, 9, 7}, {}},
      {addr::SceneTimeline_StepOne, {2, 8, 0, 1, 0, 0, 7}, {2, 10, 0, 8, 0, 1, 7}, {}},
      {addr::SceneTimeline_StepTwo, {2, 10, 0, 1, 0, 1, 7}, {4, 0, 0, 0, 0, 2, 7}, {}},
      {addr::SceneTimeline_StepTwo, {2, 10, 0, 3, 0, 1, 7}, {2, 10, 0, 2, 0, 1, 7}, {}},
      {addr::SceneTimeline_BlocksArm, {2, 4, 0, 0, 0, 0, 7}, {2, 4, 2, 0, 3, 0, 7}, {kThree}},
      {addr::SceneTimeline_BlocksWaitA, {2, 4, 2, 0, 3, 0, 7}, {2, 4, 2, 0, 2, 0, 7}, {}},
      {addr::SceneTimeline_BlocksWaitA, {2, 4, 2, 0, 1, 0, 7}, {2, 4, 4, 0, 1, 0, 7}, {kTwo}},
      {addr::SceneTimeline_BlocksWaitB, {2, 4, 4, 0, 1, 0, 7}, {2, 4, 6, 0, 2, 0, 7}, {kThree}},
      {addr::SceneTimeline_BlocksEnd, {2, 4, 6, 0, 1, 0, 7}, {2, 6, 0, 0, 0, 0, 7}, {kTwo}},
      {addr::SceneTimeline_BlocksStepFour, {2, 4, 8, 0, 0, 0, 7}, {2, 4, 10, 0, 0, 4, 7}, {}},
      {addr::SceneTimeline_FlashArm, {2, 4, 0, 0, 0, 0, 7}, {2, 4, 2, 0, 3, 0, 0}, {}},
      {addr::SceneTimeline_FlashCopyA, {2, 4, 2, 0, 3, 0, 0}, {2, 4, 4, 0, 2, 0, 0}, {kThree}},
      {addr::SceneTimeline_FlashCopyA, {2, 4, 2, 0, 1, 0, 0}, {2, 4, 6, 0, 1, 0, 0x100}, {kThree}},
      {addr::SceneTimeline_FlashCopyB, {2, 4, 6, 0, 1, 0, 0}, {2, 4, 10, 0, 2, 0, 0}, {kTwo}},
      {addr::SceneTimeline_FlashCopyC, {2, 4, 10, 0, 1, 0, 0}, {2, 4, 14, 0, 0, 0, 0x100}, {kThree}},
      {addr::SceneTimeline_FlashEnd, {2, 4, 14, 0, 0, 0, 0}, {2, 6, 0, 0, 0, 0, 0}, {kTwo}},
      {addr::SceneTimeline_StripsArm, {2, 4, 0, 0, 0, 0, 7}, {2, 4, 2, 0, 2, 5, 0}, {}},
      {addr::SceneTimeline_StripsDimA, {2, 4, 2, 0, 2, 5, 0}, {2, 4, 4, 0, 1, 5, 0}, {kTwo, kDim}},
      {addr::SceneTimeline_StripsDimA, {2, 4, 2, 0, 1, 5, 0}, {2, 4, 6, 0, 1, 0, 0x100}, {kTwo, kDim}},
      {addr::SceneTimeline_StripsRestore, {2, 4, 6, 0, 1, 0, 7}, {2, 4, 10, 0, 1, 5, 0}, {kThreeB, kRestore}},
      {addr::SceneTimeline_StripsDimB, {2, 4, 10, 0, 1, 5, 0}, {2, 4, 14, 0, 0, 0, 0x100}, {kTwo, kDim}},
      {addr::SceneTimeline_StripsEnd, {2, 4, 14, 0, 0, 0, 7}, {2, 6, 0, 0, 0, 0, 7}, {kRestore, kThreeB}},
  };
  for (const auto& c : cases) {
    // std::hex stays in force for the state too, so a step of 10 appears as a in this trace.
    SCOPED_TRACE(testing::Message() << "routine 0x" << std::hex << c.routine << " from " << c.before);
    Put(c.before);
    // Taken after Put, so that the test's own writes do not count as the routine's.
    const auto before = Snapshot();
    // Order counts as well: the strips' restore copies three groups before restoring the levels,
    // and their end does the two the other way round.
    EXPECT_EQ(RunOn(c.routine), c.called);
    EXPECT_EQ(Get(), c.after);
    ExpectOnlyWrote(before, {{kObject + 0x02, 3},
                             {kObject + 0x1A, 2},
                             {kObject + 0x80, 1},
                             {kWorkRam + 0x497, 1},
                             {kWorkRam + 0x32, 2},
                             {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

TEST_F(FightSceneTimelineTest, TheTwoSoundRequestsDifferOnlyInTheirPosition) {
  for (const auto& [routine, position] : {std::pair{addr::SceneTimeline_SoundA, 0x00042020u},
                                          std::pair{addr::SceneTimeline_SoundB, 0x00030020u}}) {
    // A countdown of 1 makes the request fall in this single run.
    Put({2, 4, 0, 1, 0, 0, 0});
    RunOn(routine);
    const auto sound = CallsTo(kSound);
    ASSERT_EQ(sound.size(), 1u);
    // D1 and D3 are compared in their low words only, D2 in full, as the position takes up both of
    // its halves.
    EXPECT_EQ(sound[0].d[1] & 0xFFFF, 0xC2u);
    EXPECT_EQ(sound[0].d[2], position);
    EXPECT_EQ(sound[0].d[3] & 0xFFFF, 0x130u);
  }
}

TEST_F(FightSceneTimelineTest, AnArmedWaitOf120EndsOnThe120thStepCountingTheArmingStep) {
  Put({2, 2, 0, 0, 0, 0, 0});
  RunOn(addr::SceneTimeline_ArmSoundA);
  // The arming run is step 1. It stores 119, the next 118 runs bring that down to 1, and the one
  // after finds 1 and requests the sound: 1 + 118 + 1 = 120.
  int steps = 1;
  // The limit of 200 makes a sound that never comes fail the test instead of hanging it.
  while (CallsTo(kSound).empty() && steps < 200) {
    RunOn(addr::SceneTimeline_SoundA);
    ++steps;
  }
  EXPECT_EQ(steps, 120);
  EXPECT_EQ(U8(kObject + 0x03), 6u);
}

}  // namespace
