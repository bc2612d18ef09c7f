// One frame of a script-driven player, the object state dispatchers and the starts of channels 6 and 4.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/player_script/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
namespace addr = guest::addr;

constexpr uint32_t kMe = ArcadeFlowTest::kSide1, kHim = ArcadeFlowTest::kSide2;
constexpr uint32_t kChannelRoutine = 0x826D0000u, kStateRoutine = 0x826D0100u;

class ScriptedFrameTest : public ArcadeFlowTest {
 protected:
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_player_script);
    StubAll({addr::Player_AddSuperMeterByMode, addr::Player_SpecialFrameExtraFighter, addr::Player_SpecialFrameFighter8,
             addr::CurObj_StepAnimation, addr::PlayerTimers_Tick, addr::Player_RandomFromRecord,
             addr::Opponent_AnimateByFighterId, addr::Player_ScriptUpdateTimers270, addr::Cpu_ReactionFrameChecks,
             addr::Cpu_UpdateLevel4Request, addr::Player_CheckVitality, kChannelRoutine});
    Stub(kStateRoutine, [this](vela::PPCContext&, uint8_t*) {
      if (passes_left_ > 0) {
        --passes_left_;
        PutU8(kMe + 0x258, 1);
      }
    });
    Stub(addr::Arcade_RandomByte, [this](vela::PPCContext&, uint8_t*) { arc().SetDW(0, random_); });
    Answer(addr::Cpu_TestActionFlagB, 0);
    PutWords(0x83A25200u, {kChannelRoutine});
    PutWords(0x83A251D4u, std::vector<uint32_t>(11, kStateRoutine));  // states 0 to 20
    arc().SetA(6, kMe);
    PutU16(kMe + 0x39E, 0xB00);
  }
  std::vector<uint32_t> Passes() const { return Targets({kChannelRoutine, kStateRoutine}); }
  int passes_left_ = 0;
  uint16_t random_ = 0;
};

TEST_F(ScriptedFrameTest, ChannelAndStateAlternateWhileAnotherPassIsAsked) {
  passes_left_ = 2;
  Run(addr::Player_ScriptedFrame);
  EXPECT_EQ(Passes(), (std::vector<uint32_t>{kChannelRoutine, kStateRoutine, kChannelRoutine, kStateRoutine,
                                             kChannelRoutine, kStateRoutine}));
  EXPECT_EQ(CallsTo(addr::Player_AddSuperMeterByMode)[0].r3(), 2u);
  EXPECT_EQ(Targets().back(), addr::Player_CheckVitality);
}

TEST_F(ScriptedFrameTest, StatesFourteenAndTwentyRunTheStateFirst) {
  for (const uint8_t state : {14, 20}) {
    ClearCalls();
    PutU8(kMe + 0x03, state);
    passes_left_ = 0;
    Run(addr::Player_ScriptedFrame);
    EXPECT_EQ(Passes(), std::vector<uint32_t>{kStateRoutine});
  }
}

TEST_F(ScriptedFrameTest, APassThatNeverEndsIsStopped) {
  passes_left_ = 1000;
  Run(addr::Player_ScriptedFrame);
  EXPECT_EQ(Count(kStateRoutine), 64u);
  EXPECT_EQ(Targets().back(), addr::Player_CheckVitality);
}

TEST_F(ScriptedFrameTest, EarlyEnds) {
  SetB(0x3A5, 1);
  Run(addr::Player_ScriptedFrame);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Player_AddSuperMeterByMode, addr::CurObj_StepAnimation}));
  SetB(0x3A5, 0);
  ClearCalls();
  PutU8(kHim + 0x1FA, 1);
  Run(addr::Player_ScriptedFrame);
  EXPECT_EQ(Targets(), std::vector<uint32_t>{addr::Player_AddSuperMeterByMode});
  PutU8(kHim + 0x1FA, 0);
  ClearCalls();
  PutU8(kMe + 0x63, 0xFF);
  Run(addr::Player_ScriptedFrame);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Player_AddSuperMeterByMode, addr::PlayerTimers_Tick,
                                              addr::Player_RandomFromRecord, addr::Opponent_AnimateByFighterId}));
  PutU8(kMe + 0x63, 0);
  ClearCalls();
  SetB(0x3C4, 1);
  PutU8(kMe + 0x3C1, 1);
  Run(addr::Player_ScriptedFrame);
  EXPECT_EQ(Targets().back(), addr::Player_SpecialFrameExtraFighter);
  ClearCalls();
  PutU8(kMe + 0x3C1, 0);
  PutU8(kMe + 0x39D, 8);
  Run(addr::Player_ScriptedFrame);
  EXPECT_EQ(Targets().back(), addr::Player_SpecialFrameFighter8);
}

TEST_F(ScriptedFrameTest, Dispatchers) {
  const struct {
    uint32_t routine, field, table;
    bool clears;
  } cases[] = {{addr::CurObj_DispatchByte04A, 0x04, 0x83A251BCu, false},
               {addr::CurObj_DispatchByte04B, 0x04, 0x83A251C4u, false},
               {addr::CurObj_DispatchByte03, 0x03, 0x83A251D4u, true},
               {addr::CurObj_DispatchByte02, 0x02, 0x83A25210u, false}};
  for (const auto& c : cases) {
    ClearCalls();
    PutWords(c.table, {0, kChannelRoutine});
    PutU8(kMe + c.field, 2);
    arc().SetDL(0, c.clears ? 0x12345600u : 0x12340000u);
    Run(c.routine);
    ASSERT_EQ(Count(kChannelRoutine), 1u);
    EXPECT_EQ(CallsTo(kChannelRoutine)[0].d[0], c.clears ? 2u : 0x12340002u);
  }
}

TEST_F(ScriptedFrameTest, ChannelSixStart) {
  constexpr uint32_t kTables = 0x41100000u, kRecord = 0x41110000u;
  PutU32(0x83B3D2E8u, kTables);
  PutU32(kTables + 4 * 16, kRecord);  // the extra fighter's selector
  PutU8(kMe + 0x3C1, 1);
  PutU8(kMe + 0x27D, 1);
  PutWords(kRecord, {0x00000010u});  // list 1 at +0x10
  std::vector<uint8_t> choices(32, 3);
  PutBytes(kRecord + 0x10, choices);
  PutWords(kRecord + 0x30, {0, 0x00000100u});  // offset of choice 3 at +0x36... (word 3)
  PutU16(kRecord + 0x30 + 6, 0x0100);
  PutBytes(kRecord + 0x30 + 0x100, {0x44, 0x01});
  random_ = 5;
  Run(addr::Player_StartScriptChannel6);
  EXPECT_EQ(U8(kMe + 0x27E), 3);
  EXPECT_EQ(U32(kMe + 0x1E8), kRecord + 0x130);
  EXPECT_EQ(U8(kMe + 0x27C), 0x44);
  EXPECT_EQ(U16(kMe + 0x1EC), 2);  // bit 0 of the second byte: repeat, begins at byte 2
  EXPECT_EQ(U8(kMe + 0x27F), 1);
}

TEST_F(ScriptedFrameTest, ChannelFourStart) {
  constexpr uint32_t kTables = 0x41200000u, kRecord = 0x41210000u, kLists = 0x41220000u;
  PutU32(0x83B3D2E4u, kTables);
  PutU32(kTables + 4 * 2, kRecord);
  PutU8(kMe + 0x39D, 2);
  PutU8(kMe + 0x27A, 1);
  PutU32(kRecord + 4, kLists);
  PutBytes(kLists, std::vector<uint8_t>(32, 0x81));  // a choice of 0x81 doubles to 0x02 (8-bit)
  PutU16(kLists + 128 + 2, 0x0040);
  PutBytes(kLists + 128 + 0x40, {0x55, 0x00});
  Run(addr::Player_StartScriptChannel4);
  EXPECT_EQ(U8(kMe + 0x240), 0x81);
  EXPECT_EQ(U32(kMe + 0x22C), kLists + 128 + 0x40);
  EXPECT_EQ(U8(kMe + 0x21C), 0x55);
  EXPECT_EQ(U16(kMe + 0x230), 1);
  EXPECT_EQ(U8(kMe + 0x198), 0);
  // Late rounds use the lists 0x40 further on, with their offsets 64 after them.
  SetW(0x380, 6);
  PutBytes(kLists + 0x40, std::vector<uint8_t>(32, 1));
  PutU16(kLists + 0x40 + 64 + 2, 0x0010);
  PutBytes(kLists + 0x40 + 64 + 0x10, {0x66, 0x01});
  Run(addr::Player_StartScriptChannel4);
  EXPECT_EQ(U8(kMe + 0x21C), 0x66);
  EXPECT_EQ(U8(kMe + 0x198), 1);
}

}  // namespace
