// The block group and the block debris on a synthetic work RAM: the reservation of ten objects of the second
// pool (all at once, paused by an empty list, kept inside the word list), the activation of six blocks, the
// push marks copied to the players, the link and release choreography, the finish flags, and the debris pair
// from its spawn to the end of its flight.
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <vector>

#include "tests/guest/objects/stage_fixture.h"

namespace {

namespace addr = guest::addr;
using pugil::testing::objects_stage::kObject;
using pugil::testing::objects_stage::kOwnObject;
using pugil::testing::objects_stage::kRegisters;
using pugil::testing::objects_stage::kWorkRam;

// Drives a group object that reserves ten slots, turns six of them into blocks and supervises
// them, then the debris that a broken block throws. The allocators are replaced by two queues that
// the tests fill, which lets a reservation run dry and resume. The group finds its members through
// a list of 16-bit offsets at 0x90, so the later stages need that list laid out first. Its byte
// 0x04 selects the choreography handler, and the real handlers run through the planted table,
// apart from the last entry. Debris objects are independent of the group: they keep two horizontal
// positions of their own and take turns showing them.
constexpr uint32_t kSecondPool = 0x1900, kSlot = 0xC0;
constexpr uint32_t kChoreographyTable = 0x83A34A68u;
constexpr uint32_t kBothFired = 0x82F30000u;  // what the choreography's last entry names
// The rise table holds two longs and ends exactly where the side table begins, so an offset of 8
// into the first reads the start of the second.
constexpr uint32_t kSideSpeeds = 0x83A34A98u, kRiseSpeeds = 0x83A34A90u;

uint16_t SlotOffset(uint32_t n) { return uint16_t(kSecondPool + kSlot * n); }
uint32_t SlotAddress(uint32_t n) { return kWorkRam + SlotOffset(n); }

class StageBlockGroupTest : public pugil::testing::objects_stage::StageObjectTest {
 protected:
  void SetUp() override {
    StageObjectTest::SetUp();
    StubAll({addr::CurObj_StartFrame, addr::CurObj_StepAnimation, addr::CurObj_CullAndDispatch, kBothFired});
    Stub(addr::Obj_AllocFromList5C6, [this](vela::PPCContext&, uint8_t*) { Take(second_list_); });
    Stub(addr::Obj_Alloc, [this](vela::PPCContext&, uint8_t*) { Take(main_list_); });
    // The state byte is the index doubled: 0 checks both release and link, 2 only the link, 4 only
    // the release, and 6 reaches the stub.
    PutWords(kChoreographyTable, {addr::BlockStack_StepReleaseAndLink, addr::BlockStack_StepLink,
                                  addr::BlockStack_StepRelease, kBothFired});
  }
  // Gives out offsets in queue order. An empty queue clears D0 and FR and leaves A4 as it was, so
  // a caller has to test the result before it uses the address.
  void Take(std::deque<uint16_t>& list) {
    if (list.empty()) {
      arc().SetDL(0, 0);
      arc().SetFR(0);
      return;
    }
    arc().SetA(4, kWorkRam + list.front());
    list.pop_front();
    arc().SetDL(0, 1);
    arc().SetFR(1);
  }
  void GiveSecond(uint32_t first, uint32_t count) {
    for (uint32_t n = first; n < first + count; ++n) second_list_.push_back(SlotOffset(n));
  }
  // Reads eleven words: ten offsets and the zero that ends a full list.
  std::vector<uint16_t> List() const {
    std::vector<uint16_t> out;
    for (uint32_t i = 0; i < 11; ++i) out.push_back(U16(kObject + 0x90 + 2 * i));
    return out;
  }
  // A group whose list names partners in slots 0..3 and blocks 0..5 in slots 4..9.
  void LayOutGroup() {
    for (uint32_t i = 0; i < 10; ++i) PutU16(kObject + 0x90 + 2 * i, SlotOffset(i));
  }
  uint32_t BlockAt(uint32_t k) const { return SlotAddress(4 + k); }
  std::deque<uint16_t> second_list_, main_list_;
};

// The word at 0x1A is the list's length in bytes including its closing zero: four objects give (4
// + 1) * 2 = 10, ten give 22, and an empty list 2. Step 2 means still waiting and step 4 complete.
TEST_F(StageBlockGroupTest, ReservationTakesTenObjectsOrWaitsForThem) {
  const struct {
    uint32_t free_first, free_later;
    uint8_t sub_first;
    uint16_t length_first;
    size_t left_over;
  } cases[] = {
      {10, 0, 4, 22, 0},
      {12, 0, 4, 22, 2},  // only ten are taken
      {4, 6, 2, 10, 0},   // the group waits with four until more are given back
      {0, 10, 2, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.free_first);
    PutBytes(kObject, std::vector<uint8_t>(0xC0, 0));
    second_list_.clear();
    GiveSecond(0, c.free_first);
    const auto before = Snapshot();
    Call(addr::BlockStack_StartReserve);
    EXPECT_EQ(Obj8(0x03), c.sub_first);
    EXPECT_EQ(Obj16(0x1A), c.length_first);
    if (c.free_later != 0) {
      GiveSecond(c.free_first, c.free_later);
      // The second call goes to the reserving routine and not to the start, so the four objects
      // already listed must be kept and the rest added to them.
      Call(addr::BlockStack_ReserveObjects);
      EXPECT_EQ(Obj8(0x03), 4);
      EXPECT_EQ(Obj16(0x1A), 22);
    }
    std::vector<uint16_t> expected;
    for (uint32_t n = 0; n < 10; ++n) expected.push_back(SlotOffset(n));
    expected.push_back(0);
    EXPECT_EQ(List(), expected);
    EXPECT_EQ(second_list_.size(), c.left_over);
    // The snapshot spans both calls. The reserved slots are not in the allowed ranges: reserving
    // only lists them and does not touch their contents.
    ExpectOnlyWrote(before, {kOwnObject, kRegisters});
  }
}

TEST_F(StageBlockGroupTest, TheInsertionScanStaysInsideTheWordList) {
  // A list out of order, with no terminating zero: the scan stops at its first word.
  SetObj8(0x03, 2);
  // A length of 6 claims two offsets and a closing zero, but the planted third word is 0x7FFF. The
  // new offset 0x1900 is smaller than all three, so the scan moves each up by one place and
  // reaches the front.
  SetObj16(0x1A, 6);
  // This word lies directly before the list. A scan that ran one place too far would read or shift
  // it, and the check below would see the change.
  SetObj16(0x8E, 0x7777);
  PutWords(kObject + 0x90, {0x70007FFFu, 0x7FFF0000u});
  GiveSecond(0, 1);
  Call(addr::BlockStack_ReserveObjects);
  EXPECT_EQ(List()[0], SlotOffset(0));
  EXPECT_EQ(List()[1], 0x7000);
  EXPECT_EQ(List()[3], 0x7FFF);
  EXPECT_EQ(Obj16(0x8E), 0x7777);
  EXPECT_EQ(Obj16(0x1A), 8);

  // A length that does not describe the list takes nothing.
  for (uint16_t length : {0, 1, 7, 22, 0x40, 0xFFFE}) {
    SCOPED_TRACE(length);
    // The lengths 1 and 7 are odd, 0 has no room for the closing zero, 22 is already a full list,
    // and the last two run past it.
    SetObj16(0x1A, length);
    GiveSecond(1, 1);
    const auto before = Snapshot();
    Call(addr::BlockStack_ReserveObjects);
    EXPECT_EQ(second_list_.size(), 1u);
    // The length has to be rejected before the allocation, since an object taken with no place in
    // the list would be lost.
    EXPECT_TRUE(CallsTo(addr::Obj_AllocFromList5C6).empty());
    ExpectOnlyWrote(before, {kRegisters});
    second_list_.clear();
  }
}

TEST_F(StageBlockGroupTest, ActivationTurnsTheLastSixIntoBlocksAndLeavesThePartners) {
  // Only the last six entries become blocks; the first four stay as partners. Byte 0x21 numbers
  // the blocks from 0 in list order, and the later tests address them by that number.
  LayOutGroup();
  SetObj8(0x03, 4);
  SetObj8(0x04, 6);
  const auto before = Snapshot();
  Call(addr::BlockStack_ActivateBlocks);
  EXPECT_EQ(Obj8(0x02), 2);
  EXPECT_EQ(Obj8(0x03), 0);
  EXPECT_EQ(Obj8(0x04), 0);
  // The group's count of blocks. The supervising step reads it and starts the finish once it is 0.
  EXPECT_EQ(Obj8(0xA6), 6);
  for (uint32_t k = 0; k < 6; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(U8(BlockAt(k)), 1);
    EXPECT_EQ(U8(BlockAt(k) + 0x20), 5);
    EXPECT_EQ(U8(BlockAt(k) + 0x21), k);
    EXPECT_EQ(U16(BlockAt(k) + 0x28), uint16_t(kObject));
  }
  EXPECT_EQ(arc().A(4), BlockAt(0));
  // The range covers slots 4 to 9, so a write to one of the four partners fails here.
  ExpectOnlyWrote(before, {kOwnObject, kRegisters, {BlockAt(0), 6 * kSlot}});
}

// The marks are taken from block 0 upwards and a later one replaces an earlier one: with 2 on
// block 1 and 1 on block 4, the first player ends with 1. A zero mark is skipped and does not
// erase anything. Byte 0xB0 serves the first player and 0xB2 the second.
TEST_F(StageBlockGroupTest, ThePlayersTakeTheLastBlocksPushMark) {
  const struct {
    std::vector<std::pair<uint32_t, uint8_t>> marks1, marks2;  // block, mark
    uint8_t player1, player2;
  } cases[] = {
      {{}, {}, 0x33, 0x44},  // no mark: the players keep theirs
      {{{2, 1}}, {}, 1, 0x44},
      {{{1, 2}, {4, 1}}, {{0, 2}}, 1, 2},
      {{{5, 2}}, {{3, 1}, {5, 2}}, 2, 2},
  };
  for (const auto& c : cases) {
    LayOutGroup();
    for (uint32_t k = 0; k < 6; ++k) {
      PutU8(BlockAt(k) + 0xB0, 0);
      PutU8(BlockAt(k) + 0xB2, 0);
    }
    for (const auto& [k, m] : c.marks1) PutU8(BlockAt(k) + 0xB0, m);
    for (const auto& [k, m] : c.marks2) PutU8(BlockAt(k) + 0xB2, m);
    PutU8(kWorkRam + 0x75B, 0x33);
    PutU8(kWorkRam + 0xB5B, 0x44);
    const auto before = Snapshot();
    Call(addr::BlockStack_CopyContactBytes);
    EXPECT_EQ(U8(kWorkRam + 0x75B), c.player1);
    EXPECT_EQ(U8(kWorkRam + 0xB5B), c.player2);
    EXPECT_EQ(CallsTo(addr::BlockStack_CopyBlockContact).size(), 0u);  // the real routine ran, not a stub
    ExpectOnlyWrote(before, {kRegisters, {kWorkRam + 0x75B, 1}, {kWorkRam + 0xB5B, 1}});
  }
}

// The state byte collects what has been done: a release adds 2, a link adds 4, and 6 means both.
// The link needs block 0 in routine 2 with a nonzero step. The release needs step 4 in block 3 or
// block 5.
TEST_F(StageBlockGroupTest, TheChoreographyLinksAndReleasesOnceEach) {
  const struct {
    uint8_t state;
    uint8_t block0_routine, block0_condition, block3_condition, block5_condition;
    uint8_t state_after;
    bool released, linked;
  } cases[] = {
      {0, 2, 0, 0, 0, 0, false, false}, {0, 2, 2, 0, 0, 4, false, true},
      {0, 0, 2, 0, 0, 0, false, false},                                   // block 0 not running yet
      {0, 2, 0, 4, 0, 2, true, false},  {0, 2, 0, 4, 4, 2, true, false},  // both broken: one request
      {0, 2, 4, 0, 4, 6, true, true},                                     // both fire in one step
      {2, 2, 2, 4, 0, 6, false, true},                                    // only the link check runs
      {4, 2, 2, 4, 0, 6, true, false},                                    // only the release check runs
      {6, 2, 2, 4, 4, 6, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.state) << " " << int(c.block0_condition) << int(c.block3_condition)
                                    << int(c.block5_condition));
    LayOutGroup();
    SetObj8(0x03, 0);
    SetObj8(0x04, c.state);
    // A nonzero block count keeps the supervising step from starting the finish, so the step byte
    // has to stay 0.
    SetObj8(0xA6, 3);
    PutU8(BlockAt(0) + 0x02, c.block0_routine);
    PutU8(BlockAt(0) + 0x03, c.block0_condition);
    PutU8(BlockAt(3) + 0x03, c.block3_condition);
    PutU8(BlockAt(5) + 0x03, c.block5_condition);
    PutU8(BlockAt(4) + 0x96, 0);
    PutU16(BlockAt(1) + 0x90, 0);
    PutU16(BlockAt(2) + 0x92, 0);
    // Leftover bits fill all of D0. A table index built on them without clearing the register
    // would pick a wrong handler.
    arc().SetDL(0, 0x12345678u);
    const auto before = Snapshot();
    Call(addr::BlockStack_Supervise);
    EXPECT_EQ(Obj8(0x04), c.state_after);
    EXPECT_EQ(Obj8(0x03), 0);
    EXPECT_EQ(U8(BlockAt(4) + 0x96), c.released ? 1 : 0);
    // The link makes block 1 point to block 3 and block 2 to block 5, as 16-bit offsets; the 4
    // skips the partners in the list.
    EXPECT_EQ(U16(BlockAt(1) + 0x90), c.linked ? SlotOffset(4 + 3) : 0);
    EXPECT_EQ(U16(BlockAt(2) + 0x92), c.linked ? SlotOffset(4 + 5) : 0);
    // The last entry is reached only when the step begins in state 6. Rows that arrive at 6 during
    // the step do not call it until the next one.
    EXPECT_EQ(CallsTo(kBothFired).size(), c.state == 6 ? 1u : 0u);
    ExpectOnlyWrote(before,
                    {kOwnObject, kRegisters, {BlockAt(4) + 0x96, 1}, {BlockAt(1) + 0x90, 2}, {BlockAt(2) + 0x92, 2}});
  }
}

TEST_F(StageBlockGroupTest, TheLastBlockGoneRaisesTheFinishFlagsOnTheNextStep) {
  LayOutGroup();
  SetObj8(0x04, 6);
  SetObj8(0xA6, 0);
  Call(addr::BlockStack_Supervise);
  EXPECT_EQ(Obj8(0x03), 2);
  // A count of 1 makes the very next step raise the flags.
  EXPECT_EQ(Obj8(0x1A), 1);
  EXPECT_EQ(CallsTo(kBothFired).size(), 1u);  // the choreography still runs in that step
  EXPECT_EQ(U8(kWorkRam + 0x598), 0);

  const struct {
    uint8_t count, after;
    bool flags;
  } cases[] = {{1, 0, true}, {2, 1, false}, {0, 0xFF, false}};
  // The flags go up exactly when the count falls to 0. A count that starts at 0 wraps to 0xFF and
  // raises nothing.
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.count));
    SetObj8(0x1A, c.count);
    PutU8(kWorkRam + 0x598, 0);
    PutU8(kWorkRam + 0x553, 0);
    const auto before = Snapshot();
    Call(addr::BlockStack_CountDownToFinish);
    EXPECT_EQ(Obj8(0x1A), c.after);
    EXPECT_EQ(U8(kWorkRam + 0x598), c.flags ? 1 : 0);
    EXPECT_EQ(U8(kWorkRam + 0x553), c.flags ? 1 : 0);
    // The register block is missing from the allowed ranges here, so the countdown may not change
    // a register at all.
    ExpectOnlyWrote(before, {kOwnObject, {kWorkRam + 0x598, 1}, {kWorkRam + 0x553, 1}});
  }
}

// Pieces appear only if the block has a partner link at 0x98 and that partner's byte 0x03 is set.
// The allocations are separate, so with one free object the first piece is still made and the
// second is dropped.
TEST_F(StageBlockGroupTest, ABreakingBlockThrowsTwoPiecesFromItsPartner) {
  constexpr uint32_t kPartner = kWorkRam + 0x1900, kPiece1 = kWorkRam + 0x2600, kPiece2 = kWorkRam + 0x26C0;
  const struct {
    uint16_t partner;
    uint8_t partner_condition;
    size_t free;
    int pieces;
  } cases[] = {
      {0x1900, 2, 2, 2}, {0x1900, 2, 1, 1}, {0x1900, 2, 0, 0}, {0x1900, 0, 2, 0}, {0, 2, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.partner << " " << int(c.partner_condition) << " " << c.free);
    SetObj16(0x98, c.partner);
    PutU8(kPartner + 0x03, c.partner_condition);
    // The positions are longs with the whole part in the upper word. Only 0x0123 and 0x089A are
    // copied to the pieces; the lower halves stay behind.
    PutU32(kPartner + 0x08, 0x01234567u);
    PutU32(kPartner + 0x0C, 0x089ABCDEu);
    for (uint32_t p : {kPiece1, kPiece2}) {
      PutBytes(p, std::vector<uint8_t>(0xC0, 0));
      PutU16(p + 0x0A, 0x5555);
    }
    main_list_.assign({uint16_t(kPiece1), uint16_t(kPiece2)});
    main_list_.resize(c.free);
    const auto before = Snapshot();
    Call(addr::SpawnObjectType75Pair);
    const uint32_t pieces[] = {kPiece1, kPiece2};
    for (int i = 0; i < 2; ++i) {
      const uint32_t p = pieces[i];
      const bool made = i < c.pieces;
      EXPECT_EQ(U8(p), made ? 1 : 0) << i;
      EXPECT_EQ(U8(p + 0x20), made ? 0x75 : 0) << i;
      // The second piece gets variant 4, which its setup uses as a byte offset to the second long
      // of each speed table.
      EXPECT_EQ(U8(p + 0x21), made && i == 1 ? 4 : 0) << i;
      EXPECT_EQ(U16(p + 0x08), made ? 0x0123 : 0) << i;
      EXPECT_EQ(U16(p + 0x0C), made ? 0x089A : 0) << i;
      EXPECT_EQ(U16(p + 0x0A), 0x5555) << i;  // the fraction keeps what the slot held
    }
    ExpectOnlyWrote(before, {kRegisters, {kPiece1, 2 * kSlot}});
  }
}

// A variant other than 0 and 4 reads the longs its offset names (variant 8: past both tables), as the
// arcade program does.
TEST_F(StageBlockGroupTest, ADebrisVariantPastTheSpeedTablesReadsTheLongsThere) {
  PutU32(kSideSpeeds + 8, 0x00050000u);
  // This address is also the first long of the side table, because the two tables adjoin.
  PutU32(kRiseSpeeds + 8, 0x00060000u);
  SetObj8(0x21, 8);
  arc().SetDL(0, 0);
  Call(addr::TwinDebris_Init);
  EXPECT_EQ(U32(kObject + 0x80), 0x00050000u);
  EXPECT_EQ(U32(kObject + 0x84), 0x00060000u);
}

// One object stands for two pieces that part sideways. Both horizontal positions start at the
// object's x, and each step advances just one of them and shows the object there, while the height
// is shared and moves on every step.
TEST_F(StageBlockGroupTest, DebrisSetsUpByVariantAndShowsItsPiecesInTurnFor47Steps) {
  PutWords(kSideSpeeds, {0x00010000u, 0x00020000u});
  PutWords(kRiseSpeeds, {0x00030000u, 0x00040000u});
  for (uint8_t variant : {0, 4}) {
    SCOPED_TRACE(int(variant));
    PutBytes(kObject, std::vector<uint8_t>(0xC0, 0));
    SetObj8(0x21, variant);
    PutU32(kObject + 0x08, 0x00500000u);
    PutU32(kObject + 0x0C, 0x00200000u);
    arc().SetA(0, 0x8235F830u);  // the frame A0 names as the runner leaves it
    auto before = Snapshot();
    Call(addr::TwinDebris_Init);
    const uint32_t side = variant == 0 ? 0x10000 : 0x20000, rise = variant == 0 ? 0x30000 : 0x40000;
    EXPECT_EQ(Obj8(0x02), 2);
    EXPECT_EQ(Obj8(0x1A), 48);
    EXPECT_EQ(U32(kObject + 0x80), side);
    EXPECT_EQ(U32(kObject + 0x84), rise);
    // The downward pull is -0x4000, a quarter of a unit per step in this 16.16 format.
    EXPECT_EQ(U32(kObject + 0x88), 0xFFFFC000u);
    EXPECT_EQ(U32(kObject + 0x8C), 0x00500000u);
    EXPECT_EQ(U32(kObject + 0x90), 0x00500000u);
    EXPECT_EQ(CallsTo(addr::CurObj_StartFrame).at(0).a[0], 0x8235F830u);
    ExpectOnlyWrote(before, {kOwnObject, kRegisters});

    before = Snapshot();
    int right = 0, left = 0;
    uint32_t y = 0x00200000u, v = rise;
    for (int step = 0; step < 47; ++step) {
      Call(addr::TwinDebris_Fly);
      ASSERT_EQ(Obj8(0x02), 2);
      // The count is read after the step has lowered it. The first step goes from 48 to 47, which
      // is odd and so shows the right piece; from 47 down to 1 there are 24 odd and 23 even
      // values.
      const bool right_piece = (Obj8(0x1A) & 1) != 0;
      right += right_piece;
      left += !right_piece;
      const uint32_t x = right_piece ? 0x00500000u + side * uint32_t(right) : 0x00500000u - side * uint32_t(left);
      EXPECT_EQ(U32(kObject + 0x08), x) << step;
      // The height takes the old speed before the pull changes it. For variant 0 it goes from
      // 0x200000 to 0x230000 with a rise of 0x30000, and the next step adds 0x2C000 to reach
      // 0x25C000.
      y += v;
      v += 0xFFFFC000u;
      EXPECT_EQ(U32(kObject + 0x0C), y) << step;
      EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_StepAnimation, addr::CurObj_CullAndDispatch}));
    }
    EXPECT_EQ(right, 24);
    EXPECT_EQ(left, 23);
    // The 48th call brings the count to 0 and only switches the routine: nothing is animated or
    // shown.
    Call(addr::TwinDebris_Fly);
    EXPECT_EQ(Obj8(0x02), 4);
    EXPECT_TRUE(Called().empty());
    ExpectOnlyWrote(before, {kOwnObject, kRegisters});
  }
}

}  // namespace
