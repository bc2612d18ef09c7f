// Timed keys and keyframe tracks on synthetic memory: the key accessors and their value kinds, the curve names
// in any letter case, the vector load and the ease-out blend, the shared copy of a track and its seek step in
// both directions.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "guest/ui_scripts/values/routines.h"
#include "tests/support/guest_fixture.h"

namespace values_track_keys_test {

using pugil::testing::DescribeChanges;
using pugil::testing::GuestTest;

// Runs the key, blend and track routines on keys laid 48 bytes apart and checks what they write.
// The base fixture stubs the two helpers they call, a string comparison and an array read, and the
// blend fixture adds the constants and two input vectors. Times and blend positions travel in f1,
// other arguments in integer registers. A track keeps its position in guest memory between calls,
// so in the seek tests each Seek starts from what the previous one left and their order matters.
constexpr uint32_t kOne = 0x82000A30u;
// With this at 2 the ease-out weight of the second vector is 2u - u * u.
constexpr uint32_t kSlope = 0x82000AE0u;
// Total of the two weights: with 1 here, the first vector gets whatever the second one's weight
// leaves.
constexpr uint32_t kWeightSum = 0x8200DB00u;
// A vector of four floats that is added to both weighted products, so it enters the result twice.
constexpr uint32_t kOffset = 0x8200DAF0u;
constexpr uint32_t kCurveNames = 0x83A4F2FCu;
constexpr uint32_t kNameTexts = 0x40100000u;
constexpr uint32_t kKeys = 0x40200000u;   // 48-byte keys, 16-byte aligned
// The entries, pointers to keys, begin at +16.
constexpr uint32_t kArray = 0x40300000u;  // the key array: count at +0
constexpr uint32_t kTrack = 0x40310000u;
constexpr uint32_t kCopy = 0x40310100u;
constexpr uint32_t kVector = 0x40320000u;
constexpr uint32_t kOut = 0x40330000u;
constexpr uint32_t kSecond = 0x40340000u;

// Byte offsets inside a key. The value lies at 16 so that four floats stay aligned for vector
// loads.
constexpr uint32_t kTime = 0;
constexpr uint32_t kValue = 16;
constexpr uint32_t kCurve = 32;
// Tells what the value holds: 0 for a vector, 1 for an object word, 2 for a message word.
constexpr uint32_t kKind = 36;

// Byte offsets inside a track. The next key is next in the direction of travel, so when seeking
// backward it is the one with the lower index.
constexpr uint32_t kIndex = 8;
constexpr uint32_t kCurrent = 12;
constexpr uint32_t kNext = 16;

// The position in this list is the curve number that CurveFromName answers, so the order must not
// change.
const char* const kNames[] = {"linear", "smooth", "step", "easein", "easeout"};

int LowerOf(int c) { return (c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c; }

class TrackKeysTest : public GuestTest {
 protected:
  void SetUp() override {
    GuestTest::SetUp();
    InstallTable(guest::routine_lists::ui_scripts_values);
    PutFloat(kOne, 1.0f);
    for (uint32_t i = 0; i < 5; ++i) {
      PutString(kNameTexts + 32 * i, kNames[i]);
      PutU32(kCurveNames + 4 * i, kNameTexts + 32 * i);
    }
    // The guest runtime's case-insensitive comparison.
    Stub(guest::addr::Console_stricmp, [](vela::PPCContext& c, uint8_t* m) {
      uint32_t a = c.r3.u32, b = c.r4.u32;
      for (;; ++a, ++b) {
        const int x = LowerOf(vela::Load8(m, a)), y = LowerOf(vela::Load8(m, b));
        // Stops at the first difference, or at the terminator when both texts end together. In
        // that case the difference is 0, which means equal.
        if (x != y || x == 0) {
          c.r3.u64 = uint64_t(int64_t(x - y));
          return;
        }
      }
    });
    // The key list's element read: 0 outside the array's count.
    Stub(guest::addr::ScriptValue_GetArrayEntry, [](vela::PPCContext& c, uint8_t* m) {
      // The routine passes the track, and the array pointer is read from its +4.
      const uint32_t array = vela::Load32(m, c.r3.u32 + 4);
      const int32_t i = int32_t(c.r4.u32);
      const int32_t count = int32_t(vela::Load32(m, array));
      // The 0 outside the list is what turns into an empty next key at either end of a track.
      c.r3.u64 = (i >= 0 && i < count) ? vela::Load32(m, array + 16 + 4 * uint32_t(i)) : 0;
    });
  }

  uint32_t Key(uint32_t i) const { return kKeys + 48 * i; }

  // A track over keys at the given times, unpositioned.
  void LayTrack(const std::vector<float>& times) {
    // Lays the count, times and pointers but leaves the index, current and next keys alone, so a
    // second call in one test keeps the old position.
    PutU32(kArray, uint32_t(times.size()));
    for (uint32_t i = 0; i < times.size(); ++i) {
      PutFloat(Key(i) + kTime, times[i]);
      PutU32(kArray + 16 + 4 * i, Key(i));
    }
    PutU8(kTrack, 1);
    PutU32(kTrack + 4, kArray);
    PutU32(kTrack + 20, 0xFFFFFFFFu);
  }

  uint32_t Seek(double t, bool backward) {
    ctx().f1.f64 = t;
    // The upper bits are set in both cases: 0x100 must still count as forward. The second and
    // third arguments are filler values.
    ctx().r6.u64 = backward ? 0x101 : 0x100;  // only the low byte counts
    return CallWith(guest::addr::KeyframeTrack_Seek, {kTrack, 0xDEAD, 0xBEEF, ctx().r6.u64});
  }

  // Checks the whole position at once. A next key of 0 means that no key remains in that
  // direction.
  void ExpectPair(int32_t index, uint32_t current, uint32_t next) {
    EXPECT_EQ(int32_t(U32(kTrack + kIndex)), index);
    EXPECT_EQ(U32(kTrack + kCurrent), current);
    EXPECT_EQ(U32(kTrack + kNext), next);
  }

  int32_t CurveOf(std::string_view name) {
    PutString(0x40400000u, name);
    return int32_t(CallWith(guest::addr::TrackKey_CurveFromName, {0x40400000u}));
  }
};

TEST_F(TrackKeysTest, GetTimeAnswersTheTimeInF1) {
  PutFloat(Key(0), 2.5f);
  CallWith(guest::addr::TrackKey_GetTime, {Key(0)});
  EXPECT_EQ(ctx().f1.f64, 2.5);
}

TEST_F(TrackKeysTest, WordSettersStoreTheWordAndTheirKind) {
  struct Case {
    uint32_t routine;
    uint32_t kind;
  };
  // Both setters take a plain word and differ in the kind they store. The value's other three
  // words must stay untouched.
  for (const Case c : {Case{guest::addr::TrackKey_SetObjectValue, 1}, Case{guest::addr::TrackKey_SetMessageValue, 2}}) {
    const auto before = Snapshot();
    EXPECT_EQ(CallWith(c.routine, {Key(1), 0x12345678u}), 0u);
    EXPECT_EQ(U32(Key(1) + kValue), 0x12345678u);
    EXPECT_EQ(U32(Key(1) + kKind), c.kind);
    const auto changes = before.ChangesOutside({{Key(1) + kValue, 4}, {Key(1) + kKind, 4}});
    EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
  }
}

TEST_F(TrackKeysTest, SetCurveStoresAnyValueWithoutCheck) {
  // The list includes 0xFFFFFFFF, the answer of CurveFromName for an unknown name, so a failed
  // lookup can end up stored in a key.
  for (const uint32_t curve : {0u, 4u, 0xFFFFFFFFu, 77u}) {
    EXPECT_EQ(CallWith(guest::addr::TrackKey_SetCurve, {Key(0), curve}), 0u);
    EXPECT_EQ(U32(Key(0) + kCurve), curve);
  }
}

TEST_F(TrackKeysTest, CurveFromNameMatchesInAnyCaseAndAnswersMinusOneOtherwise) {
  EXPECT_EQ(CurveOf("linear"), 0);
  EXPECT_EQ(CurveOf("SMOOTH"), 1);
  EXPECT_EQ(CurveOf("Step"), 2);
  EXPECT_EQ(CurveOf("EaseIn"), 3);
  EXPECT_EQ(CurveOf("eASEoUT"), 4);
  EXPECT_EQ(CurveOf(""), -1);
  EXPECT_EQ(CurveOf("ease"), -1);
  // The whole text must match: a trailing blank fails just as the shortened name does.
  EXPECT_EQ(CurveOf("linear "), -1);
  // Five comparisons for a name none matches.
  ClearCalls();
  CurveOf("bounce");
  // One comparison for each name in the table, so the search neither stops early nor runs past the
  // fifth entry.
  EXPECT_EQ(Calls().size(), 5u);
}

TEST_F(TrackKeysTest, SetVectorValueCopiesAnUnalignedSource) {
  // Starts from another kind, so the 0 expected below must have been written by the setter.
  PutU32(Key(0) + kKind, 2);
  // Four bytes off alignment. The setter must read from this exact address, whereas the blends and
  // LoadVector round theirs down.
  const uint32_t source = kVector + 4;
  for (uint32_t lane = 0; lane < 4; ++lane) PutFloat(source + 4 * lane, float(lane) + 0.5f);
  const auto before = Snapshot();
  EXPECT_EQ(CallWith(guest::addr::TrackKey_SetVectorValue, {Key(0), source}), 0u);
  for (uint32_t lane = 0; lane < 4; ++lane) EXPECT_EQ(Float(Key(0) + kValue + 4 * lane), float(lane) + 0.5f);
  EXPECT_EQ(U32(Key(0) + kKind), 0u);
  const auto changes = before.ChangesOutside({{Key(0) + kValue, 16}, {Key(0) + kKind, 4}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(TrackKeysTest, SetVectorValueWithoutSourceSetsOnesAndAnswersMinusTwo) {
  PutU32(Key(0) + kKind, 1);
  // A null source is answered with -2, yet the key is still changed: all four lanes take the value
  // at kOne and the kind becomes vector.
  EXPECT_EQ(int32_t(CallWith(guest::addr::TrackKey_SetVectorValue, {Key(0), 0})), -2);
  for (uint32_t lane = 0; lane < 4; ++lane) EXPECT_EQ(Float(Key(0) + kValue + 4 * lane), 1.0f);
  EXPECT_EQ(U32(Key(0) + kKind), 0u);
}

TEST_F(TrackKeysTest, LoadVectorCopiesTheValueAtAlignedAddresses) {
  for (uint32_t lane = 0; lane < 4; ++lane) PutFloat(Key(0) + kValue + 4 * lane, 10.0f + float(lane));
  const auto before = Snapshot();
  // Both addresses are taken rounded down to 16.
  ctx().r3.u64 = kOut + 7;
  ctx().r4.u64 = Key(0) + 9;
  CallGuest(guest::addr::ScriptValue_LoadVector);
  for (uint32_t lane = 0; lane < 4; ++lane) EXPECT_EQ(Float(kOut + 4 * lane), 10.0f + float(lane));
  const auto changes = before.ChangesOutside({{kOut, 16}, {kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

// Adds inputs with simple numbers: the first vector is all zeros, the second is 10, 20, 30, 40,
// and the offset is zero, so a result shows the second vector's weight directly.
class TrackKeyBlendTest : public TrackKeysTest {
 protected:
  void SetUp() override {
    TrackKeysTest::SetUp();
    PutFloat(kSlope, 2.0f);
    PutFloat(kWeightSum, 1.0f);
    for (uint32_t lane = 0; lane < 4; ++lane) PutFloat(kOffset + 4 * lane, 0.0f);
    for (uint32_t lane = 0; lane < 4; ++lane) {
      PutFloat(kVector + 4 * lane, 0.0f);
      PutFloat(kVector + 16 + 4 * lane, 10.0f * float(lane + 1));
    }
  }

  // The last argument is an optional second destination that receives the same result; 0 leaves it
  // out.
  uint32_t Blend(double u, uint32_t second) {
    ctx().f1.f64 = u;
    return CallWith(guest::addr::TrackKey_BlendCurve4, {kOut, 0, kVector, kVector + 16, 0, second});
  }
};

TEST_F(TrackKeyBlendTest, EaseOutWeightsAtTheEndsAndHalfway) {
  struct Case {
    double u;
    float weight;  // 2u - u u
  };
  // At u = 0.5 the weight is 1 - 0.25 = 0.75, so lane 0 gives 7.5. These numbers are exact in a
  // float, which allows comparison without a tolerance.
  for (const Case c : {Case{0.0, 0.0f}, Case{1.0, 1.0f}, Case{0.5, 0.75f}}) {
    EXPECT_EQ(Blend(c.u, kSecond), kOut);
    for (uint32_t lane = 0; lane < 4; ++lane) {
      const float expected = 10.0f * float(lane + 1) * c.weight;
      EXPECT_EQ(Float(kOut + 4 * lane), expected) << c.u << " lane " << lane;
      EXPECT_EQ(Float(kSecond + 4 * lane), expected) << c.u << " lane " << lane;
    }
  }
}

// Every curve goes from a (u = 0) to b (u = 1); halfway each takes its own share of b.
TEST_F(TrackKeyBlendTest, EachCurveRunsFromTheFirstVectorToTheSecond) {
  // A first vector that is not zero makes its weight visible too; with zeros a wrong share would
  // go unnoticed.
  for (uint32_t lane = 0; lane < 4; ++lane) PutFloat(kVector + 4 * lane, 4.0f);
  struct Curve {
    const char* name;
    uint32_t routine;
    double halfway;  // the share of b at u = 0.5
  } const curves[] = {
      {"linear", guest::addr::Vec4_BlendLinear, 0.5},
      {"cosine", guest::addr::Vec4_BlendCosine, 0.5},
      {"ease in", guest::addr::Vec4_BlendEaseIn, 0.25},
      {"ease out", guest::addr::Vec4_BlendEaseOut, 0.75},
  };
  for (const Curve& c : curves) {
    for (const double u : {0.0, 0.5, 1.0}) {
      SCOPED_TRACE(::testing::Message() << c.name << " at " << u);
      // At the ends the share equals u for all four curves, so just the midpoint tells them apart.
      const double share = u == 0.5 ? c.halfway : u;
      ctx().f1.f64 = u;
      EXPECT_EQ(CallWith(c.routine, {kOut, 0, kVector, kVector + 16, 0, kSecond}), kOut);
      for (uint32_t lane = 0; lane < 4; ++lane) {
        // Ease in at the midpoint, lane 0: 0.75 * 4 + 0.25 * 10 = 5.5.
        const double expected = (1.0 - share) * 4.0 + share * 10.0 * double(lane + 1);
        EXPECT_NEAR(Float(kOut + 4 * lane), expected, 1e-5) << "lane " << lane;
        EXPECT_EQ(Float(kSecond + 4 * lane), Float(kOut + 4 * lane)) << "lane " << lane;
      }
    }
  }
}

TEST_F(TrackKeyBlendTest, WeightsFromBothEndsAndTheOffsetVector) {
  for (uint32_t lane = 0; lane < 4; ++lane) {
    PutFloat(kVector + 4 * lane, 4.0f);
    PutFloat(kOffset + 4 * lane, 0.5f * float(lane));
  }
  Blend(0.5, kSecond);
  for (uint32_t lane = 0; lane < 4; ++lane) {
    const float z = 0.5f * float(lane);
    // Lane 1 has z = 0.5, so the sum is (15 + 0.5) + (1 + 0.5) = 17. The grouping follows the two
    // separate multiply-and-add steps.
    const float expected = (10.0f * float(lane + 1) * 0.75f + z) + (4.0f * 0.25f + z);
    EXPECT_EQ(Float(kOut + 4 * lane), expected) << lane;
  }
}

TEST_F(TrackKeyBlendTest, WithoutSecondDestinationWritesOnlyTheResultAndItsOwnFrame) {
  const auto before = Snapshot();
  Blend(0.5, 0);
  // Lane 1 is 20 * 0.75 = 15.
  EXPECT_EQ(Float(kOut + 4), 15.0f);
  const auto changes = before.ChangesOutside({{kOut, 16}, {kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(TrackKeyBlendTest, UnalignedAddressesAreRoundedDown) {
  ctx().f1.f64 = 1.0;
  // The second input is given as kVector + 31 and rounds down to kVector + 16. With u = 1 lane 3
  // is its plain 40.
  CallWith(guest::addr::TrackKey_BlendCurve4, {kOut + 3, 0, kVector + 5, kVector + 16 + 15, 0, kSecond + 8});
  EXPECT_EQ(Float(kOut + 12), 40.0f);
  EXPECT_EQ(Float(kSecond + 12), 40.0f);
}

TEST_F(TrackKeysTest, CopyViewSharesTheArrayAndClearsOwnerAndWord24) {
  LayTrack({0.0f, 0.5f, 1.0f});
  PutU32(kTrack + kIndex, 1);
  PutU32(kTrack + kCurrent, Key(1));
  PutU32(kTrack + kNext, Key(2));
  PutU32(kTrack + 24, 0x55);
  PutU8(kTrack + 28, 7);
  // The copy starts with values other than 0 in the fields that must end up cleared.
  PutU8(kCopy, 1);
  PutU32(kCopy + 24, 0x99);
  const auto before = Snapshot();
  EXPECT_EQ(CallWith(guest::addr::KeyframeTrack_CopyView, {kCopy, kTrack}), 0u);
  EXPECT_EQ(U8(kCopy), 0);
  // The pointer is copied and not the keys, so the copy depends on the source's array staying
  // alive.
  EXPECT_EQ(U32(kCopy + 4), kArray);
  EXPECT_EQ(U32(kCopy + kIndex), 1u);
  EXPECT_EQ(U32(kCopy + kCurrent), Key(1));
  EXPECT_EQ(U32(kCopy + kNext), Key(2));
  EXPECT_EQ(U32(kCopy + 20), 0xFFFFFFFFu);
  EXPECT_EQ(U32(kCopy + 24), 0u);
  EXPECT_EQ(U8(kCopy + 28), 7);
  const auto changes = before.ChangesOutside({{kCopy, 32}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(TrackKeysTest, ForwardScanEndsOnThePairAroundTheTime) {
  LayTrack({0.0f, 0.5f, 1.0f});
  const auto before = Snapshot();
  EXPECT_EQ(Seek(0.5, false), 0u);
  // A track without a current key is scanned from the first key. Time 0.5 equals key 1's time,
  // which counts as reached, so the pair is keys 1 and 2.
  ExpectPair(1, Key(1), Key(2));
  // The 12 bytes cover the index, current key and next key; seeking may write nothing else in the
  // track.
  const auto changes = before.ChangesOutside({{kTrack + kIndex, 12}, {kStackTop - kStackSize, kStackSize}});
  EXPECT_TRUE(changes.empty()) << DescribeChanges(changes);
}

TEST_F(TrackKeysTest, ForwardStepsOncePerCallThenStaysOnTheLastKey) {
  LayTrack({0.0f, 0.5f, 1.0f});
  Seek(0.5, false);
  Seek(2.0, false);
  // At the last key the next key becomes 0, and later calls then leave the position alone.
  ExpectPair(2, Key(2), 0);
  Seek(3.0, false);
  ExpectPair(2, Key(2), 0);
}

TEST_F(TrackKeysTest, ForwardCatchesUpOneKeyPerCall) {
  LayTrack({0.0f, 1.0f, 2.0f, 3.0f, 4.0f});
  Seek(0.0, false);
  ExpectPair(0, Key(0), Key(1));
  // Keys 1, 2 and 3 all lie before 3.5, but a positioned track moves one key per call and needs
  // three calls to get there.
  Seek(3.5, false);
  ExpectPair(1, Key(1), Key(2));
  Seek(3.5, false);
  ExpectPair(2, Key(2), Key(3));
  Seek(3.5, false);
  ExpectPair(3, Key(3), Key(4));
  // The next key's time, 4, is not reached yet, so the position stays.
  Seek(3.5, false);
  ExpectPair(3, Key(3), Key(4));
  Seek(4.0, false);  // equal counts as reached
  ExpectPair(4, Key(4), 0);
}

TEST_F(TrackKeysTest, BackwardScanStartsFromTheLastKey) {
  LayTrack({0.0f, 0.5f, 1.0f});
  Seek(0.25, true);
  // Going backward, a key is reached when its time is at or after the sought time. From the last
  // key, 1.0 and 0.5 are passed for 0.25 but 0.0 is not.
  ExpectPair(1, Key(1), Key(0));
  Seek(0.0, true);
  ExpectPair(0, Key(0), 0);
  Seek(-1.0, true);
  ExpectPair(0, Key(0), 0);
}

TEST_F(TrackKeysTest, BackwardStepsWhileKeysRemain) {
  LayTrack({0.0f, 1.0f, 2.0f, 3.0f});
  Seek(2.5, true);
  ExpectPair(3, Key(3), Key(2));
  Seek(2.0, true);  // equal counts as reached
  ExpectPair(2, Key(2), Key(1));
  Seek(1.5, true);  // not yet at the next key's time
  ExpectPair(2, Key(2), Key(1));
  Seek(1.0, true);
  ExpectPair(1, Key(1), Key(0));
}

TEST_F(TrackKeysTest, ScanPastEveryKeyEndsOnTheLast) {
  LayTrack({0.0f, 0.5f, 1.0f});
  // The first scan runs through the whole list in one call, unlike the later steps of one key.
  Seek(5.0, false);
  ExpectPair(2, Key(2), 0);
}

TEST_F(TrackKeysTest, SingleAndEmptyTracks) {
  LayTrack({0.25f});
  Seek(1.0, false);
  ExpectPair(0, Key(0), 0);
  // Clearing the current key makes the next Seek scan afresh; otherwise it would keep the old
  // position.
  PutU32(kTrack + kCurrent, 0);
  LayTrack({});
  Seek(1.0, false);
  ExpectPair(0, 0, 0);
  Seek(1.0, true);
  // The backward scan begins at count - 1, which is -1 for an empty list, while the forward scan
  // leaves index 0.
  ExpectPair(-1, 0, 0);
}

}  // namespace values_track_keys_test
