// The centre sprite and the variant-delayed animation on a synthetic work RAM, each reached through a root
// of the particle group: placing, waiting, releasing the list's objects, and playing once to the last frame.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "tests/guest/objects/stage_props_fixture.h"

namespace {

namespace addr = guest::addr;
using stage_props_test::kObject;
using stage_props_test::kRam;

// Runs two objects through their roots, step by step, with the drawing, animation and list
// routines stubbed. In both, byte 0x02 picks the phase (0 waiting, 2 playing, 4 done), and while
// it is 0 byte 0x03 picks between the first step and the wait. The stubs share the counters below
// with the tests: `frames_` against `last_` decides when an animation ends, `listed_` and
// `handed_` what the list gives out. A test that goes through several cases must reset the
// counters it uses, as they outlive a root run.
constexpr uint32_t kFrame = 0x40050000u, kDelayedList = 0x40051000u;
// 30 objects past kObject, so the released objects and the sprite never overlap.
constexpr uint32_t kListed = kRam + 0x2500u + 192 * 30;  // the objects the work-RAM list names, 192 apart
constexpr uint32_t kDone = 0x82F40000u;

class StagePropsCentreSpriteTest : public stage_props_test::StagePropsTest {
 protected:
  void SetUp() override {
    StagePropsTest::SetUp();
    LayJumpTable(0x83A34094u, {addr::CurObj_DispatchByte3_4084, addr::CentreSprite_Play, kDone});
    LayJumpTable(0x83A34084u, {addr::CentreSprite_Place, addr::CentreSprite_WaitAndRelease});
    LayJumpTable(0x83A340A4u, {addr::CurObj_DispatchByte3_408C, addr::VariantDelayAnim_Play, kDone});
    LayJumpTable(0x83A3408Cu, {addr::VariantDelayAnim_SetDelay, addr::VariantDelayAnim_WaitAndStart});
    PutU32(0x83B51500u, kFrame);
    PutU32(0x83B51504u, kDelayedList);
    // The delays by variant: 3 steps for variant 0 and 1 for variant 1. The two words end right
    // where the jump table at 0x83A34084 begins.
    PutU16(0x83A34080u, 3);
    PutU16(0x83A34082u, 1);
    Stub(kDone);
    Stub(addr::CurObj_StartFrame);
    Stub(addr::CurObj_StartAnimationFromListEx);
    Stub(addr::CurObj_DispatchByte22);
    // Each animation step enters the next frame; the frame `last_` steps on is the last one.
    for (uint32_t stepper : {addr::CurObj_StepAnimation, addr::CurObj_StepAnimationEx}) {
      Stub(stepper, [this](vela::PPCContext&, uint8_t*) {
        ++frames_;
        // Bit 7 of byte 0x14 is how the routines learn that the last frame is reached.
        PutU8(kObject + 0x14, frames_ == last_ ? 0x80 : 0x00);
      });
    }
    Stub(addr::WorkRam_NextListEntry, [this](vela::PPCContext&, uint8_t*) {
      const bool taken = listed_ > 0;
      if (taken) {
        // Successive calls give kListed, then kListed + 192; with nothing left, A4 stays as it
        // was.
        arc().SetA(4, kListed + 192 * handed_++);
        --listed_;
      }
      // The answer goes out both in D0 and in the FR flag, so a caller may test either.
      arc().SetDL(0, taken ? 1 : 0);
      arc().SetFR(taken ? 1 : 0);
    });
  }
  uint32_t listed_ = 2, handed_ = 0, frames_ = 0, last_ = 3;
};

TEST_F(StagePropsCentreSpriteTest, TheSpriteWaitsFortyThreeStepsThenReleasesTheListsObjects) {
  for (uint32_t listed : {2u, 1u, 0u}) {
    SCOPED_TRACE(listed);
    // Each pass starts from zeroed objects, so a leftover from the pass with more listed objects
    // cannot stand in for a release.
    PutBytes(kObject, std::vector<uint8_t>(192, 0));
    PutBytes(kListed, std::vector<uint8_t>(2 * 192, 0));
    listed_ = listed;
    handed_ = 0;
    const auto before = Snapshot();
    RunRoot(addr::CurObj_DispatchByte2_4094);
    EXPECT_EQ(U8(kObject + 0x03), 2);
    EXPECT_EQ(U8(kObject + 0x10), 6);
    EXPECT_EQ(U16(kObject + 0x08), 0x60);
    EXPECT_EQ(U16(kObject + 0x0C), 0x70);
    EXPECT_EQ(U8(kObject + 0x25), 0xFF);
    ASSERT_EQ(CallsTo(addr::CurObj_StartFrame).size(), 1u);
    EXPECT_EQ(CallsTo(addr::CurObj_StartFrame)[0].a[0], kFrame);
    uint32_t steps = 0;
    while (U8(kObject + 0x02) == 0 && steps < 100) {
      RunRoot(addr::CurObj_DispatchByte2_4094);
      ++steps;
      EXPECT_TRUE(CallsTo(addr::CurObj_DispatchByte22).empty());  // invisible while it waits
    }
    EXPECT_EQ(steps, 43u);
    EXPECT_EQ(U8(kObject + 0x03), 0);
    // Both objects are looked at in every pass: with one listed, the first gets 1 in byte 0x00 and
    // 0x1A in byte 0x21, while the second must stay zero. With two, the second gets 0x1B.
    for (uint32_t n = 0; n < 2; ++n) {
      const uint32_t released = kListed + 192 * n;
      EXPECT_EQ(U8(released + 0x00), n < listed ? 1 : 0);
      EXPECT_EQ(U8(released + 0x21), n < listed ? 0x1A + n : 0);
    }
    ExpectOnlyWrote(before, {{kObject, 192}, {kListed, 2 * 192}, {guest::kArcRegisterBlock, 84}});
  }
}

TEST_F(StagePropsCentreSpriteTest, TheSpritePlaysOnAlternateStepsAndMovesOnAtItsLastFrame) {
  // Enters the playing phase directly, without the 43 waiting steps.
  PutU8(kObject + 0x02, 2);
  arc().SetDB(7, 3);
  std::vector<bool> drawn;
  for (uint8_t counter = 0; counter < 8 && U8(kObject + 0x02) == 2; ++counter) {
    PutU8(kRam + 0x1C, counter);
    const auto d7 = arc().DB(7);
    RunRoot(addr::CurObj_DispatchByte2_4094);
    // Puts D7 back to 3, so that the parity changes with the step counter alone.
    arc().SetDB(7, d7);
    drawn.push_back(!CallsTo(addr::CurObj_DispatchByte22).empty());
  }
  // 0 XOR 3 is odd: drawn; 1 XOR 3 even: skipped. The step entering the third frame still draws.
  EXPECT_EQ(drawn, (std::vector<bool>{true, false, true, false, true}));
  EXPECT_EQ(U8(kObject + 0x02), 4);
  // Five steps ran but the animation moved three times: a skipped step holds the frame as well as
  // the drawing.
  EXPECT_EQ(frames_, 3u);
}

TEST_F(StagePropsCentreSpriteTest, TheDelayedAnimationWaitsItsVariantsDelayThenPlaysItsEntryOnce) {
  const struct {
    uint8_t variant;
    uint32_t wait_steps;
  } cases[] = {{0, 3}, {1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.variant));
    PutBytes(kObject, std::vector<uint8_t>(192, 0));
    PutU8(kObject + 0x21, c.variant);
    frames_ = 0;
    // This step loads the delay and moves to sub-state 2; the count of waiting steps starts after
    // it.
    RunRoot(addr::CurObj_DispatchByte2_40A4);
    EXPECT_EQ(U8(kObject + 0x03), 2);
    uint32_t steps = 0;
    while (U8(kObject + 0x02) == 0 && steps < 10) {
      RunRoot(addr::CurObj_DispatchByte2_40A4);
      ++steps;
    }
    EXPECT_EQ(steps, c.wait_steps);
    // The recorded calls are those of the latest root run, here the step whose countdown ran out.
    const auto starts = CallsTo(addr::CurObj_StartAnimationFromListEx);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].a[0], kDelayedList);
    EXPECT_EQ(starts[0].d[0] & 0xFF, c.variant);
    // The starting step does not step the animation, so three more runs reach `last_` = 3.
    for (int step = 0; step < 3; ++step) RunRoot(addr::CurObj_DispatchByte2_40A4);
    EXPECT_EQ(U8(kObject + 0x02), 4);
    EXPECT_EQ(frames_, 3u);
    // The step that enters the last frame makes no display call here, unlike the centre sprite's.
    EXPECT_TRUE(CallsTo(addr::CurObj_DispatchByte22).empty());
  }
}

// The variant is not checked against the table: variant 2 reads the word at 0x83A34080 + 2 * 2 =
// 0x83A34084, which is the high half of the jump table entry laid there by SetUp.
TEST_F(StagePropsCentreSpriteTest, AVariantPastTheDelayTableReadsTheNextDatum) {
  PutU8(kObject + 0x21, 2);
  PutU16(kObject + 0x1A, 7);
  PutU16(0x83A34084u, 0x5555);  // the next datum
  Call(addr::VariantDelayAnim_SetDelay);
  EXPECT_EQ(U16(kObject + 0x1A), 0x5555);
  EXPECT_EQ(U8(kObject + 0x03), 2);
}

}  // namespace
