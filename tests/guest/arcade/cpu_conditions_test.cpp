// The CPU player's conditional commands, threat tests, reach conditions, walk target, follow-up capture and
// threat-response commands on synthetic scripts, with the marker skip and the next command stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/core/routines.h"
#include "guest/arcade/cpu/routines.h"
#include "tests/guest/arcade/cpu_script_fixture.h"

namespace {

namespace addr = guest::addr;

// Runs the CPU player's script commands one at a time in the guest and checks what they leave
// behind: the marker skipped to, the script position, the player's fields and whether the next
// command was started. The routines these commands call are stubbed, and the reach, channel and
// projectile stubs answer from fields of the fixture. A test therefore sets those fields and guest
// memory, places a script, calls the routine and reads the recorded calls. Memory and fields carry
// over between the rows of a table, so each loop clears the call log and rewrites what its rows
// depend on.
class CpuConditionsTest : public pugil::testing::CpuScriptTest {
 protected:
  void SetUp() override {
    CpuScriptTest::SetUp();
    for (uint32_t a : {addr::Cpu_SkipToMarker, addr::Cpu_NextCommand, addr::Arcade_TestGlobal496,
                       addr::Player_ScriptCmdSetByte276})
      Stub(a);
    // The lambda reads the field when the guest calls it, not when the stub is installed, so a
    // test can change the answer for each row without stubbing again.
    Stub(addr::Player_TestChannel4Entry, [this](vela::PPCContext&, uint8_t*) { arc().SetFR(level4_flag_); });
    // Absence is reported through the result -1 and leaves D1 alone; otherwise the distance goes
    // into the low word of D1. A distance of 0 still counts as a projectile, which is why only
    // negative values of the field mean none.
    Stub(addr::Player_OpponentObjectDistance, [this](vela::PPCContext&, uint8_t*) {
      arc().SetFR(projectile_ < 0 ? -1 : 0);
      if (projectile_ >= 0) arc().SetDW(1, uint16_t(projectile_));
    });
    // This test answers in both the low byte of D0 and the result value, while the box test below
    // answers in the result value alone.
    Stub(addr::Cpu_ReachTestOpponent, [this](vela::PPCContext&, uint8_t*) {
      arc().SetDL(0, reach_ ? 1 : 0);
      arc().SetFR(reach_ ? 1 : 0);
    });
    Stub(addr::Player_RunBoxTestByFighter, [this](vela::PPCContext&, uint8_t*) { arc().SetFR(reach_ ? 1 : 0); });
  }
  // The marker the command skipped to, or 0 when it went on.
  uint8_t Skipped() const {
    // The marker is the low byte of D3 at the first skip call. Since 0 also means that no skip
    // happened, the helper only suits commands with a nonzero marker, as all the ones tested here
    // have.
    const auto skips = CallsTo(addr::Cpu_SkipToMarker);
    return skips.empty() ? 0 : uint8_t(skips[0].d[3]);
  }
  int32_t level4_flag_ = 0;
  int32_t projectile_ = -1;  // the opponent's projectile distance, -1: none
  bool reach_ = false;
};

// Each threshold is tried on both sides of its limit to pin strict comparisons: with operand 40, a
// gap of 41 goes on and 40 skips. 0xBC needs only one of its two tests: with operands 30 and 60,
// gap 29 is enough, and gap 30 still passes when the opponent is airborne, +0x197 is negative and
// +0x184 is 59. The 0xD0 rows use 0xF0 because an operand sign-extended to a signed word would be
// -16, and the equal row would wrongly go on.
TEST_F(CpuConditionsTest, MarkerCommandsGoOnOrSkipToTheirMarker) {
  const struct {
    const char* name;
    uint32_t routine;
    std::vector<uint8_t> operands;
    uint16_t gap, d184;
    // Only the sign of +0x197 matters to these commands, so 0x7F and 0x80 sit on either side of
    // the change.
    uint8_t sign197, opponent_airborne, opponent_192, meter;
    uint8_t skips_to;  // 0: goes on
  } cases[] = {
      {"0xA8 at gap 41", addr::Cpu_IfGapAbove, {40}, 41, 0, 0, 0, 0, 0, 0},
      {"0xA8 at gap 40", addr::Cpu_IfGapAbove, {40}, 40, 0, 0, 0, 0, 0, 0xA8},
      {"0xA8 at gap 39", addr::Cpu_IfGapAbove, {40}, 39, 0, 0, 0, 0, 0, 0xA8},
      {"0xA4 goes on", addr::Cpu_IfAirborne184Below, {50}, 0, 49, 0x80, 1, 0, 0, 0},
      {"0xA4, opponent on the ground", addr::Cpu_IfAirborne184Below, {50}, 0, 0, 0x80, 0, 0, 0, 0xA4},
      {"0xA4, +0x197 not negative", addr::Cpu_IfAirborne184Below, {50}, 0, 0, 0x7F, 1, 0, 0, 0xA4},
      {"0xA4, +0x184 not below", addr::Cpu_IfAirborne184Below, {50}, 0, 50, 0x80, 1, 0, 0, 0xA4},
      {"0xAC goes on", addr::Cpu_IfAirborne184Above, {50}, 0, 51, 0x00, 1, 0, 0, 0},
      {"0xAC, +0x197 negative", addr::Cpu_IfAirborne184Above, {50}, 0, 51, 0x80, 1, 0, 0, 0xAC},
      {"0xB2 always skips", addr::Cpu_SkipToB2, {}, 0, 0, 0, 0, 0, 0, 0xB2},
      {"0xB8 goes on", addr::Cpu_IfOpponentFlag192, {}, 0, 0, 0, 0, 1, 0, 0},
      {"0xB8 skips", addr::Cpu_IfOpponentFlag192, {}, 0, 0, 0, 0, 0, 0, 0xB8},
      {"0xBC on the gap, opponent on the ground", addr::Cpu_IfGapBelowOrAirborne184Below, {30, 60}, 29, 100, 0, 0, 0, 0,
       0},
      {"0xBC on the air test", addr::Cpu_IfGapBelowOrAirborne184Below, {30, 60}, 30, 59, 0x80, 1, 0, 0, 0},
      {"0xBC fails both", addr::Cpu_IfGapBelowOrAirborne184Below, {30, 60}, 30, 60, 0x80, 1, 0, 0, 0xBC},
      {"0xCC at 47", addr::Cpu_IfMeterFull, {}, 0, 0, 0, 0, 0, 47, 0xCC},
      {"0xCC at 48", addr::Cpu_IfMeterFull, {}, 0, 0, 0, 0, 0, 48, 0},
      {"0xD0 goes on", addr::Cpu_If184Above, {0xF0}, 0, 0xF1, 0, 0, 0, 0, 0},
      {"0xD0 skips", addr::Cpu_If184Above, {0xF0}, 0, 0xF0, 0, 0, 0, 0, 0xD0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    // The 0xEE fills offset 0, so operands start at offset 1 and a command without operands must
    // leave the position at 1.
    std::vector<uint8_t> script = {0xEE};
    script.insert(script.end(), c.operands.begin(), c.operands.end());
    Script(2, script);
    PutU16(kPlayer + 0x182, c.gap);
    PutU16(kPlayer + 0x184, c.d184);
    PutU8(kPlayer + 0x197, c.sign197);
    PutU8(kOpponent + 0x181, c.opponent_airborne);
    PutU8(kOpponent + 0x192, c.opponent_192);
    PutU8(kPlayer + 0x2B4, c.meter);
    CallGuest(c.routine);
    EXPECT_EQ(Skipped(), c.skips_to);
    EXPECT_EQ(Pc(), 1 + c.operands.size());  // every operand read
    // The next command is started exactly once on either outcome; a skip does not replace that
    // call.
    EXPECT_EQ(CallsTo(addr::Cpu_NextCommand).size(), 1u);
  }
}

// The selector byte is twice the table index, so 8 picks the fifth word. The first operand limits
// the gap, or the projectile distance when the channel test passes: at gap 40 and limit 30, a
// projectile at 10 makes the threat near. The second operand limits +0x184 for an airborne
// opponent, where 49 passes against 50 and 50 fails. Selector 22 would be index 11; it must fail
// although gap 0 would satisfy the near test, and its operand is still consumed.
TEST_F(CpuConditionsTest, SelectorTestsAndTheThreatDistance) {
  // Test routine table: selector 0 the near test, selector 8 the near-or-airborne test.
  PutWords(0x83A25324u, {addr::Cpu_TestThreatNear, 0, 0, 0, addr::Cpu_TestThreatOrAirborne184});
  const struct {
    const char* name;
    std::vector<uint8_t> operands;
    uint16_t gap;
    int32_t level4, projectile;
    uint8_t airborne;
    uint16_t d184;
    bool holds;
  } cases[] = {
      {"near by the gap", {0, 30}, 29, 0, -1, 0, 0, true},
      {"not near", {0, 30}, 30, 0, -1, 0, 0, false},
      {"a projectile counts only at level 4", {0, 30}, 40, 0, 10, 0, 0, false},
      {"a near projectile at level 4", {0, 30}, 40, 1, 10, 0, 0, true},
      {"level 4 without a projectile", {0, 30}, 40, 1, -1, 0, 0, false},
      {"two operands: near", {8, 30, 50}, 20, 0, -1, 0, 100, true},
      {"two operands: airborne below", {8, 30, 50}, 40, 0, -1, 1, 49, true},
      {"two operands: neither", {8, 30, 50}, 40, 0, -1, 1, 50, false},
      {"a selector past the table fails", {22, 30}, 0, 0, -1, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    std::vector<uint8_t> script = {0xEE};
    script.insert(script.end(), c.operands.begin(), c.operands.end());
    Script(4, script);
    PutU16(kPlayer + 0x182, c.gap);
    level4_flag_ = c.level4;
    projectile_ = c.projectile;
    PutU8(kOpponent + 0x181, c.airborne);
    // Kept negative for every row, so the airborne rows depend only on the airborne flag and
    // +0x184.
    PutU8(kPlayer + 0x197, 0x80);
    PutU16(kPlayer + 0x184, c.d184);
    // A known pattern in D4 ensures that the 30 expected there after a two-operand test was put
    // there by the routine.
    arc().SetDL(4, 0x44444444u);
    CallGuest(addr::Cpu_IfTest);
    EXPECT_EQ(Skipped(), c.holds ? 0 : 0xB0);
    EXPECT_EQ(Pc(), 1 + c.operands.size());
    if (c.operands[0] == 8) EXPECT_EQ(arc().DW(4), 30);  // exchanged and back
  }
}

// The first command consumes its operand at offset 1 and, without reach, drops five more bytes: 2
// + 5 = 7. The second only peeks at the command that follows, so with reach the position stays at
// 1 and that command can still run. Without reach it steps over the whole command, whose length
// depends on the type: five bytes for type 10, ending at 6, and three for type 12, ending at 4.
TEST_F(CpuConditionsTest, ReachConditionsStepOverTheNextCommand) {
  const struct {
    const char* name;
    uint32_t routine;
    std::vector<uint8_t> script;
    bool reach;
    uint16_t pc;
  } cases[] = {
      {"reach: the next command stays", addr::Cpu_IfReachElseSkip5, {0xEE, 7, 10, 1, 2, 3, 4}, true, 2},
      {"no reach: five bytes dropped", addr::Cpu_IfReachElseSkip5, {0xEE, 7, 10, 1, 2, 3, 4}, false, 7},
      {"next command reaches", addr::Cpu_IfNextCommandReaches, {0xEE, 10, 0x23, 1, 2, 3}, true, 1},
      {"next command of type 10 does not", addr::Cpu_IfNextCommandReaches, {0xEE, 10, 0x23, 1, 2, 3}, false, 6},
      {"next command of type 12 does not", addr::Cpu_IfNextCommandReaches, {0xEE, 12, 0x23, 1}, false, 4},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    Script(0, c.script);
    reach_ = c.reach;
    CallGuest(c.routine);
    EXPECT_EQ(Pc(), c.pc);
    EXPECT_EQ(CallsTo(addr::Cpu_NextCommand).size(), 1u);
    if (c.routine == addr::Cpu_IfReachElseSkip5) {
      EXPECT_EQ(CallsTo(addr::Cpu_ReachTestOpponent).at(0).d[0] & 0xFF, 7u);
    } else {
      // The peeked type byte must arrive in D2 and the byte after it in D1. D1 is compared as a
      // word, so its upper byte has to be clear.
      const auto test = CallsTo(addr::Player_RunBoxTestByFighter);
      ASSERT_EQ(test.size(), 1u);
      EXPECT_EQ(test[0].d[2] & 0xFF, c.script[1]);
      EXPECT_EQ(test[0].d[1] & 0xFFFF, 0x23u);
    }
  }
}

// The target lies beyond the opponent's x by the sum of +0x1C2 and +0x226, on the side given by
// +0x1BE: 200 + 16 + 40 = 256 for side 1 and 200 - 16 - 40 = 144 for side 0. D0 is 1 when the
// target is at or to the right of the player's own x, so standing exactly on 144 still gives 1 and
// 145 gives 0.
TEST_F(CpuConditionsTest, WalkTargetBesideTheOpponent) {
  const struct {
    uint8_t side;
    uint16_t own_x;
    uint16_t target;
    uint32_t right;
    uint8_t distance_test;
  } cases[] = {{1, 100, 256, 1, 0}, {0, 100, 144, 1, 0}, {0, 144, 144, 1, 1}, {0, 145, 144, 0, 0}};
  for (const auto& c : cases) {
    ClearCalls();
    PutU16(kOpponent + 0x08, 200);
    PutU16(kOpponent + 0x1C2, 16);
    PutU8(kOpponent + 0x1BE, c.side);
    PutU16(kPlayer + 0x226, 40);
    PutU16(kPlayer + 0x08, c.own_x);
    PutU8(kRam + 0x592, c.distance_test);
    CallGuest(addr::Cpu_AimAtOpponentSpot);
    EXPECT_EQ(U16(kPlayer + 0x222), c.target);
    EXPECT_EQ(arc().DL(0), c.right);
    EXPECT_EQ(arc().A(0), kOpponent);
    EXPECT_EQ(CallsTo(addr::Arcade_TestGlobal496).size(), c.distance_test ? 1u : 0u);
  }
}

// A capture takes two commands at once: a lead of type 10 (five bytes) or type 12 (three bytes),
// then a type 10 command whose second byte is 0x5n. The position moves past both, 1 + 5 + 5 = 11
// or 1 + 3 + 5 = 9, and the next command is not started. On a refusal the position stays at 1, the
// flag at +0x288 stays 0 and the next command starts as usual. A lead of the 0x5n kind is accepted
// only in the short form.
TEST_F(CpuConditionsTest, FollowUpCapture) {
  const struct {
    const char* name;
    std::vector<uint8_t> script;
    bool captured;
    uint16_t pc;
    std::vector<uint8_t> current;   // +0x204..+0x208 after a capture
    std::vector<uint8_t> follow;    // +0x28A..+0x28E
  } cases[] = {
      {"long attack, special follow-up", {0xEE, 10, 0x21, 1, 2, 3, 10, 0x53, 4, 5, 6}, true, 11,
       {10, 0x21, 1, 2, 3}, {10, 0x53, 4, 5, 6}},
      {"short attack, special follow-up", {0xEE, 12, 0x21, 1, 10, 0x53, 4, 5, 6}, true, 9, {12, 0x21, 1, 0x77, 0x77},
       {10, 0x53, 4, 5, 6}},
      {"short special attack may lead", {0xEE, 12, 0x53, 1, 10, 0x52, 4, 5, 6}, true, 9, {12, 0x53, 1, 0x77, 0x77},
       {10, 0x52, 4, 5, 6}},
      {"not an attack type", {0xEE, 8, 1}, false, 1, {}, {}},
      {"long special attack leads", {0xEE, 10, 0x53, 1, 2, 3}, false, 1, {}, {}},
      {"kind 0x4n leads", {0xEE, 12, 0x41, 1}, false, 1, {}, {}},
      {"a control byte as opcode", {0xEE, 10, 0x80}, false, 1, {}, {}},
      {"follow-up of type 12", {0xEE, 10, 0x21, 1, 2, 3, 12, 0x53}, false, 1, {}, {}},
      {"follow-up not special", {0xEE, 10, 0x21, 1, 2, 3, 10, 0x61}, false, 1, {}, {}},
      {"short, follow-up not special", {0xEE, 12, 0x21, 1, 10, 0x61}, false, 1, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    Script(0, c.script);
    // The filler shows how much of the current command was written: a type 12 lead stores three
    // bytes, and the last two must still read 0x77.
    PutBytes(kPlayer + 0x204, std::vector<uint8_t>(5, 0x77));
    PutBytes(kPlayer + 0x28A, std::vector<uint8_t>(5, 0));
    PutU8(kPlayer + 0x288, 0);
    CallGuest(addr::Cpu_CaptureFollowUp);
    EXPECT_EQ(Pc(), c.pc);
    EXPECT_EQ(U8(kPlayer + 0x288), c.captured ? 1 : 0);
    EXPECT_EQ(CallsTo(addr::Cpu_NextCommand).size(), c.captured ? 0u : 1u);
    if (c.captured) {
      EXPECT_EQ(Bytes(kPlayer + 0x204, 5), c.current);
      EXPECT_EQ(Bytes(kPlayer + 0x28A, 5), c.follow);
    }
  }
}

// Each command writes its mode and then hands over to the shared +0x276 routine.
TEST_F(CpuConditionsTest, ThreatResponseCommandsStoreTheirMode) {
  const struct {
    uint32_t routine;
    uint8_t mode;
  } cases[] = {{addr::Cpu_SetThreatResponse0, 0}, {addr::Cpu_SetThreatResponse1, 1}, {addr::Cpu_SetThreatResponse2, 2}};
  for (const auto& c : cases) {
    ClearCalls();
    // Starting from 9, which is none of the modes, makes the write of mode 0 visible as well.
    PutU8(kPlayer + 0x273, 9);
    CallGuest(c.routine);
    EXPECT_EQ(U8(kPlayer + 0x273), c.mode);
    EXPECT_EQ(CallsTo(addr::Player_ScriptCmdSetByte276).size(), 1u);
  }
}

}  // namespace
