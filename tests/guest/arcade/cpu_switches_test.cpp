// The CPU player's level switches, reaction rolls and level-4 request upkeep on a synthetic player, with the
// script starters, the reaction and threat checks and the chance rolls stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/cpu/routines.h"
#include "tests/guest/arcade/cpu_script_fixture.h"

namespace {

namespace addr = guest::addr;

// Drives the CPU player's level tests and switches against a player in guest memory and checks the
// bytes they leave. The level-4 test answers in D0.b with 0 for nothing, 1 for enter, 2 for
// restart or 3 for leave, and the level-4 and level-6 switches take such a code in D0.b, so the
// two halves can be run apart. The stubs answer from members that a test sets beforehand. Player
// bytes persist between calls, so table cases rewrite the fields they depend on.
class CpuSwitchesTest : public pugil::testing::CpuScriptTest {
 protected:
  void SetUp() override {
    CpuScriptTest::SetUp();
    for (uint32_t a : {addr::Player_StartScriptChannel4, addr::Player_StartScriptChannel6, addr::Player_SaveScriptSlots,
                       addr::Player_SelectScriptTables, addr::Player_StartScriptChannel0,
                       addr::Player_StartScriptChannel2, addr::Cpu_EndCommand})
      Stub(a);
    Stub(addr::Player_ScriptRandomBit, [this](vela::PPCContext&, uint8_t*) { arc().SetFR(roll_ ? 1 : 0); });
    Stub(addr::Arcade_RandomByte, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = random_; });
    Stub(addr::Arcade_RandomPickTable58D0, [this](vela::PPCContext&, uint8_t*) { arc().SetDB(0, delay_); });
    // D6.b carries the response kind even when no threat is reported, so a routine that stored it
    // unconditionally would fail the no-threat case.
    Stub(addr::Player_SelectResponse275, [this](vela::PPCContext&, uint8_t*) {
      arc().SetFR(threat_ ? 1 : 0);
      arc().SetDB(6, 0x2C);
    });
    Stub(addr::Player_DecideOnOpponentFlags, [this](vela::PPCContext&, uint8_t*) { arc().SetFR(slot4_ ? 1 : 0); });
    Stub(addr::Player_DecideIfOpponentInBox);
  }
  // The stubs read these members when called, so a test can change an answer without stubbing
  // again.
  bool roll_ = true, threat_ = true, slot4_ = false;
  uint8_t random_ = 0, delay_ = 0;
};

TEST_F(CpuSwitchesTest, Level4Decisions) {
  // Entry needs a request and zeros at +0x16F, +0x194 and +0x161. At level 4 the kinds are
  // compared: 5 requested against 5 running answers 0, and 6 against 5 answers 2.
  const struct {
    const char* name;
    uint8_t level, latch6, latch4, block, request, requested, running, keep;
    uint32_t answer;
  } cases[] = {
      {"enter", 0, 0, 0, 0, 1, 5, 0, 0, 1},
      {"nothing requested", 2, 0, 0, 0, 0, 5, 0, 0, 0},
      {"level-6 latch taken", 0, 1, 0, 0, 1, 5, 0, 0, 0},
      {"second request of the frame", 0, 0, 1, 0, 1, 5, 0, 0, 0},
      {"blocked by +0x161", 0, 0, 0, 1, 1, 5, 0, 0, 0},
      {"the kind already runs", 4, 0, 0, 0, 1, 5, 5, 0, 0},
      {"restart with another kind", 4, 0, 0, 0, 1, 6, 5, 0, 2},
      {"request gone, kept running", 4, 0, 0, 0, 0, 6, 5, 1, 0},
      {"request gone: leave", 4, 0, 0, 0, 0, 6, 5, 0, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kPlayer + 0x200, c.level);
    PutU8(kPlayer + 0x16F, c.latch6);
    PutU8(kPlayer + 0x194, c.latch4);
    PutU8(kPlayer + 0x161, c.block);
    PutU8(kPlayer + 0x278, c.request);
    PutU8(kPlayer + 0x275, c.requested);
    PutU8(kPlayer + 0x27A, c.running);
    PutU8(kPlayer + 0x198, c.keep);
    CallGuest(addr::Cpu_TestLevel4Switch);
    EXPECT_EQ(arc().DL(0), c.answer);
    EXPECT_EQ(arc().FR(), int32_t(c.answer));
    // Enter and restart take the latch; answers 0 and 3 must leave it as it was, so the row that
    // starts with 1 still expects 1.
    EXPECT_EQ(U8(kPlayer + 0x194), c.answer == 1 || c.answer == 2 ? 1 : c.latch4);
  }
}

TEST_F(CpuSwitchesTest, InterruptingLevelsKeepTheSavedBaseLevel) {
  // Level 0 -> 4 -> 6 -> leave: back to level 0, not to 4.
  PutU8(kPlayer + 0x200, 0);
  // The switch copies this requested kind to +0x27A, the running kind that the level-4 test
  // compares.
  PutU8(kPlayer + 0x275, 7);
  arc().SetDL(0, 1);
  CallGuest(addr::Cpu_SwitchToLevel4);
  EXPECT_EQ(U8(kPlayer + 0x200), 4);
  EXPECT_EQ(U8(kPlayer + 0x218), 0);
  EXPECT_EQ(U8(kPlayer + 0x27A), 7);
  EXPECT_EQ(U8(kPlayer + 0x258), 1);
  EXPECT_EQ(CallsTo(addr::Player_SaveScriptSlots).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Player_StartScriptChannel4).size(), 1u);
  PutU8(kPlayer + 0x19A, 9);
  // Entering level 6 from level 4 must not save 4: +0x218 keeps 0, the level to return to after
  // both interruptions.
  arc().SetDL(0, 1);
  CallGuest(addr::Cpu_SwitchToRequestedLevel6);
  EXPECT_EQ(U8(kPlayer + 0x200), 6);
  EXPECT_EQ(U8(kPlayer + 0x218), 0);
  EXPECT_EQ(U8(kPlayer + 0x27D), 9);
  EXPECT_EQ(CallsTo(addr::Player_StartScriptChannel6).size(), 1u);
  arc().SetDL(0, 3);
  // This 4 is the situation word, not a level: leaving takes the level from +0x218 and copies this
  // word to +0x140.
  PutU16(kPlayer + 0x1D6, 4);
  CallGuest(addr::Cpu_SwitchToLevel6);
  EXPECT_EQ(U8(kPlayer + 0x200), 0);
  EXPECT_EQ(U16(kPlayer + 0x140), 4);  // fresh base scripts for the situation
  EXPECT_EQ(CallsTo(addr::Player_SelectScriptTables).size(), 1u);
  // From level 2 an enter saves level 2; a restart keeps the level and the saved base.
  PutU8(kPlayer + 0x200, 2);
  arc().SetDL(0, 1);
  CallGuest(addr::Cpu_SwitchToLevel6);
  EXPECT_EQ(U8(kPlayer + 0x218), 2);
  // This switch takes its kind from the slot number at +0x16E, where the requested one takes it
  // from +0x19A; both store it at +0x27D.
  PutU8(kPlayer + 0x16E, 3);
  arc().SetDL(0, 2);
  CallGuest(addr::Cpu_SwitchToSlotLevel6);
  EXPECT_EQ(U8(kPlayer + 0x200), 6);
  EXPECT_EQ(U8(kPlayer + 0x218), 2);
  EXPECT_EQ(U8(kPlayer + 0x27D), 3);
}

TEST_F(CpuSwitchesTest, EverySwitchClearsTheCommandsWorkingBytes) {
  const std::vector<uint32_t> cleared = {0x270, 0x271, 0x272, 0x147, 0x213, 0x22B, 0x212, 0x201, 0x202, 0x215};
  // Enter and restart must clear alike, and the 0x55 fill exposes a skipped byte.
  for (uint32_t how : {1u, 2u}) {
    for (uint32_t f : cleared) PutU8(kPlayer + f, 0x55);
    PutU8(kPlayer + 0x211, 0x01);
    PutU8(kPlayer + 0x258, 0);
    PutU8(kPlayer + 0x200, 2);
    arc().SetDL(0, how);
    CallGuest(addr::Cpu_SwitchToLevel4);
    for (uint32_t f : cleared) EXPECT_EQ(U8(kPlayer + f), 0) << std::hex << f;
    // This byte gains bit 1 instead of being cleared: 0x01 becomes 0x03, so the bit already set
    // survives.
    EXPECT_EQ(U8(kPlayer + 0x211), 0x03);
    EXPECT_EQ(U8(kPlayer + 0x258), 1);
  }
}

TEST_F(CpuSwitchesTest, Level2Switch) {
  // A request at +0x270 is honoured at level 0 alone; at levels 2, 4 and 6 it answers 0.
  const struct {
    uint8_t level, request;
    uint32_t answer;
  } cases[] = {{0, 1, 1}, {0, 0, 0}, {2, 1, 0}, {4, 1, 0}, {6, 1, 0}};
  for (const auto& c : cases) {
    PutU8(kPlayer + 0x200, c.level);
    PutU8(kPlayer + 0x270, c.request);
    CallGuest(addr::Cpu_TestLevel2Switch);
    EXPECT_EQ(arc().DL(0), c.answer) << int(c.level);
  }
  PutU8(kPlayer + 0x200, 0);
  PutU16(kPlayer + 0x13A, 9);
  CallGuest(addr::Cpu_SwitchToLevel2);
  EXPECT_EQ(U8(kPlayer + 0x200), 2);
  EXPECT_EQ(U16(kPlayer + 0x13A), 1);
  EXPECT_EQ(arc().DW(0), 20);
  EXPECT_EQ(CallsTo(addr::Player_SaveScriptSlots).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Cpu_EndCommand).size(), 1u);
}

TEST_F(CpuSwitchesTest, PolledReactionSlot) {
  // The chance table is reached through this pointer and holds 128 bytes per slot, so slot 5
  // starts at 0x40200000 + 5 * 128 = 0x40200280. All ones wins the roll and zero loses it.
  PutU32(0x83B3D37Cu, 0x40200000u);
  // A running timer stays at 3, as this routine does not count it down. A lost roll reloads it
  // with the stubbed 0x11, while a win blocked by the latch leaves it at 0.
  const struct {
    const char* name;
    uint8_t flag, timer, latch;
    bool roll;
    uint32_t answer;
    uint8_t timer_after;
    bool switches;
  } cases[] = {
      {"slot off", 0, 0, 0, true, 0, 0, false},
      {"timer running", 1, 3, 0, true, 0, 3, false},
      {"chance won", 1, 0, 0, true, 1, 0, true},
      {"chance won, latch already taken", 1, 0, 1, true, 0, 0, false},
      {"chance lost reloads the timer", 1, 0, 0, false, 0, 0x11, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    PutU8(kPlayer + 0x16E, 5);
    PutU8(kPlayer + 0x175, c.flag);
    PutU8(kPlayer + 0x246, c.timer);
    PutU8(kPlayer + 0x16F, c.latch);
    PutU8(kPlayer + 0x19B, 0);
    PutU8(kPlayer + 0x200, 0);
    PutU32(0x40200000u + 5 * 128, c.roll ? 0xFFFFFFFFu : 0);
    delay_ = 0x11;
    CallGuest(addr::Cpu_TryReactionSlot);
    EXPECT_EQ(arc().DL(0), c.answer);
    EXPECT_EQ(U8(kPlayer + 0x246), c.timer_after);
    EXPECT_EQ(U8(kPlayer + 0x200), c.switches ? 6 : 0);
    if (c.switches) EXPECT_EQ(U8(kPlayer + 0x27D), 5);
  }
}

TEST_F(CpuSwitchesTest, Level4RequestFollowsTheThreats) {
  // The random byte 0x23 must land on entry 3, so its 0x20 bit has to be dropped before indexing.
  // A lost roll then loads 0x21 as the delay.
  PutU8(0x83A25970u + 3, 0x21);
  // Mode 0 drops the request, 1 accepts a threat without a roll, and 2 waits out the delay before
  // rolling. A request already pending at delay 0 skips the roll and so survives a losing one.
  const struct {
    const char* name;
    uint8_t mode;
    bool threat, roll;
    uint8_t delay, pending;
    uint8_t pending_after, delay_after, kind_after;
  } cases[] = {
      {"response off", 0, true, true, 5, 1, 0, 0, 0},
      {"no threat", 1, false, true, 5, 1, 0, 0, 0},
      {"every threat", 1, true, false, 0, 0, 1, 0, 0x2C},
      {"delay counts down", 2, true, true, 5, 1, 0, 4, 0},
      {"by chance, won", 2, true, true, 0, 0, 1, 0, 0x2C},
      {"by chance, lost", 2, true, false, 0, 0, 0, 0x21, 0},
      {"by chance while pending: no roll", 2, true, false, 0, 1, 1, 0, 0x2C},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PutU8(kPlayer + 0x273, c.mode);
    PutU8(kPlayer + 0x277, c.delay);
    PutU8(kPlayer + 0x278, c.pending);
    PutU8(kPlayer + 0x274, 0);
    threat_ = c.threat;
    roll_ = c.roll;
    random_ = 0x23;
    CallGuest(addr::Cpu_UpdateLevel4Request);
    EXPECT_EQ(U8(kPlayer + 0x278), c.pending_after);
    EXPECT_EQ(U8(kPlayer + 0x277), c.delay_after);
    EXPECT_EQ(U8(kPlayer + 0x274), c.kind_after);
  }
}

TEST_F(CpuSwitchesTest, FrameChecksAndCommandPermissions) {
  PutBytes(kPlayer + 0x241, {2, 0});
  PutU8(kPlayer + 0x199, 1);
  CallGuest(addr::Cpu_ReactionFrameChecks);
  EXPECT_EQ(U8(kPlayer + 0x241), 1);
  EXPECT_EQ(U8(kPlayer + 0x199), 0);
  EXPECT_EQ(CallsTo(addr::Player_DecideIfOpponentInBox).size(), 1u);
  ClearCalls();
  slot4_ = true;
  CallGuest(addr::Cpu_ReactionFrameChecks);
  EXPECT_TRUE(CallsTo(addr::Player_DecideIfOpponentInBox).empty());

  PutU8(kPlayer + 0x39D, 3);
  // Fighter 3 uses the word at 3 * 4 = 12. Commands share bits in pairs within the upper half,
  // 0x0024: 4 and 5 test bit 2, 10 and 11 test bit 5, and 6 tests the clear bit 3. Bit 0 of the
  // lower half must not let command 0 through.
  PutWords(0x83A25990u + 12, {0x00240001u});  // bits 2 and 5; a projectile grants all
  const struct {
    uint16_t command;
    uint16_t projectile;
    bool allowed;
  } cases[] = {{4, 0, true}, {5, 0, true}, {6, 0, false}, {10, 0, true}, {11, 0, true}, {0, 0, false}, {0, 0x2500, true}};
  for (const auto& c : cases) {
    PutU16(kPlayer + 0x2AE, c.projectile);
    arc().SetDL(0, c.command);
    CallGuest(addr::Cpu_TestFighterCommandBit);
    EXPECT_EQ(arc().FR() != 0, c.allowed) << c.command;
  }
}

}  // namespace
