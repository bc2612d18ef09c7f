// Binding an animation to an element: the track modes, rest values and targets, the event lists, and the
// capture of the element's state into the key at time 0.
#include <gtest/gtest.h>

#include <vector>

#include "guest/ui/animation/routines.h"
#include "tests/guest/ui/ui_test_support.h"
#include "tests/support/guest_fixture.h"

namespace animation_binding_test {

using pugil::testing::GuestTest;
namespace addr = guest::addr;

// Binds one animation to one element and captures the element's state, with the track, key and
// event list routines stubbed. The animation has only tracks 0 and 2 and event list 1, so the null
// slots between them are exercised too. Binding writes the mode bytes at +29 and +30 and the rest
// value at +48 of a track; capture reads these to choose which vector goes into the key. The
// capture tests call no binding first and set the mode bytes directly where they need them.
constexpr uint32_t kAnim = 0x40010000u, kElement = 0x40020000u, kTrack0 = 0x40030000u, kTrack2 = 0x40031000u;
constexpr uint32_t kList1 = 0x40032000u, kKey = 0x40040000u;

class AnimationBindingTest : public ui_test::WithCalls<GuestTest> {
 protected:
  void SetUp() override {
    WithCalls::SetUp();
    InstallTable(guest::routine_lists::ui_animation);
    for (const uint32_t a : {addr::UIAnimTrack_SetTarget, addr::UIAnimEventList_SetTarget}) Stub(a);
    // The 16 bytes are copied during the call, because the routine may reuse the vector's memory
    // for its next track.
    Stub(addr::KeyFrame_SetVector, [this](vela::PPCContext& c, uint8_t*) { captured_.push_back(Bytes(c.r4.u32, 16)); });
    // Both stubs read their member at call time, so a test can switch to no keys, or to no key at
    // the asked time, between calls.
    Stub(addr::ScriptValue_ArrayCount, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = keys_; });
    Stub(addr::UIAnimTrack_KeyAtTime, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = key_; });
    PutU32(kAnim + 8, kTrack0);
    PutU32(kAnim + 16, kTrack2);
    PutU32(kAnim + 32, kList1);
    for (uint32_t i = 0; i < 4; ++i) {
      PutFloat(kElement + 128 + 4 * i, float(10 + i));  // position
      PutFloat(kElement + 160 + 4 * i, float(20 + i));  // colour
      PutFloat(kElement + 256 + 4 * i, float(2 + i));   // colour rest
      PutFloat(0x8200DAF0u + 4 * i, 0.0f);
    }
    // The position has three rest lanes, against four for the colour.
    for (uint32_t i = 0; i < 3; ++i) PutFloat(kElement + 208 + 4 * i, float(1 + i));  // position rest
    // The mask selects the fourth lane, the one that a position takes from the neutral vector at
    // 0x8200DAF0.
    PutWords(0x8200DBB0u, {0, 0, 0, 0xFFFFFFFFu});
  }
  // Builds the expected vector through guest memory, so that its bytes have the same order as the
  // captured ones. Give four values: the result spans 16 bytes, and a lane left out would keep
  // what an earlier call wrote.
  std::vector<uint8_t> Floats(std::initializer_list<float> v) {
    PutFloat(0x40050000u, 0);
    uint32_t i = 0;
    for (const float f : v) PutFloat(0x40050000u + 4 * i++, f);
    return Bytes(0x40050000u, 16);
  }
  uint32_t keys_ = 1, key_ = kKey;
  std::vector<std::vector<uint8_t>> captured_;
};

TEST_F(AnimationBindingTest, ModesFollowTheFlagsOffsetWinning) {
  const struct {
    uint32_t flags;
    // Flag 0x8 asks for relative and 0x10 for offset; with both set (0x18) the relative byte must
    // be 0.
    uint8_t relative, offset;
  } cases[] = {{0, 0, 0}, {0x8, 1, 0}, {0x10, 0, 1}, {0x18, 0, 1}};
  for (const auto& k : cases) {
    // Both bytes start at 7, so an expected 0 proves that binding wrote the byte.
    PutU8(kTrack0 + 29, 7);
    PutU8(kTrack0 + 30, 7);
    PutU32(kAnim + 40, k.flags);
    Call(guest::UIAnim_BindToElement, {kAnim, kElement});
    EXPECT_EQ(U8(kTrack0 + 29), k.relative) << k.flags;
    EXPECT_EQ(U8(kTrack0 + 30), k.offset) << k.flags;
  }
}

TEST_F(AnimationBindingTest, RestValuesTargetsAndEventLists) {
  EXPECT_EQ(Call(guest::UIAnim_BindToElement, {kAnim, kElement}), 0u);
  // Offsets +48 and +56 are the first and third lanes of the rest value, 1 and 3 from the
  // element's position rest.
  EXPECT_EQ(Float(kTrack0 + 48), 1.0f);
  EXPECT_EQ(Float(kTrack0 + 56), 3.0f);
  EXPECT_EQ(Bytes(kTrack2 + 48, 16), Bytes(kElement + 256, 16));
  const auto targets = CallsTo(addr::UIAnimTrack_SetTarget);
  // Two tracks are set, so two calls are expected; the null slots are passed over. The last
  // argument is the lane count, 3 for the position and 4 for the colour.
  ASSERT_EQ(targets.size(), 2u);
  EXPECT_EQ(targets[0].r3(), kTrack0);
  EXPECT_EQ(targets[0].r4(), kElement + 128);
  EXPECT_EQ(targets[0].r5(), 3u);
  EXPECT_EQ(targets[1].r4(), kElement + 160);
  EXPECT_EQ(targets[1].r5(), 4u);
  const auto lists = CallsTo(addr::UIAnimEventList_SetTarget);
  ASSERT_EQ(lists.size(), 1u);
  EXPECT_EQ(lists[0].r3(), kList1);
  EXPECT_EQ(lists[0].r4(), kElement);
  EXPECT_EQ(lists[0].r5(), 0u);
}

TEST_F(AnimationBindingTest, CaptureByMode) {
  // Absolute: the live values, all four colour lanes included.
  Call(guest::UIAnim_CaptureStart, {kAnim, kElement});
  ASSERT_EQ(captured_.size(), 2u);
  EXPECT_EQ(captured_[0], Floats({10, 11, 12, 13}));
  EXPECT_EQ(captured_[1], Floats({20, 21, 22, 23}));
  EXPECT_EQ(CallsTo(addr::UIAnimTrack_KeyAtTime)[0].f[0], 0.0);
  // Offset: live minus rest, the masked lane from the neutral vector (not for the colour).
  captured_.clear();
  PutU8(kTrack0 + 30, 1);
  PutU8(kTrack2 + 30, 1);
  Call(guest::UIAnim_CaptureStart, {kAnim, kElement});
  // Position: 10 - 1, 11 - 2 and 12 - 3 each give 9, and the fourth lane is the neutral 0. Colour:
  // 20 - 2 up to 23 - 5 give 18 in all four lanes.
  EXPECT_EQ(captured_[0], Floats({9, 9, 9, 0}));
  EXPECT_EQ(captured_[1], Floats({18, 18, 18, 18}));
  // Relative: the neutral vector.
  captured_.clear();
  // Track 0 alone changes to relative; track 2 keeps its offset byte, so just the first capture is
  // compared.
  PutU8(kTrack0 + 29, 1);
  PutU8(kTrack0 + 30, 0);
  Call(guest::UIAnim_CaptureStart, {kAnim, kElement});
  EXPECT_EQ(captured_[0], Floats({0, 0, 0, 0}));
}

TEST_F(AnimationBindingTest, NoKeysOrNoKeyAtZeroCapturesNothing) {
  // A track without keys is dropped before the lookup by time.
  keys_ = 0;
  Call(guest::UIAnim_CaptureStart, {kAnim, kElement});
  EXPECT_TRUE(CallsTo(addr::UIAnimTrack_KeyAtTime).empty());
  keys_ = 2;
  key_ = 0;
  Call(guest::UIAnim_CaptureStart, {kAnim, kElement});
  // With keys present both tracks are looked up, but a null key must stop the capture before
  // anything is written.
  EXPECT_EQ(CallsTo(addr::UIAnimTrack_KeyAtTime).size(), 2u);
  EXPECT_TRUE(captured_.empty());
}

}  // namespace animation_binding_test
