// The slide-in sprites on a synthetic work RAM: their set-ups, the shrinking fall that stops them, and the
// second type's hold, frame swap and sound.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "tests/guest/objects/stage_props_fixture.h"

namespace {

namespace addr = guest::addr;
using stage_props_test::kObject;

// Calls the routines of both sprites directly, with each test laying the object state its routine
// expects. Height at 0x0C and speed at 0x30 are 32-bit values with the whole part in the upper
// word, so a set-up leaves the sprite at -256 with a speed of 4. Byte 0x02 marks the set-up as
// done, and byte 0x03 leaves 0 once the fall has stopped. For the second sprite the same stop
// loads the count at 0x1A that its hold then runs down.
constexpr uint32_t kList = 0x40050000u, kFirstFrame = 0x40051000u, kSecondFrame = 0x40051020u;

class StagePropsSlideInTest : public stage_props_test::StagePropsTest {
 protected:
  void SetUp() override {
    StagePropsTest::SetUp();
    PutU32(0x83B565CCu, kList);
    PutU32(0x83B56610u, kFirstFrame);
    PutU32(0x83B56614u, kSecondFrame);
    for (uint32_t r : {addr::CurObj_StartAnimationFromList, addr::CurObj_StartFrame, addr::CurObj_StepAnimation,
                       addr::CurObj_DispatchByte22, addr::SaveArcadeRegisters, addr::RestoreArcadeRegisters,
                       addr::SoundCmd_Request}) {
      Stub(r);
    }
    // An odd-looking result in r3 lets the last test trace the pan into r5 of the sound request.
    Stub(addr::SoundCmd_ObjectPan, [](vela::PPCContext& ctx, uint8_t*) { ctx.r3.u64 = 0xFFF3; });
  }
};

TEST_F(StagePropsSlideInTest, EachSetUpPlacesTheSpriteAboveTheScreen) {
  for (bool second : {false, true}) {
    SCOPED_TRACE(second);
    PutBytes(kObject, std::vector<uint8_t>(192, 0));
    // Marks the fraction word below the height, which the set-up has to leave as it was.
    PutU16(kObject + 0x0E, 0x1234);
    const auto before = Snapshot();
    Call(second ? addr::SlideInSprite2_Init : addr::SlideInSprite1_Init);
    EXPECT_EQ(U8(kObject + 0x02), 2);
    EXPECT_EQ(U8(kObject + 0x25), 0xFF);
    EXPECT_EQ(U8(kObject + 0x10), second ? 4 : 6);
    EXPECT_EQ(U8(kObject + 0x13), 1);
    EXPECT_EQ(U16(kObject + 0x16), second ? 10 : 9);
    EXPECT_EQ(U16(kObject + 0x08), 192);
    EXPECT_EQ(U32(kObject + 0x0C), 0xFF001234u);  // only the whole word is set
    EXPECT_EQ(U32(kObject + 0x30), 0x00040000u);
    if (second) {
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StartFrame, addr::CurObj_DispatchByte22}));
      EXPECT_EQ(CallsTo(addr::CurObj_StartFrame)[0].a[0], kFirstFrame);
    } else {
      EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StartAnimationFromList});
      EXPECT_EQ(CallsTo(addr::CurObj_StartAnimationFromList)[0].a[0], kList);
    }
    ExpectOnlyObjectWrote(before);
  }
}

TEST_F(StagePropsSlideInTest, TheFallShrinksUntilTheSpeedWouldTurnNegative) {
  const struct {
    uint32_t rise;
    uint32_t moving_steps;
    uint16_t stop_y;
  } cases[] = {{addr::SlideInSprite1_Rise, 128, 0xFFFE}, {addr::SlideInSprite2_Rise, 136, 15}};
  // The last call moves nothing: it finds that the speed would go below zero, clears it and
  // changes byte 0x03, hence one step more than moving_steps. The stop at 0xFFFE is -2, 254 below
  // the start at -256, and the second sprite stops at 15, having come 271.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.moving_steps);
    PutBytes(kObject, std::vector<uint8_t>(192, 0));
    PutU32(kObject + 0x0C, 0xFF000000u);
    PutU32(kObject + 0x30, 0x00040000u);
    uint32_t steps = 0;
    // The bound of 300 keeps a fall that fails to stop from hanging the test.
    while (U8(kObject + 0x03) == 0 && steps < 300) {
      Call(c.rise);
      ++steps;
      EXPECT_EQ(CallsTo(addr::CurObj_DispatchByte22).size(), 1u);
    }
    EXPECT_EQ(steps, c.moving_steps + 1);
    EXPECT_EQ(U16(kObject + 0x0C), c.stop_y);
    EXPECT_EQ(U32(kObject + 0x30), 0u);
    EXPECT_EQ(U16(kObject + 0x1A), c.rise == addr::SlideInSprite2_Rise ? 64 : 0);
  }
}

TEST_F(StagePropsSlideInTest, TheSecondSpriteHoldsSixtyFourStepsThenSwapsItsFrameWithASound) {
  PutU8(kObject + 0x03, 2);
  PutU16(kObject + 0x1A, 64);
  // Calls 1 to 63 animate and display; the 64th brings the count to 0 and starts the new frame in
  // place of the animation step.
  for (int call = 1; call < 64; ++call) {
    Call(addr::SlideInSprite2_HoldThenSwap);
    ASSERT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::CurObj_DispatchByte22})) << call;
  }
  Call(addr::SlideInSprite2_HoldThenSwap);
  EXPECT_EQ(U8(kObject + 0x03), 4);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StartFrame, addr::CurObj_DispatchByte22,
                                             addr::SaveArcadeRegisters, addr::SoundCmd_ObjectPan,
                                             addr::SoundCmd_Request, addr::RestoreArcadeRegisters}));
  EXPECT_EQ(CallsTo(addr::CurObj_StartFrame)[0].a[0], kSecondFrame);
  const auto sound = CallsTo(addr::SoundCmd_Request)[0];
  EXPECT_EQ(sound.r3(), 0u);
  EXPECT_EQ(sound.r4(), 155u);
  EXPECT_EQ(sound.r5(), 0xFFF3u);
  EXPECT_EQ(sound.r6(), 0u);
}

}  // namespace
