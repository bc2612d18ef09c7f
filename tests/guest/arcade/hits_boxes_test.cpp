// The hit geometry: box lookups by animation frame, the overlap core over a table of box pairs, the far x
// offset of attack records, the contact point, the struck-part choosers and the three-box hurt test.
#include <gtest/gtest.h>

#include <cstdint>

#include "guest/arcade/hits/hit_scratch.h"
#include "guest/arcade/hits/routines.h"
#include "tests/guest/arcade/arcade_core_fixture.h"

namespace {

using pugil::testing::ArcadeCoreTest;
using pugil::testing::DescribeChanges;
using pugil::testing::kArcadeWorkRam;
namespace addr = guest::addr;
namespace hits = guest::arcade::hits;

// The defender's address ends in 0xB00 and the attacker's in 0x700. The frames, tables and loose
// boxes lie in a separate region, clear of each other.
constexpr uint32_t kAttacker = kArcadeWorkRam + 0x700, kDefender = kArcadeWorkRam + 0xB00;
constexpr uint32_t kAttackerFrame = 0x40100000u, kDefenderFrame = 0x40100100u;
constexpr uint32_t kAttackerTable = 0x40101000u, kDefenderTable = 0x40102000u;
constexpr uint32_t kAttackerBox = 0x40103000u, kDefenderBox = 0x40103010u;

// The offsets are from the object's position to the centre of the box, and the sizes are half
// sizes, so two boxes overlap when their centres are no further apart than the sum.
struct Box {
  int8_t x, y, half_width, half_height;
};

class HitBoxesTest : public ArcadeCoreTest {
 protected:
  void SetUp() override {
    ArcadeCoreTest::SetUp();
    InstallTable(guest::routine_lists::arcade_hits);
    // A lookup needs both pointers: the frame supplies an index and the box table supplies the
    // list that the index counts in.
    PutU32(kAttacker + hits::kObjFrame, kAttackerFrame);
    PutU32(kDefender + hits::kObjFrame, kDefenderFrame);
    PutU32(kAttacker + hits::kObjBoxTable, kAttackerTable);
    PutU32(kDefender + hits::kObjBoxTable, kDefenderTable);
    // The routines take the attacker in A6 and the defender in A2; the box records go in A3 and
    // A4.
    arc().SetA(6, kAttacker);
    arc().SetA(2, kDefender);
  }
  void PutBox(uint32_t at, Box b) { PutBytes(at, {uint8_t(b.x), uint8_t(b.y), uint8_t(b.half_width), uint8_t(b.half_height)}); }
  // A set facing byte means facing left, which mirrors the x offset of a box.
  void Place(uint32_t object, int16_t x, int16_t y, bool facing) {
    PutU16(object + hits::kObjX, uint16_t(x));
    PutU16(object + hits::kObjY, uint16_t(y));
    PutU8(object + hits::kObjFacing, facing ? 1 : 0);
  }
};

// A depth is the attacker's centre minus the defender's, less the half sum when that is zero or
// more and plus the half sum when it is negative. With x centres 100 and 102 and a half sum of 35
// the depth is -2 + 35 = 33; with the centres the other way round it is 2 - 35 = -33. Touching
// edges count as an overlap with depth 0.
TEST_F(HitBoxesTest, OverlapOverBoxPairs) {
  const struct {
    const char* name;
    int16_t ax, ay;
    bool a_facing;
    Box a;
    int16_t dx, dy;
    bool d_facing;
    Box d;
    bool overlap;
    int16_t depth_x, depth_y;
  } cases[] = {
      {"edges touch on the left", 100, 50, false, {0, 0, 10, 5}, 120, 50, false, {0, 0, 10, 5}, true, 0, -10},
      {"edges touch on the right", 140, 50, false, {0, 0, 10, 5}, 120, 50, false, {0, 0, 10, 5}, true, 0, -10},
      {"one pixel apart", 100, 50, false, {0, 0, 10, 5}, 121, 50, false, {0, 0, 10, 5}, false},
      {"edges touch below", 100, 60, false, {0, 0, 10, 5}, 100, 50, false, {0, 0, 10, 5}, true, -20, 0},
      {"one pixel apart below", 100, 61, false, {0, 0, 10, 5}, 100, 50, false, {0, 0, 10, 5}, false},
      {"defender inside attacker", 100, 50, false, {0, 0, 30, 30}, 102, 50, false, {0, 0, 5, 5}, true, 33, -35},
      {"attacker inside defender", 102, 53, false, {0, 0, 5, 5}, 100, 50, false, {0, 0, 30, 30}, true, -33, -32},
      {"attacker faces left onto the box", 100, 0, true, {20, 0, 5, 5}, 70, 0, false, {0, 0, 5, 5}, true, 0, -10},
      {"the same box facing right misses", 100, 0, false, {20, 0, 5, 5}, 70, 0, false, {0, 0, 5, 5}, false},
      {"defender faces left", 100, 0, false, {0, 0, 5, 5}, 120, 0, true, {15, 0, 5, 5}, true, 5, -10},
      {"y offsets never mirror", 0, 0, true, {0, 10, 2, 2}, 0, 0, true, {0, -10, 2, 2}, false},
      {"zero-size boxes on one point", 7, 7, false, {0, 0, 0, 0}, 7, 7, false, {0, 0, 0, 0}, true, 0, 0},
      {"zero-size boxes a pixel apart", 8, 7, false, {0, 0, 0, 0}, 7, 7, false, {0, 0, 0, 0}, false},
      {"zero-size box on an edge", 10, 0, false, {0, 0, 0, 0}, 0, 0, false, {0, 0, 10, 1}, true, 0, -1},
      {"negative positions", -100, -40, false, {-3, -2, 4, 4}, -96, -44, false, {1, 1, 4, 4}, true, 0, -7},
  };
  for (const auto& c : cases) {
    PutBox(kAttackerBox, c.a);
    PutBox(kDefenderBox, c.d);
    arc().SetA(3, kAttackerBox);
    arc().SetA(4, kDefenderBox);
    Place(kAttacker, c.ax, c.ay, c.a_facing);
    Place(kDefender, c.dx, c.dy, c.d_facing);
    const auto before = Snapshot();
    CallGuest(addr::Box_TestOverlap);
    EXPECT_EQ(arc().DL(4), c.overlap ? 1u : 0u) << c.name;
    EXPECT_EQ(arc().FR(), c.overlap ? 1 : 0) << c.name;
    // The x offset is mirrored before the position is added. An attacker at 100 facing left with
    // offset 20 has its centre at 80, which just reaches a box at 70 when both half widths are 5.
    const int16_t acx = int16_t((c.a_facing ? -c.a.x : c.a.x) + c.ax);
    const int16_t dcx = int16_t((c.d_facing ? -c.d.x : c.d.x) + c.dx);
    EXPECT_EQ(int16_t(U16(hits::kAttackerX)), acx) << c.name;
    EXPECT_EQ(int16_t(U16(hits::kDefenderX)), dcx) << c.name;
    // The depths and y centres are checked only on an overlap, because a miss in x ends the test
    // before y is looked at.
    if (c.overlap) {
      EXPECT_EQ(arc().DWs(2), c.depth_x) << c.name;
      EXPECT_EQ(arc().DWs(3), c.depth_y) << c.name;
      EXPECT_EQ(int16_t(U16(hits::kAttackerY)), c.a.y + c.ay) << c.name;
      EXPECT_EQ(int16_t(U16(hits::kDefenderY)), c.d.y + c.dy) << c.name;
    }
    // The centres and the block at 0x83CD52A0 are the only memory the test may change; the boxes
    // and both objects must stay as they were.
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({{hits::kDefenderY, 10}, {0x83CD52A0u, 21 * 4}})), "") << c.name;
  }
}

// The x centres are 50 apart against a half sum of 2. A caller that reads the y centres after such
// a miss gets those of an earlier test.
TEST_F(HitBoxesTest, MissInXKeepsTheLastYCentres) {
  PutU16(hits::kAttackerY, 0x1111);
  PutU16(hits::kDefenderY, 0x2222);
  PutBox(kAttackerBox, {0, 3, 1, 1});
  PutBox(kDefenderBox, {0, 4, 1, 1});
  arc().SetA(3, kAttackerBox);
  arc().SetA(4, kDefenderBox);
  Place(kAttacker, 0, 0, false);
  Place(kDefender, 50, 0, false);
  CallGuest(addr::Box_TestOverlap);
  EXPECT_EQ(arc().DL(4), 0u);
  EXPECT_EQ(U16(hits::kAttackerY), 0x1111u);
  EXPECT_EQ(U16(hits::kDefenderY), 0x2222u);
}

// When byte 5 has its top bit set, the whole byte is an unsigned distance to be subtracted and
// byte 0 is ignored: 0x90 puts the centre 144 behind the attacker, at 356 facing right and 644
// facing left. This reaches 255, beyond a signed byte. Otherwise byte 0 is used as a signed
// offset, with 0xFB as -5.
TEST_F(HitBoxesTest, AttackRecordFarXOffset) {
  const struct {
    uint8_t byte0, byte5;
    bool facing;
    int16_t centre_x;
  } cases[] = {{5, 0x10, false, 505}, {5, 0x10, true, 495}, {0xFB, 0x10, false, 495},
               {7, 0x90, false, 500 - 144}, {7, 0x90, true, 500 + 144}, {7, 0xFF, false, 500 - 255},
               {7, 0x80, false, 500 - 128}};
  Place(kDefender, 0, 0, false);
  PutBox(kDefenderBox, {0, 0, 1, 1});
  arc().SetA(4, kDefenderBox);
  for (const auto& c : cases) {
    PutBytes(kAttackerBox, {c.byte0, 0, 1, 1, 0, c.byte5});
    arc().SetA(3, kAttackerBox);
    Place(kAttacker, 500, 0, c.facing);
    CallGuest(addr::AttackBox_TestOverlap);
    EXPECT_EQ(int16_t(U16(hits::kAttackerX)), c.centre_x) << int(c.byte5) << " " << c.facing;
  }
}

// Index 0 means that the frame has no such box, and the address register then keeps its old value.
// Other indices are signed and count records of four bytes from the start of the list, so 3 gives
// +12 and 0xFF gives -4.
TEST_F(HitBoxesTest, FrameBoxLookups) {
  // Box table: hurt lists at +0x10, +0x20, +0x30, attack list at +0x40, body list at +0x60.
  PutWords(kDefenderTable, {0x00100020u, 0x00300040u, 0x00600000u});
  PutBytes(kDefenderFrame + hits::kFrameHurt0, {3, 0xFF, 0});
  PutU8(kDefenderFrame + hits::kFrameBody, 2);
  const struct {
    uint32_t routine;
    bool found;
    uint32_t record;
  } cases[] = {{addr::Obj_LookupHurtBox0, true, kDefenderTable + 0x10 + 12},
               {addr::Obj_LookupHurtBox1, true, kDefenderTable + 0x20 - 4},  // a negative index reaches back
               {addr::Obj_LookupHurtBox2, false},
               {addr::Obj_LookupBodyBox, true, kDefenderTable + 0x60 + 8}};
  for (const auto& c : cases) {
    arc().SetA(4, 0xDEAD0000u);
    // The dirty upper bits show that a successful lookup sets the whole of D0 to 1, not just its
    // low byte.
    arc().SetDL(0, 0xABCD1200u);
    const auto before = Snapshot();
    CallGuest(c.routine);
    EXPECT_EQ(arc().FR(), c.found ? 1 : 0) << std::hex << c.routine;
    EXPECT_EQ(arc().A(4), c.found ? c.record : 0xDEAD0000u) << std::hex << c.routine;
    if (c.found) EXPECT_EQ(arc().DL(0), 1u);
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({{0x83CD52A0u, 21 * 4}})), "");
  }
  // The attack box: 16-byte records from the attack list.
  PutWords(kAttackerTable, {0, 0x00000050u});
  PutU8(kAttackerFrame + hits::kFrameAttack, 2);
  CallGuest(addr::Obj_LookupAttackBox);
  EXPECT_EQ(arc().FR(), 1);
  EXPECT_EQ(arc().A(3), kAttackerTable + 0x50 + 32);
  PutU8(kAttackerFrame + hits::kFrameAttack, 0);
  CallGuest(addr::Obj_LookupAttackBox);
  EXPECT_EQ(arc().FR(), 0);
  // After a failed attack lookup A3 points at the frame, not at a box, so the caller has to test
  // the flag before using it.
  EXPECT_EQ(arc().A(3), kAttackerFrame);
}

// The shift rounds towards minus infinity, not towards zero: -5 and 4 give -1, and -7 and -8 give
// -8.
TEST_F(HitBoxesTest, ContactPointIsTheMidpointRoundedDown) {
  const struct {
    int16_t a, d, contact;
  } cases[] = {{10, 3, 6}, {3, 10, 6}, {-5, 4, -1}, {0, 0, 0}, {-7, -8, -8}};
  for (const auto& c : cases) {
    PutU16(hits::kAttackerX, uint16_t(c.a));
    PutU16(hits::kDefenderX, uint16_t(c.d));
    // The y centres get the same two values swapped, so each case runs both orders, and the result
    // must not depend on which one is the attacker's.
    PutU16(hits::kAttackerY, uint16_t(c.d));
    PutU16(hits::kDefenderY, uint16_t(c.a));
    CallGuest(addr::Hit_ComputeContactPoint);
    EXPECT_EQ(int16_t(U16(hits::kContactX)), c.contact) << c.a << "," << c.d;
    EXPECT_EQ(int16_t(U16(hits::kContactY)), int16_t(((c.d - c.a) >> 1) + c.a)) << c.a << "," << c.d;
    // The y of the contact point is also left in D0.
    EXPECT_EQ(arc().DW(0), U16(hits::kContactY));
  }
}

// The part is twice the list number. With two candidates a tie goes to the lower list. With all
// three, a tie between the first two goes to the second, and the third has to be strictly deeper
// than the winner: 5, 5, 5 gives part 2 and 6, 5, 7 gives part 4. The single choosers ignore the
// depths.
TEST_F(HitBoxesTest, StruckPartChoosers) {
  const struct {
    uint32_t entry;
    uint16_t depth0, depth1, depth2;
    uint8_t part;
  } cases[] = {
      {addr::StruckPart_ChooseA, 1, 9, 9, 0},   {addr::StruckPart_ChooseB, 9, 1, 9, 2},
      {addr::StruckPart_ChooseC, 9, 9, 1, 4},   {addr::StruckPart_ChooseAB, 5, 5, 0, 0},
      {addr::StruckPart_ChooseAB, 5, 6, 0, 2},  {addr::StruckPart_ChooseAB, 6, 5, 0, 0},
      {addr::StruckPart_ChooseAC, 5, 0, 5, 0},  {addr::StruckPart_ChooseAC, 5, 0, 6, 4},
      {addr::StruckPart_ChooseBC, 0, 5, 5, 2},  {addr::StruckPart_ChooseBC, 0, 5, 6, 4},
      {addr::StruckPart_ChooseABC, 5, 5, 3, 2}, {addr::StruckPart_ChooseABC, 5, 5, 6, 4},
      {addr::StruckPart_ChooseABC, 6, 5, 6, 0}, {addr::StruckPart_ChooseABC, 6, 5, 7, 4},
      {addr::StruckPart_ChooseABC, 5, 5, 5, 2}, {addr::StruckPart_ChooseAB, 0x8000, 1, 0, 0},  // unsigned depths
  };
  for (const auto& c : cases) {
    PutU16(hits::kSavedDepth[0], c.depth0);
    PutU16(hits::kSavedDepth[1], c.depth1);
    PutU16(hits::kSavedDepth[2], c.depth2);
    // Each list has a different centre, so the copy in kDefenderCentre shows which one was chosen:
    // part 4 must bring 0x30000000.
    for (uint32_t list = 0; list < 3; ++list) PutU32(hits::kSavedCentre[list], 0x10000000u * (list + 1));
    PutU32(hits::kDefenderCentre, 0);
    const auto before = Snapshot();
    CallGuest(c.entry);
    EXPECT_EQ(U8(hits::kStruckPart), c.part) << std::hex << c.entry << std::dec << " " << c.depth0 << "," << c.depth1 << "," << c.depth2;
    EXPECT_EQ(U32(hits::kDefenderCentre), 0x10000000u * (c.part / 2 + 1u));
    EXPECT_EQ(DescribeChanges(before.ChangesOutside({{hits::kStruckPart, 1}, {hits::kDefenderCentre, 4}})), "");
  }
}

class HurtBoxesTest : public HitBoxesTest {
 protected:
  void SetUp() override {
    HitBoxesTest::SetUp();
    // The chooser table in the game data: entry n serves mask n.
    const uint32_t entries[8] = {0, addr::StruckPart_ChooseA, addr::StruckPart_ChooseB, addr::StruckPart_ChooseAB,
                                 addr::StruckPart_ChooseC, addr::StruckPart_ChooseAC, addr::StruckPart_ChooseBC,
                                 addr::StruckPart_ChooseABC};
    for (uint32_t i = 0; i < 8; ++i) PutU32(hits::kChooserTable + 4 * i, entries[i]);
    // The miss path leaves through this routine, so the stub has to give the cleared result that
    // the caller tests.
    Stub(addr::Arcade_ClearD0, [](vela::PPCContext&, uint8_t* b) {
      guest::Arc a(b);
      a.SetDL(0, 0);
      a.SetFR(0);
    });
    // Defender hurt lists 0, 1, 2 at +0x10, +0x20, +0x30; record 1 of each.
    PutWords(kDefenderTable, {0x00100020u, 0x00300000u});
    // Attack: a 10 x 10 half-size box on the attacker's position.
    PutBytes(kAttackerBox, {0, 0, 10, 10, 0, 0x01});
    arc().SetA(3, kAttackerBox);
    Place(kAttacker, 100, 100, false);
    Place(kDefender, 100, 100, false);
  }
  void PutHurt(int list, Box b) {
    // Index 1 is used because 0 means no box. The record therefore lies four bytes into its list.
    PutU8(kDefenderFrame + hits::kFrameHurt0 + uint32_t(list), 1);
    PutBox(kDefenderTable + 0x10 * uint32_t(list + 1) + 4, b);
  }
};

// The saved depth is the vertical one, without its sign. The first box is centred at y 110, so -10
// + 15 leaves 5, and the second at 112 leaves 3; the deeper first box wins.
TEST_F(HurtBoxesTest, StrikesTheDeepestHurtBox) {
  // Depths: dy = attacker y - defender centre y, half sum 10 + h.
  PutHurt(0, {0, 10, 5, 5});    // dy -10 against a half sum of 15: depth 5
  PutHurt(1, {3, 12, 5, 5});    // dy -12: depth 3
  PutHurt(2, {0, -40, 5, 5});   // no overlap
  const auto before = Snapshot();
  CallGuest(addr::Hit_TestHurtBoxes);
  EXPECT_EQ(arc().DL(0), 1u);
  EXPECT_EQ(arc().FR(), 1);
  // Lists 0 and 1 set bits 0 and 1. The third box is centred at y 60, 40 away against a half sum
  // of 15, and adds no bit.
  EXPECT_EQ(U16(hits::kStruckMask), 3u);
  EXPECT_EQ(U16(hits::kSavedDepth[0]), 5u);
  EXPECT_EQ(U16(hits::kSavedDepth[1]), 3u);
  EXPECT_EQ(U8(hits::kStruckPart), 0u);
  // A saved centre packs y in the upper half and x in the lower half.
  EXPECT_EQ(U32(hits::kSavedCentre[0]), (110u << 16) | 100u);
  EXPECT_EQ(U32(hits::kSavedCentre[1]), (112u << 16) | 103u);
  EXPECT_EQ(U32(hits::kDefenderCentre), U32(hits::kSavedCentre[0]));  // the chosen box, not the last tested
  EXPECT_TRUE(CallsTo(addr::Arcade_ClearD0).empty());
  EXPECT_EQ(DescribeChanges(before.ChangesOutside({{0x83C13280u, 0x40},
                                                   {0x83CD52A0u, 21 * 4},
                                                   {kStackTop - kStackSize, kStackSize}})),
            "");
}

// Concentric boxes have the whole half sum as their depth, so the larger third box gives 16
// against 15 and 15 and is chosen as part 4.
TEST_F(HurtBoxesTest, AllThreeStruck) {
  PutHurt(0, {0, 0, 5, 5});   // depth 15
  PutHurt(1, {0, 0, 5, 5});   // depth 15
  PutHurt(2, {0, 0, 6, 6});   // depth 16
  CallGuest(addr::Hit_TestHurtBoxes);
  EXPECT_EQ(U16(hits::kStruckMask), 7u);
  EXPECT_EQ(U8(hits::kStruckPart), 4u);
}

TEST_F(HurtBoxesTest, FrameWithoutHurtBoxesIsNeverStruck) {
  PutHurt(0, {0, 0, 5, 5});
  // The record itself would overlap the attack box; the zero index in the frame is what keeps it
  // from being tested.
  PutU8(kDefenderFrame + hits::kFrameHurt0, 0);
  PutU8(hits::kStruckPart, 0x77);
  CallGuest(addr::Hit_TestHurtBoxes);
  EXPECT_EQ(arc().FR(), 0);
  EXPECT_EQ(arc().DL(0), 0u);
  EXPECT_EQ(U16(hits::kStruckMask), 0u);
  // A miss leaves the struck part of an earlier hit in place, so the part means something only
  // when the flag reports a hit.
  EXPECT_EQ(U8(hits::kStruckPart), 0x77u);
  EXPECT_EQ(CallsTo(addr::Arcade_ClearD0).size(), 1u);
}

}  // namespace
