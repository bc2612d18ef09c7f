// Counting text on synthetic memory: the counter's copy, restart and retarget, its setters and second
// entries, and the per-frame update along the curve until the count ends with the exact end value and the
// broadcast message.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "guest/ui_scripts/values/routines.h"
#include "tests/support/guest_fixture.h"

namespace values_counting_text_test {

using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;
using pugil::testing::StubCall;

// Drives the counter of a text element through its whole life: set up, start, advance by time
// steps, retarget, copy and finish. The state lives in a flag word and a run of nine words inside
// the guest text, which the tests write and read directly, while stubs record the values shown,
// the curves asked for and the messages sent. Count must run before Update has anything to
// advance, because the restart sets the running flag 0x20000 and the end of the count clears it.
constexpr uint32_t kText = 0x40000000u;
constexpr uint32_t kOther = 0x40001000u;
constexpr uint32_t kZero = 0x82000AA0u;
// Byte offsets into the text. The nine fields from 512 to 544 are adjacent words, so together they
// span 36 bytes, the range the write checks allow beside the flag word.
constexpr uint32_t kFlags = 112, kCurve = 512, kMessage = 516, kDuration = 520, kFrom = 524, kTo = 528,
                   kTextId = 532, kCurrent = 536, kElapsed = 540, kRunningDuration = 544;

// One call of UIText_SetFloat, taken from r3, r5 and f1; r4 is left to the general call record.
struct Shown {
  uint32_t text;
  uint32_t id;
  double value;
};

class CountingTextTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_scripts_values);
    PutFloat(kZero, 0.0f);
    Stub(guest::addr::UIText_SetFloat, [this](vela::PPCContext& c, uint8_t*) {
      shown_.push_back({c.r3.u32, c.r5.u32, c.f1.f64});
    });
    // Linear easing only.
    Stub(guest::addr::Ease_Interpolate, [this](vela::PPCContext& c, uint8_t*) {
      // The inputs are start, end and fraction in f1, f2 and f3, with the curve kind in r6. From 0
      // to 100 at fraction 0.5 the answer is 50, which keeps the expected values simple.
      curves_.push_back(c.r6.u32);
      c.f1.f64 = c.f1.f64 + (c.f2.f64 - c.f1.f64) * c.f3.f64;
    });
    Stub(guest::addr::ScreenStack_Broadcast);
    Stub(guest::addr::UIText_Update);
    Stub(guest::addr::UIElement_UnpackVectors);
    Stub(guest::addr::UIText_SetCounterRemaining);
    Stub(guest::addr::Ease_KindFromHash, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == 0x31D5B9B7u ? 4 : 0; });
    PutU32(kText + kTextId, 77);
    PutU32(kText + kMessage, 0xE0E0);
  }

  // The three fields are written first because the restart reads them. The 0x44 is a marker for
  // the second argument, looked for later in the call that shows the value.
  void Count(float from, float to, float duration) {
    PutFloat(kText + kFrom, from);
    PutFloat(kText + kTo, to);
    PutFloat(kText + kDuration, duration);
    CallWith(guest::addr::UIText_RestartCounter, {kText, 0x44});
  }
  void Update(double dt) {
    ctx().f1.f64 = dt;
    CallWith(guest::addr::UIText_UpdateCounter, {kText});
  }
  // Hides the fixture's function of the same name, which returns the calls themselves; here a
  // plain number is enough.
  size_t CallsTo(uint32_t target) const {
    size_t n = 0;
    for (const StubCall& c : Calls()) n += c.target == target ? 1 : 0;
    return n;
  }

  std::vector<Shown> shown_;
  std::vector<uint32_t> curves_;
};

// A new kind-1 text's set-up: the roll's defaults from the executable's zero and one, the running flag set
// beside the flags already there, and nothing else written, called or answered.
TEST_F(CountingTextTest, TheSetUpResetsTheRollToItsDefaultsAndSetsTheRunningFlag) {
  // The stack pointer gets a known value so that the test can see it come back unchanged.
  constexpr uint32_t kOne = 0x82000A30u, kStackPointer = GuestTest::kStackTop - 0x100;
  EXPECT_EQ(guest::addr::UIText_SetUpCompanion, guest::addr::UIText_ResetValueRoll);
  // Marker values, so the defaults are seen to come from the executable's constants.
  PutU32(kZero, 0x11111111u);
  PutU32(kOne, 0x22222222u);
  // Starting flags with the running bit clear, with other bits set and with the running bit
  // already set: the result must be an OR that loses nothing.
  for (const uint32_t flags : {0u, 0x1005u, 0x20000u}) {
    SCOPED_TRACE(flags);
    PutU32(kText + kFlags, flags);
    // The fill covers one word before the roll's block and four after it, so an overrun on either
    // side would change a marker.
    for (uint32_t w = 508; w < 564; w += 4) PutU32(kText + w, 0xEEEEEEEEu);
    const auto before = Snapshot();
    ClearCalls();
    ctx().r1.u64 = kStackPointer;
    EXPECT_EQ(CallWith(guest::addr::UIText_ResetValueRoll, {kText}), kText);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(ctx().r1.u64, kStackPointer);
    EXPECT_EQ(U32(kText + kFlags), flags | 0x20000u);
    const std::pair<uint32_t, uint32_t> fields[] = {
        {kCurve, 0},       {kMessage, 0},           {kDuration, 0x22222222u}, {kFrom, 0x11111111u},
        {kTo, 0x22222222u}, {kTextId, 0},            {kCurrent, 0x11111111u},  {kElapsed, 0x11111111u},
        {kRunningDuration, 0x22222222u}};
    for (const auto& [field, value] : fields) EXPECT_EQ(U32(kText + field), value) << field;
    // The stack is not exempt here, so the routine may not write even there.
    const auto changes = before.ChangesOutside({{kText + kFlags, 4}, {kText + kCurve, 36}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

// The restart copies the duration into the running duration, the start value into the current one,
// zeroes the stale elapsed 3.0 and shows 5.0 at once, without waiting for an update. Flag 0x1
// survives beside the running bit.
TEST_F(CountingTextTest, RestartStartsFromTheStartValueAndShowsIt) {
  PutU32(kText + kFlags, 0x1);
  PutFloat(kText + kElapsed, 3.0f);
  Count(5.0f, 10.0f, 2.0f);
  EXPECT_EQ(U32(kText + kFlags), 0x20001u);
  EXPECT_EQ(Float(kText + kRunningDuration), 2.0f);
  EXPECT_EQ(Float(kText + kCurrent), 5.0f);
  EXPECT_EQ(Float(kText + kElapsed), 0.0f);
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].id, 77u);
  EXPECT_EQ(shown_[0].value, 5.0);
  EXPECT_EQ(Calls().back().r4(), 0x44u);
}

// Two steps of 0.5 make 1.0 of 2.0 seconds, so the value is 50. At exactly 2.0 it already reads
// 100 but the count is still on; at 2.25 it is past the duration, so the message goes out once and
// the flag clears. The text's own update runs on all four steps.
TEST_F(CountingTextTest, CountsAlongTheCurveAndEndsWithTheMessage) {
  Count(0.0f, 100.0f, 2.0f);
  shown_.clear();
  Update(0.5);
  Update(0.5);
  EXPECT_EQ(Float(kText + kCurrent), 50.0f);
  EXPECT_EQ(shown_.back().value, 50.0);
  EXPECT_EQ(CallsTo(guest::addr::ScreenStack_Broadcast), 0u);
  Update(1.0);  // exactly the duration: still counting
  EXPECT_EQ(Float(kText + kCurrent), 100.0f);
  EXPECT_EQ(CallsTo(guest::addr::ScreenStack_Broadcast), 0u);
  Update(0.25);
  EXPECT_EQ(CallsTo(guest::addr::ScreenStack_Broadcast), 1u);
  EXPECT_EQ(U32(kText + kFlags) & 0x20000u, 0u);
  EXPECT_EQ(shown_.back().value, 100.0);
  EXPECT_EQ(CallsTo(guest::addr::UIText_Update), 4u);
  for (const uint32_t curve : curves_) EXPECT_EQ(curve, 0u);
}

// With a non-zero duration, elapsed equal to duration keeps counting, but a zero one must finish
// on the first update even with a step of 0. The curve is not consulted, which avoids a fraction
// of 0/0, and the exact end value is shown.
TEST_F(CountingTextTest, ZeroDurationEndsAtOnce) {
  Count(3.0f, 9.5f, 0.0f);
  shown_.clear();
  Update(0.0);
  EXPECT_EQ(Float(kText + kCurrent), 9.5f);
  EXPECT_EQ(CallsTo(guest::addr::ScreenStack_Broadcast), 1u);
  EXPECT_TRUE(curves_.empty());
  ASSERT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].value, 9.5);
}

// The running flag was never set, so the step goes straight through in f1 and no counter field
// changes.
TEST_F(CountingTextTest, AnIdleUpdateOnlyRunsTheTextsOwnUpdate) {
  const auto before = Snapshot();
  Update(0.125);
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].target, guest::addr::UIText_Update);
  EXPECT_EQ(Calls()[0].r3(), kText);
  EXPECT_EQ(Calls()[0].f[0], 0.125);
  const auto changes = before.ChangesOutside({{kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

// Halfway from 0 to 100 the value is 50, which becomes the new start. The running duration stays
// 2.0 although the duration field now says 8.0, so one second later the value is 50 + (0 - 50) *
// 0.5 = 25.
TEST_F(CountingTextTest, RetargetContinuesFromTheCurrentValueOverTheRunningDuration) {
  Count(0.0f, 100.0f, 2.0f);
  Update(1.0);
  PutFloat(kText + kDuration, 8.0f);  // not the running one
  ctx().f1.f64 = 0.0;
  CallWith(guest::addr::UIText_RetargetCounter, {kText});
  EXPECT_EQ(Float(kText + kFrom), 50.0f);
  EXPECT_EQ(Float(kText + kTo), 0.0f);
  EXPECT_EQ(Float(kText + kElapsed), 0.0f);
  EXPECT_EQ(Float(kText + kRunningDuration), 2.0f);
  Update(1.0);
  EXPECT_EQ(Float(kText + kCurrent), 25.0f);
  Update(1.0);
  EXPECT_EQ(Float(kText + kCurrent), 0.0f);
  EXPECT_EQ(CallsTo(guest::addr::ScreenStack_Broadcast), 0u);
  Update(0.5);
  EXPECT_EQ(CallsTo(guest::addr::ScreenStack_Broadcast), 1u);
}

// The destination comes first and the source second. Ten distinct values, 0x100 to 0x109, would
// expose two swapped fields, and the flag word is replaced as a whole, not merged.
TEST_F(CountingTextTest, CopyTakesTheCounterFieldsAndTheFlagWord) {
  const uint32_t fields[] = {kFlags, kCurve, kMessage, kDuration, kFrom, kTo, kTextId, kCurrent, kElapsed,
                             kRunningDuration};
  for (uint32_t i = 0; i < 10; ++i) PutU32(kOther + fields[i], 0x100 + i);
  const auto before = Snapshot();
  CallWith(guest::addr::UIText_CopyCounter, {kText, kOther});
  for (uint32_t i = 0; i < 10; ++i) EXPECT_EQ(U32(kText + fields[i]), 0x100u + i);
  const auto changes = before.ChangesOutside({{kText + kFlags, 4}, {kText + kCurve, 36}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

// The steps build on one another: the start value of -4.0 set here is what the restart entry shows
// further down.
TEST_F(CountingTextTest, SettersAndSecondEntries) {
  ctx().f1.f64 = 1.25;
  CallWith(guest::addr::UIText_SetCounterDuration, {kText});
  EXPECT_EQ(Float(kText + kDuration), 1.25f);
  ctx().f1.f64 = -4.0;
  CallWith(guest::addr::UIText_SetCounterFrom, {kText});
  EXPECT_EQ(Float(kText + kFrom), -4.0f);
  CallWith(guest::addr::UIText_SetCounterTextId, {kText, 1234});
  EXPECT_EQ(U32(kText + kTextId), 1234u);
  CallWith(guest::addr::UIText_SetCounterCurve, {kText, 0x31D5B9B7u});
  // The setter stores the kind that the stubbed lookup returns, 4 for this one hash and 0 for
  // others, and not the hash itself.
  EXPECT_EQ(U32(kText + kCurve), 4u);
  CallWith(guest::addr::UIText_SetCounterCurve, {kText, 0x1});
  EXPECT_EQ(U32(kText + kCurve), 0u);
  ClearCalls();
  ctx().f1.f64 = 3.0;
  CallWith(guest::addr::UIText_SetCounterRemainingEntry, {kText});
  ASSERT_EQ(Calls().size(), 1u);
  EXPECT_EQ(Calls()[0].target, guest::addr::UIText_SetCounterRemaining);
  EXPECT_EQ(Calls()[0].f[0], 3.0);
  shown_.clear();
  CallWith(guest::addr::UIText_RestartCounterEntry, {kText, 0});
  EXPECT_EQ(shown_.size(), 1u);
  EXPECT_EQ(shown_[0].value, -4.0);
  ClearCalls();
  // Applying the values unpacks the element's vectors before it shows the number, and returns 0.
  EXPECT_EQ(CallWith(guest::addr::UIText_ApplyCounterValues, {kText}), 0u);
  ASSERT_EQ(Calls().size(), 2u);
  EXPECT_EQ(Calls()[0].target, guest::addr::UIElement_UnpackVectors);
  EXPECT_EQ(Calls()[1].target, guest::addr::UIText_SetFloat);
}

}  // namespace values_counting_text_test
