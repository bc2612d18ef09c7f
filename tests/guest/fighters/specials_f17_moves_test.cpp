// File F17's special moves: the projectile launch and the count-down end, the repeat rush's travel, sound,
// set-ups and variant dispatch, the rising attack's launch, trail, flight and landing, the motion helpers
// other files share, and the special-move state routine with its move dispatchers.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/specials_f17_support.h"

namespace pugil::testing::specials_f17_moves_test {

namespace addr = guest::addr;

using F17Moves = F17Test;

// The expected pan word of a voice. The first belongs to a facing byte of 0 and the second to 1.
constexpr uint32_t kPan = 0x00062010, kPanFacing = 0x00050010;

TEST_F(F17Moves, TheProjectileLeavesOnTheLastFrameWithItsOwnerStrengthAndSound) {
  struct Case {
    uint8_t fighter, move, side, facing;
    uint8_t type, variant, strength;
    uint32_t sound;
  };
  // Fighter 0 launches type 5, the others type 0. Move 6 changes the variant to 0xFF and takes the
  // strength from 0xE3 instead of 0x97, but only for fighter 0, as the last case shows with
  // fighter 2. Side 1 adds 0xD6 to the sound id: 0x66 becomes 0x13C and 0x61 becomes 0x137.
  for (const Case& c : {Case{3, 0, 0, 0, 0, 0, 2, 0x66}, Case{3, 0, 1, 1, 0, 0, 2, 0x13C}, Case{0, 0, 0, 1, 5, 1, 2, 0x61},
                        Case{0, 6, 1, 0, 5, 0xFF, 4, 0x137}, Case{2, 6, 0, 0, 0, 0, 2, 0x66}}) {
    // The object is filled with 0xEE so that a field the launch forgot to write could not pass by
    // already holding 0.
    PutBytes(kObject, std::vector<uint8_t>(0xC0, 0xEE));
    SetP16(0x14, 0x8000);
    SetP8(0x04, 2);
    SetP8(0x39D, c.fighter);
    SetP8(0x88, c.move);
    SetP8(0x381, c.side);
    SetP8(0x12, c.facing);
    SetP16(0x08, 0x0123);
    SetP16(0x0C, 0x0045);
    // The two strength sources hold different values, which makes it visible which one was copied
    // to the object.
    SetP8(0x97, 2);
    SetP8(0xE3, 4);
    Call(addr::F17_Projectile_Launch);
    EXPECT_EQ(P8(0x04), 4);
    EXPECT_EQ(U8(kObject + 0x00), 1);
    EXPECT_EQ(U8(kObject + 0x20), c.type) << int(c.fighter);
    EXPECT_EQ(U8(kObject + 0x46), c.variant) << int(c.fighter);
    EXPECT_EQ(U8(kObject + 0x21), c.strength) << int(c.fighter);
    EXPECT_EQ(U16(kObject + 0x08), 0x0123);
    EXPECT_EQ(U16(kObject + 0x0C), 0x0045);
    EXPECT_EQ(U8(kObject + 0x12), c.facing);
    // Player and object point at each other, each link holding only the low 16 bits of the
    // address. The object needs its owner, and the player needs a way back to the object.
    EXPECT_EQ(U16(kObject + 0x28), uint16_t(kPlayer));
    EXPECT_EQ(P16(0x1D4), uint16_t(kObject));
    EXPECT_EQ(Voices(), (std::vector<Voice>{{c.sound, c.facing ? kPanFacing : kPan, 0x01500078}}));
    EXPECT_EQ(Only(addr::Player_LoadMoveCountByStrength).d[2] & 0xFF, c.move);
    // Only the listed calls are compared, in order. Saving and restoring the registers must
    // bracket the sound request, and the move count is loaded after the restore, before the
    // animation steps.
    EXPECT_EQ(Targets({addr::SaveArcadeRegisters, addr::SoundCmd_RequestFromRegisters, addr::RestoreArcadeRegisters,
                       addr::Player_LoadMoveCountByStrength, addr::CurObj_StepAnimation}),
              (std::vector<uint32_t>{addr::SaveArcadeRegisters, addr::SoundCmd_RequestFromRegisters,
                                     addr::RestoreArcadeRegisters, addr::Player_LoadMoveCountByStrength,
                                     addr::CurObj_StepAnimation}));
  }
}

// A failed allocation must not stall the move: the step still advances from 0 to 2 and the count
// is still loaded. Only the object link and the sound are skipped, so the old link 0x4321 stays.
TEST_F(F17Moves, WithoutAFreeObjectTheThrowStillStepsOnAndLoadsItsCount) {
  free_ = false;
  SetP16(0x14, 0x8000);
  SetP16(0x1D4, 0x4321);
  Call(addr::F17_Projectile_Launch);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(P16(0x1D4), 0x4321);
  EXPECT_TRUE(Voices().empty());
  EXPECT_EQ(Count(addr::Player_LoadMoveCountByStrength), 1u);
  // Before the last frame only the animation steps.
  SetP16(0x14, 0x7FFF);
  Call(addr::F17_Projectile_Launch);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  EXPECT_EQ(P8(0x04), 2);
}

// The byte is decremented first and compared with zero afterwards. A count of 1 therefore ends at
// once, while a count of 0 wraps to 0xFF and would need 256 calls in all to end.
TEST_F(F17Moves, TheCountDownEndsTheMoveAtZero) {
  struct Case {
    uint8_t count, left;
    uint32_t call;
  };
  for (const Case& c : {Case{1, 0, addr::Player_ResetByFrameFlag}, Case{0, 0xFF, addr::CurObj_StepAnimation},
                        Case{3, 2, addr::CurObj_StepAnimation}}) {
    SetP8(0x1A, c.count);
    Call(addr::F17_Move_CountDownThenEnd);
    EXPECT_EQ(P8(0x1A), c.left);
    EXPECT_EQ(Called(), std::vector<uint32_t>{c.call});
  }
}

// Unlike the plain count-down, the rush ends when its counter drops below 0, so a count of 0 still
// plays one full loop. The counter changes only on a loop's last frame, not on the frames between.
TEST_F(F17Moves, TheRushTravelsLoopsAndEndsAfterCountPlusOneLoops) {
  SetP32(0x08, 0x00100000);
  SetP16(0x3C, uint16_t(-0x0180));
  SetP8(0x1A, 0);
  SetP16(0x14, 0x0001);
  Call(addr::F17_RepeatRush_Travel);
  // The velocity has 8 fraction bits and the position 16, so it is shifted left by 8 before it is
  // added: -0x0180 becomes -0x18000, one and a half units.
  EXPECT_EQ(P32(0x08), 0x00100000u - 0x18000u);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_StepAnimation});
  // The loop's last frame: its sound, the count below 0, the ending without travel.
  SetP16(0x14, 0x8001);
  SetP8(0x04, 2);
  // Filler values in the vertical speed and acceleration show that the ending sets both itself, to
  // 0 and 0x0060.
  SetP16(0x3E, 0x1234);
  SetP16(0x42, 0x1234);
  const uint32_t x = P32(0x08);
  Call(addr::F17_RepeatRush_Travel);
  EXPECT_EQ(Only(addr::SoundCmd_PlayObjectSound).d[1], 0x01040048u);
  EXPECT_EQ(P8(0x1A), 0xFF);
  EXPECT_EQ(P8(0x04), 4);
  EXPECT_EQ(P16(0x3E), 0);
  EXPECT_EQ(P16(0x42), 0x0060);
  EXPECT_EQ(P32(0x08), x);
  ExpectAnimation(0x50, 8);
  // The ending has just started a new animation, so stepping it in the same call would skip ahead
  // in it.
  EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
  // With loops left the last frame plays the sound and travels on.
  SetP8(0x1A, 1);
  SetP8(0x04, 2);
  Call(addr::F17_RepeatRush_Travel);
  EXPECT_EQ(P8(0x1A), 0);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayObjectSound, addr::CurObj_StepAnimation}));
}

TEST_F(F17Moves, TheSoundsTakeTheirIdsByFighterAndSideAndThePanByFacing) {
  struct Case {
    uint32_t routine;
    uint8_t fighter, side, facing;
    uint32_t d1, d3;
  };
  // Two independent offsets make up the id. Fighter 0 is five below the others (0x62 against
  // 0x67), and side 1 adds 0xD6 (0x62 becomes 0x138). The pan depends on the facing alone, so the
  // cases mix side and facing.
  for (const Case& c : {Case{addr::F17_RepeatRush_PlaySound, 0, 0, 0, 0x62, 0x0180004C},
                        Case{addr::F17_RepeatRush_PlaySound, 0, 1, 1, 0x138, 0x0180004C},
                        Case{addr::F17_RepeatRush_PlaySound, 5, 0, 1, 0x67, 0x0180004C},
                        Case{addr::F17_RepeatRush_PlaySound, 5, 1, 0, 0x13D, 0x0180004C}}) {
    SetP8(0x39D, c.fighter);
    SetP8(0x381, c.side);
    SetP8(0x12, c.facing);
    Call(c.routine);
    EXPECT_EQ(Voices(), (std::vector<Voice>{{c.d1, c.facing ? kPanFacing : kPan, c.d3}})) << int(c.fighter);
  }
}

TEST_F(F17Moves, TheHeldVoiceStopsWhileTheCounterIsBelow1A) {
  // The limit is tested by the sign of an 8-bit subtraction of 0x1A, neither as a plain unsigned
  // nor as a true signed comparison. 0x19 gives 0xFF, which is negative, and stops the voice; 0x99
  // gives 0x7F and does not; 0x9A gives 0x80 and stops it again.
  for (auto [counter, stops] : {std::pair{0x00, true}, {0x19, true}, {0x1A, false}, {0x99, false}, {0x9A, true}}) {
    SetP8(0xE4, uint8_t(counter));
    SetP16(0x14, 0x0002);
    Call(addr::F17_Move_StopVoiceThenEnd);
    EXPECT_EQ(Count(addr::SoundCmd_StopHeldVoice), stops ? 1u : 0u) << counter;
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 1u);
  }
  // With the counter at the limit, the last frame resets the player without a stop call or an
  // animation step.
  SetP8(0xE4, 0x1A);
  SetP16(0x14, 0x8002);
  Call(addr::F17_Move_StopVoiceThenEnd);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_ResetByFrameFlag});
}

// Each table has one row of four halfwords per strength, in the order vx, ax, vy, ay, and the row
// number is half the strength. Strength 2 takes the second row, 0x0500 0x0006 0x0700 0x0008.
// Fighter 0 reads the second table, the others the first.
TEST_F(F17Moves, TheRisingAttackLaunchesWithTheMotionOfItsStrengthAndFighter) {
  PutWords(0x83A31A74, {0x01000002, 0x03000004, 0x05000006, 0x07000008, 0x09000010, 0x11000012});
  PutWords(0x83A31A8C, {0x0A000B00, 0x0C000D00, 0x0E000F00, 0x1A001B00, 0x1C001D00, 0x1E001F00});
  struct Case {
    uint8_t fighter, side, strength;
    std::vector<int16_t> motion;  // vx, ax, vy, ay
    uint32_t sound;
  };
  for (const Case& c : {Case{1, 0, 2, {0x0500, 0x0006, 0x0700, 0x0008}, 0x65},
                        Case{1, 1, 4, {0x0900, 0x0010, 0x1100, 0x0012}, 0x13B},
                        Case{0, 0, 0, {0x0A00, 0x0B00, 0x0C00, 0x0D00}, 0x60},
                        Case{0, 1, 4, {0x1C00, 0x1D00, 0x1E00, 0x1F00}, 0x136}}) {
    SetP8(0x39D, c.fighter);
    SetP8(0x381, c.side);
    SetP8(0x9B, c.strength);
    SetP8(0x04, 0);
    // With facing 0 the launch still stores a positive horizontal speed. It keeps magnitudes, and
    // the ascent applies the direction later.
    SetP8(0x12, 0);
    Call(addr::F17_RisingAttack_Launch);
    EXPECT_EQ(P8(0x04), 2);
    EXPECT_EQ((std::vector<int16_t>{PS16(0x3C), PS16(0x40), PS16(0x3E), PS16(0x42)}), c.motion) << int(c.fighter);
    EXPECT_EQ(Voices(), (std::vector<Voice>{{c.sound, kPan, 0x01800054}}));
    ExpectAnimation(0x4E, c.strength / 2);
  }
}

// Both conditions are needed: a fighter other than 0 and strength 4. Each refused case fails at
// least one of them. The real routine is installed because the fixture otherwise stubs it for the
// tests of its callers.
TEST_F(F17Moves, OnlyTheStrongestRisingAttackOfAnotherFighterLeavesATrail) {
  Real(addr::F17_RisingAttack_SpawnEffect, guest::F17_RisingAttack_SpawnEffect);
  for (auto [fighter, strength, spawns] : {std::tuple{1, 4, true}, {1, 2, false}, {0, 4, false}, {7, 0, false}}) {
    SetP8(0x39D, uint8_t(fighter));
    SetP8(0x9B, uint8_t(strength));
    Call(addr::F17_RisingAttack_SpawnEffect);
    EXPECT_EQ(Count(addr::SpawnObjectType50), spawns ? 1u : 0u) << fighter << " " << strength;
  }
}

// The clamp acts only while the freeze byte is set and the landed byte is clear, and it only ever
// raises the object. Height 0xFFF0 must be read as -16 and lifted to 0x28; an unsigned comparison
// would leave it there.
TEST_F(F17Moves, TheClampHoldsAFrozenObjectNotLandedAtTheGround) {
  Real(addr::CurObj_ClampToGlobalLimit, guest::CurObj_ClampToGlobalLimit);
  PutU16(kRam + 0x48E, 0x0028);
  struct Case {
    uint8_t freeze, landed;
    uint16_t height, after;
  };
  for (const Case& c : {Case{0, 0, 0x0010, 0x0010}, Case{1, 1, 0x0010, 0x0010}, Case{1, 0, 0x0028, 0x0028},
                        Case{1, 0, 0x0027, 0x0028}, Case{1, 0, 0xFFF0, 0x0028}, Case{1, 0, 0x0030, 0x0030}}) {
    PutU8(kRam + 0x496, c.freeze);
    SetP8(0x72, c.landed);
    SetP16(0x0C, c.height);
    // The fraction below the height must survive even when the height is raised, since only the
    // whole part is written.
    SetP16(0x0E, 0xABCD);
    Call(addr::CurObj_ClampToGlobalLimit);
    EXPECT_EQ(P16(0x0C), c.after) << c.height;
    EXPECT_EQ(P16(0x0E), 0xABCD);
  }
}

// The position takes the old velocity and the acceleration is subtracted afterwards. With vx
// 0x0100 and ax 0x0010, x moves by a full 0x10000 and vx then becomes 0x00F0. A positive
// acceleration therefore slows a positive speed and deepens a fall: -0x0200 becomes -0x0220.
TEST_F(F17Moves, TheMoveUsesLastFramesVelocityUnlessFrozen) {
  Real(addr::CurObj_MoveUnlessFrozen, guest::CurObj_MoveUnlessFrozen);
  PutU8(kRam + 0x496, 0);
  SetP32(0x08, 0x00500000);
  SetP32(0x0C, 0x00300000);
  PutMotion(0x0100, 0x0010, int16_t(-0x0200), 0x0020);
  Call(addr::CurObj_MoveUnlessFrozen);
  EXPECT_EQ(P32(0x08), 0x00510000u);
  EXPECT_EQ(P32(0x0C), 0x002E0000u);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{0x00F0, 0x0010, int16_t(-0x0220), 0x0020}));
  EXPECT_TRUE(Called().empty());
  // The velocity wraps at 16 bits.
  PutMotion(int16_t(-0x8000), 1, 0, 0);
  Call(addr::CurObj_MoveUnlessFrozen);
  EXPECT_EQ(PS16(0x3C), 0x7FFF);
  // Frozen: the shared routine accelerates first, nothing here.
  PutU8(kRam + 0x496, 1);
  PutMotion(0x0100, 0x0010, 0, 0);
  const uint32_t x = P32(0x08);
  Call(addr::CurObj_MoveUnlessFrozen);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_AccelerateAndMove});
  EXPECT_EQ(P32(0x08), x);
  EXPECT_EQ(PS16(0x3C), 0x0100);
}

TEST_F(F17Moves, TheFileEndsAnActionByTheFrameFlag) {
  Call(addr::F17_ResetByFrameFlag);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Player_ResetByFrameFlag});
}

// Strength picks the speed, the loop count and the animation variant through half its value: 4
// gives the third speed 0x0300, 2 loops and variant 7. The speed is signed by the facing after the
// turn, positive for facing 1 and negative for 0.
TEST_F(F17Moves, TheHorizontalSetUpTurnsToTheTravelAndTakesItsSpeed) {
  PutWords(0x83A31AF4, {0x01000200, 0x03000000});
  struct Case {
    uint8_t fighter, strength, facing;
    int16_t vx;
    uint8_t facing_after;
    int16_t speed;
    uint8_t loops;
  };
  // In the fighter 3 cases a negative velocity sets facing 0 and a positive one sets facing 1,
  // whatever it was before. In the fighter 0 case there is no travel to follow and the facing
  // stays.
  for (const Case& c : {Case{0, 4, 1, 0, 1, 0x0300, 2}, Case{3, 4, 1, -5, 0, -0x0300, 2},
                        Case{3, 2, 0, 5, 1, 0x0200, 1}, Case{3, 0, 0, -5, 0, -0x0100, 0},
                        Case{3, 0, 1, 5, 1, 0x0100, 0}}) {
    SetP8(0x39D, c.fighter);
    SetP8(0x93, c.strength);
    SetP8(0x12, c.facing);
    SetP16(0x3C, uint16_t(c.vx));
    SetP8(0x04, 2);
    rules_ = 0;
    Call(addr::F17_RepeatRush_SetupHorizontal);
    EXPECT_EQ(P8(0x04), 4);
    EXPECT_EQ(P8(0x12), c.facing_after) << c.vx;
    EXPECT_EQ(PS16(0x3C), c.speed) << c.vx;
    EXPECT_EQ(P8(0x1A), c.loops);
    ExpectAnimation(0x50, c.strength / 2 + 5);
    EXPECT_EQ(Voices().size(), 1u);
    EXPECT_EQ(Only(addr::RuleFlags_TestBit).r3(), 41u);
    EXPECT_EQ(Count(addr::Player_SideMatchesRam3F0), 0u);
  }
  // The side check is reached only when rule 41 is on. In the cases above the rule was off and the
  // check was not called.
  rules_ = uint64_t(1) << 41;
  Call(addr::F17_RepeatRush_SetupHorizontal);
  EXPECT_EQ(Count(addr::Player_SideMatchesRam3F0), 1u);
}

// The boost is added only while the vertical speed is not negative, so 0 still counts. Its sign
// follows the current travel, and only without travel the facing: vx -0x10 with strength 2 becomes
// -0x90 even though the facing is 1.
TEST_F(F17Moves, TheAirBoostAddsSpeedAlongTheTravelWhileRising) {
  PutWords(0x83A31AFC, {0x00400080, 0x00C00000});
  struct Case {
    uint8_t fighter, strength, facing;
    int16_t vx, vy;
    uint16_t height;
    int16_t speed;  // before the shared move, which is stubbed
    uint16_t ay;
    uint8_t loops;
    uint32_t rule;
  };
  // The gentler acceleration 0x20 needs both a height of at least 0x50 and a speed that is not
  // falling; the case at 0x4F and the case with vy -1 keep the old 0x99. Fighters other than 0 get
  // two more loops, so strength 4 gives 4 instead of 2, and their rule bit is 42 instead of 41.
  for (const Case& c : {Case{0, 4, 1, 0, 0, 0x50, 0x00C0, 0x20, 2, 41}, Case{1, 4, 0, 0, 1, 0x4F, -0x00C0, 0x99, 4, 42},
                        Case{1, 2, 1, -0x10, 5, 0x80, -0x0090, 0x20, 3, 42},
                        Case{1, 0, 0, 0x10, 5, 0x80, 0x0050, 0x20, 2, 42},
                        Case{0, 2, 1, 0x10, -1, 0x80, 0x0010, 0x99, 1, 41}}) {
    SetP8(0x39D, c.fighter);
    SetP8(0x93, c.strength);
    SetP8(0x12, c.facing);
    PutMotion(c.vx, 0, c.vy, 0x99);
    SetP16(0x0C, c.height);
    // Both bytes hold leftovers that the set-up has to clear. The one at 0xE4 is the counter that
    // decides whether the held voice is stopped.
    SetP8(0xE4, 7);
    SetP8(0x9D, 7);
    SetP8(0x04, 0);
    Call(addr::F17_RepeatRush_SetupAirBoost);
    EXPECT_EQ(P8(0x04), 2);
    EXPECT_EQ(P8(0xE4), 0);
    EXPECT_EQ(P8(0x9D), 0);
    EXPECT_EQ(PS16(0x3C), c.speed) << int(c.fighter) << " " << c.vx << " " << c.vy;
    EXPECT_EQ(P16(0x42), c.ay) << c.height;
    EXPECT_EQ(P8(0x1A), c.loops);
    EXPECT_EQ(Only(addr::RuleFlags_TestBit).r3(), c.rule);
    ExpectAnimation(0x50, c.strength / 2 + 5);
    EXPECT_EQ(Targets({addr::CurObj_AccelerateAndMove, addr::SoundCmd_RequestFromRegisters, addr::Player_SetAnimation}),
              (std::vector<uint32_t>{addr::CurObj_AccelerateAndMove, addr::SoundCmd_RequestFromRegisters,
                                     addr::Player_SetAnimation}));
  }
}

// The take-off replaces the motion instead of adding to it: the table speed signed by the facing,
// no horizontal acceleration, and fixed vertical values. The animation variant is 0 for each
// strength tried, while the loop count keeps the two extra loops for fighters other than 0.
TEST_F(F17Moves, TheTakeOffLaunchesTheRushIntoTheAir) {
  PutWords(0x83A31B04, {0x01100220, 0x03300000});
  for (auto [fighter, strength, facing, speed, loops] :
       {std::tuple{0, 4, 1, 0x0330, 2}, {2, 4, 0, -0x0330, 4}, {2, 0, 1, 0x0110, 2}}) {
    SetP8(0x39D, uint8_t(fighter));
    SetP8(0x93, uint8_t(strength));
    SetP8(0x12, uint8_t(facing));
    PutMotion(0x7777, 0x7777, 0x7777, 0x7777);
    SetP16(0x0E, 0x1234);
    SetP8(0x181, 0);
    SetP8(0x04, 0);
    Call(addr::F17_RepeatRush_SetupTakeOff);
    EXPECT_EQ(P8(0x04), 2);
    EXPECT_EQ(Motion(), (std::vector<int16_t>{int16_t(speed), 0, 0x0400, 0x0060}));
    // The height fraction is cleared so that the flight starts from a whole height.
    EXPECT_EQ(P16(0x0E), 0);
    EXPECT_EQ(P8(0x181), 1);
    EXPECT_EQ(P8(0x1A), loops);
    ExpectAnimation(0x50, 0);
    EXPECT_EQ(Voices().size(), 1u);
  }
}

// The byte at 0x9C chooses the table: 1 takes the list of three steps, 0 the list of four. The
// step byte is then halved, so step 4 in the first list reaches its third handler.
TEST_F(F17Moves, TheRushRunsTheStepsOfItsVariant) {
  PutTable(0x83A31B80, {Handler(0), Handler(1), Handler(2)});
  PutTable(0x83A31B8C, {Handler(3), Handler(4), Handler(5), Handler(6)});
  for (auto [variant, sub, handler] : {std::tuple{1, 0, 0}, {1, 4, 2}, {0, 0, 3}, {0, 6, 6}}) {
    SetP8(0x9C, uint8_t(variant));
    SetP8(0x04, uint8_t(sub));
    Call(addr::F17_RepeatRush_Run);
    EXPECT_EQ(Called(), std::vector<uint32_t>{Handler(uint32_t(handler))}) << variant << " " << sub;
  }
}

// The take-off waits while the cue is not zero and happens on the call that finds it at 0. That
// call sets the airborne byte and the next step and applies the clamp, but calls no move routine,
// so travel begins with the ascent.
TEST_F(F17Moves, TheRisingAttackTakesOffAtTheCueWithoutMoving) {
  SetP8(0x15, 3);
  Call(addr::F17_RisingAttack_TakeOff);
  EXPECT_EQ(P8(0x04), 0);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::F17_RisingAttack_SpawnEffect}));
  SetP8(0x15, 0);
  Call(addr::F17_RisingAttack_TakeOff);
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(P8(0x181), 1);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_ClampToGlobalLimit, addr::CurObj_StepAnimation,
                                             addr::F17_RisingAttack_SpawnEffect}));
}

TEST_F(F17Moves, TheAscentMovesByMagnitudesUntilTheSpeedIsUsedUp) {
  std::vector<int16_t> seen;
  // The speeds are captured inside the move because the sign is only temporary. For facing 0 both
  // vx and ax are negated before the call and turned back afterwards, so the stored values remain
  // magnitudes and the checks after the call could not show it.
  Stub(addr::CurObj_MoveUnlessFrozen, [&](vela::PPCContext&, uint8_t*) {
    seen = {PS16(0x3C), PS16(0x40)};
  });
  const std::vector<uint32_t> after = {addr::CurObj_ClampToGlobalLimit, addr::CurObj_StepAnimation,
                                       addr::F17_RisingAttack_SpawnEffect};
  std::vector<uint32_t> moved = {addr::CurObj_MoveUnlessFrozen};
  moved.insert(moved.end(), after.begin(), after.end());
  SetP8(0x12, 0);
  PutMotion(0x0200, 0x0010, 0x0300, 0x0020);
  Call(addr::F17_RisingAttack_Ascend);
  EXPECT_EQ(seen, (std::vector<int16_t>{-0x0200, -0x0010}));
  EXPECT_EQ(Motion(), (std::vector<int16_t>{0x0200, 0x0010, 0x0300, 0x0020}));
  EXPECT_EQ(Called(), moved);
  SetP8(0x12, 1);
  PutMotion(0, 0x0010, 0, 0);  // a speed of exactly 0 still moves
  Call(addr::F17_RisingAttack_Ascend);
  EXPECT_EQ(seen, (std::vector<int16_t>{0, 0x0010}));
  EXPECT_EQ(P8(0x04), 0);
  // A magnitude below 0 means the horizontal speed is used up. The ascent then clears vx and ax,
  // keeps the vertical pair for the fall, and skips the move for this call, while the clamp, the
  // animation and the trail still run.
  PutMotion(-1, 0x0010, 0x0100, 0x0020);
  Call(addr::F17_RisingAttack_Ascend);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{0, 0, 0x0100, 0x0020}));
  EXPECT_EQ(P8(0x04), 2);
  EXPECT_EQ(Called(), after);
}

TEST_F(F17Moves, TheFallLandsWithTheLandingAnimationOfTheStrength) {
  struct Case {
    uint8_t fighter, cue;
    int16_t vy;
    int32_t landed;
    std::vector<uint32_t> calls;
    uint8_t sub;
  };
  const uint32_t move = addr::CurObj_MoveUnlessFrozen, land = addr::CurObj_CheckLanding,
                 step = addr::CurObj_StepAnimation, trail = addr::F17_RisingAttack_SpawnEffect,
                 sound = addr::SoundCmd_PlayCommonSound, animate = addr::Player_SetAnimation;
  // On landing, fighter 3 switches to a new animation and skips the step and the trail, while
  // fighter 0 keeps its animation and steps on despite the cue. In the air it is fighter 0 that a
  // cue holds still: the fourth case ends after the landing test, and the fifth, with no cue, goes
  // on to step.
  for (const Case& c : {Case{3, 0, -1, 1, {move, land, sound, animate}, 2},
                        Case{0, 5, -1, 1, {move, land, sound, step, trail}, 2},
                        Case{3, 5, 1, 1, {move, step, trail}, 0},    // rising: no landing test
                        Case{0, 5, -1, 0, {move, land}, 0},          // fighter 0 holds on a cue
                        Case{0, 0, -1, 0, {move, land, step, trail}, 0}}) {
    SetP8(0x39D, c.fighter);
    SetP8(0x15, c.cue);
    SetP16(0x3E, uint16_t(c.vy));
    SetP8(0x9B, 4);
    SetP8(0x181, 1);
    SetP8(0x04, 0);
    landed_ = c.landed;
    Call(addr::F17_RisingAttack_Fall);
    EXPECT_EQ(Called(), c.calls) << int(c.fighter) << " " << c.vy;
    EXPECT_EQ(P8(0x04), c.sub);
    // The airborne byte falls together with the step change, so it stays 1 on every call that does
    // not land.
    EXPECT_EQ(P8(0x181), c.sub != 0 ? 0 : 1);
    if (c.fighter != 0 && c.sub != 0) ExpectAnimation(0x4E, 5);
  }
}

// The landing test is asked only for a negative vertical speed. With speed 0 the stub would report
// a landing, yet nothing is spawned and the step stays, so an object at the top of its arc cannot
// land.
TEST_F(F17Moves, TheFallUntilLandingSpawnsItsObjectOnLanding) {
  for (auto [vy, landed, spawns] : {std::tuple{-1, 1, true}, {-1, 0, false}, {0, 1, false}}) {
    SetP16(0x3E, uint16_t(vy));
    SetP8(0x04, 0);
    landed_ = landed;
    Call(addr::F17_FallUntilLanding);
    EXPECT_EQ(P8(0x04), spawns ? 2 : 0);
    EXPECT_EQ(Count(addr::SpawnObjectType36), spawns ? 1u : 0u);
    EXPECT_EQ(Count(addr::CurObj_StepAnimation), 0u);
    EXPECT_EQ(Count(addr::CurObj_CheckLanding), vy < 0 ? 1u : 0u);
  }
}

TEST_F(F17Moves, TheStateRoutineHoldsForTheHitPauseThenRunsTheMove) {
  PutTable(0x83A31C30, {Handler(0), Handler(1), Handler(2), Handler(3)});
  SetP8(0x88, 4);
  SetP8(0x47, 3);
  // All three paused calls do nothing but count down, including the one that reaches 0. The move
  // runs from the fourth call on, and with the counter left at 0 the following call runs at once
  // too.
  for (int frame = 0; frame < 3; ++frame) {
    Call(addr::F17_SpecialMoveState);
    EXPECT_TRUE(Called().empty()) << frame;
  }
  EXPECT_EQ(P8(0x47), 0);
  Call(addr::F17_SpecialMoveState);
  EXPECT_EQ(Called(), std::vector<uint32_t>{Handler(2)});
  SetP8(0x88, 6);
  Call(addr::F17_SpecialMoveState);
  EXPECT_EQ(Called(), std::vector<uint32_t>{Handler(3)});
}

TEST_F(F17Moves, TheMoveDispatchersTakeTheEntryOfTheirByte) {
  struct Case {
    uint32_t routine, byte, table;
    uint8_t value;
  };
  // Strengths and steps both advance by two, so each value is halved for its entry: 4 takes the
  // third handler and 6 the fourth. The two rush tables are 12 bytes apart, so four entries
  // written to the first overlap the second, and each case fills its own table just before the
  // call.
  for (const Case& c : {Case{addr::F17_DispatchByStrengthA, 0x187, 0x83A31ABC, 4},
                        Case{addr::F17_DispatchByStrengthB, 0x187, 0x83A31AC8, 2},
                        Case{addr::F17_MoveStepsA, 0x04, 0x83A31AD4, 4},
                        Case{addr::F17_MoveStepsB, 0x04, 0x83A31AE0, 2},
                        Case{addr::F17_MoveStepsC, 0x04, 0x83A31AE8, 4},
                        Case{addr::F17_RepeatRush_AirSteps, 0x04, 0x83A31B80, 2},
                        Case{addr::F17_RepeatRush_GroundSteps, 0x04, 0x83A31B8C, 6}}) {
    PutTable(c.table, {Handler(10), Handler(11), Handler(12), Handler(13)});
    SetP8(c.byte, c.value);
    Call(c.routine);
    EXPECT_EQ(Called(), std::vector<uint32_t>{Handler(10 + c.value / 2u)}) << std::hex << c.routine;
  }
}

}  // namespace pugil::testing::specials_f17_moves_test
