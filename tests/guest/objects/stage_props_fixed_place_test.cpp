// The fixed-place sprite on a synthetic work RAM: its set-up from its variant's tables on every step, the
// restarted animation, and the off switch that stops its root.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "tests/guest/objects/stage_props_fixture.h"

namespace {

namespace addr = guest::addr;
using stage_props_test::kObject;

// Checks that the sprite takes its place, facing and display word from tables indexed by its
// variant in byte 0x21. The root's normal path starts the animation, places the object and
// displays it, and leaves byte 0x02 at 0, so the next step does the same again. Other tests enter
// the placing routine alone and stop the root through byte 0x46.
constexpr uint32_t kList = 0x40050000u;

class StagePropsFixedPlaceTest : public stage_props_test::StagePropsTest {
 protected:
  void SetUp() override {
    StagePropsTest::SetUp();
    LayJumpTable(0x83A34520u, {addr::FixedPlaceSprite_Run, addr::FixedPlaceSprite_Place});
    PutU32(0x83B54788u, kList);
    // The tables lie end to end: 16 position pairs from 0x83A344B0, 16 display words from
    // 0x83A344F0 and 16 facing bytes from 0x83A34510, which end just before the jump table at
    // 0x83A34520. More than 16 variants would overwrite it.
    for (uint32_t v = 0; v < 16; ++v) {
      PutU16(0x83A344B0u + 4 * v, uint16_t(0x100 + v));
      PutU16(0x83A344B0u + 4 * v + 2, uint16_t(0x200 + v));
      // Every third variant gets a zero display word, to cover the case where byte 0x13 must be 0.
      PutU16(0x83A344F0u + 2 * v, uint16_t(v % 3 == 0 ? 0 : 0x30 + v));
      PutU8(0x83A34510u + v, uint8_t(v & 1));
    }
    Stub(addr::CurObj_DispatchByte22);
    Stub(addr::CurObj_StartAnimationFromList, [this](vela::PPCContext&, uint8_t*) {
      EXPECT_EQ(arc().A(0), kList);
      entries_.push_back(arc().DL(0));
    });
  }
  std::vector<uint32_t> entries_;
};

TEST_F(StagePropsFixedPlaceTest, EachVariantTakesItsPlaceFacingAndDisplayWordAndRestartsItsEntryEveryStep) {
  struct Case {
    uint8_t variant, shown;
  };
  // Variants 0, 6 and 15 divide by 3 and are not shown. Variant 14 is: its word is 0x30 + 14 =
  // 0x3E, and its facing is 14 & 1 = 0.
  for (const Case c : {Case{0, 0}, Case{1, 1}, Case{6, 0}, Case{14, 1}, Case{15, 0}}) {
    SCOPED_TRACE(int(c.variant));
    entries_.clear();
    PutU8(kObject + 0x21, c.variant);
    // Neither 0 nor 1, so the check of byte 0x13 passes only if the routine writes it in both
    // cases.
    PutU8(kObject + 0x13, 0x55);
    const auto before = Snapshot();
    for (int step = 0; step < 3; ++step) {
      RunRoot(addr::FixedPlaceSprite_Root);
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StartAnimationFromList, addr::CurObj_DispatchByte22}));
    }
    EXPECT_EQ(entries_, std::vector<uint32_t>(3, c.variant));
    EXPECT_EQ(U8(kObject + 0x02), 0);
    EXPECT_EQ(U16(kObject + 0x08), 0x100 + c.variant);
    EXPECT_EQ(U16(kObject + 0x0C), 0x200 + c.variant);
    EXPECT_EQ(U8(kObject + 0x12), c.variant & 1);
    EXPECT_EQ(U8(kObject + 0x13), c.shown);
    EXPECT_EQ(U16(kObject + 0x16), c.shown ? 0x30 + c.variant : 0);
    EXPECT_EQ(U8(kObject + 0x25), 0xFF);
    ExpectOnlyObjectWrote(before);
  }
}

TEST_F(StagePropsFixedPlaceTest, TheOffSwitchLeavesTheObjectAsItIsAndUndisplayed) {
  // Stubbed so that the call is recorded; it is the one call the stopped root makes.
  Stub(addr::DebugOutputSink);
  PutU8(kObject + 0x21, 4);
  PutU8(kObject + 0x46, 0x20);
  const auto before = Snapshot();
  RunRoot(addr::FixedPlaceSprite_Root);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::DebugOutputSink});
  ExpectOnlyWrote(before, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
}

TEST_F(StagePropsFixedPlaceTest, TheDebugSinkDoesNothing) {
  const auto before = Snapshot();
  // The installed routine runs here, not a stub, and must leave even the arcade registers as they
  // were.
  Call(addr::DebugOutputSink);
  EXPECT_TRUE(before.Changes().empty());
}

TEST_F(StagePropsFixedPlaceTest, ThePlaceStepAloneIsACompleteDisplayStep) {
  // Byte 0x02 at 2 picks the second jump table entry, so the animation is not restarted.
  PutU8(kObject + 0x02, 2);
  PutU8(kObject + 0x21, 9);
  RunRoot(addr::FixedPlaceSprite_Root);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_DispatchByte22});
  EXPECT_EQ(U16(kObject + 0x08), 0x109);
  EXPECT_EQ(U16(kObject + 0x0C), 0x209);
}

}  // namespace
