// The match preparation by game mode and the select stage steps around the character select.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/select/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

// Checks the guest routines that prepare a match and run the select stage by the traces they leave
// in guest memory. The fixture installs the select routines and stubs what they call, so a test
// writes input cells, starts a routine with Run, then reads back the bytes it left and the calls
// the stubs recorded. Memory and recorded calls carry over between passes of a loop, which is why
// the loops rewrite their inputs and often clear the calls first.
constexpr uint32_t kGameMode = 0x83CA294Fu, kRuleSet = 0x83A3876Du, kSettings = 0x83CA6C74u;
constexpr uint32_t kSelectionBytes[] = {0x83C1A2DFu, 0x83C1A2E0u, 0x83C1A2E1u, 0x83C1A2E2u, 0x83C1A2E4u, 0x83C1A2E5u};
constexpr uint32_t kOptionRecords = 0x83C31DD8u;

class MatchSetupTest : public ArcadeFlowTest {
 protected:
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_select);
    StubAll({addr::SoundBank_Request, addr::Task_Request, addr::ObjPool_Run, addr::Match_RunFrameHelpers,
             addr::ObjSystem_Reset, addr::Arcade_RunTaskUntilDone});
    // The odd answer 0x77 lets a test see that Match_PrepareFightA hands this call's result back
    // in r3.
    Stub(addr::StreamThread_StartOnce, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0x77; });
    Stub(addr::ReturnOne, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = return_one_; });
  }
  std::vector<uint8_t> Settings() const { return Bytes(kSettings, 10); }
  uint64_t return_one_ = 1;
};

TEST_F(MatchSetupTest, MatchSettingsByGameMode) {
  PutU8(0x83CD5179u, 0x79);
  PutU8(0x83CD5178u, 0x78);
  PutU8(0x83CD517Fu, 0x7F);
  PutU32(0x83A38770u, 2);
  // The index 2 stored above picks a record of 100 bytes, and the low byte of its word at 84,
  // 0x44, is what mode 1 puts in settings byte 4.
  PutU32(kOptionRecords + 2 * 100 + 84, 0x12345644u);
  PutU32(0x83C24DB4u, 0xAAAAAA33u);
  // Rule set 1 turns settings byte 2 off in mode 1 but makes no difference in mode 0. In mode 3
  // the low byte 0x33 of 0x83C24DB4 reaches byte 4 for session kind 0 and not for kind 5.
  const struct {
    uint8_t mode, rule_set;
    uint32_t session_kind;
    std::vector<uint8_t> settings;
  } cases[] = {
      {0, 0, 0, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
      {0, 1, 0, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
      {1, 0, 0, {1, 0x79, 1, 0x78, 0x44, 1, 0, 0x7F, 0, 0}},
      {1, 1, 0, {1, 0x79, 0, 0x78, 0x44, 1, 0, 0x7F, 0, 0}},
      {2, 0, 0, {1, 0x79, 1, 0, 0, 1, 0, 0, 0, 0}},
      {3, 0, 0, {1, 1, 1, 0, 0x33, 0, 1, 0, 0, 0}},
      {3, 0, 5, {1, 1, 1, 0, 0, 0, 1, 0, 0, 0}},
      {7, 0, 0, {0, 0, 0, 0, 0, 0, 1, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.mode) << " " << int(c.rule_set) << " " << c.session_kind);
    // The 0xEE fill would show through wherever the routine left a byte unwritten; no row expects
    // it, so all ten bytes must be set in each mode, zeros included.
    PutBytes(kSettings, std::vector<uint8_t>(10, 0xEE));
    PutU8(kGameMode, c.mode);
    PutU8(kRuleSet, c.rule_set);
    PutU32(0x83C24DACu, c.session_kind);
    Run(addr::Match_PrepareFightA);
    EXPECT_EQ(Settings(), c.settings);
    EXPECT_EQ(ctx().r3.u64, 0x77u);
  }
}

TEST_F(MatchSetupTest, PreparationClearsTheSelectionAndRequestsSoundBanks) {
  // Only the bits under 0x380 may lead to a request: 0x47F has none of them, 0x100 passes as
  // itself and 0xFFFFFFFF is cut to 0x380.
  for (const uint32_t bits : {0x0u, 0x47Fu, 0x100u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(bits);
    ClearCalls();
    for (const uint32_t b : kSelectionBytes) PutU8(b, 9);
    PutU8(0x83C1A2E3u, 9);
    PutU16(0x83BE5BDCu, 5);
    PutU16(0x83BE5BE4u, 6);
    PutU32(0x83C2A6E4u, bits);
    const auto before = Snapshot();
    Run(addr::Match_PrepareFightA);
    for (const uint32_t b : kSelectionBytes) EXPECT_EQ(U8(b), 0);
    EXPECT_EQ(U8(0x83C1A2E3u), 9);
    EXPECT_EQ(U16(0x83BE5BDCu), 0);
    EXPECT_EQ(U16(0x83BE5BE4u), 0);
    const auto requests = CallsTo(addr::SoundBank_Request);
    if ((bits & 0x380) == 0) {
      EXPECT_TRUE(requests.empty());
    } else {
      ASSERT_EQ(requests.size(), 1u);
      EXPECT_EQ(requests[0].r3(), bits & 0x380);
    }
    // The seven-byte range also covers 0x83C1A2E3, so a write there would not show here; the
    // separate check for 9 catches it.
    const auto changes =
        before.ChangesOutside({{0x83C1A2DFu, 7}, {0x83BE5BDCu, 2}, {0x83BE5BE4u, 2}, {kSettings, 10}, Stack()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

TEST_F(MatchSetupTest, SelectBeginTakesTheLobbyFighters) {
  // A nonzero override wins over the lobby byte. Lobby fighter 16, the extra flag or a shown value
  // of 16 each force the displayed fighter, the side's fighter and the shown value to 0.
  const struct {
    const char* name;
    uint8_t lobby, override, extra_flag;
    uint32_t shown_long;
    uint8_t displayed, fighter;
    uint32_t shown_after;
  } cases[] = {
      {"lobby fighter", 5, 0, 0, 3, 5, 5, 3},
      {"override", 5, 9, 0, 3, 9, 9, 3},
      {"lobby extra fighter shows 32 and resets", 16, 0, 0, 3, 0, 0, 0},
      {"extra-fighter flag resets", 5, 0, 1, 3, 0, 0, 0},
      {"shown 16 resets", 5, 0, 0, 16, 0, 0, 0},
  };
  // This settings byte turns on the lobby path; the next test leaves it unset and expects the
  // sides untouched.
  PutU8(0x83CA6C74u, 1);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(0x83CD628Du, c.lobby);
    PutU8(0x83C133C5u, c.override);
    SetB(0xB00 + 0x3C1, c.extra_flag);
    PutU32(0x83A21378u, c.shown_long);
    PutU8(0x83C133A9u, 1);
    Run(addr::Select_Begin);
    EXPECT_EQ(U8(0x83CA6C9Du), c.displayed);
    EXPECT_EQ(B(0xB00 + 0x39D), c.fighter);
    EXPECT_EQ(U32(0x83A21378u), c.shown_after);
    EXPECT_EQ(B(0xB00 + 0x3C1), 0);
    EXPECT_EQ(U8(0x83C133A9u), c.displayed == 0 ? 0 : 1);
  }
}

TEST_F(MatchSetupTest, SelectBeginWithoutLobbyFightersLeavesTheSides) {
  SetB(0x700 + 0x39D, 4);
  PutU8(0x83CA6C9Cu, 4);
  PutU8(0x83CD628Cu, 7);
  Run(addr::Select_Begin);
  EXPECT_EQ(B(0x700 + 0x39D), 4);
  EXPECT_EQ(U8(0x83CA6C9Cu), 4);
}

TEST_F(MatchSetupTest, SelectBeginOpensTheStage) {
  for (const uint8_t mode : {0, 3}) {
    SCOPED_TRACE(int(mode));
    ClearCalls();
    PutU8(kGameMode, mode);
    PutU8(0x83CD6288u, 1);
    PutU8(0x83CD6289u, 0);
    PutU8(0x83E09DB0u, 1);
    SetB(0x5C60, 2);
    SetB(0x5C61, 6);
    SetB(0x3A3, 1);
    Run(addr::Select_Begin);
    EXPECT_EQ(U8(0x83E09DB0u), 0);
    EXPECT_EQ(U8(0x83C133E8u), mode == 3 ? 1 : 0);
    EXPECT_EQ(U8(0x83C133E9u), 1);
    EXPECT_EQ(B(0x5C60), 4);
    EXPECT_EQ(B(0x5C61), 0);
    EXPECT_EQ(B(0x3A3), 0);
    ASSERT_EQ(Count(addr::Task_Request), 1u);
    EXPECT_EQ(CallsTo(addr::Task_Request)[0].d[0] & 0xFFFF, 2u);
    EXPECT_EQ(CallsTo(addr::Task_Request)[0].d[1] & 0xFFFF, 1u);
  }
}

TEST_F(MatchSetupTest, ChoiceStageOnlyWithTheSelectSetting) {
  // Only the low byte counts: 0x0100 is nonzero as a word yet acts like 0x0000.
  for (const uint16_t setting : {0x00FF, 0x0100, 0x0000}) {
    SetB(0x700 + 0x3C5, 0);
    SetB(0xB00 + 0x3C5, 0);
    SetW(0x45A, setting);
    Run(addr::Select_Begin);
    EXPECT_EQ(B(0x700 + 0x3C5), setting == 0x00FF ? 0 : 1);
    EXPECT_EQ(B(0xB00 + 0x3C5), setting == 0x00FF ? 0 : 1);
  }
}

TEST_F(MatchSetupTest, TimedStageEndsAtZero) {
  // A count of 1 drops to 0 and ends the stage in the same call. With the freeze byte set, the
  // answer of ReturnOne decides: 1 lets the count go on, 0 holds it at 1.
  const struct {
    uint16_t timer;
    uint8_t freeze;
    uint64_t answer;
    bool ends;
    uint16_t timer_after;
  } cases[] = {{1, 0, 0, true, 0}, {3, 0, 0, false, 2}, {1, 1, 1, true, 0}, {1, 1, 0, false, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.timer);
    ClearCalls();
    return_one_ = c.answer;
    SetW(0x5C68, c.timer);
    SetB(0x496, c.freeze);
    SetB(0x5C60, 4);
    SetB(0x5C61, 2);
    SetB(0x39F, 1);
    PutU16(0x83CA6C98u, 0);
    Run(addr::Select_RunTimedStage);
    EXPECT_EQ(U16(0x83CA6C98u), 0xFFFF);
    EXPECT_EQ(W(0x5C68), c.timer_after);
    EXPECT_EQ(B(0x5C60), c.ends ? 6 : 4);
    EXPECT_EQ(B(0x5C61), c.ends ? 0 : 2);
    EXPECT_EQ(B(0x39F), c.ends ? 0 : 1);
    EXPECT_EQ(Count(addr::ReturnOne), c.freeze && c.timer == 1 ? 1u : 0u);
    EXPECT_EQ(Targets({addr::ObjPool_Run, addr::Match_RunFrameHelpers}),
              (std::vector<uint32_t>{addr::ObjPool_Run, addr::Match_RunFrameHelpers}));
  }
}

TEST_F(MatchSetupTest, StartTaskMovesThePlayerFlagsDuringTheDemonstration) {
  // In each row the pad flag ends at 0 and the demonstration flag becomes 1 if either was set: {1,
  // 0} gives {0, 1}, and {0, 1} stays as it is.
  const struct {
    uint8_t pad, demo_pad, pad_after, demo_after;
  } cases[] = {{1, 0, 0, 1}, {0, 0, 0, 0}, {1, 1, 0, 1}, {0, 1, 0, 1}};
  SetB(0x398, 1);
  for (const auto& c : cases) {
    SetB(0x700 + 0x382, c.pad);
    SetB(0x700 + 0x3AE, c.demo_pad);
    Run(addr::Match_RunStartTask);
    EXPECT_EQ(B(0x700 + 0x382), c.pad_after);
    EXPECT_EQ(B(0x700 + 0x3AE), c.demo_after);
  }
  EXPECT_EQ(B(0x491), 1);
  EXPECT_EQ(arc().DL(3), 1u);
}

TEST_F(MatchSetupTest, StartTaskTakesTheSpeedFromTheOptionRecord) {
  // Speeds are signed bytes: option record 1 holds index 2, which picks 0xFE, stored as the word
  // 0xFFFE. In mode 3 the index comes from 0x83C24D98 instead, and 3 picks 4.
  PutBytes(0x83A2D170u, {0x01, 0x02, 0xFE, 0x04});
  PutU32(0x83A38628u, 1);
  PutU32(kOptionRecords + 100 + 4, 2);
  PutU32(0x83C24D98u, 3);
  PutU8(kGameMode, 0);
  Run(addr::Match_RunStartTask);
  EXPECT_EQ(W(0x504), 0xFFFE);
  PutU8(kGameMode, 3);
  Run(addr::Match_RunStartTask);
  EXPECT_EQ(W(0x504), 4);
  EXPECT_EQ(Count(addr::Arcade_RunTaskUntilDone), 2u);
}

TEST_F(MatchSetupTest, StageResetWaitsForTheTask) {
  SetB(0x667, 1);
  SetW(0x08, 2);
  const auto before = Snapshot();
  Run(addr::Match_ResetStageUnlessBusy);
  const auto changes = before.ChangesOutside({Stack()});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  SetB(0x667, 0);
  SetW(0x0C, 4);
  SetW(0x10, 4);
  SetB(0x39F, 1);
  Run(addr::Match_ResetStageUnlessBusy);
  EXPECT_EQ(W(0x08), 4);
  EXPECT_EQ(W(0x0C), 0);
  EXPECT_EQ(W(0x10), 0);
  EXPECT_EQ(B(0x39F), 0);
  // The calls were not cleared after the busy run, so a count of 1 also shows that run never
  // reached the reset.
  EXPECT_EQ(Count(addr::ObjSystem_Reset), 1u);
}

}  // namespace
