// The newer version's rule checks, the second version flag, the reach check behind the refusal byte and the
// state-8 entry by the sub-state.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/player_helpers/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace player_helpers_version_rules_test {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

// The byte at 0x83C19F93 is the mode byte of the reach test: 1 only reports a hit, 0 also links
// the players.
constexpr uint32_t kMeterMode = 0x83C19F92u, kReportOnly = 0x83C19F93u;

// The rule checks run on a player that Allowed() has set up to pass, and a test then breaks single
// conditions. The reach and state-8 routines are stubbed, so those tests check which of them is
// called, in what order and with which registers.
class VersionRulesTest : public ArcadeFlowTest {
 protected:
  static constexpr uint32_t kPlayer = kSide1;
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_player_helpers);
    arc().SetA(6, kPlayer);
    StubAll({addr::ReachBox_Load, addr::ReachBox_TestOpponent, addr::Arcade_ClearD0, addr::Player_EnterState8,
             addr::Player_EnterState8Sub4});
  }
  // A newer-version player that every check allows.
  void Allowed() {
    // The values matter together: 48 is a full meter, the two vitality words are equal, and both
    // permissions, +0x195 and +0x2B0, are given. Leaving one out would make unrelated rows refuse.
    PutU8(kPlayer + 0x382, 1);
    PutU8(kPlayer + 0x03, 2);
    PutU8(kPlayer + 0x195, 1);
    PutU8(kPlayer + 0x2B0, 1);
    PutU8(kPlayer + 0x2B4, 48);
    PutU16(kPlayer + 0x2C, 90);
    PutU16(kPlayer + 0x2E, 90);
  }
};

struct Setting {
  uint32_t at;  // player field, or a work RAM field with kRam added, or a guest byte
  uint16_t value;
  // A byte write is the default. A vitality value needs a word write, since a byte at +0x2E would
  // change only its high half.
  bool word = false;
};

// Each row holds the expected result of two routines, the chain first and the full meter check
// second. An empty settings list leaves the player as Allowed() made it.
struct Case {
  const char* name;
  std::vector<Setting> settings;
  bool chain_refuses, meter_refuses;
  bool chain_marks, meter_marks;
};

// The two checks share the work RAM, state, vitality and +0x49 refusals but differ elsewhere. The
// chain passes a player without the version flag and an airborne one, and the full meter check
// refuses both. The chain asks for a permission in state 10 and in state 4 with sub-state 6, which
// the other check ignores. A meter of 47 stops the chain only in the meter mode. States 14 and 20
// also set the mark at +0x169.
TEST_F(VersionRulesTest, TheChainAndTheFullMeterCheck) {
  const uint32_t P = kPlayer;
  const Case cases[] = {
      {"allowed", {}, false, false, false, false},
      {"an older-version player", {{P + 0x382, 0}}, false, true, false, false},
      {"work RAM 3A5", {{kRam + 0x3A5, 1}}, true, true, false, false},
      {"work RAM 584", {{kRam + 0x584, 1}}, true, true, false, false},
      {"work RAM 590", {{kRam + 0x590, 1}}, true, true, false, false},
      {"state 12", {{P + 0x03, 12}}, true, true, false, false},
      {"state 14 marks", {{P + 0x03, 14}}, true, true, true, true},
      {"state 20 marks", {{P + 0x03, 20}}, true, true, true, true},
      {"airborne", {{P + 0x181, 1}}, false, true, false, false},
      {"airborne in state 14", {{P + 0x181, 1}, {P + 0x03, 14}}, true, true, true, true},
      {"state 10 without the permission", {{P + 0x03, 10}, {P + 0x195, 0}}, true, false, false, false},
      {"state 4/6 without the permission", {{P + 0x03, 4}, {P + 0x04, 6}, {P + 0x195, 0}}, true, false, false, false},
      {"state 4/5 needs none", {{P + 0x03, 4}, {P + 0x04, 5}, {P + 0x195, 0}}, false, false, false, false},
      {"the meter mode reads the second permission", {{kMeterMode, 1}, {P + 0x03, 10}, {P + 0x195, 0}}, false, false,
       false, false},
      {"the meter mode without it", {{kMeterMode, 1}, {P + 0x03, 10}, {P + 0x2B0, 0}}, true, false, false, false},
      {"a meter short of full", {{P + 0x2B4, 47}}, false, true, false, false},
      {"a meter short of full in the meter mode", {{kMeterMode, 1}, {P + 0x2B4, 47}}, true, true, false, false},
      {"the vitality words differ", {{P + 0x2E, 89, true}}, true, true, false, false},
      {"byte 49", {{P + 0x49, 1}}, true, true, false, false},
  };
  for (const Case& c : cases) {
    for (uint32_t routine : {addr::Player_VersionRuleChain, addr::Player_FullMeterRuleCheck}) {
      // The order matters: a fresh setup removes the mark of the last run, Allowed() gives the
      // base, and the row's settings then override it.
      SetUp();
      Allowed();
      for (const Setting& s : c.settings) {
        if (s.word) {
          PutU16(s.at, s.value);
        } else {
          PutU8(s.at, uint8_t(s.value));
        }
      }
      // D1 and FA start with values that are no valid result, so the checks below prove that the
      // routine wrote them. The answer comes in D1, where 1 means refused.
      arc().SetDL(1, 0x55);
      arc().SetFA(7);
      Run(routine);
      const bool chain = routine == addr::Player_VersionRuleChain;
      const bool refused = chain ? c.chain_refuses : c.meter_refuses;
      const bool marked = chain ? c.chain_marks : c.meter_marks;
      SCOPED_TRACE(std::string(c.name) + (chain ? " (chain)" : " (full meter)"));
      EXPECT_EQ(arc().DL(1), refused ? 1u : 0u);
      EXPECT_EQ(arc().FR(), refused ? 1 : 0);
      EXPECT_EQ(arc().FA(), 0);
      EXPECT_EQ(U8(kPlayer + 0x169), marked ? 1 : 0);
    }
  }
}

// A nonzero flag is turned into exactly 1: 0x80 gives 1 as well. The marker in D0 shows that the
// full long is replaced.
TEST_F(VersionRulesTest, TheSecondVersionFlag) {
  for (uint8_t flag : {0, 1, 0x80}) {
    PutU8(kPlayer + 0x3B6, flag);
    arc().SetDL(0, 0x12345678u);
    Run(addr::Player_HasFlag3B6);
    EXPECT_EQ(arc().DL(0), flag ? 1u : 0u);
    EXPECT_EQ(arc().FR(), flag ? 1 : 0);
    EXPECT_EQ(arc().FA(), 0);
  }
}

// Without the refusal byte +0x2BE the box number in D0 reaches the loader unchanged, the mode byte
// is cleared and D6 is set to 0 before the reach test. The box must be loaded first, because the
// test works on it.
TEST_F(VersionRulesTest, TheReachCheckBehindTheRefusalByte) {
  PutU8(kReportOnly, 1);
  arc().SetDL(0, 3);
  arc().SetDL(6, 9);
  Run(addr::Player_ReachCheckUnless2BE);
  EXPECT_EQ(U8(kReportOnly), 0);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::ReachBox_Load, addr::ReachBox_TestOpponent}));
  EXPECT_EQ(CallsTo(addr::ReachBox_Load)[0].d[0], 3u);
  EXPECT_EQ(CallsTo(addr::ReachBox_TestOpponent)[0].d[6], 0u);  // the plain test

  SetUp();
  PutU8(kReportOnly, 1);
  // With the refusal byte set only the routine that clears D0 is called. The mode byte keeps its
  // 1, and nothing outside the stack and the registers changes.
  PutU8(kPlayer + 0x2BE, 1);
  const auto before = Snapshot();
  Run(addr::Player_ReachCheckUnless2BE);
  EXPECT_EQ(Targets(), std::vector<uint32_t>{addr::Arcade_ClearD0});
  EXPECT_EQ(U8(kReportOnly), 1);
  const auto changes = before.ChangesOutside({Stack(), Registers()});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

// Sub-state 0 goes to the entry with sub-state 4, and the other tried values go to the plain
// entry. This is the reverse of Player_EnterState8BySubState, which keeps 0 at 0, so the two
// cannot stand in for each other.
TEST_F(VersionRulesTest, TheStateEightEntryBySubState) {
  const struct {
    uint8_t sub_state;
    uint32_t entry;
  } cases[] = {{0, addr::Player_EnterState8Sub4}, {4, addr::Player_EnterState8}, {1, addr::Player_EnterState8}};
  for (const auto& c : cases) {
    SetUp();
    PutU8(kPlayer + 0x04, c.sub_state);
    Run(addr::Player_StateToState8);
    EXPECT_EQ(Targets(), std::vector<uint32_t>{c.entry}) << int(c.sub_state);
  }
}

}  // namespace player_helpers_version_rules_test
