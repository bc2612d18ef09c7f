// Fighter file F2's command input on the recogniser: move 8's motion states and window, and the charge
// commands of moves 6, 4 and 0 (the hold with its restart, the release that opens the first window).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/fighters/commands_test_support.h"

namespace commands_f2_test {

using pugil::testing::CommandTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

class F2CommandsTest : public CommandTest {
 protected:
  void SetUp() override {
    CommandTest::SetUp();
    StubAll({addr::F2_ResetMove6Charge, addr::F2_ResetMove4Charge, addr::F2_Move8LastStep, addr::F2_DecideMove8});
  }
  uint8_t P8(uint32_t offset) const { return U8(kPlayer + offset); }
  void SetP8(uint32_t offset, uint8_t v) { PutU8(kPlayer + offset, v); }
  size_t Count(uint32_t target) const { return CallsTo(target).size(); }
  std::pair<uint32_t, uint32_t> Registers() const { return {guest::kArcRegisterBlock, guest::kArcRegisterBlockSize}; }
  std::pair<uint32_t, uint32_t> Stack() const { return {kStackTop - 0x2000, 0x2000}; }
};

// Move 8's command: the stick values 2, 6 and 4, each inside the window the previous one opened.
TEST_F(F2CommandsTest, Move8MotionCompletesMissesByAFrameAndIgnoresAWrongDirection) {
  const uint32_t steps[] = {addr::F2_Move8Step2, addr::F2_Move8Step6, addr::F2_Move8Step4};
  const uint16_t values[] = {2, 6, 4};
  const struct {
    const char* name;
    int late;        // the step that comes one frame after its window closed (-1: none)
    int wrong;       // the step that first sees a wrong direction for a frame (-1: none)
    uint8_t state_after;
  } cases[] = {{"completes", -1, -1, 6}, {"misses by a frame", 1, -1, 0}, {"a wrong direction waits", -1, 2, 6}};
  for (const auto& c : cases) {
    SetUp();
    FillWindows(0x83A2E6A4, 3);
    SetP8(0x97, 0);  // state 0 counts its timer too: 0 becomes 255 and the wait goes on
    for (int i = 0; i < 3; ++i) {
      if (i == c.wrong) {
        Stick(0x0008);
        CallGuest(steps[i]);
        ASSERT_EQ(P8(0x96), 2 * i) << c.name;
      }
      if (i == c.late) {
        Stick(0);
        CallGuest(steps[i]);
        CallGuest(steps[i]);  // the third frame of a window of 3
        Stick(values[i]);
        CallGuest(steps[i]);
        EXPECT_EQ(P8(0x96), 0) << c.name;
        break;
      }
      Stick(values[i]);
      CallGuest(steps[i]);
      ASSERT_EQ(P8(0x96), 2 * (i + 1)) << c.name << " " << i;
      EXPECT_EQ(P8(0x97), 3) << c.name;
    }
    EXPECT_EQ(P8(0x96), c.state_after) << c.name;
  }
}

TEST_F(F2CommandsTest, Move8StepComparesTheWholeStickValue) {
  FillWindows(0x83A2E6A4, 3);
  SetP8(0x96, 2);
  SetP8(0x97, 5);
  Stick(0x0006 | 0x0010);  // a button besides the stick does not matter
  CallGuest(addr::F2_Move8Step6);
  EXPECT_EQ(P8(0x96), 4);
  Stick(0x0005);
  CallGuest(addr::F2_Move8Step4);
  EXPECT_EQ(P8(0x96), 4) << "a diagonal is not one of its directions";
}

TEST_F(F2CommandsTest, WindowsDrawFromTheirTablesWithTheSidesBonus) {
  const struct {
    const char* name;
    uint32_t loader, table, timer;
    uint8_t base_window, bonus, rule_set, window;
  } cases[] = {
      {"move 8", addr::F2_ReloadMove8Window, 0x83A2E6A4, 0x97, 10, 3, 0, 13},
      {"move 8 wraps", addr::F2_ReloadMove8Window, 0x83A2E6A4, 0x97, 250, 10, 0, 4},
      {"move 8 under the other rule set", addr::F2_ReloadMove8Window, 0x83A2E6A4, 0x97, 10, 3, 1, 13},
      {"move 6", addr::F2_ReloadMove6Window, 0x83A2E6C4, 0x95, 10, 3, 0, 13},
      {"move 6 under the other rule set", addr::F2_ReloadMove6Window, 0x83A2E6C4, 0x95, 10, 3, 1, 12},
  };
  for (const auto& c : cases) {
    SetUp();
    random_ = 0xE7;  // index 7
    PutU8(c.table + 7, c.base_window);
    PutU8(kWindowBonus, c.bonus);
    Simple(true);  // this file has no shortened commands
    AlternativeRules(c.rule_set != 0);
    CallGuest(c.loader);
    EXPECT_EQ(P8(c.timer), c.window) << c.name;
    EXPECT_EQ(Count(addr::Arcade_RandomByte), 1u) << c.name << ": the random byte is drawn in every case";
  }
}

TEST_F(F2CommandsTest, ChargeHoldsCountDownAndRestartWhenLetGo) {
  const struct {
    const char* name;
    uint32_t hold, state, timer;
    uint16_t bit;
    uint32_t restart;
  } cases[] = {
      {"move 6", addr::F2_HoldMove6Charge, 0x94, 0x95, 0x0001, addr::F2_ResetMove6Charge},
      {"move 4", addr::F2_HoldMove4Charge, 0x90, 0x91, 0x0004, addr::F2_ResetMove4Charge},
  };
  for (const auto& c : cases) {
    SetUp();
    SetP8(c.state, 2);
    SetP8(c.timer, 3);
    Stick(c.bit);
    CallGuest(c.hold);
    CallGuest(c.hold);
    EXPECT_EQ(P8(c.state), 2) << c.name;
    Stick(0x0008);  // let go for one frame
    CallGuest(c.hold);
    EXPECT_EQ(Count(c.restart), 1u) << c.name;
    EXPECT_EQ(P8(c.timer), 1) << c.name << ": the count is the restart's to load";
    Stick(c.bit | 0x0002);
    CallGuest(c.hold);
    EXPECT_EQ(P8(c.timer), 0) << c.name;
    EXPECT_EQ(P8(c.state), 4) << c.name << ": the charge is complete";
  }
}

TEST_F(F2CommandsTest, Move0ChargeRestartsItsCountInTheSameState) {
  constexpr uint32_t kChargeTime = kRam + 0x3000;
  PutU32(0x83B41AB8u, kChargeTime);
  PutU8(kChargeTime, 40);
  SetP8(0x88, 2);
  SetP8(0x89, 2);
  Stick(0x0001);
  CallGuest(addr::F2_HoldMove0Charge);
  EXPECT_EQ(P8(0x89), 1);
  Stick(0);
  CallGuest(addr::F2_HoldMove0Charge);
  EXPECT_EQ(P8(0x89), 40);
  EXPECT_EQ(P8(0x88), 2);
  SetP8(0x89, 1);
  Stick(0x0001);
  CallGuest(addr::F2_HoldMove0Charge);
  EXPECT_EQ(P8(0x88), 4);
  // The loader alone does not touch the state byte.
  SetP8(0x88, 6);
  const auto before = Snapshot();
  CallGuest(addr::F2_LoadMove0ChargeTime);
  EXPECT_EQ(P8(0x89), 40);
  const auto changes = before.ChangesOutside({{kPlayer + 0x89, 1}, Registers(), Stack()});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(F2CommandsTest, ReleaseOpensTheFirstWindowWithoutATimeLimit) {
  const struct {
    const char* name;
    uint32_t release, state, timer, table;
    uint16_t bit;
  } cases[] = {
      {"move 4", addr::F2_ReleaseMove4Charge, 0x90, 0x91, 0x83A2E6E4, 0x0004},
      {"move 0", addr::F2_ReleaseMove0Charge, 0x88, 0x89, 0x83A2E704, 0x0001},
  };
  for (const auto& c : cases) {
    SetUp();
    FillWindows(c.table, 9);
    PutU8(kWindowBonus + 1, 2);
    arc().SetA(6, kOpponent);  // side index 1
    PutU8(kOpponent + c.state, 4);
    PutU8(kOpponent + c.timer, 0);
    PutU16(kOpponent + 0x3A4, c.bit);
    for (int frame = 0; frame < 300; ++frame) CallGuest(c.release);
    EXPECT_EQ(U8(kOpponent + c.state), 4) << c.name << ": held, it waits";
    EXPECT_EQ(U8(kOpponent + c.timer), 0) << c.name;
    PutU16(kOpponent + 0x3A4, 0x0002);
    CallGuest(c.release);
    EXPECT_EQ(U8(kOpponent + c.state), 6) << c.name;
    EXPECT_EQ(U8(kOpponent + c.timer), 11) << c.name;
  }
}

}  // namespace commands_f2_test
