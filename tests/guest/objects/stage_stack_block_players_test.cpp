// Players against stack blocks on a synthetic work RAM: the box's edges, standing on top, held under, pushed
// out of either side with its mark, the floor at y 40, the screen edge, the companion, and the gap to the
// nearest block edge that only ever goes down.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/objects/stage_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::objects_stage::kObject;
using pugil::testing::objects_stage::kOwnObject;
using pugil::testing::objects_stage::kRegisters;
using pugil::testing::objects_stage::kWorkRam;

// The two player records lie 0x400 apart and their companions 0x100 apart. Player 1 goes with
// companion 0 and the mark at 0xB0, player 2 with companion 1 and the mark at 0xB2.
constexpr uint32_t kPlayer1 = kWorkRam + 0x700, kPlayer2 = kWorkRam + 0xB00;
constexpr uint32_t kCompanion0 = kWorkRam + 0x1100, kCompanion1 = kWorkRam + 0x1200;
constexpr uint16_t kBlockX = 200, kBlockY = 150;
// Distance between the centres at which the sides just touch: the player's 11, which SetUp writes
// at +0x1C2, plus 29 for the block, so 40.
constexpr uint16_t kHs = 11 + 29;

class StageStackBlockPlayersTest : public pugil::testing::objects_stage::StageObjectTest {
 protected:
  void SetUp() override {
    StageObjectTest::SetUp();
    SetObj16(0x08, kBlockX);
    SetObj16(0x0C, kBlockY);
    for (uint32_t p : {kPlayer1, kPlayer2}) {
      PutU8(p, 1);
      PutU16(p + 0x1C2, 11);
    }
    PutU8(kPlayer2 + 0x381, 1);
  }
  // The word at +0x3E and the byte at +0x5B start non-zero so that a test can tell cleared from
  // untouched; the on-top and from-below bytes start at 0.
  void PlacePlayer(uint32_t player, uint16_t x, uint16_t y) {
    PutU16(player + 0x08, x);
    PutU16(player + 0x0C, y);
    PutU16(player + 0x3E, 0x0123);
    PutBytes(player + 0x142, {0});
    PutBytes(player + 0x1AE, {0});
    PutU8(player + 0x5B, 9);
  }
};

// Y grows upward and the vertical reach is 72. The smaller overlap decides the way out: at dx 35,
// dy 10 the overlaps are 5 and 62, so the player goes sideways to 40; at dx 10, dy 64 they are 30
// and 8, so it goes up to 72. A tie goes sideways, and a non-zero byte at +0x181 sends the player
// sideways even with overlaps of 20 and 8.
TEST_F(StageStackBlockPlayersTest, ABlockKeepsAPlayerOutOfItsBox) {
  const struct {
    const char* what;
    int dx, dy;
    uint8_t push_at_once;
    int x_after, y_after;  // relative to the block
    uint8_t mark, on_top, from_below;
    bool companion_hidden, synced;
  } cases[] = {
      {"clear to the right", kHs + 1, 0, 0, kHs + 1, 0, 0, 0, 0, false, false},
      {"clear above", 0, 73, 0, 0, 73, 0, 0, 0, true, false},
      {"touching the right edge", kHs, 10, 0, kHs, 10, 0, 0, 0, false, true},
      {"into the right side", kHs - 5, 10, 0, kHs, 10, 1, 0, 0, false, true},
      {"into the left side", -(kHs - 5), 10, 0, -kHs, 10, 2, 0, 0, false, true},
      {"equal overlaps push sideways", kHs - 5, 72 - 5, 0, kHs, 67, 1, 0, 0, false, true},
      {"landing on top", 10, 72 - 8, 0, 10, 72, 0, 1, 0, true, false},
      {"exactly on top", 0, 72, 0, 0, 72, 0, 1, 0, true, false},
      {"hit from below", 10, -(72 - 8), 0, 10, -72, 0, 0, 1, false, false},
      {"narrow overlap below", kHs - 20, -(72 - 8), 0, kHs - 20, -72, 0, 0, 0, false, false},
      {"narrow overlap below, pushed at once", kHs - 20, -(72 - 8), 1, kHs, -(72 - 8), 1, 0, 0, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PlacePlayer(kPlayer1, uint16_t(kBlockX + c.dx), uint16_t(kBlockY + c.dy));
    PutU8(kPlayer1 + 0x181, c.push_at_once);
    PutU8(kCompanion0 + 0x01, 1);
    PutU16(kCompanion0 + 0x08, 0);
    // No case expects 7, so a mark of 0 proves that the routine wrote it.
    SetObj8(0xB0, 7);
    arc().SetA(4, kPlayer1);
    const auto before = Snapshot();
    Call(addr::StackBlock_PushPlayer);
    // The cast turns the unsigned difference back into a signed offset, which the left-side cases
    // need.
    EXPECT_EQ(int16_t(U16(kPlayer1 + 0x08) - kBlockX), c.x_after);
    EXPECT_EQ(int16_t(U16(kPlayer1 + 0x0C) - kBlockY), c.y_after);
    EXPECT_EQ(Obj8(0xB0), c.mark);
    EXPECT_EQ(U8(kPlayer1 + 0x5B), 0);
    EXPECT_EQ(U8(kPlayer1 + 0x142), c.on_top);
    EXPECT_EQ(U8(kPlayer1 + 0x1AE), c.from_below);
    EXPECT_EQ(U16(kPlayer1 + 0x3E), c.from_below ? 0 : 0x0123);
    EXPECT_EQ(U8(kCompanion0 + 0x01), c.companion_hidden ? 0 : 1);
    EXPECT_EQ(U16(kCompanion0 + 0x08), c.synced ? U16(kPlayer1 + 0x08) : 0);
    ExpectOnlyWrote(before, {kOwnObject, kRegisters, {kPlayer1, 0x400}, {kCompanion0, 0x0A}});
  }
}

TEST_F(StageStackBlockPlayersTest, APlayerHeldUnderABlockNearTheFloorIsPushedOut) {
  SetObj16(0x0C, 90);  // under it would put the player at 18, below the floor at 40
  PlacePlayer(kPlayer2, kBlockX - 2, 50);
  arc().SetA(4, kPlayer2);
  Call(addr::StackBlock_PushPlayer);
  EXPECT_EQ(U16(kPlayer2 + 0x0C), 40);
  // At y 40 the player is still only 50 below the block, inside the reach of 72, so it also has to
  // leave sideways; dx is -2, hence the left side and mark 2.
  EXPECT_EQ(U16(kPlayer2 + 0x08), kBlockX - kHs);
  EXPECT_EQ(Obj8(0xB2), 2);
  EXPECT_EQ(U8(kPlayer2 + 0x1AE), 1);
  EXPECT_EQ(U16(kCompanion1 + 0x08), kBlockX - kHs);
}

TEST_F(StageStackBlockPlayersTest, APushOffTheScreenRaisesThePlayer) {
  SetObj16(0x08, 370);
  PlacePlayer(kPlayer1, 370 + 10, kBlockY + 10);
  arc().SetA(4, kPlayer1);
  Call(addr::StackBlock_PushPlayer);
  EXPECT_EQ(U16(kPlayer1 + 0x08), 370 + kHs);
  // The push ends 10 above the block's centre; adding the full reach of 72 makes that 82, which
  // clears the top.
  EXPECT_EQ(U16(kPlayer1 + 0x0C), kBlockY + 10 + 72);
}

TEST_F(StageStackBlockPlayersTest, BothPlayersAreTestedAndAnInactiveOneIsSkipped) {
  PlacePlayer(kPlayer1, kBlockX + 5, kBlockY);
  PlacePlayer(kPlayer2, kBlockX - 5, kBlockY);
  PutU8(kPlayer2, 0);
  SetObj8(0xB2, 7);
  Call(addr::StackBlock_PushPlayers);
  EXPECT_EQ(U16(kPlayer1 + 0x08), kBlockX + kHs);
  EXPECT_EQ(Obj8(0xB0), 1);
  EXPECT_EQ(U16(kPlayer2 + 0x08), kBlockX - 5);
  EXPECT_EQ(Obj8(0xB2), 7);  // not reached
  // PushPlayer clears this byte in every case of the table above, so the 9 shows that it never ran
  // for player 2.
  EXPECT_EQ(U8(kPlayer2 + 0x5B), 9);
}

// The gap is the horizontal distance less 40, held at 0 once the sides overlap: 41 gives 1, 39
// gives 0. It is compared unsigned, so 0xFFFF gives way to 60 while 20 stays. The player stands
// 150 below the block, so height plays no part.
TEST_F(StageStackBlockPlayersTest, TheGapToTheNearestBlockOnlyGoesDown) {
  const struct {
    int dx;
    uint16_t gap, gap_after;
  } cases[] = {{100, 0xFFFF, 100 - kHs}, {100, 20, 20},   {-100, 0xFFFF, 100 - kHs}, {kHs, 50, 0},
               {kHs - 1, 50, 0},         {kHs + 1, 50, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dx);
    PlacePlayer(kPlayer1, uint16_t(kBlockX + c.dx), 0);
    PutU16(kPlayer1 + 0x182, c.gap);
    PutU16(kPlayer2 + 0x182, 0x4444);
    PutU8(kPlayer2, 0);
    const auto before = Snapshot();
    Call(addr::StackBlock_UpdatePlayerGaps);
    EXPECT_EQ(U16(kPlayer1 + 0x182), c.gap_after);
    EXPECT_EQ(U16(kPlayer2 + 0x182), 0x4444);
    ExpectOnlyWrote(before, {kRegisters, {kPlayer1 + 0x182, 2}});
  }
}

}  // namespace
