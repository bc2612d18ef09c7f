// File F1's five commands through its check list, frame by frame: each command's stick values, window
// table, state and timer bytes, button group and start decision, in normal and in simple mode.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/commands_test_support.h"

namespace pugil::testing {
namespace {

namespace addr = guest::addr;

struct F1Command {
  const char* name;
  uint32_t state, timer, window_table;
  uint8_t first_window;  // the first window the table gives (the fixture fills each table differently)
  std::vector<uint16_t> sticks;
  uint16_t simple_stick;
  uint16_t button;
  uint32_t decide;
};

const std::vector<F1Command>& Commands() {
  static const std::vector<F1Command> commands = {
      {"move0", 0x94, 0x95, 0x83A2E488, 14, {4, 6, 2}, 2, 0x0010, addr::F1_Move0Decide},
      {"move2", 0x90, 0x91, 0x83A2E428, 11, {4, 5, 1}, 1, 0x0400, addr::F1_Move2Decide},
      {"move4", 0x98, 0x99, 0x83A2E448, 12, {2, 4, 6}, 6, 0x0040, addr::F1_Move4Decide},
      {"move6", 0xE0, 0xE1, 0x83A2E4A8, 15, {1, 5, 4, 6, 2}, 1, 0x0020, addr::F1_Move6Decide},
      {"move8", 0xA0, 0xA1, 0x83A2E468, 13 + 8, {4, 6, 2, 4, 6, 2}, 2, 0x0010, addr::F1_Move8Decide},
  };
  return commands;
}

class F1Commands : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    LayOutF1Tables();
    FillWindows(0x83A2E428, 11);
    FillWindows(0x83A2E448, 12);
    FillWindows(0x83A2E468, 13);
    FillWindows(0x83A2E488, 14);
    FillWindows(0x83A2E4A8, 15);
  }
  void Frame(uint16_t stick, int32_t pressed = 0) {
    Stick(stick);
    pressed_ = pressed;
    Call(addr::F1_RunCommandChecks);
  }
};

TEST_F(F1Commands, EachCommandCompletesWithItsSticksAndButton) {
  for (const F1Command& c : Commands()) {
    for (uint32_t byte : {0x90u, 0x91u, 0x94u, 0x95u, 0x98u, 0x99u, 0xA0u, 0xA1u, 0xE0u, 0xE1u}) {
      PutU8(kPlayer + byte, 0);
    }
    Frame(c.sticks[0]);
    EXPECT_EQ(U8(kPlayer + c.state), 2) << c.name;
    EXPECT_EQ(U8(kPlayer + c.timer), c.first_window) << c.name;
    for (size_t i = 1; i + 1 < c.sticks.size(); ++i) Frame(c.sticks[i]);
    EXPECT_TRUE(CallsTo(c.decide).empty()) << c.name;
    Frame(c.sticks.back(), c.button);
    EXPECT_EQ(U8(kPlayer + c.state), 2 * c.sticks.size()) << c.name;
    EXPECT_EQ(U8(kPlayer + c.timer), 12) << c.name;
    EXPECT_EQ(Only(c.decide).d[0] & 0xFFFF, c.button) << c.name;
  }
}

TEST_F(F1Commands, SimpleModeTakesOneStickValueAndTheButton) {
  Simple(true);
  for (const F1Command& c : Commands()) {
    PutU8(kPlayer + c.state, 0);
    Frame(c.simple_stick, c.button);
    EXPECT_EQ(U8(kPlayer + c.state), 2 * c.sticks.size()) << c.name;
    EXPECT_EQ(Only(c.decide).d[0] & 0xFFFF, c.button) << c.name;
  }
}

TEST_F(F1Commands, MoveSixTakesItsNormalLastValueOnlyOutsideSimpleMode) {
  PutU8(kPlayer + 0xE0, 8);
  PutU8(kPlayer + 0xE1, 5);
  Frame(1, 0x10);
  EXPECT_TRUE(CallsTo(addr::F1_Move6Decide).empty());
  Frame(2, 0x10);
  EXPECT_EQ(CallsTo(addr::F1_Move6Decide).size(), 1u);
}

TEST_F(F1Commands, CommandsThatEndAlikeCompleteInListOrder) {
  Simple(true);
  Frame(2, 0x10);  // move 8 and move 0 both take 2 and a punch; move 8's tracker runs first
  const auto called = Called();
  std::vector<uint32_t> decisions;
  for (uint32_t c : called) {
    if (c == addr::F1_Move8Decide || c == addr::F1_Move0Decide) decisions.push_back(c);
  }
  EXPECT_EQ(decisions, (std::vector<uint32_t>{addr::F1_Move8Decide, addr::F1_Move0Decide}));
}

TEST_F(F1Commands, WrongGroupDoesNotComplete) {
  PutU8(kPlayer + 0x90, 4);
  PutU8(kPlayer + 0x91, 5);
  Frame(1, 0);  // the tests answer no press and no release
  const auto press = CallsTo(addr::Player_TestNewPress);
  ASSERT_FALSE(press.empty());
  EXPECT_EQ(press[0].d[1] & 0xFFFF, 0x0700u);  // move 2 asks for a kick
  EXPECT_TRUE(CallsTo(addr::F1_Move2Decide).empty());
}

}  // namespace
}  // namespace pugil::testing
