// An airborne stack block on a synthetic work RAM with its stack: the overlap box and its corrections, the
// collisions while falling, the support test and search, the flight step with hits and landings, the clamp,
// and bouncing, hopping and settling with the landing sound.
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

// The group record keeps six 16-bit block links from +0x98 on; the tested block finds its
// neighbours through them.
constexpr uint32_t kGroup = kWorkRam + 0x2600;
constexpr uint32_t kSelfNumber = 2;
// Slots follow each other at 0xC0 bytes, so block 1 sits at work RAM offset 0x1900 + 0xC0 =
// 0x19C0.
uint32_t Other(uint32_t k) { return kWorkRam + 0x1900 + 0xC0 * k; }

class StageStackBlockFlightTest : public pugil::testing::objects_stage::StageObjectTest {
 protected:
  void SetUp() override {
    StageObjectTest::SetUp();
    StubAll({addr::CurObj_AccelerateAndMove, addr::CurObj_CullAndDispatch, addr::SaveArcadeRegisters,
             addr::RestoreArcadeRegisters, addr::SoundCmd_RequestFromRegisters, addr::StackBlock_SetAttribute,
             addr::StackBlock_MovePartner});
    // The result goes into D0 and into the flag result, as a caller may branch on either. Negative
    // means broken for good, positive means cracked, and 0 means no hit.
    Stub(addr::StackBlock_CheckHit, [this](vela::PPCContext&, uint8_t*) {
      arc().SetDL(0, uint32_t(hit_));
      arc().SetFR(hit_);
    });
    Stub(addr::CurObj_CheckLanding, [this](vela::PPCContext&, uint8_t*) { arc().SetDL(0, landed_); });
    // This one answers in r3 instead of an emulated register. The cast through int64_t extends the
    // sign, so a pan of -31 stays negative.
    Stub(addr::SoundCmd_ObjectPan, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = uint64_t(int64_t(pan_)); });
    SetObj16(0x28, uint16_t(kGroup));
    SetObj8(0x00, 1);
    SetObj8(0x21, kSelfNumber);
    for (uint32_t k = 0; k < 6; ++k) {
      // The tested block occupies entry 2 of its own list and has to be passed over. The other
      // five start with a zero first byte, which keeps them out of play until PutOther makes them
      // live.
      PutU16(kGroup + 0x98 + 2 * k, k == kSelfNumber ? uint16_t(kObject) : uint16_t(Other(k)));
      if (k != kSelfNumber) PutU8(Other(k), 0);
    }
    // The ground height: a block that reaches the ground is expected to end with y at 40.
    PutU16(kWorkRam + 0x48E, 40);
  }
  // Condition 0 is a resting block, 2 an airborne one and 4 a removed one; the support and
  // collision tests depend on these values.
  void PutOther(uint32_t k, uint16_t x, uint16_t y, uint8_t condition = 0) {
    PutU8(Other(k), 1);
    PutU16(Other(k) + 0x08, x);
    PutU16(Other(k) + 0x0C, y);
    PutU8(Other(k) + 0x03, condition);
  }
  int32_t hit_ = 0;
  uint32_t landed_ = 0;
  int32_t pan_ = 0;
};

TEST_F(StageStackBlockFlightTest, TheOverlapBoxAndItsCorrections) {
  // The box is half open: it overlaps for dx from -58 up to 57 and dy from -72 up to 71. A
  // vertical distance of 36 or more, half the height of 72, is resolved up or down, a smaller one
  // sideways. Contacts are 1 for a block on the left, 2 on the right, 4 above and 8 below. With dx
  // 10 and dy -35, x becomes 210 - 58 = 152 while y stays.
  const struct {
    const char* what;
    int dx, dy;  // the other block minus this one
    uint8_t other_condition;
    uint16_t contact;
    int x_after, y_after;  // relative to the other block, when corrected
    bool reversed;
  } cases[] = {
      {"58 to the right: clear", 58, 0, 0, 0, 0, 0, false},
      {"58 to the left: overlapping", -58, 0, 0, 1, 58, 0, true},
      {"72 above: clear", 0, 72, 0, 0, 0, 0, false},
      {"72 below: landed on it", 0, -72, 0, 8, 0, 72, false},
      {"coming down, |dy| 36", 10, -36, 0, 8, -10, 72, false},
      {"coming down, |dy| 35: sideways", 10, -35, 0, 2, -58, 35, true},
      {"same x, level: the other counts as right", 0, 0, 0, 2, -58, 0, true},
      {"hit from below", -5, 40, 0, 4, 5, -72, false},
      {"an airborne block is corrected quietly", 0, -50, 2, 0, 0, 72, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetObj16(0x08, 200);
    SetObj16(0x0C, 150);
    SetObj16(0x3C, 0x0080);
    PutOther(0, uint16_t(200 + c.dx), uint16_t(150 + c.dy), c.other_condition);
    arc().SetA(4, Other(0));
    const auto before = Snapshot();
    Call(addr::StackBlock_TestOverlap);
    EXPECT_EQ(arc().DW(0), c.contact);
    // An airborne neighbour reports contact 0 although the position was corrected, so its
    // condition has to be consulted as well.
    const bool overlapping = c.contact != 0 || c.other_condition != 0;
    if (overlapping) {
      // Positions are compared relative to the other block; the 16-bit cast turns a wrapped
      // difference back into a negative one.
      EXPECT_EQ(int16_t(Obj16(0x08) - (200 + c.dx)), c.x_after);
      EXPECT_EQ(int16_t(Obj16(0x0C) - (150 + c.dy)), c.y_after);
    } else {
      EXPECT_EQ(Obj16(0x08), 200);
      EXPECT_EQ(Obj16(0x0C), 150);
      EXPECT_EQ(arc().DL(1), 0u);
    }
    // Only a sideways correction negates the x velocity, 0x0080 becoming 0xFF80 (+128 to -128); a
    // vertical one leaves it alone.
    EXPECT_EQ(Obj16(0x3C), c.reversed ? 0xFF80 : 0x0080);
    ExpectOnlyWrote(before, {kOwnObject, kRegisters});
  }
}

TEST_F(StageStackBlockFlightTest, OnlyAFallingBlockCollidesAndOnlyWithLiveOthers) {
  SetObj16(0x08, 200);
  SetObj16(0x0C, 150);
  PutOther(0, 200, 150 - 72);       // under it: came down
  PutOther(1, 200 - 40, 150 - 10);  // to its left
  PutOther(3, 200, 150 - 72, 4);    // removed: skipped
  // Velocity is signed with up as positive, so 0xFF00 is -256, a fall. The contacts of several
  // blocks are combined: 8 from block 0 and 1 from block 1 give 9, while block 3 adds nothing.
  const struct { uint16_t vy, contacts; } cases[] = {{0x0000, 0}, {0x0100, 0}, {0xFF00, 8 | 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.vy);
    // The corrections move the block, so its position has to be restored before each case.
    SetObj16(0x08, 200);
    SetObj16(0x0C, 150);
    SetObj16(0x3E, c.vy);
    // Starting from all ones shows that the full 32 bits of D3 are reset, not merely its low word.
    arc().SetDL(3, 0xFFFFFFFFu);
    Call(addr::StackBlock_CollideWithBlocks);
    EXPECT_EQ(arc().DL(3), uint32_t(c.contacts));
  }
}

TEST_F(StageStackBlockFlightTest, TheSupportTestGivesTheHalvesALowerBlockCarries) {
  // Support needs a height difference of exactly 72; 71 already fails. Bit value 2 stands for the
  // right half and is given for dx from -28 to 57, bit value 1 for the left half and dx from -58
  // to 28. Where the ranges meet, from -28 to 28, one block carries both and the result is 3.
  const struct {
    int dx, dy;
    uint16_t bits;
    uint32_t rests;
  } cases[] = {
      {0, -72, 3, 1},  {28, -72, 3, 1}, {29, -72, 2, 1},  {-28, -72, 3, 1}, {-29, -72, 1, 1},
      {57, -72, 2, 1}, {58, -72, 0, 0}, {-58, -72, 1, 1}, {0, -71, 0, 0},   {0, 72, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.dx << " " << c.dy);
    SetObj16(0x08, 200);
    SetObj16(0x0C, 150);
    PutOther(0, uint16_t(200 + c.dx), uint16_t(150 + c.dy));
    arc().SetA(4, Other(0));
    Call(addr::StackBlock_TestRestingOn);
    EXPECT_EQ(arc().DW(0), c.bits);
    EXPECT_EQ(arc().DL(1), c.rests);
  }
}

// The search walks from block 5 down to block 0 and stores the right support at +0x90 and the left
// at +0x92. Having found both halves on separate blocks does not end it, which is why block 0 can
// still replace block 5; a single block that carries both halves does end it.
TEST_F(StageStackBlockFlightTest, TheSupportSearchKeepsTheLastFindsAndStopsAtBoth) {
  SetObj16(0x08, 200);
  SetObj16(0x0C, 150);
  PutU32(kObject + 0x90, 0x12345678u);
  PutOther(5, 200 + 40, 150 - 72);     // the right half, found first (block 5)
  PutOther(4, 200 - 40, 150 - 72);     // left half
  // At dx 10 this block would carry both halves and take over both links, so the expected result
  // also proves that it was skipped.
  PutOther(1, 200 + 10, 150 - 72, 2);  // airborne: skipped
  PutOther(0, 200 + 45, 150 - 72);     // right half again: the later find wins
  Call(addr::StackBlock_FindSupport);
  EXPECT_EQ(Obj16(0x90), uint16_t(Other(0)));
  EXPECT_EQ(Obj16(0x92), uint16_t(Other(4)));
  EXPECT_EQ(arc().DW(3), 3);

  PutOther(3, 200, 150 - 72);  // both halves: the search stops before blocks 1 and 0
  Call(addr::StackBlock_FindSupport);
  EXPECT_EQ(Obj16(0x90), uint16_t(Other(3)));
  EXPECT_EQ(Obj16(0x92), uint16_t(Other(3)));
}

TEST_F(StageStackBlockFlightTest, AFlightStepMovesCollidesAndLands) {
  // A block broken for good gets condition 4 and is not displayed. A crack replaces both
  // velocities, with -128 across and +0x0400 up. Landing on a block leads to sub 2, reaching the
  // ground to sub 4, and both leave the velocities for the landing routine to judge.
  const struct {
    const char* what;
    int32_t hit;
    uint16_t vy;  // before the step; the move is a stub
    uint32_t landed;
    bool block_under;
    uint8_t condition, sub;
    uint16_t vx_after, vy_after, y_after;
    size_t displayed;
  } cases[] = {
      {"broken on the last image", -1, 0xFF00, 0, false, 4, 0, 0x1234, 0xFF00, 150, 0},
      {"flying", 0, 0xFF00, 0, false, 2, 0, 0x1234, 0xFF00, 150, 1},
      {"knocked by a crack", 1, 0xFF00, 0, false, 2, 0, 0xFF80, 0x0400, 150, 1},
      {"came down on a block", 0, 0xFF00, 0, true, 2, 2, 0x1234, 0xFF00, 150 + 8, 1},  // set on top
      {"reached the ground", 0, 0xFF00, 1, false, 2, 4, 0x1234, 0xFF00, 40, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetObj8(0x03, 2);
    SetObj8(0x04, 0);
    SetObj8(0x84, 0);
    SetObj8(0x54, 0);
    SetObj16(0x08, 200);
    SetObj16(0x0C, 150);
    SetObj16(0x3C, 0x1234);
    SetObj16(0x3E, c.vy);
    PutU8(Other(0), 0);
    // The lower block is at y 86, so the distance is 64 and the correction is vertical: 86 + 72 =
    // 158, which is the 150 + 8 expected.
    if (c.block_under) PutOther(0, 200, 150 - 72 + 8);  // 8 units into it
    hit_ = c.hit;
    landed_ = c.landed;
    Call(addr::StackBlock_Fly);
    EXPECT_EQ(Obj8(0x84), 1);
    EXPECT_EQ(Obj8(0x03), c.condition);
    EXPECT_EQ(Obj8(0x04), c.sub);
    EXPECT_EQ(Obj16(0x3C), c.vx_after);
    EXPECT_EQ(Obj16(0x3E), c.vy_after);
    EXPECT_EQ(Obj16(0x0C), c.y_after);
    EXPECT_EQ(CallsTo(addr::CurObj_CullAndDispatch).size(), c.displayed);
    // A crack in flight also refills the bounce count to 5.
    if (c.hit > 0) EXPECT_EQ(Obj8(0x9A), 5);
  }
}

TEST_F(StageStackBlockFlightTest, TheClampHoldsXBetween29And355) {
  // The comparison is signed: 0xFFF0 is -16 and ends at 29, whereas an unsigned reading would send
  // it to 355.
  const struct {
    uint16_t x, after;
  } cases[] = {{0, 29}, {29, 29}, {30, 30}, {354, 354}, {355, 355}, {400, 355}, {0xFFF0, 29}};
  for (const auto& c : cases) {
    SetObj16(0x08, c.x);
    SetObj16(0x3C, 0x0080);
    Call(addr::StackBlock_ClampX);
    EXPECT_EQ(Obj16(0x08), c.after) << c.x;
    EXPECT_EQ(Obj16(0x3C), 0x0080);
  }
}

TEST_F(StageStackBlockFlightTest, LandingBouncesHopsOrSettles) {
  // The limit lies between 0xFB00 (-1280), which settles at once, and 0xFAFF (-1281), which
  // bounces up with 0x200 and uses up one bounce. A bounce also forgets the supports. When the
  // last bounce is spent, one supported half is enough to settle; with none, the count goes back
  // to 1 so that the block keeps hopping until something carries it.
  const struct {
    const char* what;
    uint16_t vy;
    uint8_t bounces;
    uint32_t supports;
    uint8_t condition, sub, bounces_after;
    uint16_t vy_after;
    uint32_t supports_after;
  } cases[] = {
      {"slow: settles", 0xFB00, 3, 0x19001900u, 0, 2, 3, 0, 0x19001900u},
      {"fast: bounces", 0xFAFF, 3, 0x19001900u, 2, 0, 2, 0x200, 0},
      {"last bounce with support: settles", 0xF000, 1, 0x00001900u, 0, 2, 0, 0, 0x00001900u},
      {"last bounce without support: hops on", 0xF000, 1, 0, 2, 0, 1, 0x200, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetObj8(0x03, 2);
    SetObj8(0x04, 4);
    SetObj8(0x84, 1);
    SetObj16(0x3C, 0x0080);
    SetObj16(0x3E, c.vy);
    SetObj16(0x42, 0x30);
    SetObj8(0x9A, c.bounces);
    PutU32(kObject + 0x90, c.supports);
    const auto before = Snapshot();
    Call(addr::StackBlock_Land);
    EXPECT_EQ(Obj8(0x03), c.condition);
    EXPECT_EQ(Obj8(0x04), c.sub);
    EXPECT_EQ(Obj8(0x9A), c.bounces_after);
    EXPECT_EQ(Obj16(0x3E), c.vy_after);
    EXPECT_EQ(U32(kObject + 0x90), c.supports_after);
    const bool settled = c.condition == 0;
    // Settling has to clear all motion, the word at +0x42 included, or the resting block would
    // start to drift; a bounce keeps these values.
    EXPECT_EQ(Obj8(0x84), settled ? 0 : 1);
    EXPECT_EQ(Obj16(0x3C), settled ? 0 : 0x0080);
    EXPECT_EQ(Obj16(0x42), settled ? 0 : 0x30);
    EXPECT_EQ(CallsTo(addr::SoundCmd_RequestFromRegisters).size(), 1u);
    EXPECT_EQ(CallsTo(addr::CurObj_CullAndDispatch).size(), 1u);
    ExpectOnlyWrote(before, {kOwnObject, kRegisters});
  }
}

TEST_F(StageStackBlockFlightTest, ABlockOnAnotherHopsTowardsItsFreeSide) {
  // A half-carried block moves towards the side without support: a neighbour at +40 carries the
  // right half, so it hops left with 0xFF80 (-128). With both halves carried, the fall of -256 is
  // below the bounce limit and the block settles despite its 5 remaining bounces.
  const struct {
    const char* what;
    int right_dx, left_dx;  // 0 = no such block
    uint16_t vx;
    uint8_t condition;
  } cases[] = {
      {"no support: hops right", 0, 0, 0x80, 2},
      {"only the right half carried: hops left", 40, 0, 0xFF80, 2},
      {"only the left half carried: hops right", 0, -40, 0x80, 2},
      {"both halves: lands slowly and settles", 40, -40, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (uint32_t k : {0u, 1u}) PutU8(Other(k), 0);
    SetObj8(0x03, 2);
    SetObj8(0x04, 2);
    SetObj8(0x9A, 5);
    SetObj16(0x08, 200);
    SetObj16(0x0C, 150);
    // A value that differs from all the expected ones, so the check on the x velocity cannot pass
    // without a write.
    SetObj16(0x3C, 0x1111);
    SetObj16(0x3E, 0xFF00);
    if (c.right_dx) PutOther(0, uint16_t(200 + c.right_dx), 150 - 72);
    if (c.left_dx) PutOther(1, uint16_t(200 + c.left_dx), 150 - 72);
    Call(addr::StackBlock_LandOnBlock);
    EXPECT_EQ(Obj8(0x03), c.condition);
    EXPECT_EQ(Obj16(0x3C), c.vx);
  }
  // The supports from the last case are still in place, so this shows that touching the ground
  // takes precedence over resting on blocks.
  landed_ = 1;
  SetObj16(0x3E, 0xFF00);
  Call(addr::StackBlock_LandOnBlock);
  EXPECT_EQ(Obj16(0x0C), 40);  // on the ground instead
  EXPECT_EQ(Obj8(0x03), 0);
}

TEST_F(StageStackBlockFlightTest, NeighbouringSlotsTakeTurnsWithTheTwoLandingSounds) {
  // The lowest bit of D7 picks the sound: odd gives 298 and even 90. The pans fit (pan + 32) / 2,
  // rounded down, in the second byte of D2: 0 gives 16 or 0x1000, 31 gives 31 or 0x1F00, and -31
  // gives 0.
  const struct {
    uint32_t d7;
    int32_t pan;
    uint16_t sound;
    uint32_t d2;
  } cases[] = {{15, 0, 298, 0x1000}, {14, 0, 90, 0x1000}, {3, -31, 298, 0x0000}, {0, 31, 90, 0x1F00}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.d7);
    arc().SetDL(7, c.d7);
    pan_ = c.pan;
    Call(addr::StackBlock_Settle);
    const auto sound = CallsTo(addr::SoundCmd_RequestFromRegisters).at(0);
    EXPECT_EQ(sound.d[1] & 0xFFFF, c.sound);
    EXPECT_EQ(sound.d[2], c.d2);
  }
}

}  // namespace
