// The screen-fixed props with random sounds on a synthetic work RAM: their set-ups, the sound step that
// takes the place of a step, the timed prop's 128 ordinary steps and the delayed prop's wait and single play.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "tests/guest/objects/stage_props_fixture.h"

namespace {

namespace addr = guest::addr;
using stage_props_test::kObject;
using stage_props_test::kRam;

// Steps both props through their roots with the random byte, the animation's end and the sound
// request under the test's control. A running prop looks at a random byte first: if the bits it
// tests are 0, the step goes to a sound and the object is left untouched; otherwise the countdown
// or animation goes on. The delayed prop's wait neither takes a random byte nor draws. Whether a
// running step is drawn depends on the step counter at kRam + 0x1C together with D7.b, so the
// tests set both before each step.
constexpr uint32_t kTimedList = 0x40050000u, kDelayedList = 0x40051000u, kDelays = 0x83A34178u;

struct Sound {
  uint16_t id;
  uint32_t position;
  uint16_t option;
};

class StagePropsSoundPropsTest : public stage_props_test::StagePropsTest {
 protected:
  void SetUp() override {
    StagePropsTest::SetUp();
    // Dispatch has two levels: byte 0x02 picks the set-up or a second dispatcher, which picks by
    // byte 0x03 from the next table. No entry is laid for byte 0x02 at 4, so the loops below stop
    // as soon as it leaves 2.
    LayJumpTable(0x83A3419Cu, {addr::TimedSoundProp_Init, addr::CurObj_DispatchByte3_4190});
    LayJumpTable(0x83A34190u, {addr::TimedSoundProp_Run});
    LayJumpTable(0x83A341ACu, {addr::DelayedSoundProp_Init, addr::CurObj_DispatchByte3_4194});
    LayJumpTable(0x83A34194u, {addr::DelayedSoundProp_Wait, addr::DelayedSoundProp_Play});
    PutU32(0x83B519B0u, kTimedList);
    PutU32(0x83B519C0u, kDelayedList);
    // Entry i holds 2 + i, so the last index, 11, gives a delay of 13.
    for (uint32_t i = 0; i < 12; ++i) PutU16(kDelays + 2 * i, uint16_t(2 + i));
    Stub(addr::Arcade_RandomByte, [this](vela::PPCContext&, uint8_t*) { arc().SetDB(0, random_); });
    Stub(addr::CurObj_StartAnimationFromList);
    // Stands in for the animation by raising 0x80 in byte 0x14 on frame last_ alone; the default
    // of 1000 lies beyond what the tests step, so nothing ends until a test lowers it.
    Stub(addr::CurObj_StepAnimation, [this](vela::PPCContext&, uint8_t*) {
      ++frames_;
      PutU8(kObject + 0x14, frames_ == last_ ? 0x80 : 0);
    });
    Stub(addr::CurObj_DispatchByte22);
    Stub(addr::SaveArcadeRegisters);
    Stub(addr::RestoreArcadeRegisters);
    Stub(addr::SoundCmd_RequestFromRegisters, [this](vela::PPCContext&, uint8_t*) {
      sounds_.push_back({arc().DW(1), arc().DL(2), arc().DW(3)});
    });
  }
  void Timed() { RunRoot(addr::CurObj_DispatchByte2_419C); }
  void Delayed() { RunRoot(addr::CurObj_DispatchByte2_41AC); }
  uint8_t random_ = 1;
  uint32_t frames_ = 0, last_ = 1000;
  std::vector<Sound> sounds_;
};

TEST_F(StagePropsSoundPropsTest, TheSetUpsPlaceTheFacingCountdownAndAnimation) {
  PutU8(kObject + 0x21, 3);
  PutU8(kObject + 0x46, 1);
  Timed();
  EXPECT_EQ(U8(kObject + 0x02), 2);
  EXPECT_EQ(U8(kObject + 0x12), 1);
  EXPECT_EQ(U16(kObject + 0x1A), 128);
  EXPECT_EQ(U8(kObject + 0x25), 0xFF);
  auto starts = CallsTo(addr::CurObj_StartAnimationFromList);
  ASSERT_EQ(starts.size(), 1u);
  EXPECT_EQ(starts[0].a[0], kTimedList);
  EXPECT_EQ(starts[0].d[0] & 0xFF, 3u);

  const struct {
    uint8_t given_facing, random, facing;
  } cases[] = {{0, 0xFE, 0}, {0, 0x01, 1}, {2, 0x01, 3}, {1, 0x00, 1}};
  // Only bit 0 of the random byte reaches the facing: 0xFE leaves 0 as it is, while 0x01 turns 0
  // into 1 and 2 into 3, keeping the other given bit.
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.given_facing) << " " << int(c.random));
    PutBytes(kObject, std::vector<uint8_t>(192, 0));
    PutU8(kObject + 0x11, c.given_facing);
    PutU8(kObject + 0x46, 11);
    random_ = c.random;
    const auto before = Snapshot();
    Delayed();
    EXPECT_EQ(U8(kObject + 0x12), c.facing);
    EXPECT_EQ(U16(kObject + 0x1A), 13);
    starts = CallsTo(addr::CurObj_StartAnimationFromList);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].a[0], kDelayedList);
    ExpectOnlyObjectWrote(before);
  }
  // An index past the twelve delays reads the word after them, as the arcade program does.
  PutBytes(kObject, std::vector<uint8_t>(192, 0));
  PutU16(kDelays + 2 * 12, 0x0321);
  PutU8(kObject + 0x46, 12);
  Delayed();
  EXPECT_EQ(U16(kObject + 0x1A), 0x0321);
}

TEST_F(StagePropsSoundPropsTest, ASoundStepTakesThePlaceOfTheStepAndFollowsTheStepCountersParity) {
  const struct {
    uint8_t counter;
    uint16_t id;
    uint32_t position;
  } cases[] = {{4, 0xC3, 0x00030010u}, {7, 0xC4, 0x00042010u}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.counter));
    for (bool delayed : {false, true}) {
      PutBytes(kObject, std::vector<uint8_t>(192, 0));
      PutU8(kObject + 0x02, 2);
      // The delayed prop has to be in its playing state for this, since its wait asks for no
      // sound.
      PutU8(kObject + 0x03, delayed ? 2 : 0);
      PutU16(kObject + 0x1A, 5);
      PutU8(kRam + 0x1C, c.counter);
      random_ = delayed ? 0x20 : 0xF0;  // the masked bits are 0
      sounds_.clear();
      const auto before = Snapshot();
      delayed ? Delayed() : Timed();
      ASSERT_EQ(sounds_.size(), 1u);
      EXPECT_EQ(sounds_[0].id, c.id);
      EXPECT_EQ(sounds_[0].position, c.position);
      EXPECT_EQ(sounds_[0].option, 0xA0);
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Arcade_RandomByte, addr::SaveArcadeRegisters,
                                                 addr::SoundCmd_RequestFromRegisters,
                                                 addr::RestoreArcadeRegisters}));
      // Only registers may change, so the countdown of 5 and the animation both stand still during
      // a sound step.
      ExpectOnlyWrote(before, {{guest::kArcRegisterBlock, 84}});
    }
  }
}

TEST_F(StagePropsSoundPropsTest, TheTimedPropRunsOneHundredTwentyEightOrdinaryStepsDrawnOnAlternateSteps) {
  PutU8(kObject + 0x02, 2);
  PutU16(kObject + 0x1A, 128);
  arc().SetDB(7, 0);
  uint32_t steps = 0, drawn = 0;
  while (U8(kObject + 0x02) == 2 && steps < 300) {
    PutU8(kRam + 0x1C, uint8_t(steps));
    // The sound steps are 9, 19 and so on up to 139. Steps 0 to 141 hold fourteen of them, which
    // leaves the 128 that count down.
    random_ = steps % 10 == 9 ? 0x10 : 0x01;  // every tenth step a sound step
    Timed();
    ++steps;
    drawn += uint32_t(CallsTo(addr::CurObj_DispatchByte22).size());
    arc().SetDB(7, 0);
  }
  EXPECT_EQ(steps, 128u + 14u);  // 14 sound steps did not count
  EXPECT_EQ(sounds_.size(), 14u);
  // Drawn and stepped on the 71 odd counts but for the 14 sound steps, which all fall on odd counts.
  EXPECT_EQ(drawn, 57u);
  // This prop's animation moves only on drawn steps, unlike the delayed prop's, which moves on
  // undrawn ones too.
  EXPECT_EQ(frames_, drawn);
}

TEST_F(StagePropsSoundPropsTest, TheDelayedPropWaitsUndrawnThenPlaysOnceToItsLastFrame) {
  PutU8(kObject + 0x02, 2);
  PutU16(kObject + 0x1A, 3);
  arc().SetDB(7, 1);
  // With a countdown of 3, the third step reaches 0 and moves byte 0x03 on to the playing state.
  for (int step = 0; step < 3; ++step) Delayed();
  EXPECT_EQ(U8(kObject + 0x03), 2);
  EXPECT_EQ(frames_, 0u);
  EXPECT_TRUE(Calls().empty());
  // The wait stepped no frames, so frames_ is still 0 and the third playing step raises the end
  // mark.
  last_ = 3;
  std::vector<bool> drawn;
  for (uint8_t counter = 0; U8(kObject + 0x02) == 2 && counter < 10; ++counter) {
    PutU8(kRam + 0x1C, counter);
    arc().SetDB(7, 1);
    Delayed();
    drawn.push_back(!CallsTo(addr::CurObj_DispatchByte22).empty());
  }
  // Stepped every step, drawn on alternate ones; the last frame moves it on although that step is not drawn.
  EXPECT_EQ(drawn, (std::vector<bool>{true, false, true}));
  EXPECT_EQ(U8(kObject + 0x02), 4);
  EXPECT_EQ(frames_, 3u);
}

}  // namespace
