// Slider elements: creation, copy, controller input, parts, and the three per-frame steps.
#include <gtest/gtest.h>

#include <bit>
#include <limits>
#include <vector>

#include "guest/engine/ui/routines.h"
#include "tests/guest/engine/engine_test_support.h"
#include "tests/guest/engine/ui_test_support.h"

namespace {

using engine_test::Targets;
using pugil::testing::GuestTest;
using ui_test::TestCode;
namespace addr = guest::addr;

constexpr uint32_t kUserInputPtr = 0x8480BD30u;
constexpr uint32_t kMemAllocTagged = 0x8242FC40u;
constexpr uint32_t kMemFreeTagged = 0x8242FC90u;
constexpr uint32_t kLogChannel = 0x8242FF70u;
constexpr uint32_t kLogA = 0x8242FEE0u;
constexpr uint32_t kMemcpy = 0x839FF460u;
constexpr uint32_t kDynArrayAt = 0x824540A0u;
constexpr uint32_t kDynArrayCreate = 0x82454298u;
constexpr uint32_t kDynArrayAppend = 0x82454548u;
constexpr uint32_t kDynArrayClear = 0x82454130u;
constexpr uint32_t kDynArrayRemoveAt = 0x82454148u;
constexpr uint32_t kElementCreate = 0x82465280u;
constexpr uint32_t kElementClone = 0x82465330u;
constexpr uint32_t kSetText = 0x82463200u;
constexpr uint32_t kSendEvent = 0x82463E60u;
constexpr uint32_t kWorldMatrix = 0x82463FF0u;
constexpr uint32_t kLayoutParts = 0x82431028u;
constexpr uint32_t kSelectA = 0x824357D0u;
constexpr uint32_t kSelectB = 0x82435858u;
constexpr uint32_t kGetRect = 0x82456710u;
constexpr uint32_t kSetRect = 0x82456F48u;
// The slider routines compare the float at slider + 184 with the float stored here; equal means
// vertical. The fixtures store 2.0, so 2.0 selects the vertical axis and 0.0 or 1.0 the horizontal
// one.
constexpr uint32_t kVerticalMark = 0x8200B52Cu;

constexpr uint32_t kSlider = 0x40001000u;
constexpr uint32_t kUser = 0x40002000u;
constexpr uint32_t kElementVtable = 0x40003000u;
// Each number is the vtable slot: slot 1 is at +4, slot 4 at +16 and slot 10 at +40, matching the
// stores in SetUp.
constexpr uint32_t kPartInit = TestCode(1), kPartDestroy = TestCode(4), kPartSetup = TestCode(10);

// A guest memory with working dynamic arrays: {count, capacity, size, data} headers over fixed areas.
class SliderTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    // The result is the address of the slot, not the element in it, so callers still have to load
    // the word.
    Stub(kDynArrayAt, [](vela::PPCContext& c, uint8_t* b) {
      c.r3.u64 = vela::Load32(b, c.r3.u32 + 12) + 4 * c.r4.u32;
    });
    // Each list gets its own 0x1000 bytes, with the header at the start and the data from +0x100,
    // so several lists in one test do not overlap.
    Stub(kDynArrayCreate, [this](vela::PPCContext& c, uint8_t* b) {
      const uint32_t list = 0x40100000u + 0x1000u * lists_++;
      vela::Store32(b, list, 0);
      vela::Store32(b, list + 4, c.r3.u32);
      vela::Store32(b, list + 8, c.r4.u32);
      vela::Store32(b, list + 12, list + 0x100);
      c.r3.u64 = list;
    });
    // r4 is the address of the word to append, not the word itself. The stub does not compare the
    // count with the capacity.
    Stub(kDynArrayAppend, [](vela::PPCContext& c, uint8_t* b) {
      const uint32_t n = vela::Load32(b, c.r3.u32);
      vela::Store32(b, vela::Load32(b, c.r3.u32 + 12) + 4 * n, vela::Load32(b, c.r4.u32));
      vela::Store32(b, c.r3.u32, n + 1);
    });
    Stub(kDynArrayClear, [](vela::PPCContext& c, uint8_t* b) { vela::Store32(b, c.r3.u32, 0); });
    Stub(kDynArrayRemoveAt, [](vela::PPCContext& c, uint8_t* b) {
      const uint32_t n = vela::Load32(b, c.r3.u32), data = vela::Load32(b, c.r3.u32 + 12);
      // Later elements move down one slot, which keeps their order. The bound i + 1 < n stops the
      // loop from reading past the last element.
      for (uint32_t i = c.r4.u32; i + 1 < n; ++i) vela::Store32(b, data + 4 * i, vela::Load32(b, data + 4 * i + 4));
      vela::Store32(b, c.r3.u32, n - 1);
    });
    PutU32(kElementVtable + 4, kPartInit);
    PutU32(kElementVtable + 16, kPartDestroy);
    PutU32(kElementVtable + 40, kPartSetup);
    for (uint32_t a : {kPartInit, kPartDestroy, kPartSetup, kLogChannel, kLogA, kLayoutParts, kSetText}) Stub(a);
  }
  // A new part element of kind `kind`.
  uint32_t NewPart(uint32_t kind) {
    // Parts lie 0x1000 apart in order of creation, so the second part of a test is at 0x40201000.
    // The clone test relies on this.
    const uint32_t part = 0x40200000u + 0x1000u * parts_++;
    PutU32(part, kElementVtable);
    PutU32(part + 16, kind);
    return part;
  }
  uint32_t List(uint32_t slider) { return U32(slider + 400); }
  // The words are returned in list order, so comparisons check the order of the parts as well as
  // which ones are present.
  std::vector<uint32_t> Parts(uint32_t slider) {
    std::vector<uint32_t> out;
    const uint32_t list = List(slider);
    for (uint32_t i = 0; i < U32(list); ++i) out.push_back(U32(U32(list + 12) + 4 * i));
    return out;
  }
  uint32_t lists_ = 0, parts_ = 0;
};

TEST_F(SliderTest, CreateGivesEachKindItsSizeTableAndDefaults) {
  const uint32_t defaults[][2] = {{372, 0x82000AA0u}, {376, 0x82022940u}, {380, 0x82000A2Cu}, {384, 0x82000AA0u},
                                  {388, 0x82000A30u}, {392, 0x82004B84u}, {396, 0x8200D9C8u}};
  // Each constant gets a value built from its field offset, so a field loaded from the wrong place
  // shows. Fields 372 and 384 share one address, where the later store wins; the checks therefore
  // compare with what guest memory holds.
  for (const auto& d : defaults) PutU32(d[1], 0x3F000000u + d[0]);
  struct Case {
    uint32_t kind, size, line, vtable;
  };
  for (const Case& c : {Case{0, 432, 49, 0x820228B0u}, Case{1, 432, 60, 0x820228E0u}, Case{2, 416, 71, 0x82022910u}}) {
    SCOPED_TRACE(c.kind);
    ClearCalls();
    const uint32_t slider = 0x40010000u + 0x1000u * c.kind;
    PutU32(c.vtable + 4, kPartInit);
    // One flag is set beforehand to show that creation adds 0x80100 and keeps what is there: 0x1
    // becomes 0x80101. The 0x99 in the indicator word must be cleared.
    PutU32(slider + 112, 0x1);
    PutU32(slider + 404, 0x99);
    // The stub is set again for each kind so that the allocator hands out that kind's prepared
    // address.
    Stub(kMemAllocTagged, [slider](vela::PPCContext& x, uint8_t*) { x.r3.u64 = slider; });
    ctx().r3.u64 = c.kind;
    Run(guest::UISlider_Create);
    EXPECT_EQ(ctx().r3.u32, slider);
    const auto alloc = CallsTo(kMemAllocTagged).at(0);
    EXPECT_EQ(alloc.r3(), c.size);
    EXPECT_EQ(alloc.r4(), 0x82022944u);
    EXPECT_EQ(alloc.r5(), 0x82022960u);
    EXPECT_EQ(alloc.r6(), c.line);
    EXPECT_EQ(U32(slider), c.vtable);
    ASSERT_EQ(CallsTo(kPartInit).size(), 1u) << "the initialisation runs on the new object";
    EXPECT_EQ(CallsTo(kPartInit)[0].r3(), slider);
    EXPECT_EQ(U32(slider + 20), 4u);
    EXPECT_EQ(U32(slider + 368), c.kind);
    EXPECT_EQ(U32(slider + 112), 0x80101u);
    EXPECT_EQ(U32(slider + 404), 0u);
    EXPECT_EQ(U32(List(slider)), 0u);
    EXPECT_EQ(U32(List(slider) + 4), 4u);
    EXPECT_EQ(U32(List(slider) + 8), 4u);
    for (const auto& d : defaults) EXPECT_EQ(U32(slider + d[0]), U32(d[1])) << d[0];
  }
}

TEST_F(SliderTest, CreateRefusesABadKindAndSurvivesNoMemory) {
  Stub(kMemAllocTagged, [](vela::PPCContext& x, uint8_t*) { x.r3.u64 = 0; });
  ctx().r3.u64 = 3;
  Run(guest::UISlider_Create);
  EXPECT_EQ(ctx().r3.u64, 0u);
  // The kind is checked before memory is asked for, so kind 3 leads to the log call and no
  // allocation.
  ASSERT_EQ(Targets(Calls()), std::vector<uint32_t>{kLogChannel});
  EXPECT_EQ(Calls()[0].r3(), 0x82022974u);
  EXPECT_EQ(Calls()[0].r4(), 3u);
  ClearCalls();
  ctx().r3.u64 = 1;
  Run(guest::UISlider_Create);
  EXPECT_EQ(ctx().r3.u64, 0u);
  // A failed allocation ends creation at once: nothing is logged, no list is made and the
  // initialisation does not run on address 0.
  EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{kMemAllocTagged});
}

TEST_F(SliderTest, CloneCopiesTheFieldsAndGivesTheCopyItsOwnCopiedParts) {
  constexpr uint32_t kSource = 0x40020000u, kCopy = 0x40030000u;
  // This stub really copies, so the source's list address and indicator reach the copy as well.
  // The later checks show that the clone then has its own list and its own indicator.
  Stub(kMemcpy, [](vela::PPCContext& c, uint8_t* b) { vela::GuestCopy(b, c.r3.u32, c.r4.u32, c.r5.u32); });
  PutU32(kSource + 368, 1);
  PutU32(kSource + 404, 0x40200000u + 0x1000u * 1);  // its own indicator
  PutFloat(kSource + 392, 0.125f);
  // Creation is replaced by a fixed object with an empty list at +400, the list that must survive
  // the copying of the fields.
  Stub(addr::UISlider_Create, [&](vela::PPCContext& c, uint8_t* b) {
    vela::Store32(b, kCopy + 400, 0x40100000u);
    vela::Store32(b, 0x40100000u, 0);
    vela::Store32(b, 0x40100000u + 12, 0x40100100u);
    c.r3.u64 = kCopy;
  });
  // The source's list: a bar (kind 0), a thumb (3), a failing copy, a fill (4).
  const uint32_t bar = NewPart(0), thumb = NewPart(3), broken = NewPart(1), fill = NewPart(4);
  // The header gives count 4, capacity 4 and element size 4, with the data at 0x40110100.
  PutWords(0x40110000u, {4, 4, 4, 0x40110100u});
  PutWords(0x40110100u, {bar, thumb, broken, fill});
  PutU32(kSource + 400, 0x40110000u);
  // A copied part lies 0x80000 above its source and carries only the kind at +16, which is enough
  // to tell which copy is the indicator. The broken part returns 0 and must be left out while the
  // fill after it is still copied.
  Stub(kElementClone, [this, broken](vela::PPCContext& c, uint8_t* b) {
    if (c.r3.u32 == broken) {
      c.r3.u64 = 0;
      return;
    }
    const uint32_t copy = c.r3.u32 + 0x80000u;
    vela::Store32(b, copy + 16, vela::Load32(b, c.r3.u32 + 16));
    c.r3.u64 = copy;
  });
  ctx().r3.u64 = kSource;
  Run(guest::UISlider_Clone);
  EXPECT_EQ(ctx().r3.u32, kCopy);
  EXPECT_EQ(CallsTo(kMemcpy).at(0).r5(), 432u);
  EXPECT_EQ(Float(kCopy + 392), 0.125f);
  EXPECT_EQ(List(kCopy), 0x40100000u) << "the copy keeps its own list";
  EXPECT_EQ(Parts(kCopy), (std::vector<uint32_t>{bar + 0x80000u, thumb + 0x80000u, fill + 0x80000u}));
  EXPECT_EQ(U32(kCopy + 404), thumb + 0x80000u) << "the first copied indicator part";
  EXPECT_EQ(CallsTo(kSetText).at(0).r3(), kCopy);
  EXPECT_EQ(CallsTo(kSetText).at(0).r4(), kSource);
}

TEST_F(SliderTest, CloneOfABadKindOrWithoutMemoryGivesZero) {
  Stub(addr::UISlider_Create, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 0; });
  Stub(kMemFreeTagged);
  Stub(kMemcpy);
  // Kind 5 is refused with a log entry. Kind 0 is valid, but creation returns 0, so the clone must
  // stop before the copy and logs nothing.
  for (uint32_t kind : {5u, 0u}) {
    ClearCalls();
    PutU32(0x40020000u + 368, kind);
    ctx().r3.u64 = 0x40020000u;
    Run(guest::UISlider_Clone);
    EXPECT_EQ(ctx().r3.u64, 0u);
    EXPECT_TRUE(CallsTo(kMemcpy).empty());
    EXPECT_EQ(CallsTo(kLogChannel).size(), kind == 5 ? 1u : 0u);
  }
}

class SliderInputTest : public SliderTest {
 protected:
  void SetUp() override {
    SliderTest::SetUp();
    PutU32(kUserInputPtr, kUser);
    PutFloat(kVerticalMark, 2.0f);
    // The range is 0 to 10, the step 3 and the fraction 0.5, so the current value is 0 + 10 x 0.5
    // = 5. One step down gives 2 and one step up gives 8.
    PutFloat(kSlider + 384, 0.0f);
    PutFloat(kSlider + 388, 10.0f);
    PutFloat(kSlider + 392, 3.0f);
    PutFloat(kSlider + 372, 0.5f);
    // Flag 0x40000 lets the slider take input; without it no button is read.
    PutU32(kSlider + 112, 0x40000);
    Stub(addr::UIObject_SetRangeValue);
    Stub(kSendEvent);
    for (uint32_t a : {kSelectA, kSelectB}) {
      // Both button tests answer from held_, so a test sets the buttons once and checks separately
      // which of the two was asked.
      Stub(a, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = (c.r4.u32 & held_) ? 1 : 0; });
    }
  }
  // The value handed to the range setter, or -1 when nothing was stored.
  double Handle(uint32_t held, bool vertical) {
    ClearCalls();
    held_ = held;
    PutFloat(kSlider + 184, vertical ? 2.0f : 0.0f);
    ctx().r3.u64 = kSlider;
    Run(guest::UISlider_HandleInput);
    EXPECT_EQ(ctx().r3.u64, 0u);
    const auto set = CallsTo(addr::UIObject_SetRangeValue);
    // No stored value must also mean no events, so this is checked on each call that returns -1.
    if (set.empty()) {
      EXPECT_TRUE(CallsTo(kSendEvent).empty());
      return -1;
    }
    EXPECT_EQ(set.at(0).r3(), kSlider);
    EXPECT_EQ(set.at(0).r5(), 0u);
    const auto events = CallsTo(kSendEvent);
    EXPECT_EQ(events.size(), 2u);
    // The size is tested again because EXPECT_EQ continues after a failure, and the ASSERT macros
    // cannot be used in a function that returns a value.
    if (events.size() == 2) {
      EXPECT_EQ(events[0].r4(), 0xD1993CBFu);
      EXPECT_EQ(events[1].r4(), 0x69255BDAu);
      EXPECT_EQ(events[1].r5(), 1u);
    }
    return set.at(0).f[0];
  }
  uint32_t held_ = 0;
};

TEST_F(SliderInputTest, TheDirectionButtonsOfTheSlidersAxisStepTheValue) {
  struct Case {
    uint32_t held;
    bool vertical;
    double value;
  };
  // On the horizontal axis 0x8 and 0x20000 step down, 0x10 and 0x40000 step up. On the vertical
  // axis 0x2 and 0x8000 step up, 0x4 and 0x10000 step down. A button of the other axis stores
  // nothing.
  const Case cases[] = {
      {0x8, false, 2.0},    {0x20000, false, 2.0}, {0x10, false, 8.0},     {0x40000, false, 8.0},
      {0x8 | 0x10, false, 2.0},                    // down wins on the horizontal pair
      {0x2, false, -1},     {0x4, false, -1},      {0, false, -1},
      {0x2, true, 8.0},     {0x8000, true, 8.0},   {0x4, true, 2.0},       {0x10000, true, 2.0},
      {0x2 | 0x4, true, 8.0},                      // up wins on the vertical pair
      {0x8, true, -1},      {0x10, true, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::hex << c.held << (c.vertical ? " vertical" : " horizontal"));
    EXPECT_EQ(Handle(c.held, c.vertical), c.value);
  }
}

TEST_F(SliderInputTest, TheValueIsClampedToTheRangeAndTheEventsStillSent) {
  // A fraction of 0.9 is the value 9, and 9 + 3 = 12 is cut to 10. Below, 0.1 is the value 1, and
  // 1 - 3 = -2 is raised to 0.
  PutFloat(kSlider + 372, 0.9f);
  EXPECT_EQ(Handle(0x10, false), 10.0);
  PutFloat(kSlider + 372, 0.1f);
  EXPECT_EQ(Handle(0x8, false), 0.0);
}

TEST_F(SliderInputTest, TheSecondButtonSetAndTheInputFlagChooseTheTest) {
  // Flag 0x100 switches from the first button test to the second, while 0x40000 still has to be
  // set for input.
  PutU32(kSlider + 112, 0x40100);
  Handle(0x8, false);
  EXPECT_TRUE(CallsTo(kSelectA).empty());
  EXPECT_FALSE(CallsTo(kSelectB).empty());
  EXPECT_EQ(CallsTo(kSelectB).at(0).r3(), kUser);
  PutU32(kSlider + 112, 0x100);
  EXPECT_EQ(Handle(0x8, false), -1);
  EXPECT_TRUE(Calls().empty()) << "no input flag: no buttons read";
}

TEST_F(SliderInputTest, WithinAPairTheSecondMaskIsTestedOnlyWhenTheFirstGivesNothing) {
  Handle(0x2, true);
  std::vector<uint32_t> masks;
  for (const auto& c : CallsTo(kSelectA)) masks.push_back(c.r4());
  // 0x2 is held, so its partner 0x8000 and the opposite pair 0x4 and 0x10000 are skipped. The
  // horizontal masks are asked in full although the slider is vertical, because none of them is
  // held.
  EXPECT_EQ(masks, (std::vector<uint32_t>{0x2, 0x8, 0x20000, 0x10, 0x40000}));
}

// The value is min + (max - min) x fraction, fused; an infinite range at fraction 0 is an invalid operation
// whose NaN reaches the range setter as the console's positive one.
TEST_F(SliderInputTest, AnInvalidValueIsTheConsolesNaN) {
  PutFloat(kSlider + 388, std::numeric_limits<float>::infinity());
  PutFloat(kSlider + 372, 0.0f);
  // The bits are compared because a NaN is unequal to itself and the sign matters. Infinity x 0 is
  // already invalid, and neither the step nor the clamp turns the NaN back into a number.
  EXPECT_EQ(std::bit_cast<uint64_t>(Handle(0x10, false)), 0x7FF8000000000000ull);
}

class SliderPartsTest : public SliderTest {
 protected:
  void SetUp() override {
    SliderTest::SetUp();
    PutWords(0x40100000u, {0, 4, 4, 0x40100100u});
    PutU32(kSlider + 400, 0x40100000u);
    // New elements have kind 0, so any other kind found in a part later was written by the add
    // routine.
    Stub(kElementCreate, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = fail_create_ ? 0 : NewPart(0); });
  }
  int64_t Add(int32_t kind) {
    ctx().r3.u64 = kSlider;
    // The kind is passed sign-extended, so -1 arrives as a negative number and tests the lower
    // bound of the check.
    ctx().r4.s64 = kind;
    ctx().r5.u64 = 0x55;
    ctx().r6.u64 = 0x66;
    Run(guest::UISlider_AddPart);
    return ctx().r3.s64;
  }
  int64_t Remove(int32_t kind) {
    ctx().r3.u64 = kSlider;
    ctx().r4.s64 = kind;
    Run(guest::UISlider_RemovePart);
    return ctx().r3.s64;
  }
  bool fail_create_ = false;
};

TEST_F(SliderPartsTest, AddedPartsAreSetUpListedLaidOutAndTheLastIndicatorWins) {
  EXPECT_EQ(Add(0), 0);
  EXPECT_EQ(Add(3), 0);
  EXPECT_EQ(Add(5), 0);
  const auto parts = Parts(kSlider);
  ASSERT_EQ(parts.size(), 3u);
  // Kinds 3 and 5 are both indicators, and the later one replaces the earlier in the word at +404.
  // Kind 0 leaves that word alone.
  EXPECT_EQ(U32(kSlider + 404), parts[2]);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(U32(parts[i] + 16), (std::vector<uint32_t>{0, 3, 5})[i]);
    EXPECT_EQ(U32(parts[i] + 112), 0x28000000u);
  }
  const auto setups = CallsTo(kPartSetup);
  ASSERT_EQ(setups.size(), 3u);
  EXPECT_EQ(setups[0].r3(), parts[0]);
  // The two extra arguments arrive in r5 and r6 and go on one register lower, since the part
  // itself takes r3 in the setup call.
  EXPECT_EQ(setups[0].r4(), 0x55u);
  EXPECT_EQ(setups[0].r5(), 0x66u);
  EXPECT_EQ(CallsTo(kLayoutParts).size(), 3u);
  EXPECT_EQ(CallsTo(kElementCreate).at(0).r3(), 0u);
}

TEST_F(SliderPartsTest, BadKindsAreRefusedAndAMissingElementAddsNothing) {
  for (int32_t kind : {-1, 6}) {
    EXPECT_EQ(Add(kind), -1);
    EXPECT_EQ(Remove(kind), -1);
  }
  // Two bad kinds, each given to add and to remove, make four log entries.
  ASSERT_EQ(CallsTo(kLogChannel).size(), 4u);
  EXPECT_EQ(CallsTo(kLogChannel)[0].r3(), 0x820227B0u);
  EXPECT_TRUE(CallsTo(kElementCreate).empty());
  // When no element can be made, add returns -1 before it touches the list, the layout or the
  // indicator word.
  fail_create_ = true;
  EXPECT_EQ(Add(3), -1);
  EXPECT_TRUE(Parts(kSlider).empty());
  EXPECT_TRUE(CallsTo(kLayoutParts).empty());
  EXPECT_EQ(U32(kSlider + 404), 0u);
}

TEST_F(SliderPartsTest, RemoveDestroysTheFirstPartOfTheKind) {
  Add(0);
  Add(4);
  Add(0);
  const auto before = Parts(kSlider);
  EXPECT_EQ(Remove(4), 0);
  EXPECT_EQ(Parts(kSlider), (std::vector<uint32_t>{before[0], before[2]}));
  EXPECT_EQ(U32(kSlider + 404), 0u);
  EXPECT_EQ(CallsTo(kPartDestroy).at(0).r3(), before.at(1));
  // Two parts of kind 0 are left, and just the first goes, so before[2] stays in the list.
  EXPECT_EQ(Remove(0), 0);
  EXPECT_EQ(Parts(kSlider), (std::vector<uint32_t>{before[2]}));
  ClearCalls();
  // A valid kind that is not in the list still returns 0, unlike a bad kind. One part is left, so
  // there is one list access, then the log entry with the kind, and nothing is destroyed.
  EXPECT_EQ(Remove(2), 0);
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{kDynArrayAt, kLogA}));
  EXPECT_EQ(CallsTo(kLogA)[0].r3(), 0x820227E8u);
  EXPECT_EQ(CallsTo(kLogA)[0].r4(), 2u);
}

// This fixture builds on GuestTest directly, since the steps reach the indicator through the word
// at +404 and need no part list. Its constants are the floats and vector masks that the step
// routines load from guest memory.
class SliderStepTest : public GuestTest {
 protected:
  static constexpr uint32_t kIndicator = 0x40005000u;
  void SetUp() override {
    GuestTest::SetUp();
    PutFloat(kVerticalMark, 2.0f);
    PutFloat(0x82000AD8u, 0.5f);
    PutFloat(0x82000AA0u, 0.0f);
    PutWords(0x8200DB80u, {0xFFFFFFFFu, 0, 0, 0});  // the select mask: lane 0
    // The permute control: lanes 0 and 2 of the rectangle, lane 0 of (t, c, c, c) into lanes 1 and 3.
    PutBytes(0x8200DA70u, {0, 1, 2, 3, 0x10, 0x11, 0x12, 0x13, 8, 9, 10, 11, 0x10, 0x11, 0x12, 0x13});
    // Flag 0x80000 makes the shown value glide at the speed in +396, here 0.5 per unit of time.
    // Without it the shown value jumps to the target.
    PutU32(kSlider + 112, 0x80000);
    PutFloat(kSlider + 396, 0.5f);
    PutFloat(kSlider + 416, 200.0f);
    // All lanes of the indicator's position at +128 and size at +144 differ, so a store to the
    // wrong lane can be seen.
    PutWords(kIndicator + 128, {0x41000000u, 0x41100000u, 0x41200000u, 0x41300000u});  // 8, 9, 10, 11
    PutWords(kIndicator + 144, {0x41A00000u, 0x41B00000u, 0x41C00000u, 0x41D00000u});  // 20, 22, 24, 26
    for (uint32_t a : {addr::UiGroup_UpdateChildren, kWorldMatrix, kSetRect}) Stub(a);
    Stub(kGetRect, [](vela::PPCContext& c, uint8_t* b) {
      for (uint32_t i = 0; i < 4; ++i) vela::StoreFloat(b, c.r4.u32 + 4 * i, 100.0f + float(i));
    });
    // This replaces the plain stub set for the same address in the loop above and keeps the four
    // floats passed in, because the buffer's content may not outlast the call.
    Stub(kSetRect, [this](vela::PPCContext& c, uint8_t* b) {
      for (uint32_t i = 0; i < 4; ++i) rect_.push_back(vela::LoadFloat(b, c.r4.u32 + 4 * i));
    });
  }
  void Step(vela::PPCFunc* fn, float shown, float value, double dt = 1.0) {
    // The shown value is at +376 and the value it moves towards at +372. The time step goes in f1
    // as a full double.
    PutFloat(kSlider + 376, shown);
    PutFloat(kSlider + 372, value);
    ctx().r3.u64 = kSlider;
    ctx().f1.f64 = dt;
    Run(fn);
    EXPECT_EQ(ctx().r3.u64, 0u);
  }
  std::vector<float> rect_;
};

TEST_F(SliderStepTest, TheGlideApproachesTheValueWithoutPassingIt) {
  struct Case {
    uint32_t flags;
    float shown, value;
    double dt;
    float after;
  };
  // The largest move is speed x time: 0 to 0.8 stops at 0.5, or at 0.25 for half the time. When
  // the distance is smaller, as from 0 to 0.3 or from 0.9 to 0.6, the shown value lands on the
  // target.
  const Case cases[] = {
      {0x80000, 0.0f, 0.3f, 1.0, 0.3f},   {0x80000, 0.0f, 0.8f, 1.0, 0.5f},  {0x80000, 0.9f, 0.1f, 1.0, 0.9f - 0.5f},
      {0x80000, 0.9f, 0.6f, 1.0, 0.6f},   {0x80000, 0.0f, 0.8f, 0.5, 0.25f}, {0x0, 0.0f, 0.8f, 1.0, 0.8f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shown << " -> " << c.value);
    // The flags are stored again for each case because the step itself adds 0x10000000 to them.
    PutU32(kSlider + 112, c.flags);
    PutU32(kSlider + 404, 0);
    Step(guest::UISlider_UpdateThumb, c.shown, c.value, c.dt);
    EXPECT_EQ(Float(kSlider + 376), c.after);
    EXPECT_EQ(U32(kSlider + 112), c.flags | 0x10000000u) << "the flag is set without an indicator too";
  }
}

// The glide is one fused step on the full double time step: 2^-25 more than 1 is lost when the time step is
// rounded to single first, but not in the fused sum. Invalid steps give the console's positive NaN, also
// when the step is the negated form.
TEST_F(SliderStepTest, TheGlideTakesTheDoubleTimeStepAndGivesTheConsolesNaN) {
  const float inf = std::numeric_limits<float>::infinity();
  struct Case {
    float speed, shown, value;
    double dt;
    uint32_t after;
  };
  // In the first case -0.25 + 0.25 x (1 + 2^-25) leaves 2^-27, whose single bits are 0x32000000; a
  // rounded time step of 1 would leave 0. The last two cases multiply infinity by 0, once upwards
  // and once downwards.
  const Case cases[] = {
      {0.25f, -0.25f, 1.0f, 1 + 0x1p-25, 0x32000000u},  // 2^-27
      {0.25f, 0.25f, -1.0f, 1 + 0x1p-25, 0xB2000000u},  // -2^-27
      {inf, 0.0f, 1.0f, 0.0, 0x7FC00000u},
      {inf, 1.0f, 0.0f, 0.0, 0x7FC00000u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.shown << " -> " << c.value);
    PutFloat(kSlider + 396, c.speed);
    Step(guest::UISlider_UpdateThumb, c.shown, c.value, c.dt);
    EXPECT_EQ(U32(kSlider + 376), c.after);
  }
}

// The thumb's offset and the fill's length from an infinite indicator length or fill length times zero are
// the console's positive NaN.
TEST_F(SliderStepTest, InvalidPlacementsAreTheConsolesNaN) {
  PutU32(kSlider + 404, kIndicator);
  PutU32(kSlider + 112, 0);
  PutFloat(kSlider + 184, 2.0f);
  PutFloat(kIndicator + 144, std::numeric_limits<float>::infinity());
  // The factor applied to the indicator's length becomes 0, so the offset is infinity x 0. The
  // slider is vertical here, which puts the result at +132.
  PutFloat(0x82000AD8u, 0.0f);
  Step(guest::UISlider_UpdateThumb, 0.0f, 0.75f);
  EXPECT_EQ(U32(kIndicator + 132), 0x7FC00000u);
  PutFloat(kSlider + 416, std::numeric_limits<float>::infinity());
  // The glide flag is still clear, so the shown value goes from 0.5 straight to 0 and the length
  // is infinity x 0. Starting at 0 would count as settled and skip the placement.
  Step(guest::UISlider_UpdateFill, 0.5f, 0.0f);
  EXPECT_EQ(U32(kIndicator + 144), 0x7FC00000u);
}

TEST_F(SliderStepTest, ASettledSliderOnlyRecordsTheSettledValue) {
  PutU32(kSlider + 404, kIndicator);
  for (vela::PPCFunc* fn : {guest::UISlider_UpdateThumb, guest::UISlider_UpdateFill}) {
    ClearCalls();
    // The word at +380 is reset for each routine, so both must store the settled value themselves.
    // The flags and the indicator stay as they were.
    PutFloat(kSlider + 380, 0.0f);
    Step(fn, 0.4f, 0.4f);
    EXPECT_EQ(Float(kSlider + 380), 0.4f);
    EXPECT_EQ(U32(kSlider + 112), 0x80000u);
    ASSERT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::UiGroup_UpdateChildren});
    EXPECT_EQ(Calls()[0].f[0], 1.0);
  }
  EXPECT_EQ(U32(kIndicator + 128), 0x41000000u);
}

TEST_F(SliderStepTest, TheThumbMovesAlongTheSlidersAxisOnly) {
  PutU32(kSlider + 404, kIndicator);
  PutU32(kSlider + 112, 0);  // shown at once
  PutFloat(kSlider + 184, 2.0f);
  Step(guest::UISlider_UpdateThumb, 0.0f, 0.75f);
  // x = 0.75 - 20 x 0.5
  EXPECT_EQ(Float(kIndicator + 132), -9.25f);
  EXPECT_EQ(Float(kIndicator + 128), 8.0f);
  PutFloat(kSlider + 184, 1.0f);
  // The horizontal result is 0.5 - 20 x 0.5 = -9.5 at +128. The -9.25 at +132 is left from the
  // vertical step before and must not change.
  Step(guest::UISlider_UpdateThumb, 0.0f, 0.5f);
  EXPECT_EQ(Float(kIndicator + 128), -9.5f);
  EXPECT_EQ(Float(kIndicator + 132), -9.25f);
  EXPECT_EQ(Float(kIndicator + 136), 10.0f);
  EXPECT_EQ(Float(kIndicator + 140), 11.0f);
  ASSERT_EQ(CallsTo(kWorldMatrix).size(), 2u);
  EXPECT_EQ(CallsTo(kWorldMatrix)[0].r3(), kIndicator);
  EXPECT_EQ(Targets(Calls())[0], addr::UiGroup_UpdateChildren) << "the group step comes first";
}

TEST_F(SliderStepTest, TheFillStretchesTheIndicatorAndItsRectangleThenStepsTheGroup) {
  PutU32(kSlider + 404, kIndicator);
  PutU32(kSlider + 112, 0);
  Step(guest::UISlider_UpdateFill, 0.0f, 0.25f);
  // The shown value jumps to 0.25, and 0.25 x 200 = 50 becomes the first lane of the size; the
  // second lane keeps its 22.
  EXPECT_EQ(Float(kIndicator + 144), 50.0f);
  EXPECT_EQ(Float(kIndicator + 148), 22.0f);
  // Lanes 0 and 2 keep the 100 and 102 that were read, while lanes 1 and 3 both take the shown
  // value 0.25.
  EXPECT_EQ(rect_, (std::vector<float>{100.0f, 0.25f, 102.0f, 0.25f}));
  EXPECT_EQ(U32(kSlider + 112), 0x10u);
  // Here the group step comes last, after the rectangle and the matrix, while the thumb routine
  // runs it first.
  ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{kGetRect, kSetRect, kWorldMatrix, addr::UiGroup_UpdateChildren}));
  EXPECT_EQ(CallsTo(kSetRect)[0].r3(), kIndicator);
}

TEST_F(SliderStepTest, ThePlainStepIsTheGroupStep) {
  ctx().r3.u64 = kSlider;
  ctx().f1.f64 = 0.75;
  Run(guest::UISlider_Update);
  EXPECT_EQ(ctx().r3.u64, 0u);
  ASSERT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::UiGroup_UpdateChildren});
  EXPECT_EQ(Calls()[0].r3(), kSlider);
  EXPECT_EQ(Calls()[0].f[0], 0.75);
}

}  // namespace
