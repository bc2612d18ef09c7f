// Animation keys and value tracks on synthetic memory: a new key, the value between two keys for every mode
// (unclamped factors, equal times, an unknown mode), the track's creation and binding, the key at a time, and
// the per-frame update writing integers, floats, pairs and vectors with their add flags and lane locks.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "guest/ui_scripts/values/routines.h"
#include "tests/support/guest_fixture.h"

namespace values_value_tracks_test {

using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;
namespace addr = guest::addr;

// Guest addresses of the scalar constants; SetUp stores 0, 1 and 2 there.
constexpr uint32_t kZero = 0x82000AA0u, kOne = 0x82000A30u, kSlope = 0x82000AE0u;
constexpr uint32_t kOnes = 0x8200DB00u, kOffset = 0x8200DAF0u;
constexpr uint32_t kKeys = 0x40200000u;  // 48-byte keys, 16-byte aligned
constexpr uint32_t kArray = 0x40300000u;  // the key array: count at +0, the key addresses from +16
constexpr uint32_t kTrack = 0x40310000u;
// The allocator stub hands out this one address for keys and tracks alike, so a test may create
// only one object at a time and must expect the next to overlay it.
constexpr uint32_t kNewBlock = 0x40500000u;
constexpr uint32_t kOut = 0x40330000u, kBuffer = 0x40340000u;
constexpr uint32_t kField = 0x40350000u;

// Offsets inside a key: the time is at +0, the four-lane value at +16 and the mode at +32.
constexpr uint32_t kValue = 16, kMode = 32;
// The track's fields.
constexpr uint32_t kStart = 12, kEnd = 16, kKind = 20, kTarget = 24, kMask = 28, kAddCaptured = 29, kAddBase = 30,
                   kCaptured = 32, kBaseVector = 48;

using Vec = std::array<float, 4>;

// Fixture that lays keys, a key array and a track by hand, so that each routine can be tested
// without the ones that would normally build its input. Allocation, array access and logging are
// stubs; interpolation, binding and update are the routines under test.
class ValueTracksTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_scripts_values);
    PutFloat(kZero, 0.0f);
    PutFloat(kOne, 1.0f);
    PutFloat(kSlope, 2.0f);
    for (uint32_t i = 0; i < 4; ++i) {
      PutFloat(kOnes + 4 * i, 1.0f);
      PutFloat(kOffset + 4 * i, 0.0f);
    }
    // Reads the array address from +4 of whatever r3 points to, which is where LayTrack puts it in
    // a track. The index is compared as signed, so both -1 and an index equal to the count give 0,
    // the answer for no key.
    Stub(addr::ScriptValue_GetArrayEntry, [](vela::PPCContext& c, uint8_t* m) {
      const uint32_t array = vela::Load32(m, c.r3.u32 + 4);
      const int32_t i = int32_t(c.r4.u32);
      c.r3.u64 = (i >= 0 && i < int32_t(vela::Load32(m, array))) ? vela::Load32(m, array + 16 + 4 * uint32_t(i)) : 0;
    });
    // Both stubs look at the failure switches when they are called, so a test can first let a
    // creation succeed and then turn on the failure.
    Stub(addr::Mem_AllocTagged, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = alloc_fails_ ? 0 : kNewBlock; });
    Stub(addr::DynArray_Create, [this](vela::PPCContext& c, uint8_t*) { c.r3.u64 = array_fails_ ? 0 : kArray; });
    for (const uint32_t a : {addr::Mem_FreeTagged, addr::DebugLogChannelPrint, addr::DebugLogPrintA}) Stub(a);
  }

  // Keys lie 48 bytes apart, so Key(1) is 0x40200030 and each value at +16 stays aligned to 16
  // bytes.
  uint32_t Key(uint32_t i) const { return kKeys + 48 * i; }
  void PutVec(uint32_t at, const Vec& v) {
    for (uint32_t i = 0; i < 4; ++i) PutFloat(at + 4 * i, v[i]);
  }
  Vec VecAt(uint32_t at) const {
    return {Float(at), Float(at + 4), Float(at + 8), Float(at + 12)};
  }
  void PutKey(uint32_t i, float time, const Vec& value, uint32_t mode = 0) {
    PutFloat(Key(i), time);
    PutVec(Key(i) + kValue, value);
    PutU32(Key(i) + kMode, mode);
  }
  // A bound track over keys 0..n-1, unpositioned.
  void LayTrack(uint32_t n, int32_t kind) {
    // Only the array, the kind and the target are laid. The start and end keys, the mask, the add
    // flags and the captured vectors keep what an earlier case left, so a test with several cases
    // must set those it depends on.
    PutU32(kArray, n);
    for (uint32_t i = 0; i < n; ++i) PutU32(kArray + 16 + 4 * i, Key(i));
    PutU8(kTrack, 1);
    PutU32(kTrack + 4, kArray);
    PutU32(kTrack + kKind, uint32_t(kind));
    PutU32(kTrack + kTarget, kField);
  }
  // The time goes in f1 and the result is read from kOut. With buffer 0 the routine works in a
  // buffer of its own; otherwise the caller's buffer is used and can be inspected afterwards.
  Vec Interpolate(uint32_t a, uint32_t b, double t, uint32_t buffer = 0) {
    ctx().f1.f64 = t;
    CallWith(addr::AnimKey_Interpolate, {kOut, a, b, 0, buffer});
    return VecAt(kOut);
  }
  // The lowest bit of the last argument chooses the direction: 0x100 plays forward and 0x101
  // backward. The track remembers its start and end keys between calls, so the order of updates
  // within a test matters.
  void Update(double t, bool reverse = false) {
    ctx().f1.f64 = t;
    EXPECT_EQ(CallWith(addr::ValueTrack_Update, {kTrack, 0, 0, reverse ? 0x101u : 0x100u}), 0u);
  }

  bool alloc_fails_ = false, array_fails_ = false;
};

TEST_F(ValueTracksTest, ANewKeyHasTimeZeroModeZeroAndTheUnitValue) {
  const auto snapshot = Snapshot();
  EXPECT_EQ(CallWith(addr::AnimKey_Create, {}), kNewBlock);
  // The request is 48 bytes, the same stride that Key() uses.
  EXPECT_EQ(CallsTo(addr::Mem_AllocTagged)[0].r3(), 48u);
  EXPECT_EQ(Float(kNewBlock), 0.0f);
  EXPECT_EQ(U32(kNewBlock + kMode), 0u);
  EXPECT_EQ(VecAt(kNewBlock + kValue), (Vec{1, 1, 1, 1}));
  EXPECT_TRUE(snapshot.ChangesOutside({{kNewBlock, 48}, {kStackTop - kStackSize, kStackSize}}).empty())
      << DescribeChanges(snapshot.Changes());
  EXPECT_EQ(U32(kNewBlock + 36), 0u);  // the kind is not set
  // When the allocation fails, the result is 0 and one report is printed. The recorded calls are
  // cleared first so that the count belongs to this attempt alone.
  alloc_fails_ = true;
  ClearCalls();
  EXPECT_EQ(CallWith(addr::AnimKey_Create, {}), 0u);
  EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint).size(), 1u);
}

TEST_F(ValueTracksTest, InterpolationFollowsTheStartKeysMode) {
  // With a all zeros, each result is simply the weight times b. The keys lie at times 1 and 2, so
  // u = t - 1; for t = 2.5 that is 1.5, and lane 0 becomes 15, beyond the end key's 10.
  const Vec a{0, 0, 0, 0}, b{10, 20, 30, 40};
  const struct {
    uint32_t mode;
    double t;
    Vec value;
  } cases[] = {
      {0, 1.0, {0, 0, 0, 0}},          // t at the start key: a exactly
      {0, 1.5, {5, 10, 15, 20}},       // halfway
      {0, 2.5, {15, 30, 45, 60}},      // u = 1.5: extrapolated
      {0, 0.5, {-5, -10, -15, -20}},   // before the start: a negative factor
      {2, 1.9, {0, 0, 0, 0}},          // step: a over the whole segment
      {3, 1.5, {2.5, 5, 7.5, 10}},     // ease-in at u = 0.5: weight 0.25
      {4, 1.5, {7.5, 15, 22.5, 30}},   // ease-out at u = 0.5: weight 2u - uu = 0.75
  };
  for (const auto& c : cases) {
    PutKey(0, 1.0f, a, c.mode);
    PutKey(1, 2.0f, b);
    // The blended value must appear both in the result and in the buffer that was passed in.
    EXPECT_EQ(Interpolate(Key(0), Key(1), c.t, kBuffer), c.value) << c.mode << " " << c.t;
    EXPECT_EQ(VecAt(kBuffer), c.value);
  }
  PutKey(0, 1.0f, a, 1);  // cosine: the weight runs from 1 at the start key to 0 at the end key
  const Vec start = Interpolate(Key(0), Key(1), 1.0), end = Interpolate(Key(0), Key(1), 2.0),
            mid = Interpolate(Key(0), Key(1), 1.5);
  EXPECT_EQ(start, a);
  // The end and the middle go through a cosine, so they are compared with a small tolerance
  // instead of exactly.
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(end[i], b[i], 1e-5f);
    EXPECT_NEAR(mid[i], b[i] / 2, 1e-5f);
  }
}

TEST_F(ValueTracksTest, KeysAtOneTimeGiveTheFactorOne) {
  // With both keys at time 3 the segment has no length to divide by. The factor is taken as 1
  // whatever the time asked for, so even t = 0 gives the end key's value.
  PutKey(0, 3.0f, {1, 2, 3, 4});
  PutKey(1, 3.0f, {5, 6, 7, 8});
  EXPECT_EQ(Interpolate(Key(0), Key(1), 0.0), (Vec{5, 6, 7, 8}));
  // Step mode ignores the factor and still returns the start key's value.
  PutU32(Key(0) + kMode, 2);
  EXPECT_EQ(Interpolate(Key(0), Key(1), 0.0), (Vec{1, 2, 3, 4}));
}

TEST_F(ValueTracksTest, AnUnknownModeIsReportedAndLeavesTheBuffersValue) {
  PutKey(0, 0.0f, {1, 1, 1, 1}, 0xFFFFFFFFu);
  PutKey(1, 1.0f, {2, 2, 2, 2});
  // No mode writes the buffer here, so its earlier content is what comes back as the result;
  // distinct numbers make that visible.
  PutVec(kBuffer, {9, 8, 7, 6});
  EXPECT_EQ(Interpolate(Key(0), Key(1), 0.5, kBuffer), (Vec{9, 8, 7, 6}));
  ASSERT_EQ(CallsTo(addr::DebugLogChannelPrint).size(), 1u);
  EXPECT_EQ(CallsTo(addr::DebugLogChannelPrint)[0].r4(), 0xFFFFFFFFu);
  EXPECT_EQ(Interpolate(Key(0), Key(1), 0.5), (Vec{0, 0, 0, 0}));  // a private buffer holds 0
}

TEST_F(ValueTracksTest, ANewTrackIsUnboundUnpositionedAndOwnsAnEmptyKeyArray) {
  // The block is filled with a pattern first, so a field set to zero can be told from one that was
  // not written.
  for (uint32_t i = 0; i < 64; i += 4) PutU32(kNewBlock + i, 0xAAAAAAAAu);
  EXPECT_EQ(CallWith(addr::ValueTrack_Create, {}), kNewBlock);
  EXPECT_EQ(CallsTo(addr::Mem_AllocTagged)[0].r3(), 64u);
  EXPECT_EQ(CallsTo(addr::DynArray_Create)[0].r3(), 2u);
  EXPECT_EQ(CallsTo(addr::DynArray_Create)[0].r4(), 4u);
  EXPECT_EQ(U8(kNewBlock), 1u);
  EXPECT_EQ(U32(kNewBlock + 4), kArray);
  for (const uint32_t w : {8u, kStart, kEnd, kTarget}) EXPECT_EQ(U32(kNewBlock + w), 0u) << w;
  // Kind -1 marks a track that has no target yet; an update of such a track reports the kind and
  // writes nothing.
  EXPECT_EQ(U32(kNewBlock + kKind), 0xFFFFFFFFu);
  for (const uint32_t b : {kMask, kAddCaptured, kAddBase}) EXPECT_EQ(U8(kNewBlock + b), 0u) << b;
  EXPECT_EQ(U32(kNewBlock + 32), 0xAAAAAAAAu);  // the captured value is not touched
  // If the key array cannot be made, the block already allocated for the track has to be given
  // back before 0 is returned, or it would be lost.
  array_fails_ = true;
  ClearCalls();
  EXPECT_EQ(CallWith(addr::ValueTrack_Create, {}), 0u);
  ASSERT_EQ(CallsTo(addr::Mem_FreeTagged).size(), 1u);
  EXPECT_EQ(CallsTo(addr::Mem_FreeTagged)[0].r3(), kNewBlock);
}

TEST_F(ValueTracksTest, BindingCapturesTheFieldByItsKind) {
  PutVec(kField, {1, 2, 3, 4});
  // For kind 3 the address is rounded down to 16 bytes, so kField + 4 captures the whole vector at
  // kField. The track still stores the address as given.
  EXPECT_EQ(CallWith(addr::ValueTrack_BindTarget, {kTrack, kField + 4, 3}), 0u);
  EXPECT_EQ(VecAt(kField), (Vec{1, 2, 3, 1}));  // lane 3 of the aligned vector becomes the constant
  EXPECT_EQ(VecAt(kTrack + kCaptured), (Vec{1, 2, 3, 1}));
  EXPECT_EQ(U32(kTrack + kKind), 3u);
  EXPECT_EQ(U32(kTrack + kTarget), kField + 4);
  // Clearing the captured value between bindings keeps an earlier capture from passing as the
  // result of the next one.
  PutVec(kTrack + kCaptured, {0, 0, 0, 0});
  // Kind 2 reads from the address as given, without rounding: the two floats at kField + 4 are 2
  // and 3, and the upper lanes stay 0.
  CallWith(addr::ValueTrack_BindTarget, {kTrack, kField + 4, 2});
  EXPECT_EQ(VecAt(kTrack + kCaptured), (Vec{2, 3, 0, 0}));
  // Lane 3 reads 1 instead of 4 because the first binding of this test already changed the field
  // itself.
  CallWith(addr::ValueTrack_BindTarget, {kTrack, kField, 4});
  EXPECT_EQ(VecAt(kTrack + kCaptured), (Vec{1, 2, 3, 1}));
  PutVec(kTrack + kCaptured, {0, 0, 0, 0});
  CallWith(addr::ValueTrack_BindTarget, {kTrack, kField, 9});  // another kind captures nothing
  EXPECT_EQ(VecAt(kTrack + kCaptured), (Vec{0, 0, 0, 0}));
}

TEST_F(ValueTracksTest, TheKeyAtATimeIsTheFirstOfThatTimeOrNone) {
  PutKey(0, 1.0f, {});
  PutKey(1, 2.0f, {});
  PutKey(2, 2.0f, {});
  PutKey(3, 3.0f, {});
  LayTrack(4, 4);
  const auto at = [&](double t) {
    ctx().f1.f64 = t;
    return CallWith(addr::ValueTrack_FindKeyAt, {kTrack});
  };
  // Two keys share time 2.0 and the earlier one wins. A time between keys, such as 1.5, finds
  // nothing, because only an equal time counts.
  EXPECT_EQ(at(2.0), Key(1));
  EXPECT_EQ(at(1.5), 0u);
  EXPECT_EQ(at(4.0), 0u);
  EXPECT_TRUE(CallsTo(addr::DebugLogPrintA).empty());
  // A missing key array also gives 0 but is reported, unlike a time that merely has no key.
  PutU32(kTrack + 4, 0);
  EXPECT_EQ(at(1.0), 0u);
  EXPECT_EQ(CallsTo(addr::DebugLogPrintA).size(), 1u);
}

TEST_F(ValueTracksTest, ATrackOfOneKeyNeverWritesItsField) {
  PutKey(0, 0.0f, {5, 5, 5, 5});
  LayTrack(1, 4);
  PutVec(kField, {1, 2, 3, 4});
  // Taken after the setup, so that the comparison covers the track as well as the field: with one
  // key there is no segment, and neither the position nor the target may change.
  const auto snapshot = Snapshot();
  Update(0.0);
  Update(3.0);
  EXPECT_TRUE(snapshot.ChangesOutside({{kStackTop - kStackSize, kStackSize}}).empty())
      << DescribeChanges(snapshot.Changes());
}

TEST_F(ValueTracksTest, ForwardPlaybackBlendsThenHoldsTheLastKey) {
  PutKey(0, 0.0f, {0, 0, 0, 0});
  PutKey(1, 1.0f, {10, 20, 30, 40});
  LayTrack(2, 4);
  Update(0.5);
  EXPECT_EQ(VecAt(kField), (Vec{5, 10, 15, 20}));
  // On reaching the last key the track makes it the start key with no end key, and the value is
  // held from there.
  Update(1.0);
  EXPECT_EQ(U32(kTrack + kStart), Key(1));
  EXPECT_EQ(U32(kTrack + kEnd), 0u);
  EXPECT_EQ(VecAt(kField), (Vec{10, 20, 30, 40}));
  // Time 5.0 still gives the last key's value. Interpolation alone would extrapolate, so the hold
  // comes from the track having no end key.
  Update(5.0);
  EXPECT_EQ(VecAt(kField), (Vec{10, 20, 30, 40}));
}

TEST_F(ValueTracksTest, BackwardPlaybackUsesTheLaterKeysModeAndEndsOnTheFirstKey) {
  // Key 0 is a step key so that using the wrong key's mode would show: a step gives 0 or 10 in
  // lane 0, never a blend.
  PutKey(0, 0.0f, {0, 0, 0, 0}, 2);
  PutKey(1, 1.0f, {10, 20, 30, 40});  // linear from the later key
  LayTrack(2, 4);
  // Backward, the segment starts at key 1 and ends at key 0, so u = (0.75 - 1) / (0 - 1) = 0.25
  // and lane 0 is 10 + 0.25 * (0 - 10) = 7.5.
  Update(0.75, true);
  EXPECT_EQ(VecAt(kField), (Vec{7.5, 15, 22.5, 30}));
  Update(0.0, true);
  EXPECT_EQ(U32(kTrack + kStart), Key(0));
  EXPECT_EQ(U32(kTrack + kEnd), 0u);
  EXPECT_EQ(VecAt(kField), (Vec{0, 0, 0, 0}));
}

TEST_F(ValueTracksTest, ScalarFieldsTruncateAddTheCapturedValueOrHoldForTheBase) {
  PutKey(1, 1.0f, {0, 0, 0, 0});
  // Kind 0 is an integer field and kind 1 a float field; the expected result is given as the raw
  // word. An integer is cut toward zero before the captured value is added: -2.9 becomes -2, and
  // -2 + 10 = 8, whereas adding first would give 7.1 and then 7.
  const struct {
    int32_t kind;
    float lane0;
    uint8_t add_captured, add_base;
    uint32_t captured;
    uint32_t expected;
  } cases[] = {
      {0, 2.9f, 0, 0, 0, 2},
      {0, -2.9f, 0, 0, 0, uint32_t(-2)},
      {0, 2.9f, 1, 0, 10, 12},
      {0, -2.9f, 1, 0, 10, 8},
      {0, 3e9f, 0, 0, 0, 0x7FFFFFFFu},           // saturates
      {0, 2.9f, 0, 1, 0, 0xEEEEEEEEu},           // the base flag alone writes nothing
      {1, 1.25f, 0, 0, 0, 0x3FA00000u},          // 1.25
      {1, 1.25f, 1, 0, 0x40000000u, 0x40500000u},  // 2 + 1.25
      {1, 1.25f, 0, 1, 0, 0xEEEEEEEEu},
  };
  for (const auto& c : cases) {
    // Mode 2 holds key 0's value over the whole segment, so the time 0.5 has no influence on the
    // number that reaches the field.
    PutKey(0, 0.0f, {c.lane0, 0, 0, 0}, 2);
    LayTrack(2, c.kind);
    // The previous case left the track placed on its keys; zeroing both makes each case begin
    // unpositioned.
    PutU32(kTrack + kStart, 0);
    PutU32(kTrack + kEnd, 0);
    PutU8(kTrack + kAddCaptured, c.add_captured);
    PutU8(kTrack + kAddBase, c.add_base);
    PutU32(kTrack + kCaptured, c.captured);
    PutU32(kField, 0xEEEEEEEEu);
    // A marker in the word after the field shows that a scalar kind writes four bytes and no more.
    PutU32(kField + 4, 0xEEEEEEEEu);
    Update(0.5);
    EXPECT_EQ(U32(kField), c.expected) << c.kind << " " << c.lane0;
    EXPECT_EQ(U32(kField + 4), 0xEEEEEEEEu);
  }
}

TEST_F(ValueTracksTest, APairWritesTwoLanes) {
  PutKey(0, 0.0f, {1, 2, 3, 4}, 2);
  PutKey(1, 1.0f, {});
  LayTrack(2, 2);
  PutU8(kTrack + kAddCaptured, 1);
  // Lanes 2 and 3 of the captured vector are filled too, although a pair must use only the first
  // two: 1 + 10 = 11 and 2 + 20 = 22, while the field's last two lanes keep 7.
  PutVec(kTrack + kCaptured, {10, 20, 30, 40});
  PutVec(kField, {0, 0, 7, 7});
  Update(0.5);
  EXPECT_EQ(VecAt(kField), (Vec{11, 22, 7, 7}));
}

TEST_F(ValueTracksTest, VectorFieldsAddTheirVectorAndKeepLockedLanes) {
  PutKey(0, 0.0f, {1, 2, 3, 4}, 2);
  PutKey(1, 1.0f, {});
  // Bit i of the mask locks lane i, and a locked lane keeps the field's 9. Mask 0x05 has bits 0
  // and 2 set, so only lanes 1 and 3 take the key's 2 and 4.
  const struct {
    int32_t kind;
    uint8_t mask, add_captured, add_base;
    Vec expected;
  } cases[] = {
      {3, 0x00, 0, 0, {1, 2, 3, 4}},      // no lock: all four lanes, lane 3 included
      {3, 0x01, 0, 0, {9, 2, 3, 9}},      // lanes 1 and 2; lane 3 of a three-lane field never
      {4, 0x0F, 0, 0, {9, 9, 9, 9}},      // every lane locked
      {4, 0x05, 0, 0, {9, 2, 9, 4}},
      {4, 0x00, 1, 0, {11, 22, 33, 44}},  // the captured vector
      {4, 0x00, 0, 1, {101, 202, 303, 404}},  // the base vector
  };
  for (const auto& c : cases) {
    LayTrack(2, c.kind);
    PutU8(kTrack + kMask, c.mask);
    PutU8(kTrack + kAddCaptured, c.add_captured);
    PutU8(kTrack + kAddBase, c.add_base);
    // Both vectors are present in every case, so only the flags decide which of them, if either,
    // is added.
    PutVec(kTrack + kCaptured, {10, 20, 30, 40});
    PutVec(kTrack + kBaseVector, {100, 200, 300, 400});
    PutVec(kField, {9, 9, 9, 9});
    Update(0.5);
    EXPECT_EQ(VecAt(kField), c.expected) << c.kind << " " << int(c.mask);
  }
}

TEST_F(ValueTracksTest, AnUnboundTrackReportsItsKindAtEveryUpdateAndWritesNothing) {
  PutKey(0, 0.0f, {1, 2, 3, 4});
  PutKey(1, 1.0f, {});
  // The kind is the value a newly created track has. The target is set all the same, so the
  // unchanged field proves that the kind alone stops the write.
  LayTrack(2, -1);
  PutVec(kField, {9, 9, 9, 9});
  Update(0.25);
  Update(0.5);
  const auto reports = CallsTo(addr::DebugLogChannelPrint);
  // There is one report for each of the two updates, so the message is not held back after the
  // first.
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[1].r4(), 0xFFFFFFFFu);
  EXPECT_EQ(VecAt(kField), (Vec{9, 9, 9, 9}));
}

}  // namespace values_value_tracks_test
