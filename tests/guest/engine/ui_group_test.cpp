// The slider range value, the float accessors, the kind-name lookup and the shared group step of elements.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "guest/engine/ui/routines.h"
#include "tests/guest/engine/engine_test_support.h"
#include "tests/guest/engine/ui_test_support.h"

namespace {

using engine_test::Targets;
using pugil::testing::GuestTest;

// Each test writes element state straight into guest memory, loads the argument registers, runs
// one guest routine and then checks r3, the changed words and the recorded calls. The addresses up
// to kPopTransform are routines that get replaced by stubs, so that a call leaves a record instead
// of running real code. kDrawContextPtr differs from them: it is a data word that holds a pointer
// and has to be filled before a group is stepped.
constexpr uint32_t kLogA = 0x8242FEE0u;
constexpr uint32_t kStrcmp = 0x83A055D0u;
constexpr uint32_t kDynArrayAt = 0x824540A0u;
constexpr uint32_t kDrawChildren = 0x82464368u;
constexpr uint32_t kTopBlendMode = 0x82446FA0u;
constexpr uint32_t kPushTransform = 0x82447268u;
constexpr uint32_t kPopTransform = 0x82446ED8u;
constexpr uint32_t kDrawContextPtr = 0x8481899Cu;

constexpr uint32_t kElement = 0x40001000u;
constexpr uint32_t kList = 0x40002000u;
constexpr uint32_t kListData = 0x40002100u;
constexpr uint32_t kDrawContext = 0x40003000u;
constexpr uint32_t kPartVtable = 0x40004000u;
// A code address reserved for tests. It goes into the parts' routine table, so the indirect call
// made for a part lands in a recording stub.
constexpr uint32_t kPartStep = ui_test::TestCode(1);
// Parts lie 0x1000 bytes apart, so part 1 is at 0x40011000 and the offsets used here (up to +175)
// never reach the next part.
constexpr uint32_t PartAddress(uint32_t i) { return 0x40010000u + 0x1000u * i; }

class RangeTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    // The range runs from +384 to +388, here 10 to 20, so a value's fraction is (v - 10) / 10.
    PutFloat(kElement + 384, 10.0f);
    PutFloat(kElement + 388, 20.0f);
    // The displayed fraction comes out as the fraction less this constant: 1.0 gives 0.75 and 0.25
    // gives 0.
    PutFloat(0x82004BCCu, 0.25f);
    Stub(kLogA);
  }
  // The value travels in f1 and the flag in r5; r4 is not part of the call.
  void SetValue(double v, uint32_t flag) {
    ctx().r3.u64 = kElement;
    ctx().f1.f64 = v;
    ctx().r5.u64 = flag;
    Run(guest::UIObject_SetRangeValue);
  }
};

TEST_F(RangeTest, TheValueIsClampedAndStoredAsAFractionOfTheRange) {
  struct Case {
    double v;
    uint32_t flag;
    float fraction, displayed;
  };
  // With flag 0 the displayed fraction keeps its marker 9. With flag 1 it is written too: 12.5
  // gives (12.5 - 10) / 10 = 0.25 and shows 0, while 30 is clamped to 20, gives 1 and shows 0.75.
  const Case cases[] = {
      {15.0, 0, 0.5f, 9.0f}, {5.0, 0, 0.0f, 9.0f}, {25.0, 0, 1.0f, 9.0f},
      {12.5, 1, 0.25f, 0.0f}, {30.0, 1, 1.0f, 0.75f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v);
    // Put back for each case, because a case with the flag set overwrites it.
    PutFloat(kElement + 376, 9.0f);
    SetValue(c.v, c.flag);
    EXPECT_EQ(ctx().r3.u64, 0u);
    EXPECT_FLOAT_EQ(Float(kElement + 372), c.fraction);
    EXPECT_EQ(Float(kElement + 376), c.displayed);
  }
  EXPECT_TRUE(Calls().empty());
}

TEST_F(RangeTest, AnEmptyRangeOnlyWarns) {
  // Both ends are now 10, so the width that would divide is zero. The 0.5 stored below must
  // survive, which shows that the routine leaves before it writes the fraction.
  PutFloat(kElement + 388, 10.0f);
  PutFloat(kElement + 372, 0.5f);
  SetValue(15.0, 1);
  EXPECT_EQ(ctx().r3.u64, 0u);
  EXPECT_EQ(Float(kElement + 372), 0.5f);
  ASSERT_EQ(Targets(Calls()), std::vector<uint32_t>{kLogA});
  EXPECT_EQ(Calls()[0].r3(), 0x8202275Cu);
}

// The whole line as a range: (v - lo) / (hi - lo) is infinity / infinity, the console's positive NaN, in
// both the fraction and the displayed fraction.
TEST_F(RangeTest, AnUnboundedRangeGivesTheConsolesNaN) {
  PutFloat(kElement + 384, -std::numeric_limits<float>::infinity());
  PutFloat(kElement + 388, std::numeric_limits<float>::infinity());
  SetValue(0.0, 1);
  // Compared as bits, since a NaN is unequal even to itself and the sign matters here: the same
  // division on an x86 host gives 0xFFC00000 by default.
  EXPECT_EQ(U32(kElement + 372), 0x7FC00000u);
  EXPECT_EQ(U32(kElement + 376), 0x7FC00000u);
}

TEST_F(RangeTest, TheAccessorsReadAndWriteSinglePrecisionFloats) {
  struct Setter {
    vela::PPCFunc* fn;
    uint32_t offset;
  };
  for (const Setter& s : {Setter{guest::SetFloatAt388, 388}, Setter{guest::SetFloatAt392, 392},
                          Setter{guest::SetFloatAt396, 396}}) {
    SCOPED_TRACE(s.offset);
    ctx().r3.u64 = kElement;
    // 0.1 has no exact binary form, so its double and single values differ. The setter has to
    // round to single precision for the stored word to equal 0.1f.
    ctx().f1.f64 = 0.1;
    Run(s.fn);
    EXPECT_EQ(ctx().r3.u64, 0u);
    EXPECT_EQ(Float(kElement + s.offset), 0.1f);
  }
  struct Getter {
    vela::PPCFunc* fn;
    uint32_t offset;
  };
  for (const Getter& g : {Getter{guest::GetFloatAt372, 372}, Getter{guest::GetFloatAt384, 384}}) {
    // The offset is part of the value, 375.25 at +372 and 387.25 at +384, so a getter that read
    // the other field would be noticed. Both values are exact in single and double precision.
    PutFloat(kElement + g.offset, 3.25f + float(g.offset));
    ctx().r3.u64 = kElement;
    Run(g.fn);
    EXPECT_EQ(ctx().f1.f64, double(3.25f + float(g.offset)));
  }
}

class NameTableTest : public GuestTest {};

TEST_F(NameTableTest, AKindNameGivesItsIndexAndAnythingElseMinusOne) {
  PutString(0x40005000u, "bar");
  PutString(0x40005010u, "thumb");
  PutString(0x40005020u, "fill");
  // The table holds three text addresses, not the texts themselves, and a name's position in it is
  // the index returned.
  PutWords(0x83A4EC40u, {0x40005000u, 0x40005010u, 0x40005020u});
  // Zero means equal, as with the C routine. The result is stored through s64 so that a negative
  // one is sign-extended over the whole register.
  Stub(kStrcmp, [this](vela::PPCContext& c, uint8_t*) {
    c.r3.s64 = String(c.r3.u32).compare(String(c.r4.u32));
  });
  struct Case {
    const char* name;
    int32_t index;
    // The search stops at the first match, so "thumb" takes two compares. "Fill" differs from
    // "fill" in case alone, matches nothing and takes all three.
    size_t compares;
  };
  for (const Case& c : {Case{"bar", 0, 1}, Case{"thumb", 1, 2}, Case{"fill", 2, 3}, Case{"Fill", -1, 3}}) {
    SCOPED_TRACE(c.name);
    ClearCalls();
    PutString(0x40006000u, c.name);
    ctx().r3.u64 = 0x40006000u;
    Run(guest::NameTable3_Find);
    EXPECT_EQ(ctx().r3.s64, c.index);
    EXPECT_EQ(Calls().size(), c.compares);
    EXPECT_EQ(Calls().at(0).r3(), 0x40005000u) << "the kind name first";
    EXPECT_EQ(Calls().at(0).r4(), 0x40006000u);
  }
}

// Builds an element whose word at +400 leads to a part list, with the count at +0 and the data
// address at +12. AddPart appends to that list and Update runs the step over it.
class GroupTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    PutU32(kElement + 400, kList);
    PutU32(kDrawContextPtr, kDrawContext);
    PutWords(kList, {0, 8, 4, kListData});
    // The floats 1, 0.5, 0.25 and 0.125. As all four differ, a partial or reordered copy into a
    // part would show.
    PutWords(kElement + 160, {0x3F800000u, 0x3F000000u, 0x3E800000u, 0x3E000000u});
    PutU32(kPartVtable + 20, kPartStep);
    // Returns the address of the entry, not the entry: index 1 gives 0x40002104, from which the
    // caller still has to load the part.
    Stub(kDynArrayAt, [](vela::PPCContext& c, uint8_t* b) {
      c.r3.u64 = vela::Load32(b, c.r3.u32 + 12) + 4 * c.r4.u32;
    });
    // Reads blend_ at the time of the call, so a test can change the mode after SetUp.
    Stub(kTopBlendMode, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = blend_; });
    for (uint32_t a : {kDrawChildren, kPushTransform, kPopTransform, kPartStep}) Stub(a);
  }
  // The part's slot and address both follow from count_, and the guest count is raised last, so
  // the list never counts a slot that has not been filled.
  void AddPart(uint32_t flags, uint32_t type = 0) {
    const uint32_t part = PartAddress(count_);
    PutU32(part, kPartVtable);
    PutU32(part + 16, type);
    PutU32(part + 112, flags);
    PutU32(kListData + 4 * count_, part);
    PutU32(kList, ++count_);
  }
  void Update(double dt) {
    ctx().r3.u64 = kElement;
    ctx().f1.f64 = dt;
    Run(guest::UiGroup_UpdateChildren);
  }
  uint32_t count_ = 0;
  uint32_t blend_ = 0;
};

// The element starts with 0x1038 and keeps just 0x1000. The 0x30 bits are added to what a part
// already has, so 0x40000 becomes 0x40030, whereas 0x8 is cleared on the element without reaching
// the parts. The bits are still visible on the parts because the stubbed step clears nothing.
TEST_F(GroupTest, TheOneShotFlagsMoveFromTheElementToEveryPartAndStepThem) {
  PutU32(kElement + 112, 0x30 | 0x8 | 0x1000);
  AddPart(0);
  AddPart(0x40000);
  Update(0.5);
  EXPECT_EQ(ctx().r3.u64, 0u);
  EXPECT_EQ(U32(kElement + 112), 0x1000u) << "one-shot flags and the step bits cleared on the element";
  EXPECT_EQ(U32(PartAddress(0) + 112), 0x30u);
  EXPECT_EQ(U32(PartAddress(1) + 112), 0x40030u);
  for (uint32_t i = 0; i < 2; ++i) EXPECT_EQ(Bytes(PartAddress(i) + 160, 16), Bytes(kElement + 160, 16));
  const auto steps = CallsTo(kPartStep);
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].r3(), PartAddress(0));
  EXPECT_EQ(steps[1].r3(), PartAddress(1));
  EXPECT_EQ(steps[1].f[0], 0.5);
  // One push and one pop enclose all the parts, and the element's own children are handled before
  // the push. Each part costs one list lookup followed by its step.
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{kDrawChildren, kTopBlendMode, kPushTransform, kDynArrayAt,
                                                     kPartStep, kDynArrayAt, kPartStep, kPopTransform}));
  EXPECT_EQ(CallsTo(kDrawChildren)[0].r3(), kElement);
  EXPECT_EQ(CallsTo(kDrawChildren)[0].f[0], 0.5);
  EXPECT_EQ(CallsTo(kPushTransform)[0].r3(), kDrawContext);
  EXPECT_EQ(CallsTo(kPushTransform)[0].r4(), kElement + 288);
  EXPECT_EQ(CallsTo(kPopTransform)[0].r3(), kDrawContext);
}

// The element has no 0x30 bits to hand on, so each part's own flags decide: 0x1 is passed over,
// while 0x20 alone is enough for a step.
TEST_F(GroupTest, APartWithoutStepBitsIsNeitherTintedNorStepped) {
  PutU32(kElement + 112, 0x8);
  AddPart(0x1);
  AddPart(0x20);
  Update(0.0);
  // The fixture never writes this block of the part, so zeros mean that the element's 16 bytes
  // were not copied.
  EXPECT_EQ(Bytes(PartAddress(0) + 160, 16), std::vector<uint8_t>(16, 0));
  ASSERT_EQ(CallsTo(kPartStep).size(), 1u);
  EXPECT_EQ(CallsTo(kPartStep)[0].r3(), PartAddress(1));
  EXPECT_EQ(U32(kElement + 112), 0u) << "the element's step bits are cleared once a part was stepped";
}

// The mark 0x800 needs bit 0x2 in three places: the element, the part and the blend mode. Mode 3
// has the bit and mode 1 lacks it, so the first case turns 0x2 into 0x802 and the others leave it.
// The second part, with 0x4, is never marked.
TEST_F(GroupTest, PartsWithTheElementsSecondPassBitAreMarkedWhenTheBlendModeHasIt) {
  struct Case {
    uint32_t element_flags, blend;
    bool marked;
  };
  for (const Case& c : {Case{0x2, 3, true}, Case{0x2, 1, false}, Case{0x0, 3, false}}) {
    SCOPED_TRACE(c.blend);
    PutU32(kElement + 112, c.element_flags);
    blend_ = c.blend;
    // Starting again at part 0 reuses the same addresses, and AddPart then overwrites any mark
    // left by the previous case.
    count_ = 0;
    AddPart(0x2);
    AddPart(0x4);
    Update(0.0);
    EXPECT_EQ(U32(PartAddress(0) + 112), c.marked ? 0x802u : 0x2u);
    EXPECT_EQ(U32(PartAddress(1) + 112), 0x4u);
  }
}

// A fraction at or above the constant 0.5 lists a part twice. Flag 0x20000 takes one listing away
// from a type 2 part: none remain of one at 0.25, and one remains of two at 0.75.
TEST_F(GroupTest, CollectingListsPartsOnceOrTwiceAndSkipsType2OnRequest) {
  PutFloat(0x820227ACu, 0.5f);
  AddPart(0, 0);
  AddPart(0, 2);
  struct Case {
    uint32_t flags;
    float fraction;
    std::vector<uint32_t> listed;
  };
  const uint32_t a = PartAddress(0), b = PartAddress(1);
  const Case cases[] = {
      {0, 0.25f, {a, b}},
      {0x20000, 0.25f, {a}},
      {0, 0.5f, {a, a, b, b}},
      {0x20000, 0.75f, {a, a, b}},
  };
  constexpr uint32_t kCollected = 0x40007000u, kCollectedData = 0x40007100u;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.flags + c.fraction);
    PutU32(kElement + 112, c.flags);
    PutFloat(kElement + 372, c.fraction);
    // The count must return to zero for each case, as the routine appends after the entries
    // already counted.
    PutWords(kCollected, {0, 0, kCollectedData});  // +4 count, +8 data
    ctx().r3.u64 = kElement;
    ctx().r4.u64 = kCollected;
    Run(guest::UiGroup_CollectChildren);
    EXPECT_EQ(ctx().r3.u64, 0u);
    ASSERT_EQ(U32(kCollected + 4), c.listed.size());
    for (size_t i = 0; i < c.listed.size(); ++i) EXPECT_EQ(U32(kCollectedData + 4 * uint32_t(i)), c.listed[i]);
  }
}

}  // namespace
