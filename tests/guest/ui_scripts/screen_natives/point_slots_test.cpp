// The natives that fill point slots and float pairs, write a packed colour into an animation key and set an
// element's mode bytes.
#include <gtest/gtest.h>

#include <cstdint>

#include "tests/guest/ui_scripts/screen_natives/screen_natives_support.h"

namespace {

using namespace screen_natives_test;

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
    const uint32_t at = kOwner + 624 + 72 + c.offset;
    EXPECT_EQ(U32(at), 0x1234u) << c.offset;
    EXPECT_TRUE(before.ChangesOutside({{at, 4}}).empty());
  }
  EXPECT_EQ(U32(kOwner + 700), 0x1234u) << "slot 3's first track at +700";
  ctx().f1.f64 = 1.5;
  ctx().f2.f64 = -2.0;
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
  PutU32(kAnimation + 8 + 4 * 2, kTrack);
  Stub(addr::ScriptValue_ArrayCount, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = 1; });
  Stub(addr::ScriptValue_GetArrayEntry, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = kKey; });
  Stub(addr::ColorU32ToVec4, [](vela::PPCContext& c, uint8_t* b) {
    for (uint32_t i = 0; i < 4; ++i) vela::StoreFloat(b, c.r3.u32 + 4 * i, float((c.r4.u32 >> (8 * i)) & 0xFF));
  });
  PutU32(kKey + 36, 0x36);
  RunWith(guest::AnimKey_SetColorU32, {kAnimationId, uint32_t(-1), 0x04030201u});
  for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(Float(kKey + 16 + 4 * i), float(i + 1));
  EXPECT_EQ(U32(kKey + 36), 0u);
  const auto before = Snapshot();
  RunWith(guest::AnimKey_SetColorU32, {0x55u, 0, 0xFFFFFFFFu});
  EXPECT_TRUE(WrittenBeyondStack(before).empty()) << "an animation that is not loaded";
}

TEST_F(PointSlotsTest, ModeBytesAreSetBothAtOnce) {
  RunWith(guest::UIElement_SetModeBytes, {kElement, 2, 1});
  EXPECT_EQ(U8(kElement + 278), 2);
  EXPECT_EQ(U8(kElement + 279), 2);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 2u) << "two lines for the 1";
  RunWith(guest::UIElement_SetModeBytes, {kElement, 0, 0});
  EXPECT_EQ(U8(kElement + 278), 0);
  EXPECT_EQ(U8(kElement + 279), 0);
}

}  // namespace
