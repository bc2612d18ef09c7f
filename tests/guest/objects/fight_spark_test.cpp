// The spark (type 0x50): its spawn on one step in four, its place from the owner's image word, its random
// jitter and animation, its run to the last frame; and the plane animation that plays each frame twice.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/fight_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::objects_fight::FightObjectsTest;
using pugil::testing::objects_fight::kObject;
using pugil::testing::objects_fight::kPlayer1;
using pugil::testing::objects_fight::kPlayer2;
using pugil::testing::objects_fight::kWorkRam;
using pugil::testing::objects_fight::Slot;

// The tables adjoin: the 6 rows of kYRows1 end where kYRows0 starts, and those of kXRows1 where
// kXRows0 starts. A row read past the sixth would therefore yield a believable number from the
// neighbouring table.
constexpr uint32_t kXRows0 = 0x83A34464u, kXRows1 = 0x83A34458u, kYRows0 = 0x83A34440u, kYRows1 = 0x83A34434u;
constexpr uint32_t kJitter = 0x83A34414u;
constexpr uint32_t kRising = 0x83B54034u, kFalling = 0x83B54038u, kTwinFrame = 0x83B53808u;

class FightSparkTest : public FightObjectsTest {
 protected:
  void SetUp() override {
    FightObjectsTest::SetUp();
    StubAll({addr::CurObj_StartAnimationFromList, addr::CurObj_StepAnimation, addr::CurObj_CullAndDispatch,
             addr::CurObj_StartFrameEx, addr::CurObj_StepAnimationEx});
    // The values tell table and row apart: 0x13 can only be row 3 of kXRows0, and -0x35 only row 5
    // of kYRows1.
    for (uint32_t n = 0; n < 12; ++n) {
      PutU16(kXRows0 + 2 * n, uint16_t(0x10 + n));
      PutU16(kYRows0 + 2 * n, uint16_t(0x100 + n));
    }
    for (uint32_t n = 0; n < 6; ++n) {
      PutU16(kXRows1 + 2 * n, uint16_t(0x20 + n));
      PutU16(kYRows1 + 2 * n, uint16_t(-0x30 - int(n)));
    }
    // Word i holds i - 8, from -8 to 7.
    for (uint32_t i = 0; i < 16; ++i) PutU16(kJitter + 2 * i, uint16_t(-8 + int(i)));
    PutU32(kRising, 0x83B60000u);
    PutU32(kFalling, 0x83B61000u);
  }
};

TEST_F(FightSparkTest, ASparkComesOnOneStepInFourPerSide) {
  // A spark is due when counter plus side is a multiple of 4: 3 + 1 is, 2 + 1 is not. Fighter 4
  // gives variant 0, while 7 and 0 give variant 1.
  const struct {
    uint8_t counter, side, fighter;
    bool free, made;
    uint8_t variant;
  } cases[] = {
      {0, 0, 4, true, true, 0},  {4, 0, 7, true, true, 1},   {3, 1, 0, true, true, 1},
      {1, 0, 4, true, false, 0}, {2, 1, 4, true, false, 0}, {0, 0, 4, false, false, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "counter " << int(c.counter) << " side " << int(c.side));
    PutU8(kWorkRam + 0x1C, c.counter);
    PutU8(kPlayer2 + 0x381, c.side);
    PutU8(kPlayer2 + 0x39D, c.fighter);
    if (c.free) Free({Slot(0)}); else Free({});
    for (uint32_t i = 0; i < 192; ++i) PutU8(Slot(0) + i, 0);
    const auto before = Snapshot();
    const auto called = RunOn(addr::SpawnObjectType50, kPlayer2);
    // The allocator is asked whenever the step is right, even with no slot free; then nothing is
    // made and the slot's first byte stays 0.
    const bool asked = (c.counter + c.side) % 4 == 0;
    EXPECT_EQ(called, asked ? std::vector<uint32_t>{addr::Obj_Alloc} : std::vector<uint32_t>{});
    EXPECT_EQ(U8(Slot(0)), c.made ? 1u : 0u);
    if (c.made) {
      EXPECT_EQ(U8(Slot(0) + 0x20), 0x50u);
      EXPECT_EQ(U8(Slot(0) + 0x21), c.variant);
      // The owner link is the low word of player 2's address, the object this routine runs on.
      EXPECT_EQ(U16(Slot(0) + 0x28), 0x0B00u);
      EXPECT_EQ(arc().A(4), Slot(0));
    }
    ExpectOnlyWrote(before, {{Slot(0), 0x30}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

TEST_F(FightSparkTest, TheSetUpPlacesTheSparkFromTheOwnersImageWord) {
  // The image byte without its top bit picks the row. Bits 1 to 4 of the random byte serve twice,
  // as a byte offset into the jitter table and as an addend: 0x1F gives offset 0x1E, word 15, so x
  // gains 30 + 7. The animation entry fits bits 1 and 2: 3 for 0x06 and 0x1F, 0 for 0x01. A
  // negative y velocity takes the kFalling list, 0 the kRising one.
  const struct {
    uint8_t variant, image, facing;
    int16_t y_velocity;
    uint8_t random;
    int16_t x, y;
    uint8_t routine;
    uint32_t list;
    uint8_t entry;
  } cases[] = {
      // Row 3 of the variant 0 tables; jitter index 0x06: 6 + (-8 + 3).
      {0, 0x03, 0, 0, 0x06, 1000 + 0x13 + 1, 500 + 0x103, 2, 0x83B60000u, 3},
      {0, 0x03, 1, 0, 0x06, 1000 - 0x13 + 1, 500 + 0x103, 2, 0x83B60000u, 3},  // only the row's x mirrored
      {1, 0x85, 0, -1, 0x1F, 1000 + 0x25 + 0x1E + 7, 500 - 0x35, 2, 0x83B61000u, 3},
      {1, 0x80, 0, 0, 0x01, 1000 + 0x20 - 8, 500 - 0x30, 2, 0x83B60000u, 0},  // the last-frame mark alone: row 0
      {1, 0x07, 0, 0, 0x00, 1000 - 8, 500, 2, 0x83B60000u, 0},  // past the 6 rows: no row offset
      {0, 0x00, 0, 0, 0x00, 1000, 500, 4, 0, 0},                // no high byte: straight to routine 4
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "variant " << int(c.variant) << " image " << int(c.image));
    for (uint32_t i = 0; i < 192; ++i) PutU8(kObject + i, 0);
    PutU8(kObject + 0x21, c.variant);
    // Links the spark to player 1, whose position, image, facing and velocity are filled in next.
    PutU16(kObject + 0x28, 0x0700);
    PutU16(kPlayer1 + 0x08, 1000);
    PutU16(kPlayer1 + 0x0C, 500);
    PutU8(kPlayer1 + 0x14, c.image);
    PutU8(kPlayer1 + 0x12, c.facing);
    PutU16(kPlayer1 + 0x3E, uint16_t(c.y_velocity));
    Random({c.random});
    const auto before = Snapshot();
    const auto called = RunOn(addr::ObjType50_Init);
    EXPECT_EQ(U8(kObject + 0x02), c.routine);
    EXPECT_EQ(int16_t(U16(kObject + 0x08)), c.x);
    EXPECT_EQ(int16_t(U16(kObject + 0x0C)), c.y);
    // A zero list marks the case with an empty image byte: the owner's position is still copied,
    // but no random byte is drawn and no animation started.
    if (c.list == 0) {
      EXPECT_TRUE(called.empty());
    } else {
      ASSERT_EQ(called, (std::vector<uint32_t>{addr::Arcade_RandomByte, addr::CurObj_StartAnimationFromList}));
      EXPECT_EQ(Calls()[1].a[0], c.list);
      EXPECT_EQ(Calls()[1].d[0] & 0xFF, c.entry);
    }
    // The set-up stays within the object's first 16 bytes, so the variant and the owner link
    // survive it.
    ExpectOnlyWrote(before, {{kObject, 0x10}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

TEST_F(FightSparkTest, TheSparkRunsToItsLastFrameAndIsDrawnOnAlternateSteps) {
  // The spark is drawn when counter plus slot is even: 4 + 2 is, 4 + 3 is not, and 0xFF + 1 is.
  // Sparks in neighbouring slots thus show on opposite steps.
  const struct {
    uint8_t image, counter, slot;
    std::vector<uint32_t> called;
    uint8_t routine;
  } cases[] = {
      {0x12, 4, 2, {addr::CurObj_StepAnimation, addr::CurObj_CullAndDispatch}, 2},
      {0x12, 4, 3, {addr::CurObj_StepAnimation}, 2},
      {0x12, 0xFF, 1, {addr::CurObj_StepAnimation, addr::CurObj_CullAndDispatch}, 2},
      {0x92, 4, 2, {addr::CurObj_StepAnimation}, 4},  // the last frame: no display
  };
  for (const auto& c : cases) {
    PutU8(kObject + 0x02, 2);
    // The stubbed animation step leaves the image byte alone, so this is what the routine sees
    // after stepping. The top bit in 0x92 marks the last frame, which moves the spark to routine
    // 4.
    PutU8(kObject + 0x14, c.image);
    PutU8(kWorkRam + 0x1C, c.counter);
    const auto before = Snapshot();
    EXPECT_EQ(RunOn(addr::ObjType50_Run, kObject, c.slot), c.called);
    EXPECT_EQ(U8(kObject + 0x02), c.routine);
    ExpectOnlyWrote(before, {{kObject + 0x02, 1}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

TEST_F(FightSparkTest, ThePlaneTwinStartsAndStepsOneFrameAtBothHeights) {
  PutU32(kTwinFrame, 0x83B62000u);
  PutU16(kObject + 0x0C, 0x40);
  std::vector<uint16_t> heights;
  // Records y at the moment of each call, because the first pass's height, 0x100 further down, is
  // gone once the routine returns.
  Stub(addr::CurObj_StartFrameEx, [&](vela::PPCContext&, uint8_t*) {
    heights.push_back(U16(kObject + 0x0C));
    EXPECT_EQ(arc().A(0), 0x83B62000u);
  });
  RunOn(addr::PlaneTwinAnim_Start);
  EXPECT_EQ(heights, (std::vector<uint16_t>{0x140, 0x40}));
  EXPECT_EQ(U8(kObject + 0x02), 2u);
  EXPECT_EQ(U8(kObject + 0x25), 2u);
  EXPECT_EQ(U8(kObject + 0x10), 2u);

  // Each pass moves the frame on; the second starts from the frame fields the first began with.
  heights.clear();
  std::vector<uint32_t> frames;
  // Stands in for a real step by changing the three frame fields. Were they not put back between
  // the passes, the second would start at 0x83B62008 and the two heights would show different
  // frames.
  Stub(addr::CurObj_StepAnimationEx, [&](vela::PPCContext&, uint8_t*) {
    heights.push_back(U16(kObject + 0x0C));
    frames.push_back(U32(kObject + 0x1C));
    PutU32(kObject + 0x1C, U32(kObject + 0x1C) + 8);
    PutU16(kObject + 0x18, 9);
    PutU16(kObject + 0x14, 0x77);
  });
  PutU32(kObject + 0x1C, 0x83B62000u);
  PutU16(kObject + 0x18, 1);
  PutU16(kObject + 0x14, 0x11);
  RunOn(addr::PlaneTwinAnim_Step);
  EXPECT_EQ(heights, (std::vector<uint16_t>{0x140, 0x40}));
  EXPECT_EQ(frames, (std::vector<uint32_t>{0x83B62000u, 0x83B62000u}));
  EXPECT_EQ(U16(kObject + 0x0C), 0x40u);
  // The fields are kept in the object itself for the second pass: the frame pointer at +0x80, the
  // word from +0x18 at +0x84 and the one from +0x14 at +0x86.
  EXPECT_EQ(U32(kObject + 0x80), 0x83B62000u);
  EXPECT_EQ(U16(kObject + 0x84), 1u);
  EXPECT_EQ(U16(kObject + 0x86), 0x11u);

  const auto before = Snapshot();
  EXPECT_TRUE(RunOn(addr::PlaneTwinAnim_Idle).empty());
  ExpectOnlyWrote(before, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
}

}  // namespace
