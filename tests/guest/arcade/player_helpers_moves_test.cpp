// The helpers nearly every move calls: the super meter and its cap, landing, the opponent sides with their
// dead band, the move-end resets and the small helpers of the rule checks, starters and random timers.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/arcade/player_helpers/routines.h"
#include "tests/guest/arcade/arcade_flow_fixture.h"

namespace {

using pugil::testing::ArcadeFlowTest;
using pugil::testing::DescribeChanges;
namespace addr = guest::addr;

// Tests the small helpers that moves share by comparing memory, the D registers and the result
// pair FR and FA with tables of expected values. SetUp points A6 at the first side and stubs the
// four state entries, so a move-end test sees which entry was called and just the bytes the helper
// wrote itself. Many tests take a snapshot before the run and allow changes only in the listed
// ranges, which catches stray writes.
class PlayerMovesTest : public ArcadeFlowTest {
 protected:
  static constexpr uint32_t kPlayer = kSide1;
  static constexpr uint32_t kFrame = 0x40012000u, kTable = 0x40013000u;
  void SetUp() override {
    ArcadeFlowTest::SetUp();
    InstallTable(guest::routine_lists::arcade_player_helpers);
    arc().SetA(6, kPlayer);
    StubAll({addr::Player_ResetMoveState, addr::Player_EnterState2, addr::Player_EnterState0,
             addr::Player_EnterState2WithPending});
  }
};

// The sum is kept to a byte and compared unsigned with the cap of 48. So 2 + 0xFD gives 255 and is
// capped, while 0xF0 + 0x20 wraps to 16 and stays.
TEST_F(PlayerMovesTest, SuperMeterStopsAtItsCap) {
  const struct {
    uint8_t meter, amount, after;
  } cases[] = {
      {40, 8, 48}, {40, 9, 48}, {48, 0, 48}, {48, 24, 48}, {0, 5, 5}, {10, 0xFE, 8},  // a negative amount
      {2, 0xFD, 48},                                                                  // below 0 reads as 255
      {0xF0, 0x20, 16},                                                               // the sum wraps
  };
  for (const auto& c : cases) {
    PutU8(kPlayer + 0x2B4, c.meter);
    arc().SetDB(0, c.amount);
    const auto before = Snapshot();
    Run(addr::Player_AddSuperMeter);
    EXPECT_EQ(U8(kPlayer + 0x2B4), c.after) << int(c.meter) << " + " << int(c.amount);
    // FA keeps the sum before the cap and FR that sum less 49, both as signed bytes: 40 + 9 leaves
    // 49 and 0 although the meter reads 48.
    const uint8_t sum = uint8_t(c.meter + c.amount);
    EXPECT_EQ(arc().FA(), int32_t(int8_t(sum)));
    EXPECT_EQ(arc().FR(), int32_t(int8_t(uint8_t(sum - 49))));
    const auto changes = before.ChangesOutside({{kPlayer + 0x2B4, 1}, Registers()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

TEST_F(PlayerMovesTest, TheSecondVersionKeepsTheMeter) {
  PutU8(kPlayer + 0x3B6, 1);
  PutU8(kPlayer + 0x2B4, 20);
  arc().SetDB(0, 10);
  // A marker: the early exit must leave FR alone as well as the meter.
  arc().SetFR(77);
  Run(addr::Player_AddSuperMeter);
  EXPECT_EQ(U8(kPlayer + 0x2B4), 20);
  EXPECT_EQ(arc().FR(), 77);
}

// A height equal to the ground word, 40, does not land; only a lower one does, and it is raised to
// 40. Heights are signed, so 0xFFF0 is -16 and lands. A request in +0x72 answers 1, sets +0x73 and
// leaves both the height and itself unchanged.
TEST_F(PlayerMovesTest, LandingAtOrBelowTheGround) {
  SetW(0x48E, 40);
  const struct {
    uint8_t request;
    uint16_t height, height_after;
    uint32_t landed;
    uint8_t taken;
  } cases[] = {
      {0, 40, 40, 0, 0}, {0, 39, 40, 1, 0}, {0, 100, 100, 0, 0},
      {1, 100, 100, 1, 1},  // a request lands without looking at the height
      {0, 0xFFF0, 40, 1, 0},
  };
  for (const auto& c : cases) {
    PutU8(kPlayer + 0x72, c.request);
    PutU8(kPlayer + 0x73, 0);
    PutU16(kPlayer + 0x0C, c.height);
    // Starts FA away from 0, so the 0 expected below must come from the routine.
    arc().SetFA(-1);
    const auto before = Snapshot();
    Run(addr::CurObj_CheckLanding);
    EXPECT_EQ(arc().DL(0), c.landed) << c.height;
    EXPECT_EQ(arc().FR(), int32_t(c.landed));
    EXPECT_EQ(arc().FA(), 0);
    EXPECT_EQ(U16(kPlayer + 0x0C), c.height_after);
    EXPECT_EQ(U8(kPlayer + 0x73), c.taken);
    EXPECT_EQ(U8(kPlayer + 0x72), c.request);
    // D1 keeps the difference from before the height is corrected: 39 gives 0xFFFF.
    if (c.request == 0) EXPECT_EQ(arc().DW(1), uint16_t(c.height - 40));
    const auto changes = before.ChangesOutside({{kPlayer + 0x0C, 2}, {kPlayer + 0x73, 1}, Registers()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

// The sides change only when the x positions are more than 24 apart; the fill value 7 shows when a
// byte was left alone. 0x0020 - 0xFFF0 is 0x30 in 16 bits, 48 to the right, so the first side gets
// 1.
TEST_F(PlayerMovesTest, OpponentSidesChangeOutsideTheDeadBand) {
  const struct {
    uint16_t x1, x2;
    uint8_t side1, side2;
  } cases[] = {
      {100, 124, 7, 7},  // 24 apart: both keep theirs
      {124, 100, 7, 7}, {100, 100, 7, 7}, {100, 125, 1, 0}, {125, 100, 0, 1},
      {0xFFF0, 0x0020, 1, 0},  // the difference is taken in 16 bits
      {0x0000, 0xFF00, 0, 1},
  };
  for (const auto& c : cases) {
    SetW(0x708, c.x1);
    SetW(0xB08, c.x2);
    SetB(0x8BE, 7);
    SetB(0xCBE, 7);
    const auto before = Snapshot();
    Run(addr::Arcade_TestGlobal496);
    EXPECT_EQ(B(0x8BE), c.side1) << c.x1 << " " << c.x2;
    EXPECT_EQ(B(0xCBE), c.side2) << c.x1 << " " << c.x2;
    // D2 reports the sign even inside the dead band: 124 and 100 keep both sides but answer 1.
    EXPECT_EQ(arc().DL(2), int16_t(c.x2 - c.x1) < 0 ? 1u : 0u);
    const auto changes = before.ChangesOutside({{kRam + 0x8BE, 1}, {kRam + 0xCBE, 1}, Registers()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

TEST_F(PlayerMovesTest, AForcedEntryKeepsTheSides) {
  // With this byte set the comparison is skipped. Positions 0 and 200 would otherwise put 1 in the
  // first side's byte.
  SetB(0x496, 1);
  SetW(0x708, 0);
  SetW(0xB08, 200);
  arc().SetFA(-1);
  Run(addr::Arcade_TestGlobal496);
  EXPECT_EQ(B(0x8BE), 0);
  EXPECT_EQ(B(0xCBE), 0);
  EXPECT_EQ(arc().FA(), 0);
}

// The frame flag and the version byte together choose one of four entries, and only the two
// without the version clear +0x147 and +0x14A.
TEST_F(PlayerMovesTest, MoveEndsGoToTheStateTheFrameAndVersionChoose) {
  const struct {
    const char* name;
    uint8_t frame_flag, version;
    uint32_t entry;
    bool clears;
  } cases[] = {
      {"frame flag, version", 1, 1, addr::Player_EnterState2WithPending, false},
      {"frame flag", 1, 0, addr::Player_EnterState2, true},
      {"version", 0, 1, addr::Player_EnterState0, false},
      {"neither", 0, 0, addr::Player_ResetMoveState, true},
  };
  for (const auto& c : cases) {
    PutU32(kPlayer + 0x1C, kFrame);
    PutU8(kFrame + 0x12, c.frame_flag);
    PutU8(kPlayer + 0x382, c.version);
    PutU8(kPlayer + 0x147, 9);
    PutU8(kPlayer + 0x14A, 9);
    ClearCalls();
    const auto before = Snapshot();
    Run(addr::Player_ResetByFrameFlag);
    ASSERT_EQ(Count(c.entry), 1u) << c.name;
    // The entry must also be the last call made, with nothing called after it.
    EXPECT_EQ(Calls().back().target, c.entry) << c.name;
    EXPECT_EQ(arc().A(0), kFrame);
    EXPECT_EQ(U8(kPlayer + 0x147), c.clears ? 0 : 9) << c.name;
    EXPECT_EQ(U8(kPlayer + 0x14A), c.clears ? 0 : 9) << c.name;
    const auto changes = before.ChangesOutside({{kPlayer + 0x147, 4}, Registers(), Stack()});
    EXPECT_TRUE(changes.empty()) << c.name << DescribeChanges(changes);
  }
}

TEST_F(PlayerMovesTest, PassAndMarkAnswersYesInD1) {
  // The filled upper bytes show that the answer is written as a full long; a byte write would
  // leave 0x12345601.
  arc().SetDL(1, 0x12345678u);
  arc().SetFA(-1);
  Run(addr::Player_PassAndMark169);
  EXPECT_EQ(U8(kPlayer + 0x169), 1);
  EXPECT_EQ(arc().DL(1), 1u);
  EXPECT_EQ(arc().FR(), 1);
  EXPECT_EQ(arc().FA(), 0);
}

TEST_F(PlayerMovesTest, FirstNonZeroInputWord) {
  // The stub has to do the clearing itself, because the helper's answer for a set D1.b is whatever
  // this call leaves in D0 and FR.
  Stub(addr::Arcade_ClearD0, [](vela::PPCContext&, uint8_t* b) {
    guest::Arc a(b);
    a.SetDL(0, 0);
    a.SetFR(0);
  });
  const struct {
    uint8_t d1;
    uint16_t w1d4, w2ae;
    uint32_t d0;
    int32_t fr;
  } cases[] = {
      {0, 0x0005, 0x0007, 0xABCD0005u, 5}, {0, 0, 0x8007, 0xABCD8007u, int16_t(0x8007)},
      {0, 0, 0, 0, 0},  {1, 0x0005, 0x0007, 0, 0},  // a set D1.b answers 0
  };
  for (const auto& c : cases) {
    // A word that is found replaces only the lower half, so 0xABCD stays above it. When both words
    // are 0 the whole of D0 becomes 0, without a call to the clearing routine.
    arc().SetDL(0, 0xABCD0000u);
    arc().SetDB(1, c.d1);
    PutU16(kPlayer + 0x1D4, c.w1d4);
    PutU16(kPlayer + 0x2AE, c.w2ae);
    ClearCalls();
    Run(addr::Player_FirstWord1D4Or2AE);
    EXPECT_EQ(arc().DL(0), c.d0) << int(c.d1) << " " << c.w1d4 << " " << c.w2ae;
    EXPECT_EQ(arc().FR(), c.fr);
    EXPECT_EQ(Count(addr::Arcade_ClearD0), c.d1 ? 1u : 0u);
  }
}

// The selector byte is sign-extended to a word before it is multiplied: 33 gives 132, but 0xFF is
// -1 and gives 0xFFFC. The upper half of D6 is kept.
TEST_F(PlayerMovesTest, StarterRunsWithTheSelectorTimesFour) {
  constexpr uint32_t kStarter = addr::Player_EnterState0;  // any listed routine stands in as the starter
  uint16_t seen = 0;
  // Reads D6 at the moment of the call, since the starter depends on the value being ready by
  // then.
  Stub(kStarter, [&seen](vela::PPCContext&, uint8_t* b) { seen = guest::Arc(b).DW(6); });
  for (const auto& [selector, expected] : {std::pair<uint8_t, uint16_t>{16, 64}, {33, 132}, {0xFF, 0xFFFC}}) {
    arc().SetA(4, kStarter);
    arc().SetDL(6, 0x55550000u | selector);
    ClearCalls();
    Run(addr::Player_RunStarterForSelector);
    EXPECT_EQ(Count(kStarter), 1u);
    EXPECT_EQ(seen, expected) << int(selector);
    EXPECT_EQ(arc().DL(6), 0x55550000u | expected);
  }
}

TEST_F(PlayerMovesTest, RandomTimerIsTheBasePlusAnEntry) {
  constexpr uint32_t kObject = kRam + 0x2000;
  // A4 and A3 are set once for all cases, so the later ones also rely on the routine leaving both
  // as they were.
  arc().SetA(4, kObject);
  arc().SetA(3, kTable);
  // Entry i holds i - 3 as a signed byte, so the first three are negative: base 10 with draw 0
  // gives 10 - 3 = 7.
  for (uint8_t i = 0; i < 32; ++i) PutU8(kTable + i, uint8_t(i - 3));
  const struct {
    uint8_t base_value, random;
    uint16_t countdown, d0;
  } cases[] = {
      {10, 0, 7, 0xFFFD}, {10, 0x20, 7, 0xFFFD},  // the draw keeps five bits
      {10, 31, 38, 28},  {0xF6, 3, 0xFFF6, 0},   // a negative base
  };
  for (const auto& c : cases) {
    Stub(addr::Arcade_RandomByte, [r = c.random](vela::PPCContext&, uint8_t* b) { guest::Arc(b).SetDB(0, r); });
    // The base comes in through the same byte of D0 that the random draw overwrites, so the
    // routine must put it aside before drawing.
    arc().SetDB(0, c.base_value);
    const auto before = Snapshot();
    Run(addr::Obj_PickRandomFromTable);
    EXPECT_EQ(U16(kObject + 0x7C), c.countdown) << int(c.base_value) << " " << int(c.random);
    // D0 ends with the sign-extended entry, not the sum: 28 for draw 31, while the countdown is
    // 38.
    EXPECT_EQ(arc().DW(0), c.d0);
    const auto changes = before.ChangesOutside({{kObject + 0x7C, 2}, Registers(), Stack()});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

}  // namespace
