// Module 15's special moves: the ground and air projectiles, the glide, the leap, the spinning attacks from
// the ground and from the air, and the facing-relative slide.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "guest/fighters/attacks/m15.h"
#include "tests/guest/fighters/attacks_m15_support.h"

namespace attacks_m15_specials_test {
namespace {

using namespace guest::m15;  // NOLINT: the module's routines under test
namespace addr = attacks_m15::addr;
using addr::CurObj_StepAnimation;

// Runs the specials step by step: a start routine sets animation and speeds, later steps move,
// fire or glide, and a last one lands or recovers, with the step byte at 0x04 advancing as they
// hand over. The fixture gives the player a known position and strength 2, which picks the second
// entry of the speed tables. Player fields carry over between runs inside a test, so a later step
// can use what an earlier one stored.
class M15SpecialTest : public attacks_m15::M15Test {
 protected:
  void SetUp() override {
    M15Test::SetUp();
    PutU16(kPlayer + 0x08, 0x0120);
    PutU16(kPlayer + 0x0C, 0x0048);
    PutU8(kPlayer + 0x187, 2);
  }
  // A new projectile copies the player's position and facing, so the two position words here must
  // match those written in SetUp. Its owner link at 0x28 is the low 16 bits of the player's
  // address.
  void ExpectProjectile(uint32_t object, uint8_t type, uint8_t variant) {
    EXPECT_EQ(U8(object + 0x00), 1);
    EXPECT_EQ(U8(object + 0x20), type);
    EXPECT_EQ(U16(object + 0x08), 0x0120);
    EXPECT_EQ(U16(object + 0x0C), 0x0048);
    EXPECT_EQ(U8(object + 0x12), U8(kPlayer + 0x12));
    EXPECT_EQ(U8(object + 0x21), variant);
    EXPECT_EQ(U16(object + 0x28), uint16_t(kPlayer));
  }
};

TEST_F(M15SpecialTest, TheGroundProjectileLeavesAtTheEndOfItsWindUp) {
  PutImage(0, 0);
  Call(addr::M15_ProjectileRelease);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{CurObj_StepAnimation}));
  const struct {
    uint8_t mode, variant, side, facing;
    bool free;
    uint8_t type, object_side;
    uint32_t sound, pan, recovery_row;
  } cases[] = {
      {0, 0, 0, 0, true, 12, 1, 147, 0x00062010, 0},
      {1, 0, 1, 1, true, 11, 1, 361, 0x00050010, 0},
      {0, 2, 0, 1, true, 12, 0xFF, 147, 0x00050010, 6},
      {0, 0, 0, 0, false, 0, 0, 0, 0, 0},  // no object: no sound, but the step and the recovery
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.mode) << " " << int(c.variant) << " " << c.free);
    // The object is wiped before each case, so fields left by the previous shot can't satisfy the
    // checks for this one.
    PutBytes(kObject, std::vector<uint8_t>(0xC0, 0));
    PutU8(kGameModeByte, c.mode);
    PutU8(kPlayer + 0x149, c.variant);
    PutU8(kPlayer + 0x381, c.side);
    PutU8(kPlayer + 0x12, c.facing);
    PutU8(kPlayer + 0x382, 1);
    PutU8(kPlayer + 0x04, 2);
    PutU16(kPlayer + 0x1D4, 0);
    PutImage(0x80, 0);
    free_ = c.free;
    Call(addr::M15_ProjectileRelease);
    EXPECT_EQ(U8(kPlayer + 0x04), 4);
    EXPECT_EQ(Only(addr::Player_PickTableByRulesD).d[2], c.recovery_row);
    // With no object to be had, the projectile word at 0x1D4 stays 0 and no sound is asked for,
    // but the player still goes from step 2 to 4. Otherwise a full object list would hold the
    // player in the wind-up.
    if (!c.free) {
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Obj_AllocFromList5C3, addr::Player_PickTableByRulesD,
                                                 CurObj_StepAnimation}));
      EXPECT_EQ(U16(kPlayer + 0x1D4), 0);
      continue;
    }
    // The register save and restore enclose the sound request, so the values loaded for the sound
    // don't reach the recovery pick and the animation step that follow.
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Obj_AllocFromList5C3, addr::SaveArcadeRegisters,
                                               addr::SoundCmd_RequestFromRegisters, addr::RestoreArcadeRegisters,
                                               addr::Player_PickTableByRulesD, CurObj_StepAnimation}));
    ExpectProjectile(kObject, c.type, 2);
    EXPECT_EQ(U8(kObject + 0x46), c.object_side);
    EXPECT_EQ(U8(kObject + 0x80), 1);
    // A nonzero word here is what makes M15_AirSpecialCheck refuse another shot.
    EXPECT_EQ(U16(kPlayer + 0x1D4), uint16_t(kObject));
    const auto sound = Only(addr::SoundCmd_RequestFromRegisters);
    EXPECT_EQ(sound.d[1] & 0xFFFF, c.sound);
    EXPECT_EQ(sound.d[2], c.pan);
    EXPECT_EQ(sound.d[3], 0x01500078u);
  }
}

// The first release waits for mark 1, animating and moving until then. Firing rewrites the mark to
// 2, so the same image can't fire twice. Mode 0 goes on to step 4 and mode 1 to step 6, the step
// the second release starts from below. Mode and rule set together also replace the rising speed,
// 90 becoming 1024.
TEST_F(M15SpecialTest, TheAirProjectilesFireOnTheirMarks) {
  PutImage(0, 0);
  PutMotion(0, 0, 100, 10);
  Call(addr::M15_AirProjectileRelease);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{CurObj_StepAnimation, addr::CurObj_AccelerateAndMove}));
  const struct {
    uint8_t mode, rule_set;
    uint8_t sub_state_after;
    int16_t vy_after;
  } cases[] = {{0, 1, 4, 90}, {1, 0, 6, 90}, {1, 1, 6, 1024}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.mode) << " " << int(c.rule_set));
    PutU8(kGameModeByte, c.mode);
    PutU8(kRuleSetByte, c.rule_set);
    PutU8(kPlayer + 0x04, 2);
    PutMotion(0, 0, 90, 10);
    PutImage(0, 1);
    Call(addr::M15_AirProjectileRelease);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{CurObj_StepAnimation, addr::Obj_AllocFromList5C3,
                                               addr::SoundCmd_PlayOnFacingSide}));
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state_after);
    EXPECT_EQ(S16(kPlayer + 0x3E), c.vy_after);
    EXPECT_EQ(U8(kPlayer + 0x15), 2);
    ExpectProjectile(kObject, 10, 2);
    EXPECT_EQ(U16(kPlayer + 0x1D4), uint16_t(kObject));
    const auto sound = Only(addr::SoundCmd_PlayOnFacingSide);
    EXPECT_EQ(sound.d[1], 0x01390063u);
    EXPECT_EQ(sound.d[3] & 0xFFFF, 128u);
  }
  // The second shot only on mark 3, into the second slot; without a free object the sound still plays.
  for (bool free : {true, false}) {
    free_ = free;
    PutU16(kPlayer + 0x2AE, 0);
    // A recognisable value in the first slot shows that the second shot leaves it alone.
    PutU16(kPlayer + 0x1D4, 0x1111);
    PutU8(kPlayer + 0x04, 6);
    // Mark 2 is what the first release leaves behind, so it must not set off the second shot.
    PutImage(0, 2);
    Call(addr::M15_AirProjectileReleaseB);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{CurObj_StepAnimation}));
    PutImage(0, 3);
    Call(addr::M15_AirProjectileReleaseB);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Obj_AllocFromList5C3, addr::SoundCmd_PlayOnFacingSide,
                                               CurObj_StepAnimation}));
    EXPECT_EQ(U8(kPlayer + 0x15), 2);
    // The step advances with or without a free object, so a failed allocation can't repeat the
    // shot or stall the move.
    EXPECT_EQ(U8(kPlayer + 0x04), 8);
    EXPECT_EQ(U16(kPlayer + 0x1D4), 0x1111);
    EXPECT_EQ(U16(kPlayer + 0x2AE), free ? uint16_t(kObject) : 0);
    if (free) EXPECT_EQ(U8(kObject + 0x21), 2 + 6);
  }
}

TEST_F(M15SpecialTest, TheGlideWindsUpLaunchesGlidesAndRecovers) {
  PutU8(kPlayer + 0x149, 1);
  Run(M15_GlideStart);
  ExpectAnimation(76, 1 + 3);
  EXPECT_EQ(U8(kPlayer + 0x04), 2);
  // The wind-up writes the offset word from the marks.
  for (const auto& [mark, offset] : {std::pair{0x0F, 15}, {0x10, 0}, {0x20, -16}}) {
    PutImage(0, uint8_t(mark));
    Run(M15_GlideLaunch);
    EXPECT_EQ(S16(kPlayer + 0x52), offset);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{CurObj_StepAnimation}));
  }
  // The launch takes the second entry of each table. 0x02000020 splits into speed 0x200 and
  // deceleration 0x20, both negated for facing 0; the other two tables give the word 0x40 and the
  // byte 7.
  PutWords(0x83A2CBD0u, {0x01000010, 0x02000020});
  PutWords(0x83A2CBE0u, {0x00300040});
  PutBytes(0x83A2CBE8u, {5, 7});
  PutU8(kPlayer + 0x12, 0);
  // Nonzero speeds all round, so the clearing of the vertical pair shows in the check below.
  PutMotion(1, 1, 1, 1);
  PutImage(0, 0x80);
  Run(M15_GlideLaunch);
  EXPECT_TRUE(Called().empty());
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
  EXPECT_EQ(S16(kPlayer + 0x52), 0);
  EXPECT_EQ(U8(kPlayer + 0x181), 1);
  EXPECT_EQ(U8(kPlayer + 0xC4), 7);
  EXPECT_EQ(U16(kPlayer + 0xC2), 0x40);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{-0x200, -0x20, 0, 0}));
  // The glide stops against the side it moves toward, or when slow; it always faces the opponent.
  const struct {
    int16_t vx;
    uint8_t wall;
    bool stops;
  } glides[] = {{-0x200, 1, true}, {-0x200, 2, false}, {0x200, 2, true}, {0x40, 0, false}, {0x3F, 0, true}};
  // Side 1 stops a negative speed and side 2 a positive one, so -0x200 goes on against side 2. The
  // slow limit matches the 0x40 the launch stored at 0xC2: a speed of 0x40 goes on and 0x3F stops.
  for (const auto& g : glides) {
    SCOPED_TRACE(testing::Message() << g.vx << " " << int(g.wall));
    PutU8(kPlayer + 0x04, 4);
    PutU8(kPlayer + 0x48, g.wall);
    PutU8(kPlayer + 0x1BE, 1);
    PutU8(kPlayer + 0x12, 0);
    // The speed starts one deceleration further out, so the frame's subtraction brings it to the
    // case's value: -0x210 minus -0x10 is -0x200.
    PutMotion(int16_t(g.vx + (g.vx < 0 ? -0x10 : 0x10)), g.vx < 0 ? -0x10 : 0x10, 0, 0);
    Run(M15_GlideMove);
    EXPECT_EQ(U8(kPlayer + 0x04), g.stops ? 6 : 4);
    EXPECT_EQ(S16(kPlayer + 0x3C), g.stops ? 0 : g.vx);
    EXPECT_EQ(U8(kPlayer + 0x12), 1);
  }
  // A count of 2 makes the first run wait and the second one finish. The player turns to the
  // opponent even while waiting; the sound, the animation step and the move to step 8 come when
  // the count runs out.
  PutU8(kPlayer + 0xC4, 2);
  PutU8(kPlayer + 0x12, 0);
  Run(M15_GlideRecover);
  EXPECT_TRUE(Called().empty());
  EXPECT_EQ(U8(kPlayer + 0x12), 1);
  PutU8(kPlayer + 0x04, 6);
  Run(M15_GlideRecover);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayCommonSound, CurObj_StepAnimation}));
  EXPECT_EQ(U8(kPlayer + 0x04), 8);
  EXPECT_EQ(U8(kPlayer + 0x181), 0);
  EXPECT_EQ(U16(kPlayer + 0x18), 1);
}

// A row is two longs, so strength 2 takes the third and fourth: 0x03000003 gives sideways speed
// 0x300 and deceleration 3, 0x04000004 the vertical pair. Facing is 0, yet the speed stays
// positive, unlike the glide's.
TEST_F(M15SpecialTest, TheLeapTakesItsRowUnmirrored) {
  PutWords(0x83A2CBECu, {0x01000001, 0x02000002, 0x03000003, 0x04000004, 0x05000005, 0x06000006});
  PutU8(kPlayer + 0x12, 0);
  PutU8(kPlayer + 0x381, 1);
  Run(M15_LeapAttackStart);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SaveArcadeRegisters, addr::SoundCmd_RequestFromRegisters,
                                             addr::Player_SetAnimation}));
  const auto sound = Only(addr::SoundCmd_RequestFromRegisters);
  EXPECT_EQ(sound.d[1] & 0xFFFF, 365u);
  EXPECT_EQ(sound.d[2], 0x00062010u);
  EXPECT_EQ(sound.d[3], 0x01800054u);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{0x300, 3, 0x400, 4}));
  ExpectAnimation(78, 1);
  EXPECT_EQ(U8(kPlayer + 0x04), 2);
}

TEST_F(M15SpecialTest, TheGroundSpinRisesFallsAndLands) {
  // Read as words, the table holds 0x100, 0x200 and 0x300, and the strength serves as the byte
  // offset: strength 2 reads 0x200, which facing 0 turns into -0x200.
  PutWords(0x83A2CC2Cu, {0x01000200, 0x03000000});
  for (const auto& [strength, count, speed, facing] :
       {std::tuple{0, 0, 0x100, 1}, {2, 3, -0x200, 0}, {4, 4, 0x300, 1}}) {
    SCOPED_TRACE(strength);
    PutU8(kPlayer + 0x187, uint8_t(strength));
    PutU8(kPlayer + 0x12, uint8_t(facing));
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x05, 9);
    // Leftovers of an earlier move: the word at 0x0E and the sideways deceleration must both be
    // zeroed by the start, or they would disturb the new path.
    PutU16(kPlayer + 0x0E, 0x1234);
    PutU16(kPlayer + 0x40, 7);
    Run(M15_SpinStart);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SaveArcadeRegisters, addr::SoundCmd_RequestFromRegisters,
                                               addr::RestoreArcadeRegisters, addr::Player_SetAnimation}));
    EXPECT_EQ(Only(addr::SoundCmd_RequestFromRegisters).d[3], 0x0180004Cu);
    EXPECT_EQ(U8(kPlayer + 0x1A), count);
    EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(speed), 0, 1024, 96}));
    EXPECT_EQ(U16(kPlayer + 0x0E), 0);
    EXPECT_EQ(U8(kPlayer + 0x181), 1);
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
    EXPECT_EQ(U8(kPlayer + 0x05), 0);
    ExpectAnimation(80, strength >> 1);
  }
  PutU8(kPlayer + 0x187, 2);
  PutMotion(0, 0, 10, 96);
  Run(M15_SpinRise);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_ApplyVelocity, CurObj_StepAnimation}));
  // Once the speed points down, the falling animation is set in place of the animation step, three
  // rows above the rising one.
  PutMotion(0, 0, -10, 96);
  Run(M15_SpinRise);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_ApplyVelocity, addr::Player_SetAnimation}));
  ExpectAnimation(80, 1 + 3);
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
  // The landing draws the landing byte from the shared table.
  constexpr uint32_t kLocks = 0x40020000u;
  // The routine follows this pointer to a 16-byte table and uses the low four bits of the random
  // byte as index: 0x37 gives 7, so the landing byte is 10 + 7 = 17.
  PutU32(0x83B3D2F4u, kLocks);
  PutBytes(kLocks, {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25});
  random_ = 0x37;
  landed_ = 0;
  Run(M15_SpinLand);
  EXPECT_EQ(Called(),
            (std::vector<uint32_t>{addr::CurObj_ApplyVelocity, addr::CurObj_CheckLanding, CurObj_StepAnimation}));
  landed_ = 1;
  Run(M15_SpinLand);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_ApplyVelocity, addr::CurObj_CheckLanding,
                                             addr::Arcade_RandomByte, addr::CurObj_ResetByFrameFlag}));
  EXPECT_EQ(U8(kPlayer + 0x191), 17);
  EXPECT_EQ(U8(kPlayer + 0x181), 0);
}

// While rising, the boost of 0x20 follows the sign of the speed, so the first row gains it
// although its facing is 0; facing decides when the speed is 0. The lighter gravity of 32 needs
// both rising and height: at 70 it stays 7, as it does when falling at 100.
TEST_F(M15SpecialTest, TheAirSpinBoostsItsSidewaysSpeedWhileRising) {
  PutWords(0x83A2CC24u, {0x00100020, 0x00300000});
  const struct {
    int16_t vx, vy;
    uint8_t facing;
    uint16_t height;
    int16_t vx_after, gravity_after;
  } cases[] = {
      {0x100, 10, 0, 100, 0x120, 32},  // moving forward: boosted forward; high: lighter gravity
      {-0x100, 10, 1, 70, -0x120, 7},  // moving back: boosted back
      {0, 10, 1, 70, 0x20, 7},         // standing still: by the facing
      {0, 10, 0, 70, -0x20, 7},       {0x100, -10, 1, 100, 0x100, 7},  // falling: no boost, gravity kept
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.vx << " " << c.vy << " " << int(c.facing));
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x12, c.facing);
    PutU16(kPlayer + 0x0C, c.height);
    PutMotion(c.vx, 0, c.vy, 7);
    PutU8(kPlayer + 0xDE, 9);
    PutU8(kPlayer + 0xD9, 9);
    PutU16(0x83A2CC24u + 2, 0x20);
    Stub(addr::CurObj_AccelerateAndMove);
    Call(addr::M15_AirSpinStart);
    EXPECT_EQ(S16(kPlayer + 0x3C), c.vx_after);
    EXPECT_EQ(S16(kPlayer + 0x42), c.gravity_after);
    EXPECT_EQ(U8(kPlayer + 0x1A), 1);
    EXPECT_EQ(U8(kPlayer + 0xDE), 0);
    EXPECT_EQ(U8(kPlayer + 0xD9), 0);
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
    ExpectAnimation(80, 1 + 7);
    EXPECT_TRUE(CallsTo(addr::Player_SideMatchesRam3F0).empty());
  }
  // With rule bit 43 answering as set, the start ends with the side check that the cases above had
  // to do without.
  rule_bit_ = 43;
  Call(addr::M15_AirSpinStart);
  EXPECT_EQ(Called().back(), addr::Player_SideMatchesRam3F0);
  EXPECT_EQ(Only(addr::RuleFlags_TestBit).r3(), 43u);
}

// The byte at 0x1A holds the passes left, 0xDE counts frames and 0xD9 marks the descent. With no
// passes left, the end bit starts the descent: gravity becomes 80 and the animation moves to row
// 10. The speed of 100 is still upward, so no landing check is made.
TEST_F(M15SpecialTest, TheAirSpinCountsItsPassesThenDescendsAndLands) {
  PutU8(kPlayer + 0x04, 2);
  PutU8(kPlayer + 0x1A, 0);
  PutU8(kPlayer + 0xD9, 0);
  PutU8(kPlayer + 0xDE, 0);
  PutMotion(0, 0, 100, 7);
  PutImage(0, 0);
  Run(M15_AirSpinStep);
  EXPECT_EQ(U8(kPlayer + 0xDE), 1);
  PutImage(0x80, 0);  // a light spin descends after its first pass
  Run(M15_AirSpinStep);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, CurObj_StepAnimation,
                                             addr::SoundCmd_PlayObjectSound, addr::Player_SetAnimation}));
  EXPECT_EQ(Pairs(), (std::vector<uint32_t>{0x01040048u}));
  ExpectAnimation(80, 10);
  EXPECT_EQ(U8(kPlayer + 0xD9), 1);
  EXPECT_EQ(S16(kPlayer + 0x42), 80);
  EXPECT_EQ(U8(kPlayer + 0xDE), 1);  // the descent's frame is not counted
  Run(M15_AirSpinStep);              // descending: the end bit counts no more passes
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, CurObj_StepAnimation}));
  EXPECT_EQ(U8(kPlayer + 0xDE), 2);
  constexpr uint32_t kLocks = 0x40020000u;
  PutU32(0x83B3D2F4u, kLocks);
  PutU8(kLocks + 3, 44);
  // The low four bits of 0xF3 give index 3, where 44 was put. The landing sets its own animation
  // and sound, and the usual animation step is left out of that run.
  random_ = 0xF3;
  PutMotion(0, 0, -100, 7);
  landed_ = 1;
  PutU8(kPlayer + 0x181, 1);
  Run(M15_AirSpinStep);
  EXPECT_EQ(Called(),
            (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, addr::Arcade_RandomByte,
                                   addr::Player_SetAnimation, addr::SoundCmd_PlayCommonSound}));
  ExpectAnimation(80, 11);
  EXPECT_EQ(U8(kPlayer + 0x191), 44);
  EXPECT_EQ(U8(kPlayer + 0x181), 0);
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
}

// The stored speed means forward, so the step negates speed and deceleration for facing 0, moves,
// and turns them back. Facing 0 moves with -0x100, from 100 to 99, and ends at -0x80, stored again
// as 0x80.
TEST_F(M15SpecialTest, TheSlideRunsForwardUntilItsSpeedTurns) {
  for (const auto& [facing, moved] : {std::pair{1, 1}, {0, -1}}) {
    PutU8(kPlayer + 0x12, uint8_t(facing));
    PutU8(kPlayer + 0x04, 2);
    PutMotion(0x100, 0x80, 0, 0);
    // This stub really moves the object found in address register 6, because the test checks the
    // position. It adds speed / 256, then subtracts the deceleration.
    Stub(addr::CurObj_ApplyVelocity, [](vela::PPCContext&, uint8_t* b) {
      const uint32_t p = guest::Arc(b).A(6);
      vela::Store16(b, p + 0x08, uint16_t(vela::Load16(b, p + 0x08) + int16_t(vela::Load16(b, p + 0x3C)) / 256));
      vela::Store16(b, p + 0x3C, uint16_t(vela::Load16(b, p + 0x3C) - vela::Load16(b, p + 0x40)));
    });
    PutU16(kPlayer + 0x08, 100);
    Run(M15_SlideStep);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_ApplyVelocity, CurObj_StepAnimation}));
    EXPECT_EQ(U16(kPlayer + 0x08), 100 + moved);
    EXPECT_EQ(Motion(), (std::vector<int16_t>{0x80, 0x80, 0, 0}));  // kept as the forward speed
    // A negative speed means the slide has turned: nothing moves, all four motion words are
    // cleared and the step goes to 4, though the animation still advances.
    PutMotion(-1, 0x80, 0, 0);
    Run(M15_SlideStep);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{CurObj_StepAnimation}));
    EXPECT_EQ(Motion(), (std::vector<int16_t>{0, 0, 0, 0}));
    EXPECT_EQ(U8(kPlayer + 0x04), 4);
  }
}

}  // namespace
}  // namespace attacks_m15_specials_test
