// The render slot natives on synthetic memory: each setter finds the slot by name and hands its values to
// the slot table's setter (switch values mapped to 2 or 0), the track natives work on the slot's track
// block, the level key stands in the current level for a negative value, and a name no slot carries changes
// nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/guest/ui_scripts/element_natives_test_support.h"

namespace element_natives_render_slots_test {

using element_natives_test::ElementNativesTest;
using element_natives_test::kData;
using pugil::testing::DescribeChanges;
using pugil::testing::Targets;
namespace addr = guest::addr;

// The lookup stub answers this address for the known name, so the expected addresses below are
// offsets from it: 12 for the track block, 160 for the level.
constexpr uint32_t kSlot = kData + 0x100;
// The lookup stub knows kHash alone. Another value, such as kUnknown, gets 0, the answer for a
// name no slot carries.
constexpr uint32_t kHash = 0x4D2u, kUnknown = 0x999u;
constexpr uint32_t kLevelScale = 0x8200E1FCu;

// Replaces the slot lookup and the slot and track routines with recording stubs, so each test sees
// which routine a native picked and which registers it filled, while no slot logic runs.
class RenderSlotsTest : public ElementNativesTest {
 protected:
  void SetUp() override {
    ElementNativesTest::SetUp();
    // Register r3 carries the hash in and the slot address out, as in the guest's calling
    // convention. The recorded call still shows the hash in r3, so tests can check the lookup's
    // argument as well as its result.
    Stub(addr::RenderPassTable_Find, [](vela::PPCContext& c, uint8_t*) { c.r3.u64 = c.r3.u32 == kHash ? kSlot : 0; });
    for (const uint32_t a : {addr::RenderPass_SetStageAddressModeU, addr::RenderPass_SetStageAddressModeV,
                             addr::RenderPass_SetStageAddressModes, addr::RenderPass_SetStageFloat5,
                             addr::RenderPass_SetStageScaleU, addr::RenderPass_SetStageScaleV,
                             addr::RenderPass_SetStageScale, addr::RenderPass_SetStageOffsetU,
                             addr::RenderPass_SetStageOffsetV, addr::RenderPass_SetStageOffset,
                             addr::RenderPass_SetStageFloat3, addr::RenderPass_SetStageFloat4,
                             addr::RenderPass_SetStageFloats34, addr::RenderPass_SetFloat164,
                             addr::RenderPass_SetStencilRef, addr::TrackSet_AddKey, addr::TrackSet_Reset,
                             addr::TrackSet_SetPlay, addr::TrackSet_TogglePlay}) {
      // These stubs need no answer because the tests look at their arguments. A native that calls
      // one of them leaves its trace in Calls() and no change in guest memory.
      Stub(a);
    }
    // The answer is 2 rather than 1 so that a native which turned it into a plain yes or no would
    // be noticed.
    StubAnswer(addr::TrackSet_IsPlaying, 2);
    // One half has an exact binary form, so the scaled levels can be compared for equality without
    // a tolerance.
    PutFloat(kLevelScale, 0.5f);
  }
};

// Runs one loop over a table that pairs each native with its expected setter. The shape of a row
// decides which registers are compared, and rows of different shapes share the same call.
TEST_F(RenderSlotsTest, SettersHandTheirValuesToTheSlotTablesSetter) {
  // kSwitch checks r5, and kSwitches checks r5 and r6. kValue checks the first float, and kValues
  // checks the first two. kSlotValue also checks the first float but belongs to the whole slot, so
  // its setter has no index in r4 to compare.
  enum Shape { kSwitch, kSwitches, kValue, kValues, kSlotValue };
  struct Case {
    uint32_t native, setter;
    Shape shape;
  } cases[] = {
      {addr::NativeRenderSlot_SetSwitchA, addr::RenderPass_SetStageAddressModeU, kSwitch},
      {addr::RenderEntryNative_SetModeB, addr::RenderPass_SetStageAddressModeV, kSwitch},
      {addr::NativeRenderSlot_SetSwitches, addr::RenderPass_SetStageAddressModes, kSwitches},
      {addr::NativeRenderSlot_SetValue0, addr::RenderPass_SetStageOffsetU, kValue},
      {addr::NativeRenderSlot_SetValue1, addr::RenderPass_SetStageOffsetV, kValue},
      {addr::NativeRenderSlot_SetValues01, addr::RenderPass_SetStageOffset, kValues},
      {addr::NativeRenderSlot_SetValue2, addr::RenderPass_SetStageFloat3, kValue},
      {addr::NativeRenderSlot_SetValue3, addr::RenderPass_SetStageFloat4, kValue},
      {addr::NativeRenderSlot_SetValues23, addr::RenderPass_SetStageFloats34, kValues},
      {addr::NativeRenderSlot_SetValue4, addr::RenderPass_SetStageFloat5, kValue},
      {addr::NativeRenderSlot_SetValue5, addr::RenderPass_SetStageScaleU, kValue},
      {addr::NativeRenderSlot_SetValue6, addr::RenderPass_SetStageScaleV, kValue},
      {addr::NativeRenderSlot_SetValues56, addr::RenderPass_SetStageScale, kValues},
      {addr::NativeRenderSlot_SetLevel, addr::RenderPass_SetStencilRef, kSlotValue},
      {addr::NativeRenderSlot_SetFactor, addr::RenderPass_SetFloat164, kSlotValue},
  };
  for (const Case& c : cases) {
    // The three values separate a test for exactly 1 from a test for nonzero: 1 maps to 2, while 2
    // and 0xFFFFFFFF both map to 0. The float shapes ignore this argument, and their setters must
    // get the same floats in each round.
    for (const uint32_t value : {1u, 2u, 0xFFFFFFFFu}) {
      ClearCalls();
      // Both numbers are exact in single and double precision, so equality holds even if a native
      // narrows them on the way.
      ctx().f1.f64 = 0.25;
      ctx().f2.f64 = 0.75;
      const auto snapshot = Snapshot();
      CallWith(c.native, {kHash, 1, value, 1});
      // This has to be an assertion that stops the test, because the lines below index the second
      // call, which exists only if the setter was reached.
      ASSERT_EQ(Targets(Calls()), (std::vector<uint32_t>{addr::RenderPassTable_Find, c.setter})) << c.native;
      EXPECT_EQ(Calls()[0].r3(), kHash);
      const auto& set = Calls()[1];
      EXPECT_EQ(set.r3(), kSlot) << c.native;
      if (c.shape != kSlotValue) EXPECT_EQ(set.r4(), 1u) << c.native;
      const uint32_t mapped = value == 1 ? 2 : 0;  // only the script's 1 turns a switch on
      if (c.shape == kSwitch || c.shape == kSwitches) EXPECT_EQ(set.r5(), mapped) << c.native << " " << value;
      // The second switch is given 1 in each round, so it must arrive as 2 even when the first one
      // maps to 0. With value 2, for example, r5 is 0 and r6 is 2, which shows that the two are
      // mapped independently.
      if (c.shape == kSwitches) EXPECT_EQ(set.r6(), 2u) << c.native;
      if (c.shape == kValue || c.shape == kValues || c.shape == kSlotValue) EXPECT_EQ(set.f[0], 0.25) << c.native;
      if (c.shape == kValues) EXPECT_EQ(set.f[1], 0.75) << c.native;
      // The natives may write to their stack frame but to no other memory. The slot itself is
      // changed by the setters, which are stubs here.
      EXPECT_TRUE(Outside(snapshot, {}).empty()) << c.native;
    }
    ClearCalls();
    // The lookup answers 0, and the native has to stop there. Going on would hand address 0 to the
    // setter as a slot.
    CallWith(c.native, {kUnknown, 1, 1, 1});
    EXPECT_EQ(Targets(Calls()), std::vector<uint32_t>{addr::RenderPassTable_Find}) << c.native;
  }
}

TEST_F(RenderSlotsTest, TrackNativesWorkOnTheSlotsTrackBlock) {
  CallWith(addr::NativeRenderSlot_ResetTracks, {kHash});
  CallWith(addr::NativeRenderSlot_SetPlay, {kHash, 7});
  // This native is called through its C++ function instead of its guest address, so r3 is loaded
  // by hand.
  ctx().r3.u64 = kHash;
  guest::RenderEntryNative_ToggleQueueFlag(ctx(), base());
  EXPECT_EQ(CallWith(addr::NativeRenderSlot_IsPlaying, {kHash}), 2u);
  ctx().f1.f64 = 1.0, ctx().f2.f64 = 2.0, ctx().f3.f64 = 3.0;
  CallWith(addr::RenderEntryNative_AddPoint, {kHash, 1, 0xDEAD});
  // Collects the track calls without the lookups that precede them. Each one must receive the slot
  // address plus 12, which is where the track block lies inside the slot.
  std::vector<uint32_t> block_calls;
  for (const auto& call : Calls()) {
    if (call.target != addr::RenderPassTable_Find) {
      block_calls.push_back(call.target);
      EXPECT_EQ(call.r3(), kSlot + 12) << call.target;
    }
  }
  // The order is that of the native calls above, so each position in the list ties one native to
  // its track routine.
  EXPECT_EQ(block_calls, (std::vector<uint32_t>{addr::TrackSet_Reset, addr::TrackSet_SetPlay, addr::TrackSet_TogglePlay,
                                                addr::TrackSet_IsPlaying, addr::TrackSet_AddKey}));
  EXPECT_EQ(CallsTo(addr::TrackSet_SetPlay)[0].r4(), 7u);
  const auto key = CallsTo(addr::TrackSet_AddKey)[0];
  EXPECT_EQ(key.r4(), 1u);
  EXPECT_EQ(key.r5(), 0xDEADu);
  EXPECT_EQ(key.f[0], 1.0);
  EXPECT_EQ(key.f[1], 2.0);
  EXPECT_EQ(key.f[2], 3.0);

  ClearCalls();
  // The stub would answer 2, so a 0 shows that the native answers by itself when the lookup fails.
  EXPECT_EQ(CallWith(addr::NativeRenderSlot_IsPlaying, {kUnknown}), 0u);
  CallWith(addr::NativeRenderSlot_ResetTracks, {kUnknown});
  CallWith(addr::NativeRenderSlot_SetPlay, {kUnknown, 1});
  CallWith(addr::RenderEntryNative_AddPoint, {kUnknown, 0, 0});
  ctx().r3.u64 = kUnknown;
  guest::RenderEntryNative_ToggleQueueFlag(ctx(), base());
  for (const auto& call : Calls()) EXPECT_EQ(call.target, addr::RenderPassTable_Find);
}

TEST_F(RenderSlotsTest, KeysGoToTrackZeroOrOneAndANegativeLevelKeyTakesTheCurrentLevel) {
  // The current level is a whole number at offset 160 of the slot. With the scale of 0.5, a level
  // of 200 becomes a key value of 100.
  PutU32(kSlot + 160, 200);
  struct Case {
    uint32_t native;
    double value;
    uint32_t track;
    // Zero is not negative and is passed as it is. The track 1 native has no such substitution, so
    // its -1.0 arrives unchanged.
    double passed;
  } cases[] = {
      {addr::NativeRenderSlot_AddLevelKey, 0.5, 0, 0.5},
      {addr::NativeRenderSlot_AddLevelKey, 0.0, 0, 0.0},
      {addr::NativeRenderSlot_AddLevelKey, -1.0, 0, 100.0},  // 200 times the scale
      {addr::NativeRenderSlot_AddTrack1Key, -1.0, 1, -1.0},
  };
  for (const Case& c : cases) {
    ClearCalls();
    ctx().f1.f64 = c.value, ctx().f2.f64 = 4.0, ctx().f3.f64 = 5.0;
    CallWith(c.native, {kHash});
    const auto keys = CallsTo(addr::TrackSet_AddKey);
    ASSERT_EQ(keys.size(), 1u) << c.value;
    EXPECT_EQ(keys[0].r3(), kSlot + 12);
    EXPECT_EQ(keys[0].r4(), c.track);
    // The level and track 1 natives pass 0 here, whereas the point native in the test above passes
    // on the caller's r5.
    EXPECT_EQ(keys[0].r5(), 0u);
    EXPECT_EQ(keys[0].f[0], c.passed) << c.value;
    EXPECT_EQ(keys[0].f[1], 4.0);
    EXPECT_EQ(keys[0].f[2], 5.0);
  }
  // The level is read as an unsigned number.
  PutU32(kSlot + 160, 0xFFFFFFFFu);
  ClearCalls();
  ctx().f1.f64 = -1.0;
  CallWith(addr::NativeRenderSlot_AddLevelKey, {kHash});
  // Read as signed, the level would be -1 and the key -0.5. Read as unsigned, it rounds to
  // 4294967296 in single precision and gives 2147483648.
  EXPECT_EQ(CallsTo(addr::TrackSet_AddKey)[0].f[0], double(4294967296.0f * 0.5f));
  // A name no slot carries adds no key on either path.
  for (const double value : {-1.0, 1.0}) {
    ClearCalls();
    // A negative value needs the level from the slot, so the failed lookup must be noticed before
    // that read. A positive value needs nothing from the slot and still must not add a key.
    ctx().f1.f64 = value;
    CallWith(addr::NativeRenderSlot_AddLevelKey, {kUnknown});
    EXPECT_TRUE(CallsTo(addr::TrackSet_AddKey).empty()) << value;
  }
}

TEST_F(RenderSlotsTest, TheZeroConstantIsAnswered) {
  // The fixture puts 0.0 at this address. Another value is stored so that the answer shows a load
  // from memory, not a zero built into the routine.
  PutFloat(0x82000AA0u, 0.125f);
  CallWith(addr::Float_GetConstantAA0, {});
  EXPECT_EQ(ctx().f1.f64, 0.125);
}

}  // namespace element_natives_render_slots_test
