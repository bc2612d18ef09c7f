// The reactive stage prop's slide, long reaction and tile ring on a synthetic work RAM and video memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "tests/guest/objects/stage_props_fixture.h"

namespace {

namespace addr = guest::addr;
using stage_props_test::kObject;
using stage_props_test::kRam;

// Checks three separate behaviours of the prop by calling their routines directly and reading the
// object's fields between calls. The slide and the long reaction keep their speed, counters and
// repeats in the object, so the tests zero it before each case. The tile ring copies a moving
// window of 256 words from a 512-word ring into video memory and merges it with the flag bits
// already there. The stubs supply the random byte and check the registers of a sound request at
// the moment it is made.
constexpr uint32_t kRingBlock = 0x40060000u;  // B, the block the ring lies in
// The ring is 0x400 bytes, or 512 words, twice the size of the window that is copied.
constexpr uint32_t kRingStart = kRingBlock + 0x6400, kRingEnd = kRingBlock + 0x6800;
constexpr uint32_t kVideo = 0x40080000u;       // video memory region 1
constexpr uint32_t kDestination = kVideo + 0xA00;
constexpr uint32_t kIntervals = 0x83A33D18u;

class StagePropsReactiveMotionTest : public stage_props_test::StagePropsTest {
 protected:
  void SetUp() override {
    StagePropsTest::SetUp();
    StubAccelerateAndMove();
    Stub(addr::CurObj_StepAnimation);
    Stub(addr::CurObj_CullAndDispatch);
    Stub(addr::SaveArcadeRegisters);
    Stub(addr::RestoreArcadeRegisters);
    // The register checks sit inside the stub so that they hold for each request, while the tests
    // look only at how many were made.
    Stub(addr::SoundCmd_RequestFromRegisters, [this](vela::PPCContext&, uint8_t*) {
      EXPECT_EQ(arc().DW(1), 413);
      EXPECT_EQ(arc().DL(2), 0x00071020u);
      EXPECT_EQ(arc().DW(3), 0x0060);
      ++sounds_;
    });
    Stub(addr::Arcade_RandomByte, [this](vela::PPCContext&, uint8_t*) { arc().SetDB(0, random_); });
    PutU32(0x83B3C904u, kRingBlock);
    PutU32(0x83E09CE8u, kVideo + 0x5A);  // the low 8 bits are not part of the address
    for (uint32_t i = 0; i < 8; ++i) PutU16(kIntervals + 2 * i, uint16_t(40 + i));
    // A ring word carries its own index, with bit 15 added on every third word, so a window read
    // from the wrong place or a lost source flag shows up at once.
    for (uint32_t w = 0; w < 512; ++w) PutU16(kRingStart + 2 * w, uint16_t(w | (w % 3 == 0 ? 0x8000 : 0)));
  }
  void FillDestination() {
    // Even words start with only bit 15 set and odd words with only bit 15 clear. A correct copy
    // keeps the first and replaces all 15 low bits of the second.
    for (uint32_t w = 0; w < 256; ++w) PutU16(kDestination + 2 * w, w % 2 == 0 ? 0x8000 : 0x7FFF);
  }
  // The destination holds the 256 ring words from `first` (a word index), its own flag bits kept.
  void ExpectWindow(uint32_t first) {
    for (uint32_t w = 0; w < 256; ++w) {
      const uint32_t index = (first + w) % 512;
      const uint16_t source = uint16_t(index | (index % 3 == 0 ? 0x8000 : 0));
      // The flags are combined with OR: bit 15 ends up set if either the destination or the source
      // had it. Ring word 3 copied over 0x7FFF gives 0x8003.
      ASSERT_EQ(U16(kDestination + 2 * w), (w % 2 == 0 ? 0x8000 : 0) | source) << "word " << w;
    }
  }
  uint32_t sounds_ = 0;
  uint8_t random_ = 0;
};

TEST_F(StagePropsReactiveMotionTest, TheSlideStartsOnACueWithoutClearingIt) {
  PutU16(kObject + 0x3C, 0x1234);
  Call(addr::ReactiveProp_StartSlide);
  // With byte 0x15 at 0 there is no cue, so the call must leave the phase and the old speed alone.
  EXPECT_EQ(U8(kObject + 0x03), 0);
  EXPECT_EQ(U16(kObject + 0x3C), 0x1234);
  PutU8(kObject + 0x15, 3);
  const auto before = Snapshot();
  Call(addr::ReactiveProp_StartSlide);
  EXPECT_EQ(U8(kObject + 0x03), 2);
  EXPECT_EQ(U16(kObject + 0x3C), 0);
  // 0xFFE0 is -32, the gain in speed per step that the slide then uses.
  EXPECT_EQ(U16(kObject + 0x40), 0xFFE0);
  EXPECT_EQ(U16(kObject + 0x3E), 0);
  EXPECT_EQ(U16(kObject + 0x42), 0);
  EXPECT_EQ(U8(kObject + 0x15), 3);
  ExpectOnlyObjectWrote(before);
}

// Speed at 0x3C is in 1/256 units and the position longs have 16 fraction bits, hence the factor
// of 256. The speed grows by 32 a step and reaches its limit of 512 on step 16, so 20 steps also
// cover the capped part. The travel is 32 x 136 + 4 x 512 = 6400, which is 25 whole units: x goes
// from 256 to 281 facing 1, or to 231 facing 0.
TEST_F(StagePropsReactiveMotionTest, TheSlideGainsSpeedTowardsItsFacingAndLiftsWhileTheCueIsNotTwo) {
  const struct {
    uint8_t facing, cue;
    int32_t x_sign;
    uint32_t y_step;
  } cases[] = {{1, 0, 1, uint32_t(-12 * 256)}, {0, 0, -1, uint32_t(-12 * 256)}, {1, 2, 1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "facing " << int(c.facing) << " cue " << int(c.cue));
    PutBytes(kObject, std::vector<uint8_t>(192, 0));
    PutU8(kObject + 0x12, c.facing);
    PutU8(kObject + 0x15, c.cue);
    PutU32(kObject + 0x08, 0x01000000u);
    PutU32(kObject + 0x0C, 0x00800000u);
    PutU16(kObject + 0x40, 0xFFE0);
    int32_t travelled = 0;
    for (int step = 1; step <= 20; ++step) {
      const uint32_t y_before = U32(kObject + 0x0C);
      Call(addr::ReactiveProp_Slide);
      const int32_t speed = std::min(32 * step, 512);
      travelled += speed * 256;
      EXPECT_EQ(int16_t(U16(kObject + 0x3C)), speed) << "step " << step;  // positive between steps
      EXPECT_EQ(U32(kObject + 0x08), uint32_t(0x01000000 + c.x_sign * travelled)) << "step " << step;
      EXPECT_EQ(U32(kObject + 0x0C) - y_before, c.y_step);
      EXPECT_EQ(U16(kObject + 0x3E), 0);
      EXPECT_EQ(U16(kObject + 0x42), 0);
    }
    // Once the limit is reached the gain is zeroed, so the speed stays at 512.
    EXPECT_EQ(U16(kObject + 0x40), 0);
    EXPECT_EQ(CallsTo(addr::CurObj_StepAnimation).size(), 1u);
  }
}

TEST_F(StagePropsReactiveMotionTest, TheLongReactionSoundsWhenTheFlagRisesAndRepeatsAsOftenAsAllowed) {
  for (uint8_t repeats : {0, 1}) {
    SCOPED_TRACE(int(repeats));
    PutBytes(kObject, std::vector<uint8_t>(192, 0));
    PutU8(kObject + 0x88, repeats);
    sounds_ = 0;
    PutU8(kRam + 0x593, 0);
    Call(addr::ReactiveProp_LongReaction);
    EXPECT_EQ(sounds_, 0u);
    EXPECT_TRUE(CallsTo(addr::CurObj_StepAnimation).empty());
    EXPECT_EQ(CallsTo(addr::CurObj_CullAndDispatch).size(), 1u);
    PutU8(kRam + 0x593, 1);
    Call(addr::ReactiveProp_LongReaction);
    EXPECT_EQ(sounds_, 1u);
    EXPECT_EQ(U8(kObject + 0x87), 180);
    // The call that sounded set the count to 180; these 179 calls bring it down to 1, one short of
    // the next decision.
    for (int step = 1; step < 180; ++step) Call(addr::ReactiveProp_LongReaction);
    EXPECT_EQ(sounds_, 1u);
    // The flag cleared for a while stops the count.
    PutU8(kRam + 0x593, 0);
    for (int step = 0; step < 50; ++step) Call(addr::ReactiveProp_LongReaction);
    EXPECT_EQ(U8(kObject + 0x87), 1);
    PutU8(kRam + 0x593, 1);
    Call(addr::ReactiveProp_LongReaction);
    EXPECT_EQ(sounds_, 1u + repeats);
    EXPECT_EQ(U8(kObject + 0x88), 0);
    // 600 calls are more than three full counts, so a repeat that did not use up byte 0x88 would
    // sound again here.
    for (int step = 0; step < 600; ++step) Call(addr::ReactiveProp_LongReaction);
    EXPECT_EQ(sounds_, 1u + repeats);
  }
}

// The first five runs copy nothing and the sixth does. The read position moves on by 32 bytes
// before the copy, so the first window begins at ring word 16, not word 0. The random byte 3
// selects interval word 1, which holds 41, and that becomes the wait until the next copy.
TEST_F(StagePropsReactiveMotionTest, TheTileRingCopiesSixStepsAfterItsStartFromThirtyTwoBytesIn) {
  FillDestination();
  random_ = 0x03;  // interval word 1
  PutBytes(kObject, std::vector<uint8_t>(192, 0));
  PutU8(kObject + 0x02, 2);
  LayJumpTable(0x83A33D28u, {addr::TileRing_Start, addr::TileRing_Step});
  const auto before = Snapshot();
  for (int step = 1; step <= 5; ++step) Call(addr::TileRing_Run);
  EXPECT_EQ(U8(kObject + 0x03), 2);
  EXPECT_EQ(U16(kDestination + 2), 0x7FFF);  // nothing copied yet
  EXPECT_TRUE(CallsTo(addr::Arcade_RandomByte).empty());
  Call(addr::TileRing_Run);
  EXPECT_EQ(CallsTo(addr::Arcade_RandomByte).size(), 1u);
  EXPECT_EQ(U32(kObject + 0x80), kRingStart + 32);
  EXPECT_EQ(U16(kObject + 0x84), 41);
  ExpectWindow(16);
  EXPECT_EQ(CallsTo(addr::CurObj_CullAndDispatch).size(), 1u);
  // The allowed destination range is exactly 512 bytes, so a copy longer than 256 words fails
  // here.
  ExpectOnlyWrote(before, {{kObject, 192}, {kDestination, 512}, {guest::kArcRegisterBlock, 84}});
}

TEST_F(StagePropsReactiveMotionTest, TheTileWindowWrapsAtTheRingsEnd) {
  const struct {
    uint32_t read_before, read_after, first_word;
  } cases[] = {
      {kRingEnd - 64, kRingEnd - 32, 496},  // 16 words from the end, 240 from the start
      {kRingEnd - 32, kRingStart, 0},       // at the end: back to the start
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.read_before);
    FillDestination();
    PutU32(kObject + 0x80, c.read_before);
    // A count of 1 runs out on this very step, so a single call does the copy.
    PutU16(kObject + 0x84, 1);
    Call(addr::TileRing_Step);
    EXPECT_EQ(U32(kObject + 0x80), c.read_after);
    ExpectWindow(c.first_word);
  }
}

// Only the ring's end turns the position back. One that lies below the ring simply moves on by 32
// bytes, and 256 words are taken from there with the destination's flags kept as usual.
TEST_F(StagePropsReactiveMotionTest, AReadPositionBelowTheRingCopiesTheWordsThere) {
  constexpr uint32_t kBelow = 0x40001000u;  // not in the ring at all
  for (uint32_t w = 0; w < 256; ++w) PutU16(kBelow + 32 + 2 * w, uint16_t(0x1000 + w));
  FillDestination();
  PutU32(kObject + 0x80, kBelow);
  PutU16(kObject + 0x84, 1);
  Call(addr::TileRing_Step);
  EXPECT_EQ(U32(kObject + 0x80), kBelow + 32);
  for (uint32_t w = 0; w < 256; ++w)
    ASSERT_EQ(U16(kDestination + 2 * w), (w % 2 == 0 ? 0x8000 : 0) | (0x1000 + w)) << "word " << w;
}

}  // namespace
