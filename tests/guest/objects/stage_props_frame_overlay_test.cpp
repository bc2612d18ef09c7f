// The frame overlay on a synthetic work RAM: its set-up by variant and owner side, the picture its owner's frame
// asks for on each step, the steps on which it stays hidden, and its end with an owner it does not serve.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/core/arc.h"
#include "tests/guest/objects/stage_props_fixture.h"

namespace {

namespace addr = guest::addr;
using stage_props_test::kObject;
using stage_props_test::kRam;

constexpr uint32_t kOwner = kRam + 0x1000u, kOwnerFrame = 0x40052000u;
constexpr uint32_t kListA = 0x40053000u, kListB = 0x40053100u, kListC = 0x40053200u;

// The animation starter is a stub that only logs its entry and list, so a step's picture is judged
// by what was asked for. CurObj_FreeSelf is a stub too, so an object that ends itself can still be
// inspected.
class StagePropsFrameOverlayTest : public stage_props_test::StagePropsTest {
 protected:
  void SetUp() override {
    StagePropsTest::SetUp();
    LayJumpTable(0x83A343F4u, {addr::FrameOverlayObject_Start, addr::FrameOverlayObject_Run});
    PutU32(0x83B534F8u, kListA);
    PutU32(0x83B534FCu, kListB);
    PutU32(0x83B53500u, kListC);
    PutU32(kObject + 0x28, kOwner);
    PutU8(kOwner + 0x00, 1);
    PutU16(kOwner + 0x08, 0x0123);
    PutU16(kOwner + 0x0A, 0x8000);
    PutU16(kOwner + 0x0C, 0x0045);
    PutU8(kOwner + 0x12, 1);
    PutU32(kOwner + 0x1C, kOwnerFrame);
    // The last test changes this byte to 14 to get an owner that the set-up refuses.
    PutU8(kOwner + 0x39D, 15);
    Stub(addr::CurObj_FreeSelf);
    Stub(addr::CurObj_CullAndDispatch);
    Stub(addr::CurObj_StartAnimationFromList, [this](vela::PPCContext&, uint8_t*) {
      started_.push_back({arc().DW(0), arc().A(0)});
    });
  }
  struct Start {
    uint32_t entry, list;
    bool operator==(const Start&) const = default;
  };
  std::vector<Start> started_;
};

TEST_F(StagePropsFrameOverlayTest, TheSetUpTakesItsAttributeAndSideWordFromTheVariantAndTheOwnersSide) {
  struct Case {
    uint8_t variant, side, attribute;
    uint16_t side_word;
  };
  // The attribute fits 0x08, plus 2 when the side is not 0, plus 4 when the variant is not 0:
  // variant 3 with side 2 gives 0x0E. Sides 1 and 2 share the word 0x10, so the side is tested for
  // zero and not scaled.
  for (const Case c : {Case{0, 0, 0x08, 1}, Case{0, 1, 0x0A, 0x10}, Case{1, 0, 0x0C, 1}, Case{3, 2, 0x0E, 0x10}}) {
    SCOPED_TRACE(int(c.variant) * 10 + c.side);
    // The step below leaves 2 here, so without this reset the later cases would skip the set-up.
    PutU8(kObject + 0x02, 0);
    PutU8(kObject + 0x21, c.variant);
    PutU8(kOwner + 0x381, c.side);
    const auto before = Snapshot();
    RunRoot(addr::FrameOverlayObject_Root);
    EXPECT_EQ(U8(kObject + 0x02), 2);
    EXPECT_EQ(U8(kObject + 0x13), 1);
    EXPECT_EQ(U8(kObject + 0x10), c.attribute);
    EXPECT_EQ(U16(kObject + 0x80), c.side_word);
    EXPECT_EQ(U16(kObject + 0x16), c.side_word);
    EXPECT_EQ(U16(kObject + 0x08), 0x0123);  // the first run follows in the same step
    EXPECT_TRUE(CallsTo(addr::CurObj_FreeSelf).empty());
    ExpectOnlyObjectWrote(before);
  }
}

TEST_F(StagePropsFrameOverlayTest, EachStepShowsTheEntryTheOwnersFrameAsksForOrNothing) {
  struct Case {
    const char* name;
    uint8_t variant, request, flag, hold, active;
    std::vector<Start> shown;
    uint16_t side_word;
  };
  // Variant 0 reads the low four bits of the request and variant 1 bits 4 to 6; 0 hides the
  // overlay and n shows entry n - 1. So 0x73 gives variant 1 entry 6, and 0x8F gives it nothing
  // because the top bit is dropped. The hold hides an unflagged frame of variant 0; the flag moves
  // that variant to the second list and adds 1 to the side word.
  const Case cases[] = {
      {"variant 0, entry 2", 0, 0x03, 0, 0, 1, {{2, kListA}}, 0x10},
      {"variant 0 ignores bits 12 to 15", 0, 0xF1, 0, 0, 1, {{0, kListA}}, 0x10},
      {"variant 0, request 0", 0, 0xF0, 0, 0, 1, {}, 0x10},
      {"variant 0, owner held", 0, 0x03, 0, 1, 1, {}, 0x10},
      {"variant 0, flagged frame ignores the hold", 0, 0x0F, 1, 1, 1, {{14, kListB}}, 0x11},
      {"variant 1, entry 6", 1, 0x73, 0, 1, 1, {{6, kListC}}, 0x10},
      {"variant 1 ignores the last-frame mark", 1, 0x8F, 1, 0, 1, {}, 0x10},
      {"inactive owner", 0, 0x03, 0, 0, 0, {}, 0x10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    started_.clear();
    PutU8(kObject + 0x02, 2);
    PutU8(kObject + 0x01, 0x5A);
    PutU8(kObject + 0x12, 0);
    PutU16(kObject + 0x08, 0);
    PutU16(kObject + 0x0A, 0x1111);
    PutU16(kObject + 0x0C, 0);
    // This stale value differs from the 0x10 kept at +0x80, so the check can see that the word is
    // rebuilt on each step, even for an inactive owner.
    PutU16(kObject + 0x16, 0x77);
    PutU16(kObject + 0x80, 0x10);
    PutU8(kObject + 0x21, c.variant);
    PutU8(kOwnerFrame + 0x02, c.request);
    PutU8(kOwnerFrame + 0x15, c.flag);
    PutU8(kOwner + 0x47, c.hold);
    PutU8(kOwner + 0x00, c.active);
    const auto before = Snapshot();
    RunRoot(addr::FrameOverlayObject_Root);
    EXPECT_EQ(started_, c.shown);
    EXPECT_EQ(CallsTo(addr::CurObj_CullAndDispatch).size(), c.shown.size());
    EXPECT_EQ(U8(kObject + 0x01), 0x5A);  // the display step owns the on-screen flag
    EXPECT_EQ(U16(kObject + 0x16), c.side_word);
    // An active owner's position is taken over on hidden steps too; an inactive owner leaves the 0
    // put in above.
    EXPECT_EQ(U16(kObject + 0x08), c.active ? 0x0123 : 0);
    EXPECT_EQ(U16(kObject + 0x0A), 0x1111);  // the fraction stays
    EXPECT_EQ(U16(kObject + 0x0C), c.active ? 0x0045 : 0);
    EXPECT_EQ(U8(kObject + 0x12), c.active);
    EXPECT_EQ(U8(kObject + 0x02), 2);
    ExpectOnlyObjectWrote(before);
  }
}

TEST_F(StagePropsFrameOverlayTest, AnOwnerOtherThanFighterFifteenEndsTheObjectOnItsSetUpStep) {
  PutU8(kOwner + 0x39D, 14);
  PutU8(kOwnerFrame + 0x02, 0x03);
  const auto before = Snapshot();
  RunRoot(addr::FrameOverlayObject_Root);
  // The exact list shows that nothing is displayed once the object has freed itself, although a
  // request of 0x03 would show an entry for an owner it serves.
  EXPECT_EQ(Called(), std::vector<uint32_t>{addr::CurObj_FreeSelf});
  EXPECT_EQ(U16(kObject + 0x08), 0);
  ExpectOnlyObjectWrote(before);
}

}  // namespace
