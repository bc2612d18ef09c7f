// The slow-motion trigger: it waits on its linked player unless told not to, sets the half or the third
// speed by variant, and is cancelled by the freeze byte; each end frees the slot.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/fighter_effects_fixture.h"

namespace {

using namespace pugil::testing::fighter_effects;
namespace addr = guest::addr;

// Runs the trigger once per row, or frame by frame, and checks the speed bytes in work RAM and
// whether the slot was freed. The cancel byte is tested first, then the busy byte +0x47 of the
// player linked at +0x28, unless +0x46 says not to wait. Only a trigger that passes both writes
// the length, frame counter and divider.
constexpr uint32_t kLength = kWorkRam + 0x3A4, kFrameCounter = kWorkRam + 0x3C1, kDivider = kWorkRam + 0x3C2;
constexpr uint32_t kCancel = kWorkRam + 0x496, kSlowMotion = kWorkRam + 0x59D;

class SlowMotionTest : public FighterEffectsTest {};

TEST_F(SlowMotionTest, TheTriggerFiresOnceItsPlayerIsFree) {
  // Variant 0 gives length 60 and divider 2; variants 1 and 5 both give 180 and 3. A cancelled row
  // frees the slot even while the player is busy, and clears kSlowMotion.
  const struct {
    uint8_t cancel, no_wait, busy, variant;
    bool freed;
    uint8_t length, divider, slow_motion;
  } cases[] = {
      {0, 0, 0, 0, true, 60, 2, 1},  {0, 0, 0, 1, true, 180, 3, 1}, {0, 0, 1, 0, false, 9, 9, 1},
      {0, 1, 1, 0, true, 60, 2, 1},  {0, 1, 1, 5, true, 180, 3, 1},  // no wait, whatever the link holds
      {1, 0, 1, 1, true, 9, 9, 0},   {1, 1, 0, 0, true, 9, 9, 0},     // cancelled: nothing fires
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "cancel " << int(c.cancel) << " no wait " << int(c.no_wait) << " busy "
                                    << int(c.busy) << " variant " << int(c.variant));
    LeftByPreviousUser();
    PutU8(kObject + 0x00, 1);
    PutU8(kObject + 0x20, 0x38);
    PutU8(kObject + 0x21, c.variant);
    PutU8(kObject + 0x46, c.no_wait);
    // The link is the low word of the player's address. With no_wait it is 0x4444, which must not
    // matter.
    PutU16(kObject + 0x28, c.no_wait ? 0x4444 : uint16_t(kPlayer));
    PutU8(kPlayer + 0x47, c.busy);
    PutU8(kCancel, c.cancel);
    PutU8(kSlowMotion, 1);
    // 9 is a value neither variant writes, so a byte still at 9 was left alone.
    for (const uint32_t b : {kLength, kFrameCounter, kDivider}) PutU8(b, 9);
    const auto before = Snapshot();
    RunObject(addr::SlowMotionTrigger_Run);
    EXPECT_EQ(CallsTo(addr::Obj_Free).size(), c.freed ? 1u : 0u);
    EXPECT_EQ(U8(kLength), c.length);
    EXPECT_EQ(U8(kFrameCounter), c.divider);
    EXPECT_EQ(U8(kDivider), c.divider);
    EXPECT_EQ(U8(kSlowMotion), c.slow_motion);
    EXPECT_EQ(arc().FA(), 0);
    if (!c.cancel && !c.no_wait) EXPECT_EQ(arc().A(4), kPlayer);
    // The two bytes from kFrameCounter include kDivider. The object is not listed, so the trigger
    // must leave its own slot unchanged.
    ExpectOnlyWrote(before, {{kLength, 1}, {kFrameCounter, 2}, {kSlowMotion, 1},
                             {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

TEST_F(SlowMotionTest, AWaitingTriggerFiresInTheFirstFreeFrame) {
  LeftByPreviousUser();
  // +0x46 and +0x21 are not set here; the wait and the length of 60 depend on both being 0.
  PutU16(kObject + 0x28, uint16_t(kPlayer));
  PutU8(kPlayer + 0x47, 1);
  for (int frame = 0; frame < 5; ++frame) RunObject(addr::SlowMotionTrigger_Run);
  EXPECT_TRUE(CallsTo(addr::Obj_Free).empty());
  PutU8(kPlayer + 0x47, 0);
  RunObject(addr::SlowMotionTrigger_Run);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Obj_Free});
  EXPECT_EQ(U8(kLength), 60u);
}

}  // namespace
