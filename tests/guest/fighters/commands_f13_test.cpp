// File F13's five commands on the recogniser, through its check list: the codes of each rule set, the last
// direction that takes the button before it opens the window, the kind-8 first step on one bit, the
// kind-0 window of the alternative rules and the version byte that freezes kinds 6 and 8.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/commands_test_support.h"

namespace pugil::testing {
namespace {

namespace addr = guest::addr;

struct F13Command {
  const char* name;
  bool rules;
  uint32_t state;
  std::vector<uint16_t> codes;
  uint16_t button;
  uint32_t complete;
};

class F13Commands : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    StubAll({addr::F13_Kind8CmdComplete, addr::F13_Kind6CmdComplete, addr::F13_Kind0CmdComplete,
             addr::F13_Kind2CmdComplete, addr::F13_Kind4CmdComplete});
    PutTable(0x83A30E20, {addr::F13_Kind6CmdStep0, addr::F13_Kind6CmdStep2, addr::F13_Kind6CmdStep4,
                          addr::F13_Kind6CmdStep6, addr::F13_Kind6CmdStep8, addr::F13_Kind6CmdStep10});
    PutTable(0x83A30E0C, {addr::F13_Kind8CmdStep0, addr::F13_Kind8CmdStep2, addr::F13_Kind8CmdStep4,
                          addr::F13_Kind8CmdStep6, addr::F13_Kind8CmdStep8});
    PutTable(0x83A30E38, {addr::F13_Kind0CmdStep0, addr::F13_Kind0CmdStep2, addr::F13_Kind0CmdStep4,
                          addr::F13_Kind0CmdStep6});
    PutTable(0x83A30E48, {addr::F13_Kind2CmdStep0, addr::F13_Kind2CmdStep2, addr::F13_Kind2CmdStep4,
                          addr::F13_Kind2CmdStep6});
    PutTable(0x83A30E58, {addr::F13_Kind4CmdStep0, addr::F13_Kind4CmdStep2, addr::F13_Kind4CmdStep4,
                          addr::F13_Kind4CmdStep6});
    for (uint32_t table = 0x83A30AAC; table <= 0x83A30B2C; table += 0x20) FillWindows(table, 9);
  }
  void Frame(uint16_t code, int32_t pressed = 0) {
    Stick(code);
    pressed_ = pressed;
    Call(addr::F13_CheckList);
  }
  void ClearDetectors() {
    for (uint32_t b : {0x92u, 0x93u, 0x96u, 0x97u, 0xA2u, 0xA3u, 0xA6u, 0xA7u, 0xA9u, 0xAAu, 0xABu}) {
      PutU8(kPlayer + b, 0);
    }
  }
};

TEST_F(F13Commands, EachCommandCompletesWithTheCodesOfItsRuleSet) {
  for (const F13Command& c : std::vector<F13Command>{
           {"kind6", false, 0xA6, {4, 6, 2, 4, 6}, 0x0200, addr::F13_Kind6CmdComplete},
           {"kind6 rules", true, 0xA6, {4, 6, 2, 4, 6}, 0x0200, addr::F13_Kind6CmdComplete},
           {"kind8", false, 0xA9, {0xD, 4, 6, 10}, 0x0010, addr::F13_Kind8CmdComplete},
           {"kind8 rules", true, 0xA9, {4, 6, 2}, 0x0040, addr::F13_Kind8CmdComplete},
           {"kind0", false, 0x92, {2, 4, 6}, 0x0100, addr::F13_Kind0CmdComplete},
           {"kind2", false, 0x96, {4, 6, 2}, 0x0400, addr::F13_Kind2CmdComplete},
           {"kind4", false, 0xA2, {1, 5, 2}, 0x0020, addr::F13_Kind4CmdComplete},
           {"kind4 rules", true, 0xA2, {4, 5, 1}, 0x0020, addr::F13_Kind4CmdComplete}}) {
    ClearDetectors();
    AlternativeRules(c.rules);
    for (size_t i = 0; i + 1 < c.codes.size(); ++i) Frame(c.codes[i]);
    const uint8_t before = U8(kPlayer + c.state);
    Frame(c.codes.back(), c.button);
    EXPECT_EQ(Only(c.complete).d[0] & 0xFFFF, c.button) << c.name;
    EXPECT_EQ(U8(kPlayer + c.state), before) << c.name;  // the completion runs instead of the advance
  }
}

TEST_F(F13Commands, LastDirectionWithoutAButtonOpensTheButtonWindow) {
  PutU8(kPlayer + 0xA9, 6);
  PutU8(kPlayer + 0xAA, 5);
  Stick(10);
  Call(addr::F13_Kind8CmdStep6);
  EXPECT_EQ(U8(kPlayer + 0xA9), 8);
  EXPECT_EQ(U8(kPlayer + 0xAB), 12);  // kind 8 has a window of its own for the button
  EXPECT_EQ(U8(kPlayer + 0xAA), 4);
  for (int frame = 1; frame <= 11; ++frame) {
    Call(addr::F13_Kind8CmdStep8);
    ASSERT_EQ(U8(kPlayer + 0xA9), 8) << frame;
  }
  Call(addr::F13_Kind8CmdStep8);
  EXPECT_EQ(U8(kPlayer + 0xA9), 0);
}

TEST_F(F13Commands, KindEightStartsOnAnyCodeWithBitZeroOrJumpsUnderTheAlternativeRules) {
  for (uint16_t code : {1, 3, 5, 7, 9, 11, 13, 15}) {
    PutU8(kPlayer + 0xA9, 0);
    Stick(code);
    Call(addr::F13_Kind8CmdStep0);
    EXPECT_EQ(U8(kPlayer + 0xA9), 2) << code;
    EXPECT_EQ(U8(kPlayer + 0xAA), 9);
  }
  PutU8(kPlayer + 0xA9, 0);
  Stick(4);
  Call(addr::F13_Kind8CmdStep0);
  EXPECT_EQ(U8(kPlayer + 0xA9), 0);
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::DebugOutputSink});
  AlternativeRules(true);
  Call(addr::F13_Kind8CmdStep0);
  EXPECT_EQ(U8(kPlayer + 0xA9), 4);
}

TEST_F(F13Commands, FirstStepThatMissesKeepsItsStateAndTimedStepsResetOnlyOnTheWindow) {
  Stick(6);
  Call(addr::F13_Kind0CmdStep0);
  EXPECT_EQ(U8(kPlayer + 0x92), 0);
  EXPECT_TRUE(Called().empty());
  PutU8(kPlayer + 0x92, 2);
  PutU8(kPlayer + 0x93, 3);
  Call(addr::F13_Kind0CmdStep2);  // 6 is not 4
  Call(addr::F13_Kind0CmdStep2);
  EXPECT_EQ(U8(kPlayer + 0x92), 2);
  Stick(4);
  Call(addr::F13_Kind0CmdStep2);  // the window ran out first
  EXPECT_EQ(U8(kPlayer + 0x92), 0);
  PutU8(kPlayer + 0xA9, 2);
  PutU8(kPlayer + 0xAA, 1);
  Call(addr::F13_Kind8CmdStep2);
  EXPECT_EQ(U8(kPlayer + 0xA9), 0);  // kind 8 clears its own state
}

TEST_F(F13Commands, KindZeroWindowIsFifteenUnderTheAlternativeRulesAndKindSixAddsEight) {
  AlternativeRules(true);
  Call(addr::F13_Kind0CmdLoadWindow);
  EXPECT_EQ(U8(kPlayer + 0x93), 15);
  EXPECT_TRUE(Called().empty());
  Call(addr::F13_Kind6CmdLoadWindow);
  EXPECT_EQ(U8(kPlayer + 0xA7), 17);
  Simple(true);  // F13 has no simple mode
  Call(addr::F13_Kind2CmdLoadWindow);
  EXPECT_EQ(U8(kPlayer + 0x97), 9);
}

TEST_F(F13Commands, VersionByteFreezesKindsSixAndEight) {
  PutU8(kPlayer + 0x3B6, 1);
  PutU8(kPlayer + 0xA6, 2);
  PutU8(kPlayer + 0xA7, 1);
  PutU8(kPlayer + 0xA9, 2);
  PutU8(kPlayer + 0xAA, 1);
  Frame(2);
  EXPECT_EQ(U8(kPlayer + 0xA6), 2);
  EXPECT_EQ(U8(kPlayer + 0xA7), 1);
  EXPECT_EQ(U8(kPlayer + 0xA9), 2);
  EXPECT_EQ(U8(kPlayer + 0x92), 2);  // kind 0 ran on
  EXPECT_TRUE(CallsTo(addr::Player_HasFlag3B6).empty());
}

TEST_F(F13Commands, CheckListClearsTheLatchAndRunsTheDetectorsInOrder) {
  const std::vector<uint32_t> order = {addr::F13_Kind6CmdRun, addr::F13_Kind8CmdRun, addr::F13_Kind0CmdRun,
                                       addr::F13_Kind2CmdRun, addr::F13_Kind4CmdRun};
  for (uint32_t r : order) Stub(r);
  PutU8(kPlayer + 0x16D, 1);
  Call(addr::F13_CheckList);
  EXPECT_EQ(U8(kPlayer + 0x16D), 0);
  EXPECT_EQ(Called(), order);
}

}  // namespace
}  // namespace pugil::testing
