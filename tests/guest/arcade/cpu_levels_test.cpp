// The CPU player's base script levels on a synthetic player: the return from an interrupting level, the moves
// between levels 0 and 2 with their chance rolls, the restarts, the reloads and the match-point flag.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/cpu/routines.h"
#include "tests/guest/arcade/cpu_script_fixture.h"

namespace {

namespace addr = guest::addr;

// The roll routines must pass this address in A0. The fixture stores it in the pointer at
// 0x83B3D058, so a routine that used a fixed table or skipped the pointer would show the wrong
// value in the recorded call.
constexpr uint32_t kChanceTable = 0x40120000u;

class CpuLevelsTest : public pugil::testing::CpuScriptTest {
 protected:
  void SetUp() override {
    // The base set-up goes first because it installs the real CPU routines. The stubs then replace
    // some of those, such as Cpu_NextCommand and Cpu_RunLevel.
    CpuScriptTest::SetUp();
    for (uint32_t a : kServices) Stub(a);
    // FR holds the answer: 4 is a won roll, 0 a lost one. The lambda reads roll_ when it is
    // called, so a test can change the outcome between cases without stubbing again.
    Stub(addr::Player_ScriptRandomBit, [this](vela::PPCContext&, uint8_t*) { arc().SetFR(roll_ ? 4 : 0); });
    PutU32(0x83B3D058u, kChanceTable);
  }
  // The services reached, in order.
  std::vector<uint32_t> Reached() const {
    // The outer loop walks the calls, so the result keeps call order and repeats, whatever the
    // order of kServices. Calls to other stubs are dropped.
    std::vector<uint32_t> out;
    for (const auto& c : Calls())
      for (uint32_t a : kServices)
        if (c.target == a) out.push_back(a);
    return out;
  }
  // Player_ScriptRandomBit is stubbed but not listed here, so a roll does not appear in Reached()
  // and has to be checked through CallsTo.
  static constexpr uint32_t kServices[] = {
      addr::Cpu_RestoreReactionFlags,     addr::Player_SaveScriptSlots,       addr::Player_SelectScriptTables,
      addr::Player_StartScriptChannel0,   addr::Player_StartScriptChannel2,   addr::Cpu_NextCommand,
      addr::Cpu_RunLevel,                 addr::Player_ScriptRestartChannel0, addr::Player_ScriptRestartChannel2,
      addr::Player_ScriptReturnToChannel0, addr::Player_ScriptUpdateTimers270,
  };
  // Lost unless a test says otherwise.
  bool roll_ = false;
};

// Level 6 has interrupted level 2, and the return must take the level from +0x218. Both routines
// leave the same player state; the quiet one differs in not running the level afterwards.
TEST_F(CpuLevelsTest, ReturnToTheSavedBaseLevelWithFreshScripts) {
  for (uint32_t routine : {addr::Cpu_ReturnToBaseLevel, addr::Cpu_ReturnToBaseLevelQuiet}) {
    ClearCalls();
    PutU8(kPlayer + 0x200, 6);
    PutU8(kPlayer + 0x218, 2);
    // The nonzero fill makes the zeros checked below proof that the routine wrote these bytes.
    for (uint32_t f : {0x201u, 0x202u, 0x210u, 0x161u, 0x147u, 0x215u, 0x213u}) PutU8(kPlayer + f, 0x55);
    // This byte is kept out of the fill list because it must end as 3, not 0.
    PutU8(kPlayer + 0x211, 1);
    // The word at +0x1D6 is copied to +0x140. Cpu_FetchCommand compares these two words and
    // reloads the scripts when they differ, so the copy spares the returned level a second reload.
    PutU16(kPlayer + 0x1D6, 9);
    CallGuest(routine);
    EXPECT_EQ(U8(kPlayer + 0x200), 2);
    for (uint32_t f : {0x201u, 0x202u, 0x210u, 0x161u, 0x147u, 0x215u, 0x213u}) EXPECT_EQ(U8(kPlayer + f), 0);
    EXPECT_EQ(U8(kPlayer + 0x211), 3);
    EXPECT_EQ(U16(kPlayer + 0x140), 9);
    std::vector<uint32_t> expected = {addr::Cpu_RestoreReactionFlags, addr::Player_SelectScriptTables,
                                      addr::Player_StartScriptChannel0, addr::Player_StartScriptChannel2};
    // The level is run last, after the tables are selected and both channels started.
    if (routine == addr::Cpu_ReturnToBaseLevel) expected.push_back(addr::Cpu_RunLevel);
    EXPECT_EQ(Reached(), expected);
  }
}

// The mark at +0x21D decides what happens to level 0's position at +0x138. From level 2 without
// the mark, 17 goes back to 1, the start of the script; with the mark, 17 is kept and level 0 goes
// on where it stopped. At level 0 the mark does not help, and the position returns to 1.
TEST_F(CpuLevelsTest, LeavingLevel2ResumesLevel0OnlyWithTheMark) {
  const struct {
    uint8_t level, mark;
    uint16_t pc0;
  } cases[] = {{2, 0, 1}, {2, 1, 17}, {0, 1, 1}};
  for (const auto& c : cases) {
    ClearCalls();
    PutU8(kPlayer + 0x200, c.level);
    PutU8(kPlayer + 0x21D, c.mark);
    PutU16(kPlayer + 0x138, 17);
    // The timer service is a stub here, so the zeros expected later must come from Cpu_LeaveLevel2
    // itself.
    PutBytes(kPlayer + 0x270, {1, 2, 3});
    CallGuest(addr::Cpu_LeaveLevel2);
    EXPECT_EQ(U8(kPlayer + 0x200), 0);
    EXPECT_EQ(U16(kPlayer + 0x138), c.pc0) << int(c.level) << int(c.mark);
    // The mark is used up and the timers are cleared on the way out of level 2.
    if (c.level != 0) {
      EXPECT_EQ(U8(kPlayer + 0x21D), 0);
      EXPECT_EQ(Bytes(kPlayer + 0x270, 3), (std::vector<uint8_t>{0, 0, 0}));
      EXPECT_EQ(Reached(), (std::vector<uint32_t>{addr::Cpu_RestoreReactionFlags, addr::Player_ScriptUpdateTimers270}));
    } else {
      EXPECT_TRUE(Reached().empty());  // the quiet restart of level 0
    }
  }
}

// The rows cover both ways into level 2: the two "maybe" routines roll first, the other two switch
// without a roll. A marked switch also sets +0x21D, which later lets Cpu_LeaveLevel2 resume level
// 0. Whether or not the level changes, the routine ends in Cpu_NextCommand.
TEST_F(CpuLevelsTest, SwitchesToLevel2ByCommandAndByChance) {
  const struct {
    const char* name;
    uint32_t routine;
    uint8_t level;
    bool roll;
    bool switches, marks;
  } cases[] = {
      {"maybe, at level 0, roll won", addr::Cpu_MaybeSwitchToLevel2, 0, true, true, false},
      {"maybe, at level 0, roll lost", addr::Cpu_MaybeSwitchToLevel2, 0, false, false, false},
      {"maybe, at level 2: no roll", addr::Cpu_MaybeSwitchToLevel2, 2, true, false, false},
      {"maybe marked, roll won", addr::Cpu_MaybeSwitchToLevel2Marked, 0, true, true, true},
      {"marked at level 0", addr::Cpu_SwitchToLevel2MarkedAtLevel0, 0, false, true, true},
      {"marked at level 4 goes on", addr::Cpu_SwitchToLevel2MarkedAtLevel0, 4, false, false, false},
      {"new level-2 script from level 0", addr::Cpu_NewLevel2Script, 0, false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    roll_ = c.roll;
    PutU8(kPlayer + 0x200, c.level);
    // These five bytes start with values that differ from what a switch leaves, so a missed write
    // is seen. The row before may have changed them, so they are laid out again.
    PutU8(kPlayer + 0x201, 2);
    PutU8(kPlayer + 0x202, 4);
    PutU8(kPlayer + 0x210, 0);
    PutU8(kPlayer + 0x21D, 0);
    PutU8(kPlayer + 0x216, 9);
    CallGuest(c.routine);
    const bool rolled = !CallsTo(addr::Player_ScriptRandomBit).empty();
    // A roll is expected from the "maybe" routines at level 0. At level 2 they must not ask for
    // one, even though roll_ is set in that row.
    EXPECT_EQ(rolled, c.routine != addr::Cpu_SwitchToLevel2MarkedAtLevel0 && c.routine != addr::Cpu_NewLevel2Script &&
                          c.level == 0);
    if (rolled) EXPECT_EQ(CallsTo(addr::Player_ScriptRandomBit)[0].a[0], kChanceTable);
    EXPECT_EQ(U8(kPlayer + 0x200), c.switches ? 2 : c.level);
    EXPECT_EQ(U8(kPlayer + 0x21D), c.marks ? 1 : 0);
    if (c.switches) {
      EXPECT_EQ(U8(kPlayer + 0x201), 0);
      EXPECT_EQ(U8(kPlayer + 0x202), 0);
      EXPECT_EQ(U8(kPlayer + 0x210), 1);
      EXPECT_EQ(U8(kPlayer + 0x216), 0);
      // The slots are saved before the channels are started, and the next command is read only
      // once both channels are ready.
      EXPECT_EQ(Reached(), (std::vector<uint32_t>{addr::Player_SaveScriptSlots, addr::Player_StartScriptChannel0,
                                                  addr::Player_StartScriptChannel2, addr::Cpu_NextCommand}));
    } else {
      EXPECT_EQ(Reached(), (std::vector<uint32_t>{addr::Cpu_NextCommand}));
    }
  }
}

// Each row names the services in order. Cpu_RollLevel saves the script slots when it enters level
// 2 from level 0 but not when it is at level 2 already. A lost roll at level 2 reaches the same
// two services as Cpu_LeaveLevel2.
TEST_F(CpuLevelsTest, RestartsAndRolls) {
  const struct {
    const char* name;
    uint32_t routine;
    uint8_t level;
    bool roll;
    std::vector<uint32_t> reached;
  } cases[] = {
      {"restart at level 4", addr::Cpu_RestartScript, 4, false, {addr::Player_ScriptRestartChannel2}},
      {"restart at level 0", addr::Cpu_RestartScript, 0, false, {addr::Player_ScriptRestartChannel0}},
      {"new script, roll won at level 2", addr::Cpu_RollNewScript, 2, true,
       {addr::Cpu_RestoreReactionFlags, addr::Player_StartScriptChannel0, addr::Player_StartScriptChannel2,
        addr::Cpu_NextCommand}},
      {"new script, roll lost", addr::Cpu_RollNewScript, 2, false, {addr::Player_ScriptReturnToChannel0}},
      {"roll level won at level 0", addr::Cpu_RollLevel, 0, true,
       {addr::Player_SaveScriptSlots, addr::Player_StartScriptChannel0, addr::Player_StartScriptChannel2}},
      {"roll level won at level 2", addr::Cpu_RollLevel, 2, true,
       {addr::Player_StartScriptChannel0, addr::Player_StartScriptChannel2}},
      {"roll level lost at level 2", addr::Cpu_RollLevel, 2, false,
       {addr::Cpu_RestoreReactionFlags, addr::Player_ScriptUpdateTimers270}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    roll_ = c.roll;
    // Set afresh for each row, because a won or lost roll can move the level.
    PutU8(kPlayer + 0x200, c.level);
    CallGuest(c.routine);
    EXPECT_EQ(Reached(), c.reached);
  }
  // The quiet restart sets the position itself.
  for (uint8_t level : {0, 6}) {
    // Both positions start at 5, so the one left alone can be told from the one set to 1. Level 0
    // restarts +0x138; level 6 restarts +0x13A, the position word that level 2 reads.
    PutU16(kPlayer + 0x138, 5);
    PutU16(kPlayer + 0x13A, 5);
    PutU8(kPlayer + 0x200, level);
    CallGuest(addr::Cpu_RestartScriptQuiet);
    EXPECT_EQ(U16(kPlayer + 0x138), level == 0 ? 1 : 5);
    EXPECT_EQ(U16(kPlayer + 0x13A), level == 0 ? 5 : 1);
  }
}

TEST_F(CpuLevelsTest, MatchPointFlagAndStepClear) {
  // The flag is set when the opponent's count reaches the match point, compared as signed numbers.
  // 0xFF counts as -1 and stays below 0, while a count of 0 is above 0xFFFF, which is -1. An
  // unsigned comparison would turn both of these rows round.
  const struct {
    uint8_t won;
    uint16_t match_point;
    uint8_t flag;
  } cases[] = {{0, 1, 0}, {1, 1, 1}, {2, 1, 1}, {0xFF, 0, 0}, {0, 0xFFFF, 1}};
  for (const auto& c : cases) {
    PutU8(kOpponent + 0x39C, c.won);
    PutU16(kRam + 0x6DA, c.match_point);
    CallGuest(addr::Cpu_UpdateMatchPointFlag);
    EXPECT_EQ(U8(kPlayer + 0x1EE), c.flag) << int(c.won) << " " << c.match_point;
  }
  // The step bytes are cleared in all three rows. The mark goes only in the first, where level 0
  // meets a situation other than the loaded one; level 2 with equal words and level 4 with
  // different ones both keep it.
  const struct {
    uint8_t level;
    uint16_t loaded, situation;
    uint8_t mark;
  } clears[] = {{0, 1, 2, 0}, {2, 1, 1, 1}, {4, 1, 2, 1}};
  for (const auto& c : clears) {
    PutU8(kPlayer + 0x200, c.level);
    PutU16(kPlayer + 0x140, c.loaded);
    PutU16(kPlayer + 0x1D6, c.situation);
    PutU8(kPlayer + 0x21D, 1);
    PutU8(kPlayer + 0x201, 2);
    PutU8(kPlayer + 0x202, 2);
    CallGuest(addr::Cpu_ClearStepsAfterSituation);
    EXPECT_EQ(U8(kPlayer + 0x21D), c.mark);
    EXPECT_EQ(U8(kPlayer + 0x201), 0);
    EXPECT_EQ(U8(kPlayer + 0x202), 0);
  }
}

}  // namespace
