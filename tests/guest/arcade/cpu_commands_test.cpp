// The CPU player's attack, walk, wait and hold commands on a synthetic player and opponent, with the command
// end, the level-2 switch check and the neighbouring helpers stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "guest/arcade/cpu/routines.h"
#include "tests/guest/arcade/cpu_script_fixture.h"

namespace {

namespace addr = guest::addr;

// Runs one CPU command at a time on a player and an opponent in synthetic memory, and checks which
// request bytes it fills and how it leaves. A command is four bytes at +0x205, the opcode and
// three arguments, and the byte at +0x202 holds the step it has reached. Loaders and Begin
// routines set counts, targets and that step, and in several cases run the first step straight
// away. The ways out are stubbed, so Outcome() can name the one taken. The members below decide
// what the stubs answer for chance, projectiles and the level-2 switch.
class CpuCommandsTest : public pugil::testing::CpuScriptTest {
 protected:
  void SetUp() override {
    CpuScriptTest::SetUp();
    for (uint32_t a : {addr::Cpu_EndCommand, addr::Cpu_EndCommandThunk, addr::Cpu_SwitchToLevel2,
                       addr::Player_ActionStartStored, addr::Player_ActionClear287AndEnd,
                       addr::Player_ActionApproachTargetX, addr::Player_ActionStart21E, addr::Cpu_RunOpcodeA,
                       addr::Player_ActionDispatch205Thunk, addr::Cpu_EndHoldCommand})
      Stub(a);
    Stub(addr::Cpu_TestLevel2Switch, [this](vela::PPCContext&, uint8_t*) { arc().SetFR(switch_ ? 1 : 0); });
    Stub(addr::Arcade_RandomByte, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = random_; });
    // Answers "out" for the next projectile_out_ tests and "not out" after that, so one command
    // can meet both answers in turn.
    Stub(addr::Player_AttackButtonAllowed, [this](vela::PPCContext&, uint8_t*) {
      arc().SetFR(projectile_out_-- > 0 ? 1 : 0);
    });
    Stub(addr::Player_ScriptRandomBit, [this](vela::PPCContext&, uint8_t*) { arc().SetFR(roll_ ? 1 : 0); });
    // The window is 4 on both sides of the target. Adding 4 before the unsigned compare covers it
    // with one test: x = 296 for a target of 300 gives 0, 304 gives 8, and 295 wraps to 0xFFFF and
    // fails.
    Stub(addr::Player_TestAtTargetX, [this](vela::PPCContext&, uint8_t*) {
      const uint16_t d = uint16_t(U16(kPlayer + 0x08) - U16(kPlayer + 0x222) + 4);
      arc().SetFR(d <= 8 ? 1 : 0);
    });
    PutU32(kOpponent + 0x1C, 0x40220000u);  // the opponent's current frame
  }
  // Which of the command's ways out it took: the end, the thunk end, the level-2 switch, or none.
  uint32_t Outcome() const {
    // The first stub in this order that was called is returned, so the log has to be cleared
    // between cases.
    for (uint32_t a : {addr::Cpu_EndCommand, addr::Cpu_EndCommandThunk, addr::Cpu_SwitchToLevel2,
                       addr::Player_ActionClear287AndEnd, addr::Player_ActionStartStored})
      if (!CallsTo(a).empty()) return a;
    return 0;
  }
  void Command(uint8_t op, uint8_t a1 = 0, uint8_t a2 = 0, uint8_t a3 = 0) {
    PutBytes(kPlayer + 0x205, {op, a1, a2, a3});
  }
  bool switch_ = false;
  uint8_t random_ = 0;
  int projectile_out_ = 0;  // how many projectile tests answer "out"
  bool roll_ = true;
};

// Below 0x40 the whole opcode is the strength. In the 0x40 range the low nibble is the strength
// and the argument a count, which group 0 lowers from 3 to 2 and group 2 keeps. From 0x80 on the
// low nibble is the strength and +0x146 is set, and 0xCC also stores its argument at +0x2B2.
TEST_F(CpuCommandsTest, AttackOpcodeRanges) {
  const struct {
    const char* name;
    uint32_t routine;
    uint8_t op, arg;
    uint8_t group, strength, o146, o14A, count221, arg2B2;
  } cases[] = {
      {"plain, group 0", addr::Cpu_SetAttackFromOpcode, 0x12, 0, 0, 0x12, 0, 0, 0, 0},
      {"plain, group 2", addr::Cpu_BeginAttackGroup2, 0x12, 0, 2, 0x12, 0, 0, 0, 0},
      {"0x45, group 0", addr::Cpu_SetAttackFromOpcode, 0x45, 3, 0, 5, 0, 1, 2, 0},
      {"0x45, group 2", addr::Cpu_BeginAttackGroup2, 0x45, 3, 2, 5, 0, 1, 3, 0},
      {"0x55, group 2 is of the 0x40 range", addr::Cpu_BeginAttackGroup2, 0x55, 3, 2, 5, 0, 1, 3, 0},
      {"0x8C", addr::Cpu_SetAttackFromOpcode, 0x8C, 0, 0, 0x0C, 1, 0, 0, 0},
      {"0xCC", addr::Cpu_BeginAttackGroup2, 0xCC, 7, 2, 0x0C, 1, 0, 0, 7},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A filler no case expects, so a byte that should be 0 must really have been cleared. The
    // command and the step are written after it because they lie inside the filled range.
    PutBytes(kPlayer + 0x140, std::vector<uint8_t>(0x180, 0x77));
    PutU16(kPlayer + 0x08, 0x280);
    PutU8(kPlayer + 0x202, 0);
    Command(c.op, c.arg);
    CallGuest(c.routine);
    EXPECT_EQ(U8(kPlayer + 0x147), 1);
    EXPECT_EQ(U8(kPlayer + 0x186), c.group);
    EXPECT_EQ(U8(kPlayer + 0x187), c.strength);
    EXPECT_EQ(U8(kPlayer + 0x146), c.o146);
    EXPECT_EQ(U8(kPlayer + 0x14A), c.o14A);
    EXPECT_EQ(U8(kPlayer + 0x148), 0);
    if (c.o14A) EXPECT_EQ(U8(kPlayer + 0x221), c.count221);
    EXPECT_EQ(U8(kPlayer + 0x2B2), c.arg2B2);
    EXPECT_EQ(U8(kPlayer + 0x1AF), 1);  // x at 0x280
    // Only the group 2 routine moves the command on, from step 0 to 2. The other one just decodes
    // the opcode.
    EXPECT_EQ(U8(kPlayer + 0x202), c.routine == addr::Cpu_BeginAttackGroup2 ? 2 : 0);
  }
  // The other side of the limit: +0x1AF is 1 up to x = 0x280 and 0 from 0x281.
  PutU16(kPlayer + 0x08, 0x281);
  CallGuest(addr::Cpu_SetAttackFromOpcode);
  EXPECT_EQ(U8(kPlayer + 0x1AF), 0);
}

TEST_F(CpuCommandsTest, SpecialMovesFallBackWhileTheirProjectileIsOut) {
  // Decoded outside group 2, 0x55 is a special move: group 5, with the strength, +0x149 and +0x168
  // taken from its three arguments.
  Command(0x55, 0x21, 9, 8);
  CallGuest(addr::Cpu_SetAttackFromOpcode);
  EXPECT_EQ(U8(kPlayer + 0x186), 5);
  EXPECT_EQ(U8(kPlayer + 0x187), 0x21);
  EXPECT_EQ(U8(kPlayer + 0x149), 9);
  EXPECT_EQ(U8(kPlayer + 0x168), 8);
  EXPECT_EQ(U8(kPlayer + 0x148), 2);
  // Out: the fallback opcode 0x21 is decoded from the start.
  projectile_out_ = 1;
  Command(0x55, 0x21, 9, 8);
  CallGuest(addr::Cpu_SetAttackFromOpcode);
  EXPECT_EQ(U8(kPlayer + 0x205), 0x21);
  EXPECT_EQ(U8(kPlayer + 0x207), 0);
  EXPECT_EQ(U8(kPlayer + 0x186), 0);
  EXPECT_EQ(U8(kPlayer + 0x187), 0x21);
  EXPECT_EQ(U8(kPlayer + 0x147), 1);
  // One test from each of the two calls so far. The fallback 0x21 is a plain attack and makes no
  // test of its own.
  EXPECT_EQ(CallsTo(addr::Player_AttackButtonAllowed).size(), 2u);
  // A fallback that is itself a special move whose projectile is out ends with the request dropped.
  ClearCalls();
  // Enough for every test to answer "out". 0x55 falls back to 0x56, which is refused as well, and
  // the two tests counted below show that the decoding stops there.
  projectile_out_ = 1000;
  Command(0x55, 0x56, 0, 0);
  CallGuest(addr::Cpu_SetAttackFromOpcode);
  EXPECT_EQ(U8(kPlayer + 0x186), 0);
  EXPECT_EQ(U8(kPlayer + 0x205), 0x56);
  EXPECT_EQ(CallsTo(addr::Player_AttackButtonAllowed).size(), 2u);
}

// The low nibble of the opcode and the arguments are stored in each case, and the step goes from 2
// to 4 even when no attack is placed. An attack needs a nonzero high nibble, and a lost roll on
// argument 0x15 also prevents it. The strength is the low nibble of the first argument, 6 for
// 0x86.
TEST_F(CpuCommandsTest, RecordAttack) {
  const struct {
    const char* name;
    uint8_t op, arg1;
    bool roll;
    bool placed;
    uint8_t group, strength, o146, o14D;
  } cases[] = {
      {"no high nibble: no request", 0x0F, 0x93, true, false, 0x77, 0x77, 0, 0},
      {"placed", 0x13, 0x05, true, true, 0, 5, 0, 0},
      {"bits 5 and 7", 0xA3, 0x86, true, true, 2, 6, 1, 1},
      {"chance lost", 0x13, 0x15, false, false, 0x77, 0x77, 0, 0},
      {"chance won", 0x13, 0x15, true, true, 0, 5, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // 0x77 left in the group, strength and +0x188 shows that no attack was placed, while +0x146
    // and +0x14D are cleared even then.
    PutBytes(kPlayer + 0x140, std::vector<uint8_t>(0x180, 0x77));
    PutU8(kPlayer + 0x202, 2);
    Command(c.op, c.arg1, 0x33, 0x44);
    roll_ = c.roll;
    CallGuest(addr::Cpu_BeginAttackFromRecord);
    EXPECT_EQ(U8(kPlayer + 0x202), 4);
    EXPECT_EQ(U8(kPlayer + 0x227), c.op & 0x0F);
    EXPECT_EQ(U8(kPlayer + 0x22A), c.arg1);
    EXPECT_EQ(U16(kPlayer + 0x228), 0x33);
    EXPECT_EQ(U16(kPlayer + 0x238), 0x44);
    EXPECT_EQ(U8(kPlayer + 0x22B), c.placed ? 1 : 0);
    EXPECT_EQ(U8(kPlayer + 0x188), c.placed ? 4 : 0x77);
    EXPECT_EQ(U8(kPlayer + 0x186), c.group);
    EXPECT_EQ(U8(kPlayer + 0x187), c.strength);
    EXPECT_EQ(U8(kPlayer + 0x146), c.o146);
    EXPECT_EQ(U8(kPlayer + 0x14D), c.o14D);
  }
}

// A walk stores a target x and a direction, and each later frame tests for arrival, a wall, a
// block or a level-2 switch.
TEST_F(CpuCommandsTest, WalksByTableAndTheirFrames) {
  PutU8(0x83A2546Cu + 3, 50);
  // The random table has rows of 32 signed bytes, here row 2, column 5. The low five bits of the
  // random byte choose the column, so 5 and 0x25 both find -10.
  PutU8(0x83A25610u + 2 * 32 + 5, 0xF6);  // -10
  const struct {
    const char* name;
    uint8_t op, facing, random;
    uint8_t direction;
    // 0x03 walks 50 from x = 300, to 250 or 350 by facing. 0xC2 adds -10 and gives 290, and 0x42
    // subtracts it and gives 310. The direction follows the command rather than the sign of the
    // distance, so 290 still has direction 1.
    uint16_t target;
  } cases[] = {
      {"0x03, facing 0", 0x03, 0, 0, 0, 250},
      {"0x03, facing set", 0x03, 1, 0, 1, 350},
      {"0xC2, random -10 forwards", 0xC2, 0, 5, 1, 290},
      {"0x42, random -10 backwards", 0x42, 0, 0x25, 0, 310},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    PutU16(kPlayer + 0x08, 300);
    PutU8(kPlayer + 0x12, c.facing);
    PutU8(kPlayer + 0x202, 0);
    random_ = c.random;
    Command(c.op);
    CallGuest(addr::Cpu_BeginWalkByTable);
    EXPECT_EQ(U8(kPlayer + 0x211), c.direction);
    EXPECT_EQ(U16(kPlayer + 0x222), c.target);
    EXPECT_EQ(U8(kPlayer + 0x202), 2);
    EXPECT_EQ(Outcome(), 0u);  // still walking, no level-2 switch
  }
  // A value of 2 at +0x48 ends a walk in direction 1 but not in direction 0, while +0x5B ends it
  // in direction 0 too. The direction byte is compared whole, so 3 does not count as 1.
  const struct {
    const char* name;
    uint16_t x;
    uint16_t walk_end;
    uint8_t wall, block, direction;
    bool level2;
    uint32_t outcome;
  } frames[] = {
      {"arrived at -4", 296, 0, 0, 0, 1, false, addr::Cpu_EndCommand},
      {"arrived at +4", 304, 0, 0, 0, 1, false, addr::Cpu_EndCommand},
      {"not yet at 295", 295, 0, 0, 0, 1, false, 0},
      {"not yet at 305", 305, 0, 0, 0, 1, true, addr::Cpu_SwitchToLevel2},
      {"walks end everywhere", 200, 1, 0, 0, 1, false, addr::Cpu_EndCommand},
      {"blocked on its side", 200, 0, 2, 0, 1, false, addr::Cpu_EndCommand},
      {"blocked on the other side", 200, 0, 2, 0, 0, false, 0},
      {"blocked by +0x5B", 200, 0, 0, 1, 0, false, addr::Cpu_EndCommand},
      {"a left-over bit 1 is part of the direction", 200, 0, 2, 0, 3, false, 0},
  };
  for (const auto& f : frames) {
    SCOPED_TRACE(f.name);
    ClearCalls();
    PutU16(kPlayer + 0x222, 300);
    PutU16(kPlayer + 0x08, f.x);
    PutU16(kRam + 0x6D0, f.walk_end);
    PutU8(kPlayer + 0x48, f.wall);
    PutU8(kPlayer + 0x5B, f.block);
    PutU8(kPlayer + 0x211, f.direction);
    switch_ = f.level2;
    CallGuest(addr::Cpu_WalkStep);
    EXPECT_EQ(Outcome(), f.outcome);
  }
}

// The target is measured from 216, the opponent's x of 200 plus the 16 at +0x1C2. An offset of 40
// gives 256 and -40 gives 176.
TEST_F(CpuCommandsTest, WalksToTheOpponent) {
  PutU16(kOpponent + 0x08, 200);
  PutU16(kOpponent + 0x1C2, 16);
  PutU8(kOpponent + 0x1BE, 1);
  PutU16(kPlayer + 0x08, 100);
  // The table holds words, so the low half of the second long is index 3. The random table leads
  // to it as well: row 2, column 7 holds 3.
  PutWords(0x83A2550Cu, {0x00000000u, 0x00000028u});  // index 3 = 40
  PutU8(0x83A25710u + 2 * 32 + 7, 3);
  const struct {
    const char* name;
    uint8_t op, arg, random;
    uint8_t substep;
    uint16_t offset;
    bool first_step;
  } cases[] = {
      {"argument, bit 0: the first step does the rest", 0x81, 40, 0, 4, uint16_t(-40), true},
      {"argument", 0x00, 40, 0, 2, 40, false},
      {"argument, backwards", 0x80, 40, 0, 2, uint16_t(-40), false},
      {"table index", 0x03, 0, 0, 2, 40, false},
      {"random index, backwards", 0xC2, 0, 7, 2, uint16_t(-40), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    PutU8(kPlayer + 0x202, 0);
    random_ = c.random;
    Command(c.op, c.arg);
    CallGuest(addr::Cpu_BeginWalkToOpponent);
    EXPECT_EQ(U8(kPlayer + 0x202), c.substep);
    EXPECT_EQ(U16(kPlayer + 0x226), c.offset);
    EXPECT_EQ(CallsTo(addr::Player_ActionApproachTargetX).size(), c.first_step ? 1u : 0u);
    // With bit 0 of the opcode set the command goes straight to step 4 and the approach routine,
    // which is stubbed, so no target or direction is checked.
    if (!c.first_step) {
      EXPECT_EQ(U16(kPlayer + 0x222), uint16_t(216 + c.offset));
      // Both targets lie to the right of the player at 100, so the direction is 1 even with the
      // backward offset.
      EXPECT_EQ(U8(kPlayer + 0x211), 1);
    }
  }
}

// Each case runs one frame of a wait and expects either an exit or 0 for "still waiting". Limits
// are strict on the near side: a distance of 9 ends a wait with limit 10, and 10 does not.
TEST_F(CpuCommandsTest, WaitConditions) {
  constexpr uint32_t kProjectile = kRam + 0x2500;
  const struct {
    const char* name;
    uint32_t routine;
    std::function<void()> setup;
    uint32_t outcome;
  } cases[] = {
      {"frames: 1 ends", addr::Cpu_WaitFrames, [this] { PutU8(kPlayer + 0x220, 1); }, addr::Cpu_EndCommand},
      {"frames: 0 counts on through 255", addr::Cpu_WaitFrames, [this] { PutU8(kPlayer + 0x220, 0); }, 0},
      {"projectile out", addr::Cpu_WaitWhileProjectileOut, [this] { PutU16(kPlayer + 0x2AE, 0x2500); }, 0},
      {"projectile gone", addr::Cpu_WaitWhileProjectileOut, nullptr, addr::Cpu_EndCommand},
      {"opponent landed", addr::Cpu_WaitOnOpponentHeight, nullptr, addr::Cpu_EndCommand},
      {"opponent in the air, +0x197 not negative", addr::Cpu_WaitOnOpponentHeight,
       [this] { PutU8(kOpponent + 0x181, 1); }, 0},
      {"opponent above the height limit", addr::Cpu_WaitOnOpponentHeight,
       [this] {
         PutU8(kOpponent + 0x181, 1);
         PutU8(kPlayer + 0x197, 0x80);
         PutU16(kPlayer + 0x234, 100);
         PutU16(kOpponent + 0x0C, 101);
       },
       0},
      {"opponent at the height limit", addr::Cpu_WaitOnOpponentHeight,
       [this] {
         PutU8(kOpponent + 0x181, 1);
         PutU8(kPlayer + 0x197, 0x80);
         PutU16(kPlayer + 0x234, 100);
         PutU16(kOpponent + 0x0C, 100);
       },
       addr::Cpu_EndCommand},
      {"near ends at once", addr::Cpu_WaitFramesAtDistance,
       [this] {
         PutU16(kPlayer + 0x182, 9);
         PutU16(kPlayer + 0x232, 10);
         PutU8(kPlayer + 0x220, 5);
       },
       addr::Cpu_EndCommand},
      {"far counts", addr::Cpu_WaitFramesAtDistance,
       [this] {
         PutU16(kPlayer + 0x182, 10);
         PutU16(kPlayer + 0x232, 10);
         PutU8(kPlayer + 0x220, 5);
       },
       0},
      {"projectile exactly at the limit", addr::Cpu_WaitWhileProjectileFar,
       [this] {
         // The distance is |70 - 100| = 30, equal to the limit, so the wait goes on. The next case
         // comes from the other side with |129 - 100| = 29 and ends it.
         PutU16(kOpponent + 0x1D4, 0x2500);
         PutU16(kProjectile + 0x08, 70);
         PutU16(kPlayer + 0x08, 100);
         PutU16(kPlayer + 0x232, 30);
       },
       0},
      {"projectile one nearer", addr::Cpu_WaitWhileProjectileFar,
       [this] {
         PutU16(kOpponent + 0x1D4, 0x2500);
         PutU16(kProjectile + 0x08, 129);
         PutU16(kPlayer + 0x08, 100);
         PutU16(kPlayer + 0x232, 30);
       },
       addr::Cpu_EndCommand},
      {"no projectile", addr::Cpu_WaitWhileProjectileFar, nullptr, addr::Cpu_EndCommand},
      {"attack over", addr::Cpu_WaitAttackDone, [this] { PutU8(kPlayer + 0x288, 1); }, addr::Cpu_EndCommand},
      {"attack over, second form", addr::Cpu_WaitAttackDoneB, nullptr, addr::Player_ActionClear287AndEnd},
      {"follow-up starts", addr::Cpu_WaitAttackDone,
       [this] { PutBytes(kPlayer + 0x287, {1, 1}); PutU8(kPlayer + 0x147, 1); }, addr::Player_ActionStartStored},
      {"follow-up not allowed yet", addr::Cpu_WaitAttackDone,
       [this] { PutBytes(kPlayer + 0x287, {0, 1}); PutU8(kPlayer + 0x147, 1); }, 0},
      {"round over: no follow-up", addr::Cpu_WaitAttackDone,
       [this] {
         // The same bytes that start a follow-up above, held back by the work RAM byte at +0x584
         // alone.
         PutBytes(kPlayer + 0x287, {1, 1});
         PutU8(kPlayer + 0x147, 1);
         PutU8(kRam + 0x584, 1);
       },
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    // Clears what the previous case set up in both blocks. This also wipes the player's link to
    // the opponent, so it is written again below.
    PutBytes(kPlayer, std::vector<uint8_t>(0x300, 0));
    PutBytes(kOpponent, std::vector<uint8_t>(0x300, 0));
    PutU16(kPlayer + 0x39E, 0xB00);
    PutU8(kRam + 0x584, 0);
    if (c.setup) c.setup();
    CallGuest(c.routine);
    EXPECT_EQ(Outcome(), c.outcome);
    // The first form consumes the byte at +0x288 when it ends, so the next attack does not find it
    // still set.
    if (c.routine == addr::Cpu_WaitAttackDone && c.outcome == addr::Cpu_EndCommand)
      EXPECT_EQ(U8(kPlayer + 0x288), 0);
  }
  // Frames from 0: 256 frames.
  PutU8(kPlayer + 0x220, 0);
  int frames = 0;
  // The count is lowered before it is tested, so a start of 0 goes through 255 and takes 256
  // frames. The bound of 1000 ends the loop if the command never does.
  do {
    ClearCalls();
    CallGuest(addr::Cpu_WaitFrames);
    ++frames;
  } while (Outcome() != addr::Cpu_EndCommand && frames < 1000);
  EXPECT_EQ(frames, 256);
}

// A loader fills the count at +0x220 and the limits at +0x232 and +0x234 from its arguments or a
// table, then runs the waiting part in the same frame through one of two dispatchers.
TEST_F(CpuCommandsTest, LoadersSetTheirCountsAndRunTheCondition) {
  PutU8(0x83A254ECu + 9, 33);
  const struct {
    const char* name;
    uint32_t routine;
    uint32_t runner;
    uint8_t count;
    uint16_t distance, height;
  } cases[] = {
      {"frames", addr::Cpu_LoadWaitFrames, addr::Cpu_RunOpcodeA, 0x45, 0, 0},
      {"distance", addr::Cpu_LoadDistanceLimit, addr::Cpu_RunOpcodeA, 0, 0x45, 0},
      {"own table", addr::Cpu_LoadWaitFramesFromOwnTable, addr::Player_ActionDispatch205Thunk, 0x66, 0, 0},
      {"random", addr::Cpu_LoadRandomWaitFrames, addr::Player_ActionDispatch205Thunk, 33, 0, 0},
      {"distance and height", addr::Cpu_LoadDistanceAndHeightLimits, addr::Player_ActionDispatch205Thunk, 33, 0x45,
       0x12},
      {"distance, random wait", addr::Cpu_LoadDistanceLimitRandomWait, addr::Player_ActionDispatch205Thunk, 33, 0x45, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    PutBytes(kPlayer + 0x220, std::vector<uint8_t>(0x18, 0));
    // The player's own table starts at +0x1D8 and is indexed by the argument, so 0x45 finds 0x66.
    PutU8(kPlayer + 0x1D8 + 0x45, 0x66);
    // The low bits of 0x29 select entry 9 of the random wait table, which holds 33.
    random_ = 0x29;
    Command(0x10, 0x45, 0x12);
    // Dirty high byte in D0.w, which the loader has to clear before the opcode dispatch uses the
    // word.
    arc().SetDL(0, 0xFFFF);
    CallGuest(c.routine);
    EXPECT_EQ(U8(kPlayer + 0x220), c.count);
    EXPECT_EQ(U16(kPlayer + 0x232), c.distance);
    EXPECT_EQ(U16(kPlayer + 0x234), c.height);
    const auto runs = CallsTo(c.runner);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].d[0] & 0xFF00, 0u);  // only a byte in D0.w for the opcode dispatch
  }
  // An argument past 0x7F is taken by its low seven bits.
  Command(0x10, 0xC5);
  CallGuest(addr::Cpu_LoadWaitFramesFromOwnTable);
  EXPECT_EQ(U8(kPlayer + 0x220), 0x66);
}

// A hold loads its count and runs its first step at once, so the counts expected here are already
// one lower: argument 5 leaves 4, and the table values 9 and 7 leave 8 and 6.
TEST_F(CpuCommandsTest, Holds) {
  PutU8(0x83A254B0u + 4, 9);
  PutU8(0x83A25490u + 4, 7);
  const struct {
    const char* name;
    uint8_t op, arg;
    uint8_t kind, count, variant;
    uint32_t delegated;
  } cases[] = {
      {"0xC1 counts by the argument", 0xC1, 5, 0x41, 4, 0, 0},
      {"0x03 is kind 0", 0x03, 0, 0x77, 0x77, 0, addr::Player_ActionStart21E},
      {"0x83 is kind 2", 0x83, 0, 2, 1, 0, 0},
      {"other, bit 7 clear", 0x11, 0, 0x11, 8, 0, 0},
      {"other, bit 7 set", 0x91, 0, 0x11, 6, 0x80, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    // Filler for the kind and the count. Opcode 0x03 passes the work to another routine and must
    // leave both as they are.
    PutU8(kPlayer + 0x27B, 0x77);
    PutU8(kPlayer + 0x21E, 0x77);
    PutU8(kPlayer + 0x278, 1);
    PutU8(kPlayer + 0x202, 0);
    // The low bits select entry 4 in either table. Bit 7 of the opcode decides between them and
    // ends up in the variant byte.
    random_ = 0x24;
    Command(c.op, c.arg);
    CallGuest(addr::Cpu_BeginHold);
    EXPECT_EQ(U8(kPlayer + 0x215), 1);
    EXPECT_EQ(U8(kPlayer + 0x27B), c.kind);
    EXPECT_EQ(U8(kPlayer + 0x21E), c.count);  // after the first step's count
    EXPECT_EQ(U8(kPlayer + 0x21F), c.variant);
    if (c.delegated) EXPECT_EQ(CallsTo(c.delegated).size(), 1u);
  }
  // The test fails when the opponent's frame holds, when the hold is off or not requested, or when the count runs out.
  const struct {
    const char* name;
    uint8_t frame_holds, holding, requested, count;
    bool goes_on;
  } tests[] = {
      {"goes on", 0, 1, 1, 3, true},       {"frame holds", 1, 1, 1, 3, false}, {"not holding", 0, 0, 1, 3, false},
      {"not requested", 0, 1, 0, 3, false}, {"count of 1", 0, 1, 1, 1, false},
  };
  for (const auto& t : tests) {
    SCOPED_TRACE(t.name);
    ClearCalls();
    // Offset +0x16 of the frame that the opponent's pointer at +0x1C was set to in SetUp.
    PutU8(0x40220000u + 0x16, t.frame_holds);
    PutU8(kPlayer + 0x21F, 0);
    PutU8(kPlayer + 0x215, t.holding);
    PutU8(kPlayer + 0x278, t.requested);
    PutU8(kPlayer + 0x21E, t.count);
    PutU8(kPlayer + 0x202, 2);
    CallGuest(addr::Cpu_HoldStep);
    EXPECT_EQ(U8(kPlayer + 0x202), t.goes_on ? 2 : 4);
    if (!t.goes_on) EXPECT_EQ(U8(kPlayer + 0x215), 0);
    // The count drops only when the frame, holding and request tests have passed. With a count of
    // 1 it still drops, to 0, and the hold ends on that same frame.
    EXPECT_EQ(U8(kPlayer + 0x21E), t.holding && t.requested && !t.frame_holds ? t.count - 1 : t.count);
  }
  // With the hold off, the combined form has to reach the end routine in the same call.
  PutU8(kPlayer + 0x215, 0);
  CallGuest(addr::Cpu_HoldStepOrEnd);
  EXPECT_EQ(CallsTo(addr::Cpu_EndHoldCommand).size(), 1u);
}

}  // namespace
