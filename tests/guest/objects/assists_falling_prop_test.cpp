// The falling prop run whole through its dispatcher on synthetic routine tables and a stand-in for the
// motion step: it hangs until released, drops with its drift, bounces on the floor line, pauses, lands and
// frees its slot.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/assists_fixture.h"

namespace {

namespace addr = guest::addr;
using assists_test::kObject;
using assists_test::kWorkRam;

constexpr uint32_t kStateTable = 0x83A335C8u, kSubStateTable = 0x83A335D8u;
constexpr uint32_t kPaletteRegion = 0x40100000u, kPalette = 0x40110000u, kFrame = 0x40120000u;

class AssistsFallingPropTest : public assists_test::AssistsTest {
 protected:
  void SetUp() override {
    AssistsTest::SetUp();
    PutWords(kStateTable, {addr::FallingProp_Init, addr::FallingProp_Run});
    PutWords(kSubStateTable, {addr::FallingProp_AwaitRelease, addr::FallingProp_Fall, addr::FallingProp_PauseAndLand,
                              addr::FallingProp_End});
    PutU32(0x83E09CE8u, kPaletteRegion);
    PutU32(0x83B48B38u, kPalette);
    PutU32(0x83C19CBCu, kFrame);
    PutU16(kWorkRam + 0x4CC, 0x700);
    // The motion step: velocity minus acceleration, then the 16.16 position plus velocity x 256.
    Stub(addr::CurObj_AccelerateAndMove, [this](vela::PPCContext&, uint8_t*) {
      for (uint32_t axis : {0u, 2u}) {
        const uint16_t v = uint16_t(U16(kObject + 0x3C + axis) - U16(kObject + 0x40 + axis));
        PutU16(kObject + 0x3C + axis, v);
        PutU32(kObject + 0x08 + 2 * axis, U32(kObject + 0x08 + 2 * axis) + uint32_t(int32_t(int16_t(v)) * 256));
      }
    });
    Stub(addr::Obj_FreeToList6D8, [this](vela::PPCContext&, uint8_t*) { PutU8(kObject + 0x00, 0); });
    Stub(addr::Palette_MergeIntoA1KeepBit15, [this](vela::PPCContext&, uint8_t*) {
      merged_ = {arc().A(0), arc().A(1)};
    });
    StubAll({addr::CurObj_StartFrame, addr::CurObj_StepAnimation, addr::CurObj_CullWideAndDispatch,
             addr::AnimationStep_Call, addr::Obj_ClearRefsInSlots2C4});
  }
  void Step() { Call(addr::CurObj_DispatchByte2_35C8); }
  int Count(uint32_t routine) const {
    int n = 0;
    for (uint32_t c : Called()) n += c == routine;
    return n;
  }
  std::pair<uint32_t, uint32_t> merged_;
};

TEST_F(AssistsFallingPropTest, APropRunsFromItsReleaseToTheFreedSlot) {
  const struct {
    uint8_t facing;
    int16_t drop_drift, bounce_drift;
  } cases[] = {{0, -0x180, -0x200}, {1, 0x180, 0x200}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.facing));
    PutU8(kObject + 0x00, 1);
    PutU8(kObject + 0x02, 0);
    PutU8(kObject + 0x03, 0);
    PutU8(kObject + 0x12, c.facing);
    PutU8(kObject + 0x80, 0);
    PutU8(kObject + 0x90, 7);
    PutU8(kObject + 0x10, 3);
    PutU32(kObject + 0x08, 0x01000000u);
    PutU32(kObject + 0x0C, 0x00F00000u);  // y = 240
    Step();
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Palette_MergeIntoA1KeepBit15, addr::CurObj_StartFrame}));
    EXPECT_EQ(merged_, std::make_pair(kPalette, kPaletteRegion + 0x3C0));
    EXPECT_EQ(Field8(0x02), 2);
    EXPECT_EQ(Field8(0x10), 0);
    EXPECT_EQ(Field8(0x90), 0);

    // Hangs, drawn, until released.
    for (int step = 0; step < 5; ++step) {
      PutU8(kObject + 0x01, 1);
      Step();
      EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_CullWideAndDispatch});
      EXPECT_EQ(Field8(0x01), 0);
      EXPECT_EQ(Field16(0x0C), 240);
    }
    PutU8(kObject + 0x80, 1);
    Step();
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::CurObj_CullWideAndDispatch}));
    EXPECT_EQ(int16_t(Field16(0x3C)), c.drop_drift);
    EXPECT_EQ(Field16(0x42), 0x48);

    // Drops to the floor line and bounces.
    int steps = 0;
    while (Field8(0x03) == 2 && steps < 200) {
      Step();
      ++steps;
    }
    ASSERT_EQ(Field8(0x03), 4);
    EXPECT_EQ(Field8(0x90), 1);
    EXPECT_EQ(int16_t(Field16(0x3C)), c.bounce_drift);
    EXPECT_GE(Field16(0x0C), 36);  // the bounce step already lifts it

    // Ten steps without moving or animating, still drawn.
    const uint32_t x = U32(kObject + 0x08), y = U32(kObject + 0x0C);
    for (int step = 0; step < 10; ++step) {
      Step();
      EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_CullWideAndDispatch});
    }
    EXPECT_EQ(U32(kObject + 0x08), x);
    EXPECT_EQ(U32(kObject + 0x0C), y);

    // Falls back to the floor, one animation step, then the removal frees the slot.
    steps = 0;
    while (Field8(0x03) == 4 && steps < 200) {
      Step();
      ++steps;
    }
    ASSERT_EQ(Field8(0x03), 6);
    EXPECT_EQ(Count(addr::AnimationStep_Call), 1);
    EXPECT_EQ(Field16(0x0C), 36);
    Step();
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Obj_ClearRefsInSlots2C4, addr::Obj_FreeToList6D8,
                                               addr::CurObj_CullWideAndDispatch}));
    EXPECT_EQ(Field8(0x00), 0);
  }
}

TEST_F(AssistsFallingPropTest, APropReleasedBelowTheFloorLineBouncesOnItsFirstFallStep) {
  const struct {
    uint16_t y;
    bool bounces;
  } cases[] = {{35, true}, {0, true}, {36, false}, {100, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.y);
    PutU8(kObject + 0x03, 2);
    PutU16(kObject + 0x0C, c.y);
    PutU32(kObject + 0x3C, 0);
    PutU32(kObject + 0x40, 0);
    Call(addr::FallingProp_Fall);
    EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_AccelerateAndMove});
    EXPECT_EQ(Field8(0x03), c.bounces ? 4 : 2);
    if (c.bounces) {
      EXPECT_EQ(Field8(0x1A), 10);
      EXPECT_EQ(Field16(0x3E), 0x200);
      EXPECT_EQ(Field16(0x0C), 36 + 2);  // placed on the line, then lifted by the bounce speed
    }
  }
}

}  // namespace
