// Elements by name on the open screens, animations with their tracks and keys, deep events and mode bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <utility>

#include "tests/guest/ui_scripts/screen_natives/screen_natives_support.h"

namespace {

using namespace screen_natives_test;

// Checks how the script natives find elements on the open screens and keys inside animation
// tracks, and how they send deep events and set two mode bytes. An element search asks the screens
// in turn through UIScreen_FindElement, stubbed to look in elements_. A key search goes from
// animation id to animation, to the track in a slot, to the number of keys and then to one entry,
// and a failure at any stage ends it with 0 and a log. The fixture supplies one animation with a
// single track, in slot 2.
constexpr uint32_t kName = 0x4E4E4E4Eu;
constexpr uint32_t kAnimationId = 0xA11A11A1u, kAnimation = 0x44000000u, kTrack = 0x44001000u;
constexpr uint32_t kKeys = 0x44002000u;

class UiLookupTest : public ScreenNativesTest {
 protected:
  void SetUp() override {
    ScreenNativesTest::SetUp();
    // Each screen's own element of a name.
    Stub(addr::UIScreen_FindElement, [this](vela::PPCContext& c, uint8_t*) {
      // Keyed by screen and name together, so the same name can give a different element on each
      // screen.
      const auto it = elements_.find({c.r3.u32, c.r4.u32});
      c.r3.u64 = it == elements_.end() ? 0 : it->second;
    });
    Stub(addr::UIScript_LookupOrWarnB, [](vela::PPCContext& c, uint8_t*) {
      EXPECT_EQ(c.r3.u32, kStack);
      c.r3.u64 = c.r4.u32 == kAnimationId ? kAnimation : 0;
    });
    // An animation's track pointers start at offset 8, one word per slot, so slot 2 is at 16. The
    // other slots stay unset and count as empty.
    PutU32(kAnimation + 8 + 4 * 2, kTrack);  // the colour track
    Stub(addr::ScriptValue_ArrayCount, [this](vela::PPCContext& c, uint8_t*) {
      EXPECT_EQ(c.r3.u32, kTrack);
      // Read at call time, so a test can change the number of keys between runs.
      c.r3.u64 = uint32_t(keys_);
    });
    Stub(addr::ScriptValue_GetArrayEntry, [](vela::PPCContext& c, uint8_t*) {
      EXPECT_EQ(c.r3.u32, kTrack);
      c.r3.u64 = kKeys + 16 * c.r4.u32;
    });
  }
  std::map<std::pair<uint32_t, uint32_t>, uint32_t> elements_;
  int32_t keys_ = 3;
};

TEST_F(UiLookupTest, AnElementIsFoundOnTheLowestScreenThatHasIt) {
  // Screen 0 lacks the name while screens 1 and 2 both have it, so a hit on screen 1 shows that
  // the search goes on past a miss and stops at the first match.
  OpenScreens(3);
  elements_[{ScreenAt(1), kName}] = 0x45000100u;
  elements_[{ScreenAt(2), kName}] = 0x45000200u;
  RunWith(guest::UI_FindElementLogged, {kName});
  EXPECT_EQ(ctx().r3.u32, 0x45000100u);
  EXPECT_EQ(Logs(), 0u);

  RunWith(guest::UI_FindElementLogged, {0x1234u});
  EXPECT_EQ(ctx().r3.u32, 0u);
  ASSERT_EQ(CallsTo(addr::DebugLogChannelPrint).size(), 1u);
  EXPECT_EQ(CallsTo(addr::FormatIntTemp)[0].r3(), 0x1234u) << "the name is logged as a number";

  // Clears the root's pointer to the screen stack. The native must notice this before it asks any
  // screen.
  PutU32(kRoot + 136, 0);
  ClearCalls();
  RunWith(guest::UI_FindElementLogged, {kName});
  EXPECT_EQ(ctx().r3.u32, 0u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u) << "no screen stack";
  EXPECT_EQ(CallsTo(addr::UIScreen_FindElement).size(), 0u);
}

// An index as the script passes it, and the key it must lead to in a track of three.
struct KeyCase {
  int32_t index;
  uint32_t key;
};

TEST_F(UiLookupTest, KeyIndexesWrapIntoTheTrack) {
  // The result is the remainder made non-negative: with three keys 4 gives 1, -1 gives 2, -3 gives
  // 0 and -7 gives 2. A plain signed remainder would give -1 for -4 and point before the first
  // key.
  const KeyCase cases[] = {{0, 0}, {2, 2}, {3, 0}, {4, 1}, {-1, 2}, {-3, 0}, {-4, 2}, {-7, 2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.index);
    RunWith(guest::UIAnimation_GetKey, {kAnimationId, 2, uint32_t(c.index)});
    EXPECT_EQ(ctx().r3.u32, kKeys + 16 * c.key);
  }
  EXPECT_EQ(Logs(), 0u);
  keys_ = 1;
  RunWith(guest::UIAnimation_GetKey, {kAnimationId, 2, uint32_t(-5)});
  EXPECT_EQ(ctx().r3.u32, kKeys) << "one key answers every index";
}

TEST_F(UiLookupTest, MissingAnimationsTracksAndKeysGiveZeroAfterALogLine) {
  // Slots 6 and -1 are out of range and leave two log lines, the other failures one. A track with
  // 0 keys has to be caught before wrapping, because no index fits into it.
  struct {
    const char* what;
    uint32_t id;
    int32_t slot;
    int32_t keys;
    size_t logs;
  } const cases[] = {
      {"an unknown animation", 0x55u, 2, 3, 1},
      {"slot 6", kAnimationId, 6, 3, 2},
      {"slot -1", kAnimationId, -1, 3, 2},
      {"an empty slot", kAnimationId, 0, 3, 1},
      {"a track without keys", kAnimationId, 2, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    keys_ = c.keys;
    ClearCalls();
    RunWith(guest::UIAnimation_GetKey, {c.id, uint32_t(c.slot), 0});
    EXPECT_EQ(ctx().r3.u32, 0u);
    EXPECT_EQ(Logs(), c.logs);
    EXPECT_EQ(CallsTo(addr::ScriptValue_GetArrayEntry).size(), 0u);
  }
  // The three lookups behind GetKey, called on their own. FindTrack and Find take the animation's
  // id, while GetTrackSlot takes the address of an animation already found. The track has 0 keys
  // at this point, which does not matter to them.
  RunWith(guest::UIAnimation_FindTrack, {kAnimationId, 2});
  EXPECT_EQ(ctx().r3.u32, kTrack);
  RunWith(guest::UIAnimation_Find, {kAnimationId});
  EXPECT_EQ(ctx().r3.u32, kAnimation);
  RunWith(guest::UIAnimation_GetTrackSlot, {kAnimation, 2});
  EXPECT_EQ(ctx().r3.u32, kTrack);
}

TEST_F(UiLookupTest, DeepEventsGoToTheElementAndItsDescendants) {
  // The native takes the event first and the element second; UIElement_SendEvent gets them the
  // other way round, with 1 in r5.
  RunWith(guest::UIElement_SendEventDeep, {0xEEEEu, 0x45000000u});
  ASSERT_EQ(CallsTo(addr::UIElement_SendEvent).size(), 1u);
  const auto sent = CallsTo(addr::UIElement_SendEvent)[0];
  EXPECT_EQ(sent.r3(), 0x45000000u);
  EXPECT_EQ(sent.r4(), 0xEEEEu);
  EXPECT_EQ(sent.r5(), 1u);
}

TEST_F(UiLookupTest, ModeBytesHoldOnlyZeroOrTwo) {
  constexpr uint32_t kElement = 0x45000000u;
  // 0 and 2 are stored as given. Any other value is logged and stored as 2, so 1, 5 and 0xFFFFFFFF
  // all end as 2.
  struct {
    uint32_t value, stored;
    size_t logs;
  } const cases[] = {{0, 0, 0}, {2, 2, 0}, {1, 2, 2}, {5, 2, 2}, {0xFFFFFFFFu, 2, 2}};
  for (vela::PPCFunc* fn : {guest::UIElement_SetByte278, guest::UIElement_SetByte279}) {
    const uint32_t field = fn == guest::UIElement_SetByte278 ? 278 : 279;
    for (const auto& c : cases) {
      SCOPED_TRACE(c.value);
      // Neither 0 nor 2, so a stored 0 is seen to be written by the native.
      PutU8(kElement + field, 0x77);
      ClearCalls();
      const auto before = Snapshot();
      RunWith(fn, {kElement, c.value});
      EXPECT_EQ(U8(kElement + field), c.stored);
      EXPECT_EQ(Logs(), c.logs);
      // Only the one byte may change, so a wider store that spilled into the neighbouring mode
      // byte would fail here.
      EXPECT_TRUE(before.ChangesOutside({{kStackTop - kStackSize, kStackSize}, {kElement + field, 1}}).empty());
    }
  }
}

}  // namespace
