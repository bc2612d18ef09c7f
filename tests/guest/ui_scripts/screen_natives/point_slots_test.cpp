// The natives that fill point slots and float pairs, write a packed colour into an animation key and set an
// element's mode bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/ui_scripts/screen_natives/screen_natives_support.h"

namespace {

using namespace screen_natives_test;

// Covers natives that write a few words or floats into an owner, an animation key or an element,
// and those that evaluate a point slot and store the vector. The first fixture checks plain
// stores, mostly by comparing memory with a snapshot so that stray writes show up. The second
// replaces the slot's evaluation with a stub whose output names its own arguments, then follows
// that vector into an element's position or a key's value. Animations are found by id, and an
// unknown id must leave memory as it was.
constexpr uint32_t kOwner = 0x52000000u, kElement = 0x52001000u;
constexpr uint32_t kAnimationId = 0xA11A11A1u, kAnimation = 0x52002000u, kTrack = 0x52003000u;
constexpr uint32_t kKey = 0x52004000u;

using PointSlotsTest = ScreenNativesTest;

TEST_F(PointSlotsTest, SlotWordsAndFloatPairsAreStoredAtTheirPlaces) {
  struct {
    vela::PPCFunc* fn;
    uint32_t offset;
  } const cases[] = {{guest::PointSlot_SetWord0, 0},
                     {guest::PointSlot_SetTrackA, 4},
                     {guest::PointSlot_SetTrackB, 8},
                     {guest::PointSlot_SetWord12, 12},
                     {guest::PointSlot_SetWord16, 16}};
  for (const auto& c : cases) {
    const auto before = Snapshot();
    RunWith(c.fn, {kOwner, 3, 0x1234});
    // Slots start at +624 and are 24 bytes apart, so slot 3 begins 3 * 24 = 72 bytes in, at +696.
    const uint32_t at = kOwner + 624 + 72 + c.offset;
    EXPECT_EQ(U32(at), 0x1234u) << c.offset;
    // The allowed range is just the stored word. Even a write to the stack would fail here.
    EXPECT_TRUE(before.ChangesOutside({{at, 4}}).empty());
  }
  EXPECT_EQ(U32(kOwner + 700), 0x1234u) << "slot 3's first track at +700";
  ctx().f1.f64 = 1.5;
  ctx().f2.f64 = -2.0;
  // The two floats come in f1 and f2, not in the argument list. They are set once and must still
  // be there for the second native.
  RunWith(guest::PointOwner_SetFloatPairA, {kOwner});
  EXPECT_EQ(Float(kOwner + 608), 1.5f);
  EXPECT_EQ(Float(kOwner + 612), -2.0f);
  RunWith(guest::PointOwner_SetFloatPairB, {kOwner});
  EXPECT_EQ(Float(kOwner + 616), 1.5f);
  EXPECT_EQ(Float(kOwner + 620), -2.0f);
}

TEST_F(PointSlotsTest, APackedColourBecomesTheKeysValue) {
  Stub(addr::UIScript_LookupOrWarnB,
       [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r4.u32 == kAnimationId ? kAnimation : 0; });
  // Track pointers start at +8 of the animation, 4 bytes each, so this is track 2. The colour
  // native is expected to go to this track.
  PutU32(kAnimation + 8 + 4 * 2, kTrack);
  Stub(addr::ScriptValue_ArrayCount, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
  // Gives the same key for any index, so this test says nothing about how -1 is resolved. The
  // evaluator tests cover that.
  Stub(addr::ScriptValue_GetArrayEntry, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kKey; });
  // Unpacks from the lowest byte up, without scaling: 0x04030201 becomes 1, 2, 3, 4. That makes a
  // swapped component easy to spot.
  Stub(addr::ColorU32ToVec4, [](vela::PPCContext& c, uint8_t* b) {
    for (uint32_t i = 0; i < 4; ++i) vela::StoreFloat(b, c.r3.u32 + 4 * i, float((c.r4.u32 >> (8 * i)) & 0xFF));
  });
  // A nonzero start value, so the zero expected at +36 afterwards must have been written by the
  // native.
  PutU32(kKey + 36, 0x36);
  RunWith(guest::AnimKey_SetColorU32, {kAnimationId, uint32_t(-1), 0x04030201u});
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Float(kKey + 16 + 4 * i), float(i + 1));
  EXPECT_EQ(U32(kKey + 36), 0u);
  const auto before = Snapshot();
  RunWith(guest::AnimKey_SetColorU32, {0x55u, 0, 0xFFFFFFFFu});
  EXPECT_TRUE(WrittenBeyondStack(before).empty()) << "an animation that is not loaded";
}

// Both bytes are set by one call. The 2 is stored as given, but the 1 is not: the second byte ends
// up as 2 and two lines are logged.
TEST_F(PointSlotsTest, ModeBytesAreSetBothAtOnce) {
  RunWith(guest::UIElement_SetModeBytes, {kElement, 2, 1});
  EXPECT_EQ(U8(kElement + 278), 2);
  EXPECT_EQ(U8(kElement + 279), 2);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 2u) << "two lines for the 1";
  // Zero is accepted for both bytes and replaces the earlier 2s.
  RunWith(guest::UIElement_SetModeBytes, {kElement, 0, 0});
  EXPECT_EQ(U8(kElement + 278), 0);
  EXPECT_EQ(U8(kElement + 279), 0);
}

}  // namespace

namespace {

// The evaluators, with the slot's evaluation (the plot's key-to-point routine) as a stub that writes
// (slot, parameter, 3, 4) as floats.
class PointSlotEvaluatorsTest : public ScreenNativesTest {
 protected:
  void SetUp() override {
    ScreenNativesTest::SetUp();
    // The destination is in r3, the owner in r4, the slot in r5 and the parameter in r6. Slot 2
    // with parameter 7 gives (2, 7, 3, 4), so a result shows which arguments were used.
    Stub(addr::PlotElement_KeyToPoint, [](vela::PPCContext& c, uint8_t* b) {
      const float v[4] = {float(c.r5.u32), float(c.r6.u32), 3, 4};
      for (uint32_t i = 0; i < 4; ++i) vela::StoreFloat(b, c.r3.u32 + 4 * i, v[i]);
    });
    // The parameter used by the OwnParam natives, which do not take one as an argument. It shows
    // up as 9 in the second component.
    PutU32(kOwner + 372, 9);
    for (uint32_t i = 0; i < 4; ++i) PutFloat(kElement + 128 + 4 * i, 50.0f + float(i));
    PutWords(0x8200DB80u, {0xFFFFFFFFu, 0, 0, 0});
    // Just lane 3 is set in this mask, and lane 3 is where the expected key values hold 100 from
    // the constant below instead of the evaluated 4.
    PutWords(0x8200DBB0u, {0, 0, 0, 0xFFFFFFFFu});
    for (uint32_t i = 0; i < 4; ++i) PutFloat(0x8200DAF0u + 4 * i, 100.0f);
    Stub(addr::UIScript_LookupOrWarnB,
         [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r4.u32 == kAnimationId ? kAnimation : 0; });
    PutU32(kAnimation + 8, kTrack);
    Stub(addr::ScriptValue_ArrayCount, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 2; });
    // Keys lie 0x100 apart, so the address written to reveals the index the native chose.
    Stub(addr::ScriptValue_GetArrayEntry, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kKey + 0x100 * c.r4.u32; });
    // Copies the 16 bytes of a key's value, which starts at +16 of the key, to the address in r3.
    Stub(addr::ScriptValue_LoadVector, [](vela::PPCContext& c, uint8_t* b) {
      for (uint32_t i = 0; i < 16; ++i) vela::Store8(b, c.r3.u32 + i, vela::Load8(b, c.r4.u32 + 16 + i));
    });
  }
  std::vector<float> Position() const {
    std::vector<float> p;
    for (uint32_t i = 0; i < 4; ++i) p.push_back(Float(kElement + 128 + 4 * i));
    return p;
  }
  std::vector<float> KeyValue(uint32_t key) const {
    std::vector<float> p;
    for (uint32_t i = 0; i < 4; ++i) p.push_back(Float(key + 16 + 4 * i));
    return p;
  }
};

TEST_F(PointSlotEvaluatorsTest, TheSlotsVectorBecomesTheTargetsPositionOrItsXAndY) {
  RunWith(guest::PointSlot_EvalToElement, {kOwner, 2, kElement, 7});
  const auto evals = CallsTo(addr::PlotElement_KeyToPoint);
  ASSERT_EQ(evals.size(), 1u);
  EXPECT_EQ(evals[0].r4(), kOwner);
  EXPECT_EQ(evals[0].r5(), 2u);
  EXPECT_EQ(evals[0].r6(), 7u);
  EXPECT_EQ(Position(), (std::vector<float>{2, 7, 3, 4}));
  RunWith(guest::PointSlot_EvalToElementOwnParam, {kOwner, 5, kElement});
  EXPECT_EQ(Position(), (std::vector<float>{5, 9, 3, 4})) << "the owner's own parameter +372";
  // The runs before left 3 and 4 in z and w, the very numbers the stub writes. Restoring 52 and 53
  // makes it possible to see that the merge keeps them.
  for (uint32_t i = 0; i < 4; ++i) PutFloat(kElement + 128 + 4 * i, 50.0f + float(i));
  const auto snap = Snapshot();
  RunWith(guest::PointSlot_MergeToElement, {kOwner, 2, kElement, 7});
  EXPECT_EQ(Position(), (std::vector<float>{2, 7, 52, 53})) << "z and w are kept";
  // Eight bytes from +128 are x and y. The stack is allowed as well, because the evaluated vector
  // needs a place before it is merged.
  EXPECT_TRUE(snap.ChangesOutside({{kElement + 128, 8}, {kStackTop - 0x200, 0x200}}).empty());
  RunWith(guest::PointSlot_MergeToElementOwnParam, {kOwner, 1, kElement});
  EXPECT_EQ(Position(), (std::vector<float>{1, 9, 52, 53}));
  // The stack pointer must be back where it started once the native has returned.
  EXPECT_EQ(ctx().r1.u64, kStackTop);
}

// With two keys, index -1 means the last one, key 1 at kKey + 0x100. Index 0 then writes the first
// key at kKey.
TEST_F(PointSlotEvaluatorsTest, TheMaskedVectorBecomesAKeyOfThePositionTrackOrIsPermutedWithIt) {
  // Key 1 (index -1 of two) takes the vector with lane 3 from the constant.
  RunWith(guest::PointSlot_EvalToAnimKey, {kOwner, 2, 7, kAnimationId, uint32_t(-1)});
  EXPECT_EQ(KeyValue(kKey + 0x100), (std::vector<float>{2, 7, 3, 100}));
  RunWith(guest::PointSlot_EvalToAnimKeyOwnParam, {kOwner, 2, kAnimationId, 0});
  EXPECT_EQ(KeyValue(kKey), (std::vector<float>{2, 9, 3, 100}));
  // The permute: the first two lanes from the evaluated vector, the last two from the key's value.
  for (uint32_t i = 0; i < 16; ++i) PutU8(0x8200DAC0u + i, uint8_t(i < 8 ? i : 16 + i));
  // Negative start values differ from anything the stub writes, so -3 and -4 in the result can
  // only have come from the key.
  for (uint32_t i = 0; i < 4; ++i) PutFloat(kKey + 16 + 4 * i, -1.0f - float(i));
  // In a vector permute, index bytes 0 to 15 pick from the first operand and 16 to 31 from the
  // second. The table holds 0 to 7 and then 24 to 31: the first half of the evaluated vector and
  // the last half of the key's value.
  RunWith(guest::PointSlot_PermuteToAnimKey, {kOwner, 4, 6, kAnimationId, 0});
  EXPECT_EQ(KeyValue(kKey), (std::vector<float>{4, 6, -3, -4}));
  EXPECT_EQ(CallsTo(addr::ScriptValue_LoadVector)[0].r4(), kKey);
  // Works on the key as the run before left it, (4, 6, -3, -4), so the last two lanes are carried
  // over a second time.
  RunWith(guest::PointSlot_PermuteToAnimKeyOwnParam, {kOwner, 1, kAnimationId, 0});
  EXPECT_EQ(KeyValue(kKey), (std::vector<float>{1, 9, -3, -4}));
  // An animation that is not loaded: nothing is evaluated or written.
  ClearCalls();
  const auto snap = Snapshot();
  RunWith(guest::PointSlot_EvalToAnimKey, {kOwner, 2, 7, 0x55u, 0});
  // The animation has to be looked up before the slot is evaluated, otherwise this call would be
  // recorded.
  EXPECT_TRUE(CallsTo(addr::PlotElement_KeyToPoint).empty());
  EXPECT_TRUE(WrittenBeyondStack(snap).empty());
}

}  // namespace
