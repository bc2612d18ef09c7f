// Module 13's special moves: the spring and trail leaps, the rush with its follow-ups and after-images, and
// the dash super, each from its entry through its steps to the landing or the recovery count.
#include <gtest/gtest.h>

#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

#include "guest/fighters/attacks/m13.h"
#include "tests/guest/fighters/attacks_direct_support.h"

namespace attacks_m13_specials_test {
namespace {

using namespace guest::m13;  // NOLINT: the module's routines under test
namespace addr = attacks_direct::addr;
using addr::CurObj_AccelerateAndMove;
using addr::CurObj_StepAnimation;

// Drives single routines of the attack module against guest memory: a test writes player fields
// and table entries, calls a routine through Run, then compares the recorded calls, their register
// arguments and the bytes left behind. Run starts a fresh call record while memory carries over,
// so steps within a test build on one another and the order of the writes matters. The sub-state
// at player offset 0x04 advances by 2 as a move passes from one step routine to the next. The byte
// named here selects between two sets of speeds and lengths for the rush and the super.
constexpr uint32_t kRuleSetByte = 0x83A3876Du;

class M13SpecialTest : public attacks_direct::DirectAttackTest<0x82F70000u> {
 protected:
  void SetUp() override {
    DirectAttackTest::SetUp();
    // Offset 0x08 is the high half of a big-endian 16.16 x position, so this places the player at
    // 100 whole units, which later tests write as 0x00640000.
    PutU16(kPlayer + 0x08, 100);
  }
};

TEST_F(M13SpecialTest, TheSpringLeapLaunchesFromItsStrengthRow) {
  // Three rows of 8 bytes, found at the strength byte times 4. Strength 2 reaches the second row:
  // 0x00C80002 is x velocity 200 with acceleration 2, and 0x0384003C is y velocity 900 with
  // acceleration 60.
  PutWords(0x83A2C74Cu, {0x00640001, 0x03200032, 0x00C80002, 0x0384003C, 0x012C0003, 0x03E80046});
  PutU8(kPlayer + 0x187, 2);
  Run(M13_SpringLeapEntry);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_AddSuperMeter, addr::Player_SetAnimation}));
  // Only the low byte of the register carries the amount, so leftovers in the upper bits must not
  // fail the comparison.
  EXPECT_EQ(Only(addr::Player_AddSuperMeter).d[0] & 0xFF, 5u);
  ExpectAnimation(86, 1);
  EXPECT_EQ(U8(kPlayer + 0x04), 2);
  // Takeoff waits for a marked frame, stepping first.
  PutImage(0, 0);
  Run(M13_SpringLeapTakeoffStep);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{CurObj_StepAnimation}));
  // Facing 0 negates both horizontal values, which keeps the acceleration opposed to the motion.
  // The vertical pair is the same for both facings.
  for (const auto& [facing, motion] :
       {std::pair{1, std::vector<int16_t>{200, 2, 900, 60}}, {0, std::vector<int16_t>{-200, -2, 900, 60}}}) {
    // The launch in the previous pass left sub-state 4, so the takeoff state has to be restored
    // before the second facing.
    PutU8(kPlayer + 0x04, 2);
    PutU8(kPlayer + 0x12, uint8_t(facing));
    PutImage(0, 1);
    Run(M13_SpringLeapTakeoffStep);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{CurObj_StepAnimation, addr::SoundCmd_PlayOnFacingSide}));
    const auto sound = Only(addr::SoundCmd_PlayOnFacingSide);
    EXPECT_EQ(sound.d[1], Pair(160, 374));
    EXPECT_EQ(sound.d[3] & 0xFFFF, 128u);
    EXPECT_EQ(Motion(), motion);
    EXPECT_EQ(U8(kPlayer + 0x04), 4);
    EXPECT_EQ(U8(kPlayer + 0x181), 1);
  }
}

// The vertical acceleration of 100 comes off during the move, and the sign that results decides
// the phase. A velocity of 200 becomes 100 and is still rising, while 50 becomes -50 and ends the
// rise.
TEST_F(M13SpecialTest, TheSpringLeapRisesOnMarkedFramesAndLandsWhileFalling) {
  const struct {
    attacks_direct::Routine step;
    int16_t vy;
    uint8_t mark;
    int32_t landed;
    std::vector<uint32_t> called;
    uint8_t sub_state_after;
  } cases[] = {
      {M13_SpringLeapRiseStep, 200, 0, 0, {CurObj_AccelerateAndMove}, 4},
      {M13_SpringLeapRiseStep, 200, 1, 0, {CurObj_AccelerateAndMove, CurObj_StepAnimation}, 4},
      {M13_SpringLeapRiseStep, 50, 0, 0, {CurObj_AccelerateAndMove, CurObj_StepAnimation}, 6},   // falls: whatever the
                                                                                                 // mark
      {M13_SpringLeapFallStep, 200, 0, 1, {CurObj_AccelerateAndMove, CurObj_StepAnimation}, 6},  // rising: no test
      {M13_SpringLeapFallStep, 200, 1, 1, {CurObj_AccelerateAndMove}, 6},
      {M13_SpringLeapFallStep,
       -50,
       0,
       0,
       {CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, CurObj_StepAnimation},
       6},
      {M13_SpringLeapFallStep,
       -50,
       1,
       1,
       {CurObj_AccelerateAndMove, addr::CurObj_CheckLanding, CurObj_StepAnimation, addr::SoundCmd_PlayCommonSound},
       8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.vy << " " << int(c.mark) << " " << c.landed);
    PutU8(kPlayer + 0x04, c.step == M13_SpringLeapRiseStep ? 4 : 6);
    PutU8(kPlayer + 0x181, 1);
    PutMotion(300, 3, c.vy, 100);
    PutImage(0, c.mark);
    // The 9 is a marker. It must survive while the sub-state stays put, and become 1 when the
    // routine moves on to the next phase.
    PutU16(kPlayer + 0x18, 9);
    // This is the answer the landing check will give. The upward fall rows set it to 1 and still
    // expect no landing, because the check is not called until the velocity points down.
    landed_ = c.landed;
    Run(c.step);
    EXPECT_EQ(Called(), c.called);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state_after);
    const bool moved_on = c.sub_state_after != (c.step == M13_SpringLeapRiseStep ? 4 : 6);
    EXPECT_EQ(U16(kPlayer + 0x18), moved_on ? 1 : 9);
    // The flag set at takeoff stays up through the rise and the fall, and is cleared only together
    // with the change to sub-state 8.
    EXPECT_EQ(U8(kPlayer + 0x181), c.sub_state_after == 8 ? 0 : 1);
  }
}

// The strength byte serves directly as a byte offset into four tables of 16-bit entries. Strength
// 4 reads bytes 4 and 5 of each, so 1 and 0x2C give 0x012C, or 300.
TEST_F(M13SpecialTest, TheTrailLeapTakesItsLaunchFromFourTablesUnmirrored) {
  PutBytes(0x83A2C8A0u, {0, 1, 0, 2, 1, 0x2C});  // x velocity 300 for the heavy strength
  PutBytes(0x83A2C898u, {0, 3, 0, 4, 3, 0});     // y velocity 768
  PutBytes(0x83A2C890u, {0, 5, 0, 6, 0, 20});    // x acceleration 20
  PutBytes(0x83A2C888u, {0, 7, 0, 8, 0, 48});    // y acceleration 48
  PutU8(kPlayer + 0x187, 4);
  PutU8(kPlayer + 0x12, 0);
  Run(M13_TrailLeapEntry);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_AddSuperMeter, addr::Player_SetAnimation,
                                             addr::SoundCmd_PlayObjectSound}));
  EXPECT_EQ(Only(addr::Player_AddSuperMeter).d[0] & 0xFF, 6u);
  ExpectAnimation(80, 2);
  EXPECT_EQ(Pairs(), (std::vector<uint32_t>{Pair(160, 374)}));
  // The x velocity stays positive although the player has facing 0. The rise step applies the
  // facing at the moment it moves, so mirroring here as well would cancel it out.
  EXPECT_EQ(Motion(), (std::vector<int16_t>{300, 20, 768, 48}));
  EXPECT_EQ(U8(kPlayer + 0x04), 2);
  // Takeoff: an object on every call, the launch on the marked frame.
  PutImage(0, 0);
  Run(M13_TrailLeapTakeoffStep);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{CurObj_StepAnimation, addr::SpawnObjectType50}));
  // A mark of 2 launches the leap just as 1 does in the spring leap, so the takeoff does not
  // depend on the mark being exactly 1.
  PutImage(0, 2);
  Run(M13_TrailLeapTakeoffStep);
  EXPECT_EQ(Called(),
            (std::vector<uint32_t>{CurObj_StepAnimation, addr::SpawnObjectType50, addr::SoundCmd_PlayObjectSound}));
  EXPECT_EQ(Pairs(), (std::vector<uint32_t>{Pair(91, 299)}));
  EXPECT_EQ(U8(kPlayer + 0x15), 0);
  EXPECT_EQ(U8(kPlayer + 0x181), 1);
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
}

// The stored velocity stays in its unmirrored form. For facing 0 the step brakes 300 to 280,
// negates it for the move and leaves 280 behind. A speed that falls below 0 is cleared with its
// braking, so the leap cannot drift backwards. Changing to the fall needs both a downward velocity
// and a marked frame.
TEST_F(M13SpecialTest, TheTrailLeapRiseMirrorsOnlyAroundItsMove) {
  const struct {
    const char* name;
    uint8_t facing, mark;
    int16_t vx, dx, vy;
    // Velocities are 8.8 values, so one frame at 280 shifts the 16.16 position by 280 * 256, a
    // little over one whole unit.
    uint32_t x_after;  // 16.16
    std::vector<int16_t> motion_after;
    uint8_t sub_state_after;
  } cases[] = {
      {"facing 0: braked first, moved back", 0, 0, 300, 20, 100, 0x00640000 - 280 * 256, {280, 20, 90, 10}, 4},
      {"facing 1", 1, 0, 300, 20, 100, 0x00640000 + 280 * 256, {280, 20, 90, 10}, 4},
      {"speed spent: held at 0", 0, 0, -4, 20, 100, 0x00640000, {0, 0, 90, 10}, 4},
      {"the top on an unmarked frame goes on", 0, 0, 300, 20, 0, 0x00640000 - 280 * 256, {280, 20, -10, 10}, 4},
      {"the top on a marked frame: unmirrored", 0, 1, 300, 20, 0, 0x00640000 + 280 * 256, {280, 20, -10, 10}, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU32(kPlayer + 0x08, 0x00640000);
    PutU8(kPlayer + 0x04, 4);
    PutU8(kPlayer + 0x12, c.facing);
    PutMotion(c.vx, c.dx, c.vy, 10);
    PutU16(kPlayer + 0x42, 10);
    PutImage(0, c.mark);
    Run(M13_TrailLeapRiseStep);
    EXPECT_EQ(U32(kPlayer + 0x08), c.x_after);
    EXPECT_EQ(Motion(), c.motion_after);
    EXPECT_EQ(U8(kPlayer + 0x04), c.sub_state_after);
    if (c.sub_state_after == 6) {
      ExpectAnimation(80, 3);
    } else {
      EXPECT_TRUE(CallsTo(addr::Player_SetAnimation).empty());
    }
    // The trailing object is spawned once per call in each case, including the frame that changes
    // to the fall.
    EXPECT_EQ(CallsTo(addr::SpawnObjectType50).size(), 1u);
  }
}

// The y velocity of 200 still points up after the move, yet the landing check is called. This
// differs from the spring leap, whose fall step skips the check while rising.
TEST_F(M13SpecialTest, TheTrailLeapFallTestsTheLandingWhateverTheVelocity) {
  for (const auto& [mark, landed] : {std::pair{0, 0}, {1, 1}, {0, 1}}) {
    PutU8(kPlayer + 0x04, 6);
    PutU8(kPlayer + 0x181, 1);
    PutMotion(0, 0, 200, 10);
    PutImage(0, uint8_t(mark));
    landed_ = landed;
    Run(M13_TrailLeapFallStep);
    std::vector<uint32_t> called;
    // Only an unmarked frame steps the animation, and it does so before the move. The spring
    // leap's fall step moves first, so the two sequences are not interchangeable.
    if (mark == 0) called.push_back(CurObj_StepAnimation);
    called.insert(called.end(), {CurObj_AccelerateAndMove, addr::CurObj_CheckLanding});
    if (landed) called.push_back(addr::SoundCmd_PlayCommonSound);
    EXPECT_EQ(Called(), called);
    EXPECT_EQ(U8(kPlayer + 0x04), landed ? 8 : 6);
    EXPECT_EQ(U8(kPlayer + 0x181), landed ? 0 : 1);
  }
}

// Bit 0 of offset 0x149 enables the first follow-up. Only when it is set is bit 1 copied to the
// second flag; otherwise that flag keeps its old value. The two nibbles of offset 0x168 index the
// strength table, high nibble first: 0x21 reads entries 2 and 1, giving 0x14 and 0x12. A code byte
// of 0 bypasses the table and stores 0 twice.
TEST_F(M13SpecialTest, TheRushEntrySetsItsFollowUpsFromThePlayersBytes) {
  PutBytes(0x83A2C764u, {0x10, 0x12, 0x14, 0x16});
  PutU16(kRam + 0x48E, 0x0028);
  const struct {
    uint8_t bits, codes;
    int32_t landed;
    uint8_t flag1, flag2, strength1, strength2;
    uint16_t height_after;
  } cases[] = {
      {2, 0x21, 0, 0, 7, 0x14, 0x12, 0x0030},  // bit 1 alone: no flag, the second kept
      {3, 0x21, 1, 1, 1, 0x14, 0x12, 0x0028},  // on the ground: set to the ground level
      {1, 0x00, 0, 1, 0, 0, 0, 0x0030},        // no codes: both light
      {1, 0x03, 0, 1, 0, 0x10, 0x16, 0x0030},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.bits) << " " << std::hex << int(c.codes));
    PutU8(kPlayer + 0x04, 0);
    PutU8(kPlayer + 0x149, c.bits);
    PutU8(kPlayer + 0x168, c.codes);
    // The values 7 and 9 differ from what the entry writes in these rows, so a field left alone
    // can be told apart from one that was set.
    PutU8(kPlayer + 0xB2, 7);
    PutU8(kPlayer + 0xB3, 7);
    PutU8(kPlayer + 0xAC, 9);
    PutU8(kPlayer + 0xAD, 9);
    PutU8(kPlayer + 0xAA, 9);
    PutU8(kPlayer + 0xAB, 9);
    PutU16(kPlayer + 0x0C, 0x0030);
    PutMotion(0, 0, 300, 40);
    PutU8(kPlayer + 0x187, 2);
    landed_ = c.landed;
    const auto before = Snapshot();
    Run(M13_RushEntry);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_CheckLanding, addr::Player_AddSuperMeter,
                                               addr::Player_SetAnimation, addr::SoundCmd_PlayObjectSound}));
    EXPECT_EQ(Only(addr::Player_AddSuperMeter).d[0] & 0xFF, 4u);
    ExpectAnimation(82, 1);
    EXPECT_EQ(Pairs(), (std::vector<uint32_t>{Pair(158, 372)}));
    EXPECT_EQ(U8(kPlayer + 0x04), 2);
    EXPECT_EQ(U16(kPlayer + 0x0C), c.height_after);
    EXPECT_EQ(Motion(), (std::vector<int16_t>{0, 0, 0, 0}));
    EXPECT_EQ(U8(kPlayer + 0x80), 8);
    EXPECT_EQ(U8(kPlayer + 0x81), 5);
    EXPECT_EQ(U8(kPlayer + 0xAA), 0);
    EXPECT_EQ(U8(kPlayer + 0xAB), 0);
    EXPECT_EQ(U8(kPlayer + 0xB2), c.flag1);
    EXPECT_EQ(U8(kPlayer + 0xB3), c.flag2);
    EXPECT_EQ(U8(kPlayer + 0xAC), c.strength1);
    EXPECT_EQ(U8(kPlayer + 0xAD), c.strength2);
    // Two guest pointers are aimed at the first flag and the first strength. The chain leg reads
    // through them and advances them as it uses up follow-ups.
    EXPECT_EQ(U32(kPlayer + 0xB4), kPlayer + 0xB2);
    EXPECT_EQ(U32(kPlayer + 0xB8), kPlayer + 0xAC);
    // The listed ranges bound what the entry may change. A new field written by the entry needs
    // its own range here, or this check fails.
    ExpectOnlyWrote(before, {{kPlayer + 0x04, 1},
                             {kPlayer + 0x0C, 2},
                             {kPlayer + 0x3E, 2},
                             {kPlayer + 0x42, 2},
                             {kPlayer + 0x80, 2},
                             {kPlayer + 0xAA, 4},
                             {kPlayer + 0xB2, 2},
                             {kPlayer + 0xB4, 8},
                             {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}});
  }
}

// The rush tables: velocity and braking by strength, and four leg lengths whose windows overlap.
class M13RushTest : public M13SpecialTest {
 protected:
  void SetUp() override {
    M13SpecialTest::SetUp();
    // Velocity and braking at the strength byte times 4: one pair every 8 bytes.
    PutWords(0x83A2C828u, {0x01000001, 0xAAAAAAAA, 0x02000002, 0xAAAAAAAA, 0x03000003});
    // The second rule set has its own speed table. The 0xAAAAAAAA words fill the gaps between
    // entries, so a wrong stride would show up as an impossible velocity.
    PutWords(0x83A2C858u, {0x04000004, 0xAAAAAAAA, 0x05000005, 0xAAAAAAAA, 0x06000006});
    // Lengths start at the strength byte times 2, and four 16-bit values are taken from there.
    // Strength 0 reads 1 to 4, strength 2 reads 3 to 6 and strength 4 reads 5 to 8.
    PutWords(0x83A2C768u, {0x00010002, 0x00030004, 0x00050006, 0x00070008});
    PutWords(0x83A2C7C8u, {0x00110012, 0x00130014, 0x00150016, 0x00170018});
  }
  // Returns the four leg lengths loaded by the set-up. The distance already travelled sits just
  // before them at 0xA0.
  std::vector<uint16_t> Lengths() const {
    return {U16(kPlayer + 0xA2), U16(kPlayer + 0xA4), U16(kPlayer + 0xA6), U16(kPlayer + 0xA8)};
  }
};

TEST_F(M13RushTest, TheLegSetUpReadsTheTablesOfTheRuleSet) {
  const struct {
    uint8_t rule_set, strength, facing;
    std::vector<int16_t> motion;
    std::vector<uint16_t> lengths;
  } cases[] = {
      {0, 0, 1, {0x0100, 1, 0, 0}, {1, 2, 3, 4}},
      {0, 2, 1, {0x0200, 2, 0, 0}, {3, 4, 5, 6}},
      {0, 4, 0, {-0x0300, -3, 0, 0}, {5, 6, 7, 8}},
      {1, 2, 1, {0x0500, 5, 0, 0}, {0x13, 0x14, 0x15, 0x16}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.rule_set) << " " << int(c.strength));
    PutU8(kRuleSetByte, c.rule_set);
    PutU8(kPlayer + 0x187, c.strength);
    PutU8(kPlayer + 0x12, c.facing);
    // A leftover count of 77 must be cleared, or the new leg would start with distance it never
    // covered.
    PutU16(kPlayer + 0xA0, 77);
    PutMotion(0, 0, 0, 0);
    Run(M13_RushLegSetUp);
    EXPECT_TRUE(Called().empty());
    EXPECT_EQ(Motion(), c.motion);
    EXPECT_EQ(Lengths(), c.lengths);
    EXPECT_EQ(U16(kPlayer + 0xA0), 0);
  }
}

TEST_F(M13RushTest, TheWindUpStartsTheFirstLegOnItsLastFrame) {
  PutU8(kPlayer + 0x04, 2);
  PutU8(kPlayer + 0x05, 6);
  // A nonzero first value means the wind-up still has frames to play. With 0 the step starts the
  // leg at once and does not step the animation on that call.
  PutImage(0x01, 0);
  Run(M13_RushWindUpStep);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{CurObj_StepAnimation}));
  EXPECT_EQ(U8(kPlayer + 0x04), 2);
  PutImage(0x00, 0);
  Run(M13_RushWindUpStep);
  EXPECT_TRUE(Called().empty());
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
  EXPECT_EQ(U8(kPlayer + 0x05), 0);
  EXPECT_EQ(Lengths(), (std::vector<uint16_t>{1, 2, 3, 4}));
}

// Each call adds the whole units moved in the facing direction to the count at 0xA0 and compares
// the sum with that leg's length. A push of -0x200 from 0 gives -2, which is 0xFFFE as an unsigned
// value and so ends the leg. Legs A to C clear the count at the end, while the chain leg and the
// last leg keep it.
TEST_F(M13RushTest, TheLegsCountTheirTravelForward) {
  const struct {
    const char* name;
    attacks_direct::Routine step;
    uint16_t travelled;
    uint8_t facing;
    int16_t vx;
    uint8_t step_after;
    uint16_t travelled_after;
    bool next_frame, tick;
  } cases[] = {
      {"leg A short", M13_RushLegStepA, 0, 1, 0x100, 0, 1, false, true},
      {"leg A reached", M13_RushLegStepA, 9, 1, 0x100, 2, 0, true, true},
      {"leg B facing 0", M13_RushLegStepB, 9, 0, -0x100, 2, 0, true, true},
      {"leg C short", M13_RushLegStepC, 10, 1, 0x100, 0, 11, false, true},
      {"leg C reached", M13_RushLegStepC, 11, 1, 0x100, 2, 0, true, true},
      {"pushed back counts as reached", M13_RushLegStepA, 0, 1, -0x200, 2, 0, true, true},
      {"the chain leg keeps its count", M13_RushLegStepChain, 11, 1, 0x100, 2, 12, false, false},
      {"the chain leg short", M13_RushLegStepChain, 5, 1, 0x100, 0, 6, false, true},
      {"the last leg keeps its count", M13_RushLegStepD, 13, 0, -0x100, 2, 14, true, false},
      {"the last leg short", M13_RushLegStepD, 5, 0, -0x100, 0, 6, false, true},
  };
  // Recovery counts indexed by half the strength byte: strength 2 takes the second entry, 5. Only
  // the last leg stores one, and only when it reaches its length.
  PutBytes(0x83A2C8C0u, {3, 5, 7, 0});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU16(kPlayer + 0xA2, 10);
    PutU16(kPlayer + 0xA4, 10);
    // Leg C and the chain leg both compare against this length, so both finish when 11 goes to 12.
    PutU16(kPlayer + 0xA6, 12);
    PutU16(kPlayer + 0xA8, 14);
    PutU16(kPlayer + 0xA0, c.travelled);
    PutU32(kPlayer + 0x08, 0x00640000);
    PutU8(kPlayer + 0x12, c.facing);
    PutU8(kPlayer + 0x05, 0);
    PutU8(kPlayer + 0x187, 2);
    PutU8(kPlayer + 0x1A, 0);
    PutU32(kPlayer + 0xB4, kPlayer + 0xB2);
    // With the flag under the pointer at 0, the chain leg has no follow-up to start and runs as an
    // ordinary leg.
    PutU8(kPlayer + 0xB2, 0);
    PutMotion(c.vx, 0, 0, 0);
    PutU8(kPlayer + 0x81, 3);
    PutU16(kPlayer + 0x18, 9);
    Run(c.step);
    EXPECT_EQ(U8(kPlayer + 0x05), c.step_after);
    EXPECT_EQ(U16(kPlayer + 0xA0), c.travelled_after);
    EXPECT_EQ(U16(kPlayer + 0x18), c.next_frame ? 1 : 9);
    // Reaching the length skips the after-image countdown on the chain leg and the last leg. The
    // other legs count down on that frame too.
    EXPECT_EQ(U8(kPlayer + 0x81), c.tick ? 2 : 3);
    EXPECT_EQ(U8(kPlayer + 0x1A), c.step == M13_RushLegStepD && c.step_after == 2 ? 5 : 0);
  }
}

TEST_F(M13RushTest, TheLegCheckTakesItsLengthInD0) {
  PutU16(kPlayer + 0xA0, 0);
  // Only the low 16 bits hold the length. The ones in the upper half would make it huge if the
  // full register were compared.
  arc().SetDL(0, 0xFFFF0000);  // a length of 0 ends at once
  // With the countdown already at 0, this call's tick spawns an after-image, which makes the tick
  // visible in the call record.
  PutU8(kPlayer + 0x81, 0);
  PutU8(kPlayer + 0x80, 8);
  Run(M13_RushLegCheck);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{CurObj_StepAnimation, addr::SpawnObjectType4D}));
  EXPECT_EQ(U8(kPlayer + 0x05), 2);
}

// Two follow-ups run from one set of pointers. Each call consumes a flag and a strength, stores
// that strength at 0x187, and reloads speed and leg lengths from it. The sub-animation is half the
// strength plus 3 for the first and plus 6 for the second, so strength 4 gives 5 and strength 2
// gives 7.
TEST_F(M13RushTest, TheChainLegStartsEachFollowUpWithItsStrength) {
  PutU8(kPlayer + 0x04, 4);
  PutU8(kPlayer + 0x05, 6);
  PutU8(kPlayer + 0x187, 0);
  PutU8(kPlayer + 0x12, 1);
  PutU8(kPlayer + 0xAA, 0);
  PutU8(kPlayer + 0xAB, 0);
  PutU8(kPlayer + 0xB2, 1);
  PutU8(kPlayer + 0xB3, 1);
  PutU8(kPlayer + 0xAC, 4);
  PutU8(kPlayer + 0xAD, 2);
  PutU32(kPlayer + 0xB4, kPlayer + 0xB2);
  PutU32(kPlayer + 0xB8, kPlayer + 0xAC);
  const struct {
    uint8_t sub_state, strength, sub_index;
    uint32_t pair;
    std::vector<int16_t> motion;
    std::vector<uint16_t> lengths;
  } follow_ups[] = {
      {6, 4, 2 + 3, Pair(158, 372), {0x0300, 3, 0, 0}, {5, 6, 7, 8}},
      {8, 2, 1 + 6, Pair(159, 373), {0x0200, 2, 0, 0}, {3, 4, 5, 6}},
  };
  for (const auto& f : follow_ups) {
    SCOPED_TRACE(int(f.sub_state));
    // The step index starts at 6 so that its reset to 0 shows the follow-up beginning again from
    // the first leg.
    PutU8(kPlayer + 0x05, 6);
    PutU32(kPlayer + 0x08, 0x00640000);
    Run(M13_RushLegStepChain);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::SoundCmd_PlayObjectSound}));
    EXPECT_EQ(U32(kPlayer + 0x08), 0x00640000u);  // no move on the frame a follow-up starts
    ExpectAnimation(82, f.sub_index);
    EXPECT_EQ(Pairs(), (std::vector<uint32_t>{f.pair}));
    EXPECT_EQ(U8(kPlayer + 0x04), f.sub_state);
    EXPECT_EQ(U8(kPlayer + 0x05), 0);
    EXPECT_EQ(U8(kPlayer + 0x187), f.strength);
    EXPECT_EQ(Motion(), f.motion);
    EXPECT_EQ(Lengths(), f.lengths);
  }
  EXPECT_EQ(U8(kPlayer + 0xAA), 6);
  EXPECT_EQ(U8(kPlayer + 0xAB), 2);
  // Both pointers end one past their second byte. They must advance together, or a follow-up would
  // take the other one's strength.
  EXPECT_EQ(U32(kPlayer + 0xB4), kPlayer + 0xB4);
  EXPECT_EQ(U32(kPlayer + 0xB8), kPlayer + 0xAE);
}

// A nonzero byte at 0x584 overrides a pending flag. The step then behaves as a plain leg: it moves
// 1 unit, meets the length of 1 and advances the step index, while the sub-state stays at 4.
TEST_F(M13RushTest, TheFightFlagStopsTheFollowUps) {
  PutU8(kRam + 0x584, 1);
  PutU8(kPlayer + 0x04, 4);
  PutU8(kPlayer + 0xB2, 1);
  PutU32(kPlayer + 0xB4, kPlayer + 0xB2);
  PutU16(kPlayer + 0xA6, 1);
  PutU16(kPlayer + 0xA0, 0);
  PutMotion(0x100, 0, 0, 0);
  Run(M13_RushLegStepChain);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{CurObj_AccelerateAndMove}));
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
  EXPECT_EQ(U8(kPlayer + 0x05), 2);
}

// The countdown goes 5, 4, 3, 2, 1, 0, and the call that finds it at 0 spawns and reloads 5, hence
// every sixth call. The value at 0x80 is passed to the spawn first and then switched between 8 and
// 6, so three spawns pass 8, 6, 8 and leave 6 stored.
TEST_F(M13SpecialTest, TheAfterImagesComeEverySixthCallAlternating) {
  PutU8(kPlayer + 0x81, 5);
  PutU8(kPlayer + 0x80, 8);
  std::vector<std::pair<int, uint32_t>> spawned;
  for (int n = 1; n <= 18; ++n) {
    // Filling D2 with ones shows that the tick sets the whole register. If it wrote only the low
    // byte, the recorded argument would not equal 8 or 6.
    arc().SetDL(2, 0xFFFFFFFF);
    Run(M13_AfterImageTick);
    for (const auto& c : CallsTo(addr::SpawnObjectType4D)) spawned.push_back({n, c.d[2]});
  }
  EXPECT_EQ(spawned, (std::vector<std::pair<int, uint32_t>>{{6, 8}, {12, 6}, {18, 8}}));
  EXPECT_EQ(U8(kPlayer + 0x81), 5);
  EXPECT_EQ(U8(kPlayer + 0x80), 6);
}

TEST_F(M13SpecialTest, TheSuperStartsWaitsForTheFlashAndWindsUp) {
  PutMotion(0, 0, 300, 40);
  Run(M13_SuperEntry);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Player_SetAnimation, addr::Player_StartSuperMove}));
  ExpectAnimation(84, 0);
  EXPECT_EQ(U8(kPlayer + 0x04), 2);
  EXPECT_EQ(U8(kPlayer + 0x62), 6);
  EXPECT_EQ(U8(kPlayer + 0x70), 8);
  EXPECT_EQ(U8(kPlayer + 0x80), 8);
  EXPECT_EQ(U8(kPlayer + 0x81), 5);
  EXPECT_EQ(U8(kPlayer + 0x1FA), 1);
  EXPECT_EQ(Motion(), (std::vector<int16_t>{0, 0, 0, 0}));
  // The flash holds the super without a step.
  PutU8(kPlayer + 0x2AD, 1);
  // The snapshot proves that waiting has no side effects: while the byte at 0x2AD is set, neither
  // the sub-state nor the animation advances.
  const auto before = Snapshot();
  Run(M13_SuperFlashWaitStep);
  EXPECT_TRUE(Called().empty());
  ExpectOnlyWrote(before, {});
  PutU8(kPlayer + 0x2AD, 0);
  Run(M13_SuperFlashWaitStep);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_PlayObjectSound, CurObj_StepAnimation}));
  EXPECT_EQ(Pairs(), (std::vector<uint32_t>{Pair(158, 372)}));
  EXPECT_EQ(U8(kPlayer + 0x04), 4);
  EXPECT_EQ(U8(kPlayer + 0x1FA), 0);
  EXPECT_EQ(U8(kPlayer + 0x2B5), 1);
  // The wind-up steps through its marked frames, then starts the dash.
  for (const auto& [rule_set, facing, speed] : {std::tuple{0, 1, 896}, {1, 0, -1216}}) {
    PutU8(kRuleSetByte, uint8_t(rule_set));
    PutU8(kPlayer + 0x12, uint8_t(facing));
    PutU8(kPlayer + 0x04, 4);
    // The old count of 9 must be gone when the dash begins, since the first dash step measures its
    // length from this field.
    PutU16(kPlayer + 0xC2, 9);
    PutImage(0, 1);
    Run(M13_SuperWindUpStep);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{CurObj_StepAnimation}));
    // The sense of the mark is reversed compared with the leap takeoffs: here a marked frame keeps
    // the wind-up going and an unmarked one starts the dash.
    PutImage(0, 0);
    Run(M13_SuperWindUpStep);
    EXPECT_TRUE(Called().empty());
    EXPECT_EQ(U8(kPlayer + 0x04), 6);
    EXPECT_EQ(S16(kPlayer + 0x3C), speed);
    // The braking takes the same sign as the speed, so it always works against the dash whichever
    // way the player faces.
    EXPECT_EQ(S16(kPlayer + 0x40), speed < 0 ? -24 : 24);
    EXPECT_EQ(U16(kPlayer + 0xC2), 0);
  }
}

// The seven steps share one pattern: move, add the distance, and act once the length is met. Steps
// marked as restarting play a sound, set a new animation and restore full speed. The others ask
// for the next animation frame and keep their after-image countdown running.
TEST_F(M13SpecialTest, EachDashStepActsAtItsLength) {
  const struct {
    attacks_direct::Routine step;
    uint16_t length, length_rule_set;
    bool restarts;
    uint32_t pair;
    uint8_t sub_index;
  } steps[] = {
      {M13_SuperDashStep1, 16, 24, false, 0, 0},
      {M13_SuperDashStep2, 8, 16, true, Pair(158, 372), 1},
      {M13_SuperDashStep3, 22, 32, false, 0, 0},
      {M13_SuperDashStep4, 16, 24, true, Pair(158, 372), 2},
      {M13_SuperDashStep5, 8, 16, true, Pair(158, 372), 3},
      {M13_SuperDashStep6, 16, 24, true, Pair(159, 373), 4},
      {M13_SuperDashStep7, 16, 24, false, 0, 0},
  };
  for (const auto& s : steps) {
    for (uint8_t rule_set : {0, 1}) {
      const uint16_t length = rule_set ? s.length_rule_set : s.length;
      // One unit short must wait and the exact length must act. The value 0xFFF0 would be -16 if
      // signed, so its counting as reached pins down an unsigned comparison.
      for (uint16_t travelled : {uint16_t(length - 1), length, uint16_t(0xFFF0)}) {
        SCOPED_TRACE(testing::Message() << s.length << " rule set " << int(rule_set) << " at " << travelled);
        PutU8(kRuleSetByte, rule_set);
        // Any step may start from 10 here, because the routines add 2 to the sub-state and do not
        // store a fixed number.
        PutU8(kPlayer + 0x04, 10);
        PutU8(kPlayer + 0x1A, 0);
        PutU8(kPlayer + 0x81, 3);
        PutU16(kPlayer + 0x18, 9);
        PutU16(kPlayer + 0xC2, travelled);
        // With no velocity the move adds nothing, so the preset distance is exactly what the step
        // compares.
        PutMotion(0, 0, 0, 0);
        Run(s.step);
        const bool reached = travelled >= length;
        EXPECT_EQ(U8(kPlayer + 0x04), reached ? 12 : 10);
        if (!reached) {
          EXPECT_EQ(Called(), (std::vector<uint32_t>{CurObj_AccelerateAndMove}));
          EXPECT_EQ(U8(kPlayer + 0x81), 2);
          continue;
        }
        if (s.restarts) {
          EXPECT_EQ(Called(), (std::vector<uint32_t>{CurObj_AccelerateAndMove, addr::SoundCmd_PlayObjectSound,
                                                     addr::Player_SetAnimation}));
          EXPECT_EQ(Pairs(), (std::vector<uint32_t>{s.pair}));
          ExpectAnimation(84, s.sub_index);
          EXPECT_EQ(S16(kPlayer + 0x3C), rule_set ? 1216 : 896);
          EXPECT_EQ(U8(kPlayer + 0x81), 3);  // no after-image tick on a restart
        } else {
          EXPECT_EQ(Called(), (std::vector<uint32_t>{CurObj_AccelerateAndMove, CurObj_StepAnimation}));
          EXPECT_EQ(U16(kPlayer + 0x18), 1);
          EXPECT_EQ(U8(kPlayer + 0x81), 2);
          // Only the final step leaves a recovery count, and unlike the rush it is a fixed 6 that
          // does not vary with strength here.
          EXPECT_EQ(U8(kPlayer + 0x1A), s.step == M13_SuperDashStep7 ? 6 : 0);
        }
        EXPECT_EQ(U16(kPlayer + 0xC2), 0);
      }
    }
  }
}

// The first dash runs braked until it has travelled its length.
TEST_F(M13SpecialTest, TheFirstDashRunsItsLengthBraked) {
  // Speed 896 is 3.5 units a frame. Braked by 24 before each move, four frames cover 3344 / 256,
  // about 13 units, and the fifth brings it to 16.1, past the length of 16. Under the other rule
  // set 1216 covers about 22.3 units in five frames, so the length of 24 takes a sixth.
  for (const auto& [rule_set, facing, frames] : {std::tuple{0, 1, 5}, {1, 1, 6}, {1, 0, 6}}) {
    SCOPED_TRACE(testing::Message() << rule_set << " " << facing);
    PutU8(kRuleSetByte, uint8_t(rule_set));
    PutU8(kPlayer + 0x12, uint8_t(facing));
    PutU32(kPlayer + 0x08, 0x00640000);
    PutU8(kPlayer + 0x04, 6);
    Run(M13_DashStart);
    int n = 0;
    // The cap of 20 keeps a dash that never reaches its length from hanging the test; the frame
    // count below then fails instead.
    while (U8(kPlayer + 0x04) == 6 && n < 20) {
      Run(M13_SuperDashStep1);
      ++n;
    }
    EXPECT_EQ(n, frames);
  }
}

}  // namespace
}  // namespace attacks_m13_specials_test
