// The match rules for the round, the step speed control, and the versus and round start states on a
// synthetic work RAM with the neighbours stubbed.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/fight/routines.h"
#include "guest/core/arc.h"
#include "tests/guest/arcade/fight_test_support.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::FightTest;

constexpr uint32_t kGameMode = 0x83CA294Fu, kSetup = 0x83CD5158u;

// The win count gives two limits: wins - 1, and 2 * wins - 1, the most rounds a match can last.
// Three wins give 2 and 5. Zero wins wraps both to 0xFFFF in 16 bits, and no clamp is expected.
// Mode 2 forces the stop byte to 0, while mode 3 takes its stop and select bytes from another
// block than modes 0 to 2.
TEST_F(FightTest, TheMatchRulesByMode) {
  const struct {
    uint8_t mode;
    uint16_t wins;
    uint16_t less1, limit;
    uint8_t stop, select;
  } cases[] = {
      {0, 1, 0, 1, 7, 0x21}, {1, 3, 2, 5, 7, 0x21}, {2, 3, 2, 5, 0, 0x21}, {0, 0, 0xFFFF, 0xFFFF, 7, 0x21},
      {3, 2, 1, 3, 9, 0x44},
  };
  // Index 2 selects the settings record 200 bytes into the table, so a wrong record stride would
  // read other bytes than the ones laid out below.
  PutU32(0x83A38628u, 2);
  const uint32_t record = 0x83C31DD8u + 200;
  PutU8(kSetup + 0x10, 0x55);
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.mode) << " " << c.wins);
    PutU8(kGameMode, c.mode);
    // Modes 0 to 2 read this record: the low byte 0x21 is the select value and 7 the stop value.
    // The filler in the upper bits, 0x123456 and 0xABCD, would show up in the results if a field
    // were read too wide.
    PutWords(record + 4, {0x12345621u, 0xABCD0000u | c.wins, 0x00000007u});
    // Mode 3 reads its select byte 0x44 and its stop byte 9 from these words. They are filled for
    // every case, so the other modes also show that they ignore them.
    PutWords(0x83C24D94u, {c.wins, 0x44});
    PutU32(0x83C24DA8u, 0x09);
    Call(addr::Match_PrepareRound);
    EXPECT_EQ(U8(kRam + 0x385), 0x55u);
    EXPECT_EQ(U16(kRam + 0x6DA), c.less1);
    EXPECT_EQ(U16(kRam + 0x6DC), c.limit);
    EXPECT_EQ(U8(kRam + 0x393), c.stop);
    EXPECT_EQ(U8(kRam + 0x45A), c.select);
    // The rules are also written back to the setup block as single bytes in the order stop,
    // select, wins - 1, so for zero wins the third byte is 0xFF.
    EXPECT_EQ(Bytes(kSetup + 0x12, 3), (std::vector<uint8_t>{c.stop, c.select, uint8_t(c.less1)}));
  }
}

TEST_F(FightTest, TheStepSpeedControl) {
  // Runs the control as the logic step does for one displayed frame; returns the steps run.
  const auto frame_steps = [this](uint8_t counter) {
    int steps = 0;
    PutU8(kRam + 0x1C, counter);
    do {
      ++steps;
      Call(addr::Fight_StepSpeedControl);
      // The byte at +0x50E tells a frame's first step (0) from the extra one (0xFF). A non-zero
      // word at +0x50C asks for another step, and the bound of 3 ends the loop even if that word
      // never clears.
      EXPECT_EQ(U8(kRam + 0x50E), steps == 1 ? 0u : 0xFFu);
    } while (U16(kRam + 0x50C) != 0 && steps < 3);
    return steps;
  };
  PutU32(0x83A2CED8u + 4 * 5, 0x00000005u);  // level 5: frames 0 and 2
  // Turbo alone doubles the step on a frame whose level is not enabled. Otherwise the enable byte
  // must be set and the level's word must have the bit of the frame counter. Both numbers wrap at
  // 32: level 37 reads level 5's word and counter 0x22 tests bit 2, which is set in 0x00000005, so
  // two steps run.
  const struct {
    uint8_t turbo, enable, level, counter;
    int steps;
  } cases[] = {
      {1, 0, 0, 0, 2}, {0, 0, 5, 0, 1}, {0, 1, 5, 0, 2}, {0, 1, 5, 1, 1}, {0, 1, 5, 2, 2}, {0, 1, 5 + 32, 0x22, 2},
      {0, 1, 6, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.turbo) << int(c.enable) << " level " << int(c.level) << " frame "
                                    << int(c.counter));
    PutU8(kRam + 0x39F, c.turbo);
    PutU8(kRam + 0x50B, c.enable);
    PutU8(kRam + 0x505, c.level);
    // A request left over from the previous case must not count as this frame's.
    PutU16(kRam + 0x50C, 0);
    EXPECT_EQ(frame_steps(c.counter), c.steps);
  }
}

class VersusStateTest : public FightTest {
 protected:
  void SetUp() override {
    FightTest::SetUp();
    StubAll({addr::SoundCmd_SendFF00, addr::ObjSystem_Reset, addr::Arcade_ResetAll, addr::Arcade_ClearVideoRam,
             addr::Match_ResetRoundState, addr::Select_DispatchSubState, addr::Versus_MarkSidesActive,
             addr::PressStartText_Show, addr::Lobby_StoreExtraFlags, addr::LobbyScreen_UpdatePlayerGauges,
             addr::NetSync_Begin, addr::ArcadeRandom_Seed, addr::Match_SetSpeedBytes, addr::Match_ResetFightState,
             addr::Stage_RunSetups, addr::VideoRam_WriteCells, addr::Stage_SetBackdropWord,
             addr::Palette_LoadFightPalettes, addr::SoundCmd_SendFF01, addr::VideoRam_ClearPlanes,
             addr::Fight_RunStateFrameC});
    Stub(addr::NetMatch_IsRunning, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
    // The session word comes back through the pointer in r3, not as a return value, so 0x5EED can
    // reach the seed call only if the caller reads its own buffer afterwards.
    Stub(addr::Lobby_GetSessionWord, [](vela::PPCContext& c, uint8_t* b) { vela::Store32(b, c.r3.u32, 0x5EED); });
  }
};

TEST_F(VersusStateTest, TheResetForTheNextMatch) {
  for (uint8_t sides : {3, 1}) {
    // Only the value 3, both sides, sets +0x3CC; a single side leaves it 0. The bytes set to
    // non-zero next make their clearing visible.
    PutU8(kRam + 0x3A2, sides);
    PutU8(0x83CA6C68u, 4);
    PutU8(kRam + 0x50B, 1);
    PutU16(kRam + 0x00, 0);
    Call(addr::GameState_ResetForNext);
    EXPECT_EQ(U16(kRam + 0x00), 2u);
    EXPECT_EQ(U8(kRam + 0x3CC), sides == 3 ? 1u : 0u);
    EXPECT_EQ(U8(kRam + 0x50B), 0u);
    EXPECT_EQ(U8(0x83CA6C68u), 0u);
    // The order is checked as well as the set, and the list must hold this pass's four calls
    // alone.
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::SoundCmd_SendFF00, addr::ObjSystem_Reset, addr::Arcade_ResetAll,
                                               addr::Arcade_ClearVideoRam}));
  }
}

TEST_F(VersusStateTest, TheVersusWait) {
  // State words advance in steps of two. The wait stays on the select sub-state until +0x3A8 is
  // set, then consumes that flag and moves from 2 to 4; the start sequence goes on from 4 to 6.
  PutU16(kRam + 0x08, 2);
  Call(addr::Versus_WaitReady);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Select_DispatchSubState});
  EXPECT_EQ(U32(0x83A2130Cu), 9u);
  PutU8(kRam + 0x3A8, 1);
  Call(addr::Versus_WaitReady);
  EXPECT_EQ(U16(kRam + 0x08), 4u);
  EXPECT_EQ(U8(kRam + 0x3A8), 0u);
  Call(addr::Versus_StartSequence);
  EXPECT_EQ(U16(kRam + 0x08), 6u);
}

TEST_F(VersusStateTest, TheFightersAreRecordedAndAnOnlineMatchIsSeeded) {
  PutU8(kSide1 + 0x39D, 5);
  PutU8(kSide2 + 0x39D, 7);
  PutU8(kSide2 + 0x3C1, 1);
  PutU8(kSide1 + 0x3B1, 2);
  PutU8(kSide1 + 0x382, 1);
  PutU8(kGameMode, 3);
  PutU32(0x83E09CD0u, 0x12345678u);
  PutU32(0x83E09CC8u, 0x876543FFu);
  PutU16(kRam + 0x1C, 0x0909);
  PutU16(kRam + 0x542, 0);
  PutU8(0x83C13394u, 9);
  Call(addr::Versus_RecordFighters);
  EXPECT_EQ(U32(0x83C133A0u), 5u);
  EXPECT_EQ(U32(0x83C1339Cu), 16u);
  EXPECT_EQ(U8(0x83C13398u), 1u);
  EXPECT_EQ(U8(0x83C13392u), 2u);
  EXPECT_EQ(U8(kSide1 + 0x3C6), 1u);
  EXPECT_EQ(U8(kSide2 + 0x3C6), 0u);
  EXPECT_EQ(U8(0x83C13394u), 0u);
  const auto seed = CallsTo(addr::ArcadeRandom_Seed);
  ASSERT_EQ(seed.size(), 1u);
  EXPECT_EQ(seed[0].r3(), 0x5EEDu);
  EXPECT_EQ(seed[0].r4(), 0x82006498u);
  EXPECT_EQ(seed[0].r5(), 696u);
  EXPECT_EQ(U16(kRam + 0x1C), 0u);
  EXPECT_EQ(U32(kRam + 0x320), 0x12345678u);
  // The low byte is dropped on the way: 0x876543FF is stored as 0x87654300, whereas the word at
  // +0x320 is copied whole.
  EXPECT_EQ(U32(kRam + 0xBC), 0x87654300u);
  EXPECT_EQ(U8(kRam + 0x3F0), 1u);
  // The fight state reset has to come last, after the seeding and the other stubbed calls.
  EXPECT_EQ(Called().back(), addr::Match_ResetFightState);
}

TEST_F(VersusStateTest, ThePressStartTextInModeTwo) {
  PutU8(kGameMode, 2);
  for (uint8_t pad_side : {0, 1}) {
    PutU8(0x83CA294Eu, pad_side);
    PutWords(0x83A37C08u, {0xFFFFFFFFu, 0xFFFFFFFFu});
    Call(addr::Versus_RecordFighters);
    const auto shown = CallsTo(addr::PressStartText_Show);
    ASSERT_EQ(shown.size(), 1u);
    // The text is shown for the side opposite to the pad's: pad side 0 gives 1 and pad side 1
    // gives 0. Mode 2 is played offline here, so no seed call may follow.
    EXPECT_EQ(shown[0].r3(), pad_side == 0 ? 1u : 0u);
    EXPECT_EQ(shown[0].r4(), 0x820064A8u);
    EXPECT_TRUE(CallsTo(addr::ArcadeRandom_Seed).empty());
  }
}

TEST_F(VersusStateTest, TheSuperMetersTravelAcrossRounds) {
  // Each side has its own carry setting, and a cleared one starts that side at 0. Mode 2 ignores
  // both settings and starts both meters empty.
  const struct {
    uint8_t mode, setting1, setting2;
    uint8_t meter1, meter2;
  } cases[] = {{0, 1, 0, 30, 0}, {1, 1, 1, 30, 40}, {2, 1, 1, 0, 0}, {3, 0, 1, 0, 40}};
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.mode));
    PutU8(kGameMode, c.mode);
    PutU8(0x83CA6C84u, c.setting1);
    PutU8(0x83CA6C85u, c.setting2);
    PutBytes(0x83C13394u, {30, 40});
    PutBytes(kSide1 + 0x2B3, {0, 0});
    PutBytes(kSide2 + 0x2B3, {0, 0});
    PutU16(0x83BEA670u, 0xFFFE);
    Call(addr::Round_RestoreMeters);
    EXPECT_EQ(U8(kSide1 + 0x2B4), c.meter1);
    EXPECT_EQ(U8(kSide1 + 0x2B3), c.meter1);
    EXPECT_EQ(U8(kSide2 + 0x2B4), c.meter2);
    const auto seed = CallsTo(addr::ArcadeRandom_Seed);
    ASSERT_EQ(seed.size(), c.mode == 3 ? 1u : 0u);
    if (!seed.empty()) {
      // The 16-bit seed is sign-extended, so 0xFFFE arrives as 0xFFFFFFFE. Only mode 3 seeds here.
      EXPECT_EQ(seed[0].r3(), 0xFFFFFFFEu);
      EXPECT_EQ(seed[0].r5(), 757u);
    }
  }
  // Saving waits for the task, or in an online match for the countdown.
  PutU8(kGameMode, 0);
  PutU8(kRam + 0x667, 1);
  PutU16(kRam + 0x0C, 4);
  Call(addr::Round_SaveMeters);
  EXPECT_EQ(U16(kRam + 0x0C), 4u);
  PutU8(kRam + 0x667, 0);
  PutU8(kSide1 + 0x2B4, 11);
  PutU8(kSide2 + 0x2B4, 22);
  Call(addr::Round_SaveMeters);
  EXPECT_EQ(U16(kRam + 0x0C), 6u);
  // Saving fills the same two bytes that the restore reads, side 1 first, which is how a meter
  // reaches the next round.
  EXPECT_EQ(Bytes(0x83C13394u, 2), (std::vector<uint8_t>{11, 22}));
  EXPECT_EQ(U16(kRam + 0x0E), 5u);
  PutU8(kGameMode, 3);
  PutU16(kRam + 0x0E, 1);
  Call(addr::Round_SaveMeters);
  EXPECT_EQ(U16(kRam + 0x0C), 6u);  // 0 is still waiting
  Call(addr::Round_SaveMeters);
  EXPECT_EQ(U16(kRam + 0x0C), 8u);
}

TEST_F(VersusStateTest, TheCameraSettles) {
  int runs = 0;
  // The first three runs move the camera by 8 and the fourth leaves it still. Settling means that
  // a run changed nothing, so four runs are expected, not three.
  Stub(addr::Fight_RunFixedObjects, [&](vela::PPCContext&, uint8_t*) {
    if (++runs < 4) PutU16(kRam + 0xF88, uint16_t(U16(kRam + 0xF88) + 8));
  });
  PutU16(kRam + 0x08, 2);
  Call(addr::Round_SettleCamera);
  EXPECT_EQ(runs, 4);
  EXPECT_EQ(U16(kRam + 0x08), 4u);
  // A camera that never settles is given up on.
  runs = -1000000;
  Call(addr::Round_SettleCamera);
  EXPECT_EQ(runs, -1000000 + 4096);
  EXPECT_EQ(U16(kRam + 0x08), 6u);
}

TEST_F(VersusStateTest, TheRoundTaskWait) {
  PutU8(kRam + 0x667, 1);
  PutU8(kRam + 0x39F, 1);
  // While the task byte at +0x667 is set, the wait must leave +0x39F alone. Once it is clear, that
  // byte is reset and the countdown at +0x0E is loaded with 5.
  Call(addr::Round_WaitTaskDone);
  EXPECT_EQ(U8(kRam + 0x39F), 1u);
  PutU8(kRam + 0x667, 0);
  Call(addr::Round_WaitTaskDone);
  EXPECT_EQ(U8(kRam + 0x39F), 0u);
  EXPECT_EQ(U16(kRam + 0x0E), 5u);
  Call(addr::FightPhase_RunRoundSubState);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::Fight_RunStateFrameC});
}

}  // namespace
