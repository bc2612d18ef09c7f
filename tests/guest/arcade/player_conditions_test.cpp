// The player script's condition tests, the channel 4 entry's flag, the distance to the opponent's object and
// the random pickers.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/arcade/player_script/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

// Checks the small tests that a player script uses to decide, along with a distance routine and
// two random pickers. A routine gets the player in A6, finds the opponent through that record and
// answers in the emulated flags, while the random byte and some nested tests are scripted stubs.
// Several cases also compare memory before and after, because a condition must only read.
constexpr uint32_t kMe = ArcadeFlowTest::kSide1, kHim = ArcadeFlowTest::kSide2;

class ConditionsTest : public ArcadeFlowTest {
 protected:
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_player_script);
    Stub(addr::Arcade_RandomByte, [this](vela::PPCContext&, uint8_t*) { arc().SetDW(0, random_); });
    Answer(addr::Arcade_SetD0True, 1);
    StubAll({addr::Cpu_AimAtOpponentSpot});
    arc().SetA(6, kMe);
    // The opponent is reached through this word, so values written at kHim are seen only while it
    // is set.
    PutU16(kMe + 0x39E, 0xB00);
  }
  // Returns the flag result, where 0 means no. The upper half of D0 is filled with 0xAAAA, so a
  // routine that compared the full long instead of the word would give wrong answers. It also
  // checks that the second flag is zero after each run.
  int32_t Test(uint32_t routine, uint16_t d0 = 0) {
    arc().SetDL(0, 0xAAAA0000u | d0);
    Run(routine);
    EXPECT_EQ(arc().FA(), 0);
    return arc().FR();
  }
  uint16_t random_ = 0;
};

// The limits are strict: a value equal to the stored word answers 0 in both directions. The test
// above 184 also needs bit 0x80 in the player's flags and a nonzero byte 0x181 on the opponent.
TEST_F(ConditionsTest, WordLimits) {
  PutU16(kMe + 0x182, 100);
  EXPECT_EQ(Test(addr::Player_TestBelow182, 99), 1);
  EXPECT_EQ(Test(addr::Player_TestBelow182, 100), 0);
  EXPECT_EQ(Test(addr::Player_TestBelow182, 0xFFFF), 0);  // unsigned
  PutU16(kMe + 0x184, 50);
  PutU8(kHim + 0x181, 1);
  const struct {
    uint32_t routine;
    uint8_t flags;
    uint16_t d0;
    int32_t answer;
  } cases[] = {
      {addr::Player_TestAbove184Flagged, 0x80, 51, 1}, {addr::Player_TestAbove184Flagged, 0x80, 50, 0},
      {addr::Player_TestAbove184Flagged, 0x00, 51, 0}, {addr::Player_TestBelow184Unflagged, 0x00, 49, 1},
      {addr::Player_TestBelow184Unflagged, 0x00, 50, 0}, {addr::Player_TestBelow184Unflagged, 0x80, 49, 0},
  };
  for (const auto& c : cases) {
    PutU8(kMe + 0x197, c.flags);
    EXPECT_EQ(Test(c.routine, c.d0), c.answer) << c.d0;
  }
  PutU8(kHim + 0x181, 0);
  PutU8(kMe + 0x197, 0x80);
  EXPECT_EQ(Test(addr::Player_TestAbove184Flagged, 51), 0);
}

TEST_F(ConditionsTest, FrameAndMeterTests) {
  constexpr uint32_t kOwnFrame = 0x40C00000u, kHisFrame = 0x40C00100u;
  PutU32(kMe + 0x1C, kOwnFrame);
  PutU32(kHim + 0x1C, kHisFrame);
  EXPECT_EQ(Test(addr::Player_TestOpponentFrame08Clear), 1);
  // Each byte is set alone and cleared again, so any one of the three is enough to make the answer
  // 0.
  for (const uint32_t f : {0x08u, 0x09u, 0x0Au}) {
    PutU8(kHisFrame + f, 1);
    EXPECT_EQ(Test(addr::Player_TestOpponentFrame08Clear), 0);
    PutU8(kHisFrame + f, 0);
  }
  PutU8(kHisFrame + 0x12, 1);  // the opponent's frame does not count
  EXPECT_EQ(Test(addr::Player_TestFrameByte12Clear), 1);
  PutU8(kOwnFrame + 0x12, 1);
  EXPECT_EQ(Test(addr::Player_TestFrameByte12Clear), 0);
  EXPECT_EQ(arc().A(0), kOwnFrame);
  PutU8(kMe + 0x2B4, 48);
  EXPECT_EQ(Test(addr::Player_TestMeterFull), 1);
  PutU8(kMe + 0x2B4, 47);
  EXPECT_EQ(Test(addr::Player_TestMeterFull), 0);
}

// The answer is the inverse of the stubbed test, and the aim routine runs once for each question.
TEST_F(ConditionsTest, NotAtTargetX) {
  Answer(addr::Player_TestAtTargetX, 1);
  EXPECT_EQ(Test(addr::Player_TestNotAtTargetX), 0);
  Answer(addr::Player_TestAtTargetX, 0);
  EXPECT_EQ(Test(addr::Player_TestNotAtTargetX), 1);
  EXPECT_EQ(Count(addr::Cpu_AimAtOpponentSpot), 2u);
}

// The mask in D1 has 16 of its 32 bits set. The low five bits of the draw pick one, so 64 draws in
// a row visit each bit twice and give 2 * 16 = 32.
TEST_F(ConditionsTest, RandomChanceIsTrueForHalfTheDraws) {
  int yes = 0;
  for (uint16_t r = 0; r < 64; ++r) {
    random_ = uint16_t(0x1200 | r);
    yes += Test(addr::Arcade_RandomChance);
    EXPECT_EQ(arc().DL(1), 0x4EAACD25u);
  }
  EXPECT_EQ(yes, 32);
  random_ = 0;  // bit 0 of the mask is set
  EXPECT_EQ(Test(addr::Arcade_RandomChance), 1);
  random_ = 1;
  EXPECT_EQ(Test(addr::Arcade_RandomChance), 0);
}

// In channel 4 the nested answer is passed on as it is, here -3, and D2 is preserved. In another
// channel nothing is called, and D2 comes back as 0.
TEST_F(ConditionsTest, ChannelFourEntryAsksTheListFlagOnlyInChannelFour) {
  Answer(addr::Cpu_TestActionFlagA, -3);
  PutU8(kMe + 0x200, 4);
  arc().SetDL(2, 0x22222222u);
  EXPECT_EQ(Test(addr::Player_TestChannel4Entry), -3);
  EXPECT_EQ(Targets(), std::vector<uint32_t>{addr::Cpu_TestActionFlagA});
  EXPECT_EQ(arc().DL(2), 0x22222222u);
  for (const uint8_t channel : {0, 2, 6}) {
    ClearCalls();
    PutU8(kMe + 0x200, channel);
    arc().SetFR(5);
    const auto before = Snapshot();
    EXPECT_EQ(Test(addr::Player_TestChannel4Entry), 0);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(arc().DL(2), 0u);
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({Registers(), Stack()})), "");
  }
}

// The distance is the absolute difference of the two x words, kept in 16 bits, so 0x8000 against 0
// stays 0x8000. Only the low half of D1 is replaced. D2 and the flags tell whether there was an
// object: 0 if so, -1 if not.
TEST_F(ConditionsTest, OpponentObjectDistance) {
  constexpr uint32_t kObject = kRam + 0x2500;
  const struct {
    uint16_t object, object_x, my_x;
    uint16_t d1;
    uint32_t d2, a0;
  } cases[] = {{0x2500, 100, 130, 30, 0, kObject},
               {0x2500, 130, 100, 30, 0, kObject},
               {0x2500, 0x8000, 0, 0x8000, 0, kObject},  // the word's own wrap
               {0, 100, 130, 0, 0xFFFFFFFFu, kHim}};    // no object: the distance word is the 0 read
  for (const auto& c : cases) {
    PutU16(kHim + 0x1D4, c.object);
    PutU16(kObject + 0x08, c.object_x);
    PutU16(kMe + 0x08, c.my_x);
    arc().SetDL(1, 0x11110000u | 0x5555u);
    arc().SetDL(3, 0x33333333u);
    arc().SetFA(9);
    const auto before = Snapshot();
    Run(addr::Player_OpponentObjectDistance);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(arc().DL(1), 0x11110000u | c.d1) << c.object_x;
    EXPECT_EQ(arc().DL(2), c.d2);
    EXPECT_EQ(arc().FR(), int32_t(c.d2));
    EXPECT_EQ(arc().FA(), 0);
    EXPECT_EQ(arc().DL(3), 0u);
    EXPECT_EQ(arc().A(0), c.a0);
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({Registers(), Stack()})), "");
  }
}

TEST_F(ConditionsTest, RandomPick) {
  std::vector<uint8_t> table(32);
  for (int i = 0; i < 32; ++i) table[i] = uint8_t(0x40 + i);
  PutBytes(0x83A258D0u, table);
  random_ = 0x1234;
  Run(addr::Arcade_RandomPickTable58D0);
  // The low five bits of the draw index the 32 bytes: 0x1234 & 0x1F = 0x14. Comparing the whole
  // word also shows that the draw's upper byte is gone from D0.
  EXPECT_EQ(arc().DW(0), 0x40 + 0x14);
}

}  // namespace
