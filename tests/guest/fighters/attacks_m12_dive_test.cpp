// Module 12's diving air attack and leaping attack on a synthetic player and synthetic move tables: the
// air-dive check at its address (each of its tests and the height by distance), the dive's start, flight,
// landing, rebound, slide with its effects and fall, and the leap's start, launch, glide and drop.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/attacks_m12_fixture.h"

namespace attacks_m12_dive_test {
namespace {

namespace addr = guest::addr;
using attacks_m12::M12Test;

namespace m12 = guest::m12;

// Each row seeds the player, calls the check at its guest address and compares the answer in D0
// and the flags. The rows fit one set of rules: the airborne byte is set, the vertical speed is
// not negative, the side byte equals the facing, and the height is above 56 plus 16 for each full
// 64 of distance. At distance 127 that floor is 72, so height 73 dives; at 191 it is 88, so height
// 88 does not.
TEST_F(M12Test, TheAirDiveCheckStartsTheDiveHighEnoughForTheDistance) {
  const struct {
    uint8_t airborne;
    uint16_t height;
    int16_t vy;
    uint8_t side, facing;
    uint16_t distance;
    bool dives;
  } cases[] = {
      {1, 56, 0, 1, 1, 10, false},   {1, 57, 0, 1, 1, 10, true},    {1, 90, 0, 1, 1, 130, true},
      {1, 90, 0, 1, 1, 200, false},  {1, 105, 5, 0, 0, 200, true},  {1, 90, -1, 1, 1, 10, false},
      {1, 200, 0, 1, 0, 10, false},  {0, 200, 0, 1, 1, 10, false},  {1, 72, 0, 1, 1, 64, false},
      {1, 73, 0, 1, 1, 127, true},   {1, 88, 0, 1, 1, 191, false},  {1, 30, 0, 1, 1, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "air " << int(c.airborne) << " height " << c.height << " vy " << c.vy
                                    << " side " << int(c.side) << " facing " << int(c.facing) << " distance "
                                    << c.distance);
    // Restored for every row, because a row that dives overwrites all seven of these bytes and the
    // next row must start from the same state.
    PutU8(kPlayer + 0x03, 4);
    PutU8(kPlayer + 0x04, 6);
    PutU8(kPlayer + 0x05, 2);
    PutU8(kPlayer + 0x148, 0);
    PutU8(kPlayer + 0x186, 2);
    PutU8(kPlayer + 0x255, 0);
    PutU8(kPlayer + 0xB0, 1);
    PutU8(kPlayer + 0x181, c.airborne);
    PutU16(kPlayer + 0x0C, c.height);
    PutU16(kPlayer + 0x3E, uint16_t(c.vy));
    PutU8(kPlayer + 0x1BE, c.side);
    PutU8(kPlayer + 0x12, c.facing);
    PutU16(kPlayer + 0x182, c.distance);
    // A nonzero seed shows that a refusal really writes 0 over the whole register and does not
    // just leave it alone.
    arc().SetDL(0, 0x55);
    const auto before = Snapshot();
    Call(addr::M12_AirDiveCheck);
    EXPECT_TRUE(Called().empty());
    EXPECT_EQ(arc().DL(0), c.dives ? 0xFFFFFFFFu : 0u);
    EXPECT_EQ(arc().FR(), c.dives ? -1 : 0);
    if (!c.dives) {
      // A refusal may touch nothing but the register block, so a write to the player made before
      // the last test would show here.
      ExpectOnlyWrote(before, {kRegisters});
      continue;
    }
    EXPECT_EQ(U8(kPlayer + 0x03), 10);
    EXPECT_EQ(U8(kPlayer + 0x04), 0);
    EXPECT_EQ(U8(kPlayer + 0x05), 0);
    EXPECT_EQ(U8(kPlayer + 0x148), 1);
    EXPECT_EQ(U8(kPlayer + 0x186), 4);
    EXPECT_EQ(U8(kPlayer + 0x255), 1);
    EXPECT_EQ(U8(kPlayer + 0xB0), 0);
  }
  // Both names must keep resolving to one address, so that a call through either reaches the check
  // tested above.
  EXPECT_EQ(guest::addr::Fighter13_AirAttackStart, guest::addr::M12_AirDiveCheck);
}

TEST_F(M12Test, TheDiveStartsDownwardWithMeter) {
  // Facing 1 dives toward larger x and facing 0 toward smaller. At 256 units to the pixel, 2816 is
  // 11 pixels a frame sideways and -768 is 3 pixels a frame down.
  for (uint8_t facing : {0, 1}) {
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x12, facing);
    PutU8(kPlayer + 0xB0, 1);
    Run(m12::M12_DiveStart);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_AddSuperMeter, addr::Player_SetAnimationFirst,
                                               addr::SoundCmd_PlayObjectSound}));
    EXPECT_EQ(Calls()[0].d[0], 8u);
    EXPECT_EQ(Calls()[1].d[1], 80u);
    EXPECT_EQ(Calls()[2].d[1], 0x0170009Au);
    EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(facing ? 2816 : -2816), 0, -768, 8}));
    // The flight step rebounds when this byte is set, so a value left from before would turn the
    // dive back on its first flight frame.
    EXPECT_EQ(U8(kPlayer + 0xB0), 0);
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
  }
}

// The stubbed move leaves the motion alone, since -768 with acceleration 8 comes back as -768, so
// a change seen here is the flight step's own. A speed of -63 is slower than the limit and becomes
// -64, while -64 already meets it.
TEST_F(M12Test, TheDiveFlightClampsItsFallAndLandsIntoTheSlide) {
  // A fall slower than 64 is held at 64; a faster one is kept.
  for (const auto& [vy, kept] : {std::pair<int16_t, int16_t>{-768, -768}, {-63, -64}, {0, -64}, {-64, -64}}) {
    PutU8(kPlayer + 0x04, 2);
    PutMotion(100, 0, vy, 8);
    // The landing stub answers with the current value of this member, so setting it before Run
    // picks the outcome.
    landed_ = 0;
    Run(m12::M12_DiveFlight);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation,
                                               addr::CurObj_CheckLanding}));
    EXPECT_EQ(int16_t(U16(kPlayer + 0x3E)), kept) << vy;
    // Clamping also zeroes the vertical acceleration, so the fall stays at 64; an unclamped fall
    // keeps its 8.
    EXPECT_EQ(U16(kPlayer + 0x42), vy == kept ? 8 : 0) << vy;
  }
  for (uint8_t facing : {0, 1}) {
    PutU8(kPlayer + 0x04, 2);
    PutU8(kPlayer + 0x12, facing);
    PutU8(kPlayer + 0x181, 1);
    PutU8(kPlayer + 0x213, 1);
    PutMotion(100, 0, -768, 8);
    landed_ = 1;
    Run(m12::M12_DiveFlight);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation,
                                               addr::CurObj_CheckLanding, addr::Player_SetAnimation,
                                               addr::SoundCmd_PlayOnFacingSide}));
    ExpectAnimation(80, 1);
    EXPECT_EQ(Calls()[4].d[1], 0x01A30195u);
    EXPECT_EQ(Calls()[4].d[3] & 0xFFFF, 160u);
    // The slide starts at 768 along the facing with an acceleration of the same sign.
    // Accelerations are subtracted, as module 13's motion checks show, so this one brakes: 768,
    // 736, 704 and so on.
    EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(facing ? 768 : -768), int16_t(facing ? 32 : -32), 0, 0}));
    EXPECT_EQ(U8(kPlayer + 0x181), 0);
    EXPECT_EQ(U8(kPlayer + 0x213), 0);
    // These two bytes prime the slide's effects with the wait before the first one and its
    // variant. The slide test starts from the same 3 and 4.
    EXPECT_EQ(U8(kPlayer + 0x84), 3);
    EXPECT_EQ(U8(kPlayer + 0x85), 4);
    EXPECT_EQ(U8(kPlayer + 0x04), 4);
  }
}

// With +0xB0 set, the flight step moves once and then bounces the player against its facing,
// without stepping the animation or testing for the landing. Rules byte 0 gives a real rise: 1472
// less 72 a frame first drops below 0 on the 21st frame, at -40. Rules byte 1 gives no rise, just
// a drift of 128 and a fall that grows by 36 a frame.
TEST_F(M12Test, TheDiveReboundsByTheRuleSet) {
  const struct {
    uint8_t rules, facing;
    std::vector<int16_t> motion;
  } cases[] = {
      {0, 1, {-512, 0, 1472, 72}}, {0, 0, {512, 0, 1472, 72}}, {1, 1, {-128, 0, 0, 36}}, {1, 0, {128, 0, 0, 36}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.rules) << " " << int(c.facing));
    PutU8(0x83A3876Du, c.rules);
    PutU8(kPlayer + 0x04, 2);
    PutU8(kPlayer + 0x12, c.facing);
    PutU8(kPlayer + 0xB0, 1);
    Run(m12::M12_DiveFlight);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::Player_SetAnimation}));
    ExpectAnimation(80, 2);
    EXPECT_EQ(Motion(), c.motion);
    EXPECT_EQ(U8(kPlayer + 0x04), 8);
  }
}

// The landing would be answered yes from the start, yet the first run, with vertical speed 3, does
// not ask. With -3 it does, and the landing hands over to the landing state without stepping the
// animation. +0x255 is a byte the air-dive check sets, so this fall undoes it.
TEST_F(M12Test, TheFallToTheLandingStateClearsTheMoveFlags) {
  PutU8(kPlayer + 0x213, 1);
  PutU8(kPlayer + 0x255, 1);
  PutU16(kPlayer + 0x3E, 3);
  landed_ = 1;
  Run(m12::M12_FallToLandingState);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_StepAnimation}));
  PutU16(kPlayer + 0x3E, uint16_t(-3));
  Run(m12::M12_FallToLandingState);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding,
                                             addr::Player_EnterState4Sub4}));
  EXPECT_EQ(U8(kPlayer + 0x213), 0);
  EXPECT_EQ(U8(kPlayer + 0x255), 0);
}

// The slide: effects on the fourth frame with variant 4, then every fourteenth alternating 10 and 4, until
// the slide is spent.
TEST_F(M12Test, TheDiveSlideSpawnsItsEffectsUntilItIsSpent) {
  PutU8(kPlayer + 0x12, 1);
  PutU8(kPlayer + 0x84, 3);
  PutU8(kPlayer + 0x85, 4);
  // Without acceleration the speed stays at 500, so the slide is not spent within the 40 frames
  // and the effect timing can be watched alone.
  PutMotion(500, 0, 0, 0);
  std::vector<int> frames;
  std::vector<uint32_t> variants;
  for (int frame = 1; frame <= 40; ++frame) {
    Run(m12::M12_DiveSlide);
    const auto spawned = CallsTo(addr::SpawnObjectType4D);
    if (!spawned.empty()) {
      frames.push_back(frame);
      variants.push_back(spawned[0].d[2] & 0xFF);
      // A frame that spawns an effect skips its animation step.
      EXPECT_TRUE(CallsTo(addr::CurObj_StepAnimation).empty());
    }
  }
  // From a wait of 3, frames 1 to 3 count down and frame 4 spawns. Steps of 14 then give 18 and
  // 32; the next would be 46, past the loop.
  EXPECT_EQ(frames, (std::vector<int>{4, 18, 32}));
  EXPECT_EQ(variants, (std::vector<uint32_t>{4, 10, 4}));
  // Spent: facing 1 below 0, facing 0 at 0 or above.
  for (const auto& [facing, vx] : {std::pair<uint8_t, int16_t>{1, -1}, {0, 0}}) {
    // The two limits differ by one step. From 768 braked by 32 a frame, facing 0 is spent on the
    // 24th frame, when its speed reaches 0, but facing 1 goes on to the 25th, when it reaches -32.
    PutU8(kPlayer + 0x12, facing);
    PutU16(kPlayer + 0x3C, uint16_t(vx));
    PutU8(kPlayer + 0x213, 1);
    PutU8(kPlayer + 0x255, 1);
    Run(m12::M12_DiveSlide);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_ResetByFrameFlag}));
    EXPECT_EQ(U8(kPlayer + 0x213), 0);
    EXPECT_EQ(U8(kPlayer + 0x255), 0);
  }
}

// The start runs on into the launch in the same frame because +0x15 is 0. Strength 4 picks the
// third pair of table words, at byte offset 16, and their halves are the motion: 0x01200022 gives
// 0x120 and 0x22, 0x03200024 gives 0x320 and 0x24. Facing 0 does not negate them, since the glide
// turns them itself.
TEST_F(M12Test, TheLeapLaunchesByStrengthUnmirrored) {
  PutWords(0x83A2C5B0u, {0x01000002, 0x03000004, 0x01100012, 0x03100014, 0x01200022, 0x03200024});
  PutU8(kPlayer + 0x04, 0);
  PutU8(kPlayer + 0x187, 4);
  PutU8(kPlayer + 0x12, 0);
  PutU8(kPlayer + 0x15, 0);
  Run(m12::M12_LeapStart);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_AddSuperMeter, addr::Player_SetAnimation,
                                             addr::SoundCmd_PlayObjectSound, addr::CurObj_StepAnimation}));
  EXPECT_EQ(Calls()[0].d[0], 6u);
  EXPECT_EQ(Calls()[2].d[1], 0x0170009Au);
  ExpectAnimation(78, 2);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{0x120, 0x22, 0x320, 0x24}));
  EXPECT_EQ(U8(kPlayer + 0x181), 1);
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
  // A marked frame only steps.
  PutU8(kPlayer + 0x15, 1);
  Run(m12::M12_LeapLaunch);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
}

// The glide moves with the velocities turned for facing 0 around the move, then gives them back.
TEST_F(M12Test, TheLeapGlidesUntilItsSpeedIsSpent) {
  std::vector<int16_t> seen;
  // The stub copies the motion while the move is being made, the one moment at which the turned
  // values can be seen.
  Stub(addr::CurObj_ApplyVelocity, [this, &seen](vela::PPCContext&, uint8_t*) {
    seen = Motion();
  });
  for (uint8_t facing : {0, 1}) {
    PutU8(kPlayer + 0x04, 4);
    PutU8(kPlayer + 0x12, facing);
    PutMotion(300, 20, 5, 6);
    Run(m12::M12_LeapGlide);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_ApplyVelocity, addr::CurObj_StepAnimation}));
    EXPECT_EQ(seen, (std::vector<int16_t>{int16_t(facing ? 300 : -300), int16_t(facing ? 20 : -20), 5, 6}));
    EXPECT_EQ(Motion(), (std::vector<int16_t>{300, 20, 5, 6}));
    EXPECT_EQ(U8(kPlayer + 0x04), 4);
  }
  // The spent speed is noticed before any move, so this frame applies no velocity and just sets
  // the next pose.
  PutU16(kPlayer + 0x3C, uint16_t(-1));
  Run(m12::M12_LeapGlide);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_SetAnimation});
  ExpectAnimation(78, 3);
  EXPECT_EQ(U8(kPlayer + 0x04), 6);
}

// The mark holds the change back: with +0x15 at 2 the motion set here survives. With 0 the leap
// becomes a straight drop that starts at 1.5 pixels a frame, 384 / 256, and gains 76 units each
// frame.
TEST_F(M12Test, TheLeapDropsOnAnUnmarkedFrame) {
  PutU8(kPlayer + 0x04, 6);
  PutU8(kPlayer + 0x15, 2);
  PutMotion(1, 2, 3, 4);
  Run(m12::M12_LeapDrop);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{1, 2, 3, 4}));
  PutU8(kPlayer + 0x15, 0);
  Run(m12::M12_LeapDrop);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  EXPECT_EQ(Motion(), (std::vector<int16_t>{0, 0, -384, 76}));
  EXPECT_EQ(U8(kPlayer + 0x04), 8);
}

}  // namespace
}  // namespace attacks_m12_dive_test
