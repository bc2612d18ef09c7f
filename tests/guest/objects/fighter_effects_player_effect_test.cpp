// The player-attached effect: the four spawners' fields and registers, the placement at the per-fighter and
// the fixed offsets with the jitter, following the owner, the 30-step life and the blink of two steps in
// three.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/fighter_effects_fixture.h"

namespace {

using namespace pugil::testing::fighter_effects;
namespace addr = guest::addr;

// The names ending in Pointer are guest addresses that hold another guest address, while the other
// three are tables read in place. SetUp therefore writes tables at the latter and aims the
// pointers at synthetic blocks from 0x40200000.
constexpr uint32_t kChances = 0x83A3365Cu, kJitter = 0x83A3367Cu, kFixedOffsets = 0x83A33684u;
constexpr uint32_t kAnimationsPointer = 0x83B4A6E4u, kFighterOffsetsPointer = 0x83B4A6A0u;
constexpr uint32_t kRestartFramePointer = 0x83B4A6FCu;
constexpr uint32_t kAnimations = 0x40200000u, kFighterOffsets = 0x40200100u, kRestartFrame = 0x40200300u;

class PlayerEffectTest : public FighterEffectsTest {
 protected:
  void SetUp() override {
    FighterEffectsTest::SetUp();
    // The chance table repeats 0, 1, 2, 3 over 32 entries, so an expected chance can be read off
    // the random byte: 0x25 drops its 0x20 bit, lands on index 5 and gives 5 % 4 = 1.
    for (uint32_t i = 0; i < 32; ++i) PutU8(kChances + i, uint8_t(i % 4));
    PutBytes(kJitter, {0, 1, 2, 3, 0xFC, 0xFD, 0xFE, 0xFF});  // 0, 1, 2, 3, -4, -3, -2, -1
    // Each long packs a signed x in its high word and a signed y in its low word.
    PutWords(kFixedOffsets, {0x0010FFF8u, 0x00200004u});       // (16, -8) and (32, 4)
    PutU32(kAnimationsPointer, kAnimations);
    PutU32(kRestartFramePointer, kRestartFrame);
    // Fighter 3's pairs lie 0x20 past the block's start: variant 0 (5, 7), variant 6 (-2, 9).
    PutU32(kFighterOffsetsPointer, kFighterOffsets);
    // The block begins with one offset word per fighter, so fighter 3's word is at byte 6. The
    // variant is then added unscaled: variant 6 reads the bytes at 0x20 + 6, which are 0xFE and 9.
    PutU16(kFighterOffsets + 6, 0x20);
    PutBytes(kFighterOffsets + 0x20, {5, 7, 0, 0, 0, 0, 0xFE, 9});
    // The stub replaces just the low byte of D0, so whatever the routine left in the upper bits
    // stays visible to the register checks.
    Stub(addr::Arcade_RandomByte, [this](vela::PPCContext&, uint8_t*) { arc().SetDB(0, random_); });
    // Records the list address from A0 and the entry number from D0's low byte, which is how the
    // set-ups pass their choice of animation.
    Stub(addr::CurObj_StartAnimationFromList, [this](vela::PPCContext&, uint8_t*) {
      started_.push_back({arc().A(0), arc().DB(0)});
    });
    StubAll({addr::CurObj_StepAnimation, addr::CurObj_CullAndDispatch, addr::CurObj_StartFrame});
    // The owner stands at (0x100, 0x40) facing as each case says; it is fighter 3 on side 1, and
    // the expected positions below are sums from these numbers.
    PutU16(kPlayer + 0x08, 0x100);
    PutU16(kPlayer + 0x0C, 0x40);
    PutU8(kPlayer + 0x39D, 3);
    PutU8(kPlayer + 0x381, 1);
  }
  // Fills the record with leftovers first and only then sets the fields a test needs; the other
  // way round would overwrite them. The owner is kept as the low 16 bits of its address, so
  // routines have to rebuild the full address from that word.
  void Owned(uint8_t variant) {
    LeftByPreviousUser();
    PutU8(kObject + 0x21, variant);
    PutU16(kObject + 0x28, uint16_t(kPlayer));
  }
  uint8_t random_ = 0;
  std::vector<std::pair<uint32_t, uint8_t>> started_;
};

// The random-look spawner uses the random byte's lowest bit as the look and returns it in D0: 0x37
// gives 1, 0x36 gives 0. The chance spawner looks up a chance and stores it less one as the look,
// also leaving it in D1, so chance 3 gives 2. Chance 0 makes nothing. The plain spawner writes
// neither look nor side, hence the leftover 0xEE.
TEST_F(PlayerEffectTest, SpawnersMakeTheirVariants) {
  const struct {
    uint32_t spawner;
    uint8_t random;
    bool made;
    uint8_t variant, look, side;
    uint32_t d0;
    uint8_t d1;
  } cases[] = {
      {addr::SpawnObjectType23RandomLook, 0x37, true, 0, 1, 1, 1, 0x55},
      {addr::SpawnObjectType23RandomLook, 0x36, true, 0, 0, 1, 0, 0x55},
      {addr::SpawnObjectType23ByChance, 0x25, true, 2, 0, 1, 1, 0},  // chance 1: look 0
      {addr::SpawnObjectType23ByChance, 0xE7, true, 2, 2, 1, 1, 2},  // index 7: chance 3
      {addr::SpawnObjectType23ByChance, 0x24, false, 0, 0, 0, 4, 0},  // chance 0: nothing, D0.w the index
      {addr::SpawnObjectType23, 0x00, true, 6, 0, 0xEE, 1, 0x55},  // look as `Obj_Free` left it
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.spawner << " random " << int(c.random));
    LeftByPreviousUser();
    random_ = c.random;
    allocations_ = 0;
    arc().SetA(6, kPlayer);
    // D1 starts at 0x55 so that a case expecting 0x55 proves its spawner leaves the register
    // alone.
    arc().SetDL(1, 0x55);
    // Distinct values in D2 to D7 and A1 to A3 reveal a register that is lost as well as two that
    // are swapped.
    for (int d = 2; d <= 7; ++d) arc().SetDL(d, 0x1000u + uint32_t(d));
    for (int a : {1, 2, 3}) arc().SetA(a, 0x2000u + uint32_t(a));
    // Taken after the seeding, so that the write check below counts the routine's own writes and
    // not the test's.
    const auto before = Snapshot();
    Call(c.spawner);
    EXPECT_EQ(allocations_, c.made ? 1 : 0);
    EXPECT_EQ(arc().DL(0), c.d0);
    EXPECT_EQ(arc().DB(1), c.d1);
    for (int d = 2; d <= 7; ++d) EXPECT_EQ(arc().DL(d), 0x1000u + uint32_t(d));
    for (int a : {1, 2, 3}) EXPECT_EQ(arc().A(a), 0x2000u + uint32_t(a));
    EXPECT_EQ(arc().A(6), kPlayer);
    if (!c.made) {
      // A refused chance may change registers but no record, and it must not reach the allocator
      // either.
      ExpectOnlyWrote(before, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
      continue;
    }
    EXPECT_EQ(arc().A(4), kObject);
    EXPECT_EQ(U8(kObject + 0x00), 1u);
    EXPECT_EQ(U8(kObject + 0x20), 0x23u);
    EXPECT_EQ(U8(kObject + 0x21), c.variant);
    EXPECT_EQ(U16(kObject + 0x28), uint16_t(kPlayer));
    EXPECT_EQ(U8(kObject + 0x46), c.look);
    EXPECT_EQ(U8(kObject + 0x93), c.side);
    ExpectOnlyWrote(before, {{kObject, kObjectSize}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

TEST_F(PlayerEffectTest, AnEmptyPoolMakesNothing) {
  pool_empty_ = true;
  random_ = 0x27;  // chance 3
  for (const uint32_t spawner :
       {addr::SpawnObjectType23RandomLook, addr::SpawnObjectType23ByChance, addr::SpawnObjectType23}) {
    SCOPED_TRACE(spawner);
    arc().SetA(6, kPlayer);
    const auto before = Snapshot();
    Call(spawner);
    EXPECT_EQ(arc().DL(0), 0u);
    // The chance is reduced by one only once a record has been obtained: 0x27 reads chance 3, and
    // D1 still holds 3 here, where a successful spawn with the same chance leaves 2.
    if (spawner == addr::SpawnObjectType23ByChance) EXPECT_EQ(arc().DB(1), 3u);
    ExpectOnlyWrote(before, {{guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// The low three bits pick the x step and the next three the y step. 0x2B is 101 011 in binary, so
// x takes entry 3 (+3) and y entry 5 (0xFD, -3). The top two bits do not matter.
TEST_F(PlayerEffectTest, TheJitterTakesBothStepsFromOneRandomByte) {
  const struct {
    uint8_t random;
    int16_t dx, dy;
  } cases[] = {{0x00, 0, 0}, {0x2B, 3, -3}, {0xFF, -1, -1}, {0x0C, -4, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.random));
    random_ = c.random;
    Call(addr::PlayerEffect_RandomJitter);
    // Read as signed words, so a table byte such as 0xFC has to arrive sign-extended as -4 and not
    // as 252.
    EXPECT_EQ(arc().DWs(2), c.dx);
    EXPECT_EQ(arc().DWs(3), c.dy);
  }
}

// Jitter 0x2B: (+3, -3), never mirrored.
TEST_F(PlayerEffectTest, SetUpsPlaceTheEffectByTheOwner) {
  random_ = 0x2B;
  // A facing of 1 negates the table's x but not its y, and the jitter is added afterwards: variant
  // 0 goes to 0x100 - 5 + 3, and variant 6, whose x is -2, to 0x100 + 2 + 3. For the first set-up
  // the animation entry equals variant plus look (6 + 1 = 7); the fixed-offset one starts entry 8.
  const struct {
    uint32_t setup;
    uint8_t variant, look, fighter, facing;
    uint16_t x, y;
    uint32_t list;
    uint8_t entry;
  } cases[] = {
      {addr::PlayerEffect_Init, 0, 1, 3, 0, 0x100 + 5 + 3, 0x40 + 7 - 3, kAnimations, 1},
      {addr::PlayerEffect_Init, 0, 0, 3, 1, 0x100 - 5 + 3, 0x40 + 7 - 3, kAnimations, 0},
      {addr::PlayerEffect_Init, 6, 1, 3, 1, 0x100 + 2 + 3, 0x40 + 9 - 3, kAnimations, 7},
      {addr::PlayerEffect_InitFixedOffset, 0, 0, 3, 0, 0x100 + 16 + 3, 0x40 - 8 - 3, kAnimations, 8},
      {addr::PlayerEffect_InitFixedOffset, 2, 0, 3, 1, 0x100 - 16 + 3, 0x40 - 8 - 3, kAnimations, 8},
      {addr::PlayerEffect_InitFixedOffset, 6, 0, 2, 0, 0x100 + 32 + 3, 0x40 + 4 - 3, kAnimations, 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.setup << " variant " << int(c.variant) << " facing " << int(c.facing));
    Owned(c.variant);
    PutU8(kObject + 0x46, c.look);
    PutU8(kPlayer + 0x39D, c.fighter);
    PutU8(kPlayer + 0x12, c.facing);
    // Emptied for each case because the check below compares the whole list and so also demands
    // exactly one animation start.
    started_.clear();
    const auto before = Snapshot();
    Call(c.setup);
    EXPECT_EQ(U8(kObject + 0x02), 2u);  // state 0 + 2
    EXPECT_EQ(U16(kObject + 0x08), c.x);
    EXPECT_EQ(U16(kObject + 0x0C), c.y);
    EXPECT_EQ(U8(kObject + 0x12), c.facing);
    EXPECT_EQ(U8(kObject + 0x1A), 30u);
    EXPECT_EQ(U8(kObject + 0x10), 0u);
    EXPECT_EQ(started_, (std::vector<std::pair<uint32_t, uint8_t>>{{c.list, c.entry}}));
    // The first set-up stores the owner's position at 0x88 and 0x8A, which the following state
    // needs to measure the owner's movement. The fixed-offset one leaves those words alone and
    // loads the blink counter at 0x92 with 3.
    if (c.setup == addr::PlayerEffect_Init) {
      EXPECT_EQ(U16(kObject + 0x88), 0x100u);
      EXPECT_EQ(U16(kObject + 0x8A), 0x40u);
      EXPECT_EQ(U8(kObject + 0x92), 0xEEu);  // left as the record held it
    } else {
      EXPECT_EQ(U8(kObject + 0x92), 3u);
      EXPECT_EQ(U16(kObject + 0x88), 0xEEEEu);
    }
    ExpectOnlyWrote(before, {{kObject, kObjectSize}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// The jitter is added to the effect's own position, not the owner's: 0x80 + 3 and 0x90 - 3. The
// frame is started directly from the pointer's target, without the animation list.
TEST_F(PlayerEffectTest, FlipAndRestartMirrorsAndStartsTheRestartFrame) {
  random_ = 0x2B;
  Owned(0);
  PutU8(kObject + 0x02, 4);
  PutU8(kObject + 0x12, 1);
  PutU16(kObject + 0x08, 0x80);
  PutU16(kObject + 0x0C, 0x90);
  Call(addr::PlayerEffect_FlipAndRestart);
  EXPECT_EQ(U8(kObject + 0x02), 6u);
  EXPECT_EQ(U8(kObject + 0x12), 0u);
  EXPECT_EQ(U16(kObject + 0x08), 0x83u);
  EXPECT_EQ(U16(kObject + 0x0C), 0x8Du);
  EXPECT_EQ(U8(kObject + 0x92), 3u);
  EXPECT_EQ(CallsTo(addr::CurObj_StartFrame).size(), 1u);
  EXPECT_EQ(arc().A(0), kRestartFrame);
}

// Variant and side change together in the two cases, so the layer and the blinking are pinned for
// each pair and not for either byte alone.
TEST_F(PlayerEffectTest, AFollowingEffectMovesWithItsOwnerForThirtySteps) {
  const struct {
    uint8_t variant, side;
    uint8_t layer;
    std::vector<bool> drawn;  // the first six steps
  } cases[] = {
      {0, 0, 8, {true, true, false, true, true, false}},
      {2, 1, 0x0A, {true, true, true, true, true, true}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.variant));
    Owned(c.variant);
    PutU8(kObject + 0x02, 2);
    PutU8(kObject + 0x93, c.side);
    PutU8(kObject + 0x15, 0);
    PutU8(kObject + 0x1A, 30);
    PutU8(kObject + 0x92, 3);
    PutU16(kObject + 0x08, 0x110);
    PutU16(kObject + 0x0C, 0x50);
    PutU16(kObject + 0x88, 0x100);
    PutU16(kObject + 0x8A, 0x40);
    std::vector<bool> drawn;
    int steps = 0;
    // The step limit keeps a state that fails to advance from hanging the test; the count of 30
    // below then reports it.
    while (U8(kObject + 0x02) == 2 && steps < 100) {
      // The owner moves before the call, so the first step already sees a difference of 5. The
      // stored position has to be refreshed on each step: with a stale one, step 2 would add 10 to
      // the earlier 5 and give 0x11F instead of 0x11A.
      PutU16(kPlayer + 0x08, uint16_t(0x100 + 5 * (steps + 1)));  // the owner walks 5 pixels a step
      const auto before = Snapshot();
      Call(addr::PlayerEffect_FollowOwner);
      ++steps;
      EXPECT_EQ(U16(kObject + 0x08), 0x110u + 5 * uint32_t(steps));
      EXPECT_EQ(U16(kObject + 0x0C), 0x50u);
      EXPECT_EQ(U8(kObject + 0x10), c.layer);
      EXPECT_EQ(CallsTo(addr::CurObj_StepAnimation).size(), 1u);
      drawn.push_back(!CallsTo(addr::CurObj_CullAndDispatch).empty());
      ExpectOnlyWrote(before, {{kObject, kObjectSize}, {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
    }
    EXPECT_EQ(steps, 30);
    EXPECT_EQ(U8(kObject + 0x02), 4u);
    // The loop recorded 30 steps, and the first six hold two turns of the blink pattern.
    drawn.resize(6);
    EXPECT_EQ(drawn, c.drawn);
  }
}

// A non-zero byte at 0x15 ends the state early. The life counter must still read 30, which shows
// that the animation and not the 30-step life caused the advance.
TEST_F(PlayerEffectTest, TheAnimationsEndFinishesTheRunningStates) {
  for (const uint32_t routine : {addr::PlayerEffect_FollowOwner, addr::PlayerEffect_Blink, addr::PlayerEffect_BlinkThunk}) {
    SCOPED_TRACE(routine);
    Owned(6);
    PutU8(kObject + 0x02, 2);
    PutU8(kObject + 0x15, 1);
    PutU8(kObject + 0x1A, 30);
    PutU8(kObject + 0x92, 2);
    Call(routine);
    EXPECT_EQ(U8(kObject + 0x02), 4u);
    EXPECT_EQ(U8(kObject + 0x1A), 30u);
  }
}

// Six steps cover two turns, so the counter has to start over after the undrawn step. With the
// byte at 0x15 zero, the state stays at 2.
TEST_F(PlayerEffectTest, ABlinkingEffectIsDrawnTwoStepsInThree) {
  Owned(6);
  PutU8(kObject + 0x02, 2);
  PutU8(kObject + 0x15, 0);
  PutU8(kObject + 0x92, 3);
  std::vector<bool> drawn;
  for (int step = 0; step < 6; ++step) {
    Call(addr::PlayerEffect_Blink);
    drawn.push_back(!CallsTo(addr::CurObj_CullAndDispatch).empty());
  }
  EXPECT_EQ(drawn, (std::vector<bool>{true, true, false, true, true, false}));
  EXPECT_EQ(U8(kObject + 0x02), 2u);
}

}  // namespace
