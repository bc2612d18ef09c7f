// The player script's operand readers and command handlers, with a synthetic script fed by the fetch stub.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "guest/arcade/player_script/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
namespace addr = guest::addr;

constexpr uint32_t kMe = ArcadeFlowTest::kSide1, kHim = ArcadeFlowTest::kSide2;

// Feeds the script handlers from script_, one byte per fetch, and stubs what follows a command.
// The bytes left over show how many operands a handler has read.
class ScriptCommandsTest : public ArcadeFlowTest {
 protected:
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_player_script);
    // Puts the next byte in D0 as a word with its upper half zero. A handler that reads past the
    // given bytes fails the test here.
    Stub(addr::Cpu_FetchScriptByte, [this](vela::PPCContext&, uint8_t*) {
      ASSERT_FALSE(script_.empty());
      arc().SetDW(0, script_.front());
      script_.pop_front();
    });
    StubAll({addr::Cpu_NextCommand, addr::Cpu_RestoreReactionFlags, addr::Cpu_RunControlCommand,
             addr::Cpu_LoadActionCommand, addr::Cpu_SkipToMarker, addr::Player_ScriptUpdateTimers270});
    // The fighter has the move unless a case answers otherwise.
    Answer(addr::Cpu_TestFighterCommandBit, 1);
    arc().SetA(6, kMe);
    PutU16(kMe + 0x39E, 0xB00);
  }
  // True once a handler has gone on to the next command since the calls were last cleared.
  bool Stepped() const { return Count(addr::Cpu_NextCommand) > 0; }
  std::deque<uint8_t> script_;
};

TEST_F(ScriptCommandsTest, OperandReaders) {
  const struct {
    uint32_t routine;
    std::vector<uint8_t> bytes;
    size_t read;
  } cases[] = {{addr::Player_ScriptReadOperand1, {1, 2, 3, 4}, 1}, {addr::Player_ScriptReadOperand2, {1, 2, 3, 4}, 2},
               {addr::Player_ScriptReadOperand3, {1, 2, 3, 4}, 3}, {addr::Player_ScriptReadOperand4, {1, 2, 3, 4}, 4},
               {addr::Player_ScriptReadOperandVar, {0xC5, 7, 9}, 2}, {addr::Player_ScriptReadOperandVar, {0xB5, 7}, 1}};
  for (const auto& c : cases) {
    // Clears the operands, so bytes from the case before cannot pass for new ones.
    PutBytes(kMe + 0x205, {0, 0, 0, 0});
    script_.assign(c.bytes.begin(), c.bytes.end());
    Run(c.routine);
    EXPECT_EQ(script_.size(), c.bytes.size() - c.read);
    for (size_t i = 0; i < c.read; ++i) EXPECT_EQ(U8(kMe + 0x205 + i), c.bytes[i]);
    script_.clear();
  }
}

TEST_F(ScriptCommandsTest, MoveAndMeter) {
  const struct {
    uint8_t first, meter;
    int32_t move;
    uint8_t result;
    bool steps;
  } cases[] = {{0x53, 48, 1, 1, false}, {0x53, 47, 1, 0, true}, {0x53, 48, 0, 0, false}, {0x43, 48, 1, 0, false}};
  for (const auto& c : cases) {
    ClearCalls();
    Answer(addr::Cpu_TestFighterCommandBit, c.move);
    PutU8(kMe + 0x2B4, c.meter);
    script_ = {c.first, 0, 0, 0};
    Run(addr::Player_ScriptCmdTestMoveAndMeter);
    EXPECT_EQ(U8(kMe + 0x2B6), c.result);
    EXPECT_EQ(Stepped(), c.steps);
    // The lower digit of the first byte is the move number, so 0x53 asks for move 3.
    if (c.first >> 4 == 5) EXPECT_EQ(CallsTo(addr::Cpu_TestFighterCommandBit)[0].d[0] & 0xFFFF, 3u);
  }
}

TEST_F(ScriptCommandsTest, ReturnToChannelZero) {
  PutU8(kMe + 0x200, 4);
  PutBytes(kMe + 0x201, {1, 2});
  // These three bytes, like the two at +0x201, must be zero after the return.
  PutBytes(kMe + 0x270, {1, 2, 3});
  PutU16(kMe + 0x138, 9);
  // The flag saves the channel 0 position for one return: the 9 survives, the flag is cleared, and
  // the next return from another channel sets the position to 1.
  PutU8(kMe + 0x21D, 1);
  Run(addr::Player_ScriptReturnToChannel0);
  EXPECT_EQ(U8(kMe + 0x200), 0);
  EXPECT_EQ(Bytes(kMe + 0x201, 2), (std::vector<uint8_t>{0, 0}));
  EXPECT_EQ(Bytes(kMe + 0x270, 3), (std::vector<uint8_t>{0, 0, 0}));
  EXPECT_EQ(U8(kMe + 0x210), 1);
  EXPECT_EQ(U16(kMe + 0x138), 9);  // kept by the one-shot flag
  EXPECT_EQ(U8(kMe + 0x21D), 0);
  // The timers are updated and the reaction flags restored before the next command is taken.
  EXPECT_EQ(Targets(), (std::vector<uint32_t>{addr::Player_ScriptUpdateTimers270, addr::Cpu_RestoreReactionFlags,
                                              addr::Cpu_NextCommand}));
  PutU8(kMe + 0x200, 2);
  Run(addr::Player_ScriptReturnToChannel0);
  EXPECT_EQ(U16(kMe + 0x138), 1);
  ClearCalls();
  PutU16(kMe + 0x138, 7);
  Run(addr::Player_ScriptReturnToChannel0);  // already in channel 0: restart it
  EXPECT_EQ(U16(kMe + 0x138), 1);
  // A restart within channel 0 skips the timers and the reaction flags.
  EXPECT_EQ(Targets(), std::vector<uint32_t>{addr::Cpu_NextCommand});
  Run(addr::Player_ScriptRestartChannel2);
  EXPECT_EQ(U16(kMe + 0x13A), 1);
}

TEST_F(ScriptCommandsTest, ByteSetters) {
  const struct {
    uint32_t routine, field;
    std::vector<uint8_t> script;
    // An empty script means the handler writes a constant: the fetch stub would fail the test if
    // it tried to read an operand.
    uint8_t value;
  } cases[] = {{addr::Player_ScriptCmdSetByte1A1, 0x1A1, {}, 1},
               {addr::Player_ScriptCmdSetByte216, 0x216, {}, 1},
               {addr::Player_ScriptCmdSetByte276, 0x276, {0x42}, 0x42},
               {addr::Player_ScriptCmdSetByte1B3, 0x1B3, {0x17}, 0x17}};
  for (const auto& c : cases) {
    ClearCalls();
    script_.assign(c.script.begin(), c.script.end());
    Run(c.routine);
    EXPECT_EQ(U8(kMe + c.field), c.value);
    EXPECT_TRUE(Stepped());
  }
  ClearCalls();
  Run(addr::Player_ScriptCmdNop);
  EXPECT_TRUE(Stepped());
}

TEST_F(ScriptCommandsTest, Slots) {
  PutBytes(kMe + 0x241, std::vector<uint8_t>(16, 0x33));
  // The lower digit of the first byte picks slot 3, at +0x170 + 3, and the second byte is its new
  // value. The companion byte at +0x241 + 3 stays while the value is nonzero and is cleared by the
  // 0 below.
  script_ = {0x13, 5};
  Run(addr::Player_ScriptCmdSetSlot);
  EXPECT_EQ(U8(kMe + 0x173), 5);
  EXPECT_EQ(U8(kMe + 0x244), 0x33);
  script_ = {0x03, 0};
  Run(addr::Player_ScriptCmdSetSlot);
  EXPECT_EQ(U8(kMe + 0x173), 0);
  EXPECT_EQ(U8(kMe + 0x244), 0);
  PutBytes(kMe + 0x170, std::vector<uint8_t>(16, 9));
  PutBytes(kMe + 0x241, std::vector<uint8_t>(16, 0x33));
  script_ = {0xF5};  // mask 5: slots 0 and 2
  Run(addr::Player_ScriptCmdMaskSlots);
  // Bit 4 is set in 0xF5, yet slot 4 is cleared, so the upper digit is not part of the mask. A
  // chosen slot becomes 1 and keeps its companion byte, the other slots up to 4 lose both, and
  // slot 5 is not touched.
  EXPECT_EQ(Bytes(kMe + 0x170, 6), (std::vector<uint8_t>{1, 0, 1, 0, 0, 9}));
  EXPECT_EQ(Bytes(kMe + 0x241, 6), (std::vector<uint8_t>{0x33, 0, 0x33, 0, 0, 0x33}));
  script_ = {0};
  Run(addr::Player_ScriptCmdMaskSlots);
  EXPECT_EQ(Bytes(kMe + 0x170, 5), std::vector<uint8_t>(5, 0));
  Run(addr::Player_SaveScriptSlots);
  // All 16 slots are saved, not just the five that the mask command writes.
  EXPECT_EQ(Bytes(kMe + 0x260, 16), Bytes(kMe + 0x170, 16));
}

TEST_F(ScriptCommandsTest, RepeatFlagByChannel) {
  // A field of 0 stands for a channel without a repeat flag; there both flags must stay 0.
  for (const auto& [channel, field] : {std::pair{4u, 0x198u}, std::pair{6u, 0x27Fu}, std::pair{2u, 0u}}) {
    PutU8(kMe + 0x198, 0);
    PutU8(kMe + 0x27F, 0);
    PutU8(kMe + 0x200, uint8_t(channel));
    script_ = {7};
    Run(addr::Player_ScriptCmdSetRepeatFlag);
    EXPECT_TRUE(script_.empty());  // the operand is read in every channel
    if (field) EXPECT_EQ(U8(kMe + field), 7);
    else EXPECT_EQ(U8(kMe + 0x198) | U8(kMe + 0x27F), 0);
  }
}

TEST_F(ScriptCommandsTest, CommandByte) {
  // 0x85 goes to the control commands and 8 to the action commands, which also set +0x217.
  script_ = {0x85};
  Run(addr::Player_ScriptRunCommandByte);
  EXPECT_EQ(Targets().back(), addr::Cpu_RunControlCommand);
  script_ = {8};
  Run(addr::Player_ScriptRunCommandByte);
  EXPECT_EQ(Targets().back(), addr::Cpu_LoadActionCommand);
  EXPECT_EQ(U8(kMe + 0x217), 1);
  // The command byte is still in FR when the action is loaded.
  EXPECT_EQ(arc().FR(), 8);
}

TEST_F(ScriptCommandsTest, Skips) {
  Run(addr::Player_ScriptCmdSkipIfOpponentClear);
  ASSERT_EQ(Count(addr::Cpu_SkipToMarker), 1u);
  // D3 carries the marker to skip to. The two skip commands use different ones, 0x94 here and 0xA0
  // below.
  EXPECT_EQ(CallsTo(addr::Cpu_SkipToMarker)[0].d[3] & 0xFF, 0x94u);
  ClearCalls();
  PutU8(kHim + 0x123, 1);
  Run(addr::Player_ScriptCmdSkipIfOpponentClear);
  EXPECT_EQ(Count(addr::Cpu_SkipToMarker), 0u);
  EXPECT_TRUE(Stepped());
  PutU16(kMe + 0x182, 20);
  // The skip is taken while the operand is not above the 20 at +0x182, so 20 itself still skips
  // and 21 does not.
  for (const auto& [operand, skips] : {std::pair{20, true}, std::pair{19, true}, std::pair{21, false}}) {
    ClearCalls();
    script_ = {uint8_t(operand)};
    Run(addr::Player_ScriptCmdSkipIfAtMost182);
    EXPECT_EQ(Count(addr::Cpu_SkipToMarker), skips ? 1u : 0u) << operand;
    if (skips) EXPECT_EQ(CallsTo(addr::Cpu_SkipToMarker)[0].d[3] & 0xFF, 0xA0u);
    // The script goes on to the next command whether or not it skipped.
    EXPECT_TRUE(Stepped());
  }
}

}  // namespace
