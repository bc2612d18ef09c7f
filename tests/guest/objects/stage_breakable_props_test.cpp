// Breakable props on a synthetic work RAM: the set-ups and their break words, prop B's hit, delay and shatter
// into two pieces with the frame number (never 0 or 1), and the side prop's half of the stage, its spawn and
// its release to list 5C6.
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

// The tests step the prop routines on one object slot and check the object's fields, the break
// word in global memory and the slots handed out for pieces. Byte +0x02 is 2 while the prop stands
// and 4 once it has broken; the break word is 0 when intact and 1 when struck, until a shatter
// replaces it with a frame number. Two members steer the stubs: hit_ decides whether a strike is
// reported, free_ which slots an allocation can give. Recorded calls cover just the latest Call,
// so they are checked before the next one.
constexpr uint32_t kLeftWord = 0x83E384D0u, kRightWord = 0x83E384D4u, kFrameCounter = 0x83E37F78u;
constexpr uint32_t kFrameAPtr = 0x83B572DCu, kListBPtr = 0x83B572D8u, kDataBPtr = 0x83B572ECu;
constexpr uint32_t kSideFramePtr = 0x83B57374u, kSideDataPtr = 0x83B57378u, kEntries = 0x83A34B54u;
constexpr uint32_t kRunTable = 0x83A34B74u, kState = 0x82F30000u;
// The slots lie 0xC0 apart, one object size, and start past the tested object, which ends at
// +0x25C0. One range of 0x180 bytes from kPiece1 therefore covers both.
constexpr uint32_t kPiece1 = kWorkRam + 0x2600, kPiece2 = kWorkRam + 0x26C0;

class StageBreakablePropsTest : public pugil::testing::objects_stage::StageObjectTest {
 protected:
  void SetUp() override {
    StageObjectTest::SetUp();
    StubAll({addr::CurObj_StartFrame, addr::CurObj_StartAnimationFromList, addr::CurObj_CullAndDispatch,
             addr::CurObj_Cull576AndDispatch, addr::Obj_FreeToList5C6, kState, kState + 4});
    // With hit_ set, this leaves 0xFFFF in +0x2C and 6 in +0x47, and the wait routines then treat
    // the prop as struck. The 6 is also the delay counted down before the shatter, so changing it
    // changes the step count expected there.
    Stub(addr::CurObj_TypeRoutine47, [this](vela::PPCContext&, uint8_t*) {
      if (hit_) {
        SetObj16(0x2C, 0xFFFF);
        SetObj8(0x47, 6);
      }
    });
    // The result is given twice, in the low byte of D0 and through SetFR, with the slot in A4. An
    // empty list reports false and leaves A4 as it was. Slots leave in list order, which ties the
    // first piece to kPiece1.
    Stub(addr::Obj_Alloc, [this](vela::PPCContext&, uint8_t*) {
      const bool free = !free_.empty();
      if (free) {
        arc().SetA(4, free_.front());
        free_.erase(free_.begin());
      }
      arc().SetDL(0, free);
      arc().SetFR(free);
    });
    PutWords(kRunTable, {kState, kState + 4});
    PutU32(kFrameAPtr, 0x83B90000u);
    PutU32(kListBPtr, 0x83B91000u);
    PutU32(kDataBPtr, 0x83B92000u);
    PutU32(kSideFramePtr, 0x83B93000u);
    PutU32(kSideDataPtr, 0x83B94000u);
    // Sixteen distinct bytes, so the entry number that reaches D0 shows which index was read.
    for (uint32_t i = 0; i < 16; ++i) PutU8(kEntries + i, uint8_t(0x20 + i));
  }
  bool hit_ = false;
  std::vector<uint32_t> free_;
};

TEST_F(StageBreakablePropsTest, SetUpsMarkThePropIntact) {
  PutU32(kLeftWord, 7);
  // Nonzero values go in first, because a set-up that wrote nothing would otherwise pass. The
  // frame set-up must leave 0 in +0x34, the animated one the data pointer.
  PutU32(kObject + 0x34, 0x55555555u);
  auto before = Snapshot();
  Call(addr::BreakProp_InitFrame);
  EXPECT_EQ(Obj8(0x02), 2);
  EXPECT_EQ(U32(kLeftWord), 0u);
  EXPECT_EQ(U32(kObject + 0x34), 0u);
  EXPECT_EQ(CallsTo(addr::CurObj_StartFrame).at(0).a[0], 0x83B90000u);
  ExpectOnlyWrote(before, {kOwnObject, kRegisters, {kLeftWord, 4}});

  // Wipes the slot so that the 2 left in +0x02 by the first set-up can't satisfy the checks on the
  // second.
  PutBytes(kObject, std::vector<uint8_t>(0xC0, 0));
  PutU32(kLeftWord, 7);
  SetObj8(0x11, 1);
  SetObj16(0x2C, 0xFFFF);
  // The low bits of 0x37 give 7, and table byte 7 holds 0x20 + 7 = 0x27, the entry expected in D0.
  FeedRandom({0x37});
  before = Snapshot();
  Call(addr::BreakProp_InitAnimated);
  EXPECT_EQ(Obj8(0x02), 2);
  EXPECT_EQ(Obj8(0x12), 1);
  EXPECT_EQ(Obj16(0x2C), 0);
  EXPECT_EQ(U32(kLeftWord), 0u);
  EXPECT_EQ(U32(kObject + 0x34), 0x83B92000u);
  const auto start = CallsTo(addr::CurObj_StartAnimationFromList).at(0);
  EXPECT_EQ(start.a[0], 0x83B91000u);
  EXPECT_EQ(uint8_t(start.d[0]), 0x27);
  ExpectOnlyWrote(before, {kOwnObject, kRegisters, {kLeftWord, 4}});
}

TEST_F(StageBreakablePropsTest, PropBIsStruckThenShattersSevenStepsLater) {
  SetObj8(0x02, 2);
  SetObj8(0x03, 0);
  arc().SetDL(0, 0);
  Call(addr::BreakPropB_Run);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{kState, addr::CurObj_Cull576AndDispatch}));

  Call(addr::BreakProp_WaitForHit);
  EXPECT_EQ(Obj8(0x03), 0);
  EXPECT_EQ(U32(kLeftWord), 0u);
  // The same routine has just run without a hit, so the change in +0x03 and in the break word
  // comes from the strike, not from the call itself.
  hit_ = true;
  Call(addr::BreakProp_WaitForHit);
  EXPECT_EQ(Obj8(0x03), 2);
  EXPECT_EQ(U32(kLeftWord), 1u);

  SetObj16(0x06, 0x0003);
  SetObj16(0x08, 0x0200);
  SetObj16(0x0C, 0x0030);
  SetObj8(0x11, 1);
  PutU32(kFrameCounter, 0x1234);
  free_ = {kPiece1, kPiece2};
  // The strike left 6 in +0x47 and the shatter fires on the step that finds 0 there: 6, 5, 4, 3,
  // 2, 1, 0 makes seven calls. The limit of 20 ends the loop if +0x02 never leaves 2.
  int steps = 0;
  while (Obj8(0x02) == 2 && steps < 20) {
    ++steps;
    Call(addr::BreakProp_Shatter);
  }
  EXPECT_EQ(steps, 7);
  EXPECT_EQ(Obj8(0x02), 4);
  EXPECT_EQ(U32(kLeftWord), 0x1234u);
  // Both pieces take +0x06 and +0x11 from the prop and 0x0200 - 16 = 0x01F0 in +0x08. They differ
  // in +0x0C, where the first gets 0x0030 + 40 = 0x0058.
  const struct {
    uint32_t piece;
    uint8_t variant;
    uint16_t y;
  } pieces[] = {{kPiece1, 5, 0x0030 + 40}, {kPiece2, 6, 0x0030}};
  for (const auto& p : pieces) {
    SCOPED_TRACE(int(p.variant));
    EXPECT_EQ(U8(p.piece), 1);
    EXPECT_EQ(U8(p.piece + 0x20), 0x1C);
    EXPECT_EQ(U8(p.piece + 0x21), p.variant);
    EXPECT_EQ(U8(p.piece + 0x11), 1);
    EXPECT_EQ(U16(p.piece + 0x06), 0x0003);
    EXPECT_EQ(U16(p.piece + 0x08), 0x0200 - 16);
    EXPECT_EQ(U16(p.piece + 0x0C), p.y);
  }
}

TEST_F(StageBreakablePropsTest, TheShatteredWordNeverReadsAsIntactOrStruck) {
  // Frames 0 and 1 would read as intact and struck, so both are stored as 2; the other frames go
  // in unchanged. The last column varies the free slots: the word is written even when none is
  // left and no piece appears.
  const struct {
    uint32_t frame, word;
    size_t free;
  } cases[] = {{0, 2, 2}, {1, 2, 2}, {2, 2, 1}, {3, 3, 0}, {0xFFFFFFFFu, 0xFFFFFFFFu, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.frame);
    // The previous case left the prop broken, so +0x02 goes back to 2. A delay of 0 then makes the
    // first call shatter.
    SetObj8(0x02, 2);
    SetObj8(0x47, 0);
    PutU32(kFrameCounter, c.frame);
    PutBytes(kPiece1, std::vector<uint8_t>(0x180, 0));
    free_ = {kPiece1, kPiece2};
    // Shortening drops slots from the back, so a single free slot is kPiece1.
    free_.resize(c.free);
    const auto before = Snapshot();
    Call(addr::BreakProp_Shatter);
    EXPECT_EQ(U32(kLeftWord), c.word);
    EXPECT_EQ(U8(kPiece1), c.free >= 1 ? 1 : 0);
    EXPECT_EQ(U8(kPiece2), c.free >= 2 ? 1 : 0);
    ExpectOnlyWrote(before, {kOwnObject, kRegisters, {kLeftWord, 4}, {kPiece1, 0x180}});
  }
}

TEST_F(StageBreakablePropsTest, TheSidePropUsesTheBreakWordOfItsHalf) {
  // 640 still belongs to the left word and 641 is the first value of the right. The comparison is
  // signed: 0xFF00 counts as -256 and goes left, where an unsigned reading would send it right
  // with 0x7FFF.
  const struct {
    uint16_t x;
    uint32_t word, other;
  } cases[] = {{640, kLeftWord, kRightWord},
               {641, kRightWord, kLeftWord},
               {0, kLeftWord, kRightWord},
               {0xFF00, kLeftWord, kRightWord},
               {0x7FFF, kRightWord, kLeftWord}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.x);
    PutBytes(kObject, std::vector<uint8_t>(0xC0, 0));
    SetObj16(0x08, c.x);
    SetObj8(0x21, 3);
    PutU32(c.word, 9);
    PutU32(c.other, 9);
    // The previous case ended with hit_ true, which would break this prop on its first wait.
    hit_ = false;
    auto before = Snapshot();
    Call(addr::BreakableSideProp_Init);
    EXPECT_EQ(U32(c.word), 0u);
    EXPECT_EQ(U32(c.other), 9u);
    EXPECT_EQ(Obj8(0x02), 2);
    EXPECT_EQ(U32(kObject + 0x34), 0x83B94000u);
    EXPECT_EQ(CallsTo(addr::CurObj_StartFrame).at(0).a[0], 0x83B93000u);
    ExpectOnlyWrote(before, {kOwnObject, kRegisters, {c.word, 4}});

    Call(addr::BreakableSideProp_WaitForHit);
    EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::CurObj_TypeRoutine47, addr::CurObj_CullAndDispatch}));
    EXPECT_EQ(Obj8(0x02), 2);
    hit_ = true;
    free_ = {kPiece1};
    PutBytes(kPiece1, std::vector<uint8_t>(0xC0, 0));
    before = Snapshot();
    // There is no delay here: the strike step itself sets the word, fills the piece and moves
    // +0x02 to 4, and it still makes its one cull call.
    Call(addr::BreakableSideProp_WaitForHit);
    EXPECT_EQ(Obj8(0x02), 4);
    EXPECT_EQ(U32(c.word), 1u);
    EXPECT_EQ(U8(kPiece1), 1);
    EXPECT_EQ(U8(kPiece1 + 0x20), 0x18);
    EXPECT_EQ(U8(kPiece1 + 0x21), 3);
    EXPECT_EQ(CallsTo(addr::CurObj_CullAndDispatch).size(), 1u);
    // The piece may change in its first 0x22 bytes, up to +0x21, the variant copied from the prop.
    ExpectOnlyWrote(before, {kOwnObject, kRegisters, {c.word, 4}, {kPiece1, 0x22}});
  }
  Call(addr::BreakableSideProp_Release);
  EXPECT_EQ(Called(), (std::vector<uint32_t>{addr::Obj_FreeToList5C6}));
}

}  // namespace
