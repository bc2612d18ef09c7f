// One frame of a script-driven player, the object state dispatchers, the fighter's script tables and the
// starts of channels 0, 2, 6 and 4.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/player_script/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

constexpr uint32_t kMe = ArcadeFlowTest::kSide1, kHim = ArcadeFlowTest::kSide2;
constexpr uint32_t kChannelRoutine = 0x826D0000u, kStateRoutine = 0x826D0100u;

// Runs whole frames with the channel script and the object state replaced by two stubs, so the
// order of passes can be read from the calls. The channel start tests build their script tables in
// guest memory and run the real start routines.
class ScriptedFrameTest : public ArcadeFlowTest {
 protected:
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_player_script);
    StubAll({addr::Player_AddSuperMeterByMode, addr::Player_SpecialFrameExtraFighter, addr::Player_SpecialFrameFighter8,
             addr::CurObj_StepAnimation, addr::PlayerTimers_Tick, addr::Player_RandomFromRecord,
             addr::Opponent_AnimateByFighterId, addr::Player_ScriptUpdateTimers270, addr::Cpu_ReactionFrameChecks,
             addr::Cpu_UpdateLevel4Request, addr::Player_CheckVitality, kChannelRoutine});
    // Asks for another pass through +0x258 until passes_left_ is used up, as a real state entry
    // does when it changes the state.
    Stub(kStateRoutine, [this](vela::PPCContext&, uint8_t*) {
      if (passes_left_ > 0) {
        --passes_left_;
        PutU8(kMe + 0x258, 1);
      }
    });
    // Read at the time of the call, so a test can choose the random number after SetUp.
    Stub(addr::Arcade_RandomByte, [this](vela::PPCContext&, uint8_t*) { arc().SetDW(0, random_); });
    Answer(addr::Cpu_TestActionFlagB, 0);
    // Only the entry for channel 0 is filled, so the frame tests must leave the channel byte at 0.
    PutWords(0x83A25200u, {kChannelRoutine});
    PutWords(0x83A251D4u, std::vector<uint32_t>(11, kStateRoutine));  // states 0 to 20
    arc().SetA(6, kMe);
    PutU16(kMe + 0x39E, 0xB00);
  }
  // The channel and state calls in order, without the rest of the frame.
  std::vector<uint32_t> Passes() const { return Targets({kChannelRoutine, kStateRoutine}); }
  int passes_left_ = 0;
  uint16_t random_ = 0;
};

TEST_F(ScriptedFrameTest, ChannelAndStateAlternateWhileAnotherPassIsAsked) {
  // Two requests give three passes in all: the first one runs without being asked for.
  passes_left_ = 2;
  Run(addr::Player_ScriptedFrame);
  EXPECT_EQ(Passes(), (std::vector<uint32_t>{kChannelRoutine, kStateRoutine, kChannelRoutine, kStateRoutine,
                                             kChannelRoutine, kStateRoutine}));
  EXPECT_EQ(CallsTo(addr::Player_AddSuperMeterByMode)[0].r3(), 2u);
  EXPECT_EQ(Targets().back(), addr::Player_CheckVitality);
}

// In these two states the frame must not run the channel script ahead of the state. As no further
// pass is asked for, the channel does not run at all.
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
  // The frame gives up after 64 passes, though the stub would go on asking, and still finishes
  // with the vitality check.
  EXPECT_EQ(Count(kStateRoutine), 64u);
  EXPECT_EQ(Targets().back(), addr::Player_CheckVitality);
}

// Each early end is set up with the earlier ones undone, so the short call list can be put down to
// one condition.
TEST_F(ScriptedFrameTest, EarlyEnds) {
  SetB(0x3A5, 1);
  Run(addr::Player_ScriptedFrame);
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Player_AddSuperMeterByMode, addr::CurObj_StepAnimation}));
  SetB(0x3A5, 0);
  ClearCalls();
  // This byte belongs to the opponent: the player's frame stops right after the meter, without
  // even stepping the animation.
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
  // Stays set for both special cases below, which differ in the extra-fighter byte and the fighter
  // number.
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
    // Byte 2 must select the second word, so the stub goes there and a 0 in the first.
    PutWords(c.table, {0, kChannelRoutine});
    PutU8(kMe + c.field, 2);
    arc().SetDL(0, c.clears ? 0x12345600u : 0x12340000u);
    Run(c.routine);
    ASSERT_EQ(Count(kChannelRoutine), 1u);
    // The dispatcher for +0x03 clears all of D0 before loading the byte. The others leave the
    // upper half as it was, so the 0x1234 must still be there.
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
  // All 32 choices are the same, so the result does not depend on how the random number is cut to
  // an index. They fill +0x10 to +0x2F, which puts the offsets at +0x30.
  std::vector<uint8_t> choices(32, 3);
  PutBytes(kRecord + 0x10, choices);
  PutWords(kRecord + 0x30, {0, 0x00000100u});  // offset of choice 3 at +0x36... (word 3)
  PutU16(kRecord + 0x30 + 6, 0x0100);
  PutBytes(kRecord + 0x30 + 0x100, {0x44, 0x01});
  random_ = 5;
  Run(addr::Player_StartScriptChannel6);
  EXPECT_EQ(U8(kMe + 0x27E), 3);
  // Offsets count from the start of the offset list, not of the record: 0x30 + 0x100 = 0x130.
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
  // List number 1 from +0x27A selects the second pointer of the record.
  PutU32(kRecord + 4, kLists);
  PutBytes(kLists, std::vector<uint8_t>(32, 0x81));  // a choice of 0x81 doubles to 0x02 (8-bit)
  // The doubled choice 0x02 picks this word. The early lists take up 128 bytes, so the offsets
  // start there and the script lies at 128 + 0x40.
  PutU16(kLists + 128 + 2, 0x0040);
  PutBytes(kLists + 128 + 0x40, {0x55, 0x00});
  Run(addr::Player_StartScriptChannel4);
  EXPECT_EQ(U8(kMe + 0x240), 0x81);
  EXPECT_EQ(U32(kMe + 0x22C), kLists + 128 + 0x40);
  EXPECT_EQ(U8(kMe + 0x21C), 0x55);
  // The second script byte is 0, so there is no repeat and the script goes on at byte 1.
  EXPECT_EQ(U16(kMe + 0x230), 1);
  EXPECT_EQ(U8(kMe + 0x198), 0);
  // Late rounds use the lists 0x40 further on, with their offsets 64 after them.
  SetW(0x380, 6);
  PutBytes(kLists + 0x40, std::vector<uint8_t>(32, 1));
  // 0x40 + 64 + 2 is the same place as 128 + 2 above, so this replaces the earlier offset. The
  // choice of 1 doubles to the same 2.
  PutU16(kLists + 0x40 + 64 + 2, 0x0010);
  PutBytes(kLists + 0x40 + 64 + 0x10, {0x66, 0x01});
  Run(addr::Player_StartScriptChannel4);
  EXPECT_EQ(U8(kMe + 0x21C), 0x66);
  EXPECT_EQ(U8(kMe + 0x198), 1);
}

TEST_F(ScriptedFrameTest, ScriptTablesComeFromTheFightersRecord) {
  constexpr uint32_t kTables = 0x41300000u, kRecord3 = 0x41310000u, kRecord16 = 0x41320000u;
  PutU32(0x83B3D2ECu, kTables);
  PutU32(kTables + 4 * 3, kRecord3);
  PutU32(kTables + 4 * 16, kRecord16);
  // The two halves are signed offsets from the record itself, so 0xFFF0 points 0x10 bytes before
  // it.
  PutWords(kRecord3, {0x0040FFF0u});    // channel 0 at +0x40, channel 2 at -0x10
  PutWords(kRecord16, {0x01000200u});
  PutU8(kMe + 0x39D, 3);
  const struct {
    uint8_t extra;
    uint32_t record, table0, table2, d0;
  } cases[] = {{0, kRecord3, kRecord3 + 0x40, kRecord3 - 0x10, 0xFFF0u},
               {1, kRecord16, kRecord16 + 0x100, kRecord16 + 0x200, 0x0200u}};
  for (const auto& c : cases) {
    ClearCalls();
    PutU8(kMe + 0x3C1, c.extra);
    // A pattern in all of D0 and a nonzero FA, so that the clearing of both can be seen.
    arc().SetDL(0, 0xDDDDDDDDu);
    arc().SetFA(7);
    const auto before = Snapshot();
    Run(addr::Player_SelectScriptTables);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(U32(kMe + 0x1E0), c.table0);
    EXPECT_EQ(U32(kMe + 0x1E4), c.table2);
    EXPECT_EQ(arc().A(0), c.record);
    EXPECT_EQ(arc().A(1), c.table0);
    EXPECT_EQ(arc().A(2), c.table2);
    EXPECT_EQ(arc().DL(0), c.d0);  // D0 cleared for the selector, left at the second offset
    EXPECT_EQ(arc().FA(), 0);
    // Nothing but the two table pointers, eight bytes together, may change in memory besides the
    // registers and the stack.
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({{kMe + 0x1E0, 8}, Registers(), Stack()})), "");
  }
}

TEST_F(ScriptedFrameTest, ChannelZeroStart) {
  constexpr uint32_t kTable = 0x41400000u;
  PutU32(kMe + 0x1E0, kTable);
  // Script number 5 doubles to byte offset 10, where the word 0x0123 gives the distance from the
  // table to the script.
  PutU16(kMe + 0x1D6, 5);
  PutU16(kTable + 10, 0x0123);
  PutU8(kTable + 0x123, 0x77);
  PutU8(kMe + 0x216, 0x5A);
  PutU16(kMe + 0x138, 9);
  // The upper halves of D0 and D1 must survive, since the routine works on their lower words.
  arc().SetDL(0, 0xDDDD0000u);
  arc().SetDL(1, 0x11110000u);
  const auto before = Snapshot();
  Run(addr::Player_StartScriptChannel0);
  EXPECT_TRUE(Calls().empty());
  EXPECT_EQ(U32(kMe + 0x130), kTable + 0x123);
  EXPECT_EQ(U8(kMe + 0x20E), 0x77);
  // The first byte is already loaded into +0x20E, so reading goes on at byte 1.
  EXPECT_EQ(U16(kMe + 0x138), 1);
  EXPECT_EQ(U8(kMe + 0x216), 0);
  EXPECT_EQ(arc().A(1), kTable + 0x123);
  EXPECT_EQ(arc().DL(0), 0xDDDD000Au);
  EXPECT_EQ(arc().DL(1), 0x11110123u);
  EXPECT_EQ(DescribeChanges(before.ChangesOutside(
                {{kMe + 0x130, 4}, {kMe + 0x138, 2}, {kMe + 0x20E, 1}, {kMe + 0x216, 1}, Registers(), Stack()})),
            "");
}

TEST_F(ScriptedFrameTest, ChannelTwoStart) {
  constexpr uint32_t kTable = 0x41500000u, kSub = kTable + 0x200;
  PutU32(kMe + 0x1E4, kTable);
  PutU16(kMe + 0x1D6, 0x90);  // offset 0x120: its upper byte stays in D0.w beside the random index
  PutU16(kTable + 0x120, 0x0200);
  // Replaces just the low byte of D0, unlike the stub from SetUp. The index is the low five bits,
  // 0xE5 & 0x1F = 5, and with the 0x01 left above it D0.w becomes 0x0105.
  Stub(addr::Arcade_RandomByte, [this](vela::PPCContext&, uint8_t*) { arc().SetDB(0, 0xE5); });  // index 5
  const struct {
    uint8_t second_list;
    uint32_t choice_at;
    uint8_t choice;
    // A choice is a signed byte and is doubled: 3 gives +6, while 0x81 gives -127 * 2 = -254 and
    // so lands before the sub-table.
    int32_t offset_at;  // of the choice's word, from the sub-table
  } cases[] = {{0, kSub + 0x105, 3, 0x40 + 6},
               {1, kSub + 0x20 + 0x105, 0x81, 0x40 - 254}};  // a choice of 0x81 counts as -127
  for (const auto& c : cases) {
    ClearCalls();
    PutU8(kMe + 0x1EE, c.second_list);
    PutU8(kSub + 5, 0x11);  // where the index would land without D0.w's upper byte
    PutU8(c.choice_at, c.choice);
    // The cast turns a negative offset into a large unsigned number, and the 32-bit sum wraps
    // round to the address below the sub-table.
    PutU16(kSub + uint32_t(c.offset_at), 0x0300);
    PutU8(kSub + 0x300, 0x99);
    PutU8(kMe + 0x216, 0x5A);
    const auto before = Snapshot();
    Run(addr::Player_StartScriptChannel2);
    EXPECT_EQ(Targets(), std::vector<uint32_t>{addr::Arcade_RandomByte});
    // The choice is stored as read, before it is extended and doubled.
    EXPECT_EQ(U8(kMe + 0x23E), c.choice);
    EXPECT_EQ(U32(kMe + 0x134), kSub + 0x300);
    EXPECT_EQ(U8(kMe + 0x20F), 0x99);
    EXPECT_EQ(U16(kMe + 0x13A), 1);
    EXPECT_EQ(U8(kMe + 0x216), 0);
    EXPECT_EQ(arc().A(1), kSub);
    EXPECT_EQ(arc().A(2), kSub + 0x300);
    EXPECT_EQ(arc().DW(0), 0x0300);
    EXPECT_EQ(arc().DW(1), 0x0200);
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({{kMe + 0x134, 4}, {kMe + 0x13A, 2}, {kMe + 0x20F, 1},
                                                     {kMe + 0x216, 1}, {kMe + 0x23E, 1}, Registers(), Stack()})),
              "");
  }
}

}  // namespace
