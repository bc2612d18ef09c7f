/*
 * Checks the rules behind the extra fighters' moves against a hand-built guest memory: who counts
 * as an extra fighter, when a move may start, how a slide and the ground height advance per frame,
 * and what starting and resetting a move writes. The fixture lays out work RAM with two player
 * records and picks a variant for each side. Per-side move records live inside the shared
 * selection state, so that state is reset before and after a test.
 */
#include "src/character/extra_fighter_moves.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "guest/core/arc.h"
#include "src/character/vezov_selection.h"
#include "src/netplay_hook/thread_flags.h"
#include "tests/support/guest_fixture.h"

namespace character_extra_fighter_moves_test {

namespace {

namespace c = pugil::character;

constexpr uint32_t kWorkRam = 0x40000000u;
// The player records stand 0x400 bytes apart in work RAM: player 0 at +0x700 and player 1 at
// +0xB00.
constexpr uint32_t kPlayer0 = kWorkRam + 0x700;
constexpr uint32_t kPlayer1 = kWorkRam + 0xB00;

class ExtraFighterMovesTest : public pugil::testing::GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    pugil::ResetVezovSelection();
    // The base of work RAM is supplied twice, through the image's pointer and in A5, for code that
    // reads either one.
    PutU32(image_.work_ram_pointer, kWorkRam);
    arc().SetA(5, kWorkRam);
    for (uint32_t p : {kPlayer0, kPlayer1}) PutU8(p, 1);
    // The byte at +0x39D is the carrier's character: 4 for Dask, while player 0 keeps 0 for Tavor.
    // It has to agree with the picks below or the side is not recognised.
    PutU8(kPlayer1 + 0x39D, 4);
    pugil::SetVezovSide(0, pugil::kVariantDarkTavor);
    pugil::SetVezovSide(1, pugil::kVariantSavageDask);
  }
  void TearDown() override {
    pugil::ResetVezovSelection();
    GuestTest::TearDown();
  }
  const c::ExtraFighterImage& image_ = c::kExtraFighterBase013;
};

TEST_F(ExtraFighterMovesTest, TheActivationTestNeedsTheSidesPickOnAnActiveNonBossCarrier) {
  EXPECT_EQ(c::ExtraFighterSide(base(), image_, pugil::kVariantDarkTavor, kPlayer0), 0);
  EXPECT_EQ(c::ExtraFighterSide(base(), image_, pugil::kVariantSavageDask, kPlayer1), 1);
  // The picked variant must be the one asked for, and the address must be the exact start of a
  // player record: four bytes further on already gives -1.
  EXPECT_EQ(c::ExtraFighterSide(base(), image_, pugil::kVariantSavageDask, kPlayer0), -1);
  EXPECT_EQ(c::ExtraFighterSide(base(), image_, pugil::kVariantDarkTavor, kPlayer0 + 4), -1);
  PutU8(kPlayer0 + 0x39D, 4);  // Dark Tavor picked but the player is Dask
  EXPECT_EQ(c::ExtraFighterSide(base(), image_, pugil::kVariantDarkTavor, kPlayer0), -1);
  PutU8(kPlayer0 + 0x39D, 0);
  // The character is set back to 0 first, so the boss byte at +0x3C1 is the sole reason for this
  // refusal.
  PutU8(kPlayer0 + 0x3C1, 1);
  EXPECT_EQ(c::ExtraFighterSide(base(), image_, pugil::kVariantDarkTavor, kPlayer0), -1);
  PutU8(kPlayer0 + 0x3C1, 0);
  // Player 0 would then stand at 0xFFFF8700, exactly the address passed, but 0xFFFF8000 plus
  // 0x10000 wraps round to 0x8000, so the pointer is refused.
  PutU32(image_.work_ram_pointer, 0xFFFF8000u);  // within 64 KiB of 0
  EXPECT_EQ(c::ExtraFighterSide(base(), image_, pugil::kVariantDarkTavor, 0xFFFF8700u), -1);
}

TEST_F(ExtraFighterMovesTest, AMoveStartsOnlyFromAFreeUnfrozenPlayer) {
  PutU8(kPlayer0 + 0x382, 1);
  EXPECT_TRUE(c::CanStartExtraMove(base(), kPlayer0, false, true));
  // The third argument asks for a full meter. The byte at +0x2B4 is still 0 here; 48 satisfies it.
  EXPECT_FALSE(c::CanStartExtraMove(base(), kPlayer0, true, false));  // meter not full
  PutU8(kPlayer0 + 0x2B4, 48);
  EXPECT_TRUE(c::CanStartExtraMove(base(), kPlayer0, true, false));
  // State 10 blocks a start just when the fourth argument is set, and a non-zero byte at +0x195
  // lifts that block again.
  PutU8(kPlayer0 + 3, 10);
  EXPECT_FALSE(c::CanStartExtraMove(base(), kPlayer0, false, true));
  EXPECT_TRUE(c::CanStartExtraMove(base(), kPlayer0, false, false));
  PutU8(kPlayer0 + 0x195, 1);
  EXPECT_TRUE(c::CanStartExtraMove(base(), kPlayer0, false, true));
  // StartHostMove writes state 12 itself, so this refusal keeps a second move from starting over a
  // running one. The byte at +0x195 is still 1 and does not help.
  PutU8(kPlayer0 + 3, 12);
  EXPECT_FALSE(c::CanStartExtraMove(base(), kPlayer0, false, false));
  PutU8(kPlayer0 + 3, 0);
  // State is back to 0 and the earlier blockers are gone, so this byte alone refuses. It is
  // cleared before the halfword at +0x2C gets the same check.
  PutU8(kWorkRam + 0x590, 1);
  EXPECT_FALSE(c::CanStartExtraMove(base(), kPlayer0, false, false));
  PutU8(kWorkRam + 0x590, 0);
  PutU16(kPlayer0 + 0x2C, 3);
  EXPECT_FALSE(c::CanStartExtraMove(base(), kPlayer0, false, false));
}

TEST_F(ExtraFighterMovesTest, TheSlideDeceleratesAndStopsBelowTheThresholdOrAtTheBoundary) {
  c::ExtraFighterMoveState record;
  record.speed = 0x300;
  record.deceleration = 0x100;
  record.stop_threshold = 0x180;
  int32_t x = 0;
  // Speed drops before the position moves: 0x300 - 0x100 = 0x200, and x grows by 0x200 * 256. As
  // 0x200 is not below the threshold 0x180, the slide goes on.
  EXPECT_FALSE(c::StepSlide(record, x, 0));
  EXPECT_EQ(record.speed, 0x200);
  EXPECT_EQ(x, 0x200 * 256);
  // Now 0x200 - 0x100 = 0x100 is below 0x180. This last step still moves x, to 0x300 * 256, and
  // then speed and deceleration are cleared.
  EXPECT_TRUE(c::StepSlide(record, x, 0));
  EXPECT_EQ(x, 0x300 * 256);
  EXPECT_EQ(record.speed, 0);
  EXPECT_EQ(record.deceleration, 0);
  record.speed = 0x1000;
  record.deceleration = 1;
  EXPECT_TRUE(c::StepSlide(record, x, 2));  // still fast, but towards the boundary
  // The threshold applies to the size of the speed, as a signed compare would stop this slide at
  // once. Boundary value 2 stops positive movement and 1 stops negative movement.
  record.speed = -0x1000;
  record.deceleration = 1;
  EXPECT_FALSE(c::StepSlide(record, x, 2));
  EXPECT_TRUE(c::StepSlide(record, x, 1));
}

TEST_F(ExtraFighterMovesTest, TheGroundAnchorFollowsOnlyASteadyHeightAndNeverWhileFrozen) {
  c::ExtraFighterMoveState record;
  PutU32(kPlayer0 + 0x0C, 100);
  // The first call takes the height at once because the record has no anchor yet.
  c::TrackGround(base(), record, kPlayer0);
  EXPECT_EQ(record.ground_anchor, 100);
  PutU32(kPlayer0 + 0x0C, 50);
  // The first of these calls sees the change from 100 to 50 and the next seven see a steady 50.
  // The ninth call, after the loop, is the one that moves the anchor.
  for (int frame = 0; frame < 8; ++frame) {
    c::TrackGround(base(), record, kPlayer0);
    EXPECT_EQ(record.ground_anchor, 100) << frame;
  }
  c::TrackGround(base(), record, kPlayer0);
  EXPECT_EQ(record.ground_anchor, 50);
  PutU32(kPlayer0 + 0x0C, 20);
  PutU8(kWorkRam + 0x3A5, 1);
  // Twelve calls would be more than enough to accept the new height. While frozen even previous_y
  // stays at 50, so frozen frames do not count towards steadiness.
  for (int frame = 0; frame < 12; ++frame) c::TrackGround(base(), record, kPlayer0);
  EXPECT_EQ(record.ground_anchor, 50);
  EXPECT_EQ(record.previous_y, 50);
}

TEST_F(ExtraFighterMovesTest, StartingAndEndingAHostMove) {
  // The stub overwrites r3 and r31 on purpose, to show that StartHostMove saves the caller's
  // registers around the guest call and restores them.
  Stub(image_.bump_event_counter, [](vela::PPCContext& ctx, uint8_t*) { ctx.r3.u64 = 77; ctx.r31.u64 = 5; });
  ctx().r3.u64 = 1234;
  ctx().r31.u64 = 9;
  PutU16(kPlayer0 + 0x3C, 0x10);
  PutU16(kWorkRam + 0x594, 0xFFFF);
  c::StartHostMove(ctx(), base(), image_, kPlayer0, 14);
  EXPECT_EQ(U8(kPlayer0 + 3), 12);
  EXPECT_EQ(U8(kPlayer0 + 0x88), 14);
  EXPECT_EQ(U8(kPlayer0 + 0x16D), 1);
  EXPECT_EQ(U16(kWorkRam + 0x594), 0);
  EXPECT_EQ(U16(kPlayer0 + 0x3C), 0);
  EXPECT_EQ(CallsTo(image_.bump_event_counter).size(), 1u);
  EXPECT_EQ(ctx().r3.u64, 1234u);  // the caller's registers are its own again
  EXPECT_EQ(ctx().r31.u64, 9u);

  c::ExtraFighterMoveState& record = c::MoveStateOf(0);
  record.mode = 1;
  record.speed = 5;
  record.ground_line = 8;
  record.ground_anchor = 3;
  record.anchor_initialised = 1;
  PutU8(kPlayer0 + 0x181, 1);
  PutU16(kPlayer0 + 0x52, 7);
  // Motion fields and their guest counterparts are cleared, but the anchor and its initialised
  // mark survive, so ground tracking does not start over after a move.
  c::ResetMoveState(base(), 0, kPlayer0);
  EXPECT_EQ(U8(kPlayer0 + 0x181), 0);
  EXPECT_EQ(U16(kPlayer0 + 0x52), 0);
  EXPECT_EQ(record.mode, 0);
  EXPECT_EQ(record.speed, 0);
  EXPECT_EQ(record.ground_line, 0);
  EXPECT_EQ(record.ground_anchor, 3);
  EXPECT_EQ(record.anchor_initialised, 1);
  EXPECT_EQ(pugil::VezovSelection().per_side_block[0], 0);
}

TEST_F(ExtraFighterMovesTest, BothRecordsStandOnTheirFieldsBoundaryInsideTheFightState) {
  const uint8_t* block = pugil::VezovSelection().per_side_block.data();
  for (int32_t side = 0; side < 2; ++side) {
    const auto* record = reinterpret_cast<const uint8_t*>(&c::MoveStateOf(side));
    // Side 1's record follows side 0's directly. The block is raw bytes, so its start must also
    // suit the record's alignment, or access through the reference would be undefined.
    EXPECT_EQ(record, block + side * sizeof(c::ExtraFighterMoveState)) << "side " << side;
    EXPECT_EQ(reinterpret_cast<uintptr_t>(record) % alignof(c::ExtraFighterMoveState), 0u) << "side " << side;
  }
  c::MoveStateOf(1).frame_count = 0x01020304;
  int32_t stored = 0;
  // The value is written through the record and read back from the raw bytes with memcpy, which
  // needs neither alignment nor a matching type.
  std::memcpy(&stored, block + sizeof(c::ExtraFighterMoveState) + offsetof(c::ExtraFighterMoveState, frame_count),
              sizeof stored);
  EXPECT_EQ(stored, 0x01020304) << "in host byte order, where the rollback block copies it from";
}

TEST_F(ExtraFighterMovesTest, MoveSoundsUseTheSidesIdAndAreSilentWhileReSimulating) {
  Stub(image_.sound_push);
  c::PushMoveSound(ctx(), base(), image_, 1, 97);
  ASSERT_EQ(CallsTo(image_.sound_push).size(), 1u);
  EXPECT_EQ(CallsTo(image_.sound_push)[0].r4(), 311u);
  EXPECT_EQ(CallsTo(image_.sound_push)[0].r3(), 0u);
  // The flag belongs to the thread, not to the fixture, so it is cleared straight after the call.
  // The call count staying at 1 shows that nothing was pushed.
  pugil::netplay::CurrentThreadFlags().resimulating = true;
  c::PushMoveSound(ctx(), base(), image_, 0, 97);
  pugil::netplay::CurrentThreadFlags().resimulating = false;
  EXPECT_EQ(CallsTo(image_.sound_push).size(), 1u);
}

}  // namespace

}  // namespace character_extra_fighter_moves_test
