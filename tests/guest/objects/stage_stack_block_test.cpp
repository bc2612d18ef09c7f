// Stack blocks on a synthetic work RAM: the set-up from the layout entries (place, supports, first animation
// step, partner, sprite or cells), the run held by the players, the hit points, the attribute by height, the
// cell drawing of blocks 3 to 5, the partner's place and release, the flip and the removal.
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

constexpr uint32_t kGroup = kWorkRam + 0x2600;  // the block group, another slot of the main pool
constexpr uint32_t kPartner = kWorkRam + 0x1A80;
// The three cell places take 12 bytes and end exactly where the hit point table begins, so a
// fourth place would be read from the hit points.
constexpr uint32_t kLayout = 0x83A34BD8u, kCellPlaces = 0x83A34B9Cu, kHitPointTable = 0x83A34BA8u;
constexpr uint32_t kConditionTable = 0x83A34C1Cu;
constexpr uint32_t kCondition = 0x82F30000u;    // synthetic condition handlers
constexpr uint32_t kRootAddress = 0x82365458u;  // A0 as the second runner leaves it

class StageStackBlockTest : public pugil::testing::objects_stage::StageObjectTest {
 protected:
  // The stubs keep the drawing, animation and dispatch routines from running and log their calls,
  // which the tests compare in order.
  void SetUp() override {
    StageObjectTest::SetUp();
    StubAll({addr::CurObj_StartFrame, addr::CurObj_StepAnimation, addr::CurObj_CullAndDispatch,
             addr::VideoRam_CellAddressB, addr::VideoRam_WriteCellBlock, addr::CurObj_RunWhenPlayersIdle,
             addr::StackBlock_UpdatePlayerGaps, addr::CurObj_DispatchByte4_4C08, kCondition, kCondition + 4,
             kCondition + 8});
    // The condition byte goes up in twos while the pointers are four bytes wide, so 0, 2 and 4
    // select the first three words. The fourth word is an address without a stub, and the run is
    // expected to go on without calling it for condition 6.
    PutWords(kConditionTable, {kCondition, kCondition + 4, kCondition + 8, 0x82F40000u});
    // Objects refer to each other by the low 16 bits of their address, so links are stored and
    // compared as uint16_t throughout.
    SetObj16(0x28, uint16_t(kGroup));
    // The group's list: partners from +0x8E, blocks from +0x98.
    for (uint32_t i = 0; i < 12; ++i) PutU16(kGroup + 0x8E + 2 * i, uint16_t(0x1900 + 0xC0 * i));
    // Partner selectors are byte offsets into the list: selector 4 takes the third word, which is
    // made to point at kPartner.
    PutU16(kGroup + 0x8E + 4, uint16_t(kPartner));
    PutU8(kGroup + 0xA6, 6);
    // Signed values from -8 to 7: the sum passes 0xFF at i = 8 and the stored byte goes on from 0.
    for (uint32_t i = 0; i < 16; ++i) PutU8(kHitPointTable + i, uint8_t(0xF8 + i));
    // Each word packs x and y, so block 3 draws at 0x0100, 0x0040, block 4 at 0x0140, 0x0080 and
    // block 5 at 0x0180, 0x00C0.
    PutWords(kCellPlaces, {0x01000040u, 0x01400080u, 0x018000C0u});
  }
  // Layout entry of block `number`: place, support offsets, step request, partner selector.
  void PutLayout(uint8_t number, uint16_t x, uint16_t y, uint8_t right, uint8_t left, uint8_t request,
                 uint8_t partner) {
    const uint32_t e = kLayout + 8 * number;
    PutU16(e, x);
    PutU16(e + 2, y);
    PutBytes(e + 4, {right, left, request, partner});
  }
};

// Blocks 0 to 2 are sprites and end their set-up in the cull and dispatch call, while 3 and up
// write cells instead. A non-zero step request adds one animation step right after the frame is
// started, and a non-zero partner selector attaches a partner.
TEST_F(StageStackBlockTest, SetUpTakesTheLayoutEntryOfItsNumber) {
  const struct {
    uint8_t number, request, partner;
    std::vector<uint32_t> called;
  } cases[] = {
      {0, 0, 0, {addr::Arcade_RandomByte, addr::CurObj_StartFrame, addr::CurObj_CullAndDispatch}},
      {1,
       1,
       0,
       {addr::Arcade_RandomByte, addr::CurObj_StartFrame, addr::CurObj_StepAnimation, addr::CurObj_CullAndDispatch}},
      {2, 0, 4, {addr::Arcade_RandomByte, addr::CurObj_StartFrame, addr::CurObj_CullAndDispatch}},
      {3,
       0,
       0,
       {addr::Arcade_RandomByte, addr::CurObj_StartFrame, addr::VideoRam_CellAddressB, addr::VideoRam_WriteCellBlock}},
      {5,
       2,
       4,
       {addr::Arcade_RandomByte, addr::CurObj_StartFrame, addr::CurObj_StepAnimation, addr::VideoRam_CellAddressB,
        addr::VideoRam_WriteCellBlock}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.number));
    // Clears the state of the previous case, including the image number at 0x15, so that every
    // cell block here draws image 0. The link to the group at 0x28 lies just past the cleared
    // bytes.
    PutBytes(kObject, std::vector<uint8_t>(0x28, 0));
    PutBytes(kPartner, std::vector<uint8_t>(0xC0, 0));
    SetObj8(0x00, 1);
    SetObj8(0x20, 5);
    SetObj8(0x21, c.number);
    SetObj8(0x11, 1);
    SetObj8(0x25, 0xFF);
    // The partner flag is outside the range cleared above; left over from case 2 it would make a
    // block without a partner look as if it had one.
    SetObj8(0x97, 0);
    SetObj16(0x28, uint16_t(kGroup));
    PutLayout(c.number, 0x0123, 0x00C5, 2, 10, c.request, c.partner);
    // The cell image list the set-up leaves in A1: the next layout entry.
    PutU16(kLayout + 8 * (c.number + 1), 0x0010);
    FeedRandom({0x13});
    arc().SetA(0, kRootAddress);
    const auto before = Snapshot();
    Call(addr::StackBlock_Init);
    EXPECT_EQ(Called(), c.called);
    // A0 must reach the first frame call unchanged, although the random draw comes before it.
    EXPECT_EQ(CallsTo(addr::CurObj_StartFrame)[0].a[0], kRootAddress);
    EXPECT_EQ(Obj8(0x02), 2);
    EXPECT_EQ(Obj8(0x04), c.request ? 2 : 0);
    EXPECT_EQ(Obj8(0x96), c.request);
    // The low four bits of the random byte pick the hit points: 0x13 gives index 3, which holds
    // -5. The word at 0x2E gets the same value.
    EXPECT_EQ(int16_t(Obj16(0x2C)), -8 + 3);
    EXPECT_EQ(Obj16(0x2E), Obj16(0x2C));
    EXPECT_EQ(Obj8(0x12), 1);
    EXPECT_EQ(Obj8(0x25), 0);
    EXPECT_EQ(Obj16(0x08), 0x0123);
    EXPECT_EQ(Obj16(0x0C), 0x00C5);
    // The support bytes of the layout are offsets into the group's block list at +0x98: 2 takes
    // its second word and 10 its sixth.
    EXPECT_EQ(Obj16(0x90), U16(kGroup + 0x98 + 2));
    EXPECT_EQ(Obj16(0x92), U16(kGroup + 0x98 + 10));
    EXPECT_EQ(Obj8(0x10), c.number < 3 ? 4 : 2);  // height 0xC5: bits 6 and 7 set, the top band
    EXPECT_EQ(Obj8(0x97), c.partner ? 1 : 0);
    if (c.partner) {
      EXPECT_EQ(Obj16(0x98), uint16_t(kPartner));
      EXPECT_EQ(U8(kPartner), 1);
      EXPECT_EQ(U8(kPartner + 0x20), 4);
      // The link goes both ways: the block keeps the partner at 0x98 and the partner keeps the
      // block at +0x28.
      EXPECT_EQ(U16(kPartner + 0x28), uint16_t(kObject));
      EXPECT_EQ(U16(kPartner + 0x08), 0x0123);
      // The partner sits 0x40 above the block: 0xC5 + 0x40 = 0x105.
      EXPECT_EQ(U16(kPartner + 0x0C), 0x0105);
    }
    if (c.number >= 3) {
      const auto write = CallsTo(addr::VideoRam_WriteCellBlock)[0];
      // The image offset counts from the start of the list, so the word 0x0010 planted there leads
      // to the list plus 0x10.
      EXPECT_EQ(write.a[1], kLayout + 8 * (c.number + 1) + 0x10);
    }
    ExpectOnlyWrote(before, {kOwnObject, kRegisters, {kPartner, 0xC0}});
  }
}

TEST_F(StageStackBlockTest, ANumberWithoutALayoutEntryReadsTheDataAfterTheLayout) {
  PutU16(kLayout + 8 * 6, 0x0606);  // block 6's place, past the six entries
  PutU16(kLayout + 8 * 6 + 2, 0x0707);
  SetObj8(0x21, 6);
  SetObj16(0x08, 0x4444);
  Call(addr::StackBlock_Init);
  const auto called = Called();
  // Only the first two calls are fixed. What follows depends on the request and partner bytes of
  // the entry, which this test doesn't set.
  ASSERT_GE(called.size(), 2u);
  EXPECT_EQ(called[0], addr::Arcade_RandomByte);
  EXPECT_EQ(called[1], addr::CurObj_StartFrame);
  EXPECT_EQ(Obj16(0x08), 0x0606);
  EXPECT_EQ(Obj16(0x0C), 0x0707);
}

// Bits 6 and 7 of the height select 0, 2, 4 or 4, and higher bits are ignored: 0x0140 has only bit
// 6 of the two set and gives 2, while 0x01FF has both and gives 4.
TEST_F(StageStackBlockTest, TheAttributeFollowsTheHeightBand) {
  const struct {
    uint16_t y;
    uint8_t attribute;
  } cases[] = {{0x0000, 0}, {0x003F, 0}, {0x0040, 2}, {0x0080, 4}, {0x00C0, 4}, {0x01FF, 4}, {0x0140, 2}};
  for (const auto& c : cases) {
    SetObj16(0x0C, c.y);
    Call(addr::StackBlock_SetAttribute);
    EXPECT_EQ(Obj8(0x10), c.attribute) << c.y;
  }
}

TEST_F(StageStackBlockTest, CellBlocksDrawTheirImageAtTheirFixedCells) {
  constexpr uint32_t kImages = 0x83B70000u;
  PutWords(kImages, {0x00080010u, 0xFFF80000u});  // offsets from the list: image 0 at +8, 1 at +0x10, 2 at -8
  const struct {
    uint8_t number, image, facing;
    uint16_t x, y;
    uint32_t list;
  } cases[] = {
      {3, 0, 0, 0x0100, 0x0040, kImages + 8},
      {4, 1, 1, 0x0140, 0x0080, kImages + 0x10},
      {5, 2, 0xFF, 0x0180, 0x00C0, kImages - 8},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.number));
    SetObj8(0x21, c.number);
    SetObj8(0x15, c.image);
    SetObj8(0x12, c.facing);
    arc().SetA(1, kImages);
    const auto before = Snapshot();
    Call(addr::StackBlock_DrawCells);
    // The number of the image drawn is kept at 0x94.
    EXPECT_EQ(Obj8(0x94), c.image);
    const auto at = CallsTo(addr::VideoRam_CellAddressB).at(0);
    EXPECT_EQ(at.d[0] & 0xFFFF, c.x);
    EXPECT_EQ(at.d[1] & 0xFFFF, c.y);
    const auto write = CallsTo(addr::VideoRam_WriteCellBlock).at(0);
    // The offsets are signed words: 0xFFF8 puts image 2 eight bytes before the list.
    EXPECT_EQ(write.a[1], c.list);
    EXPECT_EQ(write.d[3], 2u);
    EXPECT_EQ(write.d[4], 3u);
    // The facing is left in FR as a signed byte, so 0xFF comes out as -1.
    EXPECT_EQ(arc().FR(), int8_t(c.facing));
    ExpectOnlyWrote(before, {kOwnObject, kRegisters});
  }
  // A sprite block (or a number past 5) reads its cell place around the table, as a signed offset.
  for (uint8_t number : {0, 2, 6, 0x80}) {
    // The offset is 4 x (number - 3) with the number taken as signed: 0 reads 12 bytes before the
    // table, 6 reads 12 bytes after its start, which is the first hit point word, and 0x80 counts
    // as -128 and reads 524 bytes before.
    const uint32_t place = kCellPlaces + uint32_t(4 * (int32_t(int8_t(number)) - 3));
    PutU16(place, uint16_t(0x500 + number));
    PutU16(place + 2, uint16_t(0x600 + number));
    SetObj8(0x21, number);
    Call(addr::StackBlock_DrawCells);
    const auto at = CallsTo(addr::VideoRam_CellAddressB);
    // The log holds the calls of the latest Call alone, which is why each round of the loop
    // expects exactly one.
    ASSERT_EQ(at.size(), 1u) << int(number);
    EXPECT_EQ(at[0].d[0] & 0xFFFF, 0x500u + number);
    EXPECT_EQ(at[0].d[1] & 0xFFFF, 0x600u + number);
    EXPECT_EQ(CallsTo(addr::VideoRam_WriteCellBlock).size(), 1u);
  }
}

// The flag at 0x97 decides whether there is a partner. Attaching sets it, moving needs it, and
// releasing clears it, so a later move or release falls back to doing nothing.
TEST_F(StageStackBlockTest, ThePartnerFollowsTheBlockAndIsReleasedOnce) {
  SetObj16(0x08, 0x0200);
  SetObj16(0x0C, 0x0030);
  // No partner: moving and releasing do nothing.
  auto before = Snapshot();
  Call(addr::StackBlock_MovePartner);
  Call(addr::StackBlock_ReleasePartner);
  ExpectOnlyWrote(before, {kRegisters});

  arc().SetDL(0, 0xFFFFFF04u);  // only D0.b selects
  Call(addr::StackBlock_AttachPartner);
  EXPECT_EQ(Obj8(0x97), 1);
  EXPECT_EQ(Obj16(0x98), uint16_t(kPartner));
  EXPECT_EQ(U16(kPartner + 0x0C), 0x0070);
  SetObj16(0x08, 0x0210);
  SetObj16(0x0C, 0xFFF0);
  Call(addr::StackBlock_MovePartner);
  EXPECT_EQ(U16(kPartner + 0x08), 0x0210);
  // The height is added in 16 bits: 0xFFF0 + 0x40 wraps to 0x0030.
  EXPECT_EQ(U16(kPartner + 0x0C), 0x0030);
  before = Snapshot();
  Call(addr::StackBlock_ReleasePartner);
  EXPECT_EQ(U8(kPartner + 0x02), 4);
  EXPECT_EQ(Obj8(0x97), 0);
  // A release may touch a single byte of the partner, its state at +0x02; the partner's place has
  // to stay as the last move left it.
  ExpectOnlyWrote(before, {kOwnObject, kRegisters, {kPartner + 0x02, 1}});
}

// With neither hold byte set, the block waits for idle players, runs its condition handler and
// then updates the gaps. With either one set, all three are skipped: condition 0 goes to the byte
// 4 dispatch, 2 and 4 to the cull and dispatch.
TEST_F(StageStackBlockTest, TheRunIsHeldWhileAPlayerHoldsTheBlocks) {
  const struct {
    uint8_t hold1, hold2, condition;
    std::vector<uint32_t> called;
  } cases[] = {
      {0, 0, 0, {addr::CurObj_RunWhenPlayersIdle, kCondition, addr::StackBlock_UpdatePlayerGaps}},
      {0, 0, 2, {addr::CurObj_RunWhenPlayersIdle, kCondition + 4, addr::StackBlock_UpdatePlayerGaps}},
      {0, 0, 4, {addr::CurObj_RunWhenPlayersIdle, kCondition + 8, addr::StackBlock_UpdatePlayerGaps}},
      {0, 0, 6, {addr::CurObj_RunWhenPlayersIdle, addr::StackBlock_UpdatePlayerGaps}},  // past the table
      {1, 0, 0, {addr::CurObj_DispatchByte4_4C08}},
      {0, 1, 2, {addr::CurObj_CullAndDispatch}},
      {1, 1, 4, {addr::CurObj_CullAndDispatch}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.hold1) << int(c.hold2) << " " << int(c.condition));
    // These are byte +0x1FA of the two player records, which start at 0x700 and 0xB00.
    PutU8(kWorkRam + 0x8FA, c.hold1);
    PutU8(kWorkRam + 0xCFA, c.hold2);
    SetObj8(0x03, c.condition);
    // D0 comes in with a bit set above its low byte; the expected handler must still follow from
    // the condition byte alone.
    arc().SetDL(0, 0x00000100u);
    const auto before = Snapshot();
    Call(addr::StackBlock_Run);
    EXPECT_EQ(Called(), c.called);
    ExpectOnlyWrote(before, {kRegisters});
  }
}

TEST_F(StageStackBlockTest, RemovalStopsTheBlockReleasesItsPartnerAndCountsItOff) {
  const struct {
    uint8_t number, partner, live, live_after;
    std::vector<uint32_t> called;
  } cases[] = {
      {0, 1, 6, 5, {}},
      {4, 0, 1, 0, {addr::VideoRam_CellAddressB, addr::VideoRam_WriteCellBlock}},
      {2, 0, 0, 0, {}},  // the count stays at 0
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.number));
    SetObj8(0x00, 1);
    SetObj8(0x03, 4);
    SetObj8(0x21, c.number);
    SetObj8(0x97, c.partner);
    // The link is set in every case, even without a partner, so the cases with the flag at 0 show
    // that the flag and not the link decides the release.
    SetObj16(0x98, uint16_t(kPartner));
    SetObj8(0xB0, 1);
    SetObj8(0xB2, 2);
    PutU8(kPartner + 0x02, 2);
    PutU8(kGroup + 0xA6, c.live);
    const auto before = Snapshot();
    Call(addr::StackBlock_Remove);
    EXPECT_EQ(Called(), c.called);
    EXPECT_EQ(Obj8(0x00), 0);
    // Removal clears the first byte of the block but leaves the condition at 0x03 as it was.
    EXPECT_EQ(Obj8(0x03), 4);
    // The push marks of both players are cleared too, so none outlives the block.
    EXPECT_EQ(Obj8(0xB0), 0);
    EXPECT_EQ(Obj8(0xB2), 0);
    EXPECT_EQ(Obj8(0x97), 0);
    EXPECT_EQ(U8(kPartner + 0x02), c.partner ? 4 : 2);
    // The count of live blocks in the group goes down by one, but 0 stays 0 and doesn't wrap to
    // 0xFF.
    EXPECT_EQ(U8(kGroup + 0xA6), c.live_after);
    ExpectOnlyWrote(before, {kOwnObject, kRegisters, {kPartner + 0x02, 1}, {kGroup + 0xA6, 1}});
  }
}

// The new facing is the opposite of the side byte at 0x54: side 0 gives 1 and side 1 gives 0. Only
// the cell blocks, 3 and up, write their cells again.
TEST_F(StageStackBlockTest, AFlipFacesAwayFromTheHitAndRedrawsCells) {
  const struct {
    uint8_t number, side, facing;
    size_t draws;
  } cases[] = {{0, 0, 1, 0}, {1, 1, 0, 0}, {3, 0, 1, 1}, {5, 1, 0, 1}};
  for (const auto& c : cases) {
    SetObj8(0x21, c.number);
    SetObj8(0x54, c.side);
    Call(addr::StackBlock_Flip);
    EXPECT_EQ(Obj8(0x12), c.facing);
    EXPECT_EQ(CallsTo(addr::VideoRam_WriteCellBlock).size(), c.draws);
  }
}

}  // namespace
