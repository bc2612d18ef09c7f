// The scripted actor pair on a synthetic work RAM: the set-up of each variant (owner, opponent, side words,
// walking direction, animations), the variant dispatch, the frozen fight step, the partner's hit reaction and
// the end through list 6D8.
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

// Objects refer to each other through 16-bit links that act as offsets into work RAM, so 0x0700 in
// a link word stands for kPlayer and 0x0B00 for kOpponent.
constexpr uint32_t kPlayer = kWorkRam + 0x700, kOpponent = kWorkRam + 0xB00, kPrimary = kWorkRam + 0x5E60;
constexpr uint32_t kBoxTablesPtr = 0x83B3D744u, kBoxTables = 0x83BC0000u;
// The reaction table's three longwords end exactly where the step table begins (0x83A34760 + 12 =
// 0x83A3476C), so a fourth reaction entry written here would overwrite the first step.
constexpr uint32_t kVariantTable = 0x83A34798u, kStepTable = 0x83A3476Cu, kReactionTable = 0x83A34760u;
constexpr uint32_t kHandler = 0x82F30000u;

class StageScriptedActorsTest : public pugil::testing::objects_stage::StageObjectTest {
 protected:
  void SetUp() override {
    StageObjectTest::SetUp();
    StubAll({addr::PlayerInA0_SetAnimation92, addr::Player_SetAnimationAlt, addr::CurObj_CullAndDispatch,
             addr::ObjType99_HitCheck, addr::Obj_ClearRefsInSlots2C4, addr::Obj_FreeToList6D8});
    // Eight stubs, 4 bytes apart, are shared out so that a logged address names both table and
    // entry: +0 and +4 are variants, +8 to +16 reactions, +20 to +28 steps.
    for (uint32_t i = 0; i < 8; ++i) Stub(kHandler + 4 * i);
    PutWords(kVariantTable, {kHandler, kHandler + 4});
    PutWords(kReactionTable, {kHandler + 8, kHandler + 12, kHandler + 16});
    PutU32(kBoxTablesPtr, kBoxTables);
    // Only the entry at byte 64 is filled, so finding 0x83BC1000 at object +0x34 proves that this
    // entry was read through the pointer.
    PutU32(kBoxTables + 64, 0x83BC1000u);
    // This link and the next form the chain the partner needs: its own +0x28 leads to the primary,
    // the primary's +0x28 to the player, and the player's +0x39E to the opponent.
    PutU16(kPlayer + 0x39E, 0x0B00);
    PutU16(kPrimary + 0x28, 0x0700);
  }
};

TEST_F(StageScriptedActorsTest, ThePrimaryStartsAtItsOwnerAndWalksTowardsTheOpponent) {
  // Velocities are signed 16-bit values: 0x0300 is +768 and 0xFD00 is -768. Starting at 100 with
  // the opponent at 200 gives facing 1 and +768; equal positions count as not being to the left,
  // hence facing 0 and -768. The side word depends on the side byte alone, 0 giving 1 and 1 giving
  // 16.
  const struct {
    uint16_t x, opponent_x;
    uint8_t side;
    uint8_t facing;
    uint16_t velocity, side_word;
  } cases[] = {
      {100, 200, 0, 1, 0x0300, 1},
      {300, 200, 1, 0, 0xFD00, 16},
      {200, 200, 0, 0, 0xFD00, 1},  // exactly at the opponent's x
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    PutBytes(kObject, std::vector<uint8_t>(0xC0, 0));
    SetObj8(0x00, 1);
    SetObj8(0x20, 0x99);
    SetObj16(0x28, 0x0700);
    // A nonzero value goes in beforehand so that the zero expected after the call shows a real
    // write.
    SetObj8(0x47, 9);
    PutU16(kPlayer + 0x08, c.x);
    PutU16(kPlayer + 0x0C, 0x28);
    PutU8(kPlayer + 0x381, c.side);
    PutU16(kOpponent + 0x08, c.opponent_x);
    // Taken after all inputs are in place, so the test's own writes do not count as changes made
    // by the call.
    const auto before = Snapshot();
    Call(addr::ObjType99_Init);
    // The variant routine and the display run within the set-up call itself, after both animations
    // have been started.
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::PlayerInA0_SetAnimation92, addr::Player_SetAnimationAlt, kHandler,
                                               addr::CurObj_CullAndDispatch}));
    EXPECT_EQ(CallsTo(addr::PlayerInA0_SetAnimation92)[0].a[0], kPlayer);
    const auto animation = CallsTo(addr::Player_SetAnimationAlt)[0];
    EXPECT_EQ(uint8_t(animation.d[6]), 16);
    EXPECT_EQ(animation.d[1] & 0xFFFF, 0u);
    EXPECT_EQ(Obj8(0x02), 2);
    EXPECT_EQ(Obj8(0x47), 0);
    EXPECT_EQ(Obj8(0x10), 0);
    EXPECT_EQ(Obj8(0x13), 1);
    EXPECT_EQ(Obj16(0x16), c.side_word);
    EXPECT_EQ(U32(kObject + 0x34), 0x83BC1000u);
    EXPECT_EQ(Obj16(0x08), c.x);
    EXPECT_EQ(Obj16(0x0C), 0x28);
    EXPECT_EQ(Obj8(0x12), c.facing);
    EXPECT_EQ(Obj16(0x3C), c.velocity);
    EXPECT_EQ(Obj16(0x3E), 0);
    // The player and opponent records lie outside the allowed ranges, so the set-up may read them
    // but must leave them unchanged.
    ExpectOnlyWrote(before, {kOwnObject, kRegisters});
  }
}

TEST_F(StageScriptedActorsTest, ThePartnerTakesTheOpponentsSideAndHidesIt) {
  for (uint8_t side : {0, 1}) {
    SCOPED_TRACE(int(side));
    PutBytes(kObject, std::vector<uint8_t>(0xC0, 0));
    SetObj8(0x21, 1);
    // The partner's link names the primary rather than a player, which is why the opponent has to
    // be reached in several hops.
    SetObj16(0x28, uint16_t(kPrimary));
    PutU8(kOpponent + 0x381, side);
    PutU8(kOpponent + 0x01, 1);
    const auto before = Snapshot();
    Call(addr::ObjType99_Init);
    EXPECT_EQ(Called(),
              (std::vector<uint32_t>{addr::Player_SetAnimationAlt, kHandler + 4, addr::CurObj_CullAndDispatch}));
    const auto animation = CallsTo(addr::Player_SetAnimationAlt)[0];
    EXPECT_EQ(animation.d[1] & 0xFFFF, 26u);
    EXPECT_EQ(animation.d[0] & 0xFFFF, 0u);
    EXPECT_EQ(U8(kOpponent + 0x01), 0);
    EXPECT_EQ(Obj8(0x10), 6);
    EXPECT_EQ(Obj16(0x16), side ? 16 : 1);
    EXPECT_EQ(U32(kObject + 0x34), 0x83BC1000u);
    // One extra byte is allowed here, the opponent's +0x01, which the call clears from the 1
    // stored above.
    ExpectOnlyWrote(before, {kOwnObject, kRegisters, {kOpponent + 0x01, 1}});
  }
}

TEST_F(StageScriptedActorsTest, AFrozenPrimaryNeitherStepsNorHits) {
  // The step byte advances in twos, so step 2 picks the second entry, kHandler + 24, and step 14
  // would be an eighth entry in a table of seven.
  PutWords(kStepTable, {kHandler + 20, kHandler + 24, kHandler + 28, 0, 0, 0, 0});
  // The stop byte counts down by one per call, and the call that takes it from 1 to 0 is still
  // frozen. An out-of-range step skips the handler but still reaches the hit check.
  const struct {
    uint8_t stop, step;
    std::vector<uint32_t> called;
    uint8_t stop_after;
  } cases[] = {{2, 0, {}, 1},
               {1, 0, {}, 0},
               {0, 2, {kHandler + 24, addr::ObjType99_HitCheck}, 0},
               {0, 14, {addr::ObjType99_HitCheck}, 0}};  // past the seven entries
  for (const auto& c : cases) {
    SetObj8(0x47, c.stop);
    SetObj8(0x04, c.step);
    arc().SetDL(0, 0);
    Call(addr::ObjType99_DispatchStep);
    EXPECT_EQ(Called(), c.called) << int(c.stop) << " " << int(c.step);
    EXPECT_EQ(Obj8(0x47), c.stop_after);
  }
}

TEST_F(StageScriptedActorsTest, AHitOnThePartnerStartsItsReaction) {
  // The routine is picked by the sub value held before the call: sub 4 with a hit still runs the
  // third entry, kHandler + 16, and leaves sub at 2, so the second entry gets its turn on the next
  // call. The hit flag is consumed each time.
  const struct {
    uint8_t sub, hit;
    uint32_t called;
    uint8_t sub_after;
  } cases[] = {{0, 0, kHandler + 8, 0}, {0, 1, kHandler + 8, 2}, {4, 1, kHandler + 16, 2}};
  for (const auto& c : cases) {
    SetObj8(0x03, c.sub);
    SetObj8(0x24, c.hit);
    arc().SetDL(0, 0);
    Call(addr::ObjType99_DispatchSubWithHit);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{c.called}));
    EXPECT_EQ(Obj8(0x03), c.sub_after);
    EXPECT_EQ(Obj8(0x24), 0);
  }
}

TEST_F(StageScriptedActorsTest, OnlyThePrimaryClearsItsOwnersReferences) {
  // References have to be cleared before the object is freed, so the order in the first list
  // matters.
  const struct {
    uint8_t variant;
    std::vector<uint32_t> called;
  } cases[] = {{0, {addr::Obj_ClearRefsInSlots2C4, addr::Obj_FreeToList6D8}}, {1, {addr::Obj_FreeToList6D8}}};
  for (const auto& c : cases) {
    SetObj8(0x21, c.variant);
    SetObj16(0x28, 0x0700);
    SetObj8(0x01, 1);
    Call(addr::ObjType99_FreeThunk);
    EXPECT_EQ(Called(), c.called);
    EXPECT_EQ(Obj8(0x01), 0);
    if (c.variant == 0) EXPECT_EQ(CallsTo(addr::Obj_ClearRefsInSlots2C4)[0].a[0], kPlayer);
  }
}

}  // namespace
