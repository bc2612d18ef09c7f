// The entries of the reach and version-rule checks and the opponent's early state step.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/player_helpers/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

// Checks the entry points that guard the reach test, the version-rule chain and the opponent's
// early state step: when each lets the inner routine run, and what it sets up first. SetUp makes
// side 1 the current player in A6 and stubs the inner routines, so a test sees whether they were
// reached and with which mode or registers. The guards read player bytes such as +0x382, +0x181
// and +0x03, plus two global bytes, and the tests preset these to values that a missing write
// would leave visible.
class PlayerChecksTest : public ArcadeFlowTest {
 protected:
  static constexpr uint32_t kPlayer = kSide1, kOpponent = kSide2;
  static constexpr uint32_t kMode = 0x83C19F92u, kReportOnly = 0x83C19F93u, kStates = 0x83A356D8u;
  // The answer for rule bit 9; the stub gives 0 for the other bits, so a check of the wrong bit
  // would not pass by accident.
  uint32_t rule9 = 0;
  // Starts at 0xFF, which is neither mode, so a reach test that did not run cannot look like mode
  // 0.
  uint32_t mode_seen = 0xFF;
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_player_helpers);
    arc().SetA(6, kPlayer);
    PutU16(kPlayer + 0x39E, 0xB00);
    StubAll({addr::ReachBox_Load, addr::Arcade_ClearD0, addr::Player_VersionRuleChain, addr::Player_EnterState0});
    Stub(addr::ReachBox_TestOpponent, [this](vela::PPCContext&, uint8_t* b) {
      mode_seen = guest::Arc(b).DL(6);
    });
    // This routine takes its bit number and returns its result in the host register r3, not in the
    // emulated registers that the other stubs use.
    Stub(addr::RuleFlags_TestBit, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == 9 ? rule9 : 0; });
  }
};

TEST_F(PlayerChecksTest, ReachCheckEntriesSetTheModeAndTheSwitch) {
  // Set beforehand so that the 0 expected below proves that the entry clears the switch.
  PutU8(kReportOnly, 1);
  Run(addr::Player_ReachCheckMode1);
  EXPECT_EQ(U8(kReportOnly), 0);
  EXPECT_EQ(mode_seen, 1u);
  // Comparing the filtered list checks the order too: the box has to be loaded before it is
  // tested.
  EXPECT_EQ(Targets({addr::ReachBox_Load, addr::ReachBox_TestOpponent}),
            (std::vector<uint32_t>{addr::ReachBox_Load, addr::ReachBox_TestOpponent}));
  // Byte +0x2BE blocks the check unless rule 9 is on. A blocked call goes to Arcade_ClearD0 and
  // leaves the switch at 0; an allowed one sets it to 1 and tests in mode 0.
  const struct {
    uint8_t block;
    uint32_t rule;
    bool runs;
  } cases[] = {{0, 0, true}, {1, 0, false}, {1, 1, true}};
  for (const auto& c : cases) {
    PutU8(kPlayer + 0x2BE, c.block);
    PutU8(kReportOnly, 0);
    rule9 = c.rule;
    ClearCalls();
    mode_seen = 0xFF;
    Run(addr::Player_ReachCheckIfAllowed);
    EXPECT_EQ(Count(addr::ReachBox_TestOpponent), c.runs ? 1u : 0u) << int(c.block) << " " << c.rule;
    EXPECT_EQ(Count(addr::Arcade_ClearD0), c.runs ? 0u : 1u);
    EXPECT_EQ(U8(kReportOnly), c.runs ? 1 : 0);
    if (c.runs) EXPECT_EQ(mode_seen, 0u);
  }
}

TEST_F(PlayerChecksTest, VersionRuleEntries) {
  Stub(addr::Player_VersionRuleChain, [this](vela::PPCContext&, uint8_t* b) { mode_seen = vela::Load8(b, kMode); });
  // The chain runs only with the version on, and for the first two entries only while +0x181 is 0;
  // B ignores that byte. Without the chain the answer is yes in D1. State 14 with +0x181 set also
  // marks +0x169.
  const struct {
    const char* name;
    uint32_t entry;
    uint8_t version, byte181, state;
    bool chain;
    uint8_t mode, mark;
  } cases[] = {
      {"entry, no version", addr::Player_VersionRuleCheckEntry, 0, 0, 0, false, 0, 0},
      {"entry, version", addr::Player_VersionRuleCheckEntry, 1, 0, 0, true, 0, 0},
      {"marked, version", addr::Player_VersionRuleCheckMarked, 1, 0, 0, true, 1, 0},
      {"181 set answers yes", addr::Player_VersionRuleCheckEntry, 1, 1, 3, false, 0, 0},
      {"181 set in the held state marks 169", addr::Player_VersionRuleCheckMarked, 1, 1, 14, false, 1, 1},
      {"B with the version goes straight to the chain", addr::Player_VersionRuleCheckB, 1, 1, 14, true, 0, 0},
      {"B without it answers yes", addr::Player_VersionRuleCheckB, 0, 0, 0, false, 0, 0},
  };
  for (const auto& c : cases) {
    PutU8(kPlayer + 0x382, c.version);
    PutU8(kPlayer + 0x181, c.byte181);
    PutU8(kPlayer + 0x03, c.state);
    PutU8(kPlayer + 0x169, 0);
    // A value no entry writes, so a mode of 0 in the table means it was stored, not left over.
    PutU8(kMode, 0x55);
    arc().SetDL(1, 0);
    ClearCalls();
    Run(c.entry);
    EXPECT_EQ(Count(addr::Player_VersionRuleChain), c.chain ? 1u : 0u) << c.name;
    if (!c.chain) EXPECT_EQ(arc().DL(1), 1u) << c.name;
    EXPECT_EQ(U8(kMode), c.mode) << c.name;
    EXPECT_EQ(U8(kPlayer + 0x169), c.mark) << c.name;
  }
}

// The check clears FA before anything else, so the chain starts on FA = 0, and it marks +0x169 in the held
// state through the marking routine, so whatever stands at that routine's address is what runs.
TEST_F(PlayerChecksTest, VersionRuleCheckClearsFaAndMarksThroughTheMarkingRoutine) {
  int32_t fa_seen = -1;
  Stub(addr::Player_VersionRuleChain, [&fa_seen](vela::PPCContext&, uint8_t* b) { fa_seen = guest::Arc(b).FA(); });
  // Both ways of answering yes are stubbed, so the call counts show which one was taken.
  StubAll({addr::Player_Set169AndD1One, addr::Arcade_SetD1True});
  PutU8(kPlayer + 0x382, 1);
  PutU8(kPlayer + 0x181, 0);
  PutU8(kPlayer + 0x03, 14);
  arc().SetFA(1);
  ClearCalls();
  Run(addr::Player_VersionRuleCheck);
  EXPECT_EQ(fa_seen, 0);
  // The chain answers alone, also in the held state: nothing runs after it.
  EXPECT_EQ(Count(addr::Player_VersionRuleChain), 1u);
  EXPECT_EQ(Count(addr::Player_Set169AndD1One) + Count(addr::Arcade_SetD1True), 0u);
  // The neighbours 13 and 15 show that the mark belongs to state 14 exactly, not to a range.
  const struct {
    uint8_t state;
    bool marks;
  } cases[] = {{14, true}, {13, false}, {15, false}};
  for (const auto& c : cases) {
    PutU8(kPlayer + 0x181, 1);
    PutU8(kPlayer + 0x03, c.state);
    PutU8(kPlayer + 0x169, 0);
    ClearCalls();
    Run(addr::Player_VersionRuleCheck);
    EXPECT_EQ(Count(addr::Player_Set169AndD1One), c.marks ? 1u : 0u) << int(c.state);
    EXPECT_EQ(Count(addr::Arcade_SetD1True), c.marks ? 0u : 1u) << int(c.state);
    EXPECT_EQ(U8(kPlayer + 0x169), 0) << int(c.state);  // the stand-in marks nothing
  }
}

TEST_F(PlayerChecksTest, TheOpponentStepsEarlyInItsFirstStates) {
  const uint32_t kRoutine = addr::Player_EnterState0;  // a listed routine stands in for the state routine
  // States go up in twos and entries take 4 bytes, hence 2 * state: state 6 is the entry at +12.
  // Filling the table through state 30 means that a wrongly taken step would be counted, not jump
  // to an empty entry.
  for (uint32_t state = 0; state < 32; state += 2) PutU32(kStates + 2 * state, kRoutine);
  uint32_t a6_seen = 0;
  Stub(kRoutine, [&a6_seen](vela::PPCContext&, uint8_t* b) { a6_seen = guest::Arc(b).A(6); });
  int32_t answer = 1;
  // Captured by reference, so the assignment in the loop changes the guard's answer without a new
  // stub.
  Stub(addr::Player_TestGuard, [&answer](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetFR(answer); });
  PutU8(kPlayer + 0x382, 1);
  SetB(0x3F0, 2);
  // States 0, 2 and 6 step early, but 4 between them does not, so the rule is not a plain limit.
  // In the last row the state qualifies and the guard refuses.
  const struct {
    uint8_t state;
    int32_t answer;
    bool steps;
  } cases[] = {{0, 1, true}, {2, 1, true}, {6, 1, true}, {4, 1, false},
               {5, 1, false}, {8, 1, false}, {30, 1, false}, {2, 0, false}};
  for (const auto& c : cases) {
    PutU8(kOpponent + 0x03, c.state);
    answer = c.answer;
    ClearCalls();
    a6_seen = 0;
    Run(addr::Opponent_StepStateEarly);
    EXPECT_EQ(Count(kRoutine), c.steps ? 1u : 0u) << int(c.state);
    if (c.steps) EXPECT_EQ(a6_seen, kOpponent);
    // A6 is switched to the opponent for the state routine and must be back on the player
    // afterwards, or the caller would go on with the wrong side. A0 ends on the opponent even when
    // nothing steps.
    EXPECT_EQ(arc().A(6), kPlayer);
    EXPECT_EQ(arc().A(0), kOpponent);
  }
}

TEST_F(PlayerChecksTest, TheOwnSideOrNoVersionNeverSteps) {
  Stub(addr::Player_TestGuard, [](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetFR(1); });
  PutU8(kPlayer + 0x382, 1);
  SetB(0x3F0, 1);  // the player's own side number
  Run(addr::Opponent_StepStateEarly);
  // The side check comes before the guard, so the guard is not even asked.
  EXPECT_EQ(Count(addr::Player_TestGuard), 0u);
  SetB(0x3F0, 2);
  PutU8(kPlayer + 0x382, 0);
  // With the version off the routine must leave memory untouched; only registers and the stack are
  // exempt from the comparison.
  const auto before = Snapshot();
  Run(addr::Opponent_StepStateEarly);
  EXPECT_EQ(Count(addr::Player_TestGuard), 0u);
  const auto changes = before.ChangesOutside({Registers(), Stack()});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

}  // namespace
