// The breakable stage object: its half of the stage, the hit, the pause and the burst of debris.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/arcade/effect_objects_module_fixture.h"

namespace effect_objects_stage_breakable_test {

using namespace effect_objects_module_fixture;

// Drives a breakable object's routines one at a time on a single object slot, with pool
// allocations and random bytes fed from lists. The byte at +0x03 carries the object from waiting
// (0) through the countdown (2) to broken (4), and +0x47 holds the countdown between the hit and
// the burst. A separate word for each half of the stage records the break. Each test sets the
// bytes its routine starts from, so none depends on another having run.
constexpr uint32_t kObject = kWorkRam + 0x1900 + 3 * 192;
// kBreakState is the first of two adjacent words, indexed by half: 0 at +0, 1 at +4.
constexpr uint32_t kBreakState = 0x83E384D0u, kIntact = 0x83B573C4u, kBroken = 0x83B573C8u, kBoxes = 0x83B573D0u;
constexpr uint32_t kDebrisKinds = 0x83A34CD0u, kSubStates = 0x83A34CE0u;
constexpr uint32_t Debris(uint32_t k) { return kWorkRam + 0x2500 + 192 * k; }

class BreakableTest : public ModuleTest {
 protected:
  void SetUp() override {
    ModuleTest::SetUp();
    PutU32(kIntact, 0x4B400000u);
    PutU32(kBroken, 0x4B400018u);
    PutU32(kBoxes, 0x4C400000u);
    // Distinct entries let a debris object's +0x21 reveal which index was drawn.
    for (uint32_t i = 0; i < 16; ++i) PutU8(kDebrisKinds + i, uint8_t(0x40 + i));
    PutU16(kObject + 0x06, 0x1234);
    PutU16(kObject + 0x0C, 100);
  }
};

TEST_F(BreakableTest, InitClearsItsHalfAndShowsTheIntactPicture) {
  // x = 640 still belongs to half 0 and 641 to half 1; -5 shows that the word is compared as
  // signed, since 0xFFFB unsigned would land in half 1.
  for (const auto& [x, half] : std::vector<std::pair<int16_t, uint32_t>>{{640, 0}, {641, 1}, {-5, 0}}) {
    SCOPED_TRACE(x);
    PutU32(kBreakState, 7);
    PutU32(kBreakState + 4, 7);
    PutU8(kObject + 0x02, 0);
    PutU16(kObject + 0x08, uint16_t(x));
    PutU8(kObject + 0x11, 1);
    PutU16(kObject + 0x2C, 0xFFFF);
    RunAt(ga::Breakable_Init, kObject);
    EXPECT_EQ(U32(kBreakState + 4 * half), 0u);
    EXPECT_EQ(U32(kBreakState + 4 * (1 - half)), 7u);
    EXPECT_EQ(U8(kObject + 0x02), 2u);
    EXPECT_EQ(U8(kObject + 0x12), 1u);
    EXPECT_EQ(U16(kObject + 0x2C), 0u);
    EXPECT_EQ(U32(kObject + 0x34), 0x4C400000u);
    EXPECT_EQ(CallTargets(), std::vector<uint32_t>{ga::CurObj_StartFrame});
    EXPECT_EQ(Calls()[0].a[0], 0x4B400000u);
  }
}

TEST_F(BreakableTest, TheHitMarksItsHalfBroken) {
  PutU16(kObject + 0x08, 700);
  RunAt(ga::Breakable_WaitForHit, kObject);
  EXPECT_EQ(U8(kObject + 0x03), 0u);
  EXPECT_EQ(U32(kBreakState + 4), 0u);
  // The stub plays the hit: a result word of -1 at +0x2C, which the first call did not find, moves
  // the sub-state on.
  Stub(ga::CurObj_TypeRoutine47, [this](vela::PPCContext&, uint8_t*) {
    PutU16(kObject + 0x2C, 0xFFFF);
    PutU8(kObject + 0x47, 6);
  });
  RunAt(ga::Breakable_WaitForHit, kObject);
  EXPECT_EQ(U8(kObject + 0x03), 2u);
  EXPECT_EQ(U32(kBreakState + 4), 1u);
  EXPECT_EQ(U32(kBreakState), 0u);
}

TEST_F(BreakableTest, TheBurstComesInTheSeventhCallWithTwentyDebris) {
  for (uint32_t k = 0; k < 25; ++k) pool60_.push_back(Debris(k));
  for (uint32_t k = 0; k < 20; ++k) random_.push_back(uint8_t(0x30 + k));
  PutU8(kObject + 0x03, 2);
  PutU8(kObject + 0x47, 6);
  PutU16(kObject + 0x08, 300);
  // Six calls take +0x47 from 6 to 0 without leaving sub-state 2; only a call that finds 0 already
  // there bursts.
  for (int i = 0; i < 6; ++i) {
    RunAt(ga::Breakable_Shatter, kObject);
    EXPECT_TRUE(Calls().empty());
  }
  EXPECT_EQ(U8(kObject + 0x47), 0u);
  EXPECT_EQ(U8(kObject + 0x03), 2u);
  RunAt(ga::Breakable_Shatter, kObject);
  EXPECT_EQ(U8(kObject + 0x03), 4u);
  EXPECT_EQ(pool60_.size(), 5u);
  for (uint32_t k = 0; k < 20; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(U8(Debris(k) + 0x00), 1u);
    EXPECT_EQ(U8(Debris(k) + 0x20), 0x1Cu);
    // Only the low four bits of the random byte pick the kind: k = 17 gives 0x41, so index 1 and
    // kind 0x41.
    EXPECT_EQ(U8(Debris(k) + 0x21), 0x40u + ((0x30 + k) & 0x0F));
    EXPECT_EQ(U16(Debris(k) + 0x06), 0x1234u);
    EXPECT_EQ(U16(Debris(k) + 0x08), 300u);
    // Debris starts 45 below the object's +0x0C value in number terms: 100 + 45.
    EXPECT_EQ(U16(Debris(k) + 0x0C), 145u);
  }
  EXPECT_EQ(CallTargets().back(), ga::CurObj_StartFrame);
  EXPECT_EQ(Calls().back().a[0], 0x4B400018u);
}

TEST_F(BreakableTest, AnEmptyPoolStillShowsTheBrokenPicture) {
  // One slot only: the second allocation fails and ends the loop before another random byte is
  // drawn.
  pool60_ = {Debris(0)};
  PutU8(kObject + 0x03, 2);
  RunAt(ga::Breakable_Shatter, kObject);
  EXPECT_EQ(CallTargets(), (std::vector<uint32_t>{ga::Obj_Alloc, ga::Arcade_RandomByte, ga::Obj_Alloc, ga::CurObj_StartFrame}));
  EXPECT_EQ(U8(kObject + 0x03), 4u);
}

TEST_F(BreakableTest, RunDispatchesItsSubStateThenDraws) {
  for (uint32_t k = 0; k < 3; ++k) {
    PutU32(kSubStates + 4 * k, 0x82620000u + 0x10 * k);
    Stub(0x82620000u + 0x10 * k);
  }
  PutU8(kObject + 0x03, 4);
  arc().SetDL(0, 0);
  RunAt(ga::Breakable_Run, kObject);
  // Sub-states advance in twos, so byte 4 selects table entry 2, at 0x82620020.
  EXPECT_EQ(CallTargets(), (std::vector<uint32_t>{0x82620020u, ga::CurObj_CullAndDispatch}));
}

}  // namespace effect_objects_stage_breakable_test
